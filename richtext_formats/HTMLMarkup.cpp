#include "richtext_formats/HTMLMarkup.h"

#include <array>
#include <charconv>

namespace qx::formats {

namespace {

struct TEntity {
    char16_t Char;
    const char *Name; // with its ";"
};

// Every character the writer names. The reader knows these and the markup
// references below, so that whatever the writer writes reads back.
constexpr std::array<TEntity, 75> kNamedChars = {{
    {u'é', "eacute;"}, {u'è', "egrave;"}, {u'ë', "euml;"},   {u'ê', "ecirc;"},  {u'ó', "oacute;"},
    {u'ò', "ograve;"}, {u'ö', "ouml;"},   {u'ô', "ocirc;"},  {u'í', "iacute;"}, {u'ì', "igrave;"},
    {u'ï', "iuml;"},   {u'î', "icirc;"},  {u'ú', "uacute;"}, {u'ù', "ugrave;"}, {u'ü', "uuml;"},
    {u'û', "ucirc;"},  {u'á', "aacute;"}, {u'à', "agrave;"}, {u'ä', "auml;"},   {u'â', "acirc;"},
    {u'É', "Eacute;"}, {u'È', "Egrave;"}, {u'Ë', "Euml;"},   {u'Ê', "Ecirc;"},  {u'Ó', "Oacute;"},
    {u'Ò', "Ograve;"}, {u'Ö', "Ouml;"},   {u'Ô', "Ocirc;"},  {u'Í', "Iacute;"}, {u'Ì', "Igrave;"},
    {u'Ï', "Iuml;"},   {u'Î', "Icirc;"},  {u'Ú', "Uacute;"}, {u'Ù', "Ugrave;"}, {u'Ü', "Uuml;"},
    {u'Û', "Ucirc;"},  {u'Á', "Aacute;"}, {u'À', "Agrave;"}, {u'Ä', "Auml;"},   {u'Â', "Acirc;"},
    {u'ç', "ccedil;"}, {u'Ç', "Ccedil;"}, {u'ø', "oslash;"}, {u'Ø', "Oslash;"}, {u'å', "aring;"},
    {u'Å', "Aring;"},  {u'©', "copy;"},   {u'®', "reg;"},    {u'€', "euro;"},   {u'«', "laquo;"},
    {u'»', "raquo;"},  {u'ã', "atilde;"}, {u'Ã', "Atilde;"}, {u'õ', "otilde;"}, {u'Õ', "Otilde;"},
    {u'™', "trade;"},  {u'§', "sect;"},   {u'¶', "para;"},   {u'ß', "szlig;"},  {u'£', "pound;"},
    {u'‰', "permil;"}, {u'¥', "yen;"},    {u'¤', "curren;"}, {u'¢', "cent;"},   {u'±', "plusmn;"},
    {u'¡', "iexcl;"},  {u'°', "deg;"},    {u'¼', "frac14;"}, {u'½', "frac12;"}, {u'¾', "frac34;"},
    {u'Æ', "AElig;"},  {u'æ', "aelig;"},  {u'Ñ', "Ntilde;"}, {u'ñ', "ntilde;"}, {u'Ð', "ETH;"},
}};

constexpr std::array<TEntity, 5> kMarkupRefs = {{
    {u'&', "amp;"}, {u'<', "lt;"}, {u'>', "gt;"}, {u'"', "quot;"}, {u' ', "nbsp;"},
}};

const char *nameOf(char16_t AChar)
{
    // Found at once for the characters below U+0100, where nearly all the
    // named ones lie.
    static const std::array<const char *, 0x100> latin1 = [] {
        std::array<const char *, 0x100> names{};
        for (const TEntity &entity : kNamedChars)
            if (entity.Char < names.size())
                names[entity.Char] = entity.Name;
        return names;
    }();
    if (AChar < latin1.size())
        return latin1[AChar];
    for (const TEntity &entity : kNamedChars)
        if (entity.Char == AChar)
            return entity.Name;
    return nullptr;
}

} // namespace

QString FixMarkup(const QString &AText, bool SpecialChars)
{
    // Whether a character goes as it is. Every named character lies beyond
    // ASCII: most of a text is copied in stretches without a look at the
    // names.
    const auto plain = [SpecialChars](char16_t c) {
        switch (c) {
        case u'&':
        case u'"':
        case u'<':
        case u'>':
            return false;
        case u' ':
        case u'$':
        case u'\'':
            return !SpecialChars;
        default:
            return c < 0x80 || !SpecialChars;
        }
    };
    QString out;
    out.reserve(AText.size() + AText.size() / 4);
    const QChar *const text = AText.constData();
    const qsizetype length = AText.size();
    for (qsizetype i = 0; i < length; ++i) {
        qsizetype end = i;
        while (end < length && plain(text[end].unicode()))
            ++end;
        if (end > i) {
            out.append(text + i, end - i);
            i = end;
            if (i == length)
                break;
        }
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'&': out += QLatin1String("&amp;"); continue;
        case u'"': out += QLatin1String("&quot;"); continue;
        case u'<': out += QLatin1String("&lt;"); continue;
        case u'>': out += QLatin1String("&gt;"); continue;
        default: break;
        }
        if (const char *name = nameOf(c)) {
            out += QLatin1Char('&') + QLatin1String(name);
            continue;
        }
        switch (c) {
        case u' ': out += QLatin1String("&nbsp;"); continue;
        case u'$': out += QLatin1String("&#36;"); continue;
        case u'\'': out += QLatin1String("&#39;"); continue;
        case u'ý': out += QLatin1String("&#x00FD;"); continue;
        case u'Ý': out += QLatin1String("&#221;"); continue;
        default: break;
        }
        // Only ASCII goes as it is. The file declares no character set, and
        // other programs read it as UTF-8, where the ANSI bytes of the
        // characters from U+0080 on are no characters at all; U+0100 and
        // above have no ANSI byte in the first place. As references they
        // read the same whatever a reader assumes. A surrogate pair is one
        // character; a lone surrogate is no character at all and is written
        // as the replacement character.
        char32_t code = c;
        if (QChar::isHighSurrogate(c) && i + 1 < length && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            code = 0xFFFD;
        }
        // "&#" and the decimal code, made in place.
        char reference[16] = "&#";
        char *last = std::to_chars(reference + 2, reference + sizeof reference - 1, quint32(code)).ptr;
        *last++ = ';';
        out += QLatin1StringView(reference, last - reference);
    }
    return out;
}

QChar HTMLEntityChar(QStringView ANameWithSemicolon)
{
    for (const TEntity &entity : kMarkupRefs)
        if (ANameWithSemicolon == QLatin1String(entity.Name))
            return QChar(entity.Char);
    for (const TEntity &entity : kNamedChars)
        if (ANameWithSemicolon == QLatin1String(entity.Name))
            return QChar(entity.Char);
    return {};
}

} // namespace qx::formats
