#include "platform/tethering/LanPairingThrottle.h"

#include <QElapsedTimer>

#include <algorithm>

namespace qx::tethering {

namespace {

// Records kept at most; beyond it the expired ones are dropped, and failing
// that the whole table (a flood from that many addresses is no guessing of
// one peer's code).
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

} // namespace

LanPairingThrottle::LanPairingThrottle(std::function<qint64()> AClockMs)
    : FClock(AClockMs ? std::move(AClockMs) : std::function<qint64()>(monotonicMs))
{
}

bool LanPairingThrottle::MayTry(const QString &AAddress) const
{
    const auto it = FRecords.constFind(AAddress);
    return it == FRecords.cend() || FClock() >= it->notBefore;
}

void LanPairingThrottle::Failed(const QString &AAddress)
{
    if (FRecords.size() >= MaxRecords && !FRecords.contains(AAddress))
        prune();
    Record &record = FRecords[AAddress];
    const qint64 now = FClock();
    const qint64 lockout = std::max(0, FPolicy.lockoutMs);
    ++record.failures;
    if (record.failures >= std::max(1, FPolicy.lockoutFailures)) {
        // After the lockout the address starts afresh, with the short waits.
        record.failures = 0;
        record.notBefore = now + lockout;
        return;
    }
    const int doublings = std::min(record.failures - 1, 40);
    record.notBefore = now + std::min<qint64>(qint64(std::max(0, FPolicy.backoffMs)) << doublings, lockout);
}

void LanPairingThrottle::Succeeded(const QString &AAddress)
{
    FRecords.remove(AAddress);
}

void LanPairingThrottle::prune()
{
    const qint64 now = FClock();
    FRecords.removeIf([now](const QHash<QString, Record>::iterator AIt) {
        return AIt->notBefore <= now && AIt->failures == 0;
    });
    if (FRecords.size() >= MaxRecords)
        FRecords.clear();
}

} // namespace qx::tethering
