// The window's part of the favorites and groups (tabs/Favorites): where
// their trees and buttons go in the tabs, and the tabs' files they add and
// open.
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

// Each tab pointer must already be set before the favorites call back into PlaceFavoritesTree or
// AddToToolBar, since both dereference the tab pointers without a check.
void TQuillex1::BuildFavorites()
{
    FFavorites = new TFavorites(*this, *this, this);
}

IFavoritesDialogHost &TQuillex1::FavoritesDialogHost()
{
    return *FFavorites;
}

// The tree goes first in each tab. In the document splitter, stretch factor 0 lets the tree keep
// its width on resize while the other panes take the extra space. In the drawings work area it is
// inserted with no stretch set. In the spreadsheet tab it is appended to the favorites panel's
// layout.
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

// Any page other than the three work tabs, such as the sharing tab, gives nullopt, so callers
// treat it as having no favorites.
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
    // Reached only for a value outside the three enumerators.
    return {};
}

// A spreadsheet may always be replaced. The document and picture tabs each decide whether their
// current work may be set aside first.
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

// Of the three branches, only the spreadsheet one writes APath into the status label.
void TQuillex1::OpenFavorite(TFavoriteTab ATab, const QString &APath)
{
    switch (ATab) {
    case TFavoriteTab::Documents:
        // As the Open button opens it: read whole by its kind before the
        // editor changes, a PDF by its conversion.
        FDocumentsTab->OpenDocumentFile(APath);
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

// Forwards to FFavorites, which stays null until BuildFavorites has run.
void TQuillex1::OpenDataFile3()
{
    FFavorites->OpenDataFile3();
}

void TQuillex1::AddFavoritestoGroups()
{
    FFavorites->AddFavoritestoGroups();
}

} // namespace qx::app
