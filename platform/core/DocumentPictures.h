#pragma once
// The pictures one document reads (a page with its pictures, an RTF text, a
// native stream, a mini-HTML text): each file or block of data is decoded
// once, however often the document shows it, and every element showing it
// shares the one bitmap. Together the distinct pictures stay within
// limits::MaxDocumentPicturePixels, as each stays within the budget of a
// single picture; a picture beyond either is refused and counted, so that
// the reader can say how many it left out.
#include "platform/core/Limits.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>

namespace qx {

class DocumentPictures {
public:
    // AMaxPixels: the budget of all the document's pictures together.
    explicit DocumentPictures(qint64 AMaxPixels = limits::MaxDocumentPicturePixels) : FMaxPixels(AMaxPixels) {}

    // The picture in the regular file AFileName, read under the picture file
    // bound; the same bitmap for a file read before. Raises qx::Error as
    // ReadWholeFile and DecodePicture do, and PictureTooLarge when the
    // picture would take the document's pictures beyond their budget; a file
    // that failed once fails again without being read.
    QImage fromFile(const QString &AFileName);
    // The picture in ABytes (AFormat as DecodePicture takes it); the same
    // bitmap for the same bytes.
    QImage fromData(const QByteArray &ABytes, const char *AFormat = nullptr);

    // The pixels of the distinct pictures decoded so far.
    qint64 pixels() const { return FPixels; }
    // What is left of the budget, in pixels.
    qint64 pixelsLeft() const { return FMaxPixels - FPixels; }
    // Takes APixels from the budget, for a picture decoded elsewhere within
    // pixelsLeft() (a bitmap the reader takes apart itself).
    void spend(qint64 APixels) { FPixels += APixels; }
    // Counts a picture refused for its size that was decoded elsewhere.
    void leaveOut() { ++FLeftOut; }
    // The pictures refused for their size so far: each time one was asked
    // for, as each would have been one picture of the document.
    int leftOut() const { return FLeftOut; }

private:
    struct Entry {
        QImage picture;
        QString error;
        bool tooLarge = false;
    };
    QImage decoded(Entry &AEntry, const QByteArray &ABytes, const char *AFormat);
    QImage result(const Entry &AEntry);

    QHash<QString, Entry> FFiles;     // by absolute path, links resolved
    QHash<QByteArray, Entry> FData;   // by SHA-256 of the bytes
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
