#pragma once
// The kinds of picture file the program knows by extension, which of them it
// can read and write, and loading and saving pictures by file name.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace qx::imaging {

struct PictureKind {
    QString name;           // as messages name it: "JPEG", "PhotoShop (PSD)", ...
    QStringList extensions; // upper case, without the dot
    bool canRead = false;
    bool canWrite = false;
};

// Every kind: JPEG, PNG, BMP, GIF, ICO, ICNS, TIFF and TGA are read; BMP,
// GIF, JPEG, PNG, TIFF and ICO are written; JPEG 2000, PhotoShop (PSD),
// Windows Metafile (WMF) and HD Photo (HDP, JXR, WDP) have no codec.
const QList<PictureKind> &pictureKinds();

// The kind whose extensions hold AFileName's extension (any letter case);
// null for a name without one of them.
const PictureKind *pictureKindOf(const QString &AFileName);

// The picture in AFileName, a regular file of at most
// limits::MaxPictureFileBytes, decoded under the pixel budget. Its content
// decides how it is decoded, so a renamed file still opens. Raises qx::Error
// naming the file: for a kind without a codec ("... pictures cannot be opened
// ..."), a file that cannot be read, or data that is no picture.
QImage loadPicture(const QString &AFileName);

// APicture encoded as the kind of AFileName: a JPEG without transparency, an
// icon scaled to fit 256 x 256, a GIF of at most 256 colours. Raises qx::Error
// for a name without a picture extension or of a kind that cannot be written.
QByteArray encodePicture(const QImage &APicture, const QString &AFileName);

// Writes APicture to AFileName in the kind its extension names, atomically:
// on any failure the file is as it was. Raises qx::Error naming the file and
// the reason.
void savePicture(const QImage &APicture, const QString &AFileName);

} // namespace qx::imaging
