#include "pdf/writer/PDFDeflateQueue.h"

#include "pdf/writer/PDFGraphicsLibOutputWriter.h"

#include <QThread>

#include <algorithm>

namespace qx::pdf {

namespace {

// Beyond this, more threads only wait for the drawing that feeds them:
// compressing a page takes a fraction of the time its layout does.
constexpr int MaxDefaultWorkers = 4;

} // namespace

TQxPDFDeflateQueue::TQxPDFDeflateQueue(int AWorkers, TCompressor ACompressor)
    : FMaxWorkers(std::max(AWorkers, 0)), FCompressor(ACompressor ? ACompressor : &CompressData)
{
}

TQxPDFDeflateQueue::~TQxPDFDeflateQueue()
{
    Cancel();
}

int TQxPDFDeflateQueue::DefaultWorkerCount()
{
    // The processors this process may use, not those the machine has.
    return std::clamp(QThread::idealThreadCount() - 1, 0, MaxDefaultWorkers);
}

void TQxPDFDeflateQueue::Run(TJob &AJob) const
{
    try {
        AJob.FOutput = AJob.FWork ? AJob.FWork() : FCompressor(AJob.FInput);
    } catch (...) {
        AJob.FError = std::current_exception();
    }
    AJob.FInput = QByteArray();
    AJob.FWork = nullptr;
}

TQxPDFDeflateQueue::TTicket TQxPDFDeflateQueue::Submit(QByteArray AData)
{
    return Enqueue(std::make_shared<TJob>(std::move(AData)));
}

TQxPDFDeflateQueue::TTicket TQxPDFDeflateQueue::SubmitWork(std::function<QByteArray()> AWork)
{
    return Enqueue(std::make_shared<TJob>(std::move(AWork)));
}

TQxPDFDeflateQueue::TTicket TQxPDFDeflateQueue::Enqueue(TTicket job)
{
    // Without workers the block is done at once, so that nothing waits
    // in memory for its turn.
    if (FMaxWorkers == 0) {
        job->FState = TJob::TState::Running;
        Run(*job);
        job->FState = TJob::TState::Done;
        return job;
    }
    std::lock_guard lock(FMutex);
    FWaiting.push_back(job);
    if (FIdle == 0 && int(FThreads.size()) < FMaxWorkers)
        FThreads.emplace_back([this] { WorkerLoop(); });
    else
        FWorkReady.notify_one();
    return job;
}

QByteArray TQxPDFDeflateQueue::Take(const TTicket &ATicket)
{
    if (!ATicket)
        return {};
    TJob &job = *ATicket;
    std::unique_lock lock(FMutex);
    if (job.FState == TJob::TState::Waiting) {
        const auto waiting = std::find(FWaiting.begin(), FWaiting.end(), ATicket);
        if (waiting != FWaiting.end())
            FWaiting.erase(waiting);
        job.FState = TJob::TState::Running;
        lock.unlock();
        Run(job);
        lock.lock();
        job.FState = TJob::TState::Done;
    } else {
        FJobDone.wait(lock, [&] { return job.FState == TJob::TState::Done; });
    }
    if (job.FError)
        std::rethrow_exception(job.FError);
    return std::move(job.FOutput);
}

void TQxPDFDeflateQueue::Help()
{
    std::unique_lock lock(FMutex);
    while (!FWaiting.empty()) {
        // From the back: the workers take from the front, and the caller
        // then waits for the front first.
        const TTicket job = FWaiting.back();
        FWaiting.pop_back();
        job->FState = TJob::TState::Running;
        lock.unlock();
        Run(*job);
        lock.lock();
        job->FState = TJob::TState::Done;
        FJobDone.notify_all();
    }
}

void TQxPDFDeflateQueue::Cancel()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard lock(FMutex);
        FStopping = true;
        FWaiting.clear();
        threads.swap(FThreads);
        FWorkReady.notify_all();
    }
    for (std::thread &thread : threads)
        thread.join();
    std::lock_guard lock(FMutex);
    FStopping = false;
    FIdle = 0;
}

void TQxPDFDeflateQueue::WorkerLoop()
{
    std::unique_lock lock(FMutex);
    for (;;) {
        ++FIdle;
        FWorkReady.wait(lock, [this] { return FStopping || !FWaiting.empty(); });
        --FIdle;
        if (FStopping)
            return;
        const TTicket job = FWaiting.front();
        FWaiting.pop_front();
        job->FState = TJob::TState::Running;
        lock.unlock();
        Run(*job);
        lock.lock();
        job->FState = TJob::TState::Done;
        FJobDone.notify_all();
    }
}

} // namespace qx::pdf
