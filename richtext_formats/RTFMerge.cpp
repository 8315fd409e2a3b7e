// The engine's other ways of filling its body: a small HTML dialect turned
// into Add calls, and a ready RTF fragment merged with its fonts and colours
// renumbered; with the font and colour table readers the merge uses.
#include "richtext_formats/RTFEngine.h"

#include "richtext_formats/HTMLColors.h"

#include "platform/text/Rounding.h"

#include <array>
#include <optional>
#include <vector>

namespace qx::formats {

namespace {

// ---- font and colour tables of an RTF text ------------------------------------------

// The faces of the "{\fonttbl" group in their order; a font entry without a
// name is an empty face, so that the ones after it keep their numbers.
std::vector<QString> fontTableFaces(const QString &ARTF)
{
    std::vector<QString> faces;
    // Only the first "{\fonttbl" is read; without one the list is empty and no faces are loaded.
    const qsizetype table = ARTF.indexOf(QLatin1String("{\\fonttbl"));
    if (table < 0)
        return faces;
    // The offset 9 skips exactly the characters of "{\fonttbl", so s begins at the first entry or
    // at the blanks before it.
    QString s = ARTF.mid(table + 9);
    qsizetype lead = 0;
    while (lead < s.size() && s[lead] == QLatin1Char(' '))
        ++lead;
    s.remove(0, lead);
    // The first ";}}" is taken as the last entry's close followed by the table's own brace, so
    // nothing after the table is searched.
    const qsizetype end = s.indexOf(QLatin1String(";}}"));
    if (!s.startsWith(QLatin1Char('{')) || end < 0)
        return faces;
    // Cutting after ";}}" keeps the final entry's ";}" inside s, so the loop below sees every
    // entry close.
    s.truncate(end + 3);
    for (qsizetype close = s.indexOf(QLatin1String(";}")); close >= 0;
         close = s.indexOf(QLatin1String(";}"), close + 2)) {
        // The face follows the entry's last control word and a blank. In "{\f0\fnil\fcharset0
        // Arial;}" the stretch is "fcharset0 Arial" and the face is "Arial". With no blank the
        // face is empty but still takes its slot.
        const qsizetype slash = s.lastIndexOf(QLatin1Char('\\'), close);
        const QString stretch = s.mid(slash + 1, close - slash - 1);
        const qsizetype blank = stretch.indexOf(QLatin1Char(' '));
        faces.push_back(blank < 0 ? QString() : stretch.mid(blank + 1));
    }
    return faces;
}

// The colours of the "{\colortbl" group in their order, each opaque; a
// component that is missing counts 0.
std::vector<TAlphaColor> colorTableColors(const QString &ARTF)
{
    std::vector<TAlphaColor> colors;
    const qsizetype table = ARTF.indexOf(QLatin1String("{\\colortbl"));
    if (table < 0)
        return colors;
    // The offset 10 skips exactly "{\colortbl", and the first '}' after it is taken as the table's
    // end.
    QString s = ARTF.mid(table + 10);
    if (const qsizetype close = s.indexOf(QLatin1Char('}')); close >= 0)
        s.truncate(close);
    s = s.trimmed();
    // A leading ';' is the table's empty first entry; black is pushed for it so that index n still
    // names the fragment's colour n.
    if (s.startsWith(QLatin1Char(';')))
        colors.push_back(claBlack);
    const qsizetype first = s.indexOf(QLatin1Char('\\'));
    if (first < 0)
        return colors;
    // Cutting to the first backslash also drops that leading ';', so the loop starts with the
    // first real entry.
    s.remove(0, first);
    auto component = [](QStringView AEntry, QLatin1String AName) {
        const qsizetype at = AEntry.indexOf(AName);
        if (at < 0)
            return 0u;
        quint32 value = 0;
        for (qsizetype i = at + AName.size(); i < AEntry.size() && AEntry[i].isDigit(); ++i)
            value = std::min(value * 10 + quint32(AEntry[i].digitValue()), 255u);
        return value;
    };
    // Each ';' closes one entry; text after the last ';' makes no colour.
    for (qsizetype from = 0, end = s.indexOf(QLatin1Char(';')); end >= 0;
         from = end + 1, end = s.indexOf(QLatin1Char(';'), from)) {
        const QStringView entry = QStringView(s).mid(from, end - from);
        // With \red255\green128\blue0 the low 24 bits are 0xFF8000, ORed with the alpha bits.
        colors.push_back(claAlphaMask | component(entry, QLatin1String("\\red")) << 16
                         | component(entry, QLatin1String("\\green")) << 8
                         | component(entry, QLatin1String("\\blue")));
    }
    return colors;
}

// ---- HTML ----------------------------------------------------------------------------

// The value of a NAME=value attribute of a tag, without its quotation
// marks; nothing when the tag has no such attribute.
std::optional<QString> tagAttribute(const QString &ATag, QLatin1String AName)
{
    // Searching an uppercased copy makes names match in any case, while the value is cut from ATag
    // and keeps its own case; AName is given in upper case.
    const QString upper = ATag.toUpper();
    // Each occurrence is tried in turn, so a name that is not followed by '=' (after blanks) does
    // not end the search.
    for (qsizetype at = upper.indexOf(AName); at >= 0; at = upper.indexOf(AName, at + 1)) {
        qsizetype i = at + AName.size();
        while (i < ATag.size() && ATag[i] == QLatin1Char(' '))
            ++i;
        if (i >= ATag.size() || ATag[i] != QLatin1Char('='))
            continue;
        ++i;
        while (i < ATag.size() && ATag[i] == QLatin1Char(' '))
            ++i;
        // A quoted value runs to the matching quote, or to the end of the tag when there is none.
        // For HREF="a.htm" the result is a.htm.
        if (i < ATag.size() && (ATag[i] == QLatin1Char('"') || ATag[i] == QLatin1Char('\''))) {
            const qsizetype close = ATag.indexOf(ATag[i], i + 1);
            return ATag.mid(i + 1, (close < 0 ? ATag.size() : close) - i - 1);
        }
        // An unquoted value stops at a blank or '>', so SIZE=3> gives "3".
        qsizetype end = i;
        while (end < ATag.size() && ATag[end] != QLatin1Char(' ') && ATag[end] != QLatin1Char('>'))
            ++end;
        return ATag.mid(i, end - i);
    }
    return std::nullopt;
}

TAlphaColor toolkitColorName(const QString &AName)
{
    struct TName {
        const char *Name;
        TAlphaColor Color;
    };
    static constexpr std::array<TName, 16> kNames = {{
        {"clred", 0xFFFF0000u},    {"clblack", 0xFF000000u}, {"clblue", 0xFF0000FFu},
        {"clgreen", 0xFF008000u},  {"claqua", 0xFF00FFFFu},  {"clyellow", 0xFFFFFF00u},
        {"clfuchsia", 0xFFFF00FFu}, {"clwhite", 0xFFFFFFFFu}, {"cllime", 0xFF00FF00u},
        {"clsilver", 0xFFC0C0C0u}, {"clgray", 0xFF808080u},  {"clolive", 0xFF808000u},
        {"clnavy", 0xFF000080u},   {"clpurple", 0xFF800080u}, {"clteal", 0xFF008080u},
        {"clmaroon", 0xFF800000u},
    }};
    // Lowercasing makes "clRed" and "CLRED" match "clred"; any name not in the table gives black.
    const QString name = AName.toLower();
    for (const TName &entry : kNames)
        if (name == QLatin1String(entry.Name))
            return entry.Color;
    return claBlack;
}

// Every "<#" goes with the first ">" after it that no earlier one took.
QString withoutHashTags(const QString &S)
{
    QString out;
    out.reserve(S.size());
    // Only the "<#" marker and its matching '>' are dropped, and the text between them stays:
    // "<#name>" becomes "name".
    int pending = 0;
    for (qsizetype i = 0; i < S.size(); ++i) {
        if (S[i] == QLatin1Char('<') && i + 1 < S.size() && S[i + 1] == QLatin1Char('#')) {
            ++pending;
            ++i;
        } else if (S[i] == QLatin1Char('>') && pending > 0) {
            --pending;
        } else {
            out += S[i];
        }
    }
    return out;
}

// ---- RTF -----------------------------------------------------------------------------

bool passesUnchanged(const QString &AWord, bool ATableOpen)
{
    static const std::array<QLatin1String, 29> kWords = {
        QLatin1String("\\pard"),     QLatin1String("\\ql"),        QLatin1String("\\qc"),
        QLatin1String("\\qr"),       QLatin1String("\\par"),       QLatin1String("\\tab"),
        QLatin1String("\\b"),        QLatin1String("\\b0"),        QLatin1String("\\i"),
        QLatin1String("\\i0"),       QLatin1String("\\ul"),        QLatin1String("\\ulnone"),
        QLatin1String("\\highlight0"), QLatin1String("\\strike"),  QLatin1String("\\strike0"),
        QLatin1String("\\ltrpar"),   QLatin1String("\\pntext"),    QLatin1String("\\pnlvlblt"),
        QLatin1String("\\pnindent0"), QLatin1String("\\pntxtb"),   QLatin1String("\\'B7"),
        QLatin1String("\\*"),        QLatin1String("\\pn"),        QLatin1String("\\up0"),
        QLatin1String("\\dn4"),      QLatin1String("\\up4"),       QLatin1String("\\page"),
        QLatin1String("\\li720"),    QLatin1String("\\fi-720"),
    };
    // Words match case-insensitively.
    for (const QLatin1String &word : kWords)
        if (AWord.compare(word, Qt::CaseInsensitive) == 0)
            return !(ATableOpen && word == QLatin1String("\\pard"));
    return false;
}

} // namespace

void TFontTable::LoadFonts(const QString &RTFString)
{
    // Unnamed entries are skipped, so numbers in this table need not match the source's font
    // numbers.
    for (const QString &face : fontTableFaces(RTFString))
        if (!face.isEmpty())
            AddFont(face);
}

void TColorTable::LoadColors(const QString &RTFString)
{
    for (const TAlphaColor color : colorTableColors(RTFString))
        AddColor(color);
}

void TRTFEngine::AddHTML(const QString &S2)
{
    // The default font is what the link end and "</F" tags fall back to.
    const TFont baseFont;
    QString s = S2;
    // "&nbsp;", "&lt;" and "&gt;" are not decoded here but per text chunk below, after the tags
    // are split, so a decoded '<' never opens a tag.
    if (s.contains(QLatin1Char('&'))) {
        static const std::pair<QLatin1String, QString> kReferences[] = {
            {QLatin1String("&amp;"), QStringLiteral("&")},       {QLatin1String("&quot;"), QStringLiteral("\"")},
            {QLatin1String("&sect;"), QStringLiteral(u"\u00A7")}, {QLatin1String("&permil;"), QStringLiteral(u"\u2030")},
            {QLatin1String("&reg;"), QStringLiteral(u"\u00AE")},  {QLatin1String("&copy;"), QStringLiteral(u"\u00A9")},
            {QLatin1String("&para;"), QStringLiteral(u"\u00B6")}, {QLatin1String("&trade;"), QStringLiteral(u"\u2122")},
            {QLatin1String("&euro;"), QStringLiteral(u"\u20AC")},
        };
        // Each pass shortens the text, so the passes end.
        for (bool replaced = true; replaced;) {
            // The passes repeat until no reference is left, so "&amp;amp;" becomes "&amp;" and
            // then "&".
            replaced = false;
            for (const auto &[reference, character] : kReferences)
                if (s.contains(reference)) {
                    s.replace(reference, character);
                    replaced = true;
                }
        }
    }
    s = withoutHashTags(s);
    // CR turns into a break tag and LF is removed, so CR LF gives a single line break.
    s.replace(QLatin1Char('\r'), QLatin1String("<BR>"));
    s.remove(QLatin1Char('\n'));

    // Text between <Z> and </Z> is dropped. While link holds a target, text is gathered into
    // linkText rather than added.
    bool hidden = false;
    bool listOpened = false;
    bool firstItem = false;
    std::optional<QString> link;
    QString linkText;
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype lt = s.indexOf(QLatin1Char('<'), i);
        QString chunk = s.mid(i, (lt < 0 ? s.size() : lt) - i);
        chunk.replace(QLatin1String("&nbsp;"), QLatin1String(" "))
            .replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">"));
        if (!chunk.isEmpty() && !hidden) {
            if (link)
                linkText += chunk;
            else
                AddText(chunk);
        }
        if (lt < 0)
            break;
        // A '<' with no '>' after it takes the rest of the string as its tag, and the loop then
        // ends.
        const qsizetype gt = s.indexOf(QLatin1Char('>'), lt);
        const QString tag = gt < 0 ? s.mid(lt) : s.mid(lt, gt - lt + 1);
        i = gt < 0 ? s.size() : gt + 1;
        // Tags are matched case-insensitively; attribute values come from tag, which keeps its
        // case.
        const QString t = tag.toUpper();

        if (!t.startsWith(QLatin1String("</"))) {
            // "<B>" must match exactly, so it does not catch "<BR"; "<BR" is a prefix and also
            // takes "<BR/>".
            if (t == QLatin1String("<B>")) {
                AddBold(true);
            } else if (t.startsWith(QLatin1String("<BR"))) {
                AddNewLine();
            } else if (t == QLatin1String("<I>")) {
                AddItalic(true);
            } else if (t == QLatin1String("<U>")) {
                AddUnderLine(true);
            } else if (t.startsWith(QLatin1String("<UL"))) {
                // A symbol list in the colour value 7.
                StartBullet(false, QStringLiteral("Symbol"), 0, 7);
                listOpened = true;
                // Only the first <LI> after a list start adds no line break.
                firstItem = true;
            } else if (t == QLatin1String("<S>")) {
                AddStrikeOut(true);
            } else if (t.startsWith(QLatin1String("<LI"))) {
                if (!firstItem)
                    AddNewLine();
                firstItem = false;
            } else if (t.startsWith(QLatin1String("<A"))) {
                // An <A> tag without HREF leaves any open link as it is.
                if (const auto href = tagAttribute(tag, QLatin1String("HREF"))) {
                    link = *href;
                    linkText.clear();
                }
            } else if (t.startsWith(QLatin1String("<FONT"))) {
                if (const auto face = tagAttribute(tag, QLatin1String("FACE")))
                    AddFontName(*face);
                // The leading blank keeps "BGCOLOR" from matching; COLOR must follow a blank.
                if (const auto color = tagAttribute(tag, QLatin1String(" COLOR"))) {
                    if (color->startsWith(QLatin1Char('#')))
                        AddForeColor(HexToAlphaColor(color->mid(1).toUpper()));
                    else
                        AddForeColor(toolkitColorName(*color));
                }
                if (const auto size = tagAttribute(tag, QLatin1String("SIZE"))) {
                    bool ok = false;
                    const int n = size->toInt(&ok);
                    // Values 1 to 5 are taken as HTML steps, so SIZE=3 gives 24. Other positive
                    // values up to 3276 are doubled, so SIZE=10 gives 20. Any other value sets no
                    // size.
                    if (ok && n >= 1 && n <= 5)
                        AddFontSize(12 + 4 * n);
                    else if (ok && n > 0 && n <= 2 * 1638)
                        AddFontSize(n * 2);
                }
            } else if (t.startsWith(QLatin1String("<Z"))) {
                hidden = true;
            }
        } else if (t.startsWith(QLatin1String("</B"))) {
            AddBold(false);
        } else if (t.startsWith(QLatin1String("</I"))) {
            AddItalic(false);
        } else if (t.startsWith(QLatin1String("</U"))) {
            // With a list open, any "</U..." other than exactly "</U>" (such as "</UL>") ends the
            // bullet; "</U>" always ends underline.
            if (listOpened && t != QLatin1String("</U>"))
                EndBullet();
            else
                AddUnderLine(false);
        } else if (t.startsWith(QLatin1String("</S"))) {
            AddStrikeOut(false);
        } else if (t.startsWith(QLatin1String("</LI"))) {
            AddNewLine();
        } else if (t.startsWith(QLatin1String("</A"))) {
            // A stray end tag has no link to write.
            if (link) {
                // The link is written with all the text gathered since its start tag. The base
                // font is then restored, and the size is set only when it differs from FFontSize:
                // for a Size of 10.5 that is 21.
                AddHyperLink(*link, linkText, baseFont);
                AddFont(baseFont);
                const int size = text::roundToInt(double(baseFont.Size) * 2);
                if (size != FFontSize)
                    AddFontSize(size);
                // After the reset, text goes back to AddText.
                link.reset();
            }
        } else if (t.startsWith(QLatin1String("</F"))) {
            AddFont(baseFont);
        } else if (t.startsWith(QLatin1String("</Z"))) {
            hidden = false;
        }
    }
}

void TRTFEngine::AddRTF(const QString &S2)
{
    // The fragment's own tables, by the numbers its words use.
    const std::vector<QString> faces = fontTableFaces(S2);
    // Both tables are read from the whole fragment before its header is cut away below.
    const std::vector<TAlphaColor> colors = colorTableColors(S2);

    QString s = S2;
    if (s.contains(QLatin1String("{\\rtf1")) && s.contains(QLatin1String("\\viewkind"))) {
        const qsizetype at = s.indexOf(QLatin1String("\\viewkind"));
        // Everything up to "\viewkind" and the single character after it is dropped; for
        // "\viewkind4" that includes the 4.
        s.remove(0, at + 9 + 1);
    }
    if (s.startsWith(QLatin1String("\\uc1")))
        s.remove(0, 4);
    // The last '}' and anything after it are dropped: the closing brace of the document.
    if (const qsizetype last = s.lastIndexOf(QLatin1Char('}')); last >= 0)
        s.truncate(last);

    // Each control word is passed on, renumbered into the engine's tables, or dropped by returning
    // an empty string.
    auto settle = [&](const QString &W) -> QString {
        if (passesUnchanged(W, FStartTable))
            return W;
        // Trailing digits are split off, so "\cf12" gives word "\cf" and n 12. A word with no
        // digits fails toInt and is dropped.
        qsizetype digits = W.size();
        while (digits > 1 && W[digits - 1].isDigit())
            --digits;
        const QString word = W.left(digits);
        bool ok = false;
        const int n = W.mid(digits).toInt(&ok);
        if (!ok)
            return {};
        if (word == QLatin1String("\\cf") || word == QLatin1String("\\highlight")) {
            if (n < 0 || size_t(n) >= colors.size())
                return {};
            // The fragment's colour is added to the engine's table, and the number AddColor
            // returns replaces the old index: "\cf2" points at the same colour under the engine's
            // numbering.
            return word + QString::number(FRTFHeader.ColorTable().AddColor(colors[size_t(n)]));
        }
        if (word == QLatin1String("\\f") || word == QLatin1String("\\pnf")) {
            if (n < 0 || size_t(n) >= faces.size() || faces[size_t(n)].isEmpty())
                return {};
            // An out-of-range or unnamed font is dropped. Otherwise AddFont's returned string
            // replaces the whole word, not only its number.
            return FRTFHeader.FontTable().AddFont(faces[size_t(n)]);
        }
        // Sizes and indents keep their numbers; "\fi-360" splits into "\fi-" and 360 and passes.
        if (word == QLatin1String("\\fs") || word == QLatin1String("\\li") || word == QLatin1String("\\fi-"))
            return W;
        // Every other numbered word, such as "\lang1033", is dropped.
        return {};
    };

    QString out;
    out.reserve(s.size());
    QString word;
    bool inWord = false;
    auto endWord = [&] {
        if (inWord)
            out += settle(word);
        word.clear();
        inWord = false;
    };
    for (const QChar c : s) {
        // Blanks and braces end a word and are copied themselves; a backslash ends the previous
        // word and starts the next.
        if (c == QLatin1Char(' ') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            endWord();
            out += c;
        } else if (c == QLatin1Char('\\')) {
            endWord();
            word = c;
            inWord = true;
        } else if (inWord) {
            word += c;
        } else {
            out += c;
        }
    }
    // The final word has no delimiter after it, so it is settled here.
    endWord();
    // The translated text is appended directly to the engine's body.
    AppendDirect(out);
}

} // namespace qx::formats
