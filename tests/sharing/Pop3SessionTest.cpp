// The POP3 session against dovecot on loopback (see tests/support/net).
#include "sharing/Pop3Session.h"

#include "support/net/NetServers.h"

#include <QDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qx::sharing;
using qx::testing::NetServers;
using qx::testing::WaitUntil;

namespace {

// Everything a session reported, in order.
struct Recorder
{
    // Every signal is connected here, before any request is made, so nothing the session emits is
    // missed.
    explicit Recorder(Pop3Session &ASession)
    {
        QObject::connect(&ASession, &Pop3Session::RowListed, [this](int ARow, const MailListRow &AListRow) {
            // Rows must arrive with indexes 0, 1, 2 and so on, each equal to the number recorded
            // so far.
            EXPECT_EQ(ARow, rows.size());
            // Received marks the end of a listing, so any row after it fails the test.
            EXPECT_EQ(received, -1) << "a row after the end of the listing";
            rows.append(AListRow);
        });
        // The count is the box's total number of messages, not the number of rows listed: the big
        // box reports 25 against 11 rows.
        QObject::connect(&ASession, &Pop3Session::Received, [this](int ACount) { received = ACount; });
        QObject::connect(&ASession, &Pop3Session::Fetched, [this](int ARow, const MailMessage &AMessage) {
            fetchedRow = ARow;
            fetched = AMessage;
        });
        QObject::connect(&ASession, &Pop3Session::Deleted, [this](int ARow) { deleted.append(ARow); });
        // Only the last failure's operation is kept, while every failure message is collected.
        QObject::connect(&ASession, &Pop3Session::Failed,
                         [this](Pop3Session::Operation AOperation, int, const QString &AMessage) {
                             failedOperation = AOperation;
                             failures.append(AMessage);
                         });
        QObject::connect(&ASession, &Pop3Session::Progress,
                         [this](Pop3Session::Operation AOperation, qint64 ADone, qint64 ATotal) {
                             progress.append({AOperation, ADone, ATotal});
                         });
        session = &ASession;
    }
    bool idle() const { return !session->IsBusy(); }

    struct Step
    {
        Pop3Session::Operation operation;
        qint64 done;
        qint64 total;
    };
    Pop3Session *session;
    QList<MailListRow> rows;
    // -1 means no Received or Fetched signal has arrived yet, and tests reset these before a
    // second request.
    int received = -1;
    int fetchedRow = -1;
    MailMessage fetched;
    QList<int> deleted;
    QStringList failures;
    Pop3Session::Operation failedOperation{};
    QList<Step> progress;
};

// Without the CA file the test server's certificate cannot be verified, which the TLS test uses to
// provoke trust failures. Only the POP3S port is listed for TLS from the start; the plain port
// goes through STLS.
qx::net::SharingSettings settings(bool AWithCa = true)
{
    const NetServers &servers = NetServers::Get();
    qx::net::SharingSettings result;
    if (AWithCa)
        result.caFile = servers.caFile();
    result.pop3TlsPorts = {servers.port("POP3S_PORT")};
    return result;
}

MailServer box(const QString &AUser, const char *APortKey = "POP3_PORT", const QString &APassword = {})
{
    const NetServers &servers = NetServers::Get();
    // A null password takes the server's configured one, while any other string, such as a wrong
    // password, is sent as given.
    return {QStringLiteral("localhost"), servers.port(APortKey), AUser,
            APassword.isNull() ? servers.value("POP_PASSWORD") : APassword};
}

QString subject(int ANumber, int ACount)
{
    // Numbers are zero-padded to two digits, so subject(5, 25) gives "Message 05 of 25".
    return QStringLiteral("Message %1 of %2").arg(ANumber, 2, 10, QLatin1Char('0')).arg(ACount);
}

} // namespace

class Pop3SessionTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(NetServers::Get().ok()); }
};

TEST_F(Pop3SessionTest, ListsTheNewestMessagesOldestFirst)
{
    const struct {
        const char *box;
        int count;
        int first;
    } cases[] = {{"big", 25, 15}, {"small", 4, 1}, {"empty", 0, 0}};
    for (const auto &c : cases) {
        Pop3Session session(settings());
        Recorder record(session);
        // For the big box of 25 messages the expected listing starts at 15, giving 25 - 15 + 1 =
        // 11 rows. The small box lists all 4, starting from 1.
        session.Receive(box(QString::fromLatin1(c.box)), 10);
        EXPECT_TRUE(session.IsBusy()) << "Receive returns before the server is asked";
        ASSERT_TRUE(WaitUntil([&] { return record.idle(); }));
        ASSERT_TRUE(record.failures.isEmpty()) << record.failures.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(record.received, c.count) << c.box;
        EXPECT_EQ(session.MessageCount(), c.count);
        // An empty box is handled on its own, because the formula would give 1 for a count of 0
        // with a first of 0.
        const int expectedRows = c.count == 0 ? 0 : c.count - c.first + 1;
        ASSERT_EQ(record.rows.size(), expectedRows) << c.box;
        for (int r = 0; r < expectedRows; ++r) {
            EXPECT_EQ(record.rows[r].number, c.first + r);
            EXPECT_EQ(record.rows[r].subject, subject(c.first + r, c.count));
            EXPECT_EQ(record.rows[r].from,
                      QStringLiteral("Sender %1 <s%1@example.test>").arg(c.first + r, 2, 10, QLatin1Char('0')));
            // The expected dates step by 3600 seconds per message number.
            EXPECT_EQ(record.rows[r].date.toSecsSinceEpoch(), 1700000000 + (c.first + r) * 3600);
            // Each row carries a UIDL, so the delete test can match a message itself and not just
            // its row index.
            EXPECT_FALSE(record.rows[r].uidl.isEmpty());
        }
        if (expectedRows > 0) {
            // Header progress counts up to the rows listed.
            ASSERT_FALSE(record.progress.isEmpty());
            EXPECT_EQ(record.progress.last().done, expectedRows);
            EXPECT_EQ(record.progress.last().total, expectedRows);
        }
    }
}

TEST_F(Pop3SessionTest, FirstRowOfTheLargeBoxFetchesMessage15)
{
    Pop3Session session(settings());
    Recorder record(session);
    session.Receive(box(QStringLiteral("big")), 10);
    session.Fetch(0); // may be asked before the list arrives: requests run in order
    ASSERT_TRUE(WaitUntil([&] { return record.idle(); }));
    // Fetch(0) was refused: no rows existed yet when it was asked.
    EXPECT_EQ(record.fetchedRow, -1);
    // The early fetch's refusal was reported as a failure, and clearing it lets the next check
    // require none.
    record.failures.clear();

    session.Fetch(0);
    ASSERT_TRUE(WaitUntil([&] { return record.idle(); }));
    ASSERT_TRUE(record.failures.isEmpty()) << record.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(record.fetchedRow, 0);
    // Row 0 is the oldest listed message, which is number 15 of the big box.
    EXPECT_EQ(record.fetched.subject, subject(15, 25));
    EXPECT_EQ(record.fetched.body, QStringLiteral("Body of message 15.\n"));
    EXPECT_EQ(record.fetched.to, QStringLiteral("big@example.test"));
}

TEST_F(Pop3SessionTest, TlsRulesByPortAndTrust)
{
    const struct {
        const char *name;
        const char *portKey;
        bool withCa;
        bool works;
    } cases[] = {
        {"STLS on the plain port, CA given", "POP3_PORT", true, true},
        {"implicit TLS, CA given", "POP3S_PORT", true, true},
        {"STLS on the plain port, no CA", "POP3_PORT", false, false},
        {"implicit TLS, no CA", "POP3S_PORT", false, false},
    };
    for (const auto &c : cases) {
        // A fresh session per case ensures that no connection or trust state carries over between
        // cases.
        Pop3Session session(settings(c.withCa));
        Recorder record(session);
        session.Receive(box(QStringLiteral("small"), c.portKey), 10);
        ASSERT_TRUE(WaitUntil([&] { return record.idle(); }));
        if (c.works) {
            EXPECT_TRUE(record.failures.isEmpty()) << c.name;
            EXPECT_EQ(record.rows.size(), 4) << c.name;
        } else {
            ASSERT_EQ(record.failures.size(), 1) << c.name;
            // The same trust failure is expected on both ports, whether TLS starts at connect or
            // after STLS.
            EXPECT_TRUE(record.failures[0].startsWith(QLatin1String("Server certificate not trusted: ")))
                << c.name << ": " << record.failures[0].toStdString();
            EXPECT_TRUE(record.rows.isEmpty());
            // A connection that fails never reaches the listing, so Received is never emitted.
            EXPECT_EQ(record.received, -1);
        }
    }
}

TEST_F(Pop3SessionTest, WrongPasswordReportsTheServersReply)
{
    Pop3Session session(settings());
    Recorder record(session);
    session.Receive(box(QStringLiteral("small"), "POP3_PORT", QStringLiteral("wrong password")), 10);
    ASSERT_TRUE(WaitUntil([&] { return record.idle(); }));
    ASSERT_EQ(record.failures.size(), 1);
    EXPECT_EQ(record.failedOperation, Pop3Session::Operation::Receive);
    // The message carries the server's -ERR reply but must not repeat the password that was sent.
    EXPECT_TRUE(record.failures[0].startsWith(QLatin1String("POP3 login failed: -ERR")))
        << record.failures[0].toStdString();
    EXPECT_FALSE(record.failures[0].contains(QLatin1String("wrong password")));
    EXPECT_TRUE(record.rows.isEmpty());
}

TEST_F(Pop3SessionTest, DeleteRemovesTheMessageTheRowShowed)
{
    Pop3Session session(settings());
    Recorder record(session);
    // This test removes a message from the deleter box on the server.
    session.Receive(box(QStringLiteral("deleter")), 10);
    ASSERT_TRUE(WaitUntil([&] { return record.idle(); }));
    ASSERT_EQ(record.rows.size(), 11);
    const QString deletedUidl = record.rows[0].uidl;
    EXPECT_EQ(record.rows[0].subject, subject(15, 25));
    session.MarkDeleted(0);
    ASSERT_TRUE(WaitUntil([&] { return record.idle(); }));
    // Deleted reports the row index, not the message number.
    EXPECT_EQ(record.deleted, QList<int>{0});
    // Receiving again ends the old connection, which removes the message.
    record.rows.clear();
    record.received = -1;
    session.Receive(box(QStringLiteral("deleter")), 10);
    ASSERT_TRUE(WaitUntil([&] { return record.idle(); }));
    ASSERT_TRUE(record.failures.isEmpty()) << record.failures.join(QLatin1Char('\n')).toStdString();
    // One of the 25 messages is gone, so 24 remain. The newest eleven are now 14 and 16 to 25,
    // which is why row 0 is message 14 and row 1 is message 16.
    EXPECT_EQ(record.received, 24);
    ASSERT_EQ(record.rows.size(), 11);
    for (const MailListRow &row : record.rows) {
        // Checking the UIDL confirms the removed message is absent, not merely renumbered.
        EXPECT_NE(row.uidl, deletedUidl);
        EXPECT_NE(row.subject, subject(15, 25));
    }
    EXPECT_EQ(record.rows[0].subject, subject(14, 25));
    EXPECT_EQ(record.rows[1].subject, subject(16, 25));
}

TEST_F(Pop3SessionTest, LargeMessageShowsByteProgressWhileTheWindowRuns)
{
    Pop3Session session(settings());
    Recorder record(session);
    session.Receive(box(QStringLiteral("large")), 10);
    ASSERT_TRUE(WaitUntil([&] { return record.idle(); }));
    ASSERT_EQ(record.rows.size(), 1);
    // Clearing drops the listing's header progress, so only the fetch steps remain.
    record.progress.clear();

    // A zero-interval timer fires each time the event loop runs, so any tick during the fetch
    // shows the download does not block the loop.
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    timer.start(0);
    session.Fetch(0);
    ASSERT_TRUE(WaitUntil([&] { return record.idle(); }));
    timer.stop();
    ASSERT_TRUE(record.failures.isEmpty()) << record.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(ticks, 0);
    ASSERT_EQ(record.fetched.attachments.size(), 1);
    EXPECT_EQ(record.fetched.attachments[0].name, QStringLiteral("large.bin"));
    // The expected size comes from the test servers' settings, not from a constant here.
    EXPECT_EQ(record.fetched.attachments[0].data.size(), NetServers::Get().value("LARGE_ATTACHMENT_BYTES").toInt());

    ASSERT_GE(record.progress.size(), 2);
    qint64 previous = -1;
    for (const auto &step : record.progress) {
        EXPECT_EQ(step.operation, Pop3Session::Operation::Fetch);
        // Progress never goes backwards, and its last step reports the whole size the listing gave
        // for the row.
        EXPECT_GE(step.done, previous);
        previous = step.done;
    }
    EXPECT_EQ(record.progress.last().done, record.rows[0].size);
}

TEST_F(Pop3SessionTest, MessageOverTheSizeLimitIsNotFetched)
{
    qx::net::SharingSettings small = settings();
    // 1 << 20 is 1048576 bytes, and the large message must exceed it for the refusal to happen.
    small.maxMessageBytes = 1 << 20;
    Pop3Session session(small);
    Recorder record(session);
    session.Receive(box(QStringLiteral("large")), 10);
    session.Fetch(0);
    ASSERT_TRUE(WaitUntil([&] { return record.idle(); }));
    ASSERT_EQ(record.rows.size(), 1);
    // As in the fetch test above, a Fetch asked before the list arrives is refused, so that
    // failure is cleared before the real attempt.
    record.failures.clear();
    session.Fetch(0);
    ASSERT_TRUE(WaitUntil([&] { return record.idle(); }));
    // The refusal comes as a single Fetch failure whose text mentions the limit, and no message is
    // delivered.
    EXPECT_EQ(record.fetchedRow, -1);
    ASSERT_EQ(record.failures.size(), 1);
    EXPECT_EQ(record.failedOperation, Pop3Session::Operation::Fetch);
    EXPECT_TRUE(record.failures[0].contains(QLatin1String("larger than"))) << record.failures[0].toStdString();
}
