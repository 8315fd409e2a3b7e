// Layout of parsed mini-HTML through the graphics library: runs flow left
// to right and wrap at words, pictures sit in the line, lines take their
// alignment as a whole, and with paging a line that would cross the bottom
// moves to a new page. A line holding right-to-left script, or any line of
// a right-to-left paragraph, is ordered as a whole before it is drawn.
#include "pdf/minihtml/PDFGraphicsLibHTMLEngine.h"

#include "pdf/writer/VisualText.h"
#include "platform/text/Rounding.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace qx::pdf {

namespace {

constexpr float LineHeightFactor = 1.4f;
constexpr float MeasureExtent = 10000;

// The graphics state a call changes, put back however the call ends.
class TSavedGraphicsState {
public:
    explicit TSavedGraphicsState(IQxCustomPDFGraphicsLib &AGraphics)
        : FGraphics(AGraphics), FLineBreakMode(AGraphics.GetLineBreakMode()),
          FTextDirection(AGraphics.GetTextDirection())
    {
    }
    ~TSavedGraphicsState()
    {
        FGraphics.SetLineBreakMode(FLineBreakMode);
        FGraphics.SetTextDirection(FTextDirection);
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
    TQxPDFGraphicsLibTextDirection FTextDirection;
    bool FDrawingStateSaved = false;
    TQxPDFGraphicsLibFont FFont;
    TQxPDFGraphicsLibFont FURLFont;
    TAlphaColor FFillColor = 0;
    TAlphaColor FFillColorTo = 0;
    TAlphaColor FStrokeColor = 0;
    float FStrokeWidth = 0;
};

// The first ACount characters of AText, at most all of them, one more when
// they would end between the halves of a surrogate pair.
qsizetype WholeChars(QStringView AText, qsizetype ACount)
{
    const qsizetype count = std::min(ACount, AText.size());
    return count > 0 && count < AText.size() && AText[count].isLowSurrogate() && AText[count - 1].isHighSurrogate()
               ? count + 1
               : count;
}

// Where a line of AWidth starts when it is aligned between ALeft and ARight;
// a line wider than the space starts at ALeft.
float AlignedLeft(TQxGraphicsTextAlign AAlign, float ALeft, float ARight, float AWidth)
{
    const float room = std::max(ARight - ALeft - AWidth, 0.0f);
    switch (AAlign) {
    case gtaCenter:
        return ALeft + room / 2;
    case gtaTrailing:
        return ALeft + room;
    case gtaLeading:
        break;
    }
    return ALeft;
}

// The items are gathered a line at a time and the line is placed when it is
// complete: every piece starts where the one before it ends, and the line
// as a whole takes its alignment, with the widths it is drawn at.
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

    // Places the last line.
    void Finish() { FlushLine(); }

    // Whether no line is being gathered: nothing placed so far is still
    // pointed at.
    bool LineEmpty() const { return FLine.empty(); }

    TRectF Used() const { return {FRect.Left, FRect.Top, FMaxX, FMaxBottom}; }

private:
    // A piece of a run or a picture on the line being gathered; Left is where
    // it starts before the line is aligned.
    struct TFragment {
        const TQxPDFGraphicsLibHTMLLine *Item = nullptr;
        QString Text;
        QString Family; // the family a piece was measured in
        float Left = 0;
        float Width = 0;
        float Height = 0;
    };

    void RequestNewPage()
    {
        if (const std::shared_ptr<IQxCustomPDFInitializationLib> init = FPDFLib->GetPDFInitializationLib())
            init->NotifyNewPage();
    }

    void Add(TFragment AFragment)
    {
        if (FLine.empty())
            FLineLeft = AFragment.Left;
        if (!FLineHasRightToLeft && HasRightToLeft(AFragment.Text))
            FLineHasRightToLeft = true;
        FX = AFragment.Left + AFragment.Width;
        FLine.push_back(std::move(AFragment));
    }

    void PlacePicture(const TQxPDFGraphicsLibHTMLLine &AItem)
    {
        const float w = AItem.FBitmapWidth * FScale;
        const float h = AItem.FBitmapHeight * FScale;
        Add({&AItem, {}, {}, FX, w, h});
        FLineHeight = std::max(FLineHeight, h);
    }

    void ApplyFont(const TQxPDFGraphicsLibHTMLLine &AItem)
    {
        TQxPDFGraphicsLibFont font;
        font.Assign(FGraphics.GetFont());
        font.SetColor(AItem.FTextColor);
        font.SetSize(AItem.FFontSize > 0 ? float(AItem.FFontSize) * FScale : FBaseFont.Size());
        if (AItem.FSubscript || AItem.FSuperscript)
            font.SetSize(float(qx::text::roundHalfEven(font.Size() * 0.7)));
        font.SetStyle(AItem.FFontStyle);
        font.SetName(AItem.FFontName.isEmpty() ? FBaseFont.Name() : AItem.FFontName);
        UseFont(font);
    }

    // Sets the font, and the link font to the same, only when they differ
    // from it: every change makes the writer select a font again.
    void UseFont(const TQxPDFGraphicsLibFont &AFont)
    {
        const auto same = [&](const TQxPDFGraphicsLibFont &AOther) {
            return AOther.Name() == AFont.Name() && AOther.Size() == AFont.Size() && AOther.Color() == AFont.Color()
                   && AOther.Style() == AFont.Style() && AOther.FileName() == AFont.FileName();
        };
        TQxPDFGraphicsLibFont &font = FGraphics.GetFont();
        if (!same(font))
            font.Assign(AFont);
        if (!same(FGraphics.GetURLFont()))
            FGraphics.GetURLFont().Assign(AFont);
    }

    void BreakLine(const TQxPDFGraphicsLibHTMLLine &AItem)
    {
        const float size = FGraphics.GetFont().Size();
        FlushLine();
        if (AItem.FIsLine) {
            FMaxBottom += 2;
            if (!FCalculate) {
                FGraphics.GetStroke().SetColor(AItem.FLineColor);
                FGraphics.GetStroke().SetWidth(1.0f);
                FGraphics.DrawLine(TPointF{FRect.Left, FY}, TPointF{FMaxX, FY});
            }
        }
        FY += FLineHeight;
        FLineHeight = LineHeightFactor * size;
        FX = FRect.Left;
        FStartOfLine = true;
        FParagraphRightToLeft.reset();
    }

    // Each line starts from the run's own family, so that one line needing
    // a fall-back family does not put the rest of the run in it.
    void UseFamily(const QString &AFamily)
    {
        if (FGraphics.GetFont().Name() != AFamily)
            FGraphics.GetFont().SetName(AFamily);
    }

    float TextWidth(const QString &AText)
    {
        return FGraphics.DrawText(AText, TPointF{0, 0}, true).Width();
    }

    // The characters of AText from APos that go on a line from ALeft to the
    // rectangle's right edge, broken where the graphics library breaks
    // lines. Only a window of the text a little longer than the line is
    // handed to the library, so a line costs its own length, not that of
    // the rest of the run, however long its words. 0 when the line already
    // holds something and the first word does not fit after it: words move
    // whole to the next line. A word wider than a whole line is cut, at
    // least one character a line, so every line makes progress.
    qsizetype LineLength(const QString &AText, qsizetype APos, float ALeft, bool ALineHasText)
    {
        const float width = FRect.Right - ALeft;
        const float size = std::max(FGraphics.GetFont().Size(), 1.0f);
        const TRectF line{ALeft, 0, FRect.Right, LineHeightFactor * size};
        const QStringView rest = QStringView(AText).mid(APos);
        qsizetype window = qsizetype(2 * std::clamp(width, 0.0f, MeasureExtent) / size) + 16;
        qsizetype fit = 0;
        for (;;) {
            const qsizetype count = WholeChars(rest, window);
            const int left = FGraphics.DrawText(rest.left(count).toString(), TQxPDFGraphicsLibRectArray{line}, 0, true);
            fit = count - std::clamp<qsizetype>(left, 0, count);
            // The library takes a line's first word however wide, so a
            // window of one word tells no more when it is made longer.
            if (left > 0 || count >= rest.size() || rest.left(count).indexOf(u' ') < 0)
                break;
            window *= 2;
        }

        // The library always takes a line's first word, however wide; see
        // whether it really fits. A blank within what fits ends that word
        // inside it.
        if (rest.left(std::max<qsizetype>(fit - 1, 1)).indexOf(u' ') >= 0)
            return std::max<qsizetype>(fit, 1);
        // The word's width, measured on longer and longer starts of it until
        // it ends or is wider than the line.
        qsizetype probe = std::max<qsizetype>(fit + 1, 16);
        for (;;) {
            const qsizetype count = WholeChars(rest, probe);
            const qsizetype blank = rest.left(count).indexOf(u' ');
            const QString word = rest.left(blank < 0 ? count : blank).toString();
            if (TextWidth(word) > width)
                return ALineHasText ? 0 : PrefixThatFits(word, width);
            if (blank >= 0 || count >= rest.size())
                return std::max<qsizetype>(fit, 1);
            probe *= 2;
        }
    }

    // The longest start of AWord no wider than AWidth, never splitting a
    // surrogate pair; at least one character.
    qsizetype PrefixThatFits(const QString &AWord, float AWidth)
    {
        qsizetype low = 1;
        qsizetype high = AWord.size();
        while (low < high) {
            const qsizetype middle = (low + high + 1) / 2;
            if (TextWidth(AWord.left(middle)) <= AWidth)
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
        if (FStartOfLine) {
            FX += AItem.FOffset;
            if (AItem.FBullet)
                FX -= TextWidth(AItem.FText);
            FStartOfLine = false;
        }

        // The run is cut into one piece per line it occupies. The first piece
        // joins the line being gathered; each further line starts below the
        // one before, at the left edge plus the indent, as high as its own
        // text.
        const QString &text = AItem.FText;
        const QString family = FGraphics.GetFont().Name();
        const float lineLeft = FRect.Left + AItem.FOffset;
        const float height = LineHeightFactor * FGraphics.GetFont().Size();
        for (qsizetype pos = 0; pos < text.size();) {
            UseFamily(family);
            const qsizetype length = LineLength(text, pos, FX, !FLine.empty());
            if (length == 0) {
                NextLine(AItem, lineLeft, height);
                continue;
            }
            TFragment piece{&AItem, text.mid(pos, length), {}, FX, 0, height};
            // The text measured to find the line's end reaches into the next
            // line; when that took a fall-back family, see whether the line
            // itself fits in the run's own.
            const QString measuredIn = FGraphics.GetFont().Name();
            if (measuredIn != family) {
                UseFamily(family);
                const TRectF line{FX, 0, FRect.Right, height};
                if (FGraphics.DrawText(piece.Text, TQxPDFGraphicsLibRectArray{line}, 0, true) != 0)
                    UseFamily(measuredIn);
            }
            piece.Family = FGraphics.GetFont().Name();
            // The width the piece is drawn at, measured as it is drawn: on
            // one line with room to spare, since a character wider than the
            // whole line stands on a line of its own and is drawn, not lost.
            const float room = std::max(FRect.Right - FX, 0.0f) + MeasureExtent;
            piece.Width = FGraphics.DrawText(piece.Text, TRectF{FX, 0, FX + room, height}, true).Width();
            FLineHeight = std::max(FLineHeight, height);
            Add(std::move(piece));
            pos += length;
            if (pos < text.size())
                NextLine(AItem, lineLeft, height);
        }
    }

    // Ends the line being gathered in the middle of AItem; the next starts
    // at ALeft, AHeight high, in AItem's font again.
    void NextLine(const TQxPDFGraphicsLibHTMLLine &AItem, float ALeft, float AHeight)
    {
        FlushLine();
        ApplyFont(AItem);
        FY += FLineHeight;
        FLineHeight = AHeight;
        FX = ALeft;
    }

    // Places the line gathered: on a new page when it would cross the
    // bottom, aligned as its first piece says. A line taller than the
    // rectangle gets a page of its own and is clipped to the rectangle;
    // when its text is larger than the rectangle it is raised so that the
    // text stands on the rectangle's bottom edge, showing as much of it as
    // the page can.
    void FlushLine()
    {
        if (FLine.empty())
            return;
        float height = 0;
        float textSize = 0;
        for (const TFragment &fragment : FLine) {
            height = std::max(height, fragment.Height);
            if (!fragment.Item->FHasImage)
                textSize = std::max(textSize, fragment.Height / LineHeightFactor);
        }
        if (FPaging && FY + height > FRect.Bottom && FY > FRect.Top) {
            FY = FRect.Top;
            RequestNewPage();
        }
        const bool overTall = FPaging && height > FRect.Height();
        if (overTall)
            FY = std::min(FY, FRect.Bottom - textSize);
        const TFragment &last = FLine.back();
        const float width = last.Left + last.Width - FLineLeft;
        const float shift = AlignedLeft(FLine.front().Item->FTextAlign, FLineLeft, FRect.Right, width) - FLineLeft;
        for (const TFragment &fragment : FLine) {
            if (!fragment.Item->FHasImage)
                FMaxX = std::max(FMaxX, fragment.Left + shift + fragment.Width);
            FMaxBottom = std::max(FMaxBottom, FY + fragment.Height);
        }
        if (!FCalculate)
            DrawLine(shift, overTall);
        FLine.clear();
        FLineHasRightToLeft = false;
    }

    // A paragraph runs in the direction of its first strong character, found
    // in the first of its lines that has one.
    bool ParagraphRightToLeft()
    {
        for (auto fragment = FLine.begin(); !FParagraphRightToLeft && fragment != FLine.end(); ++fragment)
            FParagraphRightToLeft = FirstStrongIsRightToLeft(fragment->Text);
        return FParagraphRightToLeft.value_or(false);
    }

    // Drawing sets each piece's font: what is placed next sets its own.
    void DrawLine(float AShift, bool AClip)
    {
        if (AClip) {
            FGraphics.DrawSaveState();
            FGraphics.DrawPathBegin();
            FGraphics.DrawPathAddRectangle(FRect);
            FGraphics.DrawPathClip();
            FGraphics.DrawPathBegin(); // ends the clipping path
        }
        // Right-to-left script is placed by the order of the whole line,
        // whatever formatting changes within it.
        const bool rightToLeft = ParagraphRightToLeft();
        if (FLineHasRightToLeft || rightToLeft) {
            DrawOrderedLine(AShift, rightToLeft);
        } else {
            for (const TFragment &fragment : FLine) {
                const float x = fragment.Left + AShift;
                if (fragment.Item->FHasImage)
                    DrawPicture(fragment, x);
                else
                    DrawPiece(fragment, x);
            }
        }
        if (AClip)
            FGraphics.DrawRestoreState();
    }

    void DrawPicture(const TFragment &APicture, float AX)
    {
        FGraphics.DrawImage(APicture.Item->FBitmap, TRectF{AX, FY, AX + APicture.Width, FY + APicture.Height}, true,
                            true, itOriginal, 1.0f, true);
    }

    // The line's pieces, pictures standing as objects among the text, are
    // ordered as one text in the paragraph's direction. Each run of one
    // direction within a piece is drawn in the piece's format where the run
    // before it ends; a piece cut into several runs has each measured.
    void DrawOrderedLine(float AShift, bool ARightToLeft)
    {
        QString text;
        std::vector<qsizetype> starts;
        starts.reserve(FLine.size());
        for (const TFragment &fragment : FLine) {
            starts.push_back(text.size());
            if (fragment.Item->FHasImage)
                text += QChar(QChar::ObjectReplacementCharacter);
            else
                text += fragment.Text;
        }
        float x = FLineLeft + AShift;
        for (const TVisualRun &run : VisualRuns(text, starts, ARightToLeft)) {
            const auto piece = size_t(std::upper_bound(starts.begin(), starts.end(), run.Start) - starts.begin() - 1);
            const TFragment &fragment = FLine[piece];
            if (fragment.Item->FHasImage) {
                DrawPicture(fragment, x);
                x += fragment.Width;
                continue;
            }
            const TQxPDFGraphicsLibTextDirection direction = run.RightToLeft ? tdRightToLeft : tdLeftToRight;
            TFragment part = fragment;
            if (run.Length != fragment.Text.size()) {
                part.Text = text.mid(run.Start, run.Length);
                part.Width = MeasureAsDrawn(part, direction);
            }
            DrawPiece(part, x, direction);
            x += part.Width;
        }
    }

    float MeasureAsDrawn(const TFragment &APiece, TQxPDFGraphicsLibTextDirection ADirection)
    {
        ApplyFont(*APiece.Item);
        UseFamily(APiece.Family);
        FGraphics.SetTextDirection(ADirection);
        const float width =
            FGraphics.DrawText(APiece.Text, TRectF{0, 0, FRect.Width() + MeasureExtent, APiece.Height}, true).Width();
        FGraphics.SetTextDirection(tdNatural);
        return width;
    }

    // Draws a piece so that it starts at AX, in the font and family it was
    // measured in, with its own alignment set as the library expects.
    void DrawPiece(const TFragment &APiece, float AX, TQxPDFGraphicsLibTextDirection ADirection = tdNatural)
    {
        const TQxPDFGraphicsLibHTMLLine &item = *APiece.Item;
        ApplyFont(item);
        UseFamily(APiece.Family);
        const float w = APiece.Width;
        const float h = APiece.Height;
        if (item.FBackgroundColor != 0) {
            FGraphics.GetStroke().SetColor(0);
            FGraphics.GetFill().SetColor(item.FBackgroundColor);
            FGraphics.GetFill().SetColorTo(0);
            FGraphics.DrawRectangle(TRectF{AX, FY, AX + w, FY + h});
        }
        // A rectangle with room to spare on the far side of the alignment,
        // so the text starts at AX and is never wrapped again.
        constexpr float spare = 1;
        TRectF textRect{AX, FY, AX + w + spare, FY + h};
        if (item.FTextAlign == gtaTrailing)
            textRect = {AX - spare, FY, AX + w, FY + h};
        else if (item.FTextAlign == gtaCenter)
            textRect = {AX - spare, FY, AX + w + spare, FY + h};
        const float shift = item.FSubscript ? 0.7f * h : item.FSuperscript ? -0.3f * h : 0.0f;
        textRect.Top += shift;
        textRect.Bottom += shift;
        FGraphics.SetAlignment(item.FTextAlign);
        FGraphics.SetTextDirection(ADirection);
        if (item.FIsURL)
            FGraphics.DrawURL(APiece.Text, item.FURL, textRect);
        else
            FGraphics.DrawText(APiece.Text, textRect, false);
        FGraphics.SetTextDirection(tdNatural);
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
    std::vector<TFragment> FLine;
    float FLineLeft = 0;
    bool FLineHasRightToLeft = false;
    // Unknown until a line of the paragraph holds a strong character.
    std::optional<bool> FParagraphRightToLeft;
};

} // namespace

namespace {

// A whole text as a source of one piece.
class TWholeText : public IQxPDFGraphicsLibHTMLSource {
public:
    explicit TWholeText(const QString &AText) : FText(AText) {}
    bool NextPiece(QString &APiece) override
    {
        APiece = std::move(FText);
        FText.clear();
        return !std::exchange(FTaken, true);
    }

private:
    QString FText;
    bool FTaken = false;
};

} // namespace

TRectF TQxPDFGraphicsLibHTMLEngine::DrawHTMLText(const std::shared_ptr<IQxCustomPDFLib> &APDFLib,
                                                 const QString &Text, const TRectF &Rect,
                                                 TQxBitmapContainer *ABitmapContainer, bool Paging, float AScale,
                                                 bool Calculate)
{
    TWholeText source(Text);
    return DrawHTMLText(APDFLib, source, Rect, ABitmapContainer, Paging, AScale, Calculate);
}

TRectF TQxPDFGraphicsLibHTMLEngine::DrawHTMLText(const std::shared_ptr<IQxCustomPDFLib> &APDFLib,
                                                 IQxPDFGraphicsLibHTMLSource &ASource, const TRectF &Rect,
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
    QString piece;
    ASource.NextPiece(piece);
    auto parser = std::make_unique<TQxPDFGraphicsLibHTMLStepParser>(piece, ABitmapContainer);
    saved.SaveDrawingState();

    TLayout layout(APDFLib, *graphics, saved.BaseFont(), Rect, Paging, AScale, Calculate);
    // Items are laid out as they are parsed and dropped once no gathered
    // line refers to them, so a document's items are never all held at
    // once; nor is its markup, when it comes in pieces.
    TQxPDFGraphicsLibHTMLLines items;
    for (;;) {
        while (!parser->AtEnd()) {
            const size_t first = items.size();
            parser->Step(items);
            for (size_t i = first; i < items.size(); ++i)
                layout.Place(*items[i]);
            if (layout.LineEmpty())
                items.clear();
        }
        if (!ASource.NextPiece(piece))
            break;
        parser = std::make_unique<TQxPDFGraphicsLibHTMLStepParser>(piece, ABitmapContainer);
    }
    layout.Finish();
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
