#pragma once
// The touch aids of the editor: the two selection points that hang at the
// ends of a selection and can be dragged, and the loupe that magnifies the
// text under a finger.
#include <QImage>
#include <QWidget>
#include <functional>

namespace qx::richtext {

class TQxSelectionPoint : public QWidget {
    Q_OBJECT
public:
    static constexpr int Size = 14;

    TQxSelectionPoint(QWidget *AParent, bool ALeft);

    // Puts the point's hanging spot at APoint (parent coordinates): the top
    // middle of the handle.
    void PlaceAt(const QPoint &APoint);

    // APoint in the parent's coordinates.
    std::function<void(const QPoint &APoint)> OnDrag;
    std::function<void()> OnRelease;

protected:
    void paintEvent(QPaintEvent *AEvent) override;
    void mousePressEvent(QMouseEvent *AEvent) override;
    void mouseMoveEvent(QMouseEvent *AEvent) override;
    void mouseReleaseEvent(QMouseEvent *AEvent) override;

private:
    bool FLeft;
    bool FDragging = false;
};

class TQxLoupe : public QWidget {
    Q_OBJECT
public:
    static constexpr int Width = 120;
    static constexpr int Height = 60;

    explicit TQxLoupe(QWidget *AParent);

    // Shows ASource around APoint magnified by AZoom, above the point.
    void ShowAt(const QImage &ASource, const QPoint &APoint, double AZoom);

protected:
    void paintEvent(QPaintEvent *AEvent) override;

private:
    QImage FSource;
    QPoint FPoint;
    double FZoom = 1;
};

} // namespace qx::richtext
