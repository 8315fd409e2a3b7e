#pragma once
// A picture control of the sharing tab: holds one bitmap and shows it fitted
// into the control with its proportions kept; a click is reported, so an
// icon image can act as a button.
#include <QImage>
#include <QWidget>

namespace qx::app {

class PhotoBox : public QWidget {
    Q_OBJECT
public:
    explicit PhotoBox(QWidget *AParent = nullptr);

    const QImage &bitmap() const { return FBitmap; }
    void setBitmap(const QImage &ABitmap);
    bool hasBitmap() const { return !FBitmap.isNull(); }

    QSize sizeHint() const override { return {160, 120}; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;

private:
    QImage FBitmap;
};

} // namespace qx::app
