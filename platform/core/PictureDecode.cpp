/*
 * Routes a picture's bytes to a decoder under a pixel budget. PNG data goes to DecodePng, and
 * other data goes to QImageReader through decode, which checks the declared size before reading
 * and the real size after. The budget is the smaller of the caller's and limits::MaxPicturePixels.
 */
#include "platform/core/PictureDecode.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/PngDecoder.h"

#include <QBuffer>
#include <QImageReader>

#include <algorithm>
#include <mutex>

namespace qx {

namespace {

[[noreturn]] void pictureError(const QString &AReason)
{
    throw Error(QStringLiteral("Cannot read the picture: %1").arg(AReason));
}

[[noreturn]] void tooLarge(const QString &AReason)
{
    throw PictureTooLarge(QStringLiteral("Cannot read the picture: %1").arg(AReason));
}

QImage decode(QImageReader &AReader, qint64 AMaxPixels)
{
    const QSize declared = AReader.size();
    // A reader that declares no size gives an invalid QSize, so only the decoded image's size is
    // checked then.
    if (declared.isValid() && !PictureSizeAllowed(declared, AMaxPixels))
        tooLarge(QStringLiteral("it is %1 x %2 pixels, more than this program opens.")
                         .arg(declared.width())
                         .arg(declared.height()));
    QImage image = AReader.read();
    if (image.isNull())
        pictureError(AReader.errorString());
    if (!PictureSizeAllowed(image.size(), AMaxPixels))
        tooLarge(QStringLiteral("it is larger than this program opens."));
    return image;
}

} // namespace

void UsePictureAllocationLimit()
{
    static std::once_flag once;
    // call_once makes the process-wide setting once, even when decodes start on several threads.
    std::call_once(once, [] { QImageReader::setAllocationLimit(limits::MaxPictureAllocationMB); });
}

bool PictureSizeAllowed(const QSize &ASize, qint64 AMaxPixels)
{
    // Negative sides are refused, and the product of two int sides fits in qint64.
    return ASize.width() >= 0 && ASize.height() >= 0
           && qint64(ASize.width()) * qint64(ASize.height()) <= std::min(AMaxPixels, limits::MaxPicturePixels);
}

QImage DecodePicture(const QByteArray &ABytes, const char *AFormat, qint64 AMaxPixels)
{
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    return DecodePicture(buffer, AFormat, AMaxPixels);
}

QImage DecodePicture(QIODevice &ADevice, const char *AFormat, qint64 AMaxPixels)
{
    // PNG goes to our own libpng reader, which stops inflating at the last row.
    if (AFormat ? qstricmp(AFormat, "png") == 0 : HasPngSignature(ADevice.peek(8)))
        return DecodePng(ADevice, std::min(AMaxPixels, limits::MaxPicturePixels));
    UsePictureAllocationLimit();
    QImageReader reader(&ADevice, AFormat ? QByteArray(AFormat) : QByteArray());
    reader.setDecideFormatFromContent(AFormat == nullptr);
    return decode(reader, AMaxPixels);
}

} // namespace qx
