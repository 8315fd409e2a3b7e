/*
 * Declares abstract interfaces for a PDF document writer, the graphics library that draws its
 * pages, an extension that draws rich text, a per-page initialization companion, a store of
 * rich-text attributes, and the factories that create them. The writer holds the graphics,
 * extension and initialization libraries through shared pointers and returns them from getters,
 * while the initialization companion links back to the writer only weakly. Drawing state such as
 * fill, stroke, font and alignment lives inside the graphics library and changes through its
 * setters or through the references its getters return. Mini-HTML reaches the graphics library
 * either as one string or through a piece source, whose default path joins the pieces before the
 * string overload draws them. Every interface here that derives from IQxInterface does so
 * virtually and carries its own compile-time IID, so one object can implement several of them over
 * a single shared base.
 */
#pragma once
// The interfaces through which the three PDF libraries meet: the document
// writer, the graphics library with its extension and initialization
// companions, the rich-text library, and the factory services the registry
// hands out. Implementations are found only through the registry.
//
// Interfaces are counted through std::shared_ptr; an object answers an
// interface when it derives from it (query with std::dynamic_pointer_cast).
#include "pdf/graphics/PDFGraphicsFillStroke.h"
#include "pdf/graphics/PDFGraphicsLibFont.h"
#include "pdf/core/PDFLibTypes.h"
#include "pdf/core/PDFRichTextLibTypes.h"

#include <QImage>
#include <QStringList>
#include <QTransform>

#include <memory>
#include <optional>

namespace qx::pdf {

// Only a pointer to the output writer is ever taken (SetOutput), so a forward declaration is
// enough here.
class TQxPDFGraphicsLibOutputWriter;
// Declared ahead because the event types just below name the writer and graphics interfaces before
// their full definitions.
class IQxCustomPDFLib;
class IQxCustomPDFGraphicsLib;

using TQxPDFNotifyEvent = std::function<void(IQxInterface *Sender)>;

// Events of the document writer; Sender is the writer.
using TQxPDFLibBeforeDrawHeaderEvent =
    std::function<void(IQxCustomPDFLib *Sender, int APageIndex, const QString &AHeader, const TRectF &ARect,
                       const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics, bool &ADefaultDraw)>;
using TQxPDFLibAfterDrawHeaderEvent =
    std::function<void(IQxCustomPDFLib *Sender, int APageIndex, const QString &AHeader, const TRectF &ARect,
                       const std::shared_ptr<IQxCustomPDFGraphicsLib> &AGraphics)>;
using TQxPDFLibBeforeDrawFooterEvent = TQxPDFLibBeforeDrawHeaderEvent;
using TQxPDFLibAfterDrawFooterEvent = TQxPDFLibAfterDrawHeaderEvent;
using TQxPDFLibBeforeDrawPageNumberEvent = TQxPDFLibBeforeDrawHeaderEvent;
using TQxPDFLibAfterDrawPageNumberEvent = TQxPDFLibAfterDrawHeaderEvent;
using TQxPDFLibNewPageStartedEvent = std::function<void(IQxCustomPDFLib *Sender, int APageIndex)>;
// A picture that a page drew but the writer could not store (beyond the
// picture allocation limit, or refused by the JPEG encoder): the page shows
// nothing in its place.
using TQxPDFLibPictureLeftOutEvent =
    std::function<void(IQxCustomPDFLib *Sender, int APageIndex, const QSize &APictureSize)>;

// Holds one text plus attributes laid over character ranges of it, and draws the result in three
// ways: into one rectangle (returning a rectangle), into AColumns columns of a rectangle, or into
// a list of rectangles (both returning an int).
class IQxCustomPDFRichTextLib : public virtual IQxInterface {
public:
    // A per-interface identifier known at compile time, so lookups by interface need no instance.
    static constexpr QUuid IID = QxGUID("{E4E9AE27-E487-4D46-BA6C-33B6BA6E54E4}");

    // The AStart and ALength ranges taken by the setters and getters below count characters of the
    // text set here.
    virtual void SetText(const QString &AValue) = 0;
    virtual QString GetText() = 0;
    virtual TRectF DrawRichText(const TRectF &ARect, bool ACalculate) = 0;
    // Same layout as the single-rectangle form, spread over AColumns columns separated by
    // APadding; it returns an int rather than a rectangle.
    virtual int DrawRichText(const TRectF &ARect, int AColumns, float APadding, bool ACalculate) = 0;
    virtual int DrawRichText(const TQxPDFGraphicsLibRectArray &ARects, float APadding, bool ACalculate) = 0;

    // Attributes over the characters AStart .. AStart + ALength - 1.
    virtual void SetURL(const QString &AValue, int AStart, int ALength) = 0;
    // An AHeight of -1 stands for the bitmap's own height.
    virtual void SetBitmap(const QImage &AValue, float AHeight, int AStart, int ALength) = 0;
    // Same range and AHeight arguments as SetBitmap, with the picture named by a file path instead
    // of held in memory.
    virtual void SetBitmapFile(const QString &AFileName, float AHeight, int AStart, int ALength) = 0;
    virtual void SetBaselineOffset(float AValue, int AStart, int ALength) = 0;
    virtual void SetSuperscript(int AStart, int ALength) = 0;
    virtual void SetSubscript(int AStart, int ALength) = 0;
    virtual void SetStrokeColor(TAlphaColor AValue, int AStart, int ALength) = 0;
    virtual void SetStrokeWidth(float AValue, int AStart, int ALength) = 0;
    virtual void SetUnderline(TQxPDFRichTextLibUnderlineStyles AValue, int AStart, int ALength) = 0;
    virtual void SetUnderlineColor(TAlphaColor AValue, int AStart, int ALength) = 0;
    virtual void SetStrikethrough(TQxPDFRichTextLibUnderlineStyles AValue, int AStart, int ALength) = 0;
    virtual void SetStrikethroughColor(TAlphaColor AValue, int AStart, int ALength) = 0;
    // An ASize of -1 keeps the size.
    virtual void SetFont(const QString &AName, float ASize, int AStart, int ALength) = 0;
    virtual void SetToolTip(const QString &AValue, int AStart, int ALength) = 0;
    // Changes only the size over the range, whereas SetFont sets a name and a size together.
    virtual void SetFontSize(float AValue, int AStart, int ALength) = 0;
    virtual void SetBackgroundColor(TAlphaColor AValue, int AStart, int ALength) = 0;
    virtual void SetForegroundColor(TAlphaColor AValue, int AStart, int ALength) = 0;
    virtual void SetBold(bool AValue, int AStart, int ALength) = 0;
    virtual void SetItalic(bool AValue, int AStart, int ALength) = 0;
    // A paragraph style is given over a character range like every other attribute, not per
    // paragraph index.
    virtual void SetParagraphStyle(const TQxPDFRichTextLibParagraphStyle &AValue, int AStart, int ALength) = 0;

    // The getters take the same ranges as the setters and read back what was applied to them.
    virtual QString GetURL(int AStart, int ALength) = 0;
    virtual QImage GetBitmap(int AStart, int ALength) = 0;
    virtual QString GetBitmapFile(int AStart, int ALength) = 0;
    virtual float GetBaselineOffset(int AStart, int ALength) = 0;
    virtual TAlphaColor GetStrokeColor(int AStart, int ALength) = 0;
    virtual float GetStrokeWidth(int AStart, int ALength) = 0;
    virtual TQxPDFRichTextLibUnderlineStyles GetUnderline(int AStart, int ALength) = 0;
    virtual TAlphaColor GetUnderlineColor(int AStart, int ALength) = 0;
    virtual TQxPDFRichTextLibUnderlineStyles GetStrikethrough(int AStart, int ALength) = 0;
    virtual TAlphaColor GetStrikethroughColor(int AStart, int ALength) = 0;
    // Returns through three out-parameters, a family as well as a name and a size, where SetFont
    // takes only a name and a size.
    virtual void GetFont(int AStart, int ALength, QString &AFamily, QString &AName, float &ASize) = 0;
    virtual QString GetToolTip(int AStart, int ALength) = 0;
    virtual float GetFontSize(int AStart, int ALength) = 0;
    virtual TAlphaColor GetBackgroundColor(int AStart, int ALength) = 0;
    virtual TAlphaColor GetForegroundColor(int AStart, int ALength) = 0;
    virtual bool GetBold(int AStart, int ALength) = 0;
    virtual bool GetItalic(int AStart, int ALength) = 0;
    virtual TQxPDFRichTextLibParagraphStyle GetParagraphStyle(int AStart, int ALength) = 0;
};

// Drawing in top-down page coordinates (origin top left, y downwards, points).
// Mini-HTML handed over a piece at a time, so that the markup of a long
// document is never held whole. Each piece is parsed as markup of its own,
// so pieces end between tags' runs, where every tag a run needs has been
// closed (as after a producer's "</font>").
class IQxPDFGraphicsLibHTMLSource {
public:
    // A virtual destructor, so a source destroyed through a pointer to this interface runs its
    // derived destructor.
    virtual ~IQxPDFGraphicsLibHTMLSource() = default;
    // The next piece into APiece; false, with APiece empty, after the last.
    virtual bool NextPiece(QString &APiece) = 0;
    // Every piece left, joined.
    QString RemainingText()
    {
        // Starts empty, so a source that has no pieces at all yields an empty string.
        QString text;
        // Keeps calling NextPiece until it returns false, which consumes the source; pieces
        // "<b>a</b>" then "c" give "<b>a</b>c". The loop variable is rewritten by each call rather
        // than appended to.
        for (QString piece; NextPiece(piece);)
            text += piece;
        return text;
    }
};

// Stateful drawing: the fill, stroke, fonts, alignment, line-break mode, bitmap container and
// transform set here are held by the library between draw calls, and each draw call returns the
// rectangle or count it used.
class IQxCustomPDFGraphicsLib : public virtual IQxInterface {
public:
    static constexpr QUuid IID = QxGUID("{EDB1C5AC-6E2B-4B0C-BA5C-884837A6DFF2}");

    virtual void SetFill(const TQxPDFGraphicsFill &AValue) = 0;
    virtual void SetStroke(const TQxPDFGraphicsStroke &AValue) = 0;
    virtual void SetFont(const TQxPDFGraphicsLibFont &AValue) = 0;
    virtual void SetURLFont(const TQxPDFGraphicsLibFont &AValue) = 0;
    virtual void SetLineBreakMode(TQxPDFGraphicsLibLineBreakMode AValue) = 0;
    // The container whose pictures mini-HTML and DrawImageWithName refer to by name; the rich
    // editor export fills one under the names "0", "1", and so on.
    virtual void SetBitmapContainer(TQxBitmapContainer *AValue) = 0;
    virtual void DrawRectangle(const TRectF &ARect) = 0;
    virtual void DrawEllipse(const TRectF &ARect) = 0;
    virtual void DrawLine(const TPointF &AStartPoint, const TPointF &AEndPoint) = 0;
    virtual void DrawURL(const QString &AText, const QString &AURL, const TRectF &ARect) = 0;
    // The six numbers are an affine matrix in the same order as QTransform's six-argument
    // constructor, so both overloads can express the same transform.
    virtual void DrawSetTransform(double m11, double m12, double m21, double m22, double dx, double dy) = 0;
    virtual void DrawSetTransform(const QTransform &AMatrix) = 0;
    virtual void DrawSaveState() = 0;
    virtual void DrawRestoreState() = 0;
    virtual void DrawPathBegin() = 0;
    virtual void DrawPathClip() = 0;
    virtual void DrawPathEndLinearGradient(const TPointF &AStartPoint, const TPointF &AEndPoint) = 0;
    virtual void DrawPathMoveToPoint(const TPointF &APoint) = 0;
    virtual void DrawPathAddLineToPoint(const TPointF &APoint) = 0;
    virtual void DrawPathAddRectangle(const TRectF &ARect) = 0;
    virtual void DrawPathAddEllipse(const TRectF &ARect) = 0;
    // The two-control-point form adds a cubic Bézier segment, and the one-control-point form
    // further below adds a quadratic one.
    virtual void DrawPathAddCurveToPoint(const TPointF &AControlPoint1, const TPointF &AControlPoint2,
                                         const TPointF &AEndPoint) = 0;
    virtual void DrawPathAddLines(const TQxPDFGraphicsLibPointArray &APoints) = 0;
    virtual void DrawPathAddCurveToPoint(const TPointF &AControlPoint, const TPointF &AEndPoint) = 0;
    virtual void DrawPathClose() = 0;
    virtual void DrawPathEnd(TQxPDFGraphicsLibPathEndMode AMode) = 0;
    virtual void SetAlignment(TQxGraphicsTextAlign AValue) = 0;
    // The Calculate overloads take the same arguments as the matching Draw overloads but do not
    // take an ACalculate flag.
    virtual TRectF CalculateHTMLText(const QString &AText, float AScale) = 0;
    virtual TRectF CalculateHTMLText(const QString &AText, const TRectF &ARect, float AScale) = 0;
    virtual TRectF CalculateText(const QString &AText) = 0;
    virtual TRectF CalculateText(const QString &AText, const TRectF &ARect) = 0;
    virtual int CalculateText(const QString &AText, const TRectF &ARect, int AColumns, float APadding) = 0;
    virtual int CalculateText(const QString &AText, const TQxPDFGraphicsLibRectArray &ARects, float APadding) = 0;
    // Twelve image overloads: three sources (a name in the bitmap container, an in-memory QImage,
    // or a file) times two placements (at a point or inside a rectangle), each with or without a
    // background colour.
    virtual TRectF DrawImageWithName(const QString &AName, const TPointF &APoint,
                                     TQxPDFGraphicsLibImageType AImageType, float AQuality) = 0;
    virtual TRectF DrawImage(const QImage &AImage, const TPointF &APoint, TQxPDFGraphicsLibImageType AImageType,
                             float AQuality) = 0;
    virtual TRectF DrawImageFromFile(const QString &AFileName, const TPointF &APoint,
                                     TQxPDFGraphicsLibImageType AImageType, float AQuality) = 0;
    virtual TRectF DrawImageWithName(const QString &AName, TAlphaColor ABackgroundColor, const TPointF &APoint,
                                     TQxPDFGraphicsLibImageType AImageType, float AQuality) = 0;
    virtual TRectF DrawImage(const QImage &AImage, TAlphaColor ABackgroundColor, const TPointF &APoint,
                             TQxPDFGraphicsLibImageType AImageType, float AQuality) = 0;
    virtual TRectF DrawImageFromFile(const QString &AFileName, TAlphaColor ABackgroundColor, const TPointF &APoint,
                                     TQxPDFGraphicsLibImageType AImageType, float AQuality) = 0;
    // The rectangle forms add AStretch, AAspectRatio and ACenter to decide how the picture is
    // fitted into ARect.
    virtual TRectF DrawImageWithName(const QString &AName, const TRectF &ARect, bool AStretch, bool AAspectRatio,
                                     TQxPDFGraphicsLibImageType AImageType, float AQuality, bool ACenter) = 0;
    virtual TRectF DrawImage(const QImage &AImage, const TRectF &ARect, bool AStretch, bool AAspectRatio,
                             TQxPDFGraphicsLibImageType AImageType, float AQuality, bool ACenter) = 0;
    virtual TRectF DrawImageFromFile(const QString &AFileName, const TRectF &ARect, bool AStretch,
                                     bool AAspectRatio, TQxPDFGraphicsLibImageType AImageType, float AQuality,
                                     bool ACenter) = 0;
    virtual TRectF DrawImageWithName(const QString &AName, TAlphaColor ABackgroundColor, const TRectF &ARect,
                                     bool AStretch, bool AAspectRatio, TQxPDFGraphicsLibImageType AImageType,
                                     float AQuality, bool ACenter) = 0;
    virtual TRectF DrawImage(const QImage &AImage, TAlphaColor ABackgroundColor, const TRectF &ARect,
                             bool AStretch, bool AAspectRatio, TQxPDFGraphicsLibImageType AImageType,
                             float AQuality, bool ACenter) = 0;
    virtual TRectF DrawImageFromFile(const QString &AFileName, TAlphaColor ABackgroundColor, const TRectF &ARect,
                                     bool AStretch, bool AAspectRatio, TQxPDFGraphicsLibImageType AImageType,
                                     float AQuality, bool ACenter) = 0;
    // Lays out mini-HTML from a point; only the rectangle form takes APaging, which the rich
    // editor export uses to wrap the lines and continue onto further pages.
    virtual TRectF DrawHTMLText(const QString &AText, const TPointF &APoint, float AScale, bool ACalculate) = 0;
    virtual TRectF DrawHTMLText(const QString &AText, const TRectF &ARect, bool APaging, float AScale,
                                bool ACalculate) = 0;
    // The markup of ASource, laid out as the text form lays out all of it
    // joined; a library that cannot take it a piece at a time joins it.
    virtual TRectF DrawHTMLText(IQxPDFGraphicsLibHTMLSource &ASource, const TRectF &ARect, bool APaging,
                                float AScale, bool ACalculate)
    {
        // RemainingText drains the source, so after this default the source has nothing left; a
        // library that wants to lay out piece by piece must override this overload, and there is
        // no source form of the point overload.
        return DrawHTMLText(ASource.RemainingText(), ARect, APaging, AScale, ACalculate);
    }
    // The DrawText overloads mirror the CalculateText overloads and add ACalculate.
    virtual int DrawText(const QString &AText, const TRectF &ARect, int AColumns, float APadding,
                         bool ACalculate) = 0;
    virtual int DrawText(const QString &AText, const TQxPDFGraphicsLibRectArray &ARects, float APadding,
                         bool ACalculate) = 0;
    virtual TRectF DrawText(const QString &AText, const TPointF &APoint, bool ACalculate) = 0;
    virtual TRectF DrawText(const QString &AText, const TRectF &ARect, bool ACalculate) = 0;
    virtual TQxBitmapContainer *GetBitmapContainer() = 0;
    virtual TRectF GetTextRect() = 0;
    virtual TQxGraphicsTextAlign GetAlignment() = 0;
    // The object getters return the library's own objects: changing them
    // changes the state.
    virtual TQxPDFGraphicsFill &GetFill() = 0;
    virtual TQxPDFGraphicsStroke &GetStroke() = 0;
    virtual TQxPDFGraphicsLibFont &GetFont() = 0;
    virtual TQxPDFGraphicsLibFont &GetURLFont() = 0;
    // Read alongside SetLineBreakMode; the enumeration itself is declared elsewhere.
    virtual TQxPDFGraphicsLibLineBreakMode GetLineBreakMode() = 0;
    // How the texts drawn from now on are ordered (tdNatural at first); a
    // library that does not order text keeps tdNatural.
    virtual void SetTextDirection(TQxPDFGraphicsLibTextDirection) {}
    virtual TQxPDFGraphicsLibTextDirection GetTextDirection() { return tdNatural; }
};

// Draws the rich-text library handed to SetPDFRichTextLib, using the same three DrawRichText forms
// that library offers; the shared pointer shares ownership of that library.
class IQxCustomPDFGraphicsExLib : public virtual IQxInterface {
public:
    // Distinct from the graphics library's IID, so one object can answer both interfaces.
    static constexpr QUuid IID = QxGUID("{4BA4B9BC-CBD2-4852-BE93-573753A37365}");

    virtual void SetPDFRichTextLib(const std::shared_ptr<IQxCustomPDFRichTextLib> &AValue) = 0;
    virtual TRectF DrawRichText(const TRectF &ARect, bool ACalculate) = 0;
    virtual int DrawRichText(const TRectF &ARect, int AColumns, float APadding, bool ACalculate) = 0;
    virtual int DrawRichText(const TQxPDFGraphicsLibRectArray &ARects, float APadding, bool ACalculate) = 0;
    virtual std::shared_ptr<IQxCustomPDFRichTextLib> GetPDFRichTextLib() = 0;
};

// How the document writer prepares the graphics library for each page.
class IQxCustomPDFInitializationLib : public virtual IQxInterface {
public:
    static constexpr QUuid IID = QxGUID("{AAC3B710-EEBB-46BE-8450-3D70123B49CA}");

    // The writer owns the graphics library, so the library's link back to
    // it must not keep it alive.
    virtual void SetPDFLib(const std::weak_ptr<IQxCustomPDFLib> &AValue) = 0;
    // Not owned; the document writer keeps it for the document's life.
    virtual void SetOutput(TQxPDFGraphicsLibOutputWriter *AValue) = 0;
    virtual void SetPageWidth(float AValue) = 0;
    virtual void SetPageHeight(float AValue) = 0;
    // The callback is taken by value into a std::function; its sender parameter is the plain
    // IQxInterface pointer of TQxPDFNotifyEvent.
    virtual void SetOnNotifyNewPage(TQxPDFNotifyEvent AValue) = 0;
    // InitializePage and NotifyNewPage are the two per-page entry points the writer calls on this
    // companion.
    virtual void InitializePage() = 0;
    virtual void NotifyNewPage() = 0;
    virtual float GetPageWidth() = 0;
    virtual float GetPageHeight() = 0;
    virtual TQxPDFNotifyEvent GetOnNotifyNewPage() = 0;
};

// The document writer.
class IQxCustomPDFLib : public virtual IQxInterface {
public:
    static constexpr QUuid IID = QxGUID("{69FD5F00-62C7-48D8-878A-B19F31C9537B}");

    // The file name given here decides what EndDocument does: write that file, or return the whole
    // file's bytes.
    virtual void BeginDocument(const QString &FileName) = 0;
    virtual void NewPage() = 0;
    virtual void NewPageWithPageNumberFlag(int AValue) = 0;
    virtual void SetPageSize(TQxPDFLibPageSize AValue) = 0;
    virtual void SetPageOrientation(TQxPDFLibPageOrientation AValue) = 0;
    // Header, footer and page-number margins each pair with a rectangle getter further below.
    virtual void SetHeaderMargins(const TQxMargins &AValue) = 0;
    virtual void SetFooterMargins(const TQxMargins &AValue) = 0;
    virtual void SetPageNumberMargins(const TQxMargins &AValue) = 0;
    // The five boxes are the page boundary boxes of the PDF standard; the rich editor export draws
    // inside the media box less its margins.
    virtual void SetArtBox(const TRectF &AValue) = 0;
    virtual void SetBleedBox(const TRectF &AValue) = 0;
    virtual void SetCropBox(const TRectF &AValue) = 0;
    virtual void SetMediaBox(const TRectF &AValue) = 0;
    virtual void SetTrimBox(const TRectF &AValue) = 0;
    virtual void SetPageWidth(float AValue) = 0;
    virtual void SetPageHeight(float AValue) = 0;
    virtual void SetAllowsCopying(bool AValue) = 0;
    virtual void SetAllowsPrinting(bool AValue) = 0;
    virtual void SetFooter(const QString &AValue) = 0;
    virtual void SetFooterAlignment(TQxGraphicsTextAlign AValue) = 0;
    virtual void SetFooterSize(float AValue) = 0;
    virtual void SetHeader(const QString &AValue) = 0;
    virtual void SetHeaderAlignment(TQxGraphicsTextAlign AValue) = 0;
    virtual void SetHeaderSize(float AValue) = 0;
    virtual void SetPageNumber(TQxPDFLibPageNumber AValue) = 0;
    virtual void SetPageNumberFormat(const QString &AValue) = 0;
    virtual void SetPageNumberAlignment(TQxGraphicsTextAlign AValue) = 0;
    virtual void SetPageNumberSize(float AValue) = 0;
    virtual void SetKeywords(const QStringList &AValue) = 0;
    virtual void SetFontFallBackList(const QStringList &AValue) = 0;
    // Owner and user passwords follow the PDF standard's encryption, alongside the copying and
    // printing permissions set above.
    virtual void SetOwnerPassword(const QString &AValue) = 0;
    virtual void SetSubject(const QString &AValue) = 0;
    virtual void SetTitle(const QString &AValue) = 0;
    virtual void SetUserPassword(const QString &AValue) = 0;
    virtual void SetAuthor(const QString &AValue) = 0;
    virtual void SetCreator(const QString &AValue) = 0;
    virtual void SetBitmapContainer(TQxBitmapContainer *AValue) = 0;
    virtual void SetEmbedFonts(bool AValue) = 0;
    virtual void SetFooterFont(const TQxPDFGraphicsLibFont &AValue) = 0;
    virtual void SetHeaderFont(const TQxPDFGraphicsLibFont &AValue) = 0;
    // Each event has its own setter and getter; the Before events pass ADefaultDraw by reference,
    // which is how a handler hands a decision back to the writer.
    virtual void SetOnBeforeDrawHeader(TQxPDFLibBeforeDrawHeaderEvent AValue) = 0;
    virtual void SetOnAfterDrawHeader(TQxPDFLibAfterDrawHeaderEvent AValue) = 0;
    virtual void SetPageNumberFont(const TQxPDFGraphicsLibFont &AValue) = 0;
    virtual void SetOnBeforeDrawPageNumber(TQxPDFLibBeforeDrawPageNumberEvent AValue) = 0;
    virtual void SetOnAfterDrawPageNumber(TQxPDFLibAfterDrawPageNumberEvent AValue) = 0;
    virtual void SetOnBeforeDrawFooter(TQxPDFLibBeforeDrawFooterEvent AValue) = 0;
    virtual void SetOnAfterDrawFooter(TQxPDFLibAfterDrawFooterEvent AValue) = 0;
    virtual void SetOnNewPageStarted(TQxPDFLibNewPageStartedEvent AValue) = 0;
    virtual void SetOnPictureLeftOut(TQxPDFLibPictureLeftOutEvent AValue) = 0;
    virtual void SetPDFStandard(TQxPDFLibStandard AValue) = 0;

    virtual void DrawHeader() = 0;
    virtual void DrawFooter() = 0;
    virtual void DrawPageNumber() = 0;

    // The writer shares ownership of the three libraries, while the initialization library points
    // back only through a weak pointer, so the two do not keep each other alive.
    virtual void SetPDFGraphicsLib(const std::shared_ptr<IQxCustomPDFGraphicsLib> &AValue) = 0;
    virtual void SetPDFGraphicsExLib(const std::shared_ptr<IQxCustomPDFGraphicsExLib> &AValue) = 0;
    virtual void SetPDFInitializationLib(const std::shared_ptr<IQxCustomPDFInitializationLib> &AValue) = 0;
    virtual std::shared_ptr<IQxCustomPDFGraphicsLib> GetPDFGraphicsLib() = 0;
    virtual std::shared_ptr<IQxCustomPDFGraphicsExLib> GetPDFGraphicsExLib() = 0;
    virtual std::shared_ptr<IQxCustomPDFInitializationLib> GetPDFInitializationLib() = 0;
    virtual TQxPDFLibStandard GetPDFStandard() = 0;

    // Where the header, page number and footer go on the current page, derived from the margins
    // set above.
    virtual TRectF GetHeaderRect() = 0;
    virtual TRectF GetPageNumberRect() = 0;
    virtual TRectF GetFooterRect() = 0;

    // Return copies of the stored std::function objects, so replacing the returned copy leaves the
    // writer's handler unchanged.
    virtual TQxPDFLibBeforeDrawHeaderEvent GetOnBeforeDrawHeader() = 0;
    virtual TQxPDFLibAfterDrawHeaderEvent GetOnAfterDrawHeader() = 0;
    virtual TQxPDFLibBeforeDrawPageNumberEvent GetOnBeforeDrawPageNumber() = 0;
    virtual TQxPDFLibAfterDrawPageNumberEvent GetOnAfterDrawPageNumber() = 0;
    virtual TQxPDFLibBeforeDrawFooterEvent GetOnBeforeDrawFooter() = 0;
    virtual TQxPDFLibAfterDrawFooterEvent GetOnAfterDrawFooter() = 0;
    virtual TQxPDFLibNewPageStartedEvent GetOnNewPageStarted() = 0;
    virtual TRectF GetArtBox() = 0;
    virtual TRectF GetBleedBox() = 0;
    // Creation and modification dates come back as strings, not as date types.
    virtual QString GetCreationDate() = 0;
    virtual TRectF GetCropBox() = 0;
    virtual TRectF GetMediaBox() = 0;
    virtual QString GetModificationDate() = 0;
    virtual QString GetProducer() = 0;
    virtual TRectF GetTrimBox() = 0;
    virtual int GetPageCount() = 0;
    virtual int GetPageIndex() = 0;
    // With a file name the file is written and nothing is returned; without
    // one the whole file is returned. Nothing happens when no document was
    // begun.
    virtual std::optional<QByteArray> EndDocument(bool AOpenInPDFReader) = 0;
    virtual bool GetAllowsCopying() = 0;
    virtual bool GetAllowsPrinting() = 0;
    virtual QString GetAuthor() = 0;
    virtual QString GetCreator() = 0;
    virtual QString GetFooter() = 0;
    virtual TQxGraphicsTextAlign GetFooterAlignment() = 0;
    // Returns the writer's own margins by reference, so changing the result changes the writer, as
    // with the graphics library's object getters.
    virtual TQxMargins &GetFooterMargins() = 0;
    virtual float GetFooterSize() = 0;
    virtual QString GetHeader() = 0;
    virtual TQxGraphicsTextAlign GetHeaderAlignment() = 0;
    virtual TQxMargins &GetHeaderMargins() = 0;
    virtual float GetHeaderSize() = 0;
    virtual TQxPDFLibPageNumber GetPageNumber() = 0;
    virtual QString GetPageNumberFormat() = 0;
    virtual TQxGraphicsTextAlign GetPageNumberAlignment() = 0;
    virtual TQxMargins &GetPageNumberMargins() = 0;
    virtual float GetPageNumberSize() = 0;
    // The keyword and font fallback lists are likewise returned by reference and can be edited in
    // place.
    virtual QStringList &GetKeywords() = 0;
    virtual QStringList &GetFontFallBackList() = 0;
    virtual QString GetOwnerPassword() = 0;
    virtual TQxPDFLibPageOrientation GetPageOrientation() = 0;
    virtual TQxPDFLibPageSize GetPageSize() = 0;
    virtual QString GetSubject() = 0;
    virtual QString GetTitle() = 0;
    virtual QString GetUserPassword() = 0;
    virtual bool GetEmbedFonts() = 0;
    // The header, footer and page-number fonts are returned by reference, so the writer's fonts
    // can be adjusted in place.
    virtual TQxPDFGraphicsLibFont &GetFooterFont() = 0;
    virtual TQxPDFGraphicsLibFont &GetHeaderFont() = 0;
    virtual TQxPDFGraphicsLibFont &GetPageNumberFont() = 0;
    virtual float GetPageHeight() = 0;
    virtual float GetPageWidth() = 0;
    virtual TQxBitmapContainer *GetBitmapContainer() = 0;
};

// Factory services kept in the registry.
class IQxPDFRichTextLibService : public virtual IQxInterface {
public:
    static constexpr QUuid IID = QxGUID("{6E174355-3C72-46C3-AC61-454E9711B9BD}");
    // Each call returns a new rich-text library behind a shared pointer, ready to be handed to
    // SetPDFRichTextLib.
    virtual std::shared_ptr<IQxCustomPDFRichTextLib> CreatePDFRichTextLib() = 0;
};

class IQxPDFGraphicsLibService : public virtual IQxInterface {
public:
    static constexpr QUuid IID = QxGUID("{033FCA68-4F8F-4916-9B59-67FF54E18BCC}");
    // The new graphics library as an object; query it for its interfaces.
    virtual std::shared_ptr<IQxInterface> CreatePDFGraphicsLib() = 0;
};

// Same factory contract as its base, registered under an identifier of its own.
class IQxPDFGraphicsLibGeneralService : public virtual IQxPDFGraphicsLibService {
public:
    // This IID hides the base's inside this class; IQxPDFGraphicsLibService::IID still reaches the
    // base's identifier.
    static constexpr QUuid IID = QxGUID("{0F974932-4204-489D-95DE-DBEFF4DEF5D7}");
};

class IQxPDFLibService : public virtual IQxInterface {
public:
    static constexpr QUuid IID = QxGUID("{017EC71B-91BA-4A92-B3B2-67724061A21F}");
    // Each call returns a new document writer, whose graphics, extension and initialization
    // libraries are then given through its setters.
    virtual std::shared_ptr<IQxCustomPDFLib> CreatePDFLib() = 0;
};

// Adds only a new IID over IQxPDFLibService, which it hides in the same way as the graphics
// general service does.
class IQxPDFLibGeneralService : public virtual IQxPDFLibService {
public:
    static constexpr QUuid IID = QxGUID("{7434C5E1-A00F-4592-B34F-46756818C122}");
};

} // namespace qx::pdf
