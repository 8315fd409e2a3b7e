#pragma once
// Font programs for embedding, made with HarfBuzz: a face cut down to the
// characters a document uses, or a single face taken whole out of a collection.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <cstdint>
#include <optional>

namespace qx::fonts {

// Face faceIndex of file (0 for a single font) keeping the glyphs of the given
// characters under the glyph ids they have in the full font, and the .notdef
// outline. nullopt when the face is missing or HarfBuzz cannot subset it.
std::optional<QByteArray> subsetFontFace(QByteArrayView file, uint32_t faceIndex,
                                         const QList<uint32_t> &unicodes);

// Face faceIndex as a font file of its own with every table unchanged; a
// single font comes back as it is. nullopt when the face is missing.
std::optional<QByteArray> extractFontFace(QByteArrayView file, uint32_t faceIndex);

} // namespace qx::fonts
