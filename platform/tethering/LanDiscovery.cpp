/*
 * Finds managers on the local network and answers other managers' searches, over UDP. start binds
 * two sockets: a listener on the shared discovery port, which receives Query datagrams, and an
 * asking socket on a port the system picks. discover sends one Query from the asking socket to
 * each target and runs a single-shot timer. readQuestions answers each Query by unicast to the
 * address and port it came from, which is the asker's own socket. readAnswers collects answers
 * that carry the current token, and when the timer fires finish hands them to onFinished.
 */
#include "platform/tethering/LanDiscovery.h"

#include "platform/core/Error.h"

#include <QNetworkInterface>
#include <QRandomGenerator>
#include <QUdpSocket>

#include <algorithm>

namespace qx::tethering {

namespace {

// Reads the next datagram whole when it fits the bound, and drops it
// unread otherwise (never allocating for its declared size).
std::optional<QByteArray> takeDatagram(QUdpSocket &ASocket, QHostAddress &AFrom, quint16 &APort)
{
    // Reading into a fixed buffer of the datagram bound means an oversized datagram is cut short
    // and the rest discarded, and it is then rejected by the size check below.
    char buffer[limits::MaxLanDatagramBytes];
    const qint64 size = ASocket.pendingDatagramSize();
    const qint64 read = ASocket.readDatagram(buffer, sizeof buffer, &AFrom, &APort);
    if (size < 0 || size > qint64(sizeof buffer) || read != size)
        return std::nullopt;
    return QByteArray(buffer, read);
}

// An address such as an IPv4-mapped IPv6 address that converts to IPv4 is reported as plain IPv4;
// any other address is returned as it is.
QHostAddress plainIPv4(const QHostAddress &AAddress)
{
    bool ok = false;
    const quint32 v4 = AAddress.toIPv4Address(&ok);
    return ok ? QHostAddress(v4) : AAddress;
}

} // namespace

LanDiscovery::LanDiscovery(std::function<Identity()> AIdentity, QObject *AParent)
    : QObject(AParent)
    , m_identity(std::move(AIdentity))
{
    // One timeout per discovery: discover restarts the timer, and the timeout ends collection
    // through finish.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &LanDiscovery::finish);
}

LanDiscovery::~LanDiscovery() = default;

void LanDiscovery::start(quint16 ADiscoveryPort)
{
    // Closes any earlier sockets first, so a failed bind below leaves the object stopped rather
    // than half started.
    stop();
    auto listener = std::make_unique<QUdpSocket>();
    // ShareAddress and ReuseAddressHint let every manager on this host bind the same discovery
    // port at once.
    if (!listener->bind(QHostAddress::AnyIPv4, ADiscoveryPort,
                        QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        throw Error(QStringLiteral("Cannot listen for LAN discovery on port %1: %2")
                        .arg(ADiscoveryPort)
                        .arg(listener->errorString()));
    auto asker = std::make_unique<QUdpSocket>();
    // Port 0 lets the system choose a free port, so answers sent to this socket reach this manager
    // alone.
    if (!asker->bind(QHostAddress::AnyIPv4, 0))
        throw Error(QStringLiteral("Cannot open a socket for LAN discovery: %1").arg(asker->errorString()));
    connect(listener.get(), &QUdpSocket::readyRead, this, &LanDiscovery::readQuestions);
    connect(asker.get(), &QUdpSocket::readyRead, this, &LanDiscovery::readAnswers);
    // The members take the sockets only once both have bound, so a throw above leaves them empty.
    m_listener = std::move(listener);
    m_asker = std::move(asker);
}

void LanDiscovery::stop()
{
    m_timer.stop();
    m_collecting = false;
    m_listener.reset();
    m_asker.reset();
    // Stopping drops any answers collected so far without calling onFinished.
    m_found.clear();
}

void LanDiscovery::discover(const QList<QHostAddress> &ATargets, quint16 APort, int ADurationMs)
{
    m_found.clear();
    m_collecting = true;
    m_token.resize(kLanTokenBytes);
    // A fresh random token for each discovery; readAnswers drops answers that echo an earlier
    // token, so late answers to a replaced discovery are never counted.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(m_token.data()), kLanTokenBytes / 4);
    // Before start there is no asking socket and nothing is sent, but the timer still runs and
    // finish reports an empty list.
    if (m_asker) {
        const Identity me = m_identity();
        LanDatagram question;
        question.type = LanDatagramType::Query;
        question.token = m_token;
        question.identifier = me.identifier;
        question.text = clipLanText(me.text, limits::MaxLanTextBytes);
        const QByteArray bytes = encodeDatagram(question);
        for (const QHostAddress &target : ATargets)
            m_asker->writeDatagram(bytes, target, APort);
    }
    // A negative duration is treated as zero, so the discovery ends on the next turn of the event
    // loop.
    m_timer.start(qMax(0, ADurationMs));
}

void LanDiscovery::readQuestions()
{
    while (m_listener && m_listener->hasPendingDatagrams()) {
        QHostAddress from;
        quint16 port = 0;
        const auto bytes = takeDatagram(*m_listener, from, port);
        const auto question = bytes ? parseDatagram(*bytes) : std::nullopt;
        // A sender port of 0 leaves nowhere to send the answer to.
        if (!question || question->type != LanDatagramType::Query || port == 0)
            continue;
        const Identity me = m_identity();
        // The manager's own Query also arrives on the shared port and is ignored; a manager whose
        // session port is 0 has no session to offer and stays silent.
        if (question->identifier == me.identifier || me.sessionPort == 0)
            continue;
        LanDatagram answer;
        answer.type = LanDatagramType::Answer;
        // Echoing the token lets the asker tie this answer to the discovery that asked.
        answer.token = question->token;
        answer.identifier = me.identifier;
        answer.text = clipLanText(me.text, limits::MaxLanTextBytes);
        answer.port = me.sessionPort;
        m_listener->writeDatagram(encodeDatagram(answer), from, port);
    }
}

void LanDiscovery::readAnswers()
{
    while (m_asker && m_asker->hasPendingDatagrams()) {
        QHostAddress from;
        quint16 port = 0;
        const auto bytes = takeDatagram(*m_asker, from, port);
        const auto answer = bytes ? parseDatagram(*bytes) : std::nullopt;
        // Answers that arrive when no discovery is collecting, or that carry another discovery's
        // token, are dropped.
        if (!answer || answer->type != LanDatagramType::Answer || !m_collecting || answer->token != m_token)
            continue;
        if (answer->identifier == m_identity().identifier)
            continue;
        // Only the first answer from each identifier is kept, so the list stays in the order of
        // first answers.
        const bool known = std::any_of(m_found.cbegin(), m_found.cend(), [&](const TTetheringManagerInfo &AInfo) {
            return AInfo.ManagerIdentifier == answer->identifier;
        });
        if (known)
            continue;
        TTetheringManagerInfo info;
        info.ManagerIdentifier = answer->identifier;
        info.ManagerText = answer->text;
        info.Address = plainIPv4(from);
        info.Port = answer->port;
        m_found.append(info);
    }
}

void LanDiscovery::finish()
{
    // Answers already waiting in the socket still count.
    readAnswers();
    m_collecting = false;
    // After the move m_found is cleared explicitly, since a moved-from list is left in a valid but
    // unspecified state; an onFinished that starts a new discovery therefore begins with an empty
    // list.
    const TTetheringManagerInfoList found = std::move(m_found);
    m_found.clear();
    if (onFinished)
        onFinished(found);
}

// Each broadcast address is listed once, even when several interfaces or entries share it;
// interfaces that are down or cannot broadcast are skipped.
QList<QHostAddress> interfaceBroadcastAddresses()
{
    QList<QHostAddress> out;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::CanBroadcast))
            continue;
        const auto entries = iface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries)
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol && !entry.broadcast().isNull()
                && !out.contains(entry.broadcast()))
                out.append(entry.broadcast());
    }
    return out;
}

} // namespace qx::tethering
