#pragma once
// Encryption of message text: AES-256-CBC with PKCS#7 padding and a fresh
// random IV, written as upper-case hexadecimal of the IV followed by the
// cipher text (for n bytes of UTF-8 text, 32 × (n div 16 + 2) digits). Any
// AES tool reads it: the first 16 bytes are the IV, the rest the cipher text.
#include <QByteArray>
#include <QString>

namespace qx::sharing {

// AKey: 32 bytes. Raises qx::Error when the random source or the cipher fails.
QString EncryptMessageText(const QString &AText, const QByteArray &AKey);

// Reverses EncryptMessageText (blanks around AHex, as a selection may hold,
// are ignored). Raises qx::Error when AHex is not hexadecimal of that layout
// or does not decrypt with AKey.
QString DecryptMessageText(const QString &AHex, const QByteArray &AKey);

} // namespace qx::sharing
