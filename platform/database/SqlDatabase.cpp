#include "platform/database/SqlDatabase.h"

#include "platform/core/Error.h"
#include "platform/database/PrivateCopy.h"
#include "platform/database/SqliteQueryWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>
#include <QCoreApplication>

#include <atomic>
#include <optional>

#include <dlfcn.h>
#include <unistd.h>

namespace qx::database {

QString quoteIdentifier(const QString &name, QuoteStyle style)
{
    const QChar quote = style == QuoteStyle::MySql ? QLatin1Char('`') : QLatin1Char('"');
    QString quoted;
    quoted.reserve(name.size() + 2);
    quoted += quote;
    for (QChar c : name) {
        quoted += c;
        if (c == quote)
            quoted += quote;
    }
    quoted += quote;
    return quoted;
}

namespace {

enum class Dialect { Sqlite, Firebird, MySql };

QString sqlErrorText(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.driverText().trimmed();
    return text;
}

// One driver connection, shared by the database and the row sources of its
// tables, so that whichever goes last closes it. A Firebird connection also
// owns the private copy the engine has open, which goes after it.
class SqlConnection
{
public:
    SqlConnection(Dialect dialect, const QString &driver, const QString &fileName)
        : m_dialect(dialect), m_fileName(fileName),
          m_name(QStringLiteral("qx_database_%1").arg(s_counter.fetch_add(1) + 1))
    {
        QSqlDatabase::addDatabase(driver, m_name);
    }
    ~SqlConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    SqlConnection(const SqlConnection &) = delete;
    SqlConnection &operator=(const SqlConnection &) = delete;

    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }
    Dialect dialect() const { return m_dialect; }
    QString fileName() const { return m_fileName; }
    QuoteStyle quoteStyle() const { return m_dialect == Dialect::MySql ? QuoteStyle::MySql : QuoteStyle::Standard; }

    // The driver's words, about the user's file rather than the private copy.
    QString reason(const QSqlError &error) const
    {
        QString text = sqlErrorText(error);
        if (copy)
            text.replace(QDir::toNativeSeparators(copy->path()), QDir::toNativeSeparators(m_fileName));
        return text;
    }

    std::unique_ptr<PrivateCopy> copy;
    // SQLite only: the bounds on its reads. Kept past the close above, which
    // the progress handler it set up may not outlive.
    std::unique_ptr<SqliteQueryWatch> watch;

    // A read is refused while another runs: the caller's queryWaiting may
    // run the event loop, and SQLite must not be entered again from inside
    // its own step.
    void requireIdle(const QString &table, bool names = false) const
    {
        if (!watch || !watch->busy())
            return;
        const QString why = QStringLiteral("another read of the database is still running.");
        throw qx::Error(names ? cannotReadTableNames(m_fileName, why) : cannotReadTable(m_fileName, table, why),
                        m_fileName);
    }

    // Raises the error of a read that failed, with the reason the watch
    // gives when it stopped the read.
    [[noreturn]] void failRead(const QSqlError &error, const QString &table, bool names = false) const
    {
        const auto message = [&](const QString &why) {
            return names ? cannotReadTableNames(m_fileName, why) : cannotReadTable(m_fileName, table, why);
        };
        if (watch && watch->stopped() == SqliteQueryWatch::Stop::Cancelled)
            throw QueryCancelled(message(QStringLiteral("reading was stopped.")), m_fileName);
        if (watch && watch->stopped() == SqliteQueryWatch::Stop::TimeLimit)
            throw qx::Error(message(QStringLiteral("no row came within %1 seconds, the limit for one row.")
                                        .arg(watch->timeLimitMs() / 1000.0)),
                            m_fileName);
        throw qx::Error(message(reason(error)), m_fileName);
    }

private:
    static inline std::atomic<int> s_counter{0};
    Dialect m_dialect;
    QString m_fileName;
    QString m_name;
};

// Declared column types by column name, from the catalog; empty when the
// catalog cannot say (the kinds then follow the driver's value types).
QHash<QString, QString> declaredTypes(const SqlConnection &connection, const QString &table)
{
    QSqlQuery query(connection.database());
    switch (connection.dialect()) {
    case Dialect::Sqlite:
        query.prepare(QStringLiteral("SELECT name, type FROM pragma_table_info(?)"));
        break;
    case Dialect::Firebird:
        query.prepare(QStringLiteral(
            "SELECT TRIM(TRAILING FROM rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$FIELD_SUB_TYPE "
            "FROM RDB$RELATION_FIELDS rf JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
            "WHERE rf.RDB$RELATION_NAME = ?"));
        break;
    case Dialect::MySql:
        query.prepare(QStringLiteral("SELECT COLUMN_NAME, DATA_TYPE FROM information_schema.COLUMNS "
                                     "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"));
        break;
    }
    query.addBindValue(table);
    QHash<QString, QString> types;
    if (!query.exec())
        return types;
    while (query.next()) {
        if (connection.dialect() == Dialect::Firebird) {
            // Type 261 is a blob; sub-type 1 holds text.
            if (query.value(1).toInt() == 261)
                types.insert(query.value(0).toString(),
                             query.value(2).toInt() == 1 ? QStringLiteral("MEMO") : QStringLiteral("BLOB"));
        } else {
            types.insert(query.value(0).toString(), query.value(1).toString());
        }
    }
    return types;
}

class SqlRowSource : public RowSource
{
public:
    SqlRowSource(std::shared_ptr<SqlConnection> connection, const QString &table)
        : m_connection(std::move(connection)), m_table(table),
          m_select(QStringLiteral("SELECT * FROM ") + quoteIdentifier(table, m_connection->quoteStyle()))
    {
        m_connection->requireIdle(m_table);
        const SqliteQueryWatch::Read read(m_connection->watch.get(), m_table);
        QSqlQuery probe(m_connection->database());
        if (!probe.exec(m_select + QStringLiteral(" WHERE 1=0")))
            fail(probe.lastError());
        const QSqlRecord record = probe.record();
        const QHash<QString, QString> declared = declaredTypes(*m_connection, table);
        for (int i = 0; i < record.count(); ++i) {
            const QString name = record.fieldName(i);
            m_columns.append({name, fieldKindOf(declared.value(name), record.field(i).metaType())});
        }
        start();
    }

    QString fileName() const override { return m_connection->fileName(); }
    QString tableName() const override { return m_table; }
    QList<Column> columns() const override { return m_columns; }

    bool fetch(int maxRows, QList<QStringList> &rows) override
    {
        if (!m_query)
            return false;
        SqliteQueryWatch *watch = m_connection->watch.get();
        // Asked from inside a read that lets the event loop run: later.
        if (watch && watch->busy())
            return true;
        SqliteQueryWatch::Read read(watch, m_table);
        for (int n = 0; n < maxRows; ++n) {
            read.nextRow();
            if (!m_query->next()) {
                const QSqlError error = m_query->lastError();
                // Finishing the statement ends its read of the file.
                m_query.reset();
                if (error.isValid())
                    fail(error);
                return false;
            }
            QStringList row;
            row.reserve(m_columns.size());
            for (int i = 0; i < m_columns.size(); ++i)
                row.append(displayText(m_columns[i].kind, m_query->value(i)));
            rows.append(std::move(row));
        }
        return true;
    }

    void restart() override
    {
        m_connection->requireIdle(m_table);
        const SqliteQueryWatch::Read read(m_connection->watch.get(), m_table);
        m_query.reset();
        start();
    }

private:
    void start()
    {
        m_query.emplace(m_connection->database());
        // Forward only: the driver keeps no rows behind the one it is on.
        m_query->setForwardOnly(true);
        if (!m_query->exec(m_select)) {
            const QSqlError error = m_query->lastError();
            m_query.reset();
            fail(error);
        }
    }

    [[noreturn]] void fail(const QSqlError &error) const { m_connection->failRead(error, m_table); }

    std::shared_ptr<SqlConnection> m_connection; // first, so that it goes last
    QString m_table;
    QString m_select;
    QList<Column> m_columns;
    std::optional<QSqlQuery> m_query;
};

class SqlDatabase : public Database
{
public:
    explicit SqlDatabase(std::shared_ptr<SqlConnection> connection) : m_connection(std::move(connection)) {}

    QString fileName() const override { return m_connection->fileName(); }

    QStringList tableNames() override
    {
        QString sql;
        switch (m_connection->dialect()) {
        case Dialect::Sqlite:
            sql = QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view') "
                                 "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name");
            break;
        case Dialect::Firebird:
            sql = QStringLiteral("SELECT TRIM(TRAILING FROM RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                 "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1");
            break;
        case Dialect::MySql:
            sql = QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                                 "WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME");
            break;
        }
        m_connection->requireIdle({}, true);
        const SqliteQueryWatch::Read read(m_connection->watch.get(), QString());
        QSqlQuery query(m_connection->database());
        query.setForwardOnly(true);
        if (!query.exec(sql))
            m_connection->failRead(query.lastError(), {}, true);
        QStringList names;
        while (query.next())
            names.append(query.value(0).toString());
        if (query.lastError().isValid())
            m_connection->failRead(query.lastError(), {}, true);
        return names;
    }

    std::unique_ptr<RowSource> openRows(const QString &table) override
    {
        return std::make_unique<SqlRowSource>(m_connection, table);
    }

private:
    std::shared_ptr<SqlConnection> m_connection;
};

[[noreturn]] void openError(const QString &fileName, const QString &reason)
{
    throw qx::Error(cannotOpenDatabase(fileName, reason), fileName);
}

void requireRegularFile(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        openError(fileName, QStringLiteral("the file does not exist."));
    if (!info.isFile())
        openError(fileName, QStringLiteral("it is not a regular file."));
}

void requireDriver(const QString &fileName, const QString &driver)
{
    if (!QSqlDatabase::isDriverAvailable(driver))
        openError(fileName, QStringLiteral("the database driver %1 is not installed.").arg(driver));
}

// A database in write-ahead-log mode needs its shared-memory file beside it,
// which a read-only folder cannot take. Such a file opens as immutable, as
// long as no log with content waits beside it (immutable would not see it).
bool opensAsImmutable(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    const bool wal = header.size() == 20 && header.startsWith(QByteArrayLiteral("SQLite format 3\0"))
                     && (header[18] == 2 || header[19] == 2);
    if (!wal)
        return false;
    const QString folder = QFileInfo(fileName).absolutePath();
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0)
        return false;
    const QFileInfo log(fileName + QStringLiteral("-wal"));
    return !log.exists() || log.size() == 0;
}

} // namespace

std::unique_ptr<Database> openSqliteDatabase(const ConnectionParameters &parameters, const DatabaseSettings &settings,
                                             const OpenHooks &hooks)
{
    const QString &fileName = parameters.fileName;
    requireRegularFile(fileName);
    requireDriver(fileName, QStringLiteral("QSQLITE"));
    auto connection = std::make_shared<SqlConnection>(Dialect::Sqlite, QStringLiteral("QSQLITE"), fileName);
    connection->watch = std::make_unique<SqliteQueryWatch>(settings.queryTimeLimitMs, hooks);
    {
        QSqlDatabase db = connection->database();
        // Read-only: the user's file is never written, and a missing one is
        // never created.
        if (opensAsImmutable(parameters.database)) {
            db.setDatabaseName(QStringLiteral("file:")
                               + QString::fromLatin1(QUrl::toPercentEncoding(
                                   QFileInfo(parameters.database).absoluteFilePath(), "/"))
                               + QStringLiteral("?mode=ro&immutable=1"));
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
        } else {
            db.setDatabaseName(parameters.database);
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        }
        if (!db.open())
            openError(fileName, connection->reason(db.lastError()));
        connection->watch->attach(db);
        // SQLite reads the file only when asked; asking now makes a file that
        // is no database say so here rather than at the first table.
        const SqliteQueryWatch::Read read(connection->watch.get(), QString());
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            openError(fileName, connection->reason(probe.lastError()));
    }
    return std::make_unique<SqlDatabase>(std::move(connection));
}

namespace {

// The embedded engine keeps worker threads running after its last
// connection has closed. Ending it while the application object goes away
// lets those threads finish before the process exits, and releases the
// engine's lock files.
void shutdownFirebirdEngine()
{
    void *library = dlopen("libfbclient.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        return;
    using Shutdown = int (*)(unsigned int, int);
    if (auto shutdown = reinterpret_cast<Shutdown>(dlsym(library, "fb_shutdown"))) {
        const int applicationStopped = -3;
        shutdown(5000, applicationStopped);
    }
    dlclose(library);
}

void shutdownFirebirdEngineAtExit()
{
    static std::atomic_flag registered = ATOMIC_FLAG_INIT;
    if (QCoreApplication::instance() && !registered.test_and_set())
        qAddPostRoutine(shutdownFirebirdEngine);
}

} // namespace

std::unique_ptr<Database> openFirebirdDatabase(const ConnectionParameters &parameters,
                                               const DatabaseSettings &settings, const OpenHooks &hooks)
{
    const QString &fileName = parameters.fileName;
    requireRegularFile(fileName);
    requireDriver(fileName, QStringLiteral("QIBASE"));
    prepareFirebirdLockFolder(settings.firebirdLockFolder);
    auto connection = std::make_shared<SqlConnection>(Dialect::Firebird, QStringLiteral("QIBASE"), fileName);
    connection->copy = std::make_unique<PrivateCopy>(parameters.database, settings.copyFolder,
                                                     settings.copyProgressThreshold, hooks.progress);
    {
        QSqlDatabase db = connection->database();
        db.setDatabaseName(connection->copy->path());
        db.setUserName(parameters.userName);
        db.setPassword(parameters.password.value_or(QString()));
        if (!parameters.characterSet.isEmpty())
            db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=") + parameters.characterSet.toUpper());
        shutdownFirebirdEngineAtExit();
        if (!db.open())
            openError(fileName, connection->reason(db.lastError()));
    }
    return std::make_unique<SqlDatabase>(std::move(connection));
}

std::unique_ptr<Database> openMySqlDatabase(const ConnectionParameters &parameters, const DatabaseSettings &settings,
                                            const OpenHooks &)
{
    const QString &fileName = parameters.fileName;
    requireDriver(fileName, QStringLiteral("QMYSQL"));
    auto connection = std::make_shared<SqlConnection>(Dialect::MySql, QStringLiteral("QMYSQL"), fileName);
    {
        QSqlDatabase db = connection->database();
        db.setHostName(parameters.server);
        db.setDatabaseName(parameters.database);
        db.setConnectOptions(
            QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1").arg(std::max(1, settings.mysqlConnectTimeoutSeconds)));
        if (!db.open()) {
            const QSqlError error = db.lastError();
            // The client's codes for "no server there": no socket, no answer
            // on the port, unknown host, server gone.
            static const QStringList noServer = {QStringLiteral("2002"), QStringLiteral("2003"),
                                                 QStringLiteral("2005"), QStringLiteral("2006")};
            if (noServer.contains(error.nativeErrorCode()))
                openError(fileName, QStringLiteral("no MySQL server answers on %1 (%2)")
                                        .arg(parameters.server, sqlErrorText(error)));
            openError(fileName, sqlErrorText(error));
        }
    }
    return std::make_unique<SqlDatabase>(std::move(connection));
}

} // namespace qx::database
