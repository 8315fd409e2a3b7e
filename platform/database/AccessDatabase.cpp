/*
 * Serves .mdb files through libmdb as Database and RowSource objects that only read. openHandle
 * checks the path, opens it, sets how libmdb renders values (bind size, date, short date and
 * boolean formats) and reads the table catalog, which userTables then filters to non-system
 * tables. AccessDatabase keeps one handle for listing names, while each AccessRowSource opens a
 * handle of its own, binds every column to a fixed slot of one buffer and turns each fetched row
 * into strings by the column's FieldKind. Failures leave as qx::Error built from the shared
 * message texts.
 */
#include "platform/database/AccessDatabase.h"

#include "platform/core/Error.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <vector>

#include <mdbtools.h>

namespace qx::database {

namespace {

// Room for one bound value; longer memo texts are cut here.
constexpr size_t BindBytes = 65536;

[[noreturn]] void openError(const QString &fileName, const QString &reason)
{
    throw qx::Error(cannotOpenDatabase(fileName, reason), fileName);
}

struct HandleCloser
{
    void operator()(MdbHandle *handle) const { mdb_close(handle); }
};
using Handle = std::unique_ptr<MdbHandle, HandleCloser>;

struct TableFreer
{
    void operator()(MdbTableDef *table) const { mdb_free_tabledef(table); }
};
using Table = std::unique_ptr<MdbTableDef, TableFreer>;

// libmdb reads pages through one buffer per handle, so every reader (the
// catalog, each table) gets a handle of its own.
Handle openHandle(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        openError(fileName, QStringLiteral("the file does not exist."));
    if (!info.isFile())
        openError(fileName, QStringLiteral("it is not a regular file."));
    // mdb_open takes a path in bytes, so the name goes through Qt's file-name encoding; a null
    // result becomes the damaged-file error, and the unique_ptr closes the handle if any later
    // step throws.
    Handle handle(mdb_open(QFile::encodeName(fileName).constData(), MDB_NOFLAGS));
    if (!handle)
        openError(fileName, QStringLiteral("it is no Access database, or it is damaged."));
    // Kept equal to the per-column slot width in AccessRowSource, which is sized with the same
    // constant.
    mdb_set_bind_size(handle.get(), BindBytes);
    mdb_set_date_fmt(handle.get(), "%Y-%m-%d %H:%M:%S");
    mdb_set_shortdate_fmt(handle.get(), "%Y-%m-%d");
    // Booleans then come out as digits, which fetch relies on when it reads a leading '0' as
    // False.
    mdb_set_boolean_fmt_numbers(handle.get());
    // Only table entries are loaded into the catalog, and that is all userTables and the table
    // lookup walk.
    if (!mdb_read_catalog(handle.get(), MDB_TABLE))
        openError(fileName, QStringLiteral("its catalog cannot be read."));
    return handle;
}

QList<MdbCatalogEntry *> userTables(MdbHandle *handle)
{
    QList<MdbCatalogEntry *> tables;
    for (unsigned int i = 0; i < handle->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(handle->catalog, i));
        // System tables are dropped here, so neither tableNames nor openRows can reach them by
        // name.
        if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry))
            tables.append(entry);
    }
    return tables;
}

// Maps libmdb column types onto display kinds; MDB_COMPLEX counts as an integer, and every type
// not listed, text included, falls to Text.
FieldKind kindOf(int columnType)
{
    switch (columnType) {
    case MDB_BOOL:
        return FieldKind::Boolean;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
    case MDB_COMPLEX:
        return FieldKind::Integer;
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return FieldKind::Float;
    case MDB_DATETIME:
        return FieldKind::DateTime;
    case MDB_BINARY:
    case MDB_OLE:
        return FieldKind::Blob;
    case MDB_MEMO:
        return FieldKind::Memo;
    default:
        return FieldKind::Text;
    }
}

class AccessRowSource : public RowSource
{
public:
    AccessRowSource(const QString &fileName, const QString &table) : m_fileName(fileName), m_tableName(table)
    {
        m_handle = openHandle(fileName);
        // The table is looked up by exact, case-sensitive name among the user tables; the first
        // match wins.
        MdbCatalogEntry *found = nullptr;
        for (MdbCatalogEntry *entry : userTables(m_handle.get())) {
            if (QString::fromUtf8(entry->object_name) == table) {
                found = entry;
                break;
            }
        }
        if (!found)
            fail(QStringLiteral("there is no such table."));
        // A null table and a failed column read give the same error.
        m_table.reset(mdb_read_table(found));
        if (!m_table || !mdb_read_columns(m_table.get()))
            fail(QStringLiteral("its definition cannot be read."));
        const unsigned int count = m_table->num_cols;
        // One zero-filled slot of BindBytes per column, so 10 columns take 655360 bytes. The
        // vector is not resized after binding, because libmdb is handed the slot addresses.
        m_values.assign(size_t(count) * BindBytes, '\0');
        m_lengths.assign(count, 0);
        for (unsigned int i = 0; i < count; ++i) {
            auto *column = static_cast<MdbColumn *>(g_ptr_array_index(m_table->columns, i));
            m_columns.append({QString::fromUtf8(column->name), kindOf(column->col_type)});
            // libmdb numbers columns from 1, so column i is bound as i + 1 to the slot at offset i
            // * 65536; column 2 writes at byte 131072.
            mdb_bind_column(m_table.get(), int(i) + 1, m_values.data() + size_t(i) * BindBytes, &m_lengths[i]);
        }
        // Leaves the table at its first row, so the first fetch starts from the top.
        restart();
    }

    QString fileName() const override { return m_fileName; }
    QString tableName() const override { return m_tableName; }
    QList<Column> columns() const override { return m_columns; }

    bool fetch(int maxRows, QList<QStringList> &rows) override
    {
        // Appends up to maxRows rows and answers false once the table is exhausted, even when that
        // call appended some: with 30 rows left and maxRows 100, 30 rows come back with false.
        // m_atEnd then makes every later call answer false at once until restart.
        for (int n = 0; n < maxRows; ++n) {
            if (m_atEnd || !mdb_fetch_row(m_table.get())) {
                m_atEnd = true;
                return false;
            }
            QStringList row;
            row.reserve(m_columns.size());
            for (qsizetype i = 0; i < m_columns.size(); ++i) {
                const char *value = m_values.data() + size_t(i) * BindBytes;
                // The length runs to the terminator, at most 65535 bytes, so an empty value
                // becomes a null string whatever the column's kind.
                const int length = int(::strnlen(value, BindBytes - 1));
                const FieldKind kind = m_columns[i].kind;
                if (length == 0)
                    row.append(QString());
                else if (isBinaryKind(kind))
                    row.append(QStringLiteral("(BLOB)"));
                else if (kind == FieldKind::Boolean)
                    row.append(value[0] == '0' ? QStringLiteral("False") : QStringLiteral("True"));
                else
                    row.append(QString::fromUtf8(value, length));
            }
            rows.append(std::move(row));
        }
        return true;
    }

    // Rewinding returns the read position to the first row, and clearing m_atEnd lets fetch call
    // libmdb again.
    void restart() override
    {
        mdb_rewind_table(m_table.get());
        m_atEnd = false;
    }

private:
    [[noreturn]] void fail(const QString &reason) const
    {
        throw qx::Error(cannotReadTable(m_fileName, m_tableName, reason), m_fileName);
    }

    QString m_fileName;
    QString m_tableName;
    Handle m_handle;
    Table m_table; // after the handle, so that it goes first
    QList<Column> m_columns;
    std::vector<char> m_values;
    std::vector<int> m_lengths;
    bool m_atEnd = false;
};

class AccessDatabase : public Database
{
public:
    // The handle is opened at once, so a missing or damaged file fails at construction rather than
    // at the first tableNames call.
    explicit AccessDatabase(const QString &fileName) : m_fileName(fileName), m_handle(openHandle(fileName)) {}

    QString fileName() const override { return m_fileName; }

    QStringList tableNames() override
    {
        QStringList names;
        for (MdbCatalogEntry *entry : userTables(m_handle.get()))
            names.append(QString::fromUtf8(entry->object_name));
        return names;
    }

    std::unique_ptr<RowSource> openRows(const QString &table) override
    {
        // Only the file name is passed, not this handle, so the new source opens and owns a handle
        // of its own.
        return std::make_unique<AccessRowSource>(m_fileName, table);
    }

private:
    QString m_fileName;
    Handle m_handle;
};

} // namespace

std::unique_ptr<Database> openAccessDatabase(const ConnectionParameters &parameters, const DatabaseSettings &,
                                             const OpenHooks &)
{
    // Only the file name is used; settings and hooks play no part in this back end.
    return std::make_unique<AccessDatabase>(parameters.fileName);
}

} // namespace qx::database
