#pragma once
// A peer made of a plain socket, for what a well-behaved manager never
// sends: it speaks the frames by hand, pairs when it knows the code, and
// then does whatever the test tells it.
#include "LanFixture.h"

#include "platform/tethering/LanProtocol.h"

#include <QTcpServer>
#include <QTcpSocket>

namespace lantest {

class RawPeer {
public:
    static inline const QString kId = QStringLiteral("raw-peer-1");

    // AFrom: the loopback address to connect from (127.0.0.1 when null).
    bool connectTo(quint16 APort, const QHostAddress &AFrom = QHostAddress())
    {
        if (!AFrom.isNull() && !m_socket.bind(AFrom, 0))
            return false;
        m_socket.connectToHost(QHostAddress::LocalHost, APort);
        return waitUntil([this] { return m_socket.state() == QAbstractSocket::ConnectedState; });
    }

    // Takes the next connection of AServer.
    bool accept(QTcpServer &AServer)
    {
        if (!waitUntil([&] { return AServer.hasPendingConnections(); }))
            return false;
        m_accepted.reset(AServer.nextPendingConnection());
        m_accepted->setParent(nullptr);
        return true;
    }

    QTcpSocket &socket() { return m_accepted ? *m_accepted : m_socket; }

    void write(const QByteArray &ABytes) { socket().write(ABytes); }
    void send(LanFrameType AType, const QByteArray &APayload) { write(lanFrame(AType, APayload)); }

    std::optional<LanFrame> readFrame()
    {
        LanFrame frame;
        bool got = false;
        waitUntil([&] {
            const QByteArray bytes = socket().readAll();
            m_reader.append(bytes.constData(), bytes.size());
            got = m_reader.next(~0u, frame) == LanFrameReader::Status::Frame;
            return got || socket().state() != QAbstractSocket::ConnectedState;
        });
        return got ? std::optional<LanFrame>(frame) : std::nullopt;
    }

    // True once the other side has dropped the connection.
    bool waitClosed()
    {
        return waitUntil([this] {
            socket().readAll();
            return socket().state() == QAbstractSocket::UnconnectedState;
        });
    }

    // The client half of pairing with the manager AServerId.
    bool pairAsClient(const QString &ACode)
    {
        const QByteArray nonce(kLanNonceBytes, 'c');
        send(LanFrameType::Hello, encodeHello({kLanVersion, kId, QStringLiteral("Mirelle"), nonce}));
        const auto hello = readFrame();
        if (!hello || hello->type != LanFrameType::Hello)
            return false;
        const auto server = parseHello(hello->payload);
        if (!server)
            return false;
        send(LanFrameType::Proof, lanProof(LanProofSide::Client, ACode, nonce, server->nonce, kId, server->identifier));
        const auto proof = readFrame();
        const auto profiles = readFrame();
        return proof && proof->type == LanFrameType::Proof && profiles && profiles->type == LanFrameType::Profiles;
    }

    // The server half: answers a manager that pairs with it and lists
    // AProfiles.
    bool pairAsServer(const QString &ACode, const QList<LanProfileEntry> &AProfiles)
    {
        const auto hello = readFrame();
        const auto client = hello ? parseHello(hello->payload) : std::nullopt;
        if (!client)
            return false;
        const QByteArray nonce(kLanNonceBytes, 's');
        send(LanFrameType::Hello, encodeHello({kLanVersion, kId, QStringLiteral("Mirelle"), nonce}));
        const auto proof = readFrame();
        if (!proof || proof->type != LanFrameType::Proof)
            return false;
        send(LanFrameType::Proof, lanProof(LanProofSide::Server, ACode, client->nonce, nonce, client->identifier, kId));
        send(LanFrameType::Profiles, encodeProfiles(AProfiles));
        return true;
    }

private:
    QTcpSocket m_socket;
    std::unique_ptr<QTcpSocket> m_accepted;
    LanFrameReader m_reader;
};

} // namespace lantest
