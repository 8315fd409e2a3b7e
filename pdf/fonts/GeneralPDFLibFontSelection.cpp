// Fonts of the document writer: the PDF font for the graphics font, the
// switch to a composite font, and subsetting before the document ends.
#include "pdf/writer/GeneralPDFLib.h"

#include "pdf/fonts/GeneralPDFLibFont.h"
#include "pdf/writer/GeneralPDFLibPage.h"

#include <QScopeGuard>

#include <algorithm>
#include <utility>

namespace qx::pdf {

namespace {

// Underline and strike-out are drawn, not part of the face.
QString StyleSuffix(TFontStyles AStyle)
{
    const bool bold = AStyle.testFlag(fsBold);
    const bool italic = AStyle.testFlag(fsItalic);
    if (bold && italic)
        return QStringLiteral(",BoldItalic");
    if (bold)
        return QStringLiteral(",Bold");
    if (italic)
        return QStringLiteral(",Italic");
    return {};
}

QString WithoutBlanks(const QString &AValue)
{
    return AValue.contains(u' ') ? QString(AValue).remove(u' ') : AValue;
}

int StyleIndex(TFontStyles AStyle)
{
    return (AStyle.testFlag(fsBold) ? 1 : 0) | (AStyle.testFlag(fsItalic) ? 2 : 0);
}

} // namespace

void TQxGeneralPDFLib::KeepResolvedNamesForFallBackList() const
{
    // Answers hold for as long as the fall-back list is the one they were
    // found with.
    if (FResolvedFallBackList.constData() == FFontFallBackList.constData())
        return;
    // Shared again when the contents are equal, so the next check is a
    // pointer compare.
    if (FResolvedFallBackList != FFontFallBackList) {
        FResolvedFontNames.clear();
        FResolvedFallBackNames.clear();
        FLastResolved = {};
    }
    FResolvedFallBackList = FFontFallBackList;
}

QString TQxGeneralPDFLib::ResolveFontName(const QString &AName) const
{
    // Asked for on every text drawn and every font change, with a handful
    // of names: the answers are kept.
    KeepResolvedNamesForFallBackList();
    if (!FLastResolved.first.isNull() && FLastResolved.first == AName)
        return FLastResolved.second;
    const auto known = FResolvedFontNames.constFind(AName);
    if (known != FResolvedFontNames.cend()) {
        FLastResolved = {AName, *known};
        return *known;
    }
    QString resolved;
    if (FInitializer->IsFamilyInstalled(AName)) {
        resolved = AName;
    } else {
        // The family the font service puts in its place, as the editor
        // shows it (Courier New drawn in a monospace family, not in the
        // fall-back list's sans), where the service has one installed.
        const qx::fonts::FontProvider *provider = FInitializer->GetFontProvider();
        const std::optional<QString> shown = provider ? provider->substituteFamily(AName) : std::nullopt;
        resolved = shown && FInitializer->IsFamilyInstalled(*shown) ? *shown : ResolveFallBackName(AName);
    }
    FResolvedFontNames.insert(AName, resolved);
    FLastResolved = {AName, resolved};
    return resolved;
}

QString TQxGeneralPDFLib::ResolveFallBackName(const QString &AName) const
{
    KeepResolvedNamesForFallBackList();
    const auto known = FResolvedFallBackNames.constFind(AName);
    if (known != FResolvedFallBackNames.cend())
        return *known;
    const auto installed = [this](const QString &AFamily) { return FInitializer->IsFamilyInstalled(AFamily); };
    QString resolved;
    if (installed(AName)) {
        resolved = AName;
    } else {
        const auto fallBack = std::find_if(FFontFallBackList.begin(), FFontFallBackList.end(), installed);
        if (fallBack != FFontFallBackList.end())
            resolved = *fallBack;
        else
            resolved = FFontFallBackList.isEmpty() ? AName : FFontFallBackList.last();
    }
    FResolvedFallBackNames.insert(AName, resolved);
    return resolved;
}

const TQxGeneralPDFLib::TPDFFontNames &TQxGeneralPDFLib::PDFFontNames(const QString &AFamily)
{
    // Text switches between two or three families: the last one asked for
    // is kept apart.
    if (FLastPDFFontNames && FLastPDFFontNamesFamily == AFamily)
        return *FLastPDFFontNames;
    auto found = FPDFFontNames.find(AFamily);
    if (found == FPDFFontNames.end()) {
        TPDFFontNames names;
        names.Base = WithoutBlanks(AFamily);
        for (const TFontStyles style : {TFontStyles(), TFontStyles(fsBold), TFontStyles(fsItalic),
                                        TFontStyles(fsBold) | fsItalic})
            names.Styled[StyleIndex(style)] = names.Base + StyleSuffix(style);
        found = FPDFFontNames.insert(AFamily, names);
    }
    FLastPDFFontNamesFamily = AFamily;
    FLastPDFFontNames = &*found;
    return *found;
}

const QString &TQxGeneralPDFLib::PDFFontName(const QString &AFamily, TFontStyles AStyle)
{
    return PDFFontNames(AFamily).Styled[StyleIndex(AStyle)];
}

TQxGeneralPDFLibFont *TQxGeneralPDFLib::FindFont(const QString &AName, bool AUnicode) const
{
    const auto found = std::find_if(FFontList.begin(), FFontList.end(), [&](const TQxGeneralPDFLibFont *AFont) {
        return !AFont->IsInactive() && AFont->FName == AName && AFont->FUnicode == AUnicode;
    });
    return found != FFontList.end() ? *found : nullptr;
}

TQxGeneralPDFLibFont *TQxGeneralPDFLib::FindOrReviveFont(const QString &AName, bool AUnicode) const
{
    if (TQxGeneralPDFLibFont *font = FindFont(AName, AUnicode))
        return font;
    // A font set aside unused is taken up again rather than made anew: each
    // new font reads its face, and text that switches fonts line by line
    // would make one for every line.
    auto found = std::find_if(FFontList.begin(), FFontList.end(), [&](const TQxGeneralPDFLibFont *AFont) {
        return AFont->IsInactive() && AFont->FName == AName && AFont->FUnicode == AUnicode;
    });
    // A composite font is first made simple and marked afterwards, so the
    // fall-backs a text tried and set aside are simple: one set aside by an
    // earlier text is taken up as if made anew, or every text that walks
    // the list would make another font of each family it tries. Those set
    // aside for the text being selected for are not: the walk makes its
    // fonts anew.
    if (found == FFontList.end() && AUnicode)
        found = std::find_if(FFontList.begin(), FFontList.end(), [&](const TQxGeneralPDFLibFont *AFont) {
            return AFont->IsInactive() && AFont->FName == AName && !AFont->FUnicode && AFont->UsedChars().IsEmpty()
                   && std::find(FSetAsideForText.begin(), FSetAsideForText.end(), AFont) == FSetAsideForText.end();
        });
    if (found == FFontList.end())
        return nullptr;
    (*found)->SetInactive(false);
    return *found;
}

void TQxGeneralPDFLib::SetGraphicsFontName(const QString &AName)
{
    if (!FPDFGraphicsLib)
        return;
    // Setting the name only tells this writer, which is kept from
    // answering; the same name again would change nothing.
    if (FPDFGraphicsLib->GetFont().Name() == AName)
        return;
    const bool blocked = FBlockFontUpdate;
    FBlockFontUpdate = true;
    auto restore = qScopeGuard([&] { FBlockFontUpdate = blocked; });
    FPDFGraphicsLib->GetFont().SetName(AName);
}

void TQxGeneralPDFLib::UpdateFont(bool AUnicode)
{
    // Outside a document there is no object list to add fonts to.
    if (FBlockFontUpdate || !FDocumentStarted || !FPDFGraphicsLib || !FOutput)
        return;
    TQxPDFGraphicsLibFont &graphicsFont = FPDFGraphicsLib->GetFont();
    TQxPDFGraphicsLibOutputWriter &out = *FOutput;
    const QString resolved = ResolveFontName(graphicsFont.Name());
    SetGraphicsFontName(resolved);

    TQxGeneralPDFLibFont *font = nullptr;
    // The writer keeps the PDF name of the family, without its blanks.
    const TPDFFontNames &names = PDFFontNames(resolved);
    if (out.FontBase == names.Base && graphicsFont.Style() == out.FontStyle && !AUnicode && !out.FontUnicode)
        font = FindFont(out.FontName, false);
    if (!font) {
        out.FontBase = names.Base;
        out.FontName = names.Styled[StyleIndex(graphicsFont.Style())];
        font = FindOrReviveFont(out.FontName, AUnicode || IsCompositeOnly(out.FontName));
        if (!font) {
            font = MakeFont(resolved, out.FontName, graphicsFont.Size(), graphicsFont.Style());
            if (font->FOpenTypeCFF)
                font->FUnicode = true;
        }
        AddFontCompanions(font);
    }

    FActiveFont = font;
    if (FActivePage && std::find(FActivePage->FFontList.begin(), FActivePage->FFontList.end(), font)
                           == FActivePage->FFontList.end())
        FActivePage->FFontList.push_back(font);
    HandFontToOutput(font);
}

TQxGeneralPDFLibFont *TQxGeneralPDFLib::MakeFont(const QString &ABase, const QString &AName, float ASize,
                                                 TFontStyles AStyle)
{
    auto *font =
        FXRefObjects.AddObjectClass<TQxGeneralPDFLibFont>(this, FInitializer.get(), ABase, AName, ASize, AStyle);
    FFontList.push_back(font);
    font->InitializeFontData();
    return font;
}

void TQxGeneralPDFLib::AddFontCompanions(TQxGeneralPDFLibFont *AFont)
{
    if (!AFont->FFontDescriptor)
        AFont->FFontDescriptor = FXRefObjects.AddObjectClass<TQxGeneralPDFLibFontDescriptor>(this, AFont);
    if (AFont->FUnicode && !AFont->FFontUnicode)
        AFont->FFontUnicode = FXRefObjects.AddObjectClass<TQxGeneralPDFLibFontUnicode>(this, AFont);
    if (AFont->FUnicode && !AFont->FFontDescendant)
        AFont->FFontDescendant = FXRefObjects.AddObjectClass<TQxGeneralPDFLibFontDescendant>(this, AFont);
    if (FEmbedFonts && (AFont->FTrueType || AFont->FOpenTypeCFF) && !AFont->FFontFile)
        AFont->FFontFile = FXRefObjects.AddObjectClass<TQxGeneralPDFLibFontFile>(this, AFont);
    if (AFont->FUnicode && AFont->FFontFile && FPDFStandard == pdfA1 && !AFont->FFontCIDSet)
        AFont->FFontCIDSet = FXRefObjects.AddObjectClass<TQxGeneralPDFLibFontCIDSet>(this, AFont);
}

bool TQxGeneralPDFLib::IsCompositeOnly(const QString &AName) const
{
    const auto found = std::find_if(FFontList.begin(), FFontList.end(),
                                    [&](const TQxGeneralPDFLibFont *AFont) { return AFont->FName == AName; });
    return found != FFontList.end() && (*found)->FOpenTypeCFF;
}

void TQxGeneralPDFLib::HandFontToOutput(TQxGeneralPDFLibFont *AFont)
{
    TQxPDFGraphicsLibOutputWriter &out = *FOutput;
    out.FontFallBacks.clear();
    const TQxPDFGraphicsLibFont &graphicsFont = FPDFGraphicsLib->GetFont();
    out.FontRefName = AFont ? AFont->ResourceName() : QString();
    out.FontSize = graphicsFont.Size();
    out.FontColor = graphicsFont.Color();
    out.FontStyle = graphicsFont.Style();
    out.FontLeading = graphicsFont.Size();
    out.FontWordSpacing = 0;
    out.FontCharSpacing = 0;
    out.FontEmbedding = FEmbedFonts;
    if (!AFont) {
        out.FontCapHeight = 0;
        out.FontUnitsPerEm = 0;
        out.FontUnicode = false;
        return;
    }
    // Every text selects its font again; the tables, large for CJK fonts,
    // are shared, never copied.
    out.FontCharTable = AFont->SharedCharTable();
    out.FontCharWidthsValid = true;
    out.FontUsedCharArray = AFont->Initializer().GetUsedCharArray();
    out.FontUnicode = AFont->FUnicode;
    out.FontCapHeight = AFont->FCapHeight;
    out.FontUnitsPerEm = AFont->FUnitsPerEm;
}

void TQxGeneralPDFLib::ForgetActiveFontWhenUnused()
{
    if (FActiveFont && FActiveFont->UsedChars().IsEmpty()) {
        FActiveFont->SetInactive(true);
        if (FSelectingForText)
            FSetAsideForText.push_back(FActiveFont);
        FActiveFont = nullptr;
    }
}

TQxGeneralPDFLibFont *TQxGeneralPDFLib::SelectCompositeFont(const QString &AFamily)
{
    SetGraphicsFontName(AFamily);
    UpdateFont(true);
    // A font made just now is simple until it is marked; one found
    // composite is selected already.
    if (FActiveFont && !FActiveFont->FUnicode) {
        FActiveFont->FUnicode = true;
        UpdateFont(true);
    }
    return FActiveFont;
}

void TQxGeneralPDFLib::DoNotifyUnicode(const QString &AValue)
{
    if (!FOutput || !FActiveFont || !FPDFGraphicsLib)
        return;
    FSelectingForText = true;
    auto done = qScopeGuard([this] {
        FSelectingForText = false;
        FSetAsideForText.clear();
    });
    const QString requested = FActiveFont->FBase;
    // The answer for the font last asked: most fall-backs resolve to the
    // family already active and leave it so.
    const TQxGeneralPDFLibFont *tested = nullptr;
    bool hasAllChars = false;
    // A character the fonts tried so far lack, which a font set aside is
    // asked for first, and the last font set aside found lacking.
    char32_t missing = 0;
    QString lacking;
    for (const QString &entry : std::as_const(FFontFallBackList)) {
        if (!FActiveFont)
            break;
        if (FActiveFont != tested) {
            tested = FActiveFont;
            const char32_t code = tested->MissingChar(AValue);
            hasAllChars = code == 0;
            missing = hasAllChars ? missing : code;
        }
        if (hasAllChars)
            break;
        const QString candidate = ResolveFallBackName(entry);
        // Fall-backs that are not installed resolve to the same family; a
        // font of the name just tested would fail the same test.
        const QString &name = PDFFontName(candidate, FPDFGraphicsLib->GetFont().Style());
        if (name == FActiveFont->FName || name == lacking)
            continue;
        // So would one this walk already tried, or one an earlier text tried
        // and set aside when it lacks a character of this text too: a
        // document's texts in a family without their script would each
        // select it again for nothing.
        const auto setAside = std::find_if(FFontList.begin(), FFontList.end(), [&](const TQxGeneralPDFLibFont *AFont) {
            return AFont->IsInactive() && AFont->FName == name;
        });
        const auto triedForText = [this](const TQxGeneralPDFLibFont *AFont) {
            return std::find(FSetAsideForText.begin(), FSetAsideForText.end(), AFont) != FSetAsideForText.end();
        };
        if (setAside != FFontList.end()
            && (triedForText(*setAside) || !(*setAside)->CharTable().Contains(missing)
                || !(*setAside)->HasAllChars(AValue))) {
            lacking = name;
            continue;
        }
        ForgetActiveFontWhenUnused();
        SetGraphicsFontName(candidate);
        UpdateFont(true);
    }
    if (FActiveFont && !(FActiveFont == tested ? hasAllChars : FActiveFont->HasAllChars(AValue))) {
        // No one font maps the whole text: rather than drop what the last
        // font tried lacks, each character is drawn in the first font that
        // has it.
        SelectFontsInPieces(requested, AValue);
        return;
    }
    if (FActiveFont && !FActiveFont->FUnicode) {
        const QString family = FActiveFont->FBase;
        ForgetActiveFontWhenUnused();
        SelectCompositeFont(ResolveFontName(family));
    }
}

TQxGeneralPDFLibFont *TQxGeneralPDFLib::CompositeFont(const QString &AFamily, TFontStyles AStyle)
{
    const QString &name = PDFFontName(AFamily, AStyle);
    TQxGeneralPDFLibFont *font = FindOrReviveFont(name, true);
    if (!font)
        font = MakeFont(AFamily, name, FPDFGraphicsLib->GetFont().Size(), AStyle);
    font->FUnicode = true;
    AddFontCompanions(font);
    if (FActivePage && std::find(FActivePage->FFontList.begin(), FActivePage->FFontList.end(), font)
                           == FActivePage->FFontList.end())
        FActivePage->FFontList.push_back(font);
    return font;
}

const TQxPDFGraphicsLibFontCharTable *TQxGeneralPDFLib::FaceCharTable(const QString &AFamily, TFontStyles AStyle,
                                                                      bool AMake)
{
    const QString &name = PDFFontName(AFamily, AStyle);
    const auto found = std::find_if(FFontList.begin(), FFontList.end(),
                                    [&](const TQxGeneralPDFLibFont *AFont) { return AFont->FName == name; });
    if (found != FFontList.end())
        return &(*found)->CharTable();
    if (!AMake)
        return nullptr;
    // Made composite, as whatever it draws will be, and set aside until it
    // draws something.
    TQxGeneralPDFLibFont *font = MakeFont(AFamily, name, FPDFGraphicsLib->GetFont().Size(), AStyle);
    font->FUnicode = true;
    font->SetInactive(true);
    return &font->CharTable();
}

void TQxGeneralPDFLib::SelectFontsInPieces(const QString &ARequested, const QString &AText)
{
    const TFontStyles style = FPDFGraphicsLib->GetFont().Style();
    QStringList families{ResolveFontName(ARequested)};
    for (const QString &entry : std::as_const(FFontFallBackList)) {
        const QString family = ResolveFallBackName(entry);
        if (!families.contains(family))
            families << family;
    }
    // The faces a character is looked for in: every family in the text's
    // own style first, then, for a character none of those maps, the
    // families in the styles nearest to it down to the plain face: an italic
    // face often lacks scripts its upright face has (DejaVu Sans Oblique has
    // no Arabic). Every family has a font object of the text's style by now,
    // made while its table was tested; one without maps nothing.
    struct TFace {
        QString Family;
        TFontStyles Style;
        const TQxPDFGraphicsLibFontCharTable *Table = nullptr;
        bool Needed = false;
    };
    std::vector<TFace> faces;
    for (const QString &family : std::as_const(families))
        faces.push_back({family, style, FaceCharTable(family, style, false)});
    const size_t styledFaces = faces.size();
    bool otherStyles = false;
    const auto addOtherStyles = [&] {
        otherStyles = true;
        const TFontStyles bold(fsBold);
        const TFontStyles italic(fsItalic);
        const TFontStyles face = style & (bold | italic);
        for (const TFontStyles other : {face & ~italic, face & ~bold, TFontStyles()}) {
            if (other == face || std::any_of(faces.begin() + qsizetype(styledFaces), faces.end(),
                                             [&](const TFace &AFace) { return AFace.Style == other; }))
                continue;
            for (const QString &family : std::as_const(families))
                faces.push_back({family, other, FaceCharTable(family, other, true)});
        }
    };
    const auto mapping = [&](char32_t ACode, size_t AFrom) {
        return std::find_if(faces.begin() + qsizetype(AFrom), faces.end(),
                            [&](const TFace &AFace) { return AFace.Table && AFace.Table->Contains(ACode); });
    };
    for (qsizetype i = 0; i < AText.size();) {
        const char32_t code = NextCodePoint(AText, i);
        if (code < 32)
            continue;
        auto face = mapping(code, 0);
        if (face == faces.end() && !otherStyles) {
            addOtherStyles();
            face = mapping(code, styledFaces);
        }
        if (face != faces.end())
            face->Needed = true;
    }
    // A character no font maps goes with the first font that draws
    // anything, or the family asked for when none does.
    const auto first =
        std::find_if(faces.begin(), faces.end(), [](const TFace &AFace) { return AFace.Needed; });
    const size_t primary = first == faces.end() ? 0 : size_t(first - faces.begin());

    ForgetActiveFontWhenUnused();
    std::vector<TQxPDFGraphicsLibOutputWriter::TFallBackFont> fallBacks;
    for (size_t f = primary + 1; f < faces.size(); ++f) {
        if (!faces[f].Needed)
            continue;
        TQxGeneralPDFLibFont *font = f < styledFaces ? SelectCompositeFont(faces[f].Family)
                                                     : CompositeFont(faces[f].Family, faces[f].Style);
        if (font)
            fallBacks.push_back({font->ResourceName(), font->SharedCharTable(), font->Initializer().GetUsedCharArray()});
    }
    if (primary < styledFaces) {
        SelectCompositeFont(faces[primary].Family);
    } else {
        // Nothing of the text has a face of its style: the nearest face
        // that has any is selected, the graphics font keeping its style.
        SetGraphicsFontName(faces[primary].Family);
        TQxGeneralPDFLibFont *font = CompositeFont(faces[primary].Family, faces[primary].Style);
        FOutput->FontBase = PDFFontNames(faces[primary].Family).Base;
        FOutput->FontName = font->FName;
        FActiveFont = font;
        HandFontToOutput(font);
    }
    if (FActiveFont)
        FOutput->FontFallBacks = std::move(fallBacks);
}

void TQxGeneralPDFLib::AddSimpleFontMaps()
{
    // Numbered after everything the document drew, so that the objects made
    // while drawing keep the numbers they were referred to by.
    for (TQxGeneralPDFLibFont *font : FFontList) {
        if (!font->IsInactive() && !font->FUnicode && !font->FFontUnicode)
            font->FFontUnicode = FXRefObjects.AddObjectClass<TQxGeneralPDFLibFontUnicode>(this, font);
    }
}

void TQxGeneralPDFLib::SubsetFonts()
{
    // The fonts are cut down side by side where the font services allow it;
    // each program is then compressed on the workers while the document's
    // remaining objects are written.
    const auto compress = [this](TQxGeneralPDFLibFontFile *AFile) {
        TQxGeneralPDFLibFontInitializer &initializer = AFile->FFont->Initializer();
        if (AFile->FFont->EmbedsBareCFF())
            initializer.KeepCFFProgramOnly();
        if (!AFile->IsInactive())
            initializer.CompressTTFDataLater(*FOutput);
    };
    std::vector<std::pair<TQxGeneralPDFLibFontFile *, TQxPDFDeflateQueue::TTicket>> cutting;
    for (int i = 0; i < FXRefObjects.Count(); ++i) {
        auto *file = dynamic_cast<TQxGeneralPDFLibFontFile *>(FXRefObjects[i].FXRefObject.get());
        if (!file || file->IsInactive())
            continue;
        TQxGeneralPDFLibFontInitializer &initializer = file->FFont->Initializer();
        if (std::function<QByteArray()> work = initializer.ConcurrentSubsetWork()) {
            cutting.emplace_back(file, FOutput->RunLater(std::move(work)));
            continue;
        }
        initializer.InitializeFontFile();
        compress(file);
    }
    for (const auto &[file, ticket] : cutting) {
        file->FFont->Initializer().ApplySubset(FOutput->TakeResult(ticket));
        compress(file);
    }
}

} // namespace qx::pdf
