#include "platform/tethering/LanPairingPlaces.h"

#include <QHash>

#include <algorithm>

namespace qx::tethering {

LanPlaceChoice ChoosePairingPlace(const QList<LanPairingPlace> &AOldestFirst, const QString &ANewcomer,
                                  int APerAddress, int AInAll)
{
    QHash<QString, int> held;
    for (const LanPairingPlace &place : AOldestFirst)
        ++held[place.peer];
    const int own = held.value(ANewcomer);
    if (own >= APerAddress)
        return {};
    if (AOldestFirst.size() < AInAll)
        return {true, -1};
    int most = 0;
    for (const int count : std::as_const(held))
        most = std::max(most, count);
    if (most <= own)
        return {};
    // The oldest connection of an address that holds the most; one that is
    // answering only when its address holds more than this one place.
    qsizetype oldestAnswering = -1;
    for (qsizetype i = 0; i < AOldestFirst.size(); ++i) {
        if (held.value(AOldestFirst[i].peer) != most)
            continue;
        if (!AOldestFirst[i].answering)
            return {true, i};
        if (oldestAnswering < 0)
            oldestAnswering = i;
    }
    if (most > 1 && oldestAnswering >= 0)
        return {true, oldestAnswering};
    return {};
}

} // namespace qx::tethering
