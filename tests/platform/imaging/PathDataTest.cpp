#include "platform/core/Error.h"
#include "platform/imaging/PathData.h"

#include <QTransform>

#include <gtest/gtest.h>

namespace {

using qx::imaging::PathData;

// Each text read and printed in the absolute, one-command-per-segment form;
// the printed form reads back to the same segments.
TEST(PathData, ParsesAndPrintsAbsoluteSegments)
{
    const struct {
        const char *text;
        const char *printed;
    } cases[] = {
        {"", ""},
        // the shape table's style: commas before commands, a relative first move
        {"m 20, 50, L20, 50, 60, 50, M40, 50, L40, 10", "M20,50 L20,50 L60,50 M40,50 L40,10"},
        {"M 45,0, L45, 0, 55, 20,40 ,10", "M45,0 L45,0 L55,20 L40,10"},
        // relative lines, implicit lines after a move, horizontal and vertical
        {"m10 10 5 5 l 1-1 h 4 v -3 H 0 V 2", "M10,10 L15,15 L16,14 L20,14 L20,11 L0,11 L0,2"},
        // closing returns to the subpath's start, from where a relative move counts
        {"M1 1 L5 1 z m 2 2 l1 0 Z", "M1,1 L5,1 Z M3,3 L4,3 Z"},
        // numbers: signs, fractions, exponents, no separators between them
        {"M-1.5.5L1e1-2E-1 .25,+3", "M-1.5,0.5 L10,-0.2 L0.25,3"},
        // curves: cubic, smooth cubic (mirrored control), quadratic as cubic
        {"M0 0 C 1 2 3 4 5 6 S 9 10 11 12", "M0,0 C1,2 3,4 5,6 C7,8 9,10 11,12"},
        {"M0 0 Q 3 6 6 0 T 12 0", "M0,0 C2,4 4,4 6,0 C8,-4 10,-4 12,0"},
        // an arc with a zero radius is a line
        {"M0 0 A 0 5 0 0 1 10 0", "M0,0 L10,0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const PathData path(QString::fromLatin1(c.text));
        EXPECT_EQ(path.data(), QLatin1String(c.printed));
        EXPECT_EQ(PathData(path.data()), path);
    }
}

TEST(PathData, ArcsBecomeCurvesThroughTheirEnds)
{
    // A half circle of radius 10 from (0,0) to (20,0), sweeping through (10,-10) or (10,10).
    for (const auto &[sweep, apexY] : {std::pair{'1', -10.0}, std::pair{'0', 10.0}}) {
        const PathData path(QStringLiteral("M0 0 A10 10 0 0 %1 20 0").arg(QLatin1Char(sweep)));
        ASSERT_EQ(path.segments().size(), 3); // a move and a curve per quarter
        EXPECT_EQ(path.segments().last().to, QPointF(20, 0));
        const QPointF apex = path.segments()[1].to;
        EXPECT_NEAR(apex.x(), 10, 1e-9);
        EXPECT_NEAR(apex.y(), apexY, 1e-9);
        EXPECT_EQ(PathData(path.data()), path);
    }
    // Radii too small to reach the end grow until they do.
    const PathData small(QStringLiteral("M0 0 A1 1 0 0 1 20 0"));
    ASSERT_EQ(small.segments().size(), 3);
    EXPECT_NEAR(small.segments()[1].to.x(), 10, 1e-9);
    EXPECT_NEAR(small.segments()[1].to.y(), -10, 1e-9);
}

TEST(PathData, RefusesBrokenDataAndKeepsWhatItHad)
{
    const struct {
        const char *text;
        int offset;
    } cases[] = {
        {"L 10 10", 0},        // no move first
        {"M 10", 4},           // a missing coordinate
        {"M 1 2 L 3 x", 10},   // not a number
        {"M 1 2 Z 4 5", 8},    // numbers after Z
        {"M 0 0 A 5 5 0 2 1 9 9", 14}, // a flag other than 0 or 1
        {"M 1e999 0", 2},      // out of range
    };
    PathData path(QStringLiteral("M1,1 L2,2"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            path.setData(QString::fromLatin1(c.text));
            ADD_FAILURE() << "accepted";
        } catch (const qx::Error &e) {
            EXPECT_EQ(e.offset(), c.offset) << qPrintable(e.message());
        }
        EXPECT_EQ(path.data(), QLatin1String("M1,1 L2,2"));
    }
}

TEST(PathData, TransformsEveryPoint)
{
    PathData path(QStringLiteral("M1 2 L3 4 C 5 6 7 8 9 10 Z"));
    path.translate(10, 20);
    EXPECT_EQ(path.data(), QLatin1String("M11,22 L13,24 C15,26 17,28 19,30 Z"));
    path.scale(2, 0.5);
    EXPECT_EQ(path.data(), QLatin1String("M22,11 L26,12 C30,13 34,14 38,15 Z"));
    path.transform(QTransform(0, 1, -1, 0, 0, 0)); // a quarter turn
    EXPECT_EQ(path.data(), QLatin1String("M-11,22 L-12,26 C-13,30 -14,34 -15,38 Z"));
    EXPECT_EQ(path.bounds(), QRectF(QPointF(-15, 22), QPointF(-11, 38)));

    const QPainterPath painter = PathData(QStringLiteral("M0 0 L10 0 L10 10 Z M20 20 L30 30")).toPainterPath();
    EXPECT_TRUE(painter.contains(QPointF(8, 2)));
    EXPECT_FALSE(painter.contains(QPointF(2, 8)));
    EXPECT_EQ(painter.currentPosition(), QPointF(30, 30));
}

} // namespace
