/*
 * Checks what starting the program leaves behind, with each test running on AppFixture. start()
 * builds the forms and returns the main TQuillex1 window. stop() ends that run, so a later start()
 * sees what the first one wrote. file() and root() name paths inside the test's folder. The fake
 * services are primed before start(): services.randoms feeds the caption's number and
 * services.fileChoices answers open dialogs. Afterwards the tests read services.warnings() and
 * services.clock.
 */
#include "AppFixture.h"

#include "app/About1.h"
#include "app/HelpWin1.h"
#include "app/tabs/SpreadsheetsTab.h"
#include "pdf/PDFCoreModules.h"
#include "pdf/QxMemoPDFIO.h"
#include "platform/core/Error.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/core/SafeFile.h"
#include "sharing/FTPFm.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include <QListWidget>
#include <QScopeGuard>
#include <QSettings>
#include <QTabBar>
#include <QTabWidget>
#include <QTimeZone>

using namespace qx::app;

namespace {

using StartUp = AppFixture;

TEST_F(StartUp, WindowsAreCreatedInOrderWithTheirControls)
{
    start();
    // Both lists must hold the same twelve names in the same order, so every registered form is
    // already built when start() returns; a form registered but built later, or built out of
    // order, fails here.
    const QStringList registered = Forms::RegisteredOrder();
    EXPECT_EQ(registered, (QStringList{"Quillex1", "SetOptions1", "About1", "CnvPDF1", "DBLogin1", "EMailAddr1",
                                       "FTPFM1", "Group1", "HelpWin1", "Organize1", "PictPrmt1", "PrintFle1"}));
    // Those built so far come into being in that order.
    const QStringList created = forms->CreatedOrder();
    EXPECT_EQ(created, (QStringList{"Quillex1", "SetOptions1", "About1", "CnvPDF1", "DBLogin1", "EMailAddr1", "FTPFM1",
                                    "Group1", "HelpWin1", "Organize1", "PictPrmt1", "PrintFle1"}));

    // Each control is found by object name with findChild, which searches all descendants, so a
    // control nested in a panel or tab page still counts; renaming any objectName breaks its
    // entry.
    const struct {
        QWidget *window;
        QStringList controls;
    } windows[] = {
        {forms->Quillex1,
         {"Label1", "Label2", "TabControl1", "TabDocuments", "TabDrawings", "TabSprdShts", "TabShare", "TabControl4",
          "TabItem7", "TabItem8", "TabItem9", "TabItem10", "Timer1", "DCHelpBtn", "DOptionsBtn", "SPHelpBtn",
          "ClientDataSet7", "ClientDataSet6", "ClientDataSet8", "EMSetupBtn", "EMAddress", "EMRecvBtn", "EMSendBtn",
          "EMReplyBtn", "EMFrwdBtn", "EMEMCBtn", "EMFTP", "EMOptnsBtn", "EMHelpBtn", "EMGMailBtn", "CMBEMADDR",
          "StringGrid4", "Panel7", "Edit15", "Edit16", "Edit17", "Edit18", "Memo4", "ListBox6", "AttachBtn",
          "DellAttBtn", "SaveAttBtn", "ViewBtn", "DellMsgBtn", "Label24", "Label25", "AniIndicator1"}},
        {forms->SetOptions1,
         {"SaveBtn", "HelpBtn", "TabControl2", "TabItem1", "TabItem2", "TabItem4", "ListBox1", "Edit38", "Edit39",
          "Edit41", "ColorPanel4", "Edit34", "Edit1", "Edit4", "SpinBox1", "SpinBox2", "CHKHORZLINES", "CHKVERTLINES",
          "Edit32", "Edit22", "Edit27", "Edit31", "CHKTOEMAIL", "RDBACKUP", "RDRESTORE", "OKBtn2", "Panel3", "Label7"}},
        {forms->HelpWin1,
         {"IndexBtn", "NextBtn", "PriorBtn", "FindBtn", "About", "WebBrowser1", "Panel1", "CMBINDEX", "ListBox1"}},
        {forms->About1, {"Cube1", "FloatAnimation1", "OpenBtn", "CancelBtn", "HelpBtn"}},
        {forms->EMailAddr1,
         {"Edit1", "Edit2", "Grid1", "SelectBtn", "AddBtn", "SaveBtn", "DelBtn", "CancelBtn", "HelpBtn"}},
        {forms->FTPFM1,
         {"CMBIPLIST", "EdtUserID", "EdtPasswrd", "ConnectBtn", "UPFldrBtn", "UpLoadBtn", "DownLoadBtn", "DeleteBtn",
          "MakFldrBtn", "HelpBtn", "Panel1", "Edit1", "OKBtn", "TreeView1", "Label2", "Timer1", "IdFTP1"}},
    };
    // A miss reports window.control, taken from the window's own objectName, so the failing form
    // is named even though the table holds pointers.
    for (const auto &w : windows)
        for (const QString &name : w.controls)
            EXPECT_NE(w.window->findChild<QObject *>(name), nullptr) << w.window->objectName().toStdString() << "."
                                                                      << name.toStdString();

    QStringList tabs;
    // Tab texts are read in index order, so reordering the pages in TabControl1 changes this list
    // as well as the texts.
    for (int i = 0; i < main().Controls().TabControl1->count(); ++i)
        tabs << main().Controls().TabControl1->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Edit Document", "Drawings/Images", "Spread Sheets", "LAN / Cloud / EMail"}));
    EXPECT_EQ(main().Controls().TabControl1->tabPosition(), QTabWidget::South);
    EXPECT_EQ(DrawingsOf(main()).TabControl4->tabText(0), "Draw");

    QListWidget *styles = options().ListBox1;
    // Every style entry carries exactly one leading space, which the loop checks by rejecting two.
    // The trimmed name must exist under Styles; for example, " Air.Style" trims to "Air.Style" and
    // is looked for at Styles/Air.Style.
    ASSERT_EQ(styles->count(), 26);
    EXPECT_EQ(styles->item(0)->text(), " Air.Style");
    EXPECT_EQ(styles->item(2)->text(), " AquaGraphite.style");
    EXPECT_EQ(styles->item(25)->text(), " Vapor.Style");
    for (int i = 0; i < styles->count(); ++i) {
        EXPECT_TRUE(styles->item(i)->text().startsWith(' ') && !styles->item(i)->text().startsWith("  "));
        EXPECT_TRUE(QFileInfo::exists(file("Styles/" + styles->item(i)->text().trimmed())))
            << "installed: " << styles->item(i)->text().toStdString();
    }
}

// The window keeps a memo export beside the document tab's rich-editor
// export; it holds no memo, so a save with it is refused and writes nothing.
TEST_F(StartUp, TheWindowKeepsAMemoExportThatFindsNoMemo)
{
    TQuillex1 &w = start();
    qx::pdf::TQxMemoPDFIO *memoIO = w.Controls().QxMemoPDFIO1;
    ASSERT_NE(memoIO, nullptr);
    EXPECT_EQ(w.findChild<qx::pdf::TQxMemoPDFIO *>("QxMemoPDFIO1"), memoIO);
    EXPECT_EQ(memoIO->parent(), &w);
    EXPECT_EQ(memoIO->Memo(), nullptr);
    EXPECT_TRUE(memoIO->MemoOptions().WordWrapping());
    EXPECT_EQ(memoIO->Options().Header(), QString());

    // The PDF core modules are set up before Save, and the scope guard finalizes them when the
    // test leaves, whether Save throws or not.
    qx::pdf::InitializePDFCoreModules();
    const auto modules = qScopeGuard([] { qx::pdf::FinalizePDFCoreModules(); });
    // Save must throw qx::Error; reaching the next line means it returned and counts as a failure,
    // and either way no file may be left.
    try {
        memoIO->Save(file("memo.pdf"));
        ADD_FAILURE() << "saved without a memo";
    } catch (const qx::Error &e) {
        EXPECT_EQ(e.message(), "Memo Not Assigned");
    }
    EXPECT_FALSE(QFileInfo::exists(file("memo.pdf")));
}

TEST_F(StartUp, FirstStartInAnEmptyFolder)
{
    // A google.ini present before the first start must be gone afterwards. randoms = {87} makes
    // the caption end in 87.
    qx::WriteFileAtomically(file("google.ini"), "token");
    services.randoms = {87};
    TQuillex1 &w = start();

    for (const char *folder : {"DownLoads", "Help", "Styles"})
        EXPECT_TRUE(QFileInfo(file(folder)).isDir()) << folder;
    EXPECT_TRUE(QFileInfo::exists(file("Help/index.htm")));
    EXPECT_FALSE(QFileInfo::exists(file("google.ini")));
    EXPECT_TRUE(QFileInfo::exists(file("Options.cds"))) << "created empty";
    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();

    // With no LAN user name saved yet, only the random number follows the dash; compare "Ann 149"
    // once a name is stored.
    EXPECT_EQ(w.windowTitle(), "Quillex Utility for Windows - 87");
    EXPECT_EQ(w.Options().ROOTPATH, QDir::cleanPath(root()));
    EXPECT_EQ(w.Options().DWNLDPICTPATH, w.Options().ROOTPATH + "/DownLoads/");
    EXPECT_EQ(w.Options().HELPPATH, w.Options().ROOTPATH + "/Help/");
    EXPECT_EQ(w.Controls().TabControl1->currentWidget(), w.Controls().TabDocuments);
    EXPECT_EQ(DrawingsOf(w).TabControl4->currentWidget(), DrawingsOf(w).TabItem7);
    EXPECT_EQ(FavoritesOf(w).NodeMode(), "A");
    EXPECT_EQ(mail().EMAIL_MODE, "R");
    EXPECT_EQ(w.Options().GRIDFONT_COLOR, 0xFF000000u);
    EXPECT_EQ(w.Options().STYLE_NAME, "Air.Style");

    // The clock: date, blank, time, and no time zone.
    w.Timer1Timer();
    const QString clock = w.Controls().Label2->text();
    EXPECT_TRUE(clock.startsWith(QLocale().toString(services.clock.date(), QLocale::ShortFormat) + " "))
        << clock.toStdString();
    EXPECT_TRUE(clock.contains("9:04:07")) << clock.toStdString();
    // Both the clock's abbreviation and the zone's short display name are tried. An empty one is
    // skipped, since every string contains the empty string.
    for (const QString &zone : {services.clock.timeZoneAbbreviation(),
                                services.clock.timeZone().displayName(services.clock, QTimeZone::ShortName)}) {
        EXPECT_FALSE(!zone.isEmpty() && clock.contains(zone)) << clock.toStdString();
    }
    EXPECT_FALSE(clock.endsWith(' '));
}

// Height is measured first under the built-in style, then after applying each trimmed entry from
// StyleEntries. ensurePolished makes the tab bar take the new style before tabRect is read.
TEST_F(StartUp, TabsAreThirtyHighWithAndWithoutAStyle)
{
    TQuillex1 &w = start();
    QTabBar *tabs = w.Controls().TabControl1->tabBar();
    EXPECT_EQ(tabs->tabRect(0).height(), 30) << "built-in style";
    for (const QString &entry : TSetOptions1::StyleEntries()) {
        ASSERT_TRUE(w.ApplyStyle(entry.trimmed())) << entry.toStdString();
        tabs->ensurePolished();
        for (int i = 0; i < tabs->count(); ++i)
            EXPECT_EQ(tabs->tabRect(i).height(), 30) << entry.toStdString() << " tab " << i;
    }
}

// The first run stores "Ann" through the options Save button and puts user files into DownLoads
// and Help. After stop(), a start with random 149 must show the name before the number and leave
// both files as written.
TEST_F(StartUp, CaptionCarriesTheLanUserNameAndASecondStartKeepsTheFolders)
{
    start();
    options().Edit34->setText("Ann");
    options().SaveBtnClick();
    qx::WriteFileAtomically(file("DownLoads/kept.jpg"), "x");
    qx::WriteFileAtomically(file("Help/index.htm"), "<p>my own index</p>");
    stop();

    services.randoms = {149};
    start();
    EXPECT_EQ(main().windowTitle(), "Quillex Utility for Windows - Ann 149");
    EXPECT_TRUE(QFileInfo::exists(file("DownLoads/kept.jpg")));
    EXPECT_EQ(qx::ReadWholeFile(file("Help/index.htm"), 1000), "<p>my own index</p>") << "never overwritten";
}

TEST_F(StartUp, FoldersThatCannotBeMadeAreReportedAndTheProgramStillStarts)
{
    // Files in the way of every folder the program makes, and a folder in
    // the way of the options file: the same faults as a read-only root.
    for (const char *name : {"DownLoads", "Help", "Styles"})
        qx::WriteFileAtomically(file(name), "in the way");
    // A directory named Options.cds makes writing the options file fail, just as a file named like
    // a folder stops that folder being made.
    QDir(root()).mkdir("Options.cds");
    TQuillex1 &w = start();

    // At least two warnings are required before indexing. The first names all three folders with
    // native separators; the second names the options file.
    ASSERT_GE(services.warnings().size(), 2);
    const QString first = services.warnings()[0];
    for (const char *name : {"DownLoads", "Help", "Styles"})
        EXPECT_TRUE(first.contains(QDir::toNativeSeparators(file(name)))) << first.toStdString();
    EXPECT_TRUE(services.warnings()[1].contains("Options.cds"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.Controls().TabControl1->currentWidget(), w.Controls().TabDocuments);

    // The shipped help still shows.
    DocumentsOf(w).DCHelpBtnClick();
    EXPECT_TRUE(forms->HelpWin1->WebBrowser1->toPlainText().contains("Create and Maintain Documents"));
}

TEST_F(StartUp, TabSwitchShowsEachTabsCurrentFile)
{
    TQuillex1 &w = start();
    const QString letter = file("letter.txt");
    qx::WriteFileAtomically(letter, "Dear Ann");
    // The queued choice answers the open dialog that DCOpenBtnClick shows, so letter.txt becomes
    // the documents tab's file.
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{letter, 0});
    DocumentsOf(w).DCOpenBtnClick();
    const QString beach = file("beach.png");
    QImage(4, 4, QImage::Format_RGB32).save(beach);
    ASSERT_TRUE(DrawingsOf(w).OpenPictureFile(beach));
    // The spreadsheet tab's file is the one it opened last.
    const QString budget = file("budget.cds");
    {
        // A one-field dataset is created and closed inside its own block, so budget.cds exists on
        // disk before the spreadsheet tab opens it.
        qx::dataset::ClientDataSet data;
        data.setFieldDefs({{"Name", qx::dataset::FieldType::String, 20}});
        data.setFileName(budget);
        data.createDataSet();
        data.close();
    }
    w.findChild<qx::app::TSpreadsheetsTab *>()->OpenDatabaseFile(budget);
    // Label1 starts with an unrelated message, so each step proves the tab switch wrote the label.
    w.Controls().Label1->setText("Opened.");
    const struct {
        QWidget *tab;
        QString label;
    } steps[] = {
        {w.Controls().TabSprdShts, budget},
        {w.Controls().TabShare, budget}, // left as it was
        {w.Controls().TabDrawings, beach},
        {w.Controls().TabDocuments, letter},
    };
    // Order matters. TabShare comes right after TabSprdShts and still shows budget, because
    // switching to the share tab leaves Label1 as it was.
    for (const auto &s : steps) {
        w.Controls().TabControl1->setCurrentWidget(s.tab);
        EXPECT_EQ(w.Controls().Label1->text(), s.label);
    }
    // With a status message in the label, switching to TabShare keeps it, which confirms the share
    // tab never rewrites Label1.
    w.Controls().Label1->setText("Text Successfully Sent.");
    w.Controls().TabControl1->setCurrentWidget(w.Controls().TabShare);
    EXPECT_EQ(w.Controls().Label1->text(), "Text Successfully Sent.");
}

TEST_F(StartUp, FileTypeTablesAndStartFilter)
{
    TQuillex1 &w = start();
    // Each LAST value is the index of the last picture, text, media or data entry. For example,
    // EXT_PICT_ARR[17] is ICNS and [18] is empty, so pictures fill indexes 0 to 17. DBF sits at
    // data index 7, past LASTDATA.
    EXPECT_EQ(w.Options().LASTPICTURE, 17);
    EXPECT_EQ(w.Options().EXT_PICT_ARR[17], "ICNS");
    EXPECT_EQ(w.Options().LASTTEXT, 26);
    EXPECT_EQ(w.Options().EXT_TEXT_ARR[26], "CSV");
    EXPECT_EQ(w.Options().LASTMEDIA, 9);
    EXPECT_EQ(w.Options().LASTDATA, 5);
    EXPECT_EQ(w.Options().EXT_DATA_ARR[5], "XLSX");
    EXPECT_EQ(w.Options().EXT_DATA_ARR[7], "DBF");
    EXPECT_TRUE(w.Options().EXT_PICT_ARR[18].isEmpty());
    EXPECT_EQ(w.Options().FILELABEL_ARR[17], "All Files");
    // Each filter entry is label|patterns| and ends in a bar, so 34 bars mean 17 entries. The "All
    // Files" label is kept out of the start filter.
    EXPECT_EQ(w.FileFilter().count('|'), 34);
    EXPECT_TRUE(w.FileFilter().startsWith("JPEG and JPEG2000 (JPG, JP2 and J2K)|*.JPG;*.JPE;*.JPEG;*.J2K;*.JP2|"));
    EXPECT_TRUE(w.FileFilter().endsWith("Excel Database Files|*.CDS;*.SDB;*.MDB;*.FDB;*.XLS;*.XLSX|"));
    EXPECT_FALSE(w.FileFilter().contains("All Files"));
}

TEST_F(StartUp, ProgramSettingsAreReadableByTheirOwnerOnly)
{
    TQuillex1 &w = start();
    {
        // The block scopes the settings object, and sync writes the key to disk before the file's
        // permissions are read.
        auto settings = w.ProgramSettings();
        settings->setValue("Conversion/Key", "secret");
        settings->sync();
    }
    const QFileInfo ini(file("Quillex.ini"));
    ASSERT_TRUE(ini.exists());
    // No group or other read or write bit may be set. A fresh ProgramSettings must still read the
    // key back.
    EXPECT_EQ(ini.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    EXPECT_EQ(w.ProgramSettings()->value("Conversion/Key").toString(), "secret");
}

} // namespace
