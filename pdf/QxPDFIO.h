#pragma once
// The base of the components that save another object's content (a rich
// editor, a memo) as PDF: the export options and document information, one
// PDF library component per save set up from them, one export per object
// with its first page started, and the library's header, footer and
// page-number events handed on with the object being exported.
//
// Export objects are QObjects: the rich-editor export takes the editor
// control (an object that is also a TQxRichEditorBase), the memo export a
// TQxMemo. The component's own export object is held weakly and forgotten
// when it goes away.
#include "pdf/QxFileOpener.h"
#include "pdf/QxPDFLib.h"
#include "richtext/model/BitmapContainer.h"

#include <QIODevice>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qx::pdf {

class TQxCustomPDFIO;

using TQxPDFIOExportObjectArray = std::vector<QObject *>;
// One rectangle per export object.
using TQxPDFIOExportRectArray = std::vector<TRectF>;

using TQxPDFIOGetHeaderEvent =
    std::function<void(TQxCustomPDFIO *Sender, QObject *AExportObject, int APageIndex, QString &AHeader)>;
using TQxPDFIOGetFooterEvent = TQxPDFIOGetHeaderEvent;
using TQxPDFIOBeforeDrawContentEvent =
    std::function<void(TQxCustomPDFIO *Sender, QObject *AExportObject, int APageIndex, const TRectF &ARect,
                       const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics, bool &ADefaultDraw)>;
using TQxPDFIOAfterDrawContentEvent =
    std::function<void(TQxCustomPDFIO *Sender, QObject *AExportObject, int APageIndex, const TRectF &ARect,
                       const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics)>;
// The band events: AText is the header, page number or footer text.
using TQxPDFIOBeforeDrawHeaderEvent =
    std::function<void(TQxCustomPDFIO *Sender, QObject *AExportObject, int APageIndex, const QString &AText,
                       const TRectF &ARect, const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics,
                       bool &ADefaultDraw)>;
using TQxPDFIOBeforeDrawPageNumberEvent = TQxPDFIOBeforeDrawHeaderEvent;
using TQxPDFIOBeforeDrawFooterEvent = TQxPDFIOBeforeDrawHeaderEvent;
using TQxPDFIOAfterDrawHeaderEvent =
    std::function<void(TQxCustomPDFIO *Sender, QObject *AExportObject, int APageIndex, const QString &AText,
                       const TRectF &ARect, const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics)>;
using TQxPDFIOAfterDrawPageNumberEvent = TQxPDFIOAfterDrawHeaderEvent;
using TQxPDFIOAfterDrawFooterEvent = TQxPDFIOAfterDrawHeaderEvent;
using TQxPDFIOAfterDrawEvent = std::function<void(TQxCustomPDFIO *Sender, TQxPDFLib *APDFLib)>;

// The export options. Fonts and margins belong to the object; their setters
// copy.
class TQxPDFIOOptions {
public:
    TQxPDFIOOptions();
    virtual ~TQxPDFIOOptions();
    TQxPDFIOOptions(const TQxPDFIOOptions &) = delete;
    TQxPDFIOOptions &operator=(const TQxPDFIOOptions &) = delete;

    // Copies every option but PageWidth, PageHeight, PageSize,
    // PageOrientation and ExportImages, which stay as they are.
    virtual void Assign(const TQxPDFIOOptions &ASource);

    // After a save to a file, open the file with its default program.
    bool OpenInPDFReader() const { return FOpenInPDFReader; }
    void SetOpenInPDFReader(bool AValue) { FOpenInPDFReader = AValue; }
    // The graphics font at the start of each export.
    TQxPDFGraphicsLibFont &DefaultFont() { return FDefaultFont; }
    const TQxPDFGraphicsLibFont &DefaultFont() const { return FDefaultFont; }
    void SetDefaultFont(const TQxPDFGraphicsLibFont &AValue) { FDefaultFont.Assign(AValue); }
    QString Header() const { return FHeader; }
    void SetHeader(const QString &AValue) { FHeader = AValue; }
    QString Footer() const { return FFooter; }
    void SetFooter(const QString &AValue) { FFooter = AValue; }
    // The content rectangle is the media box less these.
    TQxMargins Margins() const { return FMargins; }
    void SetMargins(const TQxMargins &AValue) { FMargins = AValue; }
    TQxPDFGraphicsLibFont &HeaderFont() { return FHeaderFont; }
    const TQxPDFGraphicsLibFont &HeaderFont() const { return FHeaderFont; }
    void SetHeaderFont(const TQxPDFGraphicsLibFont &AValue) { FHeaderFont.Assign(AValue); }
    TQxPDFGraphicsLibFont &FooterFont() { return FFooterFont; }
    const TQxPDFGraphicsLibFont &FooterFont() const { return FFooterFont; }
    void SetFooterFont(const TQxPDFGraphicsLibFont &AValue) { FFooterFont.Assign(AValue); }
    float HeaderSize() const { return FHeaderSize; }
    void SetHeaderSize(float AValue) { FHeaderSize = AValue; }
    TQxMargins HeaderMargins() const { return FHeaderMargins; }
    void SetHeaderMargins(const TQxMargins &AValue) { FHeaderMargins = AValue; }
    TQxGraphicsTextAlign HeaderAlignment() const { return FHeaderAlignment; }
    void SetHeaderAlignment(TQxGraphicsTextAlign AValue) { FHeaderAlignment = AValue; }
    float FooterSize() const { return FFooterSize; }
    void SetFooterSize(float AValue) { FFooterSize = AValue; }
    TQxMargins FooterMargins() const { return FFooterMargins; }
    void SetFooterMargins(const TQxMargins &AValue) { FFooterMargins = AValue; }
    TQxGraphicsTextAlign FooterAlignment() const { return FFooterAlignment; }
    void SetFooterAlignment(TQxGraphicsTextAlign AValue) { FFooterAlignment = AValue; }
    // The page size for psCustom.
    float PageWidth() const { return FPageWidth; }
    void SetPageWidth(float AValue) { FPageWidth = AValue; }
    float PageHeight() const { return FPageHeight; }
    void SetPageHeight(float AValue) { FPageHeight = AValue; }
    TQxPDFLibPageSize PageSize() const { return FPageSize; }
    void SetPageSize(TQxPDFLibPageSize AValue) { FPageSize = AValue; }
    TQxPDFLibPageOrientation PageOrientation() const { return FPageOrientation; }
    void SetPageOrientation(TQxPDFLibPageOrientation AValue) { FPageOrientation = AValue; }
    // Whether the rich-editor export draws pictures.
    bool ExportImages() const { return FExportImages; }
    void SetExportImages(bool AValue) { FExportImages = AValue; }
    // Families tried after the writer's own fall-back families.
    QStringList FontFallBackList() const { return FFontFallBackList; }
    void SetFontFallBackList(const QStringList &AValue) { FFontFallBackList = AValue; }
    bool EmbedFonts() const { return FEmbedFonts; }
    void SetEmbedFonts(bool AValue) { FEmbedFonts = AValue; }
    TQxPDFLibPageNumber PageNumber() const { return FPageNumber; }
    void SetPageNumber(TQxPDFLibPageNumber AValue) { FPageNumber = AValue; }
    TQxMargins PageNumberMargins() const { return FPageNumberMargins; }
    void SetPageNumberMargins(const TQxMargins &AValue) { FPageNumberMargins = AValue; }
    // "%d" stands for the page number.
    QString PageNumberFormat() const { return FPageNumberFormat; }
    void SetPageNumberFormat(const QString &AValue) { FPageNumberFormat = AValue; }
    TQxGraphicsTextAlign PageNumberAlignment() const { return FPageNumberAlignment; }
    void SetPageNumberAlignment(TQxGraphicsTextAlign AValue) { FPageNumberAlignment = AValue; }
    TQxPDFGraphicsLibFont &PageNumberFont() { return FPageNumberFont; }
    const TQxPDFGraphicsLibFont &PageNumberFont() const { return FPageNumberFont; }
    void SetPageNumberFont(const TQxPDFGraphicsLibFont &AValue) { FPageNumberFont.Assign(AValue); }
    float PageNumberSize() const { return FPageNumberSize; }
    void SetPageNumberSize(float AValue) { FPageNumberSize = AValue; }

private:
    bool FOpenInPDFReader = false;
    TQxPDFGraphicsLibFont FDefaultFont;
    QString FHeader;
    QString FFooter;
    TQxMargins FMargins{20, 50, 20, 50};
    TQxPDFGraphicsLibFont FHeaderFont;
    TQxPDFGraphicsLibFont FFooterFont;
    float FHeaderSize = 30;
    TQxMargins FHeaderMargins{5, 5, 5, 5};
    TQxGraphicsTextAlign FHeaderAlignment = gtaCenter;
    float FFooterSize = 30;
    TQxMargins FFooterMargins{5, 5, 5, 5};
    TQxGraphicsTextAlign FFooterAlignment = gtaCenter;
    float FPageWidth = 0;
    float FPageHeight = 0;
    TQxPDFLibPageSize FPageSize = psLetter;
    TQxPDFLibPageOrientation FPageOrientation = poPortrait;
    bool FExportImages = true;
    QStringList FFontFallBackList;
    bool FEmbedFonts = true;
    TQxPDFLibPageNumber FPageNumber = pnHeader;
    TQxMargins FPageNumberMargins{10, 5, 10, 5};
    QString FPageNumberFormat;
    TQxGraphicsTextAlign FPageNumberAlignment = gtaTrailing;
    TQxPDFGraphicsLibFont FPageNumberFont;
    float FPageNumberSize = 30;
};

// The document information written into every PDF.
class TQxPDFIOInformation {
public:
    void Assign(const TQxPDFIOInformation &ASource);

    QString Author;
    QString Creator;
    QString Subject;
    QString Title;
    QStringList Keywords;
};

class TQxCustomPDFIO : public QObject {
    Q_OBJECT
public:
    ~TQxCustomPDFIO() override;

    // Copies the information and the options of another export component.
    void Assign(const TQxCustomPDFIO &ASource);

    // The component's version text.
    virtual QString Version() const = 0;

    TQxPDFIOOptions &Options() { return *FOptions; }
    const TQxPDFIOOptions &Options() const { return *FOptions; }
    // Copies the given options (Assign).
    void SetOptions(const TQxPDFIOOptions &AValue) { FOptions->Assign(AValue); }
    TQxPDFIOInformation &Information() { return FInformation; }
    void SetInformation(const TQxPDFIOInformation &AValue) { FInformation.Assign(AValue); }
    // Handed to every PDF library; not owned.
    TQxBitmapContainer *BitmapContainer() const { return FBitmapContainer; }
    void SetBitmapContainer(TQxBitmapContainer *AValue) { FBitmapContainer = AValue; }
    // What opens a saved file when OpenInPDFReader is set; none restores the
    // desktop's default program.
    void SetFileOpener(std::shared_ptr<IQxFileOpener> AValue);

    // Saving. A file is written atomically, only when the export succeeded:
    // a failed save leaves an existing file as it was. A stream receives the
    // bytes at its position. Objects without a rectangle of their own get
    // the media box less Options().Margins(); an empty object list means the
    // component's own export object.
    void Save(const QString &AFileName);
    void Save(QIODevice &AStream);
    void Save(const QString &AFileName, QObject *AExportObject, const TRectF &AExportRect);
    void Save(QIODevice &AStream, QObject *AExportObject, const TRectF &AExportRect);
    void Save(const QString &AFileName, const TQxPDFIOExportObjectArray &AExportObjects);
    void Save(QIODevice &AStream, const TQxPDFIOExportObjectArray &AExportObjects);
    void Save(const QString &AFileName, const TQxPDFIOExportObjectArray &AExportObjects,
              const TQxPDFIOExportRectArray &AExportRects);
    void Save(QIODevice &AStream, const TQxPDFIOExportObjectArray &AExportObjects,
              const TQxPDFIOExportRectArray &AExportRects);

    // The pictures the last save drew but could not put into the PDF (a
    // picture beyond what the writer can store), as "page N: W x H pixels"
    // in the order met; the save itself succeeded without them.
    QStringList LeftOutPictures() const { return FLeftOutPictures; }

    // Events; AExportObject is the object being exported.
    TQxPDFIOGetHeaderEvent OnGetHeader;
    TQxPDFIOGetFooterEvent OnGetFooter;
    TQxPDFIOBeforeDrawHeaderEvent OnBeforeDrawHeader;
    TQxPDFIOBeforeDrawPageNumberEvent OnBeforeDrawPageNumber;
    TQxPDFIOBeforeDrawContentEvent OnBeforeDrawContent;
    TQxPDFIOBeforeDrawFooterEvent OnBeforeDrawFooter;
    TQxPDFIOAfterDrawHeaderEvent OnAfterDrawHeader;
    TQxPDFIOAfterDrawPageNumberEvent OnAfterDrawPageNumber;
    TQxPDFIOAfterDrawFooterEvent OnAfterDrawFooter;
    TQxPDFIOAfterDrawContentEvent OnAfterDrawContent;
    // After the last export object.
    TQxPDFIOAfterDrawEvent OnAfterDraw;

protected:
    explicit TQxCustomPDFIO(QObject *AOwner);

    QObject *ExportObject() const { return FExportObject; }
    void SetExportObject(QObject *AValue) { FExportObject = AValue; }
    // The first object among AOwner's descendants (depth first, in child
    // order) that ACheck accepts; AOwner must be a widget, as a window is.
    static QObject *FindExportObject(QObject *AOwner, const std::function<bool(QObject *)> &ACheck);

    virtual std::unique_ptr<TQxPDFIOOptions> CreateOptions() const;
    // Starts a page for an export: closes the content of a page still open,
    // sets the graphics font to Options().DefaultFont(), starts the page and
    // asks OnBeforeDrawContent; false when the handler declined the default
    // drawing (the content is drawn all the same).
    virtual bool StartNewPage(TQxPDFLib *APDFLib, QObject *AExportObject);
    // The library's media box less Options().Margins(); zeros without one.
    virtual TRectF GetContentRect(TQxPDFLib *APDFLib) const;
    // A new library set up from the options and the information.
    virtual std::unique_ptr<TQxPDFLib> CreatePDFLib();
    // Fires OnAfterDrawContent for a page StartNewPage began.
    virtual void EndPage(TQxPDFLib *APDFLib, QObject *AExportObject);
    virtual void DoNewPageStarted(IQxCustomPDFLib *Sender, int APageIndex);
    virtual void DoGetHeader(QObject *AExportObject, int APageIndex, QString &AHeader);
    virtual void DoGetFooter(QObject *AExportObject, int APageIndex, QString &AFooter);
    // Checks the object's class and draws it.
    virtual void DoExport(TQxPDFLib *APDFLib, QObject *AExportObject, const TRectF &ARect) = 0;
    virtual void DoAfterDraw(TQxPDFLib *APDFLib);
    virtual void DoBeforeDrawHeader(int APageIndex, const QString &AText, const TRectF &ARect,
                                    const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics, bool &ADefaultDraw);
    virtual void DoBeforeDrawPageNumber(int APageIndex, const QString &AText, const TRectF &ARect,
                                        const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics,
                                        bool &ADefaultDraw);
    virtual void DoBeforeDrawFooter(int APageIndex, const QString &AText, const TRectF &ARect,
                                    const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics, bool &ADefaultDraw);
    virtual void DoAfterDrawHeader(int APageIndex, const QString &AText, const TRectF &ARect,
                                   const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics);
    virtual void DoAfterDrawPageNumber(int APageIndex, const QString &AText, const TRectF &ARect,
                                       const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics);
    virtual void DoAfterDrawFooter(int APageIndex, const QString &AText, const TRectF &ARect,
                                   const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics);
    virtual void DoBeforeDrawContent(QObject *AExportObject, int APageIndex, bool &ADefaultDraw,
                                     const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics,
                                     const TRectF &ARect);
    virtual void DoAfterDrawContent(QObject *AExportObject, int APageIndex,
                                    const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics,
                                    const TRectF &ARect);

    // Each concrete component makes its own options class once constructed.
    std::unique_ptr<TQxPDFIOOptions> FOptions;

private:
    // The media box of the library less the options' margins.
    TRectF DefaultRect(TQxPDFLib &APDFLib) const;
    // The document's bytes (none without a document writer).
    std::optional<QByteArray> Export(const TQxPDFIOExportObjectArray &AExportObjects,
                                     const TQxPDFIOExportRectArray &AExportRects);

    QPointer<TQxBitmapContainer> FBitmapContainer;
    bool FNewPageStarted = false;
    QStringList FLeftOutPictures;
    TQxPDFIOInformation FInformation;
    QObject *FActiveExportObject = nullptr;
    QPointer<QObject> FExportObject;
    std::shared_ptr<IQxFileOpener> FFileOpener;
};

} // namespace qx::pdf
