/*
 * Opens a face with a fresh FreeType library on each call and reads one of two things from it: its
 * outline metrics, scaled to thousandths of the em, or, for a CID-keyed face, its glyph-to-CID
 * table. Library and face are held in unique_ptrs with closers, so every early return releases
 * them. No FreeType state outlives a call.
 */
#include "platform/fonts/FreeTypeMetrics.h"

#include "platform/text/Rounding.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_CID_H

#include <QFile>

namespace qx::fonts {

namespace {

struct LibraryCloser
{
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser
{
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryPtr = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

// The height of a capital H, for faces whose OS/2 table predates sCapHeight.
std::optional<long> capitalHeight(FT_Face face)
{
    // Loads the glyph unscaled, so horiBearingY is in font units like the OS/2 fields. Glyph index
    // 0 means the character map has no H.
    if (FT_Load_Char(face, 'H', FT_LOAD_NO_SCALE) != 0 || face->glyph->glyph_index == 0)
        return std::nullopt;
    return face->glyph->metrics.horiBearingY;
}

} // namespace

std::optional<FontFaceMetrics> readFaceMetrics(const FontFaceLocation &location)
{
    FT_Library rawLibrary = nullptr;
    if (FT_Init_FreeType(&rawLibrary) != 0)
        return std::nullopt;
    const LibraryPtr library(rawLibrary);

    FT_Face rawFace = nullptr;
    const QByteArray path = QFile::encodeName(location.filePath);
    if (FT_New_Face(library.get(), path.constData(), FT_Long(location.faceIndex), &rawFace) != 0)
        return std::nullopt;
    // Declared after library, so the face is closed before the library it came from.
    const FacePtr face(rawFace);
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)
        return std::nullopt;

    const double upem = face->units_per_EM;
    // Converts font units to thousandths of the em: with upem 2048, an ascender of 1638 gives 1638
    // × 1000 / 2048 ≈ 799.8 before rounding.
    const auto scale = [upem](long units) { return qx::text::roundToInt(units * 1000.0 / upem); };

    FontFaceMetrics m;
    long ascent = face->ascender;
    long descent = face->descender;
    long capHeight = 0;
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face.get(), FT_SFNT_OS2));
    // An OS/2 version of 0xFFFF counts as no OS/2 table, and FreeType's ascender and descender
    // stay. sCapHeight is read only from version 2 on.
    if (os2 && os2->version != 0xFFFF) {
        ascent = os2->sTypoAscender;
        descent = os2->sTypoDescender;
        if (os2->version >= 2)
            capHeight = os2->sCapHeight;
    }
    // With no sCapHeight, or a zero one, the top of H is used, and failing that the ascent.
    if (capHeight == 0)
        capHeight = capitalHeight(face.get()).value_or(ascent);
    m.ascent = scale(ascent);
    m.descent = scale(descent);
    m.capHeight = scale(capHeight);
    m.boxLeft = scale(face->bbox.xMin);
    m.boxTop = scale(face->bbox.yMax);
    m.boxRight = scale(face->bbox.xMax);
    m.boxBottom = scale(face->bbox.yMin);
    if (const auto *post = static_cast<const TT_Postscript *>(FT_Get_Sfnt_Table(face.get(), FT_SFNT_POST)))
        m.italicAngle = qx::text::roundToInt(post->italicAngle / 65536.0);
    m.fixedPitch = FT_IS_FIXED_WIDTH(face);
    FT_ULong glyfLength = 0;
    // With no buffer, FT_Load_Sfnt_Table only reports the table's length, so success means the
    // face has a 'glyf' table. The 'CFF ' check below works the same way.
    m.trueType = FT_Load_Sfnt_Table(face.get(), TTAG_glyf, 0, nullptr, &glyfLength) == 0;
    FT_ULong cffLength = 0;
    m.openTypeCff = FT_Load_Sfnt_Table(face.get(), TTAG_CFF, 0, nullptr, &cffLength) == 0;
    return m;
}

std::optional<std::vector<uint16_t>> readGlyphCIDs(QByteArrayView file, uint32_t faceIndex)
{
    FT_Library rawLibrary = nullptr;
    if (file.isEmpty() || FT_Init_FreeType(&rawLibrary) != 0)
        return std::nullopt;
    const LibraryPtr library(rawLibrary);
    FT_Face rawFace = nullptr;
    if (FT_New_Memory_Face(library.get(), reinterpret_cast<const FT_Byte *>(file.data()), FT_Long(file.size()),
                           FT_Long(faceIndex), &rawFace)
        != 0)
        return std::nullopt;
    const FacePtr face(rawFace);
    FT_Bool cidKeyed = 0;
    if (FT_Get_CID_Is_Internally_CID_Keyed(face.get(), &cidKeyed) != 0 || !cidKeyed || face->num_glyphs <= 0)
        return std::nullopt;
    // Holds at most 65536 entries, as many as 16-bit glyph ids can name. A glyph whose CID cannot
    // be read or exceeds 0xFFFF keeps CID 0.
    std::vector<uint16_t> cids(size_t(std::min<FT_Long>(face->num_glyphs, 0x10000)), 0);
    for (size_t glyph = 0; glyph < cids.size(); ++glyph) {
        FT_UInt cid = 0;
        if (FT_Get_CID_From_Glyph_Index(face.get(), FT_UInt(glyph), &cid) == 0 && cid <= 0xFFFF)
            cids[glyph] = uint16_t(cid);
    }
    return cids;
}

} // namespace qx::fonts
