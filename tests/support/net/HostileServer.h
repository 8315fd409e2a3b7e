#pragma once
// A misbehaving POP3, SMTP or FTP server on loopback (hostile_server.py in a
// process of its own, so it goes on misbehaving while the test waits), and
// what it was told: one "<connection> <line>" per command line, and
// "<connection> CLOSED" when the client closed.
#include <QProcess>
#include <QStringList>

#include <algorithm>

namespace qx::testing {

class HostileServer {
public:
    explicit HostileServer(const QStringList &AArgs)
    {
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(QStringLiteral("/usr/bin/python3"),
                       QStringList{QStringLiteral(QX_HOSTILE_SERVER_SCRIPT)} + AArgs);
        while (FProcess.waitForReadyRead(30000)) {
            collect();
            if (FPort > 0)
                break;
        }
    }
    ~HostileServer()
    {
        FProcess.kill();
        FProcess.waitForFinished(10000);
    }
    HostileServer(const HostileServer &) = delete;
    HostileServer &operator=(const HostileServer &) = delete;

    bool ok() const { return FPort > 0; }
    int port() const { return FPort; }

    // The command lines received so far, without their connection numbers.
    QStringList commands()
    {
        collect();
        QStringList out;
        for (const QString &line : FLines)
            out << line.section(QLatin1Char(' '), 1);
        return out;
    }
    // Whether a command line starting with AStart (any letter case) came.
    bool told(const QString &AStart)
    {
        const QStringList lines = commands();
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&](const QString &ALine) { return ALine.startsWith(AStart, Qt::CaseInsensitive); });
    }

private:
    void collect()
    {
        FPending += FProcess.readAllStandardOutput();
        qsizetype end;
        while ((end = FPending.indexOf('\n')) >= 0) {
            const QString line = QString::fromLatin1(FPending.left(end));
            FPending.remove(0, end + 1);
            if (FPort == 0 && line.startsWith(QLatin1String("PORT ")))
                FPort = line.mid(5).toInt();
            else
                FLines << line;
        }
    }

    QProcess FProcess;
    QByteArray FPending;
    QStringList FLines;
    int FPort = 0;
};

} // namespace qx::testing
