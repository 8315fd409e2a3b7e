// Measuring primitives, the walk over the lines, the content size, the scroll
// range and the page size.
#include "richtext/layout/LayoutEngine.h"

#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"

#include <algorithm>
#include <cmath>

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

} // namespace

TLayoutEngine::TLayoutEngine(TQxRichEditorBase &AHost, const TEditorSettings &ASettings,
                             TContentView AContent)
    : FHost(AHost), FSettings(ASettings), FContent(AContent)
{
}

// ---- measuring primitives ----------------------------------------------------

int TLayoutEngine::LeftMargin() const
{
    return LayoutPixels(double(FSettings.FPageMargin.Horizontal()) + 2);
}

int TLayoutEngine::TopMargin() const
{
    return LayoutPixels(double(FSettings.FPageMargin.Vertical()) + 2);
}

int TLayoutEngine::SampleHeight(const TFont &AFont) const
{
    return LayoutPixels(FHost.MeasureText(sampleText(), AFont, TextBox).height());
}

int TLayoutEngine::FontLineHeight(const TFont &AFont) const
{
    return LayoutPixels(FHost.MeasureText(sampleText(), AFont, QSizeF(1000, 1000)).height());
}

int TLayoutEngine::DescentAllowance(const TFont &AFont) const
{
    const QSizeF client = FHost.GetClientSize();
    const int height = LayoutPixels(FHost.MeasureText(sampleText(), AFont, client).height());
    return LayoutPixels(height / 6.0);
}

int TLayoutEngine::MeasureWidth(const QString &AText, const TFont &AFont) const
{
    return LayoutPixels(FHost.MeasureText(AText, AFont, TextBox).width());
}

int TLayoutEngine::CharAtOffset(const QString &AText, const TFont &AFont, int AOffset) const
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

int TLayoutEngine::UsableWidth() const
{
    const double page = FSettings.FPageWidth != 0
                            ? double(FSettings.FPageWidth)
                            : std::max(double(LayoutPixels(FHost.GetClientSize().width())),
                                       double(FTextWidth));
    return LayoutPixels(page) - LeftMargin();
}

int TLayoutEngine::MarkerWidth(const TBulletElement &ABullet, int ANumber) const
{
    // Numbers and letters are measured in the marker's own font, the symbol
    // glyphs in the symbol font with the gap after them, and a custom marker
    // as the text it shows.
    switch (ABullet.Type) {
    case btNumber:
        return MeasureWidth(QString::number(qint64(ANumber) + 1) + QLatin1Char('.'), ABullet.Font);
    case btChar:
        return MeasureWidth(QString(QChar(char16_t(97 + ANumber))), ABullet.Font);
    case btCustom:
        return MeasureWidth(ABullet.Bullet, ABullet.Font);
    default: {
        TFont symbol = ABullet.Font;
        symbol.Family = QStringLiteral("Wingdings");
        return LayoutPixels(double(MeasureWidth(FHost.GetBulletChar(ABullet.Type), symbol))
                            + ABullet.Spacing);
    }
    }
}

// ---- the walk over the lines ----------------------------------------------------

void TLayoutEngine::WalkLines(int AWidth, bool AStore, const TLineVisitor &AVisit) const
{
    int y = TopMargin();
    int element = 0;
    int word = 0;
    TLineMetrics line;
    while (element < FContent.Count()) {
        MeasureLine(element, word, AStore ? y : -1, AWidth, line);
        line.Top = y;
        if (!AVisit(line))
            return;
        y = LayoutAdd(y, line.Height);
        element = line.NextElement;
        word = line.NextWord;
    }
}

void TLayoutEngine::LayoutLines(const TLineVisitor &AVisit) const
{
    WalkLines(FHost.GetUsableWidth(), false, AVisit);
}

// ---- content size and scrolling ----------------------------------------------------

QSize TLayoutEngine::CalcContentSize(bool StopAtHeight)
{
    for (const auto &el : FContent.Context().Content()) {
        el->XY = QPoint();
        el->XYE = QPoint();
        el->LH = 0;
    }
    FTextWidth = 0;
    const int controlWidth = LayoutPixels(std::trunc(FHost.GetControlSize().width()));
    const double controlHeight = FHost.GetControlSize().height();
    int widest = 0;
    int y = TopMargin();
    int lastHeight = 0;
    WalkLines(FHost.GetUsableWidth(), true, [&](const TLineMetrics &ALine) {
        widest = std::max(widest, ALine.Extent);
        lastHeight = ALine.Height;
        y = LayoutAdd(ALine.Top, ALine.Height);
        return !(StopAtHeight && y > controlHeight);
    });
    // A closing break leaves an empty line after it.
    if (ElementIs<TLineBreakElement>(FContent.Last()))
        y = LayoutAdd(y, lastHeight);

    const int margin = LeftMargin();
    int width = FSettings.FPageWidth >= 1 ? FSettings.FPageWidth : LayoutAdd(widest, margin);
    FTextWidth = LayoutAdd(widest, margin);
    if (width > FHost.GetControlSize().width())
        width = LayoutAdd(LayoutAdd(controlWidth, (widest - controlWidth) / 2), margin);
    return QSize(width, LayoutAdd(y, 4));
}

void TLayoutEngine::UpdateScrollRange()
{
    if (FUpdateCount > 0)
        return;
    // The count keeps the hooks that the measuring may reach from coming
    // back here.
    FUpdateCount = 1;
    QSize size = CalcContentSize(false);
    const bool changed = FHost.SetScrollRange(QSizeF(0, size.height()));
    if (size.width() > FHost.GetClientSize().width() || changed) {
        size = CalcContentSize(false);
        FHost.SetScrollRange(QSizeF(size));
    }
    FUpdateCount = 0;
}

bool TLayoutEngine::EndUpdate()
{
    // Unbalanced calls leave the count at 0.
    if (FUpdateCount <= 0)
        return false;
    --FUpdateCount;
    return FUpdateCount == 0;
}

void TLayoutEngine::ScrollToCaret()
{
    FHost.SetViewportPosition(QPointF(0, 0));
    if (FContent.IsEmpty())
        return;
    int lastHeight = 0;
    const bool placed = LayoutContent(true, [&](const TLineMetrics &ALine) {
        lastHeight = ALine.Height;
        return true;
    });
    if (placed)
        FHost.SetViewportPosition(QPointF(0, std::max(0, FContent.Caret().XY.y() - lastHeight)));
}

int TLayoutEngine::LineCount() const
{
    if (FContent.IsEmpty())
        return 0;
    const auto &content = FContent.Context().Content();
    return 1 + int(std::count_if(content.begin(), content.end(), [](const auto &el) {
               return ElementIs<TLineBreakElement>(el.get());
           }));
}

void TLayoutEngine::SetPageSize(TPageSize APageSize)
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
    const double dots = FSettings.FDPIratio * 96;
    FHost.SetControlSize(QSizeF(LayoutPixels(dots * sizes[index].Width),
                                LayoutPixels(dots * sizes[index].Height)));
}

} // namespace qx::richtext
