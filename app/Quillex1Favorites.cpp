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
#include "app/tabs/DrawingsTab.h"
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
    FDrawingsTab->WorkArea()->insertWidget(0, TreeView2);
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
    button(FDrawingsTab->ToolBar(), CornerButton6, "CornerButton6", "Group", "Add and Maintain Groups", &TQuillex1::DCGroupBtnClick);
    button(FDrawingsTab->ToolBar(), DFavorteBtn, "DFavorteBtn", "Favorite", "Add and Maintain Photos for Document File Favorites",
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
    if (path.isEmpty() || !FDrawingsTab->MaySetAsidePicture())
        return;
    NODE_PATH = path;
    NODE_MODE = QStringLiteral("E");
    ShowOrganizer();
    FDrawingsTab->OpenPictureFile(path);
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

namespace qx::app {

namespace {

struct DataFile {
    dataset::ClientDataSet *table;
    QString rootName; // the name the program reads it by
    QString copyName; // the name of its copy in the backup folder
    int permissions;  // of the written copy, -1 for the default
};

// The file in AFolder named AName in any letter case; empty when none.
QString findInAnyCase(const QString &AFolder, const QString &AName)
{
    const QDir folder(AFolder);
    if (folder.exists(AName))
        return folder.filePath(AName);
    for (const QString &entry : folder.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(AName, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    return {};
}

QString replaceQuestion(const QString &AFile)
{
    return QStringLiteral("File: ") + AFile + QStringLiteral(" AlreadyExists. Do you want to Replace the File ?");
}

} // namespace

static std::vector<DataFile> dataFiles(TQuillex1 &AMain)
{
    return {
        {AMain.ClientDataSet1, QStringLiteral("Favorites.cds"), QStringLiteral("Favorites.cds"), -1},
        {AMain.ClientDataSet7, QStringLiteral("Options.cds"), QStringLiteral("Options.CDS"), -1},
        {AMain.EMailAccountsTable(), QLatin1String(sharing::EMailCfgFileName), QStringLiteral("EMailCfg.CDS"),
         sharing::EMailFilePermissions},
        {AMain.EMailContactsTable(), QLatin1String(sharing::EMailAddrFileName), QStringLiteral("EMailAddr.CDS"),
         sharing::EMailFilePermissions},
        {AMain.ClientDataSet3, QStringLiteral("Groups.cds"), QStringLiteral("Groups.CDS"), -1},
    };
}

bool TQuillex1::BackupDatabase()
{
    FBackupProblems.clear();
    for (const DataFile &f : dataFiles(*this)) {
        const QString copy = WKFOLDER + FILE_DELIM + f.copyName;
        if (QFileInfo::exists(copy) && services().warningYesNo(this, replaceQuestion(copy)) == desktop::Answer::No)
            continue;
        const QString root = ROOTPATH + FILE_DELIM + f.rootName;
        try {
            if (f.table->active()) {
                // The table's current content; it stays bound to the root file.
                f.table->saveToFile(copy);
            } else {
                // A table the program holds closed is copied from its file,
                // or as an empty table when it has none yet.
                dataset::ClientDataSet scratch;
                scratch.setFieldDefs(f.table->fieldDefs());
                scratch.setFilePermissions(f.permissions);
                if (QFileInfo::exists(root))
                    scratch.loadFromFile(root);
                else
                    scratch.createDataSet();
                scratch.saveToFile(copy);
            }
        } catch (const Error &e) {
            FBackupProblems << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(copy), e.message());
        }
    }
    return FBackupProblems.isEmpty();
}

bool TQuillex1::RestoreDatabase()
{
    FBackupProblems.clear();
    bool restoredOptions = false;
    bool restoredTrees = false;
    for (const DataFile &f : dataFiles(*this)) {
        const QString copy = findInAnyCase(WKFOLDER, f.copyName);
        if (copy.isEmpty())
            continue;
        // Written under the root folder's own name: on a file system that
        // tells letter cases apart, that is the file the next start reads.
        const QString root = ROOTPATH + FILE_DELIM + f.rootName;
        const bool favorites = f.table == ClientDataSet1;
        if (!QFileInfo::exists(root) && !favorites)
            continue;
        if (QFileInfo::exists(root) && services().warningYesNo(this, replaceQuestion(root)) == desktop::Answer::No)
            continue;
        try {
            // Read whole and checked against the table's fields before the
            // root file is replaced; a foreign or damaged copy changes nothing.
            dataset::ClientDataSet ClientDataSet4;
            ClientDataSet4.setFieldDefs(f.table->fieldDefs());
            ClientDataSet4.setFilePermissions(f.permissions);
            ClientDataSet4.loadFromFile(copy);
            // The program's open table takes the restored content too.
            ClientDataSet4.saveToFile(root);
            if (f.table == ClientDataSet7)
                restoredOptions = true;
            else if (favorites || f.table == ClientDataSet3)
                restoredTrees = true;
        } catch (const Error &e) {
            FBackupProblems << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(copy), e.message());
        }
    }
    // What the program holds in memory follows the restored files, so that
    // its closing write cannot put the old values back.
    if (restoredOptions)
        LoadOptionsFile();
    if (restoredTrees) {
        OpenDataFile3();
        AddFavoritestoGroups();
    }
    return FBackupProblems.isEmpty();
}

} // namespace qx::app
