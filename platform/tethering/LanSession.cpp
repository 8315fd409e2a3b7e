/*
 * Runs one TCP connection of LAN sharing, either as client (it connects, sends its hello, proves
 * the code, takes the server's profiles, then offers queued resources and streams their chunks) or
 * as server (it takes an accepted socket, answers the hello, judges the proof, sends its profiles,
 * then takes offers, waits for consent and collects chunks). The state field decides which frame
 * types the reader accepts: readPeer feeds socket bytes to a LanFrameReader and passes each whole
 * frame to handleClient or handleServer, which advance the state. One single-shot timer bounds the
 * whole pairing, and after pairing it runs only while the peer owes bytes. Every outcome is
 * reported to the LanSessionHost, and close ends the session once, failing whatever transfers are
 * still queued.
 */
#include "platform/tethering/LanSession.h"

#include <QRandomGenerator>
#include <QTcpSocket>

#include <algorithm>

namespace qx::tethering {

namespace {

// The socket keeps at most this much unread data; beyond it the peer waits
// (TCP flow control), so a flood costs no memory.
constexpr qint64 kReadBufferBytes = 256 * 1024;
// Bytes read from the socket per step of the frame loop.
constexpr qint64 kReadStepBytes = 64 * 1024;
// Chunks are handed to the socket only while less than this waits in it, so
// a large resource never sits twice in memory and the event loop keeps
// turning between chunks.
constexpr qint64 kWriteWindowBytes = 256 * 1024;

// These reasons go to the host through close, sendFinished and receiveAborted, as text a user
// reads.
const QString kLost = QStringLiteral("The connection to the peer was lost.");
const QString kMalformed = QStringLiteral("The peer sent data that does not follow the protocol.");
const QString kTimedOut = QStringLiteral("The peer did not answer in time.");
// The longest wait a refusal is read as lasting.
constexpr qint64 kLanLongestRefusalSeconds = 3600;

QByteArray randomNonce()
{
    QByteArray out(kLanNonceBytes, '\0');
    // Fills the nonce as eight 32-bit words from the system generator, so kLanNonceBytes must stay
    // a multiple of four or its last bytes stay zero.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(out.data()), kLanNonceBytes / 4);
    return out;
}

// How long a refusal is said to last, as the user reads it: rounded up, and
// no longer than the longest wait a manager imposes (an hour), whatever the
// peer claims.
QString refusalWait(quint32 AMs)
{
    // Zero means the peer gave no wait.
    if (AMs == 0)
        return QStringLiteral("for now");
    // Rounds up to whole seconds in 64 bits, so 0xFFFFFFFF + 999 cannot wrap: 1500 ms gives 2 and
    // reads "for 2 seconds", 1 ms gives 1, and anything from 3600000 ms on is capped at 3600 and
    // reads "for an hour".
    const qint64 seconds = std::min<qint64>((qint64(AMs) + 999) / 1000, kLanLongestRefusalSeconds);
    if (seconds >= kLanLongestRefusalSeconds)
        return QStringLiteral("for an hour");
    // Under two minutes the wait is given in seconds; beyond that in minutes rounded up, so 150 s
    // gives (150 + 59) / 60 = 3, "for 3 minutes".
    if (seconds < 120)
        return seconds == 1 ? QStringLiteral("for a second") : QStringLiteral("for %1 seconds").arg(seconds);
    return QStringLiteral("for %1 minutes").arg((seconds + 59) / 60);
}

// What the peer gave as its reason, as its own account: any program that
// answers discovery can send a refusal, so the words blame no one here.
QString refusalMessage(const LanRefusal &ARefusal)
{
    const QString wait = refusalWait(ARefusal.retryAfterMs);
    switch (ARefusal.reason) {
    case LanRefusalReason::AddressWaits:
        return QStringLiteral("The other computer refused to pair %1. It says pairings from this address did not "
                              "match its LAN code; check that both computers use the same code, then try again.")
            .arg(wait);
    case LanRefusalReason::AllWait:
        return QStringLiteral("The other computer refused to pair %1. It says pairings with a wrong LAN code failed "
                              "there lately; someone on its network may be guessing the code. Try again later.")
            .arg(wait);
    // Busy falls through to the text after the switch, which also covers any reason value outside
    // the enumeration.
    case LanRefusalReason::Busy:
        break;
    }
    return QStringLiteral("The other computer refused to pair %1: it is busy with as many connections as it takes. "
                          "Try again shortly.")
        .arg(wait);
}

QString declineMessage(LanAnswerCode ACode)
{
    switch (ACode) {
    case LanAnswerCode::TooLarge:
        return QStringLiteral("The resource is larger than the receiver accepts.");
    case LanAnswerCode::NoProfile:
        return QStringLiteral("The receiving profile is not available.");
    case LanAnswerCode::Busy:
        return QStringLiteral("The receiver is busy with other offers; try again later.");
    // Declined, and any code not listed, reads as a plain decline; Accepted never reaches here,
    // since handleClient only calls this for other codes.
    default:
        return QStringLiteral("The receiver declined the resource.");
    }
}

} // namespace

// Client side: it starts in Connecting, where readPeer reads nothing, and sends its hello only
// once the socket reports it is connected.
LanSession::LanSession(LanSessionHost &AHost, const QHostAddress &AAddress, quint16 APort,
                       const QString &AExpectedId, QObject *AParent)
    : QObject(AParent)
    , m_host(AHost)
    , m_role(Role::Client)
    , m_state(State::Connecting)
    , m_socket(new QTcpSocket(this))
    , m_peerKey(lanAddressKey(AAddress))
    , m_expectedId(AExpectedId)
{
    // Handlers and the pairing timer are set up before connecting, so a failed connection attempt
    // or a silent peer already ends in close.
    setUp();
    connect(m_socket, &QTcpSocket::connected, this, &LanSession::sendHello);
    m_socket->connectToHost(AAddress, APort);
}

// Server side: the peer speaks first, so it starts in AwaitHello.
LanSession::LanSession(LanSessionHost &AHost, QTcpSocket *AAccepted, QObject *AParent)
    : QObject(AParent)
    , m_host(AHost)
    , m_role(Role::Server)
    , m_state(State::AwaitHello)
    , m_socket(AAccepted)
    , m_peerKey(lanAddressKey(AAccepted->peerAddress()))
{
    // The session takes ownership of the accepted socket, so the socket is destroyed together with
    // it.
    m_socket->setParent(this);
    setUp();
    // Bytes that came with the connection are waiting already.
    QMetaObject::invokeMethod(this, &LanSession::readPeer, Qt::QueuedConnection);
}

LanSession::~LanSession()
{
    // Cuts the socket's signals off before the socket, a child, is destroyed with this object, so
    // none of them reaches the handlers of a session that is being destroyed.
    m_socket->disconnect(this);
}

void LanSession::setUp()
{
    // Bounds what the socket buffers; readPeer leaves bytes waiting there while the state stops it
    // from reading.
    m_socket->setReadBufferSize(kReadBufferBytes);
    connect(m_socket, &QTcpSocket::readyRead, this, &LanSession::readPeer);
    // As the socket drains, pump hands over more chunks; writing progress also counts for the
    // stall timer.
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_state == State::Sending)
            pump();
        refreshStall();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, [this] { close(kLost); });
    connect(m_socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError AError) {
        // The wait of no time in readArrived reports a time-out when nothing
        // has come; the connection is fine.
        if (AError == QAbstractSocket::SocketTimeoutError)
            return;
        // While still connecting, the socket's own error text says why the peer cannot be reached.
        close(m_state == State::Connecting ? QStringLiteral("Cannot reach the peer: %1").arg(m_socket->errorString())
                                           : kLost);
    });
    // The whole pairing must end within its own short time-out, however
    // slowly bytes trickle in; after it the clock only runs while the peer
    // owes something.
    m_stall.setSingleShot(true);
    connect(&m_stall, &QTimer::timeout, this, [this] { close(kTimedOut); });
    // The pairing deadline runs from construction: refreshStall leaves it alone while handshaking,
    // and it is stopped only on reaching Ready. qMax keeps it at least one millisecond.
    m_stall.start(qMax(1, m_host.pairingTimeoutMs()));
}

QString lanAddressKey(const QHostAddress &AAddress)
{
    bool isV4 = false;
    const quint32 v4 = AAddress.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : AAddress.toString();
}

bool LanSession::paired() const
{
    return !handshaking() && m_state != State::Closed;
}

// m_challenged starts only when the server sends its hello, so it is false before that; it is true
// while the server awaits a proof within AWindowMs of that hello.
bool LanSession::answeringChallenge(int AWindowMs) const
{
    return m_role == Role::Server && m_state == State::AwaitProof && m_challenged.isValid()
           && !m_challenged.hasExpired(AWindowMs);
}

void LanSession::readArrived()
{
    if (m_state == State::Closed)
        return;
    // What the system holds for the socket reaches it only from the event
    // loop; a wait of no time fetches it now (and reads it, through
    // readyRead), or reports a time-out, which the error handler passes by.
    if (m_socket->bytesAvailable() == 0)
        m_socket->waitForReadyRead(0);
    // The state is checked again because the wait can emit readyRead, and the readPeer it runs may
    // already have closed the session.
    if (m_state != State::Closed && m_socket->bytesAvailable() > 0)
        readPeer();
}

bool LanSession::handshaking() const
{
    return m_state == State::Connecting || m_state == State::AwaitHello || m_state == State::AwaitProof
           || m_state == State::AwaitProfiles;
}

void LanSession::refreshStall()
{
    // During the handshake the pairing deadline set in setUp stays in force.
    if (m_state == State::Closed || handshaking())
        return;
    // The peer owes bytes while a transfer is in flight, or when part of a frame is buffered. In
    // Ready with nothing buffered the timer stops, so an idle paired session stays open.
    const bool owed = m_state == State::AwaitAnswer || m_state == State::Sending || m_state == State::AwaitDone
                      || m_state == State::Receiving || m_reader.buffered() > 0;
    // In AwaitConsent the local user, not the peer, is awaited, so even buffered bytes do not
    // start the clock.
    if (owed && m_state != State::AwaitConsent)
        m_stall.start(qMax(1, m_host.answerTimeoutMs()));
    else
        m_stall.stop();
}

void LanSession::send(LanFrameType AType, const QByteArray &APayload)
{
    m_socket->write(lanFrame(AType, APayload));
}

void LanSession::sendHello()
{
    if (m_state == State::Closed)
        return;
    // The client sends its hello from the connected signal; the server sends one only after
    // accepting the client's hello.
    LanHello hello;
    hello.identifier = m_host.localIdentifier();
    hello.text = clipLanText(m_host.localText(), limits::MaxLanTextBytes);
    if (m_role == Role::Client) {
        m_clientNonce = randomNonce();
        hello.nonce = m_clientNonce;
        // The client records its nonce before sending, because both proofs are computed over it
        // later.
        m_state = State::AwaitHello;
    } else {
        m_serverNonce = randomNonce();
        hello.nonce = m_serverNonce;
        m_state = State::AwaitProof;
        // Starts the window that answeringChallenge measures.
        m_challenged.start();
    }
    send(LanFrameType::Hello, encodeHello(hello));
}

// The frame types the reader accepts in the current state; any other type makes the stream
// malformed and closes the session. A client in Ready, and every state not listed (Sending, for
// one), accepts none.
quint32 LanSession::allowedFrames() const
{
    // A server says why it does not pair in place of its hello or its proof.
    const quint32 refusal = m_role == Role::Client ? lanTypeBit(LanFrameType::Refused) : 0;
    switch (m_state) {
    case State::AwaitHello:
        return lanTypeBit(LanFrameType::Hello) | refusal;
    case State::AwaitProof:
        return lanTypeBit(LanFrameType::Proof) | refusal;
    case State::AwaitProfiles:
        return lanTypeBit(LanFrameType::Profiles);
    case State::Ready:
        return m_role == Role::Server ? lanTypeBit(LanFrameType::Offer) : 0;
    case State::AwaitAnswer:
        return lanTypeBit(LanFrameType::Answer);
    case State::AwaitDone:
        return lanTypeBit(LanFrameType::Done);
    case State::Receiving:
        return lanTypeBit(LanFrameType::Chunk);
    default:
        return 0;
    }
}

void LanSession::readPeer()
{
    bool progressed = false;
    // After each frame the allowed types are taken again from the new state. Bytes are read from
    // the socket, at most 64 KiB at a time, only when the reader holds no whole frame. In
    // AwaitConsent and Connecting the loop does not run, so bytes stay in the bounded socket
    // buffer.
    while (m_state != State::Closed && m_state != State::AwaitConsent && m_state != State::Connecting) {
        LanFrame frame;
        const auto status = m_reader.next(allowedFrames(), frame);
        if (status == LanFrameReader::Status::Malformed) {
            close(kMalformed);
            return;
        }
        if (status == LanFrameReader::Status::Frame) {
            handle(frame);
            progressed = true;
            continue;
        }
        const qint64 available = m_socket->bytesAvailable();
        if (available <= 0)
            break;
        const QByteArray bytes = m_socket->read(qMin(available, kReadStepBytes));
        m_reader.append(bytes.constData(), bytes.size());
        progressed = true;
    }
    // The stall timer is refreshed only if a frame or bytes arrived.
    if (progressed)
        refreshStall();
}

void LanSession::handle(const LanFrame &AFrame)
{
    if (m_role == Role::Client)
        handleClient(AFrame);
    else
        handleServer(AFrame);
}

void LanSession::handleClient(const LanFrame &AFrame)
{
    // allowedFrames admits Refused only for a client awaiting a hello or a proof; a refusal that
    // does not parse counts as malformed.
    if (AFrame.type == LanFrameType::Refused) {
        const auto refusal = parseRefusal(AFrame.payload);
        return close(refusal ? refusalMessage(*refusal) : kMalformed);
    }
    switch (m_state) {
    case State::AwaitHello: {
        const auto hello = parseHello(AFrame.payload);
        if (!hello)
            return close(kMalformed);
        if (hello->version != kLanVersion)
            return close(QStringLiteral("The peer speaks another version of the protocol."));
        // The server must be the manager that discovery named.
        if (hello->identifier != m_expectedId)
            return close(QStringLiteral("Another manager answered at the peer's address."));
        m_remoteId = hello->identifier;
        m_remoteText = hello->text;
        m_serverNonce = hello->nonce;
        m_code = m_host.pairingCode(m_remoteId);
        if (m_code.isEmpty())
            return close(QStringLiteral("No LAN code to pair with."));
        // The client proves first, naming itself as client and the server as server; the server's
        // proof must later use the same order.
        send(LanFrameType::Proof, lanProof(LanProofSide::Client, m_code, m_clientNonce, m_serverNonce,
                                           m_host.localIdentifier(), m_remoteId));
        m_state = State::AwaitProof;
        return;
    }
    case State::AwaitProof: {
        const QByteArray expected = lanProof(LanProofSide::Server, m_code, m_clientNonce, m_serverNonce,
                                             m_host.localIdentifier(), m_remoteId);
        // The code is dropped as soon as it has been used to check the server's proof.
        m_code.clear();
        if (!sameProof(AFrame.payload, expected))
            return close(QStringLiteral("The peer does not know the LAN code."));
        m_state = State::AwaitProfiles;
        return;
    }
    case State::AwaitProfiles: {
        const auto profiles = parseProfiles(AFrame.payload);
        if (!profiles)
            return close(kMalformed);
        m_remoteProfiles = *profiles;
        m_state = State::Ready;
        // Pairing is done: the deadline stops, the host is told, then the first queued transfer is
        // offered.
        m_stall.stop();
        m_host.sessionPaired(*this);
        startNext();
        return;
    }
    case State::AwaitAnswer: {
        const auto answer = parseAnswer(AFrame.payload);
        // AwaitAnswer is entered only from startNext with a non-empty queue, so front() exists; an
        // answer for any other transfer is malformed.
        if (!answer || answer->transfer != m_queue.front().transfer)
            return close(kMalformed);
        if (answer->code != LanAnswerCode::Accepted)
            return finishFront(srDeclined, declineMessage(answer->code));
        m_handed = 0;
        // An empty resource has no chunks, so it goes straight to awaiting Done; pump then only
        // refreshes the stall timer.
        m_state = m_queue.front().data.isEmpty() ? State::AwaitDone : State::Sending;
        pump();
        return;
    }
    case State::AwaitDone: {
        const auto done = parseDone(AFrame.payload);
        if (!done || *done != m_queue.front().transfer)
            return close(kMalformed);
        finishFront(srDelivered, {});
        return;
    }
    default:
        close(kMalformed);
    }
}

void LanSession::handleServer(const LanFrame &AFrame)
{
    switch (m_state) {
    case State::AwaitHello: {
        const auto hello = parseHello(AFrame.payload);
        if (!hello)
            return close(kMalformed);
        if (hello->version != kLanVersion)
            return close(QStringLiteral("The peer speaks another version of the protocol."));
        m_remoteId = hello->identifier;
        m_remoteText = hello->text;
        m_clientNonce = hello->nonce;
        // A peer whose proof would be refused learns it before it proves.
        if (const auto refusal = m_host.pairingRefusal(*this))
            return refuse(*refusal);
        // On the server side this moves to AwaitProof and starts the challenge window.
        sendHello();
        return;
    }
    case State::AwaitProof: {
        // Each proof is a guess at the code: after failures from this
        // address, or from many, guesses are refused unjudged for a while.
        if (const auto refusal = m_host.pairingRefusal(*this))
            return refuse(*refusal);
        const QString code = m_host.pairingCode(m_remoteId);
        if (code.isEmpty())
            return close(QStringLiteral("No LAN code to pair with."));
        const QByteArray expected = lanProof(LanProofSide::Client, code, m_clientNonce, m_serverNonce, m_remoteId,
                                             m_host.localIdentifier());
        const bool valid = sameProof(AFrame.payload, expected);
        // Both outcomes are reported so the host can count failed guesses per address and overall.
        m_host.proofJudged(*this, valid);
        if (!valid)
            return close(QStringLiteral("The peer does not know the LAN code."));
        // The server's proof goes out only after the client's is valid, so a wrong guess learns
        // nothing from it; the profiles follow at once.
        send(LanFrameType::Proof, lanProof(LanProofSide::Server, code, m_clientNonce, m_serverNonce, m_remoteId,
                                           m_host.localIdentifier()));
        send(LanFrameType::Profiles, encodeProfiles(m_host.localProfiles()));
        m_state = State::Ready;
        m_stall.stop();
        m_host.sessionPaired(*this);
        return;
    }
    case State::Ready: {
        const auto offer = parseOffer(AFrame.payload);
        if (!offer)
            return close(kMalformed);
        m_incoming = *offer;
        // Only a code other than Accepted is answered at once, and the session stays Ready. No
        // answer, or Accepted, waits for answerOffer.
        const auto answer = m_host.offerArrived(*this, m_incoming);
        if (answer && *answer != LanAnswerCode::Accepted) {
            send(LanFrameType::Answer, encodeAnswer({m_incoming.transfer, *answer}));
            return;
        }
        m_state = State::AwaitConsent;
        m_stall.stop();
        return;
    }
    case State::Receiving: {
        const auto chunk = parseChunk(AFrame.payload);
        if (!chunk || chunk->transfer != m_incoming.transfer)
            return close(kMalformed);
        // The total is checked in 64 bits before appending, so the buffer never grows past the
        // offered size.
        if (quint64(m_received.size()) + quint64(chunk->data.size()) > m_incoming.size)
            return close(QStringLiteral("The peer sent more than it offered."));
        m_received.append(chunk->data);
        m_host.receiveProgress(*this, m_incoming, m_received.size());
        if (quint64(m_received.size()) == m_incoming.size) {
            send(LanFrameType::Done, encodeDone(m_incoming.transfer));
            // The state returns to Ready and the buffer is moved out before the host sees the
            // resource, so the host can act on the session during the callback.
            m_state = State::Ready;
            const QByteArray data = std::move(m_received);
            m_received = QByteArray();
            m_host.resourceArrived(*this, m_incoming, data);
        }
        return;
    }
    default:
        close(kMalformed);
    }
}

bool LanSession::awaitingConsent(quint32 ATransfer) const
{
    return m_state == State::AwaitConsent && m_incoming.transfer == ATransfer;
}

void LanSession::answerOffer(quint32 ATransfer, bool AAccept)
{
    // A stale or unknown transfer number is ignored.
    if (!awaitingConsent(ATransfer))
        return;
    send(LanFrameType::Answer,
         encodeAnswer({ATransfer, AAccept ? LanAnswerCode::Accepted : LanAnswerCode::Declined}));
    m_state = State::Ready;
    if (AAccept)
        beginReceiving();
    // What the peer sent meanwhile waited in the socket.
    readPeer();
    refreshStall();
}

void LanSession::beginReceiving()
{
    m_received = QByteArray();
    m_received.reserve(qsizetype(m_incoming.size));
    m_state = State::Receiving;
    // A zero-byte resource is complete at once: Done is sent and the host gets empty data.
    if (m_incoming.size == 0) {
        send(LanFrameType::Done, encodeDone(m_incoming.transfer));
        m_state = State::Ready;
        m_host.resourceArrived(*this, m_incoming, {});
    }
}

void LanSession::refuse(const LanRefusal &ARefusal)
{
    send(LanFrameType::Refused, encodeRefusal(ARefusal));
    // Everything the peer sent is read, so the refusal goes out before the
    // connection ends instead of being lost to a reset.
    m_socket->flush();
    close(QStringLiteral("Pairing refused: ") + refusalMessage(ARefusal));
}

void LanSession::queue(LanOutgoing ATransfer)
{
    m_queue.push_back(std::move(ATransfer));
    // startNext acts only in Ready, so transfers queued during pairing or during another transfer
    // wait their turn.
    startNext();
}

void LanSession::startNext()
{
    if (m_state != State::Ready || m_queue.empty())
        return;
    // The front stays in the queue until finishFront, so answers and Done are matched against it.
    const LanOutgoing &next = m_queue.front();
    LanOffer offer;
    offer.transfer = next.transfer;
    offer.toProfile = next.toProfile;
    offer.from = next.from;
    offer.description = next.description;
    offer.size = quint64(next.data.size());
    send(LanFrameType::Offer, encodeOffer(offer));
    m_state = State::AwaitAnswer;
    refreshStall();
}

void LanSession::pump()
{
    // Each frame carries the smaller of the chunk limit and what remains. Once 256 KiB waits
    // unsent in the socket, the loop stops until bytesWritten calls pump again; after the last
    // byte is handed over, AwaitDone ends it.
    while (m_state == State::Sending && m_socket->bytesToWrite() < kWriteWindowBytes) {
        const LanOutgoing &current = m_queue.front();
        const qsizetype length = qMin<qsizetype>(limits::MaxLanChunkBytes, current.data.size() - m_handed);
        // One piece per frame: the socket hands one piece to the system per
        // turn of the event loop.
        QByteArray frame = chunkFrameHead(current.transfer, length);
        frame.append(current.data.constData() + m_handed, length);
        m_socket->write(frame);
        m_handed += length;
        if (m_handed == current.data.size())
            m_state = State::AwaitDone;
        // Progress counts bytes handed to the socket, not bytes the peer confirmed.
        m_host.sendProgress(current, m_handed);
    }
    refreshStall();
}

void LanSession::finishFront(TSendResult AResult, const QString &AMessage)
{
    // The transfer is moved out and the state reset before the host is told, so the host may queue
    // more; startNext then offers the next one.
    const LanOutgoing done = std::move(m_queue.front());
    m_queue.pop_front();
    m_state = State::Ready;
    m_host.sendFinished(done, AResult, AMessage);
    refreshStall();
    startNext();
}

void LanSession::close(const QString &AReason)
{
    // close runs once. Marking Closed first makes calls from inside host callbacks return here.
    if (m_state == State::Closed)
        return;
    const bool receiving = m_state == State::Receiving;
    m_state = State::Closed;
    m_stall.stop();
    // Signals are cut before abort, so the abort's own disconnected signal does not come back into
    // close.
    m_socket->disconnect(this);
    m_socket->abort();
    std::deque<LanOutgoing> failed;
    // Swapping empties the queue before the host hears of the failures; anything it queues then is
    // never offered, since startNext needs Ready.
    failed.swap(m_queue);
    for (const LanOutgoing &transfer : failed)
        m_host.sendFinished(transfer, srFailed, AReason);
    // Only a transfer in Receiving is reported aborted; an offer still awaiting consent is not.
    if (receiving) {
        m_received = QByteArray();
        m_host.receiveAborted(*this, m_incoming, AReason);
    }
    m_host.sessionClosed(*this, AReason);
}

} // namespace qx::tethering
