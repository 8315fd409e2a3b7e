#pragma once
// Runs blocking network requests one after another on a thread of its own, so
// the window never waits on a server, and hands each result back on the
// thread that owns the worker (the UI thread) in the order they were posted.
//
// A session class (POP3, SMTP, FTP) owns one worker and keeps the state of its
// connection in an object that only its jobs touch. Cancelling stops the
// running job at its next progress check and turns the queued ones into
// cancelled results; destroying the worker cancels, lets a final clean-up job
// run (which ends the session politely), and joins the thread.
#include <QElapsedTimer>
#include <QObject>
#include <QThread>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

namespace qx::net {

class NetWorker;

// What a running job sees of its worker.
class JobControl {
public:
    // True once the job was cancelled; long loops and transfers check it.
    bool Cancelled() const;
    // Raises a NetError of kind Cancelled when the job was cancelled.
    void ThrowIfCancelled() const;
    // Reports how far the job is; ATag tells the owner what is counted.
    // Reports reach the owner's thread in order, at most about 20 a second
    // (the first and the last always).
    void ReportProgress(qint64 ADone, qint64 ATotal, int ATag = 0);
    // Runs AFn on the owner's thread, in order with progress and results
    // (for results that arrive piece by piece).
    void Deliver(std::function<void()> AFn);

private:
    friend class NetWorker;
    JobControl(NetWorker *AWorker, quint64 AGeneration) : FWorker(AWorker), FGeneration(AGeneration) {}
    NetWorker *FWorker;
    quint64 FGeneration;
    QElapsedTimer FLastReport;
    qint64 FLastDone = -1;
};

class NetWorker : public QObject {
    Q_OBJECT
public:
    using Job = std::function<void(JobControl &)>;
    // Runs on the owner's thread with the job's exception, null on success.
    using Done = std::function<void(std::exception_ptr)>;

    explicit NetWorker(QObject *AParent = nullptr);
    ~NetWorker() override;

    void Post(Job AJob, Done ADone);
    // Cancels the running job and every queued one.
    void CancelAll();
    // A job that runs on the worker thread when the worker is destroyed,
    // after every other job, even cancelled ones (ends sessions politely).
    void SetCleanup(std::function<void()> ACleanup);
    // Jobs posted and not yet finished (as seen on the owner's thread).
    int Pending() const { return FPending; }

signals:
    void Progress(int ATag, qint64 ADone, qint64 ATotal);
    void BusyChanged(bool ABusy);

private:
    friend class JobControl;
    QThread FThread;
    QObject *FRunner = nullptr; // lives on FThread, owned here
    std::atomic<quint64> FGeneration{0};
    std::function<void()> FCleanup;
    int FPending = 0;
};

} // namespace qx::net
