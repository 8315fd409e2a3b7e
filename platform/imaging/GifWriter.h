#pragma once
// GIF writing through giflib (the picture codecs of the toolkit read GIF but
// do not write it), with a palette made for the picture.
#include <QByteArray>
#include <QImage>
#include <QList>

namespace qx::imaging {

// The widest and tallest picture a GIF holds.
inline constexpr int MaxGifExtent = 65535;

// APicture as a one-frame GIF89a file. The palette holds the picture's own
// colours when it has at most 256 (255 with transparency), and otherwise 256
// colours chosen by median cut of its colour histogram, each pixel taking the
// nearest. Pixels less than half opaque become the transparent colour.
// Raises qx::Error for an empty picture or one larger than MaxGifExtent.
QByteArray encodeGif(const QImage &APicture);

// The palette and per-pixel indexes encodeGif writes for APicture (opaque
// RGB colours; the transparent index, when any pixel needs it, is one past
// the palette).
struct IndexedPicture {
    QList<QRgb> palette;
    bool transparent = false;
    QByteArray indexes; // width x height, row by row
};
IndexedPicture indexPicture(const QImage &APicture);

} // namespace qx::imaging
