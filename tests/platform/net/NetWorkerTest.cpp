/*
 * Exercises NetWorker, which runs posted jobs while the posting thread waits and hands deliveries,
 * completion callbacks and progress back to that owner thread. The tests check that results keep
 * posting order and that a job's exception reaches its completion as an exception_ptr. They also
 * check that CancelAll stops the running job and drops queued ones while later posts still run,
 * that progress reports are thinned but ordered and end at the total, and that destruction runs
 * the clean-up last.
 */
#include "platform/net/NetWorker.h"

#include "platform/net/NetError.h"
#include "support/net/NetServers.h"

#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace qx::net;

namespace {

// Turns a completion's exception_ptr into its message, or into an empty string when the job
// succeeded. Only qx::Error is caught, so any other exception type escapes and fails the test.
QString errorText(std::exception_ptr AError)
{
    if (!AError)
        return {};
    try {
        std::rethrow_exception(AError);
    } catch (const qx::Error &e) {
        return e.message();
    }
}

} // namespace

TEST(NetWorkerTest, ResultsAndDeliveriesArriveOnTheOwnerThreadInPostingOrder)
{
    NetWorker worker;
    QStringList seen;
    QThread *const uiThread = QThread::currentThread();
    bool allOnUiThread = true;
    for (int i = 0; i < 5; ++i) {
        worker.Post(
            [i, &seen, &allOnUiThread, uiThread](JobControl &AControl) {
                AControl.Deliver([i, &seen, &allOnUiThread, uiThread] {
                    allOnUiThread = allOnUiThread && QThread::currentThread() == uiThread;
                    seen << QStringLiteral("deliver %1").arg(i);
                });
                // Job 2 throws after queuing its delivery, so "deliver 2" still comes before its
                // failed completion, and jobs 3 and 4 run as usual.
                if (i == 2)
                    throw NetError(NetError::Kind::Protocol, QStringLiteral("job 2 failed"));
            },
            [i, &seen, &allOnUiThread, uiThread](std::exception_ptr AError) {
                allOnUiThread = allOnUiThread && QThread::currentThread() == uiThread;
                seen << QStringLiteral("done %1 %2").arg(i).arg(errorText(AError));
            });
    }
    // All five still count as pending, since none of their completions has been handled on this
    // thread yet.
    EXPECT_EQ(worker.Pending(), 5);
    ASSERT_TRUE(qx::testing::WaitUntil([&] { return worker.Pending() == 0; }));
    EXPECT_TRUE(allOnUiThread);
    EXPECT_EQ(seen, (QStringList{"deliver 0", "done 0 ", "deliver 1", "done 1 ", "deliver 2", "done 2 job 2 failed",
                                 "deliver 3", "done 3 ", "deliver 4", "done 4 "}));
}

TEST(NetWorkerTest, CancelStopsTheRunningJobAndTheQueuedOnes)
{
    NetWorker worker;
    std::atomic<bool> started{false};
    QStringList results;
    worker.Post(
        [&started](JobControl &AControl) {
            started = true;
            // The job spins until CancelAll sets the flag and then throws through
            // ThrowIfCancelled. Both completions must carry "Cancelled.", the second one even
            // though its body never ran.
            while (!AControl.Cancelled())
                QThread::msleep(1);
            AControl.ThrowIfCancelled();
        },
        [&results](std::exception_ptr AError) { results << errorText(AError); });
    bool secondRan = false;
    worker.Post([&secondRan](JobControl &) { secondRan = true; },
                [&results](std::exception_ptr AError) { results << errorText(AError); });
    // Cancelling only once the first job has started makes sure the running-job path is exercised,
    // not just the dropping of queued work.
    ASSERT_TRUE(qx::testing::WaitUntil([&] { return started.load(); }));
    worker.CancelAll();
    ASSERT_TRUE(qx::testing::WaitUntil([&] { return worker.Pending() == 0; }));
    EXPECT_FALSE(secondRan);
    EXPECT_EQ(results, (QStringList{"Cancelled.", "Cancelled."}));

    // Work posted after the cancel runs normally.
    bool thirdRan = false;
    // An empty completion callback is allowed.
    worker.Post([&thirdRan](JobControl &) { thirdRan = true; }, {});
    ASSERT_TRUE(qx::testing::WaitUntil([&] { return worker.Pending() == 0; }));
    EXPECT_TRUE(thirdRan);
}

TEST(NetWorkerTest, ProgressArrivesInOrderAndEndsAtTheTotal)
{
    NetWorker worker;
    QList<qint64> reported;
    QObject::connect(&worker, &NetWorker::Progress, [&](int ATag, qint64 ADone, qint64 ATotal) {
        EXPECT_EQ(ATag, 7);
        EXPECT_EQ(ATotal, 100000);
        reported << ADone;
    });
    worker.Post(
        [](JobControl &AControl) {
            // The job sends 100000 reports tagged 7. The signal must see ascending values from 1
            // to 100000, but fewer than 1000 of them, so most intermediate reports are dropped.
            for (qint64 i = 1; i <= 100000; ++i)
                AControl.ReportProgress(i, 100000, 7);
        },
        {});
    ASSERT_TRUE(qx::testing::WaitUntil([&] { return worker.Pending() == 0; }));
    ASSERT_FALSE(reported.isEmpty());
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_EQ(reported.first(), 1);
    EXPECT_EQ(reported.last(), 100000);
    EXPECT_LT(reported.size(), 1000) << "reports are thinned out";
}

TEST(NetWorkerTest, DestructionRunsTheCleanupAfterTheQueuedJobs)
{
    // The log is held by a shared pointer so the lambdas can still write to it while the worker is
    // destroyed at the end of the inner scope.
    auto order = std::make_shared<QStringList>();
    {
        NetWorker worker;
        worker.SetCleanup([order] { *order << QStringLiteral("cleanup"); });
        worker.Post([order](JobControl &) { *order << QStringLiteral("job"); }, {});
    }
    // A job still queued at destruction is cancelled; the clean-up always runs last.
    EXPECT_EQ(order->last(), QStringLiteral("cleanup"));
    // The job may or may not run before destruction, so the log holds either the clean-up alone or
    // the job followed by the clean-up.
    EXPECT_LE(order->size(), 2);
}
