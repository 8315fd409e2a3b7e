#pragma once
// TrueType access for the PDF fonts: the writer-wide font context
// (TQxGeneralPDFLibInitializer) and one reader per PDF font
// (TQxGeneralPDFLibFontInitializer) that gives the font's metrics, its
// character table with glyph ids and widths, and its font program cut down to
// the characters used.
//
// The platform's font services come from a qx::fonts::FontProvider: the
// system one (fontconfig, FreeType, HarfBuzz) unless the writer is handed
// another, as tests do.
#include "pdf/writer/PDFGraphicsLibOutputWriter.h"
#include "pdf/core/PDFLibTypes.h"
#include "platform/fonts/FontProvider.h"

#include <QHash>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace qx::pdf {

// Metrics in 1/1000 em. ItalicAngle is in degrees, as PDF's /ItalicAngle wants it.
struct TQxGeneralPDFLibFontMetrics {
    int CapHeight = 0;
    int Ascent = 0;
    int Descent = 0;
    TRect FontBox;
    int ItalicAngle = 0;
    bool Fixed = false;
    bool TrueType = false;
    // An OpenType font with CFF outlines, embedded as such.
    bool OpenTypeCFF = false;
    friend bool operator==(const TQxGeneralPDFLibFontMetrics &, const TQxGeneralPDFLibFontMetrics &) = default;
};

// The program's ANSI code page, fixed whatever the locale.
inline constexpr uint32_t QxANSICodePage = 1252;

// The character set of a code page (0, the ANSI set, for any code page not listed).
int CodePageToCharSet(uint32_t ACodePage);

// The face of a collection that a family name is known to live in, when that
// index is below AFaceCount; nullopt for a name not listed.
std::optional<uint32_t> GetTTCFaceIndex(const QString &AFamilyName, uint32_t AFaceCount);

// The font request. The whole family name is kept: unlike a fixed-size face
// name field, the font service takes names of any length, so long family names
// still match.
struct TQxGeneralPDFLibLogFont {
    int Height = -1000; // a character height of 1000: every metric comes in 1/1000 em
    int Weight = 400;   // 700 when bold
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    int CharSet = 0; // the font service matches family, weight and slant only
    QString FaceName;
};

class TQxGeneralPDFLibInitializer {
public:
    // A null provider means the system font provider.
    explicit TQxGeneralPDFLibInitializer(std::shared_ptr<qx::fonts::FontProvider> AFontProvider = nullptr);
    ~TQxGeneralPDFLibInitializer();
    TQxGeneralPDFLibInitializer(const TQxGeneralPDFLibInitializer &) = delete;
    TQxGeneralPDFLibInitializer &operator=(const TQxGeneralPDFLibInitializer &) = delete;

    // Appends "Tahoma", "SimSun" and "Arial Unicode MS", then "DejaVu Sans"
    // and "WenQuanYi Micro Hei", which a stock Linux desktop has, so that
    // accented and CJK text finds glyphs where the first three are missing.
    void InitializeFontFallBackList(QStringList &AList) const;

    // The font services every font of the writer uses; also answers which
    // families are installed.
    qx::fonts::FontProvider *GetFontProvider() const { return FFontProvider.get(); }

    // What the fonts of one writer ask of the font services, asked once and
    // kept for the writer's life: a document switches between a handful of
    // faces thousands of times, and a collection of CJK faces is megabytes.
    bool IsFamilyInstalled(const QString &AFamily) const;
    std::optional<qx::fonts::FontFaceLocation> MatchFace(const qx::fonts::FontRequest &ARequest) const;
    std::optional<qx::fonts::FontFaceMetrics> FaceMetrics(const qx::fonts::FontFaceLocation &AFace) const;
    // The whole file; none when it cannot be read. Every font of the file
    // shares the one buffer.
    std::optional<QByteArray> FontFile(const QString &APath) const;
    // The character table of face ATTCIndex of a file (the whole file in
    // AFile), with widths for the pitch given; the units per em go to
    // AUnitsPerEm.
    std::shared_ptr<const TQxPDFGraphicsLibFontCharTable> FaceCharTable(const QString &APath, const QByteArray &AFile,
                                                                        uint32_t ATTCIndex, bool AFixedWidth,
                                                                        uint32_t &AUnitsPerEm) const;

private:
    struct TFaceTable {
        std::shared_ptr<const TQxPDFGraphicsLibFontCharTable> Table;
        uint32_t UnitsPerEm = 0;
    };

    std::shared_ptr<qx::fonts::FontProvider> FFontProvider;
    mutable QHash<QString, bool> FInstalled;
    mutable QHash<QString, std::optional<qx::fonts::FontFaceLocation>> FMatches;
    mutable QHash<QString, std::optional<qx::fonts::FontFaceMetrics>> FMetrics;
    mutable QHash<QString, std::optional<QByteArray>> FFiles;
    mutable QHash<QString, TFaceTable> FTables;
};

class TQxGeneralPDFLibFontInitializer {
public:
    using TStream = TQxPDFGraphicsLibOutputWriterStream;

    // The font data could not be read.
    static constexpr uint32_t FontDataError = 0xFFFFFFFFu;

    // AMainInitializer is not owned and must outlive this reader; without one
    // the reader has no font and answers zeros and empty tables.
    TQxGeneralPDFLibFontInitializer(TQxGeneralPDFLibInitializer *AMainInitializer, const QString &ABase,
                                    TFontStyles AStyle, float ASize);
    ~TQxGeneralPDFLibFontInitializer();
    TQxGeneralPDFLibFontInitializer(const TQxGeneralPDFLibFontInitializer &) = delete;
    TQxGeneralPDFLibFontInitializer &operator=(const TQxGeneralPDFLibFontInitializer &) = delete;

    // Zeros, neither fixed nor TrueType, when the font has no outline metrics.
    TQxGeneralPDFLibFontMetrics GetFontMetrics() const;
    // Reads the font program and builds the character table and widths (set
    // the fixed-pitch flag first: it decides the widths).
    void InitializeCharWidths();
    // Cuts the program down to the used characters, glyph ids kept. When
    // subsetting fails the face is embedded whole: a collection face is taken
    // out of its collection first, and when even that fails no program is left.
    void InitializeFontFile();
    // InitializeFontFile in two steps, the cutting on another thread: the
    // work (none when the font services may not be called from another
    // thread, or there is nothing to cut), and taking its result.
    std::function<QByteArray()> ConcurrentSubsetWork() const;
    void ApplySubset(std::optional<QByteArray> ASubset);
    // Leaves of an OpenType program only its CFF table, the form PDF 1.4
    // embeds; no program when it has none.
    void KeepCFFProgramOnly();
    // Compresses the program (zlib, highest level) into a new stream at position 0.
    void CompressTTFData();
    // Starts compressing the program as it stands on the writer's workers;
    // the ticket is taken once, when the program is written.
    void CompressTTFDataLater(TQxPDFGraphicsLibOutputWriter &AOutput) { FTTFDataCompression = AOutput.CompressLater(FTTFData); }
    TQxPDFDeflateQueue::TTicket TakeTTFDataCompression() { return std::move(FTTFDataCompression); }

    // The compressed program; none before CompressTTFData or after it was taken.
    TStream *GetTTFDataCompressed() const { return FTTFDataStream.get(); }
    // Hands the compressed program to the output writer's stream list.
    std::unique_ptr<TStream> TakeTTFDataCompressed() { return std::move(FTTFDataStream); }
    qint64 GetTTFDataCompressedLength() const { return FTTFDataStream ? FTTFDataStream->Size() : 0; }
    qint64 GetTTFDataLength() const { return FTTFData.size(); }
    uint32_t GetUnitsPerEm() const { return FUnitsPerEm; }
    // The face's character table, shared with every font of the face; an
    // empty one before InitializeCharWidths or without font data.
    std::shared_ptr<const TQxPDFGraphicsLibFontCharTable> GetCharTable() const { return FCharTable; }
    const TQxPDFGraphicsLibFontCharArray &GetCharArray() const { return FCharTable->Chars(); }
    const TQxPDFGraphicsLibFontCharWidths &GetCharWidths() const { return FCharTable->Widths(); }
    // Shared, not copied: the output writer adds every character it writes.
    TQxPDFGraphicsLibUsedFontCharArray *GetUsedCharArray() const { return FUsedCharArray.get(); }
    // Always none.
    std::vector<uint16_t> GetGlyphIDs() const { return {}; }

    bool GetIsFixedWidth() const { return FIsFixedWidth; }
    void SetIsFixedWidth(bool AValue) { FIsFixedWidth = AValue; }

    // The font program as it stands (the whole file, shared with every font
    // of the file, or this font's subset once made).
    const QByteArray &GetTTFData() const { return FTTFData; }
    uint32_t GetTTFSize() const { return FTTFSize; }
    uint16_t GetTTFlags() const { return FTTFlags; }
    uint32_t GetTTCIndex() const { return FTTCIndex; }
    const TQxGeneralPDFLibLogFont &GetLogFont() const { return FLogFont; }

private:
    void LoadFontTables();
    void ReadFontData();
    QList<uint32_t> SubsetCodes() const;

    qx::fonts::FontProvider *Provider() const;

    std::optional<qx::fonts::FontFaceLocation> FFontFace; // the installed face matched to FLogFont
    TQxGeneralPDFLibLogFont FLogFont;
    bool FTTFCreatePackage = false;
    uint32_t FTTFSize = 0;
    QByteArray FTTFData;
    std::unique_ptr<TStream> FTTFDataStream;
    TQxPDFDeflateQueue::TTicket FTTFDataCompression;
    uint16_t FTTFlags = 0;
    uint32_t FTTCIndex = 0;
    QString FBase;
    float FSize = 0;
    TFontStyles FStyle;
    std::unique_ptr<TQxPDFGraphicsLibUsedFontCharArray> FUsedCharArray;
    std::shared_ptr<const TQxPDFGraphicsLibFontCharTable> FCharTable;
    uint32_t FUnitsPerEm = 0;
    TQxGeneralPDFLibInitializer *FMainInitializer = nullptr;
    bool FIsFixedWidth = false;
};

} // namespace qx::pdf
