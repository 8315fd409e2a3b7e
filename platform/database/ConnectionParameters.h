#pragma once
// How a database file is reached, chosen by its extension (letter case
// ignored): the driver, the database, and the account and character set
// the driver is given. lines() gives the same as the ordered "Name=Value"
// list the viewer's connection is described by; it can hold a password, so
// it is never logged or shown.
#include "platform/database/DatabaseSettings.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace qx::database {

enum class DatabaseKind {
    Access,    // .mdb, read through libmdb
    MySql,     // .sql, a database of the local MySQL server
    Sqlite,    // .sdb
    InterBase, // .gdb, on the embedded Firebird engine
    Firebird,  // .fdb, on the embedded Firebird engine
    Other      // every other extension: no driver reads it
};

DatabaseKind databaseKindOf(const QString &path);

struct ConnectionParameters
{
    DatabaseKind kind = DatabaseKind::Other;
    QString fileName;     // the file as the user chose it
    QString driverId;     // "MSAcc", "MySQL", "SQLite", "IB", "FB"; empty for Other
    QString database;     // the whole path, native separators
    QString server;       // MySQL only
    QString userName;     // InterBase and Firebird only
    std::optional<QString> password; // InterBase and Firebird; Access on its second attempt
    QString characterSet; // Firebird only

    QStringList lines() const;
};

// The parameters of a first attempt at path.
ConnectionParameters connectionParametersFor(const QString &path, const DatabaseSettings &settings);

} // namespace qx::database
