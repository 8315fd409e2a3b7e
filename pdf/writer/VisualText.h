#pragma once
// Text in the order a PDF draws it. A text operator places its glyphs from
// left to right, so a run holding right-to-left script (Hebrew, Arabic ...)
// is handed to it in visual order: the run's direction is that of its
// first strong character, mixed directions are resolved by the Unicode
// bidirectional algorithm, mirrored characters (brackets) are mirrored and
// combining marks follow their base. Arabic letters take their joined
// forms where the font has them, as the PDF has no shaping of its own.
#include <QString>

#include <functional>

namespace qx::pdf {

// Whether the font that draws the text has a glyph for a character.
using THasGlyph = std::function<bool(char32_t ACode)>;

// True when the character at AIndex of AText (a whole surrogate pair at its
// first half) is of a right-to-left script. No character below U+0590 is.
bool IsRightToLeftAt(QStringView AText, qsizetype AIndex);

// True when AText holds a character of a right-to-left script: only such
// text is changed by VisualText.
bool HasRightToLeft(QStringView AText);

// ALogical in the order it is drawn from left to right. Text without
// right-to-left characters comes back as it is.
QString VisualText(const QString &ALogical, const THasGlyph &AHasGlyph);

} // namespace qx::pdf
