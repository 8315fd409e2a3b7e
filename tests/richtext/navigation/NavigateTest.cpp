// Caret navigation: the navigation keys over documents of runs, breaks,
// lists and pictures, the keyboard dispatch, and the caret and selection
// setters.
#include "richtext/model/BulletElement.h"
#include "richtext/engine/NavigationTypes.h"
#include "richtext/engine/RichEditorBase.h"

#include "support/DocBuilder.h"
#include "support/ElementDump.h"
#include "support/FakeRichEditor.h"

#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace qx::richtext;
using qx::test::DocBuilder;
using qx::test::DumpDocument;
using qx::test::DumpElement;
using qx::test::DumpElements;
using qx::test::FakeRichEditor;

namespace {

using Build = std::function<void(DocBuilder &)>;
using Keys = std::vector<std::pair<int, int>>; // virtual key, modifier code

// One table row for runCases: What labels a failing row, Doc lays out the document and places the
// caret or selection, Press lists the keys in order, and Expected is the whole document dump
// afterwards, where, as the rows show, | is the caret and brackets enclose the selection.
struct NavCase {
    const char *What;
    Build Doc;
    Keys Press;
    const char *Expected;
};

// Each row gets a fresh editor, so no caret, selection or undo state carries from one row into the
// next; a failing row is reported by its What text and the loop goes on.
void runCases(const std::vector<NavCase> &ACases)
{
    for (const NavCase &c : ACases) {
        FakeRichEditor ed;
        DocBuilder b(ed);
        c.Doc(b);
        // Collapses the selection onto the caret the builder placed, so a shift step anchors
        // there: from caret 1 in "abcd", two shift+right steps give a[bc|]d.
        ed.CaretToSelection();
        // Keys go to NavigateKey rather than through KeyDown, so each comes with its modifier
        // already reduced to a code (0 plain, 1 shift, 2 ctrl, 3 both).
        for (const auto &[key, modifier] : c.Press)
            ed.NavigateKey(key, modifier);
        // Expected is narrow UTF-8 text, so it is converted before it is compared with the QString
        // dump.
        EXPECT_EQ(DumpDocument(ed), QString::fromUtf8(c.Expected)) << c.What;
    }
}

// Counts what the keyboard hands to the clipboard, and pastes a run.
class ClipboardEditor : public FakeRichEditor {
public:
    // Counts each copy request instead of touching the system clipboard, so a test can tell how
    // many keys copied.
    void CopyToClipboard() override { ++Copies; }
    // Keeps only the picture's size for each bitmap copy, enough to tell which picture went and
    // that exactly one did.
    void CopyBitmapToClipboard(const TPicture &ABitmap) override { Bitmaps.push_back(ABitmap.size()); }
    // Pastes by adding the run "zz" itself and returning an empty string; the ctrl+V test expects
    // that run after the caret's run, with the caret at its end.
    QString PasteFromClipboard() override
    {
        AddText(QStringLiteral("zz"));
        return QString();
    }
    // Read-only and single-line come from plain fields, so one editor can change state between key
    // presses, as the control-state test does.
    bool IsReadOnly() const override { return ReadOnly; }
    bool IsSingleLine() const override { return SingleLine; }
    // Counts blink pauses so a test can tell typed characters from input-method keys.
    void PauseCaretBlink() override { ++Pauses; }

    int Copies = 0;
    std::vector<QSize> Bitmaps;
    bool ReadOnly = false;
    bool SingleLine = false;
    int Pauses = 0;
};

// Builds ACount rows l0, l1, ..., each ended by a line break, so the document closes with a break.
// Counting a break as two characters, rows 0 to 9 take 4 offsets each and later rows take 5, so l5
// starts at offset 20 and l30 at 140.
void lines(DocBuilder &b, int ACount)
{
    for (int i = 0; i < ACount; ++i)
        b.T(QStringLiteral("l%1").arg(i)).LB();
}

} // namespace

// Shift adds 1 and ctrl or command adds 2. Alt alone adds nothing, and ctrl together with alt
// gives 0 rather than 2, so such a chord is not a control shortcut; KeyDown types it as a layout's
// third level.
TEST(Navigate, ModifierCodes)
{
    const struct {
        TShiftState Shift;
        int Code;
    } cases[] = {
        {{}, 0},
        {ssShift, 1},
        {ssShift | ssAlt, 1},
        {ssCtrl, 2},
        {ssCommand, 2},
        {ssShift | ssCtrl, 3},
        {ssCtrl | ssAlt, 0},
        {ssAlt, 0},
    };
    // The shift state is printed as an int so a failing row can be found.
    for (const auto &c : cases)
        EXPECT_EQ(ModifierCode(c.Shift), c.Code) << int(c.Shift);
}

TEST(Navigate, CharacterSteps)
{
    // A run boundary is one caret position, not two: left from the start of "cd" skips the end of
    // "ab" and lands before b, and right from the end of "ab" lands after c. A line break or a
    // picture is stepped over as a whole, and list start and bullet elements are passed.
    runCases({
        {"left inside a run", [](DocBuilder &b) { b.T("abc").Caret(1); }, {{vk::Left, 0}}, "T\"|abc\""},
        {"left from a run start lands one character into the run before",
         [](DocBuilder &b) { b.T("ab").T("cd").Caret(0); }, {{vk::Left, 0}}, "T\"a|b\" T\"cd\""},
        {"left onto a picture", [](DocBuilder &b) { b.T("ab").Pic(4, 4).T("cd").Caret(0); },
         {{vk::Left, 0}}, "T\"ab\" |PIC T\"cd\""},
        {"left onto a line break is the end of the line above",
         [](DocBuilder &b) { b.T("ab").LB().T("cd").Caret(0); }, {{vk::Left, 0}}, "T\"ab\" |LB T\"cd\""},
        {"left at the document start stays", [](DocBuilder &b) { b.T("ab").Caret(0); },
         {{vk::Left, 0}}, "T\"|ab\""},
        {"left passes list starts", [](DocBuilder &b) { b.T("a").LB().BS().Bullet().Caret(0).T("x"); },
         {{vk::Left, 0}}, "T\"a\" |LB BS BUL T\"x\""},
        {"right inside a run", [](DocBuilder &b) { b.T("abc").Caret(1); }, {{vk::Right, 0}},
         "T\"ab|c\""},
        {"right from the last character goes to the next run's start",
         [](DocBuilder &b) { b.T("ab").Caret(1).T("cd"); }, {{vk::Right, 0}}, "T\"ab\" T\"|cd\""},
        {"right from a run's end goes one character into the next",
         [](DocBuilder &b) { b.T("ab").Caret(2).T("cd"); }, {{vk::Right, 0}}, "T\"ab\" T\"c|d\""},
        {"right over a line break to the next line's start",
         [](DocBuilder &b) { b.T("ab").Caret(2).LB().T("cd"); }, {{vk::Right, 0}},
         "T\"ab\" LB T\"|cd\""},
        {"right from the end of a line to the next line's start",
         [](DocBuilder &b) { b.T("ab").LB().Caret(0).T("cd"); }, {{vk::Right, 0}},
         "T\"ab\" LB T\"|cd\""},
        {"right onto the marker of the next item",
         [](DocBuilder &b) { b.T("a").Caret(1).LB().BS().Bullet().T("x").BE(); }, {{vk::Right, 0}},
         "T\"a\" LB BS |BUL T\"x\" BE"},
        {"right from before a picture to after it",
         [](DocBuilder &b) { b.Pic(4, 4).Caret(0).T("cd"); }, {{vk::Right, 0}}, "PIC T\"|cd\""},
        {"right reaches the document's end", [](DocBuilder &b) { b.T("ab").Caret(1); },
         {{vk::Right, 0}, {vk::Right, 0}, {vk::Right, 0}}, "T\"ab|\""},
        {"shift extends, a plain step collapses",
         [](DocBuilder &b) { b.T("abcd").Caret(1); }, {{vk::Right, 1}, {vk::Right, 1}},
         "T\"a[bc|]d\""},
        {"shift+left extends backwards", [](DocBuilder &b) { b.T("abcd").Caret(3); },
         {{vk::Left, 1}, {vk::Left, 1}}, "T\"a[|bc]d\""},
        {"a step without shift ends the selection",
         [](DocBuilder &b) { b.T("abcd").Caret(1); }, {{vk::Right, 1}, {vk::Right, 0}},
         "T\"abc|d\""},
    });
}

TEST(Navigate, WordSteps)
{
    // Word steps cross run boundaries but stop at pictures, line ends and the text after a list
    // marker. Ctrl+left from offset 7 of "hello, world" goes back over the blank and the comma to
    // 0. Ctrl+right passes blanks and delimiters and stops at the next word's start.
    runCases({
        {"ctrl+left to the start of the word", [](DocBuilder &b) { b.T("hello world").Caret(11); },
         {{vk::Left, 2}}, "T\"hello |world\""},
        {"ctrl+left passes word ends and the word before them",
         [](DocBuilder &b) { b.T("hello, world").Caret(7); }, {{vk::Left, 2}}, "T\"|hello, world\""},
        {"ctrl+left into the run where the word starts",
         [](DocBuilder &b) { b.T("hello wor").T("ld").Caret(2); }, {{vk::Left, 2}},
         "T\"hello |wor\" T\"ld\""},
        {"ctrl+left from a run start walks the run before",
         [](DocBuilder &b) { b.T("ab cd").T("ef").Caret(0); }, {{vk::Left, 2}}, "T\"ab |cd\" T\"ef\""},
        {"ctrl+left stops before a picture",
         [](DocBuilder &b) { b.T("ab").Pic(4, 4).T("cd").Caret(0); }, {{vk::Left, 2}},
         "T\"ab\" |PIC T\"cd\""},
        {"ctrl+left stops at the text after a list marker",
         [](DocBuilder &b) { b.BS().Bullet().T("ab").T("cd").Caret(2).BE(); }, {{vk::Left, 2}},
         "BS BUL T\"|ab\" T\"cd\" BE"},
        {"ctrl+left from a line start to the last word of the line above",
         [](DocBuilder &b) { b.T("ab cd").LB().T("ef").Caret(0); }, {{vk::Left, 2}},
         "T\"ab |cd\" LB T\"ef\""},
        {"ctrl+right to the next word", [](DocBuilder &b) { b.T("hello world").Caret(0); },
         {{vk::Right, 2}}, "T\"hello |world\""},
        {"ctrl+right passes a run of word ends", [](DocBuilder &b) { b.T("ab, cd").Caret(1); },
         {{vk::Right, 2}}, "T\"ab, |cd\""},
        {"ctrl+right into the next run", [](DocBuilder &b) { b.T("hel").Caret(1).T("lo world"); },
         {{vk::Right, 2}}, "T\"hel\" T\"lo |world\""},
        {"ctrl+right over a break to the next line's start",
         [](DocBuilder &b) { b.T("ab").Caret(1).LB().T("cd ef"); }, {{vk::Right, 2}},
         "T\"ab\" LB T\"|cd ef\""},
        {"ctrl+right at a line's end", [](DocBuilder &b) { b.T("ab").LB().Caret(0).T("cd ef"); },
         {{vk::Right, 2}}, "T\"ab\" LB T\"|cd ef\""},
        {"ctrl+right stops after a picture", [](DocBuilder &b) { b.T("ab").Caret(1).Pic(4, 4).T("cd"); },
         {{vk::Right, 2}}, "T\"ab\" PIC| T\"cd\""},
        {"ctrl+right passes the list elements at the caret",
         [](DocBuilder &b) { b.T("a").LB().Caret(1).BS().Bullet().T("x y").BE(); }, {{vk::Right, 2}},
         "T\"a\" LB BS BUL T\"x |y\" BE"},
        {"ctrl+right over the closing break", [](DocBuilder &b) { b.T("ab").Caret(1).LB(); },
         {{vk::Right, 2}}, "T\"ab\" LB|"},
        {"shift+ctrl+right extends", [](DocBuilder &b) { b.T("ab cd").Caret(0); }, {{vk::Right, 3}},
         "T\"[ab |]cd\""},
        {"shift+ctrl+left extends backwards", [](DocBuilder &b) { b.T("ab cd").Caret(5); },
         {{vk::Left, 3}}, "T\"ab [|cd]\""},
    });
}

TEST(Navigate, LineAndDocumentJumps)
{
    // End stops before a row's break, Down on the last row goes to its end, and Up on the first
    // row leaves the caret where it is; the shift variants keep the old caret as the selection's
    // other end.
    runCases({
        {"home", [](DocBuilder &b) { b.T("ab").LB().T("cd").Caret(2); }, {{vk::Home, 0}},
         "T\"ab\" LB T\"|cd\""},
        {"end stops before the line's break", [](DocBuilder &b) { b.T("hello").Caret(1).LB().T("x"); },
         {{vk::End, 0}}, "T\"hello\" |LB T\"x\""},
        {"end of the last line", [](DocBuilder &b) { b.T("ab").LB().T("cd").Caret(0); },
         {{vk::End, 0}}, "T\"ab\" LB T\"cd|\""},
        {"shift+end selects the rest of the row but not its break",
         [](DocBuilder &b) { b.T("hello").Caret(1).LB().T("x"); }, {{vk::End, 1}},
         "T\"h[ello|]\" LB T\"x\""},
        {"shift+home", [](DocBuilder &b) { b.T("hello").Caret(3); }, {{vk::Home, 1}},
         "T\"[|hel]lo\""},
        {"ctrl+home", [](DocBuilder &b) { b.T("ab").LB().T("cd").Caret(1); }, {{vk::Home, 2}},
         "T\"|ab\" LB T\"cd\""},
        {"ctrl+end", [](DocBuilder &b) { b.T("ab").Caret(1).LB().T("cd"); }, {{vk::End, 2}},
         "T\"ab\" LB T\"cd|\""},
        {"ctrl+end after a closing picture", [](DocBuilder &b) { b.T("ab").Caret(1).Pic(4, 4); },
         {{vk::End, 2}}, "T\"ab\" PIC|"},
        {"shift+ctrl+home", [](DocBuilder &b) { b.T("ab").LB().T("cd").Caret(1); }, {{vk::Home, 3}},
         "T\"[|ab\" LB T\"c]d\""},
        {"shift+ctrl+end", [](DocBuilder &b) { b.T("ab").Caret(1).LB().T("cd"); }, {{vk::End, 3}},
         "T\"a[b\" LB T\"cd|]\""},
        {"up", [](DocBuilder &b) { b.T("ab").LB().T("cd").Caret(1); }, {{vk::Up, 0}},
         "T\"a|b\" LB T\"cd\""},
        {"up on the first row does nothing", [](DocBuilder &b) { b.T("ab").Caret(1).LB().T("cd"); },
         {{vk::Up, 0}}, "T\"a|b\" LB T\"cd\""},
        {"down", [](DocBuilder &b) { b.T("ab").Caret(1).LB().T("cd"); }, {{vk::Down, 0}},
         "T\"ab\" LB T\"c|d\""},
        {"down on the last row goes to its end", [](DocBuilder &b) { b.T("ab").Caret(0); },
         {{vk::Down, 0}}, "T\"ab|\""},
        {"shift+down", [](DocBuilder &b) { b.T("ab").Caret(1).LB().T("cd"); }, {{vk::Down, 1}},
         "T\"a[b\" LB T\"c|]d\""},
        {"shift+up", [](DocBuilder &b) { b.T("ab").LB().T("cd").Caret(1); }, {{vk::Up, 1}},
         "T\"a[|b\" LB T\"c]d\""},
    });
}

TEST(Navigate, PageKeysScrollAPageAndKeepTheRow)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    lines(b, 60);
    ed.SetCaret(cpBeginDoc);
    // Compares the caret's whole element by its dump, so the checks name the row without working
    // out offsets.
    auto caretLine = [&] { return DumpElement(*ed.Caret()->Element); };
    // Lines are 16 pixels high from y 2 and the control shows 300; the
    // caret keeps its row on the screen and goes one line lower.
    ed.NavigateKey(vk::Next, 0);
    // Next scrolls by exactly the 300 visible pixels.
    EXPECT_EQ(ed.ViewportPosition, QPointF(0, 300));
    EXPECT_EQ(caretLine(), "T\"l19\"");
    ed.NavigateKey(vk::Next, 0);
    EXPECT_EQ(ed.ViewportPosition, QPointF(0, 600));
    EXPECT_EQ(caretLine(), "T\"l38\"");

    // Shift+Prior extends from where the caret was, so the selection's from end stays on l38 while
    // the caret comes back to l19.
    ed.NavigateKey(vk::Prior, 1);
    EXPECT_EQ(ed.ViewportPosition, QPointF(0, 300));
    EXPECT_EQ(caretLine(), "T\"l19\"");
    EXPECT_EQ(DumpElement(*ed.Selection()->FromElement()), "T\"l38\"") << "shift extends";
    // A plain Prior then ends the selection.
    ed.NavigateKey(vk::Prior, 0);
    EXPECT_EQ(ed.ViewportPosition, QPointF(0, 0));
    EXPECT_FALSE(ed.HasSelection());

    // l5 is 20 characters in: five rows, each two letters and a two-character break.
    ed.SetCaret(20); // l5
    ed.NavigateKey(vk::Prior, 0);
    EXPECT_EQ(caretLine(), "T\"l0\"") << "no page above: the first line";

    // Ctrl+End scrolls as far as the view can go; that value is the limit Next must not pass.
    ed.NavigateKey(vk::End, 2);
    const QPointF bottom = ed.ViewportPosition;
    // 61 rows of 16 pixels: the 60 built rows plus the empty row after the closing break; with the
    // other terms the limit comes to 682.
    EXPECT_EQ(bottom.y(), 2 + 61 * 16 + 4 - 300) << "the closing break adds an empty line";
    ed.NavigateKey(vk::Next, 0);
    EXPECT_EQ(ed.ViewportPosition, bottom) << "no page below";
    // With no page below, Next still moves the caret, onto the last element.
    EXPECT_EQ(ed.Caret()->Element, ed.LastElement());
}

TEST(Navigate, HorizontalStepsScrollTheCaretIntoView)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    lines(b, 40);
    // Offset 13 is one character into l3 (12 + 1); with the view at 200, the caret's row is above
    // the visible area.
    ed.SetCaret(13); // l3 at 1
    ed.ViewportPosition = QPointF(0, 200);
    ed.NavigateKey(vk::Left, 0);
    // The view scrolls back until the caret's top is exactly TopMargin below the view's top edge.
    EXPECT_EQ(ed.ViewportPosition.y(), ed.Caret()->XY.y() - ed.TopMargin()) << "up to the caret";

    // Offset 140 is the start of l30 (40 for rows 0 to 9, 100 for rows 10 to 29), a row below the
    // 300-pixel view.
    ed.SetCaret(140); // l30 at 0
    ed.ViewportPosition = QPointF(0, 0);
    ed.NavigateKey(vk::Right, 0);
    EXPECT_EQ(ed.ViewportPosition.y(),
              ed.Caret()->XY.y() + ed.Caret()->LH + ed.TopMargin() - 300)
        << "down until the caret's line is above the bottom margin";
}

TEST(Navigate, EmptyDocument)
{
    // Every kind of key on an editor with no elements, the delete key and the ctrl+A shortcut
    // included, must neither create elements nor give the caret one, even though the selection
    // holds a character index with no element behind it.
    for (const auto &[key, modifier] : Keys{{vk::Home, 2}, {vk::End, 3}, {vk::Left, 2}, {vk::Right, 0},
                                            {vk::Up, 0}, {vk::Next, 0}, {vk::Delete, 0}, {'A', 2}}) {
        FakeRichEditor ed;
        ed.Selection()->SetFromChar(5);
        ed.NavigateKey(key, modifier);
        EXPECT_EQ(ed.Caret()->Element, nullptr) << key;
        EXPECT_EQ(ed.ElementCount(), 0) << key;
    }
    FakeRichEditor ed;
    ed.Selection()->SetFromChar(4);
    ed.SelectAll();
    EXPECT_EQ(ed.Selection()->FromChar(), 4) << "select all changes nothing";
}

TEST(Navigate, EveryKeyArmsUndoAndFiresWhatChanged)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("abc").Caret(1);
    ed.CaretToSelection();
    int caretEvents = 0;
    int selectionEvents = 0;
    ed.OnCaretChanged = [&](TQxRichEditorBase *) { ++caretEvents; };
    ed.OnSelectionChanged = [&](TQxRichEditorBase *) { ++selectionEvents; };
    // Undo is off and a default format is pending before the key; a navigation key must turn undo
    // back on and drop the pending format.
    ed.SetDoUndo(false);
    ed.SetDefaultChanged(true);
    // One step right changes both the caret and the selection, so each event fires once.
    ed.NavigateKey(vk::Right, 0);
    EXPECT_TRUE(ed.DoUndo());
    EXPECT_FALSE(ed.DefaultChanged());
    EXPECT_EQ(caretEvents, 1);
    EXPECT_EQ(selectionEvents, 1);

    ed.NavigateKey(vk::Left, 2); // to 0
    // Ctrl+left reached 0; a plain left from there moves nothing and so fires neither event,
    // leaving both counts at 2.
    ed.NavigateKey(vk::Left, 0); // nowhere to go
    EXPECT_EQ(caretEvents, 2);
    EXPECT_EQ(selectionEvents, 2);
}

TEST(Navigate, DeleteKey)
{
    {
        FakeRichEditor ed;
        DocBuilder(ed).T("ab").Caret(2);
        ed.NavigateKey(vk::Delete, 0);
        EXPECT_EQ(DumpDocument(ed), "T\"ab|\"") << "at the document's end";
    }
    {
        FakeRichEditor ed;
        // With a selection, Delete removes b and c and leaves the caret where the selection began.
        DocBuilder(ed).T("abcd").SelFrom(1).SelTo(3).Caret(3);
        ed.NavigateKey(vk::Delete, 0);
        EXPECT_EQ(DumpDocument(ed), "T\"a|d\"");
    }
    {
        ClipboardEditor ed;
        DocBuilder(ed).T("abcd").SelFrom(1).SelTo(3).Caret(3);
        // Code 1 is shift: shift+delete copies the selection before removing it.
        ed.NavigateKey(vk::Delete, 1);
        EXPECT_EQ(ed.Copies, 1) << "shift+delete cuts";
        EXPECT_EQ(DumpDocument(ed), "T\"a|d\"");
    }
    {
        ClipboardEditor ed;
        DocBuilder b(ed);
        b.T("a").Pic(3, 2);
        // The picture is selected as an object, not as text; shift+delete then hands its 3 by 2
        // bitmap to the clipboard and removes it, leaving the caret at the end of "a".
        ed.SetSelected(b.Last());
        ed.NavigateKey(vk::Delete, 1);
        EXPECT_EQ(ed.Bitmaps, std::vector<QSize>{QSize(3, 2)});
        EXPECT_EQ(DumpDocument(ed), "T\"a|\"") << "the picture selected as an object goes";
    }
    {
        FakeRichEditor ed;
        // The run is marked as a spelling error; deleting the z after the caret leaves "tet", and
        // that word goes to OnCorrectWord.
        DocBuilder(ed).T("tezt", [](TTextElement &r) { r.Error = true; }).Caret(2);
        QStringList words;
        // The handler only records the word; it leaves AWord and the bool untouched.
        ed.OnCorrectWord = [&](TQxRichEditorBase *, QString &AWord, bool &) { words << AWord; };
        ed.NavigateKey(vk::Delete, 0);
        EXPECT_EQ(words, QStringList{"tet"});
        EXPECT_FALSE(static_cast<TTextElement *>(ed.FirstElement())->Error)
            << "a word the checker leaves alone loses its mark";
    }
}

TEST(Navigate, ShortcutsAndClipboardKeys)
{
    {
        FakeRichEditor ed;
        DocBuilder(ed).T("ab").LB().T("cd").Caret(1);
        // Ctrl+A selects from the first to the last element and puts the caret at the end.
        ed.NavigateKey('A', 2);
        EXPECT_EQ(DumpDocument(ed), "T\"[ab\" LB T\"c|d]\"");
    }
    // Runs once with format shortcuts allowed and once refused; all of "abc" is selected, so
    // ctrl+B and ctrl+R have text to act on.
    for (const bool allowed : {true, false}) {
        FakeRichEditor ed;
        DocBuilder(ed).T("abc").SelFrom(0).SelTo(3).Caret(3);
        ed.SetAllowFormatShortCuts(allowed);
        int changes = 0;
        ed.OnChange = [&](TQxRichEditorBase *) { ++changes; };
        ed.NavigateKey('B', 2);
        // Only the bold bit is tested, so other style bits do not matter.
        EXPECT_EQ(bool(ed.FirstElement()->Font.Style & fsBold), allowed);
        EXPECT_EQ(changes > 0, allowed) << "a refused shortcut does not report a change";
        ed.NavigateKey('R', 2);
        // When refused, ctrl+R leaves the default left alignment.
        EXPECT_EQ(ed.FirstElement()->Alignment, allowed ? taRightJustify : taLeftJustify);
    }
    {
        // Formatting with nothing selected waits for the next typed text.
        FakeRichEditor ed;
        DocBuilder(ed).T("ab ").Caret(3);
        // Nothing is selected, so ctrl+B changes the default format instead of any run; the x
        // typed next is added with that format.
        ed.NavigateKey('B', 2);
        EXPECT_TRUE(ed.DefaultChanged());
        ed.KeyDown(0, QChar(u'x'), {});
        EXPECT_TRUE(ed.LastElement()->Font.Style & fsBold);
    }
    {
        ClipboardEditor ed;
        DocBuilder(ed).T("ab").Caret(1);
        ed.NavigateKey('C', 2);
        // Ctrl+Insert is a second copy key, so with ctrl+C the count reaches 2.
        ed.NavigateKey(vk::Insert, 2);
        EXPECT_EQ(ed.Copies, 2);
        ed.NavigateKey('V', 2);
        EXPECT_EQ(DumpDocument(ed), "T\"ab\" T\"zz|\"") << "the caret goes after what was pasted";
        // The caret is set by hand to the start of the first run and that run is selected, so
        // ctrl+X has "ab" to cut, leaving only the pasted "zz".
        ed.Caret()->Element = ed.FirstElement();
        ed.Caret()->SetCharIndex(0);
        ed.SelectElement(ed.FirstElement());
        ed.NavigateKey('X', 2);
        EXPECT_EQ(ed.Copies, 3);
        EXPECT_EQ(DumpDocument(ed), "T\"|zz\"");
    }
    {
        FakeRichEditor ed;
        DocBuilder(ed).T("ab").Caret(2);
        // Typing c makes an undoable edit; ctrl+Z takes it back and ctrl+Y redoes it.
        ed.KeyDown(0, QChar(u'c'), {});
        ed.NavigateKey('Z', 2);
        // DumpElements prints the runs without caret or selection marks.
        EXPECT_EQ(DumpElements(*ed.Context()), "T\"ab\"");
        ed.NavigateKey('Y', 2);
        EXPECT_EQ(DumpElements(*ed.Context()), "T\"abc\"");
    }
}

TEST(KeyDown, Dispatch)
{
    // Unlike NavCase, a row holds a raw key event for KeyDown: a virtual key, the character it
    // produced and the shift state.
    struct Case {
        const char *What;
        Build Doc;
        int Key;
        char16_t Char;
        TShiftState Shift;
        const char *Expected;
    };
    // Key 0 with a character is plain typing, and the ideographic space is typed as an ordinary
    // blank. The control character 0x01 types nothing, while ctrl+alt with a character types it.
    // Enter inside a list adds a new bullet, while shift+enter adds only a break. The last row
    // places no caret, so Right starts from the first element's start and lands after a.
    const Case cases[] = {
        {"a character types", [](DocBuilder &b) { b.T("ab").Caret(1); }, 0, u'x', {}, "T\"ax|b\""},
        {"an ideographic space types a blank", [](DocBuilder &b) { b.T("ab").Caret(2); }, 0, 0x3000,
         {}, "T\"ab |\""},
        {"control characters never type", [](DocBuilder &b) { b.T("ab").Caret(1); }, 0, 0x01, {},
         "T\"a|b\""},
        {"ctrl with a letter outside the shortcuts types nothing",
         [](DocBuilder &b) { b.T("ab").Caret(1); }, 'Q', u'q', ssCtrl, "T\"a|b\""},
        {"ctrl+alt types (a layout's third level)", [](DocBuilder &b) { b.T("ab").Caret(1); }, 'Q',
         u'@', ssCtrl | ssAlt, "T\"a@|b\""},
        {"backspace", [](DocBuilder &b) { b.T("ab").Caret(1); }, vk::Back, 0, {}, "T\"|b\""},
        {"enter", [](DocBuilder &b) { b.T("ab").Caret(1); }, vk::Return, 0, {}, "T\"a\" LB T\"|b\""},
        {"enter in a list continues it",
         [](DocBuilder &b) { b.BS().Bullet().T("ab").Caret(2).BE(); }, vk::Return, 0, {},
         "BS BUL T\"ab\" LB BUL| BE"},
        {"shift+enter in a list only breaks the line",
         [](DocBuilder &b) { b.BS().Bullet().T("ab").Caret(2).BE(); }, vk::Return, 0, ssShift,
         "BS BUL T\"ab\" LB| BE"},
        {"a navigation key", [](DocBuilder &b) { b.T("ab").Caret(1); }, vk::Home, 0, ssCtrl,
         "T\"|ab\""},
        {"a shortcut", [](DocBuilder &b) { b.T("ab").Caret(1); }, 'A', 0, ssCtrl, "T\"[a|b]\""},
        {"a caret without element starts at the first one",
         [](DocBuilder &b) { b.T("ab"); }, vk::Right, 0, {}, "T\"a|b\""},
    };
    for (const Case &c : cases) {
        FakeRichEditor ed;
        DocBuilder b(ed);
        c.Doc(b);
        ed.CaretToSelection();
        // KeyDown gets the same fresh-editor setup as runCases.
        ed.KeyDown(c.Key, QChar(c.Char), c.Shift);
        EXPECT_EQ(DumpDocument(ed), QString::fromUtf8(c.Expected)) << c.What;
    }
}

TEST(KeyDown, ControlStatesAndComposition)
{
    ClipboardEditor ed;
    DocBuilder(ed).T("ab").Caret(2);
    // Read-only: KeyDown reports false for typing and for Delete, and the document stays as built.
    ed.ReadOnly = true;
    EXPECT_FALSE(ed.KeyDown(0, QChar(u'x'), {}));
    EXPECT_FALSE(ed.KeyDown(vk::Delete, QChar(), {}));
    EXPECT_EQ(DumpDocument(ed), "T\"ab|\"");

    ed.ReadOnly = false;
    // Single-line refuses Return, so no break element is added.
    ed.SingleLine = true;
    EXPECT_FALSE(ed.KeyDown(vk::Return, QChar(), {}));
    EXPECT_EQ(ed.ElementCount(), 1);

    // The c is typed at the caret; only a typed character pauses the blink.
    EXPECT_TRUE(ed.KeyDown(0, QChar(u'c'), {}));
    EXPECT_EQ(ed.Pauses, 1) << "a typed character pauses the blink";
    // The input method's d is the second character of the composition set up below.
    ed.KeyDown(vk::ProcessKey, QChar(u'd'), {});
    EXPECT_EQ(ed.Pauses, 1) << "an input method's key does not";

    // While an input method composes "cd", a typed character takes its last
    // character away instead of typing.
    ed.SetCompositionLength(2);
    // The document holds "abcd" here; after e, only "abc" remains and the composition counts 1.
    ed.KeyDown(0, QChar(u'e'), {});
    EXPECT_EQ(DumpDocument(ed), "T\"abc|\"");
    EXPECT_EQ(ed.CompositionLength(), 1);
}

TEST(CaretAndSelection, Setters)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    // Four elements: "ab", a break, "cd" and a picture.
    b.T("ab").LB().T("cd").Pic(2, 2);
    ed.SetCaret(cpEndDoc);
    EXPECT_EQ(DumpDocument(ed), "T\"ab\" LB T\"cd\" PIC|");
    ed.SetCaret(cpBeginDoc);
    EXPECT_EQ(DumpDocument(ed), "T\"|ab\" LB T\"cd\" PIC");
    // Offsets: the break is two characters.
    ed.SetCaret(5);
    // Offset 5 is 2 for ab and 2 for the break, then one character into cd.
    EXPECT_EQ(DumpDocument(ed), "T\"ab\" LB T\"c|d\" PIC");
    // A negative offset leaves the caret where it was.
    ed.SetCaret(-3);
    EXPECT_EQ(DumpDocument(ed), "T\"ab\" LB T\"c|d\" PIC") << "no offset, no move";

    // Start 1 and length 3 cover b and the two-character break; setting the selection does not
    // move the caret.
    ed.SelectText(1, 3);
    EXPECT_EQ(DumpDocument(ed), "T\"a[b\" LB] T\"c|d\" PIC");
    // The end, 103, is past the text and is clipped to the end of cd, not into the picture; the
    // start, offset 3, falls inside the break, at its char 1.
    ed.SelectText(3, 100);
    EXPECT_EQ(ed.Selection()->FromElement(), ed.GetElement(1));
    EXPECT_EQ(ed.Selection()->FromChar(), 1);
    EXPECT_EQ(ed.Selection()->ToElement(), ed.GetElement(2)) << "clipped to the document";
    EXPECT_EQ(ed.Selection()->ToChar(), 2);

    // Selecting one element selects its whole text and puts the caret at its end.
    ed.SelectElement(ed.GetElement(2));
    EXPECT_EQ(DumpDocument(ed), "T\"ab\" LB T\"[c|d]\" PIC");
    // Select all reaches the picture's end, char 1.
    ed.SelectAll();
    EXPECT_EQ(ed.Selection()->FromElement(), ed.FirstElement());
    EXPECT_EQ(ed.Selection()->ToElement(), ed.LastElement());
    EXPECT_EQ(ed.Selection()->ToChar(), 1);

    // The caret is still in cd, so line begin and line end stay within that row, and the row's end
    // is before the picture.
    ed.GotoLineBegin();
    EXPECT_EQ(DumpDocument(ed), "T\"ab\" LB T\"|cd\" PIC");
    ed.GotoLineEnd();
    EXPECT_EQ(DumpDocument(ed), "T\"ab\" LB T\"cd|\" PIC");
    // ClearCaret empties the element and resets the index.
    ed.ClearCaret();
    EXPECT_EQ(ed.Caret()->Element, nullptr);
    EXPECT_EQ(ed.Caret()->CharIndex(), 0);
}

TEST(CaretAndSelection, ScrollToTheEnds)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    lines(b, 40);
    // ScrollToEnd moves the caret to the last element and scrolls past the first 300 pixels;
    // ScrollToBegin brings both back.
    ed.ScrollToEnd();
    EXPECT_EQ(ed.Caret()->Element, ed.LastElement());
    EXPECT_GT(ed.ViewportPosition.y(), 300);
    ed.ScrollToBegin();
    EXPECT_EQ(ed.Caret()->Element, ed.FirstElement());
    EXPECT_EQ(ed.ViewportPosition, QPointF(0, 0));
}

TEST(CaretAndSelection, GotoTheTextsEnds)
{
    struct Case {
        const char *What;
        std::function<void(DocBuilder &)> Build;
        QString AtEnd;
    };
    // The end is the last element's text length: after a run's text, before
    // anything else (a last break or picture).
    const Case cases[] = {
        {"a run last", [](DocBuilder &b) { lines(b, 40); b.T("end"); }, "T\"end|\""},
        {"a break last", [](DocBuilder &b) { lines(b, 40); }, "T\"l39\" |LB"},
        {"a picture last", [](DocBuilder &b) { lines(b, 40); b.Pic(2, 2); }, "LB |PIC"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        FakeRichEditor ed;
        DocBuilder b(ed);
        c.Build(b);
        // A selection is made first, so each jump must also collapse it.
        ed.SelectText(2, 3);
        // The refresh count is taken before the jump, which must repaint at least once.
        const int refreshes = ed.Refreshes;
        ed.GotoTextEnd();
        // Only the end of the dump is compared; its last 30 characters are printed on failure.
        EXPECT_TRUE(DumpDocument(ed).endsWith(c.AtEnd)) << DumpDocument(ed).right(30).toStdString();
        EXPECT_EQ(ed.SelLength(), 0);
        EXPECT_GT(ed.ViewportPosition.y(), 300);
        EXPECT_GT(ed.Refreshes, refreshes);

        ed.SelectText(2, 3);
        ed.GotoTextBegin();
        EXPECT_TRUE(DumpDocument(ed).startsWith("T\"|l0\""));
        EXPECT_EQ(ed.SelLength(), 0);
        EXPECT_EQ(ed.ViewportPosition, QPointF(0, 0));
    }
    // With no elements, both jumps leave the caret without an element.
    FakeRichEditor empty;
    empty.GotoTextEnd();
    empty.GotoTextBegin();
    EXPECT_EQ(empty.Caret()->Element, nullptr);
}

TEST(CaretAndSelection, SelectionPointsMoveOneEnd)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("abcdefgh").SelFrom(2).SelTo(5).Caret(5);
    // The left point dragged to x 2 + 7: the start moves, the end stays.
    int x = 9;
    int y = 5;
    // x and y are in and out: on return they hold the point where the handle is drawn.
    ed.UpdateSelectionPoint(true, x, y);
    // x 9 is the start of b, so the selection becomes b to e and the caret follows the moved
    // start.
    EXPECT_EQ(DumpDocument(ed), "T\"a[|bcde]fgh\"");
    EXPECT_EQ(QPoint(x, y), QPoint(9, 18)) << "under the row, at the start";

    // The right point dragged before the start: the selection runs
    // backwards and the right point stays at its right end, the start.
    x = 2;
    y = 5;
    // x 2 is before a, char 0; the selection now runs from 1 back to 0, and the right handle is
    // reported at char 1, at x 9 and row bottom 18.
    ed.UpdateSelectionPoint(false, x, y);
    EXPECT_EQ(ed.Selection()->FromChar(), 1);
    EXPECT_EQ(ed.Selection()->ToChar(), 0);
    EXPECT_EQ(QPoint(x, y), QPoint(9, 18));
    EXPECT_EQ(ed.Caret()->CharIndex(), 0);
}
