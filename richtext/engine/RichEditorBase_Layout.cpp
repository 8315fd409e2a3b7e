// Layout: the measuring primitives, the line measure, the content size and
// scroll range, the page settings and the list metrics.
#include "richtext/engine/RichEditorBase.h"

#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/engine/RichEditorBase_InsertHelpers.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include "platform/text/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qx::richtext {

namespace {

// Its height stands for the height of a line of a font: a tall Hiragana
// letter and a descender.
const QString &sampleText()
{
    static const QString sample = QStringLiteral("\u3042gh");
    return sample;
}

const QSizeF TextBox(10000, 10000);

int scaled(int ALength, double ARatio)
{
    return LayoutPixels(double(ALength) * ARatio);
}

// The font metrics of a line that holds no text come from the text run
// nearest to it, looking forward first.
const TTextElement *nearestTextRun(const TQxRichEditorBase &AEditor, int AIndex)
{
    for (int i = AIndex; i < AEditor.ElementCount(); ++i)
        if (const auto *run = ElementAs<TTextElement>(AEditor.GetElement(i)))
            return run;
    for (int i = std::min(AIndex, AEditor.ElementCount()) - 1; i >= 0; --i)
        if (const auto *run = ElementAs<TTextElement>(AEditor.GetElement(i)))
            return run;
    return nullptr;
}

// The list around AElement: its start at or before it and its end at or
// after it; an element between two lists is in none.
bool listRange(const TQxRichEditorBase &AEditor, const TREElement *AElement, int &AStart,
               int &AEnd)
{
    return editing::listAround(AEditor, AEditor.ElementIndex(AElement), AStart, AEnd);
}

// The marker of item ANumber: numbers and letters are measured in the
// marker's own font, the symbol glyphs in the symbol font with the gap after
// them, and a custom marker as the text it shows.
int bulletMarkerWidth(const TQxRichEditorBase &AEditor, const TBulletElement &ABullet, int ANumber)
{
    switch (ABullet.Type) {
    case btNumber:
        return AEditor.MeasureWidth(QString::number(qint64(ANumber) + 1) + QLatin1Char('.'),
                                    ABullet.Font);
    case btChar:
        return AEditor.MeasureWidth(QString(QChar(char16_t(97 + ANumber))), ABullet.Font);
    case btCustom:
        return AEditor.MeasureWidth(ABullet.Bullet, ABullet.Font);
    default: {
        TFont symbol = ABullet.Font;
        symbol.Family = QStringLiteral("Wingdings");
        return LayoutPixels(double(AEditor.MeasureWidth(AEditor.GetBulletChar(ABullet.Type), symbol))
                            + ABullet.Spacing);
    }
    }
}

// Walks the lines from the top at AWidth; with AStore each line's first
// element gets its position.
void walkLines(TQxRichEditorBase &AEditor, int AWidth, bool AStore,
               const TQxRichEditorBase::TLineVisitor &AVisit)
{
    int y = AEditor.TopMargin();
    int element = 0;
    int word = 0;
    TLineMetrics line;
    while (element < AEditor.ElementCount()) {
        AEditor.MeasureLine(element, word, AStore ? y : -1, AWidth, line);
        line.Top = y;
        if (!AVisit(line))
            return;
        y = LayoutAdd(y, line.Height);
        element = line.NextElement;
        word = line.NextWord;
    }
}

} // namespace

std::vector<TWordSpan> SplitLineWords(const QString &AText)
{
    std::vector<TWordSpan> words;
    int from = 0;
    const int length = int(AText.size());
    for (int i = 0; i < length; ++i)
        if (AText[i] == QLatin1Char(' ')) {
            words.push_back({from, i + 1 - from});
            from = i + 1;
        }
    if (from < length || words.empty())
        words.push_back({from, length - from});
    return words;
}

int LayoutPixels(double AValue)
{
    if (std::isnan(AValue))
        return 0;
    const double bound = MaxLayoutLength;
    return text::roundToInt(std::clamp(AValue, -bound, bound));
}

int LayoutAdd(int A, int B)
{
    const qint64 sum = qint64(A) + B;
    return int(std::clamp<qint64>(sum, std::numeric_limits<int>::min() / 2,
                                  std::numeric_limits<int>::max() / 2));
}

// ---- measuring primitives ----------------------------------------------------

int TQxRichEditorBase::LeftMargin() const
{
    return LayoutPixels(double(FPageMargin->Horizontal()) + 2);
}

int TQxRichEditorBase::TopMargin() const
{
    return LayoutPixels(double(FPageMargin->Vertical()) + 2);
}

int TQxRichEditorBase::SampleHeight(const TFont &AFont) const
{
    return LayoutPixels(MeasureText(sampleText(), AFont, TextBox).height());
}

int TQxRichEditorBase::FontLineHeight(const TFont &AFont) const
{
    return LayoutPixels(MeasureText(sampleText(), AFont, QSizeF(1000, 1000)).height());
}

int TQxRichEditorBase::DescentAllowance(const TFont &AFont) const
{
    const QSizeF client = GetClientSize();
    const int height = LayoutPixels(MeasureText(sampleText(), AFont, client).height());
    return LayoutPixels(height / 6.0);
}

int TQxRichEditorBase::MeasureWidth(const QString &AText, const TFont &AFont) const
{
    return LayoutPixels(MeasureText(AText, AFont, TextBox).width());
}

int TQxRichEditorBase::CharAtOffset(const QString &AText, const TFont &AFont, int AOffset) const
{
    if (AOffset <= 1)
        return 0;
    // The boundary nearest the offset: the first one whose next character
    // reaches past the offset with its middle. That test only turns true
    // further on, so a binary search keeps a long word to a few measures. A
    // surrogate pair is one character.
    const int length = int(AText.size());
    auto boundary = [&](int n) { return n > 0 && n < length && AText[n].isLowSurrogate() ? n - 1 : n; };
    auto reaches = [&](int n) {
        const int step = AText[n].isHighSurrogate() && n + 1 < length ? 2 : 1;
        return MeasureWidth(AText.left(n), AFont) + MeasureWidth(AText.mid(n, step), AFont) / 2.0
               >= AOffset;
    };
    int low = 0;
    int high = length;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (reaches(boundary(middle)))
            high = middle;
        else
            low = middle + 1;
    }
    return low == length ? length : boundary(low);
}

int TQxRichEditorBase::GetUsableWidth() const
{
    const double page =
        FPageWidth != 0 ? double(FPageWidth)
                        : std::max(double(LayoutPixels(GetClientSize().width())), double(FTextWidth));
    return LayoutPixels(page) - LeftMargin();
}

// ---- the line measure ------------------------------------------------------------

void TQxRichEditorBase::MeasureLine(int AElement, int AWord, int AY, int AWidth,
                                    TLineMetrics &ALine)
{
    ALine = TLineMetrics();
    ALine.FirstElement = AElement;
    ALine.FirstWord = AWord;
    ALine.Top = AY;
    ALine.NextElement = AElement + 1;
    TREElement *first = GetElement(AElement);
    if (!first)
        return;

    const int count = ElementCount();
    const int margin = LeftMargin();
    const int clientWidth = LayoutPixels(GetClientSize().width());
    ALine.Alignment = first->Alignment;

    // A line that opens with a list end is indented like the text after it.
    const TREElement *indentSource = first;
    if (ElementIs<TBulletEnd>(first) && GetElement(AElement + 1))
        indentSource = GetElement(AElement + 1);
    int x = margin + scaled(indentSource->Indent, FDPIratio);
    const int lineStart = x;
    if (AWord == 0 && AY != -1)
        first->XY = QPoint(x, AY);

    int height = SampleHeight(first->Font);
    int raise = 0;
    int drop = first->Baseline == tbSubscript ? LayoutPixels(height / 4.0) : 0;
    int descent = 0;
    bool descentMeasured = false;

    auto takeRunMetrics = [&](const TREElement &ARun) {
        const int h = SampleHeight(ARun.Font);
        const int shift = LayoutPixels(h / 4.0);
        height = std::max(height, h);
        if (ARun.Baseline == tbSuperScript)
            raise = std::max(raise, shift);
        else if (ARun.Baseline == tbSubscript)
            drop = std::max(drop, shift);
        descent = std::max(descent, DescentAllowance(ARun.Font));
        descentMeasured = true;
        return h;
    };
    auto takeNearestRunMetrics = [&](int AIndex) {
        if (descentMeasured)
            return;
        if (const TTextElement *run = nearestTextRun(*this, AIndex))
            takeRunMetrics(*run);
    };
    auto place = [&](int AIndex, int AFrom, int ALength, int AX, int AW) {
        ALine.Pieces.push_back({AIndex, AFrom, ALength, AX, AW});
    };

    // When the indent alone fills the line, the rest of the first element
    // goes on it, overflowing, so that the walk still moves on.
    const bool overfull = x >= AWidth;
    int nextElement = -1;
    int nextWord = 0;
    for (int i = AElement; i < count && nextElement < 0; ++i) {
        TREElement *el = GetElement(i);
        if (i > AElement) {
            if (overfull && ElementIs<TLineBreakElement>(el)) {
                // As with a too-long last word, the paragraph's break stays
                // with the overflowing element.
                place(i, 0, 0, x, 0);
                nextElement = i + 1;
                break;
            }
            if (overfull || x >= AWidth
                || (ElementIs<TTextElement>(el) && el->Alignment != ALine.Alignment)) {
                nextElement = i;
                break;
            }
        }
        if (auto *run = ElementAs<TTextElement>(el)) {
            const QString text = run->DisplayText();
            const std::vector<TWordSpan> words = SplitLineWords(text);
            const int lastWord = int(words.size()) - 1;
            int k = i == AElement ? std::max(AWord, 0) : 0;
            if (k <= lastWord)
                run->TH = takeRunMetrics(*run);
            for (; k <= lastWord; ++k) {
                const TWordSpan &word = words[size_t(k)];
                const int w = MeasureWidth(text.mid(word.From, word.Length), run->Font);
                if (overfull || x + w < AWidth) {
                    place(i, word.From, word.Length, x, w);
                    x = LayoutAdd(x, w);
                    continue;
                }
                if (i != AElement || k != AWord) {
                    // The word moves to the next line.
                    nextElement = i;
                    nextWord = k;
                    break;
                }
                // A word too long for any line stays on the line it starts.
                place(i, word.From, word.Length, x, w);
                if (margin + w > AWidth && clientWidth < w) {
                    // Wider than the control: the page widens and scrolls.
                    x = LayoutAdd(x, w);
                    continue;
                }
                if (k == lastWord) {
                    // The paragraph's break stays with its last word.
                    x = LayoutAdd(x, w);
                    nextElement = i + 1;
                    if (ElementIs<TLineBreakElement>(GetElement(i + 1))) {
                        place(i + 1, 0, 0, x, 0);
                        nextElement = i + 2;
                    }
                } else {
                    x = LayoutAdd(x, LayoutAdd(w, 4));
                    nextElement = i;
                    nextWord = k + 1;
                }
                break;
            }
            continue;
        }
        if (ElementIs<TLineBreakElement>(el)) {
            place(i, 0, 0, x, 0);
            takeNearestRunMetrics(i);
            nextElement = i + 1;
        } else if (ElementIs<TBulletStart>(el)) {
            x = margin + scaled(el->Indent, FDPIratio);
            place(i, 0, 0, x, 0);
        } else if (auto *bullet = ElementAs<TBulletElement>(el)) {
            height = std::max(height, bullet->Size().height());
            x = margin + scaled(bullet->Indent, FDPIratio);
            place(i, 0, 0, x, LayoutPixels(bullet->Width));
            takeNearestRunMetrics(i);
        } else if (auto *graphic = ElementAs<TCustomGraphicElement>(el)) {
            graphic->DPIratio = FDPIratio;
            if (auto *named = ElementAs<TNamedPictureElement>(graphic)) {
                const QSize size = GetNamedPictureSize(named);
                if (!size.isEmpty()) {
                    named->Width = size.width();
                    named->Height = size.height();
                }
            }
            // Measured as drawn: scaled by the DPI ratio.
            const QSize size = graphic->Size();
            const int w = LayoutPixels(size.width() * FDPIratio);
            place(i, 0, 0, x, w);
            x = LayoutAdd(x, w);
            height = std::max(height, LayoutPixels(size.height() * FDPIratio));
        } else if (auto *tab = ElementAs<TTabElement>(el)) {
            tab->TH = SampleHeight(tab->Font);
            const qint64 tabSize = std::clamp(FTabSize, 1, MaxLayoutLength);
            const int stop = int(std::clamp<qint64>((qint64(x) / tabSize + 1) * tabSize,
                                                     -MaxLayoutLength, 4 * qint64(MaxLayoutLength)));
            tab->Width = stop - x;
            place(i, 0, 0, x, tab->Width);
            x = stop;
        } else {
            place(i, 0, 0, x, 0);
        }
        if (ElementIs<TBulletEnd>(el))
            nextElement = i + 1;
    }
    if (nextElement < 0)
        nextElement = count;

    ALine.NextElement = nextElement;
    ALine.NextWord = nextWord;
    ALine.Extent = overfull ? lineStart : x;
    ALine.Height = LayoutAdd(height, LayoutAdd(raise, drop));
    ALine.Descent = descent;
    ALine.Drop = drop;
    const int room = LayoutAdd(AWidth, -LayoutAdd(ALine.Extent, 1));
    if (ALine.Alignment == taRightJustify)
        ALine.Shift = std::max(room, 0);
    else if (ALine.Alignment == taCenter)
        ALine.Shift = std::max(room / 2, 0);
}

void TQxRichEditorBase::LayoutLines(const TLineVisitor &AVisit)
{
    walkLines(*this, GetUsableWidth(), false, AVisit);
}

// ---- content size and scrolling ----------------------------------------------------

QSize TQxRichEditorBase::CalcContentSize(bool StopAtHeight)
{
    for (const auto &el : FContext->Content()) {
        el->XY = QPoint();
        el->XYE = QPoint();
        el->LH = 0;
    }
    FTextWidth = 0;
    const int controlWidth = LayoutPixels(std::trunc(GetControlSize().width()));
    const double controlHeight = GetControlSize().height();
    int widest = 0;
    int y = TopMargin();
    int lastHeight = 0;
    walkLines(*this, GetUsableWidth(), true, [&](const TLineMetrics &ALine) {
        widest = std::max(widest, ALine.Extent);
        lastHeight = ALine.Height;
        y = LayoutAdd(ALine.Top, ALine.Height);
        return !(StopAtHeight && y > controlHeight);
    });
    // A closing break leaves an empty line after it.
    if (ElementIs<TLineBreakElement>(LastElement()))
        y = LayoutAdd(y, lastHeight);

    const int margin = LeftMargin();
    int width = FPageWidth >= 1 ? FPageWidth : LayoutAdd(widest, margin);
    FTextWidth = LayoutAdd(widest, margin);
    if (width > GetControlSize().width())
        width = LayoutAdd(LayoutAdd(controlWidth, (widest - controlWidth) / 2), margin);
    return QSize(width, LayoutAdd(y, 4));
}

int TQxRichEditorBase::ContentHeight()
{
    return CalcContentSize(false).height();
}

void TQxRichEditorBase::UpdateScrollRange()
{
    if (FUpdateCount > 0 || FDestroying)
        return;
    // The count keeps the hooks that the measuring may reach from coming
    // back here.
    FUpdateCount = 1;
    QSize size = CalcContentSize(false);
    const bool changed = SetScrollRange(QSizeF(0, size.height()));
    if (size.width() > GetClientSize().width() || changed) {
        size = CalcContentSize(false);
        SetScrollRange(QSizeF(size));
    }
    FUpdateCount = 0;
}

int TQxRichEditorBase::LineCount() const
{
    if (IsEmpty())
        return 0;
    const auto &content = FContext->Content();
    return 1 + int(std::count_if(content.begin(), content.end(), [](const auto &el) {
               return ElementIs<TLineBreakElement>(el.get());
           }));
}

void TQxRichEditorBase::SetPageSize(TPageSize APageSize)
{
    struct TInches {
        double Width, Height;
    };
    static constexpr TInches sizes[] = {
        {8.27, 11.69}, // psA4
        {5.82, 8.27},  // psA5
        {4.13, 5.82},  // psA6
        {8.5, 11},     // psLetter
        {8.5, 14},     // psLegal
    };
    const auto index = size_t(APageSize);
    if (index >= std::size(sizes))
        return;
    const double dots = FDPIratio * 96;
    SetControlSize(QSizeF(LayoutPixels(dots * sizes[index].Width),
                          LayoutPixels(dots * sizes[index].Height)));
}

// ---- list metrics ------------------------------------------------------------------

void TQxRichEditorBase::RenumberBulletList(TREElement *AElement)
{
    int start = 0;
    int end = 0;
    if (!listRange(*this, AElement, start, end))
        return;
    // The marker column is 24 pixels, or the marker's width plus 20 when
    // that is more; items after a wider marker move with it.
    int column = 24;
    int number = 0;
    int startIndent = 0;
    for (int i = start; i <= end; ++i) {
        TREElement *el = GetElement(i);
        if (const auto *listStart = ElementAs<TBulletStart>(el))
            startIndent = listStart->StartIndent;
        if (auto *bullet = ElementAs<TBulletElement>(el)) {
            bullet->Index = number;
            bullet->Width = bulletMarkerWidth(*this, *bullet, number);
            if (bullet->Width + 20 > 24)
                column = bullet->Width + 20;
            ++number;
        }
        el->BulletIndent = column;
        if (el->Indent == 0)
            el->Indent = LayoutAdd(column, startIndent);
    }
    startIndent = 0;
    for (int i = start; i <= end; ++i) {
        TREElement *el = GetElement(i);
        if (const auto *listStart = ElementAs<TBulletStart>(el))
            startIndent = listStart->StartIndent;
        el->BulletIndent = column;
        if (el->Indent == 0)
            el->Indent = LayoutAdd(column, startIndent);
    }
}

void TQxRichEditorBase::EnsureListBreaks(TREElement *AElement)
{
    int start = 0;
    int end = 0;
    if (!listRange(*this, AElement, start, end))
        return;
    for (int i = start + 1; i < end; ++i) {
        const auto *bullet = ElementAs<TBulletElement>(GetElement(i));
        const TREElement *before = GetElement(i - 1);
        if (!bullet || ElementIs<TLineBreakElement>(before) || i - 1 == start)
            continue;
        auto lineBreak = std::make_unique<TLineBreakElement>();
        lineBreak->Indent = bullet->Indent;
        FContext->Insert(i, std::move(lineBreak));
        FModified = true;
        ++i;
        ++end;
    }
}

} // namespace qx::richtext
