// The e-mail area of the "LAN / Cloud / EMail" tab: accounts, contacts,
// receiving and sending.
#include "app/Quillex1.h"

#include <QFormLayout>
#include <QLineEdit>

namespace qx::app {

void TQuillex1::BuildShareTab()
{
    auto *layout = new QFormLayout(TabShare);
    Edit18 = new QLineEdit(TabShare);
    Edit18->setObjectName(QStringLiteral("Edit18"));
    layout->addRow(QStringLiteral("To EMail Address:"), Edit18);
}

void TQuillex1::OpenEmailConfig()
{
    // Opens or creates EMailCfg.cds and loads its first account (creation).
}

void TQuillex1::OpenEmailAddressFile()
{
    // Opens or creates EMailAddr.cds (creation).
}

void TQuillex1::LayoutEmailPanel()
{
    // Lays out the e-mail area on every resize of the window.
}

} // namespace qx::app
