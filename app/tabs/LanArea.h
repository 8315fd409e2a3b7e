#pragma once
// The LAN bar of the "LAN / Cloud / EMail" tab and the LAN sharing behind it:
// the manager that finds and pairs with other instances and companion
// programs, the profile that connects to them, the peer list, the picture
// and document sends and the receive rules.
#include "platform/tethering/LanSettings.h"
#include "platform/tethering/TetheringTypes.h"

#include <QList>
#include <QSet>
#include <QWidget>

class QComboBox;
class QImage;
class QPushButton;

namespace qx::tethering {
class TTetheringManager;
class TTetheringAppProfile;
}

namespace qx::app {

class ITabHost;
class ILanAreaHost;
class TPhotoPanel;

class TLanArea : public QWidget {
    Q_OBJECT
public:
    // The picture sends send the photo panel's photo to send; received
    // pictures become its received photo.
    TLanArea(ITabHost &ATabHost, ILanAreaHost &AHost, TPhotoPanel &APhotos, QWidget *AParent);
    ~TLanArea() override;

    // The LAN manager and the program's profile (children of the area).
    tethering::TTetheringManager *TethMangr1 = nullptr;
    tethering::TTetheringAppProfile *TetheringAppProfile1 = nullptr;
    // The peer list and its buttons.
    QComboBox *CMBUSERS = nullptr;
    QPushButton *ConnectBtn = nullptr;
    QPushButton *SendBtn = nullptr;
    QPushButton *LANHelpBtn = nullptr;

    // Whether the chosen peer is connected, as the last connect found.
    bool WKCONNECTED_FLG = false;

    // Life cycle, called by the window.
    void FormCreate();
    // The window is shown: ASuffix tells this instance apart on the LAN; the
    // manager starts and the peers are looked for.
    void FormShow(const QString &ASuffix);

    // Sends the document and the picture tab's text field to the selected peer.
    void SendTextToPeer(const QString &AKind);
    void SendPictureToPeer(const QImage &ABitmap);
    void DiscoverLanPeers();
    void ListLanProfiles();

    void ConnectBtnClick();
    void SendBtnClick();
    void LANHelpBtnClick();
    void TethMangr1EndManagersDiscovery(tethering::TTetheringManager *Sender,
                                        const tethering::TTetheringManagerInfoList &ARemoteManagers);
    void TethMangr1EndProfilesDiscovery(tethering::TTetheringManager *Sender,
                                        const tethering::TTetheringProfileInfoList &ARemoteProfiles);
    void TethMangr1RequestManagerPassword(tethering::TTetheringManager *Sender, const QString &ARemoteIdentifier,
                                          QString &APassword);
    void TethMangr1RequestStorage(tethering::TTetheringManager *Sender, tethering::TTetheringStorage *&AStorage);
    // Asks the user before any byte of a resource comes.
    bool TetheringAppProfile1ResourceOffer(tethering::TTetheringAppProfile *Sender,
                                           const tethering::TResourceOffer &AOffer);
    void TetheringAppProfile1ResourceReceived(tethering::TTetheringAppProfile *Sender,
                                              const tethering::TRemoteResource &AResource);

private:
    // Sets the profile text, starts the manager with the LAN settings of
    // Sharing.ini and discovers the peers.
    void StartLanSharing(const QString &AProfileText);
    // The remote profile the selected entry of CMBUSERS stands for, after
    // selecting the first entry when none is; nullptr when the list is empty.
    const tethering::TTetheringProfileInfo *SelectedLanPeer();
    // Connects to APeer unless the profile is connected to it already.
    void ConnectLanPeer(const tethering::TTetheringProfileInfo &APeer);
    // Hands a resource to the profile; false (after telling the user) when
    // it was refused at once.
    bool SendLanResource(const tethering::TTetheringProfileInfo &APeer, const QString &ADescription,
                         const QByteArray &AData, bool AIsText);
    void LanSendFinished(quint32 ATransfer, tethering::TSendResult AResult, const QString &AMessage);
    void ShowLanProgress(qint64 ADone, qint64 ATotal);
    void WarnNoLanPeer();
    // Connect found no peer to list: nobody answered, or why those who
    // answered were not paired.
    void WarnNoLanPeerFound();

    ITabHost &FTabHost;
    ILanAreaHost &FHost;
    TPhotoPanel &FPhotos;
    bool FLanSearchAsked = false; // Connect was clicked: the end of the search is reported
    tethering::TLanSettings FLanSettings;
    // What each CMBUSERS entry stands for, in the entries' order.
    QList<tethering::TTetheringProfileInfo> FLanPeers;
    // Text sends under way, whose outcome sets the status label.
    QSet<quint32> FTextTransfers;
};

} // namespace qx::app
