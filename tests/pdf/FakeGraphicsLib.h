/*
 * Stands in for the graphics library in document-writer tests, so a test can see which text
 * reached the graphics layer and with what font and alignment. Every state setter forwards to
 * TQxPDFGraphicsLibBase, and every getter returns the base's value or reference. As a result, the
 * font and alignment a caller sets are the ones the next RecordedText captures. Both rectangle
 * text calls, plain and HTML, go through Record. Record appends to Texts and returns a box one
 * font size high. For a drawing call with an Output given by SetOutput, it also writes a filled
 * rectangle flipped by PageHeight. Every other drawing, measuring and rich-text call returns an
 * empty rectangle or zero.
 */
#pragma once
// A graphics library for tests of the document writer: it keeps the state of
// the real base class, records the text calls it receives, measures text as
// one line as high as the font, and draws each text as a filled rectangle
// of its box, so pages get real content.
#include "pdf/graphics/PDFGraphicsLibBase.h"
#include "pdf/writer/PDFGraphicsLibOutputWriter.h"
#include "pdf/core/PDFLibInterfaces.h"

#include <vector>

namespace qx::pdf::test {

// Snapshot of one rectangle text call: the text and box as passed, plus the alignment, font size
// and font name read from the base state at that moment. A later font change does not alter an
// earlier record. Calculate is true for a measuring call.
struct RecordedText {
    QString Text;
    TRectF Rect;
    bool Html = false;
    bool Calculate = false;
    TQxGraphicsTextAlign Alignment = gtaLeading;
    float FontSize = 0;
    QString FontName;
};

// One object answers for three roles (graphics, extended graphics and initialization), so a test
// can hand the same pointer to each of the document writer's setters and see all these calls in
// one place.
class FakeGraphicsLib : public TQxPDFGraphicsLibBase,
                        public IQxCustomPDFGraphicsLib,
                        public IQxCustomPDFGraphicsExLib,
                        public IQxCustomPDFInitializationLib {
public:
    // Appended in call order, measuring calls included; DrawnTexts filters those out.
    std::vector<RecordedText> Texts;
    // Counts InitializePage calls and does nothing else with them.
    int InitializePageCount = 0;
    // Not owned. While it is null, Record still records but writes nothing to the page.
    TQxPDFGraphicsLibOutputWriter *Output = nullptr;
    float PageWidth = 0;
    // PageHeight is the base of the y flip in Record; both sizes are only stored and returned.
    float PageHeight = 0;
    // Only stored and returned; none of the DrawRichText overloads below reads it.
    std::shared_ptr<IQxCustomPDFRichTextLib> RichTextLib;

    // Recorded calls that drew (not measured).
    std::vector<RecordedText> DrawnTexts() const
    {
        // Copies in the order of Texts. The list is empty when every call was a measurement or
        // none was made.
        std::vector<RecordedText> drawn;
        for (const RecordedText &t : Texts)
            if (!t.Calculate)
                drawn.push_back(t);
        return drawn;
    }

    // State.
    void SetFill(const TQxPDFGraphicsFill &AValue) override { TQxPDFGraphicsLibBase::SetFill(AValue); }
    // A change made through a getter's reference, such as GetFont().SetSize, is what the next
    // Record reads, because getters return the base's own state.
    void SetStroke(const TQxPDFGraphicsStroke &AValue) override { TQxPDFGraphicsLibBase::SetStroke(AValue); }
    void SetFont(const TQxPDFGraphicsLibFont &AValue) override { TQxPDFGraphicsLibBase::SetFont(AValue); }
    void SetURLFont(const TQxPDFGraphicsLibFont &AValue) override { TQxPDFGraphicsLibBase::SetURLFont(AValue); }
    void SetLineBreakMode(TQxPDFGraphicsLibLineBreakMode AValue) override
    {
        TQxPDFGraphicsLibBase::SetLineBreakMode(AValue);
    }
    void SetBitmapContainer(TQxBitmapContainer *AValue) override { TQxPDFGraphicsLibBase::SetBitmapContainer(AValue); }
    void SetAlignment(TQxGraphicsTextAlign AValue) override { TQxPDFGraphicsLibBase::SetAlignment(AValue); }
    TQxBitmapContainer *GetBitmapContainer() override { return BitmapContainer(); }
    // Always an empty rectangle, whatever text was drawn.
    TRectF GetTextRect() override { return {}; }
    TQxGraphicsTextAlign GetAlignment() override { return Alignment(); }
    TQxPDFGraphicsFill &GetFill() override { return Fill(); }
    TQxPDFGraphicsStroke &GetStroke() override { return Stroke(); }
    TQxPDFGraphicsLibFont &GetFont() override { return Font(); }
    TQxPDFGraphicsLibFont &GetURLFont() override { return URLFont(); }
    TQxPDFGraphicsLibLineBreakMode GetLineBreakMode() override { return LineBreakMode(); }

    // Text.
    TRectF DrawText(const QString &AText, const TRectF &ARect, bool ACalculate) override
    {
        return Record(AText, ARect, false, ACalculate);
    }
    // The unnamed bool and float are ignored; only the HTML flag differs from DrawText.
    TRectF DrawHTMLText(const QString &AText, const TRectF &ARect, bool, float, bool ACalculate) override
    {
        return Record(AText, ARect, true, ACalculate);
    }

    // Initialization.
    void SetPDFLib(const std::weak_ptr<IQxCustomPDFLib> &) override {}
    // Kept as a raw pointer; the fake never frees it.
    void SetOutput(TQxPDFGraphicsLibOutputWriter *AValue) override { Output = AValue; }
    void SetPageWidth(float AValue) override { PageWidth = AValue; }
    void SetPageHeight(float AValue) override { PageHeight = AValue; }
    // The listener is dropped, so NotifyNewPage below reaches nobody and GetOnNotifyNewPage hands
    // back an empty event.
    void SetOnNotifyNewPage(TQxPDFNotifyEvent) override {}
    void InitializePage() override { ++InitializePageCount; }
    void NotifyNewPage() override {}
    float GetPageWidth() override { return PageWidth; }
    float GetPageHeight() override { return PageHeight; }
    TQxPDFNotifyEvent GetOnNotifyNewPage() override { return {}; }

    // Extension.
    void SetPDFRichTextLib(const std::shared_ptr<IQxCustomPDFRichTextLib> &AValue) override { RichTextLib = AValue; }
    std::shared_ptr<IQxCustomPDFRichTextLib> GetPDFRichTextLib() override { return RichTextLib; }
    // Each rich-text overload places nothing: it returns an empty rectangle or zero and adds no
    // record to Texts.
    TRectF DrawRichText(const TRectF &, bool) override { return {}; }
    int DrawRichText(const TRectF &, int, float, bool) override { return 0; }
    int DrawRichText(const TQxPDFGraphicsLibRectArray &, float, bool) override { return 0; }

    // Not used by the document writer.
    void DrawRectangle(const TRectF &) override {}
    void DrawEllipse(const TRectF &) override {}
    void DrawLine(const TPointF &, const TPointF &) override {}
    void DrawURL(const QString &, const QString &, const TRectF &) override {}
    void DrawSetTransform(double, double, double, double, double, double) override {}
    void DrawSetTransform(const QTransform &) override {}
    void DrawSaveState() override {}
    void DrawRestoreState() override {}
    void DrawPathBegin() override {}
    void DrawPathClip() override {}
    void DrawPathEndLinearGradient(const TPointF &, const TPointF &) override {}
    void DrawPathMoveToPoint(const TPointF &) override {}
    void DrawPathAddLineToPoint(const TPointF &) override {}
    void DrawPathAddRectangle(const TRectF &) override {}
    void DrawPathAddEllipse(const TRectF &) override {}
    void DrawPathAddCurveToPoint(const TPointF &, const TPointF &, const TPointF &) override {}
    void DrawPathAddLines(const TQxPDFGraphicsLibPointArray &) override {}
    void DrawPathAddCurveToPoint(const TPointF &, const TPointF &) override {}
    void DrawPathClose() override {}
    void DrawPathEnd(TQxPDFGraphicsLibPathEndMode) override {}
    // Measuring overloads return an empty rectangle or zero and add nothing to Texts. Only
    // DrawText or DrawHTMLText with a box and a calculate flag of true leaves a measured record.
    TRectF CalculateHTMLText(const QString &, float) override { return {}; }
    TRectF CalculateHTMLText(const QString &, const TRectF &, float) override { return {}; }
    TRectF CalculateText(const QString &) override { return {}; }
    TRectF CalculateText(const QString &, const TRectF &) override { return {}; }
    int CalculateText(const QString &, const TRectF &, int, float) override { return 0; }
    int CalculateText(const QString &, const TQxPDFGraphicsLibRectArray &, float) override { return 0; }
    TRectF DrawImageWithName(const QString &, const TPointF &, TQxPDFGraphicsLibImageType, float) override { return {}; }
    TRectF DrawImage(const QImage &, const TPointF &, TQxPDFGraphicsLibImageType, float) override { return {}; }
    TRectF DrawImageFromFile(const QString &, const TPointF &, TQxPDFGraphicsLibImageType, float) override { return {}; }
    TRectF DrawImageWithName(const QString &, TAlphaColor, const TPointF &, TQxPDFGraphicsLibImageType, float) override
    {
        return {};
    }
    TRectF DrawImage(const QImage &, TAlphaColor, const TPointF &, TQxPDFGraphicsLibImageType, float) override
    {
        return {};
    }
    TRectF DrawImageFromFile(const QString &, TAlphaColor, const TPointF &, TQxPDFGraphicsLibImageType, float) override
    {
        return {};
    }
    TRectF DrawImageWithName(const QString &, const TRectF &, bool, bool, TQxPDFGraphicsLibImageType, float,
                             bool) override
    {
        return {};
    }
    TRectF DrawImage(const QImage &, const TRectF &, bool, bool, TQxPDFGraphicsLibImageType, float, bool) override
    {
        return {};
    }
    TRectF DrawImageFromFile(const QString &, const TRectF &, bool, bool, TQxPDFGraphicsLibImageType, float,
                             bool) override
    {
        return {};
    }
    TRectF DrawImageWithName(const QString &, TAlphaColor, const TRectF &, bool, bool, TQxPDFGraphicsLibImageType,
                             float, bool) override
    {
        return {};
    }
    TRectF DrawImage(const QImage &, TAlphaColor, const TRectF &, bool, bool, TQxPDFGraphicsLibImageType, float,
                     bool) override
    {
        return {};
    }
    TRectF DrawImageFromFile(const QString &, TAlphaColor, const TRectF &, bool, bool, TQxPDFGraphicsLibImageType,
                             float, bool) override
    {
        return {};
    }
    // Text at a point, with a line count, or over an array of boxes is not recorded either; Texts
    // only holds the two rectangle calls above.
    TRectF DrawHTMLText(const QString &, const TPointF &, float, bool) override { return {}; }
    int DrawText(const QString &, const TRectF &, int, float, bool) override { return 0; }
    int DrawText(const QString &, const TQxPDFGraphicsLibRectArray &, float, bool) override { return 0; }
    TRectF DrawText(const QString &, const TPointF &, bool) override { return {}; }

private:
    // Worked example: box {72, 100, 540, 200}, a 12-point font and page height 792. The record
    // keeps the box, and the caller gets {72, 100, 540, 112}. When drawing with an Output, the
    // filled rectangle is {72, 792 - 200 = 592, 540, 792 - 100 = 692}.
    TRectF Record(const QString &AText, const TRectF &ARect, bool AHtml, bool ACalculate)
    {
        Texts.push_back({AText, ARect, AHtml, ACalculate, Alignment(), Font().Size(), Font().Name()});
        // One font size high from the top and as wide as the box given, whatever the length of the
        // text or its line breaks.
        const TRectF used{ARect.Left, ARect.Top, ARect.Right, ARect.Top + Font().Size()};
        if (!ACalculate && Output) {
            // The font colour, not the fill state, paints the text box.
            Output->WriteFillColor(Font().Color());
            // Page coordinates grow downwards; PDF's upwards.
            Output->WriteRectangle({ARect.Left, PageHeight - ARect.Bottom, ARect.Right, PageHeight - ARect.Top});
            // Fills the rectangle path just written with that colour; the CR LF ends the operator
            // line.
            Output->WriteString(QStringLiteral("f\r\n"));
        }
        return used;
    }
};

} // namespace qx::pdf::test
