/*
 * Runs text through the external xmllint tool and returns its complaints as a string.
 */
#include "XmlLint.h"

#include <QProcess>

namespace {

// The bytes reach xmllint on stdin through the "-" argument, and what it prints on stderr becomes
// the complaint. When AStatusTells is true, a zero exit code alone means acceptance. When it is
// false, any stderr output also counts as a failure.
QString complaint(const QStringList &AArguments, const QByteArray &ABytes, bool AStatusTells)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), AArguments);
    if (!lint.waitForStarted())
        return QStringLiteral("xmllint could not be started");
    lint.write(ABytes);
    lint.closeWriteChannel();
    lint.waitForFinished(60000);
    const QString said = QString::fromLocal8Bit(lint.readAllStandardError());
    const bool accepted = lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0;
    // The HTML parser reports its errors but still exits with 0.
    if (accepted && (AStatusTells || said.isEmpty()))
        return {};
    return said.isEmpty() ? QStringLiteral("xmllint failed") : said;
}

} // namespace

QString xmllintComplaint(const QByteArray &ABytes)
{
    return complaint({QStringLiteral("--noout"), QStringLiteral("-")}, ABytes, true);
}

QString htmllintComplaint(const QByteArray &ABytes)
{
    return complaint({QStringLiteral("--html"), QStringLiteral("--noout"), QStringLiteral("-")}, ABytes, false);
}
