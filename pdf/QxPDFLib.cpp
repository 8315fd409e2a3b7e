/*
 * Puts one PDF writer, taken from the platform service registry, behind a QObject and forwards
 * document operations, page boxes, metadata, header, footer and page-number settings and draw
 * events to it. InitializePDFLib creates the writer, then a graphics library whose three
 * interfaces it hands to the writer, then links the library's initialization interface back to the
 * writer and routes that library's new-page requests to NewPage. Each forwarding member tests
 * FPDFLib first, since the registry may supply no writer; reads then yield fixed defaults and
 * writes are dropped. EndDocument adds one rule of its own: it refuses to finish a document with
 * no pages.
 */
#include "pdf/QxPDFLib.h"

#include "platform/core/Error.h"

namespace qx::pdf {

TQxCustomPDFLib::TQxCustomPDFLib(QObject *AOwner) : QObject(AOwner)
{
    // A virtual call made from a constructor runs this class's InitializePDFLib, never an override
    // in a derived class; the native-implementation flag is always true on this path.
    InitializePDFLib(true);
}

TQxCustomPDFLib::~TQxCustomPDFLib()
{
    // Releases this component's writer reference before the graphics library, which reverses the
    // default member order: FPDFGraphicsLib is declared last, so it would otherwise be destroyed
    // first.
    FPDFLib.reset();
    FPDFGraphicsLib.reset();
}

// May be called again: the old writer is dropped before anything else and the old graphics library
// is replaced, so any settings, events or pages held by either are not carried over.
void TQxCustomPDFLib::InitializePDFLib(bool AUseNativePDFImplementation)
{
    FPDFLib.reset();
    // Current() may be null, or the registry may lack the service or hand back a null one; in each
    // case FPDFLib stays empty and every forwarding member below falls back to its default.
    if (TQxPDFLibPlatformServices *registry = TQxPDFLibPlatformServices::Current()) {
        std::shared_ptr<IQxPDFLibGeneralService> service;
        if (registry->SupportsPlatformService<IQxPDFLibGeneralService>(service) && service)
            FPDFLib = service->CreatePDFLib();
    }
    // Made whether or not a writer exists, so Graphics() and the new-page hook work without one;
    // the assignment destroys any library from an earlier call.
    FPDFGraphicsLib = std::make_unique<TQxPDFGraphicsLib>(AUseNativePDFImplementation);

    if (FPDFLib) {
        // Must come after the graphics library is made, so the writer receives the current
        // library's interfaces rather than those of one just destroyed.
        FPDFLib->SetPDFGraphicsLib(FPDFGraphicsLib->GetPDFGraphicsLib());
        FPDFLib->SetPDFGraphicsExLib(FPDFGraphicsLib->GetPDFGraphicsExLib());
        FPDFLib->SetPDFInitializationLib(FPDFGraphicsLib->GetPDFInitializationLib());
        // A weak link: the graphics library must not keep its writer alive.
        if (const std::shared_ptr<IQxCustomPDFInitializationLib> init = FPDFLib->GetPDFInitializationLib())
            init->SetPDFLib(FPDFLib);
    }
    // The mini-HTML engine asks for pages through the graphics library; they
    // become pages of this component's document.
    if (const std::shared_ptr<IQxCustomPDFInitializationLib> init = GetPDFInitializationLib())
        init->SetOnNotifyNewPage([this](IQxInterface *) { NewPage(); });
}

std::shared_ptr<IQxCustomPDFInitializationLib> TQxCustomPDFLib::GetPDFInitializationLib() const
{
    // Null only when FPDFGraphicsLib is empty, which after construction happens only once the
    // destructor has reset it.
    return FPDFGraphicsLib ? FPDFGraphicsLib->GetPDFInitializationLib() : nullptr;
}

QString TQxCustomPDFLib::ClassName() const
{
    // metaObject() describes the dynamic class, so a TQxPDFLib reports its own name rather than
    // TQxCustomPDFLib; the name carries its namespace, as in "qx::pdf::TQxPDFLib".
    const QString name = QString::fromLatin1(metaObject()->className());
    // Keeps what follows the last colon: "qx::pdf::TQxPDFLib" gives "TQxPDFLib"; a name without
    // colons gives -1 + 1 = 0 and is kept whole.
    return name.mid(name.lastIndexOf(u':') + 1);
}

// ---------------------------------------------------------------------------
// Document

void TQxCustomPDFLib::BeginDocument(const QString &FileName)
{
    // Without a writer the call is dropped silently, as NewPage's is; EndDocument reports that
    // case only through an empty result.
    if (FPDFLib)
        FPDFLib->BeginDocument(FileName);
}

void TQxCustomPDFLib::NewPage()
{
    // Also reached from the graphics library's new-page callback wired in InitializePDFLib, so
    // pages the mini-HTML engine asks for go through this method.
    if (FPDFLib)
        FPDFLib->NewPage();
}

std::optional<QByteArray> TQxCustomPDFLib::EndDocument(bool AOpenInPDFReader)
{
    if (!FPDFLib)
        return std::nullopt;
    // Tested before the writer finishes anything, so after the throw a caller can add a page and
    // call EndDocument again.
    if (FPDFLib->GetPageCount() == 0)
        throw qx::Error(QStringLiteral("There are no pages in this document, please add a minimum of one page to "
                                       "create a valid PDF document. Pages can be added by using \"%1.NewPage\".")
                            .arg(ClassName()));
    return FPDFLib->EndDocument(AOpenInPDFReader);
}

std::shared_ptr<IQxCustomPDFGraphicsLib> TQxCustomPDFLib::Graphics() const
{
    // Available even without a writer, since InitializePDFLib always makes a graphics library.
    return FPDFGraphicsLib ? FPDFGraphicsLib->GetPDFGraphicsLib() : nullptr;
}

// Both read 0 without a writer, but EndDocument returns before its page check in that case, so it
// never throws for want of a writer.
int TQxCustomPDFLib::GetPageCount() const { return FPDFLib ? FPDFLib->GetPageCount() : 0; }
int TQxCustomPDFLib::GetPageIndex() const { return FPDFLib ? FPDFLib->GetPageIndex() : 0; }
// An empty TRectF{} is returned without a writer; the footer and page-number rects do the same.
TRectF TQxCustomPDFLib::GetHeaderRect() const { return FPDFLib ? FPDFLib->GetHeaderRect() : TRectF{}; }
TRectF TQxCustomPDFLib::GetFooterRect() const { return FPDFLib ? FPDFLib->GetFooterRect() : TRectF{}; }
TRectF TQxCustomPDFLib::GetPageNumberRect() const { return FPDFLib ? FPDFLib->GetPageNumberRect() : TRectF{}; }

uint32_t TQxCustomPDFLib::GetVersionNr()
{
    // Each part must fit in 8 bits, since GetVersion reads them back one byte at a time.
    constexpr uint32_t major = 1, minor = 0, release = 2, build = 1;
    // 1 << 24 | 0 << 16 | 2 << 8 | 1 = 0x01000201 = 16777729.
    return major << 24 | minor << 16 | release << 8 | build;
}

QString TQxCustomPDFLib::GetVersion() const
{
    const uint32_t nr = GetVersionNr();
    // Shifts and masks undo GetVersionNr: 0x01000201 >> 24 = 1, (>> 16) & 0xFF = 0, (>> 8) & 0xFF
    // = 2, & 0xFF = 1.
    return QStringLiteral("%1.%2.%3.%4").arg(nr >> 24).arg((nr >> 16) & 0xFF).arg((nr >> 8) & 0xFF).arg(nr & 0xFF);
}

// ---------------------------------------------------------------------------
// Settings

TRectF TQxCustomPDFLib::MediaBox() const { return FPDFLib ? FPDFLib->GetMediaBox() : TRectF{}; }

void TQxCustomPDFLib::SetMediaBox(const TRectF &AValue)
{
    if (!FPDFLib)
        return;
    // The writer is told first, so the box read back below is the one it stored.
    FPDFLib->SetMediaBox(AValue);
    if (const std::shared_ptr<IQxCustomPDFInitializationLib> init = GetPDFInitializationLib()) {
        // Read back from the writer rather than taken from AValue, so the graphics library gets
        // the box the writer actually holds.
        const TRectF box = FPDFLib->GetMediaBox();
        // Width and height are edge differences: a box with Left 0, Top 0, Right 595 and Bottom
        // 842 gives a 595 by 842 page.
        init->SetPageWidth(box.Right - box.Left);
        init->SetPageHeight(box.Bottom - box.Top);
    }
}

// Unlike SetMediaBox, these box setters pass nothing to the graphics library.
TRectF TQxCustomPDFLib::TrimBox() const { return FPDFLib ? FPDFLib->GetTrimBox() : TRectF{}; }
void TQxCustomPDFLib::SetTrimBox(const TRectF &AValue) { if (FPDFLib) FPDFLib->SetTrimBox(AValue); }
TRectF TQxCustomPDFLib::ArtBox() const { return FPDFLib ? FPDFLib->GetArtBox() : TRectF{}; }
void TQxCustomPDFLib::SetArtBox(const TRectF &AValue) { if (FPDFLib) FPDFLib->SetArtBox(AValue); }
TRectF TQxCustomPDFLib::BleedBox() const { return FPDFLib ? FPDFLib->GetBleedBox() : TRectF{}; }
void TQxCustomPDFLib::SetBleedBox(const TRectF &AValue) { if (FPDFLib) FPDFLib->SetBleedBox(AValue); }
TRectF TQxCustomPDFLib::CropBox() const { return FPDFLib ? FPDFLib->GetCropBox() : TRectF{}; }
void TQxCustomPDFLib::SetCropBox(const TRectF &AValue) { if (FPDFLib) FPDFLib->SetCropBox(AValue); }
bool TQxCustomPDFLib::EmbedFonts() const { return FPDFLib ? FPDFLib->GetEmbedFonts() : true; }
void TQxCustomPDFLib::SetEmbedFonts(bool AValue) { if (FPDFLib) FPDFLib->SetEmbedFonts(AValue); }

float TQxCustomPDFLib::PageWidth() const
{
    const TRectF box = MediaBox();
    // Computed from the writer's media box at each read, not stored here, so it changes whenever
    // that box does.
    return box.Right - box.Left;
}

// Handed to the writer only; reading PageWidth back shows the width as the writer's media box then
// holds it.
void TQxCustomPDFLib::SetPageWidth(float AValue) { if (FPDFLib) FPDFLib->SetPageWidth(AValue); }

float TQxCustomPDFLib::PageHeight() const
{
    const TRectF box = MediaBox();
    return box.Bottom - box.Top;
}

void TQxCustomPDFLib::SetPageHeight(float AValue) { if (FPDFLib) FPDFLib->SetPageHeight(AValue); }
TQxPDFLibPageSize TQxCustomPDFLib::PageSize() const { return FPDFLib ? FPDFLib->GetPageSize() : psA4; }
void TQxCustomPDFLib::SetPageSize(TQxPDFLibPageSize AValue) { if (FPDFLib) FPDFLib->SetPageSize(AValue); }

TQxPDFLibPageOrientation TQxCustomPDFLib::PageOrientation() const
{
    // poPortrait without a writer.
    return FPDFLib ? FPDFLib->GetPageOrientation() : poPortrait;
}

void TQxCustomPDFLib::SetPageOrientation(TQxPDFLibPageOrientation AValue)
{
    if (FPDFLib)
        FPDFLib->SetPageOrientation(AValue);
}

// Empty strings without a writer; every text setting below does the same.
QString TQxCustomPDFLib::Author() const { return FPDFLib ? FPDFLib->GetAuthor() : QString(); }
void TQxCustomPDFLib::SetAuthor(const QString &AValue) { if (FPDFLib) FPDFLib->SetAuthor(AValue); }
QString TQxCustomPDFLib::Creator() const { return FPDFLib ? FPDFLib->GetCreator() : QString(); }
void TQxCustomPDFLib::SetCreator(const QString &AValue) { if (FPDFLib) FPDFLib->SetCreator(AValue); }

QString TQxCustomPDFLib::Header() const { return FPDFLib ? FPDFLib->GetHeader() : QString(); }
void TQxCustomPDFLib::SetHeader(const QString &AValue) { if (FPDFLib) FPDFLib->SetHeader(AValue); }
// Sizes read 0 without a writer.
float TQxCustomPDFLib::HeaderSize() const { return FPDFLib ? FPDFLib->GetHeaderSize() : 0; }
void TQxCustomPDFLib::SetHeaderSize(float AValue) { if (FPDFLib) FPDFLib->SetHeaderSize(AValue); }
// A default-built TQxMargins without a writer.
TQxMargins TQxCustomPDFLib::HeaderMargins() const { return FPDFLib ? FPDFLib->GetHeaderMargins() : TQxMargins{}; }
void TQxCustomPDFLib::SetHeaderMargins(const TQxMargins &AValue) { if (FPDFLib) FPDFLib->SetHeaderMargins(AValue); }

TQxGraphicsTextAlign TQxCustomPDFLib::HeaderAlignment() const
{
    return FPDFLib ? FPDFLib->GetHeaderAlignment() : gtaCenter;
}

void TQxCustomPDFLib::SetHeaderAlignment(TQxGraphicsTextAlign AValue)
{
    if (FPDFLib)
        FPDFLib->SetHeaderAlignment(AValue);
}

// Takes the address of the font the writer returns by reference, so edits through the pointer
// change the writer's font, and the pointer lasts only as long as this writer; a later
// InitializePDFLib replaces it.
TQxPDFGraphicsLibFont *TQxCustomPDFLib::HeaderFont() const { return FPDFLib ? &FPDFLib->GetHeaderFont() : nullptr; }
void TQxCustomPDFLib::SetHeaderFont(const TQxPDFGraphicsLibFont &AValue) { if (FPDFLib) FPDFLib->SetHeaderFont(AValue); }

TQxPDFLibPageNumber TQxCustomPDFLib::PageNumber() const { return FPDFLib ? FPDFLib->GetPageNumber() : pnNone; }
void TQxCustomPDFLib::SetPageNumber(TQxPDFLibPageNumber AValue) { if (FPDFLib) FPDFLib->SetPageNumber(AValue); }
QString TQxCustomPDFLib::PageNumberFormat() const { return FPDFLib ? FPDFLib->GetPageNumberFormat() : QString(); }

void TQxCustomPDFLib::SetPageNumberFormat(const QString &AValue)
{
    if (FPDFLib)
        FPDFLib->SetPageNumberFormat(AValue);
}

float TQxCustomPDFLib::PageNumberSize() const { return FPDFLib ? FPDFLib->GetPageNumberSize() : 0; }
void TQxCustomPDFLib::SetPageNumberSize(float AValue) { if (FPDFLib) FPDFLib->SetPageNumberSize(AValue); }

TQxMargins TQxCustomPDFLib::PageNumberMargins() const
{
    return FPDFLib ? FPDFLib->GetPageNumberMargins() : TQxMargins{};
}

void TQxCustomPDFLib::SetPageNumberMargins(const TQxMargins &AValue)
{
    if (FPDFLib)
        FPDFLib->SetPageNumberMargins(AValue);
}

TQxGraphicsTextAlign TQxCustomPDFLib::PageNumberAlignment() const
{
    return FPDFLib ? FPDFLib->GetPageNumberAlignment() : gtaCenter;
}

void TQxCustomPDFLib::SetPageNumberAlignment(TQxGraphicsTextAlign AValue)
{
    if (FPDFLib)
        FPDFLib->SetPageNumberAlignment(AValue);
}

TQxPDFGraphicsLibFont *TQxCustomPDFLib::PageNumberFont() const
{
    // Same lifetime rule as HeaderFont: the pointer belongs to the current writer.
    return FPDFLib ? &FPDFLib->GetPageNumberFont() : nullptr;
}

void TQxCustomPDFLib::SetPageNumberFont(const TQxPDFGraphicsLibFont &AValue)
{
    if (FPDFLib)
        FPDFLib->SetPageNumberFont(AValue);
}

QString TQxCustomPDFLib::Footer() const { return FPDFLib ? FPDFLib->GetFooter() : QString(); }
void TQxCustomPDFLib::SetFooter(const QString &AValue) { if (FPDFLib) FPDFLib->SetFooter(AValue); }
float TQxCustomPDFLib::FooterSize() const { return FPDFLib ? FPDFLib->GetFooterSize() : 0; }
void TQxCustomPDFLib::SetFooterSize(float AValue) { if (FPDFLib) FPDFLib->SetFooterSize(AValue); }
TQxMargins TQxCustomPDFLib::FooterMargins() const { return FPDFLib ? FPDFLib->GetFooterMargins() : TQxMargins{}; }
void TQxCustomPDFLib::SetFooterMargins(const TQxMargins &AValue) { if (FPDFLib) FPDFLib->SetFooterMargins(AValue); }

TQxGraphicsTextAlign TQxCustomPDFLib::FooterAlignment() const
{
    return FPDFLib ? FPDFLib->GetFooterAlignment() : gtaCenter;
}

void TQxCustomPDFLib::SetFooterAlignment(TQxGraphicsTextAlign AValue)
{
    if (FPDFLib)
        FPDFLib->SetFooterAlignment(AValue);
}

// Same lifetime rule as HeaderFont.
TQxPDFGraphicsLibFont *TQxCustomPDFLib::FooterFont() const { return FPDFLib ? &FPDFLib->GetFooterFont() : nullptr; }
void TQxCustomPDFLib::SetFooterFont(const TQxPDFGraphicsLibFont &AValue) { if (FPDFLib) FPDFLib->SetFooterFont(AValue); }

QString TQxCustomPDFLib::Title() const { return FPDFLib ? FPDFLib->GetTitle() : QString(); }
void TQxCustomPDFLib::SetTitle(const QString &AValue) { if (FPDFLib) FPDFLib->SetTitle(AValue); }
QString TQxCustomPDFLib::Subject() const { return FPDFLib ? FPDFLib->GetSubject() : QString(); }
void TQxCustomPDFLib::SetSubject(const QString &AValue) { if (FPDFLib) FPDFLib->SetSubject(AValue); }
// An empty list without a writer.
QStringList TQxCustomPDFLib::Keywords() const { return FPDFLib ? FPDFLib->GetKeywords() : QStringList(); }
void TQxCustomPDFLib::SetKeywords(const QStringList &AValue) { if (FPDFLib) FPDFLib->SetKeywords(AValue); }

QStringList TQxCustomPDFLib::FontFallBackList() const
{
    return FPDFLib ? FPDFLib->GetFontFallBackList() : QStringList();
}

void TQxCustomPDFLib::SetFontFallBackList(const QStringList &AValue)
{
    if (FPDFLib)
        FPDFLib->SetFontFallBackList(AValue);
}

TQxBitmapContainer *TQxCustomPDFLib::BitmapContainer() const
{
    return FPDFLib ? FPDFLib->GetBitmapContainer() : nullptr;
}

void TQxCustomPDFLib::SetBitmapContainer(TQxBitmapContainer *AValue)
{
    // The rich-editor exporter sets its own container here for one export, then puts back the
    // exporter's own container through a scope guard when it finishes.
    if (FPDFLib)
        FPDFLib->SetBitmapContainer(AValue);
}

// ---------------------------------------------------------------------------
// Events

TQxPDFLibBeforeDrawHeaderEvent TQxCustomPDFLib::OnBeforeDrawHeader() const
{
    // An empty callback without a writer; every event read below does the same.
    return FPDFLib ? FPDFLib->GetOnBeforeDrawHeader() : nullptr;
}

void TQxCustomPDFLib::SetOnBeforeDrawHeader(TQxPDFLibBeforeDrawHeaderEvent AValue)
{
    // Moved on to the writer; this component keeps no copy, so the getter reads back the writer's.
    if (FPDFLib)
        FPDFLib->SetOnBeforeDrawHeader(std::move(AValue));
}

TQxPDFLibAfterDrawHeaderEvent TQxCustomPDFLib::OnAfterDrawHeader() const
{
    return FPDFLib ? FPDFLib->GetOnAfterDrawHeader() : nullptr;
}

void TQxCustomPDFLib::SetOnAfterDrawHeader(TQxPDFLibAfterDrawHeaderEvent AValue)
{
    if (FPDFLib)
        FPDFLib->SetOnAfterDrawHeader(std::move(AValue));
}

TQxPDFLibBeforeDrawPageNumberEvent TQxCustomPDFLib::OnBeforeDrawPageNumber() const
{
    return FPDFLib ? FPDFLib->GetOnBeforeDrawPageNumber() : nullptr;
}

void TQxCustomPDFLib::SetOnBeforeDrawPageNumber(TQxPDFLibBeforeDrawPageNumberEvent AValue)
{
    if (FPDFLib)
        FPDFLib->SetOnBeforeDrawPageNumber(std::move(AValue));
}

TQxPDFLibAfterDrawPageNumberEvent TQxCustomPDFLib::OnAfterDrawPageNumber() const
{
    return FPDFLib ? FPDFLib->GetOnAfterDrawPageNumber() : nullptr;
}

void TQxCustomPDFLib::SetOnAfterDrawPageNumber(TQxPDFLibAfterDrawPageNumberEvent AValue)
{
    if (FPDFLib)
        FPDFLib->SetOnAfterDrawPageNumber(std::move(AValue));
}

TQxPDFLibBeforeDrawFooterEvent TQxCustomPDFLib::OnBeforeDrawFooter() const
{
    return FPDFLib ? FPDFLib->GetOnBeforeDrawFooter() : nullptr;
}

void TQxCustomPDFLib::SetOnBeforeDrawFooter(TQxPDFLibBeforeDrawFooterEvent AValue)
{
    if (FPDFLib)
        FPDFLib->SetOnBeforeDrawFooter(std::move(AValue));
}

TQxPDFLibAfterDrawFooterEvent TQxCustomPDFLib::OnAfterDrawFooter() const
{
    return FPDFLib ? FPDFLib->GetOnAfterDrawFooter() : nullptr;
}

void TQxCustomPDFLib::SetOnAfterDrawFooter(TQxPDFLibAfterDrawFooterEvent AValue)
{
    if (FPDFLib)
        FPDFLib->SetOnAfterDrawFooter(std::move(AValue));
}

TQxPDFLibNewPageStartedEvent TQxCustomPDFLib::OnNewPageStarted() const
{
    return FPDFLib ? FPDFLib->GetOnNewPageStarted() : nullptr;
}

void TQxCustomPDFLib::SetOnNewPageStarted(TQxPDFLibNewPageStartedEvent AValue)
{
    if (FPDFLib)
        FPDFLib->SetOnNewPageStarted(std::move(AValue));
}

// Write-only: no getter is offered for this event.
void TQxCustomPDFLib::SetOnPictureLeftOut(TQxPDFLibPictureLeftOutEvent AValue)
{
    if (FPDFLib)
        FPDFLib->SetOnPictureLeftOut(std::move(AValue));
}

} // namespace qx::pdf
