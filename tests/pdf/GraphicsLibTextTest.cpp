// Text in the graphics library: lines at a point, wrapping in a rectangle
// and through rectangles and columns, alignment, underline and strike-out,
// links, the notifications that select the font, and the mini-HTML seam.
// The fixture's font makes every printable character half an em wide.
#include "GraphicsLibTest.h"
#include "PDFTestWriter.h"

#include "pdf/graphics/PDFGraphicsLibHTMLEngineInterface.h"

#include <QScopeGuard>

using namespace qx::pdf;
using namespace qx::pdf::test;

namespace {

// One text object as the rectangle forms write it.
QStringList Line(const QString &AX, const QString &AY, const QString &AText, const QString &ASize = "10")
{
    // Tf sets font and size, rg the black fill, TL a leading equal to the size, and Td the start
    // point in page coordinates with y counted upwards.
    return {"BT", QStringLiteral("/F1 %1 Tf").arg(ASize), "0 0 0 rg", QStringLiteral("%1 TL").arg(ASize),
            QStringLiteral("%1 %2 Td").arg(AX, AY), QStringLiteral("(%1) Tj").arg(AText), "ET"};
}

} // namespace

TEST(GraphicsLibText, TextAtAPointIsOneLineBelowThePoint)
{
    GraphicsLibFixture f;
    // At 12 points "Hello" is 5 x 6 = 30 wide, so it spans 50 to 80, and the line is 1.4 x 12 =
    // 16.8 high; the start y 680 is 792 - 100 - 12, the page height less the top less the font
    // size.
    EXPECT_TRUE(RectNear(f.lib->DrawText(QStringLiteral("Hello"), TPointF{50, 100}, false), {50, 100, 80, 116.8f}));
    EXPECT_EQ(f.TakeLines(), Split("BT|/F1 12 Tf|0 0 0 rg|50 680 Td|(Hello) Tj|ET"));
    EXPECT_TRUE(RectNear(f.lib->GetTextRect(), {50, 100, 80, 116.8f}));

    // A break sends it through the rectangle form, one line further down.
    EXPECT_TRUE(
        RectNear(f.lib->DrawText(QStringLiteral("Hello\r\nWorld"), TPointF{50, 100}, false), {50, 100, 80, 133.6f}));
    // The second line starts 16.8 lower, at 680 - 16.8 = 663.2.
    EXPECT_EQ(f.TakeLines(), Line("50", "680", "Hello", "12") + Line("50", "663.2", "World", "12"));

    // Measuring notifies but writes nothing.
    f.TakeNotes();
    // "Hi" is 2 x 6 = 12 wide and one 16.8-point line high, measured from the origin.
    EXPECT_TRUE(RectNear(f.lib->CalculateText(QStringLiteral("Hi")), {0, 0, 12, 16.8f}));
    EXPECT_TRUE(f.Lines().isEmpty());
    EXPECT_EQ(f.TakeNotes(), (std::vector<Notification>{{"text", "Hi", {}}}));
}

TEST(GraphicsLibText, NotificationsPrecedeTheTextAndEmptyTextWritesNoObject)
{
    // Each case draws at the top-left corner, so y is 792 - 12 = 780. ASCII gives a literal string
    // with its parentheses escaped; other text gives a unicode notification and a hex string of
    // glyph ids, where é and the CJK characters have no glyph and add nothing.
    const struct {
        const char *name;
        QString text;
        const char *kind;
        QStringList lines;
    } cases[] = {
        {"ASCII", QStringLiteral("a(b)"), "text", Split("BT|/F1 12 Tf|0 0 0 rg|0 780 Td|(a\\(b\\)) Tj|ET")},
        {"accented", QStringLiteral("Caf\u00E9"), "unicode",
         Split("BT|/F1 12 Tf|0 0 0 rg|0 780 Td|<004300610066> Tj|ET")},
        {"CJK", QStringLiteral("\u4E2D\u6587"), "unicode", Split("BT|/F1 12 Tf|0 0 0 rg|0 780 Td|<> Tj|ET")},
        {"empty", QString(), "text", {}},
        {"control characters only", QStringLiteral("\t"), "text", {}},
    };
    for (const auto &c : cases) {
        GraphicsLibFixture f;
        f.lib->DrawText(c.text, TPointF{0, 0}, false);
        EXPECT_EQ(f.TakeNotes(), (std::vector<Notification>{{c.kind, c.text, {}}})) << c.name;
        // Empty or control-only text still sends its notification but writes no BT...ET object.
        EXPECT_EQ(f.Lines(), c.lines) << c.name;
    }
}

TEST(GraphicsLibText, AlignmentCountsTheTrailingBlank)
{
    const struct {
        TQxGraphicsTextAlign align;
        const char *x;
    } cases[] = {{gtaLeading, "0"}, {gtaTrailing, "185"}, {gtaCenter, "92.5"}};
    for (const auto &c : cases) {
        GraphicsLibFixture f(792, 10);
        f.lib->SetAlignment(c.align);
        EXPECT_TRUE(RectNear(f.lib->DrawText(QStringLiteral("ab "), TRectF{0, 0, 200, 100}, false), {0, 0, 15, 14}))
            << c.align;
        EXPECT_EQ(f.Lines(), Line(c.x, "782", "ab ")) << c.align;
    }
}

TEST(GraphicsLibText, WrappingStopsAtTheBottomUnlessMeasuring)
{
    GraphicsLibFixture f(792, 10);
    const QString text = QStringLiteral("aaa bbb ccc ddd");
    // Two lines fit in 30 points; the first line is drawn in any case.
    EXPECT_TRUE(RectNear(f.lib->DrawText(text, TRectF{0, 0, 32, 30}, false), {0, 0, 20, 28}));
    EXPECT_EQ(f.TakeLines(), Line("0", "782", "aaa ") + Line("0", "768", "bbb "));
    // Measuring ignores the bottom and counts all four lines: 4 x 14 = 56.
    EXPECT_TRUE(RectNear(f.lib->CalculateText(text, TRectF{0, 0, 32, 30}), {0, 0, 20, 56}));
    EXPECT_TRUE(f.Lines().isEmpty());
    EXPECT_TRUE(RectNear(f.lib->DrawText(text, TRectF{0, 0, 32, 1}, false), {0, 0, 20, 14}));
    EXPECT_EQ(f.TakeLines(), Line("0", "782", "aaa "));

    // A last line too wide is broken into pieces by characters.
    EXPECT_TRUE(RectNear(f.lib->DrawText(QStringLiteral("abcdefg"), TRectF{0, 0, 12, 100}, false), {0, 0, 35, 56}));
    EXPECT_EQ(f.TakeLines(),
              Line("0", "782", "ab") + Line("0", "768", "cd") + Line("0", "754", "ef") + Line("0", "740", "g"));
}

TEST(GraphicsLibText, BreaksAndBlankLines)
{
    // The 100-wide rectangle holds 20 characters of 5 points. LF LF skips a line on the page (754
    // instead of 768), yet the used height counts only the two text lines, 28; the 23-character
    // word reports its full width 115 although drawn as 20 plus 3.
    const struct {
        const char *name;
        QString text;
        QStringList lines;
        TRectF used;
    } cases[] = {
        {"CR LF is one break", QStringLiteral("a\r\nb"), Line("0", "782", "a") + Line("0", "768", "b"), {0, 0, 5, 28}},
        {"LF CR is one break", QStringLiteral("a\n\rb"), Line("0", "782", "a") + Line("0", "768", "b"), {0, 0, 5, 28}},
        {"LF LF leaves a blank line that is not counted", QStringLiteral("a\n\nb"),
         Line("0", "782", "a") + Line("0", "754", "b"), {0, 0, 5, 28}},
        {"CR LF CR LF leaves a blank line too", QStringLiteral("a\r\n\r\nb"),
         Line("0", "782", "a") + Line("0", "754", "b"), {0, 0, 5, 28}},
        {"a break at the end draws no control character", QStringLiteral("a b\r\n"), Line("0", "782", "a b"),
         {0, 0, 15, 14}},
        {"a wide word after CR LF starts no empty line", QStringLiteral("a\r\n") + QString(23, u'b'),
         Line("0", "782", "a") + Line("0", "768", QString(20, u'b')) + Line("0", "754", "bbb"),
         {0, 0, 115, 42}},
    };
    for (const auto &c : cases) {
        GraphicsLibFixture f(792, 10);
        EXPECT_TRUE(RectNear(f.lib->DrawText(c.text, TRectF{0, 0, 100, 100}, false), c.used)) << c.name;
        EXPECT_EQ(f.Lines(), c.lines) << c.name;
    }
}

TEST(GraphicsLibText, TextFlowsThroughRectanglesAndColumns)
{
    // Both break styles must give the same layout.
    for (const QString &text : {QStringLiteral("l1\nl2\nl3\nl4\nl5"), QStringLiteral("l1\r\nl2\r\nl3\r\nl4\r\nl5")}) {
        GraphicsLibFixture f(792, 10);
        // Each rectangle is 28 high, two 14-point lines, so l1 to l4 fill both and l5 is left
        // over; padding 5 moves the start x to 5 and 205.
        const TQxPDFGraphicsLibRectArray rects{{0, 0, 100, 28}, {200, 0, 300, 28}};
        EXPECT_EQ(f.lib->DrawText(text, rects, 5, false), 2);
        EXPECT_EQ(f.TakeLines(), Line("5", "782", "l1") + Line("5", "768", "l2") + Line("205", "782", "l3")
                                     + Line("205", "768", "l4"));
        EXPECT_EQ(f.lib->CalculateText(text, rects, 5), 2);
        EXPECT_TRUE(f.Lines().isEmpty());

        // Two columns of the same rectangles' span; the padding narrows each.
        EXPECT_EQ(f.lib->DrawText(text, TRectF{0, 0, 300, 28}, 2, 5, false), 2);
        EXPECT_EQ(f.TakeLines(), Line("5", "782", "l1") + Line("5", "768", "l2") + Line("155", "782", "l3")
                                     + Line("155", "768", "l4"));
        // With zero columns the measuring call returns the text's length.
        EXPECT_EQ(f.lib->CalculateText(text, TRectF{0, 0, 300, 28}, 0, 5), text.size());
        // One rectangle 100 high holds all five lines (70 points); the call returns 0 and leaves
        // the text rectangle empty.
        EXPECT_EQ(f.lib->DrawText(text, TQxPDFGraphicsLibRectArray{{0, 0, 100, 100}}, 0, false), 0);
        EXPECT_TRUE(f.lib->GetTextRect() == TRectF{});
    }
}

TEST(GraphicsLibText, UnderlineAndStrikeOutBorrowTheStroke)
{
    GraphicsLibFixture f;
    // The font colour is red, yet the text keeps the writer's black fill; only the rules are
    // stroked red.
    f.lib->GetFont().SetColor(0xFFFF0000);
    f.lib->GetFont().SetStyle(TFontStyles(fsUnderline) | fsStrikeOut);
    f.lib->DrawText(QStringLiteral("ab"), TPointF{10, 20}, false);
    // Both rules span the 12 points of "ab" from x 10; the underline lies below the 760 baseline
    // and the strike-out above it, each 0.6 wide.
    EXPECT_EQ(f.TakeLines(), Split("BT|/F1 12 Tf|0 0 0 rg|10 760 Td|(ab) Tj|ET"
                                   "|n|1 0 0 RG|1 1 1 rg|0.6 w|[] 0 d|10 758.56 m|22 758.56 l|h|S"
                                   "|n|1 0 0 RG|1 1 1 rg|0.6 w|[] 0 d|10 763.6 m|22 763.6 l|h|S"));
    // After drawing, the stroke reads its own grey and width 1 again, not the red of the rules.
    EXPECT_EQ(f.lib->GetStroke().Color(), 0xFFC0C0C0u);
    EXPECT_EQ(f.lib->GetStroke().Width(), 1);

    f.lib->GetFont().SetStyle(fsUnderline);
    f.lib->GetStroke().SetKind(gskDash);
    f.lib->DrawText(QStringLiteral("ab"), TPointF{10, 20}, false);
    // A dashed stroke kind gives the underline a dash pattern.
    EXPECT_TRUE(f.TakeLines().contains(QStringLiteral("[4] 1 d")));
    f.lib->GetStroke().SetKind(gskNone);
    f.lib->DrawText(QStringLiteral("ab"), TPointF{10, 20}, false);
    // With no stroke kind no rule is drawn; only the six lines of the text object remain.
    EXPECT_EQ(f.TakeLines().size(), 6);
}

TEST(GraphicsLibText, LinksCoverTheTextAndRestoreTheFont)
{
    const struct {
        TQxGraphicsTextAlign align;
        TRectF link;
    } cases[] = {
        {gtaLeading, {100, 578, 150, 592}},
        {gtaCenter, {175, 578, 225, 592}},
        {gtaTrailing, {250, 578, 300, 592}},
    };
    // Ten characters at 5 points are 50 wide in a 200-wide rectangle from 100: leading 100 to 150,
    // centred (200 - 50) / 2 = 75 in, trailing 250 to 300; vertically 792 - 214 = 578 to 792 - 200
    // = 592, one 14-point line in page coordinates.
    for (const auto &c : cases) {
        GraphicsLibFixture f(792, 10);
        f.lib->SetAlignment(c.align);
        f.lib->GetFont().SetName(QStringLiteral("Tahoma"));
        f.TakeNotes();
        f.lib->DrawURL(QStringLiteral("abcdefghij"), QStringLiteral("https://example.org"), {100, 200, 300, 220});
        const std::vector<Notification> notes = f.TakeNotes();
        // Font switched to the link font, the text, the link, then the font switched back: four
        // notes in that order.
        ASSERT_EQ(notes.size(), 4u) << c.align;
        EXPECT_EQ(notes[0].Kind, QStringLiteral("font"));
        EXPECT_EQ(notes[1], (Notification{"text", "abcdefghij", {}}));
        EXPECT_EQ(notes[2].Kind, QStringLiteral("url"));
        EXPECT_EQ(notes[2].Text, QStringLiteral("https://example.org"));
        EXPECT_TRUE(RectNear(notes[2].Rect, c.link)) << c.align;
        EXPECT_EQ(notes[3].Kind, QStringLiteral("font"));
        // Drawn in the link font: underlined in blue.
        EXPECT_TRUE(f.Lines().contains(QStringLiteral("0 0 1 RG")));
        // Name, colour and style are again those set before the call.
        EXPECT_EQ(f.lib->GetFont().Name(), QStringLiteral("Tahoma"));
        EXPECT_EQ(f.lib->GetFont().Color(), 0xFF000000u);
        EXPECT_EQ(f.lib->GetFont().Style(), TFontStyles());
    }
}

namespace {

// Records each call's arguments as a string and returns a fixed-size rectangle at the given
// origin, 40 by 20 for a rectangle and 30 by 10 for a point, so the library's forwarding can be
// checked exactly.
struct FakeHTMLEngine : IQxPDFGraphicsLibHTMLEngine {
    QStringList Calls;
    std::shared_ptr<IQxCustomPDFLib> PDFLib;
    TQxBitmapContainer *Container = nullptr;

    TRectF DrawHTMLText(const std::shared_ptr<IQxCustomPDFLib> &APDFLib, const QString &AText, const TRectF &ARect,
                        TQxBitmapContainer *ABitmapContainer, bool APaging, float AScale, bool ACalculate) override
    {
        PDFLib = APDFLib;
        Container = ABitmapContainer;
        Calls << QStringLiteral("rect %1 %2 %3 %4 %5")
                     .arg(AText)
                     .arg(ARect.Left)
                     .arg(APaging)
                     .arg(AScale)
                     .arg(ACalculate);
        return {ARect.Left, ARect.Top, ARect.Left + 40, ARect.Top + 20};
    }
    TRectF DrawHTMLText(const std::shared_ptr<IQxCustomPDFLib> &APDFLib, const QString &AText, const TPointF &APoint,
                        TQxBitmapContainer *ABitmapContainer, float AScale, bool ACalculate) override
    {
        PDFLib = APDFLib;
        Container = ABitmapContainer;
        Calls << QStringLiteral("point %1 %2 %3 %4").arg(AText).arg(APoint.X).arg(AScale).arg(ACalculate);
        return {APoint.X, APoint.Y, APoint.X + 30, APoint.Y + 10};
    }
};

} // namespace

TEST(GraphicsLibText, HTMLTextGoesThroughTheInstalledEngineOnly)
{
    GraphicsLibFixture f;
    const QString html = QStringLiteral("<b>x</b>");
    // With no engine installed both calls give an empty rectangle and write nothing.
    EXPECT_EQ(f.lib->DrawHTMLText(html, TRectF{1, 2, 3, 4}, true, 1, false), TRectF{});
    EXPECT_EQ(f.lib->CalculateHTMLText(html, 1), TRectF{});
    EXPECT_TRUE(f.Lines().isEmpty());

    auto engine = std::make_shared<FakeHTMLEngine>();
    SetPDFGraphicsLibHTMLEngine(engine);
    // The engine is installed process-wide, so the guard removes it however the test ends.
    auto uninstall = qScopeGuard([] { SetPDFGraphicsLibHTMLEngine(nullptr); });
    const std::shared_ptr<TQxGeneralPDFLib> writer = MakeWriter();
    f.lib->SetPDFLib(writer);
    TQxBitmapContainer container;
    f.lib->SetBitmapContainer(&container);

    EXPECT_EQ(f.lib->DrawHTMLText(html, TRectF{5, 6, 7, 8}, true, 2, false), (TRectF{5, 6, 45, 26}));
    // The rectangle the engine returned is kept as the text rectangle.
    EXPECT_EQ(f.lib->GetTextRect(), (TRectF{5, 6, 45, 26}));
    EXPECT_EQ(f.lib->DrawHTMLText(html, TPointF{9, 9}, 1.5f, false), (TRectF{9, 9, 39, 19}));
    // Measuring without a rectangle passes the point 0,0 with the calculate flag set; measuring in
    // a rectangle passes paging off. Booleans show as 1 or 0 in the recorded calls.
    EXPECT_EQ(f.lib->CalculateHTMLText(html, 1), (TRectF{0, 0, 30, 10}));
    EXPECT_EQ(f.lib->CalculateHTMLText(html, TRectF{3, 3, 9, 9}, 1), (TRectF{3, 3, 43, 23}));
    EXPECT_EQ(engine->Calls, (QStringList{"rect <b>x</b> 5 1 2 0", "point <b>x</b> 9 1.5 0", "point <b>x</b> 0 1 1",
                                          "rect <b>x</b> 3 0 1 1"}));
    // The engine receives the writer given to SetPDFLib and the container set on the library.
    EXPECT_EQ(engine->PDFLib, writer);
    EXPECT_EQ(engine->Container, &container);
}
