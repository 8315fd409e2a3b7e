// Sharing actions that have nothing to work with yet (no mail account, no
// LAN peer, no Dropbox connection) say so and what to do, instead of
// failing on an empty host name or doing nothing.
#include "AppFixture.h"

#include "app/tabs/SpreadsheetsTab.h"
#include "platform/core/SafeFile.h"
#include "richtext/control/RichEditor.h"
#include "support/FakeClipBoard.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace qx::app;

namespace {

using NotSetUp = AppFixture;

// Each case starts a new window, checks that start-up raised no warning, and runs its action. It
// then waits up to five seconds for exactly one warning that contains every listed part. No file
// chooser may be asked for. The recorded requests are cleared before stop(), so every case starts
// with an empty record.
TEST_F(NotSetUp, EachActionSaysWhatIsMissingAndWhatToDo)
{
    // Case table: a name shown through SCOPED_TRACE, the action run on the started window, and the
    // substrings the single warning must contain.
    const struct {
        const char *what;
        std::function<void(TQuillex1 &)> act;
        QStringList says;
    } cases[] = {
        {"mail receive", [this](TQuillex1 &) { mail().EMRecvBtn->click(); }, {"No e-mail account is set up", "Setup"}},
        {"mail send with From filled in",
         [this](TQuillex1 &) {
             // Send is clicked once before and once after filling From, To and the body. Because
             // the case accepts exactly one warning, only one of the two clicks may warn. The mode
             // and body checks show that the typed message survives the refusal.
             mail().EMSendBtn->click();
             mail().Edit15->setText("me@example.test");
             mail().Edit18->setText("you@example.test");
             mail().Memo4->setPlainText("hello");
             mail().EMSendBtn->click();
             EXPECT_EQ(mail().EMAIL_MODE, "N") << "the message stays";
             EXPECT_EQ(mail().Memo4->toPlainText(), "hello");
         },
         {"No e-mail account is set up", "Setup"}},
        {"LAN photo send without a peer", [this](TQuillex1 &) { lan().SendBtnClick(); }, {"Connect"}},
        {"LAN document send without a peer",
         [](TQuillex1 &w) {
             // Puts text in the editor so the document is not empty when the send is tried.
             DocumentsOf(w).RichEditor1->AddText("a document");
             DocumentsOf(w).DCSendBtnClick();
         },
         {"Connect"}},
        {"LAN connect finding nobody", [this](TQuillex1 &) { lan().ConnectBtn->click(); },
         {"No other computer", "Connect again"}},
        {"Dropbox upload while not connected", [this](TQuillex1 &) { cloud().DBUploadBtnClick(); },
         {"Not connected to Dropbox", "Connect"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TQuillex1 &w = start();
        // The start's own LAN search found nobody, and said nothing.
        QTest::qWait(50);
        // Without this check, a warning left over from start-up would be taken for the action's
        // warning.
        EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
        c.act(w);
        // qWaitFor keeps the event loop running until a warning appears or 5000 ms pass, so a
        // warning raised through queued events is still seen.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !services.warnings().isEmpty(); }, 5000));
        const QStringList warnings = services.warnings();
        ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
        for (const QString &part : c.says)
            EXPECT_TRUE(warnings.front().contains(part)) << warnings.front().toStdString();
        // asked records the requests made to the test services; an "open:" entry would mean a file
        // chooser was shown.
        EXPECT_TRUE(services.asked.filter("open:").isEmpty()) << "no file is asked for";
        services.asked.clear();
        stop();
    }
}

// Refusals name what to do about them: the text a refusal always had first,
// then the next step.
TEST_F(NotSetUp, RefusalsSayWhatToDoNext)
{
    const struct {
        const char *what;
        std::function<void(TQuillex1 &)> act;
        QStringList says;
    } cases[] = {
        {"a damaged document pasted",
         [](TQuillex1 &w) {
             // The fake clipboard offers the rich-text stream format, but its content is not a
             // stream, so the paste must fail. The earlier text "kept" shows the editor is left
             // unchanged.
             auto clipboard = std::make_unique<qx::test::FakeClipBoard>();
             clipboard->Formats[qx::richtext::cfRichTextStream] = "no document at all";
             DocumentsOf(w).RichEditor1->AddText("kept");
             DocumentsOf(w).RichEditor1->SetClipBoard(std::move(clipboard));
             DocumentsOf(w).QxRichEditorEditToolBar1Paste();
             EXPECT_EQ(DocumentsOf(w).RichEditor1->ContentAsPlainText(), "kept");
         },
         {"Invalid stream format", "Copy it again"}},
        {"a database file no driver reads",
         [this](TQuillex1 &w) {
             // A file with a .dbf name and non-database content; the expected warning lists the
             // extensions that can be read.
             qx::WriteFileAtomically(file("old.dbf"), "not a database");
             w.findChild<TSpreadsheetsTab *>()->OpenDatabaseFile(file("old.dbf"));
         },
         {"no database driver reads \".DBF\" files", ".CDS, .XLS and .XLSX", ".SDB", ".MDB", ".FDB", ".GDB", ".SQL"}},
        {"Dropbox without its registration", [this](TQuillex1 &) { cloud().DBConnectBtn->click(); },
         {"Dropbox is not set up", "ClientId", "[Dropbox]", "Sharing.ini"}},
        {"Google Photos without its registration", [this](TQuillex1 &) { cloud().GConnectBtn->click(); },
         {"Google Photos is not set up", "ClientId", "[GooglePhotos]", "Sharing.ini"}},
    };
    // Unlike the test above, the warnings are read straight after the action with no wait, so
    // these refusals must be raised synchronously.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TQuillex1 &w = start();
        c.act(w);
        const QStringList warnings = services.warnings();
        ASSERT_EQ(warnings.size(), 1) << warnings.join('\n').toStdString();
        for (const QString &part : c.says)
            EXPECT_TRUE(warnings.front().contains(part)) << warnings.front().toStdString();
        services.asked.clear();
        stop();
    }
}

} // namespace
