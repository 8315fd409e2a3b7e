/*
 * Decodes each picture of a document once and charges its pixels to one budget. fromFile keys by
 * resolved path and passes the bytes to fromData, which keys by digest and either takes a held
 * bitmap or decodes through decoded. Each outcome stays in an Entry, so a later request replays
 * the bitmap or the failure through result. FSources maps every bitmap handed out back to its
 * digest.
 */
#include "platform/core/DocumentPictures.h"

#include "platform/core/Digest.h"
#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/PictureDecode.h"
#include "platform/core/SafeFile.h"

#include <QFileInfo>

namespace qx {

namespace {

qint64 pixelsOf(const QImage &APicture)
{
    return qint64(APicture.width()) * APicture.height();
}

} // namespace

QByteArray pictureDigest(QByteArrayView ABytes)
{
    return sha256(ABytes);
}

QImage DocumentPictures::fromFile(const QString &AFileName)
{
    const QFileInfo info(AFileName);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so the absolute path keys it and
    // its failed read is remembered too.
    const QString key = canonical.isEmpty() ? info.absoluteFilePath() : canonical;
    const auto known = FFiles.constFind(key);
    if (known != FFiles.constEnd())
        return result(*known);
    // The entry exists before the read, so a failure stored in it replays on the next request for
    // the same path.
    Entry &entry = FFiles[key];
    try {
        // Files of the same bytes, or bytes the document holds already, give
        // the same bitmap.
        entry.picture = fromData(ReadWholeFile(AFileName, limits::MaxPictureFileBytes));
    } catch (const PictureTooLarge &e) {
        entry.error = e.message();
        // Marked too large, so each later request for this path raises PictureTooLarge again
        // through result and counts once more.
        entry.tooLarge = true;
        throw;
    } catch (const Error &e) {
        entry.error = e.message();
        throw;
    }
    return entry.picture;
}

QImage DocumentPictures::fromData(const QByteArray &ABytes, const char *AFormat)
{
    const QByteArray key = pictureDigest(ABytes);
    const auto known = FData.constFind(key);
    if (known != FData.constEnd())
        return result(*known);
    Entry &entry = FData[key];
    const auto held = FHeld.ByDigest.constFind(key);
    if (held == FHeld.ByDigest.constEnd())
        return decoded(entry, ABytes, key, AFormat);
    // A bitmap the document shows costs its budget nothing more; one of
    // the document read beside costs what a decode would, and no memory.
    if (!FHeld.Counted.contains(held->cacheKey())) {
        // A held bitmap that is not counted yet is charged like a decode: with 10 million pixels
        // left, a 12-megapixel one is refused.
        if (pixelsOf(*held) > pixelsLeft())
            refuse(entry, PicturesLeftOutMessage(1));
        FPixels += pixelsOf(*held);
    }
    entry.picture = *held;
    FSources.insert(entry.picture.cacheKey(), key);
    return entry.picture;
}

void DocumentPictures::take(const QImage &APicture)
{
    // Null bitmaps and counted ones cost nothing, and a taken bitmap joins Counted, so taking it
    // again is free.
    if (APicture.isNull() || FHeld.Counted.contains(APicture.cacheKey()))
        return;
    if (pixelsOf(APicture) > pixelsLeft()) {
        ++FLeftOut;
        throw PictureTooLarge(PicturesLeftOutMessage(1));
    }
    FPixels += pixelsOf(APicture);
    FHeld.Counted.insert(APicture.cacheKey());
}

QImage DocumentPictures::decoded(Entry &AEntry, const QByteArray &ABytes, const QByteArray &ADigest,
                                 const char *AFormat)
{
    try {
        // What the document has left of its budget bounds the declared size,
        // so a picture beyond it is refused before its pixels are made.
        AEntry.picture = DecodePicture(ABytes, AFormat, pixelsLeft());
    } catch (const PictureTooLarge &e) {
        // Where the document's pictures left less than one picture may
        // have, the message names both bounds.
        refuse(AEntry, pixelsLeft() < limits::MaxPicturePixels ? PicturesLeftOutMessage(1) : e.message());
    } catch (const Error &e) {
        AEntry.error = e.message();
        throw;
    }
    // Reached only after a successful decode, since both catch branches leave by throwing.
    FPixels += pixelsOf(AEntry.picture);
    FSources.insert(AEntry.picture.cacheKey(), ADigest);
    return AEntry.picture;
}

void DocumentPictures::refuse(Entry &AEntry, const QString &AMessage)
{
    AEntry.error = AMessage;
    AEntry.tooLarge = true;
    ++FLeftOut;
    throw PictureTooLarge(AMessage);
}

QImage DocumentPictures::result(const Entry &AEntry)
{
    // A remembered refusal counts as one more picture left out each time it is asked for.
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
    // With the shown limits this reads 256 million for a document and 64 million for one picture.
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
