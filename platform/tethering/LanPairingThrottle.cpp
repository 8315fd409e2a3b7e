#include "platform/tethering/LanPairingThrottle.h"

#include <QElapsedTimer>

#include <algorithm>
#include <limits>

namespace qx::tethering {

namespace {

// Address records kept at most.
constexpr qsizetype MaxRecords = 4096;

qint64 monotonicMs()
{
    static const QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.elapsed();
}

// ABase doubled ADoublings times, no longer than ACap.
qint64 doubled(int ABase, int ADoublings, qint64 ACap)
{
    return std::min<qint64>(qint64(std::max(0, ABase)) << std::clamp(ADoublings, 0, 40), ACap);
}

} // namespace

LanPairingThrottle::LanPairingThrottle(std::function<qint64()> AClockMs)
    : FClock(AClockMs ? std::move(AClockMs) : std::function<qint64()>(monotonicMs))
{
}

LanPairingThrottle::Wait LanPairingThrottle::WaitFor(const QString &AAddress) const
{
    const qint64 now = FClock();
    Wait wait;
    if (const auto it = FRecords.constFind(AAddress); it != FRecords.cend())
        wait.ms = std::max<qint64>(0, it->notBefore - now);
    if (const qint64 shared = FSharedNotBefore - now; shared > wait.ms)
        wait = {shared, true};
    return wait;
}

qint64 LanPairingThrottle::ReleasedAt(const Record &ARecord) const
{
    // A record holds back while its wait runs, and after it while the
    // failures it counts would lengthen the next wait; an address quiet for
    // a whole lockout after its wait starts afresh, as after a lockout.
    return ARecord.failures > 0 ? ARecord.notBefore + std::max(0, FPolicy.lockoutMs) : ARecord.notBefore;
}

void LanPairingThrottle::DropReleased(qint64 ANow)
{
    // A full table of records that all hold back is not searched again
    // before the first of them is released.
    if (ANow < FNextRelease)
        return;
    FRecords.removeIf([&](const QHash<QString, Record>::iterator AIt) { return ReleasedAt(*AIt) <= ANow; });
    FNextRelease = std::numeric_limits<qint64>::max();
    for (const Record &record : std::as_const(FRecords))
        FNextRelease = std::min(FNextRelease, ReleasedAt(record));
}

void LanPairingThrottle::Failed(const QString &AAddress)
{
    const qint64 now = FClock();
    SharedFailed(now);

    auto it = FRecords.find(AAddress);
    if (it == FRecords.end()) {
        if (FRecords.size() >= MaxRecords)
            DropReleased(now);
        // Every record still holds an address back: this one is slowed by
        // the shared wait alone.
        if (FRecords.size() >= MaxRecords)
            return;
        it = FRecords.insert(AAddress, Record());
    } else if (ReleasedAt(*it) <= now) {
        *it = Record();
    }
    Record &record = *it;
    const qint64 lockout = std::max(0, FPolicy.lockoutMs);
    ++record.failures;
    if (record.failures >= std::max(1, FPolicy.lockoutFailures)) {
        // After the lockout the address starts afresh, with the short waits.
        record.failures = 0;
        record.notBefore = now + lockout;
    } else {
        record.notBefore = now + doubled(FPolicy.backoffMs, record.failures - 1, lockout);
    }
    FNextRelease = std::min(FNextRelease, ReleasedAt(record));
}

void LanPairingThrottle::SharedFailed(qint64 ANow)
{
    const qint64 unit = FPolicy.sharedMaxWaitMs;
    if (unit <= 0 || FPolicy.sharedBackoffMs <= 0)
        return;
    FSharedDebtMs = std::max<qint64>(0, FSharedDebtMs - (ANow - FSharedAt)) + unit;
    FSharedAt = ANow;
    const qint64 remembered = (FSharedDebtMs + unit - 1) / unit;
    const qint64 beyond = remembered - std::max(0, FPolicy.sharedFreeFailures);
    if (beyond > 0)
        FSharedNotBefore = std::max(FSharedNotBefore, ANow + doubled(FPolicy.sharedBackoffMs, int(std::min<qint64>(beyond - 1, 40)), unit));
}

void LanPairingThrottle::Succeeded(const QString &AAddress)
{
    FRecords.remove(AAddress);
}

} // namespace qx::tethering
