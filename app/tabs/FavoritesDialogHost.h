#pragma once
// What the organizer and the group window use of the favorites: the shared
// tables, the rebuild of the trees, the group chooser, and what the
// organizer is to show.
#include <QString>
#include <QStringList>

class QWidget;

namespace qx::dataset {
class ClientDataSet;
}

namespace qx::app {

class IFavoritesDialogHost {
public:
    virtual ~IFavoritesDialogHost() = default;

    // Favorites.cds as the main window holds it (closed when it could not be
    // read).
    virtual dataset::ClientDataSet &FavoritesTable() = 0;
    // Rebuild the trees from the files: the groups first, then the favorites.
    virtual void OpenDataFile3() = 0;
    virtual void AddFavoritestoGroups() = 0;
    // Tells the user why Groups.cds cannot be used, unless that was told
    // already: a file still refused for the same reason is not reported
    // again at every rebuild.
    virtual void ReportGroupsFault(QWidget *AParent, const QString &AMessage) = 0;
    // The spreadsheet tab's group chooser: its entries, and new ones (the
    // first selected).
    virtual QStringList GroupNames() const = 0;
    virtual void ListGroups(const QStringList &ANames) = 0;
    // What the organizer shows next: "A" adds the current file of the active
    // tab, "E" shows the favorite at NodePath.
    virtual QString NodeMode() const = 0;
    virtual QString NodePath() const = 0;
    // The record type of the active tab's favorites ("D", "P" or "S");
    // empty on a tab without favorites.
    virtual QString ActiveRecordType() const = 0;
    // The file open in the tab whose favorites are of ARecordType; empty
    // when it has none.
    virtual QString CurrentFileOf(const QString &ARecordType) const = 0;
};

} // namespace qx::app
