/*
 * Turns a native stream's bitmaps into PNG bytes and PNG bytes back into bitmaps. Encode keeps its
 * result and a digest of it by the bitmap's cache key, so a bitmap that several elements share is
 * encoded once. Decode goes through the held DocumentPictures, which keeps its own sources, and
 * Sources merges both maps.
 */
#include "richtext/io/StreamPictures.h"

#include "platform/core/Error.h"
#include "platform/core/PictureDecode.h"
#include "platform/core/PngEncoder.h"
#include "platform/objectstream/StreamError.h"

namespace qx::richtext {

QByteArray TStreamPictures::Encode(const TGDIPPicture &APicture)
{
    // Elements that show one picture share its bitmap, and with it the key.
    const qint64 key = APicture.cacheKey();
    if (const auto known = FEncoded.constFind(key); known != FEncoded.constEnd())
        return *known;
    QByteArray bytes;
    try {
        bytes = qx::EncodePng(APicture);
    } catch (const qx::Error &) {
        throw qx::Error(QStringLiteral("Saving bitmap failed."));
    }
    FEncoded.insert(key, bytes);
    FEncodedDigests.insert(key, qx::pictureDigest(bytes));
    return bytes;
}

QHash<qint64, QByteArray> TStreamPictures::Sources() const
{
    QHash<qint64, QByteArray> sources = FDecoded.sources();
    sources.insert(FEncodedDigests);
    return sources;
}

std::optional<TGDIPPicture> TStreamPictures::Decode(const QByteArray &ABytes)
{
    // Empty bytes give an empty picture rather than nothing, and are neither decoded nor counted.
    if (ABytes.isEmpty())
        return TGDIPPicture();
    try {
        return FDecoded.fromData(ABytes, "PNG");
    } catch (const qx::PictureTooLarge &) {
        return std::nullopt;
    } catch (const qx::Error &e) {
        throw objectstream::StreamError(QStringLiteral("Invalid picture data: %1").arg(e.message()));
    }
}

} // namespace qx::richtext
