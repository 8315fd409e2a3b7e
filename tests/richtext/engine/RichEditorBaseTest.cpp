/*
 * Tests the editor base without a real control: its defaults at creation, the RTF engine each
 * editor takes from a globally registered factory, walking the element list, and turning character
 * offsets into element and character positions and back. Documents are built with DocBuilder on a
 * FakeRichEditor and compared as DumpDocument strings, where "|" marks the caret and "[" "]" the
 * selection ends. In offsets a text run counts its shown characters, a line break or rule counts
 * 2, and pictures and tabs count nothing. The engine factory is process-wide, so a test that
 * replaces it has to put back what the test main registered.
 */
#include "richtext/engine/RichEditorBase.h"
#include "richtext_formats/DocumentToRTF.h"

#include "support/DocBuilder.h"
#include "support/ElementDump.h"
#include "support/FakeRichEditor.h"

#include <gtest/gtest.h>

using namespace qx::richtext;
using qx::test::DocBuilder;
using qx::test::DumpDocument;
using qx::test::FakeRichEditor;

// A new editor starts with no elements, a caret and selection that point nowhere (caret index -1),
// and an empty undo history whose index is -1.
TEST(RichEditorBase, CreationDefaults)
{
    FakeRichEditor ed;
    EXPECT_TRUE(ed.IsEmpty());
    EXPECT_EQ(ed.Caret()->Element, nullptr);
    EXPECT_EQ(ed.Caret()->CharIndex(), -1);
    EXPECT_EQ(ed.Selection()->FromElement(), nullptr);
    EXPECT_EQ(ed.UndoRedoIndex(), -1);
    EXPECT_EQ(ed.UndoRedoCount(), 0);
    EXPECT_TRUE(ed.DoUndo());
    EXPECT_FALSE(ed.Modified());
    EXPECT_FALSE(ed.DefaultChanged());
    EXPECT_TRUE(ed.AllowFormatShortCuts());
    EXPECT_EQ(ed.SelectionType(), stWord);
    EXPECT_EQ(ed.URLColor(), 0xFF0000FFu);
    EXPECT_TRUE(ed.URLUnderline());
    EXPECT_EQ(ed.URLOpen(), uoCtrl);
    EXPECT_EQ(ed.URLAuto(), uAuto);
    EXPECT_EQ(ed.SelectionTextColor(), 0xFFFFFFFFu);
    EXPECT_EQ(ed.SelectionColor(), 0xFF0000FFu);
    EXPECT_EQ(ed.HighlightColor(), 0xFFFFFF00u);
    EXPECT_EQ(ed.HighlightTextColor(), 0xFF000000u);
    EXPECT_TRUE(ed.Clip());
    EXPECT_EQ(ed.PageMargin()->Color(), 0xFF808080u);
    EXPECT_EQ(ed.FontBaseline(), tbRegular);
    EXPECT_TRUE(ed.SpaceAsNbsp());
    EXPECT_EQ(ed.TabSize(), 100);
    EXPECT_FALSE(ed.WantTab());
    EXPECT_EQ(ed.DPIratio(), 1.0);
    EXPECT_EQ(ed.BulletSpacing(), 0);
    EXPECT_FALSE(ed.HideSelection());
    EXPECT_EQ(ed.LineSpacing(), 0);
    EXPECT_TRUE(ed.AutoCorrect()->Active);
    EXPECT_TRUE(ed.AutoCorrect()->CaseSensitive);
    EXPECT_TRUE(ed.AutoCorrect()->OldValue().isEmpty());
    EXPECT_TRUE(ed.Styles().empty());
    // The test main registers the engine every editor owns, as the program
    // entry does.
    EXPECT_NE(ed.RTFEngine(), nullptr);
}

TEST(RichEditorBase, EachEditorOwnsAnEngineOfTheRegisteredFactory)
{
    // Each instance counts itself up and down through a shared counter, so the test can see how
    // many engines are alive at any point.
    struct TCountedEngine : IRichEditorRTFEngine {
        explicit TCountedEngine(int &ALive) : Live(ALive) { ++Live; }
        ~TCountedEngine() override { --Live; }
        int &Live;
    };
    int live = 0;
    // The factory captures live by reference, so it is replaced at the end of the test, before
    // live goes out of scope.
    RegisterRTFEngineFactory([&live] { return std::make_unique<TCountedEngine>(live); });
    {
        FakeRichEditor first;
        FakeRichEditor second;
        EXPECT_NE(dynamic_cast<TCountedEngine *>(first.RTFEngine()), nullptr);
        EXPECT_NE(first.RTFEngine(), second.RTFEngine());
        // Two editors hold two distinct engines, and the count falls to 0 when they are destroyed,
        // so each editor owns and frees its own engine.
        EXPECT_EQ(live, 2);
    }
    EXPECT_EQ(live, 0);
    // With an empty factory a new editor gets no engine at all.
    RegisterRTFEngineFactory({});
    EXPECT_EQ(FakeRichEditor().RTFEngine(), nullptr);
    // Later tests such as CreationDefaults expect a non-null engine, so the global registration
    // has to be put back.
    qx::formats::RegisterRTFEngine(); // back to what the test main registered
}

// Next, Previous and GetElement return null past either end, and also for an element that is not
// in this document; ElementIndex returns -1 for such an element.
TEST(RichEditorBase, WalkingPrimitivesStopAtTheEnds)
{
    FakeRichEditor ed;
    EXPECT_EQ(ed.FirstElement(), nullptr);
    EXPECT_EQ(ed.LastElement(), nullptr);
    DocBuilder b(ed);
    b.T("a");
    TREElement *a = b.Last();
    b.LB();
    TREElement *lb = b.Last();
    EXPECT_EQ(ed.FirstElement(), a);
    EXPECT_EQ(ed.LastElement(), lb);
    EXPECT_EQ(ed.NextElement(a), lb);
    EXPECT_EQ(ed.NextElement(lb), nullptr);
    EXPECT_EQ(ed.PreviousElement(a), nullptr);
    EXPECT_EQ(ed.PreviousElement(lb), a);
    EXPECT_EQ(ed.GetElement(2), nullptr);
    EXPECT_EQ(ed.GetElement(-1), nullptr);
    // This local element is never added to the editor, so it exercises the lookup path where an
    // element is not found.
    TTextElement stranger;
    EXPECT_EQ(ed.NextElement(&stranger), nullptr);
    EXPECT_EQ(ed.PreviousElement(&stranger), nullptr);
    EXPECT_EQ(ed.ElementIndex(&stranger), -1);
    EXPECT_EQ(ed.ElementCount(), 2);
}

namespace {

// "ab" LB "cd": offsets 0..2 in A, the break spans 2..4, B spans 4..6.
struct TwoParagraphs {
    FakeRichEditor ed;
    TREElement *A, *Break, *B;
    TwoParagraphs()
    {
        DocBuilder b(ed);
        A = b.T("ab").Last();
        Break = b.LB().Last();
        B = b.T("cd").Last();
    }
    // Maps an element pointer back to its position, so the case tables can name elements as 0 (A),
    // 1 (the break) and 2 (B).
    int IndexOf(const TREElement *AElement) const { return ed.ElementIndex(AElement); }
};

} // namespace

// An offset on a boundary goes to the later element: 2 lands at the start of the break, not at the
// end of A. The total, 6, is the exception and stays at the end of B. Out-of-range values leave
// the selection unset and raise no notification.
TEST(RichEditorBase, SetSelStartFindsTheElementAndTheBoundaryRule)
{
    const struct {
        int Value;
        int Element; // -1: nothing changes
        int Char;
    } cases[] = {
        {0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {3, 1, 1}, {4, 2, 0}, {5, 2, 1},
        {6, 2, 2}, // the total: the last element takes it
        {7, -1, 0}, {-1, -1, 0},
    };
    for (const auto &c : cases) {
        // A fresh document for each case, so no selection carries over from the previous case.
        TwoParagraphs doc;
        int changed = 0;
        doc.ed.OnSelectionChanged = [&](TQxRichEditorBase *) { ++changed; };
        doc.ed.SetSelStart(c.Value);
        if (c.Element < 0) {
            EXPECT_EQ(doc.ed.Selection()->FromElement(), nullptr) << c.Value;
            EXPECT_EQ(changed, 0) << c.Value;
            continue;
        }
        EXPECT_EQ(doc.IndexOf(doc.ed.Selection()->FromElement()), c.Element) << c.Value;
        EXPECT_EQ(doc.ed.Selection()->FromChar(), c.Char) << c.Value;
        // Only the From end moves, so the To end is still null here.
        EXPECT_EQ(doc.ed.Selection()->ToElement(), nullptr) << "the end is not touched";
        EXPECT_EQ(doc.ed.SelStart(), c.Value);
        EXPECT_EQ(changed, 1) << c.Value;
    }
}

// SetSelLength sets only the end, at offset start + length, and a boundary goes to the earlier
// element. Start 0 with length 2 ends at A char 2, where SetSelStart would pick the break at char
// 0. Start 0 with length 4 ends at char 2 of the break. Start 2 with length -1 reaches offset 1,
// which is A char 1. Start 1 with length -2 reaches -1 and leaves the end unset.
TEST(RichEditorBase, SetSelLengthEndsOnTheEarlierElementAtABoundary)
{
    const struct {
        int Start, Length;
        int Element; // -1: nothing changes
        int Char;
    } cases[] = {
        {1, 4, 2, 1},  // ends inside B
        {0, 2, 0, 2},  // a boundary: end of A, not the break
        {0, 4, 1, 2},  // end of the break
        {0, 6, 2, 2},
        {2, 0, 0, 2},
        {0, 7, -1, 0},
        {2, -1, 0, 1}, // backwards
        {1, -2, -1, 0},
    };
    for (const auto &c : cases) {
        TwoParagraphs doc;
        doc.ed.SetSelStart(c.Start);
        doc.ed.SetSelLength(c.Length);
        if (c.Element < 0) {
            EXPECT_EQ(doc.ed.Selection()->ToElement(), nullptr) << c.Start << "+" << c.Length;
            continue;
        }
        EXPECT_EQ(doc.IndexOf(doc.ed.Selection()->ToElement()), c.Element) << c.Start << "+" << c.Length;
        EXPECT_EQ(doc.ed.Selection()->ToChar(), c.Char) << c.Start << "+" << c.Length;
        // Reading the length back gives the same value, so the offset mapping works both ways.
        EXPECT_EQ(doc.ed.SelLength(), c.Length);
    }
}

// A merge field counts its shown text, «Name», rather than its stored text. The start here lies in
// "xyz" at 6 + 0 + 0 + 2 + 1 = 9. The end is at char 2 of the field, which is offset 2, so the
// length is 2 - 9 = -7.
TEST(RichEditorBase, OffsetsCountDisplayedTextAndNothingForOtherElements)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    TREElement *field = b.T("Name", [](TTextElement &e) { e.MergeRef = "name"; }).Last();
    b.Pic(4, 4).Tab().HR();
    TREElement *last = b.T("xyz").Last();
    ed.Selection()->SetFromElement(last);
    ed.Selection()->SetFromChar(1);
    // «Name» is 6, the picture and tab 0, the rule 2 like any line break.
    EXPECT_EQ(ed.SelStart(), 6 + 2 + 1);
    ed.Selection()->SetToElement(field);
    ed.Selection()->SetToChar(2);
    EXPECT_EQ(ed.SelLength(), 2 - 9);
}

// With no elements, both offsets read 0 and the setters have nothing to point at. The offset
// functions also take any range, not just the user's: the CheckWord range over B gives a start of
// 4 and a length of 2, while HasSelection still reports false.
TEST(RichEditorBase, OffsetsOnAnEmptyDocumentAndForTheCheckWordRange)
{
    FakeRichEditor ed;
    EXPECT_EQ(ed.SelStart(), 0);
    EXPECT_EQ(ed.SelLength(), 0);
    ed.SetSelStart(0);
    ed.SetSelLength(1);
    EXPECT_EQ(ed.Selection()->FromElement(), nullptr);
    EXPECT_EQ(ed.Selection()->ToElement(), nullptr);

    TwoParagraphs doc;
    doc.ed.CheckWord()->SetFromElement(doc.B);
    doc.ed.CheckWord()->SetFromChar(0);
    doc.ed.CheckWord()->SetToElement(doc.B);
    doc.ed.CheckWord()->SetToChar(2);
    EXPECT_FALSE(doc.ed.HasSelection());
    EXPECT_EQ(doc.ed.GetSelStart(doc.ed.CheckWord()), 4);
    EXPECT_EQ(doc.ed.GetSelLength(doc.ed.CheckWord()), 2);

    // An end outside the content counts the whole document.
    TTextElement stranger;
    doc.ed.CheckWord()->SetToElement(&stranger);
    // The unknown end counts as the total, 6, so the length is 6 - 4.
    EXPECT_EQ(doc.ed.GetSelLength(doc.ed.CheckWord()), 6 - 4);
}

// From and To keep the direction the user made. A backward range reports forward = false and a
// negative length: B char 1 (offset 5) back to A char 1 (offset 1) gives -4. OrderSelection fills
// PaintSelection with the same range in document order. An empty range counts as forward.
TEST(RichEditorBase, BackwardsSelectionIsOrderedIntoPaintSelection)
{
    const struct {
        int FromElement, FromChar, ToElement, ToChar;
        bool Forward;
        int Length;
        int OrderedFrom, OrderedFromChar, OrderedTo, OrderedToChar;
    } cases[] = {
        {2, 1, 0, 1, false, -4, 0, 1, 2, 1},
        {0, 1, 2, 1, true, 4, 0, 1, 2, 1},
        {2, 2, 2, 0, false, -2, 2, 0, 2, 2},
        {2, 1, 2, 1, true, 0, 2, 1, 2, 1},
    };
    for (const auto &c : cases) {
        TwoParagraphs doc;
        TSelection *s = doc.ed.Selection();
        s->SetFromElement(doc.ed.GetElement(c.FromElement));
        s->SetFromChar(c.FromChar);
        s->SetToElement(doc.ed.GetElement(c.ToElement));
        s->SetToChar(c.ToChar);
        EXPECT_EQ(doc.ed.IsSelectionForward(), c.Forward);
        EXPECT_EQ(doc.ed.GetSelLength(s), c.Length);
        // The ordered copy is the paint selection object itself, not a separate temporary.
        const TSelection *p = doc.ed.OrderSelection();
        EXPECT_EQ(p, doc.ed.PaintSelection());
        EXPECT_EQ(doc.IndexOf(p->FromElement()), c.OrderedFrom);
        EXPECT_EQ(p->FromChar(), c.OrderedFromChar);
        EXPECT_EQ(doc.IndexOf(p->ToElement()), c.OrderedTo);
        EXPECT_EQ(p->ToChar(), c.OrderedToChar);
        // The user's selection keeps its direction.
        EXPECT_EQ(doc.IndexOf(s->FromElement()), c.FromElement);
    }
}

// CaretToSelection collapses the selection onto the caret, and SelectionToCaret moves the caret to
// the From end. ClearSelection drops the elements silently. UnSelect also sets both character
// indices to -1 and raises one selection notification and one toolbar notification.
TEST(RichEditorBase, CaretAndSelectionTransfers)
{
    TwoParagraphs doc;
    FakeRichEditor &ed = doc.ed;
    int selectionChanged = 0, toolbar = 0;
    ed.OnSelectionChanged = [&](TQxRichEditorBase *) { ++selectionChanged; };
    ed.OnToolBarUpdate = [&](TQxRichEditorBase *) { ++toolbar; };

    ed.Caret()->Element = doc.B;
    ed.Caret()->SetCharIndex(1);
    ed.CaretToSelection();
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"ab\" LB T\"c|d\""));
    EXPECT_FALSE(ed.HasSelection());

    ed.Selection()->SetFromElement(doc.A);
    ed.Selection()->SetFromChar(2);
    EXPECT_TRUE(ed.HasSelection());
    EXPECT_TRUE(ed.HasTextSelection());
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"ab[\" LB T\"c|]d\""));
    ed.SelectionToCaret();
    EXPECT_EQ(ed.Caret()->Element, doc.A);
    EXPECT_EQ(ed.Caret()->CharIndex(), 2);

    ed.ClearSelection();
    EXPECT_EQ(ed.Selection()->FromElement(), nullptr);
    // ClearSelection sets the characters to 0, unlike UnSelect's -1 below.
    EXPECT_EQ(ed.Selection()->ToChar(), 0);
    EXPECT_EQ(selectionChanged, 0);

    ed.UnSelect();
    EXPECT_EQ(ed.Selection()->FromChar(), -1);
    EXPECT_EQ(ed.Selection()->ToChar(), -1);
    EXPECT_EQ(selectionChanged, 1);
    EXPECT_EQ(toolbar, 1);
}

TEST(RichEditorBase, SelectionAndCaretChangesRefreshTheControl)
{
    TwoParagraphs doc;
    // The baseline is read after building, because building the document may already refresh the
    // control.
    const int before = doc.ed.Refreshes;
    doc.ed.Caret()->SetCharIndex(5);
    doc.ed.Selection()->SetFromChar(1);
    doc.ed.PageMargin()->SetVertical(3);
    // Each of the three setters causes exactly one refresh.
    EXPECT_EQ(doc.ed.Refreshes, before + 3);
}

// On an empty document EnsureCaret only moves the index from -1 to 0. With content it puts the
// caret at char 0 of the first element, clears EOL and collapses the selection onto that element.
TEST(RichEditorBase, EnsureCaret)
{
    FakeRichEditor ed;
    ed.EnsureCaret();
    EXPECT_EQ(ed.Caret()->Element, nullptr);
    EXPECT_EQ(ed.Caret()->CharIndex(), 0);

    DocBuilder(ed).T("ab").T("cd");
    ed.Caret()->EOL = true;
    ed.EnsureCaret();
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"|ab\" T\"cd\""));
    EXPECT_FALSE(ed.Caret()->EOL);
    EXPECT_EQ(ed.Selection()->FromElement(), ed.FirstElement());
    EXPECT_EQ(ed.Selection()->ToElement(), ed.FirstElement());

    // A caret that already has an element stays.
    ed.Caret()->Element = ed.LastElement();
    ed.Caret()->SetCharIndex(1);
    ed.EnsureCaret();
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"ab\" T\"c|d\""));
}

// DoModified comes first, returns true and raises ModifyIndex to 1. A caret change or selection
// change each fires its own event, followed by a toolbar update.
TEST(RichEditorBase, NotificationOrder)
{
    FakeRichEditor ed;
    QStringList log;
    ed.OnChange = [&](TQxRichEditorBase *sender) {
        EXPECT_EQ(sender, &ed);
        log << "change";
    };
    ed.OnModified = [&](TQxRichEditorBase *) { log << "modified"; };
    ed.OnCaretChanged = [&](TQxRichEditorBase *) { log << "caret"; };
    ed.OnSelectionChanged = [&](TQxRichEditorBase *) { log << "selection"; };
    ed.OnToolBarUpdate = [&](TQxRichEditorBase *) { log << "toolbar"; };
    EXPECT_TRUE(ed.DoModified());
    ed.DoChange();
    ed.DoCaretChanged();
    ed.DoSelectionChanged();
    EXPECT_EQ(log.join(' '), QStringLiteral("modified change caret toolbar selection toolbar"));
    EXPECT_EQ(ed.ModifyIndex(), 1);
}

// Only the EndUpdate that brings the nesting back to 0 updates the scroll range. An unmatched
// EndUpdate neither goes below 0 nor triggers an update.
TEST(RichEditorBase, BeginEndUpdateBalance)
{
    FakeRichEditor ed;
    ed.EndUpdate(); // unbalanced
    EXPECT_EQ(ed.UpdateCount(), 0);
    EXPECT_EQ(ed.ScrollRangeUpdates, 0);
    ed.BeginUpdate();
    ed.BeginUpdate();
    EXPECT_EQ(ed.UpdateCount(), 2);
    ed.EndUpdate();
    EXPECT_EQ(ed.UpdateCount(), 1);
    EXPECT_EQ(ed.ScrollRangeUpdates, 0);
    ed.EndUpdate();
    EXPECT_EQ(ed.UpdateCount(), 0);
    EXPECT_EQ(ed.ScrollRangeUpdates, 1);
    ed.EndUpdate();
    EXPECT_EQ(ed.UpdateCount(), 0);
    EXPECT_EQ(ed.ScrollRangeUpdates, 1);
}

// Clear drops the content and the Modified flag, and resets alignment, baseline and font style. It
// keeps the font family and the selection's character indices (1 and 2), while both selection
// elements become null.
TEST(RichEditorBase, ClearEmptiesTheDocumentAndKeepsSelectionChars)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    b.T("ab").SelFrom(1).LB().Pic(2, 2).T("cd").SelTo(2).Caret(1);
    ed.SetSelected(ed.GetElement(2));
    ed.SetModified(true);
    ed.SetAlignment(taCenter);
    ed.SetFontBaseline(tbSubscript);
    // Only the style is changed on a copy of the current font, so the test can tell a style reset
    // apart from a whole-font reset.
    TFont font = ed.GetFont();
    font.Style = fsBold | fsItalic;
    ed.SetFont(font);
    const int scrollUpdates = ed.ScrollRangeUpdates;

    ed.Clear();
    EXPECT_TRUE(ed.IsEmpty());
    EXPECT_FALSE(ed.Modified());
    EXPECT_EQ(ed.Selection()->FromElement(), nullptr);
    EXPECT_EQ(ed.Selection()->ToElement(), nullptr);
    EXPECT_EQ(ed.Selection()->FromChar(), 1);
    EXPECT_EQ(ed.Selection()->ToChar(), 2);
    EXPECT_EQ(ed.Caret()->Element, nullptr);
    EXPECT_EQ(ed.Caret()->CharIndex(), 0);
    EXPECT_EQ(ed.Selected(), nullptr);
    EXPECT_EQ(ed.Alignment(), taLeftJustify);
    EXPECT_EQ(ed.FontBaseline(), tbRegular);
    EXPECT_EQ(ed.GetFont().Style, TFontStyles());
    EXPECT_EQ(ed.GetFont().Family, font.Family);
    EXPECT_GT(ed.ScrollRangeUpdates, scrollUpdates);
}

// Assign copies colours, page size, tab size and bullet spacing. It does not copy line spacing,
// author or content, and a null source leaves the settings as they are.
TEST(RichEditorBase, AssignCopiesSettingsNotTheDocument)
{
    FakeRichEditor source;
    DocBuilder(source).T("keep");
    source.SetHighlightColor(1);
    source.SetHighlightTextColor(2);
    source.SetSelectionColorProperty(3);
    source.SetSelectionTextColor(4);
    source.SetURLColor(5);
    source.SetPageWidth(600);
    source.SetPageHeight(800);
    source.SetTabSize(40);
    source.SetBulletSpacing(6);
    source.SetLineSpacing(9);
    source.SetAuthor("me");

    FakeRichEditor target;
    target.Assign(&source);
    EXPECT_EQ(target.HighlightColor(), 1u);
    EXPECT_EQ(target.HighlightTextColor(), 2u);
    EXPECT_EQ(target.SelectionColor(), 3u);
    EXPECT_EQ(target.SelectionTextColor(), 4u);
    EXPECT_EQ(target.URLColor(), 5u);
    EXPECT_EQ(target.PageWidth(), 600);
    EXPECT_EQ(target.PageHeight(), 800);
    EXPECT_EQ(target.TabSize(), 40);
    EXPECT_EQ(target.BulletSpacing(), 6);
    // The source set 9, but the target keeps its default of 0.
    EXPECT_EQ(target.LineSpacing(), 0);
    EXPECT_TRUE(target.Author().isEmpty());
    EXPECT_TRUE(target.IsEmpty());
    target.Assign(nullptr);
    EXPECT_EQ(target.TabSize(), 40);
}

// SetAutoCorrect takes a copy: an Add made to the list afterwards does not reach the editor, while
// the Active flag set beforehand does.
TEST(RichEditorBase, AutoCorrectPropertyCopies)
{
    FakeRichEditor ed;
    TRichEditorAutoCorrect lists;
    lists.Add("teh", "the");
    lists.Active = false;
    ed.SetAutoCorrect(lists);
    lists.Add("adn", "and");
    EXPECT_EQ(ed.AutoCorrect()->OldValue(), QStringList({"teh"}));
    EXPECT_FALSE(ed.AutoCorrect()->Active);
}

namespace {

struct CountingEngine : IRichEditorRTFEngine {
    // A static counter, because this factory lambda captures nothing.
    static inline int Alive = 0;
    CountingEngine() { ++Alive; }
    ~CountingEngine() override { --Alive; }
};

} // namespace

// Engine lifetime is checked again, this time with a factory that captures no state.
TEST(RichEditorBase, OwnsTheRegisteredRTFEngineForItsLife)
{
    RegisterRTFEngineFactory([] { return std::make_unique<CountingEngine>(); });
    {
        FakeRichEditor ed;
        EXPECT_NE(dynamic_cast<CountingEngine *>(ed.RTFEngine()), nullptr);
        EXPECT_EQ(CountingEngine::Alive, 1);
    }
    EXPECT_EQ(CountingEngine::Alive, 0);
    // An empty factory leaves editors made afterwards without an engine.
    RegisterRTFEngineFactory({});
    FakeRichEditor without;
    EXPECT_EQ(without.RTFEngine(), nullptr);
}
