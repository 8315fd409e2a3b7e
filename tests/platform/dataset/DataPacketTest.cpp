/*
 * Tests the packet format behind the dataset files. writeDataPacket turns a TableContent (field
 * definitions, records and the next AutoInc value) into XML bytes, readDataPacket parses them
 * back, and conformFields reorders a table read from a file into an expected field layout. A round
 * trip must keep every field type, tell Null from empty, and keep the AutoInc counter. Damaged,
 * foreign or oversized input must be refused with a qx::Error naming the file. When expected
 * fields are given, the field list is compared before any record value is looked at.
 */
#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/dataset/DataPacket.h"

#include "support/XmlLint.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <limits>

using namespace qx::dataset;

namespace {

// One field of each FieldType, in the order the round-trip record fills them. Only Name has a
// size.
FieldDefs everyType()
{
    return {{"ID", FieldType::AutoInc},       {"Name", FieldType::String, 10}, {"Flag", FieldType::Boolean},
            {"Small", FieldType::SmallInt},    {"Int", FieldType::Integer},     {"Big", FieldType::LargeInt},
            {"Real", FieldType::Float},        {"When", FieldType::DateTime},   {"Notes", FieldType::Memo},
            {"Data", FieldType::Blob},         {"Picture", FieldType::Graphic}};
}

TEST(DataPacket, EveryTypeSurvivesAWriteAndARead)
{
    TableContent content;
    content.fields = everyType();
    content.nextAutoInc = 7;
    // Values at the edges of each type: markup characters and quotes in a string, the smallest
    // 16-bit and largest 32-bit integers, and a 64-bit value past the 32-bit range. Also 0.1,
    // which has no exact binary form, a UTC time with milliseconds, line breaks, a tab, characters
    // beyond Latin-1 and the basic plane, and binary bytes that include a zero byte.
    content.records << QVariantList{1,
                                    QStringLiteral("<a & \"b\">"),
                                    true,
                                    int(std::numeric_limits<qint16>::min()),
                                    std::numeric_limits<qint32>::max(),
                                    qlonglong(4278190080LL) * 1000,
                                    0.1,
                                    QDateTime(QDate(2024, 3, 5), QTime(9, 4, 7, 250), Qt::UTC),
                                    QStringLiteral("line 1\r\nline 2\ttab\n\u00e9\u4e2d\U0001F600"),
                                    QByteArray("\x00\x01\xff", 3),
                                    QByteArray("PNG")};
    // Null everywhere but the key; an empty string is not Null.
    content.records << QVariantList{2, QString(""), {}, {}, {}, {}, {}, {}, {}, {}, {}};

    // No xmllint complaint means the escaping of these values leaves well-formed XML.
    const QByteArray bytes = writeDataPacket(content);
    EXPECT_EQ(xmllintComplaint(bytes), QString());

    // Given no expected fields, the reader takes the packet's own field list, which must equal the
    // written one.
    const TableContent back = readDataPacket(bytes);
    EXPECT_EQ(back.fields, content.fields);
    EXPECT_EQ(back.nextAutoInc, 7);
    ASSERT_EQ(back.records.size(), 2);
    for (int i = 0; i < content.fields.size(); ++i) {
        SCOPED_TRACE(content.fields[i].name.toStdString());
        // The first record must come back equal field by field. For the second only nullness is
        // compared, since its values are empty QVariants.
        EXPECT_EQ(back.records[0][i], content.records[0][i]);
        EXPECT_EQ(back.records[1][i].isValid(), content.records[1][i].isValid());
    }
    // An empty string must come back as a valid empty QString, not as Null.
    EXPECT_EQ(back.records[1][1], QVariant(QString("")));
}

TEST(DataPacket, DamagedPacketsAreRefusedNamingTheFile)
{
    TableContent content;
    content.fields = {{"ID", FieldType::AutoInc}, {"Name", FieldType::String, 3}, {"N", FieldType::SmallInt}};
    content.records << QVariantList{1, QStringLiteral("abc"), 5};
    // The base packet the cases below edit by text replacement. Each replacement must match the
    // writer's own spelling, such as fieldtype="i2" for the SmallInt and WIDTH="3" for the string
    // size; otherwise the packet stays valid and the case fails as accepted.
    const QByteArray good = writeDataPacket(content);
    // Checked first so that each refusal below comes from its edit, not from the base packet.
    ASSERT_NO_THROW(readDataPacket(good));

    // Puts an internal document type declaring an entity before the root element.
    QByteArray entity = good;
    entity.replace("<DATAPACKET", "<!DOCTYPE DATAPACKET [<!ENTITY e \"x\">]><DATAPACKET");
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"empty", QByteArray()},
        {"not XML", QByteArray("Options\x00\x01", 9)},
        {"truncated", good.left(good.size() / 2)},
        {"trailing element", good + "<ROW/>"},
        {"document type", entity},
        {"external document type", QByteArray(good).replace("<DATAPACKET", "<!DOCTYPE DATAPACKET SYSTEM \"file:///etc/passwd\"><DATAPACKET")},
        {"other root", QByteArray("<?xml version=\"1.0\"?><TABLE/>")},
        {"no fields", QByteArray("<DATAPACKET><METADATA/><ROWDATA/></DATAPACKET>")},
        {"string too long", QByteArray(good).replace("Name=\"abc\"", "Name=\"abcd\"")},
        {"number out of range", QByteArray(good).replace("N=\"5\"", "N=\"40000\"")},
        {"not a number", QByteArray(good).replace("N=\"5\"", "N=\"five\"")},
        {"unknown type", QByteArray(good).replace("fieldtype=\"i2\"", "fieldtype=\"i3\"")},
        {"bad width", QByteArray(good).replace("WIDTH=\"3\"", "WIDTH=\"-1\"")},
        {"field twice", QByteArray(good).replace("attrname=\"N\"", "attrname=\"Name\"")},
        {"unknown element", QByteArray(good).replace("<ROWDATA>", "<ROWDATA><COL/>")},
        {"text in rows", QByteArray(good).replace("<ROWDATA>", "<ROWDATA>x")},
    };
    // Each case must throw, and both the message and e.file() must carry the name passed as the
    // second argument.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            readDataPacket(c.bytes, QStringLiteral("/data/Options.cds"));
            ADD_FAILURE() << "accepted";
        } catch (const qx::Error &e) {
            EXPECT_TRUE(e.message().contains(QStringLiteral("/data/Options.cds"))) << e.message().toStdString();
            EXPECT_EQ(e.file(), QStringLiteral("/data/Options.cds"));
        }
    }
}

// A packet of AFields integer fields F0, F1, ... and ARows copies of ARow.
QByteArray generatedPacket(int AFields, const QByteArray &ARow, qint64 ARows)
{
    // Every field is declared as i4 and the rows are pasted verbatim, so a row may carry
    // attributes no field declares.
    QByteArray bytes = "<?xml version=\"1.0\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
    for (int i = 0; i < AFields; ++i)
        bytes += "<FIELD attrname=\"F" + QByteArray::number(i) + "\" fieldtype=\"i4\"/>";
    bytes += "</FIELDS></METADATA><ROWDATA>\n";
    // repeated builds all ARows copies in memory, so the input grows with the row length times
    // ARows.
    bytes += ARow.repeated(ARows);
    return bytes + "</ROWDATA></DATAPACKET>\n";
}

// Each is refused in the time a look over its bytes takes: records and
// attributes are counted before the parse, values once the fields are known.
TEST(DataPacket, OversizedPacketsAreRefusedBeforeTheirRecordsAreRead)
{
    // One ROW with 200,000 distinct empty attributes, far past the bound the case below names.
    QByteArray wideRow = "<ROW";
    for (int i = 0; i < 200000; ++i)
        wideRow += " a" + QByteArray::number(i) + "=\"\"";
    wideRow += "/>";
    const struct {
        const char *what;
        QByteArray bytes;
        const char *reason;
    } cases[] = {
        {"1,024 fields of 200,000 empty records", generatedPacket(1024, "<ROW/>\n", 200000),
         "more than 8,000,000 values (200,000 records of 1,024 fields)"},
        {"a record of 200,000 attributes", generatedPacket(1, wideRow, 1), "more than 2,048 attributes"},
        {"one record too many", generatedPacket(1, "<ROW F0=\"1\"/>", qx::limits::MaxDataSetRecords + 1),
         "more than 1,000,000 records"},
    };
    // Each packet must be refused with a message that first names the file and then the bound it
    // crossed. The first case is 1,024 × 200,000 = 204,800,000 values, over 8,000,000 even though
    // every record is empty.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            readDataPacket(c.bytes, QStringLiteral("/data/Groups.cds"));
            ADD_FAILURE() << "accepted";
        } catch (const qx::Error &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot read \"/data/Groups.cds\""))) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QLatin1String(c.reason))) << e.message().toStdString();
        }
    }

    // A record at the bound still reads (its attributes are bookkeeping the
    // table has no field for).
    QByteArray fullRow = "<ROW F0=\"7\"";
    // F0 plus MaxDataSetAttributes − 1 more attributes makes exactly MaxDataSetAttributes, the
    // most a record may carry.
    for (int i = 1; i < qx::limits::MaxDataSetAttributes; ++i)
        fullRow += " b" + QByteArray::number(i) + "=\"\"";
    fullRow += "/>";
    // Only F0 is a declared field, so the record reads as the single value 7 and the other
    // attributes are dropped.
    const TableContent full = readDataPacket(generatedPacket(1, fullRow, 1));
    ASSERT_EQ(full.records.size(), 1);
    EXPECT_EQ(full.records[0], QVariantList{7});
}

// A table of known fields is checked before its records: a packet of other
// fields says so, whatever its records hold.
TEST(DataPacket, KnownFieldsAreCheckedBeforeTheRecords)
{
    // The packet declares F0, F1 and F2 and holds a non-number in F0. The error must be about F2,
    // which shows that the field check runs before any value is read.
    const FieldDefs expected = {{"F0", FieldType::Integer}, {"F1", FieldType::Integer}};
    const QByteArray other = generatedPacket(3, "<ROW F0=\"not a number\"/>", 1);
    try {
        readDataPacket(other, expected, QStringLiteral("/data/Groups.cds"));
        ADD_FAILURE() << "accepted";
    } catch (const qx::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("\"/data/Groups.cds\" does not hold the expected table: the field \"F2\" is "
                                              "not expected."));
    }

    // Values find their fields in any order; bookkeeping attributes are passed over.
    const QByteArray shuffled = generatedPacket(2, "<ROW RowState=\"4\" F1=\"2\" F0=\"1\"/><ROW F1=\"3\"/>", 1);
    // The expected order is F1, F0, so the first row gives {2, 1}. The second row lacks F0, which
    // reads as Null.
    const TableContent content = readDataPacket(shuffled, {expected[1], expected[0]}, QStringLiteral("/data/x.cds"));
    ASSERT_EQ(content.records.size(), 2);
    EXPECT_EQ(content.records[0], (QVariantList{2, 1}));
    EXPECT_EQ(content.records[1], (QVariantList{3, QVariant()}));
}

TEST(DataPacket, FieldsAreMatchedByNameTypeAndSize)
{
    // found lists the same three fields in the order Left, ID, Style.
    const FieldDefs expected = {{"ID", FieldType::AutoInc}, {"Style", FieldType::String, 25}, {"Left", FieldType::Integer}};
    TableContent found;
    found.fields = {expected[2], expected[0], expected[1]};
    found.records << QVariantList{100, 1, QStringLiteral("Air.Style")};
    // Each value moves to its field's place in the expected layout: {100, 1, "Air.Style"} becomes
    // {1, "Air.Style", 100}.
    const TableContent conformed = conformFields(expected, found, QStringLiteral("Options.cds"));
    EXPECT_EQ(conformed.fields, expected);
    EXPECT_EQ(conformed.records[0], (QVariantList{1, QStringLiteral("Air.Style"), 100}));

    const struct {
        const char *what;
        FieldDefs fields;
    } mismatches[] = {
        {"swapped types", {{"ID", FieldType::AutoInc}, {"Style", FieldType::Integer}, {"Left", FieldType::String, 25}}},
        {"other size", {{"ID", FieldType::AutoInc}, {"Style", FieldType::String, 24}, {"Left", FieldType::Integer}}},
        {"missing", {{"ID", FieldType::AutoInc}, {"Style", FieldType::String, 25}}},
        {"extra", {expected[0], expected[1], expected[2], {"More", FieldType::Boolean}}},
    };
    // A mismatch in type, in String size or in field count must throw. The TableContent is built
    // from fields, records and next AutoInc value, here with no records.
    for (const auto &m : mismatches) {
        SCOPED_TRACE(m.what);
        EXPECT_THROW(conformFields(expected, TableContent{m.fields, {}, 1}, QStringLiteral("Options.cds")), qx::Error);
    }
}

TEST(DataPacket, AFieldAddedLaterReadsAsNullFromAFileWithoutIt)
{
    // A file written before the field existed, and one written since.
    const FieldDefs old = {{"F0", FieldType::Integer}, {"F1", FieldType::Integer}};
    FieldDefs now = old;
    // The fourth value, true, marks Added as a field a file may lack; its size is 0.
    now.append({"Added", FieldType::Boolean, 0, true});
    // A packet holding only F0 and F1, read against now, gives Added as Null, and the result
    // carries the full expected field list.
    const TableContent before = readDataPacket(generatedPacket(2, "<ROW F0=\"1\" F1=\"2\"/>", 1), now, QStringLiteral("x.cds"));
    EXPECT_EQ(before.fields, now);
    ASSERT_EQ(before.records.size(), 1);
    EXPECT_EQ(before.records[0], (QVariantList{1, 2, QVariant()}));
    // A packet written with the new field keeps its value.
    const TableContent since = readDataPacket(writeDataPacket({now, {{1, 2, true}}, 1}), now, QStringLiteral("x.cds"));
    EXPECT_EQ(since.records[0], (QVariantList{1, 2, true}));

    // Only such a field may be missing, and it still has to have its type.
    EXPECT_THROW(readDataPacket(generatedPacket(1, "<ROW F0=\"1\"/>", 1), now, QStringLiteral("x.cds")), qx::Error);
    // Even a field a file may lack must match in type when the file has it.
    FieldDefs otherType = old;
    otherType.append({"Added", FieldType::Integer});
    EXPECT_THROW(conformFields(now, TableContent{otherType, {}, 1}, QStringLiteral("x.cds")), qx::Error);
}

} // namespace
