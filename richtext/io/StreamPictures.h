#pragma once
// The pictures of one native stream as it is written or read. Writing, a
// bitmap that several elements show is encoded once; reading, the same
// picture data is decoded once and its elements share the bitmap, and the
// stream's pictures together stay within the document picture budget
// (qx::DocumentPictures): a picture beyond it is left out and counted.
#include "richtext/model/GraphicElement.h"

#include "platform/core/DocumentPictures.h"

#include <QByteArray>
#include <QHash>
#include <optional>

namespace qx::richtext {

class TStreamPictures {
public:
    TStreamPictures() = default;
    // A read into a document that holds AHeld already.
    explicit TStreamPictures(qx::HeldPictures AHeld) : FDecoded(std::move(AHeld)) {}

    // APicture as PNG, the same bytes for a bitmap encoded before. Raises
    // qx::Error ("Saving bitmap failed.") when it cannot be encoded.
    QByteArray Encode(const TGDIPPicture &APicture);
    // The PNG picture in ABytes (whatever they claim to be). Nothing when it
    // is too large to take in, which LeftOut counts; raises
    // objectstream::StreamError when the bytes are no PNG picture.
    std::optional<TGDIPPicture> Decode(const QByteArray &ABytes);
    // The pictures Decode left out.
    int LeftOut() const { return FDecoded.leftOut(); }
    // The digest of the bytes each bitmap was decoded from or encoded as,
    // by its cache key (TQxRichEditorBase::NotePictureSources).
    QHash<qint64, QByteArray> Sources() const;

private:
    QHash<qint64, QByteArray> FEncoded; // by the bitmap's cache key
    QHash<qint64, QByteArray> FEncodedDigests;
    qx::DocumentPictures FDecoded;
};

} // namespace qx::richtext
