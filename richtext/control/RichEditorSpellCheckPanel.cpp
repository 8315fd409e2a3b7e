/*
 * A correction panel that reads the editor's current error each time it refreshes and lists the
 * spell checker's suggestions for it. Each button acts on the editor through the shown word FWord,
 * then selects the next error and refreshes. In this way the label, the list and the button states
 * follow the editor after every action. The editor is held as a raw pointer plus a weak life
 * token, and the checker by QPointer, so once either is gone the actions that need it do nothing.
 */
#include "richtext/control/RichEditorSpellCheckPanel.h"

#include "platform/core/Error.h"
#include "platform/desktop/DesktopServices.h"
#include "richtext/control/RichEditorSpellCheck.h"
#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/TextElement.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qx::richtext {

TRichEditorSpellCheckPanel::TRichEditorSpellCheckPanel(QWidget *AParent) : QFrame(AParent)
{
    setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(this);
    WordLabel = new QLabel(this);
    WordLabel->setObjectName(QStringLiteral("WordLabel"));
    WordLabel->setWordWrap(true);
    SuggestionList = new QListWidget(this);
    SuggestionList->setObjectName(QStringLiteral("SuggestionList"));
    layout->addWidget(WordLabel);
    layout->addWidget(SuggestionList, 1);
    // Builds one button with its objectName and click handler and appends it to the layout below
    // the list, so the buttons appear in call order.
    const auto button = [this, layout](QPushButton *&AButton, const char *AName, const char *AText,
                                       void (TRichEditorSpellCheckPanel::*AClick)()) {
        AButton = new QPushButton(QLatin1String(AText), this);
        AButton->setObjectName(QLatin1String(AName));
        connect(AButton, &QPushButton::clicked, this, AClick);
        layout->addWidget(AButton);
    };
    button(ChangeBtn, "ChangeBtn", "Change", &TRichEditorSpellCheckPanel::ChangeBtnClick);
    button(ChangeAllBtn, "ChangeAllBtn", "Change All", &TRichEditorSpellCheckPanel::ChangeAllBtnClick);
    button(IgnoreBtn, "IgnoreBtn", "Ignore", &TRichEditorSpellCheckPanel::IgnoreBtnClick);
    button(IgnoreAllBtn, "IgnoreAllBtn", "Ignore All", &TRichEditorSpellCheckPanel::IgnoreAllBtnClick);
    // A double-click on a suggestion goes through the same path as Change, which applies the
    // list's current item.
    connect(SuggestionList, &QListWidget::itemDoubleClicked, this, &TRichEditorSpellCheckPanel::ChangeBtnClick);
    // No editor is bound yet, so this shows "No spelling errors." with all four buttons disabled.
    RefreshPanel();
}

TQxRichEditorBase *TRichEditorSpellCheckPanel::RichEditor() const
{
    return FEditorLife.expired() ? nullptr : FRichEditor;
}

void TRichEditorSpellCheckPanel::SetRichEditor(TQxRichEditorBase *AValue)
{
    FRichEditor = AValue;
    FEditorLife = AValue ? AValue->LifeToken() : std::weak_ptr<const void>();
}

void TRichEditorSpellCheckPanel::RefreshPanel()
{
    TQxRichEditorBase *editor = RichEditor();
    // A run that is no longer marked (corrected or ignored) is no error.
    const auto *error = editor ? ElementAs<TTextElement>(editor->CurrErr()) : nullptr;
    FWord = error && error->Error ? error->Text : QString();
    SuggestionList->clear();
    if (FWord.isEmpty()) {
        WordLabel->setText(tr("No spelling errors."));
    } else {
        WordLabel->setText(tr("Not in the dictionary: %1").arg(FWord));
        // Without a spell checker the word is still shown but the list stays empty. Change and
        // Change All are then disabled, while Ignore and Ignore All stay available.
        if (FSpellCheck)
            SuggestionList->addItems(FSpellCheck->Suggestions(FWord));
        if (SuggestionList->count() > 0)
            SuggestionList->setCurrentRow(0);
    }
    // Change needs a chosen suggestion; Ignore needs only a word.
    const bool suggestion = SuggestionList->count() > 0;
    ChangeBtn->setEnabled(suggestion);
    ChangeAllBtn->setEnabled(suggestion);
    IgnoreBtn->setEnabled(!FWord.isEmpty());
    IgnoreAllBtn->setEnabled(!FWord.isEmpty());
}

QString TRichEditorSpellCheckPanel::ChosenSuggestion() const
{
    const QListWidgetItem *item = SuggestionList->currentItem();
    return item ? item->text() : QString();
}

void TRichEditorSpellCheckPanel::NextError()
{
    // Every action ends here, so the panel never keeps showing a word that was just corrected or
    // ignored. With no editor it only refreshes.
    if (TQxRichEditorBase *editor = RichEditor())
        editor->SelectError(esNext);
    RefreshPanel();
}

void TRichEditorSpellCheckPanel::ChangeBtnClick()
{
    TQxRichEditorBase *editor = RichEditor();
    const QString suggestion = ChosenSuggestion();
    // These guards match the button states, so a direct call with no word or no suggestion does
    // nothing.
    if (!editor || FWord.isEmpty() || suggestion.isEmpty())
        return;
    editor->CorrectSelectedError(suggestion);
    NextError();
}

void TRichEditorSpellCheckPanel::ChangeAllBtnClick()
{
    TQxRichEditorBase *editor = RichEditor();
    const QString suggestion = ChosenSuggestion();
    if (!editor || FWord.isEmpty() || suggestion.isEmpty())
        return;
    // Replaces every marked occurrence of the shown word, not only the selected one.
    editor->CorrectAllErrors(FWord, suggestion);
    NextError();
}

void TRichEditorSpellCheckPanel::IgnoreBtnClick()
{
    TQxRichEditorBase *editor = RichEditor();
    if (!editor || FWord.isEmpty())
        return;
    editor->IgnoreSelectedError(FWord);
    NextError();
}

void TRichEditorSpellCheckPanel::IgnoreAllBtnClick()
{
    TQxRichEditorBase *editor = RichEditor();
    if (!editor || FWord.isEmpty())
        return;
    editor->IgnoreAllErrors(FWord);
    // Copied before NextError, which replaces FWord with the next error's word.
    const QString word = FWord;
    NextError();
    if (!FSpellCheck)
        return;
    // The editor's marks are already gone by now, so a failed write loses the word only for later
    // runs. The message goes to FErrorDisplay when one is set, and to a warning box otherwise.
    try {
        FSpellCheck->IgnoreWord(word);
    } catch (const Error &e) {
        if (FErrorDisplay)
            FErrorDisplay(this, e.message());
        else
            qx::desktop::QtDesktopServices().warningOk(this, e.message());
    }
}

} // namespace qx::richtext
