// The line measure: breaks off the line that starts at an element (and a
// word of it) for a width, placing every word and element on it and taking
// the line's height from the fonts it holds.
#include "richtext/layout/LineMeasure.h"

#include "richtext/engine/RichEditorBase.h"
#include "richtext/layout/LayoutEngine.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include <algorithm>
#include <limits>

namespace qx::richtext {

namespace {

int scaled(int ALength, double ARatio)
{
    return LayoutPixels(double(ALength) * ARatio);
}

} // namespace

// ---- the nearest runs ----------------------------------------------------------------

int TRunFinder::NextFrom(int AIndex)
{
    AIndex = std::max(AIndex, 0);
    // Between the place asked last and the run found from it there is none.
    if (FNextAsked >= 0 && AIndex >= FNextAsked && (FNextFound < 0 || AIndex <= FNextFound))
        return FNextFound;
    int found = -1;
    for (int i = AIndex; i < FContent.Count(); ++i)
        if (ElementIs<TTextElement>(FContent.Item(i))) {
            found = i;
            break;
        }
    FNextAsked = AIndex;
    FNextFound = found;
    return found;
}

int TRunFinder::PreviousBefore(int AIndex)
{
    AIndex = std::clamp(AIndex, 0, FContent.Count());
    if (AIndex == FPreviousAsked)
        return FPreviousFound;
    // Moving forward, only the elements passed since the last question are
    // new; moving back, the scan starts again.
    const int stop = FPreviousAsked >= 0 && AIndex > FPreviousAsked ? FPreviousAsked : 0;
    int found = stop == 0 ? -1 : FPreviousFound;
    for (int i = AIndex - 1; i >= stop; --i)
        if (ElementIs<TTextElement>(FContent.Item(i))) {
            found = i;
            break;
        }
    FPreviousAsked = AIndex;
    FPreviousFound = found;
    return found;
}

// ---- the line measure --------------------------------------------------------------------

TLineMeasure::TLineMeasure(const TLayoutEngine &ALayout, const TQxRichEditorBase &AHost,
                           const TEditorSettings &ASettings, const TContentView &AContent, int AWidth,
                           TRunFinder &AFinder)
    : FLayout(ALayout), FHost(AHost), FSettings(ASettings), FContent(AContent), FWidth(AWidth),
      FFinder(AFinder)
{
}

void TLineMeasure::Measure(int AElement, int AWord, int AY, TLineMetrics &ALine)
{
    FLine = &ALine;
    ALine = TLineMetrics();
    ALine.FirstElement = AElement;
    ALine.FirstWord = AWord;
    ALine.Top = AY;
    ALine.NextElement = AElement + 1;
    FX = FLineStart = FHeight = FRaise = FDrop = FDescent = 0;
    FDescentMeasured = FOverfull = false;
    FFitsFrom = std::numeric_limits<qint64>::min();
    FFitsBelow = std::numeric_limits<qint64>::max();
    FSearchedRun = false;
    FMetricsSource = -1;
    FNextElement = -1;
    FNextWord = 0;
    const TREElement *first = FContent.Item(AElement);
    if (!first)
        return;
    Begin(*first, AElement, AWord, AY);
    for (int i = AElement; i < FContent.Count() && FNextElement < 0; ++i) {
        const TREElement &el = *FContent.Item(i);
        if (i > AElement && EndsBefore(i, el))
            break;
        PlaceElement(i, el, i == AElement ? AWord : 0);
    }
    Finish();
}

// The line's start: its indent, the first element's position and the
// metrics of its font.
void TLineMeasure::Begin(const TREElement &AFirst, int AElement, int AWord, int AY)
{
    FMargin = FLayout.LeftMargin();
    FClientWidth = LayoutPixels(FHost.GetClientSize().width());
    FLine->Alignment = AFirst.Alignment;
    // A line that opens with a list end is indented like the text after it.
    const TREElement *indentSource = &AFirst;
    if (ElementIs<TBulletEnd>(&AFirst) && FContent.Item(AElement + 1))
        indentSource = FContent.Item(AElement + 1);
    FX = FMargin + scaled(indentSource->Indent, FSettings.FDPIratio);
    FLineStart = FX;
    if (AWord == 0 && AY != -1)
        AFirst.XY = QPoint(FX, AY);
    FHeight = FLayout.SampleHeight(AFirst.Font);
    FDrop = AFirst.Baseline == tbSubscript ? LayoutPixels(FHeight / 4.0) : 0;
    // When the indent alone fills the line, the rest of the first element
    // goes on it, overflowing, so that the walk still moves on.
    FOverfull = Reaches(FX);
}

bool TLineMeasure::Reaches(qint64 AX)
{
    const bool reached = AX >= FWidth;
    if (reached)
        FFitsBelow = std::min(FFitsBelow, AX + 1);
    else
        FFitsFrom = std::max(FFitsFrom, AX + 1);
    return reached;
}

// Whether the line ends before the element at AIndex (not its first).
bool TLineMeasure::EndsBefore(int AIndex, const TREElement &AElement)
{
    if (FOverfull && ElementIs<TLineBreakElement>(&AElement)) {
        // As with a too-long last word, the paragraph's break stays with
        // the overflowing element.
        Place(AIndex, 0, 0, FX, 0);
        FNextElement = AIndex + 1;
        return true;
    }
    if (FOverfull || Reaches(FX)
        || (ElementIs<TTextElement>(&AElement) && AElement.Alignment != FLine->Alignment)) {
        FNextElement = AIndex;
        return true;
    }
    return false;
}

void TLineMeasure::PlaceElement(int AIndex, const TREElement &AElement, int AFirstWord)
{
    if (const auto *run = ElementAs<TTextElement>(&AElement)) {
        PlaceRun(AIndex, *run, AFirstWord);
        return;
    }
    if (ElementIs<TLineBreakElement>(&AElement)) {
        Place(AIndex, 0, 0, FX, 0);
        TakeNearestRunMetrics(AIndex);
        FNextElement = AIndex + 1;
    } else if (ElementIs<TBulletStart>(&AElement)) {
        FX = FMargin + scaled(AElement.Indent, FSettings.FDPIratio);
        Place(AIndex, 0, 0, FX, 0);
    } else if (const auto *bullet = ElementAs<TBulletElement>(&AElement)) {
        PlaceMarker(AIndex, *bullet);
    } else if (const auto *graphic = ElementAs<TCustomGraphicElement>(&AElement)) {
        PlaceGraphic(AIndex, *graphic);
    } else if (const auto *tab = ElementAs<TTabElement>(&AElement)) {
        PlaceTab(AIndex, *tab);
    } else {
        Place(AIndex, 0, 0, FX, 0);
    }
    if (ElementIs<TBulletEnd>(&AElement))
        FNextElement = AIndex + 1;
}

void TLineMeasure::CutRun(int AIndex, const TTextElement &ARun)
{
    if (AIndex == FRunIndex)
        return;
    FRunIndex = AIndex;
    FRunText = ARun.DisplayText();
    FRunWords = SplitLineWords(FRunText);
    FRunWidths.assign(FRunWords.size(), -1);
}

int TLineMeasure::WordWidth(int AWord, const TTextElement &ARun)
{
    int &width = FRunWidths[size_t(AWord)];
    if (width < 0) {
        const TWordSpan &word = FRunWords[size_t(AWord)];
        width = FLayout.MeasureWidth(FRunText.mid(word.From, word.Length), ARun.Font);
    }
    return width;
}

// The words of a run from AFirstWord on, as many as fit.
void TLineMeasure::PlaceRun(int AIndex, const TTextElement &ARun, int AFirstWord)
{
    CutRun(AIndex, ARun);
    const int lastWord = int(FRunWords.size()) - 1;
    int k = std::max(AFirstWord, 0);
    if (k <= lastWord)
        ARun.TH = TakeRunMetrics(ARun);
    for (; k <= lastWord; ++k) {
        const TWordSpan word = FRunWords[size_t(k)];
        const int w = WordWidth(k, ARun);
        if (FOverfull || !Reaches(qint64(FX) + w)) {
            Place(AIndex, word.From, word.Length, FX, w);
            FX = LayoutAdd(FX, w);
            continue;
        }
        if (AIndex != FLine->FirstElement || k != FLine->FirstWord) {
            // The word moves to the next line.
            FNextElement = AIndex;
            FNextWord = k;
            return;
        }
        PlaceTooLongWord(AIndex, word, w, k == lastWord);
        if (FNextElement >= 0)
            return;
    }
}

// A word too long for any line stays on the line it starts.
void TLineMeasure::PlaceTooLongWord(int AIndex, const TWordSpan &AWord, int AW, bool ALastWord)
{
    Place(AIndex, AWord.From, AWord.Length, FX, AW);
    if (Reaches(qint64(FMargin) + AW - 1) && FClientWidth < AW) {
        // Wider than the control: the page widens and scrolls.
        FX = LayoutAdd(FX, AW);
        return;
    }
    if (ALastWord) {
        // The paragraph's break stays with its last word.
        FX = LayoutAdd(FX, AW);
        FNextElement = AIndex + 1;
        if (ElementIs<TLineBreakElement>(FContent.Item(AIndex + 1))) {
            Place(AIndex + 1, 0, 0, FX, 0);
            FNextElement = AIndex + 2;
        }
    } else {
        FX = LayoutAdd(FX, LayoutAdd(AW, 4));
        FNextElement = AIndex;
        FNextWord = FLine->FirstWord + 1;
    }
}

void TLineMeasure::PlaceMarker(int AIndex, const TBulletElement &ABullet)
{
    FHeight = std::max(FHeight, ABullet.Size().height());
    FX = FMargin + scaled(ABullet.Indent, FSettings.FDPIratio);
    Place(AIndex, 0, 0, FX, LayoutPixels(ABullet.Width));
    TakeNearestRunMetrics(AIndex);
}

void TLineMeasure::PlaceGraphic(int AIndex, const TCustomGraphicElement &AGraphic)
{
    AGraphic.DPIratio = FSettings.FDPIratio;
    if (const auto *named = ElementAs<TNamedPictureElement>(&AGraphic)) {
        const QSize size = FHost.GetNamedPictureSize(named);
        if (!size.isEmpty()) {
            named->Width = size.width();
            named->Height = size.height();
        }
    }
    // Measured as drawn: scaled by the DPI ratio.
    const QSize size = AGraphic.Size();
    const int w = LayoutPixels(size.width() * FSettings.FDPIratio);
    Place(AIndex, 0, 0, FX, w);
    FX = LayoutAdd(FX, w);
    FHeight = std::max(FHeight, LayoutPixels(size.height() * FSettings.FDPIratio));
}

// A tab reaches the next tab stop.
void TLineMeasure::PlaceTab(int AIndex, const TTabElement &ATab)
{
    ATab.TH = FLayout.SampleHeight(ATab.Font);
    const qint64 tabSize = std::clamp(FSettings.FTabSize, 1, MaxLayoutLength);
    const int stop = int(std::clamp<qint64>((qint64(FX) / tabSize + 1) * tabSize, -MaxLayoutLength,
                                             4 * qint64(MaxLayoutLength)));
    ATab.Width = stop - FX;
    Place(AIndex, 0, 0, FX, ATab.Width);
    FX = stop;
}

// The height, raise, drop and descent a run brings to the line; its text
// height.
int TLineMeasure::TakeRunMetrics(const TREElement &ARun)
{
    const int h = FLayout.SampleHeight(ARun.Font);
    const int shift = LayoutPixels(h / 4.0);
    FHeight = std::max(FHeight, h);
    if (ARun.Baseline == tbSuperScript)
        FRaise = std::max(FRaise, shift);
    else if (ARun.Baseline == tbSubscript)
        FDrop = std::max(FDrop, shift);
    FDescent = std::max(FDescent, FLayout.DescentAllowance(ARun.Font));
    FDescentMeasured = true;
    return h;
}

// The font metrics of a line that holds no text come from the text run
// nearest to it, looking forward first.
void TLineMeasure::TakeNearestRunMetrics(int AIndex)
{
    if (FDescentMeasured)
        return;
    FSearchedRun = true;
    FSearchedFrom = AIndex;
    int run = FFinder.NextFrom(AIndex);
    if (run < 0)
        run = FFinder.PreviousBefore(std::min(AIndex, FContent.Count()));
    if (run < 0)
        return;
    TakeRunMetrics(*FContent.Item(run));
    FMetricsSource = run;
}

void TLineMeasure::Place(int AIndex, int AFrom, int ALength, int AX, int AW)
{
    FLine->Pieces.push_back({AIndex, AFrom, ALength, AX, AW});
}

void TLineMeasure::Finish()
{
    TLineMetrics &line = *FLine;
    line.NextElement = FNextElement < 0 ? FContent.Count() : FNextElement;
    line.NextWord = FNextWord;
    line.Extent = FOverfull ? FLineStart : FX;
    line.Height = LayoutAdd(FHeight, LayoutAdd(FRaise, FDrop));
    line.Descent = FDescent;
    line.Drop = FDrop;
    line.Shift = Shift(line.Alignment, line.Extent, FWidth);
}

int TLineMeasure::Shift(TAlignment AAlignment, int AExtent, int AWidth)
{
    const int room = LayoutAdd(AWidth, -LayoutAdd(AExtent, 1));
    if (AAlignment == taRightJustify)
        return std::max(room, 0);
    if (AAlignment == taCenter)
        return std::max(room / 2, 0);
    return 0;
}

void TLayoutEngine::MeasureLine(int AElement, int AWord, int AY, int AWidth, TLineMetrics &ALine) const
{
    TRunFinder finder(FContent);
    TLineMeasure(*this, FHost, FSettings, FContent, AWidth, finder).Measure(AElement, AWord, AY, ALine);
}

} // namespace qx::richtext
