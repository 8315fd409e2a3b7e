#pragma once
// The correction panel of a spell check: the misspelt word the editor has
// selected as its current error, suggestions for it, and Change, Change
// All, Ignore and Ignore All, each of which moves on to the next error.
// Editor and spell checker are not owned; the panel forgets either when it
// is destroyed.
#include <QFrame>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;

namespace qx::richtext {

class TQxRichEditorBase;
class TRichEditorSpellCheck;

class TRichEditorSpellCheckPanel : public QFrame {
    Q_OBJECT
public:
    using TErrorDisplay = std::function<void(QWidget *AParent, const QString &AMessage)>;

    explicit TRichEditorSpellCheckPanel(QWidget *AParent = nullptr);

    TQxRichEditorBase *RichEditor() const;
    void SetRichEditor(TQxRichEditorBase *AValue);
    TRichEditorSpellCheck *SpellCheck() const { return FSpellCheck; }
    void SetSpellCheck(TRichEditorSpellCheck *AValue) { FSpellCheck = AValue; }
    // How an ignore list that cannot be written is reported (a warning box
    // by default).
    void SetErrorDisplay(TErrorDisplay ADisplay) { FErrorDisplay = std::move(ADisplay); }

    // Shows the editor's current error with its suggestions, the first one
    // chosen; without one it says that no error is left.
    void RefreshPanel();
    // The word shown, empty when there is none.
    QString ErrorWord() const { return FWord; }

    QLabel *WordLabel = nullptr;
    QListWidget *SuggestionList = nullptr;
    QPushButton *ChangeBtn = nullptr;
    QPushButton *ChangeAllBtn = nullptr;
    QPushButton *IgnoreBtn = nullptr;
    QPushButton *IgnoreAllBtn = nullptr;

    void ChangeBtnClick();
    void ChangeAllBtnClick();
    void IgnoreBtnClick();
    void IgnoreAllBtnClick();

private:
    QString ChosenSuggestion() const;
    void NextError();

    TQxRichEditorBase *FRichEditor = nullptr;
    std::weak_ptr<const void> FEditorLife;
    QPointer<TRichEditorSpellCheck> FSpellCheck;
    TErrorDisplay FErrorDisplay;
    QString FWord;
};

} // namespace qx::richtext
