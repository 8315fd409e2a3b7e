/*
 * Reads and writes the token file as a small INI subset by hand. Load scans every line and keeps
 * only the key=value lines inside sections whose name matches FSection case-insensitively. Save
 * writes a fresh file holding just that section, and Clear deletes the file. SetFile only records
 * the names, so each call after it uses the new file.
 */
#include "platform/cloud/CloudTokenStore.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/SafeFile.h"

#include <QFile>
#include <QFileInfo>

namespace qx::cloud {

namespace {

const QString AccessKey = QStringLiteral("AccessToken");
const QString RefreshKey = QStringLiteral("RefreshToken");
const QString ExpiresKey = QStringLiteral("Expires");

} // namespace

void TCloudTokenStore::SetFile(const QString &AFileName, const QString &ASection)
{
    FFileName = AFileName;
    FSection = ASection;
}

TCloudTokens TCloudTokenStore::Load() const
{
    TCloudTokens tokens;
    if (FFileName.isEmpty() || !QFileInfo::exists(FFileName))
        return tokens;
    const QString text = QString::fromUtf8(ReadWholeFile(FFileName, limits::MaxTokenFileBytes));
    bool inSection = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // Trimming also drops the carriage return of CRLF lines.
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // For example "[ Tokens ]" matches the default section "tokens"; a repeated section is
            // read again, and a later value of a key replaces an earlier one.
            inSection = line.mid(1, line.size() - 2).trimmed().compare(FSection, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq <= 0 skips lines without "=" and lines that start with it, which have no key.
        if (!inSection || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key.compare(AccessKey, Qt::CaseInsensitive) == 0)
            tokens.AccessToken = value;
        else if (key.compare(RefreshKey, Qt::CaseInsensitive) == 0)
            tokens.RefreshToken = value;
        else if (key.compare(ExpiresKey, Qt::CaseInsensitive) == 0)
            tokens.Expires = QDateTime::fromString(value, Qt::ISODate).toUTC();
    }
    return tokens;
}

void TCloudTokenStore::Save(const TCloudTokens &ATokens) const
{
    if (FFileName.isEmpty())
        throw Error(QStringLiteral("No token file is set."));
    // Other sections and lines of the old file are not kept.
    QString text = QLatin1Char('[') + FSection + QStringLiteral("]\n");
    text += AccessKey + QLatin1Char('=') + ATokens.AccessToken + QLatin1Char('\n');
    text += RefreshKey + QLatin1Char('=') + ATokens.RefreshToken + QLatin1Char('\n');
    if (ATokens.Expires.isValid())
        text += ExpiresKey + QLatin1Char('=') + ATokens.Expires.toUTC().toString(Qt::ISODate) + QLatin1Char('\n');
    WriteFileAtomically(FFileName, text.toUtf8(), 0600);
}

void TCloudTokenStore::Clear() const
{
    // A missing file is not an error.
    if (FFileName.isEmpty() || !QFileInfo::exists(FFileName))
        return;
    QFile file(FFileName);
    if (!file.remove())
        throw Error(QStringLiteral("Cannot remove the token file %1: %2").arg(FFileName, file.errorString()), FFileName);
}

} // namespace qx::cloud
