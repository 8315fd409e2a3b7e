// Spelling in the editor control: a whole-document check marking the
// misspelt words, the correction panel working through them, and the
// proofing, edit and format tool bars.
#include "richtext/control/RichEditor.h"
#include "richtext/control/RichEditorSpellCheck.h"
#include "richtext/control/RichEditorSpellCheckPanel.h"
#include "richtext/control/RichEditorToolBars.h"

#include "platform/core/SafeFile.h"
#include "richtext/model/TextElement.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace qx::richtext;

namespace {

// Collects the text of every run the last check marked with Error, in document order, so a word
// misspelt twice is listed twice, as "Ths" is below.
QStringList errorWords(const TQxRichEditorBase &AEditor)
{
    QStringList words;
    for (const auto &element : AEditor.Context()->Content())
        if (const auto *run = ElementAs<TTextElement>(element.get()); run && run->Error)
            words << run->Text;
    return words;
}

// Fixture joining one editor to a spell check and a correction panel. The ignore list is kept in a
// temporary directory, so each test starts without one and can read back what was written. Members
// are destroyed in reverse order, so the panel and the spell check go before the editor they point
// at, and the directory goes last.
struct Proofing : ::testing::Test {
    void SetUp() override
    {
        // Without the dictionary every expected error list would come out empty, so the test is
        // skipped instead of failed.
        if (!qx::spell::TSpellChecker().Dictionary().IsAvailable())
            GTEST_SKIP() << "the en_US dictionary of hunspell is not installed";
        spellCheck.SetRichEditor(&editor);
        spellCheck.LoadIgnoreList(dir.filePath("QXSPELLCHECK.SPLX"));
        // Each finished pass raises processed, and checked() waits on this count.
        spellCheck.OnRequestsProcessed = [this](QObject *) { ++processed; };
        panel.SetRichEditor(&editor);
        panel.SetSpellCheck(&spellCheck);
    }

    // Waits up to 30 seconds for the ATimes-th finished pass, handling events meanwhile so the
    // worker's answer can arrive. A second CheckDocument passes 2, so it waits for its own pass
    // and does not return on the first one. Returns false on timeout, and callers assert on it.
    bool checked(int ATimes = 1)
    {
        return QTest::qWaitFor([&] { return processed >= ATimes; }, 30000);
    }

    QTemporaryDir dir;
    TQxRichEditor editor;
    TRichEditorSpellCheck spellCheck;
    TRichEditorSpellCheckPanel panel;
    int processed = 0;
};

TEST_F(Proofing, CheckMarksTheMisspeltWordsAndThePanelWorksThroughThem)
{
    editor.AddText("Ths is a tezt ");
    // A bold 14-point run in another font, in the same paragraph as the plain one; "teh" is still
    // expected among the errors.
    editor.AddText("of teh panel.", 14, "Arial", fsBold, taLeftJustify);
    editor.AddLineBreak();
    // "NASA" in capitals is not expected as an error, and the second "Ths" gives Change All a
    // second place to replace.
    editor.AddText("Ths NASA works.");
    spellCheck.CheckDocument();
    ASSERT_TRUE(checked());
    EXPECT_EQ(errorWords(editor), (QStringList{"Ths", "tezt", "teh", "Ths"}));

    // Selects the first error so that the panel, refreshed from the editor, shows it and its
    // suggestions.
    editor.SelectError(esFirst);
    panel.RefreshPanel();
    EXPECT_EQ(panel.ErrorWord(), "Ths");
    EXPECT_EQ(editor.SelectedText(), "Ths");
    ASSERT_GT(panel.SuggestionList->count(), 0);
    const QString fix = panel.SuggestionList->item(0)->text();
    // Change All replaces both "Ths" with the first suggestion and moves on. Ignore then passes
    // over "tezt" this once, and Ignore All records "teh" for good. After the last error the panel
    // shows its done label and disables its buttons.
    panel.ChangeAllBtn->click();
    EXPECT_EQ(panel.ErrorWord(), "tezt");
    panel.IgnoreBtn->click();
    EXPECT_EQ(panel.ErrorWord(), "teh");
    panel.IgnoreAllBtn->click();
    EXPECT_EQ(panel.ErrorWord(), QString());
    EXPECT_EQ(panel.WordLabel->text(), "No spelling errors.");
    EXPECT_FALSE(panel.IgnoreBtn->isEnabled());
    EXPECT_FALSE(panel.ChangeBtn->isEnabled());

    // Ignoring leaves the text as it was, so "tezt" and "teh" remain; the line break reads back as
    // \r\n.
    EXPECT_EQ(editor.ContentAsPlainText(), QString("%1 is a tezt of teh panel.\r\n%1 NASA works.").arg(fix));
    // Only the word ignored for good is written to the list, one per line; at most 100 bytes are
    // read.
    EXPECT_EQ(qx::ReadWholeFile(dir.filePath("QXSPELLCHECK.SPLX"), 100), "teh\n");
    // A later check knows what was ignored for good, and what only once.
    spellCheck.CheckDocument();
    // Waits for a count of 2, the second pass.
    ASSERT_TRUE(checked(2));
    EXPECT_EQ(errorWords(editor), QStringList{"tezt"});
}

TEST_F(Proofing, ADocumentChangedDuringTheCheckIsCheckedAgain)
{
    editor.AddText("A fine sentence.");
    spellCheck.CheckDocument();
    // The run is appended before the first pass reports. The expected list shows that the added
    // word was checked as well.
    editor.AddText(" Anothr one."); // before the worker's answer is in
    ASSERT_TRUE(checked());
    EXPECT_EQ(errorWords(editor), QStringList{"Anothr"});
}

TEST_F(Proofing, ProofingToolBarChecksAndCancels)
{
    TQxRichEditorProofingToolBar proofing;
    proofing.SetRichEditor(&editor);
    proofing.SetSpellCheck(&spellCheck);
    int cancels = 0;
    proofing.OnCancel = [&](QObject *) { ++cancels; };
    editor.AddText("Wrng");

    // Cancelling at once means no pass reports within 300 ms and no error is marked, while
    // OnCancel fires once.
    proofing.CheckBtn->trigger();
    proofing.CancelBtn->trigger();
    QTest::qWait(300);
    EXPECT_EQ(processed, 0);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(editor.ErrorCount(), 0);

    // After a cancel, a new check runs and reports as usual.
    proofing.CheckBtn->trigger();
    ASSERT_TRUE(checked());
    EXPECT_EQ(errorWords(editor), QStringList{"Wrng"});
}

TEST(EditorToolBars, WorkTheEditorAndFollowItsSelection)
{
    auto editor = std::make_unique<TQxRichEditor>();
    editor->AddText("plain words");
    TQxRichEditorFormatToolBar format;
    format.SetRichEditor(editor.get());
    editor->SelectText(0, 5);
    format.BoldBtn->setChecked(true);
    // The button is set checked, so this trigger flips it to unchecked and clears bold on "plain";
    // the next trigger sets bold again.
    format.BoldBtn->trigger(); // a checkable action toggles, then acts
    EXPECT_FALSE(editor->IsSelectionBold());
    format.BoldBtn->trigger();
    EXPECT_TRUE(editor->IsSelectionBold());

    // The buttons show the format at the caret.
    editor->SetCaret(8);
    // Character 8 lies in "words", which was never bold, and character 2 lies in the bold "plain".
    // The bars follow only once DoSelectionChanged is called.
    editor->DoSelectionChanged();
    EXPECT_FALSE(format.BoldBtn->isChecked());
    editor->SetCaret(2);
    editor->DoSelectionChanged();
    EXPECT_TRUE(format.BoldBtn->isChecked());

    TQxRichEditorEditToolBar edit;
    edit.SetRichEditor(editor.get());
    int pastes = 0;
    edit.OnPaste = [&](QObject *) { ++pastes; };
    edit.PasteBtn->trigger();
    EXPECT_EQ(pastes, 1);

    // Either may go first.
    auto early = std::make_unique<TQxRichEditorEditToolBar>();
    early->SetRichEditor(editor.get());
    early.reset();
    editor->DoSelectionChanged();
    editor.reset();
    edit.UndoBtn->trigger();
    EXPECT_EQ(edit.RichEditor(), nullptr);
}

} // namespace

namespace {

// Counts the undo snapshots an operation pushes.
struct CountingEditor : TQxRichEditor {
    int Pushes = 0;
    // Counts each snapshot and still pushes it through the base class.
    void PushUndo() override
    {
        ++Pushes;
        TQxRichEditor::PushUndo();
    }
};

} // namespace

TEST(EditorToolBars, IndentStepsBy100AndOutdentsOnlyWhatCanBe)
{
    CountingEditor editor;
    editor.AddText("text");
    editor.SetCaret(2);
    TQxRichEditorFormatToolBar format;
    format.SetRichEditor(&editor);
    // Two indents give 200; two outdents bring it back to 0.
    EXPECT_EQ(TQxRichEditorFormatToolBar::IndentStep, 100);

    format.IndentBtn->trigger();
    EXPECT_EQ(editor.FirstElement()->Indent, 100);
    format.IndentBtn->trigger();
    EXPECT_EQ(editor.FirstElement()->Indent, 200);
    format.OutdentBtn->trigger();
    format.OutdentBtn->trigger();
    EXPECT_EQ(editor.FirstElement()->Indent, 0);
    // Nothing left to outdent: the editor is not even asked to, and no undo
    // step that changes nothing is made.
    ASSERT_FALSE(editor.CanUnindent());
    const int pushes = editor.Pushes;
    format.OutdentBtn->trigger();
    EXPECT_EQ(editor.Pushes, pushes);
}

TEST(EditorToolBars, UndoAndRedoFollowWhatTheEditorCanDo)
{
    TQxRichEditor editor;
    TQxRichEditorEditToolBar edit;
    EXPECT_FALSE(edit.UndoBtn->isEnabled());
    EXPECT_FALSE(edit.RedoBtn->isEnabled());
    edit.SetRichEditor(&editor);
    // Handles pending events first, because the buttons are brought up to date after the edit,
    // then returns (undo enabled, redo enabled).
    auto state = [&] {
        // The buttons are brought up to the editor once its edit is over.
        QCoreApplication::processEvents();
        return std::pair{edit.UndoBtn->isEnabled(), edit.RedoBtn->isEnabled()};
    };
    EXPECT_EQ(state(), std::pair(false, false));

    editor.setFocus();
    // The two typed characters form one undo step: a single Undo empties the text.
    QTest::keyClicks(&editor, "ab");
    EXPECT_EQ(state(), std::pair(true, false));
    edit.UndoBtn->trigger();
    EXPECT_EQ(editor.ContentAsPlainText(), "");
    EXPECT_EQ(state(), std::pair(false, true));
    edit.RedoBtn->trigger();
    EXPECT_EQ(editor.ContentAsPlainText(), "ab");
    EXPECT_EQ(state(), std::pair(true, false));

    // A format set on a selection is an undo step too, though it reports no
    // change of the text.
    edit.UndoBtn->trigger();
    EXPECT_EQ(state(), std::pair(false, true));
    editor.AddText("cd");
    editor.SelectAll();
    editor.SetSelectionBold(true);
    EXPECT_EQ(state(), std::pair(true, false));
}
