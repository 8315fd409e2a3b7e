// The "Spread Sheets" tab: database tables and workbook sheets in grids.
// The tab only views: files are read, never written. An open or a table
// change that fails is reported with the file and the table and leaves what
// was shown before; work that may take long (reading a workbook, copying a
// Firebird file) shows progress and keeps the window painted.
#include "app/tabs/SpreadsheetsTab.h"

#include "app/ColorPanel.h"
#include "app/DBLogin1.h"
#include "app/Forms.h"
#include "app/GridNavigator.h"
#include "app/GridPrint.h"
#include "app/PictureView.h"
#include "app/PrintFle1.h"
#include "app/ReadableTextColor.h"
#include "app/ToolStrip.h"
#include "app/tabs/SpreadsheetsTabHost.h"
#include "platform/core/Error.h"
#include "platform/core/SafeFile.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseOpener.h"
#include "platform/database/TableModel.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataNavigator.h"
#include "platform/dataset/TableModel.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/workbook/SheetModel.h"
#include "platform/workbook/Workbook.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QProgressDialog>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace qx::app {

namespace {

// Default row height of the grids' vertical headers; the font-size picker raises it for large
// text.
constexpr int ClientDataSetRowHeight = 25;
// Width each column gets right after a file, sheet or first table opens.
constexpr int OpenedColumnWidth = 180;
constexpr int ChangedColumnWidth = 150;
// GridExl1's default column width, used before SetColumnWidths sets every column to
// OpenedColumnWidth.
constexpr int SheetDefaultColumnWidth = 100;

// Draws the grid lines the options ask for: row lines, column lines, both or
// none (a table view draws both or none by itself).
class GridLinesDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Both, as designed, until an options file says otherwise.
    bool RowLines = true;
    // Read by paint on every cell; ApplyGridOptions copies HGRIDLINES_FLG and VGRIDLINES_FLG into
    // these for Grid1 and Grid2.
    bool ColumnLines = true;

    // Paints the cell normally, then draws its bottom edge as a row line and its right edge as a
    // column line in the palette's Mid colour. Each cell draws only those two edges, so
    // neighbouring cells make up the full grid. save and restore keep the pen from reaching the
    // next cell's painting.
    void paint(QPainter *APainter, const QStyleOptionViewItem &AOption, const QModelIndex &AIndex) const override
    {
        QStyledItemDelegate::paint(APainter, AOption, AIndex);
        if (!RowLines && !ColumnLines)
            return;
        APainter->save();
        APainter->setPen(AOption.palette.color(QPalette::Mid));
        const QRect r = AOption.rect;
        if (RowLines)
            APainter->drawLine(r.bottomLeft(), r.bottomRight());
        if (ColumnLines)
            APainter->drawLine(r.topRight(), r.bottomRight());
        APainter->restore();
    }
};

// Builds a read-only grid whose lines come from GridLinesDelegate rather than the view. The
// minimum section sizes of 1 and 0 let rows be short and let columns be set to width 0, which
// CMBDATATBLChange uses to hide binary columns. Each grid starts hidden until ShowSpreadsheetGrid
// picks it.
QTableView *makeGrid(QWidget *AParent, const char *AName)
{
    auto *grid = new QTableView(AParent);
    grid->setObjectName(QLatin1String(AName));
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setShowGrid(false);
    grid->setItemDelegate(new GridLinesDelegate(grid));
    grid->verticalHeader()->setDefaultSectionSize(ClientDataSetRowHeight);
    grid->verticalHeader()->setMinimumSectionSize(1);
    grid->horizontalHeader()->setMinimumSectionSize(0);
    grid->horizontalHeader()->setDefaultSectionSize(OpenedColumnWidth);
    grid->hide();
    return grid;
}

// The suffix after the last dot, upper-cased with its dot, so "Sales.xlsx" gives ".XLSX" and
// matching ignores case; a path without a suffix gives ".".
QString upperExtension(const QString &APath)
{
    return QLatin1Char('.') + QFileInfo(APath).suffix().toUpper();
}

} // namespace

// Builds the toolbar left to right in the order of the calls below, then the favourites panel and
// the grid area. The grids, the client dataset and the navigators exist before any file is opened.
TSpreadsheetsTab::TSpreadsheetsTab(ITabHost &AHost, ISpreadsheetsTabHost &ATabHost, QWidget *AParent)
    : QWidget(AParent), FHost(AHost), FTabHost(ATabHost)
{
    setObjectName(QStringLiteral("SpreadsheetsTab"));
    const TQuillexOptions &options = FHost.Options();
    auto *layout = new QVBoxLayout(this);
    SPToolBar = new ToolStrip(this);
    SPToolBar->setObjectName(QStringLiteral("SPToolBar"));
    const auto button = [this](QToolButton *&AButton, const char *AName, const char *ACaption, const char *AHint,
                               void (TSpreadsheetsTab::*AHandler)()) {
        AButton = new QToolButton(SPToolBar);
        AButton->setObjectName(QLatin1String(AName));
        AButton->setText(QLatin1String(ACaption));
        AButton->setToolTip(QLatin1String(AHint));
        SPToolBar->addWidget(AButton);
        connect(AButton, &QToolButton::clicked, this, AHandler);
    };
    button(SPOpenBtn, "SPOpenBtn", "Open", "Open Database File or Spread Sheet", &TSpreadsheetsTab::SPOpenBtnClick);
    button(SPSaveBtn, "SPSaveBtn", "Image",
           "Take screenshot of Table and Add to cursor location on RTE Document being edited.",
           &TSpreadsheetsTab::SPSaveBtnClick);
    button(SPPrintBtn, "SPPrintBtn", "Print", "Print Spread Sheet", &TSpreadsheetsTab::SPPrintBtnClick);

    CMBDATATBL = new QComboBox(SPToolBar);
    CMBDATATBL->setObjectName(QStringLiteral("CMBDATATBL"));
    CMBDATATBL->setMinimumContentsLength(16);
    SPToolBar->addWidget(CMBDATATBL);
    // Switching tables is ignored while an open or a sheet read is running. BeginSpreadsheetSource
    // also blocks this signal while it refills the list.
    connect(CMBDATATBL, &QComboBox::currentIndexChanged, this, [this] {
        if (!FSpreadsheetBusy)
            CMBDATATBLChange();
    });

    ToolBarColorPicker2 = new QToolButton(SPToolBar);
    ToolBarColorPicker2->setObjectName(QStringLiteral("ToolBarColorPicker2"));
    ToolBarColorPicker2->setText(QStringLiteral("Color"));
    ToolBarColorPicker2->setToolTip(QStringLiteral("Text colour of the grid"));
    ToolBarColorPicker2->setPopupMode(QToolButton::InstantPopup);
    auto *colorMenu = new QMenu(ToolBarColorPicker2);
    // The drop-down starts on the grid text colour kept in the options.
    ToolBarColorPanel2 = new ColorPanel(QColor::fromRgba(options.GRIDFONT_COLOR), colorMenu);
    ToolBarColorPanel2->setObjectName(QStringLiteral("ToolBarColorPanel2"));
    auto *colorAction = new QWidgetAction(colorMenu);
    colorAction->setDefaultWidget(ToolBarColorPanel2);
    colorMenu->addAction(colorAction);
    ToolBarColorPicker2->setMenu(colorMenu);
    SPToolBar->addWidget(ToolBarColorPicker2);
    connect(ToolBarColorPanel2, &ColorPanel::currentColorChanged, this,
            [this](const QColor &AColor) { ToolBarColorPicker2ColorSelected(AColor.rgba()); });

    ToolBarFontSizePicker2 = new QComboBox(SPToolBar);
    ToolBarFontSizePicker2->setObjectName(QStringLiteral("ToolBarFontSizePicker2"));
    ToolBarFontSizePicker2->setToolTip(QStringLiteral("Text size of the grid"));
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 36, 40, 48, 50, 60, 70, 72})
        ToolBarFontSizePicker2->addItem(QString::number(size), size);
    // The stored size is picked only if it is one of the sizes listed above.
    ToolBarFontSizePicker2->setCurrentText(QString::number(options.FONT_SIZE));
    // Room for two digits whatever a style sheet's frame takes.
    ToolBarFontSizePicker2->setMinimumContentsLength(4);
    ToolBarFontSizePicker2->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    SPToolBar->addWidget(ToolBarFontSizePicker2);
    // activated fires only on a user choice, so setting the size above saves nothing back to the
    // options.
    connect(ToolBarFontSizePicker2, &QComboBox::activated, this,
            [this](int AIndex) { ToolBarFontSizePicker2FontSizeSelected(ToolBarFontSizePicker2->itemData(AIndex).toInt()); });

    ToolBarFontNamePicker2 = new QFontComboBox(SPToolBar);
    ToolBarFontNamePicker2->setObjectName(QStringLiteral("ToolBarFontNamePicker2"));
    ToolBarFontNamePicker2->setToolTip(QStringLiteral("Font of the grid"));
    SPToolBar->addWidget(ToolBarFontNamePicker2);
    connect(ToolBarFontNamePicker2, &QFontComboBox::activated, this,
            [this] { ToolBarFontNamePicker2FontNameSelected(ToolBarFontNamePicker2->currentFont().family()); });

    button(SPSendBtn, "SPSendBtn", "Send", "Send Table to another Computer or Social Network",
           &TSpreadsheetsTab::SPSendBtnClick);
    button(SPHelpBtn, "SPHelpBtn", "Help", "Help with Quillex", &TSpreadsheetsTab::SPHelpBtnClick);
    layout->addWidget(SPToolBar);

    auto *work = new QHBoxLayout;
    SPFavoritesPanel = new QWidget(this);
    SPFavoritesPanel->setObjectName(QStringLiteral("SPFavoritesPanel"));
    auto *favorites = new QVBoxLayout(SPFavoritesPanel);
    favorites->setContentsMargins(0, 0, 0, 0);
    work->addWidget(SPFavoritesPanel);

    SPGridArea = new QWidget(this);
    SPGridArea->setObjectName(QStringLiteral("SPGridArea"));
    auto *area = new QVBoxLayout(SPGridArea);
    area->setContentsMargins(0, 0, 0, 0);
    Grid1 = makeGrid(SPGridArea, "Grid1");
    Grid2 = makeGrid(SPGridArea, "Grid2");
    GridExl1 = makeGrid(SPGridArea, "GridExl1");
    // The sheet grid keeps the view's own grid lines and stretches its last column to the edge.
    // ApplyGridOptions leaves this grid alone.
    GridExl1->horizontalHeader()->setDefaultSectionSize(SheetDefaultColumnWidth);
    GridExl1->horizontalHeader()->setStretchLastSection(true);
    GridExl1->setShowGrid(true);

    // Grid1 follows the cursor of the client dataset its navigator moves.
    ClientDataSet2 = std::make_unique<dataset::ClientDataSet>();
    ClientDataSet2->setObjectName(QStringLiteral("ClientDataSet2"));
    Grid1->setModel(new dataset::TableModel(*ClientDataSet2, Grid1));
    Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Moves Grid1's current row to the dataset's record when the navigator moves the cursor,
    // keeping the current column (column 0 if none). The row comparison here and in the handler
    // below stops each side from echoing the other's move back.
    connect(ClientDataSet2.get(), &dataset::ClientDataSet::currentChanged, this, [this] {
        const int row = ClientDataSet2->active() ? ClientDataSet2->recNo() : -1;
        if (row >= 0 && Grid1->currentIndex().row() != row) {
            Grid1->setCurrentIndex(Grid1->model()->index(row, std::max(Grid1->currentIndex().column(), 0)));
            Grid1->scrollTo(Grid1->currentIndex());
        }
    });
    connect(Grid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &ACurrent) {
                // The reverse direction: clicking a row moves the dataset cursor, only while a
                // file is loaded.
                if (ClientDataSet2->active() && ACurrent.isValid() && ACurrent.row() != ClientDataSet2->recNo())
                    ClientDataSet2->moveTo(ACurrent.row());
            });
    using Nav = dataset::DataNavigator;
    // Navigator for client-dataset files, bound straight to the dataset; BindNavigator2 below
    // works on Grid2 instead.
    BindNavigator1 = new Nav(*ClientDataSet2, Nav::First | Nav::Prior | Nav::Next | Nav::Last | Nav::Refresh,
                             SPGridArea);
    BindNavigator1->setObjectName(QStringLiteral("BindNavigator1"));
    BindNavigator1->hide();
    BindNavigator2 = new GridNavigator(*Grid2, SPGridArea);
    BindNavigator2->setObjectName(QStringLiteral("BindNavigator2"));
    BindNavigator2->hide();
    // Refresh rereads the open database table. A cancelled read stays silent and other errors are
    // shown; with no table open it does nothing.
    BindNavigator2->setRefresh([this] {
        if (!FDTable1)
            return;
        try {
            FDTable1->refresh();
        } catch (const database::QueryCancelled &) {
        } catch (const Error &e) {
            FHost.services().warningOk(this, e.message());
        }
    });

    // Navigators sit above the grids. All three grids take stretch 1, but only one is visible at a
    // time, so it gets all the space.
    area->addWidget(BindNavigator1);
    area->addWidget(BindNavigator2);
    area->addWidget(Grid1, 1);
    area->addWidget(Grid2, 1);
    area->addWidget(GridExl1, 1);
    work->addWidget(SPGridArea, 1);
    layout->addLayout(work, 1);
}

TSpreadsheetsTab::~TSpreadsheetsTab() = default;

void TSpreadsheetsTab::FormCreate()
{
    // No file is current, so printing and CurrentFile start empty.
    CURR_DATABASE.clear();
}

// Applies header behaviour, row selection, grid lines and text colour to Grid1 and Grid2. The
// dynamic_cast finds the GridLinesDelegate that makeGrid installed, and the viewport update
// repaints with the new line flags.
void TSpreadsheetsTab::ApplyGridOptions()
{
    const TQuillexOptions &options = FHost.Options();
    for (QTableView *grid : {Grid1, Grid2}) {
        if (!grid)
            continue;
        grid->setAlternatingRowColors(true);
        grid->horizontalHeader()->setSectionsMovable(true);
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
        grid->horizontalHeader()->setSectionsClickable(true);
        grid->horizontalHeader()->show();
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setTabKeyNavigation(true);
        if (auto *lines = dynamic_cast<GridLinesDelegate *>(grid->itemDelegate())) {
            lines->RowLines = options.HGRIDLINES_FLG;
            lines->ColumnLines = options.VGRIDLINES_FLG;
        }
        SetReadableTextColor(grid, QColor::fromRgba(options.GRIDFONT_COLOR));
        grid->viewport()->update();
    }
}

// Starts from DatabaseSettings' defaults and overrides only the keys present in the [Database]
// group. Missing keys keep the defaults.
database::DatabaseSettings TSpreadsheetsTab::DatabaseViewerSettings() const
{
    database::DatabaseSettings settings;
    const std::unique_ptr<QSettings> ini = FTabHost.ProgramSettings();
    ini->beginGroup(QStringLiteral("Database"));
    settings.firebirdUser = ini->value(QStringLiteral("FirebirdUser"), settings.firebirdUser).toString();
    settings.firebirdPassword = ini->value(QStringLiteral("FirebirdPassword"), settings.firebirdPassword).toString();
    ini->endGroup();
    return settings;
}

// ---- Opening ----

void TSpreadsheetsTab::SPOpenBtnClick()
{
    desktop::FileDialogOptions dialog;
    dialog.title = QStringLiteral("Open Database or Spread Sheet Files as Access, Excel, DataSnap, etc.");
    // Pairs of label and pattern separated by "|", with ";" between patterns in one entry.
    dialog.filter = QStringLiteral("DataSnap Files|*.cds|Access Files|*.mdb|SQLLite Files|*.sdb|Firebird Files|*.fdb|"
                                   "Excell Files|*.xls|All Database Files|*.cds;*.mdb;*.sdb;*.fdb;*.xls;*.xlsx");
    // A cancelled dialog ends here without changing what is shown.
    if (!FHost.services().openFileDialog(this, dialog))
        return;
    OpenDatabaseFile(dialog.fileName);
}

// Dispatches on the upper-cased extension: .CDS to the client dataset, .XLS or .XLSX to the
// workbook reader. Every other extension goes to the database opener, which decides whether it can
// read the file.
void TSpreadsheetsTab::OpenDatabaseFile(const QString &APath)
{
    // The open runs the event loop while it shows progress; a second open
    // meanwhile would replace what the first is building.
    if (FSpreadsheetBusy)
        return;
    FSpreadsheetBusy = true;
    const QString ext = upperExtension(APath);
    try {
        if (ext == QLatin1String(".CDS"))
            OpenClientDataSetFile(APath);
        else if (ext == QLatin1String(".XLS") || ext == QLatin1String(".XLSX"))
            OpenWorkbookFile(APath);
        else
            OpenDatabaseTables(APath);
    } catch (...) {
        // Clears the flag before passing the exception on, so one failure does not block every
        // later open.
        FSpreadsheetBusy = false;
        throw;
    }
    FSpreadsheetBusy = false;
}

// Order matters here. The grids drop their models before the table, connection and workbook behind
// them are destroyed. The old sheet model is owned by the local pointer until the function
// returns, after the view has let go of it. The signal blocker keeps refilling the chooser from
// starting a table change on a source that is half set up.
void TSpreadsheetsTab::BeginSpreadsheetSource(const QString &APath, const QStringList &ATables)
{
    BindNavigator1->hide();
    BindNavigator2->hide();
    FHost.ShowStatusText(APath);
    CURR_DATABASE = APath;
    ShowSpreadsheetGrid(nullptr);
    // The grids let go of their models before the sources behind them go.
    Grid2->setModel(nullptr);
    std::unique_ptr<QAbstractItemModel> sheet(GridExl1->model());
    GridExl1->setModel(nullptr);
    FDTable1.reset();
    FDConnection1.reset();
    FWorkbook.reset();
    if (ClientDataSet2->active())
        ClientDataSet2->close();
    const QSignalBlocker blocker(CMBDATATBL);
    CMBDATATBL->clear();
    CMBDATATBL->addItems(ATables);
    // The chooser starts on the first table or sheet, which is what each open shows first; an
    // empty list selects nothing.
    CMBDATATBL->setCurrentIndex(ATables.isEmpty() ? -1 : 0);
}

void TSpreadsheetsTab::ShowSpreadsheetGrid(QTableView *AGrid)
{
    // The grid shown takes the whole area; the layout gives it the room, so
    // nothing needs the window to be nudged into a relayout.
    for (QTableView *grid : {Grid1, Grid2, GridExl1})
        grid->setVisible(grid == AGrid);
}

// Keeps the grid's other font attributes and replaces only the family and point size from the
// options.
void TSpreadsheetsTab::ApplyGridFont(QTableView *AGrid)
{
    const TQuillexOptions &options = FHost.Options();
    QFont font = AGrid->font();
    font.setFamily(options.FONT_NAME);
    font.setPointSize(options.FONT_SIZE);
    AGrid->setFont(font);
    SetReadableTextColor(AGrid, QColor::fromRgba(options.GRIDFONT_COLOR));
}

void TSpreadsheetsTab::SetColumnWidths(QTableView *AGrid, int AWidth)
{
    // A grid without a model has no columns to size.
    if (!AGrid->model())
        return;
    for (int c = 0; c < AGrid->model()->columnCount(); ++c)
        AGrid->setColumnWidth(c, AWidth);
}

// The file is read twice. Only after the first read succeeds is the shown source let go and the
// file loaded into ClientDataSet2. Grid1 and BindNavigator1 are shown only if the second read
// succeeds.
void TSpreadsheetsTab::OpenClientDataSetFile(const QString &APath)
{
    // Read into a cursor of its own first: a file that cannot be read leaves
    // the grid as it was.
    dataset::ClientDataSet check;
    try {
        check.loadFromFile(APath);
    } catch (const Error &e) {
        FHost.services().warningOk(this, e.message());
        return;
    }
    check.close();
    BeginSpreadsheetSource(APath, {});
    try {
        ClientDataSet2->loadFromFile(APath);
    } catch (const Error &e) {
        FHost.services().warningOk(this, e.message());
        return;
    }
    ShowSpreadsheetGrid(Grid1);
    ApplyGridFont(Grid1);
    SetColumnWidths(Grid1, OpenedColumnWidth);
    BindNavigator1->show();
}

// AWork runs on a new thread while this thread runs a local event loop, so the window keeps
// painting. An exception from AWork is stored as an exception_ptr and rethrown here on the
// caller's thread. The connection is made before start, so a fast finish is not missed. wait makes
// sure the thread is over before failure is read and before the locals AWork refers to go away.
void TSpreadsheetsTab::RunSpreadsheetWork(const QString &AText, const std::function<void()> &AWork)
{
    std::exception_ptr failure;
    std::unique_ptr<QThread> worker(QThread::create([&AWork, &failure] {
        try {
            AWork();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    // A range of 0 to 0 makes a busy indicator with no cancel. It appears only if the work lasts
    // longer than 400 ms.
    QProgressDialog progress(AText, QString(), 0, 0, this);
    progress.setObjectName(QStringLiteral("SPProgress"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(400);
    progress.setCancelButton(nullptr);
    worker->start();
    loop.exec();
    worker->wait();
    if (failure)
        std::rethrow_exception(failure);
}

// All reading happens in the worker before anything shown changes: the sheet names and sheet 0. A
// workbook with no sheets is reported as unreadable. The book is stored only after
// BeginSpreadsheetSource, because that call resets FWorkbook.
void TSpreadsheetsTab::OpenWorkbookFile(const QString &APath)
{
    std::unique_ptr<workbook::Workbook> book;
    QStringList names;
    workbook::Sheet first;
    try {
        RunSpreadsheetWork(QStringLiteral("Reading %1").arg(QDir::toNativeSeparators(APath)), [&] {
            book = workbook::openWorkbook(APath);
            names = book->sheetNames();
            if (names.isEmpty())
                throw Error(workbook::cannotReadWorkbook(APath, QStringLiteral("it has no sheets.")), APath);
            first = book->readSheet(0);
        });
    } catch (const Error &e) {
        FHost.services().warningOk(this, e.message());
        return;
    }
    BeginSpreadsheetSource(APath, names);
    FWorkbook = std::move(book);
    GridExl1->setModel(new workbook::SheetModel(std::move(first), GridExl1));
    SetColumnWidths(GridExl1, OpenedColumnWidth);
    ShowSpreadsheetGrid(GridExl1);
}

void TSpreadsheetsTab::OpenDatabaseTables(const QString &APath)
{
    // Created once, on the first database open, unless one was set beforehand; later opens reuse
    // it.
    if (!SPDatabaseOpener)
        SPDatabaseOpener = std::make_unique<database::DatabaseOpener>(DatabaseViewerSettings());

    database::OpenHooks hooks;
    // Asks for a password in the login window; returning no value ends the open.
    hooks.signOn = [this](const QString &) -> std::optional<QString> {
        TDBLogin1 *login = FHost.forms().DBLogin1;
        if (!login)
            return std::nullopt;
        FHost.services().execModal(*login);
        // Cancel, or closing the window, ends the open without a word.
        if (login->CANCEL_FLG || login->result() != QDialog::Accepted)
            return std::nullopt;
        return login->PASSWORD;
    };
    std::unique_ptr<QProgressDialog> copying;
    // The copy dialog is created on the first progress call and scaled to 0–1000. For example, 300
    // of 1200 bytes sets 250. A total of 0 shows it full.
    hooks.progress = [this, &copying, &APath](qint64 ADone, qint64 ATotal) {
        if (!copying) {
            copying = std::make_unique<QProgressDialog>(
                QStringLiteral("Preparing %1").arg(QDir::toNativeSeparators(APath)), QString(), 0, 1000, this);
            copying->setObjectName(QStringLiteral("SPProgress"));
            copying->setWindowModality(Qt::ApplicationModal);
            copying->setCancelButton(nullptr);
            copying->setMinimumDuration(0);
            copying->setAutoClose(false);
            copying->setAutoReset(false);
            copying->show();
        }
        // A modal progress dialog runs the event loop as it moves.
        copying->setValue(ATotal > 0 ? int(ADone * 1000 / ATotal) : 1000);
    };
    // A read that runs long (a heavy or endless view) shows itself and can
    // be stopped; the database keeps these for its life.
    auto reading = std::make_shared<std::unique_ptr<QProgressDialog>>();
    hooks.queryWaiting = [this, reading](const QString &ATable) {
        if (!*reading) {
            *reading = std::make_unique<QProgressDialog>(
                ATable.isEmpty() ? QStringLiteral("Reading the table names") : QStringLiteral("Reading %1").arg(ATable),
                QStringLiteral("Cancel"), 0, 0, this);
            QProgressDialog &dialog = **reading;
            dialog.setObjectName(QStringLiteral("SPReadProgress"));
            dialog.setWindowModality(Qt::ApplicationModal);
            dialog.setMinimumDuration(0);
            dialog.show();
        }
        // Modal, the dialog is the only window that takes input meanwhile.
        QApplication::processEvents();
        // Returns false once Cancel has been pressed, telling the database to stop reading.
        return !(*reading)->wasCanceled();
    };
    // Destroys the read dialog when the query ends, so the next long read creates a fresh one.
    hooks.queryEnded = [reading] { reading->reset(); };

    std::unique_ptr<database::Database> db;
    QStringList tables;
    try {
        db = SPDatabaseOpener->open(APath, hooks);
        if (db)
            tables = db->tableNames();
    } catch (const database::QueryCancelled &) {
        copying.reset();
        return;
    } catch (const Error &e) {
        copying.reset();
        QString message = e.message();
        // A file of a kind no driver reads: the kinds that do open.
        if (database::databaseKindOf(APath) == database::DatabaseKind::Other)
            message += QStringLiteral("\nThis tab opens .CDS, .XLS and .XLSX files and the databases in .SDB, "
                                      ".MDB, .FDB, .GDB and .SQL files: open one of those.");
        FHost.services().warningOk(this, message);
        return;
    }
    copying.reset();
    // No database and no exception ends the open with no message and nothing changed.
    if (!db)
        return;

    // BeginSpreadsheetSource resets FDConnection1, so the new connection is moved in only
    // afterwards.
    BeginSpreadsheetSource(APath, tables);
    FDConnection1 = std::move(db);
    // A database without tables is asked for a table named as its file,
    // which it has not: the area stays empty and the message says so.
    const QString table = tables.isEmpty() ? QFileInfo(APath).fileName() : tables.first();
    ShowDatabaseTable(table);
}

// Opens the table before Grid2 changes, so a failure leaves the old table shown. Grid2 gets the
// new model before the move destroys the old one, so the view never holds a deleted model. Errors
// during later fetches are reported as warnings.
bool TSpreadsheetsTab::ShowDatabaseTable(const QString &ATable)
{
    std::unique_ptr<database::TableModel> model;
    try {
        model = FDConnection1->openTable(ATable);
    } catch (const database::QueryCancelled &) {
        return false;
    } catch (const Error &e) {
        FHost.services().warningOk(this, e.message());
        return false;
    }
    connect(model.get(), &database::TableModel::fetchFailed, this,
            [this](const QString &AMessage) { FHost.services().warningOk(this, AMessage); });
    Grid2->setModel(model.get());
    FDTable1 = std::move(model);
    SetColumnWidths(Grid2, OpenedColumnWidth);
    ShowSpreadsheetGrid(Grid2);
    ApplyGridFont(Grid2);
    BindNavigator2->show();
    return true;
}

// Shows the chosen sheet or table of the open source. On failure, keepShown selects, without
// triggering this handler again, the name of whatever is still displayed.
void TSpreadsheetsTab::CMBDATATBLChange()
{
    const int index = CMBDATATBL->currentIndex();
    if (index < 0 || FSpreadsheetBusy)
        return;
    const QString name = CMBDATATBL->itemText(index);
    // A table or sheet that cannot be read leaves the one shown, and the
    // chooser names it again.
    const auto keepShown = [this] {
        QString shown;
        if (auto *sheet = qobject_cast<workbook::SheetModel *>(GridExl1->model()))
            shown = sheet->sheetName();
        else if (FDTable1)
            shown = FDTable1->tableName();
        const QSignalBlocker blocker(CMBDATATBL);
        CMBDATATBL->setCurrentIndex(CMBDATATBL->findText(shown, Qt::MatchExactly));
    };
    // What the tab shows decides, not the status text, which a snapshot or
    // another tab may have changed since.
    if (FWorkbook) {
        // Blocks further opens and changes while the sheet is read on the worker thread.
        FSpreadsheetBusy = true;
        workbook::Sheet sheet;
        bool read = false;
        try {
            RunSpreadsheetWork(QStringLiteral("Reading %1").arg(name), [&] { sheet = FWorkbook->readSheet(name); });
            read = true;
        } catch (const Error &e) {
            FHost.services().warningOk(this, e.message());
        }
        FSpreadsheetBusy = false;
        if (!read) {
            keepShown();
            return;
        }
        // The old sheet model is deleted when the function returns, after GridExl1 has switched to
        // the new one.
        std::unique_ptr<QAbstractItemModel> previous(GridExl1->model());
        GridExl1->setModel(new workbook::SheetModel(std::move(sheet), GridExl1));
        SetColumnWidths(GridExl1, OpenedColumnWidth);
        return;
    }
    if (!FDConnection1)
        return;
    // ShowDatabaseTable has already warned about a failure; keepShown only resets the chooser.
    if (!ShowDatabaseTable(name)) {
        keepShown();
        return;
    }
    // Binary columns would show only a marker: they take no room.
    for (int c = 0; c < FDTable1->columnCount(); ++c)
        Grid2->setColumnWidth(c, database::isBinaryKind(FDTable1->fieldKind(c)) ? 0 : ChangedColumnWidth);
}

// ---- Snapshot, print, send ----

void TSpreadsheetsTab::SPSaveBtnClick()
{
    // Takes the visible grid; ShowSpreadsheetGrid keeps at most one visible, so none means nothing
    // to capture.
    QTableView *shown = nullptr;
    for (QTableView *grid : {Grid1, Grid2, GridExl1})
        if (grid->isVisible())
            shown = grid;
    // The snapshot takes the picture tab's place.
    if (!shown || !FTabHost.MayReplacePicture())
        return;
    // Captures the grid as drawn on screen, including the part in view only.
    const QImage shot = shown->grab().toImage();
    FTabHost.HoldGridSnapshot(shot);

    // Written before anything else changes, so a file that cannot be written
    // leaves the picture tab and the document as they were.
    const QString fileName = FHost.Options().ROOTPATH + FHost.Options().FILE_DELIM + QStringLiteral("a.jpg");
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Encodes the JPEG in memory first, so a failed encode never touches the file and
    // WriteFileAtomically writes it in one piece.
    buffer.open(QIODevice::WriteOnly);
    try {
        if (!shot.save(&buffer, "JPG"))
            throw Error(QStringLiteral("The picture of the grid could not be made."), fileName);
        WriteFileAtomically(fileName, bytes);
    } catch (const Error &e) {
        FHost.services().warningOk(this, e.message());
        return;
    }
    FTabHost.PlaceGridSnapshot(fileName, shot);
}

void TSpreadsheetsTab::SPPrintBtnClick()
{
    // Print path is the current file, empty before any open.
    FTabHost.SetPrintPath(CURR_DATABASE);
    if (GridExl1->isVisible()) {
        PrintWorkbookGrid();
        return;
    }
    // Database and dataset grids are printed by the print form, given the table's name only when
    // Grid2 is shown.
    if (TPrintFle1 *print = FHost.forms().PrintFle1)
        print->ShowForPrinting(Grid2->isVisible() && FDTable1 ? FDTable1->tableName() : QString());
}

// Prints the sheet model using the column widths currently on screen, and cancels the print job if
// PrintGrid stops early.
void TSpreadsheetsTab::PrintWorkbookGrid()
{
    const QString title = CURR_DATABASE;
    QAbstractItemModel *model = GridExl1->model();
    if (!model)
        return;
    std::unique_ptr<QPagedPaintDevice> printer = FHost.services().printer(title);
    if (!printer)
        return;
    QList<int> widths;
    for (int c = 0; c < model->columnCount(); ++c)
        widths.append(GridExl1->columnWidth(c));
    std::unique_ptr<QProgressDialog> progress;
    // The callback gets the page number and page count. With more than 10 pages a cancellable
    // dialog appears; for example, 12 pages gives a dialog running to 12. Returning false stops
    // the print.
    const bool done = PrintGrid(*printer, *model, widths, title, [&](int APage, int APages) {
        // A long print can be stopped; a short one shows nothing.
        if (APages > 10 && !progress) {
            progress = std::make_unique<QProgressDialog>(QStringLiteral("Printing %1").arg(title),
                                                         QStringLiteral("Cancel"), 0, APages, this);
            progress->setObjectName(QStringLiteral("SPPrintProgress"));
            progress->setWindowModality(Qt::ApplicationModal);
        }
        if (progress) {
            progress->setValue(APage);
            return !progress->wasCanceled();
        }
        return true;
    });
    if (!done)
        FHost.services().abortPrint(*printer);
}

void TSpreadsheetsTab::SPSendBtnClick()
{
    // Hands the work to the window, which adds the picture to the document.
    FTabHost.AddPictureToDocument();
}

void TSpreadsheetsTab::SPHelpBtnClick()
{
    FHost.ShowHelp(QStringLiteral("creating_and_editing_spread_shee.htm"), false);
}

// ---- Pickers ----

void TSpreadsheetsTab::ToolBarColorPicker2ColorSelected(TAlphaColor AColor)
{
    // Recolours only the visible grid of Grid1 and Grid2. The new colour is saved with the current
    // font name and size, so it applies to the grid opened next.
    for (QTableView *grid : {Grid1, Grid2})
        if (grid->isVisible()) {
            QPalette palette = grid->palette();
            palette.setColor(QPalette::Text, QColor::fromRgba(AColor));
            grid->setPalette(palette);
        }
    const TQuillexOptions &options = FHost.Options();
    FTabHost.SetGridText(options.FONT_NAME, options.FONT_SIZE, AColor);
}

// Changes only the family of the visible grid's font and saves it alongside the stored size and
// colour.
void TSpreadsheetsTab::ToolBarFontNamePicker2FontNameSelected(const QString &AName)
{
    for (QTableView *grid : {Grid1, Grid2})
        if (grid->isVisible()) {
            QFont font = grid->font();
            font.setFamily(AName);
            grid->setFont(font);
        }
    const TQuillexOptions &options = FHost.Options();
    FTabHost.SetGridText(AName, options.FONT_SIZE, options.GRIDFONT_COLOR);
}

// Resizes the visible grid's text and saves the size with the stored font name and colour.
void TSpreadsheetsTab::ToolBarFontSizePicker2FontSizeSelected(int ASize)
{
    for (QTableView *grid : {Grid1, Grid2})
        if (grid->isVisible()) {
            QFont font = grid->font();
            font.setPointSize(ASize);
            grid->setFont(font);
        }
    const TQuillexOptions &options = FHost.Options();
    FTabHost.SetGridText(options.FONT_NAME, ASize, options.GRIDFONT_COLOR);
    // Rows grow with large sizes and never shrink back.
    int height = 0;
    if (ASize > 25)
        height = 30;
    if (ASize > 45)
        height = 40;
    if (ASize > 60)
        height = 50;
    if (height > 0)
        for (QTableView *grid : {Grid1, Grid2})
            grid->verticalHeader()->setDefaultSectionSize(height);
}

} // namespace qx::app
