// Sending through aiosmtpd on loopback, and reading the delivered mail back
// over POP3 (see tests/support/net).
#include "sharing/SmtpSender.h"

#include "sharing/MailMessage.h"
#include "sharing/Pop3Session.h"
#include "support/net/NetServers.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qx::sharing;
using qx::testing::NetServers;
using qx::testing::WaitUntil;

namespace {

// Builds settings for the test servers. With AWithCa false, caFile stays empty and the test
// servers' certificate is not trusted. The SMTPS and POP3S ports are listed as ports that use TLS
// from the start.
qx::net::SharingSettings settings(bool AWithCa = true)
{
    const NetServers &servers = NetServers::Get();
    qx::net::SharingSettings result;
    if (AWithCa)
        result.caFile = servers.caFile();
    result.smtpTlsPorts = {servers.port("SMTPS_PORT")};
    result.pop3TlsPorts = {servers.port("POP3S_PORT")};
    return result;
}

// Account on the test SMTP server at the port named by APortKey. A null APassword (the default)
// means the server's own password; any non-null string replaces it.
MailServer smtpServer(const char *APortKey, const QString &APassword = {})
{
    const NetServers &servers = NetServers::Get();
    return {QStringLiteral("localhost"), servers.port(APortKey), servers.value("SMTP_USER"),
            APassword.isNull() ? servers.value("SMTP_PASSWORD") : APassword};
}

// Sends and waits; the failure text, empty on success.
QString send(const qx::net::SharingSettings &ASettings, const MailServer &AServer, SmtpAuth AAuth,
             const MailDraft &ADraft)
{
    // Signals are connected before Send so that no outcome is missed. The EXPECT_NE holds only
    // when exactly one of Sent and a non-empty Failed message arrived: sent true with no failure,
    // or sent false with a failure.
    SmtpSender sender(ASettings);
    QString failure;
    bool sent = false;
    QObject::connect(&sender, &SmtpSender::Sent, [&] { sent = true; });
    QObject::connect(&sender, &SmtpSender::Failed, [&](const QString &AMessage) { failure = AMessage; });
    sender.Send(AServer, AAuth, BuildOutgoingMail(ADraft));
    EXPECT_TRUE(WaitUntil([&] { return !sender.IsBusy(); }));
    EXPECT_NE(sent, !failure.isEmpty());
    return failure;
}

// One message as the test server stored it: the JSON sidecar it writes beside the message, and the
// raw .eml bytes.
struct Delivery
{
    QJsonObject sidecar;
    QByteArray message;
};

// What the server received for ARecipient, oldest first.
QList<Delivery> deliveriesTo(const QString &ARecipient)
{
    // QDir::Time lists newest first, and Reversed turns that into oldest first, so last() is the
    // most recent delivery. Sidecars that cannot be opened are skipped; the .eml shares the
    // sidecar's base name.
    QList<Delivery> result;
    const QDir spool(NetServers::Get().value("SPOOL_DIR"));
    QFileInfoList files = spool.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Time | QDir::Reversed);
    for (const QFileInfo &info : files) {
        QFile json(info.filePath());
        if (!json.open(QIODevice::ReadOnly))
            continue;
        const QJsonObject sidecar = QJsonDocument::fromJson(json.readAll()).object();
        // Only deliveries whose envelope recipients (rcpt_tos) include ARecipient are kept.
        if (!sidecar.value(QLatin1String("rcpt_tos")).toArray().contains(ARecipient))
            continue;
        QFile eml(spool.filePath(info.completeBaseName() + QStringLiteral(".eml")));
        EXPECT_TRUE(eml.open(QIODevice::ReadOnly));
        result.append({sidecar, eml.readAll()});
    }
    return result;
}

MailDraft draftTo(const QString &ATo)
{
    MailDraft draft;
    draft.from = QStringLiteral("Quillex Sender <sender@example.test>");
    draft.to = ATo;
    draft.subject = QStringLiteral("Test");
    draft.body = QStringLiteral("Body");
    return draft;
}

} // namespace

class SmtpSenderTest : public ::testing::Test {
protected:
    // Every test needs the test mail servers; if they did not start, the test stops here.
    void SetUp() override { ASSERT_TRUE(NetServers::Get().ok()); }
};

TEST_F(SmtpSenderTest, MessageArrivesWholeOverEachKindOfConnection)
{
    // All 256 byte values, so the round trip shows that the attachment encoding keeps every byte.
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.append(char(i));
    // One row per kind of SMTP connection. The tls flag is what the server's sidecar must report
    // for that connection.
    const struct {
        const char *portKey;
        const char *box;
        bool tls;
    } cases[] = {
        {"SMTP_PORT", "rtplain", false},          // no TLS offered: plain, with AUTH
        {"SMTP_STARTTLS_PORT", "rtstarttls", true},
        {"SMTPS_PORT", "rttls", true},            // implicit TLS
    };
    for (const auto &c : cases) {
        const QString box = QString::fromLatin1(c.box);
        const QString address = box + QStringLiteral("@example.test");
        MailDraft draft = draftTo(address);
        // A subject and a body outside ASCII check the header and body encodings both ways.
        draft.subject = QStringLiteral("Grüße – 東京");
        draft.body = QStringLiteral("First line\nSecond line: äöü €\n");
        draft.attachments = {{{}, QStringLiteral("Übersicht.bin"), allBytes}};
        const QString failure = send(settings(), smtpServer(c.portKey), SmtpAuth::Login, draft);
        ASSERT_TRUE(failure.isEmpty()) << c.box << ": " << failure.toStdString();

        const QList<Delivery> deliveries = deliveriesTo(address);
        ASSERT_FALSE(deliveries.isEmpty()) << c.box;
        // The newest delivery for this address, because the list runs oldest first.
        const QJsonObject sidecar = deliveries.last().sidecar;
        EXPECT_EQ(sidecar.value(QLatin1String("login")).toString(), NetServers::Get().value("SMTP_USER")) << c.box;
        EXPECT_EQ(sidecar.value(QLatin1String("tls")).toBool(), c.tls) << c.box;
        // The envelope sender is the bare address taken from the "Name <address>" form of
        // draft.from.
        EXPECT_EQ(sidecar.value(QLatin1String("mail_from")).toString(), QStringLiteral("sender@example.test"));

        // Read back over POP3 and save the attachment as the panel does.
        Pop3Session pop(settings());
        MailMessage received;
        QList<MailListRow> rows;
        QObject::connect(&pop, &Pop3Session::RowListed, [&](int, const MailListRow &ARow) { rows.append(ARow); });
        QObject::connect(&pop, &Pop3Session::Fetched, [&](int, const MailMessage &AMessage) { received = AMessage; });
        const NetServers &servers = NetServers::Get();
        // The mailbox name is the local part of the address, read over the plain POP3 port.
        pop.Receive({QStringLiteral("127.0.0.1"), servers.port("POP3_PORT"), box, servers.value("POP_PASSWORD")}, 10);
        ASSERT_TRUE(WaitUntil([&] { return !pop.IsBusy(); }));
        ASSERT_FALSE(rows.isEmpty()) << c.box;
        EXPECT_EQ(rows.last().subject, draft.subject);
        // Fetches the last listed row, whose subject was just checked to match this draft.
        pop.Fetch(int(rows.size()) - 1);
        ASSERT_TRUE(WaitUntil([&] { return !pop.IsBusy(); }));
        EXPECT_EQ(received.subject, draft.subject) << c.box;
        EXPECT_EQ(received.body, draft.body) << c.box;
        ASSERT_EQ(received.attachments.size(), 1) << c.box;
        EXPECT_EQ(received.attachments[0].name, QStringLiteral("Übersicht.bin"));
        QTemporaryDir root;
        // The attachment is saved under a fresh EmailAttm directory, and its name must come
        // through unchanged.
        const QString saved = SaveAttachment(received.attachments[0], root.filePath(QStringLiteral("EmailAttm")));
        QFile file(saved);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), allBytes) << c.box;
        EXPECT_EQ(QFileInfo(saved).fileName(), QStringLiteral("Übersicht.bin"));
    }
}

// A wrong password and both TLS paths without the CA must each end in a failure. The failure text
// must start with the expected prefix and must not repeat the password.
TEST_F(SmtpSenderTest, WrongPasswordAndUntrustedServersSendNothing)
{
    const struct {
        const char *name;
        const char *portKey;
        bool withCa;
        const char *password;
        const char *errorStart;
    } cases[] = {
        {"wrong password", "SMTP_STARTTLS_PORT", true, "wrong password", "SMTP login failed: 535"},
        {"STARTTLS, no CA", "SMTP_STARTTLS_PORT", false, nullptr, "Server certificate not trusted: "},
        {"implicit TLS, no CA", "SMTPS_PORT", false, nullptr, "Server certificate not trusted: "},
    };
    for (const auto &c : cases) {
        const QString address = QStringLiteral("refused@example.test");
        // A null password in the row means the server's own password is used.
        const QString failure = send(settings(c.withCa),
                                     smtpServer(c.portKey, c.password ? QString::fromLatin1(c.password) : QString()),
                                     SmtpAuth::Login, draftTo(address));
        EXPECT_TRUE(failure.startsWith(QLatin1String(c.errorStart))) << c.name << ": " << failure.toStdString();
        EXPECT_FALSE(failure.contains(QLatin1String("wrong password")));
    }
    // Checked once after all cases, because every case sends to the same address.
    EXPECT_TRUE(deliveriesTo(QStringLiteral("refused@example.test")).isEmpty());
}

// With SmtpAuth::None the server's sidecar records no login at all.
TEST_F(SmtpSenderTest, NoAuthenticationSendsNoLogin)
{
    const QString address = QStringLiteral("noauth@example.test");
    ASSERT_TRUE(send(settings(), smtpServer("SMTP_PORT"), SmtpAuth::None, draftTo(address)).isEmpty());
    const QList<Delivery> deliveries = deliveriesTo(address);
    ASSERT_FALSE(deliveries.isEmpty());
    EXPECT_TRUE(deliveries.last().sidecar.value(QLatin1String("login")).isNull());
}

// A CR LF inside the subject must not start a new header. Only the envelope recipient gets the
// mail, and no Bcc header reaches the stored message.
TEST_F(SmtpSenderTest, HeaderInjectionThroughTheSubjectReachesNobodyElse)
{
    const QString address = QStringLiteral("hostile@example.test");
    MailDraft draft = draftTo(address);
    draft.subject = QStringLiteral("Hi\r\nBcc: x@y.test");
    ASSERT_TRUE(send(settings(), smtpServer("SMTP_PORT"), SmtpAuth::Login, draft).isEmpty());
    const QList<Delivery> deliveries = deliveriesTo(address);
    ASSERT_FALSE(deliveries.isEmpty());
    EXPECT_EQ(deliveries.last().sidecar.value(QLatin1String("rcpt_tos")).toArray(), QJsonArray{address});
    // The head runs up to the blank line that ends the headers. The + 2 keeps the CR LF of the
    // last header line.
    const QByteArray head = deliveries.last().message.left(deliveries.last().message.indexOf("\r\n\r\n") + 2);
    // Counts Subject headers at the start of a line, including one on the message's very first
    // line; there must be exactly one.
    EXPECT_EQ(head.count("\nSubject:") + (head.startsWith("Subject:") ? 1 : 0), 1);
    EXPECT_FALSE(head.contains("\nBcc:"));
    // The address in the injected Bcc must have received nothing.
    EXPECT_TRUE(deliveriesTo(QStringLiteral("x@y.test")).isEmpty());
}
