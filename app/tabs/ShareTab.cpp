#include "app/tabs/ShareTab.h"

#include "app/tabs/EMailArea.h"
#include "app/tabs/ShareTabHost.h"
#include "platform/core/Error.h"
#include "sharing/SharingConfig.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qx::app {

namespace {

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

QString TFtpHost::FtpStatusText() const
{
    return FHost.StatusText();
}

sharing::FtpFileKinds TFtpHost::FtpFileKindTables() const
{
    const TQuillexOptions &o = FTabHost.Options();
    return {usedPart(o.EXT_PICT_ARR, o.LASTPICTURE), usedPart(o.EXT_MULT_ARR, o.LASTMEDIA),
            usedPart(o.EXT_TEXT_ARR, o.LASTTEXT), usedPart(o.EXT_DATA_ARR, o.LASTDATA)};
}

void TFtpHost::ShowFtpHelp(const QString &APage)
{
    FTabHost.ShowHelp(APage, false);
}

TShareTab::TShareTab(ITabHost &ATabHost, IShareTabHost &AHost, QWidget *AParent)
    : QWidget(AParent), FFtpHost(ATabHost, AHost)
{
    setObjectName(QStringLiteral("TabShare"));
    auto *tabLayout = new QHBoxLayout(this);
    tabLayout->setContentsMargins(2, 2, 2, 2);
    FLanCloudArea = new QWidget(this);
    FLanCloudArea->setObjectName(QStringLiteral("LanCloudArea"));
    new QVBoxLayout(FLanCloudArea);
    tabLayout->addWidget(FLanCloudArea, 2);

    FEMail = new TEMailArea(ATabHost, AHost, this);
    tabLayout->addWidget(FEMail, 3);
}

TShareTab::~TShareTab() = default;

void TShareTab::FormCreate()
{
    FEMail->FormCreate();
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
