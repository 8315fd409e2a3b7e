#pragma once
// Byte-order marks of the Unicode encodings the program reads and writes.
#include <QByteArray>
#include <QString>

namespace qx::text {

enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

// The encoding a byte-order mark at the start of the data names, and the
// mark's length; Ansi and 0 when there is none.
struct BomInfo {
    TextEncoding encoding = TextEncoding::Ansi;
    int length = 0;
};
BomInfo detectBom(QByteArrayView data);

// The mark written in front of text in the encoding (empty for Ansi).
QByteArray bomFor(TextEncoding encoding);

// Text to bytes and back in one of the encodings, without a mark.
QByteArray encodeText(QStringView text, TextEncoding encoding);
QString decodeText(QByteArrayView bytes, TextEncoding encoding);

// Decodes data by its byte-order mark, or as ANSI when it has none.
QString decodeWithBom(QByteArrayView data);

// Decodes a document from outside without a stated encoding: by its
// byte-order mark; without one as UTF-8 when it holds non-ASCII bytes that
// are all valid UTF-8 (the common form of text files and web pages today,
// and very unlikely for ANSI text), else as ANSI.
QString decodeGuessingUtf8(QByteArrayView data);

} // namespace qx::text
