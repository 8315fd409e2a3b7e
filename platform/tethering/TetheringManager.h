#pragma once
// The LAN manager: finds other managers on the network, pairs with them
// through the shared LAN code, and carries the resources of its profiles
// over one session per paired manager. Every event arrives on the thread
// the manager lives on, from the event loop, never from inside the
// handling of a peer's bytes; nothing here blocks that loop.
//
// Peers cannot make it hold much: connections still pairing have a short
// deadline and places of their own (LanPairingPlaces.h), paired sessions
// opened by one address and in all are bounded, failed pairings are
// throttled (per address and over all addresses, without keeping out a peer
// that knows the code), and the user is asked about one offer at a time,
// never from inside another question or the handling of a received
// resource; a few more offers wait their turn and the rest are answered
// "busy".
#include "platform/tethering/LanPairingThrottle.h"
#include "platform/tethering/LanSession.h"
#include "platform/tethering/LanSettings.h"
#include "platform/tethering/TetheringTypes.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <deque>
#include <functional>
#include <memory>

class QTcpServer;

namespace qx::tethering {

class LanDiscovery;
class TTetheringAppProfile;

class TTetheringManager : public QObject, private LanSessionHost {
    Q_OBJECT
public:
    using TEndManagersDiscoveryEvent =
        std::function<void(TTetheringManager *Sender, const TTetheringManagerInfoList &ARemoteManagers)>;
    using TEndProfilesDiscoveryEvent =
        std::function<void(TTetheringManager *Sender, const TTetheringProfileInfoList &ARemoteProfiles)>;
    using TRequestManagerPasswordEvent =
        std::function<void(TTetheringManager *Sender, const QString &ARemoteIdentifier, QString &APassword)>;
    using TRequestStorageEvent = std::function<void(TTetheringManager *Sender, TTetheringStorage *&AStorage)>;

    explicit TTetheringManager(const TLanSettings &ASettings = {}, QObject *AParent = nullptr);
    ~TTetheringManager() override;

    const TLanSettings &Settings() const { return FSettings; }
    // The ports and the listening address take effect at the next enabling;
    // everything else at once.
    void SetSettings(const TLanSettings &ASettings)
    {
        FSettings = ASettings;
        FThrottle.SetPolicy(ASettings.PairingThrottle);
    }

    // The manager text other managers see (and pair by).
    QString Text() const { return FText; }
    void SetText(const QString &AText) { FText = AText; }
    // The adapters the manager may use; only "Network" exists.
    QString AllowedAdapters() const { return FAllowedAdapters; }
    void SetAllowedAdapters(const QString &AAdapters) { FAllowedAdapters = AAdapters; }

    // Enabling asks for the storage, then listens for discovery questions
    // and sessions; raises qx::Error when a port cannot be opened. Disabling
    // ends every session.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AEnabled);

    QString Identifier() const { return FIdentifier; }
    // The TCP port sessions are accepted on while enabled, else 0.
    quint16 SessionPort() const;

    // Asks the network which managers are there. OnEndManagersDiscovery
    // reports them after LanDiscoveryMs (at once, with none, when the
    // manager is disabled or may use no network). Raises qx::Error when
    // LanBroadcastAddress is set but is no IPv4 address.
    void DiscoverManagers();
    // Pairs with a discovered manager. Once every pairing under way has
    // settled, paired or not, OnEndProfilesDiscovery reports the profiles;
    // so does the end of a discovery whose handler started no pairing.
    void PairManager(const TTetheringManagerInfo &AManager);
    // Ends the pairing with that manager and fails what is queued for it.
    void UnPairManager(const TTetheringManagerInfo &AManager);
    // The managers this one paired with, in the order it asked.
    TTetheringManagerInfoList PairedManagers() const;
    // The profiles of the paired managers, in that order and in each
    // manager's own order.
    TTetheringProfileInfoList RemoteProfiles() const;
    // The pairings asked for since the last discovery began that ended
    // without pairing, with the reason of each (a refusing peer says why
    // and how long to wait).
    QList<TPairingFailure> PairingFailures() const { return FPairingFailures; }

    TEndManagersDiscoveryEvent OnEndManagersDiscovery;
    TEndProfilesDiscoveryEvent OnEndProfilesDiscovery;
    // Asked for the code of every pairing, in either direction, with the
    // remote manager's identifier; APassword comes filled with LanCode. It
    // runs while the pairing waits, so it must only fill in the password.
    TRequestManagerPasswordEvent OnRequestManagerPassword;
    // Asked once when the manager is first enabled; a handler that leaves
    // AStorage null keeps the default storage. The manager reads the storage
    // at once and keeps no pointer to it.
    TRequestStorageEvent OnRequestStorage;

private:
    friend class TTetheringAppProfile;

    bool UsesNetwork() const;
    void AddProfile(TTetheringAppProfile *AProfile);
    void RemoveProfile(TTetheringAppProfile *AProfile);
    TTetheringAppProfile *LocalProfile(const QString &AIdentifier) const;
    LanSession *PairedSession(const QString &AManagerIdentifier) const;
    bool IsPairedWithProfile(const TTetheringProfileInfo &AProfile) const;
    // Pairs again with a known manager whose session ended, without any
    // end-of-profiles event.
    void Repair(const QString &AManagerIdentifier);
    quint32 Send(TTetheringAppProfile &AFrom, const TTetheringProfileInfo &ATo, const QString &ADescription,
                 const QByteArray &AData);

    void Start();
    void Stop(const QString &AReason);
    void AcceptSessions();
    void DiscoveryFinished(const TTetheringManagerInfoList &AFound);
    void PostEndProfiles();
    void Post(std::function<void()> AEvent);
    // Runs the next waiting turn (a question about an offer, or the hand-over
    // of a received resource), unless one is running.
    void RunNextTurn();
    // Whether a connection from APeer may take a place to pair, after
    // making room for it when that is fair.
    bool MakeRoomToPair(const QString &APeer);
    // Paired sessions opened by peers: by APeerKey, or by anyone.
    int PairedServerSessions(const QString &APeerKey = QString()) const;

    // LanSessionHost
    QString localIdentifier() const override { return FIdentifier; }
    QString localText() const override { return FText; }
    QList<LanProfileEntry> localProfiles() const override;
    int answerTimeoutMs() const override { return FSettings.LanAnswerTimeoutMs; }
    int pairingTimeoutMs() const override { return FSettings.LanPairingTimeoutMs; }
    QString pairingCode(const QString &ARemoteIdentifier) override;
    std::optional<LanRefusal> pairingRefusal(LanSession &ASession) override;
    void proofJudged(LanSession &ASession, bool AValid) override;
    void sessionPaired(LanSession &ASession) override;
    void sessionClosed(LanSession &ASession, const QString &AReason) override;
    std::optional<LanAnswerCode> offerArrived(LanSession &ASession, const LanOffer &AOffer) override;
    void receiveProgress(LanSession &ASession, const LanOffer &AOffer, qint64 AReceived) override;
    void resourceArrived(LanSession &ASession, const LanOffer &AOffer, const QByteArray &AData) override;
    void receiveAborted(LanSession &ASession, const LanOffer &AOffer, const QString &AReason) override;
    void sendProgress(const LanOutgoing &ATransfer, qint64 ASent) override;
    void sendFinished(const LanOutgoing &ATransfer, TSendResult AResult, const QString &AMessage) override;

    TLanSettings FSettings;
    QString FText;
    QString FAllowedAdapters = QStringLiteral("Network");
    bool FEnabled = false;
    QString FIdentifier;
    std::unique_ptr<TTetheringStorage> FDefaultStorage;
    bool FStorageAsked = false;

    std::unique_ptr<QTcpServer> FServer;
    std::unique_ptr<LanDiscovery> FDiscovery;

    // Sessions this manager opened, by the remote manager's identifier, and
    // the order it opened them in.
    QHash<QString, QPointer<LanSession>> FOutbound;
    QStringList FOutboundOrder;
    // Pairings whose end the next end-of-profiles event waits for, and those
    // of this round that failed.
    QSet<QString> FPending;
    QList<TPairingFailure> FPairingFailures;
    bool FInEndDiscovery = false;
    // Managers seen in discoveries, to pair with again.
    QHash<QString, TTetheringManagerInfo> FKnown;

    QList<QPointer<TTetheringAppProfile>> FProfiles;
    quint32 FNextTransfer = 1;

    LanPairingThrottle FThrottle;
    // What may ask the user, one at a time, in the order it came: offers
    // waiting for the user's answer and received resources waiting to be
    // handed over (whose handler may ask too). FTurnPeer is the peer of the
    // turn that runs (empty: none runs).
    struct WaitingTurn {
        QPointer<TTetheringAppProfile> profile;
        QString peer;
        // An offer...
        QPointer<LanSession> session;
        TResourceOffer offer;
        quint32 transfer = 0;
        // ...or a resource.
        std::optional<TRemoteResource> resource;
    };
    std::deque<WaitingTurn> FTurns;
    bool FInTurn = false;
    QString FTurnPeer;
};

} // namespace qx::tethering
