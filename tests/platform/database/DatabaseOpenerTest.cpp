/*
 * Checks the opener's helpers and failure paths without any database server: connection lines
 * derived from a file's extension, identifier quoting, field kinds, the sign-on retry, and the
 * error text for files no back end can open. The sign-on tests replace the Access back end through
 * setBackend with a LockedBackend factory, so open() runs its retry against a fake that records
 * the connection lines of each attempt. Failures are caught with errorOf so their messages and
 * counts can be inspected instead of only expecting a throw.
 */
#include "DatabaseFixture.h"

#include "platform/database/DatabaseOpener.h"
#include "platform/database/SqlDatabase.h"

#include "support/QtPrinters.h"

#include <QFile>
#include <QTemporaryDir>

using namespace qx::database;
using namespace dbtest;

namespace {

// The kind and the lines are chosen by the extension alone, regardless of case: .SDB still picks
// SQLite and .Fdb picks Firebird, and any extension outside the list gives Other with only a
// Database line.
TEST(ConnectionParameters, LinesFollowTheExtension)
{
    // Only the Firebird password is set, yet the expected lines show it also sent for InterBase
    // files, always with the user SYSDBA.
    DatabaseSettings settings;
    settings.firebirdPassword = QStringLiteral("tutorials");
    const QString folder = QStringLiteral("/data/db");
    struct Case {
        QString name;
        DatabaseKind kind;
        QStringList lines;
    } cases[] = {
        {"a.mdb", DatabaseKind::Access, {"DriverID=MSAcc", "Database=/data/db/a.mdb"}},
        {"a.sql", DatabaseKind::MySql, {"DriverID=MySQL", "Server=localhost", "Database=/data/db/a.sql"}},
        {"a.SDB", DatabaseKind::Sqlite, {"DriverID=SQLite", "Database=/data/db/a.SDB"}},
        {"a.gdb", DatabaseKind::InterBase,
         {"DriverID=IB", "User_Name=SYSDBA", "Password=tutorials", "Database=/data/db/a.gdb"}},
        {"a.Fdb", DatabaseKind::Firebird,
         {"Database=/data/db/a.Fdb", "DriverID=FB", "User_Name=SYSDBA", "Password=tutorials", "CharacterSet=utf8"}},
        {"a.dbf", DatabaseKind::Other, {"Database=/data/db/a.dbf"}},
        {"a.xlsx", DatabaseKind::Other, {"Database=/data/db/a.xlsx"}},
        // Blanks belong to the name: trimming them would name another file.
        {" b .sdb", DatabaseKind::Sqlite, {"DriverID=SQLite", "Database=/data/db/ b .sdb"}},
    };
    // SCOPED_TRACE labels each failure with the case's file name, because the loop would otherwise
    // report every case from the same line.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // Joining folder and name with '/' gives the exact path that the Database line must carry,
        // blanks included.
        const ConnectionParameters p = connectionParametersFor(folder + QLatin1Char('/') + c.name, settings);
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.lines(), c.lines);
    }

    // A password set on the parameters afterwards is appended as the last line, after Database.
    // This is the form the sign-on retry sends.
    ConnectionParameters retry = connectionParametersFor(QStringLiteral("/data/db/a.mdb"), settings);
    retry.password = QStringLiteral("pw");
    EXPECT_EQ(retry.lines(), (QStringList{"DriverID=MSAcc", "Database=/data/db/a.mdb", "Password=pw"}));
}

// Quoting wraps the whole name and doubles only the style's own quote character. Under Standard a
// backtick passes through untouched, and under MySql a double quote does. Even the empty name gets
// its pair of quotes.
TEST(SqlText, IdentifiersAreQuotedWhole)
{
    struct Case {
        QString name;
        QuoteStyle style;
        QString quoted;
    } cases[] = {
        {"plain", QuoteStyle::Standard, "\"plain\""},
        {"a\"b", QuoteStyle::Standard, "\"a\"\"b\""},
        {"\"", QuoteStyle::Standard, "\"\"\"\""},
        {"x; DROP TABLE t", QuoteStyle::Standard, "\"x; DROP TABLE t\""},
        {"a`b", QuoteStyle::Standard, "\"a`b\""},
        {"a`b", QuoteStyle::MySql, "`a``b`"},
        {"a\"b", QuoteStyle::MySql, "`a\"b`"},
        {"", QuoteStyle::Standard, "\"\""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(quoteIdentifier(c.name, c.style), c.quoted) << c.name.toStdString();
}

// The declared type is consulted first, and the value's meta type settles what the declaration
// leaves open. With an empty declaration, bytes become Blob and a Double becomes Float. IMAGE
// gives Graphic while other binary names give Blob. Long text names give Memo and VARCHAR gives
// Text.
TEST(FieldKinds, DeclaredTypesDecideBeforeValueTypes)
{
    const QMetaType text(QMetaType::QString);
    const QMetaType bytes(QMetaType::QByteArray);
    struct Case {
        QString declared;
        QMetaType valueType;
        FieldKind kind;
    } cases[] = {
        {"IMAGE", bytes, FieldKind::Graphic},   {"longblob", bytes, FieldKind::Blob},
        {"BLOB", bytes, FieldKind::Blob},       {"varbinary(16)", bytes, FieldKind::Blob},
        {"TEXT", text, FieldKind::Memo},        {"mediumtext", text, FieldKind::Memo},
        {"MEMO", text, FieldKind::Memo},        {"VARCHAR(20)", text, FieldKind::Text},
        {"timestamp", text, FieldKind::DateTime}, {"DATE", text, FieldKind::Date},
        {"", bytes, FieldKind::Blob},           {"", QMetaType(QMetaType::Double), FieldKind::Float},
        {"NUMBER", QMetaType(QMetaType::LongLong), FieldKind::Integer},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fieldKindOf(c.declared, c.valueType), c.kind) << c.declared.toStdString();
}

// A back end that wants the password "open sesame" and counts its attempts.
struct LockedBackend {
    // Counts every call of the factory, whether or not it succeeds.
    int attempts = 0;
    // Keeps each attempt's connection lines so a test can see exactly what the retry sent.
    QList<QStringList> lines;

    // The returned lambda captures this, so the LockedBackend must outlive every opener it is
    // handed to, as it does in each test below.
    BackendFactory factory()
    {
        return [this](const ConnectionParameters &p, const DatabaseSettings &,
                      const OpenHooks &) -> std::unique_ptr<Database> {
            ++attempts;
            lines.append(p.lines());
            // Any other password, including none at all, throws PasswordRequired carrying the file
            // name. That is the exception the opener answers by calling signOn.
            if (p.password != QStringLiteral("open sesame"))
                throw PasswordRequired(QStringLiteral("Wrong password for ") + p.fileName, p.fileName);
            return std::make_unique<EmptyDatabase>(p.fileName);
        };
    }

    // The smallest Database that counts as opened: it has no tables, and openRows throws, since no
    // test reads rows from it.
    class EmptyDatabase : public Database
    {
    public:
        explicit EmptyDatabase(QString file) : m_file(std::move(file)) {}
        QString fileName() const override { return m_file; }
        QStringList tableNames() override { return {}; }
        std::unique_ptr<RowSource> openRows(const QString &) override { throw qx::Error(QStringLiteral("none")); }

    private:
        QString m_file;
    };
};

// One prompt, three outcomes. Cancel (nullopt) stops after the first attempt with neither a
// database nor an error. The right password opens on a second attempt. A wrong one fails that
// second attempt, and its error propagates. signOn is asked exactly once in each case.
TEST(SignOn, CancelEndsQuietlyAndOkTriesOnceMoreWithTheTypedPassword)
{
    const QString file = QStringLiteral("/data/locked.mdb");
    struct Case {
        std::optional<QString> typed;
        int attempts;
        bool opened;
        bool raises;
    } cases[] = {
        {std::nullopt, 1, false, false},
        {QStringLiteral("open sesame"), 2, true, false},
        {QStringLiteral("guess"), 2, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed.value_or(QStringLiteral("<cancel>")).toStdString());
        LockedBackend backend;
        DatabaseOpener opener;
        opener.setBackend(DatabaseKind::Access, backend.factory());
        QStringList asked;
        OpenHooks hooks;
        // The hook receives the file name and returns the typed password, or nullopt for cancel.
        hooks.signOn = [&](const QString &f) {
            asked.append(f);
            return c.typed;
        };
        std::unique_ptr<Database> db;
        const auto error = errorOf([&] { db = opener.open(file, hooks); });
        EXPECT_EQ(asked, QStringList{file});
        EXPECT_EQ(backend.attempts, c.attempts);
        EXPECT_EQ(bool(db), c.opened);
        EXPECT_EQ(bool(error), c.raises);
        // On the retry the typed password follows the usual Access lines as a Password line.
        if (c.attempts == 2)
            EXPECT_EQ(backend.lines.last(),
                      (QStringList{"DriverID=MSAcc", "Database=/data/locked.mdb", "Password=" + *c.typed}));
    }

    // Without anyone to ask, the refusal is the answer.
    LockedBackend backend;
    DatabaseOpener opener;
    opener.setBackend(DatabaseKind::Access, backend.factory());
    // open() without hooks lets the back end's PasswordRequired reach the caller.
    EXPECT_THROW(opener.open(file), PasswordRequired);
}

// Only PasswordRequired leads to signOn. A plain qx::Error from the back end propagates with no
// prompt.
TEST(SignOn, OtherFailuresAskForNoPassword)
{
    DatabaseOpener opener;
    opener.setBackend(DatabaseKind::Access, [](const ConnectionParameters &p, const DatabaseSettings &,
                                                const OpenHooks &) -> std::unique_ptr<Database> {
        throw qx::Error(QStringLiteral("damaged"), p.fileName);
    });
    bool asked = false;
    OpenHooks hooks;
    hooks.signOn = [&](const QString &) {
        asked = true;
        return std::optional<QString>(QStringLiteral("x"));
    };
    EXPECT_THROW(opener.open(QStringLiteral("/data/a.mdb"), hooks), qx::Error);
    EXPECT_FALSE(asked);
}

// Every message starts with "Cannot open the database" and the quoted path. It then holds a reason
// particular to the failure: no server, an unknown extension, no extension, a file that is no
// Access database, or a missing file.
TEST(OpenFailures, EachNamesTheFileAndWhy)
{
    QTemporaryDir dir;
    // 8192 bytes of 0x01 under an .mdb name give a file that exists but is no Access database.
    const QString notAccess = dir.filePath(QStringLiteral("notes.mdb"));
    {
        QFile file(notAccess);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, '\x01'));
    }
    struct Case {
        QString path;
        const char *reason;
    } cases[] = {
        // No server runs where the tests run.
        {dir.filePath(QStringLiteral("shop.sql")), "no MySQL server answers on localhost"},
        {dir.filePath(QStringLiteral("old.dbf")), "no database driver reads \".DBF\" files"},
        {dir.filePath(QStringLiteral("readme")), "no database driver reads files without an extension"},
        {notAccess, "no Access database"},
        {dir.filePath(QStringLiteral("missing.mdb")), "does not exist"},
    };
    // A default opener with its built-in back ends, unlike the sign-on tests that replace them.
    DatabaseOpener opener;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto error = errorOf([&] { opener.open(c.path); });
        ASSERT_TRUE(error);
        EXPECT_TRUE(error->message().startsWith(QStringLiteral("Cannot open the database \"") + c.path + "\""))
            << error->message().toStdString();
        EXPECT_TRUE(error->message().contains(QLatin1String(c.reason))) << error->message().toStdString();
    }
}

} // namespace
