#pragma once
// The "Spread Sheets" tab: a viewer, nothing here writes to the file it
// shows. At most one grid shows at a time: Grid1 a client-dataset file, Grid2
// a database table, GridExl1 a workbook sheet.
#include "app/TabHost.h"

#include "platform/database/DatabaseSettings.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QFontComboBox;
class QTableView;
class QToolButton;

namespace qx::dataset {
class ClientDataSet;
class DataNavigator;
}
namespace qx::database {
class Database;
class DatabaseOpener;
class TableModel;
}
namespace qx::workbook {
class Workbook;
}

namespace qx::app {

class ColorPanel;
class GridNavigator;
class ISpreadsheetsTabHost;
class ToolStrip;

class TSpreadsheetsTab : public QWidget {
    Q_OBJECT
public:
    TSpreadsheetsTab(ITabHost &AHost, ISpreadsheetsTabHost &ATabHost, QWidget *AParent = nullptr);
    ~TSpreadsheetsTab() override;

    // The file the tab shows (empty before the first open).
    const QString &CurrentFile() const { return CURR_DATABASE; }
    // The options record's grid lines and text colour (after it is read or
    // changed).
    void ApplyGridOptions();
    // The tab's part of the window's creation: no file is shown.
    void FormCreate();

    ToolStrip *SPToolBar = nullptr; // favorites adds CMBGROUP, SPGroupBtn and SFavorteBtn
    QWidget *SPFavoritesPanel = nullptr; // room for TreeView4, left of the grids
    QToolButton *SPOpenBtn = nullptr;
    QToolButton *SPSaveBtn = nullptr;
    QToolButton *SPPrintBtn = nullptr;
    QComboBox *CMBDATATBL = nullptr;
    QToolButton *ToolBarColorPicker2 = nullptr;
    ColorPanel *ToolBarColorPanel2 = nullptr; // the colour picker's drop-down
    QComboBox *ToolBarFontSizePicker2 = nullptr;
    QFontComboBox *ToolBarFontNamePicker2 = nullptr;
    QToolButton *SPSendBtn = nullptr;
    QToolButton *SPHelpBtn = nullptr;
    QWidget *SPGridArea = nullptr; // the grid shown fills it
    QTableView *Grid1 = nullptr;
    QTableView *Grid2 = nullptr;
    QTableView *GridExl1 = nullptr;
    dataset::DataNavigator *BindNavigator1 = nullptr;
    GridNavigator *BindNavigator2 = nullptr;
    // The opened client-dataset file, read without a file name so that
    // nothing is ever written back to it.
    std::unique_ptr<dataset::ClientDataSet> ClientDataSet2;
    std::unique_ptr<database::Database> FDConnection1; // the opened database
    std::unique_ptr<database::TableModel> FDTable1;    // its table in Grid2
    std::unique_ptr<workbook::Workbook> FWorkbook;     // the opened workbook
    // Opens the tab's databases; made from Quillex.ini at the first open
    // when the program has not set one (tests put fakes and settings here).
    std::unique_ptr<database::DatabaseOpener> SPDatabaseOpener;

    void SPOpenBtnClick();
    void OpenDatabaseFile(const QString &APath);
    void CMBDATATBLChange();
    void SPSaveBtnClick();
    void SPPrintBtnClick();
    void SPSendBtnClick();
    void SPHelpBtnClick();
    void ToolBarColorPicker2ColorSelected(TAlphaColor AColor);
    void ToolBarFontNamePicker2FontNameSelected(const QString &AName);
    void ToolBarFontSizePicker2FontSizeSelected(int ASize);
    // The settings of the database viewer from Quillex.ini.
    database::DatabaseSettings DatabaseViewerSettings() const;

private:
    void OpenClientDataSetFile(const QString &APath);
    void OpenWorkbookFile(const QString &APath);
    void OpenDatabaseTables(const QString &APath);
    // The tab's file changes to APath: the status, the current file, the
    // table chooser; the previous source is let go.
    void BeginSpreadsheetSource(const QString &APath, const QStringList &ATables);
    // Shows ATable of the open database in Grid2; false (after telling the
    // user) when it cannot be read.
    bool ShowDatabaseTable(const QString &ATable);
    void ShowSpreadsheetGrid(QTableView *AGrid); // nullptr: none
    void ApplyGridFont(QTableView *AGrid);
    void SetColumnWidths(QTableView *AGrid, int AWidth);
    // Runs AWork off the window's thread behind a busy indicator, and
    // raises what it raised.
    void RunSpreadsheetWork(const QString &AText, const std::function<void()> &AWork);
    void PrintWorkbookGrid();

    ITabHost &FHost;
    ISpreadsheetsTabHost &FTabHost;
    QString CURR_DATABASE;
    bool FSpreadsheetBusy = false; // an open or a table change is under way
};

} // namespace qx::app
