#pragma once
// The settings of the database viewer, filled in by the caller (the program
// reads them from its settings file; tests fill them in code).
#include "platform/core/Limits.h"

#include <QString>

namespace qx::database {

struct DatabaseSettings
{
    // The administrator account passed to InterBase and Firebird databases.
    // The embedded engine does not check the password; a deployment that
    // points the program at a server sets the one that server expects.
    QString firebirdUser = QStringLiteral("SYSDBA");
    QString firebirdPassword = QStringLiteral("masterkey");

    // The folder the embedded Firebird engine keeps its lock files in. Empty:
    // a folder of the program's own under the user's runtime folder. Only the
    // first Firebird open of a process sets it.
    QString firebirdLockFolder;
    // Where the private copy of a Firebird file goes. Empty: the system's
    // temporary folder.
    QString copyFolder;
    // A Firebird file at least this large reports progress while it is copied.
    qint64 copyProgressThreshold = 16ll << 20;

    // How long a MySQL connection waits for the server, in seconds.
    int mysqlConnectTimeoutSeconds = 5;

    // How long SQLite may work for one row of a table (the first row of a
    // sorted view includes the sort) before the read is stopped, in
    // milliseconds.
    int queryTimeLimitMs = qx::limits::DefaultDatabaseQueryMs;
};

} // namespace qx::database
