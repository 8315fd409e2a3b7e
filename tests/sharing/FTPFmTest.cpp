// The FTP window against pyftpdlib on loopback (see tests/support/net), with
// a host standing in for the main window and scripted desktop services. Each
// test seeds a folder of its own in the FTP user's home and enters it through
// the tree, as a user would.
#include "sharing/FTPFm.h"

#include "sharing/FtpClient.h"
#include "sharing/FtpWindowHost.h"
#include "support/FakeDesktopServices.h"
#include "support/WaitUntil.h"
#include "support/net/HostileServer.h"
#include "support/net/NetServers.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace qx::sharing;
using qx::desktop::Answer;
using qx::testing::NetServers;
using qx::testing::WaitUntil;

namespace {

// The main window's part: folders, current file and its extension tables
// laid out as the main window lays them out.
class FakeHost : public IFtpWindowHost {
public:
    // SetUp points this at the temporary folder. The tests put Sharing.ini and IPAddresses.Ini
    // there and expect the window to read them from that folder and write the host history back to
    // it.
    QString root;
    // SetUp ends this with a slash because the tests build file paths by plain concatenation, as
    // in host.downloads + "report.doc".
    QString downloads;
    // The file UpLoadBtnClick offers to upload. A missing file, a folder or an empty string leaves
    // the client idle and shows no dialog, as the upload test checks.
    QString currentFile;
    // Collects each page passed to ShowFtpHelp, in order.
    QStringList helpPages;

    QString FtpRootFolder() const override { return root; }
    QString FtpDownloadFolder() const override { return downloads; }
    QString FtpCurrentFile() const override { return currentFile; }
    // Four tables of upper-case extensions. The tree test's icons follow them: image.jpg falls in
    // the first, clip.mp3 in the second, report.doc in the third and list.xlsx in the fourth.
    // README, with no extension, matches none and gets image index -1 and a null icon.
    FtpFileKinds FtpFileKindTables() const override
    {
        return {{"JPG", "JPE", "JPEG", "JP2", "TIFF", "TIF", "J2K", "BMP", "ICO", "TGA", "PNG", "PSD", "GIF", "WMF",
                 "HDP", "JXR", "WDP", "ICNS"},
                {"WAV", "WMA", "MP3", "AVI", "WMV", "MP4", "MOV", "M4V", "FLV", "MPG"},
                {"TXT", "RTF", "INI", "LOG", "BAT", "BAK", "DOS", "SYS", "WRI", "LST", "URL", "MSG", "WPS", "DOC",
                 "WDB", "HTM", "HTML", "SHTM", "SHTML", "ASP", "PHP", "PDF", "XML", "EML", "DAT", "CDA", "CSV"},
                {"CDS", "SDB", "MDB", "FDB", "XLS", "XLSX"}};
    }
    void ShowFtpHelp(const QString &APage) override { helpPages << APage; }
};

// A file that cannot be opened reads as a marker text rather than an empty array, so a missing
// file never matches an expected content by accident.
QByteArray readFile(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// ASSERT_TRUE in a void helper only returns from this helper. The failure is recorded, but the
// calling test goes on.
void writeFile(const QString &APath, const QByteArray &AData)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << APath.toStdString();
    file.write(AData);
}

} // namespace

class FTPFmTest : public ::testing::Test {
protected:
    // The folder name joins the test's name and the process id, so concurrent processes and
    // different tests never share a remote folder. Any leftover from an earlier run is removed
    // before it is made again.
    void SetUp() override
    {
        ASSERT_TRUE(NetServers::Get().ok());
        ASSERT_TRUE(FRoot.isValid());
        FFolder = QStringLiteral("%1-%2")
                      .arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()))
                      .arg(QCoreApplication::applicationPid());
        // The remote folder as a local path under FTP_ROOT/<user>. The tests seed and inspect it
        // with QFile and QDir directly, not through FTP.
        FRemote = home(NetServers::Get().value("FTP_USER")) + QLatin1Char('/') + FFolder;
        QDir(FRemote).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(FRemote));
        host.root = FRoot.path();
        // Downloads land inside the temporary folder, so destroying FRoot removes them too.
        host.downloads = FRoot.filePath(QStringLiteral("DownLoads")) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(host.downloads));
    }
    void TearDown() override
    {
        // Destroying the window first ends any session it holds before the remote folder it may be
        // inside is deleted.
        window.reset();
        QDir(FRemote).removeRecursively();
    }

    // The local path of a user's FTP home: FTP_ROOT followed by the user name.
    static QString home(const QString &AUser) { return NetServers::Get().value("FTP_ROOT") + QLatin1Char('/') + AUser; }
    static QString hostText(const char *APortKey = "FTP_PORT")
    {
        return QStringLiteral("127.0.0.1:%1").arg(NetServers::Get().port(APortKey));
    }

    TFTPFM1 &open()
    {
        // The window keeps host and services. Both are declared before window, so they are
        // destroyed after it.
        window = std::make_unique<TFTPFM1>(host, services);
        window->show();
        return *window;
    }
    // Polls until the client has finished the queued operation, including any listing that follows
    // it. The callers fail the test if this returns false.
    bool wait() { return WaitUntil([this] { return !window->IdFTP1->IsBusy(); }); }

    // Fills the three sign-on fields and presses Connect.
    void signOn(const QString &AHost, const QString &AUser, const QString &APassword)
    {
        // Setting the edit text of the combo lets a host be typed that is not in the history.
        window->CMBIPLIST->setEditText(AHost);
        window->EdtUserID->setText(AUser);
        window->EdtPasswrd->setText(APassword);
        window->ConnectBtnClick();
        ASSERT_TRUE(wait());
    }
    // Signs on as the fixture's user and double-clicks into this test's folder.
    void signOnIntoFolder()
    {
        signOn(hostText(), NetServers::Get().value("FTP_USER"), NetServers::Get().value("FTP_PASSWORD"));
        // On failure, prints every dialog the window showed, so a refused sign-on explains itself.
        ASSERT_EQ(window->ConnectBtn->text(), "DisConnect") << services.asked.join('\n').toStdString();
        doubleClick(FFolder);
        ASSERT_TRUE(wait());
        // The probe file, named after this folder, proves that the listing shown is this folder's
        // own and not the home's.
        ASSERT_NE(node(QStringLiteral("%1-probe").arg(FFolder)), nullptr);
    }

    QTreeWidgetItem *node(const QString &AName) const
    {
        // Only top-level items are searched, because a listing fills the tree flatly.
        for (int i = 0; i < window->TreeView1->topLevelItemCount(); ++i)
            if (window->TreeView1->topLevelItem(i)->text(0) == AName)
                return window->TreeView1->topLevelItem(i);
        return nullptr;
    }
    QStringList names() const
    {
        QStringList result;
        for (int i = 0; i < window->TreeView1->topLevelItemCount(); ++i)
            result << window->TreeView1->topLevelItem(i)->text(0);
        return result;
    }
    // A click of the mouse on the entry's row.
    void click(const QString &AName)
    {
        // A real mouse click on the viewport, rather than setCurrentItem, gives the window the
        // events a user's click gives. The tests rely on this for the rule that the first click
        // after showing only arms the tree.
        QTreeWidgetItem *item = node(AName);
        ASSERT_NE(item, nullptr) << AName.toStdString();
        // Without scrolling, an item off screen would give a rectangle outside the viewport, and
        // the click would miss it.
        window->TreeView1->scrollToItem(item);
        QTest::mouseClick(window->TreeView1->viewport(), Qt::LeftButton, {},
                          window->TreeView1->visualItemRect(item).center());
        ASSERT_EQ(window->TreeView1->currentItem(), item);
    }
    void doubleClick(const QString &AName)
    {
        QTreeWidgetItem *item = node(AName);
        ASSERT_NE(item, nullptr) << AName.toStdString();
        // No mouse events reach the viewport here: the item is made current and the signal is
        // emitted directly.
        window->TreeView1->setCurrentItem(item);
        emit window->TreeView1->itemDoubleClicked(item, 0);
    }
    // Seeds the test's folder; a marker file tells the test it got there.
    void seed(std::initializer_list<const char *> AFolders, std::initializer_list<const char *> AFiles)
    {
        // Written first, so every seeded folder holds the probe that signOnIntoFolder looks for.
        writeFile(FRemote + QStringLiteral("/%1-probe").arg(FFolder), "probe");
        for (const char *name : AFolders)
            ASSERT_TRUE(QDir(FRemote).mkpath(QLatin1String(name)));
        for (const char *name : AFiles)
            writeFile(FRemote + QLatin1Char('/') + QLatin1String(name), name);
    }
    QStringList downloadsHeld() const
    {
        // Hidden entries are included, so a leftover temporary file starting with a dot would also
        // be caught.
        return QDir(host.downloads).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QTemporaryDir FRoot;
    QString FFolder;
    QString FRemote;
    FakeHost host;
    FakeDesktopServices services;
    std::unique_ptr<TFTPFM1> window;
};

TEST_F(FTPFmTest, SignOnNeedsAllThreeFieldsAndReportsRefusals)
{
    const NetServers &servers = NetServers::Get();
    open();
    // The first three cases leave one field blank or white space and expect the window's whole
    // warning. The last three reach a server or a closed port and expect only the start of the
    // refusal.
    const struct {
        QString host;
        const char *user;
        QString password;
        const char *warning; // the whole text, or its start for a server's refusal
    } cases[] = {
        {"  ", "u", "p", "You must Enter a URL or IP Address."},
        {hostText(), " ", "p", "You must Enter a User ID."},
        {hostText(), "u", "  ", "You must Enter a Password."},
        {hostText(), "ftpuser", "wrong password", "FTP login failed: 530"},
        {hostText("FTP_TLS_PORT"), "ftpuser", servers.value("FTP_PASSWORD"), "Server certificate not trusted: "},
        {"127.0.0.1:1", "u", "p", "Cannot connect to 127.0.0.1"},
    };
    for (const auto &c : cases) {
        services.asked.clear();
        // The scripted services record each dialog as "kind: text". A plain message shows as "ok:
        // ", so each case must produce exactly one such message.
        signOn(c.host, QString::fromLatin1(c.user), c.password);
        ASSERT_EQ(services.asked.size(), 1) << c.warning;
        EXPECT_TRUE(services.asked[0].startsWith(QStringLiteral("ok: ") + QLatin1String(c.warning)))
            << services.asked[0].toStdString();
        EXPECT_EQ(window->ConnectBtn->text(), "Connect");
        EXPECT_TRUE(window->ConnectBtn->isEnabled());
        EXPECT_FALSE(window->DownLoadBtn->isEnabled());
        // No IPAddresses.Ini exists in this test, so the count stays 0 unless a failed sign-on
        // adds its host.
        EXPECT_EQ(window->CMBIPLIST->count(), 0) << "only a host signed on to joins the history";
        EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
    }

    // The TLS listener is trusted through the settings' CA file.
    writeFile(FRoot.filePath("Sharing.ini"), "[General]\nCAFile=" + servers.caFile().toUtf8() + "\n");
    services.asked.clear();
    // Sharing.ini is written after the window was opened, yet this TLS sign-on succeeds. So the CA
    // file is taken from the settings at sign-on time.
    signOn(hostText("FTP_TLS_PORT"), servers.value("FTP_USER"), servers.value("FTP_PASSWORD"));
    EXPECT_TRUE(services.asked.isEmpty()) << services.asked.join('\n').toStdString();
    EXPECT_EQ(window->ConnectBtn->text(), "DisConnect");
    // After a sign-on, all five action buttons are enabled.
    for (QPushButton *b : {window->UPFldrBtn, window->UpLoadBtn, window->DownLoadBtn, window->DeleteBtn,
                           window->MakFldrBtn})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    // The server starts in the user's home, whose listing holds this test's folder.
    EXPECT_NE(node(FFolder), nullptr) << "the folder the server starts in is listed";
}

TEST_F(FTPFmTest, HostHistoryTakesAHostOnceAndIsWrittenOnClose)
{
    // One entry with CR LF line endings, which the window loads when it opens, giving a count of
    // 1.
    writeFile(FRoot.filePath("IPAddresses.Ini"), "ftp.example.org\r\n");
    open();
    EXPECT_EQ(window->CMBIPLIST->count(), 1);
    // Two sign-ons to the same host raise the history from 1 to 2, not 3: a host is taken only
    // once.
    for (int round = 0; round < 2; ++round) {
        signOn(hostText(), NetServers::Get().value("FTP_USER"), NetServers::Get().value("FTP_PASSWORD"));
        ASSERT_EQ(window->ConnectBtn->text(), "DisConnect") << services.asked.join('\n').toStdString();
        // Pressing the button while signed on disconnects. Its text flips back before any waiting.
        window->ConnectBtnClick();
        EXPECT_EQ(window->ConnectBtn->text(), "Connect");
        EXPECT_FALSE(window->UPFldrBtn->isEnabled());
        EXPECT_NE(node(FFolder), nullptr) << "the tree keeps the last listing";
        // Waits for the disconnect to finish before the next round signs on again.
        ASSERT_TRUE(wait());
    }
    EXPECT_EQ(window->CMBIPLIST->count(), 2);

    // Closing while signed on ends the session.
    signOn(hostText(), NetServers::Get().value("FTP_USER"), NetServers::Get().value("FTP_PASSWORD"));
    ASSERT_TRUE(window->IdFTP1->IsConnected());
    bool disconnected = false;
    // Connected before close, so the Disconnected signal emitted by ending the session is seen.
    QObject::connect(window->IdFTP1, &FtpClient::Disconnected, [&] { disconnected = true; });
    window->close();
    EXPECT_FALSE(window->IdFTP1->IsConnected());
    EXPECT_EQ(window->ConnectBtn->text(), "Connect");
    ASSERT_TRUE(wait());
    EXPECT_TRUE(disconnected);
    // Closing rewrites the file with the loaded entry, then the new host, each ending in CR LF.
    EXPECT_EQ(readFile(FRoot.filePath("IPAddresses.Ini")), "ftp.example.org\r\n" + hostText().toLatin1() + "\r\n");
    EXPECT_TRUE(services.asked.isEmpty()) << services.asked.join('\n').toStdString();
}

TEST_F(FTPFmTest, TreeShowsKindsAndWholeNamesAndTheFirstClickSelectsNothing)
{
    seed({"photos", "my photos"}, {"report.doc", "image.jpg", "README", "my report.doc", "clip.mp3", "list.xlsx"});
    open();
    signOnIntoFolder();

    // Tag 1 marks a folder and 0 a file. Icon -1 means no kind matched.
    const struct {
        const char *name;
        int tag;
        int icon;
    } expected[] = {
        {"photos", 1, 0},     {"my photos", 1, 0},     {"report.doc", 0, 4}, {"image.jpg", 0, 2},
        {"README", 0, -1},    {"my report.doc", 0, 4}, {"clip.mp3", 0, 6},   {"list.xlsx", 0, 5},
    };
    for (const auto &e : expected) {
        const QTreeWidgetItem *item = node(QLatin1String(e.name));
        ASSERT_NE(item, nullptr) << e.name;
        EXPECT_EQ(TFTPFM1::NodeTag(*item), e.tag) << e.name;
        EXPECT_EQ(TFTPFM1::NodeImageIndex(*item), e.icon) << e.name;
        EXPECT_EQ(item->icon(0).isNull(), e.icon < 0) << e.name;
        // Columns 1 and 2 have fixed widths of 40 and 20 characters. Column 1 starts with 'd' for
        // a folder and '-' for a file.
        EXPECT_EQ(item->text(1).size(), 40) << e.name;
        EXPECT_TRUE(item->text(1).startsWith(e.tag ? 'd' : '-')) << item->text(1).toStdString();
        EXPECT_EQ(item->text(2).size(), 20) << e.name;
    }

    // The first click after showing only arms the tree.
    click("my report.doc");
    // The first click leaves SELECTED_FILE empty, so the download and delete below find nothing to
    // act on: no command is sent and no dialog shows.
    EXPECT_TRUE(window->SELECTED_FILE.isEmpty());
    window->DownLoadBtnClick();
    window->DeleteBtnClick();
    EXPECT_FALSE(window->IdFTP1->IsBusy());
    EXPECT_TRUE(services.asked.isEmpty()) << services.asked.join('\n').toStdString();

    click("my report.doc");
    // The second click selects the whole name, spaces included.
    EXPECT_EQ(window->SELECTED_FILE, "my report.doc");
    window->DownLoadBtnClick();
    ASSERT_TRUE(wait());
    EXPECT_TRUE(services.asked.isEmpty()) << services.asked.join('\n').toStdString();
    // The file keeps its remote name in the downloads folder, and nothing else is left there.
    EXPECT_EQ(downloadsHeld(), QStringList{"my report.doc"});
    EXPECT_EQ(readFile(host.downloads + "my report.doc"), "my report.doc");
    // The progress bar is hidden again once the transfer ends.
    EXPECT_FALSE(window->ProgressBar1->isVisible());
}

TEST_F(FTPFmTest, FoldersAreEnteredLeftAndMade)
{
    seed({"photos"}, {"report.doc"});
    // Gives photos exactly one entry, so entering it must list only inside.jpg.
    writeFile(FRemote + "/photos/inside.jpg", "x");
    open();
    signOnIntoFolder();

    // Double-clicking a file queues no command.
    doubleClick("report.doc"); // a file is no folder to enter
    EXPECT_FALSE(window->IdFTP1->IsBusy());
    doubleClick("photos");
    ASSERT_TRUE(wait());
    EXPECT_EQ(names(), QStringList{"inside.jpg"});
    // The path is absolute from the root the server gives this user, so it reads /<folder>/photos.
    EXPECT_EQ(window->IdFTP1->CurrentDir(), QLatin1Char('/') + FFolder + "/photos");
    // Going up returns to the test's folder, whose listing again holds photos.
    window->UPFldrBtnClick();
    ASSERT_TRUE(wait());
    EXPECT_NE(node("photos"), nullptr);

    EXPECT_FALSE(window->Panel1->isVisible());
    // The Make Folder button toggles the panel: this press shows it, and the later press hides it.
    window->MakFldrBtnClick();
    EXPECT_TRUE(window->Panel1->isVisible());
    window->Edit1->setText("new folder");
    // OK makes a folder named by Edit1's text, keeps that name in NEW_FOLDER, and lists the folder
    // again.
    window->OKBtnClick();
    ASSERT_TRUE(wait());
    EXPECT_EQ(window->NEW_FOLDER, "new folder");
    ASSERT_NE(node("new folder"), nullptr);
    EXPECT_EQ(TFTPFM1::NodeTag(*node("new folder")), 1);
    EXPECT_TRUE(QFileInfo(FRemote + "/new folder").isDir());
    EXPECT_TRUE(window->Panel1->isVisible()) << "the panel stays for the next folder";
    window->MakFldrBtnClick();
    EXPECT_FALSE(window->Panel1->isVisible());
    EXPECT_TRUE(services.asked.isEmpty()) << services.asked.join('\n').toStdString();
}

TEST_F(FTPFmTest, DeleteAsksThenDeletesAFileOrRemovesAFolder)
{
    seed({"old photos"}, {"report.doc"});
    open();
    signOnIntoFolder();
    // Only arms the tree, so the clicks in the loop below select.
    click("report.doc"); // the first click after showing

    // The cases run in order on the same folder: No keeps report.doc, Yes then deletes it, and the
    // last removes the folder.
    const struct {
        const char *name;
        Answer answer;
        bool gone;
    } cases[] = {
        {"report.doc", Answer::No, false},
        {"report.doc", Answer::Yes, true},  // DELE
        {"old photos", Answer::Yes, true},  // RMD
    };
    for (const auto &c : cases) {
        click(QLatin1String(c.name));
        services.asked.clear();
        services.answers = {c.answer};
        window->DeleteBtnClick();
        ASSERT_TRUE(wait());
        // Exactly one yes/no question per press. It names the entry and the host as typed in the
        // combo.
        EXPECT_EQ(services.asked, QStringList{QStringLiteral("yesno: Do Your want to Delete - %1 From %2 ?")
                                                  .arg(QLatin1String(c.name), hostText())});
        EXPECT_EQ(QFileInfo::exists(FRemote + QLatin1Char('/') + QLatin1String(c.name)), !c.gone) << c.name;
        // The listing after each action drops a deleted entry and keeps a kept one.
        EXPECT_EQ(node(QLatin1String(c.name)) == nullptr, c.gone) << "the tree is listed again: " << c.name;
    }
}

TEST_F(FTPFmTest, HostileNamesAreRefusedBeforeAnyCommand)
{
    const NetServers &servers = NetServers::Get();
    open();
    // The "hostile" user's home holds the file y and the odd names looped over below.
    signOn(hostText(), "hostile", servers.value("FTP_PASSWORD"));
    ASSERT_EQ(window->ConnectBtn->text(), "DisConnect") << services.asked.join('\n').toStdString();
    click("y"); // the first click after showing

    // Built by concatenation, so the NUL stays inside the string.
    const QString nulName = QStringLiteral("nul") + QChar(0) + QStringLiteral("name");
    for (const QString &name : {QStringLiteral("../x"), QStringLiteral("a\\b"), nulName}) {
        click(name);
        ASSERT_EQ(window->SELECTED_FILE, name);
        services.asked.clear();
        services.answers = {Answer::Yes};
        // Three dialogs in all: the download's refusal, the delete's yes/no question (answered
        // Yes), and then the delete's refusal.
        window->DownLoadBtnClick();
        window->DeleteBtnClick();
        EXPECT_FALSE(window->IdFTP1->IsBusy()) << "nothing was sent for " << name.toStdString();
        ASSERT_EQ(services.asked.size(), 3) << services.asked.join('\n').toStdString();
        EXPECT_TRUE(services.asked[0].startsWith("ok: ")) << "the download is refused";
        EXPECT_TRUE(services.asked[2].startsWith("ok: ")) << "the deletion is refused";
    }
    services.asked.clear();
    // A folder name holding CR LF is refused with one message before any command, so y still
    // exists afterwards.
    window->Edit1->setText("x\r\nDELE y");
    window->OKBtnClick();
    EXPECT_FALSE(window->IdFTP1->IsBusy());
    EXPECT_EQ(services.asked.size(), 1);
    ASSERT_TRUE(wait());
    EXPECT_TRUE(QFile::exists(home("hostile") + "/y"));
    // None of the refused downloads left a file.
    EXPECT_TRUE(downloadsHeld().isEmpty());
}

TEST_F(FTPFmTest, FailedDownloadsLeaveNothingAndAreReported)
{
    seed({}, {"report.doc"});
    writeFile(FRemote + "/broken.bin", QByteArray(200 * 1024, 'b'));
    // A local file with the same name as the remote one, which a download must not replace.
    writeFile(host.downloads + "report.doc", "mine");
    open();
    signOnIntoFolder();
    click("report.doc"); // the first click after showing

    click("report.doc");
    window->DownLoadBtnClick();
    ASSERT_TRUE(wait());
    ASSERT_EQ(services.asked.size(), 1);
    // The refusal names the existing file, and its content stays "mine".
    EXPECT_TRUE(services.asked[0].contains("exists already")) << services.asked[0].toStdString();
    EXPECT_EQ(readFile(host.downloads + "report.doc"), "mine");

    // The server cuts broken.bin short and still reports success.
    click("broken.bin");
    // The selection now takes effect, since the tree was armed earlier.
    window->DownLoadBtnClick();
    ASSERT_TRUE(wait());
    // Counting the earlier refusal, a second message means the cut transfer was reported.
    EXPECT_EQ(services.asked.size(), 2) << "the failure is reported";
    // Only the earlier local file remains; nothing of broken.bin does.
    EXPECT_EQ(downloadsHeld(), QStringList{"report.doc"}) << "nothing is left of the cut transfer";
    EXPECT_FALSE(window->ProgressBar1->isVisible());
    // The download button is enabled again after a failure.
    EXPECT_TRUE(window->DownLoadBtn->isEnabled());
}

TEST_F(FTPFmTest, UploadTakesTheStatusFileAndTransfersShowProgressWhileTheClockRuns)
{
    // 3 << 20 is 3,145,728 bytes. The pattern varies along the file, so a shifted, truncated or
    // text-mode copy would differ from it.
    QByteArray payload(3 << 20, '\0');
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char((i * 7) ^ (i >> 9));
    QTemporaryDir local;
    const QString source = local.filePath("payload.bin");
    writeFile(source, payload);
    seed({}, {});
    open();
    signOnIntoFolder();

    // A file that is gone, a folder, no file: nothing to upload.
    for (const QString &current : {local.filePath("gone.rte"), local.path(), QString()}) {
        host.currentFile = current;
        window->UpLoadBtnClick();
        EXPECT_FALSE(window->IdFTP1->IsBusy()) << current.toStdString();
    }
    EXPECT_TRUE(services.asked.isEmpty()) << services.asked.join('\n').toStdString();

    QList<int> values;
    QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged, [&](int AValue) { values << AValue; });
    int ticksWhileBusy = 0;
    // An interval of 0 makes the clock timer fire on each pass of the event loop. Counting its
    // ticks while the client is busy shows the loop kept running during the transfer.
    window->Timer1->setInterval(0);
    // The bool adds 1 for each tick taken while a transfer runs.
    QObject::connect(window->Timer1, &QTimer::timeout, [&] { ticksWhileBusy += window->IdFTP1->IsBusy(); });
    // Checks one transfer from start to end. It must be called right after the transfer starts,
    // while the client is still busy.
    const auto transfer = [&] {
        values.clear();
        ticksWhileBusy = 0;
        // Label2 shows the clock. Its text at the start is kept to prove it changed.
        const QString clockAtStart = window->Label2->text();
        EXPECT_TRUE(window->IdFTP1->IsBusy());
        EXPECT_FALSE(window->DownLoadBtn->isEnabled()) << "other actions wait for the transfer";
        EXPECT_TRUE(window->ConnectBtn->isEnabled()) << "DisConnect aborts it";
        EXPECT_TRUE(WaitUntil([&] {
            // Each poll moves the scripted clock on by a minute, so Label2 has a different time to
            // show at its next tick.
            services.clock = services.clock.addSecs(60);
            return !window->IdFTP1->IsBusy();
        }));
        EXPECT_TRUE(services.asked.isEmpty()) << services.asked.join('\n').toStdString();
        ASSERT_FALSE(values.isEmpty());
        // The bar's values never go back, and the last equals the file size.
        EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
        EXPECT_EQ(values.last(), payload.size());
        EXPECT_FALSE(window->ProgressBar1->isVisible());
        EXPECT_GT(ticksWhileBusy, 0) << "the clock kept ticking";
        EXPECT_NE(window->Label2->text(), clockAtStart);
    };

    // Native separators, as a main window would hand over the path.
    host.currentFile = QDir::toNativeSeparators(source);
    window->UpLoadBtnClick();
    transfer();
    // Byte for byte, and the new listing that follows holds the file.
    EXPECT_TRUE(readFile(FRemote + "/payload.bin") == payload);
    ASSERT_NE(node("payload.bin"), nullptr) << "the tree is listed again";

    // The window was not shown again, but the tree was listed again, so the first click here only
    // arms the tree.
    click("payload.bin"); // the first click after showing
    click("payload.bin");
    window->DownLoadBtnClick();
    transfer();
    EXPECT_TRUE(readFile(host.downloads + "payload.bin") == payload);
    EXPECT_EQ(downloadsHeld(), QStringList{"payload.bin"});
}

TEST_F(FTPFmTest, DisconnectOrCloseDuringATransferLeavesNoPartialFile)
{
    QByteArray payload(3 << 20, '\0');
    for (int i = 0; i < payload.size(); ++i)
        payload[i] = char(i ^ (i >> 11));
    seed({}, {});
    writeFile(FRemote + "/payload.bin", payload);
    open();

    // Two ways to end a session while a download runs. Each runs in a new session in the same
    // window.
    const struct {
        const char *how;
        std::function<void(TFTPFM1 &)> end;
    } ways[] = {
        {"DisConnect", [](TFTPFM1 &w) { w.ConnectBtnClick(); }},
        {"close", [](TFTPFM1 &w) { w.close(); }},
    };
    for (const auto &way : ways) {
        // Shown again because the close round hides the window. Showing makes the next click a
        // first click again.
        window->show();
        signOnIntoFolder();
        click("payload.bin"); // the first click after showing
        click("payload.bin");
        services.asked.clear();
        window->DownLoadBtnClick();
        // Still busy, so the end lands while the download runs.
        ASSERT_TRUE(window->IdFTP1->IsBusy());
        way.end(*window);
        // The window is disconnected at once, before any waiting.
        EXPECT_FALSE(window->IdFTP1->IsConnected()) << way.how;
        EXPECT_EQ(window->ConnectBtn->text(), "Connect") << way.how;
        EXPECT_FALSE(window->DownLoadBtn->isEnabled()) << way.how;
        EXPECT_FALSE(window->ProgressBar1->isVisible()) << way.how;
        ASSERT_TRUE(wait());
        // A late result of the ended session does not bring DisConnect back.
        EXPECT_EQ(window->ConnectBtn->text(), "Connect") << way.how << ": nothing of the ended session comes back";
        // The transfer was cut off (nothing left) or had just ended (the whole file).
        const QStringList held = downloadsHeld();
        // Either nothing is left or the whole file is; never a partial one.
        EXPECT_TRUE(held.isEmpty() || held == QStringList{"payload.bin"}) << held.join(' ').toStdString();
        if (!held.isEmpty()) {
            EXPECT_TRUE(readFile(host.downloads + "payload.bin") == payload) << way.how;
        }
        // Removed so the next round starts empty and its download does not hit the exists-already
        // refusal.
        QFile::remove(host.downloads + "payload.bin");
        // An explicit end may name the cut-off transfer; nothing claims success.
        EXPECT_LE(services.asked.size(), 1) << services.asked.join('\n').toStdString();
    }
}

TEST_F(FTPFmTest, ASignOnThatNeverEndsCanBeLeftWithDisConnect)
{
    // A server whose sign-on, as this test shows, never completes.
    qx::testing::HostileServer server({"ftp", "--drip"});
    ASSERT_TRUE(server.ok());
    open();
    window->CMBIPLIST->setEditText(QStringLiteral("127.0.0.1:%1").arg(server.port()));
    window->EdtUserID->setText(QStringLiteral("user"));
    window->EdtPasswrd->setText(QStringLiteral("secret"));
    window->ConnectBtnClick();
    // Still busy after Connect. The button already reads DisConnect and stays enabled, so the
    // attempt can be left.
    ASSERT_TRUE(window->IdFTP1->IsBusy());
    EXPECT_EQ(window->ConnectBtn->text(), "DisConnect");
    EXPECT_TRUE(window->ConnectBtn->isEnabled()) << "the sign-on can be left";
    qx::test::settle(300);

    window->ConnectBtnClick();
    EXPECT_EQ(window->ConnectBtn->text(), "Connect");
    // A longer limit than the usual wait, given explicitly.
    ASSERT_TRUE(WaitUntil([&] { return !window->IdFTP1->IsBusy(); }, 30000));
    EXPECT_EQ(window->ConnectBtn->text(), "Connect");
    EXPECT_TRUE(services.asked.isEmpty()) << services.asked.join('\n').toStdString();
    // Only a sign-on that completes adds its host to the history.
    EXPECT_EQ(window->CMBIPLIST->count(), 0) << "no history for a sign-on that never ended";
    EXPECT_FALSE(window->DownLoadBtn->isEnabled());

    // The window goes on: a real server signs on after it.
    seed({}, {});
    // Seeding after opening the window is fine, because the folder is only listed at sign-on.
    signOnIntoFolder();
}
