// The line measure: breaks off the line that starts at an element (and a
// word of it) for a width, placing every word and element on it and taking
// the line's height from the fonts it holds.
#include "richtext/layout/LayoutEngine.h"

#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include <algorithm>

namespace qx::richtext {

namespace {

int scaled(int ALength, double ARatio)
{
    return LayoutPixels(double(ALength) * ARatio);
}

// One line being measured: where the next piece goes, the line's metrics so
// far and where the next line starts, once that is known.
class TLineMeasure {
public:
    TLineMeasure(const TLayoutEngine &ALayout, const TQxRichEditorBase &AHost,
                 const TEditorSettings &ASettings, const TContentView &AContent, int AWidth,
                 TLineMetrics &ALine)
        : FLayout(ALayout), FHost(AHost), FSettings(ASettings), FContent(AContent), FWidth(AWidth),
          FLine(ALine)
    {
    }

    void Measure(int AElement, int AWord, int AY)
    {
        FLine = TLineMetrics();
        FLine.FirstElement = AElement;
        FLine.FirstWord = AWord;
        FLine.Top = AY;
        FLine.NextElement = AElement + 1;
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

private:
    // The line's start: its indent, the first element's position and the
    // metrics of its font.
    void Begin(const TREElement &AFirst, int AElement, int AWord, int AY)
    {
        FMargin = FLayout.LeftMargin();
        FClientWidth = LayoutPixels(FHost.GetClientSize().width());
        FLine.Alignment = AFirst.Alignment;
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
        FOverfull = FX >= FWidth;
    }

    // Whether the line ends before the element at AIndex (not its first).
    bool EndsBefore(int AIndex, const TREElement &AElement)
    {
        if (FOverfull && ElementIs<TLineBreakElement>(&AElement)) {
            // As with a too-long last word, the paragraph's break stays with
            // the overflowing element.
            Place(AIndex, 0, 0, FX, 0);
            FNextElement = AIndex + 1;
            return true;
        }
        if (FOverfull || FX >= FWidth
            || (ElementIs<TTextElement>(&AElement) && AElement.Alignment != FLine.Alignment)) {
            FNextElement = AIndex;
            return true;
        }
        return false;
    }

    void PlaceElement(int AIndex, const TREElement &AElement, int AFirstWord)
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

    // The words of a run from AFirstWord on, as many as fit.
    void PlaceRun(int AIndex, const TTextElement &ARun, int AFirstWord)
    {
        const QString text = ARun.DisplayText();
        const std::vector<TWordSpan> words = SplitLineWords(text);
        const int lastWord = int(words.size()) - 1;
        int k = std::max(AFirstWord, 0);
        if (k <= lastWord)
            ARun.TH = TakeRunMetrics(ARun);
        for (; k <= lastWord; ++k) {
            const TWordSpan &word = words[size_t(k)];
            const int w = FLayout.MeasureWidth(text.mid(word.From, word.Length), ARun.Font);
            if (FOverfull || FX + w < FWidth) {
                Place(AIndex, word.From, word.Length, FX, w);
                FX = LayoutAdd(FX, w);
                continue;
            }
            if (AIndex != FLine.FirstElement || k != FLine.FirstWord) {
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
    void PlaceTooLongWord(int AIndex, const TWordSpan &AWord, int AW, bool ALastWord)
    {
        Place(AIndex, AWord.From, AWord.Length, FX, AW);
        if (FMargin + AW > FWidth && FClientWidth < AW) {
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
            FNextWord = FLine.FirstWord + 1;
        }
    }

    void PlaceMarker(int AIndex, const TBulletElement &ABullet)
    {
        FHeight = std::max(FHeight, ABullet.Size().height());
        FX = FMargin + scaled(ABullet.Indent, FSettings.FDPIratio);
        Place(AIndex, 0, 0, FX, LayoutPixels(ABullet.Width));
        TakeNearestRunMetrics(AIndex);
    }

    void PlaceGraphic(int AIndex, const TCustomGraphicElement &AGraphic)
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
    void PlaceTab(int AIndex, const TTabElement &ATab)
    {
        ATab.TH = FLayout.SampleHeight(ATab.Font);
        const qint64 tabSize = std::clamp(FSettings.FTabSize, 1, MaxLayoutLength);
        const int stop = int(std::clamp<qint64>((qint64(FX) / tabSize + 1) * tabSize,
                                                 -MaxLayoutLength, 4 * qint64(MaxLayoutLength)));
        ATab.Width = stop - FX;
        Place(AIndex, 0, 0, FX, ATab.Width);
        FX = stop;
    }

    // The height, raise, drop and descent a run brings to the line; its
    // text height.
    int TakeRunMetrics(const TREElement &ARun)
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
    void TakeNearestRunMetrics(int AIndex)
    {
        if (FDescentMeasured)
            return;
        for (int i = AIndex; i < FContent.Count(); ++i)
            if (const auto *run = ElementAs<TTextElement>(FContent.Item(i))) {
                TakeRunMetrics(*run);
                return;
            }
        for (int i = std::min(AIndex, FContent.Count()) - 1; i >= 0; --i)
            if (const auto *run = ElementAs<TTextElement>(FContent.Item(i))) {
                TakeRunMetrics(*run);
                return;
            }
    }

    void Place(int AIndex, int AFrom, int ALength, int AX, int AW)
    {
        FLine.Pieces.push_back({AIndex, AFrom, ALength, AX, AW});
    }

    void Finish()
    {
        FLine.NextElement = FNextElement < 0 ? FContent.Count() : FNextElement;
        FLine.NextWord = FNextWord;
        FLine.Extent = FOverfull ? FLineStart : FX;
        FLine.Height = LayoutAdd(FHeight, LayoutAdd(FRaise, FDrop));
        FLine.Descent = FDescent;
        FLine.Drop = FDrop;
        const int room = LayoutAdd(FWidth, -LayoutAdd(FLine.Extent, 1));
        if (FLine.Alignment == taRightJustify)
            FLine.Shift = std::max(room, 0);
        else if (FLine.Alignment == taCenter)
            FLine.Shift = std::max(room / 2, 0);
    }

    const TLayoutEngine &FLayout;
    const TQxRichEditorBase &FHost;
    const TEditorSettings &FSettings;
    const TContentView &FContent;
    const int FWidth;
    TLineMetrics &FLine;

    int FMargin = 0;
    int FClientWidth = 0;
    int FX = 0;
    int FLineStart = 0;
    int FHeight = 0;
    int FRaise = 0;
    int FDrop = 0;
    int FDescent = 0;
    bool FDescentMeasured = false;
    bool FOverfull = false;
    // Where the next line starts; -1 until that is known.
    int FNextElement = -1;
    int FNextWord = 0;
};

} // namespace

void TLayoutEngine::MeasureLine(int AElement, int AWord, int AY, int AWidth, TLineMetrics &ALine) const
{
    TLineMeasure(*this, FHost, FSettings, FContent, AWidth, ALine).Measure(AElement, AWord, AY);
}

} // namespace qx::richtext
