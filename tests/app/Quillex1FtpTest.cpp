// The main window as the FTP window's host: its tables pick the tree's
// icons, its folders and current file feed the window, and its help window
// shows the FTP page. The transfers themselves are tested in tests/sharing.
#include "AppFixture.h"

#include "app/HelpWin1.h"
#include "sharing/FTPFm.h"

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTabWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>

using namespace qx::app;

namespace {

using FtpWindowHost = AppFixture;

// Each case expects only its own flags, so ClassifyExtension must set all six on every call and
// none may carry over from the case before.
TEST_F(FtpWindowHost, ExtensionsAreClassifiedWithTheMainWindowsTables)
{
    start();
    qx::sharing::TFTPFM1 &ftp = *forms->FTPFM1;
    // image, media, text, document, HTML, database
    const struct {
        const char *extension;
        // Same order as the flags gathered below: image, media, text, document, HTML, database.
        bool flags[6];
    } cases[] = {
        {".JPG", {1, 0, 0, 0, 0, 0}},  {".ICNS", {1, 0, 0, 0, 0, 0}}, // last picture entry
        {".jpg", {0, 0, 0, 0, 0, 0}},  // the tables hold upper case; callers upper-case first
        {".MPG", {0, 1, 0, 0, 0, 0}},  {".TXT", {0, 0, 1, 0, 0, 0}},
        {".MSG", {0, 0, 1, 0, 0, 0}},  // index 11: before the documents
        {".DOC", {0, 0, 1, 1, 0, 0}},  {".HTM", {0, 0, 1, 1, 1, 0}},
        {".PHP", {0, 0, 1, 1, 1, 0}},  {".PDF", {0, 0, 1, 1, 0, 0}},
        {".EML", {0, 0, 1, 1, 0, 0}},  {".DAT", {0, 0, 1, 0, 0, 0}}, // index 24: after them
        {".XLSX", {0, 0, 0, 0, 0, 1}}, {".GDB", {0, 0, 0, 0, 0, 0}}, // listed beyond the last used index
        {"", {0, 0, 0, 0, 0, 0}},
    };
    // One extension can raise several flags: ".HTM" expects text, document and HTML. Lower case
    // and the empty string raise none.
    for (const auto &c : cases) {
        ftp.ClassifyExtension(QString::fromLatin1(c.extension));
        // Gathered in the cases' order so a failure names the flag by its index.
        const bool flags[6] = {ftp.IMAGEFILE_FLG, ftp.MEDIAFILE_FLG, ftp.TEXTFILE_FLG,
                               ftp.DOCUMENT_FLG,  ftp.HTMLFILE_FLG,  ftp.DATABASE_FLG};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(flags[i], c.flags[i]) << c.extension << " flag " << i;
    }
}

TEST_F(FtpWindowHost, ShownNotModallyWithTheMainWindowsFoldersAndHelp)
{
    TQuillex1 &window = start();
    qx::sharing::TFTPFM1 &ftp = *forms->FTPFM1;
    // The form exists from start() but stays hidden until the mail tab's FTP button is clicked.
    EXPECT_FALSE(ftp.isVisible()) << "created at start, shown on demand";
    // The host interface hands the window the main window's root and picture download folders from
    // its options.
    qx::sharing::IFtpWindowHost &host = window.FtpWindowHost();
    EXPECT_EQ(host.FtpRootFolder(), window.Options().ROOTPATH);
    EXPECT_EQ(host.FtpDownloadFolder(), window.Options().DWNLDPICTPATH);

    mail().EMFTP->click();
    EXPECT_TRUE(ftp.isVisible());
    EXPECT_FALSE(ftp.isModal());
    EXPECT_EQ(ftp.windowTitle(), "Send and Receive using FTP");
    EXPECT_EQ(ftp.ConnectBtn->text(), "Connect");
    // Every transfer button stays disabled until a connection is made.
    for (QPushButton *b : {ftp.UPFldrBtn, ftp.UpLoadBtn, ftp.DownLoadBtn, ftp.DeleteBtn, ftp.MakFldrBtn})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    // Shows the fake services' clock in the locale's short date-time format.
    EXPECT_EQ(ftp.Label2->text(), QLocale().toString(services.clock, QLocale::ShortFormat));

    ftp.HelpBtn->click();
    EXPECT_EQ(helpPage(), "using_ftp_in_quillex.htm");
    ASSERT_TRUE(forms->HelpWin1->isVisible());
    EXPECT_FALSE(forms->HelpWin1->isModal());
    EXPECT_EQ(forms->HelpWin1->WebBrowser1->source().fileName(), "using_ftp_in_quillex.htm");
    // No modal dialog was asked for at any point, neither by the FTP window nor by the help
    // window.
    EXPECT_TRUE(services.asked.filter("modal:").isEmpty());
}

TEST_F(FtpWindowHost, TheCurrentFileIsThatOfTheWorkTabShownLastNotTheStatusText)
{
    TQuillex1 &window = start();
    qx::sharing::IFtpWindowHost &host = window.FtpWindowHost();
    const QString document = file("letter.txt");
    QFile text(document);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Dear reader");
    text.close();
    ASSERT_TRUE(documents().LoadDocument(document));
    const QString picture = file("shown.png");
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{picture});
    // Loads the picture through the drawings tab, using the file choice queued just above.
    DrawingsOf(window).DOpenBtnClick();

    // Each case shows a work tab and then the Share tab. It also sets a status text that looks
    // like a result, so the current file must come from the last work tab, not from the Share tab
    // or the label.
    const struct {
        QWidget *shown;
        QString current;
    } cases[] = {
        {window.Controls().TabDocuments, document},
        {window.Controls().TabDrawings, picture},
        {window.Controls().TabSprdShts, QString()}, // no database open
        {window.Controls().TabDocuments, document},
    };
    for (const auto &c : cases) {
        window.Controls().TabControl1->setCurrentWidget(c.shown);
        window.Controls().TabControl1->setCurrentWidget(window.Controls().TabShare);
        window.Controls().Label1->setText("Text Successfully Sent.");
        EXPECT_EQ(host.FtpCurrentFile(), c.current) << c.shown->objectName().toStdString();
    }
}

} // namespace
