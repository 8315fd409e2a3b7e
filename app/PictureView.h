#pragma once
// A picture control: holds one bitmap and shows it at its own size from the
// top left corner (Original), stretched over the control (Stretch) or fitted
// into it with its proportions (Fit), at a display scale. Pointer positions
// are reported in bitmap pixels, whatever the wrap mode and scale, and a
// rubber band can be drawn over the picture without touching the bitmap.
#include <QImage>
#include <QPen>
#include <QTransform>
#include <QWidget>

namespace qx::app {

class PictureView : public QWidget {
    Q_OBJECT
public:
    enum class WrapMode { Original, Stretch, Fit };
    enum class BandShape { None, Rectangle, RoundedRectangle, Ellipse };

    explicit PictureView(QWidget *AParent = nullptr);

    const QImage &bitmap() const { return FBitmap; }
    void setBitmap(const QImage &ABitmap);
    bool hasBitmap() const { return !FBitmap.isNull(); }

    WrapMode wrapMode() const { return FWrapMode; }
    void setWrapMode(WrapMode AMode);

    // The control's own size, before the display scale; the widget takes
    // that size times the scale. Controls placed by a layout keep scale 1.
    void setControlSize(const QSize &ASize);
    double displayScale() const { return FScale; }
    void setDisplayScale(double AScale);

    // Where the bitmap pixel under AViewPoint lies (not clamped to the bitmap).
    QPointF toBitmap(const QPointF &AViewPoint) const;
    // From bitmap pixels to the widget's own coordinates.
    QTransform bitmapToView() const;

    // The rubber band of a drag, in bitmap pixels and drawn with APen as the
    // bitmap would be drawn on; only the area it covers is repainted.
    void setBand(BandShape AShape, const QRectF &ARect, const QPen &APen, qreal ARadius = 0);
    void clearBand() { setBand(BandShape::None, {}, {}); }
    BandShape bandShape() const { return FBandShape; }
    QRectF bandRect() const { return FBandRect; }

    QSize sizeHint() const override;

signals:
    // Positions in bitmap pixels. A release is reported only after its press,
    // and a click is a press and release without a drag between them.
    void mouseDown(Qt::MouseButton AButton, QPointF APoint);
    void mouseMove(QPointF APoint);
    void mouseUp(Qt::MouseButton AButton, QPointF APoint);
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *AEvent) override;

private:
    QRect bandArea() const;
    void applySize();

    QImage FBitmap;
    WrapMode FWrapMode = WrapMode::Original;
    QSize FControlSize;
    double FScale = 1.0;
    BandShape FBandShape = BandShape::None;
    QRectF FBandRect;
    QPen FBandPen;
    qreal FBandRadius = 0;
    bool FPressed = false;
    bool FDragged = false;
    QPointF FPressAt;
};

// APicture in a format painters draw on: 32-bit, with alpha only when it has
// transparency. Pictures read from files (palettes, gray, 16-bit) come
// through here before anything draws on them. Raises qx::Error when there
// is not enough memory for the copy.
QImage paintablePicture(const QImage &APicture);

// What to tell the user when opening the picture AFileName failed with
// AReason: the reason, after the file's name when it does not give it.
QString pictureFileMessage(const QString &AFileName, const QString &AReason);

} // namespace qx::app
