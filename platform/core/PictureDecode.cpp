#include "platform/core/PictureDecode.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/PngDecoder.h"

#include <QBuffer>
#include <QImageReader>

namespace qx {

namespace {

[[noreturn]] void pictureError(const QString &AReason)
{
    throw Error(QStringLiteral("Cannot read the picture: %1").arg(AReason));
}

QImage decode(QImageReader &AReader)
{
    const QSize declared = AReader.size();
    if (declared.isValid() && !PictureSizeAllowed(declared))
        pictureError(QStringLiteral("it is %1 x %2 pixels, more than this program opens.")
                         .arg(declared.width())
                         .arg(declared.height()));
    QImage image = AReader.read();
    if (image.isNull())
        pictureError(AReader.errorString());
    if (!PictureSizeAllowed(image.size()))
        pictureError(QStringLiteral("it is larger than this program opens."));
    return image;
}

} // namespace

bool PictureSizeAllowed(const QSize &ASize)
{
    return ASize.width() >= 0 && ASize.height() >= 0
           && qint64(ASize.width()) * qint64(ASize.height()) <= limits::MaxPicturePixels;
}

QImage DecodePicture(const QByteArray &ABytes, const char *AFormat)
{
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    return DecodePicture(buffer, AFormat);
}

QImage DecodePicture(QIODevice &ADevice, const char *AFormat)
{
    // PNG goes to our own libpng reader, which stops inflating at the last row.
    if (AFormat ? qstricmp(AFormat, "png") == 0 : HasPngSignature(ADevice.peek(8)))
        return DecodePng(ADevice);
    QImageReader reader(&ADevice, AFormat ? QByteArray(AFormat) : QByteArray());
    reader.setDecideFormatFromContent(AFormat == nullptr);
    return decode(reader);
}

} // namespace qx
