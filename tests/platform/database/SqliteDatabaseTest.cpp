#include "DatabaseFixture.h"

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

class SqliteDatabase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("data.sdb"));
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
        makeSqlite(m_file, sql);
        m_checksum = checksumOf(m_file);
    }

    // Nothing a test does may change the user's file.
    void TearDown() override { EXPECT_EQ(checksumOf(m_file), m_checksum); }

    std::unique_ptr<Database> open() { return m_opener.open(m_file); }

    QTemporaryDir m_dir;
    QString m_file;
    QByteArray m_checksum;
    DatabaseOpener m_opener;
};

TEST_F(SqliteDatabase, ListsTablesAndViewsButNoSystemTables)
{
    QStringList expected = hostileNames();
    expected << QStringLiteral("t") << QStringLiteral("br") << QStringLiteral("b") << QStringLiteral("kinds")
             << QStringLiteral("names") << QStringLiteral("many");
    std::sort(expected.begin(), expected.end());
    // AUTOINCREMENT made sqlite_sequence, which stays out.
    EXPECT_EQ(open()->tableNames(), expected);
}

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

TEST_F(SqliteDatabase, ColumnsCarryKindsAndValuesShowAsText)
{
    auto model = open()->openTable(QStringLiteral("kinds"));
    const QList<FieldKind> kinds = {FieldKind::Integer, FieldKind::Text,  FieldKind::Memo, FieldKind::Graphic,
                                    FieldKind::Blob,    FieldKind::Float, FieldKind::Date};
    ASSERT_EQ(model->columnCount(), kinds.size());
    for (int i = 0; i < kinds.size(); ++i)
        EXPECT_EQ(model->fieldKind(i), kinds[i]) << i;
    EXPECT_EQ(model->headerData(3, Qt::Horizontal).toString(), QStringLiteral("photo"));

    const QStringList first = {"1", "Ann", "long notes", "(GRAPHIC)", "(BLOB)", "2.5", "2001-02-03"};
    ASSERT_EQ(model->rowCount(), 2);
    for (int i = 0; i < first.size(); ++i) {
        EXPECT_EQ(model->data(model->index(0, i)).toString(), first[i]) << i;
        EXPECT_EQ(model->data(model->index(1, i)).toString(), i == 0 ? QStringLiteral("2") : QString()) << i;
    }
    EXPECT_FALSE(model->flags(model->index(0, 1)) & Qt::ItemIsEditable);
}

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

TEST_F(SqliteDatabase, ATableModelOutlivesItsDatabase)
{
    auto db = open();
    auto model = db->openTable(QStringLiteral("many"));
    db.reset();
    model->fetchAll();
    EXPECT_EQ(model->rowCount(), 1000);
}

TEST_F(SqliteDatabase, AMissingTableIsReportedWithFileAndTable)
{
    auto db = open();
    const auto error = errorOf([&] { db->openTable(QStringLiteral("nope")); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->message().contains(QStringLiteral("\"nope\""))) << error->message().toStdString();
    EXPECT_TRUE(error->message().contains(m_file)) << error->message().toStdString();
}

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
    makeSqlite(path, {QStringLiteral("PRAGMA user_version = 7")});
    auto db = DatabaseOpener().open(path);
    EXPECT_TRUE(db->tableNames().isEmpty());
    const auto error = errorOf([&] { db->openTable(QStringLiteral("empty.sdb")); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->message().contains(QStringLiteral("\"empty.sdb\""))) << error->message().toStdString();
}

TEST(SqliteReadOnly, AWriteAheadLogDatabaseInAReadOnlyFolderOpens)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString path = folder + QStringLiteral("/wal.sdb");
    makeSqlite(path, {QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("CREATE TABLE w (v TEXT)"),
                      QStringLiteral("INSERT INTO w VALUES ('logged')")});
    const QByteArray before = checksumOf(path);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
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
    EXPECT_EQ(checksumOf(path), before);
}

} // namespace
