#pragma once
// The pictures one document reads (a page with its pictures, a mini-HTML
// text): each file or block of data is decoded once, however often the
// document shows it, and every element showing it shares the one bitmap.
// Together the distinct pictures stay within limits::MaxDocumentPicturePixels,
// as each stays within the budget of a single picture.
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
    // ReadWholeFile and DecodePicture do, and when the picture would take the
    // document's pictures beyond their budget; a file that failed once fails
    // again without being read.
    QImage fromFile(const QString &AFileName);
    // The picture in ABytes; the same bitmap for the same bytes.
    QImage fromData(const QByteArray &ABytes);

    // The pixels of the distinct pictures decoded so far.
    qint64 pixels() const { return FPixels; }

private:
    struct Entry {
        QImage picture;
        QString error;
    };
    QImage decoded(Entry &AEntry, const QByteArray &ABytes);
    static QImage result(const Entry &AEntry);

    QHash<QString, Entry> FFiles;     // by absolute path, links resolved
    QHash<QByteArray, Entry> FData;   // by SHA-256 of the bytes
    qint64 FMaxPixels;
    qint64 FPixels = 0;
};

} // namespace qx
