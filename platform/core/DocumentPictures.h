#pragma once
// The pictures one document reads (a page with its pictures, an RTF text, a
// native stream, a mini-HTML text): each file or block of data is decoded
// once, however often the document shows it, and every element showing it
// shares the one bitmap. Together the distinct pictures stay within
// limits::MaxDocumentPicturePixels, as each stays within the budget of a
// single picture; a picture beyond either is refused and counted, so that
// the reader can say how many it left out.
//
// The budget is the document's, not the read's: a read into a document
// that holds pictures already (a paste, a picture inserted) has what they
// leave of it, and takes a picture the document holds (or the one it is
// read beside to replace: a document opened again) instead of decoding the
// same bytes again (HeldPictures).
#include "platform/core/Limits.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>

namespace qx {

// What the document a read goes into holds already.
struct HeldPictures {
    // Bitmaps by the digest (pictureDigest) of the bytes each was decoded
    // from: a read meeting those bytes takes the bitmap.
    QHash<QByteArray, QImage> ByDigest;
    // The cache keys of the distinct bitmaps the document shows, which its
    // budget counts already, and their pixels.
    QSet<qint64> Counted;
    qint64 CountedPixels = 0;
};

// The digest by which the bytes of a picture are known again.
QByteArray pictureDigest(QByteArrayView ABytes);

class DocumentPictures {
public:
    // AMaxPixels: the budget of all the document's pictures together.
    explicit DocumentPictures(qint64 AMaxPixels = limits::MaxDocumentPicturePixels) : FMaxPixels(AMaxPixels) {}
    explicit DocumentPictures(HeldPictures AHeld, qint64 AMaxPixels = limits::MaxDocumentPicturePixels)
        : FHeld(std::move(AHeld)), FMaxPixels(AMaxPixels)
    {
    }

    // The picture in the regular file AFileName, read under the picture file
    // bound; the same bitmap for a file read before, or for the bytes of a
    // picture held. Raises qx::Error as ReadWholeFile and DecodePicture do,
    // and PictureTooLarge when the picture would take the document's
    // pictures beyond their budget; a file that failed once fails again
    // without being read.
    QImage fromFile(const QString &AFileName);
    // The picture in ABytes (AFormat as DecodePicture takes it); the same
    // bitmap for the same bytes.
    QImage fromData(const QByteArray &ABytes, const char *AFormat = nullptr);
    // APicture, made elsewhere (a bitmap from the clipboard), taken into the
    // budget: raises PictureTooLarge, counted, when it does not fit.
    void take(const QImage &APicture);

    // The pixels of the distinct pictures decoded or taken so far.
    qint64 pixels() const { return FPixels; }
    // What is left of the budget, in pixels: what the document held already
    // counts against it.
    qint64 pixelsLeft() const { return FMaxPixels - FHeld.CountedPixels - FPixels; }
    // Takes APixels from the budget, for a picture decoded elsewhere within
    // pixelsLeft() (a bitmap the reader takes apart itself).
    void spend(qint64 APixels) { FPixels += APixels; }
    // Counts a picture refused for its size that was decoded elsewhere.
    void leaveOut() { ++FLeftOut; }
    // The pictures refused for their size so far: each time one was asked
    // for, as each would have been one picture of the document.
    int leftOut() const { return FLeftOut; }
    // The digest of the bytes each bitmap handed out came from, by the
    // bitmap's cache key: what the document may take again in a later read.
    const QHash<qint64, QByteArray> &sources() const { return FSources; }

private:
    struct Entry {
        QImage picture;
        QString error;
        bool tooLarge = false;
    };
    QImage decoded(Entry &AEntry, const QByteArray &ABytes, const QByteArray &ADigest, const char *AFormat);
    QImage result(const Entry &AEntry);
    // Counts a refusal in AEntry and raises it.
    [[noreturn]] void refuse(Entry &AEntry, const QString &AMessage);

    QHash<QString, Entry> FFiles;     // by absolute path, links resolved
    QHash<QByteArray, Entry> FData;   // by pictureDigest of the bytes
    QHash<qint64, QByteArray> FSources;
    HeldPictures FHeld;
    qint64 FMaxPixels;
    qint64 FPixels = 0;
    int FLeftOut = 0;
};

// What a reader tells the user when it left ACount pictures out for their
// size: how many, and the limits they pass.
QString PicturesLeftOutMessage(int ACount);
// The same for ACount pictures left out because their data cannot be read.
QString PicturesDamagedMessage(int ACount);

} // namespace qx
