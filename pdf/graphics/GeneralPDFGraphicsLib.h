/*
 * Implements the drawing, extension and initialization interfaces on top of the shared graphics
 * state, with every state setter forwarding to TQxPDFGraphicsLibBase. Every drawing call needs
 * FOutput set by SetOutput, and every y it takes is flipped against FPageHeight. A path runs
 * DrawPathBegin, then moves, lines, rectangles, ellipses and curves, then DrawPathEnd or
 * DrawPathEndLinearGradient. DrawPathBegin resets FPathRect and FPathShaded, the points grow
 * FPathRect, and the end hands that extent to the writer when the path used a gradient pattern.
 * Rich text is passed on whole to FPDFRichTextLib, and new pages reach the caller through
 * FOnNotifyNewPage.
 */
#pragma once
// The graphics library of the PDF core: turns drawing calls in top-down page
// coordinates into content-stream operators written through the output
// writer, and asks the document writer for fonts, images, gradients and
// links through the writer's notifications. Without a writer it draws
// nothing.
#include "pdf/graphics/PDFGraphicsLibBase.h"
#include "pdf/writer/PDFGraphicsLibOutputWriter.h"
#include "pdf/core/PDFLibInterfaces.h"
#include "richtext/model/BitmapContainer.h"

#include <initializer_list>

namespace qx::pdf {

// AColumns columns of equal width and full height side by side in ARect;
// none for a count below 1.
TQxPDFGraphicsLibRectArray ColumnRects(const TRectF &ARect, int AColumns);

// The three interfaces are implemented in this one object, and their state getters read the base
// class's state, so a fill set through one interface is the fill seen by every other.
class TQxGeneralPDFGraphicsLib : public TQxPDFGraphicsLibBase,
                                 public IQxCustomPDFGraphicsLib,
                                 public IQxCustomPDFGraphicsExLib,
                                 public IQxCustomPDFInitializationLib {
public:
    // A fresh library has no writer and a page height of 0, so every drawing call returns early
    // until SetOutput, and SetPageHeight must come before drawing or flipped y values come out
    // negative.
    TQxGeneralPDFGraphicsLib() = default;
    ~TQxGeneralPDFGraphicsLib() override;

    // State.
    void SetFill(const TQxPDFGraphicsFill &AValue) override { TQxPDFGraphicsLibBase::SetFill(AValue); }
    // Goes through the base setter rather than storing the value here, so the base class's
    // handling of the change runs.
    void SetStroke(const TQxPDFGraphicsStroke &AValue) override { TQxPDFGraphicsLibBase::SetStroke(AValue); }
    void SetFont(const TQxPDFGraphicsLibFont &AValue) override { TQxPDFGraphicsLibBase::SetFont(AValue); }
    void SetURLFont(const TQxPDFGraphicsLibFont &AValue) override { TQxPDFGraphicsLibBase::SetURLFont(AValue); }
    void SetLineBreakMode(TQxPDFGraphicsLibLineBreakMode AValue) override
    {
        TQxPDFGraphicsLibBase::SetLineBreakMode(AValue);
    }
    void SetBitmapContainer(TQxBitmapContainer *AValue) override
    {
        TQxPDFGraphicsLibBase::SetBitmapContainer(AValue);
    }
    void SetAlignment(TQxGraphicsTextAlign AValue) override { TQxPDFGraphicsLibBase::SetAlignment(AValue); }
    TQxBitmapContainer *GetBitmapContainer() override { return BitmapContainer(); }
    // Returns the stored FTextRect as it stands; nothing in the drawing code shown here sets it.
    TRectF GetTextRect() override { return FTextRect; }
    TQxGraphicsTextAlign GetAlignment() override { return Alignment(); }
    TQxPDFGraphicsFill &GetFill() override { return Fill(); }
    TQxPDFGraphicsStroke &GetStroke() override { return Stroke(); }
    TQxPDFGraphicsLibFont &GetFont() override { return Font(); }
    TQxPDFGraphicsLibFont &GetURLFont() override { return URLFont(); }
    TQxPDFGraphicsLibLineBreakMode GetLineBreakMode() override { return LineBreakMode(); }
    // Kept here only; nothing in the path or shape code reads it.
    void SetTextDirection(TQxPDFGraphicsLibTextDirection AValue) override { FTextDirection = AValue; }
    TQxPDFGraphicsLibTextDirection GetTextDirection() override { return FTextDirection; }

    // Shapes, paths, state and transforms.
    void DrawRectangle(const TRectF &ARect) override;
    void DrawEllipse(const TRectF &ARect) override;
    void DrawLine(const TPointF &AStartPoint, const TPointF &AEndPoint) override;
    void DrawSetTransform(double m11, double m12, double m21, double m22, double dx, double dy) override;
    void DrawSetTransform(const QTransform &AMatrix) override;
    void DrawSaveState() override;
    void DrawRestoreState() override;
    // Must come first on every path: it clears FPathRect and FPathShaded, writes the colours,
    // width and kind, and the gradient pattern choice it makes decides what DrawPathEnd reports.
    void DrawPathBegin() override;
    void DrawPathClip() override;
    void DrawPathEndLinearGradient(const TPointF &AStartPoint, const TPointF &AEndPoint) override;
    // Coordinates are top-down page coordinates; the point is flipped and also widens FPathRect.
    void DrawPathMoveToPoint(const TPointF &APoint) override;
    void DrawPathAddLineToPoint(const TPointF &APoint) override;
    void DrawPathAddRectangle(const TRectF &ARect) override;
    // Writes four curves from the rectangle's left middle but no move, so the current point must
    // already be there, as DrawEllipse places it.
    void DrawPathAddEllipse(const TRectF &ARect) override;
    void DrawPathAddCurveToPoint(const TPointF &AControlPoint1, const TPointF &AControlPoint2,
                                 const TPointF &AEndPoint) override;
    void DrawPathAddLines(const TQxPDFGraphicsLibPointArray &APoints) override;
    void DrawPathAddCurveToPoint(const TPointF &AControlPoint, const TPointF &AEndPoint) override;
    void DrawPathClose() override;
    // The close variants write "h" before the paint operator; a gradient path then hands its
    // extent in FPathRect to the writer.
    void DrawPathEnd(TQxPDFGraphicsLibPathEndMode AMode) override;

    // Images; each returns the rectangle it covered, empty when nothing
    // was drawn.
    TRectF DrawImageWithName(const QString &AName, const TPointF &APoint, TQxPDFGraphicsLibImageType AImageType,
                             float AQuality) override;
    // The image overloads differ in source (a name, a QImage or a file path), in an optional
    // background colour, and in placement, either at a point or fitted into a rectangle.
    TRectF DrawImage(const QImage &AImage, const TPointF &APoint, TQxPDFGraphicsLibImageType AImageType,
                     float AQuality) override;
    TRectF DrawImageFromFile(const QString &AFileName, const TPointF &APoint, TQxPDFGraphicsLibImageType AImageType,
                             float AQuality) override;
    TRectF DrawImageWithName(const QString &AName, TAlphaColor ABackgroundColor, const TPointF &APoint,
                             TQxPDFGraphicsLibImageType AImageType, float AQuality) override;
    TRectF DrawImage(const QImage &AImage, TAlphaColor ABackgroundColor, const TPointF &APoint,
                     TQxPDFGraphicsLibImageType AImageType, float AQuality) override;
    TRectF DrawImageFromFile(const QString &AFileName, TAlphaColor ABackgroundColor, const TPointF &APoint,
                             TQxPDFGraphicsLibImageType AImageType, float AQuality) override;
    TRectF DrawImageWithName(const QString &AName, const TRectF &ARect, bool AStretch, bool AAspectRatio,
                             TQxPDFGraphicsLibImageType AImageType, float AQuality, bool ACenter) override;
    TRectF DrawImage(const QImage &AImage, const TRectF &ARect, bool AStretch, bool AAspectRatio,
                     TQxPDFGraphicsLibImageType AImageType, float AQuality, bool ACenter) override;
    TRectF DrawImageFromFile(const QString &AFileName, const TRectF &ARect, bool AStretch, bool AAspectRatio,
                             TQxPDFGraphicsLibImageType AImageType, float AQuality, bool ACenter) override;
    TRectF DrawImageWithName(const QString &AName, TAlphaColor ABackgroundColor, const TRectF &ARect,
                             bool AStretch, bool AAspectRatio, TQxPDFGraphicsLibImageType AImageType,
                             float AQuality, bool ACenter) override;
    TRectF DrawImage(const QImage &AImage, TAlphaColor ABackgroundColor, const TRectF &ARect, bool AStretch,
                     bool AAspectRatio, TQxPDFGraphicsLibImageType AImageType, float AQuality,
                     bool ACenter) override;
    TRectF DrawImageFromFile(const QString &AFileName, TAlphaColor ABackgroundColor, const TRectF &ARect,
                             bool AStretch, bool AAspectRatio, TQxPDFGraphicsLibImageType AImageType,
                             float AQuality, bool ACenter) override;
    // The drawn width and height of a bw x bh picture in an rw x rh box.
    static TSizeF CalculateImageRect(float ABitmapWidth, float ABitmapHeight, float ARectWidth, float ARectHeight,
                                     bool AAspectRatio, bool AStretch);

    // Text.
    TRectF DrawText(const QString &AText, const TPointF &APoint, bool ACalculate) override;
    TRectF DrawText(const QString &AText, const TRectF &ARect, bool ACalculate) override;
    int DrawText(const QString &AText, const TQxPDFGraphicsLibRectArray &ARects, float APadding,
                 bool ACalculate) override;
    int DrawText(const QString &AText, const TRectF &ARect, int AColumns, float APadding, bool ACalculate) override;
    TRectF CalculateText(const QString &AText) override;
    TRectF CalculateText(const QString &AText, const TRectF &ARect) override;
    int CalculateText(const QString &AText, const TRectF &ARect, int AColumns, float APadding) override;
    int CalculateText(const QString &AText, const TQxPDFGraphicsLibRectArray &ARects, float APadding) override;
    void DrawURL(const QString &AText, const QString &AURL, const TRectF &ARect) override;
    TRectF DrawHTMLText(const QString &AText, const TPointF &APoint, float AScale, bool ACalculate) override;
    TRectF DrawHTMLText(IQxPDFGraphicsLibHTMLSource &ASource, const TRectF &ARect, bool APaging, float AScale,
                        bool ACalculate) override;
    TRectF DrawHTMLText(const QString &AText, const TRectF &ARect, bool APaging, float AScale,
                        bool ACalculate) override;
    TRectF CalculateHTMLText(const QString &AText, float AScale) override;
    TRectF CalculateHTMLText(const QString &AText, const TRectF &ARect, float AScale) override;

    // Extension.
    void SetPDFRichTextLib(const std::shared_ptr<IQxCustomPDFRichTextLib> &AValue) override
    {
        // Shared ownership: the rich-text library lives at least as long as this reference, and
        // without one every DrawRichText answers an empty rectangle or 0.
        FPDFRichTextLib = AValue;
    }
    std::shared_ptr<IQxCustomPDFRichTextLib> GetPDFRichTextLib() override { return FPDFRichTextLib; }
    TRectF DrawRichText(const TRectF &ARect, bool ACalculate) override;
    int DrawRichText(const TRectF &ARect, int AColumns, float APadding, bool ACalculate) override;
    int DrawRichText(const TQxPDFGraphicsLibRectArray &ARects, float APadding, bool ACalculate) override;

    // Initialization.
    void SetPDFLib(const std::weak_ptr<IQxCustomPDFLib> &AValue) override { FPDFLib = AValue; }
    // Not owned; the destructor only drops the pointer. A null writer makes every drawing call a
    // no-op.
    void SetOutput(TQxPDFGraphicsLibOutputWriter *AValue) override { FOutput = AValue; }
    void SetPageWidth(float AValue) override { FPageWidth = AValue; }
    // FlipY subtracts from this value, so a height of 842 maps a top-down y of 100 to 742.
    void SetPageHeight(float AValue) override { FPageHeight = AValue; }
    // NotifyNewPage passes this library, as IQxCustomPDFGraphicsLib, to the handler, and does
    // nothing while none is set.
    void SetOnNotifyNewPage(TQxPDFNotifyEvent AValue) override { FOnNotifyNewPage = std::move(AValue); }
    // Does nothing here; page setup comes from the writer and the page size setters.
    void InitializePage() override {}
    void NotifyNewPage() override;
    float GetPageWidth() override { return FPageWidth; }
    float GetPageHeight() override { return FPageHeight; }
    TQxPDFNotifyEvent GetOnNotifyNewPage() override { return FOnNotifyNewPage; }

    TQxPDFGraphicsLibOutputWriter *Output() const { return FOutput; }

protected:
    // Runs the base handling and then asks the writer to pick the PDF font for the new graphics
    // font.
    void FontChanged() override;

private:
    // Paint state.
    bool StrokeVisible() const;
    // Both parts must hold: a colour value other than 0 and a kind other than gfkNone.
    bool FillVisible() const;
    bool FillIsGradient() const;
    // Converts top-down y to PDF's bottom-up y. With a page height of 800, y 20 becomes 780 and y
    // 800 becomes 0.
    float FlipY(float AY) const { return FPageHeight - AY; }
    // Widens FPathRect to take the point in; an edge equal to -1 counts as unset and takes the
    // value outright.
    void GrowPathRect(float AX, float AY);
    // Writes one content-stream line, ending in CR LF.
    void WriteOperator(const QString &AOperator);
    void WriteOperator(std::initializer_list<double> AValues, const QString &AOperator);
    // Picks the paint operator from what is visible: B for fill and stroke, f for fill only, S for
    // stroke only, and none at all when neither is.
    void EndClosedShape();

    // Images.
    TRectF PlaceImage(const QImage &AImage, TAlphaColor ABackgroundColor, const TPointF &APoint,
                      const TSizeF &ASize, TQxPDFGraphicsLibImageType AImageType, float AQuality);

    // Text.
    void NotifyTextComing(const QString &AText);
    bool NeedsUnicode(const QString &AText) const;
    float TextWidth(QStringView AText) const;
    // How many characters of AText from the 0-based AFrom fit in AWidth.
    int CharsThatFit(QStringView AText, qsizetype AFrom, float AWidth) const;
    float AlignedX(float ALeft, float ARight, float ALineWidth) const;
    void WriteTextLine(const QString &AText, float AX, float ABaseline, float ALineWidth, bool ALeading);
    void DrawTextDecoration(float AX, float ATop, float AWidth);
    float WordWidth(QStringView AWord) const;
    float WordWidth(QStringView AWord, float ATextWidth) const;
    // How many characters of a line ALineWidth wide fit into AWidth.
    int LineCharsThatFit(QStringView ALine, float ALineWidth, float AWidth) const;

    // The extent of the current path in PDF (flipped) coordinates; -1 on all four edges means no
    // point has been added yet.
    TRectF FPathRect{-1, -1, -1, -1};
    // Whether the path begun last selected a gradient pattern, so its extent
    // goes to that pattern and to no other.
    bool FPathShaded = false;
    // Every drawing method checks this before writing, apart from the private helpers, which
    // assume it is set.
    TQxPDFGraphicsLibOutputWriter *FOutput = nullptr;
    TRectF FTextRect;
    TQxPDFGraphicsLibTextDirection FTextDirection = tdNatural;
    std::shared_ptr<IQxCustomPDFRichTextLib> FPDFRichTextLib;
    // Weak, so this library does not keep the PDF library alive.
    std::weak_ptr<IQxCustomPDFLib> FPDFLib;
    // Only stored and returned by the code shown; the flips use the height alone.
    float FPageWidth = 0;
    float FPageHeight = 0;
    // Stored by value and copied out by GetOnNotifyNewPage.
    TQxPDFNotifyEvent FOnNotifyNewPage;
};

} // namespace qx::pdf
