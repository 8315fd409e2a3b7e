// The TLS and credential rules of every connection, against the loopback
// SMTP server's implicit-TLS listener (one exchange is enough to see them).
#include "platform/net/CurlEasy.h"

#include "support/net/NetServers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qx::net;
using qx::testing::NetServers;

namespace {

CurlTarget smtpsTarget(const QString &AHost, int APort, const QString &ACaFile)
{
    CurlTarget target;
    target.scheme = QStringLiteral("smtps");
    target.host = AHost;
    target.port = APort;
    target.user = QStringLiteral("sender");
    target.password = QStringLiteral("wrong secret 42");
    target.caFile = ACaFile;
    target.loginFailedText = QStringLiteral("SMTP login failed: ");
    return target;
}

// Logs in with target's credentials (a VRFY-free EHLO/AUTH round) and
// returns the error, or an empty kind on success.
std::optional<NetError> exchange(const CurlTarget &ATarget)
{
    try {
        CurlEasy curl(ATarget);
        curl.Begin({});
        curl.Set(CURLOPT_NOBODY, 1L);
        curl.Perform({});
        return std::nullopt;
    } catch (const NetError &e) {
        return e;
    }
}

} // namespace

TEST(CurlEasyTest, CertificateAndHostNameAreVerified)
{
    const NetServers &servers = NetServers::Get();
    ASSERT_TRUE(servers.ok());
    const int port = servers.port("SMTPS_PORT");

    // Without the extra CA the test server's certificate is not trusted.
    const auto untrusted = exchange(smtpsTarget(QStringLiteral("127.0.0.1"), port, {}));
    ASSERT_TRUE(untrusted);
    EXPECT_EQ(untrusted->kind(), NetError::Kind::Certificate);
    EXPECT_TRUE(untrusted->message().startsWith(QLatin1String("Server certificate not trusted: ")))
        << untrusted->message().toStdString();

    // With it, the handshake passes and the server judges the login.
    const auto trusted = exchange(smtpsTarget(QStringLiteral("localhost"), port, servers.caFile()));
    ASSERT_TRUE(trusted);
    EXPECT_EQ(trusted->kind(), NetError::Kind::Login);
    EXPECT_TRUE(trusted->message().startsWith(QLatin1String("SMTP login failed: 535"))) << trusted->message().toStdString();
    EXPECT_FALSE(trusted->message().contains(QLatin1String("wrong secret 42")));

    // A trusted certificate for another name is refused too.
    if (servers.value("SMTPS_OTHER_HOST").isEmpty())
        GTEST_SKIP() << "no second loopback address";
    const auto otherName =
        exchange(smtpsTarget(servers.value("SMTPS_OTHER_HOST"), servers.port("SMTPS_OTHER_PORT"), servers.caFile()));
    ASSERT_TRUE(otherName);
    EXPECT_EQ(otherName->kind(), NetError::Kind::Certificate);
}

TEST(CurlEasyTest, UnreadableCaFileAndClosedPortAreReportedPlainly)
{
    try {
        CurlEasy curl(smtpsTarget(QStringLiteral("127.0.0.1"), 1, QStringLiteral("/nonexistent/ca.pem")));
        ADD_FAILURE() << "a missing CA file was accepted";
    } catch (const NetError &e) {
        EXPECT_EQ(e.kind(), NetError::Kind::Local);
        EXPECT_TRUE(e.message().contains(QLatin1String("/nonexistent/ca.pem")));
    }
    // Port 1 on loopback: nothing listens there.
    const auto closed = exchange(smtpsTarget(QStringLiteral("127.0.0.1"), 1, {}));
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->kind(), NetError::Kind::Connect);
    EXPECT_EQ(closed->message(), QStringLiteral("Cannot connect to 127.0.0.1"));
}

TEST(CurlEasyTest, HostTextsThatWouldChangeTheUrlAreRefused)
{
    for (const char *host : {"", "evil.test/path", "user@evil.test", "a b", "x\r\nQUIT", "evil.test?q", "evil.test#f"}) {
        try {
            BuildUrl(QStringLiteral("ftp"), QString::fromUtf8(host), 21, {});
            ADD_FAILURE() << "accepted host " << host;
        } catch (const NetError &e) {
            EXPECT_EQ(e.kind(), NetError::Kind::Refused) << host;
        }
    }
    EXPECT_EQ(BuildUrl(QStringLiteral("ftp"), QStringLiteral("::1"), 2121, "/%2F/a%20b"),
              QByteArray("ftp://[::1]:2121/%2f/a%20b"));
    EXPECT_EQ(BuildUrl(QStringLiteral("pop3s"), QStringLiteral("mail.example.test"), 995, {}),
              QByteArray("pop3s://mail.example.test:995/"));
}

TEST(CurlEasyTest, AnExchangeEarnsTimeOnlyAtThePaceOfARealLinkAndNotInAdvance)
{
    // A second at a time, on a clock of the test's own: ABytesAt(s) is what
    // the peer has moved after s seconds. A 16 KiB/s link earns its time.
    constexpr qint64 rate = 16 << 10;
    constexpr qint64 MB = 1 << 20;
    const struct {
        const char *name;
        int timeoutMs;
        std::function<qint64(qint64)> bytesAt;
        qint64 endsAtLeast, endsAtMost; // seconds; -1: never within the hour
    } cases[] = {
        {"silence", 120000, [](qint64) { return 0; }, 120, 121},
        {"a server taking a 20 MB mail at 6 KiB/s, limit 10 s", 10000, [](qint64 s) { return std::min(s * 6144, 20 * MB); }, 15, 17},
        {"49 MB at once, then a byte a second", 120000, [](qint64 s) { return 49 * MB + s; }, 120, 122},
        {"a slow link moving 50 MB in 52 minutes", 120000, [](qint64 s) { return std::min(s * rate, 50 * MB); }, 3200 + 120, 3200 + 121},
        {"a fast link, long after the base time", 120000, [](qint64 s) { return s << 20; }, -1, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ExchangePace pace(c.timeoutMs, rate);
        qint64 ended = -1;
        for (qint64 s = 0; s <= 3600 && ended < 0; ++s) {
            pace.Moved(s * 1000, c.bytesAt(s));
            if (pace.Overdue(s * 1000))
                ended = s;
        }
        if (c.endsAtLeast < 0) {
            EXPECT_EQ(ended, -1);
        } else {
            EXPECT_GE(ended, c.endsAtLeast);
            EXPECT_LE(ended, c.endsAtMost);
        }
    }
    EXPECT_FALSE(ExchangePace(0, rate).Overdue(1'000'000'000)) << "no time-out, no bound";
}
