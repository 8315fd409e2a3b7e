/*
 * Exercises the SQLite back end against small files built with makeSqlite in temporary folders. It
 * covers listing tables, reading hostile table names, field kinds and their text, batch fetching,
 * a model's lifetime, and failure messages. SqliteDatabase rebuilds its file for every test, and
 * TearDown checks that the file's checksum is unchanged. SqliteHeavyViews builds views and
 * generated columns that never end or make huge values, to test the time limit, the size limits,
 * the grid's cell bound and a wait the caller can stop through OpenHooks. Standalone tests cover
 * files that are no database, a database without tables, and a write-ahead-log file in a read-only
 * folder.
 */
#include "DatabaseFixture.h"

#include "platform/core/Limits.h"
#include "platform/database/DatabaseOpener.h"

#include "support/QtPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

using namespace qx::database;
using namespace dbtest;

namespace {

// Each test gets a new folder and file, so no read in one test can affect another.
class SqliteDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("data.sdb"));
        // The second row of kinds is NULL in every column but id. The table many gets the numbers
        // 1 to 1000 from a recursive common table expression, more rows than one fetch batch
        // holds.
        QStringList sql = {
            QStringLiteral("CREATE TABLE t (v TEXT)"),
            QStringLiteral("INSERT INTO t VALUES ('t')"),
            // Decoys: a query that took "[br]" or "a.b" apart would land here.
            QStringLiteral("CREATE TABLE br (v TEXT)"),
            QStringLiteral("INSERT INTO br VALUES ('decoy')"),
            QStringLiteral("CREATE TABLE b (v TEXT)"),
            QStringLiteral("INSERT INTO b VALUES ('decoy')"),
            QStringLiteral("CREATE TABLE kinds (id INTEGER PRIMARY KEY AUTOINCREMENT, name VARCHAR(20), "
                           "notes TEXT, photo IMAGE, data BLOB, price REAL, born DATE)"),
            QStringLiteral("INSERT INTO kinds VALUES (1, 'Ann', 'long notes', x'89504E47', x'0001', 2.5, "
                           "'2001-02-03')"),
            QStringLiteral("INSERT INTO kinds VALUES (2, NULL, NULL, NULL, NULL, NULL, NULL)"),
            QStringLiteral("CREATE VIEW names AS SELECT name FROM kinds"),
            QStringLiteral("CREATE TABLE many (n INTEGER)"),
            QStringLiteral("INSERT INTO many WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                           "WHERE x < 1000) SELECT x FROM c"),
        };
        for (const QString &name : hostileNames()) {
            sql << QStringLiteral("CREATE TABLE %1 (v TEXT)").arg(quoted(name))
                << QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(quoted(name), literal(name));
        }
        // makeSqlite closes and removes its connection before returning, so the opener meets the
        // file with no other connection open.
        makeSqlite(m_file, sql);
        // The checksum is taken only after the file is complete, so TearDown compares against the
        // finished database.
        m_checksum = checksumOf(m_file);
    }

    // Nothing a test does may change the user's file.
    void TearDown() override { EXPECT_EQ(checksumOf(m_file), m_checksum); }

    // Each call opens the file anew through the one shared opener with default settings.
    std::unique_ptr<Database> open() { return m_opener.open(m_file); }

    QTemporaryDir m_dir;
    QString m_file;
    QByteArray m_checksum;
    DatabaseOpener m_opener;
};

// Views are listed beside tables, and the expected list is sorted because tableNames() returns it
// sorted.
TEST_F(SqliteDatabase, ListsTablesAndViewsButNoSystemTables)
{
    QStringList expected = hostileNames();
    expected << QStringLiteral("t") << QStringLiteral("br") << QStringLiteral("b") << QStringLiteral("kinds")
             << QStringLiteral("names") << QStringLiteral("many");
    std::sort(expected.begin(), expected.end());
    // AUTOINCREMENT made sqlite_sequence, which stays out.
    EXPECT_EQ(open()->tableNames(), expected);
}

// "t" is read as well, as a control. tableName() gives the name exactly as passed, not in its
// quoted SQL form.
TEST_F(SqliteDatabase, HostileTableNamesShowTheirOwnRows)
{
    auto db = open();
    for (const QString &name : hostileNames() + QStringList{QStringLiteral("t")}) {
        SCOPED_TRACE(name.toStdString());
        auto model = db->openTable(name);
        ASSERT_EQ(model->rowCount(), 1);
        EXPECT_EQ(model->data(model->index(0, 0)).toString(), name);
        EXPECT_EQ(model->tableName(), name);
    }
    EXPECT_TRUE(db->tableNames().contains(QStringLiteral("t")));
}

// The declared IMAGE column maps to Graphic and shows as (GRAPHIC), and BLOB shows as (BLOB). In
// the all-NULL second row, every column but id reads as an empty string.
TEST_F(SqliteDatabase, ColumnsCarryKindsAndValuesShowAsText)
{
    auto model = open()->openTable(QStringLiteral("kinds"));
    const QList<FieldKind> kinds = {FieldKind::Integer, FieldKind::Text,  FieldKind::Memo, FieldKind::Graphic,
                                    FieldKind::Blob,    FieldKind::Float, FieldKind::Date};
    ASSERT_EQ(model->columnCount(), kinds.size());
    for (int i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(model->fieldKind(i), kinds[i]) << i;
    // The header text is the column's declared name.
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("photo"));

    const QStringList first = {"1", "Ann", "long notes", "(GRAPHIC)", "(BLOB)", "2.5", "2001-02-03"};
    ASSERT_EQ(model->rowCount(), 2);
    for (int i = 0; i < first.size(); ++i) {
        EXPECT_EQ(model->data(model->index(0, i)).toString(), first[i]) << i;
        EXPECT_EQ(model->data(model->index(1, i)).toString(), i == 0 ? QStringLiteral("2") : QString()) << i;
    }
    // The name cell of the first row has no ItemIsEditable flag, so a view cannot start editing
    // it.
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
}

// The model starts with one FetchBatch of rows and adds one batch for each fetchMore, as a
// scrolling view would ask. fetchAll reads to the end. refresh runs the query again and starts
// over from the first batch.
TEST_F(SqliteDatabase, RowsAreReadInBatchesAsTheViewAsks)
{
    auto model = open()->openTable(QStringLiteral("many"));
    EXPECT_EQ(model->rowCount(), TableModel::FetchBatch);
    ASSERT_TRUE(model->canFetchMore({}));
    model->fetchMore({});
    EXPECT_EQ(model->rowCount(), 2 * TableModel::FetchBatch);

    model->fetchAll();
    EXPECT_EQ(model->rowCount(), 1000);
    EXPECT_FALSE(model->canFetchMore({}));
    EXPECT_EQ(model->data(model->index(999, 0)).toString(), QStringLiteral("1000"));

    model->refresh();
    EXPECT_EQ(model->rowCount(), TableModel::FetchBatch);
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), QStringLiteral("1"));
}

// Destroying the Database does not stop the model: fetchAll afterwards still reaches all 1000
// rows.
TEST_F(SqliteDatabase, ATableModelOutlivesItsDatabase)
{
    auto db = open();
    auto model = db->openTable(QStringLiteral("many"));
    db.reset();
    model->fetchAll();
    EXPECT_EQ(model->rowCount(), 1000);
}

// The message for an unknown table carries both the quoted table name and the file's path.
TEST_F(SqliteDatabase, AMissingTableIsReportedWithFileAndTable)
{
    auto db = open();
    const auto error = errorOf([&] { db->openTable(QStringLiteral("nope")); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->message().contains(QStringLiteral("\"nope\""))) << error->message().toStdString();
    EXPECT_TRUE(error->message().contains(m_file)) << error->message().toStdString();
}

// Views and generated columns that would hang the window or take gigabytes:
// each read runs under a time limit and SQLite's limits, and the caller may
// stop a read that runs long.
class SqliteHeavyViews : public ::testing::Test
{
protected:
    // wide holds 1000 select terms, c0 to c999, each equal to x, for the endless_wide view.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("heavy.sdb"));
        QStringList wide;
        for (int i = 0; i < 1000; ++i)
            wide << QStringLiteral("x AS c%1").arg(i);
        // sorted_join crosses many with itself three times, 1000 × 1000 × 1000 rows, and must sort
        // them all before the first row. endless_sorted must sort an endless sequence.
        // endless_wide gives rows forever, 1000 columns each. giant and generated each make a blob
        // of 1,000,000,000 bytes.
        makeSqlite(m_file,
                   {QStringLiteral("CREATE TABLE many (n INTEGER)"),
                    QStringLiteral("INSERT INTO many WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                                   "WHERE x < 1000) SELECT x FROM c"),
                    QStringLiteral("CREATE VIEW sorted_join AS SELECT a.n AS n FROM many a, many b, many c ORDER BY random()"),
                    QStringLiteral("CREATE VIEW endless_sorted AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                   "FROM c) SELECT x FROM c ORDER BY x DESC"),
                    QStringLiteral("CREATE VIEW endless_wide AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                   "FROM c) SELECT ")
                        + wide.join(QStringLiteral(", ")) + QStringLiteral(" FROM c"),
                    QStringLiteral("CREATE VIEW giant AS SELECT zeroblob(1000000000) AS b"),
                    QStringLiteral("CREATE TABLE generated (a INTEGER, b BLOB GENERATED ALWAYS AS (zeroblob(1000000000)))"),
                    QStringLiteral("INSERT INTO generated (a) VALUES (1)")});
        m_checksum = checksumOf(m_file);
        // A 300 ms limit, which the messages give as 0.3 seconds.
        m_settings.queryTimeLimitMs = 300;
    }

    void TearDown() override { EXPECT_EQ(checksumOf(m_file), m_checksum); }

    QTemporaryDir m_dir;
    QString m_file;
    QByteArray m_checksum;
    DatabaseSettings m_settings;
};

TEST_F(SqliteHeavyViews, ABoundThatTripsNamesTheTable)
{
    // Only the views that never give a row meet the time limit, whatever
    // the machine's speed.
    auto hasty = DatabaseOpener(m_settings).open(m_file);
    // A copy of the settings with a limit of 600,000 ms, ten minutes, so giant and generated can
    // trip only the size bound.
    DatabaseSettings patientSettings = m_settings;
    patientSettings.queryTimeLimitMs = 600'000;
    auto patient = DatabaseOpener(patientSettings).open(m_file);
    const struct {
        Database *db;
        const char *table;
        const char *reason; // nullptr: whichever bound comes first
    } cases[] = {
        {hasty.get(), "sorted_join", "no row came within 0.3 seconds"},
        {hasty.get(), "endless_sorted", nullptr},
        {patient.get(), "giant", "too big"},
        {patient.get(), "generated", "too big"},
    };
    // Each failure starts with the same prefix naming the table and the file. The reason is
    // checked only when one bound is sure to come first.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        const auto error = errorOf([&] { c.db->openTable(QLatin1String(c.table)); });
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->message().startsWith(
            QStringLiteral("Cannot read the table \"%1\" of \"%2\"").arg(QLatin1String(c.table), m_file)))
            << error->message().toStdString();
        if (c.reason)
            EXPECT_TRUE(error->message().contains(QLatin1String(c.reason))) << error->message().toStdString();
    }

    // An endless view reads as far as the grid's bound and says so.
    auto model = patient->openTable(QStringLiteral("endless_wide"));
    ASSERT_EQ(model->columnCount(), 1000);
    // endless_wide never runs out of rows, so fetchAll stops at the grid's cell bound and throws.
    // With 1000 columns the rows kept are MaxDatabaseGridCells / 1000. If the bound is the
    // 4,000,000 that the message names, that makes 4,000 rows.
    const auto error = errorOf([&] { model->fetchAll(); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->message().contains(QStringLiteral("\"endless_wide\""))) << error->message().toStdString();
    EXPECT_TRUE(error->message().contains(QStringLiteral("at most 4,000,000 values"))) << error->message().toStdString();
    EXPECT_EQ(model->rowCount(), qx::limits::MaxDatabaseGridCells / 1000);
    // After the bound is reached the model offers no more rows.
    EXPECT_FALSE(model->canFetchMore({}));

    // The database still reads after all that.
    EXPECT_EQ(patient->openTable(QStringLiteral("many"))->rowCount(), TableModel::FetchBatch);
}

TEST_F(SqliteHeavyViews, AReadThatRunsLongCanBeStopped)
{
    // A 60,000 ms limit keeps the time bound out of the way, so only the hook can end the
    // sorted_join read.
    m_settings.queryTimeLimitMs = 60'000;
    std::unique_ptr<Database> db;
    std::unique_ptr<TableModel> many;
    QStringList waitedFor;
    int ended = 0;
    std::optional<qx::Error> nested;
    OpenHooks hooks;
    // Called with the table's name while a read is still waiting. Returning false here stops that
    // read.
    hooks.queryWaiting = [&](const QString &table) {
        waitedFor << table;
        // Whatever runs meanwhile (the event loop of a progress dialog) does
        // not enter the busy connection: a view asking for rows gets none yet,
        // another table is refused.
        const int before = many->rowCount();
        // fetchMore on another model during the wait adds no rows, and opening another table fails
        // with a "still running" error, kept in nested.
        many->fetchMore({});
        EXPECT_EQ(many->rowCount(), before);
        nested = errorOf([&] { db->openTable(QStringLiteral("many")); });
        return false;
    };
    // Counts the ends of reported reads. It reaches 1 below, so a read that queryWaiting never
    // reported does not count.
    hooks.queryEnded = [&] { ++ended; };
    db = DatabaseOpener(m_settings).open(m_file, hooks);
    many = db->openTable(QStringLiteral("many"));
    // The quick read of many never calls queryWaiting.
    EXPECT_TRUE(waitedFor.isEmpty()) << "quick reads are not reported";

    const auto error = errorOf([&] { db->openTable(QStringLiteral("sorted_join")); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->message(),
              QStringLiteral("Cannot read the table \"sorted_join\" of \"%1\": reading was stopped.").arg(m_file));
    EXPECT_EQ(waitedFor, QStringList{QStringLiteral("sorted_join")});
    EXPECT_EQ(ended, 1);
    ASSERT_TRUE(nested);
    EXPECT_TRUE(nested->message().contains(QLatin1String("still running"))) << nested->message().toStdString();
    // Opening sorted_join again is stopped the same way, and the exception thrown is
    // QueryCancelled.
    EXPECT_THROW(db->openTable(QStringLiteral("sorted_join")), QueryCancelled);

    // Once the stopped read is over, the other model fetches its next batch as usual.
    many->fetchMore({});
    EXPECT_EQ(many->rowCount(), 2 * TableModel::FetchBatch);
}

// A file of 4096 'x' bytes, a missing path and a folder with a database name each fail with their
// path and a reason. error->file() returns that path, and the missing file is not created by the
// attempt.
TEST(SqliteFailures, FilesThatAreNoDatabaseAreReportedAndNothingIsCreated)
{
    QTemporaryDir dir;
    const QString junk = dir.filePath(QStringLiteral("junk.sdb"));
    {
        QFile file(junk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, 'x'));
    }
    const QString folder = dir.filePath(QStringLiteral("folder.sdb"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString missing = dir.filePath(QStringLiteral("missing.sdb"));

    struct Case {
        QString path;
        const char *reason;
    } cases[] = {
        {junk, "not a database"},
        {missing, "does not exist"},
        {folder, "not a regular file"},
    };
    DatabaseOpener opener;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto error = errorOf([&] { opener.open(c.path); });
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->message().contains(c.path)) << error->message().toStdString();
        EXPECT_TRUE(error->message().contains(QLatin1String(c.reason))) << error->message().toStdString();
        EXPECT_EQ(error->file(), c.path);
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// Without tables the viewer falls back to a table named like the file, which
// must be reported rather than shown as an empty grid.
TEST(SqliteFailures, ADatabaseWithoutTablesListsNone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.sdb"));
    // Setting user_version writes a valid SQLite file that has no tables.
    makeSqlite(path, {QStringLiteral("PRAGMA user_version = 7")});
    auto db = DatabaseOpener().open(path);
    EXPECT_TRUE(db->tableNames().isEmpty());
    // Opening a table named like the file fails, and the message carries that name in quotes.
    const auto error = errorOf([&] { db->openTable(QStringLiteral("empty.sdb")); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->message().contains(QStringLiteral("\"empty.sdb\""))) << error->message().toStdString();
}

// The WAL database is written first, and then its folder is made read-only. The opener must still
// read the logged row without changing the file or, for a non-root user, the folder's entries.
TEST(SqliteReadOnly, AWriteAheadLogDatabaseInAReadOnlyFolderOpens)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/wal.sdb");
    makeSqlite(path, {QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("CREATE TABLE w (v TEXT)"),
                      QStringLiteral("INSERT INTO w VALUES ('logged')")});
    const QByteArray before = checksumOf(path);
    // 0555 gives read and search to everyone and write to no one.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    // Files present before the open, compared afterwards to show nothing was added or left behind.
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    {
        auto model = DatabaseOpener().open(path)->openTable(QStringLiteral("w"));
        ASSERT_EQ(model->rowCount(), 1);
        EXPECT_EQ(model->data(model->index(0, 0)).toString(), QStringLiteral("logged"));
    }
    // Root may write to any folder, so only another user sees the folder
    // left exactly as it was.
    if (::geteuid() != 0)
        EXPECT_EQ(QDir(folder).entryList(QDir::Files), entries);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // The database file itself keeps its checksum after the read.
    EXPECT_EQ(checksumOf(path), before);
}

} // namespace
