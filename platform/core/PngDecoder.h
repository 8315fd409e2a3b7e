#pragma once
// PNG decoding through libpng's progressive reader. Inflating stops once the
// last row is complete, so compressed data that inflates far beyond the
// declared pixels costs no more than the pixels themselves.
#include "platform/core/Limits.h"

#include <QImage>

class QIODevice;

namespace qx {

// True when ABytes begin with the PNG signature.
bool HasPngSignature(const QByteArray &ABytes);

// The PNG picture read from ADevice's current position. The result is
// Format_ARGB32 when the picture has transparency, Format_RGB32 otherwise.
// Raises qx::Error ("Cannot read the picture: ...") when the data is no PNG,
// is damaged or incomplete, and PictureTooLarge (PictureDecode.h) when it
// declares more than AMaxPixels.
QImage DecodePng(QIODevice &ADevice, qint64 AMaxPixels = limits::MaxPicturePixels);

} // namespace qx
