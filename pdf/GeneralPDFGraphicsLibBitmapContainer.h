#pragma once
// Pictures handed to the PDF core under names, so that mini-HTML can place a
// picture by name instead of carrying its bytes in the markup. An export
// fills one for the length of a save; nothing in it outlives the save.
#include <QImage>
#include <QObject>
#include <QString>

#include <utility>
#include <vector>

namespace qx::pdf {

class TQxBitmapContainer : public QObject {
    Q_OBJECT
public:
    explicit TQxBitmapContainer(QObject *AParent = nullptr) : QObject(AParent) {}

    // A second picture of the same name is kept too; lookups find the first.
    void Add(const QString &AName, const QImage &ABitmap);
    void Clear() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    // The first picture whose name matches without regard to letter case; a
    // null image when there is none.
    QImage FindBitmap(const QString &AName) const;

private:
    std::vector<std::pair<QString, QImage>> FItems;
};

} // namespace qx::pdf
