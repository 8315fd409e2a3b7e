#include "platform/tethering/LanPairingThrottle.h"

#include <QElapsedTimer>

#include <algorithm>
#include <limits>

namespace qx::tethering {

namespace {

// Address records kept at most, of failures and of pairings.
constexpr qsizetype MaxRecords = 4096;
constexpr qsizetype MaxTrusted = 1024;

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
    bool failedLately = false;
    if (const auto it = FRecords.constFind(AAddress); it != FRecords.cend()) {
        wait.ms = std::max<qint64>(0, it->notBefore - now);
        failedLately = ReleasedAt(*it) > now;
    }
    if (const auto it = FTrusted.constFind(AAddress); it != FTrusted.cend() && *it > now)
        return wait;
    // Guessers that failed lately share the lower part of the budget; the
    // rest waits for addresses that have not failed.
    const qint64 unit = FPolicy.sharedIntervalMs;
    if (unit <= 0)
        return wait;
    const qint64 free = std::max(0, FPolicy.sharedFreeFailures)
                        + (failedLately ? 0 : std::max(0, FPolicy.sharedReserveFailures));
    if (const qint64 shared = SharedDebt(now) - free * unit; shared > wait.ms)
        wait = {shared, true};
    return wait;
}

qint64 LanPairingThrottle::SharedDebt(qint64 ANow) const
{
    return std::max<qint64>(0, FSharedDebtMs - (ANow - FSharedAt));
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
    FTrusted.remove(AAddress);
    if (const qint64 unit = FPolicy.sharedIntervalMs; unit > 0) {
        // Failures beyond those that shut every address out add nothing: the
        // budget refills as soon as pairings are judged at all again.
        const qint64 most = (qint64(std::max(0, FPolicy.sharedFreeFailures))
                             + std::max(0, FPolicy.sharedReserveFailures) + 1) * unit;
        FSharedDebtMs = std::min(SharedDebt(now) + unit, most);
        FSharedAt = now;
    }

    auto it = FRecords.find(AAddress);
    if (it == FRecords.end()) {
        if (FRecords.size() >= MaxRecords)
            DropReleased(now);
        // Every record still holds an address back: this one is slowed by
        // the shared budget alone.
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

void LanPairingThrottle::Succeeded(const QString &AAddress)
{
    const qint64 now = FClock();
    FRecords.remove(AAddress);
    if (FPolicy.pairedTrustMs <= 0)
        return;
    if (!FTrusted.contains(AAddress) && FTrusted.size() >= MaxTrusted) {
        // The trust that ends first makes room.
        auto oldest = FTrusted.begin();
        for (auto t = FTrusted.begin(); t != FTrusted.end(); ++t)
            if (*t < *oldest)
                oldest = t;
        FTrusted.erase(oldest);
    }
    FTrusted.insert(AAddress, now + FPolicy.pairedTrustMs);
}

} // namespace qx::tethering
