/*
 * Two touch helpers drawn over the editor. The first is a selection handle with a stem and a round
 * grip; while it is dragged, it reports the aimed point in parent coordinates through OnDrag and
 * OnRelease. The second is a loupe that shows an enlarged part of a source image above a point.
 * Neither changes the text; callers place them and act on what they report.
 */
#include "richtext/control/RichEditorTouch.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace qx::richtext {

TQxSelectionPoint::TQxSelectionPoint(QWidget *AParent, bool ALeft) : QWidget(AParent), FLeft(ALeft)
{
    // Four pixels taller than wide, to fit the stem above the round grip. The handle starts
    // hidden.
    setFixedSize(Size, Size + 4);
    setCursor(Qt::ArrowCursor);
    hide();
}

void TQxSelectionPoint::PlaceAt(const QPoint &APoint)
{
    // APoint becomes the top centre, where the stem begins. For example, a 20-pixel-wide handle
    // placed at (100, 50) moves to (90, 50).
    move(APoint.x() - width() / 2, APoint.y());
}

void TQxSelectionPoint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Highlight));
    // A stem up to the text and a round grip below it.
    painter.drawRect(QRectF(width() / 2.0 - 1, 0, 2, 5));
    // The grip starts at y 4, one pixel above the stem's end at 5, so the two shapes join.
    painter.drawEllipse(QRectF(1, 4, width() - 2, height() - 5));
}

void TQxSelectionPoint::mousePressEvent(QMouseEvent *AEvent)
{
    // Only a left press starts a drag. Other buttons are accepted, but the moves and release that
    // follow are ignored.
    FDragging = AEvent->button() == Qt::LeftButton;
    AEvent->accept();
}

void TQxSelectionPoint::mouseMoveEvent(QMouseEvent *AEvent)
{
    if (!FDragging)
        return;
    // The grip hangs below the text: the point aimed at is a little above it.
    const QPoint aim = mapToParent(AEvent->position().toPoint()) - QPoint(0, height() / 2 + 4);
    if (OnDrag)
        OnDrag(aim);
    AEvent->accept();
}

void TQxSelectionPoint::mouseReleaseEvent(QMouseEvent *AEvent)
{
    if (!FDragging)
        return;
    FDragging = false;
    if (OnRelease)
        OnRelease();
    AEvent->accept();
}

TQxLoupe::TQxLoupe(QWidget *AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("Loupe"));
    setFixedSize(Width, Height);
    // Touches pass through the loupe to the editor beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void TQxLoupe::ShowAt(const QImage &ASource, const QPoint &APoint, double AZoom)
{
    FSource = ASource;
    FPoint = APoint;
    // A zoom of zero or below falls back to 1, which also keeps the divisions in paintEvent
    // finite.
    FZoom = AZoom > 0 ? AZoom : 1;
    // Centred on the point horizontally and placed 20 pixels above it, so the finger does not
    // cover it.
    move(APoint.x() - Width / 2, APoint.y() - Height - 20);
    show();
    raise();
    update();
}

void TQxLoupe::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(frame, Qt::white);
    painter.setClipPath(frame);
    // The loupe shows Width/FZoom by Height/FZoom logical pixels centred on FPoint and scales them
    // up to fill. A zoom of 2 shows half the width and half the height.
    const QSizeF seen(Width / FZoom, Height / FZoom);
    const QRectF source(QPointF(FPoint) - QPointF(seen.width() / 2, seen.height() / 2), seen);
    // drawImage's source rectangle is in image pixels, so the logical rectangle is scaled by the
    // image's device pixel ratio.
    const double ratio = FSource.devicePixelRatio();
    painter.drawImage(QRectF(rect()), FSource,
                      QRectF(source.topLeft() * ratio, source.size() * ratio));
    painter.setClipping(false);
    painter.setPen(QPen(Qt::gray, 1));
    painter.drawPath(frame);
}

} // namespace qx::richtext
