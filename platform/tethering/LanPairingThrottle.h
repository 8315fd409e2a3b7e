#pragma once
// Slows down guessing of the LAN code. After a failed pairing an address
// waits before its next pairing is judged, twice as long after every further
// failure, and after a run of failures it is refused for a long while.
// Failures from all addresses together slow pairing too: once more of them
// have piled up than a few mistaken peers make, every pairing waits, longer
// with each further failure, so that many addresses guess no faster than
// one. With a four-digit code this turns trying every code from seconds
// into days, however many addresses take part. A pairing that succeeds
// clears its address's record; it does not shorten the shared wait.
#include <QHash>
#include <QString>

#include <functional>

namespace qx::tethering {

struct LanThrottlePolicy {
    int backoffMs = 1000;     // the wait of an address after its first failure
    int lockoutFailures = 10; // failures in a row that start a lockout
    int lockoutMs = 3600000;  // how long a lockout lasts (and the longest wait)
    // Failures from all addresses together: this many cost nothing; each
    // further one makes every pairing wait sharedBackoffMs, doubling up to
    // sharedMaxWaitMs. One failure is forgotten every sharedMaxWaitMs, so
    // however many addresses guess, they are judged no faster than that.
    // A wait of 0 switches the shared waits off.
    int sharedFreeFailures = 10;
    int sharedBackoffMs = 1000;
    int sharedMaxWaitMs = 60000;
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
    // and whether that is the wait all addresses share (failures elsewhere)
    // rather than the address's own.
    struct Wait {
        qint64 ms = 0;
        bool shared = false;
    };
    Wait WaitFor(const QString &AAddress) const;
    // Whether a pairing from AAddress may be judged now.
    bool MayTry(const QString &AAddress) const { return WaitFor(AAddress).ms == 0; }
    void Failed(const QString &AAddress);
    void Succeeded(const QString &AAddress);

    // Addresses with a record. Bounded: a full table drops the records that
    // no longer hold anything back, and failures from further addresses
    // count only in the shared wait until room is made.
    qsizetype RecordCount() const { return FRecords.size(); }

private:
    struct Record {
        int failures = 0;
        qint64 notBefore = 0;
    };
    // When a record stops holding its address back.
    qint64 ReleasedAt(const Record &ARecord) const;
    void DropReleased(qint64 ANow);
    void SharedFailed(qint64 ANow);

    std::function<qint64()> FClock;
    LanThrottlePolicy FPolicy;
    QHash<QString, Record> FRecords;
    // No record is released before this.
    qint64 FNextRelease = 0;
    // The shared failures still remembered, in units of sharedMaxWaitMs
    // (each failure adds one unit, which drains away in that time), as of
    // FSharedAt, and when pairings may be judged again.
    qint64 FSharedDebtMs = 0;
    qint64 FSharedAt = 0;
    qint64 FSharedNotBefore = 0;
};

} // namespace qx::tethering
