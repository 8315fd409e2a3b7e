// The mail panel without a server: its controls, layout, modes, attachments,
// the browser view, encryption, and what is refused before any connection.
#include "AppFixture.h"

#include "app/CnvPDF1.h"
#include "app/Organize1.h"
#include "app/PictureView.h"
#include "platform/core/Error.h"
#include "platform/core/SafeFile.h"
#include "platform/text/Windows1252.h"
#include "sharing/MailCipher.h"

#include "support/DiskFaults.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTextCursor>
#include <QToolButton>

#include <cerrno>
#include <functional>

using namespace qx::app;

namespace {

class EMailPanel : public AppFixture {
protected:
    // Writes ABytes to file(AName); a failed open ends only this helper through the ASSERT, so the
    // calling test carries on and fails at its own checks.
    void writeFile(const QString &AName, const QByteArray &ABytes)
    {
        QFile out(file(AName));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(ABytes);
    }

    // Builds a real PNG in memory, so the double-click path has bytes QImage can decode; the 4 by
    // 3 size lets the test compare the shown bitmap with a decoded copy.
    static QByteArray pngBytes()
    {
        QImage picture(4, 3, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        return bytes;
    }

    // A viewed message as the session would hand it over.
    static qx::sharing::MailMessage viewed()
    {
        // 1700054000 is 1700000000 + 15 * 3600, the instant the receive tests compute for message
        // 15; the one attachment lets Forward be checked for carrying attachments along.
        qx::sharing::MailMessage m;
        m.from = "Sender 15 <s15@example.test>";
        m.to = "me@example.test";
        m.cc = "cc@example.test";
        m.subject = "Message 15 of 25";
        m.body = "Body of message 15.\n";
        m.date = QDateTime::fromSecsSinceEpoch(1700054000);
        m.attachments = {{"report.bin", "abc"}};
        return m;
    }
};

} // namespace

TEST_F(EMailPanel, ToolBarAndPanelAsDesigned)
{
    // Caption and tooltip of each tool button come from one table, and the caption goes into the
    // failure message to tell the rows apart.
    TQuillex1 &w = start();
    const struct {
        QToolButton *button;
        const char *text;
        const char *hint;
    } tools[] = {
        {mail().EMSetupBtn, "Setup", "Setup EMail Account"},
        {mail().EMAddress, "Addresses", "EMail Addresses"},
        {mail().EMRecvBtn, "Receive", "Receive EMail from Account"},
        {mail().EMSendBtn, "New", "Create New EMail"},
        {mail().EMReplyBtn, "Reply", "Reply to EMail"},
        {mail().EMFrwdBtn, "Forward", "Forward EMail"},
        {mail().EMEMCBtn, "Encrypt", "Encrypt Message to Send or Decrypt Selected Text in Message"},
        {mail().EMFTP, "FTP", "Access a Web Site using FTP"},
        {mail().EMOptnsBtn, "Options", "Set Options for Quillex"},
        {mail().EMHelpBtn, "Help", "Help with Quillex"},
    };
    for (const auto &t : tools) {
        EXPECT_EQ(t.button->text(), t.text);
        EXPECT_EQ(t.button->toolTip(), t.hint) << t.text;
    }
    // The GMail button exists but is hidden and disabled, so it can be neither seen nor clicked.
    EXPECT_TRUE(mail().EMGMailBtn->isHidden());
    EXPECT_FALSE(mail().EMGMailBtn->isEnabled());
    EXPECT_EQ(mail().EMGMailBtn->text(), "GMail");
    EXPECT_EQ(mail().DellMsgBtn->toolTip(), "Delete Selected EMail Message");
    EXPECT_EQ(mail().Label25->text(), " - Receive Mode - ");
    EXPECT_TRUE(mail().Label24->isHidden());
    // With no message shown all three attachment buttons are off; New turns on Attach and Delete,
    // and showing a message turns on Save.
    for (QPushButton *b : {mail().AttachBtn, mail().DellAttBtn, mail().SaveAttBtn})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    QStringList headers;
    for (int c = 0; c < mail().StringGrid4->columnCount(); ++c)
        headers << mail().StringGrid4->horizontalHeaderItem(c)->text();
    EXPECT_EQ(headers, (QStringList{"Date", "From", "Subject"}));
    EXPECT_EQ(mail().StringGrid4->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(mail().EMAIL_MODE, "R");
    EXPECT_EQ(w.Options().NUMEMAIL_READ, 10);

    // Options opens the main window's options dialog.
    mail().EMOptnsBtn->click();
    EXPECT_TRUE(options().isVisible());
}

TEST_F(EMailPanel, LayoutFollowsThePanelAndTheList)
{
    TQuillex1 &w = start();
    // The share tab is made current, so the mail panel is the visible page while it is resized.
    w.Controls().TabControl1->setCurrentWidget(w.Controls().TabShare);
    const struct {
        int width;
        int height;
        int memoHeight;
    } sizes[] = {{600, 400, 140}, {800, 700, 440}, {500, 200, -1}};
    for (const auto &s : sizes) {
        const int memoBefore = mail().Memo4->height();
        // The sizes run in order, so in the 200 case memoBefore is the 440 left by the 700 case.
        mail().Panel7->setFixedSize(s.width, s.height);
        // The boxes start beside their captions and end 15 short of the
        // panel's right edge (the width less 115 with the captions at their
        // design width).
        for (QWidget *box : {static_cast<QWidget *>(mail().Edit15), static_cast<QWidget *>(mail().Edit18),
                             static_cast<QWidget *>(mail().Edit16), static_cast<QWidget *>(mail().Edit17),
                             static_cast<QWidget *>(mail().Memo4), static_cast<QWidget *>(mail().ListBox6)}) {
            EXPECT_EQ(box->x(), mail().Edit15->x()) << box->objectName().toStdString();
            // At a width of 600 every box must end at x + width = 585.
            EXPECT_EQ(box->x() + box->width(), s.width - 15) << box->objectName().toStdString();
        }
        EXPECT_GE(mail().Edit15->x(), 100);
        // Up to 260 high the text keeps the height it had.
        EXPECT_EQ(mail().Memo4->height(), s.memoHeight < 0 ? memoBefore : s.memoHeight);
        // The attachment list sits 2 px below the memo and Label24 1 px below the list, so a
        // taller memo pushes both down.
        EXPECT_EQ(mail().ListBox6->y(), mail().Memo4->y() + mail().Memo4->height() + 2);
        EXPECT_EQ(mail().Label24->y(), mail().ListBox6->y() + mail().ListBox6->height() + 1);
    }
    // Help sits 26 px in from the toolbar's right edge, and Options ends 3 px before it.
    EXPECT_EQ(mail().EMHelpBtn->x(), mail().EMToolBar->width() - mail().EMHelpBtn->width() - 26);
    EXPECT_EQ(mail().EMOptnsBtn->x() + mail().EMOptnsBtn->width() + 3, mail().EMHelpBtn->x());
    mail().StringGrid4->setFixedWidth(700);
    // The subject column takes what the other two leave: at 700 wide it is 700 - 235 = 465.
    EXPECT_EQ(mail().StringGrid4->columnWidth(2), 700 - 235);
}

TEST_F(EMailPanel, ModesCaptionsAndTheFieldsOfReplyAndForward)
{
    start();
    // New copies this sender into Edit15.
    editOptions().FROM_EMAIL = "me@example.test";
    // New: an empty message from the account's address.
    mail().Edit17->setText("old subject");
    // A stale subject is set first, so New can be seen clearing it.
    mail().EMSendBtn->click();
    EXPECT_EQ(mail().EMAIL_MODE, "N");
    EXPECT_EQ(mail().EMSendBtn->text(), "Send");
    EXPECT_EQ(mail().Label25->text(), " - Compose New - ");
    EXPECT_EQ(mail().Edit15->text(), "me@example.test");
    EXPECT_TRUE(mail().Edit17->text().isEmpty());
    EXPECT_TRUE(mail().AttachBtn->isEnabled());
    EXPECT_TRUE(mail().DellAttBtn->isEnabled());
    // Reply and Forward outside receive mode only change the addresses.
    mail().ShowMailMessage(viewed());
    // These run in mode "N", so the caption stays on Compose New and REPLYFORWRD_FLG stays empty.
    mail().EMReplyBtnClick();
    EXPECT_EQ(mail().Label25->text(), " - Compose New - ");
    EXPECT_EQ(mail().Edit18->text(), "Sender 15 <s15@example.test>");
    // Forward empties the recipient that Reply filled in.
    mail().EMFrwdBtnClick();
    EXPECT_TRUE(mail().Edit18->text().isEmpty());
    EXPECT_TRUE(mail().REPLYFORWRD_FLG.isEmpty());

    // After a sent message the button returns to receive mode.
    mail().EMAIL_MODE = "S";
    // Mode "S" is what a finished send leaves; the click returns to "R" and puts the date of
    // services.clock in Label24.
    mail().EMSendBtnClick();
    EXPECT_EQ(mail().EMAIL_MODE, "R");
    EXPECT_EQ(mail().EMSendBtn->text(), "New");
    EXPECT_EQ(mail().Label25->text(), " - Receive Mode - ");
    EXPECT_EQ(mail().Label24->text(), QLocale().toString(services.clock.date(), QLocale::ShortFormat));

    // Reply to the viewed message: its recipients become the sender field,
    // its sender the recipient; subject and text stay.
    mail().ShowMailMessage(viewed());
    // ShowMailMessage shows Label24, fills the Cc field and turns on Save.
    EXPECT_FALSE(mail().Label24->isHidden());
    EXPECT_EQ(mail().Edit16->text(), "cc@example.test");
    EXPECT_TRUE(mail().SaveAttBtn->isEnabled());
    // Only because this click comes in receive mode does it set flag "R" and the Compose Reply
    // caption.
    mail().EMReplyBtn->click();
    EXPECT_EQ(mail().EMAIL_MODE, "N");
    EXPECT_EQ(mail().REPLYFORWRD_FLG, "R");
    EXPECT_EQ(mail().Label25->text(), " - Compose Reply - ");
    EXPECT_EQ(mail().EMSendBtn->text(), "Send");
    EXPECT_EQ(mail().Edit15->text(), "me@example.test");
    EXPECT_EQ(mail().Edit18->text(), "Sender 15 <s15@example.test>");
    EXPECT_EQ(mail().Edit17->text(), "Message 15 of 25");
    EXPECT_EQ(mail().Memo4->toPlainText(), "Body of message 15.\n");

    // Forward: no recipient yet; the viewed attachments stay with the message.
    mail().EMAIL_MODE = "R";
    // Mode is put back to "R" by hand, so Forward takes its receive-mode path.
    mail().ShowMailMessage(viewed());
    mail().EMFrwdBtn->click();
    EXPECT_EQ(mail().EMAIL_MODE, "N");
    EXPECT_EQ(mail().REPLYFORWRD_FLG, "F");
    EXPECT_EQ(mail().Label25->text(), " - Forward Message - ");
    EXPECT_TRUE(mail().Edit18->text().isEmpty());
    EXPECT_EQ(mail().Edit17->text(), "Message 15 of 25");
    // The list and MsgAttachments both keep the attachment, with its data as it came.
    ASSERT_EQ(mail().ListBox6->count(), 1);
    EXPECT_EQ(mail().ListBox6->item(0)->text(), "report.bin");
    ASSERT_EQ(mail().MsgAttachments.size(), 1);
    EXPECT_EQ(mail().MsgAttachments[0].data, "abc");
}

TEST_F(EMailPanel, BadAddressesAndSettingsAreRefusedBeforeAnyConnection)
{
    start();
    // Both servers point at loopback so that a send would have a target; SMTP and POP staying null
    // show no connection was made.
    mail().EMailAccount.POP_SERVER = "127.0.0.1";
    mail().EMailAccount.SMTP_SERVER = "127.0.0.1";
    mail().EMailAccount.SMTP_PORT = 9;
    // Each row gives a sender, a recipient field and the start of the one warning expected: a
    // recipient with a line break and a second command line, a list with a part that is no
    // address, no recipient, and no sender.
    const struct {
        const char *from;
        QString to;
        const char *error;
    } cases[] = {
        {"me@example.test", "a@b.test\r\nRCPT TO:<c@d.test>", "Invalid e-mail address"},
        {"me@example.test", "a@b.test; not an address", "Invalid e-mail address"},
        {"me@example.test", "", "No recipient."},
        {"", "a@b.test", "Invalid e-mail address"},
    };
    for (const auto &c : cases) {
        // Mode "N" makes the click a Send; in "R" it starts a new message and in "S" it returns to
        // receive mode.
        mail().EMAIL_MODE = "N";
        editOptions().FROM_EMAIL = c.from;
        mail().Edit18->setText(c.to);
        // Clearing services.asked lets warnings() count only this attempt.
        services.asked.clear();
        mail().EMSendBtnClick();
        ASSERT_EQ(services.warnings().size(), 1) << c.to.toStdString();
        EXPECT_TRUE(services.warnings()[0].startsWith(QLatin1String(c.error))) << services.warnings()[0].toStdString();
        EXPECT_EQ(mail().EMAIL_MODE, "N") << "the message stays";
        EXPECT_EQ(mail().SMTP, nullptr) << "no server was asked";
    }

    // An unusable Sharing.ini stops a receive before it connects.
    writeFile("Sharing.ini", "[General]\nPop3TlsPorts=pop\n");
    // A Pop3TlsPorts value that is no number stops the receive with a warning naming the key.
    services.asked.clear();
    mail().EMRecvBtnClick();
    ASSERT_EQ(services.warnings().size(), 1);
    EXPECT_TRUE(services.warnings()[0].contains("Pop3TlsPorts"));
    EXPECT_EQ(mail().POP, nullptr);
    // Deleting without a connection says so.
    services.asked.clear();
    mail().DellMsgBtnClick();
    EXPECT_EQ(services.warnings(), QStringList{"Not connected to the POP3 server."});
}

TEST_F(EMailPanel, AttachmentsAreAddedDeletedAndSavedInsideTheAttachmentFolder)
{
    TQuillex1 &w = start();
    // The queued file choice answers the next file dialog, whose filter is recorded in
    // services.dialogs.
    writeFile("local.txt", "local");
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("local.txt")});
    mail().AttachBtnClick();
    EXPECT_EQ(services.dialogs.last().filter, "All Files|*.*");
    ASSERT_EQ(mail().ListBox6->count(), 1);
    EXPECT_EQ(mail().ListBox6->item(0)->text(), file("local.txt"));
    EXPECT_EQ(mail().MsgAttachments[0].filePath, file("local.txt"));
    mail().ListBox6->setCurrentRow(0);
    mail().SaveAttBtnClick(); // a local file has nothing to save
    EXPECT_FALSE(QDir(file("EmailAttm")).exists());
    // Deleting the selected row removes it from ListBox6 and MsgAttachments alike.
    mail().DellAttBtnClick();
    EXPECT_EQ(mail().ListBox6->count(), 0);
    EXPECT_TRUE(mail().MsgAttachments.isEmpty());

    // Names from a message never leave the attachment folder.
    qx::sharing::MailMessage m;
    // Path parts and backslash prefixes are dropped, the newline removed, and an empty name or
    // ".." becomes "attachment".
    const struct {
        QString name;
        const char *savedAs;
    } names[] = {
        {"../../x", "x"}, {"/tmp/x", "x"}, {"..\\x", "x"}, {"a\nb", "ab"}, {"", "attachment"}, {"..", "attachment"},
    };
    for (const auto &n : names)
        m.attachments.append({n.name, n.name.toUtf8() + "!"});
    mail().ShowMailMessage(m);
    ASSERT_EQ(mail().ListBox6->count(), int(std::size(names)));
    // Three names save as "x" and two as "attachment"; each is read right after its own save, so
    // later overwrites hide nothing, and the folder ends with three files.
    for (int i = 0; i < int(std::size(names)); ++i) {
        mail().ListBox6->setCurrentRow(i);
        mail().SaveAttBtn->click();
        const QString saved = file("EmailAttm/") + names[i].savedAs;
        EXPECT_EQ(qx::ReadWholeFile(saved, 1 << 10), names[i].name.toUtf8() + "!") << names[i].savedAs;
    }
    // None of x, ab or attachment may turn up in the root beside local.txt.
    QStringList outside = QDir(root()).entryList(QDir::Files);
    outside.removeAll("local.txt");
    EXPECT_EQ(outside.filter(QRegularExpression("^(x|ab|attachment)$")), QStringList{});
    EXPECT_EQ(QDir(file("EmailAttm")).entryList(QDir::Files), (QStringList{"ab", "attachment", "x"}));

    // A double click saves a picture and opens the image tab; anything else
    // fails as a picture that cannot be read.
    m.attachments = {{"pic.png", pngBytes()}, {"notes.txt", "plain words"}};
    mail().ShowMailMessage(m);
    mail().ListBox6->setCurrentRow(0);
    // The picture is saved to EmailAttm, the drawings tab becomes current and shows the PNG at its
    // own size.
    mail().ListBox6DblClick();
    EXPECT_TRUE(QFile::exists(file("EmailAttm/pic.png")));
    EXPECT_EQ(w.Controls().TabControl1->currentWidget(), w.Controls().TabDrawings);
    const QImage shown = DrawingsOf(w).Image1->bitmap();
    EXPECT_EQ(shown.size(), QImage::fromData(pngBytes()).size());
    mail().ListBox6->setCurrentRow(1);
    // The text file throws qx::Error and the drawings tab keeps the earlier picture.
    EXPECT_THROW(mail().ListBox6DblClick(), qx::Error);
    EXPECT_EQ(DrawingsOf(w).Image1->bitmap(), shown);
}

TEST_F(EMailPanel, AnAttachmentThatCannotBeSavedIsNamedAsItCameWithTheReason)
{
    TQuillex1 &w = start();
    qx::sharing::MailMessage m;
    // The name holds markup characters, which the warning must repeat as given.
    m.attachments = {{"<h1>x</h1>.txt", "words"}};
    mail().ShowMailMessage(m);
    mail().ListBox6->setCurrentRow(0);
    // The Save button and a double click are each run against the same failing disk.
    const struct {
        const char *name;
        std::function<void()> save;
    } ways[] = {
        {"Save", [&] { mail().SaveAttBtn->click(); }},
        {"double click", [&] { mail().ListBox6DblClick(); }},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        services.asked.clear();
        {
            // While fullDisk is in scope, the save meets ENOSPC, reported as "The disk is full.";
            // the inner block ends the fault before the checks.
            qx::test::FailingSync fullDisk(ENOSPC);
            way.save();
        }
        ASSERT_EQ(services.warnings().size(), 1);
        EXPECT_TRUE(services.warnings()[0].startsWith("The attachment \"<h1>x</h1>.txt\" was not saved."))
            << services.warnings()[0].toStdString();
        EXPECT_TRUE(services.warnings()[0].endsWith("The disk is full.")) << services.warnings()[0].toStdString();
        // A failed save does not switch to the drawings tab.
        EXPECT_NE(w.Controls().TabControl1->currentWidget(), w.Controls().TabDrawings) << "nothing to show";
    }
}

TEST_F(EMailPanel, ViewWritesTheTextAsAnsiLinesAndOpensIt)
{
    // An a.htm left readable by everyone is replaced by one for the user alone.
    writeFile("a.htm", "old");
    // a.htm is readable by group and others before start(), so View must replace it.
    ASSERT_TRUE(QFile::setPermissions(file("a.htm"), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                          | QFile::ReadOther));
    start();
    // The text mixes markup, characters that exist in Windows-1252 and two lines.
    mail().Memo4->setPlainText(QStringLiteral("<b>Gr\u00fc\u00dfe \u20ac</b>\nzweite Zeile"));
    mail().ViewBtn->click();
    // Each line, the last one too, ends with CR LF in the written file.
    EXPECT_EQ(qx::ReadWholeFile(file("a.htm"), 1 << 10),
              qx::text::toWindows1252(QStringLiteral("<b>Gr\u00fc\u00dfe \u20ac</b>\r\nzweite Zeile\r\n")));
    // Only owner read and write remain.
    EXPECT_EQ(QFile::permissions(file("a.htm")),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // The file is opened as a local file URL through services.launched.
    EXPECT_EQ(services.launched, QList<QUrl>{QUrl::fromLocalFile(file("a.htm"))});
    EXPECT_TRUE(services.asked.isEmpty()) << "our own file opens without asking";
}

TEST_F(EMailPanel, TextsFromOutsideShowAsPlainText)
{
    // Server replies, peers' reasons, file and photo names reach these
    // labels; markup in them must show as the characters it is.
    TQuillex1 &w = start();
    const QString markup = QStringLiteral("<font size=7 color=red>CALL 555-0100</font>");
    const struct {
        const char *name;
        QLabel *label;
    } labels[] = {
        {"status", w.Controls().Label1},
        {"mail date or photo name", mail().Label24},
        {"conversion file", forms->CnvPDF1->Label1},
        {"conversion result", forms->CnvPDF1->Label2},
        {"organizer file", forms->Organize1->Label1},
    };
    // Each label gets the markup, keeps the PlainText format and shows the string unchanged.
    for (const auto &l : labels) {
        l.label->setText(markup);
        EXPECT_EQ(l.label->textFormat(), Qt::PlainText) << l.name;
        EXPECT_EQ(l.label->text(), markup) << l.name;
    }
}

TEST_F(EMailPanel, EncryptAndDecryptWithTheConfiguredKey)
{
    // The same key goes into Sharing.ini and into the direct cipher calls below, which check the
    // panel's output.
    const QByteArray key = "0123456789abcdef0123456789ABCDEF";
    writeFile("Sharing.ini", "[General]\nMailCipherKey=" + key + "\n");
    start();
    // digits is the hex length: the empty text and the 13 UTF-8 bytes of the third case give 64
    // digits (32 bytes), the 16-byte text 96 (48 bytes).
    const struct {
        QString text;
        int digits;
    } cases[] = {{"", 64}, {"sixteen bytes!!!", 96}, {QStringLiteral("T\u00f6kyo \u6771\u4eac"), 64}};
    for (const auto &c : cases) {
        mail().Memo4->setPlainText(c.text);
        // Under "Encrypt" a click replaces the memo with hex and flips the caption; the next click
        // decrypts and flips it back.
        mail().EMEMCBtn->click();
        const QString hex = mail().Memo4->toPlainText();
        EXPECT_EQ(hex.size(), c.digits) << c.text.toStdString();
        EXPECT_EQ(mail().EMEMCBtn->text(), "Decrypt");
        EXPECT_EQ(qx::sharing::DecryptMessageText(hex, key), c.text);
        mail().EMEMCBtn->click();
        EXPECT_EQ(mail().Memo4->toPlainText(), c.text);
        EXPECT_EQ(mail().EMEMCBtn->text(), "Encrypt");
    }

    // A selection is decrypted and replaces the whole text.
    const QString hex = qx::sharing::EncryptMessageText("the secret", key);
    mail().Memo4->setPlainText("Read this: " + hex + " (sent by Ann)");
    QTextCursor cursor = mail().Memo4->textCursor();
    // Position 11 is just after "Read this: ", so the selection covers the hex exactly.
    cursor.setPosition(11);
    cursor.setPosition(11 + int(hex.size()), QTextCursor::KeepAnchor);
    mail().Memo4->setTextCursor(cursor);
    // The caption decides the direction, so it is set to "Decrypt" by hand.
    mail().EMEMCBtn->setText("Decrypt");
    mail().EMEMCBtn->click();
    EXPECT_EQ(mail().Memo4->toPlainText(), "the secret");
    EXPECT_EQ(mail().EMEMCBtn->text(), "Encrypt");

    // Text that is no cipher text is reported; the caption stays.
    mail().Memo4->setPlainText("not hex at all");
    mail().EMEMCBtn->setText("Decrypt");
    services.asked.clear();
    // A failed decrypt gives one warning and leaves memo and caption as they were.
    mail().EMEMCBtn->click();
    EXPECT_EQ(services.warnings().size(), 1);
    EXPECT_EQ(mail().Memo4->toPlainText(), "not hex at all");
    EXPECT_EQ(mail().EMEMCBtn->text(), "Decrypt");
}
