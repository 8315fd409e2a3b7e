#include "pdf/writer/GeneralPDFLibImage.h"

#include "pdf/writer/PDFGraphicsLibOutputWriter.h"
#include "platform/core/Limits.h"
#include "platform/text/Rounding.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace qx::pdf {

namespace {

constexpr qint64 kBytesPerPixel = 4;

void AppendUInt32(QByteArray &ABytes, quint32 AValue)
{
    const quint32 value = qToLittleEndian(AValue);
    ABytes.append(reinterpret_cast<const char *>(&value), sizeof value);
}

int JPEGQualityPercent(float AQuality)
{
    // The encoder's own default for a quality that is not a number.
    if (!std::isfinite(AQuality))
        return -1;
    return qx::text::roundToInt(std::clamp(static_cast<double>(AQuality) * 100.0, 0.0, 100.0));
}

} // namespace

bool BitmapFitsAllocationLimit(const QImage &ABitmap)
{
    const qint64 bytes = qint64(ABitmap.width()) * ABitmap.height() * kBytesPerPixel;
    return bytes <= qint64(qx::limits::MaxPictureAllocationMB) << 20;
}

QByteArray SaveBitmapToStream(const QImage &ABitmap)
{
    if (ABitmap.isNull() || !BitmapFitsAllocationLimit(ABitmap))
        return {};
    const QImage pixels = ABitmap.convertToFormat(QImage::Format_ARGB32);
    if (pixels.isNull())
        return {};
    // Rows without their padding, whose bytes are undefined.
    const qsizetype rowBytes = qsizetype(pixels.width()) * kBytesPerPixel;
    QByteArray stream;
    stream.reserve(8 + rowBytes * pixels.height());
    AppendUInt32(stream, static_cast<quint32>(pixels.width()));
    AppendUInt32(stream, static_cast<quint32>(pixels.height()));
    for (int y = 0; y < pixels.height(); ++y)
        stream.append(reinterpret_cast<const char *>(pixels.constScanLine(y)), rowBytes);
    return stream;
}

QByteArray ConvertBitmapToJPEGStream(const QImage &ABitmap, TAlphaColor ABackgroundColor, float AQuality)
{
    if (ABitmap.isNull() || !BitmapFitsAllocationLimit(ABitmap))
        return {};
    // RGB32 has no alpha, so the encoder writes three 8-bit components.
    QImage canvas(ABitmap.size(), QImage::Format_RGB32);
    if (canvas.isNull())
        return {};
    const bool white = ABackgroundColor == 0 || ABackgroundColor == 0xFFFFFFFFu;
    canvas.fill(white ? QColor(Qt::white)
                      : QColor(qRed(ABackgroundColor), qGreen(ABackgroundColor), qBlue(ABackgroundColor)));
    {
        QPainter painter(&canvas);
        painter.drawImage(0, 0, ABitmap);
    }

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(JPEGQualityPercent(AQuality));
    if (!writer.write(canvas))
        return {};
    return jpeg;
}

TQxGeneralPDFLibBitmap::TQxGeneralPDFLibBitmap(TQxGeneralPDFLib *APDFLib, const QImage &ABitmap,
                                               const QByteArray &AStream, TQxPDFGraphicsLibImageType AImageType,
                                               float AQuality, TAlphaColor ABackgroundColor, const QByteArray &AJPEG)
    : TQxGeneralPDFLibXObject(APDFLib), FStream(AStream), FBitmap(ABitmap), FImageType(AImageType),
      FQuality(AQuality), FBackgroundColor(ABackgroundColor), FJPEG(AJPEG)
{
}

void TQxGeneralPDFLibBitmap::SetBitmap(const QImage &AValue)
{
    FBitmap = AValue;
    FJPEG = ConvertBitmapToJPEGStream(FBitmap, FBackgroundColor, FQuality);
}

void TQxGeneralPDFLibBitmap::SetStream(const QByteArray &AValue)
{
    FStream = AValue;
}

bool TQxGeneralPDFLibBitmap::Matches(const QByteArray &AStream, float AQuality, TAlphaColor ABackgroundColor) const
{
    return FQuality == AQuality && FBackgroundColor == ABackgroundColor && FStream == AStream;
}

void TQxGeneralPDFLibBitmap::Write(TQxPDFGraphicsLibOutputWriter &AOutput)
{
    auto data = std::make_unique<TQxPDFGraphicsLibOutputWriterStream>();
    data->Write(FJPEG);
    data->SetPosition(0);
    WriteStreamObject(AOutput,
                      QStringLiteral("/Type/XObject/Subtype/Image/Filter/DCTDecode/Width %1/Height %2"
                                     "/ColorSpace/DeviceRGB/BitsPerComponent 8/Length %3")
                          .arg(FBitmap.width())
                          .arg(FBitmap.height())
                          .arg(FJPEG.size()),
                      std::move(data));
}

} // namespace qx::pdf
