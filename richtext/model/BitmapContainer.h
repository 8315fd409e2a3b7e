#pragma once
// Bitmaps kept under names, for pictures that a document or a markup names
// instead of holding them: the editor control's named pictures and
// emoticons, the HTML reader's and the PDF export's pictures. A holder that
// links to a container keeps a QPointer, so it forgets one that goes away.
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
