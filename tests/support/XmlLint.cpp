#include "XmlLint.h"

#include <QProcess>

QString xmllintComplaint(const QByteArray &ABytes)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
    if (!lint.waitForStarted())
        return QStringLiteral("xmllint could not be started");
    lint.write(ABytes);
    lint.closeWriteChannel();
    lint.waitForFinished(60000);
    if (lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0)
        return {};
    return QString::fromLocal8Bit(lint.readAllStandardError());
}
