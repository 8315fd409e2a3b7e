/*
 * Applies character and paragraph formatting to the current selection, and reports the format at
 * the caret. Setters describe themselves with a TFormatSetter and go through applyFormat.
 * applyFormat opens an edit transaction, asks CollectSelectionElements to gather the affected
 * elements, and applies the setter's callbacks either to those elements or to the editor defaults.
 * CollectSelectionElements splits text runs at the selection edges, so that whole runs can take a
 * format. Its results go into the shared SelectionElements list, which is cleared on every call
 * and left empty when a split is refused. The queries read the live caret element, or the control
 * defaults while DefaultChanged is set, and never change the document.
 */
#include "richtext/edit/Formatting.h"

#include "richtext/edit/EditTransaction.h"
#include "richtext/edit/EditingHelpers.h"
#include "richtext/engine/EditorParts.h"
#include "richtext/engine/WorkProgress.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"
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
    // Worked values: a plain run selected from character 0 is taken whole. A merge-field run is
    // also taken whole from character 1, because that character is still inside its opening
    // bracket.
    return ARun.MergeRef.isEmpty() ? 1 : 2;
}

// Moves the characters of ARun from AAt on into a copy inserted right after
// it; ATail receives the copy, or nullptr when there is nothing to move.
// False when the editor refused the insertion: ARun then keeps its text.
bool splitOffTail(TQxRichEditorBase &AEditor, TTextElement *ARun, int AAt, TTextElement *&ATail)
{
    ATail = nullptr;
    // Splitting at or past the end, or at a negative index, moves nothing. The result is true with
    // ATail null, so callers treat it as a success with no tail.
    if (AAt < 0 || AAt >= ARun->Text.size())
        return true;
    // The copy is built from ARun by Clone and Assign before its text is replaced, so the tail
    // takes on ARun's format.
    std::unique_ptr<TREElement> copy = ARun->Clone();
    copy->Assign(ARun);
    copy->Text = ARun->Text.mid(AAt);
    ATail = static_cast<TTextElement *>(
        AEditor.InsertElementAt(AEditor.ElementIndex(ARun) + 1, std::move(copy)));
    if (!ATail)
        return false;
    // The run is shortened only once the insertion has succeeded. Example: "Hello" split at 2
    // leaves "He" in ARun and puts "llo" in the tail right after it.
    ARun->Text.truncate(AAt);
    AEditor.ElementChanged(ARun);
    return true;
}

// The first AAt characters of ARun into a copy inserted right before it; the
// copy, or nullptr when the editor refused it (ARun then keeps its text).
TTextElement *splitOffHead(TQxRichEditorBase &AEditor, TTextElement *ARun, int AAt)
{
    // Both callers pass a point strictly inside the text. Example: "Hello" at 2 inserts a head
    // "He" at ARun's own index, which pushes ARun to the next index, and ARun keeps "llo".
    std::unique_ptr<TREElement> copy = ARun->Clone();
    copy->Assign(ARun);
    copy->Text = ARun->Text.left(AAt);
    auto *head = static_cast<TTextElement *>(
        AEditor.InsertElementAt(AEditor.ElementIndex(ARun), std::move(copy)));
    if (head) {
        ARun->Text.remove(0, AAt);
        AEditor.ElementChanged(ARun);
    }
    return head;
}

// A lone line break is what an empty paragraph collects: it carries no text
// to format.
bool nothingSelected(const std::vector<TREElement *> &AElements)
{
    // Example: an empty collection, or one holding just a line break, counts as nothing selected.
    // A line break together with a run does not.
    return AElements.empty()
           || (AElements.size() == 1 && ElementIs<TLineBreakElement>(AElements.front()));
}

// The element whose format the queries report; none while the defaults
// apply to the next typed text.
const TREElement *formatElement(const TQxRichEditorBase &AEditor)
{
    // While the defaults are changed, the queries fall back to the control's own font and baseline
    // instead of a run that has not been typed yet.
    return AEditor.DefaultChanged() ? nullptr : liveCaretElement(AEditor);
}

const TTextElement *caretRun(const TQxRichEditorBase &AEditor)
{
    return ElementAs<TTextElement>(liveCaretElement(AEditor));
}

bool defaultOrCaretStyle(const TQxRichEditorBase &AEditor, TFontStyle AStyle)
{
    const TREElement *element = formatElement(AEditor);
    // Example: with no live caret element, bold is read from the control font's style flags.
    return (element ? element->Font : AEditor.GetFont()).Style.testFlag(AStyle);
}

bool defaultOrCaretBaseline(const TQxRichEditorBase &AEditor, TTextBaseLine ABaseline)
{
    const TREElement *element = formatElement(AEditor);
    // Compares the baseline of the caret element, or the control's baseline while the defaults
    // apply.
    return (element ? element->Baseline : AEditor.FontBaseline()) == ABaseline;
}

bool caretAlignment(const TQxRichEditorBase &AEditor, TAlignment AAlignment)
{
    // Alignment ignores DefaultChanged: only a missing or stale caret element falls back to the
    // control's alignment.
    const TREElement *element = liveCaretElement(AEditor);
    return (element ? element->Alignment : AEditor.Alignment()) == AAlignment;
}

// BeforeCollecting saves the undo snapshot through the transaction, before the run splits made
// while collecting. WhenElements saves it only after collecting and only when there are elements,
// so a change to the defaults alone saves no snapshot.
enum class TSnapshot { None, BeforeCollecting, WhenElements };

// How one setter runs; every setter follows the course of applyFormat with
// these choices.
struct TFormatSetter {
    // Becomes the transaction's AskGate. When the gate refuses, nothing is collected or refreshed.
    bool AskModified = false;
    // Passed to CollectSelectionElements. stWord widens a caret inside a word to the whole word,
    // stLine takes the element at the selection start, and stSingle leaves out a From element that
    // is not a run.
    TSelectionType Widening = stDefault;
    TSnapshot Snapshot = TSnapshot::None;
    // Only an empty collection counts as nothing selected, so that a lone
    // line break takes the format too.
    bool LineBreakIsSelection = false;
    // OnElement sees only the text runs among the elements.
    bool RunsOnly = false;
    // Runs instead of OnElement when the collection counts as nothing selected. A setter without
    // it changes nothing in that case.
    std::function<void()> OnNothingSelected = {};
    std::function<void(TREElement &)> OnElement = {};
    std::function<void(const std::vector<TREElement *> &)> AfterElements = {};
};

// Control runs in a fixed order: gate and snapshot, collection, then either the defaults or each
// element followed by AfterElements, then a refresh. No update bracket or change report is
// requested from the transaction.
void applyFormat(TQxRichEditorBase &AEditor, const TFormatSetter &ASetter)
{
    using TUndo = TEditTransaction::TUndo;
    TEditTransaction edit(AEditor, {.AskGate = ASetter.AskModified,
                                    .Undo = ASetter.Snapshot == TSnapshot::BeforeCollecting ? TUndo::Snapshot
                                                                                             : TUndo::None});
    if (!edit.Accepted())
        return;
    // This may split runs and move the caret, so it has to come after the BeforeCollecting
    // snapshot for an undo to restore the unsplit text.
    AEditor.CollectSelectionElements(ASetter.Widening);
    // A copy: renumbering a list must not disturb the walk.
    const std::vector<TREElement *> elements = AEditor.SelectionElements();
    const bool nothing =
        ASetter.LineBreakIsSelection ? elements.empty() : nothingSelected(elements);
    if (nothing) {
        if (ASetter.OnNothingSelected)
            ASetter.OnNothingSelected();
    } else {
        // The WhenElements snapshot is taken after collecting, so the splits the collection made
        // are already part of it.
        if (ASetter.Snapshot == TSnapshot::WhenElements)
            AEditor.PushUndo();
        if (ASetter.OnElement)
            for (size_t i = 0; i < elements.size(); ++i) {
                TREElement *element = elements[i];
                if (!ASetter.RunsOnly || ElementIs<TTextElement>(element)) {
                    ASetter.OnElement(*element);
                    // Only elements that OnElement actually visited are reported as changed.
                    // Runs-only setters skip markers and line breaks here.
                    AEditor.ElementChanged(element);
                }
                // Progress counts every collected element, visited or not. Example: three elements
                // report 1, 2 and 3 of 3.
                ReportEvery(qint64(i) + 1, qint64(elements.size()));
            }
        // AfterElements sees the whole collection, including the elements that RunsOnly kept from
        // OnElement.
        if (ASetter.AfterElements)
            ASetter.AfterElements(elements);
    }
    // The refresh runs on both branches, but not after a refused gate.
    AEditor.RefreshContent();
}

TTextElement &asRun(TREElement &AElement)
{
    // Only reached through setters that set RunsOnly, where OnElement sees text runs alone.
    return static_cast<TTextElement &>(AElement);
}

// The control font is the format of new text while DefaultChanged is set.
void changeDefaultFont(TQxRichEditorBase &AEditor, const std::function<void(TFont &)> &AChange)
{
    // The font is read, changed and written back as a whole, and the DefaultChanged flag then
    // makes the queries report it.
    TFont font = AEditor.GetFont();
    AChange(font);
    AEditor.SetFont(font);
    AEditor.SetDefaultChanged(true);
}

// A marker's width follows its font.
void renumberMarkers(TQxRichEditorBase &AEditor, const std::vector<TREElement *> &AElements)
{
    // Each marker found among the elements has its list renumbered, so that the list's markers are
    // measured again in their new font.
    for (TREElement *element : AElements)
        if (ElementIs<TBulletElement>(element))
            AEditor.RenumberBulletList(element);
}

void setFontStyle(TQxRichEditorBase &AEditor, TFontStyle AStyle, bool AOn, bool AAskModified)
{
    // Bold and strike-out pass the modification gate; italic and underline do not. With nothing
    // selected, only the one style flag of the control font is changed.
    applyFormat(AEditor, {.AskModified = AAskModified,
                          .Widening = AEditor.SelectionType(),
                          .Snapshot = TSnapshot::WhenElements,
                          .OnNothingSelected =
                              [&] {
                                  changeDefaultFont(AEditor, [&](TFont &AFont) {
                                      AFont.Style.setFlag(AStyle, AOn);
                                  });
                              },
                          .OnElement = [&](TREElement &e) { e.Font.Style.setFlag(AStyle, AOn); }});
}

void setBaseline(TQxRichEditorBase &AEditor, TTextBaseLine ABaseline)
{
    // The baseline setters pass no gate. With nothing selected they set the control's baseline and
    // the defaults flag.
    applyFormat(AEditor, {.Widening = AEditor.SelectionType(),
                          .Snapshot = TSnapshot::WhenElements,
                          .OnNothingSelected =
                              [&] {
                                  AEditor.SetFontBaseline(ABaseline);
                                  AEditor.SetDefaultChanged(true);
                              },
                          .OnElement = [&](TREElement &e) { e.Baseline = ABaseline; }});
}

// The case setters: nothing happens with nothing selected.
void setStyleTag(TQxRichEditorBase &AEditor, bool AApply, int AStyleTag)
{
    // With AApply false, OnElement leaves the tag alone, but the snapshot is still saved and every
    // run is still reported as changed.
    applyFormat(AEditor, {.Widening = AEditor.SelectionType(),
                          .Snapshot = TSnapshot::BeforeCollecting,
                          .RunsOnly = true,
                          .OnElement = [&](TREElement &e) {
                              if (AApply)
                                  asRun(e).StyleTag = AStyleTag;
                          }});
}

} // namespace

// ---- collecting the selection -------------------------------------------------------

void TFormatting::CollectSelectionElements(TSelectionType ASelectionType)
{
    // Clearing first means every early return below leaves an empty list, which applyFormat treats
    // as nothing selected.
    Core().SelectionElements().clear();
    TSelection &s = Selection();
    if (!Caret().Element && !FEditor.IsEmpty()) {
        // EnsureCaret collapses the selection onto the caret it places; a
        // range the host chose (SelStart, SelLength) must survive that.
        TSelection chosen;
        chosen.Assign(s);
        FEditor.EnsureCaret();
        if (chosen.FromElement() || chosen.ToElement())
            s.Assign(chosen);
    }
    // A selection with neither end set takes its range from the caret.
    if (!s.FromElement() && !s.ToElement() && Caret().Element)
        FEditor.CaretToSelection();

    // Example: in "hello", caret index 2 selects the whole word. Index 0 or 5 leaves the selection
    // collapsed.
    if (!FEditor.HasTextSelection() && ASelectionType == stWord) {
        QString word;
        int index = 0;
        FEditor.GetWordAndIndexAtCaret(word, index, false);
        if (index != 0 && index != word.size())
            FEditor.SelectWordAtCaret();
        // Between words, or at a word's edge, the format waits for the next
        // typed text.
        if (!FEditor.HasTextSelection() && ElementIs<TTextElement>(s.FromElement()))
            return;
    }
    // Line widening without a text selection collects the element at the selection start alone,
    // with no splitting.
    if (!FEditor.HasTextSelection() && s.FromElement() && ASelectionType == stLine) {
        Core().SelectionElements().push_back(s.FromElement());
        return;
    }
    // From the ordered selection on, From comes before To in the document.
    s.Assign(*FEditor.OrderSelection());

    TREElement *from = s.FromElement();
    TREElement *to = s.ToElement();
    // A selection end that is no longer in the document collects nothing.
    if (FEditor.ElementIndex(from) < 0 || FEditor.ElementIndex(to) < 0)
        return;
    const bool sameElement = from == to;
    // A refused insertion leaves the document whole but the range unsplit;
    // formatting it then would reach characters outside the selection.
    auto refused = [this] {
        Core().SelectionElements().clear();
    };

    if (auto *run = ElementAs<TTextElement>(from)) {
        const int fromChar = s.FromChar();
        TTextElement *part = nullptr; // the selected characters of From
        int partStart = 0;
        // Below the limit the whole run is selected. Past the end of its text, part stays null and
        // nothing of From is collected.
        if (fromChar < wholeRunLimit(*run)) {
            part = run;
        } else if (fromChar < run->Text.size()) {
            // After the split, the selection and caret start at index 0 of the tail. partStart
            // keeps the offset that has been cut off.
            if (!splitOffTail(FEditor, run, fromChar, part))
                return refused();
            partStart = fromChar;
            s.SetFromElement(part);
            s.SetFromChar(0);
            Core().PlaceCaret(part, 0);
        }
        if (part)
            Core().SelectionElements().push_back(part);
        if (sameElement) {
            TTextElement *rest = nullptr;
            // ToChar minus partStart translates the end into the tail. Example: "Hello" selected
            // from 1 to 4 makes part "ello", then 4−1=3 leaves "ell" selected and "o" as the rest.
            if (part && !splitOffTail(FEditor, part, s.ToChar() - partStart, rest))
                return refused();
            // Without a rest, the selection ends at the end of whichever element now starts it.
            TREElement *end = rest ? part : s.FromElement();
            s.SetToElement(end);
            s.SetToChar(end->IndexAtEnd());
        }
    } else if (ASelectionType != stSingle) {
        Core().SelectionElements().push_back(from);
    }

    if (sameElement)
        return;
    // Indexes are read after the splits. The tail was inserted right after the old From, so the
    // walk starts just past the selection's current start.
    const int last = FEditor.ElementIndex(to);
    for (int i = FEditor.ElementIndex(s.FromElement()) + 1; i < last; ++i)
        Core().SelectionElements().push_back(FEditor.GetElement(i));
    if (auto *run = ElementAs<TTextElement>(to)) {
        const int toChar = s.ToChar();
        // A To position at 0 selects nothing of the To run. A position at or past its end takes
        // the whole run without a split.
        if (toChar <= 0)
            return;
        if (toChar >= run->Text.size()) {
            Core().SelectionElements().push_back(run);
            return;
        }
        // Example: a To run "World" ending at 3 becomes a collected head "Wor", and "ld" stays
        // outside. The selection end moves to the head's end.
        TTextElement *head = splitOffHead(FEditor, run, toChar);
        if (!head)
            return refused();
        Core().SelectionElements().push_back(head);
        s.SetToElement(head);
        s.SetToChar(int(head->Text.size()));
    } else {
        Core().SelectionElements().push_back(to);
    }
}

// ---- queries --------------------------------------------------------------------------

bool TFormatting::IsSelectionBold() const
{
    return defaultOrCaretStyle(FEditor, fsBold);
}

bool TFormatting::IsSelectionItalic() const
{
    return defaultOrCaretStyle(FEditor, fsItalic);
}

bool TFormatting::IsSelectionUnderline() const
{
    return defaultOrCaretStyle(FEditor, fsUnderline);
}

bool TFormatting::IsSelectionStrikeOut() const
{
    return defaultOrCaretStyle(FEditor, fsStrikeOut);
}

bool TFormatting::IsSelectionSubscript() const
{
    return defaultOrCaretBaseline(FEditor, tbSubscript);
}

bool TFormatting::IsSelectionSuperscript() const
{
    return defaultOrCaretBaseline(FEditor, tbSuperScript);
}

bool TFormatting::IsSelectionUppercase() const
{
    const TTextElement *run = caretRun(FEditor);
    // Tag 1 is the value that SetSelectionUppercase writes; tag 2 is written by
    // SetSelectionLowercase.
    return run && run->StyleTag == 1;
}

bool TFormatting::IsSelectionLowercase() const
{
    const TTextElement *run = caretRun(FEditor);
    return run && run->StyleTag == 2;
}

bool TFormatting::IsSelectionLeft() const
{
    return caretAlignment(FEditor, taLeftJustify);
}

bool TFormatting::IsSelectionCenter() const
{
    return caretAlignment(FEditor, taCenter);
}

bool TFormatting::IsSelectionRight() const
{
    return caretAlignment(FEditor, taRightJustify);
}

bool TFormatting::IsSelectionError() const
{
    const TTextElement *run = caretRun(FEditor);
    return run && run->Error;
}

QString TFormatting::GetSelectionFontName() const
{
    const TREElement *element = formatElement(FEditor);
    return FEditor.GetFontName(element ? element->Font : FEditor.GetFont());
}

int TFormatting::GetSelectionFontSize() const
{
    const TREElement *element = formatElement(FEditor);
    return FEditor.GetFontSize(element ? element->Font : FEditor.GetFont());
}

TAlphaColor TFormatting::GetSelectionTextColor() const
{
    // Reads the settings flag directly rather than through formatElement, and then uses the
    // default font colour.
    if (Settings().FDefaultChanged)
        return FEditor.GetDefaultFontColor();
    // Boundaries next to the caret are skipped to reach the run whose colour typed text takes.
    // With no run found, the result is black.
    const auto *source = ElementAs<TTextElement>(formatSource(FEditor, liveCaretElement(FEditor)));
    return source ? source->TextColor : claBlack;
}

TAlphaColor TFormatting::GetSelectionBkColor() const
{
    const auto *run = ElementAs<TTextElement>(formatElement(FEditor));
    // A background of 0 counts as unset on a run, so the control colour is reported instead.
    return run && run->Color != 0 ? run->Color : FEditor.GetColor();
}

int TFormatting::GetSelectionIndent() const
{
    // Indent has no default: a missing or stale caret element gives 0.
    const TREElement *element = liveCaretElement(FEditor);
    return element ? element->Indent : 0;
}

// ---- setters ---------------------------------------------------------------------------

void TFormatting::SetSelectionBold(bool DoBold)
{
    setFontStyle(FEditor, fsBold, DoBold, true);
}

void TFormatting::SetSelectionStrikeOut(bool DoStrikeOut)
{
    setFontStyle(FEditor, fsStrikeOut, DoStrikeOut, true);
}

void TFormatting::SetSelectionItalic(bool DoItalic)
{
    setFontStyle(FEditor, fsItalic, DoItalic, false);
}

void TFormatting::SetSelectionUnderline(bool DoUnderline)
{
    setFontStyle(FEditor, fsUnderline, DoUnderline, false);
}

void TFormatting::SetSelectionSubscript(bool DoSubScript)
{
    setBaseline(FEditor, DoSubScript ? tbSubscript : tbRegular);
}

void TFormatting::SetSelectionSuperscript(bool DoSuperScript)
{
    setBaseline(FEditor, DoSuperScript ? tbSuperScript : tbRegular);
}

void TFormatting::SetSelectionColor(TAlphaColor AColor)
{
    // A colour of 0 stands for the default font colour. The resolved value is used both for the
    // elements and for the defaults.
    const TAlphaColor color = AColor == 0 ? FEditor.GetDefaultFontColor() : AColor;
    applyFormat(FEditor, {.AskModified = true,
                        .Widening = Settings().FSelectionType,
                        .Snapshot = TSnapshot::WhenElements,
                        .OnNothingSelected =
                            [&] {
                                SetDefaultFontColor(color);
                                Settings().FDefaultChanged = true;
                            },
                        .OnElement = [&](TREElement &e) { e.TextColor = color; },
                        // A picture or a list element alone: the colour is
                        // meant for the text typed next to it.
                        .AfterElements =
                            [&](const std::vector<TREElement *> &AElements) {
                                // The default colour also changes when the collection holds no
                                // text run at all, even though the flag is not set on that path.
                                if (std::none_of(AElements.begin(), AElements.end(),
                                                 ElementIs<TTextElement>))
                                    SetDefaultFontColor(color);
                            }});
}

void TFormatting::SetSelectionBkColor(TAlphaColor AColor)
{
    // A background of 0 is replaced by the control colour before it is stored.
    const TAlphaColor color = AColor == 0 ? FEditor.GetColor() : AColor;
    applyFormat(FEditor, {.Widening = Settings().FSelectionType,
                        .Snapshot = TSnapshot::WhenElements,
                        .OnNothingSelected =
                            [&] {
                                FEditor.SetColor(color);
                                Settings().FDefaultChanged = true;
                            },
                        .OnElement = [&](TREElement &e) { e.Color = color; }});
}

void TFormatting::SetSelectionFontName(const QString &AName)
{
    applyFormat(FEditor, {.AskModified = true,
                        .Widening = Settings().FSelectionType,
                        .Snapshot = TSnapshot::BeforeCollecting,
                        .OnNothingSelected =
                            [&] {
                                changeDefaultFont(FEditor,
                                                  [&](TFont &AFont) { FEditor.SetFontName(AFont, AName); });
                            },
                        .OnElement = [&](TREElement &e) { FEditor.SetFontName(e.Font, AName); },
                        .AfterElements = [this](const auto &AElements) {
                            // With no elements, AfterElements is not called, so renumbering only
                            // follows a real selection.
                            renumberMarkers(FEditor, AElements);
                        }});
}

void TFormatting::SetSelectionFontSize(int ASize)
{
    // LineBreakIsSelection lets the lone line break of an empty paragraph take the size instead of
    // the defaults.
    applyFormat(FEditor, {.AskModified = true,
                        .Widening = Settings().FSelectionType,
                        .Snapshot = TSnapshot::BeforeCollecting,
                        .LineBreakIsSelection = true,
                        .OnNothingSelected =
                            [&] {
                                changeDefaultFont(FEditor,
                                                  [&](TFont &AFont) { FEditor.SetFontSize(AFont, ASize); });
                            },
                        .OnElement = [&](TREElement &e) { FEditor.SetFontSize(e.Font, ASize); },
                        .AfterElements = [this](const auto &AElements) {
                            renumberMarkers(FEditor, AElements);
                        }});
}

void TFormatting::SetSelectionFontCharset(int ACharset)
{
    // With nothing selected, only the defaults flag is set; with elements, only the markers among
    // them are renumbered.
    applyFormat(FEditor, {.AskModified = true,
                        .Widening = Settings().FSelectionType,
                        .Snapshot = TSnapshot::BeforeCollecting,
                        .OnNothingSelected = [this] { Settings().FDefaultChanged = true; },
                        .AfterElements = [this](const auto &AElements) {
                            renumberMarkers(FEditor, AElements);
                        }});
}

void TFormatting::SetSelectionUppercase(bool DoUppercase)
{
    // Turning uppercase off writes tag 0 through the same path.
    setStyleTag(FEditor, true, DoUppercase ? 1 : 0);
}

void TFormatting::SetSelectionLowercase(bool DoLowercase)
{
    setStyleTag(FEditor, true, DoLowercase ? 2 : 0);
}

void TFormatting::SetSelectionNoCase(bool DoNoCase)
{
    // Only a true argument writes tag 0; false still snapshots and reports the runs without
    // changing them.
    setStyleTag(FEditor, DoNoCase, 0);
}

void TFormatting::SetSelectionError(bool DoError)
{
    // With no selection the flag is left alone and the content is only refreshed.
    if (!FEditor.HasSelection()) {
        FEditor.RefreshContent();
        return;
    }
    // The widening is left at its default here, unlike the font setters, which take the settings'
    // selection type.
    applyFormat(FEditor, {.AskModified = true,
                        .Snapshot = TSnapshot::BeforeCollecting,
                        .RunsOnly = true,
                        .OnElement = [&](TREElement &e) { asRun(e).Error = DoError; }});
}

void TFormatting::SetSelectionHyperlink(const QString &AURL)
{
    // Without a selection this returns before any refresh.
    if (!FEditor.HasSelection())
        return;
    applyFormat(FEditor, {.AskModified = true,
                        .Snapshot = TSnapshot::BeforeCollecting,
                        .OnElement = [&](TREElement &e) { e.URL = AURL; }});
}

void TFormatting::SetSelectionHighlight()
{
    // Highlight and hint pass no gate, and they set their value on every collected element, not
    // only on runs.
    applyFormat(FEditor, {.Snapshot = TSnapshot::WhenElements,
                        .OnElement = [](TREElement &e) { e.Highlight = true; }});
}

void TFormatting::SetSelectionHint(const QString &AHint)
{
    applyFormat(FEditor, {.Snapshot = TSnapshot::WhenElements,
                        .OnElement = [&](TREElement &e) { e.Hint = AHint; }});
}

void TFormatting::SetSelectionLine(bool DoLine)
{
    // No gate and no undo snapshot.
    applyFormat(FEditor,
                {.RunsOnly = true, .OnElement = [&](TREElement &e) { asRun(e).Line = DoLine; }});
}

void TFormatting::SetSelectionAttribute(bool AError)
{
    applyFormat(FEditor, {.Snapshot = TSnapshot::BeforeCollecting,
                        .RunsOnly = true,
                        .OnElement = [&](TREElement &e) { asRun(e).Error = AError; }});
}

void TFormatting::SetSelectionAttribute(TAlignment AAlignment)
{
    // The control alignment changes only for an empty document or single selection mode.
    if (FEditor.IsEmpty() || Settings().FSelectionType == stSingle)
        Settings().FAlignment = AAlignment;
    // The snapshot is saved unconditionally, also when no element changes.
    FEditor.PushUndo();
    if (FEditor.HasSelection()) {
        const TSelection &s = *FEditor.OrderSelection();
        const int first = FEditor.ElementIndex(s.FromElement());
        const int toIndex = FEditor.ElementIndex(s.ToElement());
        // A stale To end extends the range to the last element of the document.
        const int last = toIndex < 0 ? FEditor.ElementCount() - 1 : toIndex;
        if (first >= 0) {
            // The upper bound of max(first, last) makes sure the From element itself is aligned.
            // ElementsChanged then gets a half-open range.
            for (int i = first; i <= std::max(first, last); ++i)
                FEditor.GetElement(i)->Alignment = AAlignment;
            FEditor.ElementsChanged(first, std::max(first, last) + 1);
        }
    } else {
        FEditor.EnsureCaret();
        const int at = FEditor.ElementIndex(Caret().Element);
        if (at >= 0) {
            // A line break at the caret takes the alignment itself. Neither walk moves past it, so
            // first stays at the caret and end is one past it.
            if (ElementIs<TLineBreakElement>(FEditor.GetElement(at)))
                FEditor.GetElement(at)->Alignment = AAlignment;
            // The paragraph is the text and pictures around the caret; a
            // tab, a line break or a list element ends it.
            auto inParagraph = [](const TREElement *AElement) {
                return ElementIs<TTextElement>(AElement) || isPictureLike(AElement);
            };
            int first = at;
            // Example: break, run, picture, run (caret), tab at indexes 0–4. The back walk aligns
            // 3, 2 and 1, and the forward walk stops at the tab, giving the range 1 to 4.
            for (int i = at; inParagraph(FEditor.GetElement(i)); --i) {
                FEditor.GetElement(i)->Alignment = AAlignment;
                first = i;
            }
            int end = at + 1;
            for (int i = at; inParagraph(FEditor.GetElement(i)); ++i) {
                FEditor.GetElement(i)->Alignment = AAlignment;
                end = i + 1;
            }
            FEditor.ElementsChanged(first, end);
        }
    }
    FEditor.RefreshContent();
}

void TFormatting::SetSelectionAttribute(const TFont &AFont, TAlphaColor AColor, TAlphaColor BkColor)
{
    // The snapshot is saved before the selection check, so it is saved on every call.
    FEditor.PushUndo();
    // This form collects nothing; the selection itself tells whether there
    // is anything to format.
    if (!FEditor.HasSelection()) {
        // With no selection, only the size and family of the given font become the default. Its
        // colours are ignored.
        changeDefaultFont(FEditor, [&](TFont &ADefault) {
            ADefault.Size = AFont.Size;
            ADefault.Family = AFont.Family;
        });
        FEditor.RefreshContent();
        return;
    }
    const TSelection &s = *FEditor.OrderSelection();
    TREElement *from = s.FromElement();
    TREElement *to = s.ToElement();
    const int fromChar = s.FromChar();
    const int toChar = s.ToChar();
    if (FEditor.ElementIndex(from) < 0 || FEditor.ElementIndex(to) < 0) {
        FEditor.RefreshContent();
        return;
    }
    // With AKeepUnsetColours, a colour of 0 leaves the element's own colour in place. Otherwise 0
    // is written as it is.
    auto format = [&](TREElement &AElement, bool AKeepUnsetColours) {
        AElement.Font = AFont;
        if (!AKeepUnsetColours || AColor != 0)
            AElement.TextColor = AColor;
        if (!AKeepUnsetColours || BkColor != 0)
            AElement.Color = BkColor;
        FEditor.ElementChanged(&AElement);
    };
    // A refused split leaves characters unformatted rather than format
    // characters outside the selection.
    TREElement *between = from;
    // The start run is split as in CollectSelectionElements. A From position past the text leaves
    // part null, so that run is not formatted.
    if (auto *run = ElementAs<TTextElement>(from)) {
        TTextElement *part = nullptr;
        int partStart = 0;
        if (fromChar < wholeRunLimit(*run)) {
            part = run;
        } else {
            partStart = fromChar;
            if (!splitOffTail(FEditor, run, fromChar, part)) {
                FEditor.RefreshContent();
                return;
            }
        }
        TTextElement *rest = nullptr;
        // Within one run the end is made relative to the tail, and the characters after it are
        // split off before formatting.
        if (part && from == to && !splitOffTail(FEditor, part, toChar - partStart, rest)) {
            FEditor.RefreshContent();
            return;
        }
        if (part) {
            // Only a tail that has just been split keeps its unset colours. A run taken whole
            // takes zero colours too.
            format(*part, part != run);
            between = part;
        }
    }
    if (from != to) {
        TREElement *last = to;
        if (auto *toRun = ElementAs<TTextElement>(to)) {
            last = nullptr;
            // A refused head split leaves last null. The middle loop then stops before To and the
            // To run stays unformatted.
            if (toChar > 0 && toChar < toRun->Text.size())
                last = splitOffHead(FEditor, toRun, toChar);
            else if (toChar > 0)
                last = toRun;
        }
        const int end = FEditor.ElementIndex(last ? last : to);
        // Between the ends, only text runs are formatted. Pictures, breaks and markers keep their
        // format.
        for (int i = FEditor.ElementIndex(between) + 1; i < end; ++i)
            if (auto *run = ElementAs<TTextElement>(FEditor.GetElement(i)))
                format(*run, false);
        if (ElementIs<TTextElement>(last))
            format(*last, false);
    }
    FEditor.RefreshContent();
}

void TFormatting::SetDefaultFontColor(TAlphaColor AColor)
{
    // Stores the colour in the settings only. The caller sets the defaults flag when it is needed.
    Settings().FFontColor = AColor;
    FEditor.RefreshContent();
}

} // namespace qx::richtext
