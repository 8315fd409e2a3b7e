// The main window as the FTP window's host: its tables pick the tree's
// icons, its folders and status label feed the window, and its help window
// shows the FTP page. The transfers themselves are tested in tests/sharing.
#include "AppFixture.h"

#include "app/HelpWin1.h"
#include "sharing/FTPFm.h"

#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>

using namespace qx::app;

namespace {

using FtpWindowHost = AppFixture;

TEST_F(FtpWindowHost, ExtensionsAreClassifiedWithTheMainWindowsTables)
{
    start();
    qx::sharing::TFTPFM1 &ftp = *forms->FTPFM1;
    // image, media, text, document, HTML, database
    const struct {
        const char *extension;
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
    for (const auto &c : cases) {
        ftp.ClassifyExtension(QString::fromLatin1(c.extension));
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
    EXPECT_FALSE(ftp.isVisible()) << "created at start, shown on demand";
    qx::sharing::IFtpWindowHost &host = window.FtpWindowHost();
    EXPECT_EQ(host.FtpRootFolder(), window.Options().ROOTPATH);
    EXPECT_EQ(host.FtpDownloadFolder(), window.Options().DWNLDPICTPATH);
    window.Label1->setText("/some/file.rte");
    EXPECT_EQ(host.FtpStatusText(), "/some/file.rte");

    mail().EMFTP->click();
    EXPECT_TRUE(ftp.isVisible());
    EXPECT_FALSE(ftp.isModal());
    EXPECT_EQ(ftp.windowTitle(), "Send and Receive using FTP");
    EXPECT_EQ(ftp.ConnectBtn->text(), "Connect");
    for (QPushButton *b : {ftp.UPFldrBtn, ftp.UpLoadBtn, ftp.DownLoadBtn, ftp.DeleteBtn, ftp.MakFldrBtn})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(ftp.Label2->text(), QLocale().toString(services.clock, QLocale::ShortFormat));

    ftp.HelpBtn->click();
    EXPECT_EQ(helpPage(), "using_ftp_in_quillex.htm");
    ASSERT_TRUE(forms->HelpWin1->isVisible());
    EXPECT_FALSE(forms->HelpWin1->isModal());
    EXPECT_EQ(forms->HelpWin1->WebBrowser1->source().fileName(), "using_ftp_in_quillex.htm");
    EXPECT_TRUE(services.asked.filter("modal:").isEmpty());
}

} // namespace
