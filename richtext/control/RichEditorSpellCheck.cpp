/*
 * Binds a spell checker to an editor it does not own. Single words go straight to the checker. A
 * whole-document check reads the editor's spell-check text and hands it to the checker. When the
 * result comes back, the error spans are marked in the editor. The editor pointer is paired with a
 * weak life token, and every use goes through RichEditor(), which returns null once the token has
 * expired.
 */
#include "richtext/control/RichEditorSpellCheck.h"

#include "richtext/control/EditProgress.h"
#include "richtext/control/RichEditor.h"
#include "richtext/engine/RichEditorBase.h"

#include <optional>

namespace qx::richtext {

namespace {

// A whole-document check judges words as a typed word is judged.
const spell::TWordValidationOptions kDocumentOptions = spell::wlcCaseInsensitive | spell::wlcAllCapitalWords;

} // namespace

TRichEditorSpellCheck::TRichEditorSpellCheck(QObject *AOwner, spell::TSpellDictionary::TFiles AFiles)
    : QObject(AOwner), FChecker(std::make_unique<spell::TSpellChecker>(std::move(AFiles)))
{
}

TRichEditorSpellCheck::~TRichEditorSpellCheck() = default;

TQxRichEditorBase *TRichEditorSpellCheck::RichEditor() const
{
    // An editor that was never set has an empty token, which counts as expired, so this also
    // returns null.
    return FEditorLife.expired() ? nullptr : FRichEditor;
}

void TRichEditorSpellCheck::SetRichEditor(TQxRichEditorBase *AValue)
{
    // Cancelling first stops a check started for the old editor from marking its result in the new
    // one.
    Cancel();
    FRichEditor = AValue;
    FEditorLife = AValue ? AValue->LifeToken() : std::weak_ptr<const void>();
}

void TRichEditorSpellCheck::SetActive(bool AValue)
{
    FActive = AValue;
    if (!AValue)
        Cancel();
}

void TRichEditorSpellCheck::LoadIgnoreList(const QString &AFileName)
{
    FChecker->LoadIgnoreList(AFileName);
}

spell::TWordValidationResult TRichEditorSpellCheck::Validate(const QString &AWord,
                                                             spell::TWordValidationOptions AOptions)
{
    // An inactive checker reports every word as validated without asking the checker.
    return FActive ? FChecker->Validate(AWord, AOptions) : spell::wvrValidated;
}

QString TRichEditorSpellCheck::FirstSuggestion(const QString &AWord, bool SameCapsSuggestion)
{
    return FChecker->FirstSuggestion(AWord, SameCapsSuggestion);
}

void TRichEditorSpellCheck::FindFirstSuggestion(const QString &AWord, bool SameCapsSuggestion,
                                                std::function<void(const QString &ASuggestion)> ADone)
{
    FChecker->FindFirstSuggestion(AWord, SameCapsSuggestion, std::move(ADone));
}

QStringList TRichEditorSpellCheck::Suggestions(const QString &AWord)
{
    return FChecker->Suggestions(AWord, true);
}

void TRichEditorSpellCheck::IgnoreWord(const QString &AWord)
{
    FChecker->IgnoreWord(AWord);
}

void TRichEditorSpellCheck::CheckDocument()
{
    TQxRichEditorBase *editor = RichEditor();
    if (!FActive || !editor)
        return;
    const QString text = editor->SpellCheckText();
    // The text is captured by value so that Checked can compare it with the editor's text when the
    // result arrives.
    FChecker->Check(text, kDocumentOptions,
                    [this, text](const std::vector<spell::TWordSpan> &AErrors) { Checked(text, AErrors); });
}

void TRichEditorSpellCheck::Cancel()
{
    FChecker->Cancel();
}

void TRichEditorSpellCheck::Checked(const QString &AText, const std::vector<spell::TWordSpan> &AErrors)
{
    TQxRichEditorBase *editor = RichEditor();
    if (!editor)
        return;
    // The places found are those of the text that was checked.
    if (editor->SpellCheckText() != AText) {
        // The spans are offsets into the old text, so a fresh check of the current text takes the
        // place of marking them.
        CheckDocument();
        return;
    }
    std::vector<TQxRichEditorBase::TTextSpan> spans;
    spans.reserve(AErrors.size());
    for (const spell::TWordSpan &error : AErrors)
        spans.push_back({int(error.Start), int(error.Length)});
    // Marking a long document's errors is an edit like any other through
    // the control.
    std::optional<TEditProgress> progress;
    // Only the full control gets a progress scope; a plain base editor marks its errors without
    // one. The optional keeps the scope alive to the end of the method, so it covers both clearing
    // and marking.
    if (auto *control = dynamic_cast<TQxRichEditor *>(editor))
        progress.emplace(*control);
    // Old marks go before new ones are set, so a word corrected since the last check loses its
    // mark.
    editor->ClearErrors();
    editor->MarkSpellingErrors(spans);
    if (OnRequestsProcessed)
        OnRequestsProcessed(this);
}

} // namespace qx::richtext
