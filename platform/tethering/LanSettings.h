#pragma once
// The settings of LAN sharing, filled in by the caller (the program reads
// them from its settings file; tests fill them in code).
#include "platform/tethering/LanPairingThrottle.h"

#include <QHostAddress>
#include <QString>

namespace qx::tethering {

struct TLanSettings {
    // UDP port every manager listens on for discovery questions; all
    // managers of one network share it.
    quint16 LanDiscoveryPort = 41852;
    // Where discovery questions go. Empty: the broadcast address of every
    // IPv4 interface that is up.
    QString LanBroadcastAddress;
    // How long a discovery collects answers before it ends.
    int LanDiscoveryMs = 2000;
    // The four-digit code both sides of a pairing must know. It proves
    // itself through a challenge and response and never crosses the network.
    QString LanCode = QStringLiteral("7852");
    // The largest resource a profile accepts.
    qint64 LanMaxResourceBytes = 64ll << 20;
    // How long a paired session waits for the peer: for its answer to an
    // offer, and for the rest of a frame or transfer.
    int LanAnswerTimeoutMs = 60000;
    // Not a stored setting: how long a connection has to pair, from the
    // moment it is made. A peer that knows the code needs two round trips,
    // so a few seconds are plenty; connections that hold a place in the
    // pairing queue without pairing are closed after it.
    int LanPairingTimeoutMs = 5000;
    // Not a stored setting: how long a connection whose peer has said hello
    // and been challenged keeps its place against newcomers while it has not
    // answered. A peer that knows the code answers within a round trip.
    int LanChallengeAnswerMs = 2000;

    // Not a stored setting: the address sessions listen on. The program
    // listens on every IPv4 address; tests listen on loopback.
    QHostAddress ListenAddress = QHostAddress(QHostAddress::AnyIPv4);
    // Not stored either: how failed pairings from one address are slowed
    // down (see LanPairingThrottle). Tests that run many managers on one
    // loopback address shorten the waits.
    LanThrottlePolicy PairingThrottle;
};

} // namespace qx::tethering
