/*
 * Holds one bitmap and draws it through one transform from bitmap pixels to widget coordinates,
 * chosen by the wrap mode and the display scale. Painting, the rubber band's repaint area and
 * every pointer position the signals report all go through that same transform, so they agree
 * whatever the mode, scale or widget size. The widget's size is the control size times the display
 * scale. Two free helpers bring pictures read from files into a drawable format and word the
 * message shown when one fails to open.
 */
#include "app/PictureView.h"

#include "platform/core/Error.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qx::app {

PictureView::PictureView(QWidget *AParent) : QWidget(AParent)
{
    // The widget does not paint every pixel: Fit leaves margins and Original leaves the area past
    // the bitmap bare. So it must not claim to be opaque, and Qt fills the background under those
    // parts.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void PictureView::setBitmap(const QImage &ABitmap)
{
    FBitmap = ABitmap;
    // Only a repaint: the widget keeps its size whatever the new bitmap's size.
    update();
}

void PictureView::setWrapMode(WrapMode AMode)
{
    // An unchanged mode costs no repaint.
    if (FWrapMode == AMode)
        return;
    FWrapMode = AMode;
    update();
}

void PictureView::setControlSize(const QSize &ASize)
{
    FControlSize = ASize;
    applySize();
}

void PictureView::setDisplayScale(double AScale)
{
    // Zero, negative, NaN and infinite scales are ignored; since every comparison with NaN is
    // false, !(AScale > 0) also rejects NaN.
    if (!(AScale > 0) || !std::isfinite(AScale))
        return;
    FScale = AScale;
    applySize();
    update();
}

void PictureView::applySize()
{
    // Without a control size the widget keeps whatever size it has and only its hint is refreshed.
    // A 200 x 100 control at scale 1.25 becomes 250 x 125, and a side that rounds to 0 still gets
    // 1 pixel.
    if (FControlSize.isValid())
        resize(std::max(1, int(std::lround(FControlSize.width() * FScale))),
               std::max(1, int(std::lround(FControlSize.height() * FScale))));
    updateGeometry();
}

QSize PictureView::sizeHint() const
{
    if (FControlSize.isValid())
        return QSize(int(std::lround(FControlSize.width() * FScale)), int(std::lround(FControlSize.height() * FScale)));
    return QWidget::sizeHint();
}

QTransform PictureView::bitmapToView() const
{
    // With no bitmap the display scale alone applies, so pointer positions are still reported
    // scaled.
    if (FBitmap.isNull())
        return QTransform::fromScale(FScale, FScale);
    const qreal bw = FBitmap.width(), bh = FBitmap.height();
    switch (FWrapMode) {
    // Original falls through to the display scale from the top left: bitmap pixel 10 at scale 2 is
    // drawn at widget 20.
    case WrapMode::Original:
        break;
    case WrapMode::Stretch:
        // Stretch ignores both the display scale and the proportions; each axis gets its own
        // factor.
        return QTransform::fromScale(width() / bw, height() / bh);
    case WrapMode::Fit: {
        // The smaller factor keeps the whole bitmap inside. A 400 x 200 bitmap in a 300 x 300
        // widget gets min(0.75, 1.5) = 0.75, which draws 300 x 150 moved down by (300 - 150) / 2 =
        // 75 to centre it.
        const qreal factor = std::min(width() / bw, height() / bh);
        QTransform t;
        t.translate((width() - bw * factor) / 2, (height() - bh * factor) / 2);
        t.scale(factor, factor);
        return t;
    }
    }
    return QTransform::fromScale(FScale, FScale);
}

QPointF PictureView::toBitmap(const QPointF &AViewPoint) const
{
    // Inverting the drawing transform makes positions match what is seen. In the Fit example,
    // widget point (150, 75) maps back to bitmap pixel (200, 0).
    return bitmapToView().inverted().map(AViewPoint);
}

void PictureView::setBand(BandShape AShape, const QRectF &ARect, const QPen &APen, qreal ARadius)
{
    // The old area must be taken before the fields change, or the old band's pixels would not be
    // repainted and would stay on screen.
    const QRect before = bandArea();
    FBandShape = AShape;
    FBandRect = ARect;
    FBandPen = APen;
    FBandRadius = ARadius;
    // Only what the old and the new band cover is painted again, so a move
    // costs in proportion to the band, not to the picture.
    const QRect after = bandArea();
    if (!before.isEmpty())
        update(before);
    if (!after.isEmpty())
        update(after);
}

QRect PictureView::bandArea() const
{
    if (FBandShape == BandShape::None)
        return {};
    // The stroke reaches half the pen width past the rectangle, in bitmap pixels, plus one pixel.
    // After mapping, two more widget pixels cover antialiasing and rounding, and the result is
    // clipped to the widget.
    const qreal reach = FBandPen.widthF() / 2 + 1;
    return bitmapToView()
        .mapRect(FBandRect.adjusted(-reach, -reach, reach, reach))
        .toAlignedRect()
        .adjusted(-2, -2, 2, 2)
        .intersected(rect());
}

void PictureView::paintEvent(QPaintEvent *AEvent)
{
    QPainter painter(this);
    const QTransform toView = bitmapToView();
    if (!FBitmap.isNull()) {
        // Only the exposed part of the bitmap is drawn: a large picture costs
        // no more to show than the area on screen.
        const QRect whole = FBitmap.rect();
        // The drawn bitmap's area in widget coordinates, cut to what needs repainting.
        const QRectF shown = toView.mapRect(QRectF(whole)).intersected(QRectF(AEvent->rect()));
        if (!shown.isEmpty()) {
            // Mapped back to bitmap pixels, grown by one pixel each side so rounding leaves no
            // seam at the exposed edge, and kept inside the bitmap.
            const QRect source =
                toView.inverted().mapRect(shown).toAlignedRect().adjusted(-1, -1, 1, 1).intersected(whole);
            // Smoothing only when the bitmap is scaled or moved; at identity pixels are copied one
            // to one.
            painter.setRenderHint(QPainter::SmoothPixmapTransform, !toView.isIdentity());
            painter.drawImage(toView.mapRect(QRectF(source)), FBitmap, QRectF(source));
        }
    }
    if (FBandShape != BandShape::None) {
        painter.setRenderHint(QPainter::Antialiasing);
        // The band uses the bitmap's transform, so its rectangle, radius and pen width are all in
        // bitmap pixels.
        painter.setTransform(toView);
        painter.setPen(FBandPen);
        painter.setBrush(Qt::NoBrush);
        switch (FBandShape) {
        case BandShape::Rectangle:
            painter.drawRect(FBandRect);
            break;
        case BandShape::RoundedRectangle:
            painter.drawRoundedRect(FBandRect, FBandRadius, FBandRadius);
            break;
        case BandShape::Ellipse:
            painter.drawEllipse(FBandRect);
            break;
        case BandShape::None:
            break;
        }
    }
}

void PictureView::mousePressEvent(QMouseEvent *AEvent)
{
    FPressed = true;
    FDragged = false;
    // The press point stays in widget coordinates, so the drag distance is measured on screen
    // whatever the scale.
    FPressAt = AEvent->position();
    emit mouseDown(AEvent->button(), toBitmap(AEvent->position()));
}

void PictureView::mouseMoveEvent(QMouseEvent *AEvent)
{
    // Once past the system drag distance, FDragged stays set until the next press. Moves with no
    // button down are still reported.
    if (FPressed && (AEvent->position() - FPressAt).manhattanLength() >= QApplication::startDragDistance())
        FDragged = true;
    emit mouseMove(toBitmap(AEvent->position()));
}

void PictureView::mouseReleaseEvent(QMouseEvent *AEvent)
{
    // A release with no press seen here is not reported.
    if (!FPressed)
        return;
    FPressed = false;
    emit mouseUp(AEvent->button(), toBitmap(AEvent->position()));
    // A click needs no drag and a release inside the widget.
    if (!FDragged && rect().contains(AEvent->position().toPoint()))
        emit clicked();
}

QImage paintablePicture(const QImage &APicture)
{
    if (APicture.isNull())
        return APicture;
    // Alpha is kept only when the picture has an alpha channel; a picture already in the chosen
    // format is returned without a copy.
    const QImage::Format format = APicture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    if (APicture.format() == format)
        return APicture;
    QImage converted = APicture.convertToFormat(format);
    // A null result from the conversion is reported as a lack of memory for a picture of that
    // size.
    if (converted.isNull())
        throw Error(QStringLiteral("There is not enough memory for a picture of %1 x %2 pixels.")
                        .arg(APicture.width())
                        .arg(APicture.height()));
    return converted;
}

QString pictureFileMessage(const QString &AFileName, const QString &AReason)
{
    const QString shown = QDir::toNativeSeparators(AFileName);
    // When the reason already names the file in native form it stands alone, so the name is not
    // shown twice.
    if (AReason.contains(shown))
        return AReason;
    return QStringLiteral("Cannot open \"%1\". %2").arg(shown, AReason);
}

void PictureView::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    Q_UNUSED(AEvent);
    // FPressed is not set here. So the release that follows a double click emits neither mouseUp
    // nor clicked, and only the pair's first press and release count as a click.
    emit doubleClicked();
}

} // namespace qx::app
