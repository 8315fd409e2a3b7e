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
        return decoded(entry, ReadWholeFile(AFileName, limits::MaxPictureFileBytes), nullptr);
    } catch (const PictureTooLarge &) {
        throw;
    } catch (const Error &e) {
        entry.error = e.message();
        throw;
    }
}

QImage DocumentPictures::fromData(const QByteArray &ABytes, const char *AFormat)
{
    const QByteArray key = QCryptographicHash::hash(ABytes, QCryptographicHash::Sha256);
    const auto known = FData.constFind(key);
    if (known != FData.constEnd())
        return result(*known);
    return decoded(FData[key], ABytes, AFormat);
}

QImage DocumentPictures::decoded(Entry &AEntry, const QByteArray &ABytes, const char *AFormat)
{
    try {
        // What the document has left of its budget bounds the declared size,
        // so a picture beyond it is refused before its pixels are made.
        AEntry.picture = DecodePicture(ABytes, AFormat, pixelsLeft());
    } catch (const PictureTooLarge &e) {
        AEntry.error = e.message();
        AEntry.tooLarge = true;
        ++FLeftOut;
        throw;
    } catch (const Error &e) {
        AEntry.error = e.message();
        throw;
    }
    FPixels += qint64(AEntry.picture.width()) * AEntry.picture.height();
    return AEntry.picture;
}

QImage DocumentPictures::result(const Entry &AEntry)
{
    if (AEntry.tooLarge) {
        ++FLeftOut;
        throw PictureTooLarge(AEntry.error);
    }
    if (!AEntry.error.isEmpty())
        throw Error(AEntry.error);
    return AEntry.picture;
}

QString PicturesLeftOutMessage(int ACount)
{
    const QString limits = QStringLiteral("a document's pictures together may have %1 million pixels, one picture %2 "
                                          "million.")
                               .arg(limits::MaxDocumentPicturePixels / 1'000'000)
                               .arg(limits::MaxPicturePixels / 1'000'000);
    if (ACount == 1)
        return QStringLiteral("1 picture was left out because it is too large: ") + limits;
    return QStringLiteral("%1 pictures were left out because they are too large: ").arg(ACount) + limits;
}

QString PicturesDamagedMessage(int ACount)
{
    if (ACount == 1)
        return QStringLiteral("1 picture was left out because it cannot be read: its data is damaged.");
    return QStringLiteral("%1 pictures were left out because they cannot be read: their data is damaged.").arg(ACount);
}

} // namespace qx
