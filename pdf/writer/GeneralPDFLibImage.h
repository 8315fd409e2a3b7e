#pragma once
// Image external objects of the document writer: each distinct picture a
// document draws is stored once and written as a JPEG, whatever the kind of
// picture it came from.
#include "pdf/writer/GeneralPDFLibObjects.h"
#include "pdf/writer/PDFDeflateQueue.h"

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

// The digest by which a repeat of the picture is recognised: SHA-256 of
// the bytes SaveBitmapToStream gives, taken a strip of rows at a time so
// that no copy of the whole picture is made. Empty for an empty picture or
// one beyond the allocation limit.
QByteArray BitmapDigest(const QImage &ABitmap);

// Whether the JPEG encoder takes a picture of this size at all (a side of
// at most 65,500 pixels) within the allocation limit.
bool BitmapFitsJPEG(const QImage &ABitmap);

// True when drawing the picture over any colour gives the picture itself:
// 32-bit pixels, none of them even partly transparent. Such a picture is
// encoded where it lies, without a canvas of its size.
bool BitmapIsOpaque32(const QImage &ABitmap);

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
    // AJPEG is the picture already encoded, or AEncoding the encoding still
    // going on beside the drawing (of an opaque picture, which the encoder
    // takes where it lies): either way it is known when the image is made
    // that the encoder takes the picture, so that one it refuses never
    // becomes an object a page refers to. Only the picture's size, its
    // cache key and its digest are kept, never its pixels: what an export
    // holds does not grow with the pictures it has written.
    TQxGeneralPDFLibBitmap(TQxGeneralPDFLib *APDFLib, const QImage &ABitmap, const QByteArray &ADigest,
                           TQxPDFGraphicsLibImageType AImageType, float AQuality, TAlphaColor ABackgroundColor,
                           const QByteArray &AJPEG, TQxPDFDeflateQueue::TTicket AEncoding = {});

    QString ResourcePrefix() const override { return QStringLiteral("IM"); }
    TQxGeneralPDFLibWritePass WritePass() const override { return TQxGeneralPDFLibWritePass::Images; }
    void Write(TQxPDFGraphicsLibOutputWriter &AOutput) override;

    // Whether this image stands for the very bitmap AKey names (one shared
    // by the elements that show it), drawn with that quality over that
    // colour.
    bool IsBitmap(qint64 AKey, float AQuality, TAlphaColor ABackgroundColor) const;
    // Whether this image stands for a picture of that digest drawn with
    // that quality over that colour; the image type plays no part.
    bool Matches(const QByteArray &ADigest, float AQuality, TAlphaColor ABackgroundColor) const;

    // The picture the image shows from now on, encoded again at the image's
    // quality and background colour (a picture the encoder refuses is then
    // written without data); as when the image is made, only its JPEG and
    // size are kept. What a repeat is recognised by is SetStream's to change.
    void SetBitmap(const QImage &AValue);
    // The bytes by which a repeat of the picture is recognised, in the form
    // SaveBitmapToStream gives; the image keeps their digest, which is the
    // BitmapDigest of a picture of those pixels. The image no longer stands
    // for the bitmap it was made from as such.
    void SetStream(const QByteArray &AValue);

    QByteArray FDigest;
    qint64 FCacheKey = 0;
    QSize FSize;
    // Kept as given; every image is written as JPEG.
    TQxPDFGraphicsLibImageType FImageType = itOriginal;
    float FQuality = 1;
    TAlphaColor FBackgroundColor = 0;
    QByteArray FJPEG;
    TQxPDFDeflateQueue::TTicket FEncoding;
};

} // namespace qx::pdf
