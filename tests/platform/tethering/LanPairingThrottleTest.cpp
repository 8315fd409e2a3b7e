// The pairing throttle on a clock of the test's own.
#include "platform/tethering/LanPairingThrottle.h"

#include <gtest/gtest.h>

#include <algorithm>

using qx::tethering::LanPairingThrottle;

namespace {

struct Throttle {
    qint64 now = 0;
    LanPairingThrottle throttle{[this] { return now; }};
};

const QString kGuesser = QStringLiteral("192.168.1.66");
const QString kFriend = QStringLiteral("192.168.1.20");

QString address(int AIndex)
{
    return QStringLiteral("10.%1.%2.%3").arg(AIndex >> 16).arg((AIndex >> 8) & 255).arg(AIndex & 255);
}

constexpr qint64 kHour = 3600'000;
constexpr qint64 kDay = 24 * kHour;

} // namespace

TEST(LanPairingThrottle, GuessingEveryCodeTakesDaysHoweverManyAddressesGuess)
{
    // An attacker with AAddresses addresses tries all 10,000 codes, each
    // guess from the address that has rested longest, as soon as the
    // throttle lets it.
    const struct {
        int addresses;
        qint64 atLeast; // how long all codes take at least
    } rows[] = {{1, 14 * kDay}, {254, 5 * kDay}, {10000, 5 * kDay}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.addresses);
        Throttle t;
        int judgedInFirstHour = 0;
        int judgedInFirstMinute = 0;
        for (int judged = 0; judged < 10000; ++judged) {
            const QString from = address(judged % row.addresses);
            t.now += t.throttle.WaitFor(from).ms;
            ASSERT_TRUE(t.throttle.MayTry(from));
            judgedInFirstHour += t.now < kHour ? 1 : 0;
            judgedInFirstMinute += t.now < 60'000 ? 1 : 0;
            t.throttle.Failed(from);
        }
        EXPECT_LT(judgedInFirstHour, 100);
        EXPECT_GT(t.now, row.atLeast);
        if (row.addresses == 1)
            EXPECT_EQ(judgedInFirstMinute, 6) << "at 0, 1, 3, 7, 15 and 31 s";
    }
}

TEST(LanPairingThrottle, WaitsGrowThenLockOutAndOnlyTheFailingAddress)
{
    Throttle t;
    qx::tethering::LanThrottlePolicy policy;
    policy.backoffMs = 100;
    policy.lockoutFailures = 4;
    policy.lockoutMs = 10'000;
    t.throttle.SetPolicy(policy);

    EXPECT_TRUE(t.throttle.MayTry(kGuesser)) << "no record, no wait";
    const struct {
        qint64 wait;
    } steps[] = {{100}, {200}, {400}, {10'000}};
    for (const auto &step : steps) {
        t.throttle.Failed(kGuesser);
        t.now += step.wait - 1;
        EXPECT_FALSE(t.throttle.MayTry(kGuesser)) << step.wait;
        EXPECT_FALSE(t.throttle.WaitFor(kGuesser).shared);
        EXPECT_TRUE(t.throttle.MayTry(kFriend)) << "other addresses are not held up";
        t.now += 1;
        EXPECT_TRUE(t.throttle.MayTry(kGuesser)) << step.wait;
    }
    // After the lockout the waits start short again; a success clears them.
    t.throttle.Failed(kGuesser);
    EXPECT_FALSE(t.throttle.MayTry(kGuesser));
    t.now += 100;
    t.throttle.Succeeded(kGuesser);
    t.throttle.Failed(kGuesser);
    t.now += 99;
    EXPECT_FALSE(t.throttle.MayTry(kGuesser)) << "the first wait again";
}

TEST(LanPairingThrottle, FailuresFromManyAddressesMakeEveryoneWaitUntilTheyAreForgotten)
{
    Throttle t;
    // Ten failures anywhere cost nothing: a few mistaken peers hold up no one.
    for (int i = 0; i < 10; ++i)
        t.throttle.Failed(address(i));
    EXPECT_TRUE(t.throttle.MayTry(kFriend));

    // Each further one makes every pairing wait, from a second growing to a
    // minute, never longer; the friend's own success changes nothing of it.
    qint64 last = 0;
    for (int i = 0; i < 12; ++i) {
        t.throttle.Failed(address(100 + i));
        const auto wait = t.throttle.WaitFor(kFriend);
        EXPECT_TRUE(wait.shared);
        EXPECT_EQ(wait.ms, i == 0 ? 1000 : std::clamp<qint64>(wait.ms, last, 60'000)) << i;
        t.throttle.Succeeded(kFriend);
        EXPECT_EQ(t.throttle.WaitFor(kFriend).ms, wait.ms);
        t.now += wait.ms;
        EXPECT_TRUE(t.throttle.MayTry(kFriend));
        last = wait.ms;
    }
    EXPECT_EQ(last, 60'000);

    // Once the guessing stops, one failure is forgotten a minute: after 22
    // minutes ten more cost nothing again.
    t.now += 22 * 60'000;
    for (int i = 0; i < 10; ++i)
        t.throttle.Failed(address(200 + i));
    EXPECT_TRUE(t.throttle.MayTry(kFriend));
    t.throttle.Failed(address(300));
    EXPECT_FALSE(t.throttle.MayTry(kFriend));
}

TEST(LanPairingThrottle, RecordsStayBoundedAndAreDroppedOnlyWhenTheyHoldNothingBack)
{
    Throttle t;
    for (int i = 0; i < 10; ++i)
        t.throttle.Failed(kGuesser);
    ASSERT_FALSE(t.throttle.MayTry(kGuesser)) << "locked out for an hour";

    // A flood of failures from 20,000 addresses keeps at most 4,096 records
    // and wipes none that still holds an address back.
    for (int i = 0; i < 20000; ++i)
        t.throttle.Failed(address(i));
    EXPECT_LE(t.throttle.RecordCount(), 4096);
    t.now += 30 * 60'000;
    const auto guesser = t.throttle.WaitFor(kGuesser);
    EXPECT_EQ(guesser.ms, 30 * 60'000) << "still its own lockout";
    EXPECT_FALSE(guesser.shared);

    // Records whose waits ended an hour ago hold nothing back and make room.
    t.now += 3 * kHour;
    EXPECT_TRUE(t.throttle.MayTry(kGuesser));
    t.throttle.Failed(QStringLiteral("172.16.0.1"));
    EXPECT_EQ(t.throttle.RecordCount(), 1);
}
