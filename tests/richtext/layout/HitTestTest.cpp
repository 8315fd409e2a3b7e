// Hit tests, caret geometry and scrolling to the caret on positions laid out
// by LayoutContent (the paint's walk without drawing), on the fake host:
// 7 pixels a character, 16-pixel lines, margins 2, usable width 398.
#include "richtext/engine/RichEditorBase.h"

#include "support/DocBuilder.h"
#include "support/ElementDump.h"
#include "support/FakeRichEditor.h"

#include <gtest/gtest.h>

using namespace qx::richtext;
using qx::test::DocBuilder;
using qx::test::DumpDocument;
using qx::test::FakeRichEditor;

namespace {

// Line 1 (top 2):  "hello " 2..44, "world" 44..79, picture 79..103, break.
// Line 2 (top 18): "second " 2..51, "line" 51..79, break.
// Then the empty line after the last break (top 34).
void buildTwoLines(DocBuilder &b)
{
    b.T("hello world").Pic(20, 10).LB().T("second line").LB();
}

} // namespace

// Element by element, the boxes here are what the hit tests below read: XY is the top-left corner,
// XYE is the bottom-right corner and LH is the line height.
TEST(HitTest, LayoutStoresTheBoxesTheHitTestsRead)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    buildTwoLines(b);
    ed.LayoutContent();
    struct Box {
        QPoint xy;
        QPoint xye;
        int lh;
    };
    // The picture's box spans 79..103 on a 16-pixel line, although the picture is only 10 high.
    // Each break is a zero-width box at the point where its line ends.
    const Box boxes[] = {
        {{2, 2}, {79, 18}, 16},  {{79, 2}, {103, 18}, 16}, {{103, 2}, {103, 18}, 16},
        {{2, 18}, {79, 34}, 16}, {{79, 18}, {79, 34}, 16},
    };
    // SCOPED_TRACE labels any failure with the element index, which is also the row in boxes.
    for (int i = 0; i < ed.ElementCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ed.GetElement(i)->XY, boxes[i].xy);
        EXPECT_EQ(ed.GetElement(i)->XYE, boxes[i].xye);
        EXPECT_EQ(ed.GetElement(i)->LH, boxes[i].lh);
    }
}

TEST(HitTest, XYToCaretOnRunsPicturesLineEndsAndPastTheEnd)
{
    struct Case {
        const char *name;
        double x, y;
        QPointF viewport;
        QString document;
    };
    // A point goes to the nearest character boundary. For example, x 50 is 6 pixels into "world"
    // (44..51), which is nearer 51 than 44, so the caret lands after "w". The picture (79..103)
    // splits at 91. Points right of a line land before its break. With the viewport at y 16, y 4
    // reads as content y 20, which is the second line.
    const Case cases[] = {
        {"left half of the first character", 5, 5, {}, "T\"|hello world\" PIC LB T\"second line\" LB"},
        {"right half of the first character", 10, 5, {}, "T\"h|ello world\" PIC LB T\"second line\" LB"},
        {"inside the second word", 50, 5, {}, "T\"hello w|orld\" PIC LB T\"second line\" LB"},
        {"left half of the picture", 85, 5, {}, "T\"hello world\" |PIC LB T\"second line\" LB"},
        {"right half of the picture", 95, 5, {}, "T\"hello world\" PIC| LB T\"second line\" LB"},
        {"right of the first line", 300, 5, {}, "T\"hello world\" PIC |LB T\"second line\" LB"},
        {"second line", 20, 20, {}, "T\"hello world\" PIC LB T\"sec|ond line\" LB"},
        {"right of the last line", 300, 20, {}, "T\"hello world\" PIC LB T\"second line\" |LB"},
        {"below the last line", 20, 200, {}, "T\"hello world\" PIC LB T\"second line\" LB|"},
        {"negative point", -5, -5, {}, "T\"|hello world\" PIC LB T\"second line\" LB"},
        {"scrolled down a line", 20, 4, {0, 16}, "T\"hello world\" PIC LB T\"sec|ond line\" LB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRichEditor ed;
        DocBuilder b(ed);
        buildTwoLines(b);
        ed.LayoutContent();
        ed.ViewportPosition = c.viewport;
        // selected starts as true so each case proves that XYToCaret clears it when the third
        // argument is false.
        bool selected = true;
        ed.XYToCaret(c.x, c.y, false, selected);
        EXPECT_EQ(DumpDocument(ed), c.document);
        EXPECT_FALSE(ed.HasSelection());
        EXPECT_FALSE(selected);
    }
}

// A first call from the start of the document to "sec|ond" fires one caret event and one selection
// event. The same call repeated changes nothing and fires none.
TEST(HitTest, XYToCaretFiresEventsOnlyForChanges)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    buildTwoLines(b);
    ed.LayoutContent();
    int caretEvents = 0;
    int selectionEvents = 0;
    ed.OnCaretChanged = [&](TQxRichEditorBase *) { ++caretEvents; };
    ed.OnSelectionChanged = [&](TQxRichEditorBase *) { ++selectionEvents; };
    bool selected = false;
    ed.XYToCaret(20, 20, false, selected);
    EXPECT_EQ(caretEvents, 1);
    EXPECT_EQ(selectionEvents, 1);
    ed.XYToCaret(20, 20, false, selected);
    EXPECT_EQ(caretEvents, 1);
    EXPECT_EQ(selectionEvents, 1);
}

// With the third argument true, XYToCaret only reports whether the point lies in the selection.
// The caret, the document and every handler stay untouched.
TEST(HitTest, TestSelectionNeverMovesTheCaret)
{
    struct Case {
        const char *name;
        double x, y;
        bool selected;
    };
    // Selected: from "he|llo world" to "sec|ond line".
    const Case cases[] = {
        {"before the selection in its first run", 10, 5, false},
        {"inside the first run's selected part", 50, 5, true},
        {"picture inside the selection", 85, 5, true},
        {"inside the last run's selected part", 10, 20, true},
        {"after the selection in its last run", 40, 20, false},
        {"past the last line", 20, 200, false},
        {"negative point", -5, -5, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRichEditor ed;
        DocBuilder b(ed);
        b.T("hello world").SelFrom(2).Caret(2).Pic(20, 10).LB().T("second line").SelTo(3).LB();
        ed.LayoutContent();
        const QString before = DumpDocument(ed);
        TREElement *caretElement = ed.Caret()->Element;
        int events = 0;
        ed.Caret()->OnChange = [&](TCaret *) { ++events; };
        ed.OnCaretChanged = [&](TQxRichEditorBase *) { ++events; };
        ed.OnSelectionChanged = [&](TQxRichEditorBase *) { ++events; };
        // selected starts as the opposite of the expected answer, so a call that never writes it
        // fails.
        bool selected = !c.selected;
        ed.XYToCaret(c.x, c.y, true, selected);
        EXPECT_EQ(selected, c.selected);
        EXPECT_EQ(ed.Caret()->Element, caretElement);
        // Caret(2) in the builder placed the caret at index 2, and it must still be there.
        EXPECT_EQ(ed.Caret()->CharIndex(), 2);
        EXPECT_EQ(DumpDocument(ed), before);
        EXPECT_EQ(events, 0);
    }
}

// XYToChar snaps to the nearest boundary of the given run and returns its index, left and top. It
// returns -1 when the point lies on no row of that run. XYToWord returns the whole word under the
// point, blanks included.
TEST(HitTest, XYToCharXYToWordAndXYToElement)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    buildTwoLines(b);
    ed.LayoutContent();
    TREElement *first = ed.GetElement(0);
    TREElement *second = ed.GetElement(3);

    struct Case {
        int x, y;
        TREElement *run;
        int index; // -1: not on the run
        QPoint charXY;
        QString word;
    };
    // At (20, 20), "second line" starts at x 2. The point is 4 pixels from boundary 2 (x 16) and 3
    // from boundary 3 (x 23), so the result is index 3 at (23, 18).
    const Case cases[] = {
        {20, 20, second, 3, {23, 18}, "second "},
        {60, 20, second, 8, {58, 18}, "line"},
        {300, 20, second, 11, {79, 18}, ""}, // right of the run's last row: its end
        {20, 5, second, -1, {}, "hello "},     // not a row of that run
        {50, 5, first, 7, {51, 2}, "world"},
        {85, 5, first, 11, {79, 2}, ""}, // right of the run's row: its end; no word there
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        int cx = -1;
        int cy = -1;
        EXPECT_EQ(ed.XYToChar(c.x, c.y, c.run, cx, cy), c.index);
        if (c.index >= 0) {
            EXPECT_EQ(QPoint(cx, cy), c.charXY);
        }
        EXPECT_EQ(ed.XYToWord(c.x, c.y), c.word);
    }

    // XYToElement picks the element under the point. Right of a line it picks that line's break,
    // and below all content it picks the last element.
    TREElement *el = nullptr;
    EXPECT_TRUE(ed.XYToElement(85, 5, el));
    EXPECT_EQ(el, ed.GetElement(1));
    EXPECT_TRUE(ed.XYToElement(300, 5, el));
    EXPECT_EQ(el, ed.GetElement(2)); // the line's break
    EXPECT_TRUE(ed.XYToElement(5, 500, el));
    EXPECT_EQ(el, ed.LastElement());
    int cx = 0;
    int cy = 0;
    // The picture is element 1, and it is not a text run.
    EXPECT_EQ(ed.XYToChar(85, 5, ed.GetElement(1), cx, cy), -1); // not a text run

    // An empty editor finds no element, nulls the out-parameter, and finds no word.
    FakeRichEditor empty;
    EXPECT_FALSE(empty.XYToElement(5, 5, el));
    EXPECT_EQ(el, nullptr);
    EXPECT_EQ(empty.XYToWord(5, 5), "");
}

// The same point-to-caret rules apply on a wrapped run and on a right-aligned run.
TEST(HitTest, WrappedAndAlignedRows)
{
    struct Case {
        const char *name;
        int pageWidth;
        std::function<void(TTextElement &)> format;
        double x, y;
        QString document;
    };
    // Usable width 98: rows "abc def ghi " (2..86) and "jkl" (top 18).
    const Case cases[] = {
        {"right of a wrapped row stays before its closing blank", 100, {}, 95, 5,
         "T\"abc def ghi| jkl\""},
        {"second row", 100, {}, 10, 20, "T\"abc def ghi j|kl\""},
        {"right of the last row", 100, {}, 200, 20, "T\"abc def ghi jkl|\""},
        // Right-aligned "ab": 398 - 16 - 1 = 381 to the right, at 383..397.
        {"right-aligned row", 0, [](TTextElement &r) { r.Text = "ab"; r.Alignment = taRightJustify; }, 390, 5,
         "T\"a|b\""},
        {"left of a right-aligned row", 0, [](TTextElement &r) { r.Text = "ab"; r.Alignment = taRightJustify; },
         100, 5, "T\"|ab\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRichEditor ed;
        // With page width 0 the usable width stays 398, which follows from the control, as the
        // right-aligned cases' arithmetic shows.
        ed.SetPageWidth(c.pageWidth);
        DocBuilder(ed).T("abc def ghi jkl", c.format);
        ed.LayoutContent();
        bool selected = false;
        ed.XYToCaret(c.x, c.y, false, selected);
        EXPECT_EQ(DumpDocument(ed), c.document);
    }
}

// LayoutContent also places the caret, and returns false when it finds no caret element. A caret
// after a break sits at the start of the next line. A caret with no element ends at (-10, -1000)
// with height 0.
TEST(HitTest, CaretGeometry)
{
    struct Case {
        const char *name;
        int element; // -1: no caret element
        int index;
        QPoint xy;
        int height;
    };
    const Case cases[] = {
        {"in a run", 0, 3, {23, 2}, 16},
        {"at a run's end", 0, 11, {79, 2}, 16},
        {"after a picture", 1, 1, {103, 2}, 16},
        {"before a break", 2, 0, {103, 2}, 16},
        {"after a break: start of the next line", 2, 1, {2, 18}, 16},
        {"after the closing break: the empty last line", 4, 1, {2, 34}, 16},
        {"no caret element", -1, 0, {-10, -1000}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRichEditor ed;
        DocBuilder b(ed);
        buildTwoLines(b);
        // The -1 case expects GetElement(-1) to yield no element, which leaves the caret without
        // one.
        ed.Caret()->Element = ed.GetElement(c.element);
        ed.Caret()->SetCharIndex(c.index);
        EXPECT_EQ(ed.LayoutContent(), c.element >= 0);
        EXPECT_EQ(ed.Caret()->XY, c.xy);
        EXPECT_EQ(ed.Caret()->LH, c.height);
    }

    // In an empty document the caret still gets a box at the margins, one line high.
    FakeRichEditor empty;
    EXPECT_TRUE(empty.LayoutContent());
    EXPECT_EQ(empty.Caret()->XY, QPoint(2, 2));
    EXPECT_EQ(empty.Caret()->LH, 16);
}

TEST(HitTest, ScrollToCaret)
{
    struct Case {
        const char *name;
        int element; // -1: no caret element
        int index;
        double viewportY;
    };
    // 30 paragraphs "line k": line k's run is element 2k, its top 2 + 16k.
    const Case cases[] = {
        {"first line stays at the top", 0, 0, 0},
        {"line 20 one line below the top", 38, 2, 2 + 19 * 16 - 16},
        {"after the closing break", 59, 1, 2 + 29 * 16},
        {"no caret element", -1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRichEditor ed;
        DocBuilder b(ed);
        for (int i = 0; i < 30; ++i)
            b.T(QString("line %1").arg(i)).LB();
        ed.Caret()->Element = ed.GetElement(c.element);
        ed.Caret()->SetCharIndex(c.index);
        // The viewport starts away from the expected position, so each case proves that
        // ScrollToCaret rewrote both coordinates.
        ed.ViewportPosition = QPointF(7, 50);
        ed.ScrollToCaret();
        EXPECT_EQ(ed.ViewportPosition, QPointF(0, c.viewportY));
    }
}

// At 7 pixels a character, the boundary nearest the offset wins. Offset 3 (under 3.5) gives 0 and
// offset 4 gives 1. Offset 38 is 5.43 characters, so it gives 5, and offset 39 gives 6. Offsets
// past the end clamp to the length, and empty text gives 0.
TEST(HitTest, CharAtOffsetIsTheNearestBoundary)
{
    struct Case {
        QString text;
        int offset;
        int index;
    };
    // The string is four UTF-16 units. The expectations fit boundaries at x 0, 7, 21 and 28 with
    // no index between the pair's halves. For example, offset 12 is nearer 7 than 21, so it gives
    // 1.
    const QString pair = QString::fromUtf8("a\xF0\x9F\x98\x80" "b"); // a, one surrogate pair, b
    const Case cases[] = {
        {"abcdef", 1, 0},  {"abcdef", 3, 0},  {"abcdef", 4, 1},   {"abcdef", 10, 1},
        {"abcdef", 11, 2}, {"abcdef", 38, 5}, {"abcdef", 39, 6},  {"abcdef", 500, 6},
        {"", 20, 0},       {pair, 12, 1},     {pair, 15, 3},      {pair, 20, 3},
    };
    FakeRichEditor ed;
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.toStdString() << " at " << c.offset);
        EXPECT_EQ(ed.CharAtOffset(c.text, TFont(), c.offset), c.index);
    }
}
