#pragma once
// The "LAN / Cloud / EMail" tab: the photo panel, the LAN bar and the cloud
// services share its left part, the e-mail area its right part; the FTP
// window, opened from the e-mail tool bar, takes the tab's FTP host.
#include "app/TabHost.h"
#include "sharing/FtpWindowHost.h"

#include <QWidget>

namespace qx::sharing {
struct SharingConfig;
}

namespace qx::app {

class ICloudAreaHost;
class ILanAreaHost;
class IShareTabHost;
class TCloudArea;
class TLanArea;
class TPhotoPanel;

// Sharing.ini of the root folder, read by the e-mail, LAN and cloud areas;
// false (after telling the user over AParent) when it cannot be used.
bool LoadSharingFile(ITabHost &ATabHost, QWidget *AParent, sharing::SharingConfig &AConfig);
class TEMailArea;

// What the FTP window gets of the program: the root and download folders,
// the current file, the extension tables and the help window.
class TFtpHost : public sharing::IFtpWindowHost {
public:
    TFtpHost(ITabHost &ATabHost, IShareTabHost &AHost) : FTabHost(ATabHost), FHost(AHost) {}

    QString FtpRootFolder() const override;
    QString FtpDownloadFolder() const override;
    QString FtpCurrentFile() const override;
    sharing::FtpFileKinds FtpFileKindTables() const override;
    void ShowFtpHelp(const QString &APage) override;

private:
    ITabHost &FTabHost;
    IShareTabHost &FHost;
};

class TShareTab : public QWidget {
    Q_OBJECT
public:
    TShareTab(ITabHost &ATabHost, IShareTabHost &AHost, ILanAreaHost &ALanHost, ICloudAreaHost &ACloudHost,
              QWidget *AParent);
    ~TShareTab() override;

    TEMailArea &EMail() const { return *FEMail; }
    TPhotoPanel &Photos() const { return *FPhotos; }
    TLanArea &Lan() const { return *FLan; }
    TCloudArea &Cloud() const { return *FCloud; }
    sharing::IFtpWindowHost &FtpHost() { return FFtpHost; }

    // Life cycle, called by the window.
    void FormCreate();
    // ASuffix tells this instance apart on the LAN.
    void FormShow(const QString &ASuffix);
    void FormClose();
    void FormResize();

private:
    TFtpHost FFtpHost;
    TPhotoPanel *FPhotos = nullptr;
    TLanArea *FLan = nullptr;
    TCloudArea *FCloud = nullptr;
    TEMailArea *FEMail = nullptr;
};

} // namespace qx::app
