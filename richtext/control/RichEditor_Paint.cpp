// Measuring and drawing for the engine with Qt, the paint event and the
// caret blink.
#include "richtext/control/RichEditor.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace qx::richtext {

namespace {

// Every word measured once per font would grow the cache with the document;
// past this it starts again.
constexpr int MaxMeasureCache = 50000;
// Sizes from documents are drawn within what the font engine handles well.
constexpr double MinFontSize = 1;
constexpr double MaxFontSize = 1000;

} // namespace

QFont TQxRichEditor::ToQFont(const TFont &AFont)
{
    QFont font(AFont.Family == QLatin1String("Wingdings") ? SymbolFamily : AFont.Family);
    const double size = std::isfinite(AFont.Size) && AFont.Size > 0 ? AFont.Size : 8;
    font.setPointSizeF(std::clamp(size, MinFontSize, MaxFontSize));
    font.setBold(AFont.Style.testFlag(fsBold));
    font.setItalic(AFont.Style.testFlag(fsItalic));
    font.setUnderline(AFont.Style.testFlag(fsUnderline));
    font.setStrikeOut(AFont.Style.testFlag(fsStrikeOut));
    return font;
}

QString TQxRichEditor::FontKey(const TFont &AFont)
{
    return AFont.Family + QChar(0x1F) + QString::number(double(AFont.Size), 'g', 9) + QChar(0x1F)
           + QString::number(AFont.Style.toInt());
}

void TQxRichEditor::ClearMeasureCache() const
{
    FMeasureCache.clear();
    FMetricsCache.clear();
}

void TQxRichEditor::CheckMeasureCache() const
{
    const double dpi = viewport()->logicalDpiY();
    if (FCacheDPIratio != DPIratio() || FCacheLogicalDpi != dpi) {
        ClearMeasureCache();
        FCacheDPIratio = DPIratio();
        FCacheLogicalDpi = dpi;
    }
    if (FMeasureCache.size() > MaxMeasureCache)
        FMeasureCache.clear();
}

QRectF TQxRichEditor::MeasureText(const QString &AText, const TFont &AFont, const QSizeF &) const
{
    // One line never wraps, so the box does not change the rectangle.
    CheckMeasureCache();
    const QString fontKey = FontKey(AFont);
    const TMeasureKey key{fontKey, AText};
    if (const auto it = FMeasureCache.constFind(key); it != FMeasureCache.cend())
        return *it;
    auto metrics = FMetricsCache.constFind(fontKey);
    if (metrics == FMetricsCache.cend())
        metrics = FMetricsCache.insert(fontKey, QFontMetricsF(ToQFont(AFont), viewport()));
    const QRectF rect = metrics->boundingRect(
        QRectF(0, 0, 1e6, 1e6),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextIncludeTrailingSpaces, AText);
    FMeasureCache.insert(key, rect);
    return rect;
}

void TQxRichEditor::SetFont(const TFont &AFont)
{
    TQxRichEditorBase::SetFont(AFont);
    ClearMeasureCache();
    RefreshContent();
}

double TQxRichEditor::BufferScale() const
{
    return viewport()->devicePixelRatioF();
}

bool TQxRichEditor::IsControlFocused() const
{
    return hasFocus() || AlwaysFocus();
}

void TQxRichEditor::DrawTextFragment(QPainter &ACanvas, const QString &AText, const TFont &AFont,
                                     const QRect &ARect, TAlphaColor AColor)
{
    ACanvas.save();
    ACanvas.setFont(ToQFont(AFont));
    ACanvas.setPen(QColor::fromRgba(AColor));
    ACanvas.drawText(ARect, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine | Qt::TextDontClip,
                     AText);
    ACanvas.restore();
}

bool TQxRichEditor::DrawGraphic(QPainter &ACanvas, const QRectF &ARect, const QString &AID)
{
    if (!OnDrawGraphic)
        return false;
    ACanvas.save();
    OnDrawGraphic(this, ACanvas, ARect, AID);
    ACanvas.restore();
    return true;
}

void TQxRichEditor::DrawCaret(QPainter &ACanvas)
{
    if (!FReadOnly)
        TQxRichEditorBase::DrawCaret(ACanvas);
}

QRect TQxRichEditor::CaretRect() const
{
    const QPointF view = GetViewportPosition();
    const QPoint at = Caret()->XY - QPoint(LayoutPixels(view.x()), LayoutPixels(view.y()));
    return QRect(at.x() - 2, at.y() - 2, 6, std::max(0, Caret()->LH) + 4);
}

void TQxRichEditor::EnsurePainted()
{
    if (!FNeedsPaint)
        return;
    FNeedsPaint = false;
    SetCaretUpdate(false);
    Paint();
}

void TQxRichEditor::paintEvent(QPaintEvent *)
{
    // A blink (no paint pending) shows the buffer again with the caret in
    // its new phase; the content is not laid out again.
    SetCaretUpdate(!FNeedsPaint);
    if (Buffer().isNull() || Buffer().size() != viewport()->size() * BufferScale())
        SetCaretUpdate(false);
    FNeedsPaint = false;
    Paint();
    QPainter painter(viewport());
    painter.drawImage(QPointF(0, 0), Buffer());
    if (DoCaret() && IsControlFocused())
        DrawCaret(painter);
    if (FRestartBlinkOnPaint) {
        FRestartBlinkOnPaint = false;
        RestartBlink();
    }
}

void TQxRichEditor::EndBuffer()
{
    // The paint has just stored where the selection's ends are.
    UpdateSelectionPoints();
}

void TQxRichEditor::BlinkTick()
{
    SetDoCaret(!DoCaret());
    if (IsControlFocused())
        viewport()->update(CaretRect());
}

void TQxRichEditor::RestartBlink()
{
    SetDoCaret(true);
    FBlinkTimer->start();
}

} // namespace qx::richtext
