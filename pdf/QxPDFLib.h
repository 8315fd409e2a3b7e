#pragma once
// The PDF library component: the one object through which the export
// components make a PDF document. It takes a document writer from the
// service registry, wires it to a new graphics library (so that drawing
// goes into the writer's pages and the mini-HTML engine can start pages of
// the same document), and offers the writer's settings and document
// operations, each forwarding to the writer.
//
// The component is the writer's only owner: the registry's factory keeps
// nothing it made, and the graphics library's link back to the writer does
// not count, so a writer lives exactly as long as its component.
#include "pdf/core/PDFLibInterfaces.h"
#include "pdf/core/PDFLibServices.h"

#include <QObject>

#include <memory>
#include <optional>

namespace qx::pdf {

class TQxCustomPDFLib : public QObject {
    Q_OBJECT
public:
    // The component with its writer and graphics library wired; no document
    // is open. AOwner, when given, owns the component.
    explicit TQxCustomPDFLib(QObject *AOwner = nullptr);
    ~TQxCustomPDFLib() override;

    // Obtains the writer and the graphics library and wires them (the
    // constructor has done it). The flag is handed to the graphics library,
    // which ignores it.
    virtual void InitializePDFLib(bool AUseNativePDFImplementation);

    // Document operations. The export components begin with an empty name,
    // so the document is made in memory.
    void BeginDocument(const QString &FileName);
    void NewPage();
    // The finished file when the document was begun without a file name;
    // nothing without a writer. Raises qx::Error when the document has no
    // page, naming the component's class, and leaves the document open.
    std::optional<QByteArray> EndDocument(bool AOpenInPDFReader);
    std::shared_ptr<IQxCustomPDFGraphicsLib> Graphics() const;
    int GetPageCount() const;
    int GetPageIndex() const;
    TRectF GetHeaderRect() const;
    TRectF GetFooterRect() const;
    TRectF GetPageNumberRect() const;

    // "1.0.2.1": the bytes of GetVersionNr from the most significant down.
    QString GetVersion() const;
    static uint32_t GetVersionNr();

    // The writer; none when the registry has no writer service.
    std::shared_ptr<IQxCustomPDFLib> PDFLib() const { return FPDFLib; }

    // ---- settings, forwarded to the writer --------------------------------
    // Without a writer reads give the defaults noted and writes do nothing.
    // Object values are copied into the writer's own objects; the object
    // reads give the writer's objects (null without a writer).
    TRectF MediaBox() const;
    // Also gives the graphics library the new page width and height.
    void SetMediaBox(const TRectF &AValue);
    TRectF TrimBox() const;
    void SetTrimBox(const TRectF &AValue);
    TRectF ArtBox() const;
    void SetArtBox(const TRectF &AValue);
    TRectF BleedBox() const;
    void SetBleedBox(const TRectF &AValue);
    TRectF CropBox() const;
    void SetCropBox(const TRectF &AValue);
    // True without a writer.
    bool EmbedFonts() const;
    void SetEmbedFonts(bool AValue);
    // The media box's width and height (0 without a writer).
    float PageWidth() const;
    void SetPageWidth(float AValue);
    float PageHeight() const;
    void SetPageHeight(float AValue);
    // psA4 without a writer.
    TQxPDFLibPageSize PageSize() const;
    void SetPageSize(TQxPDFLibPageSize AValue);
    TQxPDFLibPageOrientation PageOrientation() const;
    void SetPageOrientation(TQxPDFLibPageOrientation AValue);
    QString Author() const;
    void SetAuthor(const QString &AValue);
    QString Creator() const;
    void SetCreator(const QString &AValue);
    QString Header() const;
    void SetHeader(const QString &AValue);
    float HeaderSize() const;
    void SetHeaderSize(float AValue);
    TQxMargins HeaderMargins() const;
    void SetHeaderMargins(const TQxMargins &AValue);
    // gtaCenter without a writer, as for the other alignments.
    TQxGraphicsTextAlign HeaderAlignment() const;
    void SetHeaderAlignment(TQxGraphicsTextAlign AValue);
    TQxPDFGraphicsLibFont *HeaderFont() const;
    void SetHeaderFont(const TQxPDFGraphicsLibFont &AValue);
    // pnNone without a writer.
    TQxPDFLibPageNumber PageNumber() const;
    void SetPageNumber(TQxPDFLibPageNumber AValue);
    QString PageNumberFormat() const;
    void SetPageNumberFormat(const QString &AValue);
    float PageNumberSize() const;
    void SetPageNumberSize(float AValue);
    TQxMargins PageNumberMargins() const;
    void SetPageNumberMargins(const TQxMargins &AValue);
    TQxGraphicsTextAlign PageNumberAlignment() const;
    void SetPageNumberAlignment(TQxGraphicsTextAlign AValue);
    TQxPDFGraphicsLibFont *PageNumberFont() const;
    void SetPageNumberFont(const TQxPDFGraphicsLibFont &AValue);
    QString Footer() const;
    void SetFooter(const QString &AValue);
    float FooterSize() const;
    void SetFooterSize(float AValue);
    TQxMargins FooterMargins() const;
    void SetFooterMargins(const TQxMargins &AValue);
    TQxGraphicsTextAlign FooterAlignment() const;
    void SetFooterAlignment(TQxGraphicsTextAlign AValue);
    TQxPDFGraphicsLibFont *FooterFont() const;
    void SetFooterFont(const TQxPDFGraphicsLibFont &AValue);
    QString Title() const;
    void SetTitle(const QString &AValue);
    QString Subject() const;
    void SetSubject(const QString &AValue);
    QStringList Keywords() const;
    void SetKeywords(const QStringList &AValue);
    // The writer's own fall-back families come first.
    QStringList FontFallBackList() const;
    void SetFontFallBackList(const QStringList &AValue);
    // Handed on to the graphics library; not owned.
    TQxBitmapContainer *BitmapContainer() const;
    void SetBitmapContainer(TQxBitmapContainer *AValue);

    // ---- events, forwarded to the writer (Sender is the writer) ------------
    TQxPDFLibBeforeDrawHeaderEvent OnBeforeDrawHeader() const;
    void SetOnBeforeDrawHeader(TQxPDFLibBeforeDrawHeaderEvent AValue);
    TQxPDFLibAfterDrawHeaderEvent OnAfterDrawHeader() const;
    void SetOnAfterDrawHeader(TQxPDFLibAfterDrawHeaderEvent AValue);
    TQxPDFLibBeforeDrawPageNumberEvent OnBeforeDrawPageNumber() const;
    void SetOnBeforeDrawPageNumber(TQxPDFLibBeforeDrawPageNumberEvent AValue);
    TQxPDFLibAfterDrawPageNumberEvent OnAfterDrawPageNumber() const;
    void SetOnAfterDrawPageNumber(TQxPDFLibAfterDrawPageNumberEvent AValue);
    TQxPDFLibBeforeDrawFooterEvent OnBeforeDrawFooter() const;
    void SetOnBeforeDrawFooter(TQxPDFLibBeforeDrawFooterEvent AValue);
    TQxPDFLibAfterDrawFooterEvent OnAfterDrawFooter() const;
    void SetOnAfterDrawFooter(TQxPDFLibAfterDrawFooterEvent AValue);
    TQxPDFLibNewPageStartedEvent OnNewPageStarted() const;
    void SetOnNewPageStarted(TQxPDFLibNewPageStartedEvent AValue);
    void SetOnPictureLeftOut(TQxPDFLibPictureLeftOutEvent AValue);

private:
    std::shared_ptr<IQxCustomPDFInitializationLib> GetPDFInitializationLib() const;
    // The class name as the error message shows it, without namespace.
    QString ClassName() const;

    std::shared_ptr<IQxCustomPDFLib> FPDFLib;
    std::unique_ptr<TQxPDFGraphicsLib> FPDFGraphicsLib;
};

// What the export components create.
class TQxPDFLib : public TQxCustomPDFLib {
    Q_OBJECT
public:
    using TQxCustomPDFLib::TQxCustomPDFLib;
};

} // namespace qx::pdf
