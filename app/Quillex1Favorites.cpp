// The window's part of the favorites and groups (tabs/Favorites): where
// their trees and buttons go in the tabs, and the tabs' files they add and
// open; and the backup and restore of the data files.
#include "app/Quillex1.h"
#include "app/tabs/SpreadsheetsTab.h"

#include "app/PictureView.h"
#include "app/ToolStrip.h"
#include "app/tabs/DocumentsTab.h"
#include "app/tabs/DrawingsTab.h"
#include "app/tabs/Favorites.h"
#include "platform/core/Error.h"
#include "platform/dataset/ClientDataSet.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

namespace qx::app {

void TQuillex1::BuildFavorites()
{
    FFavorites = new TFavorites(*this, *this, this);
}

IFavoritesDialogHost &TQuillex1::FavoritesDialogHost()
{
    return *FFavorites;
}

void TQuillex1::PlaceFavoritesTree(TFavoriteTab ATab, QTreeWidget *ATree)
{
    switch (ATab) {
    case TFavoriteTab::Documents:
        FDocumentsTab->DCSplitter->insertWidget(0, ATree);
        FDocumentsTab->DCSplitter->setStretchFactor(0, 0);
        break;
    case TFavoriteTab::Pictures:
        FDrawingsTab->WorkArea()->insertWidget(0, ATree);
        break;
    case TFavoriteTab::Spreadsheets:
        FSpreadsheetsTab->SPFavoritesPanel->layout()->addWidget(ATree);
        break;
    }
}

void TQuillex1::AddToToolBar(TFavoriteTab ATab, QWidget *AControl)
{
    switch (ATab) {
    case TFavoriteTab::Documents:
        FDocumentsTab->DCToolBar->addWidget(AControl);
        break;
    case TFavoriteTab::Pictures:
        FDrawingsTab->ToolBar()->addWidget(AControl);
        break;
    case TFavoriteTab::Spreadsheets:
        FSpreadsheetsTab->SPToolBar->addWidget(AControl);
        break;
    }
}

std::optional<TFavoriteTab> TQuillex1::ActiveFavoriteTab() const
{
    const QWidget *tab = TabControl1->currentWidget();
    if (tab == TabDocuments)
        return TFavoriteTab::Documents;
    if (tab == TabDrawings)
        return TFavoriteTab::Pictures;
    if (tab == TabSprdShts)
        return TFavoriteTab::Spreadsheets;
    return std::nullopt;
}

QString TQuillex1::CurrentFileOf(TFavoriteTab ATab) const
{
    switch (ATab) {
    case TFavoriteTab::Documents:
        return FDocumentsTab->CurrentFile();
    case TFavoriteTab::Pictures:
        return FDrawingsTab->CurrentFile();
    case TFavoriteTab::Spreadsheets:
        return FSpreadsheetsTab->CurrentFile();
    }
    return {};
}

bool TQuillex1::MayOpenFavorite(TFavoriteTab ATab)
{
    switch (ATab) {
    case TFavoriteTab::Documents:
        return FDocumentsTab->MaySetAsideDocument();
    case TFavoriteTab::Pictures:
        return FDrawingsTab->MaySetAsidePicture();
    case TFavoriteTab::Spreadsheets:
        return true;
    }
    return false;
}

void TQuillex1::OpenFavorite(TFavoriteTab ATab, const QString &APath)
{
    switch (ATab) {
    case TFavoriteTab::Documents:
        // Read whole by its kind before the editor changes: a file that
        // cannot be read leaves the document as it was.
        FDocumentsTab->LoadDocument(APath);
        break;
    case TFavoriteTab::Pictures:
        FDrawingsTab->OpenPictureFile(APath);
        break;
    case TFavoriteTab::Spreadsheets:
        FSpreadsheetsTab->OpenDatabaseFile(APath);
        Label1->setText(APath);
        break;
    }
}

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

static std::vector<DataFile> dataFiles(TQuillex1 &AMain, TFavorites &AFavorites)
{
    return {
        {&AFavorites.FavoritesTable(), QStringLiteral("Favorites.cds"), QStringLiteral("Favorites.cds"), -1},
        {AMain.ClientDataSet7, QStringLiteral("Options.cds"), QStringLiteral("Options.CDS"), -1},
        {AMain.EMailAccountsTable(), QLatin1String(sharing::EMailCfgFileName), QStringLiteral("EMailCfg.CDS"),
         sharing::EMailFilePermissions},
        {AMain.EMailContactsTable(), QLatin1String(sharing::EMailAddrFileName), QStringLiteral("EMailAddr.CDS"),
         sharing::EMailFilePermissions},
        {AFavorites.GroupsTable(), QStringLiteral("Groups.cds"), QStringLiteral("Groups.CDS"), -1},
    };
}

bool TQuillex1::BackupDatabase()
{
    FBackupProblems.clear();
    for (const DataFile &f : dataFiles(*this, *FFavorites)) {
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
    for (const DataFile &f : dataFiles(*this, *FFavorites)) {
        const QString copy = findInAnyCase(WKFOLDER, f.copyName);
        if (copy.isEmpty())
            continue;
        // Written under the root folder's own name: on a file system that
        // tells letter cases apart, that is the file the next start reads.
        const QString root = ROOTPATH + FILE_DELIM + f.rootName;
        const bool favorites = f.table == &FFavorites->FavoritesTable();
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
            else if (favorites || f.table == FFavorites->GroupsTable())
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
        FFavorites->OpenDataFile3();
        FFavorites->AddFavoritestoGroups();
    }
    return FBackupProblems.isEmpty();
}

} // namespace qx::app
