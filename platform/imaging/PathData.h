#pragma once
// A vector path held as absolute segments, read from and printed as SVG path
// data: the working path of the drawing tools' shapes, which translate, scale
// and redraw it on the picture and its preview.
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

class QTransform;

namespace qx::imaging {

struct PathSegment {
    enum Kind { MoveTo, LineTo, CurveTo, Close };
    Kind kind = MoveTo;
    QPointF to;        // end point; for Close the start of the subpath it closes
    QPointF control1;  // CurveTo only
    QPointF control2;  // CurveTo only

    friend bool operator==(const PathSegment &, const PathSegment &) = default;
};

class PathData {
public:
    PathData() = default;
    // Same as setData(AData).
    explicit PathData(const QString &AData);

    // Replaces the path with SVG path data: every command of the SVG grammar
    // (M L H V C S Q T A Z, upper case absolute, lower case relative), numbers
    // separated by blanks and commas, commas also allowed before a command.
    // Relative, horizontal, vertical, smooth and quadratic segments become
    // absolute lines and cubic curves; arcs become cubic curves. Raises
    // qx::Error naming the offset of the first fault, leaving the path as it
    // was; empty text gives an empty path.
    void setData(const QString &AData);
    // The path as SVG path data in absolute commands, one per segment:
    // "M20,50 L60,50 C1,2 3,4 5,6 Z". Numbers are written in the shortest
    // decimal form, never with an exponent; parsing this text gives the same
    // segments.
    QString data() const;

    bool isEmpty() const { return FSegments.isEmpty(); }
    void clear() { FSegments.clear(); }
    const QList<PathSegment> &segments() const { return FSegments; }

    void translate(qreal ADx, qreal ADy);
    void scale(qreal ASx, qreal ASy);
    void transform(const QTransform &AMatrix);
    // Rewrites every coordinate that data() prints through AMap, x and y
    // alike; a Close keeps pointing at the start of its subpath.
    template <typename F>
    void mapCoordinates(F AMap)
    {
        auto map = [&AMap](QPointF &APoint) { APoint = QPointF(AMap(APoint.x()), AMap(APoint.y())); };
        QPointF start;
        for (PathSegment &s : FSegments) {
            if (s.kind == PathSegment::Close) {
                s.to = start;
                continue;
            }
            map(s.to);
            if (s.kind == PathSegment::MoveTo)
                start = s.to;
            if (s.kind == PathSegment::CurveTo) {
                map(s.control1);
                map(s.control2);
            }
        }
    }

    // The box of every point, control points included.
    QRectF bounds() const;
    QPainterPath toPainterPath() const;

    friend bool operator==(const PathData &, const PathData &) = default;

private:
    QList<PathSegment> FSegments;
};

} // namespace qx::imaging
