#pragma once
// One TCP connection between two managers. The side that paired (client)
// offers resources and sends them; the side that was paired with (server)
// lists its profiles, answers offers and receives. Before the pairing proof
// only hello and proof frames are read (and the server's refusal); every
// frame is bounded by its type; a pairing that does not end within the
// pairing time-out, a stall past the answer time-out, malformed input, or
// more data than was offered closes the connection.
#include "platform/tethering/LanProtocol.h"
#include "platform/tethering/TetheringTypes.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <optional>

class QTcpSocket;

namespace qx::tethering {

class LanSession;

// An address as a key: IPv4 addresses in their plain form, also when they
// came as IPv6-mapped ones.
QString lanAddressKey(const QHostAddress &AAddress);

// A resource waiting to go, or going, over a client session.
struct LanOutgoing {
    quint32 transfer = 0;
    QPointer<QObject> owner; // the sending profile
    LanProfileEntry from;
    QString toProfile;
    QString description;
    QByteArray data;
};

// What a session needs from its manager. The session calls these while it
// handles the peer's bytes; none of them may delete the session (closing it
// later, through deleteLater, is fine).
class LanSessionHost {
public:
    virtual ~LanSessionHost() = default;

    virtual QString localIdentifier() const = 0;
    virtual QString localText() const = 0;
    virtual QList<LanProfileEntry> localProfiles() const = 0;
    // How long a paired session waits for what the peer owes.
    virtual int answerTimeoutMs() const = 0;
    // How long a connection has to pair.
    virtual int pairingTimeoutMs() const = 0;
    // The code to pair with that manager; an empty code refuses the pairing.
    virtual QString pairingCode(const QString &ARemoteIdentifier) = 0;
    // Server side: why the peer may not pair now, asked before the server's
    // hello and again before the peer's proof is judged (a refusal goes to
    // the peer and closes the session unjudged); and how the proof was judged.
    virtual std::optional<LanRefusal> pairingRefusal(LanSession &ASession) = 0;
    virtual void proofJudged(LanSession &ASession, bool AValid) = 0;

    virtual void sessionPaired(LanSession &ASession) = 0;
    virtual void sessionClosed(LanSession &ASession, const QString &AReason) = 0;

    // Server side: an answer now (never Accepted), or nullopt to ask the
    // user first and call LanSession::answerOffer later.
    virtual std::optional<LanAnswerCode> offerArrived(LanSession &ASession, const LanOffer &AOffer) = 0;
    virtual void receiveProgress(LanSession &ASession, const LanOffer &AOffer, qint64 AReceived) = 0;
    virtual void resourceArrived(LanSession &ASession, const LanOffer &AOffer, const QByteArray &AData) = 0;
    // The session closed while the bytes of an accepted offer were coming.
    virtual void receiveAborted(LanSession &ASession, const LanOffer &AOffer, const QString &AReason) = 0;

    // Client side.
    virtual void sendProgress(const LanOutgoing &ATransfer, qint64 ASent) = 0;
    virtual void sendFinished(const LanOutgoing &ATransfer, TSendResult AResult, const QString &AMessage) = 0;
};

class LanSession : public QObject {
    Q_OBJECT
public:
    enum class Role { Client, Server };

    // Client: connects to the manager AExpectedId at AAddress:APort.
    LanSession(LanSessionHost &AHost, const QHostAddress &AAddress, quint16 APort, const QString &AExpectedId,
               QObject *AParent);
    // Server: takes over an accepted connection.
    LanSession(LanSessionHost &AHost, QTcpSocket *AAccepted, QObject *AParent);
    ~LanSession() override;

    Role role() const { return m_role; }
    bool paired() const;
    bool closed() const { return m_state == State::Closed; }
    QString remoteIdentifier() const { return m_remoteId; }
    // The peer's address, as the throttling and the bounds count peers.
    QString peerKey() const { return m_peerKey; }
    QString remoteText() const { return m_remoteText; }
    // Client side, once paired: the peer's profiles in its order.
    const QList<LanProfileEntry> &remoteProfiles() const { return m_remoteProfiles; }
    // Server side: the peer was challenged (its hello answered) less than
    // AWindowMs ago and has not answered yet.
    bool answeringChallenge(int AWindowMs) const;
    // Handles what the peer has sent and is not read yet, at once rather
    // than from the event loop: before the connection is judged by it.
    void readArrived();

    // Client side: sends after whatever is queued before it.
    void queue(LanOutgoing ATransfer);
    // Server side: the user's answer to the offer that offerArrived left open.
    bool awaitingConsent(quint32 ATransfer) const;
    void answerOffer(quint32 ATransfer, bool AAccept);

    // Fails what is queued, reports the closing to the host and drops the
    // connection. Does nothing the second time.
    void close(const QString &AReason);

private:
    enum class State {
        Connecting,
        AwaitHello,
        AwaitProof,
        AwaitProfiles,
        Ready,
        AwaitAnswer,  // client: the offer is out
        Sending,      // client: chunks go out as the socket drains
        AwaitDone,    // client: every chunk is out
        AwaitConsent, // server: the user is being asked; the peer is not read
        Receiving,    // server: chunks come in
        Closed,
    };

    void setUp();
    void readPeer();
    quint32 allowedFrames() const;
    void handle(const LanFrame &AFrame);
    void handleClient(const LanFrame &AFrame);
    void handleServer(const LanFrame &AFrame);
    void send(LanFrameType AType, const QByteArray &APayload);
    void sendHello();
    void startNext();
    void pump();
    void finishFront(TSendResult AResult, const QString &AMessage);
    void beginReceiving();
    // Tells the peer why it is not paired now, then closes.
    void refuse(const LanRefusal &ARefusal);
    void refreshStall();
    bool handshaking() const;

    LanSessionHost &m_host;
    Role m_role;
    State m_state;
    QTcpSocket *m_socket = nullptr; // child of this session
    QString m_peerKey;
    QTimer m_stall;
    LanFrameReader m_reader;

    QString m_expectedId;
    QString m_remoteId;
    QString m_remoteText;
    QString m_code;
    QByteArray m_clientNonce;
    QByteArray m_serverNonce;
    QElapsedTimer m_challenged; // server: since its hello went out
    QList<LanProfileEntry> m_remoteProfiles;

    std::deque<LanOutgoing> m_queue;
    qint64 m_handed = 0;

    LanOffer m_incoming;
    QByteArray m_received;
};

} // namespace qx::tethering
