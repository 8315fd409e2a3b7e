// The whole Sharing.ini: LAN, cloud and conversion sections beside the mail
// and FTP keys (those are tested with platform/net).
#include "sharing/SharingConfig.h"

#include "platform/core/Error.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qx::sharing;

namespace {

// Writes AText as Sharing.ini inside ADir and returns its path. The QFile closes when it goes out
// of scope, so the text is on disk before the loader reads it. A failed open is recorded but does
// not stop the test.
QString writeIni(const QTemporaryDir &ADir, const QByteArray &AText)
{
    const QString path = ADir.filePath(QStringLiteral("Sharing.ini"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AText);
    return path;
}

} // namespace

// Both a path that was never written and a file holding only [General] must load without error and
// give the same LAN, callback-port and endpoint defaults.
TEST(SharingConfigTest, MissingFileOrSectionsGiveTheDefaults)
{
    QTemporaryDir dir;
    // The first path is only named and never created; the second file has no LAN, GooglePhotos or
    // Dropbox section.
    const QString paths[] = {dir.filePath(QStringLiteral("none.ini")),
                             writeIni(dir, "[General]\nCAFile=/tmp/ca.pem\n")};
    for (const QString &path : paths) {
        const SharingConfig config = LoadSharingConfig(path);
        EXPECT_EQ(config.lan.LanDiscoveryPort, 41852);
        EXPECT_EQ(config.lan.LanCode, QStringLiteral("7852"));
        EXPECT_TRUE(config.lan.LanBroadcastAddress.isEmpty());
        EXPECT_EQ(config.googlePhotos.CallbackPort, 8888);
        EXPECT_EQ(config.dropBox.CallbackPort, 8887);
        // Endpoints left unset fall back to the qx::cloud defaults for each service, not to empty
        // URLs.
        EXPECT_EQ(config.googlePhotos.ApiBase, qx::cloud::GooglePhotosDefaults().ApiBase);
        EXPECT_EQ(config.dropBox.ContentBase, qx::cloud::DropBoxDefaults().ContentBase);
        EXPECT_TRUE(config.googlePhotos.ClientId.isEmpty());
        // The one extra CA serves every service.
        EXPECT_EQ(config.dropBox.CAFile, config.net.caFile);
    }
}

// Keys that are set override the defaults, and keys left out of a section keep theirs: the Google
// Photos TokenUrl and the Dropbox CallbackPort below.
TEST(SharingConfigTest, ReadsEverySection)
{
    QTemporaryDir dir;
    const SharingConfig config = LoadSharingConfig(writeIni(dir,
        "[General]\n"
        "CAFile=/etc/quillex/ca.pem\n"
        "[LAN]\n"
        "DiscoveryPort=40000\n"
        "BroadcastAddress=192.168.1.255\n"
        "DiscoveryMs=500\n"
        "Code=0042\n"
        "MaxResourceBytes=1048576\n"
        "AnswerTimeoutMs=3000\n"
        "[GooglePhotos]\n"
        "ClientId=id-1\n"
        "ClientSecret=secret-1\n"
        "CallbackPort=0\n"
        "ApiBase=https://127.0.0.1:4443/v1/\n"
        "[Dropbox]\n"
        "TokenUrl=http://127.0.0.1:8080/token\n"
        "UploadChunkBytes=4096\n"));
    EXPECT_EQ(config.lan.LanDiscoveryPort, 40000);
    EXPECT_EQ(config.lan.LanBroadcastAddress, QStringLiteral("192.168.1.255"));
    EXPECT_EQ(config.lan.LanDiscoveryMs, 500);
    // "0042" is accepted and kept as text with its leading zeros, while the next test refuses
    // "785" and "78a2".
    EXPECT_EQ(config.lan.LanCode, QStringLiteral("0042"));
    EXPECT_EQ(config.lan.LanMaxResourceBytes, 1048576);
    EXPECT_EQ(config.lan.LanAnswerTimeoutMs, 3000);
    EXPECT_EQ(config.googlePhotos.ClientId, QStringLiteral("id-1"));
    EXPECT_EQ(config.googlePhotos.ClientSecret, QStringLiteral("secret-1"));
    // A callback port of 0 is in the accepted range; -1 is refused in the next test.
    EXPECT_EQ(config.googlePhotos.CallbackPort, 0);
    EXPECT_EQ(config.googlePhotos.ApiBase, QUrl(QStringLiteral("https://127.0.0.1:4443/v1/")));
    EXPECT_EQ(config.googlePhotos.TokenUrl, qx::cloud::GooglePhotosDefaults().TokenUrl);
    EXPECT_EQ(config.dropBox.TokenUrl, QUrl(QStringLiteral("http://127.0.0.1:8080/token")));
    EXPECT_EQ(config.dropBox.UploadChunkBytes, 4096);
    EXPECT_EQ(config.dropBox.CallbackPort, 8887);
    // The CAFile from [General] also reaches the Google Photos settings.
    EXPECT_EQ(config.googlePhotos.CAFile, QStringLiteral("/etc/quillex/ca.pem"));
}

// Each bad value must throw qx::Error, and the message must name where the value came from as
// "Section/Key". Pop3TlsPorts in [General] is named by its key alone.
TEST(SharingConfigTest, UnusableValuesAreErrorsNamingSectionAndKey)
{
    // Each row pairs a whole ini text with the fragment its error message must contain.
    const char *cases[][2] = {
        {"[LAN]\nDiscoveryPort=0\n", "LAN/DiscoveryPort"},
        {"[LAN]\nDiscoveryPort=70000\n", "LAN/DiscoveryPort"},
        {"[LAN]\nBroadcastAddress=everyone\n", "LAN/BroadcastAddress"},
        {"[LAN]\nCode=785\n", "LAN/Code"},
        {"[LAN]\nCode=78a2\n", "LAN/Code"},
        {"[LAN]\nDiscoveryMs=soon\n", "LAN/DiscoveryMs"},
        {"[GooglePhotos]\nCallbackPort=-1\n", "GooglePhotos/CallbackPort"},
        {"[Dropbox]\nApiBase=ftp://files.example.test/\n", "Dropbox/ApiBase"},
        {"[Dropbox]\nTokenUrl=not an address\n", "Dropbox/TokenUrl"},
        {"[GooglePhotos]\nContentBase=file:///etc/passwd\n", "GooglePhotos/ContentBase"},
        // Tokens and the client secret go to these: plain http only here.
        {"[GooglePhotos]\nTokenUrl=http://oauth.example.test/token\n", "GooglePhotos/TokenUrl"},
        {"[Dropbox]\nApiBase=http://192.0.2.7/2/\n", "Dropbox/ApiBase"},
        {"[Dropbox]\nContentBase=http://content.example.test/2/\n", "Dropbox/ContentBase"},
        {"[General]\nPop3TlsPorts=pop\n", "Pop3TlsPorts"},
    };
    // Each case gets a fresh directory, so no ini file is left over from an earlier case.
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString path = writeIni(dir, c[0]);
        try {
            LoadSharingConfig(path);
            // Reached only when loading did not throw, so the row's text was wrongly accepted.
            ADD_FAILURE() << c[0] << " was accepted";
        } catch (const qx::Error &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c[1]))) << e.message().toStdString();
        }
    }
}
