/*
 * Paints a saturation-value field for the current hue beside a vertical hue strip, and turns
 * presses and left-button drags into colours. The press decides by its x whether the whole drag
 * edits the hue or the field. pick maps the point to HSV, and choose keeps the old alpha and emits
 * currentColorChanged only when the colour really changes. FHue is kept apart from FColor so that
 * greys, which have no hue, keep the hue the field is drawn in.
 */
#include "app/ColorPanel.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace qx::app {

namespace {

constexpr int StripWidth = 16;
constexpr int Gap = 4;

} // namespace

ColorPanel::ColorPanel(const QColor &AInitial, QWidget *AParent) : QWidget(AParent), FColor(AInitial)
{
    // hsvHue is -1 for greys, which starts the hue at 0.
    FHue = std::max(0, FColor.hsvHue());
    setCursor(Qt::CrossCursor);
}

void ColorPanel::setCurrentColor(const QColor &AColor)
{
    if (!AColor.isValid() || AColor == FColor)
        return;
    FColor = AColor;
    // A grey keeps the previous hue, so the field does not jump back to red.
    if (FColor.hsvHue() >= 0)
        FHue = FColor.hsvHue();
    update();
    emit currentColorChanged(FColor);
}

QRect ColorPanel::fieldRect() const
{
    // At least 1 pixel, so a tiny widget still gives a valid image size.
    return QRect(0, 0, std::max(1, width() - StripWidth - Gap), std::max(1, height()));
}

QRect ColorPanel::stripRect() const
{
    return QRect(width() - StripWidth, 0, StripWidth, std::max(1, height()));
}

void ColorPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect field = fieldRect();
    QImage shades(field.size(), QImage::Format_RGB32);
    for (int y = 0; y < shades.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(shades.scanLine(y));
        // The top row is value 255 and the bottom row 0. With 101 rows, row 50 gives 255 -
        // 50*255/100 = 128.
        const int value = 255 - y * 255 / std::max(1, shades.height() - 1);
        for (int x = 0; x < shades.width(); ++x)
            line[x] = QColor::fromHsv(FHue, x * 255 / std::max(1, shades.width() - 1), value).rgb();
    }
    painter.drawImage(field.topLeft(), shades);
    const QRect strip = stripRect();
    for (int y = 0; y < strip.height(); ++y) {
        // The hue runs from 0 at the top to 359 at the bottom.
        painter.setPen(QColor::fromHsv(y * 359 / std::max(1, strip.height() - 1), 255, 255));
        painter.drawLine(strip.left(), y, strip.right(), y);
    }
    // Where the current colour lies.
    const int sx = field.left() + FColor.hsvSaturation() * (field.width() - 1) / 255;
    const int sy = field.top() + (255 - FColor.value()) * (field.height() - 1) / 255;
    painter.setPen(FColor.value() > 128 ? Qt::black : Qt::white);
    painter.drawEllipse(QPoint(sx, sy), 4, 4);
    const int hy = FHue * (strip.height() - 1) / 359;
    painter.setPen(Qt::black);
    painter.drawRect(strip.left(), hy - 1, strip.width() - 1, 2);
}

void ColorPanel::mousePressEvent(QMouseEvent *AEvent)
{
    // The line between field and strip lies in the middle of the gap. At width 190 the strip
    // starts at 174, so x >= 172 counts as the strip.
    FOnStrip = AEvent->position().x() >= stripRect().left() - Gap / 2;
    pick(AEvent->position().toPoint());
}

void ColorPanel::mouseMoveEvent(QMouseEvent *AEvent)
{
    if (AEvent->buttons() & Qt::LeftButton)
        pick(AEvent->position().toPoint());
}

void ColorPanel::pick(const QPoint &APoint)
{
    if (FOnStrip) {
        const QRect strip = stripRect();
        const int y = std::clamp(APoint.y(), 0, strip.height() - 1);
        // With a strip 110 high, y = 109 gives hue 359 and y = 54 gives 54*359/109 = 177.
        FHue = y * 359 / std::max(1, strip.height() - 1);
        choose(FHue, FColor.hsvSaturation(), FColor.value());
        update();
        return;
    }
    const QRect field = fieldRect();
    const int x = std::clamp(APoint.x(), 0, field.width() - 1);
    const int y = std::clamp(APoint.y(), 0, field.height() - 1);
    choose(FHue, x * 255 / std::max(1, field.width() - 1), 255 - y * 255 / std::max(1, field.height() - 1));
}

void ColorPanel::choose(int AHue, int ASaturation, int AValue)
{
    QColor color = QColor::fromHsv(AHue, ASaturation, AValue);
    color.setAlpha(FColor.alpha());
    // An unchanged colour still repaints but is not reported.
    if (color == FColor) {
        update();
        return;
    }
    FColor = color;
    update();
    emit currentColorChanged(FColor);
}

} // namespace qx::app
