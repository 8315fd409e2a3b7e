// Line measure, content size, scroll range, page size and list metrics, on
// the fake host: 7 pixels a character, 16-pixel lines, a 400 x 300 control,
// so margins are 2 and the usable width is 398.
#include "richtext/engine/RichEditorBase.h"

#include "support/DocBuilder.h"
#include "support/ElementDump.h"
#include "support/FakeRichEditor.h"

#include <gtest/gtest.h>

using namespace qx::richtext;
using qx::test::DocBuilder;
using qx::test::DumpElements;
using qx::test::FakeRichEditor;

namespace {

using Build = std::function<void(DocBuilder &)>;

// The callback returns true, so LayoutLines walks every line and each line's metrics are copied
// out.
std::vector<TLineMetrics> linesOf(FakeRichEditor &AEditor)
{
    std::vector<TLineMetrics> lines;
    AEditor.LayoutLines([&](const TLineMetrics &ALine) {
        lines.push_back(ALine);
        return true;
    });
    return lines;
}

// A line as text: the words of its runs, "|" for a line break, "^" for a
// tab, "#" for anything else.
QString lineText(const FakeRichEditor &AEditor, const TLineMetrics &ALine)
{
    QString s;
    // Each piece covers Length characters from From in one element, so a run split across lines
    // shows only its part.
    for (const TLinePiece &piece : ALine.Pieces) {
        const TREElement *el = AEditor.GetElement(piece.Element);
        if (ElementIs<TTextElement>(el))
            s += el->DisplayText().mid(piece.From, piece.Length);
        else if (ElementIs<TLineBreakElement>(el))
            s += QLatin1Char('|');
        else if (ElementIs<TTabElement>(el))
            s += QLatin1Char('^');
        else
            s += QLatin1Char('#');
    }
    return s;
}

// This gives one string per laid-out line, in order, for comparing whole layouts at once.
QStringList linesAsText(FakeRichEditor &AEditor)
{
    QStringList texts;
    for (const TLineMetrics &line : linesOf(AEditor))
        texts << lineText(AEditor, line);
    return texts;
}

// These four helpers set one run attribute each, to be passed as DocBuilder format callbacks.
void rightAligned(TTextElement &ARun) { ARun.Alignment = taRightJustify; }
void centred(TTextElement &ARun) { ARun.Alignment = taCenter; }
void superscript(TTextElement &ARun) { ARun.Baseline = tbSuperScript; }
void subscript(TTextElement &ARun) { ARun.Baseline = tbSubscript; }

} // namespace

TEST(Layout, ContentSizeAndLineCount)
{
    struct Case {
        const char *name;
        Build build;
        QSize size;
        int lineCount;
    };
    // Height is the top margin, 16 per line and 4 more. So "empty" is 2 + 0 + 4 = 6, and "empty
    // paragraphs" has three lines, 2 + 48 + 4 = 54. Width is the widest line plus both margins,
    // with only the left margin (2) when nothing has width.
    const Case cases[] = {
        {"empty", [](DocBuilder &) {}, QSize(2, 6), 0},
        // 2 + 16 + 4 high; the 21-pixel run plus both margins wide.
        {"one run", [](DocBuilder &b) { b.T("abc"); }, QSize(25, 22), 1},
        {"trailing break adds a line", [](DocBuilder &b) { b.T("abc").LB(); }, QSize(25, 38), 2},
        {"two paragraphs", [](DocBuilder &b) { b.T("abc").LB().T("de"); }, QSize(25, 38), 2},
        {"rule counts as a break", [](DocBuilder &b) { b.T("abc").HR().T("de"); }, QSize(25, 38), 2},
        {"empty paragraphs", [](DocBuilder &b) { b.LB().LB(); }, QSize(4, 54), 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRichEditor ed;
        DocBuilder b(ed);
        c.build(b);
        EXPECT_EQ(ed.CalcContentSize(false), c.size);
        EXPECT_EQ(ed.ContentHeight(), c.size.height());
        EXPECT_EQ(ed.TextWidth(), c.size.width());
        EXPECT_EQ(ed.LineCount(), c.lineCount);
    }
}

// PageMargin adds to the base margin of 2. Usable width is the control width (or the page width,
// once set) minus the left margin, so 400 - 12 = 388 and 300 - 12 = 288.
TEST(Layout, ContentSizeFollowsMarginsAndPageWidth)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("abc");
    ed.PageMargin()->SetHorizontal(10);
    ed.PageMargin()->SetVertical(20);
    EXPECT_EQ(ed.LeftMargin(), 12);
    EXPECT_EQ(ed.TopMargin(), 22);
    EXPECT_EQ(ed.GetUsableWidth(), 388);
    // The run starts at the left margin and the width adds it once more.
    EXPECT_EQ(ed.CalcContentSize(false), QSize(12 + 21 + 12, 22 + 16 + 4));

    ed.SetPageWidth(300);
    EXPECT_EQ(ed.GetUsableWidth(), 288);
    EXPECT_EQ(ed.CalcContentSize(false).width(), 300);
}

// With true, CalcContentSize stops near the control's 300-pixel bottom. The expected height counts
// 20 lines instead of the document's 41.
TEST(Layout, StopAtHeightEndsBelowTheControl)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    for (int i = 0; i < 40; ++i)
        b.T("line").LB();
    // 40 lines and the empty one after the last break.
    EXPECT_EQ(ed.CalcContentSize(false).height(), 2 + 41 * 16 + 4);
    // The first line whose bottom passes 300 is the 19th (2 + 19 * 16 = 306).
    EXPECT_EQ(ed.CalcContentSize(true).height(), 2 + 20 * 16 + 4);
}

// Stops fall at multiples of 100, counted from x 0 and not from the margin. So a tab at x 221 is
// 79 wide. Each piece reports its X and Width.
TEST(Layout, TabStopsAtMultiplesOfTabSize)
{
    FakeRichEditor ed;
    DocBuilder(ed).Tab().Tab().T("abc").Tab().T("x");
    const std::vector<TLineMetrics> lines = linesOf(ed);
    ASSERT_EQ(lines.size(), 1u);
    // From x 2 the first tab reaches 100 and the second 200; after "abc" the
    // next stop is 300.
    std::vector<std::pair<int, int>> placed;
    for (const TLinePiece &piece : lines[0].Pieces)
        placed.emplace_back(piece.X, piece.Width);
    EXPECT_EQ(placed, (std::vector<std::pair<int, int>>{{2, 98}, {100, 100}, {200, 21}, {221, 79}, {300, 7}}));
    EXPECT_EQ(static_cast<TTabElement *>(ed.GetElement(0))->TH, 16);

    // With tab size 0 the walk must still produce exactly one line.
    ed.SetTabSize(0); // no stop at all must not divide by zero
    EXPECT_EQ(linesOf(ed).size(), 1u);
}

TEST(Layout, WordWrapAtTheUsableWidth)
{
    struct Case {
        const char *name;
        int pageWidth;
        QString text;
        QStringList lines;
    };
    // Page width 100 leaves 98 usable, and "abc def ghi " (84 pixels) fills the first line. Widths
    // 74 and 75 differ by one usable pixel, and that pixel decides whether the second "aaaa "
    // stays on the first line. At width 50 the three blanks stay on the first line and "cd" wraps.
    const Case cases[] = {
        {"fits", 0, "abc def ghi", {"abc def ghi"}},
        {"wraps before the word that reaches the width", 100, "abc def ghi jkl", {"abc def ghi ", "jkl"}},
        // Usable width 72: a word ending exactly there does not fit.
        {"end at the width", 74, "aaaa aaaa aaaa", {"aaaa ", "aaaa aaaa"}},
        {"end one short of the width", 75, "aaaa aaaa aaaa", {"aaaa aaaa ", "aaaa"}},
        {"blanks are words of their own", 50, "ab   cd", {"ab   ", "cd"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRichEditor ed;
        ed.SetPageWidth(c.pageWidth);
        DocBuilder(ed).T(c.text);
        EXPECT_EQ(linesAsText(ed), c.lines);
    }
}

// MeasureLine measures one line starting at a given element and word, at width 100. It reports
// where the next line starts and the line's extent.
TEST(Layout, MeasureLineBreaksOffOneLineFromWhereItIsAsked)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("abc def ghi jkl").LB().T("x", [](TTextElement &ARun) { ARun.Indent = 10; });
    struct Case {
        int element, word, y;
        int nextElement, nextWord, extent;
    };
    // At width 100: three words of 28 pixels from the margin at 2, and
    // "jkl" (21) no longer fits; the break ends the second line after itself.
    const Case cases[] = {
        {0, 0, -1, 0, 3, 2 + 3 * 28},
        {0, 3, -1, 2, 0, 2 + 21},
        {2, 0, 40, 3, 0, 2 + 10 + 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.element * 10 + c.word);
        TREElement *first = ed.GetElement(c.element);
        // This sentinel shows whether MeasureLine wrote the first element's position.
        first->XY = QPoint(-5, -5);
        TLineMetrics line;
        ed.MeasureLine(c.element, c.word, c.y, 100, line);
        EXPECT_EQ(line.FirstElement, c.element);
        EXPECT_EQ(line.FirstWord, c.word);
        EXPECT_EQ(line.NextElement, c.nextElement);
        EXPECT_EQ(line.NextWord, c.nextWord);
        EXPECT_EQ(line.Extent, c.extent);
        EXPECT_EQ(line.Height, 16);
        EXPECT_EQ(line.Alignment, taLeftJustify);
        // Only a line that starts an element and is given a top places it.
        EXPECT_EQ(first->XY, c.y == -1 ? QPoint(-5, -5) : QPoint(2 + 10, c.y));
    }
}

TEST(Layout, WordTooLongForAnyLine)
{
    struct Case {
        const char *name;
        QSizeF control;
        int pageWidth;
        Build build;
        QStringList lines;
        int firstExtent;
    };
    // In the first case, 16 letters at 7 pixels are 112, and the blank is 7 more. That gives 119
    // plus the 4 extra, from the margin at 2. Without a blank and with the break, the second
    // case's extent is just 2 + 112.
    const Case cases[] = {
        // Placed where it starts, 4 pixels wider, and the next word wraps.
        {"not the run's last word", {400, 300}, 100,
         [](DocBuilder &b) { b.T("abcdefghijklmnop xy"); }, {"abcdefghijklmnop ", "xy"}, 2 + 119 + 4},
        // The run's last word takes its paragraph's break along.
        {"last word takes the break", {400, 300}, 100,
         [](DocBuilder &b) { b.T("abcdefghijklmnop").LB().T("z"); }, {"abcdefghijklmnop|", "z"},
         2 + 112},
        // Wider than the control: the line goes on and the page widens.
        {"wider than the control", {100, 300}, 0,
         [](DocBuilder &b) { b.T("abcdefghijklmnopq rs"); }, {"abcdefghijklmnopq ", "rs"}, 2 + 126},
        // After other content on the line, the word starts the next line.
        {"after other content", {400, 300}, 100,
         [](DocBuilder &b) { b.T("abcdefghij").T("klmnopqrstuv"); }, {"abcdefghij", "klmnopqrstuv"},
         2 + 70},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRichEditor ed;
        // The control and page width are set before building, so the layout during the checks uses
        // them.
        ed.ControlSize = c.control;
        ed.SetPageWidth(c.pageWidth);
        DocBuilder b(ed);
        c.build(b);
        EXPECT_EQ(linesAsText(ed), c.lines);
        EXPECT_EQ(linesOf(ed).front().Extent, c.firstExtent);
    }
}

// The content width grows by half the overflow. With a 128-pixel widest line and a 100-pixel
// control, that is 100 + 14 + 2 = 116. TextWidth and GetUsableWidth, by contrast, take the full
// 130 and 128.
TEST(Layout, WideContentWidensThePage)
{
    FakeRichEditor ed;
    ed.ControlSize = QSizeF(100, 300);
    DocBuilder(ed).T("abcdefghijklmnopq rs");
    // Widest line 128 against a 100-pixel control: 100 + 28 div 2 + 2.
    EXPECT_EQ(ed.CalcContentSize(false), QSize(116, 2 + 32 + 4));
    EXPECT_EQ(ed.TextWidth(), 130);
    EXPECT_EQ(ed.GetUsableWidth(), 128);
}

// Text whose alignment differs from the text before it starts a new line. The new line carries its
// alignment and a shift of the free room, 367 to the right, or 367 / 2 = 183 (integer) when
// centred.
TEST(Layout, AlignmentChangeBreaksTheLine)
{
    struct Case {
        const char *name;
        std::function<void(TTextElement &)> second;
        TAlignment alignment;
        int shift;
    };
    // "cdef" on its own line: extent 30, room 398 - 30 - 1.
    const Case cases[] = {
        {"right", rightAligned, taRightJustify, 367},
        {"centre", centred, taCenter, 183},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRichEditor ed;
        DocBuilder(ed).T("ab").T("cd", c.second).T("ef", c.second);
        const std::vector<TLineMetrics> lines = linesOf(ed);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lineText(ed, lines[0]), "ab");
        EXPECT_EQ(lines[0].Shift, 0);
        EXPECT_EQ(lineText(ed, lines[1]), "cdef");
        EXPECT_EQ(lines[1].Alignment, c.alignment);
        EXPECT_EQ(lines[1].Shift, c.shift);
        EXPECT_EQ(ed.ContentHeight(), 2 + 32 + 4);
    }
}

TEST(Layout, LineHeightTakesRaiseDropAndBoxes)
{
    struct Case {
        const char *name;
        Build build;
        int height;
    };
    // A superscript adds 4 above and a subscript 4 below, and having both adds 8. A picture taller
    // than 16 sets the height. A named picture takes the size registered in NamedPictures (30 x
    // 50), not its own 5 x 5.
    const Case cases[] = {
        {"plain", [](DocBuilder &b) { b.T("a"); }, 16},
        {"superscript raises", [](DocBuilder &b) { b.T("a").T("b", superscript); }, 20},
        {"subscript first drops", [](DocBuilder &b) { b.T("a", subscript).T("b"); }, 20},
        {"both", [](DocBuilder &b) { b.T("a", subscript).T("b", superscript); }, 24},
        {"tall picture", [](DocBuilder &b) { b.T("a").Pic(10, 40); }, 40},
        {"named picture takes its container's size",
         [](DocBuilder &b) { b.T("a").NPic("logo", 5, 5); }, 50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRichEditor ed;
        // The name is registered before building, so the "logo" picture resolves when it is laid
        // out.
        ed.NamedPictures["logo"] = QSize(30, 50);
        DocBuilder b(ed);
        c.build(b);
        EXPECT_EQ(linesOf(ed).front().Height, c.height);
    }
}

// This builds one numbered list with a start indent of 10 and ten items, with breaks between items
// but none after the last. Then it renumbers from an item in the middle.
TEST(Layout, ListIndentGrowsAtTheTenthBullet)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    b.BS();
    static_cast<TBulletStart *>(b.Last())->StartIndent = 10;
    std::vector<TREElement *> texts;
    for (int i = 0; i < 10; ++i) {
        b.Bullet(btNumber).T("item");
        texts.push_back(b.Last());
        if (i < 9)
            b.LB();
    }
    b.BE();
    texts[2]->Indent = 99; // set before: kept
    // Renumbering from the fifth item still rewrites the whole list, from its start to its end.
    ed.RenumberBulletList(texts[4]);

    for (int i = 0; i < ed.ElementCount(); ++i) {
        TREElement *el = ed.GetElement(i);
        SCOPED_TRACE(i);
        // "1." to "9." are 14 pixels (column 34); "10." is 21 (column 41).
        const bool fromTenth = i >= ed.ElementIndex(texts[9]) - 1;
        // The list start is passed before any marker widens the column.
        const int expected = i == 0 ? 24 + 10 : el == texts[2] ? 99 : (fromTenth ? 41 : 34) + 10;
        EXPECT_EQ(el->Indent, expected);
        EXPECT_EQ(el->BulletIndent, 41);
        if (auto *bullet = ElementAs<TBulletElement>(el)) {
            EXPECT_EQ(bullet->Width, bullet->Index < 9 ? 14 : 21);
        }
    }
    // Index is zero-based, so the tenth marker has 9.
    EXPECT_EQ(static_cast<TBulletElement *>(ed.GetElement(ed.ElementIndex(texts[9]) - 1))->Index, 9);
}

TEST(Layout, BulletMarkerWidths)
{
    struct Case {
        TBulletType type;
        int spacing;
        QString custom;
        int width;
        int column;
    };
    // In every row the column is 20 plus the marker width, for example 20 + 14 = 34 for "1.".
    const Case cases[] = {
        {btNumber, 5, {}, 14, 34},  // "1."; the spacing is not added to numbers
        {btChar, 5, {}, 7, 27},     // "a"
        {btCircle, 5, {}, 12, 32},  // one glyph and the gap after it
        {btCustom, 0, "-->", 21, 41},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        FakeRichEditor ed;
        DocBuilder b(ed);
        b.BS().Bullet(c.type);
        auto *bullet = static_cast<TBulletElement *>(b.Last());
        bullet->Spacing = c.spacing;
        // Only the custom type uses this text. The others pass an empty string.
        bullet->Bullet = c.custom;
        b.T("x").BE();
        ed.RenumberBulletList(bullet);
        EXPECT_EQ(bullet->Width, c.width);
        EXPECT_EQ(bullet->BulletIndent, c.column);
    }
}

// Renumbering works only within the list that holds the given element.
TEST(Layout, RenumberingStaysInsideItsList)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    b.BS().Bullet(btNumber).T("a").BE();
    TREElement *firstEnd = b.Last();
    b.T("between");
    TREElement *between = b.Last();
    b.BS().Bullet(btNumber).T("b").Bullet(btNumber).T("c").BE();
    TREElement *lastEnd = b.Last();

    // Renumbering from "between", which lies in no list, changes no element's BulletIndent.
    ed.RenumberBulletList(between);
    for (int i = 0; i < ed.ElementCount(); ++i)
        EXPECT_EQ(ed.GetElement(i)->BulletIndent, 0) << i;

    ed.RenumberBulletList(lastEnd);
    EXPECT_EQ(between->Indent, 0);
    EXPECT_EQ(firstEnd->BulletIndent, 0);
    EXPECT_EQ(lastEnd->BulletIndent, 34);
    // Three from the end is the marker before "c". It is the second item of the second list, so
    // its Index is 1, counted apart from the first list.
    EXPECT_EQ(static_cast<TBulletElement *>(ed.GetElement(ed.ElementCount() - 3))->Index, 1);
}

// Inside the list, EnsureListBreaks inserts a break before each marker that follows an item
// without one. The marker after "b" already has its break, and the marker after "after" lies
// outside the list.
TEST(Layout, EnsureListBreaksPutsEachMarkerOnItsLine)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    b.T("before").BS().Bullet().T("a").Bullet();
    b.Last()->Indent = 30;
    b.T("b").LB().Bullet().T("c").BE().T("after").Bullet();
    ed.EnsureListBreaks(ed.GetElement(2));
    EXPECT_EQ(DumpElements(*ed.Context()),
              "T\"before\" BS BUL T\"a\" LB BUL T\"b\" LB BUL T\"c\" BE T\"after\" BUL");
    // Element 4 is now the inserted break, and it carries the indent of 30 given to the marker it
    // precedes.
    EXPECT_EQ(ed.GetElement(4)->Indent, 30);
    EXPECT_TRUE(ed.Modified());
}

TEST(Layout, SetPageSize)
{
    struct Case {
        TPageSize size;
        double dpi;
        QSizeF control;
    };
    // ControlSize is the page's pixel size times the DPI ratio, so Letter at 2.0 is twice 816 x
    // 1056.
    const Case cases[] = {
        {psLetter, 1.0, {816, 1056}}, {psA4, 1.0, {794, 1122}}, {psA5, 1.0, {559, 794}},
        {psA6, 1.0, {396, 559}},      {psLegal, 1.0, {816, 1344}}, {psLetter, 2.0, {1632, 2112}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        FakeRichEditor ed;
        ed.SetDPIratio(c.dpi);
        ed.SetPageSize(c.size);
        EXPECT_EQ(ed.ControlSize, c.control);
    }
}

TEST(Layout, UpdateScrollRange)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("abc").LB().T("de");
    // Building already records ranges, so the log is cleared first to see only this call.
    ed.ScrollRanges.clear();
    ed.UpdateScrollRange();
    // Content no wider than the client: the height only.
    EXPECT_EQ(ed.ScrollRanges, (std::vector<QSizeF>{{0, 38}}));

    ed.ScrollRanges.clear();
    // Between BeginUpdate and EndUpdate nothing is recorded. EndUpdate then records exactly once.
    ed.BeginUpdate();
    ed.UpdateScrollRange();
    EXPECT_TRUE(ed.ScrollRanges.empty());
    ed.EndUpdate();
    EXPECT_EQ(ed.ScrollRanges.size(), 1u);

    FakeRichEditor wide;
    wide.ControlSize = QSizeF(100, 300);
    DocBuilder(wide).T("abcdefghijklmnopq rs");
    wide.ScrollRanges.clear();
    wide.UpdateScrollRange();
    // A single call on wide content records twice: first a range with width 0, then one with the
    // widened width of 116. Afterwards the update count is back to 0.
    EXPECT_EQ(wide.ScrollRanges, (std::vector<QSizeF>{{0, 38}, {116, 38}}));
    EXPECT_EQ(wide.UpdateCount(), 0);
}

// Whatever the indents, widths and fonts, every line takes at least one word
// or element, so no document can hang a walk.
TEST(Layout, EveryLineMakesProgress)
{
    // The cases are chosen so that a line could otherwise take nothing: a 1000-pixel indent past
    // the width, a negative page width, and indents near the int limits.
    struct Case {
        const char *name;
        int pageWidth;
        Build build;
    };
    const Case cases[] = {
        {"indent alone exceeds the width", 0,
         [](DocBuilder &b) { b.T("hello world again", [](TTextElement &r) { r.Indent = 1000; }).LB().T("x"); }},
        {"wrapped run continues past the width", 0,
         [](DocBuilder &b) {
             b.T("ab").T(QString("word ").repeated(200), [](TTextElement &r) { r.Indent = 1000; });
         }},
        {"negative page width", -50, [](DocBuilder &b) { b.T("a b c").Tab().Pic(5, 5).LB().T("d"); }},
        {"huge indents and a huge list", 0,
         [](DocBuilder &b) {
             b.BS();
             // A list start indent of 2000000000 against a run indent of -2000000000 tests sums
             // near the limits of int.
             b.Last()->Indent = 2000000000;
             b.Bullet().T("a b", [](TTextElement &r) { r.Indent = -2000000000; }).BE();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRichEditor ed;
        ed.SetPageWidth(c.pageWidth);
        DocBuilder b(ed);
        c.build(b);
        int lines = 0;
        ed.LayoutLines([&](const TLineMetrics &ALine) {
            // A line advances when it ends at a later element, or at a later word of the same
            // element.
            const bool advances = ALine.NextElement > ALine.FirstElement
                                  || (ALine.NextElement == ALine.FirstElement
                                      && ALine.NextWord > ALine.FirstWord);
            EXPECT_TRUE(advances) << ALine.FirstElement << "/" << ALine.FirstWord;
            // Returning false stops the walk on the first stalled line, or after 10000 lines, so a
            // failing case cannot hang the test.
            return advances && ++lines < 10000;
        });
        EXPECT_LT(lines, 10000);
        // Once progress has failed, the content-size, scroll and paint walks would loop, so the
        // case stops here.
        if (::testing::Test::HasFailure())
            continue; // the walks below would not end
        // The other walks end as well.
        EXPECT_GT(ed.ContentHeight(), 0);
        // The caret goes to the last element so that ScrollToCaret and LayoutContent must walk the
        // whole document.
        ed.Caret()->Element = ed.LastElement();
        ed.ScrollToCaret();
        EXPECT_TRUE(ed.LayoutContent());
    }
}

TEST(Layout, RunWhoseIndentExceedsTheWidthTakesOneLine)
{
    FakeRichEditor ed;
    // The 1000-pixel indent leaves no room for any word. The first line still takes all three
    // words and the paragraph's break, and "x" starts the next line.
    DocBuilder(ed).T("hello world again", [](TTextElement &r) { r.Indent = 1000; }).LB().T("x");
    // The run overflows on one line with its paragraph's break.
    EXPECT_EQ(linesAsText(ed), (QStringList{"hello world again|", "x"}));
}
