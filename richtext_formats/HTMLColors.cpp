/*
 * Turns colour text from HTML into TAlphaColor values. A value starting with '#' goes to
 * HexToAlphaColor, which builds red, green and blue from three character pairs through channel and
 * hexDigit. Anything else is matched against kColorNames after a leading "CL" is dropped. A found
 * colour is claAlphaMask OR-ed over its 24-bit RGB, and an unknown name gives claBlack. No state
 * is kept between calls.
 */
#include "richtext_formats/HTMLColors.h"

#include <array>

namespace qx::formats {

namespace {

// One table entry: a name in capitals and its colour as 0xRRGGBB, with no alpha bits; the alpha is
// added at lookup.
struct TNamedColor {
    const char *Name;
    quint32 RGB;
};

// The colour keywords of CSS that the reader knows, with their CSS values,
// and AMETHYST. Other spellings (LIGHTGRAY, GREY, ...) are unknown.
constexpr std::array<TNamedColor, 141> kColorNames = {{
    {"INDIANRED", 0xCD5C5Cu}, {"LIGHTCORAL", 0xF08080u}, {"SALMON", 0xFA8072u},
    {"DARKSALMON", 0xE9967Au}, {"LIGHTSALMON", 0xFFA07Au}, {"CRIMSON", 0xDC143Cu},
    {"RED", 0xFF0000u}, {"FIREBRICK", 0xB22222u}, {"DARKRED", 0x8B0000u}, {"PINK", 0xFFC0CBu},
    {"LIGHTPINK", 0xFFB6C1u}, {"HOTPINK", 0xFF69B4u}, {"DEEPPINK", 0xFF1493u},
    {"MEDIUMVIOLETRED", 0xC71585u}, {"PALEVIOLETRED", 0xDB7093u}, {"CORAL", 0xFF7F50u},
    {"TOMATO", 0xFF6347u}, {"ORANGERED", 0xFF4500u}, {"DARKORANGE", 0xFF8C00u},
    {"ORANGE", 0xFFA500u}, {"GOLD", 0xFFD700u}, {"YELLOW", 0xFFFF00u}, {"LIGHTYELLOW", 0xFFFFE0u},
    {"LEMONCHIFFON", 0xFFFACDu}, {"LIGHTGOLDENRODYELLOW", 0xFAFAD2u}, {"PAPAYAWHIP", 0xFFEFD5u},
    {"MOCCASIN", 0xFFE4B5u}, {"PEACHPUFF", 0xFFDAB9u}, {"PALEGOLDENROD", 0xEEE8AAu},
    {"KHAKI", 0xF0E68Cu}, {"DARKKHAKI", 0xBDB76Bu}, {"LAVENDER", 0xE6E6FAu}, {"THISTLE", 0xD8BFD8u},
    {"PLUM", 0xDDA0DDu}, {"VIOLET", 0xEE82EEu}, {"ORCHID", 0xDA70D6u}, {"FUCHSIA", 0xFF00FFu},
    {"MAGENTA", 0xFF00FFu}, {"MEDIUMORCHID", 0xBA55D3u}, {"MEDIUMPURPLE", 0x9370DBu},
    {"AMETHYST", 0x9966CCu}, {"BLUEVIOLET", 0x8A2BE2u}, {"DARKVIOLET", 0x9400D3u},
    {"DARKORCHID", 0x9932CCu}, {"DARKMAGENTA", 0x8B008Bu}, {"PURPLE", 0x800080u},
    {"INDIGO", 0x4B0082u}, {"SLATEBLUE", 0x6A5ACDu}, {"DARKSLATEBLUE", 0x483D8Bu},
    {"MEDIUMSLATEBLUE", 0x7B68EEu}, {"GREENYELLOW", 0xADFF2Fu}, {"CHARTREUSE", 0x7FFF00u},
    {"LAWNGREEN", 0x7CFC00u}, {"LIME", 0x00FF00u}, {"LIMEGREEN", 0x32CD32u},
    {"PALEGREEN", 0x98FB98u}, {"LIGHTGREEN", 0x90EE90u}, {"MEDIUMSPRINGGREEN", 0x00FA9Au},
    {"SPRINGGREEN", 0x00FF7Fu}, {"MEDIUMSEAGREEN", 0x3CB371u}, {"SEAGREEN", 0x2E8B57u},
    {"FORESTGREEN", 0x228B22u}, {"GREEN", 0x008000u}, {"DARKGREEN", 0x006400u},
    {"YELLOWGREEN", 0x9ACD32u}, {"OLIVEDRAB", 0x6B8E23u}, {"OLIVE", 0x808000u},
    {"DARKOLIVEGREEN", 0x556B2Fu}, {"MEDIUMAQUAMARINE", 0x66CDAAu}, {"DARKSEAGREEN", 0x8FBC8Fu},
    {"LIGHTSEAGREEN", 0x20B2AAu}, {"DARKCYAN", 0x008B8Bu}, {"TEAL", 0x008080u}, {"AQUA", 0x00FFFFu},
    {"CYAN", 0x00FFFFu}, {"LIGHTCYAN", 0xE0FFFFu}, {"PALETURQUOISE", 0xAFEEEEu},
    {"AQUAMARINE", 0x7FFFD4u}, {"TURQUOISE", 0x40E0D0u}, {"MEDIUMTURQUOISE", 0x48D1CCu},
    {"DARKTURQUOISE", 0x00CED1u}, {"CADETBLUE", 0x5F9EA0u}, {"STEELBLUE", 0x4682B4u},
    {"LIGHTSTEELBLUE", 0xB0C4DEu}, {"POWDERBLUE", 0xB0E0E6u}, {"LIGHTBLUE", 0xADD8E6u},
    {"SKYBLUE", 0x87CEEBu}, {"LIGHTSKYBLUE", 0x87CEFAu}, {"DEEPSKYBLUE", 0x00BFFFu},
    {"DODGERBLUE", 0x1E90FFu}, {"CORNFLOWERBLUE", 0x6495EDu}, {"ROYALBLUE", 0x4169E1u},
    {"BLUE", 0x0000FFu}, {"MEDIUMBLUE", 0x0000CDu}, {"DARKBLUE", 0x00008Bu}, {"NAVY", 0x000080u},
    {"MIDNIGHTBLUE", 0x191970u}, {"CORNSILK", 0xFFF8DCu}, {"BLANCHEDALMOND", 0xFFEBCDu},
    {"BISQUE", 0xFFE4C4u}, {"NAVAJOWHITE", 0xFFDEADu}, {"WHEAT", 0xF5DEB3u},
    {"BURLYWOOD", 0xDEB887u}, {"TAN", 0xD2B48Cu}, {"ROSYBROWN", 0xBC8F8Fu},
    {"SANDYBROWN", 0xF4A460u}, {"GOLDENROD", 0xDAA520u}, {"DARKGOLDENROD", 0xB8860Bu},
    {"PERU", 0xCD853Fu}, {"CHOCOLATE", 0xD2691Eu}, {"SADDLEBROWN", 0x8B4513u},
    {"SIENNA", 0xA0522Du}, {"BROWN", 0xA52A2Au}, {"MAROON", 0x800000u}, {"WHITE", 0xFFFFFFu},
    {"SNOW", 0xFFFAFAu}, {"HONEYDEW", 0xF0FFF0u}, {"MINTCREAM", 0xF5FFFAu}, {"AZURE", 0xF0FFFFu},
    {"ALICEBLUE", 0xF0F8FFu}, {"GHOSTWHITE", 0xF8F8FFu}, {"WHITESMOKE", 0xF5F5F5u},
    {"SEASHELL", 0xFFF5EEu}, {"BEIGE", 0xF5F5DCu}, {"OLDLACE", 0xFDF5E6u},
    {"FLORALWHITE", 0xFFFAF0u}, {"IVORY", 0xFFFFF0u}, {"ANTIQUEWHITE", 0xFAEBD7u},
    {"LINEN", 0xFAF0E6u}, {"LAVENDERBLUSH", 0xFFF0F5u}, {"MISTYROSE", 0xFFE4E1u},
    {"GAINSBORO", 0xDCDCDCu}, {"LIGHTGREY", 0xD3D3D3u}, {"SILVER", 0xC0C0C0u},
    {"DARKGRAY", 0xA9A9A9u}, {"GRAY", 0x808080u}, {"DIMGRAY", 0x696969u},
    {"LIGHTSLATEGRAY", 0x778899u}, {"SLATEGRAY", 0x708090u}, {"DARKSLATEGRAY", 0x2F4F4Fu},
    {"BLACK", 0x000000u},
}};

// Value of one hexadecimal digit, read from its character code alone, without checking it.
int hexDigit(QChar AChar)
{
    const int code = AChar.unicode();
    // Codes below 'A' (65) count as decimal digits, '9' (57) giving 9; the others count as capital
    // letters, 'F' (70) giving 15.
    return code < 65 ? code - 48 : code - 55;
}

int channel(const QString &S, int AFirst)
{
    // A pair cut short by the end of the string counts 0, so "F00" gives 0 for green and blue.
    if (S.size() < AFirst + 2)
        return 0;
    // The mask keeps the result within one byte. For example, "F0" gives 16 * 15 + 0 = 240.
    return (16 * hexDigit(S[AFirst]) + hexDigit(S[AFirst + 1])) & 0xFF;
}

} // namespace

TAlphaColor HexToAlphaColor(const QString &S)
{
    // Red goes to bits 16-23, green to bits 8-15 and blue to bits 0-7, under the alpha of
    // claAlphaMask.
    return claAlphaMask | quint32(channel(S, 0)) << 16 | quint32(channel(S, 2)) << 8 | quint32(channel(S, 4));
}

TAlphaColor ColorNameToAlphaColor(const QString &S)
{
    // The prefix check is case-sensitive: "clRed" keeps its "cl", is then looked up as "CLRED",
    // and is not found.
    const QString name = S.startsWith(QLatin1String("CL")) ? S.mid(2) : S;
    // A linear search that returns the first name matching without regard to case. FUCHSIA and
    // MAGENTA, like AQUA and CYAN, give the same value.
    for (const TNamedColor &color : kColorNames)
        if (name.compare(QLatin1String(color.Name), Qt::CaseInsensitive) == 0)
            return claAlphaMask | color.RGB;
    // An empty string, a bare "CL" and any unlisted spelling all end here.
    return claBlack;
}

TAlphaColor HTMLValueToAlphaColor(const QString &S)
{
    // Only the '#' is cut off; HexToAlphaColor reads the rest from its first character.
    if (S.startsWith(QLatin1Char('#')))
        return HexToAlphaColor(S.mid(1));
    return ColorNameToAlphaColor(S);
}

} // namespace qx::formats
