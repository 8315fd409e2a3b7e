/*
 * Draws a textured cube in software. paintEvent turns the eight corners of a cube with half edge 1
 * about y by FAngle and tilts them 20 degrees about x. It projects them with a perspective divide
 * from a camera 5 units out on z, drops faces turned away, sorts the rest back to front and maps
 * the texture onto each with quadToQuad. setTexture and setAngle only store their value and
 * repaint; the default picture is painted once at construction.
 */
#include "app/CubeView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPolygonF>
#include <QRadialGradient>
#include <QVector3D>

#include <algorithm>
#include <array>
#include <cmath>

namespace qx::app {

namespace {

constexpr double kTiltDegrees = 20;   // seen a little from above
constexpr double kCameraDistance = 5; // in half edges of the cube

struct Face {
    // This corner order sets how the picture sits on the face and makes the normal computed in
    // paintEvent point outwards.
    std::array<int, 4> corners; // top left, top right, bottom right, bottom left as seen from outside
};

// Corners of a cube with half edge 1; index bits: x (1), y (2), z (4).
QVector3D corner(int AIndex)
{
    // For example, index 6 has the y and z bits set, giving (-1, 1, 1).
    return {AIndex & 1 ? 1.f : -1.f, AIndex & 2 ? 1.f : -1.f, AIndex & 4 ? 1.f : -1.f};
}

constexpr Face kFaces[] = {
    {{6, 7, 5, 4}}, // front  (z = +1)
    {{3, 2, 0, 1}}, // back   (z = -1)
    {{2, 6, 4, 0}}, // left   (x = -1)
    {{7, 3, 1, 5}}, // right  (x = +1)
    {{2, 3, 7, 6}}, // top    (y = +1)
    {{4, 5, 1, 0}}, // bottom (y = -1)
};

} // namespace

CubeView::CubeView(QWidget *AParent) : QWidget(AParent), FTexture(DefaultTexture()) {}

QImage CubeView::DefaultTexture()
{
    QImage picture(256, 256, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 256);
    sky.setColorAt(0, QColor(40, 90, 170));
    sky.setColorAt(0.65, QColor(150, 200, 240));
    // Stops 0.01 apart make a sharp horizon between sky and ground.
    sky.setColorAt(0.66, QColor(40, 120, 60));
    sky.setColorAt(1, QColor(20, 70, 30));
    p.fillRect(picture.rect(), sky);
    QRadialGradient sun(QPointF(180, 70), 36);
    sun.setColorAt(0, QColor(255, 250, 210));
    sun.setColorAt(1, QColor(255, 200, 60));
    p.setBrush(sun);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(180, 70), 34, 34);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(34);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRect(0, 180, 256, 60), Qt::AlignCenter, QStringLiteral("Quillex"));
    return picture;
}

void CubeView::setTexture(const QImage &ATexture)
{
    // The texture is converted once here, so each paint draws the same format.
    FTexture = ATexture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    update();
}

void CubeView::setAngle(double ADegrees)
{
    FAngle = ADegrees;
    update();
}

void CubeView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    // A null texture, for example from a failed conversion, leaves the widget blank.
    if (FTexture.isNull())
        return;

    const double turn = FAngle * M_PI / 180;
    const double tilt = kTiltDegrees * M_PI / 180;
    std::array<QVector3D, 8> points;
    for (int i = 0; i < 8; ++i) {
        const QVector3D c = corner(i);
        // Turn about y, then tilt about x towards the viewer.
        const double x = c.x() * std::cos(turn) + c.z() * std::sin(turn);
        const double z1 = -c.x() * std::sin(turn) + c.z() * std::cos(turn);
        const double y = c.y() * std::cos(tilt) - z1 * std::sin(tilt);
        const double z = c.y() * std::sin(tilt) + z1 * std::cos(tilt);
        points[size_t(i)] = QVector3D(float(x), float(y), float(z));
    }
    // At z = 0 the factor is scale/5, so a corner at x = 1 lands 0.28 of the smaller side from the
    // centre.
    const double scale = std::min(width(), height()) * 1.4;
    const QPointF centre(width() / 2.0, height() / 2.0);
    const auto project = [&](const QVector3D &AP) {
        // Corner depths stay within about ±1.73, so the divisor stays above 3 and never reaches
        // zero.
        const double f = scale / (kCameraDistance - AP.z());
        return QPointF(centre.x() + AP.x() * f, centre.y() - AP.y() * f);
    };

    struct Visible {
        double depth;
        QPolygonF quad;
    };
    std::vector<Visible> visible;
    const QVector3D camera(0, 0, float(kCameraDistance));
    for (const Face &face : kFaces) {
        const QVector3D a = points[size_t(face.corners[0])];
        const QVector3D b = points[size_t(face.corners[1])];
        const QVector3D d = points[size_t(face.corners[3])];
        // For the front face, a = (-1,1,1), b = (1,1,1) and d = (-1,-1,1), so the cross of
        // (0,-2,0) and (2,0,0) is (0,0,4), which points out along +z.
        const QVector3D normal = QVector3D::crossProduct(d - a, b - a); // outwards
        QVector3D mid;
        for (int c : face.corners)
            mid += points[size_t(c)] / 4;
        // Testing against the line from the face centre to the camera, not just the z axis, culls
        // correctly under perspective.
        if (QVector3D::dotProduct(normal, camera - mid) <= 0)
            continue;
        QPolygonF quad;
        for (int c : face.corners)
            quad << project(points[size_t(c)]);
        visible.push_back({mid.z(), quad});
    }
    // Smaller z is farther from the camera, so farther faces are drawn first and nearer ones cover
    // them.
    std::sort(visible.begin(), visible.end(), [](const Visible &l, const Visible &r) { return l.depth < r.depth; });

    const double w = FTexture.width();
    const double h = FTexture.height();
    const QPolygonF source({QPointF(0, 0), QPointF(w, 0), QPointF(w, h), QPointF(0, h)});
    for (const Visible &face : visible) {
        QTransform map;
        // A face seen edge-on projects to a degenerate quad, has no mapping and is skipped.
        if (!QTransform::quadToQuad(source, face.quad, map))
            continue;
        painter.setTransform(map);
        painter.drawImage(QPointF(0, 0), FTexture);
    }
}

} // namespace qx::app
