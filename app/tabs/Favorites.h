#pragma once
// Favorites and groups: Favorites.cds and Groups.cds, the three favorites
// trees of the document, picture and spreadsheet tabs, the group chooser
// and the Group and Favorite buttons of those tabs. The organizer and the
// group window open cursors of their own on the same files and reach the
// rest through IFavoritesDialogHost.
#include "app/tabs/FavoritesDialogHost.h"
#include "app/tabs/FavoritesHost.h"

#include <QObject>
#include <QString>

class QComboBox;
class QWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qx::app {

class BitmapContainer;
class ITabHost;
class PictureView;

class TFavorites : public QObject, public IFavoritesDialogHost {
    Q_OBJECT
public:
    // Makes the tables, and the trees and buttons as children of AParent
    // (the window), then hands those to the tabs.
    TFavorites(ITabHost &AHost, IFavoritesHost &AFavoritesHost, QWidget *AParent);
    ~TFavorites() override;

    // The window's creation: opens Favorites.cds; its show: builds the trees.
    void FormCreate();
    void FormShow();

    // The tables on the two files, which the backup copies.
    dataset::ClientDataSet *GroupsTable() const { return ClientDataSet3; }

    // IFavoritesDialogHost
    dataset::ClientDataSet &FavoritesTable() override { return *ClientDataSet1; }
    void OpenDataFile3() override;
    void AddFavoritestoGroups() override;
    void ReportGroupsFault(QWidget *AParent, const QString &AMessage) override;
    QStringList GroupNames() const override;
    void ListGroups(const QStringList &ANames) override;
    QString NodeMode() const override { return NODE_MODE; }
    QString NodePath() const override { return NODE_PATH; }
    QString ActiveRecordType() const override;
    QString CurrentFileOf(const QString &ARecordType) const override;

    // The favorites trees of the document, picture and spreadsheet tabs.
    QTreeWidget *TreeView1 = nullptr;
    QTreeWidget *TreeView2 = nullptr;
    QTreeWidget *TreeView4 = nullptr;
    QComboBox *CMBGROUP = nullptr; // the groups, in name order (spreadsheet tab)
    QToolButton *DCGroupBtn = nullptr;
    QToolButton *CornerButton6 = nullptr;
    QToolButton *SPGroupBtn = nullptr;
    QToolButton *DCMaintBtn = nullptr;
    QToolButton *DFavorteBtn = nullptr;
    QToolButton *SFavorteBtn = nullptr;
    // The trees' icons, by picture path, kept for the whole run; Image4 is
    // the hidden picture they are loaded through.
    BitmapContainer *BitmapContainer1 = nullptr;
    PictureView *Image4 = nullptr;

    void DCGroupBtnClick();
    void DCMaintBtnClick();
    void SFavorteBtnClick();
    void TreeView1DblClick();
    void TreeView2DblClick();
    void TreeView4DblClick();
    void TreeView1KeyDown(int AKey);
    void TreeView2KeyDown(int AKey);
    void TreeView4KeyDown(int AKey);

private:
    // The index of APath's icon in BitmapContainer1; -1 when it was added
    // just now (the last item). An unreadable picture gets an empty icon.
    int CacheTreeIcon(const QString &APath);
    void AddDocumentGroupNode(const QString &AName, const QString &ADescription, const QString &ADateCreated,
                              const QString &AIconPath);
    void AddPictureGroupNode(const QString &AName, const QString &ADescription, const QString &ADateCreated,
                             const QString &AIconPath);
    void AddDatabaseGroupNode(const QString &AName, const QString &ADescription, const QString &ADateCreated,
                              const QString &AIconPath);
    void AddDocumentFavorite(const QString &AGroup, const QString &AName, const QString &APath,
                             const QString &ALastUpdated, const QString &AIconPath, const QString &ADescription);
    void AddPictureFavorite(const QString &AGroup, const QString &AName, const QString &APath,
                            const QString &ALastUpdated, const QString &AIconPath, const QString &ADescription);
    void AddDatabaseFavorite(const QString &AGroup, const QString &AName, const QString &APath,
                             const QString &ALastUpdated, const QString &AIconPath, const QString &ADescription);
    void OpenFavoritesFile();
    void BuildFavorites();
    void AddGroupNode(QTreeWidget *ATree, const QString &AName, const QString &ADescription,
                      const QString &ADateCreated, const QString &AIconPath);
    void AddFavoriteNode(QTreeWidget *ATree, const QString &AGroup, const QString &APath,
                         const QString &ALastUpdated, const QString &AIconPath, const QString &ADescription);
    void SetNodeIcon(QTreeWidgetItem *ANode, const QString &AIconPath);
    // The focused node of ATree when it is a favorite (tag 1): its path.
    QString FocusedFavoritePath(QTreeWidget *ATree) const;
    void ShowOrganizer();
    // The double click on ATree: opens its focused favorite in ATab and
    // shows it in the organizer.
    void OpenNode(QTreeWidget *ATree, TFavoriteTab ATab);
    void DeleteFavoriteNode(QTreeWidget *ATree, const QString &ARecordType, bool AFavoritesOnly);

    ITabHost &FHost;
    IFavoritesHost &FFavoritesHost;
    QWidget *FControlsParent;
    // One shared table per file: the organizer and the group window open
    // cursors of their own on the same files.
    dataset::ClientDataSet *ClientDataSet1 = nullptr; // Favorites.cds, index "RecordType;Name"
    dataset::ClientDataSet *ClientDataSet3 = nullptr; // Groups.cds, index "Name"
    QString FFavoritesFault; // why Favorites.cds did not open, once told to the user
    QString FGroupsFault;    // why Groups.cds did not open, once told to the user
    QString NODE_MODE = QStringLiteral("A");
    QString NODE_PATH;
};

} // namespace qx::app
