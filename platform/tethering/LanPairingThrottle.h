#pragma once
// Slows down guessing of the LAN code without letting guessers keep out a
// peer that knows it. After a failed pairing an address waits before its
// next pairing is judged, twice as long after every further failure, and
// after a run of failures it is refused for a long while. Failures from all
// addresses together draw on one budget that refills slowly, so that many
// addresses guess no faster than one: with a four-digit code trying every
// code takes days, however many addresses take part.
//
// The budget is not first come, first served, or one guess a minute from a
// handful of addresses would keep every pairing out: addresses that have
// failed lately use only its lower part, the rest is kept for addresses that
// have not, and an address that paired lately (it knew the code) is judged
// whatever others did. Only its own failures hold such an address back.
#include <QHash>
#include <QString>

#include <functional>

namespace qx::tethering {

struct LanThrottlePolicy {
    int backoffMs = 1000;     // the wait of an address after its first failure
    int lockoutFailures = 10; // failures in a row that start a lockout
    int lockoutMs = 3600000;  // how long a lockout lasts (and the longest wait)
    // Failures from all addresses together: one is forgotten every
    // sharedIntervalMs (0 switches the shared budget off). While more than
    // sharedFreeFailures are remembered, addresses with failures of their own
    // are not judged; addresses without, while more than sharedFreeFailures
    // + sharedReserveFailures are.
    int sharedFreeFailures = 10;
    int sharedReserveFailures = 10;
    int sharedIntervalMs = 60000;
    // How long an address that paired is judged whatever the failures of
    // others (each pairing renews it; a failure from it ends it).
    int pairedTrustMs = 7 * 24 * 3600000;
};

class LanPairingThrottle {
public:
    // AClockMs: a monotonic clock in milliseconds.
    explicit LanPairingThrottle(std::function<qint64()> AClockMs = {});

    void SetPolicy(const LanThrottlePolicy &APolicy)
    {
        FPolicy = APolicy;
        FNextRelease = 0;
    }

    // How long a pairing from AAddress must still wait before it is judged,
    // and whether that is because of failures elsewhere rather than the
    // address's own.
    struct Wait {
        qint64 ms = 0;
        bool shared = false;
    };
    Wait WaitFor(const QString &AAddress) const;
    // Whether a pairing from AAddress may be judged now.
    bool MayTry(const QString &AAddress) const { return WaitFor(AAddress).ms == 0; }
    void Failed(const QString &AAddress);
    void Succeeded(const QString &AAddress);

    // Addresses with a record of failures. Bounded: a full table drops the
    // records that no longer hold anything back, and failures from further
    // addresses count only in the shared budget until room is made. The
    // addresses trusted after a pairing are bounded too, the oldest going
    // first.
    qsizetype RecordCount() const { return FRecords.size(); }

private:
    struct Record {
        int failures = 0;
        qint64 notBefore = 0;
    };
    // When a record stops holding its address back.
    qint64 ReleasedAt(const Record &ARecord) const;
    void DropReleased(qint64 ANow);
    // The shared failures still remembered at ANow, in milliseconds (each
    // failure adds sharedIntervalMs, which drains away in that time).
    qint64 SharedDebt(qint64 ANow) const;

    std::function<qint64()> FClock;
    LanThrottlePolicy FPolicy;
    QHash<QString, Record> FRecords;
    // No record is released before this.
    qint64 FNextRelease = 0;
    qint64 FSharedDebtMs = 0; // as of FSharedAt
    qint64 FSharedAt = 0;
    // Addresses that paired, and until when that counts.
    QHash<QString, qint64> FTrusted;
};

} // namespace qx::tethering
