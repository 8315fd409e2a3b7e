#pragma once
// The PDF document writer: turns BeginDocument, pages drawn through the
// graphics library, and EndDocument into one PDF file or byte array. It owns
// every object of the document, numbers them, settles the references
// between them at the end and appends the cross-reference table and trailer.
#include "pdf/writer/GeneralPDFLibObjects.h"
#include "pdf/writer/PDFGraphicsLibOutputWriter.h"
#include "pdf/core/PDFLibInterfaces.h"

#include <QDateTime>
#include <QHash>

#include <memory>
#include <vector>

namespace qx::fonts {
class FontProvider;
}

namespace qx::pdf {

class TQxGeneralPDFLibPage;
class TQxGeneralPDFLibFont;
class TQxGeneralPDFLibInitializer;
class TQxGeneralPDFLibShading;
class TQxGeneralPDFLibBitmap;

class TQxGeneralPDFLib : public IQxCustomPDFLib {
public:
    // Injectable collaborators; the defaults use the system clock, the
    // system's random source and the desktop's default program.
    using TClock = std::function<QDateTime()>;
    // A value in [0, 2147483647).
    using TRandomSource = std::function<int32_t()>;
    using TFileOpener = std::function<void(const QString &AFileName)>;

    // The fonts come from the given provider; without one, from the system's.
    explicit TQxGeneralPDFLib(std::shared_ptr<qx::fonts::FontProvider> AFontProvider = nullptr);
    ~TQxGeneralPDFLib() override;

    void SetClock(TClock AValue) { FClock = std::move(AValue); }
    void SetRandomSource(TRandomSource AValue) { FRandomSource = std::move(AValue); }
    void SetFileOpener(TFileOpener AValue) { FFileOpener = std::move(AValue); }

    // Document.
    void BeginDocument(const QString &FileName) override;
    std::optional<QByteArray> EndDocument(bool AOpenInPDFReader) override;

    // Pages.
    void NewPage() override;
    void NewPageWithPageNumberFlag(int AValue) override;
    int GetPageCount() override { return FPageCount; }
    int GetPageIndex() override;
    void DrawHeader() override;
    void DrawFooter() override;
    void DrawPageNumber() override;
    TRectF GetHeaderRect() override;
    TRectF GetPageNumberRect() override;
    TRectF GetFooterRect() override;

    // Page setup.
    void SetPageSize(TQxPDFLibPageSize AValue) override;
    void SetPageOrientation(TQxPDFLibPageOrientation AValue) override;
    void SetPageWidth(float AValue) override;
    void SetPageHeight(float AValue) override;
    TQxPDFLibPageSize GetPageSize() override { return FPageSize; }
    TQxPDFLibPageOrientation GetPageOrientation() override { return FPageOrientation; }
    float GetPageWidth() override { return FPageWidth; }
    float GetPageHeight() override { return FPageHeight; }
    void SetMediaBox(const TRectF &AValue) override { FMediaBox = AValue; }
    void SetArtBox(const TRectF &AValue) override { FArtBox = AValue; }
    void SetBleedBox(const TRectF &AValue) override { FBleedBox = AValue; }
    void SetCropBox(const TRectF &AValue) override { FCropBox = AValue; }
    void SetTrimBox(const TRectF &AValue) override { FTrimBox = AValue; }
    TRectF GetMediaBox() override { return FMediaBox; }
    TRectF GetArtBox() override { return FArtBox; }
    TRectF GetBleedBox() override { return FBleedBox; }
    TRectF GetCropBox() override { return FCropBox; }
    TRectF GetTrimBox() override { return FTrimBox; }

    // Header, footer and page number.
    void SetHeader(const QString &AValue) override { FHeader = AValue; }
    QString GetHeader() override { return FHeader; }
    void SetHeaderSize(float AValue) override { FHeaderSize = AValue; }
    float GetHeaderSize() override { return FHeaderSize; }
    void SetHeaderMargins(const TQxMargins &AValue) override { FHeaderMargins = AValue; }
    TQxMargins &GetHeaderMargins() override { return FHeaderMargins; }
    void SetHeaderAlignment(TQxGraphicsTextAlign AValue) override { FHeaderAlignment = AValue; }
    TQxGraphicsTextAlign GetHeaderAlignment() override { return FHeaderAlignment; }
    void SetHeaderFont(const TQxPDFGraphicsLibFont &AValue) override { FHeaderFont.Assign(AValue); }
    TQxPDFGraphicsLibFont &GetHeaderFont() override { return FHeaderFont; }
    void SetFooter(const QString &AValue) override { FFooter = AValue; }
    QString GetFooter() override { return FFooter; }
    void SetFooterSize(float AValue) override { FFooterSize = AValue; }
    float GetFooterSize() override { return FFooterSize; }
    void SetFooterMargins(const TQxMargins &AValue) override { FFooterMargins = AValue; }
    TQxMargins &GetFooterMargins() override { return FFooterMargins; }
    void SetFooterAlignment(TQxGraphicsTextAlign AValue) override { FFooterAlignment = AValue; }
    TQxGraphicsTextAlign GetFooterAlignment() override { return FFooterAlignment; }
    void SetFooterFont(const TQxPDFGraphicsLibFont &AValue) override { FFooterFont.Assign(AValue); }
    TQxPDFGraphicsLibFont &GetFooterFont() override { return FFooterFont; }
    void SetPageNumber(TQxPDFLibPageNumber AValue) override { FPageNumber = AValue; }
    TQxPDFLibPageNumber GetPageNumber() override { return FPageNumber; }
    void SetPageNumberFormat(const QString &AValue) override { FPageNumberFormat = AValue; }
    QString GetPageNumberFormat() override { return FPageNumberFormat; }
    void SetPageNumberSize(float AValue) override { FPageNumberSize = AValue; }
    float GetPageNumberSize() override { return FPageNumberSize; }
    void SetPageNumberMargins(const TQxMargins &AValue) override { FPageNumberMargins = AValue; }
    TQxMargins &GetPageNumberMargins() override { return FPageNumberMargins; }
    void SetPageNumberAlignment(TQxGraphicsTextAlign AValue) override { FPageNumberAlignment = AValue; }
    TQxGraphicsTextAlign GetPageNumberAlignment() override { return FPageNumberAlignment; }
    void SetPageNumberFont(const TQxPDFGraphicsLibFont &AValue) override { FPageNumberFont.Assign(AValue); }
    TQxPDFGraphicsLibFont &GetPageNumberFont() override { return FPageNumberFont; }

    // Events.
    void SetOnBeforeDrawHeader(TQxPDFLibBeforeDrawHeaderEvent AValue) override { FOnBeforeDrawHeader = std::move(AValue); }
    void SetOnAfterDrawHeader(TQxPDFLibAfterDrawHeaderEvent AValue) override { FOnAfterDrawHeader = std::move(AValue); }
    void SetOnBeforeDrawPageNumber(TQxPDFLibBeforeDrawPageNumberEvent AValue) override { FOnBeforeDrawPageNumber = std::move(AValue); }
    void SetOnAfterDrawPageNumber(TQxPDFLibAfterDrawPageNumberEvent AValue) override { FOnAfterDrawPageNumber = std::move(AValue); }
    void SetOnBeforeDrawFooter(TQxPDFLibBeforeDrawFooterEvent AValue) override { FOnBeforeDrawFooter = std::move(AValue); }
    void SetOnAfterDrawFooter(TQxPDFLibAfterDrawFooterEvent AValue) override { FOnAfterDrawFooter = std::move(AValue); }
    void SetOnNewPageStarted(TQxPDFLibNewPageStartedEvent AValue) override { FOnNewPageStarted = std::move(AValue); }
    void SetOnPictureLeftOut(TQxPDFLibPictureLeftOutEvent AValue) override { FOnPictureLeftOut = std::move(AValue); }
    TQxPDFLibBeforeDrawHeaderEvent GetOnBeforeDrawHeader() override { return FOnBeforeDrawHeader; }
    TQxPDFLibAfterDrawHeaderEvent GetOnAfterDrawHeader() override { return FOnAfterDrawHeader; }
    TQxPDFLibBeforeDrawPageNumberEvent GetOnBeforeDrawPageNumber() override { return FOnBeforeDrawPageNumber; }
    TQxPDFLibAfterDrawPageNumberEvent GetOnAfterDrawPageNumber() override { return FOnAfterDrawPageNumber; }
    TQxPDFLibBeforeDrawFooterEvent GetOnBeforeDrawFooter() override { return FOnBeforeDrawFooter; }
    TQxPDFLibAfterDrawFooterEvent GetOnAfterDrawFooter() override { return FOnAfterDrawFooter; }
    TQxPDFLibNewPageStartedEvent GetOnNewPageStarted() override { return FOnNewPageStarted; }

    // Document information and standard.
    void SetAuthor(const QString &AValue) override { FAuthor = AValue; }
    QString GetAuthor() override { return FAuthor; }
    void SetCreator(const QString &AValue) override { FCreator = AValue; }
    QString GetCreator() override { return FCreator; }
    void SetTitle(const QString &AValue) override { FTitle = AValue; }
    QString GetTitle() override { return FTitle; }
    void SetSubject(const QString &AValue) override { FSubject = AValue; }
    QString GetSubject() override { return FSubject; }
    void SetKeywords(const QStringList &AValue) override { FKeywords = AValue; }
    QStringList &GetKeywords() override { return FKeywords; }
    QString GetProducer() override { return FProducer; }
    QString GetCreationDate() override { return FCreationDate; }
    QString GetModificationDate() override { return FModificationDate; }
    void SetPDFStandard(TQxPDFLibStandard AValue) override { FPDFStandard = AValue; }
    TQxPDFLibStandard GetPDFStandard() override { return FPDFStandard; }

    // Protection settings: kept and reported only; no encryption is written.
    void SetUserPassword(const QString &AValue) override { FUserPassword = AValue; }
    QString GetUserPassword() override { return FUserPassword; }
    void SetOwnerPassword(const QString &AValue) override { FOwnerPassword = AValue; }
    QString GetOwnerPassword() override { return FOwnerPassword; }
    void SetAllowsPrinting(bool AValue) override { FAllowsPrinting = AValue; }
    bool GetAllowsPrinting() override { return FAllowsPrinting; }
    void SetAllowsCopying(bool AValue) override { FAllowsCopying = AValue; }
    bool GetAllowsCopying() override { return FAllowsCopying; }

    // Fonts.
    void SetEmbedFonts(bool AValue) override { FEmbedFonts = AValue; }
    bool GetEmbedFonts() override { return FEmbedFonts; }
    void SetFontFallBackList(const QStringList &AValue) override { FFontFallBackList = AValue; }
    QStringList &GetFontFallBackList() override { return FFontFallBackList; }
    // The family the PDF uses for a requested one: itself when installed,
    // else the installed family the font service substitutes for it (the
    // one the editor shows), else ResolveFallBackName.
    QString ResolveFontName(const QString &AName) const;
    // The family tried for an entry of the fall-back list: itself when
    // installed, else the first installed fall-back, else the last
    // fall-back.
    QString ResolveFallBackName(const QString &AName) const;
    // The first active font of that PDF name (letter case counts) and kind.
    TQxGeneralPDFLibFont *FindFont(const QString &AName, bool AUnicode) const;
    // FindFont, or else a font of that name and kind set aside unused, made
    // active again; for a composite one also a simple one (a composite font
    // starts simple) set aside before the text whose fonts are being chosen.
    TQxGeneralPDFLibFont *FindOrReviveFont(const QString &AName, bool AUnicode) const;
    // Every font of the document, in the order made.
    const std::vector<TQxGeneralPDFLibFont *> &FontList() const { return FFontList; }
    TQxGeneralPDFLibFont *ActiveFont() const { return FActiveFont; }

    // Attached libraries.
    void SetPDFGraphicsLib(const std::shared_ptr<IQxCustomPDFGraphicsLib> &AValue) override { FPDFGraphicsLib = AValue; }
    void SetPDFGraphicsExLib(const std::shared_ptr<IQxCustomPDFGraphicsExLib> &AValue) override { FPDFGraphicsExLib = AValue; }
    void SetPDFInitializationLib(const std::shared_ptr<IQxCustomPDFInitializationLib> &AValue) override
    {
        FPDFInitializationLib = AValue;
    }
    std::shared_ptr<IQxCustomPDFGraphicsLib> GetPDFGraphicsLib() override { return FPDFGraphicsLib; }
    std::shared_ptr<IQxCustomPDFGraphicsExLib> GetPDFGraphicsExLib() override { return FPDFGraphicsExLib; }
    std::shared_ptr<IQxCustomPDFInitializationLib> GetPDFInitializationLib() override { return FPDFInitializationLib; }
    void SetBitmapContainer(TQxBitmapContainer *AValue) override;
    TQxBitmapContainer *GetBitmapContainer() override;

    // Object model, for the objects and for the font, image and link code.
    TQxGeneralPDFLibXRefObjects &XRefObjects() { return FXRefObjects; }
    // AImage is known by ADigest from now on (its SetStream).
    void NoteImageDigest(TQxGeneralPDFLibBitmap *AImage, const QByteArray &ADigest)
    {
        FImagesByDigest[ADigest].push_back(AImage);
    }
    TQxPDFGraphicsLibOutputWriter &Output() { return *FOutput; }
    TQxGeneralPDFLibPage *ActivePage() const { return FActivePage; }
    // The page objects in page-tree order, and their references 'n 0 R'.
    std::vector<TQxGeneralPDFLibPage *> SortedPages() const;
    QString PageKids() const;
    qint64 XRefAddress() const { return FXRefAddress; }

protected:
    // Firing of the drawing events.
    virtual void DoBeforeDrawHeader(int APageIndex, const QString &AText, const TRectF &ARect, bool &ADefaultDraw);
    virtual void DoBeforeDrawPageNumber(int APageIndex, const QString &AText, const TRectF &ARect,
                                        bool &ADefaultDraw);
    virtual void DoBeforeDrawFooter(int APageIndex, const QString &AText, const TRectF &ARect, bool &ADefaultDraw);
    virtual void DoAfterDrawHeader(int APageIndex, const QString &AText, const TRectF &ARect);
    virtual void DoAfterDrawPageNumber(int APageIndex, const QString &AText, const TRectF &ARect);
    virtual void DoAfterDrawFooter(int APageIndex, const QString &AText, const TRectF &ARect);
    void DoNewPageStarted(int APageIndex);

    // Fonts (selection of the PDF font for the graphics font, the switch to
    // a composite font, subsetting before the end).
    void UpdateFont(bool AUnicode);
    void DoNotifyUnicode(const QString &AValue);
    void SubsetFonts();
    // Gives each simple font in use its ToUnicode map, once its characters
    // are all known.
    void AddSimpleFontMaps();
    // Renames the graphics font without selecting a PDF font for the change.
    void SetGraphicsFontName(const QString &AName);
    TQxGeneralPDFLibFont *MakeFont(const QString &ABase, const QString &AName, float ASize, TFontStyles AStyle);
    void AddFontCompanions(TQxGeneralPDFLibFont *AFont);
    void HandFontToOutput(TQxGeneralPDFLibFont *AFont);
    void ForgetActiveFontWhenUnused();
    // Selects the composite font of a family, made or marked so when there
    // is none; the font selected, or none.
    TQxGeneralPDFLibFont *SelectCompositeFont(const QString &AFamily);
    // For a text no one font maps whole: selects the first family, of
    // ARequested and then the fall-back list, that maps any of its
    // characters, with every later one that maps a character none before it
    // does as the output writer's fall-back fonts.
    void SelectFontsInPieces(const QString &ARequested, const QString &AText);
    // The composite font of a family in a style, made when there is none,
    // listed on the active page; the active font stays as it is.
    TQxGeneralPDFLibFont *CompositeFont(const QString &AFamily, TFontStyles AStyle);
    // The character table of a family's face in a style: that of a font
    // made for it, or, with AMake, of one made now and set aside unused.
    const TQxPDFGraphicsLibFontCharTable *FaceCharTable(const QString &AFamily, TFontStyles AStyle, bool AMake);
    // Whether a font of this PDF name draws through a composite font only:
    // an OpenType font with CFF outlines, whose glyphs a PDF names by CID.
    bool IsCompositeOnly(const QString &AName) const;
    // The PDF names of a family's fonts: the family without blanks, and
    // that with ",Bold", ",Italic" or ",BoldItalic" for each style.
    struct TPDFFontNames {
        QString Base;
        QString Styled[4];
    };
    const TPDFFontNames &PDFFontNames(const QString &AFamily);
    const QString &PDFFontName(const QString &AFamily, TFontStyles AStyle);

    // Resources requested while drawing.
    void DoNotifyBitmap(const QImage &AValue, TQxPDFGraphicsLibImageType AImageType, float AQuality,
                        TAlphaColor ABackgroundColor, QString &ABitmapReference);
    void DoNotifyShading(TAlphaColor AFillColor, TAlphaColor AFillColorTo,
                         TQxGraphicsFillOrientation AFillOrientation, QString &AShadingReference);
    void DoNotifyShadingRect(const TRectF &ARect);
    void DoNotifyURL(const TRectF &ARect, const QString &AURL);

private:
    enum class TBand { Header, Footer, PageNumber };

    void EndPage();
    void UpdatePageSize();
    void DrawBand(TBand ABand);
    TRectF BandRect(const TQxMargins &AMargins, float ASize, bool AAtTop) const;

    void WriteDocumentObjects();
    void WriteFonts();
    void WriteBitmaps();
    void WriteAcroFormFields();
    void WriteAnnotations();
    void WriteShadings();
    void WritePatterns();
    void WritePass(TQxGeneralPDFLibWritePass APass);
    void WritePDFAObjects(const QDateTime &ANow);
    void WriteInfo(const QDateTime &ANow);
    void ReplaceEndOfDocumentPlaceholders();
    QByteArray AssembleFile();
    void WriteXRefTable(QByteArray &AFile);
    void WriteTrailer(QByteArray &AFile);
    QString FileIdentifier(const QDateTime &ANow);
    QString KeywordsText() const;
    QString InfoText(const QString &AValue) const;
    static void SaveFile(const QString &AFileName, const QByteArray &AFile);
    void ResetDocument();

    // Document state.
    bool FDocumentStarted = false;
    bool FPageStarted = false;
    int FPageCount = 0;
    QString FPDFFileName;
    qint64 FXRefAddress = 0;

    // Objects.
    TQxGeneralPDFLibXRefObjects FXRefObjects;
    // The images made, in their order, by the cache key of the bitmap each
    // was made from and by its digest: a picture drawn again looks only at
    // images it may be, each still asked (IsBitmap, Matches). Emptied with
    // FXRefObjects, which owns them.
    QHash<qint64, std::vector<TQxGeneralPDFLibBitmap *>> FImagesByKey;
    QHash<QByteArray, std::vector<TQxGeneralPDFLibBitmap *>> FImagesByDigest;
    std::vector<TQxGeneralPDFLibFont *> FFontList;
    TQxGeneralPDFLibObject *FInfo = nullptr;
    TQxGeneralPDFLibObject *FOutputIntent = nullptr;
    TQxGeneralPDFLibObject *FDestOutputProfile = nullptr;
    TQxGeneralPDFLibPage *FActivePage = nullptr;
    TQxGeneralPDFLibFont *FActiveFont = nullptr;
    // The gradient made last; the rectangle notification that follows a
    // gradient fill gives it its extent.
    TQxGeneralPDFLibShading *FActiveShading = nullptr;

    std::unique_ptr<TQxPDFGraphicsLibOutputWriter> FOutput;

    std::shared_ptr<IQxCustomPDFGraphicsLib> FPDFGraphicsLib;
    std::shared_ptr<IQxCustomPDFGraphicsExLib> FPDFGraphicsExLib;
    std::shared_ptr<IQxCustomPDFInitializationLib> FPDFInitializationLib;

    // Page setup.
    TRectF FMediaBox{0, 0, 612, 792};
    TRectF FArtBox{0, 0, 612, 792};
    TRectF FBleedBox{0, 0, 612, 792};
    TRectF FCropBox{0, 0, 612, 792};
    TRectF FTrimBox{0, 0, 612, 792};
    TQxPDFLibPageSize FPageSize = psLetter;
    TQxPDFLibPageOrientation FPageOrientation = poPortrait;
    float FPageWidth = 0;
    float FPageHeight = 0;

    // Document information.
    QString FAuthor;
    QString FTitle;
    QString FSubject;
    QString FCreator;
    QStringList FKeywords;
    QString FProducer;
    QString FCreationDate;
    QString FModificationDate;

    QString FUserPassword;
    QString FOwnerPassword;
    bool FAllowsPrinting = true;
    bool FAllowsCopying = true;

    // Header, footer and page number.
    QString FHeader = QStringLiteral("Header");
    float FHeaderSize = 30;
    TQxMargins FHeaderMargins{5, 5, 5, 5};
    TQxGraphicsTextAlign FHeaderAlignment = gtaCenter;
    TQxPDFGraphicsLibFont FHeaderFont;
    QString FFooter = QStringLiteral("Footer");
    float FFooterSize = 30;
    TQxMargins FFooterMargins{5, 5, 5, 5};
    TQxGraphicsTextAlign FFooterAlignment = gtaCenter;
    TQxPDFGraphicsLibFont FFooterFont;
    TQxPDFLibPageNumber FPageNumber = pnNone;
    QString FPageNumberFormat = QStringLiteral("%d");
    float FPageNumberSize = 30;
    TQxMargins FPageNumberMargins{5, 5, 5, 5};
    TQxGraphicsTextAlign FPageNumberAlignment = gtaTrailing;
    TQxPDFGraphicsLibFont FPageNumberFont;

    TQxPDFLibBeforeDrawHeaderEvent FOnBeforeDrawHeader;
    TQxPDFLibBeforeDrawFooterEvent FOnBeforeDrawFooter;
    TQxPDFLibBeforeDrawPageNumberEvent FOnBeforeDrawPageNumber;
    TQxPDFLibAfterDrawHeaderEvent FOnAfterDrawHeader;
    TQxPDFLibAfterDrawFooterEvent FOnAfterDrawFooter;
    TQxPDFLibAfterDrawPageNumberEvent FOnAfterDrawPageNumber;
    TQxPDFLibNewPageStartedEvent FOnNewPageStarted;
    TQxPDFLibPictureLeftOutEvent FOnPictureLeftOut;

    // Fonts.
    std::unique_ptr<TQxGeneralPDFLibInitializer> FInitializer;
    QStringList FFontFallBackList;
    // ResolveFontName's and ResolveFallBackName's answers, and the
    // fall-back list they hold for; forgotten when the list changes.
    void KeepResolvedNamesForFallBackList() const;
    mutable QHash<QString, QString> FResolvedFontNames;
    mutable QHash<QString, QString> FResolvedFallBackNames;
    mutable QStringList FResolvedFallBackList;
    mutable std::pair<QString, QString> FLastResolved;
    // Whether a text's fonts are being chosen (DoNotifyUnicode), and the
    // fonts set aside unused while they are.
    bool FSelectingForText = false;
    std::vector<const TQxGeneralPDFLibFont *> FSetAsideForText;
    QHash<QString, TPDFFontNames> FPDFFontNames;
    QString FLastPDFFontNamesFamily;
    const TPDFFontNames *FLastPDFFontNames = nullptr;
    bool FBlockFontUpdate = false;
    bool FEmbedFonts = true;

    TQxPDFLibStandard FPDFStandard = pdfNone;

    TClock FClock;
    TRandomSource FRandomSource;
    TFileOpener FFileOpener;
};

} // namespace qx::pdf
