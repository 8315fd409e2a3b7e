// Favorites and groups: Favorites.cds and Groups.cds, and the three trees.
#include "app/Quillex1.h"
#include "app/tabs/SpreadsheetsTab.h"

#include "app/BitmapContainer.h"
#include "app/DocumentReader.h"
#include "app/FavoriteTables.h"
#include "app/Forms.h"
#include "app/Group1.h"
#include "app/Organize1.h"
#include "app/PictureView.h"
#include "app/ToolStrip.h"
#include "platform/core/Error.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/imaging/PictureKinds.h"
#include "app/tabs/DocumentsTab.h"
#include "richtext/control/RichEditor.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace qx::app {

namespace {

constexpr int GroupTag = 0;
constexpr int FavoriteTag = 1;
constexpr int TagRole = Qt::UserRole;
constexpr int TreeIconSide = 32;
constexpr int TreeWidth = 300;

// A favorites tree: reports its key presses, as the main window handles
// the Delete key itself.
class FavoritesTree : public QTreeWidget {
public:
    FavoritesTree(QWidget *AParent, std::function<void(int)> AKeyDown)
        : QTreeWidget(AParent), FKeyDown(std::move(AKeyDown))
    {
    }

    // 300 wide where the tab has room; narrower windows may squeeze it.
    QSize sizeHint() const override { return {TreeWidth, QTreeWidget::sizeHint().height()}; }

protected:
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

// The sub-layout of ALayout (or ALayout itself) that holds AWidget.
QBoxLayout *layoutHolding(QLayout *ALayout, QWidget *AWidget)
{
    if (!ALayout)
        return nullptr;
    if (ALayout->indexOf(AWidget) >= 0)
        return qobject_cast<QBoxLayout *>(ALayout);
    for (int i = 0; i < ALayout->count(); ++i)
        if (QBoxLayout *found = layoutHolding(ALayout->itemAt(i)->layout(), AWidget))
            return found;
    return nullptr;
}

QString stringOf(const dataset::ClientDataSet &ATable, const char *AField)
{
    return ATable.asString(QLatin1String(AField));
}

} // namespace

void TQuillex1::BuildFavorites()
{
    ClientDataSet1 = new dataset::ClientDataSet(this);
    ClientDataSet1->setObjectName(QStringLiteral("ClientDataSet1"));
    ClientDataSet1->setFieldDefs(FavoritesFields());
    ClientDataSet3 = new dataset::ClientDataSet(this);
    ClientDataSet3->setObjectName(QStringLiteral("ClientDataSet3"));
    ClientDataSet3->setFieldDefs(GroupsFields());

    BitmapContainer1 = new BitmapContainer(this);
    BitmapContainer1->setObjectName(QStringLiteral("BitmapContainer1"));
    Image4 = new PictureView(TabDrawings);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->hide();

    const auto makeTree = [this](QWidget *AParent, const char *AName, void (TQuillex1::*AKeyDown)(int),
                                 void (TQuillex1::*ADblClick)()) {
        auto *tree = new FavoritesTree(AParent, [this, AKeyDown](int AKey) { (this->*AKeyDown)(AKey); });
        tree->setObjectName(QLatin1String(AName));
        tree->setColumnCount(3);
        tree->setHeaderLabels({QStringLiteral("Group Name"), QStringLiteral("Group Description"),
                               QStringLiteral("Last Updated")});
        tree->setColumnWidth(0, 100);
        tree->setColumnWidth(1, 150);
        tree->setColumnWidth(2, 100);
        tree->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        tree->setIconSize(QSize(TreeIconSide, TreeIconSide));
        connect(tree, &QTreeWidget::itemDoubleClicked, this, [this, ADblClick] { (this->*ADblClick)(); });
        return tree;
    };
    TreeView1 = makeTree(FDocumentsTab->DCSplitter, "TreeView1", &TQuillex1::TreeView1KeyDown, &TQuillex1::TreeView1DblClick);
    FDocumentsTab->DCSplitter->insertWidget(0, TreeView1);
    FDocumentsTab->DCSplitter->setStretchFactor(0, 0);
    TreeView2 = makeTree(TabDrawings, "TreeView2", &TQuillex1::TreeView2KeyDown, &TQuillex1::TreeView2DblClick);
    if (QBoxLayout *work = layoutHolding(TabDrawings->layout(), Image1))
        work->insertWidget(0, TreeView2);
    TreeView4 = makeTree(FSpreadsheetsTab->SPFavoritesPanel, "TreeView4", &TQuillex1::TreeView4KeyDown, &TQuillex1::TreeView4DblClick);
    FSpreadsheetsTab->SPFavoritesPanel->layout()->addWidget(TreeView4);

    const auto button = [this](auto *ABar, QToolButton *&AButton, const char *AName, const char *ACaption,
                               const char *AHint, void (TQuillex1::*AHandler)()) {
        AButton = new QToolButton(ABar);
        AButton->setObjectName(QLatin1String(AName));
        AButton->setText(QLatin1String(ACaption));
        AButton->setToolTip(QLatin1String(AHint));
        ABar->addWidget(AButton);
        connect(AButton, &QToolButton::clicked, this, AHandler);
    };
    if (QToolBar *documentBar = FDocumentsTab->DCToolBar) {
        button(documentBar, DCGroupBtn, "DCGroupBtn", "Group", "Add and Maintain Groups for Favorites",
               &TQuillex1::DCGroupBtnClick);
        button(documentBar, DCMaintBtn, "DCMaintBtn", "Favorite", "Add and Maintain Detail for Document File Favorites",
               &TQuillex1::DCMaintBtnClick);
    }
    button(DToolBar, CornerButton6, "CornerButton6", "Group", "Add and Maintain Groups", &TQuillex1::DCGroupBtnClick);
    button(DToolBar, DFavorteBtn, "DFavorteBtn", "Favorite", "Add and Maintain Photos for Document File Favorites",
           &TQuillex1::DCMaintBtnClick);
    CMBGROUP = new QComboBox(FSpreadsheetsTab->SPToolBar);
    CMBGROUP->setObjectName(QStringLiteral("CMBGROUP"));
    // As wide as its longest group name, with room to spare for the frame a
    // style sheet draws.
    CMBGROUP->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    CMBGROUP->setMinimumContentsLength(12);
    FSpreadsheetsTab->SPToolBar->addWidget(CMBGROUP);
    button(FSpreadsheetsTab->SPToolBar, SPGroupBtn, "SPGroupBtn", "Group", "Add and Maintain Groups", &TQuillex1::DCGroupBtnClick);
    button(FSpreadsheetsTab->SPToolBar, SFavorteBtn, "SFavorteBtn", "Favorite",
           "Add and Maintain Database Table or Spread Sheet for Document File Favorites",
           &TQuillex1::SFavorteBtnClick);
}

void TQuillex1::OpenFavoritesFile()
{
    ClientDataSet1->setFileName(ROOTPATH + FILE_DELIM + QStringLiteral("Favorites.cds"));
    try {
        ClientDataSet1->openOrCreate();
        ClientDataSet1->setIndexFieldNames(QStringLiteral("RecordType;Name"));
        ClientDataSet1->first();
    } catch (const Error &e) {
        // The damaged file stays as it is; the trees show no favorites.
        FFavoritesFault = e.message();
        services().warningOk(this, FFavoritesFault);
    }
}

void TQuillex1::OpenDataFile3()
{
    try {
        // The table is shared with the windows that change it, so an open
        // one already holds what they wrote; it is read from the file only
        // when it is not open yet.
        if (!ClientDataSet3->active()) {
            ClientDataSet3->setFileName(ROOTPATH + FILE_DELIM + QStringLiteral("Groups.cds"));
            ClientDataSet3->openOrCreate();
        }
        ClientDataSet3->setIndexFieldNames(QStringLiteral("Name"));
    } catch (const Error &e) {
        ReportGroupsFault(this, e.message());
        return;
    }
    if (ClientDataSet3->isEmpty())
        return;
    CMBGROUP->clear();
    const QColor textColor = QColor::fromRgba(GRIDFONT_COLOR);
    for (QTreeWidget *tree : {TreeView1, TreeView2, TreeView4}) {
        tree->clear();
        QPalette palette = tree->palette();
        palette.setColor(QPalette::Text, textColor);
        tree->setPalette(palette);
    }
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
    if (CMBGROUP->count() > 0)
        CMBGROUP->setCurrentIndex(0);
}

void TQuillex1::ReportGroupsFault(QWidget *AParent, const QString &AMessage)
{
    if (AMessage == FGroupsFault)
        return;
    FGroupsFault = AMessage;
    services().warningOk(AParent, AMessage);
}

void TQuillex1::AddFavoritestoGroups()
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
            services().warningOk(this, FFavoritesFault);
        }
        return;
    }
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
    ClientDataSet1->first();
    for (QTreeWidget *tree : {TreeView1, TreeView2, TreeView4}) {
        tree->expandAll();
        tree->setUpdatesEnabled(true);
    }
}

void TQuillex1::AddGroupNode(QTreeWidget *ATree, const QString &AName, const QString &ADescription,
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

void TQuillex1::AddFavoriteNode(QTreeWidget *ATree, const QString &AGroup, const QString &APath,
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

void TQuillex1::SetNodeIcon(QTreeWidgetItem *ANode, const QString &AIconPath)
{
    if (AIconPath.isEmpty() || !QFileInfo::exists(AIconPath))
        return;
    int index = CacheTreeIcon(AIconPath);
    if (index < 0)
        index = BitmapContainer1->count() - 1;
    const QPixmap bitmap = BitmapContainer1->bitmap(index);
    if (!bitmap.isNull())
        ANode->setIcon(0, QIcon(bitmap));
}

int TQuillex1::CacheTreeIcon(const QString &APath)
{
    if (const int index = BitmapContainer1->indexOf(APath); index >= 0)
        return index;
    QPixmap bitmap;
    try {
        const QImage picture = imaging::loadPicture(APath);
        Image4->setBitmap(picture);
        bitmap = QPixmap::fromImage(
            picture.scaled(TreeIconSide, TreeIconSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    } catch (const Error &) {
        // Kept empty, so the file is not read again at each rebuild.
    }
    BitmapContainer1->add(APath, bitmap);
    return -1;
}

void TQuillex1::AddDocumentGroupNode(const QString &AName, const QString &ADescription, const QString &ADateCreated,
                                     const QString &AIconPath)
{
    AddGroupNode(TreeView1, AName, ADescription, ADateCreated, AIconPath);
}

void TQuillex1::AddPictureGroupNode(const QString &AName, const QString &ADescription, const QString &ADateCreated,
                                    const QString &AIconPath)
{
    AddGroupNode(TreeView2, AName, ADescription, ADateCreated, AIconPath);
}

void TQuillex1::AddDatabaseGroupNode(const QString &AName, const QString &ADescription, const QString &ADateCreated,
                                     const QString &AIconPath)
{
    AddGroupNode(TreeView4, AName, ADescription, ADateCreated, AIconPath);
}

void TQuillex1::AddDocumentFavorite(const QString &AGroup, const QString &, const QString &APath,
                                    const QString &ALastUpdated, const QString &AIconPath, const QString &ADescription)
{
    AddFavoriteNode(TreeView1, AGroup, APath, ALastUpdated, AIconPath, ADescription);
}

void TQuillex1::AddPictureFavorite(const QString &AGroup, const QString &, const QString &APath,
                                   const QString &ALastUpdated, const QString &AIconPath, const QString &ADescription)
{
    AddFavoriteNode(TreeView2, AGroup, APath, ALastUpdated, AIconPath, ADescription);
}

void TQuillex1::AddDatabaseFavorite(const QString &AGroup, const QString &, const QString &APath,
                                    const QString &ALastUpdated, const QString &AIconPath, const QString &ADescription)
{
    AddFavoriteNode(TreeView4, AGroup, APath, ALastUpdated, AIconPath, ADescription);
}

void TQuillex1::DCGroupBtnClick()
{
    if (TGroup1 *groups = FForms.Group1) {
        groups->show();
        groups->raise();
        groups->activateWindow();
    }
}

void TQuillex1::ShowOrganizer()
{
    if (TOrganize1 *organizer = FForms.Organize1) {
        // Showing again runs its show step anew, for the new mode and path.
        if (organizer->isVisible())
            organizer->FormShow();
        organizer->show();
        organizer->raise();
        organizer->activateWindow();
    }
}

void TQuillex1::DCMaintBtnClick()
{
    NODE_MODE = QStringLiteral("A");
    ShowOrganizer();
}

void TQuillex1::SFavorteBtnClick()
{
    NODE_MODE = QStringLiteral("A");
    ShowOrganizer();
    if (TOrganize1 *organizer = FForms.Organize1)
        organizer->SelectGroup(CMBGROUP->currentIndex());
}

QString TQuillex1::FocusedFavoritePath(QTreeWidget *ATree) const
{
    const QTreeWidgetItem *node = ATree->currentItem();
    if (ATree->topLevelItemCount() == 0 || !node || node->data(0, TagRole).toInt() != FavoriteTag)
        return {};
    return node->text(0);
}

void TQuillex1::TreeView1DblClick()
{
    const QString path = FocusedFavoritePath(TreeView1);
    if (path.isEmpty() || !FDocumentsTab->MaySetAsideDocument())
        return;
    NODE_PATH = path;
    NODE_MODE = QStringLiteral("E");
    ShowOrganizer();
    // Read whole by its kind before the editor changes: a file that cannot
    // be read leaves the document as it was.
    FDocumentsTab->LoadDocument(path);
}

void TQuillex1::TreeView2DblClick()
{
    const QString path = FocusedFavoritePath(TreeView2);
    if (path.isEmpty() || !MaySetAsidePicture())
        return;
    NODE_PATH = path;
    NODE_MODE = QStringLiteral("E");
    ShowOrganizer();
    const std::optional<QImage> picture = LoadPictureOrWarn(path);
    if (!picture)
        return;
    Image1->setBitmap(*picture);
    Label1->setText(path.trimmed());
    SetCurrentPicture();
    PictureIsNow(path.trimmed());
}

void TQuillex1::TreeView4DblClick()
{
    const QString path = FocusedFavoritePath(TreeView4);
    if (path.isEmpty())
        return;
    NODE_PATH = path;
    NODE_MODE = QStringLiteral("E");
    ShowOrganizer();
    FSpreadsheetsTab->OpenDatabaseFile(path);
    Label1->setText(path);
}

void TQuillex1::DeleteFavoriteNode(QTreeWidget *ATree, const QString &ARecordType, bool AFavoritesOnly)
{
    const QTreeWidgetItem *node = ATree->currentItem();
    if (!node || (AFavoritesOnly && node->data(0, TagRole).toInt() != FavoriteTag))
        return;
    const QString path = node->text(0);
    if (services().warningYesNo(this, QStringLiteral("Do You want to Delete this File - ") + path
                                          + QStringLiteral(" from Favorites ?"))
        == desktop::Answer::No)
        return;
    if (!ClientDataSet1->active())
        return;
    try {
        // By path and kind: the same file may be a favorite of another tab.
        if (!ClientDataSet1->locate(QStringLiteral("Path;RecordType"), {path, ARecordType}))
            return;
        ClientDataSet1->deleteRecord();
        ClientDataSet1->saveToFile(ClientDataSet1->fileName());
    } catch (const Error &e) {
        services().warningOk(this, e.message());
        return;
    }
    OpenDataFile3();
    AddFavoritestoGroups();
}

void TQuillex1::TreeView1KeyDown(int AKey)
{
    if (AKey == Qt::Key_Delete)
        DeleteFavoriteNode(TreeView1, QStringLiteral("D"), true);
}

void TQuillex1::TreeView2KeyDown(int AKey)
{
    if (AKey == Qt::Key_Delete)
        DeleteFavoriteNode(TreeView2, QStringLiteral("P"), false);
}

void TQuillex1::TreeView4KeyDown(int AKey)
{
    if (AKey == Qt::Key_Delete)
        DeleteFavoriteNode(TreeView4, QStringLiteral("S"), false);
}

} // namespace qx::app
