/*
 * Puts one typed string into the document and then runs the follow-up steps on it. InsertChar
 * opens the edit transaction and picks a path: a new run, typing into the text run at the caret,
 * or a new or extended run beside a non-text element. Every path then goes through AfterTyping for
 * the emoticon test, the spelling recheck and the word-end correction. Those steps and the host's
 * handlers can delete or replace elements, so each pointer is looked up again through Core().Live
 * before further use. The view, the scroll range and the change notification come last.
 */
#include "richtext/edit/Typing.h"

#include "richtext/edit/EditTransaction.h"
#include "richtext/edit/EditingHelpers.h"
#include "richtext/engine/EditorParts.h"
#include "richtext/model/TextElement.h"

#include <algorithm>

namespace qx::richtext {

using namespace editing;

void TTyping::InsertChar(const QString &AValue)
{
    TEditTransaction edit(FEditor, {.AskGate = true,
                                    .Undo = TEditTransaction::TUndo::TypingRun,
                                    .MarkModified = true,
                                    .DeleteSelection = true});
    // A refused transaction types nothing, but the scroll range is still updated and the change
    // handler still fires.
    if (!edit.Accepted()) {
        FEditor.UpdateScrollRange();
        FEditor.DoChange();
        return;
    }
    TEditorSettings &s = Settings();
    TREElement *caretElement = Core().LiveCaretElement();
    // With no caret element, or after the default format changed, the text always becomes a new
    // run. Alignment comes from the caret element, or else from the settings, and the indent comes
    // from IndentOfTyped, or else 0.
    if (!caretElement || s.FDefaultChanged) {
        const TAlignment alignment = caretElement ? caretElement->Alignment : s.FAlignment;
        const int indent = caretElement ? IndentOfTyped(caretElement) : 0;
        if (TTextElement *run = FEditor.InsertText(AValue)) {
            Core().PlaceCaret(run, 1);
            run->Indent = indent;
            run->Alignment = alignment;
            Core().Changed(run);
        }
    } else {
        // A blank typed at the start of a run joins the word before it.
        if (AValue == QLatin1String(" ") && Caret().CharIndex() == 0
            && ElementIs<TTextElement>(caretElement)) {
            // This applies only when the element before is a text run: the caret moves to that
            // run's end, so the blank is added there.
            if (auto *previous = ElementAs<TTextElement>(Core().Previous(caretElement))) {
                Core().PlaceCaret(previous, int(previous->Text.size()));
                caretElement = previous;
            }
        }
        auto *run = ElementAs<TTextElement>(caretElement);
        if (run && !run->MergeRef.isEmpty() && Caret().CharIndex() >= run->IndexAtEnd()) {
            // Text typed after a merge field never becomes part of it.
            if (TTextElement *typed = FEditor.InsertText(AValue))
                Core().PlaceCaret(typed, 1);
            // This path returns at once, so the default-format flag, the view step and the change
            // notification below do not run for it.
            return;
        }
        if (run)
            TypeIntoRun(run, AValue);
        else
            TypeNextTo(caretElement, AValue);
    }
    // Cleared so that the next character goes into the existing run instead of starting another
    // new one.
    s.FDefaultChanged = false;
    KeepCaretVisible(AValue);
    FEditor.UpdateScrollRange();
    FEditor.DoChange();
}

void TTyping::TypeIntoRun(TTextElement *ARun, const QString &AValue)
{
    bool urlRemoved = false;
    // A run whose first blank lies at position 1024 or later takes no more
    // characters: a limit the typing path has always had, kept as it is.
    const qsizetype firstBlank = ARun->Text.indexOf(u' ');
    // A run with no blank gives -1 + 1 = 0 here, so it always takes the character.
    if (firstBlank + 1 < 1024) {
        const int at = std::clamp(Caret().CharIndex(), 0, int(ARun->Text.size()));
        // Whether the character before the insertion point already ends a word. AfterTyping uses
        // it so that a second word end in a row does not run the correction again.
        const bool beforeWasWordEnd = at > 0 && isWordEnd(ARun->Text.at(at - 1));
        ARun->Text.insert(at, AValue);
        Core().Changed(ARun);
        // For example, typing "d" at 3 in "abc" gives "abcd" with the caret at 4; the selection
        // then collapses onto that caret.
        Core().PlaceCaret(ARun, at + int(AValue.size()));
        FEditor.CaretToSelection();
        ARun = AfterTyping(ARun, at + int(AValue.size()), AValue, beforeWasWordEnd, urlRemoved);
    }
    // A run becomes a link only when it still exists, auto-linking is on, it has no URL yet, the
    // blank step did not just take a link away, and IsURL accepts its whole text.
    if (!ARun || Settings().FURLAuto != uAuto || !ARun->URL.isEmpty() || urlRemoved
        || !FEditor.IsURL(ARun->Text))
        return;
    FEditor.SelectWordAtCaret();
    if (!FEditor.HasSelection())
        return;
    FEditor.SetSelectionHyperlink(QStringLiteral("#"));
    const TSelection &selection = Selection();
    // The linking may replace elements, so both ends are looked up again. When the selection
    // starts inside its element, the caret goes to the end of the selection's last element;
    // otherwise it goes to the end of its first element, and the selection collapses there.
    if (selection.FromChar() != 0) {
        if (TREElement *to = Core().Live(selection.ToElement()))
            Core().PlaceCaret(to, endIndex(to));
    } else if (TREElement *from = Core().Live(selection.FromElement())) {
        Core().PlaceCaret(from, endIndex(from));
        FEditor.CaretToSelection();
    }
}

void TTyping::TypeNextTo(TREElement *AElement, const QString &AValue)
{
    TREElement *source = formatSource(FEditor, AElement);
    TTextElement *typed = nullptr;
    int end = 0;
    bool beforeWasWordEnd = false;
    // Caret past the element's start: a new run goes in after the element, formatted from
    // formatSource.
    if (Caret().CharIndex() != 0) {
        typed = FEditor.InsertText(Core().IndexOf(AElement) + 1, AValue);
        if (!typed)
            return;
        if (source) {
            typed->Font = source->Font;
            typed->Color = source->Color;
            typed->TextColor = source->TextColor;
        }
        Core().PlaceCaret(typed, 1);
        typed->Alignment = AElement->Alignment;
        typed->Indent = IndentOfTyped(AElement);
        Core().Changed(typed);
        end = int(AValue.size());
    } else if (auto *previous = ElementAs<TTextElement>(Core().Previous(AElement))) {
        beforeWasWordEnd = !previous->Text.isEmpty() && isWordEnd(previous->Text.back());
        previous->Text += AValue;
        Core().Changed(previous);
        typed = previous;
        end = int(previous->Text.size());
    } else {
        typed = FEditor.InsertText(Core().IndexOf(AElement), AValue);
        if (!typed)
            return;
        typed->Font = AElement->Font;
        typed->Color = AElement->Color;
        typed->TextColor = AElement->TextColor;
        Core().PlaceCaret(typed, 1);
        typed->Indent = AElement->Indent;
        Core().Changed(typed);
        end = int(AValue.size());
    }
    bool urlRemoved = false;
    // The live run that AfterTyping returns is not needed here.
    AfterTyping(typed, end, AValue, beforeWasWordEnd, urlRemoved);
}

int TTyping::IndentOfTyped(const TREElement *ACaretElement) const
{
    // Past a list's end the text is a paragraph of its own after the list,
    // not an item: it takes the indent from before the list, not the list's.
    if (ElementIs<TBulletEnd>(ACaretElement) && Caret().CharIndex() != 0)
        return FParts.Lists.IndentAfterList(ACaretElement);
    // In every other case, including a list end with the caret at character 0, the element's own
    // indent applies.
    return ACaretElement->Indent;
}

TTextElement *TTyping::AfterTyping(TTextElement *ARun, int AEnd, const QString &AValue,
                                   bool ABeforeWasWordEnd, bool &AURLRemoved)
{
    // With a leading blank, the word that ends just before the blank may name an emoticon;
    // replacing it can delete the run.
    if (AValue.startsWith(u' '))
        ReplaceEmoticon(ARun, AEnd, true);
    ARun = ElementAs<TTextElement>(Core().Live(ARun));
    if (!ARun)
        return nullptr;
    // The word-end steps run only for a single word-ending character that follows a non-ending
    // one. For example, "," typed after "cat" runs them, but a blank typed after a blank does not.
    // Other input only rechecks a run that is already marked with a spelling error.
    if (AValue.size() != 1 || !isWordEnd(AValue.at(0)) || ABeforeWasWordEnd) {
        if (ARun->Error)
            FParts.Spelling.FireCorrectWord(ARun, ARun->Text);
        return ElementAs<TTextElement>(Core().Live(ARun));
    }
    // The correction runs first and the word-entered step second, both at the caret.
    FEditor.CorrectWordAtCaret();
    FEditor.EnterWordAtCaret();
    // The host's handlers may have changed the document.
    ARun = ElementAs<TTextElement>(Core().Live(ARun));
    if (!ARun)
        return nullptr;
    TREElement *caretElement = Core().LiveCaretElement();
    const int at = Caret().CharIndex();
    if (Settings().FURLAuto == uAuto && !ARun->URL.isEmpty() && AValue == QLatin1String(" ")
        && ElementIs<TTextElement>(caretElement) && at >= 1) {
        // The blank typed after a link does not extend the link.
        TSelection &selection = Selection();
        // Selects only the character just before the caret (the typed blank) and removes its link.
        selection.SetFromElement(caretElement);
        selection.SetFromChar(at - 1);
        selection.SetToElement(caretElement);
        selection.SetToChar(at);
        FEditor.SetSelectionHyperlink(QString());
        if (TREElement *to = Core().Live(selection.ToElement()))
            Core().PlaceCaret(to, endIndex(to));
        // Tells TypeIntoRun not to turn the run into a link again.
        AURLRemoved = true;
    }
    return ElementAs<TTextElement>(Core().Live(ARun));
}

bool TTyping::ReplaceEmoticon(TTextElement *ARun, int AEnd, bool ABlankTyped)
{
    // With a typed blank, the name ends one character earlier: AEnd 6 reads the word ending at 5.
    const int wordEnd = ABlankTyped ? AEnd - 1 : AEnd;
    const QString word = FEditor.CollectWord(ARun, wordEnd, false, true);
    if (word.isEmpty() || !FEditor.IsEmoticonName(word))
        return false;
    Core().PlaceCaret(ARun, AEnd);
    // Called a second time once the name is known, with its third argument true. When a blank was
    // typed, the selection end is moved to AEnd so that the blank is deleted along with the name.
    FEditor.CollectWord(ARun, wordEnd, true, true);
    if (ABlankTyped) {
        Selection().SetToElement(ARun);
        Selection().SetToChar(AEnd);
    }
    FEditor.DeleteSelection();
    TEmoticonPictureElement *emoticon = FEditor.InsertEmoticonPicture(word, 0, 0);
    // The name's text is already gone at this point, so the result is still true.
    if (!emoticon)
        return true;
    if (const TREElement *previous = Core().Previous(emoticon))
        emoticon->Font = previous->Font;
    // The picture takes the previous element's font and its named size, and the caret goes after
    // it.
    const QSize size = FEditor.GetNamedPictureSize(emoticon);
    emoticon->Width = size.width();
    emoticon->Height = size.height();
    Core().Changed(emoticon);
    Core().PlaceCaret(emoticon, 1);
    FEditor.CaretToSelection();
    return true;
}

void TTyping::KeepCaretVisible(const QString &AValue)
{
    const TREElement *caretElement = Core().LiveCaretElement();
    const TCaret &caret = Caret();
    // Measured with the caret element's font, or the editor font when there is none. If the typed
    // text would reach the usable width, the scroll range is updated first.
    const double typedWidth =
        FEditor.MeasureText(AValue, caretElement ? caretElement->Font : FEditor.GetFont(), QSizeF(10000, 10000))
            .width();
    if (caretElement && typedWidth + caretElement->XYE.x() >= FEditor.GetUsableWidth())
        FEditor.UpdateScrollRange();
    const QSizeF client = FEditor.GetClientSize();
    QPointF view = FEditor.GetViewportPosition();
    const double caretX = caret.XY.x();
    // Scrolls horizontally just enough to show the caret. For example, with view x 0, client width
    // 500 and caret x 520, the view moves to 21.
    if (caretX + 1 > view.x() + client.width())
        view.setX(caretX + 1 - client.width());
    else if (caretX < view.x())
        view.setX(caretX);
    const double hBar = FEditor.IsHScrollBarVisible() ? FEditor.ScrollBarSize() : 0;
    // When the caret line would fall below the client area (less the horizontal bar), the view
    // scrolls down by one caret line height.
    if (caret.XY.y() - view.y() > client.height() - caret.LH - hBar) {
        FEditor.UpdateScrollRange();
        view.setY(view.y() + caret.LH);
    }
    // The position is set only when it changed; the content is always refreshed.
    if (view != FEditor.GetViewportPosition())
        FEditor.SetViewportPosition(view);
    FEditor.RefreshContent();
}

} // namespace qx::richtext
