/*
 * Checks LoadSharingSettings, which reads network options from a Sharing.ini with a [General]
 * group. A missing file yields built-in defaults, each key is taken when present, and an unusable
 * value raises a qx::Error whose message names the offending key.
 */
#include "platform/net/SharingSettings.h"

#include "platform/core/Error.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qx::net;

namespace {

// Writes the bytes as Sharing.ini inside the temporary directory and returns its path. A failed
// open is recorded as a test failure but does not stop the test.
QString writeIni(const QTemporaryDir &ADir, const QByteArray &AText)
{
    const QString path = ADir.filePath(QStringLiteral("Sharing.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AText);
    return path;
}

} // namespace

TEST(SharingSettingsTest, MissingFileGivesTheDefaults)
{
    QTemporaryDir dir;
    const SharingSettings settings = LoadSharingSettings(dir.filePath(QStringLiteral("Sharing.ini")));
    EXPECT_TRUE(settings.caFile.isEmpty());
    EXPECT_EQ(settings.pop3TlsPorts, QList<int>{995});
    EXPECT_EQ(settings.smtpTlsPorts, QList<int>{465});
    EXPECT_EQ(settings.ftpDataMode, FtpDataMode::Passive);
    // The default limit is 50 << 20 = 52428800 bytes, alongside a 120 s exchange time-out and a 16
    // << 10 = 16384 bytes-per-second minimum rate.
    EXPECT_EQ(settings.maxMessageBytes, 50ll << 20);
    EXPECT_EQ(settings.exchangeTimeoutMs, 120000);
    EXPECT_EQ(settings.exchangeMinimumRate, 16 << 10);
    // The default cipher key comes from DefaultMailCipherKey and is 32 bytes long, the same length
    // as the key given in the file below.
    EXPECT_EQ(settings.mailCipherKey, SharingSettings::DefaultMailCipherKey());
    EXPECT_EQ(settings.mailCipherKey.size(), 32);
}

TEST(SharingSettingsTest, ReadsEveryKey)
{
    QTemporaryDir dir;
    const SharingSettings settings = LoadSharingSettings(writeIni(dir,
        "[General]\n"
        "CAFile=/etc/quillex/ca.pem\n"
        "Pop3TlsPorts=995, 1995\n"
        "SmtpTlsPorts=\n"
        "FtpDataMode=Active\n"
        "MaxMessageBytes=1048576\n"
        "ExchangeTimeoutMs=45000\n"
        "ExchangeMinimumRate=4096\n"
        "MailCipherKey=0123456789abcdef0123456789ABCDEF\n"));
    EXPECT_EQ(settings.caFile, QStringLiteral("/etc/quillex/ca.pem"));
    // Port lists are comma-separated, and spaces after a comma are tolerated.
    EXPECT_EQ(settings.pop3TlsPorts, (QList<int>{995, 1995}));
    // An empty SmtpTlsPorts value yields an empty list rather than falling back to the default
    // 465.
    EXPECT_TRUE(settings.smtpTlsPorts.isEmpty());
    EXPECT_EQ(settings.ftpDataMode, FtpDataMode::Active);
    EXPECT_EQ(settings.maxMessageBytes, 1048576);
    EXPECT_EQ(settings.exchangeTimeoutMs, 45000);
    EXPECT_EQ(settings.exchangeMinimumRate, 4096);
    EXPECT_EQ(settings.mailCipherKey, QByteArray("0123456789abcdef0123456789ABCDEF"));
}

TEST(SharingSettingsTest, UnusableValuesAreErrorsNamingTheKey)
{
    const struct {
        const char *line;
        const char *key;
    } cases[] = {
        {"Pop3TlsPorts=995, pop", "Pop3TlsPorts"},
        {"SmtpTlsPorts=70000", "SmtpTlsPorts"},
        {"FtpDataMode=sometimes", "FtpDataMode"},
        {"MaxMessageBytes=-5", "MaxMessageBytes"},
        {"ExchangeTimeoutMs=0", "ExchangeTimeoutMs"},
        {"ExchangeMinimumRate=fast", "ExchangeMinimumRate"},
        {"MailCipherKey=too short", "MailCipherKey"},
    };
    // Each bad line is written alone into a fresh directory, so the error can only come from that
    // key. For example, 70000 is refused as a port, 0 as a time-out and -5 as a size.
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString path = writeIni(dir, QByteArray("[General]\n") + c.line + "\n");
        try {
            LoadSharingSettings(path);
            ADD_FAILURE() << c.line << " was accepted";
        } catch (const qx::Error &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.key))) << e.message().toStdString();
        }
    }
}
