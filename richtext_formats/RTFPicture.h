#pragma once
// Pictures of RTF "\pict" groups: PNG and JPEG through the bounded picture
// decoder, and the device-independent bitmap inside a Windows metafile,
// read here with every size checked against the bytes present.
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

namespace qx {
class DocumentPictures;
}

namespace qx::formats {

struct TRTFPicture {
    QImage Bitmap; // null when the picture is not read
    // Size it is shown at, in pixels; 0 for the bitmap's own.
    int Width = 0;
    int Height = 0;
    // Not read for its size: beyond the budget of one picture, or of the
    // document's pictures together.
    bool TooLarge = false;
    // Not read because the decoder takes its data for damaged.
    bool Damaged = false;
};

// The picture of a \pict group from its opening words (kind and size words)
// and its hexadecimal data. Kinds other than PNG, JPEG and Windows metafile,
// and data that does not decode, give a null bitmap. APictures: the
// document's pictures, which share the bitmap of data read before and hold
// the budget of all of them together (and count a picture left out for it);
// without them the picture stands alone.
TRTFPicture ReadRTFPicture(QByteArrayView AAttr, QByteArrayView AData, qx::DocumentPictures *APictures = nullptr);

// The bytes that the hexadecimal digits of AData spell; anything else
// (line ends, blanks, control words) is passed over, and an odd last digit
// is dropped.
QByteArray RTFHexToBytes(QByteArrayView AData);

// The first bitmap (META_DIBSTRETCHBLT or META_STRETCHDIB record) of a Windows
// metafile: 1, 4, 8, 24 or 32 bits a pixel, uncompressed. Null when there is
// none or a size does not match the bytes.
QImage DecodeMetafileBitmap(QByteArrayView AMetafile);

// A device-independent bitmap: its header, colour table and pixels.
QImage DecodeDIB(QByteArrayView ADIB);

} // namespace qx::formats
