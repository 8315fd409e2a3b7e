/*
 * Implements the header tables and the text escaping shared by the body, font names and field
 * arguments. Fonts and colours are deduplicated when added and are referred to by their position
 * counted from 0, while each list is new and is numbered from 1. Each table renders its own group
 * in GetText, which is empty while the table holds nothing, and TRTFHeader::GetText strings the
 * groups into the opening of the document.
 */
#include "richtext_formats/RTFEngineTables.h"

#include <charconv>

namespace qx::formats {

QString RTFEscapeText(const QString &AText)
{
    // Characters that go as they are: most of a text, copied in stretches.
    const auto plain = [](char16_t c) {
        // Plain means a single byte that is neither one of RTF's special characters nor a line
        // end.
        return c < 256 && c != u'\\' && c != u'{' && c != u'}' && c != u'\r' && c != u'\n';
    };
    const QChar *const text = AText.constData();
    const qsizetype length = AText.size();
    qsizetype i = 0;
    while (i < length && plain(text[i].unicode()))
        ++i;
    // Text with nothing to escape is returned as it is, with no copy made.
    if (i == length)
        return AText;
    QString out;
    out.reserve(length + length / 8);
    out.append(text, i);
    while (i < length) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'\\': out += QLatin1String("\\\\"); break;
        case u'{': out += QLatin1String("\\{"); break;
        case u'}': out += QLatin1String("\\}"); break;
        // A CR becomes a paragraph mark and an LF is dropped, so CR LF gives one \par and a lone
        // LF gives nothing.
        case u'\r': out += QLatin1String("\\par "); break;
        case u'\n': break;
        default:
            if (c >= 256) {
                // The Unicode word, its decimal code and the stand-in
                // character, made in place.
                char word[16] = "\\u";
                char *end = std::to_chars(word + 2, word + sizeof word - 1, unsigned(c)).ptr;
                *end++ = 'G';
                out += QLatin1StringView(word, end - word);
            } else {
                out += QChar(c);
            }
            break;
        }
        ++i;
        // The plain stretch after the escaped character is copied in one append.
        const qsizetype from = i;
        while (i < length && plain(text[i].unicode()))
            ++i;
        out.append(text + from, i - from);
    }
    return out;
}

TFontItem &TFontCollection::Add()
{
    return FItems.emplace_back();
}

TFontItem &TFontCollection::Insert(int AIndex)
{
    // The index is clamped: a negative one inserts first, and one past Count appends.
    const auto at = FItems.begin() + std::clamp(AIndex, 0, Count());
    return *FItems.emplace(at);
}

int TFontCollection::IndexOf(const QString &AFaceName) const
{
    // Linear and case-insensitive, so "Arial" and "arial" share one entry.
    for (int i = 0; i < Count(); ++i)
        if (FItems[size_t(i)].FaceName().compare(AFaceName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString TFontTable::AddFont(const QString &AFaceName)
{
    // Example: with two faces present, a new face becomes \f2, and a repeated face returns its
    // earlier code.
    int index = FFonts.IndexOf(AFaceName);
    if (index < 0) {
        FFonts.Add().SetFaceName(AFaceName);
        index = FFonts.Count() - 1;
    }
    return QLatin1String("\\f") + QString::number(index);
}

QString TFontTable::GetText() const
{
    if (FFonts.Count() == 0)
        return {};
    QString s = QStringLiteral("{\\fonttbl");
    // A face name from a document could hold "}" or "\" and end the table
    // early, so it is escaped like body text.
    for (int i = 0; i < FFonts.Count(); ++i)
        s += QStringLiteral("{\\f%1\\fnil %2;}").arg(i).arg(RTFEscapeText(FFonts.GetItem(i).FaceName()));
    return s + QLatin1Char('}');
}

int TColorTable::AddColor(TAlphaColor AClr)
{
    // Alpha is dropped and the bytes are swapped to BGR: 0xFF112233 gives rgb 0x112233, bgr
    // 0x332211 and key "$00332211".
    const quint32 rgb = AClr & 0x00FFFFFFu;
    const quint32 bgr = ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
    const QString key = QStringLiteral("$%1").arg(bgr, 8, 16, QLatin1Char('0'));
    // Linear search of the keys; the same RGB always gets the index of its first entry.
    int index = int(FColorList.indexOf(key));
    if (index < 0) {
        FColorList.append(key);
        index = int(FColorList.size()) - 1;
    }
    return index;
}

QString TColorTable::GetText() const
{
    if (FColorList.isEmpty())
        return {};
    QString s = QStringLiteral("{\\colortbl ");
    for (const QString &key : FColorList) {
        // The key is read back: from bgr 0x332211, red is 0x11 (17), green 0x22 (34) and blue 0x33
        // (51).
        const quint32 bgr = key.mid(1).toUInt(nullptr, 16);
        s += QStringLiteral("\\red%1\\green%2\\blue%3;")
                 .arg(bgr & 0xFFu)
                 .arg((bgr >> 8) & 0xFFu)
                 .arg((bgr >> 16) & 0xFFu);
    }
    return s + QLatin1Char('}');
}

int TListTable::AddList(const QString &ABullet)
{
    FLists.append(ABullet);
    // The size after appending, so the first list is 1, matching the listid and \ls numbers
    // GetText writes.
    return int(FLists.size());
}

// One list table and one override table hold every list: a reader may take
// only one of each, and some word processors fail on a second (one aborts
// on any document of two lists or more).
QString TListTable::GetText() const
{
    if (FLists.isEmpty())
        return {};
    QString s = QStringLiteral("{\\*\\listtable");
    QString overrides = QStringLiteral("{\\*\\listoverridetable");
    for (int i = 0; i < FLists.size(); ++i) {
        const QString n = QString::number(i + 1);
        const QString &code = FLists[i];
        s += QLatin1String("{\\list\\listtemplateid") + n + QLatin1String("\\listhybrid");
        // '00 gives a decimal level ("1.", "2."); any other code gives a level text of that single
        // character.
        if (code == QLatin1String("'00")) {
            s += QLatin1String("{\\listlevel\\levelnfc0\\levelnfcn0\\leveljc0\\leveljcn0\\levelfollow0"
                               "\\levelstartat1\\levelspace360\\levelindent0{\\*\\levelmarker \\{decimal\\}.}"
                               "{\\leveltext\\leveltemplateid1\\'02\\'00.;}{\\levelnumbers\\'01;}");
        } else {
            s += QLatin1String("{\\listlevel\\levelnfc23\\levelnfcn23\\leveljc0\\leveljcn0\\levelfollow0"
                               "\\levelstartat1\\levelspace360\\levelindent0{\\*\\levelmarker \\{check\\}}"
                               "{\\leveltext\\leveltemplateid")
                + n + QLatin1String("\\'01\\") + code + QLatin1String(";}{\\levelnumbers;}");
        }
        s += QLatin1String("\\fi-360\\li720\\lin720 }{\\listname ;}\\listid") + n + QLatin1String("}");
        // Each list gets one override with the same number, so \ls n in the body names list n.
        overrides += QLatin1String("{\\listoverride\\listid") + n + QLatin1String("\\listoverridecount0\\ls") + n
            + QLatin1String("}");
    }
    return s + QLatin1String("}") + overrides + QLatin1String("}");
}

QString TRTFHeader::GetText() const
{
    return QLatin1String("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033") + FFontTable.GetText()
        + FColorTable.GetText() + FListTable.GetText() + QLatin1String("\\viewkind")
        + QString::number(FViewKind) + QLatin1String("\\uc1");
}

} // namespace qx::formats
