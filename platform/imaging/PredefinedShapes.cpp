/*
 * Holds the fixed table of predefined drawing shapes and the helpers that turn an entry into a
 * path and rewrite that path from an outline amount. Path shapes carry SVG-like path text, while
 * circles, ellipses and arcs carry rectangles or angles and no text, so predefinedShapePath
 * returns an empty path for them. An amount typed by the user goes through shapeAmountFromText,
 * which accepts a bounded finite number. transformShapePath then applies that amount to every
 * coordinate of a path, keeping each result a whole number within limits::MaxShapeCoordinate.
 */
#include "platform/imaging/PredefinedShapes.h"

#include "platform/core/Limits.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cmath>

namespace qx::imaging {

namespace {

// Converts edge coordinates into Qt's left, top, width and height form. For example, box(10, 10,
// 80, 80) becomes QRectF(10, 10, 70, 70). It is constexpr so the table entries can use it.
constexpr QRectF box(double ALeft, double ATop, double ARight, double ABottom)
{
    return QRectF(ALeft, ATop, ARight - ALeft, ABottom - ATop);
}

// Fields in order are name, kind, path text, preview rect, picture rect, start angle and sweep
// angle. The array size is fixed by PredefinedShapeCount, so a surplus entry fails to compile.
// Path entries leave both rectangles null and the angles 0. Arc entries have only angles, and
// Circle and Ellipse entries have only rectangles; the first circle's preview and picture boxes
// differ. Every coordinate in the path texts is a whole number, so the truncation in
// transformShapePath leaves them unchanged. Each path starts with a move to the same point that
// its line list begins with.
const std::array<PredefinedShape, PredefinedShapeCount> Shapes = {{
    {"ARROW B", PredefinedShape::Path, "m 20, 50, L20, 50, 60, 50, 40, 80, 20, 50, M40, 50, L40, 50, 40, 10", {}, {}, 0, 0},
    {"ARROW L", PredefinedShape::Path, "m 10, 30, L10, 30, 40, 10, 40, 50, 10, 30, M40, 30, L40, 30, 80, 30", {}, {}, 0, 0},
    {"ARROW R", PredefinedShape::Path, "m 80, 30, L80, 30, 50, 10, 50, 50, 80, 30, M50, 30, L50, 30, 10, 30", {}, {}, 0, 0},
    {"ARROW T", PredefinedShape::Path, "m 40, 10, L40, 10, 60, 40, 20, 40, 40, 10, M40, 40, L40, 40, 40, 80", {}, {}, 0, 0},
    {"ARROW2 L AND B", PredefinedShape::Path, "m 50, 60, L50, 60, 70, 60, 60, 75, 50, 60, M60, 60, L60,60,60,10, M40, 50, L40, 50, 40, 10,M 10, 30, L10, 30, 40, 10, 40, 50, 10, 30,M 40, 30, L40, 30, 80, 30", {}, {}, 0, 0},
    {"ARROW2 L AND R", PredefinedShape::Path, "m 10, 30, L10, 30, 30, 20, 30, 40, 10, 30, M30, 30, L30, 30, 60, 30, M80,30,L80,30,60,20,60,40,80,30", {}, {}, 0, 0},
    {"ARROW2 L AND T", PredefinedShape::Path, "m 60, 10, L60, 10, 70, 30, 50, 30, 60, 10, M60, 30, L60, 30, 60, 70, M40, 50, L40, 50, 40, 30, M10, 50, L10, 50, 40, 30, 40, 70, 10, 50, M40, 50, L40, 50, 80, 50", {}, {}, 0, 0},
    {"ARROW2 R AND B", PredefinedShape::Path, "m 80, 30, L80, 30, 50, 10, 50, 50, 80, 30, M50, 30, L50, 30, 10, 30, M20, 60, L20, 60, 40, 60, 30, 75, 20, 60, M30,60, L30,60,30,10", {}, {}, 0, 0},
    {"ARROW2 R AND T", PredefinedShape::Path, "m 80, 50, L80, 50, 50, 30, 50, 70, 80, 50, M50, 50, L50, 50, 10, 50, M20, 10, L20, 10, 30, 30, 10, 30, 20, 10, M20, 30, L20, 30, 20, 70", {}, {}, 0, 0},
    {"ARROW2 T AND B", PredefinedShape::Path, "m 40, 10, L40, 10, 60, 30, 20, 30, 40, 10, M40, 30, L40, 30, 40, 55, M40,75, L40, 75, 60, 55, 20, 55, 40, 75", {}, {}, 0, 0},
    {"ARROW3 L AND B AND R", PredefinedShape::Path, "m 40, 60, L40, 60, 60, 60, 50, 75, 40, 60, M50,60, L50,60,50,10, M40, 50, L40, 50, 40, 10,M 10, 30, L10, 30, 40, 10, 40, 50, 10, 30, M40, 30, L40, 30, 60, 30, M80,30,L80,30,60,20,60,40,80,30", {}, {}, 0, 0},
    {"ARROW3 L AND T AND B", PredefinedShape::Path, "m 10, 30, L10, 30, 40, 10, 40, 50, 10, 30, M40, 30, L40, 30, 80, 30, M60, 10, L60, 10, 80, 30, 40, 30, 60, 10, M60, 30, L60, 30, 60, 60, M60,75, L60, 75, 80, 55, 40, 55, 60, 75", {}, {}, 0, 0},
    {"ARROW3 L AND T AND R", PredefinedShape::Path, "m 50, 10, L50, 10, 60, 30, 40, 30, 50, 10, M50, 30, L50, 30, 50, 70, M 10, 60, L10, 60, 40, 40, 40, 80, 10, 60, M40, 60, L40, 60, 60, 60, M80,60, L80,60,60,50,60,70,80,60", {}, {}, 0, 0},
    {"ARROW3 T AND R AND B", PredefinedShape::Path, "m 30, 10, L30, 10, 50, 30, 10, 30, 30, 10, M30, 40, L30, 30, 30, 55, M30,75, L30, 75, 50, 55, 10, 55, 30, 75, M 80, 40, L80, 40, 50, 20, 50, 60, 80, 40, M50, 40, L50, 40, 10, 40", {}, {}, 0, 0},
    {"ARROW4 L AND T AND R AND B", PredefinedShape::Path, "m 10, 40, L10, 40, 30, 30, 30, 50, 10, 40, M30, 40, L30, 40, 60, 40, M80, 40, L80, 40, 60, 30, 60, 50, 80, 40, M35, 60, L35, 60, 55, 60, 45, 75, 35, 60, M45, 60, L45,60,45,20,M 45,0, L45, 0, 55, 20, 35, 20, 45, 0", {}, {}, 0, 0},
    {"CIRCLE", PredefinedShape::Circle, nullptr, box(10, 10, 80, 80), box(0, 0, 80, 80), 0, 0},
    {"CIRCLE 180 B", PredefinedShape::Arc, nullptr, {}, {}, 0, 180},
    {"CIRCLE 180 L", PredefinedShape::Arc, nullptr, {}, {}, 90, 180},
    {"CIRCLE 180 R", PredefinedShape::Arc, nullptr, {}, {}, 270, 180},
    {"CIRCLE 180 T", PredefinedShape::Arc, nullptr, {}, {}, 180, 180},
    {"CIRCLE 270 LB", PredefinedShape::Arc, nullptr, {}, {}, 0, 270},
    {"CIRCLE 270 LT", PredefinedShape::Arc, nullptr, {}, {}, 90, 270},
    {"CIRCLE 270 RB", PredefinedShape::Arc, nullptr, {}, {}, 270, 270},
    {"CIRCLE 270 RT", PredefinedShape::Arc, nullptr, {}, {}, 180, 270},
    {"CIRCLE 90 LB", PredefinedShape::Arc, nullptr, {}, {}, 0, 90},
    {"CIRCLE 90 LT", PredefinedShape::Arc, nullptr, {}, {}, 90, 90},
    {"CIRCLE 90 RB", PredefinedShape::Arc, nullptr, {}, {}, 270, 90},
    {"CIRCLE 90 RT", PredefinedShape::Arc, nullptr, {}, {}, 180, 90},
    {"CIRCLE LARGE", PredefinedShape::Circle, nullptr, box(5, 5, 85, 85), box(5, 5, 85, 85), 0, 0},
    {"CIRCLE MEDIUM", PredefinedShape::Circle, nullptr, box(20, 20, 70, 70), box(20, 20, 70, 70), 0, 0},
    {"CIRCLE SMALL", PredefinedShape::Circle, nullptr, box(40, 40, 50, 50), box(40, 40, 50, 50), 0, 0},
    {"CROSS LARGE", PredefinedShape::Path, "m 40, 10, L40, 10, 60, 10, 60, 30, 80, 30, 80, 50, 60, 50, 60, 70, 40, 70, 40, 50,20,50,20,30,40,30,40,10", {}, {}, 0, 0},
    {"CROSS MEDIUM", PredefinedShape::Path, "m 40, 20, L40, 20, 50, 20, 50, 40, 70, 40, 70, 50, 50, 50, 50, 70, 40, 70, 40, 50,20,50,20,40,40,40,40,20", {}, {}, 0, 0},
    {"CROSS SMALL", PredefinedShape::Path, "m 40, 25, L40, 25, 45, 25, 45, 45, 65, 45, 65, 50, 45, 50, 45, 70, 40, 70, 40, 50,20,50,20,45,40,45,40,25", {}, {}, 0, 0},
    {"DIAMOND", PredefinedShape::Path, "m 40, 15, L40, 15, 60, 40, 40, 60, 20, 40, 40, 15", {}, {}, 0, 0},
    {"ELLIPSE LARGE", PredefinedShape::Ellipse, nullptr, box(5, 15, 75, 60), box(5, 15, 75, 60), 0, 0},
    {"ELLIPSE MEDIUM", PredefinedShape::Ellipse, nullptr, box(15, 25, 50, 50), box(15, 25, 50, 50), 0, 0},
    {"ELLIPSE SMALL", PredefinedShape::Ellipse, nullptr, box(40, 40, 60, 50), box(40, 40, 60, 50), 0, 0},
    {"HEXAGON", PredefinedShape::Path, "m 30, 20, L30, 20, 50, 20, 70, 40, 50, 60, 30, 60, 10, 40, 30,20", {}, {}, 0, 0},
    {"OCTAGON", PredefinedShape::Path, "m 30, 20, L30, 20, 50, 20, 60, 30, 60, 50, 50, 60, 30, 60, 20,50,20,30, 30,20", {}, {}, 0, 0},
    {"PARALLELOGRAM B", PredefinedShape::Path, "m 20, 20, L20, 20, 60, 40, 60, 70, 20, 50, 20, 20", {}, {}, 0, 0},
    {"PARALLELOGRAM L", PredefinedShape::Path, "m 10, 20, L10, 20, 50, 20, 70, 40, 30, 40, 10, 20", {}, {}, 0, 0},
    {"PARALLELOGRAM R", PredefinedShape::Path, "m 30, 20, L30, 20, 70, 20, 50, 40, 10, 40, 30, 20", {}, {}, 0, 0},
    {"PARALLELOGRAM T", PredefinedShape::Path, "m 20, 40, L20, 40, 60, 20, 60, 50, 20, 70, 20, 40", {}, {}, 0, 0},
    {"PENTAGON", PredefinedShape::Path, "m 40, 20, L40, 20, 60, 40, 50, 60, 30, 60, 20,40, 40, 20", {}, {}, 0, 0},
    {"RECTANGLE", PredefinedShape::Path, "m 20, 20, L20, 20, 70, 20, 70, 60, 20, 60, 20, 20", {}, {}, 0, 0},
    {"RECTANGLE LARGE", PredefinedShape::Path, "m 10, 20, L10, 20, 80, 20, 80, 70, 10, 70, 10, 20", {}, {}, 0, 0},
    {"SQUARE", PredefinedShape::Path, "m 30, 30, L30, 30, 60, 30, 60, 60, 30, 60, 30, 30", {}, {}, 0, 0},
    {"SQUARE LARGE", PredefinedShape::Path, "m 10, 10, L10, 10, 70, 10, 70, 70, 10, 70, 10, 10", {}, {}, 0, 0},
    {"STAR4", PredefinedShape::Path, "m 40, 10, L40, 10, 50, 40, 70, 45, 50, 50, 40, 80, 30, 50, 10, 45, 30, 40, 40 ,10", {}, {}, 0, 0},
    {"STAR5", PredefinedShape::Path, "m 30, 5, L30, 5, 37, 21, 53, 21, 39, 32, 45, 49, 31, 39, 16, 48, 20, 32, 7, 21,26, 20, 30, 5", {}, {}, 0, 0},
    {"TRAPEZOID B", PredefinedShape::Path, "m 20, 20, L20, 20, 60, 20, 50, 40, 30, 40, 20, 20", {}, {}, 0, 0},
    {"TRAPEZOID L", PredefinedShape::Path, "m 20, 30, L20, 30, 60, 20, 60, 60, 20, 50, 20, 30", {}, {}, 0, 0},
    {"TRAPEZOID R", PredefinedShape::Path, "m 20, 10, L20, 10, 60, 20, 60, 40, 20, 60, 20, 10", {}, {}, 0, 0},
    {"TRAPEZOID T", PredefinedShape::Path, "m 30, 20, L30, 20, 60, 20, 70, 40, 10, 40, 30, 20", {}, {}, 0, 0},
    {"TRIANGLE EQUILATERAL B", PredefinedShape::Path, "m 20, 20, L20, 20, 60, 20, 40, 60, 20, 20", {}, {}, 0, 0},
    {"TRIANGLE EQUILATERAL L", PredefinedShape::Path, "m 10, 50, L10, 50, 40, 20, 40, 70, 10, 50", {}, {}, 0, 0},
    {"TRIANGLE EQUILATERAL R", PredefinedShape::Path, "m 20, 60, L20, 60, 20, 20, 50, 40, 20, 60", {}, {}, 0, 0},
    {"TRIANGLE EQUILATERAL T", PredefinedShape::Path, "m 40, 20, L40, 20, 60, 60, 20, 60, 40, 20", {}, {}, 0, 0},
    {"TRIANGLE ISOSCELES B", PredefinedShape::Path, "m 10, 10, L10, 10, 80, 10, 50, 80, 10, 10", {}, {}, 0, 0},
    {"TRIANGLE ISOSCELES L", PredefinedShape::Path, "m 70, 70, L70, 70, 10, 40, 70, 10, 70, 70", {}, {}, 0, 0},
    {"TRIANGLE ISOSCELES R", PredefinedShape::Path, "m 10, 70, L10, 70, 10, 10, 70, 40, 10, 70", {}, {}, 0, 0},
    {"TRIANGLE ISOSCELES T", PredefinedShape::Path, "m 10, 70, L10, 70, 40, 10, 70, 70, 10, 70", {}, {}, 0, 0},
    {"TRIANGLE LARGE", PredefinedShape::Path, "m 10, 80, L10, 80, 40, 10, 80, 80, 10, 80", {}, {}, 0, 0},
    {"TRIANGLE RIGHT LB", PredefinedShape::Path, "m 10, 70, L10, 70, 10, 10, 80, 70, 10, 70", {}, {}, 0, 0},
    {"TRIANGLE RIGHT LT", PredefinedShape::Path, "m 10, 10, L10, 10, 70, 10, 10, 70, 10, 10", {}, {}, 0, 0},
    {"TRIANGLE RIGHT RB", PredefinedShape::Path, "m 70, 70, L70, 70, 10, 70, 70, 10, 70, 70", {}, {}, 0, 0},
    {"TRIANGLE RIGHT RT", PredefinedShape::Path, "m 10, 10, L10, 10, 70, 10, 70, 70, 10, 10", {}, {}, 0, 0},
}};

} // namespace

// Returns a fixed-extent view of the static table, which lives for the whole program, so callers
// may keep the span.
std::span<const PredefinedShape, PredefinedShapeCount> predefinedShapes()
{
    return Shapes;
}

PathData predefinedShapePath(int AIndex)
{
    // Rejects both out-of-range indexes and entries without path text (Circle, Ellipse and Arc),
    // returning a default-constructed, empty path for either.
    if (AIndex < 0 || AIndex >= PredefinedShapeCount || !Shapes[size_t(AIndex)].pathData)
        return {};
    // The path texts hold only ASCII, so Latin-1 conversion maps each byte to the same character.
    return PathData(QString::fromLatin1(Shapes[size_t(AIndex)].pathData));
}

void transformShapePath(PathData &APath, ShapeAmountKind AKind, double AAmount)
{
    // The lambda receives each number of the path in turn and returns its replacement. It captures
    // the kind and amount by value.
    APath.mapCoordinates([AKind, AAmount](double AValue) {
        // std::trunc drops the fraction toward zero, so 12.9 becomes 12 and -2.7 becomes -2.
        const double whole = std::trunc(AValue);
        // nearbyint rounds in the current rounding mode, which by default sends halves to even.
        // With Multiply and 1.5, 15 gives 22.5, which rounds to 22, and 25 gives 37.5, which
        // rounds to 38. With Add and 5, 20 gives 25.
        const double result = std::nearbyint(AKind == ShapeAmountKind::Add ? whole + AAmount : AAmount * whole);
        // An undefined product or sum becomes 0 here. std::clamp would pass NaN through, because
        // every comparison with NaN is false.
        if (std::isnan(result))
            return 0.0;
        // Infinite or very large results are pinned to the coordinate limit with their sign kept.
        return std::clamp(result, -limits::MaxShapeCoordinate, limits::MaxShapeCoordinate);
    });
}

std::optional<double> shapeAmountFromText(const QString &AText)
{
    // Spaces around the number are allowed, so "  2.5 " reads as 2.5.
    const QString text = AText.trimmed();
    // Blank or all-space text counts as the amount 0, not as invalid, so a cleared box leaves the
    // outline unchanged with Add.
    if (text.isEmpty())
        return 0.0;
    bool ok = false;
    // The C locale fixes the decimal point as '.', whatever the user's locale is.
    const double value = QLocale::c().toDouble(text, &ok);
    // Rejects text that does not parse, infinities and NaN, and magnitudes beyond
    // limits::MaxShapeAmount, so every accepted amount is finite and bounded.
    if (!ok || !std::isfinite(value) || std::abs(value) > limits::MaxShapeAmount)
        return std::nullopt;
    return value;
}

} // namespace qx::imaging
