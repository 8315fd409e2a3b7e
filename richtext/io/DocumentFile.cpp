/*
 * Reads a document file whole, or writes one through QSaveFile, and turns any failure into a
 * std::runtime_error that names the step, the file and Qt's reason.
 */
#include "richtext/io/DocumentFile.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace qx::richtext {

namespace {

[[noreturn]] void fileError(const char *AWhat, const QString &AFileName, const QString &AReason)
{
    throw std::runtime_error(QStringLiteral("%1 \"%2\". %3")
                                 .arg(QLatin1String(AWhat), QDir::toNativeSeparators(AFileName), AReason)
                                 .toStdString());
}

} // namespace

QByteArray ReadWholeFile(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        fileError("Cannot open file", AFileName, file.errorString());
    QByteArray bytes = file.readAll();
    // readAll reports a failed read only as a short result, so the device's error is checked
    // afterwards.
    if (file.error() != QFileDevice::NoError)
        fileError("Cannot read file", AFileName, file.errorString());
    return bytes;
}

void WriteFileAtomically(const QString &AFileName, const QByteArray &ABytes)
{
    QSaveFile file(AFileName);
    if (!file.open(QIODevice::WriteOnly))
        fileError("Cannot create file", AFileName, file.errorString());
    // On a short write commit is never reached, and a QSaveFile destroyed uncommitted discards its
    // temporary file, so the target stays as it was.
    if (file.write(ABytes) != ABytes.size() || !file.commit())
        fileError("Cannot create file", AFileName, file.errorString());
}

} // namespace qx::richtext
