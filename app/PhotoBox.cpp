/*
 * Holds one image and paints it centred and scaled to fit the control with its proportions kept; a
 * left-button release inside the control emits clicked.
 */
#include "app/PhotoBox.h"

#include <QMouseEvent>
#include <QPainter>

namespace qx::app {

PhotoBox::PhotoBox(QWidget *AParent) : QWidget(AParent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void PhotoBox::setBitmap(const QImage &ABitmap)
{
    FBitmap = ABitmap;
    update();
}

void PhotoBox::paintEvent(QPaintEvent *)
{
    if (FBitmap.isNull() || width() < 1 || height() < 1)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fitted = FBitmap.size().scaled(size(), Qt::KeepAspectRatio);
    // For example, 400x300 in a 200x200 control scales to 200x150 and starts 25 pixels down.
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, FBitmap);
}

void PhotoBox::mouseReleaseEvent(QMouseEvent *AEvent)
{
    // A release outside the control emits nothing, so a click can be dropped by dragging away.
    if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(AEvent);
}

} // namespace qx::app
