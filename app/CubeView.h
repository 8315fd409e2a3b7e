#pragma once
// A cube turning about its vertical axis, every face covered with one
// picture, drawn in software: each visible face is the picture mapped onto
// the face's projected corners (QTransform::quadToQuad).
#include <QImage>
#include <QWidget>

namespace qx::app {

class CubeView : public QWidget {
    Q_OBJECT
public:
    explicit CubeView(QWidget *AParent = nullptr);

    void setTexture(const QImage &ATexture);
    const QImage &texture() const { return FTexture; }
    // The turn about the vertical axis, in degrees.
    void setAngle(double ADegrees);
    double angle() const { return FAngle; }

    // The picture the cube wears until the user picks another.
    static QImage DefaultTexture();

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    QImage FTexture;
    double FAngle = 0;
};

} // namespace qx::app
