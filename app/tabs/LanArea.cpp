/*
 * Runs the LAN bar, a chooser of peers with Connect, Send and Help buttons, on top of a tethering
 * manager and one app profile. FormShow loads the sharing settings once, enables the manager and
 * starts discovery. Managers that announce kManagerText get paired, and profiles whose text begins
 * with kProfileWord fill CMBUSERS, whose entry i is always FLanPeers[i]. Sends go through
 * SendLanResource with a description whose prefix ("Picture" or "TextR") tells the receiver what
 * came. FTextTransfers lets LanSendFinished tell document sends from photo sends. Received
 * resources are first offered to the user, then routed by the same prefixes to the photo panel or
 * the document tab.
 */
#include "app/tabs/LanArea.h"

#include "app/PhotoBox.h"
#include "app/TabHost.h"
#include "app/tabs/LanAreaHost.h"
#include "app/tabs/PhotoPanel.h"
#include "app/tabs/ShareTab.h"
#include "platform/core/Error.h"
#include "platform/core/PictureDecode.h"
#include "platform/tethering/TetheringAppProfile.h"
#include "platform/tethering/TetheringManager.h"
#include "platform/text/ByteOrderMark.h"
#include "platform/text/Windows1252.h"
#include "richtext/control/RichEditor.h"
#include "sharing/SharingConfig.h"

#include <QBuffer>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>

#include <utility>

namespace qx::app {

namespace {

// The text this manager announces; TethMangr1EndManagersDiscovery pairs only remote managers
// announcing exactly the same text.
const QString kManagerText = QStringLiteral("Mirelle");
// Remote profiles whose text begins with this take part.
const QString kProfileWord = QStringLiteral("MirelleApp1");

// Transfers at least this large show the status bar's progress bar.
constexpr qint64 kLanProgressBytes = 1 << 20;

// Lines as a string list reads them: CR LF, LF and CR each end a line, and a
// break at the very end starts no further line.
QStringList textLines(const QString &AText)
{
    // Empty text gives no lines at all, rather than one empty line.
    if (AText.isEmpty())
        return {};
    QString text = AText;
    // CR LF must be replaced before the lone CR: the other order would turn each CR LF into two
    // breaks. Example: "a\r\nb\rc\n" becomes "a\nb\nc\n", then "a\nb\nc", which gives three lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Only one trailing break is dropped, so "a\n\n" still gives the two lines "a" and "".
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

} // namespace

TLanArea::TLanArea(ITabHost &ATabHost, ILanAreaHost &AHost, TPhotoPanel &APhotos, QWidget *AParent)
    : QWidget(AParent), FTabHost(ATabHost), FHost(AHost), FPhotos(APhotos)
{
    setObjectName(QStringLiteral("LanBar"));
    auto *lanLayout = new QHBoxLayout(this);
    lanLayout->setContentsMargins(0, 0, 0, 0);
    // Each button gets this as its parent, and the lambda stores the new button through the
    // reference into the member named by the caller.
    const auto push = [this](QPushButton *&AButton, const char *AName, const char *AText, const char *AHint) {
        AButton = new QPushButton(QLatin1String(AText), this);
        AButton->setObjectName(QLatin1String(AName));
        AButton->setToolTip(QLatin1String(AHint));
    };
    CMBUSERS = new QComboBox(this);
    CMBUSERS->setObjectName(QStringLiteral("CMBUSERS"));
    push(ConnectBtn, "ConnectBtn", "Connect",
         "Find any computer or device on LAN running Corvane or Halvex to sahre data");
    push(SendBtn, "SendBtn", "Send", "Send Data to selected User");
    // Send stays disabled until ListLanProfiles finds at least one peer.
    SendBtn->setEnabled(false);
    push(LANHelpBtn, "LANHelpBtn", "Help", "Help with Brevand");
    lanLayout->addWidget(CMBUSERS, 1);
    lanLayout->addWidget(ConnectBtn);
    lanLayout->addWidget(SendBtn);
    lanLayout->addWidget(LANHelpBtn);

    // The manager starts with FLanSettings as they are here; StartLanSharing loads the real
    // settings and passes them in with SetSettings.
    TethMangr1 = new tethering::TTetheringManager(FLanSettings, this);
    TethMangr1->setObjectName(QStringLiteral("TethMangr1"));
    TethMangr1->SetText(kManagerText);
    TethMangr1->SetAllowedAdapters(QStringLiteral("Network"));
    TetheringAppProfile1 = new tethering::TTetheringAppProfile(this);
    TetheringAppProfile1->setObjectName(QStringLiteral("TetheringAppProfile1"));
    TetheringAppProfile1->SetText(kProfileWord);
    TetheringAppProfile1->SetGroup(QStringLiteral("a"));
    // The profile is tied to the manager only after both exist, and before any callback is bound.
    TetheringAppProfile1->SetManager(TethMangr1);

    using namespace std::placeholders;
    // The placeholders pass the manager's callback arguments on to the member handlers unchanged.
    TethMangr1->OnEndManagersDiscovery = std::bind(&TLanArea::TethMangr1EndManagersDiscovery, this, _1, _2);
    TethMangr1->OnEndProfilesDiscovery = std::bind(&TLanArea::TethMangr1EndProfilesDiscovery, this, _1, _2);
    TethMangr1->OnRequestManagerPassword = std::bind(&TLanArea::TethMangr1RequestManagerPassword, this, _1, _2, _3);
    TethMangr1->OnRequestStorage = std::bind(&TLanArea::TethMangr1RequestStorage, this, _1, _2);
    TetheringAppProfile1->OnResourceOffer = std::bind(&TLanArea::TetheringAppProfile1ResourceOffer, this, _1, _2);
    TetheringAppProfile1->OnResourceReceived =
        std::bind(&TLanArea::TetheringAppProfile1ResourceReceived, this, _1, _2);
    // These adapters drop the profile and peer arguments, so send and receive progress share one
    // ShowLanProgress.
    TetheringAppProfile1->OnSendFinished = [this](tethering::TTetheringAppProfile *, quint32 ATransfer,
                                                  tethering::TSendResult AResult, const QString &AMessage) {
        LanSendFinished(ATransfer, AResult, AMessage);
    };
    TetheringAppProfile1->OnSendProgress = [this](tethering::TTetheringAppProfile *, quint32, qint64 ASent,
                                                  qint64 ATotal) { ShowLanProgress(ASent, ATotal); };
    TetheringAppProfile1->OnReceiveProgress = [this](tethering::TTetheringAppProfile *,
                                                     const tethering::TTetheringProfileInfo &, qint64 AReceived,
                                                     qint64 ATotal) { ShowLanProgress(AReceived, ATotal); };
    // A failed receive clears the progress bar and reports its reason only in the status bar,
    // without a dialog.
    TetheringAppProfile1->OnReceiveFailed = [this](tethering::TTetheringAppProfile *,
                                                   const tethering::TTetheringProfileInfo &, const QString &AReason) {
        FHost.HideLanProgress();
        FTabHost.ShowStatusText(AReason);
    };

    // Choosing an entry does not connect; the flag tells whether the chosen
    // peer is connected, and the next send connects when it is not.
    connect(CMBUSERS, &QComboBox::currentIndexChanged, this, [this](int AIndex) {
        // An index of -1, as after the chooser is cleared, gives false. The bounds check relies on
        // the chooser and FLanPeers being filled in step.
        WKCONNECTED_FLG = AIndex >= 0 && AIndex < FLanPeers.size()
                          && TetheringAppProfile1->IsConnected(FLanPeers.at(AIndex));
    });
    connect(ConnectBtn, &QPushButton::clicked, this, &TLanArea::ConnectBtnClick);
    connect(SendBtn, &QPushButton::clicked, this, &TLanArea::SendBtnClick);
    connect(LANHelpBtn, &QPushButton::clicked, this, &TLanArea::LANHelpBtnClick);
}

TLanArea::~TLanArea() = default;

void TLanArea::FormCreate()
{
    WKCONNECTED_FLG = false;
}

void TLanArea::FormShow(const QString &ASuffix)
{
    // The profile text is kProfileWord, a colon and ASuffix, so it still starts with kProfileWord,
    // and other instances list this one in ListLanProfiles.
    StartLanSharing(kProfileWord + QLatin1Char(':') + ASuffix);
}

void TLanArea::LANHelpBtnClick()
{
    FTabHost.ShowHelp(QStringLiteral("sharing_photos_on_LAN.htm"), false);
}

// ---- Discovery and the peer list ----

void TLanArea::StartLanSharing(const QString &AProfileText)
{
    // The profile text is replaced on every show, even while the manager is already enabled.
    TetheringAppProfile1->SetText(AProfileText);
    // Settings are read and the manager is enabled only while it is disabled. A failed load or
    // enable returns before discovery, and the next show tries again.
    if (!TethMangr1->Enabled()) {
        sharing::SharingConfig config;
        if (!LoadSharingFile(FTabHost, this, config))
            return;
        FLanSettings = config.lan;
        // Discovery confined to this computer keeps the sessions here too.
        if (QHostAddress(FLanSettings.LanBroadcastAddress.trimmed()).isLoopback())
            FLanSettings.ListenAddress = QHostAddress(QHostAddress::LocalHost);
        TethMangr1->SetSettings(FLanSettings);
        // The profile is enabled before the manager, so it is ready when discovery results arrive.
        TetheringAppProfile1->SetEnabled(true);
        try {
            TethMangr1->SetEnabled(true);
        } catch (const Error &e) {
            FTabHost.services().warningOk(this, e.message());
            return;
        }
    }
    DiscoverLanPeers();
}

void TLanArea::DiscoverLanPeers()
{
    {
        // A new round leaves WKCONNECTED_FLG for ListLanProfiles to replace.
        const QSignalBlocker quiet(CMBUSERS);
        CMBUSERS->clear();
        FLanPeers.clear();
    }
    const tethering::TTetheringManagerInfoList paired = TethMangr1->PairedManagers();
    // Every current pairing is dropped first, so only managers found in this round are paired
    // again.
    for (qsizetype i = paired.size() - 1; i >= 0; --i)
        TethMangr1->UnPairManager(paired.at(i));
    try {
        TethMangr1->DiscoverManagers();
    } catch (const Error &e) {
        // A failed discovery is shown as a warning; the peer list stays empty, and Send stays as
        // it was.
        FTabHost.services().warningOk(this, e.message());
    }
}

void TLanArea::TethMangr1EndManagersDiscovery(tethering::TTetheringManager *Sender,
                                              const tethering::TTetheringManagerInfoList &ARemoteManagers)
{
    // Each matching manager is paired; the profile discovery that follows ends in ListLanProfiles.
    for (const tethering::TTetheringManagerInfo &manager : ARemoteManagers)
        if (manager.ManagerText == kManagerText)
            Sender->PairManager(manager);
}

void TLanArea::TethMangr1EndProfilesDiscovery(tethering::TTetheringManager *,
                                              const tethering::TTetheringProfileInfoList &)
{
    ListLanProfiles();
}

void TLanArea::TethMangr1RequestManagerPassword(tethering::TTetheringManager *, const QString &, QString &APassword)
{
    // The pairing code is the LanCode of the settings loaded in StartLanSharing.
    APassword = FLanSettings.LanCode;
}

void TLanArea::TethMangr1RequestStorage(tethering::TTetheringManager *, tethering::TTetheringStorage *&AStorage)
{
    // A null storage here means the manager's own storage is used.
    AStorage = nullptr; // the manager's own storage serves
}

void TLanArea::ListLanProfiles()
{
    {
        const QSignalBlocker quiet(CMBUSERS);
        CMBUSERS->clear();
        FLanPeers.clear();
        // Both send controls stay off while the list is rebuilt, and stay off when no peer
        // qualifies.
        SendBtn->setEnabled(false);
        FHost.SetDocumentSendEnabled(false);
        for (const tethering::TTetheringProfileInfo &profile : TethMangr1->RemoteProfiles()) {
            // Profiles of other applications are skipped; an entry is added to the chooser and to
            // FLanPeers together, so their indexes match.
            if (!profile.ProfileText.startsWith(kProfileWord))
                continue;
            FLanPeers.append(profile);
            CMBUSERS->addItem(profile.ProfileText);
        }
    }
    // The flag is read and reset at once. Only a search started by Connect warns when nobody
    // answers, and only once; the search started from FormShow stays silent.
    const bool asked = std::exchange(FLanSearchAsked, false);
    if (FLanPeers.isEmpty()) {
        if (asked)
            WarnNoLanPeerFound();
        return;
    }
    // Signals are no longer blocked here, so the index handler runs first; the Connect result on
    // the next line then replaces its value.
    CMBUSERS->setCurrentIndex(0);
    WKCONNECTED_FLG = TetheringAppProfile1->Connect(FLanPeers.first());
    SendBtn->setEnabled(true);
    FHost.SetDocumentSendEnabled(true);
    if (WKCONNECTED_FLG)
        FTabHost.ShowStatusText(QStringLiteral("Sucessfully Connected to Mobile Device"));
}

const tethering::TTetheringProfileInfo *TLanArea::SelectedLanPeer()
{
    // With no peers the result is null, and callers warn with WarnNoLanPeer.
    if (CMBUSERS->count() == 0 || FLanPeers.isEmpty())
        return nullptr;
    if (CMBUSERS->currentIndex() < 0)
        CMBUSERS->setCurrentIndex(0);
    const int index = CMBUSERS->currentIndex();
    // The pointer points into FLanPeers and is valid only until the list is rebuilt, so callers
    // copy the peer.
    return index >= 0 && index < FLanPeers.size() ? &FLanPeers.at(index) : nullptr;
}

void TLanArea::ConnectLanPeer(const tethering::TTetheringProfileInfo &APeer)
{
    // Connection state is kept per peer: a peer chosen after another one was
    // connected gets its own connection.
    WKCONNECTED_FLG = TetheringAppProfile1->IsConnected(APeer) || TetheringAppProfile1->Connect(APeer);
}

void TLanArea::ConnectBtnClick()
{
    // The user asked: a search that finds nobody is reported.
    FLanSearchAsked = true;
    DiscoverLanPeers();
}

void TLanArea::WarnNoLanPeerFound()
{
    // Peers that answered but did not pair say why; a peer that refuses
    // pairings for a while (failed guesses of the code on its network)
    // must not look like one that is not there.
    const QList<tethering::TPairingFailure> failures = TethMangr1->PairingFailures();
    // No recorded failures means no peer answered at all.
    if (failures.isEmpty()) {
        FTabHost.services().warningOk(this, QStringLiteral("No other computer or device running Quillex answered on "
                                                           "the LAN. Start Quillex there, on the same network, and "
                                                           "click Connect again."));
        return;
    }
    QString text = QStringLiteral("No other computer or device running Quillex could be paired with on the LAN.");
    for (const tethering::TPairingFailure &failure : failures)
        text += QStringLiteral("\nThe computer at %1: %2").arg(failure.Manager.Address.toString(), failure.Reason);
    FTabHost.services().warningOk(this, text);
}

void TLanArea::WarnNoLanPeer()
{
    FTabHost.services().warningOk(this, QStringLiteral("No computer or device on the LAN is connected to send to. "
                                                       "Click Connect on the \"LAN / Cloud / EMail\" tab to find "
                                                       "one."));
}

// ---- Sending ----

void TLanArea::SendBtnClick()
{
    // The photo sent is the one shown in the photo panel's Image13.
    SendPictureToPeer(FPhotos.Image13->bitmap());
}

void TLanArea::SendPictureToPeer(const QImage &ABitmap)
{
    const tethering::TTetheringProfileInfo *selected = SelectedLanPeer();
    if (!selected) {
        WarnNoLanPeer();
        return;
    }
    // The copy keeps the peer usable even if FLanPeers changes during the calls that follow.
    const tethering::TTetheringProfileInfo peer = *selected;
    // An empty picture is refused before any connection is made.
    if (ABitmap.isNull()) {
        FTabHost.services().warningOk(this, QStringLiteral("Photo did not Send."));
        return;
    }
    ConnectLanPeer(peer);
    QByteArray png;
    QBuffer stream(&png);
    stream.open(QIODevice::WriteOnly);
    if (!ABitmap.save(&stream, "PNG")) {
        FTabHost.services().warningOk(this, QStringLiteral("Photo did not Send."));
        return;
    }
    // The receiver goes by the "Picture" prefix. The chooser's text and the picture file after the
    // bar are what it gets to describe the photo.
    const QString description =
        QStringLiteral("Picture") + CMBUSERS->currentText() + QLatin1Char('|') + FHost.PictureFile();
    SendLanResource(peer, description, png, false);
}

void TLanArea::SendTextToPeer(const QString &AKind)
{
    // Only kind "R", a document with its text, is sent; any other kind returns at once.
    if (AKind != QLatin1String("R"))
        return;
    const tethering::TTetheringProfileInfo *selected = SelectedLanPeer();
    if (!selected) {
        WarnNoLanPeer();
        return;
    }
    const tethering::TTetheringProfileInfo peer = *selected;
    ConnectLanPeer(peer);
    QByteArray data;
    QBuffer stream(&data);
    stream.open(QIODevice::WriteOnly);
    try {
        // The document comes first in the stream, so the receiver's TakeReceivedDocument reads it
        // whole and stops where the text lines begin.
        FHost.SaveDocumentToStream(stream);
    } catch (const Error &e) {
        FTabHost.services().warningOk(this, e.message());
        return;
    }
    if (const QString text = FHost.TextToSend(); !text.isEmpty()) {
        // Each line is encoded as Windows-1252 and ends in CR LF; for example, "a\nb" appends
        // "a\r\nb\r\n".
        for (const QString &line : text.split(QLatin1Char('\n')))
            data += text::toWindows1252(line) + "\r\n";
    }
    // The description carries the status the sender shows, never where the
    // document lies on the sender's disk.
    const QString status = QStringLiteral("Preparing to Send Text.");
    FTabHost.ShowStatusText(status);
    const QString description = QStringLiteral("TextR") + CMBUSERS->currentText() + QLatin1Char('|') + status;
    SendLanResource(peer, description, data, true);
}

bool TLanArea::SendLanResource(const tethering::TTetheringProfileInfo &APeer, const QString &ADescription,
                               const QByteArray &AData, bool AIsText)
{
    try {
        // SendStream returns a transfer number, and only text sends are recorded. LanSendFinished
        // uses that record to word its message.
        const quint32 transfer = TetheringAppProfile1->SendStream(APeer, ADescription, AData);
        if (AIsText)
            FTextTransfers.insert(transfer);
        return true;
    } catch (const Error &e) {
        FTabHost.services().warningOk(this, e.message());
        return false;
    }
}

void TLanArea::LanSendFinished(quint32 ATransfer, tethering::TSendResult AResult, const QString &AMessage)
{
    // remove returns true only for a recorded text transfer, so any number not recorded is
    // reported as a photo.
    const bool text = FTextTransfers.remove(ATransfer);
    FHost.HideLanProgress();
    if (AResult == tethering::srDelivered) {
        if (text)
            FTabHost.ShowStatusText(QStringLiteral("Text Successfully Sent."));
        return;
    }
    // Only the receiver's Done counts as sent: a refusal or a broken
    // connection is reported, and a text send keeps its "Preparing" status.
    FTabHost.services().warningOk(
        this, (text ? QStringLiteral("Document did not Send.") : QStringLiteral("Photo did not Send.")) + QLatin1Char('\n')
                  + AMessage);
}

void TLanArea::ShowLanProgress(qint64 ADone, qint64 ATotal)
{
    if (ATotal < kLanProgressBytes)
        return;
    // The value is in thousandths; for example, 524,288 of 2,097,152 bytes gives 250. The product
    // is formed in qint64, so large files do not overflow.
    if (ADone < ATotal)
        FHost.ShowLanProgress(int(ADone * 1000 / ATotal));
    else
        FHost.HideLanProgress();
}

// ---- Receiving ----

bool TLanArea::TetheringAppProfile1ResourceOffer(tethering::TTetheringAppProfile *,
                                                 const tethering::TResourceOffer &AOffer)
{
    QString what;
    QString replaces;
    // Kinds other than these three are refused without asking the user.
    switch (AOffer.Kind) {
    case tethering::rkPicture:
        what = QStringLiteral("a photo");
        break;
    case tethering::rkTextR:
        what = QStringLiteral("a document");
        replaces = QStringLiteral("\nThe document being edited will be replaced.");
        break;
    case tethering::rkText:
        what = QStringLiteral("text");
        replaces = QStringLiteral("\nThe text to add to photos will be replaced.");
        break;
    default:
        return false;
    }
    const QString question = QStringLiteral("Accept %1 (%2) from %3?")
                                 .arg(what, QLocale().formattedDataSize(AOffer.Size), AOffer.From.ProfileText)
                             + replaces;
    // Only the answer Yes accepts the offer; any other answer refuses it.
    return FTabHost.services().warningYesNo(this, question) == desktop::Answer::Yes;
}

void TLanArea::TetheringAppProfile1ResourceReceived(tethering::TTetheringAppProfile *,
                                                    const tethering::TRemoteResource &AResource)
{
    const QString &hint = AResource.Hint;
    // Resources whose hint starts with "File" are dropped without any message.
    if (hint.startsWith(QLatin1String("File")))
        return;
    qint64 textStart = 0;
    const bool picture = hint.startsWith(QLatin1String("Picture"));
    if (picture) {
        QImage received;
        try {
            // A picture that cannot be decoded leaves Image14 unchanged and is reported only in
            // the status bar.
            received = DecodePicture(AResource.Stream);
        } catch (const Error &) {
            FTabHost.ShowStatusText(QStringLiteral("Photo Not Received from Device."));
            return;
        }
        FPhotos.Image14->setBitmap(received);
    }
    // A "TextR" hint also starts with "Text", so after the document is taken, its text lines are
    // read by the block below, starting where the document ended.
    if (hint.startsWith(QLatin1String("TextR"))) {
        // The document tab reads it whole before it asks anything, so that a
        // damaged one leaves the user's document as it was.
        QByteArray data = AResource.Stream;
        QBuffer stream(&data);
        stream.open(QIODevice::ReadOnly);
        try {
            // The open document may hold unsaved work: the user is asked
            // first, and Cancel drops what came, its text lines included.
            if (!FHost.TakeReceivedDocument(stream)) {
                FTabHost.ShowStatusText(
                    QStringLiteral("The received document was dropped; the open document is kept."));
                return;
            }
        } catch (const std::exception &) {
            FTabHost.ShowStatusText(QStringLiteral("Text Not Received from Device."));
            return;
        }
        // The stream's position after the document is read marks where the text lines start; a
        // plain "Text" resource keeps 0.
        textStart = stream.pos();
    }
    if (hint.startsWith(QLatin1String("Text"))) {
        // The text after textStart is decoded according to any byte order mark, then split by
        // textLines and joined back with LF only.
        const QStringList lines = textLines(text::decodeWithBom(QByteArrayView(AResource.Stream).sliced(textStart)));
        FHost.SetReceivedText(lines.join(QLatin1Char('\n')));
    }
    // Any resource that is not a picture is reported as text received.
    FTabHost.ShowStatusText(picture ? QStringLiteral("Photo Received from Computer or Mobile Device.")
                                    : QStringLiteral("Text Received from Computer or Mobile Device."));
}

} // namespace qx::app
