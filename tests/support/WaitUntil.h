#pragma once
// Waiting in tests for what arrives through the event loop (network
// replies, timers, other threads' results), without fixed sleeps.
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace qx::test {

// A bound for failures, not a pace: a wait ends as soon as what it waits for
// holds, and a two-core machine running the sanitizer build alongside other
// tests may take minutes over what a quiet one does in seconds.
inline constexpr int kWaitMs = 120000;

// Runs a real event loop (which sleeps only until the next event, so data
// flows as fast as it would in the program) until APred holds or AMs pass;
// whether it holds.
template <typename Pred> bool waitUntil(Pred APred, int AMs = kWaitMs)
{
    if (APred())
        return true;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    bool met = false;
    QTimer poll;
    poll.setInterval(2);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        met = APred();
        if (met || clock.hasExpired(AMs))
            loop.quit();
    });
    poll.start();
    loop.exec();
    return met;
}

// Lets the event loop run for a moment, for checks that something did not
// happen.
inline void settle(int AMs = 200)
{
    QEventLoop loop;
    QTimer::singleShot(AMs, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace qx::test
