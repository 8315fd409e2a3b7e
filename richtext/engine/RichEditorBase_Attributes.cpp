// Selection attributes: the format queries at the caret and the setters that
// format the selection or, with nothing selected, the editor defaults.
#include "richtext/engine/RichEditorBase.h"

#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/engine/RichEditorBase_InsertHelpers.h"
#include "richtext/model/TextElement.h"

#include <algorithm>
#include <functional>

namespace qx::richtext {

using namespace editing;

namespace {

// A selection that starts before this character of a run takes the whole
// run: only at its start, or inside the opening bracket of a merge field.
int wholeRunLimit(const TTextElement &ARun)
{
    // A plain run is taken whole only from offset 0; a run with a MergeRef is also taken whole
    // from offset 1, so a selection starting just inside the field's opening bracket still takes
    // the whole field. For example, FromChar 1 splits a plain run but not a merge-field run.
    return ARun.MergeRef.isEmpty() ? 1 : 2;
}

// Moves the characters of ARun from AAt on into a copy inserted right after
// it; ATail receives the copy, or nullptr when there is nothing to move.
// False when the editor refused the insertion: ARun then keeps its text.
bool splitOffTail(TQxRichEditorBase &AEditor, TTextElement *ARun, int AAt, TTextElement *&ATail)
{
    ATail = nullptr;
    // An offset at or past the end has nothing to move: for example, offset 5 in "Hello" returns
    // true with ATail left null. Callers rely on this to tell whether a tail exists.
    if (AAt < 0 || AAt >= ARun->Text.size())
        return true;
    std::unique_ptr<TREElement> copy = ARun->Clone();
    // The clone is given the run's attributes so that both halves keep the same format. Only the
    // text differs between them afterwards.
    copy->Assign(ARun);
    copy->Text = ARun->Text.mid(AAt);
    ATail = static_cast<TTextElement *>(
        AEditor.InsertElementAt(AEditor.ElementIndex(ARun) + 1, std::move(copy)));
    if (!ATail)
        return false;
    // The original is cut only after the insertion succeeded. For example, "Hello" split at 2
    // leaves "He" here and "llo" in the copy at the next index.
    ARun->Text.truncate(AAt);
    return true;
}

// The first AAt characters of ARun into a copy inserted right before it; the
// copy, or nullptr when the editor refused it (ARun then keeps its text).
TTextElement *splitOffHead(TQxRichEditorBase &AEditor, TTextElement *ARun, int AAt)
{
    std::unique_ptr<TREElement> copy = ARun->Clone();
    copy->Assign(ARun);
    // For example, AAt 3 on "Hello" gives a copy "Hel" inserted at the run's own index, which
    // pushes the run one place on.
    copy->Text = ARun->Text.left(AAt);
    auto *head = static_cast<TTextElement *>(
        AEditor.InsertElementAt(AEditor.ElementIndex(ARun), std::move(copy)));
    if (head)
        ARun->Text.remove(0, AAt);
    return head;
}

// A lone line break is what an empty paragraph collects: it carries no text
// to format.
bool nothingSelected(const std::vector<TREElement *> &AElements)
{
    // An empty collection or a single line break both count as nothing selected. Setters then fall
    // back to changing the editor defaults.
    return AElements.empty()
           || (AElements.size() == 1 && ElementIs<TLineBreakElement>(AElements.front()));
}

// The element whose format the queries report; none while the defaults
// apply to the next typed text.
const TREElement *formatElement(const TQxRichEditorBase &AEditor)
{
    // While DefaultChanged is set, the queries report the editor's own font and baseline instead
    // of the element at the caret.
    return AEditor.DefaultChanged() ? nullptr : liveCaretElement(AEditor);
}

const TTextElement *caretRun(const TQxRichEditorBase &AEditor)
{
    // Null when there is no caret element or it is not a text run. The case and error queries then
    // report false.
    return ElementAs<TTextElement>(liveCaretElement(AEditor));
}

bool defaultOrCaretStyle(const TQxRichEditorBase &AEditor, TFontStyle AStyle)
{
    const TREElement *element = formatElement(AEditor);
    // Tests one flag of the element's font, or of the control font when formatElement gave no
    // element.
    return (element ? element->Font : AEditor.GetFont()).Style.testFlag(AStyle);
}

bool defaultOrCaretBaseline(const TQxRichEditorBase &AEditor, TTextBaseLine ABaseline)
{
    const TREElement *element = formatElement(AEditor);
    return (element ? element->Baseline : AEditor.FontBaseline()) == ABaseline;
}

bool caretAlignment(const TQxRichEditorBase &AEditor, TAlignment AAlignment)
{
    // Unlike the font queries, alignment ignores DefaultChanged and reads the caret element
    // whenever there is one, falling back to the editor's Alignment.
    const TREElement *element = liveCaretElement(AEditor);
    return (element ? element->Alignment : AEditor.Alignment()) == AAlignment;
}

// Chooses when applyFormat takes an undo snapshot: never, before the selection is collected (and
// so before any run is split), or only after collecting finds elements to format.
enum class TSnapshot { None, BeforeCollecting, WhenElements };

// How one setter runs; every setter follows the course of applyFormat with
// these choices.
struct TFormatSetter {
    // When set, a false DoModified aborts the setter before any snapshot, collection or refresh.
    bool AskModified = false;
    // Passed to CollectSelectionElements; decides whether a caret inside a word or on a line
    // widens to that word or line.
    TSelectionType Widening = stDefault;
    TSnapshot Snapshot = TSnapshot::None;
    // Only an empty collection counts as nothing selected, so that a lone
    // line break takes the format too.
    bool LineBreakIsSelection = false;
    // OnElement sees only the text runs among the elements.
    bool RunsOnly = false;
    // Runs when the collection counts as empty. When it is unset, such a call only refreshes.
    std::function<void()> OnNothingSelected = {};
    std::function<void(TREElement &)> OnElement = {};
    // Gets the whole collection after the per-element walk, runs and non-runs alike.
    std::function<void(const std::vector<TREElement *> &)> AfterElements = {};
};

void applyFormat(TQxRichEditorBase &AEditor, const TFormatSetter &ASetter)
{
    // The check comes first, so a refusal leaves even the selection and its splits untouched.
    if (ASetter.AskModified && !AEditor.DoModified())
        return;
    // Taken here, the snapshot precedes the run splits that CollectSelectionElements may make.
    if (ASetter.Snapshot == TSnapshot::BeforeCollecting)
        AEditor.PushUndo();
    AEditor.CollectSelectionElements(ASetter.Widening);
    // A copy: renumbering a list must not disturb the walk.
    const std::vector<TREElement *> elements = AEditor.SelectionElements();
    const bool nothing =
        ASetter.LineBreakIsSelection ? elements.empty() : nothingSelected(elements);
    if (nothing) {
        if (ASetter.OnNothingSelected)
            ASetter.OnNothingSelected();
    } else {
        // Only a setter that actually formats elements records an undo step here; a call that ends
        // in nothing selected records none.
        if (ASetter.Snapshot == TSnapshot::WhenElements)
            AEditor.PushUndo();
        if (ASetter.OnElement)
            for (TREElement *element : elements)
                if (!ASetter.RunsOnly || ElementIs<TTextElement>(element))
                    ASetter.OnElement(*element);
        if (ASetter.AfterElements)
            ASetter.AfterElements(elements);
    }
    // Every path that gets past the DoModified check ends here, with or without changes.
    AEditor.RefreshContent();
}

TTextElement &asRun(TREElement &AElement)
{
    // Unchecked cast: callers use it only with RunsOnly set, so the element is known to be a
    // TTextElement.
    return static_cast<TTextElement &>(AElement);
}

// The control font is the format of new text while DefaultChanged is set.
void changeDefaultFont(TQxRichEditorBase &AEditor, const std::function<void(TFont &)> &AChange)
{
    TFont font = AEditor.GetFont();
    AChange(font);
    AEditor.SetFont(font);
    // Marks the defaults as the format of new text, which is what makes the queries report the
    // control font.
    AEditor.SetDefaultChanged(true);
}

// A marker's width follows its font.
void renumberMarkers(TQxRichEditorBase &AEditor, const std::vector<TREElement *> &AElements)
{
    for (TREElement *element : AElements)
        if (ElementIs<TBulletElement>(element))
            AEditor.RenumberBulletList(element);
}

void setFontStyle(TQxRichEditorBase &AEditor, TFontStyle AStyle, bool AOn, bool AAskModified)
{
    // The widening comes from the editor's current SelectionType. The undo snapshot is taken only
    // when elements are found.
    applyFormat(AEditor, {.AskModified = AAskModified,
                          .Widening = AEditor.SelectionType(),
                          .Snapshot = TSnapshot::WhenElements,
                          .OnNothingSelected =
                              [&] {
                                  changeDefaultFont(AEditor, [&](TFont &AFont) {
                                      // The flag is set or cleared in the control font, which
                                      // becomes the format of the next typed text.
                                      AFont.Style.setFlag(AStyle, AOn);
                                  });
                              },
                          .OnElement = [&](TREElement &e) { e.Font.Style.setFlag(AStyle, AOn); }});
}

void setBaseline(TQxRichEditorBase &AEditor, TTextBaseLine ABaseline)
{
    applyFormat(AEditor, {.Widening = AEditor.SelectionType(),
                          .Snapshot = TSnapshot::WhenElements,
                          .OnNothingSelected =
                              [&] {
                                  // The baseline becomes the default for new text, and
                                  // DefaultChanged makes the baseline queries report it.
                                  AEditor.SetFontBaseline(ABaseline);
                                  AEditor.SetDefaultChanged(true);
                              },
                          .OnElement = [&](TREElement &e) { e.Baseline = ABaseline; }});
}

// The case setters: nothing happens with nothing selected.
void setStyleTag(TQxRichEditorBase &AEditor, bool AApply, int AStyleTag)
{
    // The snapshot is taken before collecting. Only text runs have a StyleTag, so other elements
    // are skipped.
    applyFormat(AEditor, {.Widening = AEditor.SelectionType(),
                          .Snapshot = TSnapshot::BeforeCollecting,
                          .RunsOnly = true,
                          .OnElement = [&](TREElement &e) {
                              // With AApply false the walk writes nothing, though the undo
                              // snapshot and refresh still happen.
                              if (AApply)
                                  asRun(e).StyleTag = AStyleTag;
                          }});
}

} // namespace

// ---- collecting the selection -------------------------------------------------------

void TQxRichEditorBase::CollectSelectionElements(TSelectionType ASelectionType)
{
    // The collection is rebuilt on each call. Any early return below leaves it empty or partly
    // filled, and applyFormat then treats it accordingly.
    FSelectionElements.clear();
    TSelection &s = *FSelection;
    // With no caret in a non-empty document, a caret is placed first. The selection is saved
    // beforehand because placing the caret collapses it.
    if (!FCaret->Element && !IsEmpty()) {
        // EnsureCaret collapses the selection onto the caret it places; a
        // range the host chose (SelStart, SelLength) must survive that.
        TSelection chosen;
        chosen.Assign(s);
        EnsureCaret();
        // The saved range is restored only if it named an element at either end.
        if (chosen.FromElement() || chosen.ToElement())
            s.Assign(chosen);
    }
    // Without any range, the caret position serves as a collapsed selection.
    if (!s.FromElement() && !s.ToElement() && FCaret->Element)
        CaretToSelection();

    if (!HasTextSelection() && ASelectionType == stWord) {
        QString word;
        int index = 0;
        GetWordAndIndexAtCaret(word, index, false);
        // The word is selected only when the caret is strictly inside it. For example, in "cat",
        // index 1 or 2 selects the word, while index 0 or 3 leaves the caret as it is.
        if (index != 0 && index != word.size())
            SelectWordAtCaret();
        // Between words, or at a word's edge, the format waits for the next
        // typed text.
        if (!HasTextSelection() && ElementIs<TTextElement>(s.FromElement()))
            return;
    }
    // In line mode a bare caret collects just its own element and splits nothing.
    if (!HasTextSelection() && s.FromElement() && ASelectionType == stLine) {
        FSelectionElements.push_back(s.FromElement());
        return;
    }
    // From here on From comes before To in the document, which the index walk below relies on.
    s.Assign(*OrderSelection());

    TREElement *from = s.FromElement();
    TREElement *to = s.ToElement();
    // Endpoints no longer in the document leave the collection empty.
    if (ElementIndex(from) < 0 || ElementIndex(to) < 0)
        return;
    const bool sameElement = from == to;
    // A refused insertion leaves the document whole but the range unsplit;
    // formatting it then would reach characters outside the selection.
    auto refused = [this] {
        FSelectionElements.clear();
    };

    if (auto *run = ElementAs<TTextElement>(from)) {
        const int fromChar = s.FromChar();
        TTextElement *part = nullptr; // the selected characters of From
        int partStart = 0;
        // Example: a selection from offset 6 to 9 of "Hello world" splits into "Hello " and
        // "world", then "world" into "wor" and "ld". Only "wor" is collected, and the selection
        // moves to it.
        if (fromChar < wholeRunLimit(*run)) {
            part = run;
        } else if (fromChar < run->Text.size()) {
            if (!splitOffTail(*this, run, fromChar, part))
                return refused();
            partStart = fromChar;
            s.SetFromElement(part);
            s.SetFromChar(0);
            // The caret follows the start of the selection into the split-off part.
            placeCaret(*FCaret, part, 0);
        }
        if (part)
            FSelectionElements.push_back(part);
        if (sameElement) {
            TTextElement *rest = nullptr;
            // ToChar still counts from the start of the original run, so partStart is subtracted
            // to get an offset within part.
            if (part && !splitOffTail(*this, part, s.ToChar() - partStart, rest))
                return refused();
            // Without a split-off rest, the selection ends at the end of whatever element From now
            // names.
            TREElement *end = rest ? part : s.FromElement();
            s.SetToElement(end);
            s.SetToChar(end->IndexAtEnd());
        }
    } else if (ASelectionType != stSingle) {
        // A non-text From element is collected whole, except in stSingle mode.
        FSelectionElements.push_back(from);
    }

    if (sameElement)
        return;
    const int last = ElementIndex(to);
    // Starting after s.FromElement() skips the part split off From, which sits right after the
    // original run.
    for (int i = ElementIndex(s.FromElement()) + 1; i < last; ++i)
        FSelectionElements.push_back(GetElement(i));
    if (auto *run = ElementAs<TTextElement>(to)) {
        const int toChar = s.ToChar();
        // A range ending at offset 0 of the To run selects none of its characters.
        if (toChar <= 0)
            return;
        if (toChar >= run->Text.size()) {
            FSelectionElements.push_back(run);
            return;
        }
        // For example, ToChar 4 in "Goodbye" collects a new run "Good", and "bye" stays outside
        // the selection.
        TTextElement *head = splitOffHead(*this, run, toChar);
        if (!head)
            return refused();
        FSelectionElements.push_back(head);
        s.SetToElement(head);
        // The selection now ends at the end of the split-off head, so its end offset equals the
        // head's length.
        s.SetToChar(int(head->Text.size()));
    } else {
        FSelectionElements.push_back(to);
    }
}

// ---- queries --------------------------------------------------------------------------

bool TQxRichEditorBase::IsSelectionBold() const
{
    return defaultOrCaretStyle(*this, fsBold);
}

bool TQxRichEditorBase::IsSelectionItalic() const
{
    return defaultOrCaretStyle(*this, fsItalic);
}

bool TQxRichEditorBase::IsSelectionUnderline() const
{
    return defaultOrCaretStyle(*this, fsUnderline);
}

bool TQxRichEditorBase::IsSelectionStrikeOut() const
{
    return defaultOrCaretStyle(*this, fsStrikeOut);
}

bool TQxRichEditorBase::IsSelectionSubscript() const
{
    return defaultOrCaretBaseline(*this, tbSubscript);
}

bool TQxRichEditorBase::IsSelectionSuperscript() const
{
    return defaultOrCaretBaseline(*this, tbSuperScript);
}

bool TQxRichEditorBase::IsSelectionUppercase() const
{
    const TTextElement *run = caretRun(*this);
    // Tag value 1 is the one SetSelectionUppercase writes; a caret element that is not a run reads
    // as false.
    return run && run->StyleTag == 1;
}

bool TQxRichEditorBase::IsSelectionLowercase() const
{
    const TTextElement *run = caretRun(*this);
    // Tag value 2 is the one SetSelectionLowercase writes.
    return run && run->StyleTag == 2;
}

bool TQxRichEditorBase::IsSelectionLeft() const
{
    return caretAlignment(*this, taLeftJustify);
}

bool TQxRichEditorBase::IsSelectionCenter() const
{
    return caretAlignment(*this, taCenter);
}

bool TQxRichEditorBase::IsSelectionRight() const
{
    return caretAlignment(*this, taRightJustify);
}

bool TQxRichEditorBase::IsSelectionError() const
{
    const TTextElement *run = caretRun(*this);
    // Like the case queries, this ignores DefaultChanged and reads the caret run directly.
    return run && run->Error;
}

QString TQxRichEditorBase::GetSelectionFontName() const
{
    const TREElement *element = formatElement(*this);
    // Reads the element's font, or the control font while defaults apply or when there is no caret
    // element.
    return GetFontName(element ? element->Font : GetFont());
}

int TQxRichEditorBase::GetSelectionFontSize() const
{
    const TREElement *element = formatElement(*this);
    return GetFontSize(element ? element->Font : GetFont());
}

TAlphaColor TQxRichEditorBase::GetSelectionTextColor() const
{
    // Default colour first; otherwise the run chosen by formatSource, with black when that is not
    // a text run.
    if (FDefaultChanged)
        return GetDefaultFontColor();
    const auto *source = ElementAs<TTextElement>(formatSource(*this, liveCaretElement(*this)));
    return source ? source->TextColor : claBlack;
}

TAlphaColor TQxRichEditorBase::GetSelectionBkColor() const
{
    const auto *run = ElementAs<TTextElement>(formatElement(*this));
    // A background colour of 0 on a run means unset and reads as the control colour.
    return run && run->Color != 0 ? run->Color : GetColor();
}

int TQxRichEditorBase::GetSelectionIndent() const
{
    const TREElement *element = liveCaretElement(*this);
    // Without a caret element the indent reads as 0.
    return element ? element->Indent : 0;
}

// ---- setters ---------------------------------------------------------------------------

void TQxRichEditorBase::SetSelectionBold(bool DoBold)
{
    // Bold and strike-out ask DoModified first; italic and underline skip that check.
    setFontStyle(*this, fsBold, DoBold, true);
}

void TQxRichEditorBase::SetSelectionStrikeOut(bool DoStrikeOut)
{
    setFontStyle(*this, fsStrikeOut, DoStrikeOut, true);
}

void TQxRichEditorBase::SetSelectionItalic(bool DoItalic)
{
    setFontStyle(*this, fsItalic, DoItalic, false);
}

void TQxRichEditorBase::SetSelectionUnderline(bool DoUnderline)
{
    setFontStyle(*this, fsUnderline, DoUnderline, false);
}

void TQxRichEditorBase::SetSelectionSubscript(bool DoSubScript)
{
    // Clearing either flag sets the regular baseline, so turning subscript off also ends a
    // superscript.
    setBaseline(*this, DoSubScript ? tbSubscript : tbRegular);
}

void TQxRichEditorBase::SetSelectionSuperscript(bool DoSuperScript)
{
    setBaseline(*this, DoSuperScript ? tbSuperScript : tbRegular);
}

void TQxRichEditorBase::SetSelectionColor(TAlphaColor AColor)
{
    // A colour of 0 stands for the default font colour, both for elements and for the default.
    const TAlphaColor color = AColor == 0 ? GetDefaultFontColor() : AColor;
    applyFormat(*this, {.AskModified = true,
                        .Widening = FSelectionType,
                        .Snapshot = TSnapshot::WhenElements,
                        .OnNothingSelected =
                            [&] {
                                SetDefaultFontColor(color);
                                FDefaultChanged = true;
                            },
                        .OnElement = [&](TREElement &e) { e.TextColor = color; },
                        // A picture or a list element alone: the colour is
                        // meant for the text typed next to it.
                        .AfterElements =
                            [&](const std::vector<TREElement *> &AElements) {
                                // When the collection holds no text run, such as a lone picture,
                                // the default colour is also changed, but DefaultChanged stays as
                                // it was.
                                if (std::none_of(AElements.begin(), AElements.end(),
                                                 ElementIs<TTextElement>))
                                    SetDefaultFontColor(color);
                            }});
}

void TQxRichEditorBase::SetSelectionBkColor(TAlphaColor AColor)
{
    // A background of 0 stands for the control colour. With nothing selected it becomes the
    // control's colour itself.
    const TAlphaColor color = AColor == 0 ? GetColor() : AColor;
    applyFormat(*this, {.Widening = FSelectionType,
                        .Snapshot = TSnapshot::WhenElements,
                        .OnNothingSelected =
                            [&] {
                                SetColor(color);
                                FDefaultChanged = true;
                            },
                        .OnElement = [&](TREElement &e) { e.Color = color; }});
}

void TQxRichEditorBase::SetSelectionFontName(const QString &AName)
{
    // The undo snapshot is taken before collecting, and bullets in the range are renumbered
    // afterwards.
    applyFormat(*this, {.AskModified = true,
                        .Widening = FSelectionType,
                        .Snapshot = TSnapshot::BeforeCollecting,
                        .OnNothingSelected =
                            [&] {
                                changeDefaultFont(*this,
                                                  [&](TFont &AFont) { SetFontName(AFont, AName); });
                            },
                        .OnElement = [&](TREElement &e) { SetFontName(e.Font, AName); },
                        .AfterElements = [this](const auto &AElements) {
                            renumberMarkers(*this, AElements);
                        }});
}

void TQxRichEditorBase::SetSelectionFontSize(int ASize)
{
    // Same course as the font name setter, except that a lone line break takes the size, so an
    // empty paragraph keeps it.
    applyFormat(*this, {.AskModified = true,
                        .Widening = FSelectionType,
                        .Snapshot = TSnapshot::BeforeCollecting,
                        .LineBreakIsSelection = true,
                        .OnNothingSelected =
                            [&] {
                                changeDefaultFont(*this,
                                                  [&](TFont &AFont) { SetFontSize(AFont, ASize); });
                            },
                        .OnElement = [&](TREElement &e) { SetFontSize(e.Font, ASize); },
                        .AfterElements = [this](const auto &AElements) {
                            renumberMarkers(*this, AElements);
                        }});
}

void TQxRichEditorBase::SetSelectionFontCharset(int ACharset)
{
    // With no OnElement, no element changes here. A selection only renumbers its markers, and
    // nothing selected only sets DefaultChanged.
    applyFormat(*this, {.AskModified = true,
                        .Widening = FSelectionType,
                        .Snapshot = TSnapshot::BeforeCollecting,
                        .OnNothingSelected = [this] { FDefaultChanged = true; },
                        .AfterElements = [this](const auto &AElements) {
                            renumberMarkers(*this, AElements);
                        }});
}

void TQxRichEditorBase::SetSelectionUppercase(bool DoUppercase)
{
    setStyleTag(*this, true, DoUppercase ? 1 : 0);
}

void TQxRichEditorBase::SetSelectionLowercase(bool DoLowercase)
{
    setStyleTag(*this, true, DoLowercase ? 2 : 0);
}

void TQxRichEditorBase::SetSelectionNoCase(bool DoNoCase)
{
    setStyleTag(*this, DoNoCase, 0);
}

void TQxRichEditorBase::SetSelectionError(bool DoError)
{
    // Without a selection only a refresh happens; there is no default error state to set.
    if (!HasSelection()) {
        RefreshContent();
        return;
    }
    applyFormat(*this, {.AskModified = true,
                        .Snapshot = TSnapshot::BeforeCollecting,
                        .RunsOnly = true,
                        .OnElement = [&](TREElement &e) { asRun(e).Error = DoError; }});
}

void TQxRichEditorBase::SetSelectionHyperlink(const QString &AURL)
{
    // Without a selection nothing happens at all, not even a refresh.
    if (!HasSelection())
        return;
    // A lone line break takes the link as well: the selection was explicit.
    applyFormat(*this, {.AskModified = true,
                        .Snapshot = TSnapshot::BeforeCollecting,
                        .LineBreakIsSelection = true,
                        .OnElement = [&](TREElement &e) { e.URL = AURL; }});
}

void TQxRichEditorBase::SetSelectionHighlight()
{
    // No fallback exists for nothing selected, so an empty collection only refreshes.
    applyFormat(*this, {.Snapshot = TSnapshot::WhenElements,
                        .OnElement = [](TREElement &e) { e.Highlight = true; }});
}

void TQxRichEditorBase::SetSelectionHint(const QString &AHint)
{
    applyFormat(*this, {.Snapshot = TSnapshot::WhenElements,
                        .OnElement = [&](TREElement &e) { e.Hint = AHint; }});
}

void TQxRichEditorBase::SetSelectionLine(bool DoLine)
{
    // No undo snapshot is taken and no DoModified check is made; only text runs change.
    applyFormat(*this,
                {.RunsOnly = true, .OnElement = [&](TREElement &e) { asRun(e).Line = DoLine; }});
}

void TQxRichEditorBase::SetSelectionAttribute(bool AError)
{
    applyFormat(*this, {.Snapshot = TSnapshot::BeforeCollecting,
                        .RunsOnly = true,
                        .OnElement = [&](TREElement &e) { asRun(e).Error = AError; }});
}

void TQxRichEditorBase::SetSelectionAttribute(TAlignment AAlignment)
{
    // An empty document or single-selection mode also stores the editor alignment, which the
    // alignment queries fall back on.
    if (IsEmpty() || FSelectionType == stSingle)
        FAlignment = AAlignment;
    PushUndo();
    if (HasSelection()) {
        const TSelection &s = *OrderSelection();
        const int first = ElementIndex(s.FromElement());
        const int toIndex = ElementIndex(s.ToElement());
        // When To is not in the document, the range runs to the last element. For example, from
        // index 3 with 10 elements, indices 3 through 9 are aligned.
        const int last = toIndex < 0 ? ElementCount() - 1 : toIndex;
        if (first >= 0)
            for (int i = first; i <= std::max(first, last); ++i)
                GetElement(i)->Alignment = AAlignment;
    } else {
        EnsureCaret();
        const int at = ElementIndex(FCaret->Element);
        if (at >= 0) {
            // A line break at the caret is aligned itself, since the paragraph walk below stops on
            // it at once.
            if (ElementIs<TLineBreakElement>(GetElement(at)))
                GetElement(at)->Alignment = AAlignment;
            // The paragraph is the text and pictures around the caret; a
            // tab, a line break or a list element ends it.
            auto inParagraph = [](const TREElement *AElement) {
                return ElementIs<TTextElement>(AElement) || isPictureLike(AElement);
            };
            // Walks back from the caret, then forward, over runs and pictures. The caret element
            // is visited by both loops.
            for (int i = at; inParagraph(GetElement(i)); --i)
                GetElement(i)->Alignment = AAlignment;
            for (int i = at; inParagraph(GetElement(i)); ++i)
                GetElement(i)->Alignment = AAlignment;
        }
    }
    RefreshContent();
}

void TQxRichEditorBase::SetSelectionAttribute(const QString &AFontName, int AFontSize,
                                              TFontStyles AFontStyle, TAlphaColor AColor,
                                              TAlphaColor BkColor)
{
    // The integer size becomes the float the font holds; both colours pass through unchanged.
    SetSelectionAttribute(TFont{AFontName, float(AFontSize), AFontStyle}, AColor, BkColor);
}

void TQxRichEditorBase::SetSelectionAttribute(const TFont &AFont, TAlphaColor AColor,
                                              TAlphaColor BkColor)
{
    // The snapshot comes first, before any split below changes the document.
    PushUndo();
    // This form collects nothing; the selection itself tells whether there
    // is anything to format.
    if (!HasSelection()) {
        // With no selection only the default size and family change; style and both colours are
        // ignored.
        changeDefaultFont(*this, [&](TFont &ADefault) {
            ADefault.Size = AFont.Size;
            ADefault.Family = AFont.Family;
        });
        RefreshContent();
        return;
    }
    const TSelection &s = *OrderSelection();
    TREElement *from = s.FromElement();
    TREElement *to = s.ToElement();
    const int fromChar = s.FromChar();
    const int toChar = s.ToChar();
    if (ElementIndex(from) < 0 || ElementIndex(to) < 0) {
        RefreshContent();
        return;
    }
    auto format = [&](TREElement &AElement, bool AKeepUnsetColours) {
        AElement.Font = AFont;
        // With AKeepUnsetColours, a colour of 0 leaves the element's colour as it was; otherwise 0
        // is written too.
        if (!AKeepUnsetColours || AColor != 0)
            AElement.TextColor = AColor;
        if (!AKeepUnsetColours || BkColor != 0)
            AElement.Color = BkColor;
    };
    // A refused split leaves characters unformatted rather than format
    // characters outside the selection.
    TREElement *between = from;
    if (auto *run = ElementAs<TTextElement>(from)) {
        TTextElement *part = nullptr;
        int partStart = 0;
        // Same split rule as CollectSelectionElements, done here directly on the ordered selection
        // without collecting.
        if (fromChar < wholeRunLimit(*run)) {
            part = run;
        } else {
            partStart = fromChar;
            if (!splitOffTail(*this, run, fromChar, part)) {
                RefreshContent();
                return;
            }
        }
        TTextElement *rest = nullptr;
        // Within one run the end offset is taken relative to part, as in the collection code.
        if (part && from == to && !splitOffTail(*this, part, toChar - partStart, rest)) {
            RefreshContent();
            return;
        }
        if (part) {
            // A part split off at FromChar keeps unset colours; a run taken whole gets both
            // colours written, zeros included.
            format(*part, part != run);
            between = part;
        }
    }
    if (from != to) {
        TREElement *last = to;
        if (auto *toRun = ElementAs<TTextElement>(to)) {
            last = nullptr;
            // For example, toChar 4 in "Goodbye" splits off "Good" to format. Offset 0 formats
            // none of To, and an offset at or past the end formats the whole run.
            if (toChar > 0 && toChar < toRun->Text.size())
                last = splitOffHead(*this, toRun, toChar);
            else if (toChar > 0)
                last = toRun;
        }
        // With last null, end is To's own index, so the walk stops before To.
        const int end = ElementIndex(last ? last : to);
        for (int i = ElementIndex(between) + 1; i < end; ++i)
            if (auto *run = ElementAs<TTextElement>(GetElement(i)))
                format(*run, false);
        if (ElementIs<TTextElement>(last))
            format(*last, false);
    }
    RefreshContent();
}

void TQxRichEditorBase::SetDefaultFontColor(TAlphaColor AColor)
{
    FFontColor = AColor;
    // Setting the colour alone does not mark the defaults as changed; callers that need that set
    // FDefaultChanged themselves.
    RefreshContent();
}

} // namespace qx::richtext
