#pragma once
// What opening a database may ask of the caller: a password, room to show
// progress while a large file is prepared, and a say in reads that run long.
#include <QString>

#include <functional>
#include <optional>

namespace qx::database {

struct OpenHooks
{
    // Asked when the database wants a password: the file; answers the
    // password the user typed, or nullopt when the user cancelled. The
    // password is used for this open only and kept nowhere.
    std::function<std::optional<QString>(const QString &fileName)> signOn;
    // Progress of long work before the database opens (copying a large
    // Firebird file): bytes done of bytes total. Called on the caller's
    // thread, first with 0 and last with done == total.
    std::function<void(qint64 done, qint64 total)> progress;
    // Asked again and again (about every 50 ms) once a read of a table has
    // run for half a second (SQLite): the table; answers false to stop the
    // read, which then fails as cancelled (QueryCancelled). It may run the
    // event loop, to show progress with a way to cancel. Kept, with
    // queryEnded, by the database for as long as it or a table read from it
    // lives.
    std::function<bool(const QString &table)> queryWaiting;
    // A read that queryWaiting was asked about has ended.
    std::function<void()> queryEnded;
};

} // namespace qx::database
