#pragma once
// The "LAN / Cloud / EMail" tab: the LAN and cloud areas share its left part,
// the e-mail area its right part; the FTP window, opened from the e-mail
// tool bar, takes the tab's FTP host.
#include "app/TabHost.h"
#include "sharing/FtpWindowHost.h"

#include <QWidget>

namespace qx::sharing {
struct SharingConfig;
}

namespace qx::app {

class IShareTabHost;

// Sharing.ini of the root folder, read by the e-mail, LAN and cloud areas;
// false (after telling the user over AParent) when it cannot be used.
bool LoadSharingFile(ITabHost &ATabHost, QWidget *AParent, sharing::SharingConfig &AConfig);
class TEMailArea;

// What the FTP window gets of the program: the root and download folders,
// the status bar's text, the extension tables and the help window.
class TFtpHost : public sharing::IFtpWindowHost {
public:
    TFtpHost(ITabHost &ATabHost, IShareTabHost &AHost) : FTabHost(ATabHost), FHost(AHost) {}

    QString FtpRootFolder() const override;
    QString FtpDownloadFolder() const override;
    QString FtpStatusText() const override;
    sharing::FtpFileKinds FtpFileKindTables() const override;
    void ShowFtpHelp(const QString &APage) override;

private:
    ITabHost &FTabHost;
    IShareTabHost &FHost;
};

class TShareTab : public QWidget {
    Q_OBJECT
public:
    TShareTab(ITabHost &ATabHost, IShareTabHost &AHost, QWidget *AParent);
    ~TShareTab() override;

    TEMailArea &EMail() const { return *FEMail; }
    // The left part, where the LAN and cloud areas go.
    QWidget *LanCloudArea() const { return FLanCloudArea; }
    sharing::IFtpWindowHost &FtpHost() { return FFtpHost; }

    // Life cycle, called by the window.
    void FormCreate();
    void FormClose();
    void FormResize();

private:
    TFtpHost FFtpHost;
    QWidget *FLanCloudArea = nullptr;
    TEMailArea *FEMail = nullptr;
};

} // namespace qx::app
