/*
 * Runs LAN sharing for one program: a listening server that takes pairing connections, a discovery
 * of other managers, and one outbound client session per paired manager. Sessions call back
 * through the LanSessionHost methods. The manager throttles and bounds pairings, turns offers into
 * questions for local profiles, and posts profile events through the event loop. Offers and
 * arrived resources share one queue of turns, so at most one handler runs at a time. FPending
 * holds the pairings a discovery round waits for before it posts the end of profile discovery.
 */
#include "platform/tethering/TetheringManager.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/tethering/LanDiscovery.h"
#include "platform/tethering/LanPairingPlaces.h"
#include "platform/tethering/TetheringAppProfile.h"

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace qx::tethering {

namespace {

// Sixteen random bytes as 32 hex characters. This is the manager identifier until a storage from
// OnRequestStorage supplies one.
QString randomIdentifier()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex();
}

// The identifier is drawn once per object, so a manager without storage gets a new identifier each
// time it is made.
class MemoryStorage : public TTetheringStorage {
public:
    QString ManagerIdentifier() override { return m_identifier; }

private:
    QString m_identifier = randomIdentifier();
};

// Runs AEvent from the event loop of ATarget's thread, and not at all when
// ATarget is gone by then.
void postTo(QObject *ATarget, std::function<void()> AEvent)
{
    QMetaObject::invokeMethod(ATarget, std::move(AEvent), Qt::QueuedConnection);
}

TTetheringProfileInfo profileInfo(const QString &AManagerIdentifier, const LanProfileEntry &AEntry)
{
    TTetheringProfileInfo info;
    info.ManagerIdentifier = AManagerIdentifier;
    info.ProfileIdentifier = AEntry.identifier;
    info.ProfileText = AEntry.text;
    info.ProfileGroup = AEntry.group;
    return info;
}

} // namespace

TTetheringManager::TTetheringManager(const TLanSettings &ASettings, QObject *AParent)
    : QObject(AParent)
    , FSettings(ASettings)
    , FDefaultStorage(std::make_unique<MemoryStorage>())
{
    FThrottle.SetPolicy(FSettings.PairingThrottle);
    FIdentifier = FDefaultStorage->ManagerIdentifier();
    // Discovery asks for the identity each time it answers, so peers see the identifier taken from
    // storage and the server's port once it listens. SessionPort is 0 while nothing listens.
    FDiscovery = std::make_unique<LanDiscovery>([this] {
        return LanDiscovery::Identity{FIdentifier, FText, SessionPort()};
    });
    FDiscovery->onFinished = [this](const TTetheringManagerInfoList &AFound) { DiscoveryFinished(AFound); };
}

TTetheringManager::~TTetheringManager()
{
    // Sessions call back into this manager; they go before its members do.
    const auto sessions = findChildren<LanSession *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(sessions);
}

bool TTetheringManager::UsesNetwork() const
{
    // The LAN is used only when "Network" is among the allowed adapters, compared without regard
    // to case.
    return FAllowedAdapters.contains(QLatin1String("Network"), Qt::CaseInsensitive);
}

quint16 TTetheringManager::SessionPort() const
{
    return FServer ? FServer->serverPort() : 0;
}

void TTetheringManager::SetEnabled(bool AEnabled)
{
    if (AEnabled == FEnabled)
        return;
    // When Start raises, FEnabled stays false, so a later call tries again.
    if (AEnabled)
        Start();
    else
        Stop(QStringLiteral("LAN sharing was switched off."));
}

void TTetheringManager::Start()
{
    // Storage is asked for once per manager. A stopped and restarted manager keeps the identifier
    // it got.
    if (!FStorageAsked) {
        FStorageAsked = true;
        TTetheringStorage *storage = nullptr;
        if (OnRequestStorage)
            OnRequestStorage(this, storage);
        if (storage) {
            const QString identifier = storage->ManagerIdentifier();
            if (!isLanIdentifier(identifier))
                throw Error(QStringLiteral("The LAN storage holds no usable manager identifier."));
            FIdentifier = identifier;
        }
    }
    if (UsesNetwork()) {
        auto server = std::make_unique<QTcpServer>();
        // Port 0 lets the system pick a free port, which reaches peers through SessionPort in
        // discovery answers.
        if (!server->listen(FSettings.ListenAddress, 0))
            throw Error(QStringLiteral("Cannot listen for LAN sessions: %1").arg(server->errorString()));
        connect(server.get(), &QTcpServer::newConnection, this, &TTetheringManager::AcceptSessions);
        FDiscovery->start(FSettings.LanDiscoveryPort);
        FServer = std::move(server);
    }
    FEnabled = true;
}

void TTetheringManager::Stop(const QString &AReason)
{
    // FPending is cleared before the sessions close below, so their sessionClosed calls record no
    // pairing failures and post no end of profile discovery.
    FEnabled = false;
    FDiscovery->stop();
    FServer.reset();
    FPending.clear();
    // Offers die with their sessions; resources that arrived whole are
    // still handed over.
    std::erase_if(FTurns, [](const WaitingTurn &ATurn) { return !ATurn.resource; });
    // Each close reaches sessionClosed, which unlinks outbound sessions and deletes every session
    // later.
    const auto sessions = findChildren<LanSession *>(Qt::FindDirectChildrenOnly);
    for (LanSession *session : sessions)
        session->close(AReason);
}

void TTetheringManager::AcceptSessions()
{
    while (FServer && FServer->hasPendingConnections()) {
        QTcpSocket *socket = FServer->nextPendingConnection();
        // A connection that finds no place costs no more than this.
        if (!MakeRoomToPair(lanAddressKey(socket->peerAddress()))) {
            // abort drops the connection at once rather than closing it gracefully.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // The session becomes a child of this manager, which is how findChildren finds it, and
        // takes over the socket.
        new LanSession(*this, socket, this);
    }
}

bool TTetheringManager::MakeRoomToPair(const QString &APeer)
{
    // Connections still pairing have places of their own, so that those
    // held open without pairing crowd out neither paired sessions nor
    // pairings from other addresses (see LanPairingPlaces.h). Holders lose
    // their places to the pairing deadline anyway. Children are listed in
    // the order they were made, so oldest first.
    const auto pairing = [this] {
        QList<LanSession *> out;
        for (LanSession *session : findChildren<LanSession *>(Qt::FindDirectChildrenOnly))
            if (session->role() == LanSession::Role::Server && !session->closed() && !session->paired())
                out.append(session);
        return out;
    };
    QList<LanSession *> sessions = pairing();
    if (sessions.size() >= limits::MaxLanPairingSessions) {
        // A peer whose hello (or proof) has arrived is judged by it, not by
        // the turn of the event loop that would have read it.
        for (LanSession *session : std::as_const(sessions))
            session->readArrived();
        // Reading may close sessions (a refusal, a bad proof) or pair them, so the list is taken
        // again.
        sessions = pairing();
    }
    QList<LanPairingPlace> places;
    // Each place carries its holder's address and whether it was challenged within
    // LanChallengeAnswerMs without answering. ChoosePairingPlace uses these and the newcomer's
    // address to decide whether to admit it and which index, if any, to evict. The index refers to
    // the same list.
    for (const LanSession *session : std::as_const(sessions))
        places.append({session->peerKey(), session->answeringChallenge(FSettings.LanChallengeAnswerMs)});
    const LanPlaceChoice choice = ChoosePairingPlace(places, APeer);
    if (choice.evict >= 0)
        sessions[choice.evict]->close(QStringLiteral("Its place was given to a connection from another address."));
    return choice.admit;
}

// An empty key counts paired server sessions from every address.
int TTetheringManager::PairedServerSessions(const QString &APeerKey) const
{
    int count = 0;
    for (const LanSession *session : findChildren<LanSession *>(Qt::FindDirectChildrenOnly))
        if (session->role() == LanSession::Role::Server && session->paired()
            && (APeerKey.isEmpty() || session->peerKey() == APeerKey))
            ++count;
    return count;
}

void TTetheringManager::Post(std::function<void()> AEvent)
{
    postTo(this, std::move(AEvent));
}

void TTetheringManager::DiscoverManagers()
{
    // Failures are collected per discovery round, and each round starts with none.
    FPairingFailures.clear();
    if (!FEnabled || !UsesNetwork()) {
        // The end is still reported, with nothing found. It is posted, so callers see it after
        // DiscoverManagers returns, as they would with a real discovery.
        Post([this] { DiscoveryFinished({}); });
        return;
    }
    QList<QHostAddress> targets;
    const QString broadcast = FSettings.LanBroadcastAddress.trimmed();
    if (broadcast.isEmpty()) {
        targets = interfaceBroadcastAddresses();
    } else {
        const QHostAddress address(broadcast);
        // Only IPv4 broadcast is used. Any text that is not an IPv4 address, IPv6 included,
        // raises.
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            throw Error(QStringLiteral("LanBroadcastAddress is not an IPv4 address: %1").arg(broadcast));
        targets.append(address);
    }
    FDiscovery->discover(targets, FSettings.LanDiscoveryPort, FSettings.LanDiscoveryMs);
}

void TTetheringManager::DiscoveryFinished(const TTetheringManagerInfoList &AFound)
{
    // Found managers are remembered for PairManager and Repair. A later answer with the same
    // identifier replaces the earlier one.
    for (const TTetheringManagerInfo &info : AFound)
        FKnown.insert(info.ManagerIdentifier, info);
    // The handler may call PairManager. While FInEndDiscovery is set, PairManager posts no end for
    // a manager already paired, because the end is posted below. The guard clears the flag even
    // when the handler raises.
    struct EndGuard {
        bool &flag;
        ~EndGuard() { flag = false; }
    } guard{FInEndDiscovery};
    FInEndDiscovery = true;
    if (OnEndManagersDiscovery)
        OnEndManagersDiscovery(this, AFound);
    FInEndDiscovery = false;
    // When the handler started pairings, the end of profile discovery waits until each of them has
    // paired or failed, in sessionPaired or sessionClosed.
    if (FPending.isEmpty())
        PostEndProfiles();
}

void TTetheringManager::PostEndProfiles()
{
    // Posted, so RemoteProfiles is read when the event runs, not when it is posted.
    Post([this] {
        if (OnEndProfilesDiscovery)
            OnEndProfilesDiscovery(this, RemoteProfiles());
    });
}

void TTetheringManager::PairManager(const TTetheringManagerInfo &AManager)
{
    const QString id = AManager.ManagerIdentifier;
    // Pairing with this manager itself, or with an identifier that is not a LAN identifier, is
    // ignored without a word.
    if (!FEnabled || !UsesNetwork() || !isLanIdentifier(id) || id == FIdentifier)
        return;
    // The address given here is stored only for a manager not yet known. A discovered one is not
    // overwritten.
    if (!FKnown.contains(id))
        FKnown.insert(id, AManager);
    // A session that exists, paired or still pairing, is kept. A paired one ends the round at once
    // when no other pairing is pending. A pairing one is not added to FPending here.
    if (LanSession *session = FOutbound.value(id)) {
        if (session->paired() && FPending.isEmpty() && !FInEndDiscovery)
            PostEndProfiles();
        return;
    }
    // The session connects to the given address and port. FPending makes the round wait for it.
    FOutbound.insert(id, new LanSession(*this, AManager.Address, AManager.Port, id, this));
    FOutboundOrder.append(id);
    FPending.insert(id);
}

// Unlike PairManager, a repair is not part of a discovery round: it is not pending, its failure is
// not recorded, and it posts no end of profile discovery.
void TTetheringManager::Repair(const QString &AManagerIdentifier)
{
    if (!FEnabled || !UsesNetwork() || FOutbound.contains(AManagerIdentifier) || !FKnown.contains(AManagerIdentifier))
        return;
    const TTetheringManagerInfo info = FKnown.value(AManagerIdentifier);
    FOutbound.insert(AManagerIdentifier, new LanSession(*this, info.Address, info.Port, AManagerIdentifier, this));
    FOutboundOrder.append(AManagerIdentifier);
}

void TTetheringManager::UnPairManager(const TTetheringManagerInfo &AManager)
{
    const QString id = AManager.ManagerIdentifier;
    // The session leaves FPending, the order and FOutbound before it closes, so sessionClosed
    // finds no key for it and reports nothing.
    FPending.remove(id);
    FOutboundOrder.removeAll(id);
    if (QPointer<LanSession> session = FOutbound.take(id))
        session->close(QStringLiteral("The pairing was ended."));
}

LanSession *TTetheringManager::PairedSession(const QString &AManagerIdentifier) const
{
    // Only outbound sessions count. A paired server session from that manager lets it send here,
    // but does not let this manager send there.
    LanSession *session = FOutbound.value(AManagerIdentifier);
    return session && session->paired() ? session : nullptr;
}

TTetheringManagerInfoList TTetheringManager::PairedManagers() const
{
    TTetheringManagerInfoList out;
    // Managers come in FOutboundOrder, the order their sessions were started.
    for (const QString &id : FOutboundOrder)
        if (PairedSession(id))
            out.append(FKnown.value(id));
    return out;
}

TTetheringProfileInfoList TTetheringManager::RemoteProfiles() const
{
    TTetheringProfileInfoList out;
    for (const QString &id : FOutboundOrder)
        if (LanSession *session = PairedSession(id))
            for (const LanProfileEntry &entry : session->remoteProfiles())
                out.append(profileInfo(id, entry));
    return out;
}

bool TTetheringManager::IsPairedWithProfile(const TTetheringProfileInfo &AProfile) const
{
    LanSession *session = PairedSession(AProfile.ManagerIdentifier);
    if (!session)
        return false;
    const auto &profiles = session->remoteProfiles();
    return std::any_of(profiles.cbegin(), profiles.cend(), [&](const LanProfileEntry &AEntry) {
        return AEntry.identifier == AProfile.ProfileIdentifier;
    });
}

void TTetheringManager::AddProfile(TTetheringAppProfile *AProfile)
{
    // Null entries, left by profiles that are already destroyed, are pruned as profiles come and
    // go.
    FProfiles.removeAll(nullptr);
    if (!FProfiles.contains(AProfile))
        FProfiles.append(AProfile);
}

void TTetheringManager::RemoveProfile(TTetheringAppProfile *AProfile)
{
    FProfiles.removeAll(AProfile);
    FProfiles.removeAll(nullptr);
}

TTetheringAppProfile *TTetheringManager::LocalProfile(const QString &AIdentifier) const
{
    // Disabled profiles cannot be found, so offers, progress and failures meant for them are
    // dropped.
    for (const auto &profile : FProfiles)
        if (profile && profile->Enabled() && profile->Identifier() == AIdentifier)
            return profile;
    return nullptr;
}

QList<LanProfileEntry> TTetheringManager::localProfiles() const
{
    QList<LanProfileEntry> out;
    // At most MaxLanProfiles enabled profiles are listed, in the order they were added. Text and
    // group are clipped to the protocol's bounds, and Send clips the sender's group the same way.
    for (const auto &profile : FProfiles)
        if (profile && profile->Enabled() && out.size() < limits::MaxLanProfiles)
            out.append({profile->Identifier(), clipLanText(profile->Text(), limits::MaxLanTextBytes),
                        clipLanText(profile->Group(), limits::MaxLanIdentifierBytes)});
    return out;
}

std::optional<LanRefusal> TTetheringManager::pairingRefusal(LanSession &ASession)
{
    // The wait is not told: a guesser would learn from it the moment its
    // next guess is judged, and be first there.
    const LanPairingThrottle::Wait wait = FThrottle.WaitFor(ASession.peerKey());
    // shared marks a wait that holds for every address, not only this one.
    if (wait.ms > 0)
        return LanRefusal{wait.shared ? LanRefusalReason::AllWait : LanRefusalReason::AddressWaits, 0};
    // Paired server sessions are bounded in total and per address. The asking session is not yet
    // paired, so it does not count itself.
    if (PairedServerSessions() >= limits::MaxLanSessions
        || PairedServerSessions(ASession.peerKey()) >= limits::MaxLanSessionsPerAddress)
        return LanRefusal{LanRefusalReason::Busy, 0};
    return std::nullopt;
}

void TTetheringManager::proofJudged(LanSession &ASession, bool AValid)
{
    // Every judged proof counts toward that address's throttle. A session refused before judging
    // does not.
    if (AValid)
        FThrottle.Succeeded(ASession.peerKey());
    else
        FThrottle.Failed(ASession.peerKey());
}

QString TTetheringManager::pairingCode(const QString &ARemoteIdentifier)
{
    // The code from the settings is the default. The handler may change it for each remote
    // manager, and an empty result refuses the pairing.
    QString password = FSettings.LanCode;
    if (OnRequestManagerPassword)
        OnRequestManagerPassword(this, ARemoteIdentifier, password);
    return password;
}

void TTetheringManager::sessionPaired(LanSession &ASession)
{
    // Only outbound pairings belong to a discovery round. Server sessions pair without touching
    // FPending.
    if (ASession.role() != LanSession::Role::Client)
        return;
    // key gives an empty string for a session not in FOutbound, and FPending never holds an empty
    // string.
    const QString id = FOutbound.key(&ASession);
    if (FPending.remove(id) && FPending.isEmpty())
        PostEndProfiles();
}

void TTetheringManager::sessionClosed(LanSession &ASession, const QString &AReason)
{
    if (ASession.role() == LanSession::Role::Client) {
        const QString id = FOutbound.key(&ASession);
        if (!id.isEmpty()) {
            FOutbound.remove(id);
            FOutboundOrder.removeAll(id);
            if (FPending.remove(id)) {
                // The failure keeps what was known of the manager together with the session's
                // reason.
                FPairingFailures.append({FKnown.value(id), AReason});
                if (FPending.isEmpty())
                    PostEndProfiles();
            }
        }
    }
    // Deleted later, because the session is still running the call that reached here.
    ASession.deleteLater();
}

std::optional<LanAnswerCode> TTetheringManager::offerArrived(LanSession &ASession, const LanOffer &AOffer)
{
    TTetheringAppProfile *target = LocalProfile(AOffer.toProfile);
    // Both groups are clipped to the same bound the sender uses in Send, so equal groups compare
    // equal even when long.
    if (!target || clipLanText(target->Group(), limits::MaxLanIdentifierBytes) != AOffer.from.group)
        return LanAnswerCode::NoProfile;
    // A negative maximum becomes 0 through qMax. For example, with LanMaxResourceBytes at -1, any
    // offer of one byte or more is TooLarge.
    if (AOffer.size > quint64(qMax<qint64>(0, FSettings.LanMaxResourceBytes)))
        return LanAnswerCode::TooLarge;
    TResourceOffer offer;
    offer.From = profileInfo(ASession.remoteIdentifier(), AOffer.from);
    offer.Hint = AOffer.description;
    offer.Kind = ResourceKindOf(AOffer.description);
    offer.Size = qint64(AOffer.size);
    // "File" resources are ignored on arrival and unknown kinds change
    // nothing, so the user is not asked about them.
    if (offer.Kind == rkFile || offer.Kind == rkOther || !target->OnResourceOffer)
        return LanAnswerCode::Declined;
    // One question at a time: a few offers wait their turn (the turn that
    // runs counted as one of its peer's), the rest are told to come back
    // later.
    const QString peer = ASession.peerKey();
    // Any running turn counts as one offer, a resource turn too. For example, if this peer's
    // question is running and two of its offers are waiting, fromPeer is 3.
    qsizetype offers = FInTurn ? 1 : 0;
    qsizetype fromPeer = FInTurn && FTurnPeer == peer ? 1 : 0;
    for (const WaitingTurn &waiting : FTurns)
        if (!waiting.resource) {
            ++offers;
            fromPeer += waiting.peer == peer ? 1 : 0;
        }
    if (offers >= limits::MaxLanPendingOffers || fromPeer >= limits::MaxLanPendingOffersPerAddress)
        return LanAnswerCode::Busy;
    WaitingTurn turn;
    turn.profile = target;
    turn.peer = peer;
    turn.session = &ASession;
    turn.offer = offer;
    turn.transfer = AOffer.transfer;
    FTurns.push_back(std::move(turn));
    // Each turn posts a run. A run that finds a turn going, or nothing queued, returns at once.
    Post([this] { RunNextTurn(); });
    return std::nullopt;
}

void TTetheringManager::RunNextTurn()
{
    // A handler may run a modal dialog, whose event loop runs this again:
    // the turn then waits for the running one to end.
    if (FInTurn)
        return;
    while (!FTurns.empty()) {
        WaitingTurn next = std::move(FTurns.front());
        FTurns.pop_front();
        const QPointer<TTetheringAppProfile> profile = next.profile;
        // An offer is skipped when its session is gone or no longer awaits that transfer, for
        // example because it closed while the offer waited. A resource turn needs only its
        // profile.
        if (!profile || (!next.resource && (!next.session || !next.session->awaitingConsent(next.transfer))))
            continue;
        // Anything can happen during a turn, this manager's end included:
        // only guarded pointers are used after it, and a handler that raises
        // does not leave the turn running.
        QPointer<TTetheringManager> self(this);
        FInTurn = true;
        FTurnPeer = next.peer;
        const auto ended = qScopeGuard([self] {
            if (!self)
                return;
            self->FInTurn = false;
            self->FTurnPeer.clear();
            // The next turn comes from the event loop, not from the end of
            // this one.
            if (!self->FTurns.empty())
                self->Post([manager = self.data()] { manager->RunNextTurn(); });
        });
        // Only one turn runs per call. The guard posts the next from the event loop.
        if (next.resource) {
            if (profile->OnResourceReceived)
                profile->OnResourceReceived(profile, *next.resource);
            return;
        }
        // A profile disabled, or left without a handler, while its offer waited declines it
        // without asking.
        const bool accepted =
            profile->Enabled() && profile->OnResourceOffer && profile->OnResourceOffer(profile, next.offer);
        // The session may have gone during the question. The answer then goes nowhere.
        if (next.session)
            next.session->answerOffer(next.transfer, accepted);
        return;
    }
}

void TTetheringManager::receiveProgress(LanSession &ASession, const LanOffer &AOffer, qint64 AReceived)
{
    // Progress is dropped for a profile that is gone or disabled.
    TTetheringAppProfile *profile = LocalProfile(AOffer.toProfile);
    if (!profile)
        return;
    const TTetheringProfileInfo from = profileInfo(ASession.remoteIdentifier(), AOffer.from);
    const qint64 total = qint64(AOffer.size);
    postTo(profile, [profile, from, AReceived, total] {
        if (profile->OnReceiveProgress)
            profile->OnReceiveProgress(profile, from, AReceived, total);
    });
}

void TTetheringManager::resourceArrived(LanSession &ASession, const LanOffer &AOffer, const QByteArray &AData)
{
    TTetheringAppProfile *profile = LocalProfile(AOffer.toProfile);
    if (!profile)
        return;
    TRemoteResource resource;
    resource.From = profileInfo(ASession.remoteIdentifier(), AOffer.from);
    resource.Hint = AOffer.description;
    resource.Stream = AData;
    // Its handler may ask the user (whether to save what the resource
    // replaces): it waits for a running question, and no question starts
    // while it runs.
    WaitingTurn turn;
    turn.profile = profile;
    turn.peer = ASession.peerKey();
    // A whole resource waits in the same queue as questions, so its handler never runs during
    // another handler.
    turn.resource = std::move(resource);
    FTurns.push_back(std::move(turn));
    Post([this] { RunNextTurn(); });
}

void TTetheringManager::receiveAborted(LanSession &ASession, const LanOffer &AOffer, const QString &AReason)
{
    // The abort is reported only to a profile that is still enabled. A resource that broke off is
    // never queued as a turn.
    TTetheringAppProfile *profile = LocalProfile(AOffer.toProfile);
    if (!profile)
        return;
    const TTetheringProfileInfo from = profileInfo(ASession.remoteIdentifier(), AOffer.from);
    postTo(profile, [profile, from, AReason] {
        if (profile->OnReceiveFailed)
            profile->OnReceiveFailed(profile, from, AReason);
    });
}

void TTetheringManager::sendProgress(const LanOutgoing &ATransfer, qint64 ASent)
{
    // owner is a guarded pointer. If the sending profile was destroyed meanwhile, it is null and
    // the report is dropped.
    auto *profile = qobject_cast<TTetheringAppProfile *>(ATransfer.owner.data());
    if (!profile)
        return;
    const quint32 transfer = ATransfer.transfer;
    // total is the whole resource's size. For example, ASent 512 of total 2048 means a quarter has
    // been handed over.
    const qint64 total = ATransfer.data.size();
    postTo(profile, [profile, transfer, ASent, total] {
        if (profile->OnSendProgress)
            profile->OnSendProgress(profile, transfer, ASent, total);
    });
}

void TTetheringManager::sendFinished(const LanOutgoing &ATransfer, TSendResult AResult, const QString &AMessage)
{
    auto *profile = qobject_cast<TTetheringAppProfile *>(ATransfer.owner.data());
    if (!profile)
        return;
    const quint32 transfer = ATransfer.transfer;
    postTo(profile, [profile, transfer, AResult, AMessage] {
        if (profile->OnSendFinished)
            profile->OnSendFinished(profile, transfer, AResult, AMessage);
    });
}

quint32 TTetheringManager::Send(TTetheringAppProfile &AFrom, const TTetheringProfileInfo &ATo,
                                const QString &ADescription, const QByteArray &AData)
{
    LanSession *session = PairedSession(ATo.ManagerIdentifier);
    // Without a paired outbound session, nothing is queued and 0 is returned.
    if (!session)
        return 0;
    LanOutgoing transfer;
    transfer.transfer = FNextTransfer++;
    // The counter skips 0 when it wraps, so the number after 0xFFFFFFFF is 1 and 0 never names a
    // transfer.
    if (FNextTransfer == 0)
        FNextTransfer = 1;
    transfer.owner = &AFrom;
    // The sender's text and group are clipped as localProfiles clips them, so the receiving side
    // compares the same group.
    transfer.from = {AFrom.Identifier(), clipLanText(AFrom.Text(), limits::MaxLanTextBytes),
                     clipLanText(AFrom.Group(), limits::MaxLanIdentifierBytes)};
    transfer.toProfile = ATo.ProfileIdentifier;
    transfer.description = ADescription;
    transfer.data = AData;
    const quint32 id = transfer.transfer;
    session->queue(std::move(transfer));
    return id;
}

} // namespace qx::tethering
