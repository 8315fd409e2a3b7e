/*
 * Reads the sharing settings from an optional INI file into a SharingSettings value, starting from
 * the struct's defaults and overwriting only the keys that are present. Helper readers parse port
 * lists and positive numbers. Each value that is present but malformed goes through badValue,
 * which throws a qx::Error naming the file and the key, so loading stops at the first bad value
 * and no partial result is returned.
 */
#include "platform/net/SharingSettings.h"

#include "platform/core/Error.h"

#include <QFileInfo>
#include <QSettings>

#include <limits>

namespace qx::net {

namespace {

[[noreturn]] void badValue(const QString &AFileName, const char *AKey, const QString &AWhy)
{
    // For example, file Sharing.ini with a bad MaxMessageBytes gives "Sharing.ini: the value of
    // MaxMessageBytes is not a positive number."
    throw qx::Error(QStringLiteral("%1: the value of %2 %3.").arg(AFileName, QLatin1String(AKey), AWhy),
                    AFileName);
}

QList<int> readPorts(const QSettings &ASettings, const QString &AFileName, const char *AKey,
                     const QList<int> &ADefault)
{
    const QString key = QLatin1String(AKey);
    // A missing key keeps the default list. A present key replaces the whole list, so an empty
    // value gives an empty list rather than the default.
    if (!ASettings.contains(key))
        return ADefault;
    QList<int> ports;
    // QSettings turns a comma-separated INI value into a string list. A single entry arrives as a
    // one-item list.
    for (const QString &item : ASettings.value(key).toStringList()) {
        const QString text = item.trimmed();
        // Blank items are skipped, so "995, ,993" or a trailing comma still parse.
        if (text.isEmpty())
            continue;
        bool ok = false;
        const int port = text.toInt(&ok);
        // An entry out of range fails the whole key: "0" or "70000" throws rather than being
        // dropped.
        if (!ok || port < 1 || port > 65535)
            badValue(AFileName, AKey, QStringLiteral("is not a list of port numbers"));
        ports.append(port);
    }
    return ports;
}

// The number AKey holds, from 1 to AMax; ADefault when the key is missing.
qint64 readPositive(const QSettings &ASettings, const QString &AFileName, const char *AKey, qint64 ADefault,
                    qint64 AMax = std::numeric_limits<qint64>::max())
{
    const QString key = QLatin1String(AKey);
    if (!ASettings.contains(key))
        return ADefault;
    bool ok = false;
    // The text is trimmed and parsed as an integer, so " 5000 " gives 5000, while "5k" or "1.5"
    // fails.
    const qint64 value = ASettings.value(key).toString().trimmed().toLongLong(&ok);
    // AMax guards the int field. For example, 3000000000 for ExchangeTimeoutMs is refused here
    // instead of wrapping when it is cast to int.
    if (!ok || value <= 0 || value > AMax)
        badValue(AFileName, AKey, QStringLiteral("is not a positive number"));
    return value;
}

} // namespace

QByteArray SharingSettings::DefaultMailCipherKey()
{
    return QByteArrayLiteral("Qx7#mR2!vL9@pT4$wK6&nB8*hF3^dJ5%");
}

SharingSettings LoadSharingSettings(const QString &AFileName)
{
    SharingSettings result;
    // A missing path, or one naming a directory, yields the defaults with no error.
    if (!QFileInfo(AFileName).isFile())
        return result;
    QSettings ini(AFileName, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw qx::Error(QStringLiteral("Cannot read the settings file \"%1\".").arg(AFileName), AFileName);

    // An absent CAFile reads as an empty string, the same as the default, which means the system
    // store alone.
    result.caFile = ini.value(QStringLiteral("CAFile")).toString().trimmed();
    result.pop3TlsPorts = readPorts(ini, AFileName, "Pop3TlsPorts", result.pop3TlsPorts);
    result.smtpTlsPorts = readPorts(ini, AFileName, "SmtpTlsPorts", result.smtpTlsPorts);

    if (ini.contains(QStringLiteral("FtpDataMode"))) {
        const QString mode = ini.value(QStringLiteral("FtpDataMode")).toString().trimmed();
        // The comparison ignores case, so "Passive" or "ACTIVE" are accepted. Any other text,
        // including an empty value, throws.
        if (mode.compare(QLatin1String("passive"), Qt::CaseInsensitive) == 0)
            result.ftpDataMode = FtpDataMode::Passive;
        else if (mode.compare(QLatin1String("active"), Qt::CaseInsensitive) == 0)
            result.ftpDataMode = FtpDataMode::Active;
        else
            badValue(AFileName, "FtpDataMode", QStringLiteral("is neither passive nor active"));
    }

    result.maxMessageBytes = readPositive(ini, AFileName, "MaxMessageBytes", result.maxMessageBytes);
    // The cast cannot truncate, because readPositive has already capped the value at int's
    // maximum.
    result.exchangeTimeoutMs = int(readPositive(ini, AFileName, "ExchangeTimeoutMs", result.exchangeTimeoutMs,
                                                std::numeric_limits<int>::max()));
    result.exchangeMinimumRate = readPositive(ini, AFileName, "ExchangeMinimumRate", result.exchangeMinimumRate);

    if (ini.contains(QStringLiteral("MailCipherKey"))) {
        // Each character is one byte of the key, as with the built-in key.
        const QString key = ini.value(QStringLiteral("MailCipherKey")).toString();
        QByteArray bytes;
        for (const QChar ch : key) {
            // Each character must fit in one byte. A wider one is refused rather than cut down to
            // its low byte.
            if (ch.unicode() > 0xFF)
                badValue(AFileName, "MailCipherKey", QStringLiteral("holds a character beyond one byte"));
            bytes.append(char(ch.unicode()));
        }
        // The length is checked on the converted bytes, so keys that are too short and too long
        // both throw. When the key is absent, the default key stays.
        if (bytes.size() != 32)
            badValue(AFileName, "MailCipherKey", QStringLiteral("is not 32 characters long"));
        result.mailCipherKey = bytes;
    }
    return result;
}

} // namespace qx::net
