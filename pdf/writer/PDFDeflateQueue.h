#pragma once
// Deflating of finished PDF streams (page contents, font programs, maps) on
// worker threads while the document goes on being drawn. The writer takes
// each result back where the stream belongs in the file, so the bytes are
// the same whichever thread compressed them and in whatever order.
#include <QByteArray>
#include <QByteArrayView>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace qx::pdf {

class TQxPDFDeflateQueue {
public:
    // One block handed over: the caller keeps the ticket and takes the
    // result with it. A block owns its bytes; workers share nothing else.
    class TJob;
    using TTicket = std::shared_ptr<TJob>;

    // What a block goes through; CompressData unless a test needs another.
    using TCompressor = QByteArray (*)(QByteArrayView AData);

    // At most AWorkers threads, started as blocks arrive. With none, every
    // block is compressed as it is handed over.
    explicit TQxPDFDeflateQueue(int AWorkers = DefaultWorkerCount(), TCompressor ACompressor = nullptr);
    // Cancels: no worker outlives the queue.
    ~TQxPDFDeflateQueue();
    TQxPDFDeflateQueue(const TQxPDFDeflateQueue &) = delete;
    TQxPDFDeflateQueue &operator=(const TQxPDFDeflateQueue &) = delete;

    // One worker fewer than the processors the process may run on, so the
    // drawing thread keeps a core of its own; none on a single core, where
    // a worker would only take turns with the drawing.
    static int DefaultWorkerCount();

    TTicket Submit(QByteArray AData);
    // Other work for the same threads (cutting fonts down): AWork must own
    // what it reads or read only what nobody changes until it is taken.
    TTicket SubmitWork(std::function<QByteArray()> AWork);
    // The zlib stream of the block, waiting for it when a worker has it.
    // A block no worker has started yet is compressed here and now. A
    // failure on a worker is raised here.
    QByteArray Take(const TTicket &ATicket);
    // Compresses blocks not yet started on the calling thread too, until
    // none is left waiting: when the caller has nothing else to do.
    void Help();
    // Drops the blocks not yet started (their tickets still give a result,
    // compressed when taken) and waits for the running ones to end.
    void Cancel();

    int WorkerCount() const { return FMaxWorkers; }

private:
    TTicket Enqueue(TTicket AJob);
    void WorkerLoop();
    void Run(TJob &AJob) const;

    const int FMaxWorkers;
    const TCompressor FCompressor;
    std::mutex FMutex;
    std::condition_variable FWorkReady;
    std::condition_variable FJobDone;
    std::deque<TTicket> FWaiting;
    std::vector<std::thread> FThreads;
    int FIdle = 0;
    bool FStopping = false;
};

class TQxPDFDeflateQueue::TJob {
public:
    explicit TJob(QByteArray AInput) : FInput(std::move(AInput)) {}
    explicit TJob(std::function<QByteArray()> AWork) : FWork(std::move(AWork)) {}

private:
    friend class TQxPDFDeflateQueue;
    enum class TState { Waiting, Running, Done };

    QByteArray FInput;
    std::function<QByteArray()> FWork;
    QByteArray FOutput;
    std::exception_ptr FError;
    TState FState = TState::Waiting;
};

} // namespace qx::pdf
