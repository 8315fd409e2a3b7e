/*
 * Reads a system font so it can be embedded in a PDF. The font initializer matches a face through
 * the provider the main initializer holds, reads the font file and picks the face inside a
 * collection. It then builds the character-to-glyph array and the widths scaled to 1000 units per
 * em, and finally subsets and compresses the font program. LoadFontTables runs ReadFontData
 * itself. InitializeFontFile needs the data that call leaves plus the used characters, and
 * CompressTTFData compresses whatever InitializeFontFile left.
 */
#include "pdf/GeneralPDFLibInitializer.h"

#include "platform/fonts/FontSubsetter.h"
#include "platform/fonts/TrueTypeReader.h"
#include "platform/text/Windows1252.h"

#include <algorithm>

namespace qx::pdf {

using namespace qx::fonts;

namespace {

// Subsetting flags of the font package: a plain subset, of a collection face.
constexpr uint16_t kFlagsSingleFont = 1;
constexpr uint16_t kFlagsCollectionFace = 5;

// One entry of a known collection family: its ASCII name, its optional native name and the face
// index it has in its collection.
struct TTCFace {
    const char *name;
    const char16_t *nativeName; // null when the family has none
    uint32_t index;
};

// Searched in order and the first name match decides, so a family listed twice would only ever
// give its first index.
const TTCFace kTTCFaces[] = {
    {"batang", u"바탕", 0},
    {"batangche", u"바탕체", 1},
    {"gungsuh", u"궁서", 2},
    {"gungsuhche", u"궁서체", 3},
    {"cambria", nullptr, 0},
    {"cambria math", nullptr, 1},
    {"gulim", u"굴림", 0},
    {"gulimche", u"굴림체", 1},
    {"dotum", u"돋움", 2},
    {"dotumche", u"돋움체", 3},
    {"mingliu", u"細明體", 0},
    {"pmingliu", u"新細明體", 1},
    {"mingliu_hkscs", u"細明體_hkscs", 2},
    {"mingliu-extb", u"細明體-extb", 0},
    {"pmingliu-extb", u"新細明體-extb", 1},
    {"mingliu_hkscs-extb", u"細明體-extb_hkscs", 2},
    {"ms gothic", u"ＭＳ ゴシック", 0},
    {"ms pgothic", u"ＭＳ Ｐゴシック", 1},
    {"ms ui gothic", nullptr, 2},
    {"ms mincho", u"ＭＳ 明朝", 0},
    {"ms pmincho", u"ＭＳ Ｐ明朝", 1},
    {"simsun", u"宋体", 0},
    {"nsimsun", u"新宋体", 1},
};

// Lowers only A to Z, leaving every other character as it is, so the result does not depend on the
// locale.
QString lowerAscii(QString text)
{
    for (QChar &ch : text)
        if (ch >= u'A' && ch <= u'Z')
            ch = QChar(ch.unicode() + (u'a' - u'A'));
    return text;
}

// Turns a font-unit advance into 1000-per-em units, rounding down: an advance of 1229 at 2048
// units per em gives 1229000 / 2048 = 600. A missing advance gives 0, the 64-bit product cannot
// overflow, and results are capped at 0xFFFF. Callers must pass a non-zero unitsPerEm;
// LoadFontTables returns before this when it is 0.
uint16_t scaledWidth(std::optional<uint16_t> advance, uint32_t unitsPerEm)
{
    const uint64_t w = uint64_t(advance.value_or(0)) * 1000 / unitsPerEm;
    return static_cast<uint16_t>(std::min<uint64_t>(w, 0xFFFF));
}

} // namespace

// Any code page not listed here gives 0.
int CodePageToCharSet(uint32_t ACodePage)
{
    switch (ACodePage) {
    case 874: return 222;
    case 932: return 128;
    case 936: return 134;
    case 949: return 129;
    case 1250: return 238;
    case 1251: return 204;
    case 1253: return 161;
    case 1254: return 162;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1258: return 163;
    default: return 0;
    }
}

std::optional<uint32_t> GetTTCFaceIndex(const QString &AFamilyName, uint32_t AFaceCount)
{
    // The name goes through Windows-1252 and back before ASCII lowering, so only its Windows-1252
    // form is compared with the table's names; native names are compared with the name as given.
    const QString ansiName = lowerAscii(qx::text::fromWindows1252(qx::text::toWindows1252(AFamilyName)));
    for (const TTCFace &face : kTTCFaces) {
        const bool named = ansiName == QLatin1String(face.name)
                           || (face.nativeName && AFamilyName == QStringView(face.nativeName));
        // The first matching entry ends the search: if its index is not below AFaceCount the
        // result is empty, even when a later entry would fit. For example, "Dotum" gives index 2,
        // but with only 2 faces it gives nothing.
        if (named)
            return face.index < AFaceCount ? std::optional(face.index) : std::nullopt;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------

TQxGeneralPDFLibInitializer::TQxGeneralPDFLibInitializer(std::shared_ptr<FontProvider> AFontProvider)
    : FFontProvider(AFontProvider ? std::move(AFontProvider) : systemFontProvider())
{
}

TQxGeneralPDFLibInitializer::~TQxGeneralPDFLibInitializer() = default;

// Appends to the list without clearing it, so entries already there stay ahead of these.
void TQxGeneralPDFLibInitializer::InitializeFontFallBackList(QStringList &AList) const
{
    AList << QStringLiteral("Tahoma") << QStringLiteral("SimSun") << QStringLiteral("Arial Unicode MS")
          << QStringLiteral("DejaVu Sans") << QStringLiteral("WenQuanYi Micro Hei");
}

// ---------------------------------------------------------------------------

TQxGeneralPDFLibFontInitializer::TQxGeneralPDFLibFontInitializer(TQxGeneralPDFLibInitializer *AMainInitializer,
                                                                 const QString &ABase, TFontStyles AStyle,
                                                                 float ASize)
    : FBase(ABase),
      FSize(ASize),
      FStyle(AStyle),
      FUsedCharArray(std::make_unique<TQxPDFGraphicsLibUsedFontCharArray>()),
      FMainInitializer(AMainInitializer)
{
    // Bold maps to weight 700 and everything else to 400; only these four style flags reach the
    // logical font.
    FLogFont.Weight = AStyle.testFlag(fsBold) ? 700 : 400;
    FLogFont.Italic = AStyle.testFlag(fsItalic);
    FLogFont.Underline = AStyle.testFlag(fsUnderline);
    FLogFont.StrikeOut = AStyle.testFlag(fsStrikeOut);
    FLogFont.CharSet = CodePageToCharSet(QxANSICodePage);
    FLogFont.FaceName = ABase;
    if (const FontProvider *provider = Provider())
        FFontFace = provider->matchFace({FLogFont.FaceName, FLogFont.Weight, FLogFont.Italic});
}

TQxGeneralPDFLibFontInitializer::~TQxGeneralPDFLibFontInitializer() = default;

// Null when there is no main initializer; every method that reads the font then does nothing, or
// returns defaults.
FontProvider *TQxGeneralPDFLibFontInitializer::Provider() const
{
    return FMainInitializer ? FMainInitializer->GetFontProvider() : nullptr;
}

// Returns default-constructed metrics when there is no provider or matched face, or when the
// provider has no metrics for the face.
TQxGeneralPDFLibFontMetrics TQxGeneralPDFLibFontInitializer::GetFontMetrics() const
{
    TQxGeneralPDFLibFontMetrics result;
    const FontProvider *provider = Provider();
    if (!provider || !FFontFace)
        return result;
    const auto m = provider->faceMetrics(*FFontFace);
    if (!m)
        return result;
    result.Ascent = m->ascent;
    result.CapHeight = m->capHeight;
    result.ItalicAngle = m->italicAngle;
    result.Descent = m->descent;
    result.FontBox = {m->boxLeft, m->boxTop, m->boxRight, m->boxBottom};
    result.Fixed = m->fixedPitch;
    result.TrueType = m->trueType;
    return result;
}

void TQxGeneralPDFLibFontInitializer::InitializeCharWidths()
{
    LoadFontTables();
}

// Clears every field first so a failed read leaves no data from an earlier font: FTTFSize stays at
// FontDataError and FTTFCreatePackage stays false.
void TQxGeneralPDFLibFontInitializer::ReadFontData()
{
    FTTFCreatePackage = false;
    FTTFData.clear();
    FTTFSize = FontDataError;
    FTTFlags = kFlagsSingleFont;
    FTTCIndex = 0;
    const FontProvider *provider = Provider();
    if (!provider || !FFontFace)
        return;
    std::optional<QByteArray> data = provider->readFontFile(*FFontFace);
    // A size of FontDataError or more is rejected because that value marks failure and the size
    // must fit in FTTFSize.
    if (!data || data->isEmpty() || data->size() >= qsizetype(FontDataError))
        return;
    FTTFSize = uint32_t(data->size());
    if (isCollection(*data)) {
        FTTFlags = kFlagsCollectionFace;
        // When the face count cannot be read, 1 is assumed, so only face index 0 is taken and the
        // name table is not consulted.
        const uint32_t count = collectionFaceCount(*data).value_or(1);
        // The font service names the face it matched; the table of known
        // collection families is the fall-back for an index it cannot have meant.
        if (FFontFace->faceIndex < count)
            FTTCIndex = FFontFace->faceIndex;
        else if (count >= 2)
            FTTCIndex = GetTTCFaceIndex(FBase, count).value_or(0);
    }
    FTTFData = std::move(*data);
    // Set only after data was read; InitializeFontFile does nothing without it.
    FTTFCreatePackage = true;
}

void TQxGeneralPDFLibFontInitializer::LoadFontTables()
{
    FCharArray = {};
    FCharWidths.clear();
    FUnitsPerEm = 0;
    ReadFontData();

    // Without a Unicode cmap in format 4 the char array and widths stay empty.
    const auto cmap = findTable(FTTFData, FTTCIndex, kTagCmap);
    const auto offset = cmap ? chooseUnicodeSubtable(*cmap) : std::nullopt;
    const auto table = offset ? readCmapFormat4(*cmap, *offset) : std::nullopt;
    if (!table)
        return;
    const auto head = findTable(FTTFData, FTTCIndex, kTagHead);
    const auto hmtx = findTable(FTTFData, FTTCIndex, kTagHmtx);
    const auto hhea = findTable(FTTFData, FTTCIndex, kTagHhea);
    const auto upem = head ? readUnitsPerEm(*head) : std::nullopt;
    const auto numberOfHMetrics = hhea ? readNumberOfHMetrics(*hhea) : std::nullopt;
    // Past this point codes and glyphs are filled, but widths are only set when units per em is
    // non-zero.
    if (!upem || !hmtx || !numberOfHMetrics)
        return;

    // Entry i of the char array and of the widths belong to the same cmap entry, so the two stay
    // the same length and in the same order.
    FCharArray.v.reserve(size_t(table->size()));
    FCharWidths.resize(size_t(table->size()));
    for (qsizetype i = 0; i < table->size(); ++i) {
        FCharArray.v.push_back(table->at(i).code);
        FCharWidths[size_t(i)].g = table->at(i).glyph;
    }
    FCharArray.c = int32_t(table->size());
    // Codes and glyphs are kept, but widths stay at their defaults, since scaledWidth would divide
    // by zero.
    if (*upem == 0)
        return;

    FUnitsPerEm = *upem;
    const HorizontalMetrics metrics(*hmtx, *numberOfHMetrics);
    // The advance of glyph 0 gives every entry's width when the font is fixed-width; otherwise
    // entries mapped to glyph 0 keep their default width.
    const uint16_t w0 = scaledWidth(metrics.advance(0), FUnitsPerEm);
    for (TQxPDFGraphicsLibFontCharWidth &entry : FCharWidths) {
        if (FIsFixedWidth)
            entry.w = w0;
        else if (entry.g != 0)
            entry.w = scaledWidth(metrics.advance(entry.g), FUnitsPerEm);
    }
}

// Needs ReadFontData to have succeeded and FUsedCharArray to hold the used codes; only codes from
// 0 to 0xFFFF are passed to the subsetter.
void TQxGeneralPDFLibFontInitializer::InitializeFontFile()
{
    const FontProvider *provider = Provider();
    if (!FTTFCreatePackage || !provider)
        return;
    QList<uint32_t> keep;
    for (const int32_t code : *FUsedCharArray)
        if (code >= 0 && code <= 0xFFFF)
            keep.append(uint32_t(code));
    // A failed or empty subset keeps the full font data, with a collection reduced to its face
    // below; if that extraction fails, the data becomes empty.
    if (auto subset = provider->subsetFace(FTTFData, FTTCIndex, keep); subset && !subset->isEmpty()) {
        FTTFData = std::move(*subset);
        return;
    }
    // A collection is no font program a PDF reader can take: only its face is.
    if (isCollection(FTTFData))
        FTTFData = extractFontFace(FTTFData, FTTCIndex).value_or(QByteArray());
}

// Replaces any earlier stream with the compressed current data, rewound to 0 so it is read from
// the start.
void TQxGeneralPDFLibFontInitializer::CompressTTFData()
{
    auto stream = std::make_unique<TStream>();
    stream->Write(CompressData(FTTFData));
    stream->SetPosition(0);
    FTTFDataStream = std::move(stream);
}

} // namespace qx::pdf
