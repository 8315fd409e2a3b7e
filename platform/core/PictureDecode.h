#pragma once
// Decoding pictures from outside (files, streams, the clipboard, peers) under
// one pixel budget: the declared size is checked before any pixel is
// allocated, and Qt's allocation limit stays in force.
#include <QByteArray>
#include <QImage>
#include <QString>

class QIODevice;

namespace qx {

// The picture in ABytes. AFormat is a format hint ("PNG", "JPEG", ...) or
// nullptr to let the content decide. Raises qx::Error ("Cannot read the
// picture: ...") when the data is no picture, is damaged, or declares more
// than limits::MaxPicturePixels.
QImage DecodePicture(const QByteArray &ABytes, const char *AFormat = nullptr);

// The same from a device (read from its current position).
QImage DecodePicture(QIODevice &ADevice, const char *AFormat = nullptr);

// True when a picture of ASize fits the pixel budget.
bool PictureSizeAllowed(const QSize &ASize);

} // namespace qx
