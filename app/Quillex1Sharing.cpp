// LAN sharing with other instances and companion programs, and the cloud
// photo services of the "LAN / Cloud / EMail" tab.
#include "app/Quillex1.h"

#include <QImage>

namespace qx::app {

void TQuillex1::StartLanSharing(const QString &AProfileText)
{
    // Sets the profile text, enables the profile and the manager and starts
    // discovering peers (show).
    Q_UNUSED(AProfileText);
}

void TQuillex1::SendTextToPeer(const QString &AKind)
{
    Q_UNUSED(AKind);
}

void TQuillex1::SetPhotoToSend(const QImage &APicture, const QString &AName)
{
    Q_UNUSED(APicture);
    Q_UNUSED(AName);
}

} // namespace qx::app
