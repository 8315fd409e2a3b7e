#pragma once
// Named small pictures kept for the whole run: the favorites trees' icons,
// looked up by the path of the picture they were made from.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPixmap>

namespace qx::app {

class BitmapContainer : public QObject {
    Q_OBJECT
public:
    explicit BitmapContainer(QObject *AParent = nullptr) : QObject(AParent) {}

    int count() const { return int(FBitmaps.size()); }
    // -1 when no item has that name.
    int indexOf(const QString &AName) const { return FIndex.value(AName, -1); }
    // A null pixmap for an index outside the container.
    QPixmap bitmap(int AIndex) const { return AIndex >= 0 && AIndex < count() ? FBitmaps.at(AIndex) : QPixmap(); }
    void add(const QString &AName, const QPixmap &ABitmap)
    {
        FIndex.insert(AName, count());
        FBitmaps.append(ABitmap);
    }

private:
    QHash<QString, int> FIndex;
    QList<QPixmap> FBitmaps;
};

} // namespace qx::app
