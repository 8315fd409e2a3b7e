#pragma once
// The 68 predefined shapes of the drawing tools, in list order, and the rule
// by which the inner and outer outline settings rewrite a shape's path.
#include "platform/imaging/PathData.h"

#include <QRectF>
#include <QString>

#include <optional>
#include <span>

namespace qx::imaging {

struct PredefinedShape {
    enum Kind { Path, Circle, Ellipse, Arc };
    const char *name;
    Kind kind;
    // SVG path data in a box of about 80 x 80 units (Path only, else null).
    const char *pathData;
    // Circle and Ellipse: the box in preview units; on the picture it is
    // offset by the press point (pictureRect may differ from rect).
    QRectF rect;
    QRectF pictureRect;
    // Arc: radius 40 about (40,40) in the preview, about the press point on
    // the picture; angles in degrees.
    double startAngle;
    double sweepAngle;
};

inline constexpr int PredefinedShapeCount = 68;

std::span<const PredefinedShape, PredefinedShapeCount> predefinedShapes();

// The path of shape AIndex; empty for a shape without path data or an index
// outside the list.
PathData predefinedShapePath(int AIndex);

// How an outline amount applies: added to every number ("+"), or multiplying
// it ("x").
enum class ShapeAmountKind { Add, Multiply };

// Rewrites every number of APath as printed by PathData::data(): the number
// read as a whole number (digits after the point dropped), then n + AAmount
// or AAmount x n, rounded halves to even and clamped to
// +-limits::MaxShapeCoordinate. With Add the outline moves diagonally; with
// Multiply it scales about the origin of the surface it is drawn on.
void transformShapePath(PathData &APath, ShapeAmountKind AKind, double AAmount);

// The amount typed in an outline box: a number from -limits::MaxShapeAmount
// to limits::MaxShapeAmount (blanks around it allowed); empty text counts 0.
// nullopt for anything else.
std::optional<double> shapeAmountFromText(const QString &AText);

} // namespace qx::imaging
