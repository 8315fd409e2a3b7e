#pragma once
// The spell checker of an editor: it judges the words the user types, for
// the editor's word-end correction, and checks the whole document on the
// checker's worker thread, marking the misspelt words in the editor once
// the result is back on the UI thread. The editor is not owned: the binding
// clears itself when the editor is destroyed.
#include "platform/spell/SpellChecker.h"

#include <QObject>

#include <functional>
#include <memory>

namespace qx::richtext {

class TQxRichEditorBase;

class TRichEditorSpellCheck : public QObject {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;

    explicit TRichEditorSpellCheck(QObject *AOwner = nullptr,
                                   spell::TSpellDictionary::TFiles AFiles = spell::TSpellDictionary::EnglishFiles());
    ~TRichEditorSpellCheck() override;

    TQxRichEditorBase *RichEditor() const;
    void SetRichEditor(TQxRichEditorBase *AValue);
    // An inactive checker passes every word and checks no document.
    bool Active() const { return FActive; }
    void SetActive(bool AValue);

    // Reads the words to ignore from AFileName, where later ones are kept.
    // Raises qx::Error when the file exists but cannot be read.
    void LoadIgnoreList(const QString &AFileName);

    spell::TWordValidationResult Validate(const QString &AWord, spell::TWordValidationOptions AOptions);
    QString FirstSuggestion(const QString &AWord, bool SameCapsSuggestion);
    // FirstSuggestion found on the checker's worker; ADone gets it on this
    // object's thread (empty when there is none), unless the checker is
    // destroyed first.
    void FindFirstSuggestion(const QString &AWord, bool SameCapsSuggestion,
                             std::function<void(const QString &ASuggestion)> ADone);
    // In the word's own capitals.
    QStringList Suggestions(const QString &AWord);
    // Ignores AWord from now on, also in later runs. Raises qx::Error when the
    // list cannot be written; the word is ignored for this run all the same.
    void IgnoreWord(const QString &AWord);

    // Checks the whole document of the editor: the earlier marks go, the
    // misspelt words are marked as errors, and then OnRequestsProcessed
    // fires. A document changed while the check ran is checked again.
    void CheckDocument();
    // Forgets a running check.
    void Cancel();

    TNotifyEvent OnRequestsProcessed;

private:
    void Checked(const QString &AText, const std::vector<spell::TWordSpan> &AErrors);

    std::unique_ptr<spell::TSpellChecker> FChecker;
    TQxRichEditorBase *FRichEditor = nullptr;
    std::weak_ptr<const void> FEditorLife;
    bool FActive = true;
};

} // namespace qx::richtext
