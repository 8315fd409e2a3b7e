/*
 * Turns logical Unicode text into the left-to-right order that a PDF text operator draws, using
 * FriBidi. HasRightToLeft and IsRightToLeftAt decide whether any work is needed, and text without
 * right-to-left script passes through unchanged. VisualTextRun runs the whole bidi pipeline on one
 * run: types, brackets, embedding levels, Arabic joining and shaping, mirroring and reordering; it
 * also reports each mirrored character. VisualRuns resolves a whole line of pieces once and splits
 * its visual order into single-direction runs, and each of those runs is then drawn with
 * VisualTextRun.
 */
#include "pdf/writer/VisualText.h"

#include <QList>

#include <fribidi.h>

#include <algorithm>
#include <vector>

namespace qx::pdf {

namespace {

// A code point outside all of these ranges, including a lone surrogate, is not right to left.
bool isRightToLeftCode(char32_t ACode)
{
    // Hebrew, Arabic, Syriac, Thaana, NKo, Samaritan ... and their
    // presentation forms; the historic right-to-left blocks beyond the BMP.
    return (ACode >= 0x0590 && ACode <= 0x08FF) || (ACode >= 0xFB1D && ACode <= 0xFDFF)
           || (ACode >= 0xFE70 && ACode <= 0xFEFC) || (ACode >= 0x10800 && ACode <= 0x10FFF)
           || (ACode >= 0x1E800 && ACode <= 0x1EFFF);
}

// tdNatural leaves the paragraph direction open (FRIBIDI_PAR_ON), so FriBidi takes it from the
// first strong character and writes the resolved direction back.
FriBidiParType parType(TQxPDFGraphicsLibTextDirection ADirection)
{
    switch (ADirection) {
    case tdLeftToRight: return FRIBIDI_PAR_LTR;
    case tdRightToLeft: return FRIBIDI_PAR_RTL;
    case tdNatural: break;
    }
    // Reached for tdNatural and for any value outside the three listed cases.
    return FRIBIDI_PAR_ON;
}

} // namespace

bool IsArabicPresentationForm(char32_t ACode)
{
    return (ACode >= 0xFB50 && ACode <= 0xFDFF) || (ACode >= 0xFE70 && ACode <= 0xFEFC);
}

bool IsRightToLeftAt(QStringView AText, qsizetype AIndex)
{
    // AIndex must be a valid index; all surrogates lie above U+0590, so the early return below
    // never skips a pair.
    char32_t code = AText[AIndex].unicode();
    if (code < 0x0590)
        return false;
    // Only a high surrogate followed by a low one is combined; a lone surrogate keeps its own
    // value, which no right-to-left range contains.
    if (QChar::isHighSurrogate(code) && AIndex + 1 < AText.size() && AText[AIndex + 1].isLowSurrogate())
        code = QChar::surrogateToUcs4(char16_t(code), AText[AIndex + 1].unicode());
    return isRightToLeftCode(code);
}

// At the second half of a pair, IsRightToLeftAt sees a low surrogate and returns false, so each
// pair is judged once, at its first half.
bool HasRightToLeft(QStringView AText)
{
    // Most text is below the first right-to-left block throughout.
    for (qsizetype i = 0; i < AText.size(); ++i)
        if (AText[i].unicode() >= 0x0590 && IsRightToLeftAt(AText, i))
            return true;
    return false;
}

TVisualText VisualTextRun(const QString &ALogical, const THasGlyph &AHasGlyph,
                          TQxPDFGraphicsLibTextDirection ADirection)
{
    // Only text that is to run right to left, or holds right-to-left script,
    // is changed: a left-to-right run of anything else stays as it is.
    if (ALogical.isEmpty() || (ADirection != tdRightToLeft && !HasRightToLeft(ALogical)))
        return {ALogical, {}};
    // FriBidi works on UTF-32, so from here through shaping every index is a code-point index, not
    // a UTF-16 one.
    const QList<uint> codes = ALogical.toUcs4();
    const auto length = FriBidiStrIndex(codes.size());
    const std::vector<FriBidiChar> logical(codes.begin(), codes.end());

    std::vector<FriBidiCharType> types(logical.size());
    fribidi_get_bidi_types(logical.data(), length, types.data());
    std::vector<FriBidiBracketType> brackets(logical.size());
    fribidi_get_bracket_types(logical.data(), length, types.data(), brackets.data());
    std::vector<FriBidiLevel> levels(logical.size());
    // The call below writes the resolved paragraph direction back into direction, and
    // fribidi_reorder_line later uses that resolved value.
    FriBidiParType direction = parType(ADirection);
    // If FriBidi fails, the text comes back unchanged, with no typed characters.
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, levels.data()))
        return {ALogical, {}};

    std::vector<FriBidiJoiningType> joining(logical.size());
    fribidi_get_joining_types(logical.data(), length, joining.data());
    // FriBidi's Arabic properties start as the joining types; fribidi_join_arabic then adds, for
    // each letter, the neighbours it joins to.
    std::vector<FriBidiArabicProp> arabic(joining.begin(), joining.end());
    fribidi_join_arabic(types.data(), length, levels.data(), arabic.data());
    std::vector<FriBidiChar> shaped = logical;
    // Mirroring swaps a bracket at an odd level for its pair. The Arabic flags turn letters into
    // presentation forms and may merge two letters into one ligature, which leaves
    // FRIBIDI_CHAR_FILL in the second letter's place.
    constexpr FriBidiFlags shaping = FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAGS_ARABIC;
    fribidi_shape(shaping, levels.data(), length, arabic.data(), shaped.data());
    // A joined form (or a ligature, whose second letter becomes a filler)
    // the font lacks would draw nothing: those letters stay as written.
    for (std::size_t i = 0; i < shaped.size(); ++i) {
        // Skipped: unchanged letters, changes that are not presentation forms (mirrored brackets),
        // and forms the font has. When AHasGlyph is empty, every presentation form goes back to
        // the letter typed.
        if (shaped[i] == logical[i] || !IsArabicPresentationForm(shaped[i]) || (AHasGlyph && AHasGlyph(shaped[i])))
            continue;
        shaped[i] = logical[i];
        // At i = 0, i - 1 wraps to the largest size_t and fails the bound check below. A filler
        // that was itself typed is left alone.
        for (const std::size_t other : {i - 1, i + 1})
            if (other < shaped.size() && shaped[other] == FRIBIDI_CHAR_FILL && logical[other] != FRIBIDI_CHAR_FILL)
                shaped[other] = logical[other];
    }

    // The map starts as the identity. fribidi_reorder_line permutes it together with the text, so
    // afterwards map[i] is the logical index of visual position i.
    std::vector<FriBidiStrIndex> map(logical.size());
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = FriBidiStrIndex(i);
    // The default flags also move combining marks after their base, as the header describes.
    if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), length, 0, direction, levels.data(),
                              shaped.data(), map.data()))
        return {ALogical, {}};
    TVisualText visual;
    visual.Text.reserve(ALogical.size());
    for (std::size_t i = 0; i < shaped.size(); ++i) {
        const FriBidiChar code = shaped[i];
        // Fillers left by ligatures are dropped, so Text can be shorter than ALogical.
        if (code == FRIBIDI_CHAR_FILL)
            continue;
        // What is neither the letter typed nor a joined form of it is a
        // mirrored character.
        const FriBidiChar typed = logical[std::size_t(map[i])];
        if (code != typed && !IsArabicPresentationForm(code))
            visual.Typed.emplace_back(visual.Text.size(), typed);
        // A code point above U+FFFF appends two UTF-16 units, which is why Typed holds UTF-16
        // indices.
        visual.Text.append(QChar::fromUcs4(code));
    }
    return visual;
}

QString VisualText(const QString &ALogical, const THasGlyph &AHasGlyph, TQxPDFGraphicsLibTextDirection ADirection)
{
    return VisualTextRun(ALogical, AHasGlyph, ADirection).Text;
}

std::optional<bool> FirstStrongIsRightToLeft(QStringView AText)
{
    // The loop has no step of its own: NextCodePoint moves i past the code point it returns.
    for (qsizetype i = 0; i < AText.size();) {
        const FriBidiCharType type = fribidi_get_bidi_type(NextCodePoint(AText, i));
        // Only strong types (L, R, AL) count as letters, so digits and neutrals are passed over.
        if (FRIBIDI_IS_LETTER(type))
            return FRIBIDI_IS_RTL(type) != 0;
    }
    return std::nullopt;
}

std::vector<TVisualRun> VisualRuns(QStringView ALine, const std::vector<qsizetype> &APieceStarts, bool ARightToLeft)
{
    // Each character with the UTF-16 index it starts at and its piece.
    std::vector<FriBidiChar> codes;
    std::vector<qsizetype> starts;
    std::vector<std::size_t> pieces;
    codes.reserve(std::size_t(ALine.size()));
    starts.reserve(std::size_t(ALine.size()));
    pieces.reserve(std::size_t(ALine.size()));
    std::size_t piece = 0;
    for (qsizetype i = 0; i < ALine.size();) {
        // APieceStarts must be ascending. A code point belongs to the last piece starting at or
        // before its first UTF-16 unit; with APieceStarts empty, every code point falls in piece
        // 0.
        while (piece + 1 < APieceStarts.size() && APieceStarts[piece + 1] <= i)
            ++piece;
        starts.push_back(i);
        pieces.push_back(piece);
        codes.push_back(NextCodePoint(ALine, i));
    }
    if (codes.empty())
        return {};
    const auto length = FriBidiStrIndex(codes.size());
    std::vector<FriBidiCharType> types(codes.size());
    fribidi_get_bidi_types(codes.data(), length, types.data());
    std::vector<FriBidiBracketType> brackets(codes.size());
    fribidi_get_bracket_types(codes.data(), length, types.data(), brackets.data());
    std::vector<FriBidiLevel> levels(codes.size());
    // The direction is given rather than detected, so all runs of the line are resolved the same
    // way.
    FriBidiParType direction = ARightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    std::vector<FriBidiStrIndex> map(codes.size());
    for (std::size_t i = 0; i < map.size(); ++i)
        map[i] = FriBidiStrIndex(i);
    // Marks stay where the order puts them: each run is drawn by
    // VisualTextRun, which puts them after their base itself.
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, levels.data())
        || !fribidi_reorder_line(0, types.data(), length, 0, direction, levels.data(), nullptr, map.data())) {
        // Only when memory runs out: the pieces as they come.
        std::vector<TVisualRun> asTheyCome;
        // Each non-empty piece becomes one left-to-right run in logical order; a piece whose start
        // equals the next start is skipped.
        for (std::size_t p = 0; p < APieceStarts.size(); ++p) {
            const qsizetype end = p + 1 < APieceStarts.size() ? APieceStarts[p + 1] : ALine.size();
            if (end > APieceStarts[p])
                asTheyCome.push_back({APieceStarts[p], end - APieceStarts[p], false});
        }
        return asTheyCome;
    }

    // Gives the UTF-16 end of a code point: the next code point's start, or the line's end for the
    // last one.
    const auto endOf = [&](std::size_t AChar) {
        return AChar + 1 < starts.size() ? starts[AChar + 1] : ALine.size();
    };
    std::vector<TVisualRun> runs;
    std::size_t first = 0; // the run's first character, in visual order
    // v goes one past the last visual position, so the final run closes when v == codes.size().
    // Example, an LTR line of 'ab' plus two Hebrew letters: levels are 0,0,1,1 and map is
    // [0,1,3,2]. At v = 2 the level changes and {0, 2, false} is emitted. At v = 3, 2 = 3 - 1
    // continues the run, which ends as {2, 2, true}.
    for (std::size_t v = 1; v <= codes.size(); ++v) {
        const std::size_t previous = std::size_t(map[v - 1]);
        if (v < codes.size()) {
            const std::size_t current = std::size_t(map[v]);
            const bool rightToLeft = FRIBIDI_LEVEL_IS_RTL(levels[previous]);
            // A visual neighbour extends the run only when it is in the same piece, at the same
            // level, and logically next in the run's direction. If previous is 0, previous - 1
            // wraps and never equals current.
            if (pieces[current] == pieces[previous] && levels[current] == levels[previous]
                && current == (rightToLeft ? previous - 1 : previous + 1))
                continue;
        }
        const std::size_t from = std::size_t(map[first]);
        // A right-to-left run is met from its logical end, so the span runs from the smaller to
        // the larger logical index.
        const std::size_t low = std::min(from, previous);
        const std::size_t high = std::max(from, previous);
        runs.push_back({starts[low], endOf(high) - starts[low], FRIBIDI_LEVEL_IS_RTL(levels[from]) != 0});
        first = v;
    }
    return runs;
}

} // namespace qx::pdf
