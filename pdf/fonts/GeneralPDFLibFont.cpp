/*
 * Writes a font and its companion PDF objects: the font dictionary, its descriptor, the embedded
 * font file, the descendant CID font, the ToUnicode CMap and the CIDSet. InitializeFontData copies
 * the metrics and character table from the font initializer, and the writers later print them. The
 * used characters, filtered through the character table by ForEachMappedUsedChar, drive the
 * widths, the glyph ranges, the ToUnicode map and the CIDSet bits. FUnicode chooses a composite
 * Type0 font whose codes are glyph ids; otherwise a simple TrueType font with WinAnsi encoding is
 * written. Companions reach the font's fields through FFont, and their IsInactive checks decide
 * which references appear.
 */
#include "pdf/fonts/GeneralPDFLibFont.h"

#include "pdf/writer/GeneralPDFLib.h"
#include "pdf/writer/PDFGraphicsLibOutputWriter.h"
#include "pdf/writer/VisualText.h"

#include <QSet>

#include <algorithm>
#include <limits>

namespace qx::pdf {

namespace {

using TStream = TQxPDFGraphicsLibOutputWriterStream;

QString Reference(const TQxGeneralPDFLibObject *AObject)
{
    // An indirect reference with generation 0; object 12 gives "12 0 R".
    return QString::number(AObject->Number()) + QStringLiteral(" 0 R");
}

void WriteDeflatedObject(TQxGeneralPDFLibObject &AObject, TQxPDFGraphicsLibOutputWriter &AOutput,
                         QByteArray AData)
{
    // The data is queued for compression with CompressLater and then written as a stream object
    // tagged FlateDecode.
    AObject.WriteCompressedStreamObject(AOutput, AOutput.CompressLater(std::move(AData)),
                                        QStringLiteral("/Filter/FlateDecode"));
}

// The characters a drawn character stands for: the letters of an Arabic
// joined form or ligature (as typed, or as the drawing made them), else the
// character itself. A reader sets out the characters of one glyph from left
// to right and then turns a right-to-left line as a whole, so a ligature's
// letters, which stand right to left, are named in that order.
QString TypedCharacters(char32_t ACode)
{
    // QChar::fromUcs4 yields one or two UTF-16 units, so a character beyond U+FFFF becomes its
    // surrogate pair.
    const QString character = QStringView(QChar::fromUcs4(ACode)).toString();
    if (!IsArabicPresentationForm(ACode))
        return character;
    // The compatibility forms of the isolated marks bring a blank along.
    QString letters = character.normalized(QString::NormalizationForm_KC).remove(u' ');
    // A form that normalises to nothing but blanks keeps the drawn character itself.
    if (letters.isEmpty())
        return character;
    const QList<uint> codes = letters.toUcs4();
    letters.clear();
    // Code points, not UTF-16 units, are reversed, so a surrogate pair stays in order; letters abc
    // come out as cba.
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        letters += QChar::fromUcs4(*code);
    return letters;
}

bool IsRegularNameByte(unsigned char AByte)
{
    // Only printable ASCII from 0x21 to 0x7E may stand bare in a name. Blanks, controls and bytes
    // above 0x7E are escaped, and so are the listed delimiters and '#' itself.
    if (AByte < 0x21 || AByte > 0x7E)
        return false;
    return !QByteArrayView("#()<>[]{}/%").contains(char(AByte));
}

} // namespace

QString PDFFontNameEscaped(const QString &AValue)
{
    QString result;
    // Works on UTF-8 bytes, so a non-ASCII letter becomes several escapes: é, bytes C3 A9, gives
    // "#C3#A9", and a blank gives "#20".
    for (const char ch : AValue.toUtf8()) {
        const auto byte = static_cast<unsigned char>(ch);
        if (IsRegularNameByte(byte))
            result += QChar(byte);
        else
            result += QStringLiteral("#%1").arg(byte, 2, 16, QChar(u'0')).toUpper();
    }
    return result;
}

// ---------------------------------------------------------------------------
// Font

TQxGeneralPDFLibFont::TQxGeneralPDFLibFont(TQxGeneralPDFLib *APDFLib, TQxGeneralPDFLibInitializer *AMainInitializer,
                                           const QString &ABase, const QString &AName, float ASize, TFontStyles AStyle)
    : TQxGeneralPDFLibObject(APDFLib),
      FSize(ASize),
      FName(AName),
      FStyle(AStyle),
      FBase(ABase),
      FInitializer(std::make_unique<TQxGeneralPDFLibFontInitializer>(AMainInitializer, ABase, AStyle, ASize)),
      FCharTable(FInitializer->GetCharTable())
{
}

TQxGeneralPDFLibFont::~TQxGeneralPDFLibFont() = default;

void TQxGeneralPDFLibFont::InitializeFontData()
{
    const TQxGeneralPDFLibFontMetrics metrics = FInitializer->GetFontMetrics();
    FAscent = metrics.Ascent;
    FCapHeight = metrics.CapHeight;
    FItalicAngle = metrics.ItalicAngle;
    FDescent = metrics.Descent;
    FBox = metrics.FontBox;
    FTrueType = metrics.TrueType;
    FOpenTypeCFF = metrics.OpenTypeCFF;
    FInitializer->SetIsFixedWidth(metrics.Fixed);
    FInitializer->InitializeCharWidths();
    // Read again after InitializeCharWidths, so FCharTable is whatever the initializer holds once
    // the widths exist.
    FCharTable = FInitializer->GetCharTable();
    // The units per em arrive unsigned 32-bit and are clamped to the int maximum, so the cast
    // cannot wrap to a negative value.
    FUnitsPerEm = static_cast<int>(std::min<uint32_t>(FInitializer->GetUnitsPerEm(), std::numeric_limits<int>::max()));
}

char32_t TQxGeneralPDFLibFont::MissingChar(const QString &AText) const
{
    for (qsizetype i = 0; i < AText.size();) {
        const char32_t code = NextCodePoint(AText, i);
        // Codes 0 to 31 are never reported. The result is 0 when every other character has an
        // entry, so 0 means nothing is missing.
        if (code > 31 && !FCharTable->Contains(code))
            return code;
    }
    return 0;
}

template <class F>
void TQxGeneralPDFLibFont::ForEachMappedUsedChar(F AFunction) const
{
    for (const int32_t code : UsedChars()) {
        // Negative codes and codes without a table entry are skipped, so every callback gets a
        // real width and glyph.
        if (code < 0)
            continue;
        if (const TQxPDFGraphicsLibFontCharWidth *entry = FCharTable->Find(static_cast<char32_t>(code)))
            AFunction(code, *entry);
    }
}

int TQxGeneralPDFLibFont::FirstChar() const
{
    return UsedChars().IsEmpty() ? 0 : UsedChars().First();
}

int TQxGeneralPDFLibFont::LastChar() const
{
    return UsedChars().IsEmpty() ? 0 : UsedChars().Last();
}

QString TQxGeneralPDFLibFont::WidthsAsString() const
{
    // With no used characters, FirstChar and LastChar are both 0, and the single width 0 matches
    // that one-code range.
    if (UsedChars().IsEmpty())
        return QStringLiteral("0");
    const int first = FirstChar();
    // Indexed by code minus the first code, so First and Last must be the lowest and highest used
    // codes. For example, used codes 65 and 67 with widths 722 and 667 give "722 0 667", because
    // unused 66 stays 0.
    std::vector<int> widths(static_cast<size_t>(LastChar() - first + 1), 0);
    ForEachMappedUsedChar([&](int32_t ACode, const TQxPDFGraphicsLibFontCharWidth &AWidth) {
        widths[static_cast<size_t>(ACode - first)] = AWidth.w;
    });
    QString text;
    for (const int width : widths) {
        if (!text.isEmpty())
            text += u' ';
        text += QString::number(width);
    }
    return text;
}

QString TQxGeneralPDFLibFont::CIDWidths() const
{
    QStringList entries;
    ForEachMappedUsedChar([&](int32_t, const TQxPDFGraphicsLibFontCharWidth &AWidth) {
        // One glyph[width] group per mapped character, for example "36[722] 38[667]".
        entries << QString::number(AWidth.g) + u'[' + QString::number(AWidth.w) + u']';
    });
    return entries.join(u' ');
}

bool TQxGeneralPDFLibFont::EmbedsBareCFF() const
{
    return FOpenTypeCFF && PDFLib() && PDFLib()->GetPDFStandard() == pdfA1;
}

QString TQxGeneralPDFLibFont::FontBoxAsString() const
{
    return QStringLiteral("%1 %2 %3 %4").arg(FBox.Left).arg(FBox.Bottom).arg(FBox.Right).arg(FBox.Top);
}

QString TQxGeneralPDFLibFont::ToUnicodeCMap() const
{
    // A bfchar block may hold at most 100 entries.
    constexpr qsizetype kBlockSize = 100;
    QStringList entries;
    QString codeSpace;
    if (FUnicode) {
        // The codes of a composite font are glyph ids.
        codeSpace = QStringLiteral("<0000> <FFFF>");
        // A character beyond U+FFFF maps to its UTF-16 pair; a joined form
        // to the letters typed. A glyph two characters share, such as a
        // letter and its isolated form, is named once.
        QSet<QString> named;
        ForEachMappedUsedChar([&](int32_t ACode, const TQxPDFGraphicsLibFontCharWidth &AWidth) {
            QString target;
            for (const QChar unit : TypedCharacters(static_cast<char32_t>(ACode)))
                target += TQxPDFGraphicsLibOutputWriter::AddHex4(unit.unicode());
            const QString entry =
                u'<' + TQxPDFGraphicsLibOutputWriter::AddHex4(AWidth.g) + QStringLiteral("><") + target + u'>';
            // Duplicates are found by comparing the whole entry, so a glyph shared by two
            // characters is dropped only when both name the same letters.
            if (!named.contains(entry)) {
                named.insert(entry);
                entries << entry;
            }
        });
    } else {
        // A simple font is only ever given ASCII text, written byte for byte,
        // so each code stands for its own character, glyph or no glyph.
        codeSpace = QStringLiteral("<00> <FF>");
        for (const int32_t code : UsedChars()) {
            // Codes above 0x7F are left out. 'A', code 0x41, gives "<41><0041>", because AddHex4
            // writes four digits and right(2) keeps the one-byte code.
            if (code < 0 || code > 0x7F)
                continue;
            entries << u'<' + TQxPDFGraphicsLibOutputWriter::AddHex4(static_cast<uint16_t>(code)).right(2)
                           + QStringLiteral("><")
                           + TQxPDFGraphicsLibOutputWriter::AddHex4(static_cast<uint16_t>(code)) + u'>';
        }
    }

    // The resource name serves both as the Registry and, with "+0", as the CMap name.
    const QString name = ResourceNameWithoutSlash();
    QString text = QStringLiteral("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n/CIDSystemInfo\n<<\n"
                                  "/Registry (")
                   + name + QStringLiteral("+0)\n/Ordering (UCS)\n/Supplement 0\n>> def\n/CMapName /") + name
                   + QStringLiteral("+0 def\n/CMapType 2 def\n1 begincodespacerange\n") + codeSpace
                   + QStringLiteral("\nendcodespacerange\n");
    // Entries go out in blocks: 250 entries become blocks of 100, 100 and 50, each headed by its
    // own count.
    for (qsizetype start = 0; start < entries.size(); start += kBlockSize) {
        const QStringList block = entries.mid(start, kBlockSize);
        text += QString::number(block.size()) + QStringLiteral(" beginbfchar\n") + block.join(u'\n')
                + QStringLiteral("\nendbfchar\n");
    }
    text += QStringLiteral("endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend");
    return text;
}

QByteArray TQxGeneralPDFLibFont::CIDSetBits() const
{
    // Glyph 0 is always marked, and it keeps the vector non-empty so max_element below always has
    // an element.
    std::vector<uint16_t> glyphs{0};
    ForEachMappedUsedChar([&](int32_t, const TQxPDFGraphicsLibFontCharWidth &AWidth) { glyphs.push_back(AWidth.g); });
    const uint16_t last = *std::max_element(glyphs.begin(), glyphs.end());
    QByteArray bits(last / 8 + 1, '\0');
    for (const uint16_t glyph : glyphs)
        bits[glyph / 8] = static_cast<char>(static_cast<unsigned char>(bits[glyph / 8]) | (0x80u >> (glyph % 8)));
    return bits;
}

void TQxGeneralPDFLibFont::Write(TQxPDFGraphicsLibOutputWriter &AOutput)
{
    QString text = QStringLiteral("/Type/Font/BaseFont/") + PDFFontNameEscaped(FName);
    // A Unicode font is composite with two-byte glyph-id codes; otherwise it is a simple TrueType
    // font with one-byte WinAnsi codes, and only that kind carries FirstChar, LastChar and Widths.
    text += FUnicode ? QStringLiteral("/Subtype/Type0/Encoding/Identity-H")
                     : QStringLiteral("/Subtype/TrueType/Encoding/WinAnsiEncoding");
    // Companions that were never created are simply not referenced.
    if (FFontDescriptor)
        text += QStringLiteral("/FontDescriptor ") + Reference(FFontDescriptor);
    text += QStringLiteral("/Name") + ResourceName();
    if (FFontDescendant)
        text += QStringLiteral("/DescendantFonts[") + Reference(FFontDescendant) + u']';
    if (!FUnicode)
        text += QStringLiteral("/FirstChar ") + FirstCharAsString() + QStringLiteral("/LastChar ") + LastCharAsString()
                + QStringLiteral("/Widths[") + WidthsAsString() + u']';
    // Every font carries its map, embedded or not, so that text extraction
    // never has to guess: the codes of a composite font are glyph ids.
    if (FFontUnicode)
        text += QStringLiteral("/ToUnicode ") + Reference(FFontUnicode);
    // The dictionary is built completely first, so the object body is written in one piece between
    // BeginObject and EndObject.
    BeginObject(AOutput);
    AOutput.WriteString(text);
    EndObject(AOutput);
}

// ---------------------------------------------------------------------------
// Companions

void TQxGeneralPDFLibFontDescriptor::Write(TQxPDFGraphicsLibOutputWriter &AOutput)
{
    QString text = QStringLiteral("/Type/FontDescriptor/FontName/") + PDFFontNameEscaped(FFont->FName)
                   + QStringLiteral("/Ascent %1/CapHeight %2/Descent %3/ItalicAngle %4")
                         .arg(FFont->FAscent)
                         .arg(FFont->FCapHeight)
                         .arg(FFont->FDescent)
                         .arg(FFont->FItalicAngle)
                   + QStringLiteral("/StemV 87/Flags 32/MissingWidth 600/FontBBox[") + FFont->FontBoxAsString() + u']';
    // Only an active font file is referenced: FontFile3 for CFF outlines, FontFile2 for TrueType
    // outlines.
    if (FFont->FFontFile && !FFont->FFontFile->IsInactive())
        text += (FFont->FOpenTypeCFF ? QStringLiteral("/FontFile3 ") : QStringLiteral("/FontFile2 "))
                + Reference(FFont->FFontFile);
    if (FFont->FFontCIDSet && !FFont->FFontCIDSet->IsInactive())
        text += QStringLiteral("/CIDSet ") + Reference(FFont->FFontCIDSet);
    BeginObject(AOutput);
    AOutput.WriteString(text);
    EndObject(AOutput);
}

bool TQxGeneralPDFLibFontFile::IsInactive() const
{
    // A font file is written only when embedding is on, a library is present and the initializer
    // holds font data.
    return TQxGeneralPDFLibFontCompanion::IsInactive() || !PDFLib() || !PDFLib()->GetEmbedFonts()
           || FFont->Initializer().GetTTFDataLength() == 0;
}

void TQxGeneralPDFLibFontFile::Write(TQxPDFGraphicsLibOutputWriter &AOutput)
{
    TQxGeneralPDFLibFontInitializer &initializer = FFont->Initializer();
    // The uncompressed length, used as /Length1 only for TrueType data.
    const qint64 length1 = initializer.GetTTFDataLength();
    // Usually under way since the font was cut down.
    std::shared_ptr<TQxPDFDeflateQueue::TJob> data = initializer.TakeTTFDataCompression();
    // When no compression job was started earlier, the data is queued now.
    if (!data)
        data = AOutput.CompressLater(initializer.GetTTFData());
    const QString dictionary =
        !FFont->FOpenTypeCFF  ? QStringLiteral("/Length1 %1").arg(length1)
        : FFont->EmbedsBareCFF() ? QStringLiteral("/Subtype/CIDFontType0C")
                                 : QStringLiteral("/Subtype/OpenType");
    WriteCompressedStreamObject(AOutput, std::move(data), dictionary + QStringLiteral("/Filter/FlateDecode"));
}

void TQxGeneralPDFLibFontDescendant::Write(TQxPDFGraphicsLibOutputWriter &AOutput)
{
    QString text = FFont->FOpenTypeCFF ? QStringLiteral("/Type/Font/Subtype/CIDFontType0")
                                       : QStringLiteral("/Type/Font/Subtype/CIDFontType2");
    // The identity CID-to-glyph map is written only for TrueType outlines under PDF/A-1.
    if (PDFLib() && PDFLib()->GetPDFStandard() == pdfA1 && !FFont->FOpenTypeCFF)
        text += QStringLiteral("/CIDToGIDMap/Identity");
    text += QStringLiteral("/BaseFont/") + PDFFontNameEscaped(FFont->FName)
            + QStringLiteral("/CIDSystemInfo<</Supplement 0/Ordering(Identity)/Registry(Adobe)>>/DW 600/W[")
            + FFont->CIDWidths() + u']';
    if (FFont->FFontDescriptor)
        text += QStringLiteral("/FontDescriptor ") + Reference(FFont->FFontDescriptor);
    BeginObject(AOutput);
    AOutput.WriteString(text);
    EndObject(AOutput);
}

void TQxGeneralPDFLibFontUnicode::Write(TQxPDFGraphicsLibOutputWriter &AOutput)
{
    // The CMap text is built at write time from the used characters as they stand at that moment.
    WriteDeflatedObject(*this, AOutput, FFont->ToUnicodeCMap().toLatin1());
}

bool TQxGeneralPDFLibFontCIDSet::IsInactive() const
{
    // A CIDSet describes the glyphs of an embedded file, so it is inactive whenever the font file
    // is missing or inactive.
    return TQxGeneralPDFLibFontCompanion::IsInactive() || !FFont->FFontFile || FFont->FFontFile->IsInactive();
}

void TQxGeneralPDFLibFontCIDSet::Write(TQxPDFGraphicsLibOutputWriter &AOutput)
{
    WriteDeflatedObject(*this, AOutput, FFont->CIDSetBits());
}

} // namespace qx::pdf
