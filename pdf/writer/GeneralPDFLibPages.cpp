// Pages of the document writer: page and content objects, page size and
// boxes, the page-tree order, and the header, footer and page-number bands.
#include "pdf/writer/GeneralPDFLib.h"

#include "pdf/writer/GeneralPDFLibPage.h"
#include "pdf/writer/PDFLibPageSizes.h"
#include "pdf/core/PDFPageNumberFormat.h"

#include <QScopeGuard>

#include <algorithm>

namespace qx::pdf {

namespace {

// Written where the content object's length goes, and handed to the writer when the page ends so
// that the length can replace it.
const QString ContentLengthPlaceholder = QStringLiteral("{PDFPAGECONTENTLENGTHREFERENCE}");

// Null and inactive objects are left out. With no separator, "/FT0 5 0 R" and "/FT1 9 0 R" join as
// "/FT0 5 0 R/FT1 9 0 R", the slash of the next name ending the previous reference; references
// without a name need the blank given for annotations.
QString References(const std::vector<TQxGeneralPDFLibObject *> &AObjects, const QString &ASeparator)
{
    QStringList references;
    for (const TQxGeneralPDFLibObject *object : AObjects) {
        if (object && !object->IsInactive())
            references << object->GetReference();
    }
    return references.join(ASeparator);
}

} // namespace

void TQxGeneralPDFLibPage::EndDocumentReplacements(QStringList &ASearchValues, QStringList &AValues) const
{
    ASearchValues << QStringLiteral("{PDFPAGEREFERENCE}") << QStringLiteral("{PDFPAGECONTENTREFERENCE}")
                  << QStringLiteral("{PDFPAGEXOBJECTREFERENCE}") << QStringLiteral("{PDFPAGEFONTREFERENCE}")
                  << QStringLiteral("{PDFPAGEPATTERNREFERENCE}") << QStringLiteral("{PDFPAGEANNOTATIONSREFERENCE}");
    // The page is named by its own number and its content by the content object's number, 0 if it
    // has none; these replace the placeholders the page dictionary was written with.
    AValues << QString::number(Number()) << QString::number(FContent ? FContent->Number() : 0)
            << References(FXObjectList, QString()) << References(FFontList, QString())
            << References(FPatterns, QString()) << References(FAnnotations, QStringLiteral(" "));
}

// The content object's number goes both into its own object line and into the page's /Contents
// reference.
void TQxGeneralPDFLibContent::EndDocumentReplacements(QStringList &ASearchValues, QStringList &AValues) const
{
    ASearchValues << QStringLiteral("{PDFPAGECONTENTREFERENCE}");
    AValues << QString::number(Number());
}

// ---------------------------------------------------------------------------
// Beginning and ending pages

void TQxGeneralPDFLib::NewPage()
{
    // Before the document starts no page is begun and nothing is written.
    if (!FDocumentStarted)
        return;
    // A page-number format that is refused fails here, before anything of
    // the page is written.
    if (FPDFGraphicsLib && FPageNumber != pnNone)
        FormatPageNumber(FPageNumberFormat, FPageCount + 1);

    // The boxes are copied before the previous page is ended; the new page's dictionary and the
    // initialisation library below both use these copies.
    const TRectF media = FMediaBox;
    const TRectF art = FArtBox;
    const TRectF bleed = FBleedBox;
    const TRectF crop = FCropBox;
    const TRectF trim = FTrimBox;
    EndPage();

    TQxPDFGraphicsLibOutputWriter &out = *FOutput;
    // Page index and insert number both start as the page count, so pages begun with NewPage keep
    // their order in the page tree.
    auto *page = FXRefObjects.AddObjectClass<TQxGeneralPDFLibPage>(this);
    page->FPageNumber = FPageCount;
    page->FInsertPageNumber = FPageCount;
    FActivePage = page;
    // The object line carries a placeholder for the page's number, replaced when the document
    // ends; the parent is always object 2.
    page->BeginObject(out, QStringLiteral("{PDFPAGEREFERENCE}"));
    // The resource dictionaries and the annotation array are placeholders too, filled from the
    // page's lists when the document ends, so resources the page takes on later still appear.
    out.WriteString(QStringLiteral("/Type/Page/Parent 2 0 R/MediaBox[") + PDFWholeNumbers(media)
                    + QStringLiteral("]/ArtBox[") + PDFWholeNumbers(art) + QStringLiteral("]/BleedBox[")
                    + PDFWholeNumbers(bleed) + QStringLiteral("]/CropBox[") + PDFWholeNumbers(crop)
                    + QStringLiteral("]/TrimBox[") + PDFWholeNumbers(trim)
                    + QStringLiteral("]/Contents {PDFPAGECONTENTREFERENCE} 0 R/ProcSet[/PDF/Text/ImageC]"
                                     "/Annots[{PDFPAGEANNOTATIONSREFERENCE}]/Resources<</XObject<<"
                                     "{PDFPAGEXOBJECTREFERENCE}>>/Font<<{PDFPAGEFONTREFERENCE}>>/Pattern<<"
                                     "{PDFPAGEPATTERNREFERENCE}>>>>"));
    TQxGeneralPDFLibObject::EndObject(out);

    UpdateFont(false);

    auto *content = FXRefObjects.AddObjectClass<TQxGeneralPDFLibContent>(this);
    content->FPage = page;
    page->FContent = content;
    content->BeginObject(out, QStringLiteral("{PDFPAGECONTENTREFERENCE}"));
    // The content dictionary holds only the length placeholder; the stream holding it is
    // remembered so that EndPage can switch back to it.
    out.WriteString(ContentLengthPlaceholder + QStringLiteral(">>\r\nstream\r\n"));
    content->FDictionaryStream = out.Stream();
    out.StartContentStream();

    // From here on the page is open whatever a handler below throws, so
    // that EndPage still closes its content stream and the count matches
    // the page objects.
    auto finish = qScopeGuard([this] {
        ++FPageCount;
        FPageStarted = true;
    });

    // The initialisation library gets the writer and this page's media size before any handler
    // runs.
    if (FPDFInitializationLib) {
        FPDFInitializationLib->SetOutput(FOutput.get());
        FPDFInitializationLib->SetPageWidth(media.Right - media.Left);
        FPDFInitializationLib->SetPageHeight(media.Bottom - media.Top);
        FPDFInitializationLib->InitializePage();
    }
    // The page-started handler runs first, then header, footer and page number are drawn into this
    // page's content in that order.
    DoNewPageStarted(GetPageIndex());
    DrawHeader();
    DrawFooter();
    DrawPageNumber();
}

void TQxGeneralPDFLib::NewPageWithPageNumberFlag(int AValue)
{
    // The insert number only reorders the page tree: pages begun with insert numbers 0, 1 and then
    // 0 are listed as first, third, second, since equal numbers keep their starting order.
    NewPage();
    if (FActivePage)
        FActivePage->FInsertPageNumber = AValue;
}

void TQxGeneralPDFLib::EndPage()
{
    // Clearing the flag first means a second EndPage, or a NewPage with no page open, writes
    // nothing more.
    if (!FPageStarted)
        return;
    FPageStarted = false;
    TQxPDFGraphicsLibOutputWriter &out = *FOutput;
    // Resource names are written into the content as they are known, so the
    // content needs no placeholder replacement; only the content object's
    // length is settled here.
    if (FActivePage && FActivePage->FContent && FActivePage->FContent->FDictionaryStream)
        out.SetStream(FActivePage->FContent->FDictionaryStream);
    // Compressed while the next pages are drawn.
    out.FinishContentStreamLater(ContentLengthPlaceholder, QString());
    out.StartNewStream();
    out.WriteString(QStringLiteral("\r\nendstream\r\nendobj\r\n"));
    out.ClearProperties();
}

int TQxGeneralPDFLib::GetPageIndex()
{
    return FActivePage ? FActivePage->FPageNumber : 0;
}

std::vector<TQxGeneralPDFLibPage *> TQxGeneralPDFLib::SortedPages() const
{
    std::vector<TQxGeneralPDFLibPage *> pages;
    // Pages are found by class among all entries, so the list holds them in the order they began.
    for (int i = 0; i < FXRefObjects.Count(); ++i) {
        if (auto *page = dynamic_cast<TQxGeneralPDFLibPage *>(FXRefObjects[i].FXRefObject.get()))
            pages.push_back(page);
    }
    // Pages with equal insert numbers keep the order in which they began.
    std::stable_sort(pages.begin(), pages.end(), [](const TQxGeneralPDFLibPage *a, const TQxGeneralPDFLibPage *b) {
        return a->FInsertPageNumber < b->FInsertPageNumber;
    });
    return pages;
}

QString TQxGeneralPDFLib::PageKids() const
{
    QStringList kids;
    for (const TQxGeneralPDFLibPage *page : SortedPages())
        kids << QString::number(page->Number()) + QStringLiteral(" 0 R");
    // E.g. pages numbered 3 and 5 give "3 0 R 5 0 R", the value of the page tree's kids
    // placeholder.
    return kids.join(u' ');
}

// ---------------------------------------------------------------------------
// Page size and boxes

void TQxGeneralPDFLib::SetPageSize(TQxPDFLibPageSize AValue)
{
    // Each setter stores its value and rebuilds the boxes at once.
    FPageSize = AValue;
    UpdatePageSize();
}

void TQxGeneralPDFLib::SetPageOrientation(TQxPDFLibPageOrientation AValue)
{
    FPageOrientation = AValue;
    UpdatePageSize();
}

void TQxGeneralPDFLib::SetPageWidth(float AValue)
{
    FPageWidth = AValue;
    UpdatePageSize();
}

void TQxGeneralPDFLib::SetPageHeight(float AValue)
{
    FPageHeight = AValue;
    UpdatePageSize();
}

void TQxGeneralPDFLib::UpdatePageSize()
{
    // Width and height are used only for the custom size; other sizes come from the size table.
    const TSizeF size =
        FPageSize == psCustom ? TSizeF{FPageWidth, FPageHeight} : PDFLibPageSizeDimensions(FPageSize);
    FMediaBox = TRectF{0, 0, size.Width, size.Height};
    // Landscape swaps the sides whatever their lengths: custom 600 by 800 gives media 0 0 800 600,
    // and custom 800 by 600 gives 0 0 600 800.
    if (FPageOrientation == poLandscape) {
        const float width = FMediaBox.Right - FMediaBox.Left;
        const float height = FMediaBox.Bottom - FMediaBox.Top;
        FMediaBox.Bottom = FMediaBox.Top + width;
        FMediaBox.Right = FMediaBox.Left + height;
    }
    // All five boxes are reset to the media box on every change of size or orientation.
    FCropBox = FMediaBox;
    FBleedBox = FMediaBox;
    FArtBox = FMediaBox;
    FTrimBox = FMediaBox;
    if (FPDFInitializationLib) {
        FPDFInitializationLib->SetPageWidth(FMediaBox.Right - FMediaBox.Left);
        FPDFInitializationLib->SetPageHeight(FMediaBox.Bottom - FMediaBox.Top);
    }
}

// ---------------------------------------------------------------------------
// Header, footer and page number

TRectF TQxGeneralPDFLib::BandRect(const TQxMargins &AMargins, float ASize, bool AAtTop) const
{
    // E.g. media 0 0 600 800, margins left 20, top 10, right 30, bottom 15 and size 40: a top band
    // is 20 10 570 50, a bottom band 20 745 570 785.
    const TRectF &mb = FMediaBox;
    TRectF band;
    band.Left = mb.Left + AMargins.Left;
    band.Right = mb.Right - mb.Left - AMargins.Right;
    if (AAtTop) {
        band.Top = mb.Top + AMargins.Top;
        band.Bottom = band.Top + ASize;
    } else {
        band.Top = mb.Bottom - ASize - AMargins.Bottom;
        band.Bottom = mb.Bottom - AMargins.Bottom;
    }
    return band;
}

TRectF TQxGeneralPDFLib::GetHeaderRect()
{
    return BandRect(FHeaderMargins, FHeaderSize, true);
}

TRectF TQxGeneralPDFLib::GetFooterRect()
{
    return BandRect(FFooterMargins, FFooterSize, false);
}

TRectF TQxGeneralPDFLib::GetPageNumberRect()
{
    switch (FPageNumber) {
    case pnHeader: return BandRect(FPageNumberMargins, FPageNumberSize, true);
    case pnFooter: return BandRect(FPageNumberMargins, FPageNumberSize, false);
    // Without a page-number position the rectangle is empty.
    default: return {};
    }
}

void TQxGeneralPDFLib::DrawHeader() { DrawBand(TBand::Header); }
void TQxGeneralPDFLib::DrawFooter() { DrawBand(TBand::Footer); }
void TQxGeneralPDFLib::DrawPageNumber() { DrawBand(TBand::PageNumber); }

void TQxGeneralPDFLib::DrawBand(TBand ABand)
{
    // The copy of the shared pointer keeps the graphics library alive for the whole band even if a
    // handler replaces the writer's.
    const std::shared_ptr<IQxCustomPDFGraphicsLib> graphics = FPDFGraphicsLib;
    // The page-number band with no position is skipped before any handler is called.
    if (!graphics || (ABand == TBand::PageNumber && FPageNumber == pnNone))
        return;
    const int pageIndex = GetPageIndex();
    QString text;
    TQxGraphicsTextAlign alignment = gtaCenter;
    const TQxPDFGraphicsLibFont *font = nullptr;
    TRectF band;
    switch (ABand) {
    case TBand::Header:
        text = FHeader;
        alignment = FHeaderAlignment;
        font = &FHeaderFont;
        band = GetHeaderRect();
        break;
    case TBand::Footer:
        text = FFooter;
        alignment = FFooterAlignment;
        font = &FFooterFont;
        band = GetFooterRect();
        break;
    case TBand::PageNumber:
        // Page numbers shown are 1-based: the first page, index 0, shows the format applied to 1.
        text = FormatPageNumber(FPageNumberFormat, pageIndex + 1);
        alignment = FPageNumberAlignment;
        font = &FPageNumberFont;
        band = GetPageNumberRect();
        break;
    }

    // Alignment and font are restored on every way out, including a handler cancelling the default
    // drawing or throwing.
    const TQxGraphicsTextAlign savedAlignment = graphics->GetAlignment();
    TQxPDFGraphicsLibFont savedFont;
    savedFont.Assign(graphics->GetFont());
    auto restore = qScopeGuard([&] {
        graphics->SetAlignment(savedAlignment);
        graphics->SetFont(savedFont);
    });
    graphics->SetAlignment(alignment);
    graphics->SetFont(*font);

    // A before-handler that clears this flag draws the band itself; then neither the default
    // drawing nor the after-handler follows.
    bool defaultDraw = true;
    switch (ABand) {
    case TBand::Header: DoBeforeDrawHeader(pageIndex, text, band, defaultDraw); break;
    case TBand::Footer: DoBeforeDrawFooter(pageIndex, text, band, defaultDraw); break;
    case TBand::PageNumber: DoBeforeDrawPageNumber(pageIndex, text, band, defaultDraw); break;
    }
    if (!defaultDraw)
        return;

    // Text taken as markup is drawn with the HTML call; the rectangle the first call returns gives
    // the height the text takes.
    const bool markup = IsHTMLUnicode(text);
    const TRectF used = markup ? graphics->DrawHTMLText(text, band, false, 1, true)
                               : graphics->DrawText(text, band, true);
    const float height = used.Bottom - used.Top;
    // The text is centred vertically in the band: band 745 to 785 and height 12 give a target of
    // 759 to 771; text taller than the band starts above its top.
    const float top = band.Top + (band.Bottom - band.Top - height) / 2;
    const TRectF target{band.Left, top, band.Right, top + height};
    if (markup)
        graphics->DrawHTMLText(text, target, false, 1, false);
    else
        graphics->DrawText(text, target, false);

    // After-handlers get the band, not the centred target.
    switch (ABand) {
    case TBand::Header: DoAfterDrawHeader(pageIndex, text, band); break;
    case TBand::Footer: DoAfterDrawFooter(pageIndex, text, band); break;
    case TBand::PageNumber: DoAfterDrawPageNumber(pageIndex, text, band); break;
    }
}

// Each hook calls its handler only when one is set, passing the writer's current graphics library;
// the flag is passed through so the handler can clear it.
void TQxGeneralPDFLib::DoBeforeDrawHeader(int APageIndex, const QString &AText, const TRectF &ARect,
                                          bool &ADefaultDraw)
{
    if (FOnBeforeDrawHeader)
        FOnBeforeDrawHeader(this, APageIndex, AText, ARect, FPDFGraphicsLib, ADefaultDraw);
}

void TQxGeneralPDFLib::DoBeforeDrawPageNumber(int APageIndex, const QString &AText, const TRectF &ARect,
                                              bool &ADefaultDraw)
{
    if (FOnBeforeDrawPageNumber)
        FOnBeforeDrawPageNumber(this, APageIndex, AText, ARect, FPDFGraphicsLib, ADefaultDraw);
}

void TQxGeneralPDFLib::DoBeforeDrawFooter(int APageIndex, const QString &AText, const TRectF &ARect,
                                          bool &ADefaultDraw)
{
    if (FOnBeforeDrawFooter)
        FOnBeforeDrawFooter(this, APageIndex, AText, ARect, FPDFGraphicsLib, ADefaultDraw);
}

void TQxGeneralPDFLib::DoAfterDrawHeader(int APageIndex, const QString &AText, const TRectF &ARect)
{
    if (FOnAfterDrawHeader)
        FOnAfterDrawHeader(this, APageIndex, AText, ARect, FPDFGraphicsLib);
}

void TQxGeneralPDFLib::DoAfterDrawPageNumber(int APageIndex, const QString &AText, const TRectF &ARect)
{
    if (FOnAfterDrawPageNumber)
        FOnAfterDrawPageNumber(this, APageIndex, AText, ARect, FPDFGraphicsLib);
}

void TQxGeneralPDFLib::DoAfterDrawFooter(int APageIndex, const QString &AText, const TRectF &ARect)
{
    if (FOnAfterDrawFooter)
        FOnAfterDrawFooter(this, APageIndex, AText, ARect, FPDFGraphicsLib);
}

void TQxGeneralPDFLib::DoNewPageStarted(int APageIndex)
{
    if (FOnNewPageStarted)
        FOnNewPageStarted(this, APageIndex);
}

} // namespace qx::pdf
