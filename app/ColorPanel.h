#pragma once
// A compact colour picker for narrow panels: a field of saturation (across)
// and brightness (down) for the hue chosen on the strip beside it.
#include <QColor>
#include <QImage>
#include <QWidget>

namespace qx::app {

class ColorPanel : public QWidget {
    Q_OBJECT
public:
    explicit ColorPanel(const QColor &AInitial, QWidget *AParent = nullptr);

    QColor currentColor() const { return FColor; }
    // Reports the change when the colour differs.
    void setCurrentColor(const QColor &AColor);

    QSize sizeHint() const override { return QSize(190, 110); }
    QSize minimumSizeHint() const override { return QSize(120, 80); }

signals:
    void currentColorChanged(const QColor &AColor);

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;

private:
    QRect fieldRect() const;
    QRect stripRect() const;
    void pick(const QPoint &APoint);
    void choose(int AHue, int ASaturation, int AValue);

    QColor FColor;
    int FHue = 0;
    bool FOnStrip = false;
};

} // namespace qx::app
