// The graphics library's paths, shapes, gradients, clipping and transforms:
// the exact operator lines each call writes, with y turned from top-down
// page coordinates into PDF's bottom-up ones.
#include "GraphicsLibTest.h"

#include <QTransform>

using namespace qx::pdf;
using namespace qx::pdf::test;

namespace {

// The paint state of the default graphics state: silver solid stroke of
// width 1, white solid fill.
const char *DefaultPaint = "n|0.75 0.75 0.75 RG|1 1 1 rg|1 w|[] 0 d";

// Joins the paint-state lines and the drawing lines, both written bar-separated, into one expected
// list.
QStringList WithPaint(const char *APaint, const char *ALines)
{
    return Split(APaint) + Split(ALines);
}

} // namespace

// Each shape is checked line by line on a page 792 high, where the box {10, 20, 110, 70} has top y
// 772 and bottom y 722. Fill and stroke give B, a stroke alone S, a fill alone f, and neither
// gives no painting operator. Paint lines for what is absent are left out.
TEST(GraphicsLibShapes, ShapesWriteTheirOperatorsLineByLine)
{
    // Ellipse worked example: centre (60, 747), radii 50 and 25. Control points lie about 0.55228
    // of a radius from each end, so 25 x 0.55228 = 13.81 gives 733.19 and 50 x 0.55228 = 27.61
    // gives 32.39.
    const struct {
        const char *name;
        std::function<void(TQxGeneralPDFGraphicsLib &)> draw;
        QStringList lines;
    } cases[] = {
        {"rectangle in the default state",
         [](auto &g) { g.DrawRectangle({10, 20, 110, 70}); },
         QStringList{"q"} + WithPaint(DefaultPaint, "10 772 m|110 772 l|110 722 l|10 722 l|h|B|Q")},
        {"rectangle without fill colour is only stroked",
         [](auto &g) {
             // A fill colour of 0 means no fill, so the rg line goes and B becomes S.
             g.GetFill().SetColor(0);
             g.DrawRectangle({10, 20, 110, 70});
         },
         Split("q|n|0.75 0.75 0.75 RG|1 w|[] 0 d|10 772 m|110 772 l|110 722 l|10 722 l|h|S|Q")},
        {"rectangle without stroke is only filled",
         [](auto &g) {
             // Stroke kind none drops the RG line, and a width of 0 drops the w line too.
             g.GetStroke().SetKind(gskNone);
             g.GetStroke().SetWidth(0);
             g.DrawRectangle({10, 20, 110, 70});
         },
         Split("q|n|1 1 1 rg|[] 0 d|10 772 m|110 772 l|110 722 l|10 722 l|h|f|Q")},
        {"invisible rectangle is a path without painting",
         [](auto &g) {
             // With no fill and stroke colour 0, the w and dash lines are still written but
             // neither colour line is.
             g.GetFill().SetKind(gfkNone);
             g.GetStroke().SetColor(0);
             g.DrawRectangle({10, 20, 110, 70});
         },
         Split("q|n|1 w|[] 0 d|10 772 m|110 772 l|110 722 l|10 722 l|h|Q")},
        {"ellipse is four curves from the middle of its left edge",
         [](auto &g) { g.DrawEllipse({10, 20, 110, 70}); },
         QStringList{"q"}
             + WithPaint(DefaultPaint, "10 747 m|10 733.19 32.39 722 60 722 c|87.61 722 110 733.19 110 747 c"
                                       "|110 760.81 87.61 772 60 772 c|32.39 772 10 760.81 10 747 c|h|B|Q")},
        {"line keeps what it set: no q and Q",
         [](auto &g) { g.DrawLine({10, 20}, {110, 70}); },
         WithPaint(DefaultPaint, "10 772 m|110 722 l|h|S")},
        {"dashed line writes its dash pattern before the points",
         [](auto &g) {
             // The width and the dash pattern are written with the other paint lines, before the
             // first point; y 0 becomes 792.
             g.GetStroke().SetKind(gskDash);
             g.GetStroke().SetWidth(2.5f);
             g.DrawLine({0, 0}, {100, 0});
         },
         Split("n|0.75 0.75 0.75 RG|1 1 1 rg|2.5 w|[4] 1 d|0 792 m|100 792 l|h|S")},
        {"line without stroke writes nothing", [](auto &g) {
             // Without a stroke a line has nothing to paint, so not even the paint state is
             // written.
             g.GetStroke().SetKind(gskNone);
             g.DrawLine({0, 0}, {100, 0});
         },
         {}},
    };
    for (const auto &c : cases) {
        // A fresh fixture per case, so state set by one lambda cannot leak into the next.
        GraphicsLibFixture f;
        c.draw(*f.lib);
        EXPECT_EQ(f.Lines(), c.lines) << c.name;
        // Solid fills must never ask the writer for a shading.
        EXPECT_TRUE(f.TakeNotes(QStringLiteral("shading")).empty()) << c.name;
    }
}

// The page is 842 high here, so each y becomes 842 - y and x stays. The rectangle uses re from its
// bottom-left corner, 842 - 70 = 772, with width 100 and height 50. A two-point curve is written
// as v. A one-point line list writes nothing, while three points give m and two l. Clip writes
// only W, and transform matrices pass through unconverted.
TEST(GraphicsLibShapes, PathOperationsConvertEveryYAndNothingElse)
{
    GraphicsLibFixture f(842);
    auto &g = *f.lib;
    g.DrawPathMoveToPoint({1, 2});
    g.DrawPathAddLineToPoint({3, 4});
    g.DrawPathAddRectangle({10, 20, 110, 70});
    g.DrawPathAddCurveToPoint({1, 2}, {3, 4}, {5, 6});
    g.DrawPathAddCurveToPoint({7, 8}, {9, 10});
    g.DrawPathAddLines({{0, 0}});
    g.DrawPathAddLines({{0, 0}, {10, 0}, {10, 10}});
    g.DrawPathClose();
    g.DrawPathClip();
    g.DrawSetTransform(1, 0, 0, 1, 10, 20);
    g.DrawSetTransform(QTransform(2, 0.5, -0.5, 2, 30, 40));
    EXPECT_EQ(f.Lines(), Split("1 840 m|3 838 l|10 772 100 50 re|1 840 3 838 5 836 c|7 834 9 832 v"
                               "|0 842 m|10 842 l|10 832 l|h|W|1 0 0 1 10 20 cm|2 0.5 -0.5 2 30 40 cm"));
}

// Without DrawPathBegin no paint state is written, so each mode shows as its operator alone; the
// closing variants put h first.
TEST(GraphicsLibShapes, PathEndModes)
{
    const struct {
        TQxPDFGraphicsLibPathEndMode mode;
        const char *lines;
    } cases[] = {
        {pemFill, "f"}, {pemCloseFill, "h|f"}, {pemStroke, "S"},
        {pemCloseStroke, "h|S"}, {pemFillStroke, "B"}, {pemCloseFillStroke, "h|B"},
    };
    for (const auto &c : cases) {
        GraphicsLibFixture f;
        f.lib->DrawPathEnd(c.mode);
        EXPECT_EQ(f.Lines(), Split(c.lines)) << c.mode;
    }
}

// Save and restore give the outer q and Q. The rectangle, the ellipse and the picture each add
// their own pair, four q in all. A QTransform rotated by 90 degrees is written as 0 1 -1 0 0 0 cm.
TEST(GraphicsLibShapes, ClippingAndTransformsStayBalanced)
{
    GraphicsLibFixture f;
    auto &g = *f.lib;
    g.DrawSaveState();
    g.DrawPathBegin();
    g.DrawPathAddRectangle({0, 0, 100, 100});
    g.DrawPathClip();
    g.DrawPathEnd(pemFill);
    g.DrawSetTransform(QTransform().rotate(90));
    g.DrawRectangle({0, 0, 10, 10});
    g.DrawEllipse({0, 0, 10, 10});
    g.DrawImage(QImage(4, 4, QImage::Format_RGB32), TPointF{0, 0}, itJPG, 0.75f);
    g.DrawRestoreState();
    const QStringList lines = f.Lines();
    // Every "q" is closed by a "Q" that comes after it, and the outer pair
    // holds everything.
    int depth = 0;
    for (const QString &line : lines) {
        // Running depth: +1 for q, -1 for Q. A negative value would mean a Q came before its q.
        depth += line == QStringLiteral("q") ? 1 : line == QStringLiteral("Q") ? -1 : 0;
        ASSERT_GE(depth, 0) << lines.join(u'|').toStdString();
    }
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(lines.front(), QStringLiteral("q"));
    EXPECT_EQ(lines.back(), QStringLiteral("Q"));
    EXPECT_EQ(lines.count(QStringLiteral("q")), 4);
    EXPECT_TRUE(lines.contains(QStringLiteral("0 1 -1 0 0 0 cm")));
    EXPECT_TRUE(lines.contains(QStringLiteral("W")));
}

// A real gradient replaces the rg line with /Pattern cs and /PT0 scn and asks the writer for a
// shading from the two colours. It also reports the path's extent in PDF coordinates: {10, 722,
// 110, 772} for the box {10, 20, 110, 70}.
TEST(GraphicsLibShapes, GradientFillSelectsThePatternAndReportsItsExtent)
{
    GraphicsLibFixture f;
    auto &g = *f.lib;
    g.GetFill().SetKind(gfkGradient);
    g.GetFill().SetColor(0xFFFF0000);
    g.GetFill().SetColorTo(0xFF0000FF);
    g.GetFill().SetOrientation(gfoHorizontal);
    g.DrawRectangle({10, 20, 110, 70});
    EXPECT_EQ(f.Lines(), Split("q|n|0.75 0.75 0.75 RG|/Pattern cs|/PT0 scn|1 w|[] 0 d"
                               "|10 772 m|110 772 l|110 722 l|10 722 l|h|B|Q"));
    EXPECT_EQ(f.TakeNotes(), (std::vector<Notification>{{"shading", "ffff0000 ff0000ff 0", {}},
                                                        {"shadingrect", {}, {10, 722, 110, 772}}}));

    // A linear gradient spans the two points given, not the path.
    f.out.Stream()->Clear();
    g.DrawPathBegin();
    g.DrawPathAddRectangle({0, 0, 300, 300});
    // The extent comes from the two points (10, 20) and (110, 220), flipped to y 772 and 572; the
    // 300 x 300 path plays no part.
    g.DrawPathEndLinearGradient({10, 20}, {110, 220});
    EXPECT_EQ(f.Lines().back(), QStringLiteral("f"));
    EXPECT_EQ(f.TakeNotes(QStringLiteral("shadingrect")),
              (std::vector<Notification>{{"shadingrect", {}, {10, 572, 110, 772}}}));

    // Curves do not widen the extent; moves and lines do.
    g.DrawPathBegin();
    // Extent worked example: the move (50, 60) gives (50, 732) and the line (20, 100) gives (20,
    // 692). The curve's control points and even its end (70, 80) are left out, so x runs 20 to 50
    // and y 692 to 732.
    g.DrawPathMoveToPoint({50, 60});
    g.DrawPathAddCurveToPoint({0, 0}, {500, 500}, {70, 80});
    g.DrawPathAddLineToPoint({20, 100});
    g.DrawPathEnd(pemFill);
    EXPECT_EQ(f.TakeNotes(QStringLiteral("shadingrect")),
              (std::vector<Notification>{{"shadingrect", {}, {20, 692, 50, 732}}}));
}

// A gradient whose two colours are equal, or whose colour-to is 0, is written as the solid first
// colour. A first colour of 0 means no fill line at all. In every case no shading is requested.
TEST(GraphicsLibShapes, FillThatIsNoRealGradientIsAPlainColour)
{
    const struct {
        const char *name;
        TAlphaColor color;
        TAlphaColor colorTo;
        const char *paint;
        bool pattern;
    } cases[] = {
        {"colour-to equals colour", 0xFFFF0000, 0xFFFF0000, "1 0 0 rg", false},
        {"colour-to is none", 0xFFFF0000, 0, "1 0 0 rg", false},
        {"no colour: no fill at all", 0, 0xFF0000FF, nullptr, false},
    };
    for (const auto &c : cases) {
        GraphicsLibFixture f;
        f.lib->GetFill().SetKind(gfkGradient);
        f.lib->GetFill().SetColor(c.color);
        f.lib->GetFill().SetColorTo(c.colorTo);
        // DrawPathBegin writes n, the stroke colour, width and dash, plus rg only when there is a
        // fill; DrawPathEnd adds f. That gives 6 or 5 lines.
        f.lib->DrawPathBegin();
        f.lib->DrawPathEnd(pemFill);
        const QStringList lines = f.Lines();
        EXPECT_EQ(lines.size(), c.paint ? 6 : 5) << c.name;
        if (c.paint) {
            EXPECT_TRUE(lines.contains(QString::fromLatin1(c.paint))) << c.name;
        }
        EXPECT_FALSE(lines.contains(QStringLiteral("/Pattern cs"))) << c.name;
        EXPECT_TRUE(f.TakeNotes().empty()) << c.name;
    }
}

TEST(GraphicsLibShapes, GradientWithoutAPatternFallsBackToItsFirstColour)
{
    // Outside a page the document writer answers no pattern; a nameless
    // "scn" would break the content, and no other gradient may receive
    // this path's extent.
    GraphicsLibFixture f;
    // An empty shading reference makes the fixture's writer answer no pattern name.
    f.shadingReference.clear();
    f.lib->GetFill().SetKind(gfkGradient);
    f.lib->GetFill().SetColor(0xFFFF0000);
    f.lib->GetFill().SetColorTo(0xFF0000FF);
    f.lib->DrawRectangle({10, 20, 110, 70});
    const QStringList lines = f.Lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("1 0 0 rg")));
    EXPECT_FALSE(lines.contains(QStringLiteral("/Pattern cs")));
    // No extent is reported when no pattern was obtained.
    EXPECT_TRUE(f.TakeNotes(QStringLiteral("shadingrect")).empty());
}

// With no output writer set, every call must neither write nor fail, and every result is empty or
// zero. This holds even with a page height and a container holding the named picture.
TEST(GraphicsLibShapes, WithoutAWriterNothingIsWrittenAndResultsAreEmpty)
{
    auto lib = TQxPDFGraphicsLibBase::New<TQxGeneralPDFGraphicsLib>();
    lib->SetPageHeight(792);
    TQxBitmapContainer container;
    container.Add(QStringLiteral("pic"), QImage(4, 4, QImage::Format_RGB32));
    lib->SetBitmapContainer(&container);
    lib->DrawRectangle({0, 0, 10, 10});
    lib->DrawEllipse({0, 0, 10, 10});
    lib->DrawLine({0, 0}, {10, 10});
    lib->DrawSaveState();
    lib->DrawPathBegin();
    lib->DrawPathAddLines({{0, 0}, {1, 1}});
    lib->DrawPathAddEllipse({0, 0, 10, 10});
    lib->DrawPathClip();
    lib->DrawPathEnd(pemFill);
    lib->DrawSetTransform(QTransform());
    lib->DrawRestoreState();
    lib->DrawURL(QStringLiteral("x"), QStringLiteral("https://example.org"), {0, 0, 100, 100});
    // The picture exists, yet the result is empty, because no writer can name it.
    EXPECT_EQ(lib->DrawImage(QImage(4, 4, QImage::Format_RGB32), TPointF{0, 0}, itJPG, 1), TRectF{});
    EXPECT_EQ(lib->DrawImageWithName(QStringLiteral("pic"), TRectF{0, 0, 9, 9}, true, true, itJPG, 1, true),
              TRectF{});
    EXPECT_EQ(lib->DrawText(QStringLiteral("Hello"), TPointF{10, 10}, false), TRectF{});
    EXPECT_EQ(lib->DrawText(QStringLiteral("a\r\nb"), TPointF{10, 10}, false), TRectF{});
    EXPECT_EQ(lib->CalculateText(QStringLiteral("Hello"), TRectF{0, 0, 100, 100}), TRectF{});
    EXPECT_EQ(lib->DrawText(QStringLiteral("Hello"), TQxPDFGraphicsLibRectArray{{0, 0, 100, 100}}, 0, false), 0);
    EXPECT_EQ(lib->DrawText(QStringLiteral("Hello"), TRectF{0, 0, 100, 100}, 0, 0, false), 0);
    EXPECT_EQ(lib->GetTextRect(), TRectF{});
    EXPECT_EQ(lib->DrawHTMLText(QStringLiteral("<b>x</b>"), TRectF{0, 0, 100, 100}, true, 1, false), TRectF{});
    EXPECT_EQ(lib->DrawRichText(TRectF{0, 0, 100, 100}, false), TRectF{});
    EXPECT_EQ(lib->DrawRichText(TRectF{0, 0, 100, 100}, 2, 0, false), 0);
}
