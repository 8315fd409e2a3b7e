#include "pdf/writer/VisualText.h"

#include <QList>

#include <fribidi.h>

#include <vector>

namespace qx::pdf {

namespace {

bool isRightToLeftCode(char32_t ACode)
{
    // Hebrew, Arabic, Syriac, Thaana, NKo, Samaritan ... and their
    // presentation forms; the historic right-to-left blocks beyond the BMP.
    return (ACode >= 0x0590 && ACode <= 0x08FF) || (ACode >= 0xFB1D && ACode <= 0xFDFF)
           || (ACode >= 0xFE70 && ACode <= 0xFEFC) || (ACode >= 0x10800 && ACode <= 0x10FFF)
           || (ACode >= 0x1E800 && ACode <= 0x1EFFF);
}

bool isArabicForm(char32_t ACode)
{
    return (ACode >= 0xFB50 && ACode <= 0xFDFF) || (ACode >= 0xFE70 && ACode <= 0xFEFC);
}

} // namespace

bool IsRightToLeftAt(QStringView AText, qsizetype AIndex)
{
    char32_t code = AText[AIndex].unicode();
    if (code < 0x0590)
        return false;
    if (QChar::isHighSurrogate(code) && AIndex + 1 < AText.size() && AText[AIndex + 1].isLowSurrogate())
        code = QChar::surrogateToUcs4(char16_t(code), AText[AIndex + 1].unicode());
    return isRightToLeftCode(code);
}

bool HasRightToLeft(QStringView AText)
{
    for (qsizetype i = 0; i < AText.size(); ++i)
        if (IsRightToLeftAt(AText, i))
            return true;
    return false;
}

QString VisualText(const QString &ALogical, const THasGlyph &AHasGlyph)
{
    if (!HasRightToLeft(ALogical))
        return ALogical;
    const QList<uint> codes = ALogical.toUcs4();
    const auto length = FriBidiStrIndex(codes.size());
    const std::vector<FriBidiChar> logical(codes.begin(), codes.end());

    std::vector<FriBidiCharType> types(logical.size());
    fribidi_get_bidi_types(logical.data(), length, types.data());
    std::vector<FriBidiBracketType> brackets(logical.size());
    fribidi_get_bracket_types(logical.data(), length, types.data(), brackets.data());
    std::vector<FriBidiLevel> levels(logical.size());
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction, levels.data()))
        return ALogical;

    std::vector<FriBidiJoiningType> joining(logical.size());
    fribidi_get_joining_types(logical.data(), length, joining.data());
    std::vector<FriBidiArabicProp> arabic(joining.begin(), joining.end());
    fribidi_join_arabic(types.data(), length, levels.data(), arabic.data());
    std::vector<FriBidiChar> shaped = logical;
    constexpr FriBidiFlags shaping = FRIBIDI_FLAG_SHAPE_MIRRORING | FRIBIDI_FLAGS_ARABIC;
    fribidi_shape(shaping, levels.data(), length, arabic.data(), shaped.data());
    // A joined form (or a ligature, whose second letter becomes a filler)
    // the font lacks would draw nothing: those letters stay as written.
    for (std::size_t i = 0; i < shaped.size(); ++i) {
        if (shaped[i] == logical[i] || !isArabicForm(shaped[i]) || (AHasGlyph && AHasGlyph(shaped[i])))
            continue;
        shaped[i] = logical[i];
        for (const std::size_t other : {i - 1, i + 1})
            if (other < shaped.size() && shaped[other] == FRIBIDI_CHAR_FILL && logical[other] != FRIBIDI_CHAR_FILL)
                shaped[other] = logical[other];
    }

    if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), length, 0, direction, levels.data(),
                              shaped.data(), nullptr))
        return ALogical;
    QString visual;
    visual.reserve(ALogical.size());
    for (const FriBidiChar code : shaped)
        if (code != FRIBIDI_CHAR_FILL)
            visual.append(QChar::fromUcs4(code));
    return visual;
}

} // namespace qx::pdf
