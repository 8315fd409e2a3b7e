#pragma once
// Decoding pictures from outside (files, streams, the clipboard, peers) under
// one pixel budget: the declared size is checked before any pixel is
// allocated, and Qt's allocation limit stays in force.
#include "platform/core/Error.h"
#include "platform/core/Limits.h"

#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;

namespace qx {

// The error of a picture refused for its size alone: it declares (or has)
// more pixels than the budget it was decoded under. Its data may be sound.
class PictureTooLarge : public Error {
public:
    using Error::Error;
};

// Sets Qt's allocation limit for decoded pictures to
// limits::MaxPictureAllocationMB, once for the process. Programs call it at
// start-up; the decoders below make sure of it too.
void UsePictureAllocationLimit();

// The picture in ABytes. AFormat is a format hint ("PNG", "JPEG", ...) or
// nullptr to let the content decide. Raises qx::Error ("Cannot read the
// picture: ...") when the data is no picture or is damaged, and
// PictureTooLarge when it declares more than AMaxPixels (never more than
// limits::MaxPicturePixels).
QImage DecodePicture(const QByteArray &ABytes, const char *AFormat = nullptr,
                     qint64 AMaxPixels = limits::MaxPicturePixels);

// The same from a device (read from its current position).
QImage DecodePicture(QIODevice &ADevice, const char *AFormat = nullptr,
                     qint64 AMaxPixels = limits::MaxPicturePixels);

// True when a picture of ASize has no more than AMaxPixels.
bool PictureSizeAllowed(const QSize &ASize, qint64 AMaxPixels = limits::MaxPicturePixels);

} // namespace qx
