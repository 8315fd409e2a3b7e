/*
 * Saves and reloads the FTP host list file and parses one host entry into a host name and port.
 * Saving writes one host per line in Windows-1252 with CR LF endings, and a load gives back the
 * same list. A missing file loads as an empty list. Text that cannot be parsed throws qx::Error.
 */
#include "sharing/FtpHostList.h"

#include "platform/core/Error.h"
#include "sharing/FtpClient.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qx::sharing;

TEST(FtpHostListTest, SavedBytesAreWindows1252WithCrLfAndLoadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(FtpHostListFileName));
    const QStringList hosts{QStringLiteral("ftp.example.test"), QStringLiteral("127.0.0.1:2121"),
                            QStringLiteral("Zürich")};
    SaveHostList(path, hosts);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The ü is written as a single byte rather than as two UTF-8 bytes, and every line, the last
    // one included, ends in CR LF.
    EXPECT_EQ(file.readAll(), QByteArray("ftp.example.test\r\n127.0.0.1:2121\r\nZ\xFCrich\r\n"));
    EXPECT_EQ(LoadHostList(path), hosts);
}

TEST(FtpHostListTest, MissingFileIsAnEmptyListAndAFailedSaveIsIgnored)
{
    QTemporaryDir dir;
    EXPECT_TRUE(LoadHostList(dir.filePath(QStringLiteral("none.Ini"))).isEmpty());
    // This save goes into a folder that does not exist, and it passes only if it throws nothing.
    SaveHostList(dir.filePath(QStringLiteral("no/such/folder/IPAddresses.Ini")), {QStringLiteral("x")});
}

TEST(FtpHostListTest, HostTextGivesHostAndPort)
{
    const struct {
        const char *text;
        const char *host;
        int port;
    } cases[] = {
        {"ftp.example.test", "ftp.example.test", 21},
        {" 127.0.0.1:2121 ", "127.0.0.1", 2121},
        {"[::1]:2121", "::1", 2121},
        {"[::1]", "::1", 21},
        {"fe80::1", "fe80::1", 21},
    };
    // Spaces around the text are trimmed and port 21 is used when none is given. Brackets are
    // stripped from an IPv6 address, and an unbracketed IPv6 address is taken whole as the host.
    for (const auto &c : cases) {
        const FtpHost host = ParseFtpHost(QString::fromUtf8(c.text));
        EXPECT_EQ(host.host, QString::fromUtf8(c.host)) << c.text;
        EXPECT_EQ(host.port, c.port) << c.text;
    }
    // The rejected inputs include blank text, an empty, zero, too large or non-numeric port, an
    // unclosed or trailing bracket, and a port with no host.
    for (const char *bad : {"", "  ", "host:", "host:0", "host:99999", "host:ftp", "[::1", "[::1]x", ":21"})
        EXPECT_THROW(ParseFtpHost(QString::fromUtf8(bad)), qx::Error) << bad;
}
