#pragma once
// PNG encoding through libpng at a fast setting: documents store their
// pictures as PNG, and the toolkit's writer (zlib's default level with every
// row filter tried) took six times as long as decoding the picture again.
// The fastest zlib level with the "up" filter costs about one decode and
// makes files a few per cent larger.
#include <QByteArray>
#include <QImage>

namespace qx {

// APicture as PNG: 8-bit RGB, or RGBA when the picture has an alpha channel;
// its resolution is kept. Raises qx::Error ("Cannot write the picture: ...")
// for a null picture or when libpng fails.
QByteArray EncodePng(const QImage &APicture);

} // namespace qx
