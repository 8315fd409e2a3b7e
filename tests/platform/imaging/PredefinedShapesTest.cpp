/*
 * Checks the table returned by predefinedShapes() and the helpers around it. It confirms which
 * entries are drawn as paths and which as arcs or rectangles, and that each path fits an 80 by 80
 * box and survives being printed and parsed again. It also covers how transformShapePath rewrites
 * every number of a path by an added or multiplied amount, and which texts shapeAmountFromText
 * accepts as an amount.
 */
#include "platform/imaging/PredefinedShapes.h"

#include <gtest/gtest.h>

namespace {

using namespace qx::imaging;

TEST(PredefinedShapes, EveryShapeHasItsDrawing)
{
    const auto shapes = predefinedShapes();
    for (int i = 0; i < PredefinedShapeCount; ++i) {
        const PredefinedShape &s = shapes[size_t(i)];
        SCOPED_TRACE(s.name);
        // Indices 0–14, 31–34 and 38 onward are expected to be paths. Every other index must carry
        // no path data and an empty predefinedShapePath, and is checked below as an arc or a
        // rectangle instead.
        const bool pathShape = i <= 14 || (i >= 31 && i <= 34) || i >= 38;
        EXPECT_EQ(s.kind == PredefinedShape::Path, pathShape);
        EXPECT_EQ(s.pathData != nullptr, pathShape);
        const PathData path = predefinedShapePath(i);
        EXPECT_EQ(path.isEmpty(), !pathShape);
        if (pathShape) {
            // Inside the shape box, and printing reads back to the same path.
            EXPECT_TRUE(QRectF(0, 0, 80, 80).contains(path.bounds())) << qPrintable(path.data());
            EXPECT_EQ(PathData(path.data()), path);
        } else if (s.kind == PredefinedShape::Arc) {
            EXPECT_TRUE(s.sweepAngle == 90 || s.sweepAngle == 180 || s.sweepAngle == 270);
        } else {
            EXPECT_FALSE(s.rect.isEmpty());
        }
    }
    EXPECT_STREQ(shapes[0].name, "ARROW B");
    EXPECT_EQ(predefinedShapePath(0).data(),
              QLatin1String("M20,50 L20,50 L60,50 L40,80 L20,50 M40,50 L40,50 L40,10"));
    EXPECT_STREQ(shapes[15].name, "CIRCLE");
    EXPECT_EQ(shapes[15].rect, QRectF(10, 10, 70, 70));
    EXPECT_EQ(shapes[15].pictureRect, QRectF(0, 0, 80, 80));
    // For this entry the picture area is the shape rectangle itself, unlike CIRCLE, whose
    // rectangle sits inside an 80 by 80 picture.
    EXPECT_EQ(shapes[28].pictureRect, shapes[28].rect);
    EXPECT_STREQ(shapes[67].name, "TRIANGLE RIGHT RT");
    // An index below zero or at PredefinedShapeCount gives an empty path rather than failing.
    EXPECT_TRUE(predefinedShapePath(-1).isEmpty());
    EXPECT_TRUE(predefinedShapePath(PredefinedShapeCount).isEmpty());
}

TEST(PredefinedShapes, OutlineAmountsRewriteEveryNumber)
{
    const struct {
        const char *path;
        ShapeAmountKind kind;
        double amount;
        const char *result;
    } cases[] = {
        {"M20,50 L60,50 Z", ShapeAmountKind::Add, -2, "M18,48 L58,48 Z"},
        {"M20,50 L60,50 Z", ShapeAmountKind::Add, 4, "M24,54 L64,54 Z"},
        {"M20,50 L60,-5 Z", ShapeAmountKind::Multiply, 2, "M40,100 L120,-10 Z"},
        // digits after the point are dropped before the amount applies
        {"M20.9,-7.9", ShapeAmountKind::Add, 1, "M21,-6"},
        // results round halves to even
        {"M20,21 L22,23", ShapeAmountKind::Add, 0.5, "M20,22 L22,24"},
        {"M5,7 L-5,-3", ShapeAmountKind::Multiply, 0.5, "M2,4 L-2,-2"},
        // and stay within reach
        {"M20,-3 L0,1", ShapeAmountKind::Multiply, 1e9, "M100000,-100000 L0,100000"},
        {"M20,-3", ShapeAmountKind::Add, -1e9, "M-100000,-100000"},
        // curve points move alike; a close follows its subpath's start
        {"M1,1 C2,2 3,3 4,4 Z L9,9", ShapeAmountKind::Add, 1, "M2,2 C3,3 4,4 5,5 Z L10,10"},
    };
    // Each case parses the path, applies the amount to every coordinate and prints it again. For
    // example, 21 + 0.5 = 21.5 rounds to the even 22 while 20.5 rounds to 20, and 20 × 1e9 is held
    // at 100000.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        PathData path(QString::fromLatin1(c.path));
        transformShapePath(path, c.kind, c.amount);
        EXPECT_EQ(path.data(), QLatin1String(c.result));
    }
    // The outer outline is the inner one transformed again.
    PathData arrow = predefinedShapePath(0);
    // Shrinking by 2 and then growing by 4 amounts to moving every point by +2, so the result must
    // equal the original shifted by (2, 2).
    transformShapePath(arrow, ShapeAmountKind::Add, -2);
    transformShapePath(arrow, ShapeAmountKind::Add, 4);
    PathData moved = predefinedShapePath(0);
    moved.translate(2, 2);
    EXPECT_EQ(arrow, moved);
}

TEST(PredefinedShapes, OutlineAmountText)
{
    const struct {
        const char *text;
        std::optional<double> amount;
    } cases[] = {
        {"-2", -2}, {"4", 4}, {" 2.5 ", 2.5}, {"", 0}, {"  ", 0}, {"1000", 1000}, {"-1000", -1000},
        {"1000.5", std::nullopt}, {"1e9", std::nullopt}, {"abc", std::nullopt}, {"2x", std::nullopt},
        {"nan", std::nullopt}, {"inf", std::nullopt}, {"2,5", std::nullopt},
    };
    // The cases accept exactly ±1000 but refuse 1000.5, read blank or space-only text as 0, and
    // give no amount for trailing text, a comma decimal, nan or inf.
    for (const auto &c : cases)
        EXPECT_EQ(shapeAmountFromText(QString::fromLatin1(c.text)), c.amount) << c.text;
}

} // namespace
