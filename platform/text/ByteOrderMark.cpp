/*
 * Detects and strips byte-order marks and converts text to and from the four encodings, ANSI
 * through the Windows-1252 helpers. Both decoding entry points cut the mark off by the length
 * detectBom reports and pass the rest to decodeText; encodeText writes no mark, so a writer puts
 * bomFor's bytes in front itself.
 */
#include "platform/text/ByteOrderMark.h"

#include "platform/text/Windows1252.h"

#include <QStringDecoder>

#include <algorithm>
#include <QStringEncoder>

namespace qx::text {

BomInfo detectBom(QByteArrayView data)
{
    // Bytes are read unsigned so the comparisons with values above 0x7F hold where char is signed.
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(data[i]); };
    // Size is checked before each read; shorter data yields Ansi with length 0, so slicing by the
    // length is always in range.
    if (data.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        return {TextEncoding::Utf8, 3};
    if (data.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE)
        return {TextEncoding::Utf16LE, 2};
    if (data.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF)
        return {TextEncoding::Utf16BE, 2};
    return {};
}

QByteArray bomFor(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8: return QByteArray("\xEF\xBB\xBF", 3);
    case TextEncoding::Utf16LE: return QByteArray("\xFF\xFE", 2);
    case TextEncoding::Utf16BE: return QByteArray("\xFE\xFF", 2);
    case TextEncoding::Ansi: break;
    }
    return {};
}

QByteArray encodeText(QStringView text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Ansi: return toWindows1252(text);
    case TextEncoding::Utf8: return text.toUtf8();
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        // Two bytes per UTF-16 unit; surrogate pairs are already two units.
        QByteArray out(text.size() * 2, Qt::Uninitialized);
        const bool le = encoding == TextEncoding::Utf16LE;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t u = text[i].unicode();
            // Little-endian puts the low byte first: unit 0x00E9 becomes E9 00, big-endian 00 E9.
            out[2 * i + (le ? 0 : 1)] = char(u & 0xFF);
            out[2 * i + (le ? 1 : 0)] = char(u >> 8);
        }
        return out;
    }
    }
    return {};
}

QString decodeText(QByteArrayView bytes, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Ansi: return fromWindows1252(bytes);
    case TextEncoding::Utf8: return QString::fromUtf8(bytes);
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        // Units are copied as they are (unpaired surrogates included); an odd
        // trailing byte is dropped.
        const bool le = encoding == TextEncoding::Utf16LE;
        QString out(bytes.size() / 2, Qt::Uninitialized);
        QChar *dst = out.data();
        for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<unsigned char>(bytes[i]);
            const auto b = static_cast<unsigned char>(bytes[i + 1]);
            dst[i / 2] = QChar(le ? char16_t(a | (b << 8)) : char16_t((a << 8) | b));
        }
        return out;
    }
    }
    return {};
}

QString decodeWithBom(QByteArrayView data)
{
    const BomInfo bom = detectBom(data);
    return decodeText(data.sliced(bom.length), bom.encoding);
}

QString decodeGuessingUtf8(QByteArrayView data)
{
    // A mark decides the encoding without inspecting the rest.
    if (const BomInfo bom = detectBom(data); bom.length > 0)
        return decodeText(data.sliced(bom.length), bom.encoding);
    // Pure ASCII skips the UTF-8 check and takes the ANSI path.
    const bool ascii = std::all_of(data.begin(), data.end(), [](char c) { return (uchar(c) & 0x80) == 0; });
    if (!ascii) {
        // A stateless decoder over the whole buffer; any invalid sequence sets hasError and the
        // data falls back to ANSI.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8(data);
        if (!utf8.hasError())
            return text;
    }
    return fromWindows1252(data);
}

} // namespace qx::text
