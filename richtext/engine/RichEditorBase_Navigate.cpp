// Caret navigation: the keyboard dispatch, the navigation worker with its
// character and word steps, line and document jumps, and the selection
// setters. Positions are (element, character index) pairs; in a run the index
// counts characters of Text, on any other element 0 is before it and 1 after.
#include "richtext/engine/RichEditorBase.h"

#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/engine/RichEditorBase_InsertHelpers.h"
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
    // Picture-like elements count as stops; list starts, markers and ends are passed over when
    // stepping left.
    return ElementIs<TTextElement>(AElement) || ElementIs<TLineBreakElement>(AElement)
           || ElementIs<TTabElement>(AElement) || isPictureLike(AElement);
}

// Stepping right also stops on list markers and list ends; list starts are
// passed.
bool isRightStop(const TREElement *AElement)
{
    return isLeftStop(AElement) || ElementIs<TBulletElement>(AElement)
           || ElementIs<TBulletEnd>(AElement);
}

// The list structure that the word steps and landAfterBreak walk past.
bool isListElement(const TREElement *AElement)
{
    return ElementIs<TBulletStart>(AElement) || ElementIs<TBulletEnd>(AElement)
           || ElementIs<TBulletElement>(AElement);
}

// A word of its own for the word steps: the caret stops before and after it.
bool isWordBox(const TREElement *AElement)
{
    return isPictureLike(AElement) || ElementIs<TTabElement>(AElement);
}

using TRange = std::tuple<TREElement *, int, TREElement *, int>;

// The selection's two ends as one comparable value, so that a change event is raised only when it
// differs.
TRange rangeOf(const TSelection &ASelection)
{
    return {ASelection.FromElement(), ASelection.FromChar(), ASelection.ToElement(),
            ASelection.ToChar()};
}

void setRange(TSelection &ASelection, TREElement *AFrom, int AFromChar, TREElement *ATo, int AToChar)
{
    ASelection.SetFromElement(AFrom);
    ASelection.SetFromChar(AFromChar);
    ASelection.SetToElement(ATo);
    ASelection.SetToChar(AToChar);
}

// The caret's index kept inside its element.
int caretIndexIn(const TQxRichEditorBase &AEditor, const TREElement *AElement)
{
    // endIndex is the element's last position, so a stale caret index past it is pulled back to
    // that end.
    return std::clamp(AEditor.Caret()->CharIndex(), 0, endIndex(AElement));
}

// One character left; false when the caret could not move.
bool stepLeft(TQxRichEditorBase &AEditor)
{
    TCaret &caret = *AEditor.Caret();
    TREElement *c = liveCaretElement(AEditor);
    // With no live caret element the step only places the caret at the document's start.
    if (!c) {
        if (AEditor.IsEmpty())
            return false;
        placeCaret(caret, AEditor.FirstElement(), 0);
    } else if (const int at = caretIndexIn(AEditor, c); at > 0) {
        placeCaret(caret, c, at - 1);
    } else {
        // E.g. from index 0 of a run that follows the run "abc", the caret lands at index 2 of
        // "abc", since index 3 there is the spot it left.
        TREElement *p = AEditor.PreviousElement(c);
        // The walk stops at the first element even when that is no stop, so p ends null only when
        // c has no element before it.
        while (p && !isLeftStop(p) && AEditor.PreviousElement(p))
            p = AEditor.PreviousElement(p);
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
    // EOL is cleared on every call, even when the caret cannot move.
    caret.EOL = false;
    if (!c) {
        if (AEditor.IsEmpty())
            return false;
        placeCaret(caret, AEditor.FirstElement(), 0);
        return true;
    }
    const int at = caretIndexIn(AEditor, c);
    const int end = endIndex(c);
    // A run's end and the next stop's start are one spot, so in "abc" the steps go 0, 1, 2 and
    // then to index 0 of the next stop, never to 3.
    if (ElementIs<TTextElement>(c) && at < end - 1) {
        placeCaret(caret, c, at + 1);
        return true;
    }
    TREElement *n = nextRightStop(AEditor, c);
    // At the last stop the caret steps on to the element's own end, then stops.
    if (!n) {
        // The document's last position is reached in the element itself.
        if (at >= end)
            return false;
        placeCaret(caret, c, at + 1);
        return true;
    }
    // From the end of an element the next position lies inside the next
    // one; from one character before it, at its start.
    const int landing = at >= end ? 1 : 0;
    // From a run's end straight onto a break, the caret goes past the break; with no stop after
    // it, it falls through to the break's index 1.
    if (ElementIs<TLineBreakElement>(n) && landing == 1) {
        // After a break is the start of the line below.
        if (TREElement *after = nextRightStop(AEditor, n)) {
            placeCaret(caret, after, 0);
            return true;
        }
    }
    // The min keeps index 0 for an element whose endIndex is 0, such as an empty run.
    placeCaret(caret, n, std::min(landing, endIndex(n)));
    return true;
}

// Ctrl+Left.
void wordLeft(TQxRichEditorBase &AEditor)
{
    TCaret &caret = *AEditor.Caret();
    caret.EOL = false;
    TREElement *c = liveCaretElement(AEditor);
    if (!c) {
        if (!AEditor.IsEmpty())
            placeCaret(caret, AEditor.FirstElement(), 0);
        return;
    }
    const int at = caretIndexIn(AEditor, c);
    auto *run = ElementAs<TTextElement>(c);
    int i = at;
    if (!run || at == 0) {
        // The walk starts in the nearest text run before the caret, at its
        // end; a picture or tab on the way is a word of its own.
        TREElement *b = (!run && at >= 1) ? c : AEditor.PreviousElement(c);
        while (b && !ElementIs<TTextElement>(b) && !isWordBox(b))
            b = AEditor.PreviousElement(b);
        if (!b) {
            // No run or word box before the caret: the document's start.
            placeCaret(caret, AEditor.FirstElement(), 0);
            return;
        }
        if (isWordBox(b)) {
            placeCaret(caret, b, 0);
            return;
        }
        run = ElementAs<TTextElement>(b);
        i = int(run->Text.size());
    }
    const QString &text = run->Text;
    // First back over the characters isWordEnd accepts, then over the rest, ending just after a
    // word end or at 0.
    if (i > 0) {
        --i;
        while (i > 0 && isWordEnd(text.at(i - 1)))
            --i;
        while (i > 0 && !isWordEnd(text.at(i - 1)))
            --i;
    }
    // A word start inside the run; at 0 the word may have begun in runs before it.
    if (i > 0) {
        placeCaret(caret, run, i);
        return;
    }
    // The word may begin in a run before this one: after the last word end
    // of the nearest run that has one.
    TREElement *last = run;
    // The loop leaves only through its returns; runs it passes without any word end all belong to
    // the word.
    for (TREElement *q = AEditor.PreviousElement(run);; q = AEditor.PreviousElement(q)) {
        auto *qrun = ElementAs<TTextElement>(q);
        if (!qrun) {
            // A word that starts after a non-text element starts at the run
            // that follows it.
            placeCaret(caret, last, 0);
            return;
        }
        // k counts the characters up to and including the run's last word end, which is the index
        // just after it; 0 when the run has none.
        const qsizetype k = std::distance(
            std::find_if(qrun->Text.rbegin(), qrun->Text.rend(), isWordEnd), qrun->Text.rend());
        if (k > 0) {
            placeCaret(caret, qrun, int(k));
            return;
        }
        last = qrun;
    }
}

// The line after a break: its first run or graphic, else the break's end.
void landAfterBreak(TQxRichEditorBase &AEditor, TREElement *ABreak)
{
    TCaret &caret = *AEditor.Caret();
    TREElement *n = AEditor.NextElement(ABreak);
    // List starts, markers and ends after the break are passed, so the caret lands on the line's
    // content.
    while (isListElement(n))
        n = AEditor.NextElement(n);
    if (ElementIs<TTextElement>(n) || isPictureLike(n)) {
        placeCaret(caret, n, 0);
    } else {
        // An empty line, or one starting with other content: the caret stays after the break,
        // flagged as at a line's end.
        placeCaret(caret, ABreak, 1);
        caret.EOL = true;
    }
}

// After the first word end at or after AFrom in ARun's text and the word
// ends that follow it; -1 when there is none.
int afterWordEnd(const TTextElement &ARun, int AFrom)
{
    // E.g. when j stops at a word end at 2 followed by another at 3, the result is 4; a word end
    // as the last character gives the text's size.
    const QString &text = ARun.Text;
    int j = AFrom;
    while (j < text.size() && !isWordEnd(text.at(j)))
        ++j;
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
        TREElement *n = AEditor.NextElement(e);
        // After the last element there is nowhere to go.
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
    // List elements are passed, but the walk stops on the last element.
    while (isListElement(e) && AEditor.NextElement(e)) {
        e = AEditor.NextElement(e);
        at = 0;
    }
    // A list element can be followed by a break, which again ends the line.
    if (ElementIs<TLineBreakElement>(e)) {
        landAfterBreak(AEditor, e);
        return;
    }
    if (isWordBox(e)) {
        // A picture or tab is a word of its own: the step goes past it, to the next element's
        // start, or to its own index 1 at the document's end.
        if (TREElement *n = AEditor.NextElement(e))
            placeCaret(caret, n, 0);
        else
            placeCaret(caret, e, 1);
        return;
    }
    if (auto *run = ElementAs<TTextElement>(e)) {
        if (const int j = afterWordEnd(*run, at); j >= 0) {
            placeCaret(caret, run, j);
            return;
        }
        // No word end after the caret in this run: its end is a fallback that the scan below
        // replaces when it finds a later stop.
        placeCaret(caret, run, endIndex(run));
    }
    // The first later run with a word end, picture-like element or break decides; other elements
    // and runs without word ends are passed.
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

bool TQxRichEditorBase::KeyDown(int Key, QChar KeyChar, TShiftState Shift)
{
    // Read-only: the key is reported as unhandled and nothing moves.
    if (IsReadOnly())
        return false;
    EnsureCaret();
    FDoCaret = true;
    // A key that types a character pauses the caret's blink; ProcessKey is left out.
    if (!KeyChar.isNull() && Key != vk::ProcessKey)
        PauseCaretBlink();
    // Below, modifiers 1 and 3 extend the selection, 2 and 3 step by words, and 2 gates the letter
    // shortcuts.
    const int modifier = ModifierCode(Shift);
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
        NavigateKey(Key, modifier);
        return true;
    default:
        break;
    }
    // With modifier 2 only these letters are routed; any other such letter reaches the check below
    // and is refused.
    if (modifier == 2 && Key >= vk::A && Key <= vk::Z
        && QStringView(u"ABCEILRUVXYZ").contains(QChar(Key))) {
        NavigateKey(Key, modifier);
        return true;
    }
    if (Key == vk::Return) {
        if (IsSingleLine())
            return false;
        const bool shift = Shift.testFlag(ssShift);
        TBulletType type = btNone;
        int index = 0;
        int indent = 0;
        // Shift+Return, or a caret outside a list, inserts a break; inside a list Return continues
        // the list with its type and indent.
        if (shift || !IsCaretInBulletList(type, index, indent))
            InsertParagraphBreak(shift, 0, false);
        else
            ContinueList(type, indent);
        DoChange();
        return true;
    }
    // The ideographic space U+3000 is typed as a plain space.
    if (Key == vk::Space || KeyChar == u' ' || KeyChar == QChar(0x3000)) {
        InsertChar(QChar(u' '));
        return true;
    }
    if (Key == vk::Back) {
        DeleteBackward();
        return true;
    }
    // Control characters and Ctrl shortcuts never type.
    if (KeyChar.isNull() || KeyChar.unicode() < 0x20 || KeyChar.unicode() == 0x7F || modifier == 2)
        return false;
    // While a composition is pending, a typed key drops one of its characters instead of
    // inserting.
    if (FCompositionLength > 0)
        DropCompositionChar();
    else
        InsertChar(KeyChar);
    return true;
}

void TQxRichEditorBase::DropCompositionChar()
{
    // The composition ends at the caret in the caret's run.
    auto *run = ElementAs<TTextElement>(liveCaretElement(*this));
    const int at = FCaret->CharIndex();
    // The index must lie within the run's Text so that a character before it exists.
    if (run && at > 0 && at <= run->Text.size()) {
        run->Text.remove(at - 1, 1);
        FCaret->SetCharIndex(at - 1);
        CaretToSelection();
    }
    FCompositionLength = std::max(0, FCompositionLength - 1);
    RefreshContent();
}

// ---- the navigation worker -----------------------------------------------------------

namespace {

// The scroll offsets the content allows: its size beyond the client area.
QPoint scrollLimit(TQxRichEditorBase &AEditor)
{
    const QSize content = AEditor.CalcContentSize(false);
    const QSizeF client = AEditor.GetClientSize();
    // The content size took the positions away; the hit tests need them.
    AEditor.LayoutContent();
    // E.g. content 1200 high in a 400-high client allows vertical offsets from 0 to 800; content
    // smaller than the client allows only 0.
    return QPoint(std::max(0, LayoutPixels(content.width() - client.width())),
                  std::max(0, LayoutPixels(content.height() - client.height())));
}

} // namespace

void TQxRichEditorBase::NavigateKey(int Key, int Modifier)
{
    // Caret and selection are kept so that the change events at the end fire only when they moved.
    const TRange before = rangeOf(*FSelection);
    TREElement *const caretBefore = FCaret->Element;
    const int indexBefore = FCaret->CharIndex();
    const bool hadSelection = HasSelection();
    // A selection without ends is first collapsed onto the caret, so that an anchor exists.
    if (!FSelection->FromElement() && !FSelection->ToElement())
        CaretToSelection();
    // The end an extended selection keeps.
    TREElement *anchor = liveElement(*this, FSelection->FromElement());
    int anchorChar = FSelection->FromChar();
    // An anchor no longer in the document falls back to the document's start.
    if (!anchor) {
        anchor = FirstElement();
        anchorChar = 0;
    }
    RepaintIfModified();
    FDoUndo = true;
    const bool extend = Modifier == 1 || Modifier == 3;
    auto finish = [&](bool AExtend) {
        // Extending keeps the anchor and moves the other end to the caret; otherwise the selection
        // collapses onto the caret.
        if (AExtend)
            setRange(*FSelection, anchor, anchorChar, FCaret->Element, FCaret->CharIndex());
        else
            CaretToSelection();
    };
    // Where the caret stands on the screen; every line placed, so that the
    // hit tests read the positions of this document.
    auto place = [&] {
        LayoutContent();
        const QPointF view = GetViewportPosition();
        return QPoint(LayoutPixels(FCaret->XY.x() - view.x()), LayoutPixels(FCaret->XY.y() - view.y()));
    };
    auto moveTo = [&](int AX, int AY) {
        bool unused = false;
        // XYToCaret adds the viewport position itself, so moveTo takes the same viewport
        // coordinates that place returns.
        XYToCaret(AX, AY, false, unused);
    };
    const QSizeF client = GetClientSize();
    // Scrolling stays within the content, measured once a key.
    std::optional<QPoint> limit;
    auto scrollTo = [&](double AX, double AY) {
        // Measured at most once per key; target offsets are clamped between 0 and the limit.
        if (!limit)
            limit = scrollLimit(*this);
        const QPointF target(std::clamp(AX, 0.0, double(limit->x())),
                             std::clamp(AY, 0.0, double(limit->y())));
        if (target != GetViewportPosition())
            SetViewportPosition(target);
    };
    // Formatting shortcuts set the defaults that the next typed text takes.
    bool keepDefaults = false;

    switch (Key) {
    case vk::Prior: {
        const QPoint at = place();
        const QPointF view = GetViewportPosition();
        // Scrolled down: scroll up a page and hit the caret's old screen point again; at the top,
        // go to the first row.
        if (view.y() > 0) {
            scrollTo(view.x(), view.y() - client.height());
            moveTo(at.x(), at.y());
        } else {
            moveTo(LeftMargin(), TopMargin() + 2);
        }
        finish(extend);
        break;
    }
    case vk::Next: {
        // The limit decides below whether a page down is still left.
        limit = scrollLimit(*this);
        const QPoint at = place();
        const QPointF view = GetViewportPosition();
        if (view.y() < limit->y()) {
            scrollTo(view.x(), view.y() + client.height());
            // The hit point lies one caret height below the caret's old screen point.
            moveTo(at.x(), LayoutAdd(at.y(), FCaret->LH));
        } else {
            // Already at the bottom: hit the client's bottom right corner.
            moveTo(LayoutPixels(client.width()) - 1, LayoutPixels(client.height()) - 1);
        }
        finish(extend);
        break;
    }
    case vk::End:
        if (Modifier <= 1) {
            // A horizontal target of 1000 is clamped to the limit, scrolling as far right as the
            // content goes.
            scrollTo(1000, GetViewportPosition().y());
            const QPoint at = place();
            // The hit lands near the right edge, 4 below the caret's top so that it stays on the
            // caret's row; EOL keeps the caret at that row's end.
            moveTo(LayoutPixels(client.width()) - LeftMargin() - 4, LayoutAdd(at.y(), 4));
            FCaret->EOL = true;
            TREElement *c = liveCaretElement(*this);
            if (Modifier == 1 && !hadSelection && ElementIs<TLineBreakElement>(c)) {
                // Selecting to the row's end must not take its break along.
                if (TREElement *p = PreviousElement(c))
                    placeCaret(*FCaret, p, endIndex(p));
            }
            finish(Modifier == 1);
        } else {
            if (Modifier == 2) {
                ClearSelection();
                // MaxLayoutLength is clamped to the vertical limit, so the view ends at the
                // content's bottom.
                scrollTo(0, MaxLayoutLength);
            }
            if (TREElement *last = LastElement())
                placeCaret(*FCaret, last, endIndex(last));
            FCaret->EOL = false;
            // Modifier 3 selects up to the new caret; modifier 2 has already cleared the
            // selection.
            if (Modifier == 3)
                finish(true);
            RefreshContent();
        }
        break;
    case vk::Home:
        if (Modifier <= 1) {
            scrollTo(0, GetViewportPosition().y());
            const QPoint at = place();
            // Hit at the left margin, 4 below the caret's top, on the caret's row.
            moveTo(LeftMargin(), LayoutAdd(at.y(), 4));
            FCaret->EOL = false;
            finish(Modifier == 1);
        } else {
            if (Modifier == 2) {
                ClearSelection();
                scrollTo(0, 0);
            }
            if (TREElement *first = FirstElement())
                placeCaret(*FCaret, first, 0);
            FCaret->EOL = false;
            if (Modifier == 3)
                finish(true);
            RefreshContent();
        }
        break;
    case vk::Left:
    case vk::Right: {
        const bool left = Key == vk::Left;
        const bool word = Modifier >= 2;
        if (word)
            left ? wordLeft(*this) : wordRight(*this);
        else
            left ? stepLeft(*this) : stepRight(*this);
        finish(extend);
        RefreshContent();
        // Laying out up to the caret gives its new XY for the scroll checks below.
        LayoutContent(true);
        const QPointF view = GetViewportPosition();
        const QPoint caret = FCaret->XY;
        const int lm = LeftMargin();
        const int tm = TopMargin();
        double x = view.x();
        double y = view.y();
        // Left keeps the caret a margin inside the left and top edges; e.g. caret x 30, margin 10
        // and view x 50 give x 20.
        if (left) {
            if (caret.x() - lm < view.x())
                x = caret.x() - lm;
            if (caret.y() - tm < view.y())
                y = caret.y() - tm;
        } else {
            // Right keeps the caret, with its height, a margin inside the right and bottom edges.
            if (caret.x() - view.x() >= client.width() - lm)
                x = caret.x() + lm - client.width();
            if (caret.y() + FCaret->LH - view.y() >= client.height() - tm)
                y = caret.y() + FCaret->LH + tm - client.height();
        }
        if (x != view.x() || y != view.y())
            scrollTo(x, y);
        break;
    }
    case vk::Up:
        if (Modifier <= 1) {
            const QPoint at = place();
            // A caret top within 4 of the view's top leaves no row above to hit, so nothing moves.
            if (at.y() - 4 < 0)
                break;
            // 4 above the caret's top lies in the row above.
            moveTo(at.x(), at.y() - 4);
            FCaret->EOL = false;
            finish(extend);
            const QPoint now = place();
            // Close to the top margin, scroll up by one caret height.
            if (now.y() - FCaret->LH - 4 < TopMargin()) {
                const QPointF view = GetViewportPosition();
                scrollTo(view.x(), view.y() - FCaret->LH);
            }
        }
        break;
    case vk::Down:
        if (Modifier <= 1) {
            const QPoint at = place();
            const int height = FCaret->LH;
            // A quarter height past the caret's bottom lies in the row below; e.g. top 100 and LH
            // 16 hit at 120.
            moveTo(at.x(), LayoutAdd(at.y(), height + height / 4));
            FCaret->EOL = false;
            finish(extend);
            const QPoint now = place();
            // When two more lines would pass the control's bottom, scroll down by one caret
            // height.
            if (now.y() + 2 * FCaret->LH + 4 > GetControlSize().height()) {
                const QPointF view = GetViewportPosition();
                scrollTo(view.x(), view.y() + FCaret->LH);
            }
        }
        break;
    case vk::Insert:
        if (Modifier == 2)
            CopyKey();
        else if (Modifier == 1)
            PasteKey();
        break;
    case vk::Delete:
        DeleteKey(Modifier);
        break;
    case 'A':
        if (Modifier == 2)
            SelectAll();
        break;
    case 'B':
    case 'I':
    case 'U':
        // Format shortcuts keep FDefaultChanged, which every other key clears below, even when the
        // shortcuts are turned off.
        keepDefaults = true;
        if (FAllowFormatShortCuts) {
            if (Key == 'B')
                SetSelectionBold(!IsSelectionBold());
            else if (Key == 'I')
                SetSelectionItalic(!IsSelectionItalic());
            else
                SetSelectionUnderline(!IsSelectionUnderline());
            DoChange();
        }
        break;
    case 'E':
    case 'L':
    case 'R':
        keepDefaults = true;
        if (FAllowFormatShortCuts) {
            // E centres, L aligns left, R aligns right.
            SetSelectionAttribute(Key == 'E' ? taCenter : Key == 'L' ? taLeftJustify : taRightJustify);
            DoChange();
        }
        break;
    case 'C':
        if (Modifier == 2)
            CopyKey();
        break;
    case 'V':
        if (Modifier == 2)
            PasteKey();
        break;
    case 'X':
        if (Modifier == 2)
            CutKey();
        break;
    case 'Y':
    case 'Z':
        if (Modifier == 2) {
            Key == 'Y' ? Redo() : Undo();
            DoChange();
        }
        break;
    default:
        break;
    }

    if (!keepDefaults)
        FDefaultChanged = false;
    if (FCaret->Element != caretBefore || FCaret->CharIndex() != indexBefore)
        DoCaretChanged();
    if (rangeOf(*FSelection) != before)
        DoSelectionChanged();
}

void TQxRichEditorBase::DeleteKey(int AModifier)
{
    // Modifier 1 copies before deleting, making the key a cut.
    if (AModifier == 1)
        CopyKey();
    // A selected picture-like element is deleted as a whole, before any text selection.
    if (isPictureLike(liveElement(*this, FSelected))) {
        DeleteSelected();
        return;
    }
    if (HasSelection()) {
        DeleteSelection();
        return;
    }
    auto *run = ElementAs<TTextElement>(liveCaretElement(*this));
    // The error flag is read before DeleteChar, which may remove the run; the correction gets its
    // remaining Text, or an empty string when it is gone.
    const bool wasError = run && run->Error;
    DeleteChar();
    if (wasError) {
        const TREElement *live = liveElement(*this, run);
        FireCorrectWord(run, live ? live->Text : QString());
    }
}

void TQxRichEditorBase::CopyKey()
{
    TREElement *selected = liveElement(*this, FSelected);
    // A picture goes to the clipboard as a bitmap; other picture-like elements copy nothing;
    // otherwise the text selection is copied.
    if (auto *picture = ElementAs<TPictureElement>(selected))
        CopyBitmapToClipboard(picture->Picture());
    else if (!isPictureLike(selected))
        CopyToClipboard();
}

void TQxRichEditorBase::CutKey()
{
    TREElement *selected = liveElement(*this, FSelected);
    if (auto *picture = ElementAs<TPictureElement>(selected)) {
        CopyBitmapToClipboard(picture->Picture());
        DeleteSelected();
    } else if (isPictureLike(selected)) {
        DeleteSelected();
    } else if (HasSelection()) {
        CopyToClipboard();
        DeleteSelection();
    }
}

void TQxRichEditorBase::PasteKey()
{
    // Cleared first so that a live FLastElement afterwards comes from this paste; the caret then
    // goes to its end.
    FLastElement = nullptr;
    PasteFromClipboard();
    if (TREElement *pasted = liveElement(*this, FLastElement)) {
        placeCaret(*FCaret, pasted, endIndex(pasted));
        CaretToSelection();
    }
}

// ---- caret -----------------------------------------------------------------------------

bool TQxRichEditorBase::MoveCaretLeft()
{
    // The selection follows the caret only when it moved.
    if (!stepLeft(*this))
        return false;
    CaretToSelection();
    RefreshContent();
    return true;
}

void TQxRichEditorBase::ClearCaret()
{
    placeCaret(*FCaret, nullptr, 0);
}

void TQxRichEditorBase::SetCaret(TCaretPosition APosition)
{
    if (IsEmpty()) {
        EnsureCaret();
        return;
    }
    // Any position other than cpBeginDoc means the document's end.
    if (APosition == cpBeginDoc)
        placeCaret(*FCaret, FirstElement(), 0);
    else
        placeCaret(*FCaret, LastElement(), endIndex(LastElement()));
    FCaret->EOL = false;
    CaretToSelection();
}

void TQxRichEditorBase::SetCaret(int CharPos)
{
    if (IsEmpty() || CharPos < 0)
        return;
    // The character position goes through SetSelStart; if it resolves to no live element the caret
    // stays, else it takes the selection's start and the selection collapses onto it.
    SetSelStart(CharPos);
    if (!liveElement(*this, FSelection->FromElement()))
        return;
    SelectionToCaret();
    FCaret->EOL = false;
    CaretToSelection();
}

void TQxRichEditorBase::GotoLineBegin()
{
    // Index 0 of the caret's element, which can lie on an earlier row when the element wraps.
    if (TREElement *c = liveCaretElement(*this))
        placeCaret(*FCaret, c, 0);
    FCaret->EOL = false;
    CaretToSelection();
    RefreshContent();
}

void TQxRichEditorBase::GotoLineEnd()
{
    // Unlike GotoLineBegin, EOL is left as it was.
    if (TREElement *c = liveCaretElement(*this))
        placeCaret(*FCaret, c, endIndex(c));
    CaretToSelection();
    RefreshContent();
}

void TQxRichEditorBase::GotoTextBegin()
{
    ScrollToBegin();
    RefreshContent();
}

void TQxRichEditorBase::GotoTextEnd()
{
    ScrollToEnd();
    RefreshContent();
}

void TQxRichEditorBase::ScrollToBegin()
{
    SetCaret(cpBeginDoc);
    ScrollToCaret();
}

void TQxRichEditorBase::ScrollToEnd()
{
    SetCaret(cpEndDoc);
    ScrollToCaret();
}

// ---- selection -------------------------------------------------------------------------

void TQxRichEditorBase::SelectAll()
{
    if (IsEmpty())
        return;
    setRange(*FSelection, FirstElement(), 0, LastElement(), endIndex(LastElement()));
}

void TQxRichEditorBase::SelectElement(TREElement *AElement)
{
    if (!liveElement(*this, AElement))
        return;
    setRange(*FSelection, AElement, 0, AElement, endIndex(AElement));
}

void TQxRichEditorBase::SelectText(int FromChar, int ALength)
{
    if (IsEmpty())
        return;
    // Plain-text offsets: CR LF for a break, the Text of anything else.
    auto width = [](const TREElement *AElement) {
        // E.g. the elements "ab", a break and "cd" cover offsets 0 to 2, 2 to 4 and 4 to 6, a
        // total of 6.
        return ElementIs<TLineBreakElement>(AElement) ? 2 : int(AElement->Text.size());
    };
    qint64 total = 0;
    for (const auto &element : FContext->Content())
        total += width(element.get());
    const qint64 from = std::clamp<qint64>(FromChar, 0, total);
    const qint64 to = std::clamp<qint64>(from + ALength, 0, total);
    // A start on a boundary belongs to the later element, an end to the
    // earlier one, as SelStart and SelLength place them.
    auto locate = [&](qint64 AOffset, bool AStart) {
        qint64 start = 0;
        const int last = ElementCount() - 1;
        for (int i = 0; i <= last; ++i) {
            TREElement *element = GetElement(i);
            const qint64 end = start + width(element);
            // With the elements above, offset 2 as a start falls on the break at index 0, as an
            // end on "ab" at index 2; offset 3 gives the break's index 1, and the last element
            // takes anything past.
            if ((AStart ? AOffset < end : AOffset <= end) || i == last)
                return std::make_pair(element, int(std::min(AOffset - start, qint64(endIndex(element)))));
            start = end;
        }
        return std::make_pair(LastElement(), 0);
    };
    const auto [fromElement, fromChar] = locate(from, true);
    const auto [toElement, toChar] = locate(to, false);
    const TRange before = rangeOf(*FSelection);
    setRange(*FSelection, fromElement, fromChar, toElement, toChar);
    if (rangeOf(*FSelection) != before)
        DoSelectionChanged();
}

void TQxRichEditorBase::UpdateSelectionPoint(bool LeftSel, int &X, int &Y)
{
    const TRange before = rangeOf(*FSelection);
    bool unused = false;
    // The caret moves to the point; LeftSel makes it the selection's From end, else its To end.
    XYToCaret(X, Y, false, unused);
    TREElement *c = FCaret->Element;
    const int at = FCaret->CharIndex();
    if (LeftSel)
        setRange(*FSelection, c, at, std::get<2>(before), std::get<3>(before));
    else
        setRange(*FSelection, std::get<0>(before), std::get<1>(before), c, at);
    // The point stands under the row of the end it marks, where the caret
    // would stand at that end.
    const bool forward = IsSelectionForward();
    // The end to mark is From when LeftSel matches the selection's direction, else To.
    const bool fromEnd = LeftSel == forward;
    TREElement *element = fromEnd ? FSelection->FromElement() : FSelection->ToElement();
    const int index = fromEnd ? FSelection->FromChar() : FSelection->ToChar();
    const QPoint caretXY = FCaret->XY;
    const int caretLH = FCaret->LH;
    // The caret stands at that end only long enough to lay out up to it; its element, index, XY
    // and LH are restored after.
    FCaret->Element = element;
    FCaret->SetCharIndex(index);
    LayoutContent(true);
    const QPointF view = GetViewportPosition();
    // The point is the caret's x at the bottom of its row, in viewport coordinates.
    const QPoint point(LayoutPixels(FCaret->XY.x() - view.x()),
                       LayoutPixels(LayoutAdd(FCaret->XY.y(), FCaret->LH) - view.y()));
    FCaret->Element = c;
    FCaret->SetCharIndex(at);
    FCaret->XY = caretXY;
    FCaret->LH = caretLH;
    (fromEnd ? FSelection->FromXY : FSelection->ToXY) = point;
    X = point.x();
    Y = point.y();
}

} // namespace qx::richtext
