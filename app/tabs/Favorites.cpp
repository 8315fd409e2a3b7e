/*
 * Builds and fills three favorites trees (documents, pictures, spreadsheets) from two tables in
 * the root folder: Favorites.cds holds the favorites and Groups.cds the groups. FormCreate opens
 * the favorites table. FormShow then calls OpenDataFile3, which rebuilds the group combo and the
 * top-level group nodes of every tree, and then AddFavoritestoGroups, which hangs each favorite
 * under the group node of the same name in the tree that matches its record type ("D", "P" or
 * "S"). A double click hands the focused favorite's path to the organizer in mode "E". The Delete
 * key removes the matching record, saves the file and rebuilds the trees. Node icons are loaded
 * once per path and kept in BitmapContainer1.
 */
#include "app/tabs/Favorites.h"

#include "app/BitmapContainer.h"
#include "app/FavoriteTables.h"
#include "app/Forms.h"
#include "app/Group1.h"
#include "app/Organize1.h"
#include "app/PictureView.h"
#include "app/ReadableTextColor.h"
#include "app/TabHost.h"
#include "platform/core/Error.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/imaging/PictureKinds.h"

#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace qx::app {

namespace {

// Stored under TagRole in column 0 of each node, so handlers can tell a group node from a favorite
// node.
constexpr int GroupTag = 0;
constexpr int FavoriteTag = 1;
constexpr int TagRole = Qt::UserRole;
constexpr int TreeIconSide = 32;
constexpr int TreeWidth = 300;

// A favorites tree: reports its key presses, as the favorites handle the
// Delete key themselves.
class FavoritesTree : public QTreeWidget {
public:
    // AKeyDown receives the key code of each Delete press the tree diverts.
    FavoritesTree(QWidget *AParent, std::function<void(int)> AKeyDown)
        : QTreeWidget(AParent), FKeyDown(std::move(AKeyDown))
    {
    }

    // 300 wide where the tab has room; narrower windows may squeeze it.
    QSize sizeHint() const override { return {TreeWidth, QTreeWidget::sizeHint().height()}; }

protected:
    // Only Delete is passed on, and accepted so the tree does no default handling of it. Every
    // other key keeps the normal tree behaviour.
    void keyPressEvent(QKeyEvent *AEvent) override
    {
        if (AEvent->key() == Qt::Key_Delete) {
            FKeyDown(AEvent->key());
            AEvent->accept();
            return;
        }
        QTreeWidget::keyPressEvent(AEvent);
    }

private:
    std::function<void(int)> FKeyDown;
};

// Reads one field of the dataset's current record as text.
QString stringOf(const dataset::ClientDataSet &ATable, const char *AField)
{
    return ATable.asString(QLatin1String(AField));
}

// Pairs each favorites tab with the record-type letter its rows carry in Favorites.cds. These are
// the same letters AddFavoritestoGroups and the Delete handlers use.
struct TabKind {
    TFavoriteTab tab;
    const char *recordType;
};

constexpr TabKind TabKinds[] = {
    {TFavoriteTab::Documents, "D"},
    {TFavoriteTab::Pictures, "P"},
    {TFavoriteTab::Spreadsheets, "S"},
};

} // namespace

// All tables, trees and buttons are made here. FControlsParent is their Qt parent until the host
// places them in a tab.
TFavorites::TFavorites(ITabHost &AHost, IFavoritesHost &AFavoritesHost, QWidget *AParent)
    : QObject(AParent), FHost(AHost), FFavoritesHost(AFavoritesHost), FControlsParent(AParent)
{
    setObjectName(QStringLiteral("Favorites"));
    BuildFavorites();
}

TFavorites::~TFavorites() = default;

// Makes the two tables with their field definitions, the icon cache, the three trees and the
// toolbar controls. Each tree and control is handed to FFavoritesHost for its tab.
void TFavorites::BuildFavorites()
{
    ClientDataSet1 = new dataset::ClientDataSet(this);
    ClientDataSet1->setObjectName(QStringLiteral("ClientDataSet1"));
    ClientDataSet1->setFieldDefs(FavoritesFields());
    ClientDataSet3 = new dataset::ClientDataSet(this);
    ClientDataSet3->setObjectName(QStringLiteral("ClientDataSet3"));
    ClientDataSet3->setFieldDefs(GroupsFields());

    BitmapContainer1 = new BitmapContainer(this);
    BitmapContainer1->setObjectName(QStringLiteral("BitmapContainer1"));

    // Member-function pointers let one builder wire each tree to its own Delete and double-click
    // handlers.
    const auto makeTree = [this](TFavoriteTab ATab, const char *AName, void (TFavorites::*AKeyDown)(int),
                                 void (TFavorites::*ADblClick)()) {
        auto *tree = new FavoritesTree(FControlsParent, [this, AKeyDown](int AKey) { (this->*AKeyDown)(AKey); });
        tree->setObjectName(QLatin1String(AName));
        tree->setColumnCount(3);
        tree->setHeaderLabels({QStringLiteral("Group Name"), QStringLiteral("Group Description"),
                               QStringLiteral("Last Updated")});
        tree->setColumnWidth(0, 100);
        tree->setColumnWidth(1, 150);
        tree->setColumnWidth(2, 100);
        tree->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        tree->setIconSize(QSize(TreeIconSide, TreeIconSide));
        // The clicked item is ignored; the handler reads the tree's current item instead.
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [this, ADblClick] { (this->*ADblClick)(); });
        FFavoritesHost.PlaceFavoritesTree(ATab, tree);
        return tree;
    };
    TreeView1 = makeTree(TFavoriteTab::Documents, "TreeView1", &TFavorites::TreeView1KeyDown,
                         &TFavorites::TreeView1DblClick);
    TreeView2 = makeTree(TFavoriteTab::Pictures, "TreeView2", &TFavorites::TreeView2KeyDown,
                         &TFavorites::TreeView2DblClick);
    TreeView4 = makeTree(TFavoriteTab::Spreadsheets, "TreeView4", &TFavorites::TreeView4KeyDown,
                         &TFavorites::TreeView4DblClick);
    // Hidden beside the picture tree, in the picture tab.
    Image4 = new PictureView(TreeView2->parentWidget());
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->hide();

    // Creates a tool button, stores it through AButton, connects it to AHandler and adds it to the
    // given tab's toolbar.
    const auto button = [this](TFavoriteTab ATab, QToolButton *&AButton, const char *AName, const char *ACaption,
                               const char *AHint, void (TFavorites::*AHandler)()) {
        AButton = new QToolButton(FControlsParent);
        AButton->setObjectName(QLatin1String(AName));
        AButton->setText(QLatin1String(ACaption));
        AButton->setToolTip(QLatin1String(AHint));
        connect(AButton, &QToolButton::clicked, this, AHandler);
        FFavoritesHost.AddToToolBar(ATab, AButton);
    };
    button(TFavoriteTab::Documents, DCGroupBtn, "DCGroupBtn", "Group", "Add and Maintain Groups for Favorites",
           &TFavorites::DCGroupBtnClick);
    button(TFavoriteTab::Documents, DCMaintBtn, "DCMaintBtn", "Favorite",
           "Add and Maintain Detail for Document File Favorites", &TFavorites::DCMaintBtnClick);
    // Every Group button shares DCGroupBtnClick, and the picture tab's Favorite button shares
    // DCMaintBtnClick. Only the spreadsheet Favorite button also preselects a group.
    button(TFavoriteTab::Pictures, CornerButton6, "CornerButton6", "Group", "Add and Maintain Groups",
           &TFavorites::DCGroupBtnClick);
    button(TFavoriteTab::Pictures, DFavorteBtn, "DFavorteBtn", "Favorite",
           "Add and Maintain Photos for Document File Favorites", &TFavorites::DCMaintBtnClick);
    CMBGROUP = new QComboBox(FControlsParent);
    CMBGROUP->setObjectName(QStringLiteral("CMBGROUP"));
    // As wide as its longest group name, with room to spare for the frame a
    // style sheet draws.
    CMBGROUP->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Room for at least 12 characters even before any group is listed.
    CMBGROUP->setMinimumContentsLength(12);
    FFavoritesHost.AddToToolBar(TFavoriteTab::Spreadsheets, CMBGROUP);
    button(TFavoriteTab::Spreadsheets, SPGroupBtn, "SPGroupBtn", "Group", "Add and Maintain Groups",
           &TFavorites::DCGroupBtnClick);
    button(TFavoriteTab::Spreadsheets, SFavorteBtn, "SFavorteBtn", "Favorite",
           "Add and Maintain Database Table or Spread Sheet for Document File Favorites",
           &TFavorites::SFavorteBtnClick);
}

// Mode "A" is set before the table opens; OpenNode switches it to "E".
void TFavorites::FormCreate()
{
    NODE_MODE = QStringLiteral("A");
    // The favorites table is opened once at creation, while the groups table is opened on each
    // show.
    OpenFavoritesFile();
}

void TFavorites::FormShow()
{
    // Groups must come first: AddFavoritestoGroups only attaches favorites to group nodes that
    // already exist, and it does not clear the trees itself.
    OpenDataFile3();
    AddFavoritestoGroups();
}

// The index on RecordType;Name makes the later walk visit rows grouped by type, then by name.
void TFavorites::OpenFavoritesFile()
{
    const TQuillexOptions &options = FHost.Options();
    ClientDataSet1->setFileName(options.ROOTPATH + options.FILE_DELIM + QStringLiteral("Favorites.cds"));
    try {
        ClientDataSet1->openOrCreate();
        ClientDataSet1->setIndexFieldNames(QStringLiteral("RecordType;Name"));
        ClientDataSet1->first();
    } catch (const Error &e) {
        // The damaged file stays as it is; the trees show no favorites.
        FFavoritesFault = e.message();
        // The message is also kept in FFavoritesFault, so AddFavoritestoGroups does not warn a
        // second time about the same fault.
        FHost.services().warningOk(TreeView1->window(), FFavoritesFault);
    }
}

// Opens Groups.cds if needed, then rebuilds the combo and the group nodes of all three trees,
// sorted by Name. An error is reported through ReportGroupsFault and stops the rebuild.
void TFavorites::OpenDataFile3()
{
    const TQuillexOptions &options = FHost.Options();
    try {
        // The table is shared with the windows that change it, so an open
        // one already holds what they wrote; it is read from the file only
        // when it is not open yet.
        if (!ClientDataSet3->active()) {
            ClientDataSet3->setFileName(options.ROOTPATH + options.FILE_DELIM + QStringLiteral("Groups.cds"));
            ClientDataSet3->openOrCreate();
        }
        ClientDataSet3->setIndexFieldNames(QStringLiteral("Name"));
    } catch (const Error &e) {
        ReportGroupsFault(TreeView1->window(), e.message());
        return;
    }
    // An empty groups table leaves the combo and the trees as they are.
    if (ClientDataSet3->isEmpty())
        return;
    CMBGROUP->clear();
    // The grid font colour is stored as an RGBA value in the options.
    const QColor textColor = QColor::fromRgba(options.GRIDFONT_COLOR);
    for (QTreeWidget *tree : {TreeView1, TreeView2, TreeView4}) {
        tree->clear();
        SetReadableTextColor(tree, textColor);
    }
    // Each group is added to the combo and to all three trees, so every tree lists the same groups
    // in the same order.
    for (ClientDataSet3->first(); !ClientDataSet3->eof(); ClientDataSet3->next()) {
        const QString name = stringOf(*ClientDataSet3, "Name");
        const QString description = stringOf(*ClientDataSet3, "Description");
        const QString date = stringOf(*ClientDataSet3, "DateCreated");
        const QString icon = stringOf(*ClientDataSet3, "IconPath");
        CMBGROUP->addItem(name);
        AddDocumentGroupNode(name, description, date, icon);
        AddPictureGroupNode(name, description, date, icon);
        AddDatabaseGroupNode(name, description, date, icon);
    }
    // The first group is selected so the combo shows a choice after every rebuild.
    if (CMBGROUP->count() > 0)
        CMBGROUP->setCurrentIndex(0);
}

// Warns only when the message differs from the last one reported. For example, the same open error
// met on two shows yields one warning; a different error is shown and becomes the new last one.
void TFavorites::ReportGroupsFault(QWidget *AParent, const QString &AMessage)
{
    if (AMessage == FGroupsFault)
        return;
    FGroupsFault = AMessage;
    FHost.services().warningOk(AParent, AMessage);
}

// The names come from the combo, so they reflect the last rebuild or the last ListGroups call.
QStringList TFavorites::GroupNames() const
{
    QStringList names;
    for (int i = 0; i < CMBGROUP->count(); ++i)
        names << CMBGROUP->itemText(i);
    return names;
}

// Replaces the combo's entries with ANames and selects the first.
void TFavorites::ListGroups(const QStringList &ANames)
{
    CMBGROUP->clear();
    CMBGROUP->addItems(ANames);
    CMBGROUP->setCurrentIndex(0);
}

// Empty when no favorites tab is active or the active tab has no entry in TabKinds.
QString TFavorites::ActiveRecordType() const
{
    const std::optional<TFavoriteTab> active = FFavoritesHost.ActiveFavoriteTab();
    for (const TabKind &kind : TabKinds)
        if (active == kind.tab)
            return QLatin1String(kind.recordType);
    return {};
}

// An unknown record type gives an empty string instead of asking the host.
QString TFavorites::CurrentFileOf(const QString &ARecordType) const
{
    for (const TabKind &kind : TabKinds)
        if (ARecordType == QLatin1String(kind.recordType))
            return FFavoritesHost.CurrentFileOf(kind.tab);
    return {};
}

// Walks every favorite row and adds it to the tree of its type. Rows of any other type are
// skipped.
void TFavorites::AddFavoritestoGroups()
{
    try {
        // Shared with the organizer, so an open table holds what it wrote.
        if (!ClientDataSet1->active())
            ClientDataSet1->openOrCreate();
        ClientDataSet1->setIndexFieldNames(QStringLiteral("RecordType;Name"));
    } catch (const Error &e) {
        // A file still damaged as it was is not reported again at every
        // rebuild of the trees.
        if (e.message() != FFavoritesFault) {
            FFavoritesFault = e.message();
            FHost.services().warningOk(TreeView1->window(), FFavoritesFault);
        }
        return;
    }
    // Painting stays off while the trees fill, so nodes are not redrawn one at a time.
    for (QTreeWidget *tree : {TreeView1, TreeView2, TreeView4})
        tree->setUpdatesEnabled(false);
    for (ClientDataSet1->first(); !ClientDataSet1->eof(); ClientDataSet1->next()) {
        const QString type = stringOf(*ClientDataSet1, "RecordType");
        const QString group = stringOf(*ClientDataSet1, "Group");
        const QString name = stringOf(*ClientDataSet1, "Name");
        const QString path = stringOf(*ClientDataSet1, "Path");
        const QString updated = stringOf(*ClientDataSet1, "LastUpdated");
        const QString icon = stringOf(*ClientDataSet1, "IconPath");
        const QString description = stringOf(*ClientDataSet1, "Description");
        if (type == QLatin1String("D"))
            AddDocumentFavorite(group, name, path, updated, icon, description);
        else if (type == QLatin1String("P"))
            AddPictureFavorite(group, name, path, updated, icon, description);
        else if (type == QLatin1String("S"))
            AddDatabaseFavorite(group, name, path, updated, icon, description);
    }
    // Leaves the table's cursor on its first record for later users of the shared table.
    ClientDataSet1->first();
    for (QTreeWidget *tree : {TreeView1, TreeView2, TreeView4}) {
        tree->expandAll();
        tree->setUpdatesEnabled(true);
    }
}

// Adds a top-level group node tagged GroupTag. An empty creation date leaves column 2 blank.
void TFavorites::AddGroupNode(QTreeWidget *ATree, const QString &AName, const QString &ADescription,
                              const QString &ADateCreated, const QString &AIconPath)
{
    auto *node = new QTreeWidgetItem(ATree);
    node->setData(0, TagRole, GroupTag);
    node->setText(0, AName);
    node->setText(1, ADescription);
    if (!ADateCreated.isEmpty())
        node->setText(2, ADateCreated);
    SetNodeIcon(node, AIconPath);
}

// The group is found by a linear search over the top-level texts. With duplicate group names the
// first match takes the favorite.
void TFavorites::AddFavoriteNode(QTreeWidget *ATree, const QString &AGroup, const QString &APath,
                                 const QString &ALastUpdated, const QString &AIconPath, const QString &ADescription)
{
    QTreeWidgetItem *group = nullptr;
    for (int i = 0; i < ATree->topLevelItemCount() && !group; ++i)
        if (ATree->topLevelItem(i)->text(0) == AGroup)
            group = ATree->topLevelItem(i);
    if (!group)
        return; // its group is gone: the favorite stays in the file only
    auto *node = new QTreeWidgetItem(group);
    node->setData(0, TagRole, FavoriteTag);
    // Column 0 shows and holds the path: the double click and the Delete
    // key read it there.
    node->setText(0, APath);
    node->setText(1, ADescription);
    if (!ALastUpdated.isEmpty())
        node->setText(2, ALastUpdated);
    SetNodeIcon(node, AIconPath);
}

// An empty or missing icon path gives no icon and is not cached, so it is checked again at the
// next rebuild.
void TFavorites::SetNodeIcon(QTreeWidgetItem *ANode, const QString &AIconPath)
{
    if (AIconPath.isEmpty() || !QFileInfo::exists(AIconPath))
        return;
    // A negative result means the icon was just added. The code then relies on add having put it
    // last. For example, with 3 cached bitmaps the new one becomes index 4 - 1 = 3.
    int index = CacheTreeIcon(AIconPath);
    if (index < 0)
        index = BitmapContainer1->count() - 1;
    const QPixmap bitmap = BitmapContainer1->bitmap(index);
    if (!bitmap.isNull())
        ANode->setIcon(0, QIcon(bitmap));
}

// Returns the index of an icon already cached for APath. Otherwise it loads the picture, caches a
// 32 by 32 copy and returns -1.
int TFavorites::CacheTreeIcon(const QString &APath)
{
    if (const int index = BitmapContainer1->indexOf(APath); index >= 0)
        return index;
    QPixmap bitmap;
    try {
        const QImage picture = imaging::loadPicture(APath);
        // The full-size picture is also put into the hidden Image4.
        Image4->setBitmap(picture);
        bitmap = QPixmap::fromImage(
            picture.scaled(TreeIconSide, TreeIconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } catch (const Error &) {
        // Kept empty, so the file is not read again at each rebuild.
    }
    // A picture that fails to load is cached as a null pixmap, which SetNodeIcon then skips.
    BitmapContainer1->add(APath, bitmap);
    return -1;
}

void TFavorites::AddDocumentGroupNode(const QString &AName, const QString &ADescription, const QString &ADateCreated,
                                      const QString &AIconPath)
{
    AddGroupNode(TreeView1, AName, ADescription, ADateCreated, AIconPath);
}

void TFavorites::AddPictureGroupNode(const QString &AName, const QString &ADescription, const QString &ADateCreated,
                                     const QString &AIconPath)
{
    AddGroupNode(TreeView2, AName, ADescription, ADateCreated, AIconPath);
}

void TFavorites::AddDatabaseGroupNode(const QString &AName, const QString &ADescription, const QString &ADateCreated,
                                      const QString &AIconPath)
{
    AddGroupNode(TreeView4, AName, ADescription, ADateCreated, AIconPath);
}

// The name argument is dropped, because a favorite node shows its path, not its name.
void TFavorites::AddDocumentFavorite(const QString &AGroup, const QString &, const QString &APath,
                                     const QString &ALastUpdated, const QString &AIconPath, const QString &ADescription)
{
    AddFavoriteNode(TreeView1, AGroup, APath, ALastUpdated, AIconPath, ADescription);
}

void TFavorites::AddPictureFavorite(const QString &AGroup, const QString &, const QString &APath,
                                    const QString &ALastUpdated, const QString &AIconPath, const QString &ADescription)
{
    AddFavoriteNode(TreeView2, AGroup, APath, ALastUpdated, AIconPath, ADescription);
}

void TFavorites::AddDatabaseFavorite(const QString &AGroup, const QString &, const QString &APath,
                                     const QString &ALastUpdated, const QString &AIconPath, const QString &ADescription)
{
    AddFavoriteNode(TreeView4, AGroup, APath, ALastUpdated, AIconPath, ADescription);
}

// Does nothing when the groups window has not been created.
void TFavorites::DCGroupBtnClick()
{
    if (TGroup1 *groups = FHost.forms().Group1) {
        groups->show();
        groups->raise();
        groups->activateWindow();
    }
}

// Brings the organizer to the front. For a window that is already visible, show() does not re-run
// its show step, which is why FormShow is called directly.
void TFavorites::ShowOrganizer()
{
    if (TOrganize1 *organizer = FHost.forms().Organize1) {
        // Showing again runs its show step anew, for the new mode and path.
        if (organizer->isVisible())
            organizer->FormShow();
        organizer->show();
        organizer->raise();
        organizer->activateWindow();
    }
}

void TFavorites::DCMaintBtnClick()
{
    NODE_MODE = QStringLiteral("A");
    ShowOrganizer();
}

// The organizer gets the combo's current index, which is -1 when the combo is empty.
void TFavorites::SFavorteBtnClick()
{
    NODE_MODE = QStringLiteral("A");
    ShowOrganizer();
    if (TOrganize1 *organizer = FHost.forms().Organize1)
        organizer->SelectGroup(CMBGROUP->currentIndex());
}

// Empty unless the current node is a favorite node. Group nodes and an empty tree give no path.
QString TFavorites::FocusedFavoritePath(QTreeWidget *ATree) const
{
    const QTreeWidgetItem *node = ATree->currentItem();
    if (ATree->topLevelItemCount() == 0 || !node || node->data(0, TagRole).toInt() != FavoriteTag)
        return {};
    return node->text(0);
}

// NODE_PATH and NODE_MODE are set before ShowOrganizer, so the organizer's show step sees the
// chosen favorite. Only then does the host open the file.
void TFavorites::OpenNode(QTreeWidget *ATree, TFavoriteTab ATab)
{
    const QString path = FocusedFavoritePath(ATree);
    if (path.isEmpty() || !FFavoritesHost.MayOpenFavorite(ATab))
        return;
    NODE_PATH = path;
    NODE_MODE = QStringLiteral("E");
    ShowOrganizer();
    FFavoritesHost.OpenFavorite(ATab, path);
}

void TFavorites::TreeView1DblClick()
{
    OpenNode(TreeView1, TFavoriteTab::Documents);
}

void TFavorites::TreeView2DblClick()
{
    OpenNode(TreeView2, TFavoriteTab::Pictures);
}

void TFavorites::TreeView4DblClick()
{
    OpenNode(TreeView4, TFavoriteTab::Spreadsheets);
}

// When AFavoritesOnly is false, any current node may be chosen, and its column-0 text is looked up
// as a path.
void TFavorites::DeleteFavoriteNode(QTreeWidget *ATree, const QString &ARecordType, bool AFavoritesOnly)
{
    const QTreeWidgetItem *node = ATree->currentItem();
    if (!node || (AFavoritesOnly && node->data(0, TagRole).toInt() != FavoriteTag))
        return;
    const QString path = node->text(0);
    desktop::DesktopServices &services = FHost.services();
    if (services.warningYesNo(ATree->window(), QStringLiteral("Do You want to Delete this File - ") + path
                                                   + QStringLiteral(" from Favorites ?"))
        == desktop::Answer::No)
        return;
    // If the table is not open, nothing is deleted even after the user confirms.
    if (!ClientDataSet1->active())
        return;
    try {
        // By path and kind: the same file may be a favorite of another tab.
        if (!ClientDataSet1->locate(QStringLiteral("Path;RecordType"), {path, ARecordType}))
            return;
        ClientDataSet1->deleteRecord();
        // The whole table is written back to its own file, so the deletion persists.
        ClientDataSet1->saveToFile(ClientDataSet1->fileName());
    } catch (const Error &e) {
        services.warningOk(ATree->window(), e.message());
        return;
    }
    // Both rebuild steps run in the same order as FormShow, because the group rebuild is what
    // clears the trees.
    OpenDataFile3();
    AddFavoritestoGroups();
}

// Only the document tree limits deletion to favorite nodes.
void TFavorites::TreeView1KeyDown(int AKey)
{
    if (AKey == Qt::Key_Delete)
        DeleteFavoriteNode(TreeView1, QStringLiteral("D"), true);
}

void TFavorites::TreeView2KeyDown(int AKey)
{
    if (AKey == Qt::Key_Delete)
        DeleteFavoriteNode(TreeView2, QStringLiteral("P"), false);
}

void TFavorites::TreeView4KeyDown(int AKey)
{
    if (AKey == Qt::Key_Delete)
        DeleteFavoriteNode(TreeView4, QStringLiteral("S"), false);
}

} // namespace qx::app
