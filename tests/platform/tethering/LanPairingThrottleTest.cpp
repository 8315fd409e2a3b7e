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

TEST(LanPairingThrottle, FailuresFromManyAddressesMakeGuessersWaitUntilTheyAreForgotten)
{
    Throttle t;
    // Ten failures anywhere cost nothing: a few mistaken peers hold up no one
    // (beyond each one's own second).
    for (int i = 0; i < 10; ++i)
        t.throttle.Failed(address(i));
    t.now += 1000;
    EXPECT_TRUE(t.throttle.MayTry(address(0)));

    // One more, and addresses that failed wait until one is forgotten, a
    // minute after the first; addresses that did not still have room, ten
    // more failures' worth, and no more.
    t.throttle.Failed(address(10));
    const auto wait = t.throttle.WaitFor(address(0));
    EXPECT_TRUE(wait.shared);
    EXPECT_EQ(wait.ms, 59'000);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(t.throttle.MayTry(address(100 + i))) << i;
        t.throttle.Failed(address(100 + i));
    }
    EXPECT_FALSE(t.throttle.MayTry(kFriend));
    EXPECT_TRUE(t.throttle.WaitFor(kFriend).shared);
    EXPECT_EQ(t.throttle.WaitFor(kFriend).ms, 59'000);

    // More failures than that are not remembered. Once the guessing stops,
    // one failure is forgotten a minute: after 21 minutes ten more cost
    // nothing again.
    for (int i = 0; i < 100; ++i)
        t.throttle.Failed(address(200 + i));
    t.now += 21 * 60'000;
    for (int i = 0; i < 10; ++i)
        t.throttle.Failed(address(400 + i));
    t.now += 1000;
    EXPECT_TRUE(t.throttle.MayTry(address(0)));
    t.throttle.Failed(address(500));
    EXPECT_FALSE(t.throttle.MayTry(address(0)));
}

TEST(LanPairingThrottle, GuessersCannotKeepOutAPeerThatKnowsTheCode)
{
    // Two hours of guessing, a second at a time. Every 7 minutes from the
    // tenth on, a friend that knows the code tries to pair every 20 s: from a
    // new address, or from one that paired before the attack. It must be
    // judged (and so paired) within a minute.
    const struct {
        const char *name;
        int addresses;
        // Judged guesses the attacker makes a minute at most once it has
        // used up what was free in the first ten minutes (0: as many as
        // judged throughout).
        int perMinute;
        bool pairedBefore;
    } rows[] = {
        {"one guess a minute from 20 addresses", 20, 1, false},
        {"as many as judged from 20 addresses", 20, 0, false},
        {"as many as judged from 10,000 addresses", 10000, 0, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Throttle t;
        if (row.pairedBefore)
            t.throttle.Succeeded(kFriend);
        QStringList addresses;
        for (int i = 0; i < row.addresses; ++i)
            addresses.append(address(i));
        int next = 0; // the attacker's next address
        int judgedThisMinute = 0;
        int trials = 0;
        int paired = 0;
        qint64 trialStart = -1; // the friend's trial under way
        for (qint64 second = 0; second < 2 * 3600; ++second) {
            t.now = second * 1000;
            if (second % 60 == 0)
                judgedThisMinute = 0;
            // The attacker goes first: every address that may guess now
            // does, up to the attacker's pace.
            for (int tried = 0; tried < std::min(row.addresses, 50); ++tried) {
                if (row.perMinute > 0 && second >= 600 && judgedThisMinute >= row.perMinute)
                    break;
                const QString &from = addresses[next];
                next = (next + 1) % row.addresses;
                if (t.throttle.MayTry(from)) {
                    t.throttle.Failed(from);
                    ++judgedThisMinute;
                }
            }
            if (second >= 600 && (second - 600) % 420 == 0) {
                ++trials;
                trialStart = second;
            }
            if (trialStart >= 0 && (second - trialStart) % 20 == 0) {
                const QString self = row.pairedBefore ? kFriend : QStringLiteral("192.168.7.%1").arg(trials);
                if (t.throttle.MayTry(self)) {
                    t.throttle.Succeeded(self);
                    ++paired;
                    trialStart = -1;
                } else if (second - trialStart >= 60) {
                    trialStart = -1; // not within the minute
                }
            }
        }
        EXPECT_EQ(paired, trials);
        EXPECT_GT(trials, 10);
    }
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
