#include "platform/core/DocumentPictures.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/PictureDecode.h"
#include "platform/core/SafeFile.h"

#include <QCryptographicHash>
#include <QFileInfo>

namespace qx {

QImage DocumentPictures::fromFile(const QString &AFileName)
{
    const QFileInfo info(AFileName);
    const QString canonical = info.canonicalFilePath();
    const QString key = canonical.isEmpty() ? info.absoluteFilePath() : canonical;
    const auto known = FFiles.constFind(key);
    if (known != FFiles.constEnd())
        return result(*known);
    Entry &entry = FFiles[key];
    try {
        return decoded(entry, ReadWholeFile(AFileName, limits::MaxPictureFileBytes));
    } catch (const Error &e) {
        entry.error = e.message();
        throw;
    }
}

QImage DocumentPictures::fromData(const QByteArray &ABytes)
{
    const QByteArray key = QCryptographicHash::hash(ABytes, QCryptographicHash::Sha256);
    const auto known = FData.constFind(key);
    if (known != FData.constEnd())
        return result(*known);
    return decoded(FData[key], ABytes);
}

QImage DocumentPictures::decoded(Entry &AEntry, const QByteArray &ABytes)
{
    try {
        // What the document has left of its budget bounds the declared size,
        // so a picture beyond it is refused before its pixels are made.
        AEntry.picture = DecodePicture(ABytes, nullptr, FMaxPixels - FPixels);
    } catch (const Error &e) {
        AEntry.error = e.message();
        throw;
    }
    FPixels += qint64(AEntry.picture.width()) * AEntry.picture.height();
    return AEntry.picture;
}

QImage DocumentPictures::result(const Entry &AEntry)
{
    if (!AEntry.error.isEmpty())
        throw Error(AEntry.error);
    return AEntry.picture;
}

} // namespace qx
