// What the FTP window needs of the main window, and its showing.
#include "app/Forms.h"
#include "app/Quillex1.h"
#include "sharing/FTPFm.h"

#include <QLabel>

namespace qx::app {

namespace {

// Takes entries 0 through ALast, and never past N. For example, LASTDATA 5 gives CDS to XLSX, and
// ALast -1 gives an empty list.
template <size_t N>
QStringList usedPart(const std::array<QString, N> &ATable, int ALast)
{
    QStringList entries;
    for (int i = 0; i <= ALast && size_t(i) < N; ++i)
        entries << ATable[size_t(i)];
    return entries;
}

} // namespace

void TQuillex1::ShowFtpWindow()
{
    // Does nothing when the FTP window has not been made. Otherwise it shows the window, raising
    // and activating it so an open one comes to the front.
    if (sharing::TFTPFM1 *ftp = FForms.FTPFM1) {
        ftp->show();
        ftp->raise();
        ftp->activateWindow();
    }
}

QString TQuillex1::FtpRootFolder() const
{
    return ROOTPATH;
}

QString TQuillex1::FtpDownloadFolder() const
{
    return DWNLDPICTPATH;
}

QString TQuillex1::FtpStatusText() const
{
    return Label1->text();
}

// Each list follows its LAST bound, so the data kinds end at XLSX.
sharing::FtpFileKinds TQuillex1::FtpFileKindTables() const
{
    return {usedPart(EXT_PICT_ARR, LASTPICTURE), usedPart(EXT_MULT_ARR, LASTMEDIA), usedPart(EXT_TEXT_ARR, LASTTEXT),
            usedPart(EXT_DATA_ARR, LASTDATA)};
}

void TQuillex1::ShowFtpHelp(const QString &APage)
{
    // Opens help non-modally, leaving the FTP window usable.
    ShowHelp(APage, false);
}

} // namespace qx::app
