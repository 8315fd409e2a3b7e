/*
 * Implements the worker's queue. Post counts the job as pending, records the current generation
 * and queues a closure on the runner object, which lives on the worker thread, so jobs run one at
 * a time in posting order. CancelAll bumps the shared atomic generation, so any job posted before
 * it sees itself cancelled. Results, progress and delivered pieces all travel back through the
 * worker's own queued calls, so they reach the owner's thread in order.
 */
#include "platform/net/NetWorker.h"

#include "platform/net/NetError.h"

namespace qx::net {

namespace {
// The minimum gap between two reports that are not the last; 50 ms gives the "about 20 a second"
// rate.
constexpr qint64 ProgressIntervalMs = 50;
}

bool JobControl::Cancelled() const
{
    // A job is cancelled once any CancelAll happened after it was posted. For example, a job
    // posted at generation 3 stays cancelled once CancelAll raises the counter to 4.
    return FWorker->FGeneration.load() != FGeneration;
}

void JobControl::ThrowIfCancelled() const
{
    if (Cancelled())
        throw NetError(NetError::Kind::Cancelled, QStringLiteral("Cancelled."));
}

void JobControl::ReportProgress(qint64 ADone, qint64 ATotal, int ATag)
{
    // A repeated count is dropped before the timer is checked, so an unchanged value never
    // restarts the interval.
    if (ADone == FLastDone)
        return;
    const bool last = ATotal > 0 && ADone >= ATotal;
    // The first report (timer not yet started) and the one that reaches ATotal always pass; any
    // other report within 50 ms of the previous one is dropped.
    if (FLastReport.isValid() && !last && FLastReport.elapsed() < ProgressIntervalMs)
        return;
    FLastReport.start();
    FLastDone = ADone;
    // Only the pointer and plain values are captured. The JobControl lives on the worker thread's
    // stack and may be gone when the queued call runs.
    NetWorker *worker = FWorker;
    QMetaObject::invokeMethod(worker, [worker, ATag, ADone, ATotal] { emit worker->Progress(ATag, ADone, ATotal); },
                              Qt::QueuedConnection);
}

void JobControl::Deliver(std::function<void()> AFn)
{
    QMetaObject::invokeMethod(FWorker, std::move(AFn), Qt::QueuedConnection);
}

NetWorker::NetWorker(QObject *AParent) : QObject(AParent)
{
    FRunner = new QObject; // deleted by the destructor once the thread has ended
    FRunner->moveToThread(&FThread);
    FThread.setObjectName(QStringLiteral("qx-net"));
    FThread.start();
}

NetWorker::~NetWorker()
{
    // Cancelling first makes the queued jobs end at once, so the wait below is not held up by
    // them.
    CancelAll();
    // Queued behind every job, so the clean-up runs and the thread ends only
    // when they are done (cancelled jobs end at once).
    QMetaObject::invokeMethod(
        FRunner,
        [cleanup = std::move(FCleanup), thread = &FThread] {
            // FCleanup was moved into this closure, so it runs on the worker thread after every
            // job queued before it.
            if (cleanup)
                cleanup();
            thread->quit();
        },
        Qt::QueuedConnection);
    // Blocks the owner's thread until the queued quit has run, which is after the clean-up.
    FThread.wait();
    // Deleted only after the thread has ended, so no queued closure can still run on it.
    delete FRunner;
}

void NetWorker::SetCleanup(std::function<void()> ACleanup)
{
    FCleanup = std::move(ACleanup);
}

void NetWorker::CancelAll()
{
    ++FGeneration;
}

void NetWorker::Post(Job AJob, Done ADone)
{
    // FPending is only touched on the owner's thread, and only the change from 0 to 1 emits
    // BusyChanged(true).
    if (FPending++ == 0)
        emit BusyChanged(true);
    // The generation is taken at posting, not at start, so a CancelAll between the two cancels
    // this job too.
    const quint64 generation = FGeneration.load();
    auto finish = [this, ADone = std::move(ADone)](std::exception_ptr AError) {
        if (ADone)
            ADone(AError);
        if (--FPending == 0)
            emit BusyChanged(false);
    };
    QMetaObject::invokeMethod(
        FRunner,
        [this, generation, job = std::move(AJob), finish = std::move(finish)]() mutable {
            JobControl control(this, generation);
            std::exception_ptr error;
            try {
                // A job cancelled while it was queued throws here without running, and it ends
                // with a Cancelled error.
                control.ThrowIfCancelled();
                job(control);
            } catch (...) {
                error = std::current_exception();
            }
            // The result is queued behind any progress reports or Deliver calls the job made, so
            // Done always runs after them.
            QMetaObject::invokeMethod(this, [finish = std::move(finish), error] { finish(error); },
                                      Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

} // namespace qx::net
