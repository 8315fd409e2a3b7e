// Caret navigation. Positions are (element, character index) pairs; in a
// run the index counts characters of Text, on any other element 0 is before
// it and 1 after.
#include "richtext/navigation/Navigator.h"

#include "richtext/edit/EditingHelpers.h"
#include "richtext/engine/EditorParts.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include <algorithm>
#include <optional>
#include <tuple>

namespace qx::richtext {

using namespace editing;

namespace {

// Elements the caret stops on when it steps left.
bool isLeftStop(const TREElement *AElement)
{
    // Text runs, line breaks, tabs and picture-like elements; list markers, list starts, list ends
    // and every other element are passed over.
    return ElementIs<TTextElement>(AElement) || ElementIs<TLineBreakElement>(AElement)
           || ElementIs<TTabElement>(AElement) || isPictureLike(AElement);
}

// Stepping right also stops on list markers and list ends; list starts are
// passed.
bool isRightStop(const TREElement *AElement)
{
    // Bullet markers and bullet ends are stops only in this direction, so stepping left passes
    // over them.
    return isLeftStop(AElement) || ElementIs<TBulletElement>(AElement)
           || ElementIs<TBulletEnd>(AElement);
}

bool isListElement(const TREElement *AElement)
{
    // All the list structure elements, which word steps and landings after a break skip over.
    return ElementIs<TBulletStart>(AElement) || ElementIs<TBulletEnd>(AElement)
           || ElementIs<TBulletElement>(AElement);
}

// A word of its own for the word steps: the caret stops before and after it.
bool isWordBox(const TREElement *AElement)
{
    return isPictureLike(AElement) || ElementIs<TTabElement>(AElement);
}

using TRange = std::tuple<TREElement *, int, TREElement *, int>;

TRange rangeOf(const TSelection &ASelection)
{
    // Packs the four range values so that two snapshots can be compared with one != to decide
    // whether DoSelectionChanged must fire.
    return {ASelection.FromElement(), ASelection.FromChar(), ASelection.ToElement(),
            ASelection.ToChar()};
}

void setRange(TSelection &ASelection, TREElement *AFrom, int AFromChar, TREElement *ATo, int AToChar)
{
    // Each setter notifies on its own, so one call can fire OnChange up to four times.
    ASelection.SetFromElement(AFrom);
    ASelection.SetFromChar(AFromChar);
    ASelection.SetToElement(ATo);
    ASelection.SetToChar(AToChar);
}

// The caret's index kept inside its element.
int caretIndexIn(const TQxRichEditorBase &AEditor, const TREElement *AElement)
{
    // Clamps a stale index, e.g. index 9 in an element whose end index is 5 becomes 5.
    return std::clamp(AEditor.Caret()->CharIndex(), 0, endIndex(AElement));
}

// One character left; false when the caret could not move.
bool stepLeft(TQxRichEditorBase &AEditor)
{
    TCaret &caret = *AEditor.Caret();
    // With no live caret element, the caret goes to the first element and this counts as a move;
    // an empty document reports no move.
    TREElement *c = liveCaretElement(AEditor);
    if (!c) {
        if (AEditor.IsEmpty())
            return false;
        placeCaret(caret, AEditor.FirstElement(), 0);
    } else if (const int at = caretIndexIn(AEditor, c); at > 0) {
        // Inside the element, the caret goes one index back, e.g. from 3 to 2.
        placeCaret(caret, c, at - 1);
    } else {
        // At index 0 the walk goes back to the nearest left stop. The loop also ends at the first
        // element even when that is not a stop, so the caret can land there.
        TREElement *p = AEditor.PreviousElement(c);
        while (p && !isLeftStop(p) && AEditor.PreviousElement(p))
            p = AEditor.PreviousElement(p);
        // Only when the caret element itself has no predecessor.
        if (!p)
            return false;
        // The end of a run is the position the caret left, so it lands one
        // character further in.
        placeCaret(caret, p, ElementIs<TTextElement>(p) ? std::max(0, endIndex(p) - 1) : 0);
    }
    caret.EOL = false;
    return true;
}

TREElement *nextRightStop(const TQxRichEditorBase &AEditor, const TREElement *AElement)
{
    // The first element after AElement that stepping right stops on, or null when none follows.
    TREElement *n = AEditor.NextElement(AElement);
    while (n && !isRightStop(n))
        n = AEditor.NextElement(n);
    return n;
}

// One character right; false when the caret could not move.
bool stepRight(TQxRichEditorBase &AEditor)
{
    TCaret &caret = *AEditor.Caret();
    TREElement *c = liveCaretElement(AEditor);
    // EOL is cleared whatever the outcome, even when the caret cannot move.
    caret.EOL = false;
    if (!c) {
        if (AEditor.IsEmpty())
            return false;
        placeCaret(caret, AEditor.FirstElement(), 0);
        return true;
    }
    const int at = caretIndexIn(AEditor, c);
    const int end = endIndex(c);
    // Steps within a run while it has at least two positions left, e.g. from 2 of end 5 to 3. From
    // 4 the caret leaves for the next stop, so a run's end index is reached only at the document's
    // last position.
    if (ElementIs<TTextElement>(c) && at < end - 1) {
        placeCaret(caret, c, at + 1);
        return true;
    }
    TREElement *n = nextRightStop(AEditor, c);
    // No stop follows, so the element itself holds the last position.
    if (!n) {
        // The document's last position is reached in the element itself.
        if (at >= end)
            return false;
        // e.g. from 4 to the end index 5.
        placeCaret(caret, c, at + 1);
        return true;
    }
    // From the end of an element the next position lies inside the next
    // one; from one character before it, at its start.
    const int landing = at >= end ? 1 : 0;
    // A break reached from the previous element's end is skipped to the start of the next stop.
    // When there is none, the caret lands at 1 on the break.
    if (ElementIs<TLineBreakElement>(n) && landing == 1) {
        // After a break is the start of the line below.
        if (TREElement *after = nextRightStop(AEditor, n)) {
            placeCaret(caret, after, 0);
            return true;
        }
    }
    // min keeps the landing inside an element whose end index is 0.
    placeCaret(caret, n, std::min(landing, endIndex(n)));
    return true;
}

// Ctrl+Left.
void wordLeft(TQxRichEditorBase &AEditor)
{
    TCaret &caret = *AEditor.Caret();
    caret.EOL = false;
    TREElement *c = liveCaretElement(AEditor);
    // With no live caret, the caret goes to the document start, or nowhere when the document is
    // empty.
    if (!c) {
        if (!AEditor.IsEmpty())
            placeCaret(caret, AEditor.FirstElement(), 0);
        return;
    }
    const int at = caretIndexIn(AEditor, c);
    auto *run = ElementAs<TTextElement>(c);
    int i = at;
    // Outside a run, or at a run's start, the walk must first find a run.
    if (!run || at == 0) {
        // The walk starts in the nearest text run before the caret, at its
        // end; a picture or tab on the way is a word of its own.
        TREElement *b = (!run && at >= 1) ? c : AEditor.PreviousElement(c);
        // b starts at the caret element itself when the caret is after a non-run; otherwise it
        // starts at the element before. The loop goes back until it finds a run or a word box.
        while (b && !ElementIs<TTextElement>(b) && !isWordBox(b))
            b = AEditor.PreviousElement(b);
        // Nothing usable lies before, so the caret goes to the document's first element.
        if (!b) {
            placeCaret(caret, AEditor.FirstElement(), 0);
            return;
        }
        // A picture or tab found first is the target, with the caret before it.
        if (isWordBox(b)) {
            placeCaret(caret, b, 0);
            return;
        }
        run = ElementAs<TTextElement>(b);
        // The search then starts at that run's end.
        i = int(run->Text.size());
    }
    const QString &text = run->Text;
    // Steps back one, then back over word-end characters, then back over other characters. This
    // stops just after the previous word end, or at 0.
    if (i > 0) {
        --i;
        while (i > 0 && isWordEnd(text.at(i - 1)))
            --i;
        while (i > 0 && !isWordEnd(text.at(i - 1)))
            --i;
    }
    // A position inside the run is the answer; 0 means the word may have begun in earlier runs.
    if (i > 0) {
        placeCaret(caret, run, i);
        return;
    }
    // The word may begin in a run before this one: after the last word end
    // of the nearest run that has one.
    TREElement *last = run;
    // Walks back run by run. ElementAs gives null for a non-run and for null alike, so the loop
    // ends at the first of either.
    for (TREElement *q = AEditor.PreviousElement(run);; q = AEditor.PreviousElement(q)) {
        auto *qrun = ElementAs<TTextElement>(q);
        if (!qrun) {
            // A word that starts after a non-text element starts at the run
            // that follows it.
            placeCaret(caret, last, 0);
            return;
        }
        // k counts the characters up to and including the last word end, so it is the index just
        // after it, or 0 when the run has no word end.
        const qsizetype k = std::distance(
            std::find_if(qrun->Text.rbegin(), qrun->Text.rend(), isWordEnd), qrun->Text.rend());
        if (k > 0) {
            placeCaret(caret, qrun, int(k));
            return;
        }
        // A run without a word end is part of the word, so the word's start moves to this run.
        last = qrun;
    }
}

// The line after a break: its first run or graphic, else the break's end.
void landAfterBreak(TQxRichEditorBase &AEditor, TREElement *ABreak)
{
    TCaret &caret = *AEditor.Caret();
    // Skips list starts, ends and markers after the break.
    TREElement *n = AEditor.NextElement(ABreak);
    while (isListElement(n))
        n = AEditor.NextElement(n);
    // Lands at the start of a run or picture-like element; for anything else the caret stays after
    // the break with EOL set.
    if (ElementIs<TTextElement>(n) || isPictureLike(n)) {
        placeCaret(caret, n, 0);
    } else {
        placeCaret(caret, ABreak, 1);
        caret.EOL = true;
    }
}

// After the first word end at or after AFrom in ARun's text and the word
// ends that follow it; -1 when there is none.
int afterWordEnd(const TTextElement &ARun, int AFrom)
{
    const QString &text = ARun.Text;
    int j = AFrom;
    // Example: for "ab  cd", if the spaces count as word ends and AFrom is 0, j stops at 2, passes
    // both spaces and returns 4.
    while (j < text.size() && !isWordEnd(text.at(j)))
        ++j;
    // No word end at or after AFrom, so the caller moves on.
    if (j >= text.size())
        return -1;
    while (j < text.size() && isWordEnd(text.at(j)))
        ++j;
    return j;
}

// Ctrl+Right.
void wordRight(TQxRichEditorBase &AEditor)
{
    TCaret &caret = *AEditor.Caret();
    caret.EOL = false;
    TREElement *e = liveCaretElement(AEditor);
    if (!e) {
        if (!AEditor.IsEmpty())
            placeCaret(caret, AEditor.FirstElement(), 0);
        return;
    }
    int at = caretIndexIn(AEditor, e);
    // After a non-text element is the start of the next one.
    if (!ElementIs<TTextElement>(e) && at >= 1) {
        // At the last element nothing moves.
        TREElement *n = AEditor.NextElement(e);
        if (!n)
            return;
        e = n;
        at = 0;
    }
    // Before a break is the end of a line: the step goes to the next line.
    if (ElementIs<TLineBreakElement>(e)) {
        landAfterBreak(AEditor, e);
        return;
    }
    // Passes list structure, but stops on its last element when the document ends there.
    while (isListElement(e) && AEditor.NextElement(e)) {
        e = AEditor.NextElement(e);
        at = 0;
    }
    if (ElementIs<TLineBreakElement>(e)) {
        landAfterBreak(AEditor, e);
        return;
    }
    // A picture or tab is stepped over whole: the caret goes to the start of the next element, or
    // after this one when it is last.
    if (isWordBox(e)) {
        if (TREElement *n = AEditor.NextElement(e))
            placeCaret(caret, n, 0);
        else
            placeCaret(caret, e, 1);
        return;
    }
    if (auto *run = ElementAs<TTextElement>(e)) {
        // A later word end in this run ends the step. Otherwise the caret is parked at the run's
        // end and the search goes on.
        if (const int j = afterWordEnd(*run, at); j >= 0) {
            placeCaret(caret, run, j);
            return;
        }
        placeCaret(caret, run, endIndex(run));
    }
    // Later runs are searched from their start. The first picture-like element puts the caret
    // after it, and the first break moves to the next line. Tabs and list elements are passed. If
    // nothing is found, the caret keeps its last placement.
    for (TREElement *q = AEditor.NextElement(e); q; q = AEditor.NextElement(q)) {
        if (auto *qrun = ElementAs<TTextElement>(q)) {
            if (const int j = afterWordEnd(*qrun, 0); j >= 0) {
                placeCaret(caret, qrun, j);
                return;
            }
        } else if (isPictureLike(q)) {
            placeCaret(caret, q, 1);
            return;
        } else if (ElementIs<TLineBreakElement>(q)) {
            landAfterBreak(AEditor, q);
            return;
        }
    }
}

} // namespace

// ---- keyboard ------------------------------------------------------------------------

bool TNavigator::KeyDown(int Key, QChar KeyChar, TShiftState Shift)
{
    // A read-only editor handles no key, not even navigation, and reports it unhandled.
    if (FEditor.IsReadOnly())
        return false;
    FEditor.EnsureCaret();
    FParts.Painter.SetDoCaret(true);
    // Only keys that produce a character, other than the IME process key, pause the caret blink.
    if (!KeyChar.isNull() && Key != vk::ProcessKey)
        FEditor.PauseCaretBlink();
    // The codes are 0 none, 1 Shift, 2 Ctrl and 3 Shift+Ctrl, as the key table's bits show.
    const int modifier = ModifierCode(Shift);
    // Navigation and editing keys go to NavigateKey with any modifier; the key table decides which
    // combinations act.
    switch (Key) {
    case vk::Prior:
    case vk::Next:
    case vk::Left:
    case vk::Right:
    case vk::Delete:
    case vk::End:
    case vk::Home:
    case vk::Up:
    case vk::Down:
    case vk::Insert:
        FEditor.NavigateKey(Key, modifier);
        return true;
    default:
        break;
    }
    // Only bare Ctrl reaches the table from here, although the table's B, I, U, E, L and R rows
    // accept every modifier.
    if (modifier == 2 && Key >= vk::A && Key <= vk::Z
        && QStringView(u"ABCEILRUVXYZ").contains(QChar(Key))) {
        FEditor.NavigateKey(Key, modifier);
        return true;
    }
    if (Key == vk::Return) {
        // Single-line editors leave Return unhandled.
        if (FEditor.IsSingleLine())
            return false;
        const bool shift = Shift.testFlag(ssShift);
        TBulletType type = btNone;
        int index = 0;
        int indent = 0;
        // Shift+Return always inserts a break, with shift as the first argument. A plain Return
        // inside a bullet list continues the list with its type and indent.
        if (shift || !FEditor.IsCaretInBulletList(type, index, indent))
            FEditor.InsertParagraphBreak(shift, 0, false);
        else
            FEditor.ContinueList(type, indent);
        FEditor.DoChange();
        return true;
    }
    // The space key, a typed space or the ideographic space U+3000 all insert an ASCII space.
    if (Key == vk::Space || KeyChar == u' ' || KeyChar == QChar(0x3000)) {
        FEditor.InsertChar(QChar(u' '));
        return true;
    }
    if (Key == vk::Back) {
        FEditor.DeleteBackward();
        return true;
    }
    // Control characters and Ctrl shortcuts never type.
    if (KeyChar.isNull() || KeyChar.unicode() < 0x20 || KeyChar.unicode() == 0x7F || modifier == 2)
        return false;
    // While a composition is under way, the key calls DropCompositionChar instead of inserting
    // KeyChar.
    if (FCompositionLength > 0)
        FEditor.DropCompositionChar();
    else
        FEditor.InsertChar(KeyChar);
    return true;
}

void TNavigator::DropCompositionChar()
{
    // The composition ends at the caret in the caret's run.
    auto *run = ElementAs<TTextElement>(Core().LiveCaretElement());
    const int at = Caret().CharIndex();
    // Acts only when a run holds the caret and a character lies before it, e.g. at index 3 the
    // character at 2 is removed and the caret goes to 2.
    if (run && at > 0 && at <= run->Text.size()) {
        run->Text.remove(at - 1, 1);
        Core().Changed(run);
        Caret().SetCharIndex(at - 1);
        FEditor.CaretToSelection();
    }
    // The count drops by one even when nothing was removed, and never goes below 0.
    FCompositionLength = std::max(0, FCompositionLength - 1);
    FEditor.RefreshContent();
}

// ---- the navigation worker and its key table ---------------------------------------------

namespace {

// Modifier codes as bits of a key table row.
constexpr unsigned None = 1u << 0;
constexpr unsigned Shift = 1u << 1;
constexpr unsigned Ctrl = 1u << 2;
constexpr unsigned ShiftCtrl = 1u << 3;
// A row with Any accepts all four modifier codes.
constexpr unsigned Any = None | Shift | Ctrl | ShiftCtrl;

} // namespace

// Rows are searched in order and the first row with the key and the modifier's bit wins, so End
// and Home split into line and document moves by modifier. A combination that no row accepts, such
// as Ctrl+Up, does nothing.
const TNavigator::TKeyBinding TNavigator::KeyTable[] = {
    {vk::Prior, Any, &TNavigator::PageUp},
    {vk::Next, Any, &TNavigator::PageDown},
    {vk::End, None | Shift, &TNavigator::LineEnd},
    {vk::End, Ctrl | ShiftCtrl, &TNavigator::DocumentEnd},
    {vk::Home, None | Shift, &TNavigator::LineHome},
    {vk::Home, Ctrl | ShiftCtrl, &TNavigator::DocumentHome},
    {vk::Left, Any, &TNavigator::Horizontal},
    {vk::Right, Any, &TNavigator::Horizontal},
    {vk::Up, None | Shift, &TNavigator::LineUp},
    {vk::Down, None | Shift, &TNavigator::LineDown},
    {vk::Insert, Ctrl, &TNavigator::CopyShortcut},
    {vk::Insert, Shift, &TNavigator::PasteShortcut},
    {vk::Delete, Any, &TNavigator::DeleteShortcut},
    {'A', Ctrl, &TNavigator::SelectAllShortcut},
    {'B', Any, &TNavigator::FontStyleShortcut},
    {'I', Any, &TNavigator::FontStyleShortcut},
    {'U', Any, &TNavigator::FontStyleShortcut},
    {'E', Any, &TNavigator::AlignmentShortcut},
    {'L', Any, &TNavigator::AlignmentShortcut},
    {'R', Any, &TNavigator::AlignmentShortcut},
    {'C', Ctrl, &TNavigator::CopyShortcut},
    {'V', Ctrl, &TNavigator::PasteShortcut},
    {'X', Ctrl, &TNavigator::CutShortcut},
    {'Y', Ctrl, &TNavigator::UndoRedoShortcut},
    {'Z', Ctrl, &TNavigator::UndoRedoShortcut},
};

void TNavigator::NavigateKey(int Key, int Modifier)
{
    TSelection &selection = Selection();
    // Snapshots of the selection and caret, compared at the end to decide which change events
    // fire.
    const TRange before = rangeOf(selection);
    TREElement *const caretBefore = Caret().Element;
    const int indexBefore = Caret().CharIndex();

    TKeyStroke key;
    key.Key = Key;
    key.Modifier = Modifier;
    // Shift and Shift+Ctrl extend the selection.
    key.Extend = Modifier == 1 || Modifier == 3;
    key.HadSelection = FEditor.HasSelection();
    // With no selection at all, it is first collapsed onto the caret so that an anchor exists.
    if (!selection.FromElement() && !selection.ToElement())
        FEditor.CaretToSelection();
    // The end an extended selection keeps.
    key.Anchor = Core().Live(selection.FromElement());
    key.AnchorChar = selection.FromChar();
    // A stale or missing anchor falls back to the first element at index 0.
    if (!key.Anchor) {
        key.Anchor = Core().First();
        key.AnchorChar = 0;
    }
    FEditor.RepaintIfModified();
    History().SetDoUndo(true);
    // The client size is read once and shared with the key's handler.
    key.Client = FEditor.GetClientSize();

    // Codes outside 0 to 3 map to no bit, so no row matches.
    const unsigned modifierBit = Modifier >= 0 && Modifier <= 3 ? 1u << Modifier : 0;
    for (const TKeyBinding &binding : KeyTable)
        if (binding.Key == Key && (binding.Modifiers & modifierBit)) {
            (this->*binding.Action)(key);
            break;
        }

    // FDefaultChanged is reset after every key except the formatting shortcuts, which set
    // KeepDefaults.
    if (!key.KeepDefaults)
        Settings().FDefaultChanged = false;
    // Caret and selection events each fire at most once per key, however many changes the handler
    // made along the way.
    if (Caret().Element != caretBefore || Caret().CharIndex() != indexBefore)
        FEditor.DoCaretChanged();
    if (rangeOf(selection) != before)
        FEditor.DoSelectionChanged();
}

// ---- what the keys share -------------------------------------------------------------------

void TNavigator::Finish(const TKeyStroke &AKey, bool AExtend)
{
    // Extending puts the anchor in From and the caret in To, so a selection made backwards keeps
    // To before From. Otherwise the selection collapses onto the caret.
    if (AExtend)
        setRange(Selection(), AKey.Anchor, AKey.AnchorChar, Caret().Element, Caret().CharIndex());
    else
        FEditor.CaretToSelection();
}

QPoint TNavigator::CaretOnScreen()
{
    // Places the caret first so that XY is current, then converts it to viewport pixels.
    FParts.Layout.PlaceCaret(false);
    const QPointF view = FEditor.GetViewportPosition();
    return QPoint(LayoutPixels(Caret().XY.x() - view.x()), LayoutPixels(Caret().XY.y() - view.y()));
}

void TNavigator::MoveTo(int AX, int AY)
{
    // Moves the caret to a point; the selected flag the call reports is ignored.
    bool unused = false;
    FEditor.XYToCaret(AX, AY, false, unused);
}

QPoint TNavigator::ScrollLimit()
{
    // The scroll offsets the content allows: its size beyond the client area.
    const QSize content = FEditor.CalcContentSize(false);
    const QSizeF client = FEditor.GetClientSize();
    // Content smaller than the client on an axis allows no scroll on it.
    return QPoint(std::max(0, LayoutPixels(content.width() - client.width())),
                  std::max(0, LayoutPixels(content.height() - client.height())));
}

void TNavigator::ScrollWithin(TKeyStroke &AKey, double AX, double AY)
{
    // The limit is computed once per key stroke and reused by later scrolls in the same handler.
    if (!AKey.Limit)
        AKey.Limit = ScrollLimit();
    // Clamps the target into 0..limit on each axis, e.g. a y of -300 becomes 0.
    const QPointF target(std::clamp(AX, 0.0, double(AKey.Limit->x())),
                         std::clamp(AY, 0.0, double(AKey.Limit->y())));
    // Skips the viewport change when the view is already there.
    if (target != FEditor.GetViewportPosition())
        FEditor.SetViewportPosition(target);
}

// ---- the keys ---------------------------------------------------------------------------------

void TNavigator::PageUp(TKeyStroke &AKey)
{
    // Each key handler holds the layout through THold for its whole run.
    const TLayoutEngine::THold hold(FParts.Layout);
    // The caret's screen spot is taken before scrolling, so MoveTo then finds whatever lies under
    // that spot after the scroll.
    const QPoint at = CaretOnScreen();
    const QPointF view = FEditor.GetViewportPosition();
    // Already at the top, the caret goes to the first row, just inside the margins.
    if (view.y() > 0) {
        ScrollWithin(AKey, view.x(), view.y() - AKey.Client.height());
        MoveTo(at.x(), at.y());
    } else {
        MoveTo(FEditor.LeftMargin(), FEditor.TopMargin() + 2);
    }
    Finish(AKey, AKey.Extend);
}

void TNavigator::PageDown(TKeyStroke &AKey)
{
    const TLayoutEngine::THold hold(FParts.Layout);
    // The limit is fetched first because the test below needs it.
    AKey.Limit = ScrollLimit();
    const QPoint at = CaretOnScreen();
    const QPointF view = FEditor.GetViewportPosition();
    if (view.y() < AKey.Limit->y()) {
        ScrollWithin(AKey, view.x(), view.y() + AKey.Client.height());
        // The target is one line height below the old screen spot.
        MoveTo(at.x(), LayoutAdd(at.y(), Caret().LH));
    } else {
        // At the bottom, the target is the point just inside the client area's lower right corner.
        MoveTo(LayoutPixels(AKey.Client.width()) - 1, LayoutPixels(AKey.Client.height()) - 1);
    }
    Finish(AKey, AKey.Extend);
}

void TNavigator::LineEnd(TKeyStroke &AKey)
{
    const TLayoutEngine::THold hold(FParts.Layout);
    // Scrolls as far right as allowed; the request of 1000 is clamped to the limit.
    ScrollWithin(AKey, 1000, FEditor.GetViewportPosition().y());
    const QPoint at = CaretOnScreen();
    // Aims just inside the right edge, 4 pixels below the caret's top, so the hit falls in the
    // caret's row.
    MoveTo(LayoutPixels(AKey.Client.width()) - FEditor.LeftMargin() - 4, LayoutAdd(at.y(), 4));
    Caret().EOL = true;
    TREElement *c = Core().LiveCaretElement();
    // Modifier 1 is Shift alone; Ctrl+Shift+End goes to DocumentEnd through the table.
    if (AKey.Modifier == 1 && !AKey.HadSelection && ElementIs<TLineBreakElement>(c)) {
        // Selecting to the row's end must not take its break along.
        if (TREElement *p = Core().Previous(c))
            Core().PlaceCaret(p, endIndex(p));
    }
    // Only Shift extends; plain End collapses the selection onto the caret.
    Finish(AKey, AKey.Modifier == 1);
}

void TNavigator::DocumentEnd(TKeyStroke &AKey)
{
    const TLayoutEngine::THold hold(FParts.Layout);
    // Only bare Ctrl clears the selection and scrolls; Ctrl+Shift keeps the anchor and extends
    // from it. MaxLayoutLength is clamped to the scroll limit.
    if (AKey.Modifier == 2) {
        FEditor.ClearSelection();
        ScrollWithin(AKey, 0, MaxLayoutLength);
    }
    if (TREElement *last = Core().Last())
        Core().PlaceCaret(last, endIndex(last));
    Caret().EOL = false;
    if (AKey.Modifier == 3)
        Finish(AKey, true);
    FEditor.RefreshContent();
}

void TNavigator::LineHome(TKeyStroke &AKey)
{
    const TLayoutEngine::THold hold(FParts.Layout);
    // Scrolls fully left first, then aims at the left margin in the caret's row.
    ScrollWithin(AKey, 0, FEditor.GetViewportPosition().y());
    const QPoint at = CaretOnScreen();
    MoveTo(FEditor.LeftMargin(), LayoutAdd(at.y(), 4));
    Caret().EOL = false;
    Finish(AKey, AKey.Modifier == 1);
}

void TNavigator::DocumentHome(TKeyStroke &AKey)
{
    const TLayoutEngine::THold hold(FParts.Layout);
    if (AKey.Modifier == 2) {
        FEditor.ClearSelection();
        ScrollWithin(AKey, 0, 0);
    }
    if (TREElement *first = Core().First())
        Core().PlaceCaret(first, 0);
    Caret().EOL = false;
    if (AKey.Modifier == 3)
        Finish(AKey, true);
    FEditor.RefreshContent();
}

void TNavigator::Horizontal(TKeyStroke &AKey)
{
    const TLayoutEngine::THold hold(FParts.Layout);
    const bool left = AKey.Key == vk::Left;
    // Ctrl and Ctrl+Shift move by words.
    const bool word = AKey.Modifier >= 2;
    if (word)
        left ? wordLeft(FEditor) : wordRight(FEditor);
    else
        left ? stepLeft(FEditor) : stepRight(FEditor);
    Finish(AKey, AKey.Extend);
    FEditor.RefreshContent();
    // The caret is placed again after the refresh, so XY follows the new layout before the view is
    // adjusted.
    FParts.Layout.PlaceCaret(true);
    // Keeps the caret in view, with the margin beside it.
    const QPointF view = FEditor.GetViewportPosition();
    const QPoint caret = Caret().XY;
    const int lm = FEditor.LeftMargin();
    const int tm = FEditor.TopMargin();
    double x = view.x();
    double y = view.y();
    // Moving left only scrolls back or up, and moving right only forward or down, each keeping a
    // margin's width between the caret and the edge. E.g. caret x 530, margin 10, client width
    // 500, view x 0: 530 >= 490, so x becomes 40.
    if (left) {
        if (caret.x() - lm < view.x())
            x = caret.x() - lm;
        if (caret.y() - tm < view.y())
            y = caret.y() - tm;
    } else {
        if (caret.x() - view.x() >= AKey.Client.width() - lm)
            x = caret.x() + lm - AKey.Client.width();
        if (caret.y() + Caret().LH - view.y() >= AKey.Client.height() - tm)
            y = caret.y() + Caret().LH + tm - AKey.Client.height();
    }
    if (x != view.x() || y != view.y())
        ScrollWithin(AKey, x, y);
}

void TNavigator::LineUp(TKeyStroke &AKey)
{
    const TLayoutEngine::THold hold(FParts.Layout);
    const QPoint at = CaretOnScreen();
    // Within 4 pixels of the view's top the key does nothing, not even Finish.
    if (at.y() - 4 < 0)
        return;
    // Aims 4 pixels above the caret's top, inside the row above.
    MoveTo(at.x(), at.y() - 4);
    Caret().EOL = false;
    Finish(AKey, AKey.Extend);
    const QPoint now = CaretOnScreen();
    // When the new row comes too near the top margin, the view scrolls up by one line height.
    if (now.y() - Caret().LH - 4 < FEditor.TopMargin()) {
        const QPointF view = FEditor.GetViewportPosition();
        ScrollWithin(AKey, view.x(), view.y() - Caret().LH);
    }
}

void TNavigator::LineDown(TKeyStroke &AKey)
{
    const TLayoutEngine::THold hold(FParts.Layout);
    const QPoint at = CaretOnScreen();
    const int height = Caret().LH;
    // Aims a line and a quarter below the caret's top, e.g. caret top 100 with line height 20
    // gives 125.
    MoveTo(at.x(), LayoutAdd(at.y(), height + height / 4));
    Caret().EOL = false;
    Finish(AKey, AKey.Extend);
    const QPoint now = CaretOnScreen();
    // Scrolls down one line when the caret's row plus another line and 4 pixels would pass the
    // control's bottom.
    if (now.y() + 2 * Caret().LH + 4 > FEditor.GetControlSize().height()) {
        const QPointF view = FEditor.GetViewportPosition();
        ScrollWithin(AKey, view.x(), view.y() + Caret().LH);
    }
}

void TNavigator::CopyShortcut(TKeyStroke &)
{
    CopyKey();
}

void TNavigator::CutShortcut(TKeyStroke &)
{
    CutKey();
}

void TNavigator::PasteShortcut(TKeyStroke &)
{
    PasteKey();
}

void TNavigator::DeleteShortcut(TKeyStroke &AKey)
{
    DeleteKey(AKey.Modifier);
}

void TNavigator::SelectAllShortcut(TKeyStroke &)
{
    SelectAll();
}

void TNavigator::FontStyleShortcut(TKeyStroke &AKey)
{
    // Marked before the setting is checked, so the default format is kept even when the shortcuts
    // are off.
    AKey.KeepDefaults = true;
    if (!Settings().FAllowFormatShortCuts)
        return;
    // Toggles against the selection's current state.
    if (AKey.Key == 'B')
        FEditor.SetSelectionBold(!FEditor.IsSelectionBold());
    else if (AKey.Key == 'I')
        FEditor.SetSelectionItalic(!FEditor.IsSelectionItalic());
    else
        FEditor.SetSelectionUnderline(!FEditor.IsSelectionUnderline());
    FEditor.DoChange();
}

void TNavigator::AlignmentShortcut(TKeyStroke &AKey)
{
    AKey.KeepDefaults = true;
    if (!Settings().FAllowFormatShortCuts)
        return;
    // E centres, L left-justifies and R right-justifies.
    FEditor.SetSelectionAttribute(AKey.Key == 'E'   ? taCenter
                                  : AKey.Key == 'L' ? taLeftJustify
                                                    : taRightJustify);
    FEditor.DoChange();
}

void TNavigator::UndoRedoShortcut(TKeyStroke &AKey)
{
    // Y redoes and Z undoes.
    AKey.Key == 'Y' ? FEditor.Redo() : FEditor.Undo();
    FEditor.DoChange();
}

// ---- the keys that edit or reach the clipboard ------------------------------------------------

void TNavigator::DeleteKey(int AModifier)
{
    TContentCore &core = Core();
    // Shift+Delete copies first, so it acts as a cut.
    if (AModifier == 1)
        CopyKey();
    // A selected picture-like element is deleted on its own, before any text selection is
    // considered.
    if (isPictureLike(core.Live(core.Selected()))) {
        FEditor.DeleteSelected();
        return;
    }
    if (FEditor.HasSelection()) {
        FEditor.DeleteSelection();
        return;
    }
    auto *run = ElementAs<TTextElement>(core.LiveCaretElement());
    // The error flag is read before deleting. Afterwards the run may be gone, and Live then
    // decides whether its remaining text or an empty string is reported.
    const bool wasError = run && run->Error;
    FEditor.DeleteChar();
    if (wasError) {
        const TREElement *live = core.Live(run);
        FParts.Spelling.FireCorrectWord(run, live ? live->Text : QString());
    }
}

void TNavigator::CopyKey()
{
    TREElement *selected = Core().Live(Core().Selected());
    // An owned picture goes to the clipboard as a bitmap. Other picture-like elements copy
    // nothing, and anything else copies the text selection.
    if (auto *picture = ElementAs<TPictureElement>(selected))
        FEditor.CopyBitmapToClipboard(picture->Picture());
    else if (!isPictureLike(selected))
        FEditor.CopyToClipboard();
}

void TNavigator::CutKey()
{
    TREElement *selected = Core().Live(Core().Selected());
    // Other picture-like elements are deleted without copying; text is cut only when a selection
    // exists.
    if (auto *picture = ElementAs<TPictureElement>(selected)) {
        FEditor.CopyBitmapToClipboard(picture->Picture());
        FEditor.DeleteSelected();
    } else if (isPictureLike(selected)) {
        FEditor.DeleteSelected();
    } else if (FEditor.HasSelection()) {
        FEditor.CopyToClipboard();
        FEditor.DeleteSelection();
    }
}

void TNavigator::PasteKey()
{
    // Clearing the marker first means that a marker found afterwards can only come from this
    // paste; the caret then goes to that element's end.
    Core().SetLastElement(nullptr);
    FEditor.PasteFromClipboard();
    if (TREElement *pasted = Core().Live(Core().LastElement())) {
        Core().PlaceCaret(pasted, endIndex(pasted));
        FEditor.CaretToSelection();
    }
}

// ---- caret -----------------------------------------------------------------------------

bool TNavigator::MoveCaretLeft()
{
    // When the caret cannot step, returns false without touching the selection or the view.
    if (!stepLeft(FEditor))
        return false;
    FEditor.CaretToSelection();
    FEditor.RefreshContent();
    return true;
}

void TNavigator::ClearCaret()
{
    Core().PlaceCaret(nullptr, 0);
}

void TNavigator::SetCaret(TCaretPosition APosition)
{
    TContentCore &core = Core();
    // An empty document only gets EnsureCaret. Any position other than cpBeginDoc goes to the
    // document end.
    if (core.IsEmpty()) {
        core.EnsureCaret();
        return;
    }
    if (APosition == cpBeginDoc)
        core.PlaceCaret(core.First(), 0);
    else
        core.PlaceCaret(core.Last(), endIndex(core.Last()));
    Caret().EOL = false;
    FEditor.CaretToSelection();
}

void TNavigator::SetCaret(int CharPos)
{
    // Negative offsets are ignored. The caret follows the new selection start only when that
    // element is live.
    if (Core().IsEmpty() || CharPos < 0)
        return;
    FEditor.SetSelStart(CharPos);
    if (!Core().Live(Selection().FromElement()))
        return;
    Core().SelectionToCaret();
    Caret().EOL = false;
    FEditor.CaretToSelection();
}

void TNavigator::GotoLineBegin()
{
    // Goes to the start of the caret's element, not of its displayed row.
    if (TREElement *c = Core().LiveCaretElement())
        Core().PlaceCaret(c, 0);
    Caret().EOL = false;
    FEditor.CaretToSelection();
    FEditor.RefreshContent();
}

void TNavigator::GotoLineEnd()
{
    // Goes to the end of the caret's element and leaves EOL as it was.
    if (TREElement *c = Core().LiveCaretElement())
        Core().PlaceCaret(c, endIndex(c));
    FEditor.CaretToSelection();
    FEditor.RefreshContent();
}

void TNavigator::GotoTextBegin()
{
    if (TREElement *first = Core().First())
        Core().PlaceCaret(first, 0);
    // Ends through the same steps as GotoTextEnd.
    GoneToTextEnd();
}

void TNavigator::GotoTextEnd()
{
    // The last element's text length: before a last line break or picture,
    // after the displayed text of a last run.
    if (TREElement *last = Core().Last())
        Core().PlaceCaret(last, last->TextLength());
    GoneToTextEnd();
}

void TNavigator::GoneToTextEnd()
{
    Caret().EOL = false;
    FEditor.CaretToSelection();
    FEditor.ScrollToCaret();
    FEditor.RefreshContent();
}

void TNavigator::XYToCaret(double X, double Y, bool TestSelection, bool &IsSelected)
{
    IsSelected = false;
    const TLayoutEngine::TCaretHit hit = FParts.Layout.CaretAt(X, Y);
    // In hit-test mode the caret and the selection stay as they are.
    if (TestSelection) {
        IsSelected = hit.Selected;
        return;
    }
    TCaret &caret = Caret();
    const TSelection &s = Selection();
    TREElement *const oldElement = caret.Element;
    const int oldIndex = caret.CharIndex();
    const TRange oldSelection = rangeOf(s);
    // Item maps the hit's element index to the element.
    caret.Element = Core().Item(hit.Element);
    caret.SetCharIndex(hit.CharIndex);
    FEditor.CaretToSelection();
    FEditor.RefreshContent();
    // As in NavigateKey, each event fires only when its snapshot differs.
    if (caret.Element != oldElement || caret.CharIndex() != oldIndex)
        FEditor.DoCaretChanged();
    if (rangeOf(s) != oldSelection)
        FEditor.DoSelectionChanged();
}

// ---- selection -------------------------------------------------------------------------

void TNavigator::SelectAll()
{
    TContentCore &core = Core();
    if (core.IsEmpty())
        return;
    // Spans from the first element at 0 to the last element's end index; no selection event fires
    // here.
    setRange(Selection(), core.First(), 0, core.Last(), endIndex(core.Last()));
}

void TNavigator::SelectElement(TREElement *AElement)
{
    if (!Core().Live(AElement))
        return;
    // An element that is not live is ignored.
    setRange(Selection(), AElement, 0, AElement, endIndex(AElement));
}

void TNavigator::SelectText(int FromChar, int ALength)
{
    TContentCore &core = Core();
    if (core.IsEmpty())
        return;
    // Plain-text offsets: CR LF for a break, the Text of anything else.
    auto width = [](const TREElement *AElement) {
        // A break counts 2 and anything else its Text length, e.g. "ab", a break, "cd" totals 6.
        return ElementIs<TLineBreakElement>(AElement) ? 2 : int(AElement->Text.size());
    };
    qint64 total = 0;
    for (const auto &element : core.Context().Content())
        total += width(element.get());
    // Both ends are clamped into 0..total; a negative length gives an end before the start.
    const qint64 from = std::clamp<qint64>(FromChar, 0, total);
    const qint64 to = std::clamp<qint64>(from + ALength, 0, total);
    // A start on a boundary belongs to the later element, an end to the
    // earlier one, as SelStart and SelLength place them.
    auto locate = [&](qint64 AOffset, bool AStart) {
        qint64 start = 0;
        const int last = core.Count() - 1;
        for (int i = 0; i <= last; ++i) {
            TREElement *element = core.Item(i);
            const qint64 end = start + width(element);
            // With widths 2, 2, 2 and offset 2, a start lands at index 0 of the break, and an end
            // at index 2 of "ab". The last element takes any offset beyond the others.
            if ((AStart ? AOffset < end : AOffset <= end) || i == last)
                return std::make_pair(element, int(std::min(AOffset - start, qint64(endIndex(element)))));
            start = end;
        }
        return std::make_pair(core.Last(), 0);
    };
    const auto [fromElement, fromChar] = locate(from, true);
    const auto [toElement, toChar] = locate(to, false);
    TSelection &selection = Selection();
    const TRange before = rangeOf(selection);
    setRange(selection, fromElement, fromChar, toElement, toChar);
    if (rangeOf(selection) != before)
        FEditor.DoSelectionChanged();
}

void TNavigator::UpdateSelectionPoint(bool LeftSel, int &X, int &Y)
{
    TSelection &selection = Selection();
    TCaret &caret = Caret();
    const TRange before = rangeOf(selection);
    bool unused = false;
    // The caret moves to the point. LeftSel picks which stored end, From or To, takes the caret's
    // place; the other end keeps its old value.
    FEditor.XYToCaret(X, Y, false, unused);
    TREElement *c = caret.Element;
    const int at = caret.CharIndex();
    if (LeftSel)
        setRange(selection, c, at, std::get<2>(before), std::get<3>(before));
    else
        setRange(selection, std::get<0>(before), std::get<1>(before), c, at);
    // The point stands under the row of the end it marks, where the caret
    // would stand at that end.
    const bool forward = FEditor.IsSelectionForward();
    // The marked end is the start in document order for LeftSel and the end in document order
    // otherwise, whichever field holds it.
    const bool fromEnd = LeftSel == forward;
    TREElement *element = fromEnd ? selection.FromElement() : selection.ToElement();
    const int index = fromEnd ? selection.FromChar() : selection.ToChar();
    // The caret is borrowed to place that end and is then restored with its position and line
    // height, so only the selection's XY field keeps the result.
    const QPoint caretXY = caret.XY;
    const int caretLH = caret.LH;
    caret.Element = element;
    caret.SetCharIndex(index);
    FParts.Layout.PlaceCaret(true);
    const QPointF view = FEditor.GetViewportPosition();
    // The point lies at the row's bottom: the end's top plus its line height, in viewport pixels.
    const QPoint point(LayoutPixels(caret.XY.x() - view.x()),
                       LayoutPixels(LayoutAdd(caret.XY.y(), caret.LH) - view.y()));
    caret.Element = c;
    caret.SetCharIndex(at);
    caret.XY = caretXY;
    caret.LH = caretLH;
    (fromEnd ? selection.FromXY : selection.ToXY) = point;
    // X and Y hand the point back to the caller.
    X = point.x();
    Y = point.y();
}

} // namespace qx::richtext
