#pragma once
// The progress of one transfer as the clients report it: it starts at 0,
// never goes back, never passes the total and ends at the total, whatever
// order and repeats the network's own progress signals come in.
#include <QtGlobal>

#include <functional>

namespace qx::cloud {

class TTransferProgress {
public:
    using TSink = std::function<void(qint64 APosition, qint64 ATotal)>;

    explicit TTransferProgress(TSink ASink) : FSink(std::move(ASink)) {}

    // Reports 0 of ATotal (ATotal -1 while not known).
    void Start(qint64 ATotal)
    {
        FTotal = ATotal;
        FPosition = 0;
        FSink(0, FTotal);
    }
    // ATotal -1 keeps the total known so far.
    void Update(qint64 APosition, qint64 ATotal = -1)
    {
        if (ATotal >= 0 && FTotal < 0)
            FTotal = ATotal;
        if (FTotal >= 0 && APosition > FTotal)
            APosition = FTotal;
        if (APosition <= FPosition)
            return;
        FPosition = APosition;
        FSink(FPosition, FTotal);
    }
    // Reports the end: the position reached is the total.
    void Finish()
    {
        if (FTotal < 0) {
            FTotal = FPosition;
            FSink(FTotal, FTotal);
        } else if (FPosition < FTotal) {
            FPosition = FTotal;
            FSink(FTotal, FTotal);
        }
    }

private:
    TSink FSink;
    qint64 FTotal = -1;
    qint64 FPosition = 0;
};

} // namespace qx::cloud
