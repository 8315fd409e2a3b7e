#pragma once
// Image external objects of the document writer: each distinct picture a
// document draws is stored once and written as a JPEG, whatever the kind of
// picture it came from.
#include "pdf/writer/GeneralPDFLibObjects.h"

#include <QByteArray>
#include <QImage>

namespace qx::pdf {

// Whether converting the picture stays within the picture allocation limit
// that also bounds decoding (limits::MaxPictureAllocationMB; pictures come
// from documents).
bool BitmapFitsAllocationLimit(const QImage &ABitmap);

// The picture as bytes by which a repeat of it is recognised: its size and
// its pixels as non-premultiplied ARGB. Empty for an empty picture or one
// beyond the allocation limit.
QByteArray SaveBitmapToStream(const QImage &ABitmap);

// A JPEG of the picture in RGB with 8 bits per component, drawn over the
// background colour (over opaque white when that is 0 or all ones). The
// quality is a fraction of 1. Empty when the picture is empty, beyond the
// allocation limit or refused by the encoder.
QByteArray ConvertBitmapToJPEGStream(const QImage &ABitmap, TAlphaColor ABackgroundColor, float AQuality);

class TQxGeneralPDFLibXObject : public TQxGeneralPDFLibObject {
public:
    using TQxGeneralPDFLibObject::TQxGeneralPDFLibObject;
};

class TQxGeneralPDFLibBitmap : public TQxGeneralPDFLibXObject {
public:
    // AJPEG is the picture already encoded: it is encoded when the image is
    // made, so that a picture the encoder refuses never becomes an object
    // that a page refers to.
    TQxGeneralPDFLibBitmap(TQxGeneralPDFLib *APDFLib, const QImage &ABitmap, const QByteArray &AStream,
                           TQxPDFGraphicsLibImageType AImageType, float AQuality, TAlphaColor ABackgroundColor,
                           const QByteArray &AJPEG);

    QString ResourcePrefix() const override { return QStringLiteral("IM"); }
    TQxGeneralPDFLibWritePass WritePass() const override { return TQxGeneralPDFLibWritePass::Images; }
    void Write(TQxPDFGraphicsLibOutputWriter &AOutput) override;

    // Whether this image stands for a picture saved as AStream and drawn
    // with that quality over that colour; the image type plays no part.
    bool Matches(const QByteArray &AStream, float AQuality, TAlphaColor ABackgroundColor) const;

    // A copy of the picture the image shows, encoded again at the image's
    // quality and background colour (a picture the encoder refuses is then
    // written without data). The bytes by which a repeat is recognised are
    // SetStream's to change.
    void SetBitmap(const QImage &AValue);
    // A copy of the bytes by which a repeat of the picture is recognised
    // (SaveBitmapToStream).
    void SetStream(const QByteArray &AValue);

    QByteArray FStream;
    QImage FBitmap;
    // Kept as given; every image is written as JPEG.
    TQxPDFGraphicsLibImageType FImageType = itOriginal;
    float FQuality = 1;
    TAlphaColor FBackgroundColor = 0;
    QByteArray FJPEG;
};

} // namespace qx::pdf
