#pragma once
// Bounds on what the viewer's reads may cost an SQLite connection: how long
// SQLite may work for one row, how large one value may grow and how much
// memory SQLite may take (sorts included, which stay in memory), checked by
// SQLite as it works (its progress handler and limits).
// A view that sorts a huge join, recurses without end or makes a giant blob
// then ends with a reason instead of hanging the window, and the caller can
// stop a read that runs long.
#include "platform/database/OpenHooks.h"

#include <QElapsedTimer>
#include <QString>

class QSqlDatabase;

namespace qx::database {

class SqliteQueryWatch
{
public:
    enum class Stop {
        None,
        TimeLimit, // one row took longer than the time limit
        Cancelled  // the caller's queryWaiting answered false
    };

    SqliteQueryWatch(int timeLimitMs, OpenHooks hooks);
    SqliteQueryWatch(const SqliteQueryWatch &) = delete;
    SqliteQueryWatch &operator=(const SqliteQueryWatch &) = delete;

    // Puts the limits and the progress handler on the open connection db
    // (QSQLITE). The watch must outlive the connection.
    void attach(const QSqlDatabase &db);

    // Watches one read of table while it lives (a statement's start and
    // first row, or a batch of rows): the read is stopped when a row takes
    // longer than the time limit or the caller says so.
    class Read
    {
    public:
        Read(SqliteQueryWatch *watch, const QString &table);
        ~Read();
        Read(const Read &) = delete;
        Read &operator=(const Read &) = delete;

        // The next row is asked for: its time starts.
        void nextRow();

    private:
        SqliteQueryWatch *m_watch;
    };

    // A read is running. The caller's queryWaiting may run the event loop,
    // and a view may then ask for more rows: SQLite must not be entered
    // again from inside its own step.
    bool busy() const { return m_reading; }
    // Why the last read was stopped.
    Stop stopped() const { return m_stopped; }
    int timeLimitMs() const { return m_timeLimitMs; }

private:
    static int onProgress(void *watch);
    bool keepGoing();

    int m_timeLimitMs;
    OpenHooks m_hooks;
    QElapsedTimer m_clock;    // since the read began
    QElapsedTimer m_rowClock; // since the row began
    QString m_table;
    bool m_reading = false;
    bool m_waited = false; // queryWaiting was asked during this read
    qint64 m_lastAsked = 0;
    Stop m_stopped = Stop::None;
};

} // namespace qx::database
