/*
 * Prepares pictures for the PDF writer. It checks a picture against the allocation limit and
 * JPEG's side limit, and hashes its width, height and unpadded ARGB32 rows so that equal pictures
 * are recognised. It encodes a picture to JPEG over a background colour. TQxGeneralPDFLibBitmap
 * holds an image's JPEG bytes, or a ticket whose result Write takes from the output writer. It is
 * found again by cache key through IsBitmap or by digest through Matches, and is written as a
 * DCTDecode image stream.
 */
#include "pdf/writer/GeneralPDFLibImage.h"

#include "pdf/writer/GeneralPDFLib.h"
#include "pdf/writer/PDFGraphicsLibOutputWriter.h"
#include "platform/core/Digest.h"
#include "platform/core/Limits.h"
#include "platform/text/Rounding.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <utility>

namespace qx::pdf {

namespace {

constexpr qint64 kBytesPerPixel = 4;

// The bytes are little-endian on every host, so a stream or digest built from the same picture is
// the same on every machine.
void AppendUInt32(QByteArray &ABytes, quint32 AValue)
{
    const quint32 value = qToLittleEndian(AValue);
    ABytes.append(reinterpret_cast<const char *>(&value), sizeof value);
}

} // namespace

// RGB32 is opaque by its format, and ARGB32 forms are scanned until the first alpha below 255.
// Every other format counts as not opaque, so the JPEG path paints it over the background.
bool BitmapIsOpaque32(const QImage &ABitmap)
{
    switch (ABitmap.format()) {
    case QImage::Format_RGB32:
        return true;
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        for (int y = 0; y < ABitmap.height(); ++y) {
            const auto *pixel = reinterpret_cast<const QRgb *>(ABitmap.constScanLine(y));
            for (const QRgb *end = pixel + ABitmap.width(); pixel != end; ++pixel)
                if (qAlpha(*pixel) != 255)
                    return false;
        }
        return true;
    default:
        return false;
    }
}

namespace {

// For example, 0.75 gives 75, 1.5 is clamped to 100 and -0.2 to 0.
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
    // The product is computed in 64 bits so a 40000×40000 picture (6.4e9 bytes) cannot overflow.
    // Shifting by 20 turns the megabyte limit into bytes.
    const qint64 bytes = qint64(ABitmap.width()) * ABitmap.height() * kBytesPerPixel;
    return bytes <= qint64(qx::limits::MaxPictureAllocationMB) << 20;
}

bool BitmapFitsJPEG(const QImage &ABitmap)
{
    // libjpeg's JPEG_MAX_DIMENSION.
    constexpr int MaxSide = 65500;
    return !ABitmap.isNull() && ABitmap.width() <= MaxSide && ABitmap.height() <= MaxSide
           && BitmapFitsAllocationLimit(ABitmap);
}

// The layout is width and height as little-endian 32-bit values, then each row as ARGB32 at 4
// bytes per pixel. It is empty for a null or over-limit picture, or when the conversion fails.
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

QByteArray BitmapDigest(const QImage &ABitmap)
{
    // Hashes the same bytes SaveBitmapToStream lays out (size, then unpadded ARGB32 rows), without
    // building that stream in memory.
    if (ABitmap.isNull() || !BitmapFitsAllocationLimit(ABitmap))
        return {};
    qx::Sha256 digest;
    QByteArray size;
    AppendUInt32(size, static_cast<quint32>(ABitmap.width()));
    AppendUInt32(size, static_cast<quint32>(ABitmap.height()));
    digest.add(size);
    // Rows without their padding, whose bytes are undefined.
    const qsizetype rowBytes = qsizetype(ABitmap.width()) * kBytesPerPixel;
    // A picture already in ARGB32 is hashed row by row with no copy.
    if (ABitmap.format() == QImage::Format_ARGB32) {
        for (int y = 0; y < ABitmap.height(); ++y)
            digest.add(QByteArrayView(ABitmap.constScanLine(y), rowBytes));
        return digest.result();
    }
    // Converted a strip at a time: a conversion goes pixel by pixel, so the
    // strips make the rows the whole picture converted would.
    constexpr qsizetype StripBytes = 2 << 20;
    // For example, 2 MiB over a 1000-pixel row of 4000 bytes gives strips of 524 rows. A row wider
    // than 2 MiB still gets a strip of 1.
    const int strip = int(std::max<qsizetype>(1, StripBytes / rowBytes));
    for (int top = 0; top < ABitmap.height(); top += strip) {
        // The last strip holds only the rows left.
        const int rows = std::min(strip, ABitmap.height() - top);
        const QImage pixels = ABitmap.copy(0, top, ABitmap.width(), rows).convertToFormat(QImage::Format_ARGB32);
        // A failed conversion gives an empty digest, as a null picture does.
        if (pixels.isNull())
            return {};
        for (int y = 0; y < rows; ++y)
            digest.add(QByteArrayView(pixels.constScanLine(y), rowBytes));
    }
    return digest.result();
}

QByteArray ConvertBitmapToJPEGStream(const QImage &ABitmap, TAlphaColor ABackgroundColor, float AQuality)
{
    // The result is empty for a null or over-limit picture, a canvas that cannot be made, or an
    // encoder failure.
    if (ABitmap.isNull() || !BitmapFitsAllocationLimit(ABitmap))
        return {};
    // RGB32 has no alpha, so the encoder writes three 8-bit components.
    QImage canvas;
    if (BitmapIsOpaque32(ABitmap)) {
        // Over any colour an opaque picture is itself: the encoder reads its
        // pixels where they are, through a picture with nothing of its own
        // but them (the resolution, texts and colour space of a new canvas),
        // so the bytes are those of the canvas below without a second
        // picture's worth of memory.
        canvas = QImage(ABitmap.constBits(), ABitmap.width(), ABitmap.height(), ABitmap.bytesPerLine(),
                        QImage::Format_RGB32);
    } else {
        canvas = QImage(ABitmap.size(), QImage::Format_RGB32);
        if (canvas.isNull())
            return {};
        // A background of 0 or opaque white gives white. Otherwise the background's alpha is
        // ignored: 0x80FF0000 fills pure red.
        const bool white = ABackgroundColor == 0 || ABackgroundColor == 0xFFFFFFFFu;
        canvas.fill(white ? QColor(Qt::white)
                          : QColor(qRed(ABackgroundColor), qGreen(ABackgroundColor), qBlue(ABackgroundColor)));
        QPainter painter(&canvas);
        // Painting blends the picture's transparent pixels into the filled background.
        painter.drawImage(0, 0, ABitmap);
    }

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // A quality that is not a number gives -1, which leaves the encoder's default.
    writer.setQuality(JPEGQualityPercent(AQuality));
    if (!writer.write(canvas))
        return {};
    return jpeg;
}

TQxGeneralPDFLibBitmap::TQxGeneralPDFLibBitmap(TQxGeneralPDFLib *APDFLib, const QImage &ABitmap,
                                               const QByteArray &ADigest, TQxPDFGraphicsLibImageType AImageType,
                                               float AQuality, TAlphaColor ABackgroundColor, const QByteArray &AJPEG,
                                               TQxPDFDeflateQueue::TTicket AEncoding)
    : TQxGeneralPDFLibXObject(APDFLib), FDigest(ADigest), FCacheKey(ABitmap.cacheKey()), FSize(ABitmap.size()),
      FImageType(AImageType), FQuality(AQuality), FBackgroundColor(ABackgroundColor), FJPEG(AJPEG),
      FEncoding(std::move(AEncoding))
{
}

void TQxGeneralPDFLibBitmap::SetBitmap(const QImage &AValue)
{
    // Dropping the ticket keeps Write from replacing the new JPEG with the queue's result. The new
    // picture is encoded at once with the stored quality and background.
    FEncoding = {};
    FSize = AValue.size();
    FJPEG = ConvertBitmapToJPEGStream(AValue, FBackgroundColor, FQuality);
}

void TQxGeneralPDFLibBitmap::SetStream(const QByteArray &AValue)
{
    // The image is known by the hash of the given stream from now on. A cache key of 0 stops
    // IsBitmap matching the picture's nonzero key.
    FDigest = qx::sha256(AValue);
    FCacheKey = 0;
    if (PDFLib())
        PDFLib()->NoteImageDigest(this, FDigest);
}

bool TQxGeneralPDFLibBitmap::IsBitmap(qint64 AKey, float AQuality, TAlphaColor ABackgroundColor) const
{
    // Quality is compared exactly as a float, and the background is compared with all its bits,
    // alpha included.
    return FCacheKey == AKey && FQuality == AQuality && FBackgroundColor == ABackgroundColor;
}

bool TQxGeneralPDFLibBitmap::Matches(const QByteArray &ADigest, float AQuality, TAlphaColor ABackgroundColor) const
{
    return FQuality == AQuality && FBackgroundColor == ABackgroundColor && FDigest == ADigest;
}

void TQxGeneralPDFLibBitmap::Write(TQxPDFGraphicsLibOutputWriter &AOutput)
{
    if (FEncoding)
        FJPEG = AOutput.TakeResult(std::exchange(FEncoding, {}));
    // The bytes become the stream's, not copied into it.
    const qsizetype length = FJPEG.size();
    auto data = std::make_unique<TQxPDFGraphicsLibOutputWriterStream>();
    data->Assign(std::exchange(FJPEG, {}));
    // DeviceRGB at 8 bits per component matches the RGB32 canvas the encoder wrote as three
    // components.
    WriteStreamObject(AOutput,
                      QStringLiteral("/Type/XObject/Subtype/Image/Filter/DCTDecode/Width %1/Height %2"
                                     "/ColorSpace/DeviceRGB/BitsPerComponent 8/Length %3")
                          .arg(FSize.width())
                          .arg(FSize.height())
                          .arg(length),
                      std::move(data));
}

} // namespace qx::pdf
