/*
 * Converts between Windows-1252 bytes and UTF-16 through one 32-entry table for bytes 0x80..0x9F,
 * every other byte being its own Latin-1 code point. Decoding first checks whether any byte falls
 * in that range; when none does, Qt's Latin-1 conversion does all the work.
 */
#include "platform/text/Windows1252.h"

#include <array>

namespace qx::text {
namespace {

// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Bytes outside 0x80..0x9F read as Latin-1, which Qt converts vectorised.
bool sameAsLatin1(QByteArrayView bytes)
{
    // Accumulates without an early exit: after the wrapping subtraction, a byte lies in 0x80..0x9F
    // exactly when the result is below 0x20, e.g. 0x85 gives 0x05 while 0x41 gives 0xC1.
    bool same = true;
    for (const char c : bytes)
        same &= uchar(uchar(c) - 0x80u) >= 0x20u;
    return same;
}

void decodeInto(QChar *dst, QByteArrayView bytes)
{
    // dst must have room for bytes.size() units; each byte always makes exactly one unit.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        dst[i] = QChar(windows1252Char(static_cast<unsigned char>(bytes[i])));
}

} // namespace

char16_t windows1252Char(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return kHigh[byte - 0x80];
    return byte;
}

int windows1252Byte(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    // A linear search of the table finds the undefined bytes' C1 controls too, so those bytes
    // encode back to themselves.
    for (size_t i = 0; i < kHigh.size(); ++i)
        if (kHigh[i] == ch)
            return int(0x80 + i);
    return -1;
}

QString fromWindows1252(QByteArrayView bytes)
{
    if (sameAsLatin1(bytes))
        return QString::fromLatin1(bytes);
    QString out(bytes.size(), Qt::Uninitialized);
    decodeInto(out.data(), bytes);
    return out;
}

void appendWindows1252(QString &text, QByteArrayView bytes)
{
    if (sameAsLatin1(bytes)) {
        text.append(QLatin1StringView(bytes.data(), bytes.size()));
        return;
    }
    const qsizetype start = text.size();
    // The string grows by exactly the byte count, and the new tail is then filled in place.
    text.resize(start + bytes.size());
    decodeInto(text.data() + start, bytes);
}

QByteArray toWindows1252(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = windows1252Byte(text[i].unicode());
        out[i] = b < 0 ? '?' : char(b);
    }
    return out;
}

} // namespace qx::text
