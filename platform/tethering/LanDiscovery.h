#pragma once
// Finding managers on the network. Every manager listens on the shared
// discovery port and answers a question unicast to the socket it came from;
// the asking manager sends its question from a socket of its own, so the
// answers reach it even though many managers share the listening port.
#include "platform/tethering/LanProtocol.h"
#include "platform/tethering/TetheringTypes.h"

#include <QHostAddress>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class QUdpSocket;

namespace qx::tethering {

class LanDiscovery : public QObject {
    Q_OBJECT
public:
    // What this manager answers with, read at the moment of answering.
    struct Identity {
        QString identifier;
        QString text;
        quint16 sessionPort = 0;
    };

    LanDiscovery(std::function<Identity()> AIdentity, QObject *AParent = nullptr);
    ~LanDiscovery() override;

    // Binds the shared port (shared with every other manager on this host)
    // and the asking socket. Raises qx::Error naming the reason.
    void start(quint16 ADiscoveryPort);
    void stop();

    // Asks at every address and reports what answered after ADurationMs.
    // A new discovery replaces one under way.
    void discover(const QList<QHostAddress> &ATargets, quint16 APort, int ADurationMs);
    bool discovering() const { return m_collecting; }

    // Called once the time of a discovery is up, with the managers in the
    // order their first answer came.
    std::function<void(const TTetheringManagerInfoList &)> onFinished;

private:
    void readQuestions();
    void readAnswers();
    void finish();

    std::function<Identity()> m_identity;
    std::unique_ptr<QUdpSocket> m_listener;
    std::unique_ptr<QUdpSocket> m_asker;
    QTimer m_timer;
    QByteArray m_token;
    bool m_collecting = false;
    TTetheringManagerInfoList m_found;
};

// The broadcast address of every IPv4 interface that is up.
QList<QHostAddress> interfaceBroadcastAddresses();

} // namespace qx::tethering
