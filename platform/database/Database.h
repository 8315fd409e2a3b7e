#pragma once
// One database file opened for viewing: its table names and its tables'
// rows. Nothing here writes to the user's file. Back ends (Qt SQL drivers,
// libmdb, fakes in tests) derive from Database; DatabaseOpener picks one by
// the file's extension.
#include "platform/core/Error.h"
#include "platform/database/RowSource.h"
#include "platform/database/TableModel.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace qx::database {

class Database
{
public:
    virtual ~Database();

    // The file as the user chose it.
    virtual QString fileName() const = 0;

    // The user's tables and views, without the system's own tables, in the
    // order the catalog gives them. Raises qx::Error naming the file.
    virtual QStringList tableNames() = 0;

    // The rows of one table or view. Raises qx::Error naming the file and
    // the table when it cannot be read (no such table, a damaged file).
    // The source keeps what it needs of the connection alive, so it may
    // outlive this object.
    virtual std::unique_ptr<RowSource> openRows(const QString &table) = 0;

    // openRows in a grid model that has read its first batch.
    std::unique_ptr<TableModel> openTable(const QString &table);
};

// Raised by a back end whose database will not open without a password (or
// with the one given). The opener then signs on.
class PasswordRequired : public qx::Error
{
public:
    using qx::Error::Error;
};

// Raised when the user stopped a read that ran long (OpenHooks::queryWaiting
// answered false); callers need not tell the user again.
class QueryCancelled : public qx::Error
{
public:
    using qx::Error::Error;
};

// The message texts the back ends share.
QString cannotOpenDatabase(const QString &fileName, const QString &reason);
QString cannotReadTableNames(const QString &fileName, const QString &reason);
QString cannotReadTable(const QString &fileName, const QString &table, const QString &reason);

} // namespace qx::database
