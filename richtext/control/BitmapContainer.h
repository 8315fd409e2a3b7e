#pragma once
// Bitmaps kept under names, for the pictures a document names instead of
// holding them (named pictures and emoticons). A control that links to a
// container forgets it when the container goes away.
#include <QImage>
#include <QObject>
#include <QString>
#include <utility>
#include <vector>

namespace qx::richtext {

class TQxBitmapContainer : public QObject {
    Q_OBJECT
public:
    explicit TQxBitmapContainer(QObject *AParent = nullptr) : QObject(AParent) {}

    // A second bitmap of the same name is kept too; lookups find the first.
    void Add(const QString &AName, const QImage &ABitmap);
    void Clear() { FItems.clear(); }
    int Count() const { return int(FItems.size()); }
    // The first bitmap whose name matches without regard to letter case; a
    // null image when there is none.
    QImage FindBitmap(const QString &AName) const;
    bool Contains(const QString &AName) const;

private:
    std::vector<std::pair<QString, QImage>> FItems;
};

} // namespace qx::richtext
