/*
 * Rewrites the width and height in the IHDR chunk of PNG data and recomputes that chunk's
 * checksum, so the data still reads as a valid PNG header. HugePng encodes a real 2 x 2 picture
 * and passes it through DeclarePngSize so that it claims 60000 x 60000 pixels.
 */
#include "support/DeclaredPng.h"

#include <QBuffer>
#include <QImage>
#include <QtEndian>

namespace qx::test {

namespace {

// CRC-32 computed bit by bit with no table. The mask 0u - (crc & 1u) is all ones when the low bit
// is set and zero otherwise, so the polynomial is XORed in without a branch.
quint32 crc32Of(const QByteArray &ABytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : ABytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

} // namespace

// Each search starts from the previous IHDR, so the next PNG found is a later one. Stops early
// when no more PNG data is found or the chunk after the signature is not IHDR.
QByteArray DeclarePngSize(QByteArray ABytes, int ACount, quint32 AWidth, quint32 AHeight)
{
    qsizetype at = 0;
    for (int i = 0; i < ACount; ++i) {
        at = ABytes.indexOf("\x89PNG\r\n\x1a\n", at);
        if (at < 0)
            break;
        // For PNG data at offset 0: IHDR is at 12, the width is at 16, the height at 20, and the
        // checksum over the 17 bytes of type and data is at 29.
        const qsizetype ihdr = at + 8 + 4; // signature, chunk length
        if (ABytes.mid(ihdr, 4) != "IHDR")
            break;
        qToBigEndian<quint32>(AWidth, ABytes.data() + ihdr + 4);
        qToBigEndian<quint32>(AHeight, ABytes.data() + ihdr + 8);
        qToBigEndian<quint32>(crc32Of(ABytes.mid(ihdr, 4 + 13)), ABytes.data() + ihdr + 4 + 13);
        at = ihdr;
    }
    return ABytes;
}

QByteArray HugePng()
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return DeclarePngSize(bytes, 1, 60000, 60000);
}

} // namespace qx::test
