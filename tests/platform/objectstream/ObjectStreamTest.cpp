/*
 * Tests the object stream codec, where ObjectWriter encodes Value and Record trees into tagged
 * bytes and ObjectReader parses them back. The cases pin the tag and width chosen for each value
 * and the layout of a whole record behind the "TPF0" signature, and check round trips for every
 * kind. Damaged input must give the exact error text and leave the reader at a fixed position, and
 * each read attempt on truncated or random bytes must advance. Value's typed accessors and the
 * writer's refusal of records it cannot represent are checked too.
 */
#include "platform/objectstream/ObjectReader.h"
#include "platform/objectstream/ObjectWriter.h"
#include "platform/objectstream/StreamError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace qx::objectstream;

namespace {

// Qt's fromHex skips characters that are not hex digits, which is what lets the space-separated
// byte strings below be written readably.
QByteArray hex(const char *spaced)
{
    return QByteArray::fromHex(spaced);
}

// Encodes a lone value with no record around it, so its tag and payload bytes can be compared
// directly.
QByteArray encode(const Value &v)
{
    ObjectWriter w;
    w.writeValue(v);
    return w.takeData();
}

// A record with a value of every kind, the way a state or element record
// mixes them.
Record everyKindRecord()
{
    // The values are chosen to push each encoding: an integer just outside 16 bits, the minimum
    // qint64, a subnormal double, the most negative double held as an extended, a 300-character
    // string, accented and CJK text, nested lists with a null entry, and binary data containing a
    // zero byte.
    Record r;
    r.className = u"TStateSaver"_qs;
    r.properties = {
        {u"SaveState.Author"_qs, Value::string(u"Ann"_qs)},
        {u"SaveState.Producer"_qs, Value::ident(u"pFMX"_qs)},
        {u"SaveState.Comments"_qs, Value::string(u"caf\u00E9 \u4E2D\u6587"_qs)},
        {u"SaveState.FontSize"_qs, Value::integer(-32769)},
        {u"SaveState.FontStyle"_qs, Value::set({u"fsBold"_qs, u"fsStrikeOut"_qs})},
        {u"SaveState.TextColorC"_qs, Value::color(0xFF123456)},
        {u"Flag"_qs, Value::boolean(true)},
        {u"Off"_qs, Value::boolean(false)},
        {u"Big"_qs, Value::integer(std::numeric_limits<qint64>::min())},
        {u"Nothing"_qs, Value()},
        {u"Nested"_qs, Value::list({Value::integer(1), Value::list({Value::string(u"x"_qs)}), Value()})},
        {u"SaveElement.Picture.Data"_qs, Value::binary(QByteArray("\x89PNG\0\x01", 6))},
        {u"Long"_qs, Value::string(QString(300, u'a'))},
        {u"Single"_qs, Value::single(-0.25f)},
        {u"Double"_qs, Value::real(1e-310)},
        {u"Extended"_qs, Value::extended(-1.7976931348623157e308)},
        {u"Currency"_qs, Value::currency(-12345)},
        {u"Date"_qs, Value::date(45000.5)},
    };
    return r;
}

// Each record is encoded whole, so concatenating two encodings gives a stream of two records.
QByteArray encode(const Record &r)
{
    ObjectWriter w;
    w.writeRecord(r);
    return w.takeData();
}

} // namespace

TEST(ObjectWriter, ValuesTakeTheTagTheFormatPrescribes)
{
    struct Case { Value value; QByteArray bytes; };
    // Integers take the narrowest tag that holds them. 127 and -128 take one byte after 02, 128
    // and -32768 take two after 03, 32768 and -32769 take four after 04, and 1 << 31 goes to tag
    // 13 with eight bytes. A colour of 0xFFFFFFFF is written like the one-byte integer, while
    // 0xFF000000 needs four bytes.
    const Case cases[] = {
        {Value::color(0xFF000000), hex("04 00 00 00 FF")},
        {Value::color(0xFFFFFFFF), hex("02 FF")},
        {Value::integer(0), hex("02 00")},
        {Value::integer(127), hex("02 7F")},
        {Value::integer(-128), hex("02 80")},
        {Value::integer(128), hex("03 80 00")},
        {Value::integer(-32768), hex("03 00 80")},
        {Value::integer(32768), hex("04 00 80 00 00")},
        {Value::integer(-32769), hex("04 FF 7F FF FF")},
        {Value::integer(qint64(1) << 31), hex("13 00 00 00 80 00 00 00 00")},
        {Value::string(u"Hi"_qs), hex("06 02 48 69")},
        {Value::string(u"\u00E9"_qs), hex("12 01 00 00 00 E9 00")},
        // Four characters, one accented: UTF-8 (5 bytes) beats UTF-16 (8).
        {Value::string(u"caf\u00E9"_qs), hex("14 05 00 00 00 63 61 66 C3 A9")},
        // Two CJK characters: six UTF-8 bytes are not below four UTF-16 bytes.
        {Value::string(u"\u4E2D\u6587"_qs), hex("12 02 00 00 00 2D 4E 87 65")},
        {Value::string(QString()), hex("12 00 00 00 00")},
        {Value::string(QString(255, u'a')), hex("06 FF") + QByteArray(255, 'a')},
        {Value::string(QString(300, u'a')), hex("0C 2C 01 00 00") + QByteArray(300, 'a')},
        {Value::boolean(false), hex("08")},
        {Value::boolean(true), hex("09")},
        {Value::ident(u"pFMX"_qs), hex("07 04") + "pFMX"},
        {Value::set({}), hex("0B 00")},
        {Value::set({u"fsBold"_qs, u"fsItalic"_qs}), hex("0B 06") + "fsBold" + hex("08") + "fsItalic" + hex("00")},
        {Value::binary(QByteArray("\x01\x02", 2)), hex("0A 02 00 00 00 01 02")},
        {Value(), hex("0D")},
        {Value::list({Value::integer(1), Value::string(u"a"_qs)}), hex("01 02 01 06 01 61 00")},
        {Value::single(1.5f), hex("0F 00 00 C0 3F")},
        {Value::real(1.5), hex("15 00 00 00 00 00 00 F8 3F")},
        {Value::extended(1.0), hex("05 00 00 00 00 00 00 00 80 FF 3F")},
        {Value::extended(-2.5), hex("05 00 00 00 00 00 00 00 A0 00 C0")},
        {Value::currency(12345), hex("10 39 30 00 00 00 00 00 00")},
        {Value::date(2.0), hex("11 00 00 00 00 00 00 00 40")},
    };
    // Each case runs both ways: the writer must produce exactly these bytes, and reading them must
    // return an equal value and consume every byte.
    for (const Case &c : cases) {
        EXPECT_EQ(encode(c.value).toHex(' '), c.bytes.toHex(' '));
        ObjectReader reader(c.bytes);
        EXPECT_EQ(reader.readValue(), c.value) << c.bytes.toHex(' ').constData();
        EXPECT_TRUE(reader.atEnd());
    }
}

TEST(ObjectWriter, ElementClassRecordIsPinned)
{
    ObjectWriter w;
    w.beginRecord(u"TElementClassSaver");
    w.writeString(u"ElementClass", u"TTextElement"_qs);
    w.endRecord();
    // The pinned layout sums to 5 + 18 + 2 + 12 + 2 + 12 + 2 = 53 bytes, and the reader must find
    // an empty object name in it.
    const QByteArray expected = hex("54 50 46 30 12") + "TElementClassSaver" + hex("00 0C") + "ElementClass"
                                + hex("06 0C") + "TTextElement" + hex("00 00");
    ASSERT_EQ(expected.size(), 53);
    EXPECT_EQ(w.data().toHex(' '), expected.toHex(' '));

    ObjectReader reader(w.data());
    const Record r = reader.readRecord();
    EXPECT_EQ(r.className, u"TElementClassSaver");
    EXPECT_TRUE(r.objectName.isEmpty());
    ASSERT_NE(r.find(u"ElementClass"), nullptr);
    EXPECT_EQ(r.find(u"ElementClass")->toString(), u"TTextElement");
    // find gives nullptr for a property the record does not have.
    EXPECT_EQ(r.find(u"Missing"), nullptr);
}

TEST(ObjectReader, EveryKindRoundTrips)
{
    Record second;
    second.className = u"TElementSaver"_qs;
    second.objectName = u"named"_qs;
    // The second record has an object name and no properties. Reading both back to back proves
    // each read stops exactly at its own record's end.
    const QByteArray bytes = encode(everyKindRecord()) + encode(second);

    ObjectReader reader(bytes);
    EXPECT_EQ(reader.readRecord(), everyKindRecord());
    EXPECT_EQ(reader.readRecord(), second);
    EXPECT_TRUE(reader.atEnd());
}

TEST(ObjectReader, ManyDistinctNamesEachReadBackAsWritten)
{
    // More names than the reader keeps decoded, each used twice.
    Record record;
    record.className = u"TElementSaver"_qs;
    // Each record holds 1200 properties, 600 distinct names each used twice, and the record is
    // encoded twice, so names recur long after many others. Every name must still read back
    // unchanged.
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 600; ++i)
            record.properties.push_back({u"P%1\u00E9"_qs.arg(i), Value::ident(u"v%1"_qs.arg(i % 7))});
    const QByteArray bytes = encode(record) + encode(record);
    ObjectReader reader(bytes);
    EXPECT_EQ(reader.readRecord(), record);
    EXPECT_EQ(reader.readRecord(), record);
}

TEST(ObjectReader, ExtendedValuesBeyondADoubleAndSpecialValues)
{
    const double tiny = std::numeric_limits<double>::denorm_min();
    // Signed zeros, the smallest subnormal, both infinities and pi must survive the extended form
    // exactly, sign bit included, while NaN only has to stay NaN.
    for (double v : {0.0, -0.0, tiny, -tiny, 1e300, HUGE_VAL, -HUGE_VAL, 3.141592653589793}) {
        ObjectReader reader(encode(Value::extended(v)));
        const double back = reader.readValue().toReal();
        EXPECT_EQ(back, v);
        EXPECT_EQ(std::signbit(back), std::signbit(v));
    }
    ObjectReader nan(encode(Value::extended(std::nan(""))));
    EXPECT_TRUE(std::isnan(nan.readValue().toReal()));

    struct Case { const char *bytes; double value; };
    // Extended values outside what a double holds are read as the nearest double result: too large
    // gives infinity and too small gives zero.
    const Case cases[] = {
        {"05 00 00 00 00 00 00 00 80 FE 7F", HUGE_VAL},  // largest finite extended
        {"05 00 00 00 00 00 00 00 80 01 00", 0.0},       // smallest normal extended
        {"05 00 00 00 00 00 00 00 C0 00 40", 3.0},
    };
    for (const Case &c : cases) {
        ObjectReader reader(hex(c.bytes));
        EXPECT_EQ(reader.readValue().toReal(), c.value) << c.bytes;
    }
}

TEST(ObjectReader, AnsiStringsUseWindows1252AndBadUtf8DoesNotFail)
{
    struct Case { const char *bytes; QString text; };
    // Short and long ANSI strings decode as Windows-1252, so 80 becomes the euro sign and the
    // unassigned 81 passes through as U+0081. A bad UTF-8 byte becomes U+FFFD while the bytes
    // around it are kept.
    const Case cases[] = {
        {"06 02 80 E9", u"\u20AC\u00E9"_qs},
        {"0C 03 00 00 00 41 9F 81", u"A\u0178\u0081"_qs},
        {"14 02 00 00 00 C3 28", u"\uFFFD("_qs},
        {"12 01 00 00 00 3D D8", u"\xD83D"_qs}, // a lone surrogate is kept as it is
    };
    for (const Case &c : cases) {
        ObjectReader reader(hex(c.bytes));
        EXPECT_EQ(reader.readValue().toString(), c.text) << c.bytes;
    }
}

TEST(ObjectReader, FlagsBytePrefixIsSkipped)
{
    // The body is a minimal record, class T holding one property A set to true. Each prefix starts
    // with a byte of F0 or above and carries a different number of further bytes, all of which the
    // reader must pass over before the class name.
    const QByteArray body = hex("01") + "T" + hex("00 01") + "A" + hex("09 00 00");
    for (const char *prefix : {"F0", "F2 02 05", "F6 03 00 01", "FF 04 01 00 00 00"}) {
        ObjectReader reader(hex("54 50 46 30") + hex(prefix) + body);
        const Record r = reader.readRecord();
        EXPECT_EQ(r.className, u"T") << prefix;
        ASSERT_EQ(r.properties.size(), 1u) << prefix;
        EXPECT_TRUE(r.properties[0].value.toBoolean());
        EXPECT_TRUE(reader.atEnd());
    }
}

TEST(ObjectReader, DamagedRecordsRaiseAndLeaveTheDocumentedPosition)
{
    const QByteArray sig = hex("54 50 46 30");
    const QByteArray head = sig + hex("01") + "T" + hex("00 01") + "P"; // a property value follows, at offset 9
    QByteArray deep = head;
    // The loop appends one more list opener than kMaxNesting allows. With the limit of 32 that the
    // message names, the last opener sits at offset 9 + 32 = 41, and the reader stops just after
    // it, at the end of the bytes.
    for (int i = 0; i <= ObjectReader::kMaxNesting; ++i)
        deep += hex("01");
    QByteArray wide = head + hex("01");
    // One list tag at offset 9 is followed by one more null item than kMaxListItems allows. Items
    // start at 10, so the item past 65536 lies at 10 + 65536 = 65546, where the reader is left.
    for (int i = 0; i <= ObjectReader::kMaxListItems; ++i)
        wide += hex("0D");

    struct Case { QByteArray bytes; QString message; qsizetype position; };
    // The position is where the reader stands after the throw. For a bad length it is past the
    // four length bytes, even though the message names the offset where they began, and for an
    // unknown tag it is just past the tag.
    const Case cases[] = {
        {QByteArray(), u"Invalid stream format"_qs, 0},
        {hex("54"), u"Invalid stream format"_qs, 1},
        {hex("54 50 46"), u"Invalid stream format"_qs, 3},
        {hex("54 50 46 31 00 00 00 00"), u"Invalid stream format"_qs, 4},
        {sig, u"Unexpected end of stream reading a class name (1 bytes needed, 0 left) at offset 4"_qs, 4},
        {sig + hex("05 41"), u"Unexpected end of stream reading a class name (5 bytes needed, 1 left) at offset 5"_qs, 5},
        {head + hex("0C FF FF FF 7F 41"), u"Unexpected end of stream reading a long string (2147483647 bytes needed, 1 left) at offset 14"_qs, 14},
        {head + hex("12 00 00 00 40"), u"Unexpected end of stream reading a wide string (2147483648 bytes needed, 0 left) at offset 14"_qs, 14},
        {head + hex("0A FF FF FF FF"), u"Invalid length -1 for a binary length at offset 10"_qs, 14},
        {head + hex("14 FE FF FF FF"), u"Invalid length -2 for a UTF-8 string length at offset 10"_qs, 14},
        {head + hex("16"), u"Unknown value type 22 at offset 9"_qs, 10},
        {head + hex("FF"), u"Unknown value type 255 at offset 9"_qs, 10},
        {head + hex("0E 00"), u"Unsupported value type vaCollection at offset 9"_qs, 10},
        {head + hex("00"), u"Unexpected end of list at offset 9"_qs, 10},
        {head + hex("0B 02") + "fs", u"Unexpected end of stream reading a set member (1 bytes needed, 0 left) at offset 13"_qs, 13},
        {head + hex("01 02 01"), u"Unexpected end of stream reading a list item (1 bytes needed, 0 left) at offset 12"_qs, 12},
        {head + hex("09"), u"Unexpected end of stream reading a property name (1 bytes needed, 0 left) at offset 10"_qs, 10},
        {head + hex("09 00 01"), u"Unexpected child object at offset 11"_qs, 12},
        {sig + hex("F2 06 00"), u"Invalid child position at offset 5"_qs, 6},
        {deep, u"Lists nested deeper than 32 levels at offset 41"_qs, deep.size()},
        {wide, u"More than 65536 list items at offset 65546"_qs, 65546},
    };
    for (const Case &c : cases) {
        ObjectReader reader(c.bytes);
        try {
            reader.readRecord();
            ADD_FAILURE() << "no error for " << c.bytes.left(40).toHex(' ').constData();
        } catch (const StreamError &e) {
            EXPECT_EQ(std::string(e.what()), c.message.toStdString());
        }
        EXPECT_EQ(reader.position(), c.position) << c.message.toStdString();
    }
}

TEST(ObjectReader, TruncationAtEveryOffsetRaisesAndAdvances)
{
    const QByteArray whole = encode(everyKindRecord());
    // Cutting the valid record at every length must always throw. The reader must end no further
    // than the cut and at least past whatever part of the four signature bytes is present.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        ObjectReader reader(whole.left(n));
        EXPECT_THROW(reader.readRecord(), StreamError) << n;
        EXPECT_GE(reader.position(), std::min<qsizetype>(n, 4)) << n;
        EXPECT_LE(reader.position(), n) << n;
    }
}

TEST(ObjectReader, GarbageNeverCrashesAndEveryAttemptAdvances)
{
    const QByteArray valid = encode(everyKindRecord());
    // The fixed seed makes the garbage identical on every run.
    std::mt19937 random(1234);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = valid;
        // Flip a few bytes of a valid record, or make up a record from noise.
        if (round % 2 == 0) {
            for (int i = 0; i < 3; ++i)
                bytes[random() % bytes.size()] = char(random());
        } else {
            bytes = "TPF0";
            for (int i = random() % 64; i > 0; --i)
                bytes += char(random());
        }
        ObjectReader reader(bytes);
        // Reading continues after each error until the end is reached. Every attempt, failed or
        // not, must move the position forward, which is what keeps this loop finite.
        while (!reader.atEnd()) {
            const qsizetype before = reader.position();
            try {
                reader.readRecord();
            } catch (const StreamError &) {
            }
            ASSERT_GT(reader.position(), before);
        }
    }
}

TEST(ObjectReader, StopsAtTheFirstBytesThatDoNotBeginARecord)
{
    Record a;
    a.className = u"TStateSaver"_qs;
    a.properties = {{u"SaveState.Version"_qs, Value::integer(1)}};
    Record b;
    b.className = u"TElementClassSaver"_qs;
    b.properties = {{u"ElementClass"_qs, Value::string(u"TTabElement"_qs)}};
    const QByteArray records = encode(a) + encode(b);

    for (const QByteArray &tail : {QByteArray("Line one\r\nTwo\r\n"), QByteArray("TP"), QByteArray()}) {
        ObjectReader reader(records + tail);
        std::vector<Record> read;
        // nextRecord yields records only while the bytes ahead start one. After the two records it
        // yields nothing for plain text, a partial signature or the end, leaving the position at
        // the last record's end.
        while (auto r = reader.nextRecord())
            read.push_back(*r);
        EXPECT_EQ(read, (std::vector<Record>{a, b}));
        EXPECT_EQ(reader.position(), records.size());
        EXPECT_FALSE(reader.atRecordStart());
        EXPECT_EQ(reader.atEnd(), tail.isEmpty());
    }
}

TEST(Value, TypedAccessRefusesValuesThatDoNotFit)
{
    // A colour accepts integers in the unsigned 32-bit range, so 0xFF000000 passes and 1 << 32
    // throws, and toInt32 refuses 1 << 31. Strings and idents do not stand in for each other, and
    // booleans do not count as numbers.
    EXPECT_EQ(Value::color(0xFFFFFFFF).toColor(), 0xFFFFFFFFu);
    EXPECT_EQ(Value::integer(0xFF000000LL).toColor(), 0xFF000000u);
    EXPECT_EQ(Value::integer(-5).toInt32(), -5);
    EXPECT_EQ(Value::integer(7).toReal(), 7.0);

    EXPECT_THROW(Value::string(u"1"_qs).toInteger(), StreamError);
    EXPECT_THROW(Value::ident(u"x"_qs).toString(), StreamError);
    EXPECT_THROW(Value::string(u"x"_qs).toIdent(), StreamError);
    EXPECT_THROW(Value::integer(1).toBoolean(), StreamError);
    EXPECT_THROW(Value().toSet(), StreamError);
    EXPECT_THROW(Value::string(u"x"_qs).toBinary(), StreamError);
    EXPECT_THROW(Value::boolean(true).toReal(), StreamError);
    EXPECT_THROW(Value::integer(qint64(1) << 31).toInt32(), StreamError);
    EXPECT_THROW(Value::integer(qint64(1) << 32).toColor(), StreamError);
    try {
        Value::string(u"1"_qs).toInteger();
    } catch (const StreamError &e) {
        // The message names both the kind that was asked for and the kind that was found.
        EXPECT_STREQ(e.what(), "Invalid property value: expected integer, found string");
    }
}

TEST(ObjectWriter, RefusesWhatWouldCorruptARecord)
{
    ObjectWriter w;
    // Writing a property with no record open, ending a record when none is open, nesting a record,
    // giving an empty property name or including an empty set member all throw.
    EXPECT_THROW(w.writeInteger(u"Outside", 1), StreamError);
    EXPECT_THROW(w.endRecord(), StreamError);
    w.beginRecord(u"T");
    EXPECT_THROW(w.beginRecord(u"T"), StreamError);
    EXPECT_THROW(w.writeInteger(u"", 1), StreamError);
    EXPECT_THROW(w.writeSet(u"S", {u"fsBold"_qs, QString()}), StreamError);
    w.endRecord();
    // A class name's length byte of F0 or above would read as a flags byte.
    EXPECT_THROW(w.beginRecord(QString(240, u'C')), StreamError);
    // 239 characters is the longest class name accepted.
    w.beginRecord(QString(239, u'C'));
    w.endRecord();
}

TEST(ObjectWriter, LongNamesAreCutAtACharacterBoundary)
{
    ObjectWriter w;
    // The 200-character object name is cut to 127 whole characters rather than splitting one, and
    // the 300-character property name is cut to 255.
    w.beginRecord(u"T", QString(200, u'\u00E9'));
    w.writeInteger(QString(300, u'n'), 1);
    w.endRecord();
    ObjectReader reader(w.data());
    const Record r = reader.readRecord();
    EXPECT_EQ(r.objectName, QString(127, u'\u00E9'));
    ASSERT_EQ(r.properties.size(), 1u);
    EXPECT_EQ(r.properties[0].name, QString(255, u'n'));
}
