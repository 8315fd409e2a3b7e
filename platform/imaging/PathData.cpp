/*
 * Parses SVG path text into absolute MoveTo, LineTo, CurveTo and Close segments, and prints,
 * transforms, bounds and converts them back. PathParser walks the text once with a cursor. It
 * tracks the current point, the subpath start, and the last cubic and quadratic controls, so
 * smooth commands can reflect them. Quadratics and arcs are reduced to cubics while parsing.
 * PathData keeps only the resulting list, so every later operation sees just four segment kinds.
 */
#include "platform/imaging/PathData.h"

#include "platform/core/Error.h"

#include <QLocale>
#include <QTransform>

#include <cmath>
#include <numbers>

namespace qx::imaging {

namespace {

// Reads SVG path data into absolute segments.
class PathParser {
public:
    explicit PathParser(const QString &AText) : FText(AText) {}

    QList<PathSegment> parse()
    {
        skipSeparators();
        if (atEnd())
            return {};
        // Only the first command is checked for being a move; everything after it is handled by
        // the loop.
        QChar command = FText[FPos];
        if (command != u'M' && command != u'm')
            fail("the path must begin with a move (M or m)");
        while (!atEnd()) {
            const QChar c = FText[FPos];
            if (isCommand(c)) {
                command = c;
                ++FPos;
                // segment reads the numbers after the letter; any separators before them are
                // skipped inside number() and flag().
                segment(command);
            } else if (command == u'Z' || command == u'z') {
                // Z takes no arguments, so there is nothing for a number to repeat.
                fail("a number cannot follow Z");
            } else {
                // Further numbers repeat the command; after a move they are lines.
                if (command == u'M')
                    command = u'L';
                else if (command == u'm')
                    command = u'l';
                segment(command);
            }
            skipSeparators();
        }
        // The parser is used once, so its list is moved out.
        return std::move(FSegments);
    }

private:
    static bool isCommand(QChar AChar)
    {
        // Only the twenty SVG command letters. The exponent marker e is not among them, so it
        // never ends a number early or starts a command.
        return QStringView(u"MmLlHhVvCcSsQqTtAaZz").contains(AChar);
    }

    bool atEnd() const { return FPos >= FText.size(); }

    void skipSeparators()
    {
        while (!atEnd() && (FText[FPos].isSpace() || FText[FPos] == u','))
            ++FPos;
    }

    // The offset given to Error is zero-based, while the message counts characters from 1.
    [[noreturn]] void fail(const char *AWhat) const
    {
        throw Error(QStringLiteral("The path data is not valid at character %1: %2.")
                        .arg(FPos + 1)
                        .arg(QLatin1String(AWhat)),
                    {}, FPos);
    }

    double number()
    {
        skipSeparators();
        const qsizetype start = FPos;
        auto digits = [this] {
            const qsizetype from = FPos;
            // isDigit alone also accepts non-ASCII digits, so the code point is checked as well.
            while (!atEnd() && FText[FPos].isDigit() && FText[FPos].unicode() < 128)
                ++FPos;
            return FPos > from;
        };
        if (!atEnd() && (FText[FPos] == u'+' || FText[FPos] == u'-'))
            ++FPos;
        // Accepts forms such as "5", "-.5" and "5."; a sign or dot with no digit is refused.
        bool any = digits();
        if (!atEnd() && FText[FPos] == u'.') {
            ++FPos;
            // A second dot is not consumed, so "1.5.5" reads as 1.5 and then .5.
            any = digits() || any;
        }
        if (!any) {
            FPos = start;
            fail("a number is expected");
        }
        if (!atEnd() && (FText[FPos] == u'e' || FText[FPos] == u'E')) {
            const qsizetype mark = FPos;
            ++FPos;
            if (!atEnd() && (FText[FPos] == u'+' || FText[FPos] == u'-'))
                ++FPos;
            // e.g. in "2e" or "3e+" the number stays "2" or "3", and the e is left unread for the
            // next step.
            if (!digits())
                FPos = mark; // an "e" that starts no exponent is not part of the number
        }
        bool ok = false;
        const double value = QStringView(FText).mid(start, FPos - start).toDouble(&ok);
        // Overflow such as 1e999 is refused rather than kept as infinity.
        if (!ok || !std::isfinite(value)) {
            FPos = start;
            fail("the number is out of range");
        }
        return value;
    }

    bool flag()
    {
        skipSeparators();
        if (!atEnd() && (FText[FPos] == u'0' || FText[FPos] == u'1'))
            return FText[FPos++] == u'1';
        fail("an arc flag (0 or 1) is expected");
    }

    QPointF point(bool ARelative)
    {
        const double x = number();
        const double y = number();
        // Relative points are offset from the current point before this segment; add() moves it
        // only after the whole segment is read.
        return ARelative ? FCurrent + QPointF(x, y) : QPointF(x, y);
    }

    void add(PathSegment::Kind AKind, QPointF ATo, QPointF AC1 = {}, QPointF AC2 = {})
    {
        FSegments.append({AKind, ATo, AC1, AC2});
        // Every segment moves the current point, including Close, which goes back to the subpath
        // start.
        FCurrent = ATo;
    }

    void cubic(QPointF AC1, QPointF AC2, QPointF ATo)
    {
        add(PathSegment::CurveTo, ATo, AC1, AC2);
        FLastCubicControl = AC2;
    }

    void quadratic(QPointF AControl, QPointF ATo)
    {
        const QPointF from = FCurrent;
        // Each cubic control lies two thirds of the way from an end point towards the quadratic
        // control. e.g. from (0,0) to (3,0) with control (3,3), the cubic controls are (2,2) and
        // (3,2).
        cubic(from + (AControl - from) * 2.0 / 3.0, ATo + (AControl - ATo) * 2.0 / 3.0, ATo);
        // Kept apart from the cubic control because T reflects the quadratic control itself, not
        // the cubic ones derived from it.
        FLastQuadControl = AControl;
    }

    // One segment of command ACommand.
    void segment(QChar ACommand)
    {
        // The letter's case decides relative or absolute; the upper-case letter picks the shape.
        const bool rel = ACommand.isLower();
        const char16_t c = ACommand.toUpper().unicode();
        // The previous command is read before being replaced, so S and T can tell whether to
        // reflect a control; a repeated S counts as following S.
        const QChar previous = FPrevious;
        FPrevious = QChar(c);
        switch (c) {
        // A relative m at the very start is taken from (0,0), the initial current point.
        case u'M':
            FSubpathStart = point(rel);
            add(PathSegment::MoveTo, FSubpathStart);
            break;
        case u'L':
            add(PathSegment::LineTo, point(rel));
            break;
        case u'H': {
            const double x = number();
            add(PathSegment::LineTo, QPointF(rel ? FCurrent.x() + x : x, FCurrent.y()));
            break;
        }
        case u'V': {
            const double y = number();
            add(PathSegment::LineTo, QPointF(FCurrent.x(), rel ? FCurrent.y() + y : y));
            break;
        }
        case u'C': {
            const QPointF c1 = point(rel), c2 = point(rel), to = point(rel);
            cubic(c1, c2, to);
            break;
        }
        case u'S': {
            // Reflects the last second control about the current point. After any other command,
            // the first control is the current point itself.
            const QPointF c1 = previous == u'C' || previous == u'S' ? 2 * FCurrent - FLastCubicControl : FCurrent;
            const QPointF c2 = point(rel), to = point(rel);
            cubic(c1, c2, to);
            break;
        }
        case u'Q': {
            const QPointF control = point(rel), to = point(rel);
            quadratic(control, to);
            break;
        }
        case u'T': {
            const QPointF control =
                previous == u'Q' || previous == u'T' ? 2 * FCurrent - FLastQuadControl : FCurrent;
            quadratic(control, point(rel));
            break;
        }
        case u'A': {
            const double rx = number(), ry = number(), angle = number();
            const bool large = flag(), sweep = flag();
            arc(rx, ry, angle, large, sweep, point(rel));
            break;
        }
        // Close ends at the subpath start, so a following relative command is measured from there.
        case u'Z':
            add(PathSegment::Close, FSubpathStart);
            break;
        }
    }

    // An elliptical arc as cubic curves of at most a quarter turn each, by
    // the endpoint-to-centre conversion of the SVG rules (radii too small to
    // reach the end point grow until they do).
    void arc(double ARx, double ARy, double AAngleDeg, bool ALarge, bool ASweep, QPointF ATo)
    {
        const QPointF from = FCurrent;
        double rx = std::abs(ARx), ry = std::abs(ARy);
        // Equal end points draw nothing, so the arc is dropped.
        if (from == ATo)
            return;
        // A zero radius gives a straight line to the end point.
        if (rx == 0 || ry == 0) {
            add(PathSegment::LineTo, ATo);
            return;
        }
        const double phi = AAngleDeg * std::numbers::pi / 180.0;
        const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
        // Half the chord, rotated by -phi into the ellipse's own axes as (x1, y1).
        const double dx = (from.x() - ATo.x()) / 2, dy = (from.y() - ATo.y()) / 2;
        const double x1 = cosPhi * dx + sinPhi * dy;
        const double y1 = -sinPhi * dx + cosPhi * dy;
        // lambda above 1 means the radii cannot span the chord, and scaling them by its square
        // root makes it just fit. e.g. rx = ry = 1 from (0,0) to (4,0) gives lambda 4 and radii 2.
        const double lambda = (x1 * x1) / (rx * rx) + (y1 * y1) / (ry * ry);
        if (lambda > 1) {
            rx *= std::sqrt(lambda);
            ry *= std::sqrt(lambda);
        }
        const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        // max keeps a slightly negative ratio from rounding out of sqrt. den is 0 only when from
        // equals ATo, which returned above.
        double factor = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0;
        // The centre lies on the side picked by the flags, and the sign flips when both flags
        // match.
        if (ALarge == ASweep)
            factor = -factor;
        const double cx1 = factor * rx * y1 / ry, cy1 = -factor * ry * x1 / rx;
        const double cx = cosPhi * cx1 - sinPhi * cy1 + (from.x() + ATo.x()) / 2;
        const double cy = sinPhi * cx1 + cosPhi * cy1 + (from.y() + ATo.y()) / 2;
        auto angleOf = [](double ux, double uy, double vx, double vy) {
            return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
        };
        const double theta1 = angleOf(1, 0, (x1 - cx1) / rx, (y1 - cy1) / ry);
        // Swept angle from the start vector to the end vector, within -pi..pi, then shifted by a
        // full turn when its sign disagrees with ASweep.
        double delta = angleOf((x1 - cx1) / rx, (y1 - cy1) / ry, (-x1 - cx1) / rx, (-y1 - cy1) / ry);
        if (!ASweep && delta > 0)
            delta -= 2 * std::numbers::pi;
        else if (ASweep && delta < 0)
            delta += 2 * std::numbers::pi;

        // Pieces of at most a quarter turn. The small epsilon stops an exact half turn from
        // rounding up to three pieces, so delta pi gives 2.
        const int pieces = std::max(1, int(std::ceil(std::abs(delta) / (std::numbers::pi / 2) - 1e-9)));
        const double step = delta / pieces;
        // Control-arm length for one cubic spanning an arc of angle step; for a quarter turn, k is
        // about 0.552.
        const double k = 4.0 / 3.0 * std::tan(step / 4);
        auto onEllipse = [&](double t) {
            return QPointF(cx + rx * std::cos(t) * cosPhi - ry * std::sin(t) * sinPhi,
                           cy + rx * std::cos(t) * sinPhi + ry * std::sin(t) * cosPhi);
        };
        auto tangent = [&](double t) {
            return QPointF(-rx * std::sin(t) * cosPhi - ry * std::cos(t) * sinPhi,
                           -rx * std::sin(t) * sinPhi + ry * std::cos(t) * cosPhi);
        };
        double t = theta1;
        for (int i = 0; i < pieces; ++i) {
            const double t2 = t + step;
            // The last piece ends exactly on ATo, so rounding cannot leave a gap.
            const QPointF p1 = onEllipse(t), p2 = i + 1 == pieces ? ATo : onEllipse(t2);
            cubic(p1 + k * tangent(t), p2 - k * tangent(t2), p2);
            t = t2;
        }
    }

    // Held by reference: the text must outlive the parser, as it does for the temporary in
    // setData.
    const QString &FText;
    qsizetype FPos = 0;
    QList<PathSegment> FSegments;
    QPointF FCurrent;
    QPointF FSubpathStart;
    QPointF FLastCubicControl;
    QPointF FLastQuadControl;
    QChar FPrevious;
};

QString printNumber(double AValue)
{
    if (AValue == 0)
        return QStringLiteral("0"); // no "-0"
    // 'f' with the shortest precision gives round-trip digits without an exponent, e.g. 1e20
    // prints as 100000000000000000000.
    return QString::number(AValue, 'f', QLocale::FloatingPointShortest);
}

QString printPoint(QPointF APoint)
{
    return printNumber(APoint.x()) + u',' + printNumber(APoint.y());
}

} // namespace

PathData::PathData(const QString &AData)
{
    setData(AData);
}

void PathData::setData(const QString &AData)
{
    // Parsing finishes before the assignment, so a thrown error leaves FSegments unchanged.
    FSegments = PathParser(AData).parse();
}

QString PathData::data() const
{
    QStringList parts;
    parts.reserve(FSegments.size());
    // Only M, L, C and Z can appear, because parsing already turned H, V, S, Q, T and A into
    // these.
    for (const PathSegment &s : FSegments) {
        switch (s.kind) {
        case PathSegment::MoveTo:
            parts << u'M' + printPoint(s.to);
            break;
        case PathSegment::LineTo:
            parts << u'L' + printPoint(s.to);
            break;
        case PathSegment::CurveTo:
            parts << u'C' + printPoint(s.control1) + u' ' + printPoint(s.control2) + u' ' + printPoint(s.to);
            break;
        case PathSegment::Close:
            parts << QStringLiteral("Z");
            break;
        }
    }
    return parts.join(u' ');
}

void PathData::translate(qreal ADx, qreal ADy)
{
    transform(QTransform::fromTranslate(ADx, ADy));
}

void PathData::scale(qreal ASx, qreal ASy)
{
    transform(QTransform::fromScale(ASx, ASy));
}

// Close ends are mapped by the same matrix as their MoveTo, so they still match the subpath start.
void PathData::transform(const QTransform &AMatrix)
{
    for (PathSegment &s : FSegments) {
        s.to = AMatrix.map(s.to);
        if (s.kind == PathSegment::CurveTo) {
            s.control1 = AMatrix.map(s.control1);
            s.control2 = AMatrix.map(s.control2);
        }
    }
}

QRectF PathData::bounds() const
{
    if (FSegments.isEmpty())
        return {};
    // Seeding from the first point avoids counting a (0,0) that is not in the path; an empty path
    // gives a null rect.
    double left = FSegments.first().to.x(), right = left;
    double top = FSegments.first().to.y(), bottom = top;
    auto include = [&](QPointF p) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    };
    // Control points are included, so the box can be larger than the curve as drawn.
    for (const PathSegment &s : FSegments) {
        include(s.to);
        if (s.kind == PathSegment::CurveTo) {
            include(s.control1);
            include(s.control2);
        }
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QPainterPath PathData::toPainterPath() const
{
    QPainterPath path;
    for (const PathSegment &s : FSegments) {
        switch (s.kind) {
        case PathSegment::MoveTo:
            path.moveTo(s.to);
            break;
        case PathSegment::LineTo:
            path.lineTo(s.to);
            break;
        case PathSegment::CurveTo:
            path.cubicTo(s.control1, s.control2, s.to);
            break;
        case PathSegment::Close:
            // closeSubpath uses the painter path's own subpath start; the stored Close point is
            // not passed.
            path.closeSubpath();
            break;
        }
    }
    return path;
}

} // namespace qx::imaging
