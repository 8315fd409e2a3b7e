#pragma once
// Slows down guessing of the LAN code: after a failed pairing an address
// waits before its next pairing is judged, twice as long after every further
// failure, and after a run of failures it is refused for a long while. With
// a four-digit code this turns trying every code from seconds into weeks. A
// pairing that succeeds clears the address's record.
#include <QHash>
#include <QString>

#include <functional>

namespace qx::tethering {

struct LanThrottlePolicy {
    int backoffMs = 1000;   // the wait after the first failure
    int lockoutFailures = 10; // failures in a row that start a lockout
    int lockoutMs = 3600000;  // how long a lockout lasts (and the longest wait)
};

class LanPairingThrottle {
public:
    // AClockMs: a monotonic clock in milliseconds.
    explicit LanPairingThrottle(std::function<qint64()> AClockMs = {});

    void SetPolicy(const LanThrottlePolicy &APolicy) { FPolicy = APolicy; }

    // Whether a pairing from AAddress may be judged now.
    bool MayTry(const QString &AAddress) const;
    void Failed(const QString &AAddress);
    void Succeeded(const QString &AAddress);

    // Addresses with a record (bounded: expired records go first).
    qsizetype RecordCount() const { return FRecords.size(); }

private:
    struct Record {
        int failures = 0;
        qint64 notBefore = 0;
    };
    void prune();

    std::function<qint64()> FClock;
    LanThrottlePolicy FPolicy;
    QHash<QString, Record> FRecords;
};

} // namespace qx::tethering
