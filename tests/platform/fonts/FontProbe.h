#pragma once
// Looks at a font program through FreeType, as a PDF reader would: which glyph
// a character maps to and whether that glyph has an outline.
#include <QByteArray>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

namespace qx::fonts::testing {

class FontProbe
{
public:
    // bytes must outlive the probe; FreeType reads them in place.
    FontProbe(const QByteArray &bytes, uint32_t faceIndex = 0)
    {
        if (FT_Init_FreeType(&m_library) == 0)
            FT_New_Memory_Face(m_library, reinterpret_cast<const FT_Byte *>(bytes.constData()),
                               FT_Long(bytes.size()), FT_Long(faceIndex), &m_face);
    }
    ~FontProbe()
    {
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    FontProbe(const FontProbe &) = delete;
    FontProbe &operator=(const FontProbe &) = delete;

    bool loaded() const { return m_face != nullptr; }
    long faceCount() const { return m_face ? m_face->num_faces : 0; }
    long glyphCount() const { return m_face ? m_face->num_glyphs : 0; }
    uint32_t glyphOf(uint32_t unicode) const { return m_face ? FT_Get_Char_Index(m_face, unicode) : 0; }
    bool hasOutline(uint32_t glyph) const
    {
        return m_face && FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_SCALE) == 0
               && m_face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && m_face->glyph->outline.n_points > 0;
    }
    long advance(uint32_t glyph) const
    {
        return m_face && FT_Load_Glyph(m_face, glyph, FT_LOAD_NO_SCALE) == 0 ? m_face->glyph->advance.x : -1;
    }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

} // namespace qx::fonts::testing
