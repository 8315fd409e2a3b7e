/*
 * Builds the share tab: the photo panel, the LAN bar and the cloud area in a left column, and the
 * e-mail area on the right. The tab forwards the window's life-cycle calls to the areas that need
 * them. TFtpHost answers the FTP window's questions from the program options and the share host.
 * LoadSharingFile reads Sharing.ini for the areas.
 */
#include "app/tabs/ShareTab.h"

#include "app/tabs/CloudArea.h"
#include "app/tabs/EMailArea.h"
#include "app/tabs/LanArea.h"
#include "app/tabs/PhotoPanel.h"
#include "app/tabs/ShareTabHost.h"
#include "platform/core/Error.h"
#include "sharing/SharingConfig.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace qx::app {

namespace {

// Copies table entries 0..ALast, capped at N: with N = 10, ALast = 2 gives 3 entries, ALast = -1
// gives none, and ALast = 12 gives all 10.
template <size_t N>
QStringList usedPart(const std::array<QString, N> &ATable, int ALast)
{
    QStringList entries;
    for (int i = 0; i <= ALast && size_t(i) < N; ++i)
        entries << ATable[size_t(i)];
    return entries;
}

} // namespace

bool LoadSharingFile(ITabHost &ATabHost, QWidget *AParent, sharing::SharingConfig &AConfig)
{
    const TQuillexOptions &o = ATabHost.Options();
    try {
        // AConfig is assigned only after the load returns, so a failed load leaves it unchanged.
        AConfig = sharing::LoadSharingConfig(o.ROOTPATH + o.FILE_DELIM + QLatin1String(net::SharingSettingsFileName));
        return true;
    } catch (const Error &e) {
        ATabHost.services().warningOk(AParent, e.message());
        return false;
    }
}

QString TFtpHost::FtpRootFolder() const
{
    return FTabHost.Options().ROOTPATH;
}

QString TFtpHost::FtpDownloadFolder() const
{
    return FTabHost.Options().DWNLDPICTPATH;
}

QString TFtpHost::FtpCurrentFile() const
{
    return FHost.CurrentFile();
}

sharing::FtpFileKinds TFtpHost::FtpFileKindTables() const
{
    const TQuillexOptions &o = FTabHost.Options();
    // Picture, media, text and data tables, in that order, each cut to its used part.
    return {usedPart(o.EXT_PICT_ARR, o.LASTPICTURE), usedPart(o.EXT_MULT_ARR, o.LASTMEDIA),
            usedPart(o.EXT_TEXT_ARR, o.LASTTEXT), usedPart(o.EXT_DATA_ARR, o.LASTDATA)};
}

void TFtpHost::ShowFtpHelp(const QString &APage)
{
    FTabHost.ShowHelp(APage, false);
}

TShareTab::TShareTab(ITabHost &ATabHost, IShareTabHost &AHost, ILanAreaHost &ALanHost, ICloudAreaHost &ACloudHost,
                     QWidget *AParent)
    : QWidget(AParent), FFtpHost(ATabHost, AHost)
{
    setObjectName(QStringLiteral("TabShare"));
    auto *tabLayout = new QHBoxLayout(this);
    tabLayout->setContentsMargins(2, 2, 2, 2);
    // The left part: the photo panel and the LAN bar on top, the cloud
    // services below.
    auto *lanCloud = new QWidget(this);
    lanCloud->setObjectName(QStringLiteral("LanCloudArea"));
    auto *lanCloudLayout = new QVBoxLayout(lanCloud);
    lanCloudLayout->setContentsMargins(0, 0, 0, 0);
    // The photo panel is created first because the LAN and cloud areas take a reference to it; it
    // gets stretch 3, the cloud area 4, and the LAN bar its natural height.
    FPhotos = new TPhotoPanel(ATabHost, ALanHost, lanCloud);
    FLan = new TLanArea(ATabHost, ALanHost, *FPhotos, lanCloud);
    FCloud = new TCloudArea(ATabHost, ACloudHost, *FPhotos, lanCloud);
    lanCloudLayout->addWidget(FPhotos, 3);
    lanCloudLayout->addWidget(FLan);
    lanCloudLayout->addWidget(FCloud, 4);
    tabLayout->addWidget(lanCloud, 2);

    FEMail = new TEMailArea(ATabHost, AHost, this);
    tabLayout->addWidget(FEMail, 3);
    // A photo file named by the cloud area becomes the text of the e-mail area's Label24.
    connect(FCloud, &TCloudArea::PhotoFileNamed, FEMail->Label24, &QLabel::setText);
}

TShareTab::~TShareTab() = default;

void TShareTab::FormCreate()
{
    FLan->FormCreate();
    FEMail->FormCreate();
}

// Only the LAN area acts on show: it starts the manager and looks for peers.
void TShareTab::FormShow(const QString &ASuffix)
{
    FLan->FormShow(ASuffix);
}

void TShareTab::FormClose()
{
    FEMail->FormClose();
}

void TShareTab::FormResize()
{
    FEMail->LayoutEmailPanel();
}

} // namespace qx::app
