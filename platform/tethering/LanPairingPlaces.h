#pragma once
// Who keeps a place among a manager's connections still pairing when a new
// connection comes. Those places are few (a few per address, a few in all),
// so that connections held open without pairing cost little; a newcomer
// takes the place of a connection of the address that holds the most, so
// that no address crowds out the others. A connection whose peer has said
// hello and been challenged is in the middle of its exchange: while its time
// to answer runs, it keeps its place against newcomers when it is the only
// one of its address, however many addresses crowd in.
#include "platform/core/Limits.h"

#include <QList>
#include <QString>

namespace qx::tethering {

struct LanPairingPlace {
    QString peer; // the address, as LanSession::peerKey gives it
    // Challenged, and its time to answer has not run out.
    bool answering = false;
};

struct LanPlaceChoice {
    bool admit = false;
    qsizetype evict = -1; // the connection that gives its place up, when one must
};

// AOldestFirst: the connections still pairing, oldest first.
LanPlaceChoice ChoosePairingPlace(const QList<LanPairingPlace> &AOldestFirst, const QString &ANewcomer,
                                  int APerAddress = limits::MaxLanPairingSessionsPerAddress,
                                  int AInAll = limits::MaxLanPairingSessions);

} // namespace qx::tethering
