// Layout of parsed mini-HTML through the graphics library: runs flow left
// to right and wrap at words, pictures sit in the line, and with paging a
// line or picture that would cross the bottom moves to a new page.
#include "pdf/PDFGraphicsLibHTMLEngine.h"

#include "platform/text/Rounding.h"

#include <algorithm>

namespace qx::pdf {

namespace {

constexpr float LineHeightFactor = 1.4f;
constexpr float MeasureExtent = 10000;

// The graphics state a call changes, put back however the call ends.
class TSavedGraphicsState {
public:
    explicit TSavedGraphicsState(IQxCustomPDFGraphicsLib &AGraphics)
        : FGraphics(AGraphics), FLineBreakMode(AGraphics.GetLineBreakMode())
    {
    }
    ~TSavedGraphicsState()
    {
        FGraphics.SetLineBreakMode(FLineBreakMode);
        if (!FDrawingStateSaved)
            return;
        TQxPDFGraphicsLibFont &font = FGraphics.GetFont();
        font.BeginUpdate();
        font.Assign(FFont);
        font.EndUpdate();
        TQxPDFGraphicsLibFont &urlFont = FGraphics.GetURLFont();
        urlFont.BeginUpdate();
        urlFont.Assign(FURLFont);
        urlFont.EndUpdate();
        FGraphics.GetFill().SetColor(FFillColor);
        FGraphics.GetFill().SetColorTo(FFillColorTo);
        FGraphics.GetStroke().SetColor(FStrokeColor);
        FGraphics.GetStroke().SetWidth(FStrokeWidth);
    }
    TSavedGraphicsState(const TSavedGraphicsState &) = delete;
    TSavedGraphicsState &operator=(const TSavedGraphicsState &) = delete;

    void SaveDrawingState()
    {
        FStrokeColor = FGraphics.GetStroke().Color();
        FStrokeWidth = FGraphics.GetStroke().Width();
        FFillColor = FGraphics.GetFill().Color();
        FFillColorTo = FGraphics.GetFill().ColorTo();
        FFont.Assign(FGraphics.GetFont());
        FURLFont.Assign(FGraphics.GetURLFont());
        FDrawingStateSaved = true;
    }
    // The font as it was when the call began.
    const TQxPDFGraphicsLibFont &BaseFont() const { return FFont; }

private:
    IQxCustomPDFGraphicsLib &FGraphics;
    TQxPDFGraphicsLibLineBreakMode FLineBreakMode;
    bool FDrawingStateSaved = false;
    TQxPDFGraphicsLibFont FFont;
    TQxPDFGraphicsLibFont FURLFont;
    TAlphaColor FFillColor = 0;
    TAlphaColor FFillColorTo = 0;
    TAlphaColor FStrokeColor = 0;
    float FStrokeWidth = 0;
};

float AlignedLeft(TQxGraphicsTextAlign AAlign, float ALeft, float ARight, float AWidth)
{
    switch (AAlign) {
    case gtaCenter:
        return ALeft + (ARight - ALeft - AWidth) / 2;
    case gtaTrailing:
        return ARight - AWidth;
    case gtaLeading:
        break;
    }
    return ALeft;
}

class TLayout {
public:
    TLayout(const std::shared_ptr<IQxCustomPDFLib> &APDFLib, IQxCustomPDFGraphicsLib &AGraphics,
            const TQxPDFGraphicsLibFont &ABaseFont, const TRectF &ARect, bool APaging, float AScale,
            bool ACalculate)
        : FPDFLib(APDFLib), FGraphics(AGraphics), FBaseFont(ABaseFont), FRect(ARect),
          FPaging(APaging && !ACalculate), FScale(AScale), FCalculate(ACalculate), FX(ARect.Left), FY(ARect.Top),
          FLineHeight(LineHeightFactor * ABaseFont.Size())
    {
    }

    void Place(const TQxPDFGraphicsLibHTMLLine &AItem)
    {
        if (AItem.FHasImage) {
            PlacePicture(AItem);
            return;
        }
        ApplyFont(AItem);
        if (AItem.FLineBreak)
            BreakLine(AItem);
        else
            PlaceRun(AItem);
    }

    TRectF Used() const { return {FRect.Left, FRect.Top, FMaxX, FMaxBottom}; }

private:
    void RequestNewPage()
    {
        if (const std::shared_ptr<IQxCustomPDFInitializationLib> init = FPDFLib->GetPDFInitializationLib())
            init->NotifyNewPage();
    }

    void PlacePicture(const TQxPDFGraphicsLibHTMLLine &AItem)
    {
        const float w = AItem.FBitmapWidth * FScale;
        const float h = AItem.FBitmapHeight * FScale;
        if (FPaging && FY + h > FRect.Bottom) {
            FY = FRect.Top;
            RequestNewPage();
        }
        if (!FCalculate) {
            const float left = AItem.FTextAlign == gtaLeading
                                   ? FX
                                   : AlignedLeft(AItem.FTextAlign, FRect.Left, FRect.Right, w);
            FGraphics.DrawImage(AItem.FBitmap, TRectF{left, FY, left + w, FY + h}, true, true, itOriginal, 1.0f,
                                true);
        }
        FX += w;
        FLineHeight = h;
        FMaxBottom = std::max(FMaxBottom, FY + h);
    }

    void ApplyFont(const TQxPDFGraphicsLibHTMLLine &AItem)
    {
        TQxPDFGraphicsLibFont &font = FGraphics.GetFont();
        font.BeginUpdate();
        font.SetColor(AItem.FTextColor);
        font.SetSize(AItem.FFontSize > 0 ? float(AItem.FFontSize) * FScale : FBaseFont.Size());
        if (AItem.FSubscript || AItem.FSuperscript)
            font.SetSize(float(qx::text::roundHalfEven(font.Size() * 0.7)));
        font.SetStyle(AItem.FFontStyle);
        font.SetName(AItem.FFontName.isEmpty() ? FBaseFont.Name() : AItem.FFontName);
        font.EndUpdate();
        FGraphics.GetURLFont().Assign(font);
    }

    void BreakLine(const TQxPDFGraphicsLibHTMLLine &AItem)
    {
        if (AItem.FIsLine) {
            FMaxBottom += 2;
            if (!FCalculate) {
                FGraphics.GetStroke().SetColor(AItem.FLineColor);
                FGraphics.GetStroke().SetWidth(1.0f);
                FGraphics.DrawLine(TPointF{FRect.Left, FY}, TPointF{FMaxX, FY});
            }
        }
        FY += FLineHeight;
        FLineHeight = LineHeightFactor * FGraphics.GetFont().Size();
        FX = FRect.Left;
        FStartOfLine = true;
    }

    float MeasuredHeight(const QString &AText)
    {
        return FGraphics.DrawText(AText, TRectF{0, 0, MeasureExtent, MeasureExtent}, true).Height();
    }

    // The characters of AText that fit into ALine; at least one, so that a
    // line narrower than a character still moves the run on.
    qsizetype FittingLength(const QString &AText, const TRectF &ALine)
    {
        const int rest = FGraphics.DrawText(AText, TQxPDFGraphicsLibRectArray{ALine}, 0, true);
        const qsizetype fit = AText.size() - std::clamp<qsizetype>(rest, 0, AText.size());
        return std::max<qsizetype>(fit, 1);
    }

    void PlaceRun(const TQxPDFGraphicsLibHTMLLine &AItem)
    {
        if (FStartOfLine) {
            FX += AItem.FOffset;
            if (AItem.FBullet)
                FX -= FGraphics.DrawText(AItem.FText, TPointF{0, 0}, true).Width();
            FStartOfLine = false;
        }

        // Split the run into one piece per line it occupies.
        TQxPDFGraphicsLibRectArray lines;
        QStringList pieces;
        QString rest = AItem.FText;
        float bottom = FY;
        float left = FX;
        float top = FY;
        while (!rest.isEmpty()) {
            const float h = MeasuredHeight(rest);
            const TRectF line{left, top, FRect.Right, top + h};
            bottom = top + h;
            FLineHeight = std::max(FLineHeight, h);
            const qsizetype fit = FittingLength(rest, line);
            lines.push_back(line);
            pieces.push_back(rest.left(fit));
            rest.remove(0, fit);
            left = FRect.Left + AItem.FOffset;
            top = bottom;
        }

        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (FPaging && lines[i].Bottom > FRect.Bottom) {
                FY = FRect.Top;
                float nextTop = FRect.Top;
                for (std::size_t j = i; j < lines.size(); ++j) {
                    const float h = lines[j].Height();
                    lines[j].Top = nextTop;
                    lines[j].Bottom = nextTop + h;
                    nextTop += h;
                }
                RequestNewPage();
            }
            DrawPiece(AItem, pieces[qsizetype(i)], lines[i]);
        }
    }

    void DrawPiece(const TQxPDFGraphicsLibHTMLLine &AItem, const QString &APiece, const TRectF &ALine)
    {
        const TRectF used = FGraphics.DrawText(APiece, ALine, true);
        const float pw = used.Width();
        const float ph = used.Height();
        if (!FCalculate) {
            if (AItem.FBackgroundColor != 0) {
                FGraphics.GetStroke().SetColor(0);
                FGraphics.GetFill().SetColor(AItem.FBackgroundColor);
                FGraphics.GetFill().SetColorTo(0);
                const float left = AlignedLeft(AItem.FTextAlign, ALine.Left, ALine.Right, pw);
                FGraphics.DrawRectangle(TRectF{left, ALine.Top, left + pw, ALine.Top + ph});
            }
            TRectF textRect = ALine;
            const float shift = AItem.FSubscript     ? 0.7f * ALine.Height()
                                : AItem.FSuperscript ? -0.3f * ALine.Height()
                                                     : 0.0f;
            textRect.Top += shift;
            textRect.Bottom += shift;
            FGraphics.SetAlignment(AItem.FTextAlign);
            if (AItem.FIsURL)
                FGraphics.DrawURL(APiece, AItem.FURL, textRect);
            else
                FGraphics.DrawText(APiece, textRect, false);
        }
        FX = ALine.Left + pw;
        FY = ALine.Top;
        FMaxX = std::max(FMaxX, FX);
        FMaxBottom = std::max(FMaxBottom, FY + ph);
        FLineHeight = std::max(FLineHeight, ph);
    }

    const std::shared_ptr<IQxCustomPDFLib> &FPDFLib;
    IQxCustomPDFGraphicsLib &FGraphics;
    const TQxPDFGraphicsLibFont &FBaseFont;
    const TRectF FRect;
    const bool FPaging;
    const float FScale;
    const bool FCalculate;
    float FX;
    float FY;
    float FLineHeight;
    bool FStartOfLine = true;
    float FMaxX = 0;
    float FMaxBottom = 0;
};

} // namespace

TRectF TQxPDFGraphicsLibHTMLEngine::DrawHTMLText(const std::shared_ptr<IQxCustomPDFLib> &APDFLib,
                                                 const QString &Text, const TRectF &Rect,
                                                 TQxBitmapContainer *ABitmapContainer, bool Paging, float AScale,
                                                 bool Calculate)
{
    if (!APDFLib)
        return {};
    const std::shared_ptr<IQxCustomPDFGraphicsLib> graphics = APDFLib->GetPDFGraphicsLib();
    if (!graphics)
        return {};
    TSavedGraphicsState saved(*graphics);
    graphics->SetLineBreakMode(bmLineBreakModeWordWrap);
    const TQxPDFGraphicsLibHTMLLines items = ParseHTML(Text, ABitmapContainer);
    saved.SaveDrawingState();

    TLayout layout(APDFLib, *graphics, saved.BaseFont(), Rect, Paging, AScale, Calculate);
    for (const std::unique_ptr<TQxPDFGraphicsLibHTMLLine> &item : items)
        layout.Place(*item);
    return layout.Used();
}

TRectF TQxPDFGraphicsLibHTMLEngine::DrawHTMLText(const std::shared_ptr<IQxCustomPDFLib> &APDFLib,
                                                 const QString &Text, const TPointF &Point,
                                                 TQxBitmapContainer *ABitmapContainer, float AScale, bool Calculate)
{
    const TRectF rect{Point.X, Point.Y, Point.X + MeasureExtent, Point.Y + MeasureExtent};
    return DrawHTMLText(APDFLib, Text, rect, ABitmapContainer, false, AScale, Calculate);
}

} // namespace qx::pdf
