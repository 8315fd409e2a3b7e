// The mail panel against dovecot and aiosmtpd on loopback (see
// tests/support/net): receiving, viewing, deleting, sending and what the
// user is told when a server refuses.
#include "AppFixture.h"

#include "platform/core/SafeFile.h"
#include "sharing/Pop3Session.h"
#include "sharing/SmtpSender.h"

#include "support/net/HostileServer.h"
#include "support/net/NetServers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

using namespace qx::app;
using qx::testing::NetServers;
using qx::testing::WaitUntil;

namespace {

// One message the SMTP fixture took in: sidecar is its JSON record, read for rcpt_tos, login, tls
// and mail_from, and message is the raw bytes of the matching .eml file.
struct Delivery {
    QJsonObject sidecar;
    QByteArray message;
};

// Each helper that starts an action waits for idle() before returning, so the checks after it see
// the finished result.
class EMailReceiveSend : public AppFixture {
protected:
    // Every test needs the loopback servers; if they failed to start, each test ends here.
    void SetUp() override { ASSERT_TRUE(servers().ok()); }

    // One NetServers instance gives ports, secrets, the CA file and the spool directory to every
    // test.
    static const NetServers &servers() { return NetServers::Get(); }

    // Sharing.ini pointing the TLS port lists at the fixture, with or
    // without its CA.
    void writeSettings(bool AWithCa = true)
    {
        // The file is rewritten whole, so writeSettings(false) drops a CAFile line written
        // earlier.
        QFile ini(file("Sharing.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        QByteArray text = "[General]\n";
        if (AWithCa)
            text += "CAFile=" + servers().caFile().toUtf8() + "\n";
        // Only the POP3S and SMTPS ports are listed; the plain and STARTTLS ports stay off these
        // lists.
        text += "Pop3TlsPorts=" + servers().value("POP3S_PORT").toUtf8() + "\n";
        text += "SmtpTlsPorts=" + servers().value("SMTPS_PORT").toUtf8() + "\n";
        ini.write(text);
    }

    // Starts the program on the mailbox ABox with the fixture's SMTP account.
    TQuillex1 &startOn(const QString &ABox, const char *APopPort = "POP3_PORT",
                       const char *ASmtpPort = "SMTP_STARTTLS_PORT")
    {
        // Settings are written before start(); then the account is filled in, and FROM_EMAIL is a
        // display name with an address.
        writeSettings();
        TQuillex1 &w = start();
        account(ABox, APopPort, ASmtpPort);
        editOptions().FROM_EMAIL = QStringLiteral("Quillex Sender <sender@example.test>");
        return w;
    }

    void account(const QString &ABox, const char *APopPort = "POP3_PORT", const char *ASmtpPort = "SMTP_STARTTLS_PORT")
    {
        // Ports are looked up by name in the fixture; SMTP_AUTHTYPE 1 makes sends log in, which
        // the sidecar's login field shows, while 0 sends no login.
        qx::sharing::TEMailAccount &a = mail().EMailAccount;
        a.POP_SERVER = QStringLiteral("localhost");
        a.POP_PORT = servers().port(APopPort);
        a.POP_ACCOUNT = ABox;
        a.POP_PASSWORD = servers().value("POP_PASSWORD");
        a.SMTP_SERVER = QStringLiteral("localhost");
        a.SMTP_PORT = servers().port(ASmtpPort);
        a.SMTP_ACCOUNT = servers().value("SMTP_USER");
        a.SMTP_PASSWORD = servers().value("SMTP_PASSWORD");
        a.SMTP_AUTHTYPE = 1;
    }

    bool idle() const
    {
        // A session counts as idle when it was never created or is not busy, and both must be.
        return (!mail().POP || !mail().POP->IsBusy()) && (!mail().SMTP || !mail().SMTP->IsBusy());
    }

    // Receive, and wait until the list is complete.
    void receive()
    {
        mail().EMRecvBtn->click();
        // WaitUntil gives false when the condition is not met in time; the ASSERT then ends this
        // helper and the caller's checks fail after it.
        ASSERT_TRUE(WaitUntil([&] { return idle(); }));
    }

    // Selects a row, and waits until the message shows.
    void view(int ARow)
    {
        mail().StringGrid4->selectRow(ARow);
        ASSERT_TRUE(WaitUntil([&] { return idle(); }));
    }

    // Sends what the panel holds, and waits for the server's answer.
    void send()
    {
        mail().EMSendBtnClick();
        ASSERT_TRUE(WaitUntil([&] { return idle(); }));
    }

    QStringList column(int AColumn) const
    {
        // Every row is read in order, and each cell of the column is taken to have an item.
        QStringList texts;
        for (int r = 0; r < mail().StringGrid4->rowCount(); ++r)
            texts << mail().StringGrid4->item(r, AColumn)->text();
        return texts;
    }

    static QList<Delivery> deliveriesTo(const QString &ARecipient)
    {
        QList<Delivery> result;
        // SPOOL_DIR holds one .json sidecar and one .eml of the same base name for each message
        // taken in.
        const QDir spool(servers().value("SPOOL_DIR"));
        // QDir::Time sorts newest first and Reversed turns that round, so the list runs oldest to
        // newest and last() is the latest delivery.
        for (const QFileInfo &info : spool.entryInfoList({"*.json"}, QDir::Files, QDir::Time | QDir::Reversed)) {
            QFile json(info.filePath());
            // A sidecar that cannot be opened is skipped; a missing .eml fails an expectation, but
            // its empty bytes are still appended.
            if (!json.open(QIODevice::ReadOnly))
                continue;
            const QJsonObject sidecar = QJsonDocument::fromJson(json.readAll()).object();
            // A delivery is kept only when rcpt_tos holds ARecipient exactly.
            if (!sidecar.value("rcpt_tos").toArray().contains(ARecipient))
                continue;
            QFile eml(spool.filePath(info.completeBaseName() + ".eml"));
            EXPECT_TRUE(eml.open(QIODevice::ReadOnly));
            result.append({sidecar, eml.readAll()});
        }
        return result;
    }

    static QString subject(int ANumber, int ACount)
    {
        // The number is padded to two digits: subject(5, 25) is "Message 05 of 25".
        return QStringLiteral("Message %1 of %2").arg(ANumber, 2, 10, QLatin1Char('0')).arg(ACount);
    }
};

} // namespace

TEST_F(EMailReceiveSend, ListsTheNewestMessagesAndShowsTheSelectedOne)
{
    // big lists its newest eleven, 15 to 25; small all four; empty none.
    const struct {
        const char *box;
        int count;
        int first;
    } cases[] = {{"big", 25, 15}, {"small", 4, 1}, {"empty", 0, 0}};
    // One start serves all three mailboxes; account() switches between receives.
    startOn("big");
    for (const auto &c : cases) {
        account(c.box);
        receive();
        ASSERT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
        EXPECT_EQ(mail().FMsgCount, c.count) << c.box;
        QStringList subjects;
        // The count > 0 guard keeps the empty box's list empty; without it n = 0 would add
        // subject(0, 0).
        for (int n = c.first; c.count > 0 && n <= c.count; ++n)
            subjects << subject(n, c.count);
        EXPECT_EQ(column(2), subjects) << c.box;
    }

    account("big");
    receive();
    ASSERT_EQ(mail().StringGrid4->rowCount(), 11);
    // Message 15 was sent 15 * 3600 seconds after 1700000000, and the date column shows it in
    // local time.
    const QDateTime sent15 = QDateTime::fromSecsSinceEpoch(1700000000 + 15 * 3600);
    EXPECT_EQ(mail().StringGrid4->item(0, 0)->text(), QLocale().toString(sent15.toLocalTime(), "dd MMM yyyy hh:mm:ss"));
    EXPECT_EQ(mail().StringGrid4->item(0, 1)->text(), "Sender 15 <s15@example.test>");
    // Viewing fills subject, body, From in Edit15 and To in Edit18, and Label24 repeats the row's
    // date.
    view(0);
    EXPECT_EQ(mail().Edit17->text(), subject(15, 25));
    EXPECT_EQ(mail().Memo4->toPlainText(), "Body of message 15.\n");
    EXPECT_EQ(mail().Edit15->text(), "Sender 15 <s15@example.test>");
    EXPECT_EQ(mail().Edit18->text(), "big@example.test");
    EXPECT_EQ(mail().Label24->text(), mail().StringGrid4->item(0, 0)->text());
    // Rows run oldest first, so row 10 is message 25.
    view(10);
    EXPECT_EQ(mail().Edit17->text(), subject(25, 25));
}

TEST_F(EMailReceiveSend, DeleteRemovesTheMessageTheRowShowed)
{
    startOn("uideleter");
    receive();
    ASSERT_EQ(mail().StringGrid4->rowCount(), 11);
    view(0);
    ASSERT_EQ(mail().Edit17->text(), subject(15, 25));
    // Delete acts on the viewed message, must finish without a warning and leaves the grid as it
    // was.
    mail().DellMsgBtn->click();
    ASSERT_TRUE(WaitUntil([&] { return idle(); }));
    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
    EXPECT_EQ(mail().StringGrid4->rowCount(), 11) << "the list is not refreshed";

    // The next receive ends the connection, and with it the message.
    receive();
    // 25 less the deleted one leaves 24, and message 14 now enters as the oldest of the eleven
    // listed.
    EXPECT_EQ(mail().FMsgCount, 24);
    EXPECT_FALSE(column(2).contains(subject(15, 25)));
    EXPECT_EQ(column(2).first(), subject(14, 25));
}

TEST_F(EMailReceiveSend, RefusedLoginsAndUntrustedServersAreReported)
{
    startOn("small");
    // A wrong POP3 password lists nothing.
    mail().EMailAccount.POP_PASSWORD = "wrong password";
    receive();
    ASSERT_EQ(services.warnings().size(), 1);
    EXPECT_TRUE(services.warnings()[0].startsWith("POP3 login failed: ")) << services.warnings()[0].toStdString();
    // The warning must not repeat the password.
    EXPECT_FALSE(services.warnings()[0].contains("wrong password"));
    EXPECT_EQ(mail().StringGrid4->rowCount(), 0);

    // A wrong SMTP password sends nothing and keeps the message.
    mail().EMailAccount.SMTP_PASSWORD = "wrong password";
    // This click starts a new message; its fields are filled for the send that follows.
    mail().EMSendBtnClick(); // New
    mail().Edit18->setText("uirefused@example.test");
    mail().Edit17->setText("refused");
    services.asked.clear();
    send();
    ASSERT_EQ(services.warnings().size(), 1);
    EXPECT_TRUE(services.warnings()[0].startsWith("SMTP login failed: ")) << services.warnings()[0].toStdString();
    EXPECT_EQ(mail().EMAIL_MODE, "N");
    EXPECT_EQ(mail().Edit17->text(), "refused");

    // Without the fixture's CA nothing is trusted, before any login.
    writeSettings(false);
    // Sharing.ini now has no CAFile; the send cases find mode "N" left by the refused send above
    // and send that message again.
    const struct {
        const char *name;
        const char *popPort;
        const char *smtpPort;
        bool receive;
    } cases[] = {
        {"POP3S", "POP3S_PORT", "SMTPS_PORT", true},
        {"STLS", "POP3_PORT", "SMTPS_PORT", true},
        {"SMTPS", "POP3_PORT", "SMTPS_PORT", false},
        {"STARTTLS", "POP3_PORT", "SMTP_STARTTLS_PORT", false},
    };
    for (const auto &c : cases) {
        account("small", c.popPort, c.smtpPort);
        services.asked.clear();
        // receive() or send() is picked by the case; a refused receive leaves the grid empty and a
        // refused send keeps mode "N".
        c.receive ? receive() : send();
        ASSERT_EQ(services.warnings().size(), 1) << c.name;
        EXPECT_TRUE(services.warnings()[0].startsWith("Server certificate not trusted: "))
            << c.name << ": " << services.warnings()[0].toStdString();
        // And where an authority of one's own is named.
        EXPECT_TRUE(services.warnings()[0].contains("CAFile in the [General] section of Sharing.ini"))
            << c.name << ": " << services.warnings()[0].toStdString();
        EXPECT_EQ(mail().StringGrid4->rowCount(), 0) << c.name;
        EXPECT_EQ(mail().EMAIL_MODE, "N") << c.name;
    }
    // No attempt delivered anything to the refused recipient.
    EXPECT_TRUE(deliveriesTo("uirefused@example.test").isEmpty());
}

TEST_F(EMailReceiveSend, ComposedMessageArrivesWholeOverEachKindOfConnection)
{
    // Every byte value from 0 to 255 appears once and the file name is not ASCII, so the round
    // trip shows any byte or name changed on the way.
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.append(char(i));
    {
        QFile out(file(QStringLiteral("Übersicht.bin")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(allBytes);
    }
    // Plain, STARTTLS and implicit TLS each get a mailbox; tls is what the sidecar must record.
    const struct {
        const char *smtpPort;
        const char *box;
        bool tls;
    } cases[] = {
        {"SMTP_PORT", "uiplain", false}, // no TLS offered: plain, with AUTH
        {"SMTP_STARTTLS_PORT", "uistarttls", true},
        {"SMTPS_PORT", "uitls", true},
    };
    // Each round sends to its own mailbox and reads it back over POP.
    startOn("uiplain");
    const QString body = QStringLiteral("First line\nSecond line: äöü €");
    for (const auto &c : cases) {
        const QString box = QString::fromLatin1(c.box);
        account(box, "POP3_PORT", c.smtpPort);
        ASSERT_EQ(mail().EMAIL_MODE, "R");
        mail().EMSendBtn->click();
        // New keeps the attachment list: what the last round viewed goes
        // unless it is deleted.
        EXPECT_EQ(mail().ListBox6->count(), mail().MsgAttachments.size());
        // Deletes row 0 until the list is empty, so only the new attachment goes out.
        while (mail().ListBox6->count() > 0) {
            mail().ListBox6->setCurrentRow(0);
            mail().DellAttBtnClick();
        }
        mail().Edit18->setText(box + "@example.test");
        mail().Edit17->setText(QStringLiteral("Grüße – 東京"));
        mail().Memo4->setPlainText(body);
        services.fileChoices.push_back(FakeDesktopServices::FileChoice{file(QStringLiteral("Übersicht.bin"))});
        mail().AttachBtn->click();
        // Counting before the send means exactly one new delivery is demanded, whatever the spool
        // already held.
        const qsizetype before = deliveriesTo(box + "@example.test").size();
        send();
        ASSERT_TRUE(services.warnings().isEmpty()) << c.box << ": " << services.warnings().join('\n').toStdString();
        // A successful send leaves mode "S"; the next click returns to receive mode.
        EXPECT_EQ(mail().EMAIL_MODE, "S");
        EXPECT_EQ(mail().Label25->text(), " - New Message Sent - ");
        mail().EMSendBtn->click();
        EXPECT_EQ(mail().EMAIL_MODE, "R");
        EXPECT_EQ(mail().EMSendBtn->text(), "New");

        const QList<Delivery> deliveries = deliveriesTo(box + "@example.test");
        ASSERT_EQ(deliveries.size(), before + 1) << c.box;
        EXPECT_EQ(deliveries.last().sidecar.value("login").toString(), servers().value("SMTP_USER")) << c.box;
        EXPECT_EQ(deliveries.last().sidecar.value("tls").toBool(), c.tls) << c.box;
        // mail_from holds only the address from the FROM_EMAIL display form.
        EXPECT_EQ(deliveries.last().sidecar.value("mail_from").toString(), "sender@example.test");

        // Read back through the panel and save the attachment.
        receive();
        ASSERT_GE(mail().StringGrid4->rowCount(), 1) << c.box;
        // The newest message is the last row.
        view(mail().StringGrid4->rowCount() - 1);
        EXPECT_EQ(mail().Edit17->text(), QStringLiteral("Grüße – 東京")) << c.box;
        EXPECT_EQ(mail().Memo4->toPlainText(), body) << c.box;
        ASSERT_EQ(mail().ListBox6->count(), 1) << c.box;
        EXPECT_EQ(mail().ListBox6->item(0)->text(), QStringLiteral("Übersicht.bin"));
        mail().ListBox6->setCurrentRow(0);
        mail().SaveAttBtnClick();
        // The saved file must equal all 256 bytes; it is removed so the next round's save is
        // checked afresh.
        EXPECT_EQ(qx::ReadWholeFile(file(QStringLiteral("EmailAttm/Übersicht.bin")), 1024), allBytes) << c.box;
        QFile::remove(file(QStringLiteral("EmailAttm/Übersicht.bin")));
    }
}

TEST_F(EMailReceiveSend, WhatGoesOutIsWhatThePanelShows)
{
    // Each file's content names it, so the delivered attachment shows which file went.
    for (const char *name : {"keep.bin", "drop.bin"}) {
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(name) + " content");
    }
    // A new message: of two added attachments one is deleted again; with
    // authentication "None" no login is sent.
    startOn("uiforward", "POP3_PORT", "SMTP_PORT");
    // With 0 no AUTH is sent, as the missing login in the sidecar shows below.
    mail().EMailAccount.SMTP_AUTHTYPE = 0;
    mail().EMSendBtn->click();
    mail().Edit18->setText("uiforward@example.test");
    // The subject carries CR LF and a Bcc line; the sent header must still have one Subject and no
    // Bcc header.
    mail().Edit17->setText("Hi\r\nBcc: x@y.test");
    mail().Memo4->setPlainText("Original text");
    for (const char *name : {"keep.bin", "drop.bin"}) {
        services.fileChoices.push_back(FakeDesktopServices::FileChoice{file(name)});
        mail().AttachBtnClick();
    }
    // Row 1 is drop.bin, the second added.
    mail().ListBox6->setCurrentRow(1);
    mail().DellAttBtn->click();
    const qsizetype before = deliveriesTo("uiforward@example.test").size();
    send();
    ASSERT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
    QList<Delivery> deliveries = deliveriesTo("uiforward@example.test");
    ASSERT_EQ(deliveries.size(), before + 1);
    EXPECT_TRUE(deliveries.last().sidecar.value("login").isNull()) << "no AUTH";
    EXPECT_EQ(deliveries.last().sidecar.value("rcpt_tos").toArray(), QJsonArray{"uiforward@example.test"});
    // head runs to the end of the last header line, keeping its CR LF, so every header line in it
    // but the first follows a CR LF.
    const QByteArray head = deliveries.last().message.left(deliveries.last().message.indexOf("\r\n\r\n") + 2);
    // A Subject on the very first line has no CR LF before it, hence the startsWith term.
    EXPECT_EQ(head.count("\r\nSubject:") + (head.startsWith("Subject:") ? 1 : 0), 1);
    EXPECT_FALSE(head.contains("\r\nBcc:"));
    mail().EMSendBtnClick(); // back to receive mode

    receive();
    ASSERT_GE(mail().StringGrid4->rowCount(), 1);
    view(mail().StringGrid4->rowCount() - 1);
    ASSERT_EQ(mail().ListBox6->count(), 1);
    EXPECT_EQ(mail().ListBox6->item(0)->text(), "keep.bin");

    // Forward: the viewed attachment goes along, the text is what Memo4 says.
    mail().EMFrwdBtn->click();
    EXPECT_TRUE(mail().Edit18->text().isEmpty());
    mail().Edit18->setText("uiforward2@example.test");
    // The memo text replaces the viewed one, and the delivery must not contain the original.
    mail().Memo4->setPlainText("Forwarded text");
    const qsizetype forwardedBefore = deliveriesTo("uiforward2@example.test").size();
    send();
    ASSERT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
    EXPECT_EQ(mail().Label25->text(), " - Forward Message Sent - ");
    EXPECT_EQ(mail().EMAIL_MODE, "R");
    EXPECT_EQ(mail().EMSendBtn->text(), "Send");

    // The forward is read back from its own mailbox.
    account("uiforward2");
    receive();
    ASSERT_GE(mail().StringGrid4->rowCount(), 1);
    view(mail().StringGrid4->rowCount() - 1);
    EXPECT_EQ(mail().Memo4->toPlainText(), "Forwarded text");
    ASSERT_EQ(mail().MsgAttachments.size(), 1);
    EXPECT_EQ(mail().MsgAttachments[0].name, "keep.bin");
    EXPECT_EQ(mail().MsgAttachments[0].data, "keep.bin content");
    deliveries = deliveriesTo("uiforward2@example.test");
    ASSERT_EQ(deliveries.size(), forwardedBefore + 1);
    EXPECT_FALSE(deliveries.last().message.contains("Original text")) << "no hidden part of the viewed message";
}

TEST_F(EMailReceiveSend, ProgressShowsWhileTheWindowKeepsRunning)
{
    startOn("big");
    QList<int> values;
    // Every value the bar takes is recorded, so the test can check both order and last value.
    QObject::connect(mail().AniIndicator1, &QProgressBar::valueChanged, [&](int AValue) { values.append(AValue); });
    int ticks = 0;
    // A 0 ms timer only fires when the event loop runs, so ticks above 0 show the window kept
    // handling events during the wait.
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);

    // 25 messages: the eleven headers are counted.
    mail().EMRecvBtn->click();
    EXPECT_TRUE(mail().EMRecvBtn->isEnabled()) << "receiving again stops a listing";
    EXPECT_FALSE(mail().AniIndicator1->isHidden());
    ASSERT_TRUE(WaitUntil([&] { return idle(); }));
    EXPECT_GT(ticks, 0);
    // Of the 25 messages in big, the bar counts the 11 headers listed, ends full and is hidden.
    EXPECT_EQ(mail().AniIndicator1->maximum(), 11);
    ASSERT_FALSE(values.isEmpty());
    EXPECT_EQ(values.last(), 11);
    EXPECT_TRUE(mail().AniIndicator1->isHidden()) << "stopped at the end";
    EXPECT_TRUE(mail().EMRecvBtn->isEnabled());

    // A 5 MB attachment: the bytes are counted, in order.
    account("large");
    // The large box holds one message with a 5 MB attachment; while it is viewed the bar's values
    // must never fall and must end at 1000.
    receive();
    values.clear();
    ticks = 0;
    view(0);
    timer.stop();
    EXPECT_GT(ticks, 0);
    ASSERT_FALSE(values.isEmpty());
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(values.last(), 1000);
    ASSERT_EQ(mail().ListBox6->count(), 1);
    EXPECT_EQ(mail().ListBox6->item(0)->text(), "large.bin");
    // The whole attachment arrives, LARGE_ATTACHMENT_BYTES long.
    EXPECT_EQ(mail().MsgAttachments[0].data.size(), servers().value("LARGE_ATTACHMENT_BYTES").toInt());
}

TEST_F(EMailReceiveSend, AHostileMailboxCannotHoldThePanelOrTheClose)
{
    using qx::testing::HostileServer;
    // drip never finishes a listing; oversized gives message 2 a header over the limit and does
    // not answer QUIT; --lifetime bounds how long each runs.
    HostileServer drip({"pop3", "--drip", "--lifetime", "300"});
    HostileServer oversized({"pop3", "--big-header", "2", "--silent-quit", "--lifetime", "300"});
    ASSERT_TRUE(drip.ok() && oversized.ok());
    startOn("small");
    const auto useServer = [&](const HostileServer &AServer) {
        mail().EMailAccount.POP_SERVER = QStringLiteral("127.0.0.1");
        mail().EMailAccount.POP_PORT = AServer.port();
    };

    // A listing that never ends is stopped by receiving again.
    useServer(drip);
    mail().EMRecvBtn->click();
    // Once drip has been sent LIST, the listing is under way, and the second click, now aimed at
    // oversized, must leave it.
    ASSERT_TRUE(WaitUntil([&] { return drip.told(QStringLiteral("LIST")); }));
    useServer(oversized);
    mail().EMRecvBtn->click();
    // The wait is raised to 30 s for the complete second listing.
    ASSERT_TRUE(WaitUntil([&] { return idle(); }, 30000));
    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();

    // The message with the oversized header has its row, saying why.
    EXPECT_EQ(column(2), (QStringList{"Message 1 of 3", "The header of this message is larger than 1 MB and is not shown.",
                                      "Message 3 of 3"}));
    // The oversized message still counts, and its row explains in the subject column why it is not
    // shown.
    EXPECT_EQ(mail().FMsgCount, 3);

    // This server never answers QUIT: the program still ends at once.
    QElapsedTimer clock;
    // stop() must return within 15 s although oversized never answers QUIT, and the QUIT must
    // still reach that server afterward.
    clock.start();
    stop();
    EXPECT_LT(clock.elapsed(), 15000) << "a server that does not say goodbye is not waited for";
    EXPECT_TRUE(WaitUntil([&] { return oversized.told(QStringLiteral("QUIT")); }, 10000));
}

TEST_F(EMailReceiveSend, StopEndsAReceiveOrASendThatTrickles)
{
    // Servers that move 6 KiB a second and never finish: the list of the
    // mailbox, and the taking of a 20 MB message.
    using qx::testing::HostileServer;
    // At 6144 bytes a second, 20 << 20 = 20971520 bytes would take about 3413 seconds, so only
    // Stop can end these transfers within the waits below.
    HostileServer pop({"pop3", "--rate", "6144", "--lifetime", "300"});
    HostileServer smtp({"smtp", "--rate", "6144", "--lifetime", "300"});
    ASSERT_TRUE(pop.ok() && smtp.ok());
    {
        QFile big(file("big.bin"));
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_EQ(big.write(QByteArray(20 << 20, 'x')), 20 << 20);
    }
    startOn("small");
    qx::sharing::TEMailAccount &a = mail().EMailAccount;
    a.POP_SERVER = a.SMTP_SERVER = QStringLiteral("127.0.0.1");
    a.POP_PORT = pop.port();
    a.SMTP_PORT = smtp.port();
    a.SMTP_AUTHTYPE = 0;
    // Stop stays hidden while no session works and shows during one.
    EXPECT_TRUE(mail().StopBtn->isHidden()) << "nothing to stop";

    mail().EMRecvBtn->click();
    // LIST reaching pop shows the listing is under way before Stop is pressed.
    ASSERT_TRUE(WaitUntil([&] { return pop.told(QStringLiteral("LIST")); }));
    EXPECT_FALSE(mail().StopBtn->isHidden());
    mail().StopBtn->click();
    // Its limit is minutes away: only the stop ends it this soon.
    ASSERT_TRUE(WaitUntil([&] { return idle(); }, 20000));
    EXPECT_TRUE(mail().StopBtn->isHidden());
    EXPECT_EQ(main().Controls().Label1->text(), "Stopped.");

    mail().EMSendBtn->click(); // New
    mail().Edit18->setText(QStringLiteral("box@example.test"));
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("big.bin")});
    mail().AttachBtn->click();
    // This click sends, because the one before put the panel in compose mode.
    mail().EMSendBtn->click(); // Send
    // DATA reaching smtp shows the message is being transferred.
    ASSERT_TRUE(WaitUntil([&] { return smtp.told(QStringLiteral("DATA")); }));
    EXPECT_FALSE(mail().EMSendBtn->isEnabled()) << "one message on its way at a time";
    mail().StopBtn->click();
    ASSERT_TRUE(WaitUntil([&] { return idle(); }, 20000));
    EXPECT_TRUE(mail().EMSendBtn->isEnabled());
    // A stopped send leaves its own status text and raises no warning.
    EXPECT_EQ(mail().EMAIL_MODE, "N") << "the message stays, to be sent again";
    EXPECT_EQ(main().Controls().Label1->text(), "Stopped: the message was not sent.");
    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
}
