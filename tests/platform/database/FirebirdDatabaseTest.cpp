/*
 * Runs the Firebird back end against a real database file that the suite builds once with the
 * isql-fb tool and afterwards only reads. SetUpTestSuite writes plain tables, a view and one table
 * per hostile name into a temporary folder. For each test, SetUp records the file's checksum and
 * points copyFolder at a fresh folder, and TearDown compares the checksum again. The opener reads
 * a private copy placed under copyFolder, and copies() lists that folder so tests can see the copy
 * made and removed.
 */
#include "DatabaseFixture.h"

#include "platform/database/DatabaseOpener.h"

#include "support/QtPrinters.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>

#include <sys/stat.h>

using namespace qx::database;
using namespace dbtest;

namespace {

// One throwaway Firebird database for the suite, made by the engine's own
// isql tool (with its own private lock folder), then only read.
class FirebirdDatabase : public ::testing::Test
{
protected:
    // Runs once before the suite's tests. The temporary folders are allocated on the heap so they
    // stay until TearDownTestSuite rather than vanishing when this function returns.
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        s_file = s_dir->filePath(QStringLiteral("data.fdb"));
        // The names t, br, kinds and names are unquoted, so Firebird stores them in upper case.
        // The tests therefore look for T, BR, KINDS and NAMES.
        QStringList script = {
            QStringLiteral("SET NAMES UTF8;"),
            QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA' DEFAULT CHARACTER SET UTF8;").arg(s_file),
            QStringLiteral("CREATE TABLE t (v VARCHAR(40));"),
            QStringLiteral("INSERT INTO t VALUES ('t');"),
            QStringLiteral("CREATE TABLE br (v VARCHAR(40));"),
            QStringLiteral("INSERT INTO br VALUES ('decoy');"),
            QStringLiteral("CREATE TABLE kinds (id INTEGER, name VARCHAR(20), notes BLOB SUB_TYPE TEXT, "
                           "data BLOB SUB_TYPE 0, price DOUBLE PRECISION, born DATE, stamp TIMESTAMP);"),
            QStringLiteral("INSERT INTO kinds VALUES (1, 'Ann', 'long notes', x'0001', 2.5, '2001-02-03', "
                           "'2001-02-03 04:05:06');"),
            QStringLiteral("CREATE VIEW names AS SELECT name FROM kinds;"),
        };
        // Each hostile name becomes a quoted table whose single row holds that name as a string
        // literal, using the fixture's doubling of quote characters.
        for (const QString &name : hostileNames()) {
            script << QStringLiteral("CREATE TABLE %1 (v VARCHAR(40));").arg(quoted(name))
                   << QStringLiteral("INSERT INTO %1 VALUES (%2);").arg(quoted(name), literal(name));
        }
        // The closing COMMIT makes the created tables and rows permanent before isql exits.
        script << QStringLiteral("COMMIT;");

        // FIREBIRD_LOCK is set only in isql's environment and points at a temporary folder of the
        // suite's own, which TearDownTestSuite deletes.
        s_lock = new QTemporaryDir;
        QProcess isql;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD_LOCK"), s_lock->path());
        isql.setProcessEnvironment(env);
        isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"),
                                               QStringLiteral("SYSDBA")});
        ASSERT_TRUE(isql.waitForStarted()) << "isql-fb (firebird3.0-utils) is needed";
        // The script goes in through standard input. Closing the write channel marks the end of
        // input so that isql can finish.
        isql.write(script.join(QLatin1Char('\n')).toUtf8() + '\n');
        isql.closeWriteChannel();
        // Allows up to 120000 ms, two minutes, for creating the database.
        ASSERT_TRUE(isql.waitForFinished(120000));
        ASSERT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString();
    }

    static void TearDownTestSuite()
    {
        delete s_dir;
        delete s_lock;
    }

    void SetUp() override
    {
        // The file is built once per suite, so each test first confirms it still exists.
        ASSERT_TRUE(QFileInfo::exists(s_file));
        m_checksum = checksumOf(s_file);
        // m_copies is new for each test object, so every test starts with an empty copy folder and
        // copies() sees only its own copy.
        m_settings.copyFolder = m_copies.path();
    }

    // Nothing a test does may change the user's file.
    void TearDown() override { EXPECT_EQ(checksumOf(s_file), m_checksum); }

    // Names in the copy folder, without . and .., so an empty list means no copy remains.
    QStringList copies() const
    {
        return QDir(m_copies.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    static inline QTemporaryDir *s_dir = nullptr;
    static inline QTemporaryDir *s_lock = nullptr;
    static inline QString s_file;
    QByteArray m_checksum;
    QTemporaryDir m_copies;
    DatabaseSettings m_settings;
};

TEST_F(FirebirdDatabase, ListsTablesAndShowsHostileNamesAsTheirOwnTables)
{
    // The hostile names keep their exact spelling while the unquoted ones come back in upper case.
    // tableNames() returns the whole list sorted.
    auto db = DatabaseOpener(m_settings).open(s_file);
    QStringList expected = hostileNames();
    expected << QStringLiteral("T") << QStringLiteral("BR") << QStringLiteral("KINDS") << QStringLiteral("NAMES");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(db->tableNames(), expected);

    for (const QString &name : hostileNames() + QStringList{QStringLiteral("T")}) {
        SCOPED_TRACE(name.toStdString());
        auto model = db->openTable(name);
        ASSERT_EQ(model->rowCount(), 1);
        // Table T holds the lower-case value 't'. Each hostile table holds its own name.
        EXPECT_EQ(model->data(model->index(0, 0)).toString(), name == QLatin1String("T") ? QStringLiteral("t") : name);
    }
}

// The columns of KINDS, in order. A BLOB of sub type TEXT is Memo, sub type 0 is Blob, and a
// binary value shows as the text (BLOB) instead of its bytes.
TEST_F(FirebirdDatabase, ColumnsCarryKindsAndValuesShowAsText)
{
    auto model = DatabaseOpener(m_settings).open(s_file)->openTable(QStringLiteral("KINDS"));
    const QList<FieldKind> kinds = {FieldKind::Integer, FieldKind::Text, FieldKind::Memo,   FieldKind::Blob,
                                    FieldKind::Float,   FieldKind::Date, FieldKind::DateTime};
    const QStringList values = {"1", "Ann", "long notes", "(BLOB)", "2.5", "2001-02-03", "2001-02-03 04:05:06"};
    ASSERT_EQ(model->columnCount(), kinds.size());
    ASSERT_EQ(model->rowCount(), 1);
    for (int i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(model->fieldKind(i), kinds[i]) << i;
        EXPECT_EQ(model->data(model->index(0, i)).toString(), values[i]) << i;
    }
}

// A threshold of 1 makes even this small file report its copy progress.
TEST_F(FirebirdDatabase, OpensAPrivateCopyWithProgressAndRemovesIt)
{
    m_settings.copyProgressThreshold = 1;
    QList<std::pair<qint64, qint64>> progress;
    OpenHooks hooks;
    hooks.progress = [&](qint64 done, qint64 total) { progress.append({done, total}); };
    {
        auto db = DatabaseOpener(m_settings).open(s_file, hooks);
        auto model = db->openTable(QStringLiteral("T"));
        // Destroying the database while a model from it lives leaves the copy in place: one
        // subfolder holding data.fdb. The model still reads its row.
        db.reset();
        ASSERT_EQ(copies().size(), 1);
        EXPECT_EQ(QDir(m_copies.filePath(copies().first())).entryList(QDir::Files), QStringList{"data.fdb"});
        EXPECT_EQ(model->rowCount(), 1);
    }
    // Once the model is gone at the end of the block, the copy folder is empty again.
    EXPECT_TRUE(copies().isEmpty());

    const qint64 size = QFileInfo(s_file).size();
    ASSERT_GE(progress.size(), 2);
    // Progress runs from (0, size) to (size, size) in non-decreasing pairs, where size is the
    // source file's size in the same unit as the progress values.
    EXPECT_EQ(progress.first(), std::make_pair(qint64(0), size));
    EXPECT_EQ(progress.last(), std::make_pair(size, size));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    // The engine's lock files went to a folder only this user may enter.
    const QByteArray lock = qgetenv("FIREBIRD_LOCK");
    // The variable is read from this test process, where the suite never set it; only its isql
    // child got one. So its presence shows the opener set it.
    ASSERT_FALSE(lock.isEmpty());
    struct stat st {};
    ASSERT_EQ(::stat(lock.constData(), &st), 0);
    // Only the permission bits are compared: all rights for the owner, none for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A small file under the usual threshold is copied without a word.
    progress.clear();
    // Back to the default threshold, so the same file is copied again with no progress calls.
    m_settings.copyProgressThreshold = DatabaseSettings().copyProgressThreshold;
    DatabaseOpener(m_settings).open(s_file, hooks);
    EXPECT_TRUE(progress.isEmpty());
}

// A copy with a .gdb name, placed in the copy folder, opens through the InterBase kind and shows
// the same tables.
TEST_F(FirebirdDatabase, AnInterBaseNameOpensOnTheSameEngine)
{
    const QString gdb = m_copies.filePath(QStringLiteral("old.gdb"));
    ASSERT_TRUE(QFile::copy(s_file, gdb));
    auto db = DatabaseOpener(m_settings).open(gdb);
    EXPECT_TRUE(db->tableNames().contains(QStringLiteral("KINDS")));
}

// 16384 bytes of 'z' under an .fdb name. The error must carry the user's path, never the path of
// the private copy, and no copy may stay behind.
TEST_F(FirebirdDatabase, ADamagedFileIsReportedUnderItsOwnName)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.fdb"));
    {
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(16384, 'z'));
    }
    const auto error = errorOf([&] { DatabaseOpener(m_settings).open(bad); });
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->message().startsWith(QStringLiteral("Cannot open the database \"") + bad + "\""))
        << error->message().toStdString();
    EXPECT_FALSE(error->message().contains(m_copies.path())) << error->message().toStdString();
    EXPECT_TRUE(copies().isEmpty());
}

} // namespace
