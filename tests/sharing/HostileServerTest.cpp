// Mail and FTP sessions against servers that misbehave on purpose
// (tests/support/net/hostile_server.py): servers without UIDL or STARTTLS,
// with a header beyond the limit, that show another mailbox on a new
// connection, hold the mailbox locked, leave a step unanswered, drip or
// trickle their answers (after a burst, too) or never answer QUIT.
#include "platform/net/NetError.h"
#include "sharing/FtpClient.h"
#include "sharing/MailDraft.h"
#include "sharing/Pop3Session.h"
#include "sharing/SmtpSender.h"

#include "support/WaitUntil.h"
#include "support/net/HostileServer.h"
#include "support/net/NetServers.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace qx::sharing;
using qx::testing::HostileServer;
using qx::testing::WaitUntil;

namespace {

struct Listing
{
    explicit Listing(Pop3Session &ASession) : session(&ASession)
    {
        QObject::connect(&ASession, &Pop3Session::RowListed,
                         [this](int, const MailListRow &ARow) { rows.append(ARow); });
        QObject::connect(&ASession, &Pop3Session::Received, [this](int ACount) { received = ACount; });
        QObject::connect(&ASession, &Pop3Session::Fetched,
                         [this](int, const MailMessage &AMessage) { fetched.append(AMessage); });
        QObject::connect(&ASession, &Pop3Session::Deleted, [this](int ARow) { deleted.append(ARow); });
        QObject::connect(&ASession, &Pop3Session::Failed,
                         [this](Pop3Session::Operation, int, const QString &AMessage) { failures.append(AMessage); });
    }
    bool idle() const { return !session->IsBusy(); }
    QStringList subjects() const
    {
        QStringList out;
        for (const MailListRow &row : rows)
            out << (row.problem.isEmpty() ? row.subject : QStringLiteral("!") + row.problem);
        return out;
    }

    Pop3Session *session;
    QList<MailListRow> rows;
    int received = -1;
    QList<MailMessage> fetched;
    QList<int> deleted;
    QStringList failures;
};

MailServer box(const HostileServer &AServer, bool ARequireTls = false)
{
    return {QStringLiteral("127.0.0.1"), AServer.port(), QStringLiteral("box"), QStringLiteral("secret"), ARequireTls};
}

// Exchanges end after two seconds here, so a dripping server fails fast.
qx::net::SharingSettings quick()
{
    qx::net::SharingSettings settings;
    settings.exchangeTimeoutMs = 2000;
    return settings;
}

OutgoingMail mail()
{
    MailDraft draft;
    draft.from = QStringLiteral("sender@example.test");
    draft.to = QStringLiteral("box@example.test");
    draft.subject = QStringLiteral("Hello");
    draft.body = QStringLiteral("Text");
    return BuildOutgoingMail(draft);
}

// One exchange with a trickling server, on a session of its own, and what
// the user's button does to it (Stop in the mail panel, DisConnect in the
// FTP window).
struct Exchange
{
    std::unique_ptr<QObject> session;
    std::function<bool()> busy;
    std::function<void()> stop;
    QStringList failures;
    int stopped = 0; // reported stopped (FTP: disconnected)
};

// A receive (its LIST), a sign-on (its folder listing) or the sending of a
// 20 MB message.
std::unique_ptr<Exchange> startExchange(const QString &AProtocol, const HostileServer &AServer,
                                        const qx::net::SharingSettings &ASettings)
{
    auto exchange = std::make_unique<Exchange>();
    Exchange *e = exchange.get();
    if (AProtocol == QLatin1String("pop3")) {
        exchange->session = std::make_unique<Pop3Session>(ASettings);
        auto &pop = static_cast<Pop3Session &>(*exchange->session);
        QObject::connect(&pop, &Pop3Session::Failed,
                         [e](Pop3Session::Operation, int, const QString &AMessage) { e->failures << AMessage; });
        QObject::connect(&pop, &Pop3Session::Stopped, [e] { ++e->stopped; });
        e->busy = [&pop] { return pop.IsBusy(); };
        e->stop = [&pop] { pop.Cancel(); };
        pop.Receive(box(AServer), 10);
    } else if (AProtocol == QLatin1String("smtp")) {
        exchange->session = std::make_unique<SmtpSender>(ASettings);
        auto &smtp = static_cast<SmtpSender &>(*exchange->session);
        QObject::connect(&smtp, &SmtpSender::Failed, [e](const QString &AMessage) { e->failures << AMessage; });
        QObject::connect(&smtp, &SmtpSender::Stopped, [e] { ++e->stopped; });
        e->busy = [&smtp] { return smtp.IsBusy(); };
        e->stop = [&smtp] { smtp.Cancel(); };
        OutgoingMail big = mail();
        big.bytes += QByteArray(QByteArray(76, 'x') + "\r\n").repeated((20 << 20) / 78);
        smtp.Send(box(AServer), SmtpAuth::None, big);
    } else {
        exchange->session = std::make_unique<FtpClient>(ASettings);
        auto &ftp = static_cast<FtpClient &>(*exchange->session);
        QObject::connect(&ftp, &FtpClient::Failed,
                         [e](FtpClient::Operation, const QString &AMessage) { e->failures << AMessage; });
        QObject::connect(&ftp, &FtpClient::Disconnected, [e] { ++e->stopped; });
        e->busy = [&ftp] { return ftp.IsBusy(); };
        e->stop = [&ftp] { ftp.Disconnect(); };
        ftp.Connect(QStringLiteral("127.0.0.1:%1").arg(AServer.port()), QStringLiteral("user"),
                    QStringLiteral("secret"));
    }
    return exchange;
}

} // namespace

TEST(HostileServerTest, MailboxesListWithoutUidlAndPastAnOversizedHeader)
{
    const struct {
        const char *name;
        QStringList args;
        QStringList subjects;
    } cases[] = {
        {"no UIDL", {"pop3", "--no-uidl"}, {"Message 1 of 3", "Message 2 of 3", "Message 3 of 3"}},
        {"2 MB header in the middle",
         {"pop3", "--big-header", "2"},
         {"Message 1 of 3", "!The header of this message is larger than 1 MB and is not shown.", "Message 3 of 3"}},
        // Beyond what is read past (50 MB): the listing goes on over a new
        // connection.
        {"100 MB header first",
         {"pop3", "--big-header", "1", "--big-header-mb", "100"},
         {"!The header of this message is larger than 1 MB and is not shown.", "Message 2 of 3", "Message 3 of 3"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HostileServer server(c.args);
        ASSERT_TRUE(server.ok());
        Pop3Session session(quick());
        Listing listing(session);
        session.Receive(box(server), 10);
        ASSERT_TRUE(WaitUntil([&] { return listing.idle(); }));
        ASSERT_TRUE(listing.failures.isEmpty()) << listing.failures.join('\n').toStdString();
        EXPECT_EQ(listing.received, 3);
        EXPECT_EQ(listing.subjects(), c.subjects);

        // Each row's message can be viewed and marked, by its number.
        session.Fetch(2);
        session.MarkDeleted(1);
        ASSERT_TRUE(WaitUntil([&] { return listing.idle(); }));
        ASSERT_TRUE(listing.failures.isEmpty()) << listing.failures.join('\n').toStdString();
        ASSERT_EQ(listing.fetched.size(), 1);
        EXPECT_EQ(listing.fetched[0].body, QStringLiteral("Body of message 3.\n"));
        EXPECT_EQ(listing.deleted, QList<int>{1});
        EXPECT_TRUE(server.told(QStringLiteral("DELE 2")));
        EXPECT_EQ(server.told(QStringLiteral("UIDL")), !c.args.contains("--no-uidl"));
    }
}

TEST(HostileServerTest, AFailedCommandIsNamedByItsOwnReply)
{
    const struct {
        QStringList args;
        QString says;
    } cases[] = {
        {{"pop3", "--refuse", "STAT"}, "-ERR STAT refused here"},
        {{"pop3", "--refuse", "LIST"}, "-ERR LIST refused here"},
        {{"pop3", "--refuse", "TOP"}, "-ERR TOP refused here"},
        // The password was right; another session holds the mailbox.
        {{"pop3", "--in-use"}, "The mailbox on 127.0.0.1 is locked: another session"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        HostileServer server(c.args);
        ASSERT_TRUE(server.ok());
        Pop3Session session(quick());
        Listing listing(session);
        session.Receive(box(server), 10);
        ASSERT_TRUE(WaitUntil([&] { return listing.idle(); }));
        ASSERT_EQ(listing.failures.size(), 1);
        EXPECT_TRUE(listing.failures[0].contains(c.says)) << listing.failures[0].toStdString();
        EXPECT_FALSE(listing.failures[0].contains(QLatin1String("bye"))) << "not the goodbye after it";
        EXPECT_FALSE(listing.failures[0].contains(QLatin1String("login failed")));
    }
}

TEST(HostileServerTest, WithoutUidlANewConnectionIsTrustedOnlyWhenItShowsTheListedMailbox)
{
    // The header of Big is too large to read past, so the listing goes on
    // over a new connection, where the server may show another mailbox.
    qx::net::SharingSettings settings = quick();
    settings.maxMessageBytes = 2 << 20;
    const QString changed = QStringLiteral("The mailbox changed while it was listed; receive again.");
    const QString big = QStringLiteral("!The header of this message is larger than 1 MB and is not shown.");
    const struct {
        const char *name;
        QStringList args;
        QStringList listed;
        QString failure; // of the receive
        QStringList deleted; // by the server, after rows 0 and 1 were deleted
    } cases[] = {
        {"the same mailbox",
         {"--messages", "3"},
         {"Message 1 of 3", big, "Message 3 of 3"},
         {},
         {"DELETED Message 1 of 3", "DELETED Message 2 of 3"}},
        {"[A, Big, C, D] becomes [Big, C, D, E]",
         {"--messages", "4", "--later-box", "2,3,4,5"},
         {"Message 1 of 4"},
         changed,
         {}},
        {"the first message replaced by one of the same size",
         {"--messages", "3", "--later-box", "9,2,3"},
         {"Message 1 of 3"},
         changed,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        HostileServer server(QStringList{"pop3", "--no-uidl", "--big-header", "2", "--big-header-mb", "3"} + c.args);
        ASSERT_TRUE(server.ok());
        auto session = std::make_unique<Pop3Session>(settings);
        Listing listing(*session);
        session->Receive(box(server), 10);
        ASSERT_TRUE(WaitUntil([&] { return listing.idle(); }));
        EXPECT_EQ(listing.subjects(), c.listed) << "no row names another message";
        EXPECT_EQ(listing.failures, c.failure.isEmpty() ? QStringList() : QStringList{c.failure});

        // The user deletes the first two rows (those there are), then the
        // session ends, and with it the server's session.
        listing.failures.clear();
        for (int row = 0; row < std::min<qsizetype>(2, listing.rows.size()); ++row)
            session->MarkDeleted(row);
        ASSERT_TRUE(WaitUntil([&] { return listing.idle(); }));
        if (c.failure.isEmpty())
            EXPECT_TRUE(listing.failures.isEmpty()) << listing.failures.join('\n').toStdString();
        else
            EXPECT_EQ(listing.failures,
                      QStringList{QStringLiteral("The mailbox changed since it was listed; receive again.")});
        session.reset();
        ASSERT_TRUE(WaitUntil([&] { return server.told(QStringLiteral("QUIT")); }));
        QStringList deleted = server.commands().filter(QRegularExpression(QStringLiteral("^DELETED ")));
        EXPECT_EQ(deleted, c.deleted);
    }
}

TEST(HostileServerTest, StopEndsEveryPhaseOfAPop3ExchangeAtOnce)
{
    // A server that never answers one step. Without a stop each would take
    // minutes: the greeting, the login, a command and a delete each wait for
    // a reply that does not come.
    HostileServer good({"pop3"});
    ASSERT_TRUE(good.ok());
    const struct {
        const char *stall;
        bool receiveAgain; // the user receives (from a good server) instead of stopping
    } cases[] = {{"GREETING", false}, {"PASS", false}, {"STAT", false}, {"DELE", false}, {"GREETING", true},
                 {"PASS", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.stall) + (c.receiveAgain ? ", receive again" : ", stop"));
        HostileServer server({"pop3", "--stall", QLatin1String(c.stall)});
        ASSERT_TRUE(server.ok());
        Pop3Session session(qx::net::SharingSettings{});
        Listing listing(session);
        int stopped = 0;
        QObject::connect(&session, &Pop3Session::Stopped, [&] { ++stopped; });
        session.Receive(box(server), 10);
        if (QLatin1String(c.stall) == QLatin1String("DELE")) {
            ASSERT_TRUE(WaitUntil([&] { return listing.idle(); }));
            ASSERT_EQ(listing.rows.size(), 3);
            session.MarkDeleted(0);
        }
        const QString step = QLatin1String(c.stall) == QLatin1String("GREETING") ? QStringLiteral("CONNECTED")
                                                                                  : QLatin1String(c.stall);
        ASSERT_TRUE(WaitUntil([&] { return server.told(step); }));
        qx::test::settle(300);
        ASSERT_TRUE(session.IsBusy()) << "the server holds it";
        if (c.receiveAgain)
            session.Receive(box(good), 10);
        else
            session.Cancel();
        EXPECT_TRUE(WaitUntil([&] { return listing.idle(); }, 10000)) << "ended at once";
        EXPECT_TRUE(listing.failures.isEmpty()) << listing.failures.join('\n').toStdString();
        if (c.receiveAgain) {
            EXPECT_EQ(stopped, 0) << "the replaced receive reports nothing";
            EXPECT_EQ(listing.received, 3);
        } else {
            EXPECT_EQ(stopped, 1);
        }
    }
}

TEST(HostileServerTest, ADrippingServerIsLeftWhenTheExchangeRunsOutOrTheUserReceivesAgain)
{
    HostileServer drip({"pop3", "--drip"});
    HostileServer good({"pop3"});
    ASSERT_TRUE(drip.ok() && good.ok());

    // Its time runs out.
    {
        Pop3Session session(quick());
        Listing listing(session);
        session.Receive(box(drip), 10);
        ASSERT_TRUE(WaitUntil([&] { return listing.idle(); }));
        ASSERT_EQ(listing.failures.size(), 1);
        EXPECT_TRUE(listing.failures[0].contains(QLatin1String("took longer than 2 seconds")))
            << listing.failures[0].toStdString();
        EXPECT_TRUE(listing.rows.isEmpty());
    }
    // Receiving again (from a server that answers) stops it at once, and
    // the stopped receive reports nothing.
    qx::net::SharingSettings patient;
    Pop3Session session(patient);
    Listing listing(session);
    session.Receive(box(drip), 10);
    ASSERT_TRUE(WaitUntil([&] { return drip.told(QStringLiteral("LIST")); }));
    session.Receive(box(good), 10);
    ASSERT_TRUE(WaitUntil([&] { return listing.idle(); }, 30000));
    EXPECT_TRUE(listing.failures.isEmpty()) << listing.failures.join('\n').toStdString();
    EXPECT_EQ(listing.received, 3);
    EXPECT_EQ(listing.rows.size(), 3);
}

TEST(HostileServerTest, EndingASessionWaitsOnlyMomentsForAnUnansweredQuit)
{
    HostileServer server({"pop3", "--silent-quit"});
    ASSERT_TRUE(server.ok());
    auto session = std::make_unique<Pop3Session>(qx::net::SharingSettings{});
    Listing listing(*session);
    session->Receive(box(server), 10);
    ASSERT_TRUE(WaitUntil([&] { return listing.idle(); }));
    ASSERT_EQ(listing.rows.size(), 3);

    // The server would be waited for a minute, as for any reply.
    QElapsedTimer clock;
    clock.start();
    session.reset();
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_TRUE(WaitUntil([&] { return server.told(QStringLiteral("QUIT")); }, 10000)) << "the goodbye was said";
}

TEST(HostileServerTest, WithTlsAskedForNoLoginGoesToAServerWithoutIt)
{
    HostileServer pop({"pop3"});
    HostileServer smtp({"smtp"});
    ASSERT_TRUE(pop.ok() && smtp.ok());

    Pop3Session session(quick());
    Listing listing(session);
    session.Receive(box(pop, true), 10);
    SmtpSender sender(quick());
    QStringList sendFailures;
    bool sent = false;
    QObject::connect(&sender, &SmtpSender::Failed, [&](const QString &AMessage) { sendFailures << AMessage; });
    QObject::connect(&sender, &SmtpSender::Sent, [&] { sent = true; });
    sender.Send(box(smtp, true), SmtpAuth::Login, mail());
    ASSERT_TRUE(WaitUntil([&] { return listing.idle() && !sender.IsBusy(); }));

    ASSERT_EQ(listing.failures.size(), 1);
    EXPECT_TRUE(listing.failures[0].contains(QLatin1String("did not offer TLS"))) << listing.failures[0].toStdString();
    ASSERT_EQ(sendFailures.size(), 1);
    EXPECT_TRUE(sendFailures[0].contains(QLatin1String("did not offer TLS"))) << sendFailures[0].toStdString();
    EXPECT_FALSE(sent);
    for (const char *credential : {"USER", "PASS", "AUTH", "MAIL"}) {
        EXPECT_FALSE(pop.told(QLatin1String(credential))) << credential;
        EXPECT_FALSE(smtp.told(QLatin1String(credential))) << credential;
    }

    // Not asked for TLS, the same servers get a plain sign-on.
    Pop3Session plain(quick());
    Listing plainListing(plain);
    plain.Receive(box(pop, false), 10);
    ASSERT_TRUE(WaitUntil([&] { return plainListing.idle(); }));
    EXPECT_TRUE(plainListing.failures.isEmpty()) << plainListing.failures.join('\n').toStdString();
    EXPECT_TRUE(pop.told(QStringLiteral("PASS")));
}

TEST(HostileServerTest, AnFtpSignOnThatDripsEndsInTimeOrWhenTheUserDisconnects)
{
    HostileServer server({"ftp", "--drip"});
    ASSERT_TRUE(server.ok());
    const QString host = QStringLiteral("127.0.0.1:%1").arg(server.port());

    for (const bool userStops : {false, true}) {
        SCOPED_TRACE(userStops ? "the user disconnects" : "the time runs out");
        qx::net::SharingSettings settings = userStops ? qx::net::SharingSettings{} : quick();
        FtpClient client(settings);
        QStringList failures;
        QObject::connect(&client, &FtpClient::Failed,
                         [&](FtpClient::Operation, const QString &AMessage) { failures << AMessage; });
        client.Connect(host, QStringLiteral("user"), QStringLiteral("secret"));
        if (userStops) {
            qx::test::settle(500);
            client.Disconnect();
        }
        ASSERT_TRUE(WaitUntil([&] { return !client.IsBusy(); }, 30000));
        EXPECT_FALSE(client.IsConnected());
        if (userStops) {
            EXPECT_TRUE(failures.isEmpty()) << "an attempt the user ended is not reported";
        } else {
            ASSERT_EQ(failures.size(), 1);
            EXPECT_TRUE(failures[0].contains(QLatin1String("took longer than"))) << failures[0].toStdString();
        }
    }
    EXPECT_FALSE(server.told(QStringLiteral("USER")));
}

TEST(HostileServerTest, ATricklingServerIsStoppedAtItsLimitOrAtOnceByTheUser)
{
    // 6 KiB/s without end: the POP3 list, an FTP folder listing, a 20 MB
    // message taken that slowly (what the kernel's buffers hold of it does
    // not count as taken).
    const struct {
        const char *protocol;
        const char *underWay; // the command after which the trickle runs
    } cases[] = {{"pop3", "LIST"}, {"ftp", "LIST"}, {"smtp", "DATA"}};
    // Two seconds, and more at the pace of 16 KiB/s: 6 KiB/s runs out after
    // about three (the buffers' megabytes would have bought minutes).
    for (const auto &c : cases) {
        SCOPED_TRACE(c.protocol);
        HostileServer server({QLatin1String(c.protocol), "--rate", "6144"});
        ASSERT_TRUE(server.ok());
        {
            // Its limit (two minutes and more) is far off; the user's stop ends it.
            auto exchange = startExchange(QLatin1String(c.protocol), server, qx::net::SharingSettings{});
            ASSERT_TRUE(WaitUntil([&] { return server.told(QLatin1String(c.underWay)); }));
            exchange->stop();
            EXPECT_TRUE(WaitUntil([&] { return !exchange->busy(); }, 20000)) << "stopped at once";
            EXPECT_TRUE(exchange->failures.isEmpty()) << exchange->failures.join('\n').toStdString();
            EXPECT_EQ(exchange->stopped, 1);
        }
        auto exchange = startExchange(QLatin1String(c.protocol), server, quick());
        ASSERT_TRUE(WaitUntil([&] { return !exchange->busy(); }));
        ASSERT_EQ(exchange->failures.size(), 1);
        EXPECT_TRUE(exchange->failures[0].contains(QLatin1String("took longer than")))
            << exchange->failures[0].toStdString();
        EXPECT_EQ(exchange->stopped, 0);
    }
}

TEST(HostileServerTest, BytesThatCameAtOnceDoNotPayForADripAfterThem)
{
    // The first header (49 MB, read past) comes at once; the next one drips.
    // Its 49 MB bought no more than the exchange's own two seconds ahead.
    HostileServer server({"pop3", "--big-header", "1", "--big-header-mb", "49", "--drip-from", "2"});
    ASSERT_TRUE(server.ok());
    Pop3Session session(quick());
    Listing listing(session);
    session.Receive(box(server), 10);
    ASSERT_TRUE(WaitUntil([&] { return listing.idle(); }));
    ASSERT_EQ(listing.failures.size(), 1);
    EXPECT_TRUE(listing.failures[0].contains(QLatin1String("took longer than"))) << listing.failures[0].toStdString();
    EXPECT_EQ(listing.rows.size(), 1) << "the first message was listed";
}
