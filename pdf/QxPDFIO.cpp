/*
 * Drives a PDF save: each Save overload funnels into Export, which builds one library from the
 * options and information, runs DoExport for each export object in turn and returns the document's
 * bytes for the file or stream. Subclasses draw through StartNewPage, GetContentRect and EndPage,
 * and FNewPageStarted pairs each started page with one OnAfterDrawContent. FActiveExportObject
 * holds the object being drawn so the library's page and band callbacks, wired in CreatePDFLib,
 * can pass it to the event handlers. Both are reset when Export ends, even by exception.
 */
#include "pdf/QxPDFIO.h"

#include "platform/core/Error.h"
#include "platform/core/SafeFile.h"
#include "richtext/model/BitmapContainer.h"

#include <QScopeGuard>

namespace qx::pdf {

// ---------------------------------------------------------------------------
// Options and information

TQxPDFIOOptions::TQxPDFIOOptions() = default;
TQxPDFIOOptions::~TQxPDFIOOptions() = default;

void TQxPDFIOOptions::Assign(const TQxPDFIOOptions &ASource)
{
    // Assigning the options to themselves does nothing.
    if (&ASource == this)
        return;
    FMargins = ASource.FMargins;
    FOpenInPDFReader = ASource.FOpenInPDFReader;
    // Fonts go through their own Assign, as their setters do, so the font objects handed out by
    // reference stay the same objects.
    FDefaultFont.Assign(ASource.FDefaultFont);
    FFooter = ASource.FFooter;
    FHeader = ASource.FHeader;
    FHeaderFont.Assign(ASource.FHeaderFont);
    FFooterFont.Assign(ASource.FFooterFont);
    FHeaderMargins = ASource.FHeaderMargins;
    FFooterMargins = ASource.FFooterMargins;
    FFooterSize = ASource.FFooterSize;
    FHeaderSize = ASource.FHeaderSize;
    FFooterAlignment = ASource.FFooterAlignment;
    FHeaderAlignment = ASource.FHeaderAlignment;
    FEmbedFonts = ASource.FEmbedFonts;
    FFontFallBackList = ASource.FFontFallBackList;
    FPageNumberFormat = ASource.FPageNumberFormat;
    FPageNumber = ASource.FPageNumber;
    FPageNumberFont.Assign(ASource.FPageNumberFont);
    FPageNumberAlignment = ASource.FPageNumberAlignment;
    FPageNumberSize = ASource.FPageNumberSize;
    FPageNumberMargins = ASource.FPageNumberMargins;
}

void TQxPDFIOInformation::Assign(const TQxPDFIOInformation &ASource)
{
    Author = ASource.Author;
    Creator = ASource.Creator;
    Subject = ASource.Subject;
    Title = ASource.Title;
    Keywords = ASource.Keywords;
}

// ---------------------------------------------------------------------------
// Component

TQxCustomPDFIO::TQxCustomPDFIO(QObject *AOwner)
    : QObject(AOwner), FOptions(std::make_unique<TQxPDFIOOptions>()), FFileOpener(DefaultFileOpener())
{
}

TQxCustomPDFIO::~TQxCustomPDFIO() = default;

void TQxCustomPDFIO::Assign(const TQxCustomPDFIO &ASource)
{
    if (&ASource == this)
        return;
    FInformation.Assign(ASource.FInformation);
    // Options' Assign is virtual, so two memo components also copy word wrapping, while a memo
    // component given a base component's options keeps its own.
    FOptions->Assign(*ASource.FOptions);
}

void TQxCustomPDFIO::SetFileOpener(std::shared_ptr<IQxFileOpener> AValue)
{
    // A null opener restores DefaultFileOpener, so this setter never leaves FFileOpener empty.
    FFileOpener = AValue ? std::move(AValue) : DefaultFileOpener();
}

QObject *TQxCustomPDFIO::FindExportObject(QObject *AOwner, const std::function<bool(QObject *)> &ACheck)
{
    // A null or non-widget owner gives no export object; otherwise findChildren searches all
    // descendants and the first one ACheck accepts wins.
    if (!AOwner || !AOwner->isWidgetType())
        return nullptr;
    const QList<QObject *> descendants = AOwner->findChildren<QObject *>();
    for (QObject *object : descendants)
        if (ACheck(object))
            return object;
    return nullptr;
}

std::unique_ptr<TQxPDFIOOptions> TQxCustomPDFIO::CreateOptions() const
{
    // Base options; the memo component overrides this with its own options class.
    return std::make_unique<TQxPDFIOOptions>();
}

// ---------------------------------------------------------------------------
// Saving

void TQxCustomPDFIO::Save(const QString &AFileName)
{
    // Empty object and rectangle lists: the component's own export object with the default
    // rectangle.
    Save(AFileName, TQxPDFIOExportObjectArray{}, TQxPDFIOExportRectArray{});
}

void TQxCustomPDFIO::Save(QIODevice &AStream)
{
    Save(AStream, TQxPDFIOExportObjectArray{}, TQxPDFIOExportRectArray{});
}

void TQxCustomPDFIO::Save(const QString &AFileName, QObject *AExportObject, const TRectF &AExportRect)
{
    // A single object with its rectangle, as one-element lists.
    Save(AFileName, TQxPDFIOExportObjectArray{AExportObject}, TQxPDFIOExportRectArray{AExportRect});
}

void TQxCustomPDFIO::Save(QIODevice &AStream, QObject *AExportObject, const TRectF &AExportRect)
{
    Save(AStream, TQxPDFIOExportObjectArray{AExportObject}, TQxPDFIOExportRectArray{AExportRect});
}

void TQxCustomPDFIO::Save(const QString &AFileName, const TQxPDFIOExportObjectArray &AExportObjects)
{
    // Objects without rectangles, so each gets DefaultRect.
    Save(AFileName, AExportObjects, TQxPDFIOExportRectArray{});
}

void TQxCustomPDFIO::Save(QIODevice &AStream, const TQxPDFIOExportObjectArray &AExportObjects)
{
    Save(AStream, AExportObjects, TQxPDFIOExportRectArray{});
}

void TQxCustomPDFIO::Save(const QString &AFileName, const TQxPDFIOExportObjectArray &AExportObjects,
                          const TQxPDFIOExportRectArray &AExportRects)
{
    // The bytes go to the file as the writer made them: a document of large
    // pictures is no copy larger in memory.
    const std::optional<QByteArray> bytes = Export(AExportObjects, AExportRects);
    // Export runs to the end before the file is touched, so an exception from a drawing step
    // leaves any existing file as it was.
    WriteFileAtomically(AFileName, bytes.value_or(QByteArray()));
    // The opener is called only after the write returned, with the same file name.
    if (FOptions->OpenInPDFReader() && FFileOpener)
        FFileOpener->OpenFile(AFileName);
}

void TQxCustomPDFIO::Save(QIODevice &AStream, const TQxPDFIOExportObjectArray &AExportObjects,
                          const TQxPDFIOExportRectArray &AExportRects)
{
    const std::optional<QByteArray> bytes = Export(AExportObjects, AExportRects);
    // With no bytes nothing is written; a short write raises with the device's error text.
    if (bytes && AStream.write(*bytes) != bytes->size())
        throw qx::Error(QStringLiteral("Cannot write the PDF document: %1").arg(AStream.errorString()));
}

std::optional<QByteArray> TQxCustomPDFIO::Export(const TQxPDFIOExportObjectArray &AExportObjects,
                                                 const TQxPDFIOExportRectArray &AExportRects)
{
    // LeftOutPictures describes only this save, filled by the library's picture callback set up in
    // CreatePDFLib.
    FLeftOutPictures.clear();
    const std::unique_ptr<TQxPDFLib> lib = CreatePDFLib();
    // Nothing of a save outlives it, whatever it raises.
    const auto endOfSave = qScopeGuard([this] {
        // The active object is cleared so later callbacks report none, and the page flag so the
        // next save's first StartNewPage fires no OnAfterDrawContent for a page of this save.
        FActiveExportObject = nullptr;
        FNewPageStarted = false;
    });
    lib->BeginDocument(QString());
    // An empty list means the component's own export object; once it is destroyed, QPointer gives
    // null and DoExport receives that, which the memo export rejects with "Memo Not Assigned".
    const TQxPDFIOExportObjectArray objects =
        AExportObjects.empty() ? TQxPDFIOExportObjectArray{FExportObject.data()} : AExportObjects;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Set before drawing so the header, footer and page-number callbacks report this object.
        FActiveExportObject = objects[i];
        // Rectangles pair with objects by position: with three objects and one rectangle, the
        // second and third get DefaultRect.
        const TRectF rect = i < AExportRects.size() ? AExportRects[i] : DefaultRect(*lib);
        DoExport(lib.get(), objects[i], rect);
        // Closes the object's last page if DoExport left one started, firing OnAfterDrawContent
        // for it.
        EndPage(lib.get(), objects[i]);
    }
    DoAfterDraw(lib.get());
    // OnAfterDraw fires before EndDocument, while the library's document is still open.
    return lib->EndDocument(false);
}

TRectF TQxCustomPDFIO::DefaultRect(TQxPDFLib &APDFLib) const
{
    const TQxMargins margins = FOptions->Margins();
    const TRectF box = APDFLib.MediaBox();
    const float width = box.Right - box.Left;
    const float height = box.Bottom - box.Top;
    // For a media box from 0,0 to 612,792 and margins Left 20, Top 50, Right 20, Bottom 50 this
    // gives 20,50 to 592,742.
    return {margins.Left, margins.Top, width - margins.Right, height - margins.Bottom};
}

std::unique_ptr<TQxPDFLib> TQxCustomPDFIO::CreatePDFLib()
{
    auto lib = std::make_unique<TQxPDFLib>();
    const TQxPDFIOOptions &options = *FOptions;
    // QPointer hands on null once the container is destroyed.
    lib->SetBitmapContainer(FBitmapContainer);
    lib->SetEmbedFonts(options.EmbedFonts());

    // Each library callback forwards to a virtual Do method, so subclasses and event handlers see
    // every page and band.
    lib->SetOnNewPageStarted([this](IQxCustomPDFLib *Sender, int APageIndex) { DoNewPageStarted(Sender, APageIndex); });
    lib->SetOnPictureLeftOut([this](IQxCustomPDFLib *, int APageIndex, const QSize &ASize) {
        // Page indexes are zero-based here while the text counts from 1, so index 0 gives "page 1:
        // W x H pixels".
        FLeftOutPictures << QStringLiteral("page %1: %2 x %3 pixels")
                                .arg(APageIndex + 1)
                                .arg(ASize.width())
                                .arg(ASize.height());
    });
    lib->SetOnBeforeDrawHeader([this](IQxCustomPDFLib *, int APageIndex, const QString &AText, const TRectF &ARect,
                                      const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics, bool &ADefaultDraw) {
        DoBeforeDrawHeader(APageIndex, AText, ARect, AGraphics, ADefaultDraw);
    });
    lib->SetOnAfterDrawHeader([this](IQxCustomPDFLib *, int APageIndex, const QString &AText, const TRectF &ARect,
                                     const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics) {
        DoAfterDrawHeader(APageIndex, AText, ARect, AGraphics);
    });
    lib->SetOnBeforeDrawPageNumber([this](IQxCustomPDFLib *, int APageIndex, const QString &AText,
                                          const TRectF &ARect,
                                          const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics,
                                          bool &ADefaultDraw) {
        DoBeforeDrawPageNumber(APageIndex, AText, ARect, AGraphics, ADefaultDraw);
    });
    lib->SetOnAfterDrawPageNumber([this](IQxCustomPDFLib *, int APageIndex, const QString &AText,
                                         const TRectF &ARect,
                                         const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics) {
        DoAfterDrawPageNumber(APageIndex, AText, ARect, AGraphics);
    });
    lib->SetOnBeforeDrawFooter([this](IQxCustomPDFLib *, int APageIndex, const QString &AText, const TRectF &ARect,
                                      const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics, bool &ADefaultDraw) {
        DoBeforeDrawFooter(APageIndex, AText, ARect, AGraphics, ADefaultDraw);
    });
    lib->SetOnAfterDrawFooter([this](IQxCustomPDFLib *, int APageIndex, const QString &AText, const TRectF &ARect,
                                     const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics) {
        DoAfterDrawFooter(APageIndex, AText, ARect, AGraphics);
    });

    // The option header and footer are the library's starting texts; DoNewPageStarted may replace
    // them page by page.
    lib->SetHeader(options.Header());
    lib->SetPageNumber(options.PageNumber());
    lib->SetPageNumberFormat(options.PageNumberFormat());
    lib->SetFooter(options.Footer());
    lib->SetAuthor(FInformation.Author);
    lib->SetTitle(FInformation.Title);
    lib->SetSubject(FInformation.Subject);

    // Appending keeps the library's own families rather than replacing them.
    lib->SetFontFallBackList(lib->FontFallBackList() + options.FontFallBackList());
    lib->SetKeywords(FInformation.Keywords);
    lib->SetCreator(FInformation.Creator);

    lib->SetPageWidth(options.PageWidth());
    lib->SetPageHeight(options.PageHeight());
    lib->SetPageSize(options.PageSize());
    lib->SetPageOrientation(options.PageOrientation());

    lib->SetPageNumberFont(options.PageNumberFont());
    lib->SetHeaderFont(options.HeaderFont());
    lib->SetFooterFont(options.FooterFont());
    lib->SetFooterMargins(options.FooterMargins());
    lib->SetPageNumberMargins(options.PageNumberMargins());
    lib->SetHeaderMargins(options.HeaderMargins());
    lib->SetPageNumberSize(options.PageNumberSize());
    lib->SetHeaderSize(options.HeaderSize());
    lib->SetFooterSize(options.FooterSize());
    lib->SetHeaderAlignment(options.HeaderAlignment());
    lib->SetPageNumberAlignment(options.PageNumberAlignment());
    lib->SetFooterAlignment(options.FooterAlignment());

    // Text drawn outside the mini-HTML engine is clipped; the engine wraps
    // its own runs.
    if (const std::shared_ptr<IQxCustomPDFGraphicsLib> graphics = lib->Graphics())
        graphics->SetLineBreakMode(bmLineBreakModeClip);
    return lib;
}

// ---------------------------------------------------------------------------
// Pages

bool TQxCustomPDFIO::StartNewPage(TQxPDFLib *APDFLib, QObject *AExportObject)
{
    // Without a library no page is started and FNewPageStarted stays as it is.
    if (!APDFLib)
        return false;
    // Closing the previous page first keeps the content events paired: one after-content per
    // started page.
    EndPage(APDFLib, AExportObject);
    const std::shared_ptr<IQxCustomPDFGraphicsLib> graphics = APDFLib->Graphics();
    // Each page begins in Options().DefaultFont(), whatever the previous page left set.
    if (graphics)
        graphics->SetFont(FOptions->DefaultFont());
    APDFLib->NewPage();
    bool defaultDraw = true;
    // The handler may clear defaultDraw; then FNewPageStarted stays false, EndPage fires no
    // OnAfterDrawContent for this page, and the caller gets false.
    DoBeforeDrawContent(AExportObject, APDFLib->GetPageIndex(), defaultDraw, graphics, GetContentRect(APDFLib));
    FNewPageStarted = defaultDraw;
    return defaultDraw;
}

TRectF TQxCustomPDFIO::GetContentRect(TQxPDFLib *APDFLib) const
{
    if (!APDFLib)
        return {};
    const TQxMargins margins = FOptions->Margins();
    const TRectF box = APDFLib->MediaBox();
    // Unlike DefaultRect, the margins are offset from the box's own left and top edges.
    return {box.Left + margins.Left, box.Top + margins.Top, box.Right - margins.Right, box.Bottom - margins.Bottom};
}

void TQxCustomPDFIO::EndPage(TQxPDFLib *APDFLib, QObject *AExportObject)
{
    // Only a page that StartNewPage began and the handler allowed is closed; a second call returns
    // here.
    if (!FNewPageStarted || !APDFLib)
        return;
    // Cleared before the handler runs, so a nested EndPage call from it returns at once.
    FNewPageStarted = false;
    DoAfterDrawContent(AExportObject, APDFLib->GetPageIndex(), APDFLib->Graphics(), GetContentRect(APDFLib));
}

void TQxCustomPDFIO::DoNewPageStarted(IQxCustomPDFLib *Sender, int APageIndex)
{
    // A callback without a sender changes no header or footer.
    if (!Sender)
        return;
    // Starts from the option texts each time, so a handler's change affects only this page.
    QString header = FOptions->Header();
    QString footer = FOptions->Footer();
    // The page index comes from the sender rather than from APageIndex.
    DoGetHeader(FActiveExportObject, Sender->GetPageIndex(), header);
    DoGetFooter(FActiveExportObject, Sender->GetPageIndex(), footer);
    Sender->SetHeader(header);
    Sender->SetFooter(footer);
}

void TQxCustomPDFIO::DoGetHeader(QObject *AExportObject, int APageIndex, QString &AHeader)
{
    // With no handler the header stays as given.
    if (OnGetHeader)
        OnGetHeader(this, AExportObject, APageIndex, AHeader);
}

void TQxCustomPDFIO::DoGetFooter(QObject *AExportObject, int APageIndex, QString &AFooter)
{
    if (OnGetFooter)
        OnGetFooter(this, AExportObject, APageIndex, AFooter);
}

void TQxCustomPDFIO::DoAfterDraw(TQxPDFLib *APDFLib)
{
    if (OnAfterDraw)
        OnAfterDraw(this, APDFLib);
}

// ---------------------------------------------------------------------------
// Events of the library, handed on with the object being exported

void TQxCustomPDFIO::DoBeforeDrawHeader(int APageIndex, const QString &AText, const TRectF &ARect,
                                        const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics, bool &ADefaultDraw)
{
    // The library's band events carry no export object; FActiveExportObject, set in Export,
    // supplies it.
    if (OnBeforeDrawHeader)
        OnBeforeDrawHeader(this, FActiveExportObject, APageIndex, AText, ARect, AGraphics, ADefaultDraw);
}

void TQxCustomPDFIO::DoBeforeDrawPageNumber(int APageIndex, const QString &AText, const TRectF &ARect,
                                            const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics,
                                            bool &ADefaultDraw)
{
    if (OnBeforeDrawPageNumber)
        OnBeforeDrawPageNumber(this, FActiveExportObject, APageIndex, AText, ARect, AGraphics, ADefaultDraw);
}

void TQxCustomPDFIO::DoBeforeDrawFooter(int APageIndex, const QString &AText, const TRectF &ARect,
                                        const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics, bool &ADefaultDraw)
{
    if (OnBeforeDrawFooter)
        OnBeforeDrawFooter(this, FActiveExportObject, APageIndex, AText, ARect, AGraphics, ADefaultDraw);
}

void TQxCustomPDFIO::DoAfterDrawHeader(int APageIndex, const QString &AText, const TRectF &ARect,
                                       const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics)
{
    if (OnAfterDrawHeader)
        OnAfterDrawHeader(this, FActiveExportObject, APageIndex, AText, ARect, AGraphics);
}

void TQxCustomPDFIO::DoAfterDrawPageNumber(int APageIndex, const QString &AText, const TRectF &ARect,
                                           const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics)
{
    if (OnAfterDrawPageNumber)
        OnAfterDrawPageNumber(this, FActiveExportObject, APageIndex, AText, ARect, AGraphics);
}

void TQxCustomPDFIO::DoAfterDrawFooter(int APageIndex, const QString &AText, const TRectF &ARect,
                                       const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics)
{
    if (OnAfterDrawFooter)
        OnAfterDrawFooter(this, FActiveExportObject, APageIndex, AText, ARect, AGraphics);
}

void TQxCustomPDFIO::DoBeforeDrawContent(QObject *AExportObject, int APageIndex, bool &ADefaultDraw,
                                         const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics,
                                         const TRectF &ARect)
{
    // The handler's arguments come in a different order: the rectangle before the graphics.
    if (OnBeforeDrawContent)
        OnBeforeDrawContent(this, AExportObject, APageIndex, ARect, AGraphics, ADefaultDraw);
}

void TQxCustomPDFIO::DoAfterDrawContent(QObject *AExportObject, int APageIndex,
                                        const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics,
                                        const TRectF &ARect)
{
    if (OnAfterDrawContent)
        OnAfterDrawContent(this, AExportObject, APageIndex, ARect, AGraphics);
}

} // namespace qx::pdf
