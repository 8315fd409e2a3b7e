/*
 * Checks the mail cipher's hex layout, its round trip, a fresh IV on each call, its agreement with
 * the openssl command line, and its refusal of bad input. Output is read as 16 bytes of IV
 * followed by AES-256-CBC blocks, written as upper-case hex. The openssl test passes only if that
 * layout and the padding match what the command itself decrypts.
 */
#include "sharing/MailCipher.h"

#include "platform/core/Error.h"
#include "platform/net/SharingSettings.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qx::sharing;

namespace {

// Every test shares this one key, so the wrong-key case is built by changing a copy of it.
const QByteArray Key = qx::net::SharingSettings::DefaultMailCipherKey();

} // namespace

TEST(MailCipherTest, LayoutIsIvAndWholeBlocksInUpperCaseHex)
{
    // Each length is 32 hex digits of IV plus 32 digits per 16-byte block. Padding always adds 1
    // to 16 bytes, so 0 or 15 bytes give one block (64 digits) and 16 bytes give two blocks (96
    // digits).
    const struct {
        QString text;
        qsizetype digits;
    } cases[] = {
        {QString(), 64},                    // IV + one block of padding
        {QStringLiteral("0123456789abcde"), 64},
        {QStringLiteral("0123456789abcdef"), 96}, // a full block gets a whole block of padding
        {QStringLiteral("Grüße"), 64},      // 7 UTF-8 bytes
    };
    for (const auto &c : cases) {
        const QString hex = EncryptMessageText(c.text, Key);
        EXPECT_EQ(hex.size(), c.digits) << c.text.toStdString();
        // Equality with its upper-case copy shows that no lower-case hex digit appears.
        EXPECT_EQ(hex, hex.toUpper());
        // Decrypting with the same key must give back the exact text, including the empty one.
        EXPECT_EQ(DecryptMessageText(hex, Key), c.text);
    }
}

TEST(MailCipherTest, EachEncryptionUsesAFreshIv)
{
    const QString text = QStringLiteral("same text");
    const QString first = EncryptMessageText(text, Key);
    const QString second = EncryptMessageText(text, Key);
    EXPECT_NE(first, second);
    // The first 32 hex digits are the IV, so a difference there shows the change comes from the IV
    // itself.
    EXPECT_NE(first.left(32), second.left(32));
}

TEST(MailCipherTest, OpensslDecryptsOurOutput)
{
    // Non-ASCII text and a line break check that the encrypted bytes are the UTF-8 encoding that
    // openssl then prints back.
    const QString text = QStringLiteral("Meet at 10:00 – Zürich, 東京.\nLine two.");
    const QByteArray data = QByteArray::fromHex(EncryptMessageText(text, Key).toLatin1());
    QTemporaryDir dir;
    const QString input = dir.filePath(QStringLiteral("cipher.bin"));
    QFile file(input);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file holds only the cipher text, because the leading 16 bytes are passed to -iv as hex
    // instead.
    file.write(data.mid(16));
    file.close();

    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-cbc"), QStringLiteral("-K"),
                   QString::fromLatin1(Key.toHex()), QStringLiteral("-iv"), QString::fromLatin1(data.left(16).toHex()),
                   QStringLiteral("-in"), input});
    // The openssl command must be on the path, and the 60-second bound makes a hung process fail
    // the test.
    ASSERT_TRUE(openssl.waitForFinished(60000));
    // Standard error is attached to the failure, so a padding or format complaint from openssl is
    // visible.
    EXPECT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(openssl.readAllStandardOutput()), text);
}

TEST(MailCipherTest, BadInputIsAnError)
{
    const QString good = EncryptMessageText(QStringLiteral("hello"), Key);
    // 62 digits are 31 bytes and 32 digits are only the IV, so neither holds an IV plus a whole
    // cipher block.
    const QString cases[] = {
        QString(),                                     // nothing
        QStringLiteral("not hex at all"),
        good.left(62),                                 // not whole bytes of blocks
        good.left(32),                                 // IV without cipher text
        good.left(63) + QLatin1Char('G'),              // a non-hex digit
        good.left(62) + QStringLiteral("\u0660\u0661"), // digits beyond ASCII
    };
    for (const QString &hex : cases)
        EXPECT_THROW(DecryptMessageText(hex, Key), qx::Error) << hex.toStdString();
    QByteArray otherKey = Key;
    // Flipping the lowest bit of the first byte gives a key that differs from the right one by a
    // single bit.
    otherKey[0] = char(otherKey[0] ^ 1);
    // A wrong key almost always breaks the padding; if not, it garbles the text.
    try {
        EXPECT_NE(DecryptMessageText(good, otherKey), QStringLiteral("hello"));
    } catch (const qx::Error &) {
    }
    // Blanks around a selected text do not matter.
    EXPECT_EQ(DecryptMessageText(QStringLiteral("  ") + good + QStringLiteral("\n"), Key), QStringLiteral("hello"));
}
