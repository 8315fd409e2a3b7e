#pragma once
// What the loopback server fixture (net_servers.py) started for this test
// run: ports, the test CA, folders and accounts, read from the env file whose
// path the build compiles in (QX_NET_ENV_FILE), or from the file the
// environment variable QX_NET_ENV names (servers started by another user).
// ctest starts the servers once through the net_servers fixture; to run a test
// program by hand, start them with `tests/support/net/net_servers.py start
// <that file>`.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace qx::testing {

class NetServers {
public:
    // The fixture's values; fails the current test when the servers are not up.
    static const NetServers &Get()
    {
        static const NetServers servers = load();
        EXPECT_TRUE(servers.FOk) << "The loopback servers are not running: " << QX_NET_ENV_FILE
                                 << " is missing. Run the tests through ctest, or start them with "
                                    "tests/support/net/net_servers.py start "
                                 << QX_NET_ENV_FILE;
        return servers;
    }

    bool ok() const { return FOk; }
    QString value(const char *AKey) const { return FValues.value(QLatin1String(AKey)); }
    int port(const char *AKey) const { return value(AKey).toInt(); }
    QString caFile() const { return value("CA_FILE"); }
    QString mailDir(const QString &ABox) const { return value("MAIL_DIR") + QLatin1Char('/') + ABox + "/Maildir"; }

private:
    static NetServers load()
    {
        NetServers servers;
        const QString path = qEnvironmentVariableIsEmpty("QX_NET_ENV") ? QStringLiteral(QX_NET_ENV_FILE)
                                                                          : qEnvironmentVariable("QX_NET_ENV");
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return servers;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                servers.FValues.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
        servers.FOk = !servers.FValues.isEmpty();
        return servers;
    }

    QMap<QString, QString> FValues;
    bool FOk = false;
};

// Runs the event loop until ADone holds, at most AMs milliseconds (generous:
// sanitizer builds on a busy machine are slow); false on time-out.
inline bool WaitUntil(const std::function<bool()> &ADone, int AMs = 120000)
{
    return QTest::qWaitFor(ADone, AMs);
}

} // namespace qx::testing
