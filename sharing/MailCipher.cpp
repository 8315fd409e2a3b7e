/*
 * Encrypts and decrypts message text with OpenSSL's EVP AES-256-CBC. Both directions check the
 * 32-byte key and run Init, Update and Final on a context that a unique_ptr frees on every exit,
 * including the throws, and any failing step raises qx::Error. Encryption puts a random 16-byte IV
 * before the cipher text and writes the whole as upper-case hex; decryption checks that hex layout
 * before it splits off the IV.
 */
#include "sharing/MailCipher.h"

#include "platform/core/Error.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cctype>
#include <memory>

namespace qx::sharing {

namespace {

// KeyBytes is the key size AES-256 takes; BlockBytes is the AES block, which is also the IV
// length.
constexpr int KeyBytes = 32;
constexpr int BlockBytes = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext newContext()
{
    CipherContext context(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!context)
        throw qx::Error(QStringLiteral("Cannot start the cipher."));
    return context;
}

void checkKey(const QByteArray &AKey)
{
    if (AKey.size() != KeyBytes)
        throw qx::Error(QStringLiteral("The encryption key must be 32 bytes long."));
}

const unsigned char *bytes(const QByteArray &AData)
{
    return reinterpret_cast<const unsigned char *>(AData.constData());
}

[[noreturn]] void notEncrypted()
{
    throw qx::Error(QStringLiteral("The text is not an encrypted message."));
}

} // namespace

QString EncryptMessageText(const QString &AText, const QByteArray &AKey)
{
    checkKey(AKey);
    const QByteArray plain = AText.toUtf8();
    QByteArray iv(BlockBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(iv.data()), BlockBytes) != 1)
        throw qx::Error(QStringLiteral("The random source failed."));

    CipherContext context = newContext();
    // PKCS#7 padding adds 1 to 16 bytes, so one extra block is always enough room: 20 bytes of
    // text encrypt to 32, and 16 bytes also to 32.
    QByteArray out(plain.size() + BlockBytes, '\0');
    int written = 0;
    int last = 0;
    if (EVP_EncryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, bytes(AKey), bytes(iv)) != 1 ||
        EVP_EncryptUpdate(context.get(), reinterpret_cast<unsigned char *>(out.data()), &written, bytes(plain),
                          int(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), reinterpret_cast<unsigned char *>(out.data()) + written, &last) != 1)
        throw qx::Error(QStringLiteral("The text could not be encrypted."));
    // written + last is the real cipher length, always a whole number of 16-byte blocks.
    out.truncate(written + last);
    return QString::fromLatin1((iv + out).toHex().toUpper());
}

QString DecryptMessageText(const QString &AHex, const QByteArray &AKey)
{
    checkKey(AKey);
    const QString trimmed = AHex.trimmed();
    QByteArray hex;
    hex.reserve(trimmed.size());
    for (const QChar ch : trimmed) {
        // A non-ASCII or non-hex character rejects the text here; QByteArray::fromHex would
        // otherwise skip it without a word.
        if (ch.unicode() > 0x7F || !std::isxdigit(static_cast<unsigned char>(ch.unicode())))
            notEncrypted();
        hex.append(char(ch.unicode()));
    }
    // The IV and at least one block of cipher text, in whole blocks.
    if (hex.size() % (2 * BlockBytes) != 0 || hex.size() < 4 * BlockBytes)
        notEncrypted();
    // For example, 64 hex digits give 32 bytes: the 16-byte IV and one cipher block.
    const QByteArray data = QByteArray::fromHex(hex);
    const QByteArray iv = data.left(BlockBytes);
    const QByteArray cipher = data.mid(BlockBytes);

    CipherContext context = newContext();
    // The plain text is never longer than the cipher text; the extra block leaves the room
    // EVP_DecryptUpdate may use.
    QByteArray out(cipher.size() + BlockBytes, '\0');
    int written = 0;
    int last = 0;
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_256_cbc(), nullptr, bytes(AKey), bytes(iv)) != 1 ||
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char *>(out.data()), &written, bytes(cipher),
                          int(cipher.size())) != 1 ||
        EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char *>(out.data()) + written, &last) != 1)
        throw qx::Error(QStringLiteral("The text could not be decrypted: wrong key or damaged text."));
    out.truncate(written + last);
    // The decrypted bytes are read as UTF-8 with no further check.
    return QString::fromUtf8(out);
}

} // namespace qx::sharing
