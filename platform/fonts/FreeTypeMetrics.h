#pragma once
// Outline metrics of one face read with FreeType, in thousandths of the em.
#include "platform/fonts/FontProvider.h"

#include <vector>

namespace qx::fonts {

// nullopt when the file cannot be opened as a font or the face is not scalable.
std::optional<FontFaceMetrics> readFaceMetrics(const FontFaceLocation &face);

// The CID of every glyph of a CID-keyed CFF face (face faceIndex of file),
// indexed by glyph id: such a face names its glyphs in a PDF by CID, not by
// glyph id. nullopt for any other face, or when file cannot be read as a font.
std::optional<std::vector<uint16_t>> readGlyphCIDs(QByteArrayView file, uint32_t faceIndex);

} // namespace qx::fonts
