// The guard every edit opens with: the steps of the opening in order, a
// refused gate that stops them all, and what it closes on every way out.
#include "richtext/edit/EditTransaction.h"

#include "support/DocBuilder.h"
#include "support/ElementDump.h"
#include "support/FakeRichEditor.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qx::richtext;
using qx::test::DocBuilder;
using qx::test::DumpDocument;
using qx::test::FakeRichEditor;
using TUndo = TEditTransaction::TUndo;

namespace {

const TEditTransaction::TOpening kEveryStep{.AskGate = true,
                                            .Undo = TUndo::TypingRun,
                                            .MarkModified = true,
                                            .DeleteSelection = true,
                                            .UpdateBracket = true,
                                            .ChangeOnClose = true};

} // namespace

TEST(EditTransaction, OpensInOrderOrNotAtAll)
{
    struct Case {
        const char *What;
        bool Allow;
        QString After; // the document once the transaction has ended; empty: as it was
        int Pushes;
        bool Modified;
        int Changes;
    } cases[] = {
        // The run's snapshot and the deletion's; the deletion's change and
        // the close's.
        {"accepted", true, "T\"a|d\"", 2, true, 2},
        {"refused", false, "", 0, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        FakeRichEditor ed;
        DocBuilder(ed).T("abcd").SelFrom(1).SelTo(3).Caret(3);
        ed.AllowModify = c.Allow;
        const QString before = DumpDocument(ed);
        const int changes = ed.ModifyIndex();
        {
            TEditTransaction edit(ed, kEveryStep);
            EXPECT_EQ(edit.Accepted(), c.Allow);
            EXPECT_EQ(edit.DeletedSelection(), c.Allow);
            EXPECT_EQ(ed.UpdateCount(), c.Allow ? 1 : 0);
        }
        EXPECT_EQ(DumpDocument(ed), c.After.isEmpty() ? before : c.After);
        EXPECT_EQ(ed.UndoPushes, c.Pushes);
        EXPECT_EQ(ed.Modified(), c.Modified);
        EXPECT_EQ(ed.ModifyIndex() - changes, c.Changes);
        EXPECT_EQ(ed.UpdateCount(), 0);
    }
}

TEST(EditTransaction, ATypingRunSavesOneSnapshotAndASnapshotEveryTime)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("ab").Caret(1);
    for (int i = 0; i < 3; ++i)
        TEditTransaction(ed, {.Undo = TUndo::TypingRun});
    EXPECT_EQ(ed.UndoPushes, 1);
    EXPECT_FALSE(ed.DoUndo());
    ed.SetDoUndo(true); // the caret moved: a new run
    TEditTransaction(ed, {.Undo = TUndo::TypingRun});
    EXPECT_EQ(ed.UndoPushes, 2);
    for (int i = 0; i < 2; ++i)
        TEditTransaction(ed, {.Undo = TUndo::Snapshot});
    EXPECT_EQ(ed.UndoPushes, 4);
}

TEST(EditTransaction, ClosesWhatItOpenedOnEveryWayOut)
{
    // An edit that fails half-way leaves no update bracket open, so the
    // scroll range follows the document again, and reports its change.
    FakeRichEditor ed;
    DocBuilder(ed).T("ab");
    const int changes = ed.ModifyIndex();
    const int rangeUpdates = ed.ScrollRangeUpdates;
    EXPECT_THROW(
        {
            TEditTransaction edit(ed, {.UpdateBracket = true, .ChangeOnClose = true});
            ed.AddText(QStringLiteral("c")); // held back by the bracket
            throw std::runtime_error("half-way");
        },
        std::runtime_error);
    EXPECT_EQ(ed.UpdateCount(), 0);
    EXPECT_GT(ed.ScrollRangeUpdates, rangeUpdates);
    EXPECT_EQ(ed.ModifyIndex() - changes, 2); // AddText's and the close's

    // Closed early, the transaction does nothing more on its way out.
    {
        TEditTransaction edit(ed, {.UpdateBracket = true, .ChangeOnClose = true});
        edit.Close();
        EXPECT_EQ(ed.UpdateCount(), 0);
        EXPECT_EQ(ed.ModifyIndex() - changes, 3);
    }
    EXPECT_EQ(ed.ModifyIndex() - changes, 3);
}

TEST(EditTransaction, AnOperationThatFailsLeavesNoBracketOpen)
{
    // Multi-line text goes in inside an update bracket; a host handler that
    // fails half-way must not leave the scroll range held back for good.
    FakeRichEditor ed;
    int changes = 0;
    ed.OnChange = [&](TQxRichEditorBase *) {
        if (++changes == 2)
            throw std::runtime_error("host");
    };
    EXPECT_THROW(ed.InsertMultiLineText(QStringLiteral("a\rb")), std::runtime_error);
    EXPECT_EQ(ed.UpdateCount(), 0);
    ed.ScrollRanges.clear();
    ed.AddText(QStringLiteral("c"));
    EXPECT_FALSE(ed.ScrollRanges.empty());
}

TEST(EditTransaction, AHandlerThatFailsWhileClosing)
{
    FakeRichEditor ed;
    ed.OnChange = [](TQxRichEditorBase *) { throw std::logic_error("handler"); };
    // On a normal way out the handler's exception passes on...
    EXPECT_THROW(TEditTransaction(ed, {.UpdateBracket = true, .ChangeOnClose = true}), std::logic_error);
    EXPECT_EQ(ed.UpdateCount(), 0);
    // ...while another one is passing, that one is what the caller sees.
    try {
        TEditTransaction edit(ed, {.UpdateBracket = true, .ChangeOnClose = true});
        throw std::runtime_error("edit");
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "edit");
    } catch (const std::logic_error &) {
        FAIL() << "the handler's exception replaced the edit's";
    }
    EXPECT_EQ(ed.UpdateCount(), 0);
}
