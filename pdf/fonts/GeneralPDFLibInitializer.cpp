/*
 * Gives the PDF writer the data of the system font faces it draws with.
 * TQxGeneralPDFLibInitializer sits in front of a font provider and keeps each answer it gets:
 * whether a family is installed, the face matched for a request, the face metrics, the file bytes
 * and the character tables. Each PDF font has a TQxGeneralPDFLibFontInitializer. Its constructor
 * matches a face, and LoadFontTables reads the file and gets a character table shared with every
 * font of the same face and width mode. When the document ends, the file is subset (either on this
 * thread, or through ConcurrentSubsetWork and then ApplySubset), may be cut down to its CFF
 * program, and is then compressed.
 */
#include "pdf/fonts/GeneralPDFLibInitializer.h"

#include "platform/fonts/FontSubsetter.h"
#include "platform/fonts/FreeTypeMetrics.h"
#include "platform/fonts/TrueTypeReader.h"
#include "platform/text/Windows1252.h"

#include <algorithm>

namespace qx::pdf {

using namespace qx::fonts;

namespace {

// Subsetting flags of the font package: a plain subset, of a collection face.
constexpr uint16_t kFlagsSingleFont = 1;
constexpr uint16_t kFlagsCollectionFace = 5;

// One family stored in a collection file and the face index it has there. A family is matched by
// its lower-case ASCII name or by its second name, which is compared exactly as given.
struct TTCFace {
    const char *name;
    const char16_t *nativeName; // null when the family has none
    uint32_t index;
};

// Searched in order, and the first entry whose name matches wins; GetTTCFaceIndex checks the index
// against the file's face count.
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

// Only A to Z are folded, so the result can equal the table's lower-case names while letters
// outside ASCII stay as they are.
QString lowerAscii(QString text)
{
    for (QChar &ch : text)
        if (ch >= u'A' && ch <= u'Z')
            ch = QChar(ch.unicode() + (u'a' - u'A'));
    return text;
}

// Advance to 1/1000 em: an advance of 1024 with 2048 units per em gives 500. A missing advance
// gives 0, and the result is clamped to 0xFFFF. The caller must pass a nonzero unitsPerEm.
uint16_t scaledWidth(std::optional<uint16_t> advance, uint32_t unitsPerEm)
{
    const uint64_t w = uint64_t(advance.value_or(0)) * 1000 / unitsPerEm;
    return static_cast<uint16_t>(std::min<uint64_t>(w, 0xFFFF));
}

} // namespace

// Any code page not listed, 1252 among them, gives 0.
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

// The name is passed through Windows-1252 and back before it is lowered, so only its ASCII form is
// compared with the table. For example, "MS PGothic" becomes "ms pgothic", which gives 1 when the
// file has at least two faces and nullopt when it has one.
std::optional<uint32_t> GetTTCFaceIndex(const QString &AFamilyName, uint32_t AFaceCount)
{
    const QString ansiName = lowerAscii(qx::text::fromWindows1252(qx::text::toWindows1252(AFamilyName)));
    for (const TTCFace &face : kTTCFaces) {
        const bool named = ansiName == QLatin1String(face.name)
                           || (face.nativeName && AFamilyName == QStringView(face.nativeName));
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

// Appends without clearing; the fall-back walk tries the families in this order.
void TQxGeneralPDFLibInitializer::InitializeFontFallBackList(QStringList &AList) const
{
    AList << QStringLiteral("Tahoma") << QStringLiteral("SimSun") << QStringLiteral("Arial Unicode MS")
          << QStringLiteral("DejaVu Sans") << QStringLiteral("WenQuanYi Micro Hei");
}

// No as well as yes is kept. Without a provider the answer is false, and that is kept too.
bool TQxGeneralPDFLibInitializer::IsFamilyInstalled(const QString &AFamily) const
{
    const auto found = FInstalled.constFind(AFamily);
    if (found != FInstalled.cend())
        return *found;
    const bool installed = FFontProvider && FFontProvider->isFamilyInstalled(AFamily);
    FInstalled.insert(AFamily, installed);
    return installed;
}

// Keyed by family, weight and italic. A failed match is kept as nullopt, so it is not asked for
// again.
std::optional<FontFaceLocation> TQxGeneralPDFLibInitializer::MatchFace(const FontRequest &ARequest) const
{
    const QString key = QStringLiteral("%1|%2|%3").arg(ARequest.family).arg(ARequest.weight).arg(ARequest.italic);
    const auto found = FMatches.constFind(key);
    if (found != FMatches.cend())
        return *found;
    const std::optional<FontFaceLocation> face = FFontProvider ? FFontProvider->matchFace(ARequest) : std::nullopt;
    FMatches.insert(key, face);
    return face;
}

namespace {

// The face index is part of the key, so the faces of one collection file get entries of their own.
QString FaceKey(const FontFaceLocation &AFace)
{
    return AFace.filePath + u'|' + QString::number(AFace.faceIndex);
}

// The character table of one face, its widths scaled to 1/1000 em; empty
// when the face has no usable Unicode cmap. The glyph of each entry is the
// code a PDF names it by: its glyph id, or its CID in a CID-keyed CFF face.
TQxPDFGraphicsLibFontCharTable *BuildCharTable(const QByteArray &AFile, uint32_t ATTCIndex, bool AFixedWidth,
                                              uint32_t &AUnitsPerEm)
{
    // Reset first, so every early return below reports 0 units per em.
    AUnitsPerEm = 0;
    const auto cmap = findTable(AFile, ATTCIndex, kTagCmap);
    const auto table = cmap ? readUnicodeCharMap(*cmap) : std::nullopt;
    // An empty table rather than null: callers always get an object to dereference.
    if (!table)
        return new TQxPDFGraphicsLibFontCharTable;
    const auto head = findTable(AFile, ATTCIndex, kTagHead);
    const auto hmtx = findTable(AFile, ATTCIndex, kTagHmtx);
    const auto hhea = findTable(AFile, ATTCIndex, kTagHhea);
    const auto upem = head ? readUnitsPerEm(*head) : std::nullopt;
    const auto numberOfHMetrics = hhea ? readNumberOfHMetrics(*hhea) : std::nullopt;
    if (!upem || !hmtx || !numberOfHMetrics)
        return new TQxPDFGraphicsLibFontCharTable;

    TQxPDFGraphicsLibFontCharArray chars;
    // One width entry per cmap entry, at the same index as its character in chars.
    TQxPDFGraphicsLibFontCharWidths widths(size_t(table->size()));
    chars.v.reserve(size_t(table->size()));
    for (qsizetype i = 0; i < table->size(); ++i) {
        chars.v.push_back(table->at(i).code);
        widths[size_t(i)].g = table->at(i).glyph;
    }
    chars.c = int32_t(table->size());
    // With 0 units per em every width is left unset and AUnitsPerEm stays 0, which keeps
    // scaledWidth from dividing by zero.
    if (*upem != 0) {
        AUnitsPerEm = *upem;
        const HorizontalMetrics metrics(*hmtx, *numberOfHMetrics);
        // A fixed-width face gives every entry glyph 0's advance; in a proportional face, entries
        // mapped to glyph 0 get no width here.
        const uint16_t w0 = scaledWidth(metrics.advance(0), AUnitsPerEm);
        for (TQxPDFGraphicsLibFontCharWidth &entry : widths) {
            if (AFixedWidth)
                entry.w = w0;
            else if (entry.g != 0)
                entry.w = scaledWidth(metrics.advance(entry.g), AUnitsPerEm);
        }
    }
    // Glyph ids become CIDs only after the widths are read, because hmtx is indexed by glyph id. A
    // glyph id past the end of the CID list becomes 0.
    if (findTable(AFile, ATTCIndex, kTagCff)) {
        if (const auto cids = readGlyphCIDs(AFile, ATTCIndex)) {
            for (TQxPDFGraphicsLibFontCharWidth &entry : widths)
                entry.g = entry.g < cids->size() ? (*cids)[entry.g] : 0;
        }
    }
    // The caller owns the new table; FaceCharTable puts it in a shared pointer.
    return new TQxPDFGraphicsLibFontCharTable(std::move(chars), std::move(widths));
}

} // namespace

// Kept per file and face index, with failures kept as nullopt.
std::optional<FontFaceMetrics> TQxGeneralPDFLibInitializer::FaceMetrics(const FontFaceLocation &AFace) const
{
    const QString key = FaceKey(AFace);
    const auto found = FMetrics.constFind(key);
    if (found != FMetrics.cend())
        return *found;
    const std::optional<FontFaceMetrics> metrics = FFontProvider ? FFontProvider->faceMetrics(AFace) : std::nullopt;
    FMetrics.insert(key, metrics);
    return metrics;
}

// The whole file is read once per path and shared by all faces of a collection; ReadFontData picks
// the face inside it.
std::optional<QByteArray> TQxGeneralPDFLibInitializer::FontFile(const QString &APath) const
{
    const auto found = FFiles.constFind(APath);
    if (found != FFiles.cend())
        return *found;
    const std::optional<QByteArray> file =
        FFontProvider ? FFontProvider->readFontFile(FontFaceLocation{APath, 0}) : std::nullopt;
    FFiles.insert(APath, file);
    return file;
}

std::shared_ptr<const TQxPDFGraphicsLibFontCharTable>
TQxGeneralPDFLibInitializer::FaceCharTable(const QString &APath, const QByteArray &AFile, uint32_t ATTCIndex,
                                           bool AFixedWidth, uint32_t &AUnitsPerEm) const
{
    // The fixed-width flag is part of the key because it changes every width. UnitsPerEm is stored
    // beside the table, so a cached hit still reports it.
    const QString key = FaceKey({APath, ATTCIndex}) + (AFixedWidth ? u'F' : u'P');
    auto found = FTables.constFind(key);
    if (found == FTables.cend()) {
        TFaceTable entry;
        entry.Table.reset(BuildCharTable(AFile, ATTCIndex, AFixedWidth, entry.UnitsPerEm));
        found = FTables.insert(key, entry);
    }
    AUnitsPerEm = found->UnitsPerEm;
    return found->Table;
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
    FLogFont.Weight = AStyle.testFlag(fsBold) ? 700 : 400;
    FLogFont.Italic = AStyle.testFlag(fsItalic);
    FLogFont.Underline = AStyle.testFlag(fsUnderline);
    FLogFont.StrikeOut = AStyle.testFlag(fsStrikeOut);
    FLogFont.CharSet = CodePageToCharSet(QxANSICodePage);
    FLogFont.FaceName = ABase;
    // One shared empty table, so CharTable() has something to dereference before LoadFontTables
    // runs.
    static const auto empty = std::make_shared<const TQxPDFGraphicsLibFontCharTable>();
    FCharTable = empty;
    // The face is matched once, here. Without a main initializer FFontFace stays empty, and later
    // reads return defaults.
    if (FMainInitializer)
        FFontFace = FMainInitializer->MatchFace({FLogFont.FaceName, FLogFont.Weight, FLogFont.Italic});
}

TQxGeneralPDFLibFontInitializer::~TQxGeneralPDFLibFontInitializer() = default;

FontProvider *TQxGeneralPDFLibFontInitializer::Provider() const
{
    return FMainInitializer ? FMainInitializer->GetFontProvider() : nullptr;
}

TQxGeneralPDFLibFontMetrics TQxGeneralPDFLibFontInitializer::GetFontMetrics() const
{
    TQxGeneralPDFLibFontMetrics result;
    if (!FMainInitializer || !FFontFace)
        return result;
    const auto m = FMainInitializer->FaceMetrics(*FFontFace);
    if (!m)
        return result;
    result.Ascent = m->ascent;
    result.CapHeight = m->capHeight;
    result.ItalicAngle = m->italicAngle;
    result.Descent = m->descent;
    // Filled from the metrics in left, top, right, bottom order.
    result.FontBox = {m->boxLeft, m->boxTop, m->boxRight, m->boxBottom};
    result.Fixed = m->fixedPitch;
    result.TrueType = m->trueType;
    // Only set when the face is not TrueType, so the two flags are never both true.
    result.OpenTypeCFF = !m->trueType && m->openTypeCff;
    return result;
}

void TQxGeneralPDFLibFontInitializer::InitializeCharWidths()
{
    LoadFontTables();
}

void TQxGeneralPDFLibFontInitializer::ReadFontData()
{
    // Every package field is reset first, so any refusal below leaves FTTFCreatePackage false and
    // FTTFSize at FontDataError.
    FTTFCreatePackage = false;
    FTTFData.clear();
    FTTFSize = FontDataError;
    FTTFlags = kFlagsSingleFont;
    FTTCIndex = 0;
    if (!FMainInitializer || !FFontFace)
        return;
    std::optional<QByteArray> data = FMainInitializer->FontFile(FFontFace->filePath);
    // A file whose size reaches FontDataError is refused, because that value marks failure in
    // FTTFSize.
    if (!data || data->isEmpty() || data->size() >= qsizetype(FontDataError))
        return;
    FTTFSize = uint32_t(data->size());
    if (isCollection(*data)) {
        FTTFlags = kFlagsCollectionFace;
        // An unreadable face count is taken as 1, which skips the table lookup. For example, with
        // 4 faces a face index of 1 is kept, while an index of 7 falls to GetTTCFaceIndex, which
        // gives 0 for an unknown family.
        const uint32_t count = collectionFaceCount(*data).value_or(1);
        // The font service names the face it matched; the table of known
        // collection families is the fall-back for an index it cannot have meant.
        if (FFontFace->faceIndex < count)
            FTTCIndex = FFontFace->faceIndex;
        else if (count >= 2)
            FTTCIndex = GetTTCFaceIndex(FBase, count).value_or(0);
    }
    FTTFData = std::move(*data);
    FTTFCreatePackage = true;
}

void TQxGeneralPDFLibFontInitializer::LoadFontTables()
{
    FUnitsPerEm = 0;
    ReadFontData();
    if (!FMainInitializer || !FFontFace)
        return;
    // Must come after ReadFontData, since the table is built from FTTFData and FTTCIndex.
    FCharTable = FMainInitializer->FaceCharTable(FFontFace->filePath, FTTFData, FTTCIndex, FIsFixedWidth, FUnitsPerEm);
}

QList<uint32_t> TQxGeneralPDFLibFontInitializer::SubsetCodes() const
{
    QList<uint32_t> keep;
    // Negative codes and codes above kLastCodePoint are left out of the subset.
    for (const int32_t code : *FUsedCharArray)
        if (code >= 0 && uint32_t(code) <= kLastCodePoint)
            keep.append(uint32_t(code));
    return keep;
}

void TQxGeneralPDFLibFontInitializer::InitializeFontFile()
{
    const FontProvider *provider = Provider();
    if (!FTTFCreatePackage || !provider)
        return;
    // The same as the concurrent path, but run on this thread; a failed subset is handled by
    // ApplySubset.
    ApplySubset(provider->subsetFace(FTTFData, FTTCIndex, SubsetCodes()));
}

std::function<QByteArray()> TQxGeneralPDFLibFontInitializer::ConcurrentSubsetWork() const
{
    // A provider that cannot cut fonts side by side is asked on this thread.
    const FontProvider *provider = Provider();
    // An empty function tells SubsetFonts to call InitializeFontFile instead.
    if (!FTTFCreatePackage || !provider || !provider->subsetsConcurrently())
        return {};
    // Copies of the bytes, the index and the codes are captured, so the worker does not touch this
    // object; the provider must outlive the work. A failure comes back as empty bytes, which
    // ApplySubset treats as no subset.
    return [provider, data = FTTFData, index = FTTCIndex, codes = SubsetCodes()] {
        return provider->subsetFace(data, index, codes).value_or(QByteArray());
    };
}

void TQxGeneralPDFLibFontInitializer::ApplySubset(std::optional<QByteArray> ASubset)
{
    // A missing or empty subset keeps the full program.
    if (ASubset && !ASubset->isEmpty()) {
        FTTFData = std::move(*ASubset);
        return;
    }
    // A collection is no font program a PDF reader can take: only its face is.
    if (isCollection(FTTFData))
        FTTFData = extractFontFace(FTTFData, FTTCIndex).value_or(QByteArray());
}

// SubsetFonts calls this after subsetting and before compression. A face without a CFF table
// leaves FTTFData empty.
void TQxGeneralPDFLibFontInitializer::KeepCFFProgramOnly()
{
    const auto cff = findTable(FTTFData, FTTCIndex, kTagCff);
    FTTFData = cff ? QByteArray(cff->data(), cff->size()) : QByteArray();
}

void TQxGeneralPDFLibFontInitializer::CompressTTFData()
{
    auto stream = std::make_unique<TStream>();
    stream->Write(CompressData(FTTFData));
    // Rewound so the stream is read from its start; any earlier stream is replaced.
    stream->SetPosition(0);
    FTTFDataStream = std::move(stream);
}

} // namespace qx::pdf
