#pragma once
// The PDF font objects of the document writer: one font dictionary per PDF
// font name and kind (simple TrueType in WinAnsiEncoding, or composite Type0
// in Identity-H), with the companions written beside it: descriptor, font
// program, CID font, ToUnicode map and, under PDF/A, the CID set.
#include "pdf/fonts/GeneralPDFLibInitializer.h"
#include "pdf/writer/GeneralPDFLibObjects.h"

#include <memory>

namespace qx::pdf {

class TQxGeneralPDFLibFontDescriptor;
class TQxGeneralPDFLibFontFile;
class TQxGeneralPDFLibFontDescendant;
class TQxGeneralPDFLibFontUnicode;
class TQxGeneralPDFLibFontCIDSet;

// A name object's text for a font name: every byte of its UTF-8 form that a
// PDF name cannot hold as it stands is written #xx.
QString PDFFontNameEscaped(const QString &AValue);

class TQxGeneralPDFLibFont : public TQxGeneralPDFLibObject {
public:
    // AMainInitializer is not owned and must outlive the font.
    TQxGeneralPDFLibFont(TQxGeneralPDFLib *APDFLib, TQxGeneralPDFLibInitializer *AMainInitializer,
                         const QString &ABase, const QString &AName, float ASize, TFontStyles AStyle);
    ~TQxGeneralPDFLibFont() override;

    QString ResourcePrefix() const override { return QStringLiteral("FT"); }
    TQxGeneralPDFLibWritePass WritePass() const override { return TQxGeneralPDFLibWritePass::Fonts; }
    void Write(TQxPDFGraphicsLibOutputWriter &AOutput) override;

    // Reads the metrics, the character table and the widths, once, right
    // after the font is made.
    void InitializeFontData();

    TQxGeneralPDFLibFontInitializer &Initializer() const { return *FInitializer; }
    // The character table of the font's face.
    const TQxPDFGraphicsLibFontCharTable &CharTable() const { return *FCharTable; }
    std::shared_ptr<const TQxPDFGraphicsLibFontCharTable> SharedCharTable() const { return FCharTable; }
    const TQxPDFGraphicsLibUsedFontCharArray &UsedChars() const { return *FInitializer->GetUsedCharArray(); }
    // Whether every character of the text from the blank up is in the table.
    bool HasAllChars(const QString &AText) const { return MissingChar(AText) == 0; }
    // The first character of the text from the blank up that is not in the
    // table; 0 when there is none.
    char32_t MissingChar(const QString &AText) const;

    // The first and last used character, 0 when none is used.
    int FirstChar() const;
    int LastChar() const;
    QString FirstCharAsString() const { return QString::number(FirstChar()); }
    QString LastCharAsString() const { return QString::number(LastChar()); }
    // One width per code from FirstChar to LastChar, 0 for codes not used.
    QString WidthsAsString() const;
    // "gid[width]" for each used character the font maps.
    QString CIDWidths() const;
    // Left, Bottom, Right and Top.
    QString FontBoxAsString() const;
    // The ToUnicode CMap, before compression: glyph ids to characters for a
    // composite font, codes to characters for a simple one.
    QString ToUnicodeCMap() const;
    // One bit per glyph id from 0, set for glyph 0 and every glyph a used
    // character maps to.
    QByteArray CIDSetBits() const;
    // The /Subtype of the embedded program of an OpenType font with CFF
    // outlines: the whole OpenType font where the PDF version has it, the
    // bare CFF program under PDF/A-1 (PDF 1.4).
    bool EmbedsBareCFF() const;

    float FSize = 0;
    QString FName;
    TFontStyles FStyle;
    QString FBase;
    bool FUnicode = false;
    int FDescent = 0;
    int FAscent = 0;
    TRect FBox;
    // Degrees, as /ItalicAngle wants them.
    int FItalicAngle = 0;
    bool FTrueType = false;
    // An OpenType font with CFF outlines: always composite (a CIDFontType0
    // whose CIDs are its glyph ids, or the CIDs of a CID-keyed face), its
    // program embedded as FontFile3.
    bool FOpenTypeCFF = false;
    int FCapHeight = 0;
    int FUnitsPerEm = 0;

    // Companions; the object list owns them.
    TQxGeneralPDFLibFontFile *FFontFile = nullptr;
    TQxGeneralPDFLibFontDescriptor *FFontDescriptor = nullptr;
    TQxGeneralPDFLibFontDescendant *FFontDescendant = nullptr;
    TQxGeneralPDFLibFontUnicode *FFontUnicode = nullptr;
    TQxGeneralPDFLibFontCIDSet *FFontCIDSet = nullptr;

private:
    // The used characters the table maps, with their table index.
    template <class F>
    void ForEachMappedUsedChar(F AFunction) const;

    std::unique_ptr<TQxGeneralPDFLibFontInitializer> FInitializer;
    std::shared_ptr<const TQxPDFGraphicsLibFontCharTable> FCharTable;
};

// A companion is written, or left out, with its font.
class TQxGeneralPDFLibFontCompanion : public TQxGeneralPDFLibObject {
public:
    explicit TQxGeneralPDFLibFontCompanion(TQxGeneralPDFLib *APDFLib, TQxGeneralPDFLibFont *AFont)
        : TQxGeneralPDFLibObject(APDFLib), FFont(AFont)
    {
    }
    bool IsInactive() const override { return !FFont || FFont->IsInactive() || TQxGeneralPDFLibObject::IsInactive(); }
    TQxGeneralPDFLibWritePass WritePass() const override { return TQxGeneralPDFLibWritePass::Fonts; }

    TQxGeneralPDFLibFont *FFont = nullptr;
};

class TQxGeneralPDFLibFontDescriptor : public TQxGeneralPDFLibFontCompanion {
public:
    using TQxGeneralPDFLibFontCompanion::TQxGeneralPDFLibFontCompanion;
    void Write(TQxPDFGraphicsLibOutputWriter &AOutput) override;
};

// The embedded font program. It is left out when no program could be had,
// rather than written empty.
class TQxGeneralPDFLibFontFile : public TQxGeneralPDFLibFontCompanion {
public:
    using TQxGeneralPDFLibFontCompanion::TQxGeneralPDFLibFontCompanion;
    bool IsInactive() const override;
    void Write(TQxPDFGraphicsLibOutputWriter &AOutput) override;
};

class TQxGeneralPDFLibFontDescendant : public TQxGeneralPDFLibFontCompanion {
public:
    using TQxGeneralPDFLibFontCompanion::TQxGeneralPDFLibFontCompanion;
    void Write(TQxPDFGraphicsLibOutputWriter &AOutput) override;
};

class TQxGeneralPDFLibFontUnicode : public TQxGeneralPDFLibFontCompanion {
public:
    using TQxGeneralPDFLibFontCompanion::TQxGeneralPDFLibFontCompanion;
    void Write(TQxPDFGraphicsLibOutputWriter &AOutput) override;
};

// PDF/A wants the glyphs of an embedded CID font listed; it goes with the
// font program.
class TQxGeneralPDFLibFontCIDSet : public TQxGeneralPDFLibFontCompanion {
public:
    using TQxGeneralPDFLibFontCompanion::TQxGeneralPDFLibFontCompanion;
    bool IsInactive() const override;
    void Write(TQxPDFGraphicsLibOutputWriter &AOutput) override;
};

} // namespace qx::pdf
