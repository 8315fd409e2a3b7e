#pragma once
// What opening a database may ask of the caller: a password, and room to
// show progress while a large file is prepared.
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
};

} // namespace qx::database
