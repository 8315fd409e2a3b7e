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

    // One line of a run: its text, its rectangle, one line of the run's
    // font high, and the family it was measured in (a fall-back family when
    // the run's own lacks a character of the line).
    struct TPiece {
        QString Text;
        TRectF Line;
        QString Family;
    };

    // Each line starts from the run's own family, so that one line needing
    // a fall-back family does not put the rest of the run in it.
    void UseFamily(const QString &AFamily)
    {
        if (FGraphics.GetFont().Name() != AFamily)
            FGraphics.GetFont().SetName(AFamily);
    }

    // The characters of AText from APos that go on a line from ALeft to the
    // rectangle's right edge, broken where the graphics library breaks
    // lines. Only a window of the text a little longer than the line is
    // handed to the library, so a line costs its own length, not that of
    // the rest of the run. 0 when the line already holds text and the first
    // word does not fit after it: words move whole to the next line. A word
    // wider than a whole line is cut, at least one character a line, so
    // every line makes progress.
    qsizetype LineLength(const QString &AText, qsizetype APos, float ALeft, bool ALineHasText)
    {
        const float width = FRect.Right - ALeft;
        const float size = std::max(FGraphics.GetFont().Size(), 1.0f);
        const TRectF line{ALeft, 0, FRect.Right, LineHeightFactor * size};
        qsizetype window = qsizetype(2 * std::clamp(width, 0.0f, MeasureExtent) / size) + 16;
        qsizetype fit = 0;
        for (;;) {
            const qsizetype count = std::min(window, AText.size() - APos);
            const int rest = FGraphics.DrawText(AText.mid(APos, count), TQxPDFGraphicsLibRectArray{line}, 0, true);
            fit = count - std::clamp<qsizetype>(rest, 0, count);
            if (rest > 0 || APos + count >= AText.size())
                break;
            window *= 2;
        }

        // The library always takes a line's first word, however wide; see
        // whether it really fits.
        const qsizetype blank = AText.indexOf(u' ', APos);
        const qsizetype wordEnd = blank < 0 ? AText.size() : blank;
        if (wordEnd == APos || fit > wordEnd + 1 - APos)
            return std::max<qsizetype>(fit, 1);
        const QString word = AText.mid(APos, wordEnd - APos);
        if (FGraphics.DrawText(word, TPointF{0, 0}, true).Width() <= width)
            return std::max<qsizetype>(fit, 1);
        if (ALineHasText)
            return 0;
        return PrefixThatFits(word, width);
    }

    // The longest start of AWord no wider than AWidth, never splitting a
    // surrogate pair; at least one character.
    qsizetype PrefixThatFits(const QString &AWord, float AWidth)
    {
        qsizetype low = 1;
        qsizetype high = AWord.size();
        while (low < high) {
            const qsizetype middle = (low + high + 1) / 2;
            if (FGraphics.DrawText(AWord.left(middle), TPointF{0, 0}, true).Width() <= AWidth)
                low = middle;
            else
                high = middle - 1;
        }
        if (low < AWord.size() && AWord[low - 1].isHighSurrogate() && AWord[low].isLowSurrogate())
            low = low > 1 ? low - 1 : low + 1;
        return low;
    }

    void PlaceRun(const TQxPDFGraphicsLibHTMLLine &AItem)
    {
        bool lineHasText = !FStartOfLine;
        if (FStartOfLine) {
            FX += AItem.FOffset;
            if (AItem.FBullet)
                FX -= FGraphics.DrawText(AItem.FText, TPointF{0, 0}, true).Width();
            FStartOfLine = false;
        }

        // Split the run into one piece per line it occupies. The first piece
        // shares the current line; each further line starts below the one
        // before, at the left edge plus the indent, and is as high as its
        // own text.
        const QString &text = AItem.FText;
        const QString family = FGraphics.GetFont().Name();
        const float lineLeft = FRect.Left + AItem.FOffset;
        const float height = LineHeightFactor * FGraphics.GetFont().Size();
        std::vector<TPiece> pieces;
        float left = FX;
        float top = FY;
        bool onCurrentLine = true;
        for (qsizetype pos = 0; pos < text.size();) {
            UseFamily(family);
            const qsizetype length = LineLength(text, pos, left, lineHasText);
            if (length == 0) {
                top = FY + FLineHeight;
                left = lineLeft;
                lineHasText = false;
                onCurrentLine = false;
                continue;
            }
            TPiece piece;
            piece.Text = text.mid(pos, length);
            piece.Line = TRectF{left, top, FRect.Right, top + height};
            // The text measured to find the line's end reaches into the next
            // line; when that took a fall-back family, see whether the line
            // itself fits in the run's own.
            const QString measuredIn = FGraphics.GetFont().Name();
            if (measuredIn != family) {
                UseFamily(family);
                const TRectF line{left, 0, FRect.Right, height};
                if (FGraphics.DrawText(piece.Text, TQxPDFGraphicsLibRectArray{line}, 0, true) != 0)
                    UseFamily(measuredIn);
            }
            piece.Family = FGraphics.GetFont().Name();
            FLineHeight = onCurrentLine ? std::max(FLineHeight, height) : height;
            pos += length;
            top = onCurrentLine ? FY + FLineHeight : piece.Line.Bottom;
            left = lineLeft;
            lineHasText = false;
            onCurrentLine = false;
            pieces.push_back(std::move(piece));
        }

        for (std::size_t i = 0; i < pieces.size(); ++i) {
            if (FPaging && pieces[i].Line.Bottom > FRect.Bottom) {
                FY = FRect.Top;
                float nextTop = FRect.Top;
                for (std::size_t j = i; j < pieces.size(); ++j) {
                    const float h = pieces[j].Line.Height();
                    pieces[j].Line.Top = nextTop;
                    pieces[j].Line.Bottom = nextTop + h;
                    nextTop += h;
                }
                RequestNewPage();
            }
            DrawPiece(AItem, pieces[i]);
        }
    }

    // Draws a piece; its width is what the drawing used, measured first only
    // when a background goes under it or nothing is drawn.
    void DrawPiece(const TQxPDFGraphicsLibHTMLLine &AItem, const TPiece &APiece)
    {
        const TRectF &line = APiece.Line;
        const float ph = line.Height();
        // Drawn in the family it was measured in, so it takes the width
        // measured.
        UseFamily(APiece.Family);
        float pw = 0;
        if (FCalculate || AItem.FBackgroundColor != 0)
            pw = FGraphics.DrawText(APiece.Text, line, true).Width();
        if (!FCalculate) {
            if (AItem.FBackgroundColor != 0) {
                FGraphics.GetStroke().SetColor(0);
                FGraphics.GetFill().SetColor(AItem.FBackgroundColor);
                FGraphics.GetFill().SetColorTo(0);
                const float left = AlignedLeft(AItem.FTextAlign, line.Left, line.Right, pw);
                FGraphics.DrawRectangle(TRectF{left, line.Top, left + pw, line.Top + ph});
            }
            TRectF textRect = line;
            const float shift = AItem.FSubscript     ? 0.7f * line.Height()
                                : AItem.FSuperscript ? -0.3f * line.Height()
                                                     : 0.0f;
            textRect.Top += shift;
            textRect.Bottom += shift;
            FGraphics.SetAlignment(AItem.FTextAlign);
            if (AItem.FIsURL)
                FGraphics.DrawURL(APiece.Text, AItem.FURL, textRect);
            else
                FGraphics.DrawText(APiece.Text, textRect, false);
            pw = FGraphics.GetTextRect().Width();
        }
        FX = line.Left + pw;
        FY = line.Top;
        FMaxX = std::max(FMaxX, FX);
        FMaxBottom = std::max(FMaxBottom, FY + ph);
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
