/*
 * Checks the text helpers: Windows-1252 conversion both ways, byte order mark detection with
 * encoding and decoding around it, rounding of halves to even, and string operations that take
 * 1-based positions and tolerate indexes out of range. Each test runs tables of edge inputs
 * against exact results.
 */
#include "platform/text/ByteOrderMark.h"
#include "platform/text/ClippedString.h"
#include "platform/text/Rounding.h"
#include "platform/text/Windows1252.h"

#include <gtest/gtest.h>

using namespace qx::text;

TEST(Windows1252, EveryByteSurvivesARoundTrip)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = fromWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(toWindows1252(text), all);
    // The five bytes with no Windows-1252 character decode to the code point of the same value,
    // which is what lets all 256 bytes round-trip.
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(text[b].unicode(), b) << b;
    EXPECT_EQ(text[0x80].unicode(), 0x20AC);
    EXPECT_EQ(text[0x9F].unicode(), 0x0178);
    EXPECT_EQ(text[0xE9].unicode(), 0x00E9);

    // Appended, with and without the bytes that differ from Latin-1.
    QString joined = QStringLiteral("x");
    // Appending keeps the existing text and decodes only the new bytes.
    appendWindows1252(joined, QByteArrayView("caf\xe9 "));
    appendWindows1252(joined, QByteArrayView("\x80\x9f"));
    EXPECT_EQ(joined, QStringLiteral(u"xcaf\u00e9 \u20ac\u0178"));
}

TEST(Windows1252, CharactersWithoutAByteBecomeQuestionMarks)
{
    // The literal is split because a hex escape takes every hex digit that follows it, and "\x80b"
    // would be one escape.
    EXPECT_EQ(toWindows1252(u"a\u20ACb\u4E2D\u0100"), QByteArray("a\x80" "b??"));
}

TEST(ByteOrderMark, DetectionAndWriting)
{
    // Each case gives the bytes, the encoding detected and the mark length; incomplete marks,
    // empty data and plain text count as Ansi with length 0, and bomFor must return that many
    // bytes.
    struct Case { QByteArray data; TextEncoding enc; int len; };
    const Case cases[] = {
        {QByteArray("\xEF\xBB\xBFx"), TextEncoding::Utf8, 3},
        {QByteArray("\xFF\xFEx\0", 4), TextEncoding::Utf16LE, 2},
        {QByteArray("\xFE\xFF\0x", 4), TextEncoding::Utf16BE, 2},
        {QByteArray("\xEF\xBB"), TextEncoding::Ansi, 0},
        {QByteArray("\xFF"), TextEncoding::Ansi, 0},
        {QByteArray(), TextEncoding::Ansi, 0},
        {QByteArray("abc"), TextEncoding::Ansi, 0},
    };
    for (const Case &c : cases) {
        const BomInfo info = detectBom(c.data);
        EXPECT_EQ(info.encoding, c.enc) << c.data.toHex().constData();
        EXPECT_EQ(info.length, c.len) << c.data.toHex().constData();
        EXPECT_EQ(bomFor(c.enc).size(), c.len);
    }
}

TEST(ByteOrderMark, EncodedTextReadsBackThroughItsMark)
{
    // Includes a character beyond the Basic Multilingual Plane, which UTF-16 stores as a surrogate
    // pair.
    const QString text = u"Gr\u00FC\u00DFe \u4E2D\U0001F600"_qs;
    for (TextEncoding enc : {TextEncoding::Utf8, TextEncoding::Utf16LE, TextEncoding::Utf16BE}) {
        const QByteArray bytes = bomFor(enc) + encodeText(text, enc);
        EXPECT_EQ(decodeWithBom(bytes), text);
    }
    // The size is passed because the data begins with a NUL byte.
    EXPECT_EQ(encodeText(u"A", TextEncoding::Utf16BE), QByteArray("\0A", 2));
    // Without a mark the bytes are read as Windows-1252.
    EXPECT_EQ(decodeWithBom(QByteArray("caf\xE9")), u"caf\u00E9"_qs);
}

TEST(ByteOrderMark, DocumentsWithoutAMarkAreUtf8OnlyWhenTheyAreValidUtf8)
{
    // Valid UTF-8 decodes as UTF-8; a single invalid sequence makes the whole document
    // Windows-1252; a mark overrides the guess.
    const std::pair<QByteArray, QString> cases[] = {
        {QByteArray("caf\xC3\xA9 \xE4\xB8\xAD"), u"caf\u00E9 \u4E2D"_qs},
        {QByteArray("caf\xE9 \x80"), u"caf\u00E9 \u20AC"_qs},       // ANSI
        {QByteArray("caf\xC3\xA9 \xE9"), u"caf\u00C3\u00A9 \u00E9"_qs}, // one stray byte: ANSI
        {QByteArray("\xED\xA0\x80"), u"\u00ED\u00A0\u20AC"_qs},         // an encoded surrogate is no UTF-8
        {QByteArray("plain"), u"plain"_qs},
        {QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9"), u"caf\u00E9"_qs},
        {QByteArray("\xFF\xFEh\0i\0", 6), u"hi"_qs},
    };
    for (const auto &[bytes, text] : cases)
        EXPECT_EQ(decodeGuessingUtf8(bytes), text) << bytes.toHex().constData();
}

TEST(Rounding, HalvesGoToEven)
{
    const std::pair<double, int> cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-0.5, 0},
                                            {-1.5, -2}, {2.4999, 2}, {2.5001, 3}, {10.5, 10}};
    for (auto [v, want] : cases)
        EXPECT_EQ(roundToInt(v), want) << v;
}

TEST(ClippedString, CopyDeleteInsertPosFrom)
{
    // Positions are 1-based, so (2, 3) gives "bcd"; a start below 1 is clamped to 1 without
    // shortening the count, so (-4, 2) still gives "ab".
    const QString s = QStringLiteral("abcdef");
    EXPECT_EQ(strCopy(s, 2, 3), "bcd");
    EXPECT_EQ(strCopy(s, 0, 2), "ab");
    EXPECT_EQ(strCopy(s, -4, 2), "ab");
    EXPECT_EQ(strCopy(s, 5, 100), "ef");
    EXPECT_EQ(strCopy(s, 7, 1), "");
    EXPECT_EQ(strCopy(s, 3, -1), "");

    struct Del { qsizetype index, count; const char *want; };
    // Deleting at index 0, past the end or with count 0 changes nothing; a count reaching past the
    // end is cut at the end.
    for (const Del &d : {Del{1, 2, "cdef"}, Del{5, 99, "abcd"}, Del{0, 2, "abcdef"},
                         Del{7, 1, "abcdef"}, Del{2, 0, "abcdef"}}) {
        QString t = s;
        strDelete(t, d.index, d.count);
        EXPECT_EQ(t, d.want) << d.index << "," << d.count;
    }

    struct Ins { qsizetype index; const char *want; };
    // Indexes up to 1 insert at the front and indexes past the end append.
    for (const Ins &i : {Ins{1, "XYabcdef"}, Ins{0, "XYabcdef"}, Ins{3, "abXYcdef"},
                         Ins{7, "abcdefXY"}, Ins{99, "abcdefXY"}}) {
        QString t = s;
        strInsert(QStringLiteral("XY"), t, i.index);
        EXPECT_EQ(t, i.want) << i.index;
    }

    const QString r = QStringLiteral("abcabc");
    // Results are 1-based positions with 0 for no match; the search starts at the given offset,
    // and offset 0 or an empty needle gives 0.
    EXPECT_EQ(strPosFrom("bc", r), 2);
    EXPECT_EQ(strPosFrom("bc", r, 3), 5);
    EXPECT_EQ(strPosFrom("bc", r, 6), 0);
    EXPECT_EQ(strPosFrom("bc", r, 0), 0);
    EXPECT_EQ(strPosFrom("", r, 1), 0);
    EXPECT_EQ(strPosFrom("x", r, 1), 0);
}
