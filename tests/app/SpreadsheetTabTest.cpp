// The "Spread Sheets" tab against real files made in the test: client-dataset
// files, SQLite and Firebird databases, XLSX packages built in code and XLS
// files from the system Python; a fake back end stands in for a database
// that asks for a password.
#include "AppFixture.h"
#include "FakeTabHost.h"

#include "../platform/workbook/XlsxPackage.h"
#include "app/DBLogin1.h"
#include "app/GridNavigator.h"
#include "app/PictureView.h"
#include "app/PrintFle1.h"
#include "app/tabs/SpreadsheetsTab.h"
#include "app/tabs/SpreadsheetsTabHost.h"
#include "platform/core/Limits.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseOpener.h"
#include "platform/database/PrivateCopy.h"
#include "platform/database/TableModel.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataNavigator.h"
#include "richtext/control/RichEditor.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/TextElement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QFontComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using qx::app::TQuillex1;
namespace db = qx::database;

namespace {

// Builds an SQLite file by running AStatements in order under one named connection. The first
// statement that fails stops the run, and its SQL and error text go into the failure message. The
// inner block ends the QSqlDatabase and QSqlQuery handles before removeDatabase, because Qt warns
// when a connection is removed while handles to it still exist.
void makeSqlite(const QString &APath, const QStringList &AStatements)
{
    {
        // The connection name is fixed, so two calls in a row need the removeDatabase below before
        // the name can be added again.
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sheet_fixture"));
        d.setDatabaseName(APath);
        ASSERT_TRUE(d.open());
        QSqlQuery query(d);
        for (const QString &sql : AStatements)
            ASSERT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
        // finish() releases the statement before close(), so the connection has no query still
        // active when it is closed and removed.
        query.finish();
        d.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("sheet_fixture"));
}

// Returns the file's SHA-256, or an empty QByteArray when it cannot be opened. Tests take it
// before and after the tab reads a file, to show that reading writes nothing.
QByteArray checksumOf(const QString &APath)
{
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Quotes an SQL identifier: wraps it in double quotes and doubles each quote inside. For example,
// a"b becomes "a""b". The hostile-name test then creates tables whose names come back exactly as
// given.
QString quotedName(QString AName)
{
    return QLatin1Char('"') + AName.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

// Reads the model's display data at ARow, AColumn as text, which is what the grid shows in that
// cell.
QString cell(const QTableView *AGrid, int ARow, int AColumn)
{
    return AGrid->model()->index(ARow, AColumn).data().toString();
}

// The combo box's items in their shown order, so a whole list of tables or sheets can be compared
// at once.
QStringList entries(const QComboBox *ABox)
{
    QStringList items;
    for (int i = 0; i < ABox->count(); ++i)
        items << ABox->itemText(i);
    return items;
}

// One width per model column, hidden ones included, so a column hidden by width 0 shows up as a 0
// in the list.
QList<int> columnWidths(const QTableView *AGrid)
{
    QList<int> widths;
    for (int c = 0; c < AGrid->model()->columnCount(); ++c)
        widths << AGrid->columnWidth(c);
    return widths;
}

// A workbook of two sheets. On "Data", row 1 reads shared string 0, shared string 1 (two runs that
// the grid is expected to join as "Rich") and an inline string. Row 2's cells have no r attribute,
// so they fall into columns A to D in turn. Their style indexes 1, 2 and 3 point at formats 14, 22
// and the custom 170. The grid test expects 59 and 61 to show as 1900-02-28 and 1900-03-01, and
// 45292.5 to show as 2024-01-01 12:00:00, the .5 being noon.
wbtest::XlsxPackage twoSheetBook()
{
    wbtest::XlsxPackage book;
    book.sharedStrings = "<si><t>Name</t></si><si><r><t>Ri</t></r><r><rPr><b/></rPr><t>ch</t></r></si>";
    // Date formats: built-in 14 and 22, and a custom code.
    book.styles = "<numFmts count=\"1\"><numFmt numFmtId=\"170\" formatCode=\"dd/mm/yyyy\"/></numFmts>"
                  "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"22\"/>"
                  "<xf numFmtId=\"170\"/></cellXfs>";
    book.sheets.append({"Data", wbtest::worksheet(
                                    "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                                    "<c r=\"C1\" t=\"inlineStr\"><is><t>inline</t></is></c></row>"
                                    "<row r=\"2\"><c s=\"1\"><v>59</v></c><c s=\"1\"><v>61</v></c>"
                                    "<c s=\"2\"><v>45292.5</v></c><c s=\"3\"><v>45292</v></c></row>")});
    // The second sheet holds a single number, 42, which the grid shows as "42" once this sheet is
    // chosen.
    book.sheets.append({"Second", wbtest::worksheet("<row r=\"1\"><c r=\"A1\"><v>42</v></c></row>")});
    return book;
}

// A back end that opens only with the password "secret", recording each
// attempt's password.
class LockedDatabase : public db::Database {
public:
    // Checks no password itself. The test backends decide whether to build it, and the one in the
    // sign-on test throws unless the password is "secret".
    explicit LockedDatabase(QString AFile) : FFile(std::move(AFile)) {}
    QString fileName() const override { return FFile; }
    // Always exactly one table, so the combo box lists just "people".
    QStringList tableNames() override { return {QStringLiteral("people")}; }
    // Each call makes its own Rows with its own done flag, so opening the table again starts from
    // the single row.
    std::unique_ptr<db::RowSource> openRows(const QString &ATable) override
    {
        struct Rows : db::RowSource {
            QString file, table;
            bool done = false;
            QString fileName() const override { return file; }
            QString tableName() const override { return table; }
            QList<db::Column> columns() const override { return {{QStringLiteral("name"), db::FieldKind::Text}}; }
            // The first call appends the one row "Ann". Every call returns false, and later calls
            // append nothing until restart() clears done.
            bool fetch(int, QList<QStringList> &ARows) override
            {
                if (!done)
                    ARows.append({QStringLiteral("Ann")});
                done = true;
                return false;
            }
            // Clearing done lets the next fetch give "Ann" again.
            void restart() override { done = false; }
        };
        auto rows = std::make_unique<Rows>();
        rows->file = FFile;
        rows->table = ATable;
        return rows;
    }

private:
    QString FFile;
};

// What the tab shows: the visible grid and navigator, the status, the
// current file and the tables or sheets to choose from.
struct Shown {
    QString grid;
    QString navigator;
    QString label;
    QString current;
    QStringList tables;
    bool operator==(const Shown &) const = default;
};

// GoogleTest finds this function by argument-dependent lookup in Shown's namespace and uses it to
// print both sides of a failed comparison.
void PrintTo(const Shown &AShown, std::ostream *AOut)
{
    *AOut << "{" << AShown.grid.toStdString() << ", " << AShown.navigator.toStdString() << ", "
          << AShown.label.toStdString() << ", " << AShown.current.toStdString() << ", ["
          << AShown.tables.join(", ").toStdString() << "]}";
}

// The rest of the window as the tab sees it: what the tab hands on is
// recorded, and the grid settings land in the stand-in's options record.
class FakeSpreadsheetsHost : public qx::app::ISpreadsheetsTabHost {
public:
    // Keeps a reference, so AHost must outlive this object.
    explicit FakeSpreadsheetsHost(FakeTabHost &AHost) : FHost(AHost) {}

    void SetGridText(const QString &AFontName, int AFontSize, qx::app::TAlphaColor AColor) override
    {
        FHost.options.FONT_NAME = AFontName;
        FHost.options.FONT_SIZE = AFontSize;
        FHost.options.GRIDFONT_COLOR = AColor;
    }
    // Each print request adds its path in order, so one click shows up as a one-entry list.
    void SetPrintPath(const QString &APath) override { printPaths << APath; }
    // Each call opens a fresh QSettings on Quillex.ini under the options' ROOTPATH, in INI format.
    std::unique_ptr<QSettings> ProgramSettings() const override
    {
        return std::make_unique<QSettings>(FHost.options.ROOTPATH + "/Quillex.ini", QSettings::IniFormat);
    }
    // Counts each question and answers with mayReplace, which a test flips between its two clicks.
    bool MayReplacePicture() override
    {
        ++replaceAsked;
        return mayReplace;
    }
    // Keeps the last snapshot, so a null image means none was handed over.
    void HoldGridSnapshot(const QImage &AShot) override { held = AShot; }
    // Only the file name is recorded; the image is ignored.
    void PlaceGridSnapshot(const QString &AFileName, const QImage &) override { placed << AFileName; }
    void AddPictureToDocument() override { ++picturesAdded; }

    QStringList printPaths;
    int replaceAsked = 0;
    bool mayReplace = true;
    QImage held;
    QStringList placed;
    int picturesAdded = 0;

private:
    FakeTabHost &FHost;
};

class SpreadsheetTab : public AppFixture {
protected:
    // Finds the spreadsheet tab inside the main window; a miss is reported as a failure.
    qx::app::TSpreadsheetsTab &sheets() const
    {
        auto *tab = main().findChild<qx::app::TSpreadsheetsTab *>();
        EXPECT_NE(tab, nullptr);
        return *tab;
    }

    // The grids only count as visible while their tab page is current, so tests that check which
    // grid shows start here.
    TQuillex1 &startOnTab()
    {
        TQuillex1 &w = start();
        w.Controls().TabControl1->setCurrentWidget(w.Controls().TabSprdShts);
        return w;
    }

    // A client-dataset file of two records.
    QString makeCds(const QString &AName)
    {
        // The path comes from the fixture's file(), which is under root(), as the a.jpg checks
        // further down show. The two records are Ann with 3 and Bob with 5, so cell (1,1) reads
        // "5".
        const QString path = file(AName);
        qx::dataset::ClientDataSet data;
        data.setFieldDefs({{"Name", qx::dataset::FieldType::String, 20}, {"Qty", qx::dataset::FieldType::Integer}});
        data.setFileName(path);
        data.createDataSet();
        // Each record is appended, filled and posted in turn, so the file holds the two rows in
        // this order.
        for (const auto &[name, qty] : {std::pair{"Ann", 3}, std::pair{"Bob", 5}}) {
            data.append();
            data.setValue("Name", QString::fromLatin1(name));
            data.setValue("Qty", qty);
            data.post();
        }
        data.close();
        return path;
    }

    // Writes the built package bytes to a file under file(). out closes when it goes out of scope
    // at the return, so the file is complete before anything opens it.
    QString makeBook(const QString &AName, const wbtest::XlsxPackage &ABook)
    {
        const QString path = file(AName);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(ABook.build());
        return path;
    }

    // Takes a snapshot of what the tab shows. Grids and navigators are tested with isVisible,
    // which is true only for widgets actually on screen.
    Shown shown() const
    {
        const TQuillex1 &w = main();
        Shown s;
        for (QTableView *grid : {sheets().Grid1, sheets().Grid2, sheets().GridExl1})
            if (grid->isVisible())
                s.grid += grid->objectName();
        // Both pointers are cast to QWidget so the initializer list has a single element type; the
        // two navigators are of different classes.
        for (QWidget *nav : {static_cast<QWidget *>(sheets().BindNavigator1), static_cast<QWidget *>(sheets().BindNavigator2)})
            if (nav->isVisible())
                s.navigator += nav->objectName();
        s.label = w.Controls().Label1->text();
        s.current = sheets().CurrentFile();
        s.tables = entries(sheets().CMBDATATBL);
        return s;
    }
};

// Builds the tab by itself against the fake hosts, with no main window, to show that printing,
// sending, help, snapshots and grid settings all go through the hosts.
TEST_F(SpreadsheetTab, OnItsOwnTheTabHandsItsWorkToItsHost)
{
    FakeTabHost host(services, root());
    host.options.FONT_SIZE = 12;
    FakeSpreadsheetsHost sheetHost(host);
    qx::app::TSpreadsheetsTab tab(host, sheetHost);
    tab.resize(800, 600);
    tab.show();
    EXPECT_TRUE(tab.CurrentFile().isEmpty());

    const QString cds = makeCds("alone.cds");
    // Opening the file makes it current, puts its path in the status once, and sets the grid to
    // the options' font size of 12.
    tab.OpenDatabaseFile(cds);
    EXPECT_EQ(tab.CurrentFile(), cds);
    EXPECT_EQ(host.statusTexts, QStringList{cds});
    EXPECT_EQ(tab.Grid1->font().pointSize(), 12);

    // The pickers change the grid and the options record keeps the choice.
    tab.ToolBarFontSizePicker2FontSizeSelected(30);
    // The colour is passed as a 32-bit ARGB value and is expected back unchanged in
    // GRIDFONT_COLOR.
    tab.ToolBarColorPicker2ColorSelected(0xFF123456);
    EXPECT_EQ(tab.Grid1->font().pointSize(), 30);
    EXPECT_EQ(host.options.FONT_SIZE, 30);
    EXPECT_EQ(host.options.GRIDFONT_COLOR, 0xFF123456u);

    // The tab's own file is printed, whatever the status bar shows by then.
    host.ShowStatusText("Text Successfully Sent.");
    // The print path is the tab's file, cds, and not the status text set just before.
    tab.SPPrintBtn->click();
    EXPECT_EQ(sheetHost.printPaths, QStringList{cds});
    tab.SPSendBtn->click();
    EXPECT_EQ(sheetHost.picturesAdded, 1);
    tab.SPHelpBtn->click();
    EXPECT_EQ(host.helpPages, QStringList{"creating_and_editing_spread_shee.htm"});

    // A snapshot the picture tab refuses leaves everything; one it takes is
    // written to the root folder first.
    sheetHost.mayReplace = false;
    // A refused replace asks once and stops there: nothing is held and no a.jpg is written.
    tab.SPSaveBtn->click();
    EXPECT_EQ(sheetHost.replaceAsked, 1);
    EXPECT_TRUE(sheetHost.held.isNull());
    EXPECT_FALSE(QFileInfo::exists(file("a.jpg")));
    sheetHost.mayReplace = true;
    // An accepted replace holds an image the size of Grid1, writes a.jpg to the root folder and
    // places it under that path.
    tab.SPSaveBtn->click();
    EXPECT_EQ(sheetHost.held.size(), tab.Grid1->size());
    EXPECT_EQ(sheetHost.placed, QStringList{root() + "/a.jpg"});
    EXPECT_EQ(QImage(file("a.jpg")).size(), tab.Grid1->size());
}

TEST_F(SpreadsheetTab, ControlsAndTheSignOnWindow)
{
    TQuillex1 &w = start();
    // Each entry gives a tool button's object name, its caption and its tool tip.
    const struct {
        const char *name, *caption, *hint;
    } buttons[] = {
        {"SPOpenBtn", "Open", "Open Database File or Spread Sheet"},
        {"SPSaveBtn", "Image", "Take screenshot of Table and Add to cursor location on RTE Document being edited."},
        {"SPPrintBtn", "Print", "Print Spread Sheet"},
        {"SPSendBtn", "Send", "Send Table to another Computer or Social Network"},
        {"SPHelpBtn", "Help", "Help with Quillex"},
    };
    for (const auto &b : buttons) {
        auto *button = w.Controls().TabSprdShts->findChild<QToolButton *>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_EQ(button->toolTip(), b.hint);
    }
    // These widgets are only looked up by object name, so a renamed one fails here.
    for (const char *name : {"CMBDATATBL", "ToolBarColorPicker2", "ToolBarFontSizePicker2", "ToolBarFontNamePicker2",
                             "Grid1", "Grid2", "GridExl1", "BindNavigator1", "BindNavigator2", "SPFavoritesPanel"})
        EXPECT_NE(w.Controls().TabSprdShts->findChild<QWidget *>(name), nullptr) << name;
    EXPECT_EQ(sheets().GridExl1->horizontalHeader()->defaultSectionSize(), 100);
    // Before any file is opened no grid shows, and every grid is read-only.
    for (QTableView *grid : {sheets().Grid1, sheets().Grid2, sheets().GridExl1}) {
        EXPECT_FALSE(grid->isVisible());
        EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    }
    // 25 is the starting row height; the picker test resets to it before each of its cases.
    EXPECT_EQ(sheets().Grid1->verticalHeader()->defaultSectionSize(), 25);

    qx::app::TDBLogin1 &login = *forms->DBLogin1;
    EXPECT_EQ(login.windowTitle(), "Sign onto Database");
    EXPECT_EQ(login.size(), QSize(325, 156));
    for (const char *name : {"UserID", "Password", "OKBtn", "CancelBtn", "HelpBtn"})
        EXPECT_NE(login.findChild<QWidget *>(name), nullptr) << name;
    EXPECT_EQ(login.Password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(login.Password->toolTip(), "Enter correct password");
    EXPECT_TRUE(login.OKBtn->isDefault());

    // Shown, it takes PASSWORD; Enter in the box is OK and keeps the typed word.
    login.PASSWORD = "before";
    login.show();
    EXPECT_FALSE(login.UserID->isVisible());
    EXPECT_EQ(login.Password->text(), "before");
    login.Password->setText("typed");
    // Return in the password box triggers the default OK button: the dialog closes with the typed
    // word in PASSWORD and CANCEL_FLG false.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(login.Password, &enter);
    EXPECT_EQ(login.PASSWORD, "typed");
    EXPECT_FALSE(login.isVisible());
    EXPECT_FALSE(login.CANCEL_FLG);
    login.show();
    // Cancel sets CANCEL_FLG and leaves PASSWORD as the last OK left it.
    login.CancelBtn->click();
    EXPECT_TRUE(login.CANCEL_FLG);
    EXPECT_EQ(login.PASSWORD, "typed");
}

TEST_F(SpreadsheetTab, EachSourceShowsInItsGridAndNothingIsWritten)
{
    TQuillex1 &w = startOnTab();
    const QString cds = makeCds("stock.cds");
    const QString sdb = file("shop.sdb");
    // The tables and the view are listed sorted as alpha, middle, zeta, and the first of them,
    // alpha, is opened. Index 2 is zeta, whose one row is (7, 'Seven'), so cell (0,1) reads
    // "Seven".
    makeSqlite(sdb, {"CREATE TABLE zeta (id INTEGER, name VARCHAR(20))", "INSERT INTO zeta VALUES (7, 'Seven')",
                     "CREATE TABLE alpha (v TEXT)", "CREATE VIEW middle AS SELECT name FROM zeta"});
    const QString xlsx = makeBook("book.xlsx", twoSheetBook());
    // Checksums taken before any open; they are compared after stop(), once the window has let go
    // of the files.
    const QByteArray cdsSum = checksumOf(cds), sdbSum = checksumOf(sdb);

    sheets().OpenDatabaseFile(cds);
    // A client-dataset file uses Grid1 and BindNavigator1 and lists no tables.
    EXPECT_EQ(shown(), (Shown{"Grid1", "BindNavigator1", cds, cds, {}}));
    EXPECT_EQ(cell(sheets().Grid1, 0, 0), "Ann");
    EXPECT_EQ(cell(sheets().Grid1, 1, 1), "5");
    EXPECT_EQ(columnWidths(sheets().Grid1), (QList<int>{180, 180}));
    EXPECT_EQ(sheets().Grid1->font().family(), w.Options().FONT_NAME);
    // The navigator moves the grid's current row.
    sheets().BindNavigator1->button(qx::dataset::DataNavigator::Last)->click();
    EXPECT_EQ(sheets().Grid1->currentIndex().row(), 1);

    sheets().OpenDatabaseFile(sdb);
    // A database uses Grid2 and BindNavigator2 instead.
    EXPECT_EQ(shown(), (Shown{"Grid2", "BindNavigator2", sdb, sdb, {"alpha", "middle", "zeta"}}));
    EXPECT_EQ(sheets().FDTable1->tableName(), "alpha");
    sheets().CMBDATATBL->setCurrentIndex(2);
    EXPECT_EQ(cell(sheets().Grid2, 0, 1), "Seven");

    sheets().OpenDatabaseFile(xlsx);
    // A workbook uses GridExl1, has no navigator, and lists its sheets by name.
    EXPECT_EQ(shown(), (Shown{"GridExl1", "", xlsx, xlsx, {"Data", "Second"}}));
    const QStringList first = {cell(sheets().GridExl1, 0, 0), cell(sheets().GridExl1, 0, 1), cell(sheets().GridExl1, 0, 2)};
    EXPECT_EQ(first, (QStringList{"Name", "Rich", "inline"}));
    // 1900-02-28 and 1900-03-01 around the day that never was; 14, 22 and a
    // custom date format; cells without "r" follow on.
    const QStringList dates = {cell(sheets().GridExl1, 1, 0), cell(sheets().GridExl1, 1, 1), cell(sheets().GridExl1, 1, 2),
                               cell(sheets().GridExl1, 1, 3)};
    EXPECT_EQ(dates, (QStringList{"1900-02-28", "1900-03-01", "2024-01-01 12:00:00", "2024-01-01"}));
    EXPECT_EQ(columnWidths(sheets().GridExl1).mid(0, 3), (QList<int>{180, 180, 180}));
    sheets().CMBDATATBL->setCurrentIndex(1);
    EXPECT_EQ(cell(sheets().GridExl1, 0, 0), "42");

    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
    // Going back to a client-dataset file switches the visible grid back to Grid1.
    sheets().OpenDatabaseFile(cds);
    EXPECT_EQ(shown().grid, "Grid1");
    stop();
    EXPECT_EQ(checksumOf(cds), cdsSum);
    EXPECT_EQ(checksumOf(sdb), sdbSum);
}

TEST_F(SpreadsheetTab, GridLinesShowUntilTheOptionsSayOtherwise)
{
    const struct {
        const char *what;
        bool saved;
        bool rows;
        bool columns;
    } cases[] = {
        {"first start, no options file", false, true, true},
        {"neither", true, false, false},
        {"rows only", true, true, false},
        {"columns only", true, false, true},
    };
    const QString cds = makeCds("lines.cds");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Removing the saved options makes each case start clean, so the first case really runs
        // with no options file.
        QFile::remove(file("Options.cds"));
        // The options are saved in one run and stop() ends it, so the next start reads them from
        // the file.
        if (c.saved) {
            start();
            options().CHKHORZLINES->setChecked(c.rows);
            options().CHKVERTLINES->setChecked(c.columns);
            options().SaveBtnClick();
            stop();
        }
        startOnTab();
        sheets().OpenDatabaseFile(cds);
        const QImage shot = sheets().Grid1->viewport()->grab().toImage();
        // A line shows as a pixel unlike its cell's background beside it:
        // the last row of the first row's cells, the last column of the
        // first column's.
        EXPECT_EQ(shot.pixel(90, 24) != shot.pixel(90, 20), c.rows);
        EXPECT_EQ(shot.pixel(179, 12) != shot.pixel(170, 12), c.columns);
        stop();
    }
}

TEST_F(SpreadsheetTab, XlsWorkbooksFromTheSystemPython)
{
    startOnTab();
    const QString xls = file("old.xls");
    QProcess python;
    // The script gets the target path as sys.argv[1] and writes two sheets: First with "hello" and
    // 2.5, Later with "there".
    python.start("/usr/bin/python3",
                 {"-c",
                  "import sys, xlwt\n"
                  "book = xlwt.Workbook(encoding='utf-8')\n"
                  "a = book.add_sheet('First'); a.write(0, 0, 'hello'); a.write(0, 1, 2.5)\n"
                  "b = book.add_sheet('Later'); b.write(0, 0, 'there')\n"
                  "book.save(sys.argv[1])\n",
                  xls});
    // Waits up to 60 seconds. A nonzero exit code is taken to mean the xlwt module is missing, and
    // its error text is printed.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << "python3-xlwt is needed: " << python.readAllStandardError().toStdString();

    sheets().OpenDatabaseFile(xls);
    EXPECT_EQ(shown(), (Shown{"GridExl1", "", xls, xls, {"First", "Later"}}));
    EXPECT_EQ(cell(sheets().GridExl1, 0, 0), "hello");
    EXPECT_EQ(cell(sheets().GridExl1, 0, 1), "2.5");
    sheets().CMBDATATBL->setCurrentIndex(1);
    EXPECT_EQ(cell(sheets().GridExl1, 0, 0), "there");
}

TEST_F(SpreadsheetTab, TableChangeHidesBinaryColumns)
{
    startOnTab();
    const QString sdb = file("pics.sdb");
    // Table a sorts first, so index 1 is photos. Its IMAGE and BLOB columns are the binary ones.
    makeSqlite(sdb, {"CREATE TABLE a (v TEXT)",
                     "CREATE TABLE photos (id INTEGER, photo IMAGE, data BLOB, note TEXT)",
                     "INSERT INTO photos VALUES (1, x'00', x'01', 'n')"});
    sheets().OpenDatabaseFile(sdb);
    sheets().CMBDATATBL->setCurrentIndex(1);
    EXPECT_EQ(sheets().FDTable1->tableName(), "photos");
    // Changing the table gives text columns 150 pixels and hides binary ones with width 0.
    EXPECT_EQ(columnWidths(sheets().Grid2), (QList<int>{150, 0, 0, 150}));
    EXPECT_TRUE(sheets().Grid2->isVisible());
    // Right after an open every column shows.
    sheets().OpenDatabaseFile(sdb);
    // Opening the file again shows table a's single column at 180 pixels, the width used after an
    // open.
    EXPECT_EQ(columnWidths(sheets().Grid2), QList<int>{180});
}

TEST_F(SpreadsheetTab, HostileTableNamesAreListedAndShownAsTheirOwnTables)
{
    startOnTab();
    // Each name is created quoted and holds a row containing its own name. The tables t and br
    // hold other values, so a name read as some other table would show "t" or "decoy" instead.
    const QStringList names = {"a\"b", "x; DROP TABLE t", "[br]", "a.b", "Zürich 表"};
    QStringList statements = {"CREATE TABLE t (v TEXT)", "INSERT INTO t VALUES ('t')", "CREATE TABLE br (v TEXT)",
                              "INSERT INTO br VALUES ('decoy')"};
    for (const QString &name : names)
        statements << QStringLiteral("CREATE TABLE %1 (v TEXT)").arg(quotedName(name))
                   << QStringLiteral("INSERT INTO %1 VALUES ('%2')").arg(quotedName(name), name);
    const QString sdb = file("hostile.sdb");
    makeSqlite(sdb, statements);
    const QByteArray sum = checksumOf(sdb);

    sheets().OpenDatabaseFile(sdb);
    const QStringList listed = entries(sheets().CMBDATATBL);
    // Each hostile name must be listed, open as exactly that table, and show its own row.
    for (const QString &name : names) {
        const int index = listed.indexOf(name);
        ASSERT_GE(index, 0) << name.toStdString();
        sheets().CMBDATATBL->setCurrentIndex(index);
        EXPECT_EQ(sheets().FDTable1->tableName(), name);
        EXPECT_EQ(cell(sheets().Grid2, 0, 0), name);
    }
    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
    // Table t still holds its row after all the opens, and the unchanged checksum shows nothing
    // was written.
    sheets().CMBDATATBL->setCurrentIndex(listed.indexOf("t"));
    EXPECT_EQ(cell(sheets().Grid2, 0, 0), "t");
    stop();
    EXPECT_EQ(checksumOf(sdb), sum);
}

TEST_F(SpreadsheetTab, FailuresAreReportedAndKeepWhatWasShown)
{
    startOnTab();
    const QString cds = makeCds("kept.cds");
    QFile junk(file("junk.sdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    QFile fdb(file("bad.fdb"));
    ASSERT_TRUE(fdb.open(QIODevice::WriteOnly));
    // Files made to fail: 4096 'x' bytes named .sdb, 8192 bytes named .fdb, a three-byte .dbf, and
    // half of a valid workbook.
    fdb.write(QByteArray(8192, '\x07'));
    fdb.close();
    QFile dbf(file("table.dbf"));
    ASSERT_TRUE(dbf.open(QIODevice::WriteOnly));
    dbf.write("dbf");
    dbf.close();
    QByteArray whole = twoSheetBook().build();
    const QString truncated = file("cut.xlsx");
    QFile cut(truncated);
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(whole.left(whole.size() / 2));
    cut.close();
    wbtest::XlsxPackage bomb = twoSheetBook();
    const QByteArray part = wbtest::XlsxPackage::sheetPart(0, 2);
    // The bomb replaces the part that wbtest::XlsxPackage::sheetPart(0, 2) names with an entry
    // carrying a size one past qx::limits::MaxWorkbookPartBytes.
    bomb.replaced.insert(part, {part, "<x/>", true, quint32(qx::limits::MaxWorkbookPartBytes + 1)});
    const QString bombPath = makeBook("bomb.xlsx", bomb);

    const QString missing = file("missing.sdb");
    // local.sql and none.cds are never created, so they fail as missing files, as missing.sdb
    // does.
    const QStringList failing = {file("junk.sdb"), missing, file("bad.fdb"), file("local.sql"), file("table.dbf"),
                                 truncated, bombPath, file("none.cds")};
    sheets().OpenDatabaseFile(cds);
    const Shown before = shown();
    for (const QString &path : failing) {
        // Clears what was asked before, since each open must add exactly one warning of its own.
        services.asked.clear();
        sheets().OpenDatabaseFile(path);
        ASSERT_EQ(services.warnings().size(), 1) << path.toStdString();
        // The warning must name the failing file, and the grid and status must still be those of
        // kept.cds.
        EXPECT_TRUE(services.warnings().first().contains(QFileInfo(path).fileName())) << services.warnings().first().toStdString();
        EXPECT_EQ(shown(), before) << path.toStdString();
        EXPECT_EQ(cell(sheets().Grid1, 0, 0), "Ann");
    }
    // A failed open of a missing SQLite file does not create it.
    EXPECT_FALSE(QFileInfo::exists(missing));

    // A database without tables opens: nothing to show, and a message.
    const QString empty = file("empty.sdb");
    // Creating a table and dropping it again leaves a valid database with no tables.
    makeSqlite(empty, {"CREATE TABLE gone (v TEXT)", "DROP TABLE gone"});
    services.asked.clear();
    sheets().OpenDatabaseFile(empty);
    EXPECT_EQ(shown(), (Shown{"", "", empty, empty, {}}));
    ASSERT_EQ(services.warnings().size(), 1);
    EXPECT_TRUE(services.warnings().first().contains("empty.sdb"));

    // A sheet whose part is missing is reported; the sheet shown stays.
    wbtest::XlsxPackage lacking = twoSheetBook();
    // Only the second sheet's part is left out, so the book opens on its first sheet and only the
    // change to "Second" fails.
    lacking.omitted.insert(wbtest::XlsxPackage::sheetPart(1, 2));
    const QString lackingPath = makeBook("lacking.xlsx", lacking);
    sheets().OpenDatabaseFile(lackingPath);
    EXPECT_EQ(shown().grid, "GridExl1");
    services.asked.clear();
    sheets().CMBDATATBL->setCurrentIndex(1);
    ASSERT_EQ(services.warnings().size(), 1);
    EXPECT_TRUE(services.warnings().first().contains("Second"));
    // After that warning, the first sheet's cells stay and the combo box goes back to index 0.
    EXPECT_EQ(cell(sheets().GridExl1, 0, 0), "Name");
    EXPECT_EQ(sheets().CMBDATATBL->currentIndex(), 0);
}

TEST_F(SpreadsheetTab, PickersChangeTheVisibleGridsAndRowsOnlyGrow)
{
    TQuillex1 &w = startOnTab();
    sheets().OpenDatabaseFile(makeCds("p.cds"));
    // Each case gives the sizes picked in order and the row height expected after them. From 25,
    // size 20 keeps 25, and sizes 30, 50 and 70 raise it to 30, 40 and 50. Picking 50 and then 20
    // keeps 40, because the smaller size never lowers the height.
    const QList<std::pair<QList<int>, int>> cases = {
        {{20}, 25}, {{30}, 30}, {{50}, 40}, {{70}, 50}, {{50, 20}, 40},
    };
    for (const auto &[sizes, height] : cases) {
        // Resetting both grids to 25 makes each case start from the same height.
        for (QTableView *grid : {sheets().Grid1, sheets().Grid2})
            grid->verticalHeader()->setDefaultSectionSize(25);
        for (int size : sizes)
            sheets().ToolBarFontSizePicker2FontSizeSelected(size);
        EXPECT_EQ(sheets().Grid1->verticalHeader()->defaultSectionSize(), height) << sizes.last();
        EXPECT_EQ(sheets().Grid2->verticalHeader()->defaultSectionSize(), height) << sizes.last();
        EXPECT_EQ(sheets().Grid1->font().pointSize(), sizes.last());
        EXPECT_EQ(w.Options().FONT_SIZE, sizes.last());
    }
    // Grid2 is hidden here. Its colour and font are saved so the test can show that colour and
    // font-name picks change only the visible Grid1.
    const QColor grid2Colour = sheets().Grid2->palette().color(QPalette::Text);
    const QString grid2Font = sheets().Grid2->font().family();
    sheets().ToolBarColorPicker2ColorSelected(0xFF123456);
    sheets().ToolBarFontNamePicker2FontNameSelected("DejaVu Serif");
    EXPECT_EQ(sheets().Grid1->palette().color(QPalette::Text), QColor::fromRgba(0xFF123456));
    EXPECT_EQ(sheets().Grid1->font().family(), "DejaVu Serif");
    EXPECT_EQ(sheets().Grid2->palette().color(QPalette::Text), grid2Colour);
    EXPECT_EQ(sheets().Grid2->font().family(), grid2Font);
    EXPECT_EQ(w.Options().GRIDFONT_COLOR, 0xFF123456u);
    EXPECT_EQ(w.Options().FONT_NAME, "DejaVu Serif");
    // The next grid opened takes them.
    const QString sdb = file("next.sdb");
    makeSqlite(sdb, {"CREATE TABLE t (v TEXT)"});
    sheets().OpenDatabaseFile(sdb);
    EXPECT_EQ(sheets().Grid2->palette().color(QPalette::Text), QColor::fromRgba(0xFF123456));
    EXPECT_EQ(sheets().Grid2->font().family(), "DejaVu Serif");
}

TEST_F(SpreadsheetTab, SnapshotGoesIntoThePictureTabAndTheDocument)
{
    TQuillex1 &w = startOnTab();
    // A fixed window size gives the grid a known size; the file, the picture tab and the document
    // must all match it.
    w.resize(900, 600);
    const QString sdb = file("snap.sdb");
    makeSqlite(sdb, {"CREATE TABLE t (v TEXT)", "INSERT INTO t VALUES ('shot')"});
    sheets().OpenDatabaseFile(sdb);
    const QSize gridSize = sheets().Grid2->size();
    sheets().SPSaveBtn->click();

    QFile jpg(file("a.jpg"));
    ASSERT_TRUE(jpg.open(QIODevice::ReadOnly));
    // The file starts with the JPEG start-of-image marker, so the snapshot is saved as JPEG.
    EXPECT_TRUE(jpg.read(3).startsWith("\xFF\xD8\xFF"));
    EXPECT_EQ(QImage(file("a.jpg")).size(), gridSize);
    EXPECT_EQ(DrawingsOf(w).Image1->bitmap().size(), gridSize);
    EXPECT_EQ(w.Controls().TabControl1->currentWidget(), w.Controls().TabDocuments);

    qx::richtext::TQxRichEditor &editor = *DocumentsOf(w).RichEditor1;
    QList<QSize> pictures;
    // Collects the size of every picture element; exactly one is expected, the size of the grid.
    for (int i = 0; i < editor.ElementCount(); ++i)
        if (auto *p = dynamic_cast<qx::richtext::TPictureElement *>(editor.GetElement(i)))
            pictures << QSize(p->PictureWidth(), p->PictureHeight());
    EXPECT_EQ(pictures, QList<QSize>{gridSize});
    auto *last = dynamic_cast<qx::richtext::TTextElement *>(editor.GetElement(editor.ElementCount() - 1));
    ASSERT_NE(last, nullptr);
    // The snapshot is followed by a text element holding "\n\r", which is the document's last
    // element.
    EXPECT_EQ(last->Text, "\n\r");
}

TEST_F(SpreadsheetTab, WorkbooksPrintThroughTheGridAndDatabasesThroughThePrintWindow)
{
    QTemporaryDir jobs;
    // Print jobs are written to this temporary folder, so the first becomes job1.pdf there.
    services.printFolder = jobs.path();
    TQuillex1 &w = startOnTab();
    const QString xlsx = makeBook("print.xlsx", twoSheetBook());
    sheets().OpenDatabaseFile(xlsx);
    sheets().SPPrintBtn->click();
    EXPECT_EQ(w.Options().PRINT_PATH, xlsx);
    ASSERT_EQ(services.printJobs.size(), 1);
    QProcess text;
    // pdftotext writes the text of the job to standard output, which must include the file name,
    // the cells and a date.
    text.start("pdftotext", {jobs.filePath("job1.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const QString &expected : {QFileInfo(xlsx).fileName(), QStringLiteral("Name"), QStringLiteral("Rich"),
                                    QStringLiteral("inline"), QStringLiteral("1900-02-28")})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << " in " << printed.toStdString();

    const QString sdb = file("print.sdb");
    makeSqlite(sdb, {"CREATE TABLE a (v TEXT)", "CREATE TABLE b (v TEXT)"});
    sheets().OpenDatabaseFile(sdb);
    // Index 1 is table b. A database prints through the print window, which gets that table name,
    // and adds no second job.
    sheets().CMBDATATBL->setCurrentIndex(1);
    sheets().SPPrintBtn->click();
    EXPECT_EQ(w.Options().PRINT_PATH, sdb);
    EXPECT_TRUE(forms->PrintFle1->isVisible());
    EXPECT_EQ(forms->PrintFle1->TableName, "b");
    EXPECT_EQ(services.printJobs.size(), 1);
}

TEST_F(SpreadsheetTab, SignOnCancelEndsQuietlyAndOkTriesAgainWithTheTypedPassword)
{
    startOnTab();
    QList<std::optional<QString>> attempts;
    sheets().SPDatabaseOpener = std::make_unique<db::DatabaseOpener>();
    // The backend records each password it is given, std::nullopt when none was given, and throws
    // PasswordRequired unless it is "secret". locked.mdb is never created; the backend builds a
    // LockedDatabase from the name alone.
    sheets().SPDatabaseOpener->setBackend(db::DatabaseKind::Access,
                                   [&](const db::ConnectionParameters &AParameters, const db::DatabaseSettings &,
                                       const db::OpenHooks &) -> std::unique_ptr<db::Database> {
                                       attempts << AParameters.password;
                                       if (AParameters.password != QStringLiteral("secret"))
                                           throw db::PasswordRequired("a password is needed");
                                       return std::make_unique<LockedDatabase>(AParameters.fileName);
                                   });
    const QString cds = makeCds("first.cds");
    sheets().OpenDatabaseFile(cds);
    const Shown before = shown();
    const QString mdb = file("locked.mdb");

    // The queued action clicks Cancel on the sign-on dialog when it is shown modally.
    services.modalActions.push_back([](QDialog &ADialog) {
        static_cast<qx::app::TDBLogin1 &>(ADialog).CancelBtn->click();
    });
    sheets().OpenDatabaseFile(mdb);
    // Cancelling ends after the one password-less attempt, with no warning and the earlier file
    // still shown.
    EXPECT_EQ(attempts.size(), 1);
    EXPECT_TRUE(services.warnings().isEmpty());
    EXPECT_EQ(shown(), before);

    attempts.clear();
    // The next action types "secret" and presses OK, so the open is tried a second time with that
    // password.
    services.modalActions.push_back([](QDialog &ADialog) {
        auto &login = static_cast<qx::app::TDBLogin1 &>(ADialog);
        login.Password->setText("secret");
        login.OKBtn->click();
    });
    sheets().OpenDatabaseFile(mdb);
    EXPECT_EQ(attempts, (QList<std::optional<QString>>{std::nullopt, QStringLiteral("secret")}));
    // The locked database opens into Grid2 and lists its one table, people.
    EXPECT_EQ(shown(), (Shown{"Grid2", "BindNavigator2", mdb, mdb, {"people"}}));
    EXPECT_EQ(cell(sheets().Grid2, 0, 0), "Ann");
    EXPECT_TRUE(services.asked.contains("modal: DBLogin1"));
}

// A view that never gives a row, or never ends, shows that it is being read
// and can be stopped; stopping is the user's own doing and gets no message,
// a bound that trips is named.
TEST_F(SpreadsheetTab, LongReadsShowProgressAndCanBeStopped)
{
    const QString sdb = file("heavy.sdb");
    QStringList wide;
    // A thousand columns, each a copy of x, make b_endless wide enough to hit the cell bound.
    for (int i = 0; i < 1000; ++i)
        wide << QStringLiteral("x AS c%1").arg(i);
    // A recursive CTE with no stopping condition counts up without end.
    const QString endless = QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) ");
    // a_sorted must read every row before its first one comes, so it never gives a row. b_endless
    // gives 1000-column rows without end. c_slow's rows each come slowly.
    makeSqlite(sdb, {"CREATE VIEW a_sorted AS " + endless + "SELECT x FROM c ORDER BY x DESC",
                     "CREATE VIEW b_endless AS " + endless + "SELECT " + wide.join(", ") + " FROM c",
                     // Each row costs a count to 100,000: a batch takes seconds.
                     "CREATE VIEW c_slow AS " + endless
                         + "SELECT x, (WITH RECURSIVE d(y) AS (SELECT 1 UNION ALL SELECT y + 1 FROM d WHERE y < 100000) "
                           "SELECT count(*) FROM d) AS n FROM c"});
    const QByteArray sum = checksumOf(sdb);
    TQuillex1 &w = startOnTab();

    // Stops each progress dialog as soon as it shows, while armed.
    struct Stopper : QObject {
        QStringList seen;
        bool armed = true;
        bool eventFilter(QObject *AObject, QEvent *AEvent) override
        {
            if (AEvent->type() == QEvent::Show)
                if (auto *p = qobject_cast<QProgressDialog *>(AObject)) {
                    seen << p->objectName();
                    // The cancel is queued rather than called, so it runs once the dialog is shown
                    // and its event loop is turning.
                    if (armed)
                        QTimer::singleShot(0, p, &QProgressDialog::cancel);
                }
            return false;
        }
    } stopper;
    // Installed on the application, the filter sees the Show event of every progress dialog,
    // whichever widget makes it.
    qApp->installEventFilter(&stopper);

    sheets().OpenDatabaseFile(sdb);
    // Opening the file reads a_sorted first. Its read shows SPReadProgress and is stopped, with no
    // warning, leaving no grid shown but all three views listed.
    EXPECT_EQ(stopper.seen, QStringList{"SPReadProgress"});
    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
    EXPECT_EQ(shown(), (Shown{"", "", sdb, sdb, {"a_sorted", "b_endless", "c_slow"}}));

    // The slow view's first rows may take long enough on a busy machine to
    // show the dialog; that read is left to finish, the "Last" one is stopped.
    stopper.armed = false;
    sheets().CMBDATATBL->setCurrentIndex(2);
    ASSERT_EQ(shown().grid, "Grid2");
    stopper.seen.clear();
    stopper.armed = true;
    // Last on c_slow must show at least one progress dialog, and stopping it gives no warning.
    sheets().BindNavigator2->button(qx::app::GridNavigator::Last)->click();
    EXPECT_FALSE(stopper.seen.isEmpty());
    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
    // With the filter gone, nothing stops b_endless, so its read runs until the cell bound trips.
    qApp->removeEventFilter(&stopper);

    sheets().CMBDATATBL->setCurrentIndex(1);
    sheets().BindNavigator2->button(qx::app::GridNavigator::Last)->click();
    ASSERT_EQ(services.warnings().size(), 1);
    EXPECT_TRUE(services.warnings().first().startsWith("Cannot read the table \"b_endless\""))
        << services.warnings().first().toStdString();
    // Rows are capped at the cell bound divided by the 1000 columns each row has.
    EXPECT_EQ(sheets().Grid2->model()->rowCount(), qx::limits::MaxDatabaseGridCells / 1000);
    EXPECT_TRUE(w.findChildren<QProgressDialog *>().isEmpty());
    stop();
    EXPECT_EQ(checksumOf(sdb), sum);
}

// Last on a table whose rest takes longer than a moment to read shows its
// progress dialog, with Cancel, however fast each batch comes: a stop leaves
// the rows read so far; left alone, every row is read and the last is
// current. The moment is set to nothing here.
TEST_F(SpreadsheetTab, LastShowsProgressOnceTheReadTakesAMomentAndCancelStopsIt)
{
    const QString sdb = file("rows.sdb");
    // Twenty batches, so Last has many batches to read after the first.
    constexpr int Rows = 20 * db::TableModel::FetchBatch;
    makeSqlite(sdb, {"CREATE TABLE rows (id INTEGER PRIMARY KEY, name TEXT)",
                     QStringLiteral("INSERT INTO rows WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                    "WHERE x < %1) SELECT x, 'row ' || x FROM c")
                         .arg(Rows)});
    startOnTab();
    sheets().OpenDatabaseFile(sdb);
    ASSERT_EQ(shown().grid, "Grid2");
    // A delay of 0 shows the progress dialog as soon as the read starts.
    sheets().BindNavigator2->setProgressDelay(0);

    struct Stopper : QObject {
        QStringList seen;
        bool eventFilter(QObject *AObject, QEvent *AEvent) override
        {
            if (AEvent->type() == QEvent::Show)
                if (auto *p = qobject_cast<QProgressDialog *>(AObject)) {
                    seen << p->objectName();
                    // Only a NavigatorProgress dialog that has a push button, its Cancel, is
                    // stopped.
                    if (p->objectName() == "NavigatorProgress" && p->findChild<QPushButton *>())
                        QTimer::singleShot(0, p, &QProgressDialog::cancel);
                }
            return false;
        }
    } stopper;
    qApp->installEventFilter(&stopper);
    sheets().BindNavigator2->button(qx::app::GridNavigator::Last)->click();
    qApp->removeEventFilter(&stopper);
    EXPECT_EQ(stopper.seen, QStringList{"NavigatorProgress"});
    // (The grid may read one batch more itself, once it shows its end.)
    const int read = sheets().Grid2->model()->rowCount();
    EXPECT_LT(read, Rows);
    const int current = sheets().Grid2->currentIndex().row();
    EXPECT_GE(current, db::TableModel::FetchBatch);
    EXPECT_LT(current, read);
    // Row n is named "row n", so the last row read having the name "row <read>" shows the rows
    // read so far are whole and in order.
    EXPECT_EQ(cell(sheets().Grid2, read - 1, 1), QStringLiteral("row %1").arg(read));
    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
    EXPECT_TRUE(sheets().findChildren<QProgressDialog *>().isEmpty());

    // Without the filter, Last reads every row and makes the final one current.
    sheets().BindNavigator2->button(qx::app::GridNavigator::Last)->click();
    EXPECT_EQ(sheets().Grid2->model()->rowCount(), Rows);
    EXPECT_EQ(sheets().Grid2->currentIndex().row(), Rows - 1);
    stop();
}

TEST_F(SpreadsheetTab, CopyingAFirebirdFileShowsProgress)
{
    // The copy is the real private copy; the engine that would attach it is
    // stood in for, since what the tab owes is the progress while copying
    // (the engine's own open is tested with the database layer).
    const QString fdb = file("data.fdb");
    {
        QFile out(fdb);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // 3 << 20 bytes is 3 MiB.
        out.write(QByteArray(3 << 20, 'f'));
    }
    const QByteArray sum = checksumOf(fdb);

    TQuillex1 &w = startOnTab();
    QTemporaryDir copies;
    db::DatabaseSettings settings;
    settings.copyFolder = copies.path();
    // A threshold of 1 gives even this file a progress report.
    settings.copyProgressThreshold = 1;
    sheets().SPDatabaseOpener = std::make_unique<db::DatabaseOpener>(settings);
    QString copied;
    sheets().SPDatabaseOpener->setBackend(db::DatabaseKind::Firebird,
                                   [&](const db::ConnectionParameters &AParameters, const db::DatabaseSettings &ASettings,
                                       const db::OpenHooks &AHooks) -> std::unique_ptr<db::Database> {
                                       // The copy is a real PrivateCopy, reporting through the
                                       // hooks' progress callback. The copy must match the
                                       // original byte for byte.
                                       db::PrivateCopy copy(AParameters.database, ASettings.copyFolder,
                                                            ASettings.copyProgressThreshold, AHooks.progress);
                                       copied = copy.path();
                                       EXPECT_EQ(checksumOf(copied), sum);
                                       return std::make_unique<LockedDatabase>(AParameters.fileName);
                                   });

    // Records each progress dialog as it shows.
    struct Watch : QObject {
        QStringList seen;
        bool eventFilter(QObject *AObject, QEvent *AEvent) override
        {
            if (AEvent->type() == QEvent::Show)
                if (auto *p = qobject_cast<QProgressDialog *>(AObject))
                    seen << p->objectName() + ": " + p->labelText();
            return false;
        }
    } watch;
    qApp->installEventFilter(&watch);
    sheets().OpenDatabaseFile(fdb);
    qApp->removeEventFilter(&watch);

    // Exactly one dialog, SPProgress, shows, and its label names data.fdb.
    ASSERT_EQ(watch.seen.size(), 1);
    EXPECT_TRUE(watch.seen.first().startsWith("SPProgress: ")) << watch.seen.first().toStdString();
    EXPECT_TRUE(watch.seen.first().contains("data.fdb"));
    EXPECT_TRUE(w.findChildren<QProgressDialog *>().isEmpty());
    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
    EXPECT_EQ(shown().grid, "Grid2");
    EXPECT_EQ(cell(sheets().Grid2, 0, 0), "Ann");
    EXPECT_FALSE(copied.isEmpty());
    stop();
    // The original file is unchanged after stop(); the backend read only its private copy.
    EXPECT_EQ(checksumOf(fdb), sum);
}

} // namespace
