/*
 * Exercises ClientDataSet against files in a temporary folder. Each cursor is given field
 * definitions and a file name, opened or created, filled through append, setValue and post, and
 * read back by moving over its records. The tests cover key numbering, index order, filters and
 * locate, the edit, cancel and delete cycle, and the refusal of values that do not fit. They also
 * cover cursors on one file sharing a table until the last one closes, damaged or foreign packets,
 * and saving a copy over an open file.
 */
#include "platform/core/Error.h"
#include "platform/core/SafeFile.h"
#include "platform/dataset/ClientDataSet.h"

#include "support/XmlLint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qx::dataset;

namespace {

// Field layout shared by several tests. The third value of a String entry is its size, which
// setValue enforces, as the Style case below shows.
const FieldDefs kFavorites = {{"ID", FieldType::AutoInc},      {"RecordType", FieldType::String, 1},
                              {"Name", FieldType::String, 50}, {"Path", FieldType::String, 200},
                              {"Comments", FieldType::Memo}};

class DataSetFiles : public ::testing::Test {
protected:
    // Each test gets a fresh fixture and so a fresh temporary folder, so no file exists until a
    // test writes it.
    QString path(const QString &AName) const { return QDir(FDir.path()).filePath(AName); }

    // Path is derived from the name, so "letter" gives "/docs/letter", which the locate calls rely
    // on. ID is left unset so the AutoInc field numbers the record.
    static void add(ClientDataSet &ADs, const QString &AType, const QString &AName)
    {
        ADs.append();
        ADs.setValue("RecordType", AType);
        ADs.setValue("Name", AName);
        ADs.setValue("Path", "/docs/" + AName);
        ADs.post();
    }

    // Lists the names in the current index and filter order. It moves the cursor, so tests call
    // first or last again before reading a single record.
    static QStringList names(ClientDataSet &ADs)
    {
        QStringList result;
        for (ADs.first(); !ADs.eof(); ADs.next())
            result << ADs.asString("Name");
        return result;
    }

    QTemporaryDir FDir;
};

TEST_F(DataSetFiles, RecordsAreKeyedSortedFilteredAndLocated)
{
    ClientDataSet ds;
    ds.setFieldDefs(kFavorites);
    ds.setFileName(path("Favorites.cds"));
    ds.openOrCreate();
    add(ds, "D", "letter");
    add(ds, "P", "beach");
    add(ds, "D", "Agenda");
    add(ds, "S", "budget");

    // With no index the records come back in append order. The fourth append got ID 4, so keys
    // start at 1 and go up by one.
    EXPECT_EQ(names(ds), (QStringList{"letter", "beach", "Agenda", "budget"}));
    ds.last();
    EXPECT_EQ(ds.value("ID"), QVariant(4));

    // Two sort keys separated by a semicolon, type first and then name: the two D records (Agenda,
    // letter), then P and S.
    ds.setIndexFieldNames("RecordType;Name");
    EXPECT_EQ(names(ds), (QStringList{"Agenda", "letter", "beach", "budget"}));

    // The filter text takes effect only once setFiltered(true) is called. Records of other types
    // then drop out of iteration and locate alike.
    ds.setFilter("[RecordType] = 'D'");
    ds.setFiltered(true);
    EXPECT_EQ(names(ds), (QStringList{"Agenda", "letter"}));
    EXPECT_TRUE(ds.locate("Path", {"/docs/letter"}));
    EXPECT_EQ(ds.asString("Name"), "letter");
    EXPECT_FALSE(ds.locate("Path", {"/docs/beach"})) << "outside the filter";
    EXPECT_EQ(ds.asString("Name"), "letter");

    // A new record takes its place in the index once posted.
    add(ds, "D", "Budget plan");
    // After posting, the cursor stays on the new record, and with the filter still on it is listed
    // between Agenda and letter.
    EXPECT_EQ(ds.asString("Name"), "Budget plan");
    EXPECT_EQ(names(ds), (QStringList{"Agenda", "Budget plan", "letter"}));

    // A doubled quote inside a literal stands for one quote, so this matches the name it's, which
    // no record has.
    ds.setFilter("[Name] = 'it''s'");
    EXPECT_EQ(ds.recordCount(), 0);
    // An expression with an or clause and a bare comparison is refused with qx::Error as soon as
    // setFilter is called.
    EXPECT_THROW(ds.setFilter("RecordType = 'D' or 1=1"), qx::Error);
}

TEST_F(DataSetFiles, EditCancelDeleteAndKeysAreNeverReused)
{
    ClientDataSet ds;
    ds.setFieldDefs(kFavorites);
    ds.setFileName(path("Favorites.cds"));
    ds.createDataSet();
    add(ds, "D", "a");
    add(ds, "D", "b");

    ds.first();
    ds.edit();
    ds.setValue("Name", "changed");
    // cancel discards the edit buffer, so the record reads as it did before edit.
    ds.cancel();
    EXPECT_EQ(ds.asString("Name"), "a");

    ds.edit();
    ds.setValue("Name", "kept");
    ds.next(); // moving on posts
    EXPECT_EQ(names(ds), (QStringList{"kept", "b"}));

    ds.last();
    // The last record holds ID 2. Deleting it shows below that the key is not handed out again,
    // even across close and open.
    ds.deleteRecord();
    ds.append();
    ds.setValue("Name", "pending");
    ds.close(); // a record never posted is dropped

    // Reopening reads what close wrote: the deleted record and the unposted one are both gone, yet
    // the next key is still 3.
    ds.open();
    EXPECT_EQ(names(ds), QStringList{"kept"});
    add(ds, "D", "c");
    EXPECT_EQ(ds.value("ID"), QVariant(3)) << "the deleted key 2 stays unused";
}

TEST_F(DataSetFiles, ValuesThatDoNotFitAreRefusedNamingTheField)
{
    ClientDataSet ds;
    ds.setFieldDefs({{"ID", FieldType::AutoInc}, {"Style", FieldType::String, 5}, {"Port", FieldType::SmallInt},
                     {"Notes", FieldType::Memo}});
    ds.createDataSet();
    ds.append();
    // Each case pairs a field with a value it can't hold: too long for size 5, outside the
    // SmallInt range, text or a fraction for a SmallInt, a control character in a memo, or a value
    // for the AutoInc key.
    const struct {
        const char *field;
        QVariant value;
    } refused[] = {
        {"Style", QStringLiteral("toolong")},
        {"Port", 70000},
        {"Port", QStringLiteral("x")},
        {"Port", 1.5},
        {"Notes", QStringLiteral("bell\x07")},
        {"ID", 5},
    };
    // Every refusal must be a qx::Error whose message names the field in double quotes, such as
    // "Port". A value that is accepted fails the test.
    for (const auto &r : refused) {
        SCOPED_TRACE(r.field);
        try {
            ds.setValue(r.field, r.value);
            ADD_FAILURE() << "accepted";
        } catch (const qx::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("\"%1\"").arg(r.field))) << e.message().toStdString();
        }
    }
    // Exactly five characters fit, and the text "110" is accepted for the SmallInt and stored as
    // the number 110.
    ds.setValue("Style", "fits!");
    ds.setValue("Port", "110");
    ds.post();
    EXPECT_EQ(ds.value("Style"), QVariant("fits!"));
    EXPECT_EQ(ds.value("Port"), QVariant(110));
    // After post the cursor has left the edit state, so setValue is refused even for a value that
    // would fit.
    EXPECT_THROW(ds.setValue("Style", "x"), qx::Error) << "not in edit state";
}

TEST_F(DataSetFiles, CursorsOnOneFileShareOneTableWrittenBackOnce)
{
    const QString file = path("Groups.cds");
    ClientDataSet main;
    main.setFieldDefs(kFavorites);
    main.setFileName(file);
    // openOrCreate on a missing file does not write it yet.
    main.openOrCreate();
    EXPECT_FALSE(QFileInfo::exists(file));

    {
        ClientDataSet dialog;
        dialog.setFieldDefs(kFavorites);
        // The second cursor spells the same path with "./" and still shares the first cursor's
        // table.
        dialog.setFileName(QDir(FDir.path()).filePath("./Groups.cds"));
        dialog.openOrCreate();
        add(dialog, "D", "from the dialog");
        dialog.close();
    }
    EXPECT_EQ(names(main), QStringList{"from the dialog"}) << "seen at once by the other cursor";
    EXPECT_FALSE(QFileInfo::exists(file)) << "written when the last cursor closes";

    // Closing the last cursor writes the table, and the packet must draw no complaint from the
    // xmllint helper.
    main.close();
    ASSERT_TRUE(QFileInfo::exists(file));
    const QByteArray written = qx::ReadWholeFile(file, 1 << 20);
    EXPECT_EQ(xmllintComplaint(written), QString());

    // Unchanged tables leave their file alone.
    QFile::setPermissions(file, QFile::ReadOwner);
    // The file is now read-only. A reopen and close that changed nothing must not throw and must
    // leave the bytes as written.
    main.open();
    EXPECT_NO_THROW(main.close());
    EXPECT_EQ(qx::ReadWholeFile(file, 1 << 20), written);
}

TEST_F(DataSetFiles, ADamagedOrForeignFileIsRefusedAndLeftAlone)
{
    const QString file = path("Favorites.cds");
    const QByteArray damaged = "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    qx::WriteFileAtomically(file, damaged);
    ClientDataSet ds;
    ds.setFieldDefs(kFavorites);
    ds.setFileName(file);
    try {
        ds.openOrCreate();
        ADD_FAILURE() << "opened";
    } catch (const qx::Error &e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(file)));
    }
    EXPECT_FALSE(ds.active());
    // close on a cursor that never opened is allowed, and the damaged file keeps its bytes.
    ds.close();
    EXPECT_EQ(qx::ReadWholeFile(file, 1 << 20), damaged);

    // A good packet of another table does not open against these fields.
    ClientDataSet other;
    // A valid packet whose fields differ from kFavorites, so opening ds against it fails.
    other.setFieldDefs({{"ID", FieldType::AutoInc}, {"Name", FieldType::String, 20}});
    other.setFileName(path("Groups.cds"));
    other.createDataSet();
    other.close();
    ds.setFileName(path("Groups.cds"));
    EXPECT_THROW(ds.open(), qx::Error);

    // Without declared fields a cursor takes the file's (a scratch copy).
    ClientDataSet scratch;
    // With no field definitions declared, loadFromFile takes the two fields written above.
    scratch.loadFromFile(path("Groups.cds"));
    EXPECT_EQ(scratch.fieldCount(), 2);
}

TEST_F(DataSetFiles, SavingACopyOverAnOpenFileUpdatesItsTable)
{
    ClientDataSet source;
    source.setFieldDefs(kFavorites);
    source.createDataSet();
    add(source, "P", "restored");

    ClientDataSet live;
    live.setFieldDefs(kFavorites);
    live.setFileName(path("Favorites.cds"));
    live.openOrCreate();
    // Saving to the file the live cursor has open replaces its table, and the live cursor sees the
    // new record at once.
    source.saveToFile(live.fileName());
    EXPECT_EQ(names(live), QStringList{"restored"});

    // Permissions set on the source apply to files it saves. 0600 must come out as read and write
    // for the owner only, checked through Qt's owner and user flags.
    source.setFilePermissions(0600);
    source.saveToFile(path("EMailCfg.cds"));
    EXPECT_EQ(QFileInfo(path("EMailCfg.cds")).permissions() & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

} // namespace
