// Places for connections still pairing, in simulated time: a churn of idle
// connections from many addresses, and a peer that knows the code behind a
// slow link.
#include "platform/tethering/LanPairingPlaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace qx::tethering;

namespace {

struct Held {
    QString peer;
    qint64 since = 0;           // microseconds
    qint64 answeringUntil = -1; // challenged; -1: idle
    bool friendly = false;
};

QString attacker(int AIndex)
{
    return QStringLiteral("10.0.%1.%2").arg(AIndex >> 8).arg(AIndex & 255);
}

// Pairings (out of 30) of a peer whose link delays each way by 20 ms, while
// AAddresses addresses open 4,900 idle connections a second in turn.
int pairingsUnderChurn(int AAddresses, qint64 AAnswerWindowUs)
{
    constexpr qint64 churnEveryUs = 1'000'000 / 4900;
    constexpr qint64 deadlineUs = 5'000'000; // the pairing time-out
    constexpr qint64 roundTripUs = 40'000;   // hello answered, proof back
    const QString self = QStringLiteral("192.168.1.20");
    std::vector<Held> held; // oldest first
    const auto admit = [&](const QString &APeer, qint64 ANow) {
        QList<LanPairingPlace> places;
        for (const Held &h : held)
            places.append({h.peer, h.answeringUntil > ANow});
        const LanPlaceChoice choice = ChoosePairingPlace(places, APeer);
        if (choice.evict >= 0)
            held.erase(held.begin() + choice.evict);
        return choice.admit;
    };
    int paired = 0;
    int next = 0;
    int pairing = 0;    // the friend's pairing under way
    qint64 proofAt = -1; // when its proof arrives; -1: not connected
    // Each pairing starts at another moment of the churn's cycle, once the
    // churn has filled every place.
    const auto startOf = [](int APairing) { return 600'000 + APairing * 123'457; };
    for (qint64 now = 0; pairing < 30; now += churnEveryUs) {
        std::erase_if(held, [&](const Held &h) { return now - h.since >= deadlineUs; });
        if (admit(attacker(next), now))
            held.push_back({attacker(next), now});
        next = (next + 1) % AAddresses;
        if (proofAt < 0 && now >= startOf(pairing)) {
            if (admit(self, now)) {
                // Its hello came with the connection: it is challenged at once.
                held.push_back({self, now, now + AAnswerWindowUs, true});
                proofAt = now + roundTripUs;
            } else {
                ++pairing; // refused at once
            }
        } else if (proofAt >= 0 && now >= proofAt) {
            const auto it = std::find_if(held.begin(), held.end(), [](const Held &h) { return h.friendly; });
            if (it != held.end()) {
                ++paired;
                held.erase(it);
            }
            proofAt = -1;
            ++pairing;
        }
    }
    return paired;
}

} // namespace

TEST(LanPairingPlaces, AChurnOfIdleConnectionsEvictsNoPeerInTheMiddleOfItsExchange)
{
    const struct {
        int addresses;
        qint64 answerWindowUs;
        int paired;
    } rows[] = {
        {17, 2'000'000, 30},
        {1000, 2'000'000, 30},
        // Without the time to answer, the churn takes the place of every one.
        {17, 0, 0},
        {1000, 0, 0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.addresses << " addresses, window " << row.answerWindowUs);
        EXPECT_EQ(pairingsUnderChurn(row.addresses, row.answerWindowUs), row.paired);
    }
}

TEST(LanPairingPlaces, NewcomersTakeThePlacesOfTheAddressHoldingTheMost)
{
    const QString a = QStringLiteral("192.168.1.1");
    const QString b = QStringLiteral("192.168.1.2");
    const QString c = QStringLiteral("192.168.1.3");
    QList<LanPairingPlace> full;
    for (int i = 0; i < 16; ++i)
        full.append({attacker(i / 4)});
    const struct {
        const char *name;
        QList<LanPairingPlace> places;
        QString newcomer;
        bool admit;
        qsizetype evict;
    } rows[] = {
        {"room", {{a}}, b, true, -1},
        {"its own address holds four", {{a}, {a}, {a}, {a}}, a, false, -1},
        {"full: the oldest of the address holding most goes", full, c, true, 0},
        {"full, and the newcomer's address holds as many as any", full, attacker(2), false, -1},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const LanPlaceChoice choice = ChoosePairingPlace(row.places, row.newcomer, 4, 16);
        EXPECT_EQ(choice.admit, row.admit);
        EXPECT_EQ(choice.evict, row.evict);
    }

    // Sixteen addresses with one connection each: only those not answering
    // a challenge give their places up; an address with more gives up an
    // answering one too.
    QList<LanPairingPlace> single;
    for (int i = 0; i < 16; ++i)
        single.append({attacker(i), i != 3});
    EXPECT_EQ(ChoosePairingPlace(single, c, 4, 16).evict, 3);
    single[3].answering = true;
    EXPECT_FALSE(ChoosePairingPlace(single, c, 4, 16).admit);
    single[5].peer = attacker(4);
    EXPECT_EQ(ChoosePairingPlace(single, c, 4, 16).evict, 4);
}
