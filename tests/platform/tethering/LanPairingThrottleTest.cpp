// The pairing throttle on a clock of the test's own.
#include "platform/tethering/LanPairingThrottle.h"

#include <gtest/gtest.h>

using qx::tethering::LanPairingThrottle;

namespace {

struct Throttle {
    qint64 now = 0;
    LanPairingThrottle throttle{[this] { return now; }};
};

const QString kGuesser = QStringLiteral("192.168.1.66");
const QString kFriend = QStringLiteral("192.168.1.20");

} // namespace

TEST(LanPairingThrottle, GuessingEveryCodeTakesWeeks)
{
    // An attacker tries a code whenever it is let: it knocks every
    // millisecond in the first minute, every second after it.
    Throttle t;
    int judgedInFirstMinute = 0;
    for (int judged = 0; judged < 10000; ++judged) {
        while (!t.throttle.MayTry(kGuesser))
            t.now += t.now < 60'000 ? 1 : 1000;
        if (t.now < 60'000)
            ++judgedInFirstMinute;
        t.throttle.Failed(kGuesser);
    }
    EXPECT_LT(judgedInFirstMinute, 100);
    EXPECT_EQ(judgedInFirstMinute, 6) << "at 0, 1, 3, 7, 15 and 31 s";
    EXPECT_GT(t.now, qint64(14) * 24 * 3600 * 1000) << "all 10,000 codes take more than two weeks";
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

TEST(LanPairingThrottle, RecordsStayBounded)
{
    Throttle t;
    for (int i = 0; i < 20000; ++i)
        t.throttle.Failed(QStringLiteral("10.%1.%2.%3").arg(i >> 16).arg((i >> 8) & 255).arg(i & 255));
    EXPECT_LE(t.throttle.RecordCount(), 4096);
}
