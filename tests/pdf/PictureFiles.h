#pragma once
// Picture files for the tests of the PDF core's file readers.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <zlib.h>

namespace qx::pdf::test {

// A PNG file whose header declares AWidth x AHeight RGB pixels and whose
// data is a token: a reader that trusts the header allocates the whole
// picture before it finds out.
inline bool WritePngDeclaring(const QString &AFileName, quint32 AWidth, quint32 AHeight)
{
    const auto chunk = [](const char *AType, const QByteArray &AData) {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(AData.size()), out.data());
        const QByteArray body = QByteArray(AType, 4) + AData;
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef *>(body.constData()), uInt(body.size()))),
                              crc.data());
        return out + body + crc;
    };
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(AWidth, header.data());
    qToBigEndian<quint32>(AHeight, header.data() + 4);
    header[8] = 8; // bits per sample
    header[9] = 2; // RGB
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", "x")
                           + chunk("IEND", {});
    QFile file(AFileName);
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
}

} // namespace qx::pdf::test
