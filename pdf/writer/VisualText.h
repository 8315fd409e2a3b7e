#pragma once
// Text in the order a PDF draws it. A text operator places its glyphs from
// left to right, so text holding right-to-left script (Hebrew, Arabic ...)
// is handed to it in visual order: mixed directions are resolved by the
// Unicode bidirectional algorithm, mirrored characters (brackets) are
// mirrored and combining marks follow their base. Arabic letters take their
// joined forms where the font has them, as the PDF has no shaping of its
// own.
//
// A text drawn on its own takes the direction of its first strong
// character. A line of several runs (formatting changes within it) is
// ordered as a whole with VisualRuns, in its paragraph's direction, and each
// run is then drawn in the one direction the line gave it.
#include "pdf/core/PDFLibTypes.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace qx::pdf {

// Whether the font that draws the text has a glyph for a character.
using THasGlyph = std::function<bool(char32_t ACode)>;

// True when the character at AIndex of AText (a whole surrogate pair at its
// first half) is of a right-to-left script. No character below U+0590 is.
bool IsRightToLeftAt(QStringView AText, qsizetype AIndex);

// True when AText holds a character of a right-to-left script: only such
// text is changed by VisualText in its natural direction.
bool HasRightToLeft(QStringView AText);

// True for Arabic presentation forms (joined letters and ligatures), which
// VisualText draws in place of the letters typed.
bool IsArabicPresentationForm(char32_t ACode);

// A text as it is drawn, and the characters in it that stand for another
// one typed: a bracket in right-to-left text is drawn as its mirror image,
// which is the other bracket.
struct TVisualText {
    QString Text;
    // The UTF-16 index in Text and the character typed, in Text's order.
    std::vector<std::pair<qsizetype, char32_t>> Typed;
};

// ALogical in the order it is drawn from left to right: in ADirection,
// tdNatural taking that of its first strong character. Text without
// right-to-left characters comes back as it is unless it is to run right to
// left.
TVisualText VisualTextRun(const QString &ALogical, const THasGlyph &AHasGlyph,
                          TQxPDFGraphicsLibTextDirection ADirection = tdNatural);
QString VisualText(const QString &ALogical, const THasGlyph &AHasGlyph,
                   TQxPDFGraphicsLibTextDirection ADirection = tdNatural);

// The direction of the first strong character of AText (true for right to
// left); none when it has no strong character.
std::optional<bool> FirstStrongIsRightToLeft(QStringView AText);

// A run of a line in one direction, within one of the line's pieces:
// [Start, Start + Length) of the line's logical text.
struct TVisualRun {
    qsizetype Start = 0;
    qsizetype Length = 0;
    bool RightToLeft = false;
    friend bool operator==(const TVisualRun &, const TVisualRun &) = default;
};

// The runs of a line, in the order they stand from left to right, resolved
// for the whole line in its paragraph's direction (ARightToLeft). The line
// is made of pieces starting at APieceStarts (ascending, the first 0); a
// run never reaches from one piece into another. Blanks that end the line
// take the paragraph's direction.
std::vector<TVisualRun> VisualRuns(QStringView ALine, const std::vector<qsizetype> &APieceStarts,
                                   bool ARightToLeft);

} // namespace qx::pdf
