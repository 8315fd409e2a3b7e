#include "platform/database/SqliteQueryWatch.h"

#include "platform/core/Limits.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace qx::database {

namespace {

// SQLite calls the handler every so many virtual machine steps: often enough
// to stop within milliseconds, seldom enough to cost nothing.
constexpr int ProgressSteps = 10000;
constexpr qint64 WaitingAfterMs = 500;
constexpr qint64 WaitingEveryMs = 50;

} // namespace

SqliteQueryWatch::SqliteQueryWatch(int timeLimitMs, OpenHooks hooks)
    : m_timeLimitMs(timeLimitMs), m_hooks(std::move(hooks))
{
}

void SqliteQueryWatch::attach(const QSqlDatabase &db)
{
    const QVariant handle = db.driver()->handle();
    if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return;
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (!connection)
        return;
    // The heap limit is the library's, for every connection of the process;
    // the viewer is its only user.
    sqlite3_hard_heap_limit64(qx::limits::MaxDatabaseHeapBytes);
    sqlite3_limit(connection, SQLITE_LIMIT_LENGTH, qx::limits::MaxDatabaseValueBytes);
    // Sorts and temporary results stay in memory, under that limit, rather
    // than spill into temporary files without bound.
    sqlite3_exec(connection, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    sqlite3_progress_handler(connection, ProgressSteps, &SqliteQueryWatch::onProgress, this);
}

int SqliteQueryWatch::onProgress(void *watch)
{
    return static_cast<SqliteQueryWatch *>(watch)->keepGoing() ? 0 : 1;
}

bool SqliteQueryWatch::keepGoing()
{
    if (!m_reading)
        return true;
    if (m_rowClock.elapsed() > m_timeLimitMs) {
        m_stopped = Stop::TimeLimit;
        return false;
    }
    const qint64 elapsed = m_clock.elapsed();
    if (m_hooks.queryWaiting && elapsed >= WaitingAfterMs && (!m_waited || elapsed - m_lastAsked >= WaitingEveryMs)) {
        m_waited = true;
        m_lastAsked = elapsed;
        if (!m_hooks.queryWaiting(m_table)) {
            m_stopped = Stop::Cancelled;
            return false;
        }
    }
    return true;
}

SqliteQueryWatch::Read::Read(SqliteQueryWatch *watch, const QString &table) : m_watch(watch)
{
    if (!m_watch)
        return;
    m_watch->m_table = table;
    m_watch->m_reading = true;
    m_watch->m_waited = false;
    m_watch->m_stopped = Stop::None;
    m_watch->m_clock.start();
    m_watch->m_rowClock.start();
}

void SqliteQueryWatch::Read::nextRow()
{
    if (m_watch)
        m_watch->m_rowClock.start();
}

SqliteQueryWatch::Read::~Read()
{
    if (!m_watch)
        return;
    m_watch->m_reading = false;
    if (m_watch->m_waited && m_watch->m_hooks.queryEnded)
        m_watch->m_hooks.queryEnded();
}

} // namespace qx::database
