#pragma once
// A hidden store of small pictures that controls show by index (the drawing
// tools' toggle icons: 0 off, 1 on).
#include <QList>
#include <QPixmap>
#include <QWidget>

namespace qx::app {

class IconList : public QWidget {
    Q_OBJECT
public:
    explicit IconList(QWidget *AParent = nullptr);

    int count() const { return int(FIcons.size()); }
    // A null pixmap for an index outside the list.
    QPixmap icon(int AIndex) const;
    void add(const QPixmap &AIcon) { FIcons.append(AIcon); }

private:
    QList<QPixmap> FIcons;
};

} // namespace qx::app
