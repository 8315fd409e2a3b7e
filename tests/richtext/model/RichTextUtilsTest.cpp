/*
 * Table-driven checks of the free helpers in RichTextUtils: colour to HTML text, Base64 of a
 * stream or of one group, path separators, one-based character access, substring search after an
 * offset and within trimmed text, exact font comparison and bitmap copying. Each case passes fixed
 * input, compares the result, and prints the input when it fails.
 */
#include "richtext/model/RichTextUtils.h"

#include "support/ElementDump.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace qx::richtext;

TEST(RichTextUtils, AlphaColorToHTMLDropsAlphaAndWritesUpperCaseHex)
{
    // The alpha byte is dropped and the other 24 bits are written as six upper-case hex digits
    // after '#'.
    const struct {
        TAlphaColor Color;
        const char *Html;
    } cases[] = {
        {0xFFFF0000u, "#FF0000"}, {0x00000000u, "#000000"}, {0x80ABCDEFu, "#ABCDEF"},
        {0xFF0000FFu, "#0000FF"}, {0x00010203u, "#010203"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AlphaColorToHTML(c.Color), QString::fromLatin1(c.Html)) << std::hex << c.Color;
}

TEST(RichTextUtils, StreamToBase64PadsPartialGroupsAndReadsFromTheStart)
{
    // Standard Base64: a last group of 1 byte gets two '=', a group of 2 bytes gets one, and empty
    // input gives an empty string.
    const struct {
        QByteArray Bytes;
        const char *Base64;
    } cases[] = {
        {QByteArray(), ""},
        {QByteArray("\xFF", 1), "/w=="},
        {QByteArray("\xFB\xF0", 2), "+/A="},
        {QByteArray("Man", 3), "TWFu"},
        {QByteArray("Many hands make light work.", 27),
         "TWFueSBoYW5kcyBtYWtlIGxpZ2h0IHdvcmsu"},
    };
    for (const auto &c : cases) {
        QByteArray data = c.Bytes;
        QBuffer stream(&data);
        stream.open(QIODevice::ReadOnly);
        stream.seek(stream.size()); // the whole stream counts, wherever it stands
        EXPECT_EQ(StreamToBase64(stream), QString::fromLatin1(c.Base64)) << c.Bytes.toHex().data();
    }
}

TEST(RichTextUtils, EncodeBase64GroupAppendsOneGroup)
{
    const unsigned char bytes[] = {'M', 'a', 'n'};
    QString out = QStringLiteral(">");
    // Each call appends four characters for the first ACount bytes, padding with '=' up to four.
    EncodeBase64Group(bytes, 1, out);
    EncodeBase64Group(bytes, 2, out);
    EncodeBase64Group(bytes, 3, out);
    EXPECT_EQ(out, QStringLiteral(">TQ==TWE=TWFu"));
}

TEST(RichTextUtils, AppendPathSeparatorAcceptsEitherSeparator)
{
    const struct {
        const char *In, *Out;
    } cases[] = {
        {"", ""}, {"docs", "docs/"}, {"docs/", "docs/"}, {"docs\\", "docs\\"}, {"/", "/"},
    };
    // A '/' is added only when the string is not empty and does not already end in either
    // separator.
    for (const auto &c : cases)
        EXPECT_EQ(AppendPathSeparator(QString::fromLatin1(c.In)), QString::fromLatin1(c.Out)) << c.In;
}

TEST(RichTextUtils, CharAtAndCopyCharAtAreOneBasedAndClipped)
{
    const QString s = QStringLiteral("abc");
    // An index outside 1 to the length gives QChar(0) and an empty string.
    for (int index : {-1, 0, 4}) {
        EXPECT_EQ(CharAt(s, index), QChar(0)) << index;
        EXPECT_TRUE(CopyCharAt(s, index).isEmpty()) << index;
    }
    EXPECT_EQ(CharAt(s, 1), QChar('a'));
    EXPECT_EQ(CharAt(s, 3), QChar('c'));
    EXPECT_EQ(CopyCharAt(s, 2), QStringLiteral("b"));
}

TEST(RichTextUtils, PosFromSearchesAfterTheOffsetAndAnswersWholeStringPositions)
{
    // Gives a one-based position in the whole string, or 0 when not found. The search starts after
    // Offset characters, so offset 3 still finds "lo" at 4, while offset 4 skips it and finds 10.
    // An empty Sub gives 0, and a negative offset counts as 0.
    const struct {
        const char *Sub, *S;
        int Offset;
        bool MatchCase;
        int Expected;
    } cases[] = {
        {"lo", "hello hello", 0, true, 4},
        {"lo", "hello hello", 3, true, 4},   // "lo" starts right after the offset
        {"lo", "hello hello", 4, true, 10},  // the first one is skipped
        {"LO", "hello hello", 0, true, 0},
        {"LO", "hello hello", 0, false, 4},
        {"lo", "HELLO", 0, false, 4},
        {"lo", "hello", 5, true, 0},         // nothing left after the offset
        {"lo", "hello", 9, true, 0},
        {"", "hello", 0, true, 0},
        {"h", "hello", -3, true, 1},         // a negative offset skips nothing
    };
    for (const auto &c : cases)
        EXPECT_EQ(PosFrom(QString::fromLatin1(c.Sub), QString::fromLatin1(c.S), c.Offset, c.MatchCase),
                  c.Expected)
            << c.Sub << " in " << c.S << " after " << c.Offset;
}

TEST(RichTextUtils, PosFromKeepsPositionsWhereUpperCaseWouldGrow)
{
    // U+00DF has a two-letter upper case; the search must not shift positions.
    EXPECT_EQ(PosFrom(QStringLiteral("x"), QStringLiteral("\u00DF\u00DFx"), 0, false), 3);
}

TEST(RichTextUtils, PosInTrimmedCountsInTheUntrimmedString)
{
    // Searches the trimmed string and adds the count of leading whitespace. "  ab cd  " trims to
    // "ab cd", whose blank is at 3, plus 2 leading gives 5. When Sub is absent, the result is the
    // leading count alone: 2 for "  abcd  ", 0 for "abcd", and 4 for an all-blank string.
    const struct {
        const char *Sub, *S;
        int Expected;
    } cases[] = {
        {" ", "  ab cd  ", 5}, // the inner blank, not the leading ones
        {" ", "ab cd", 3},
        {" ", "  abcd  ", 2},  // absent once trimmed: the leading count
        {" ", "abcd", 0},
        {"cd", "\t\ncd", 3},
        {"x", "    ", 4},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PosInTrimmed(QString::fromLatin1(c.Sub), QString::fromLatin1(c.S)), c.Expected)
            << '"' << c.S << '"';
}

TEST(RichTextUtils, SameFontComparesExactly)
{
    // Family is compared with case, size as an exact float, and style flags exactly.
    TFont a;
    a.Family = QStringLiteral("Arial");
    a.Size = 12.0f;
    a.Style = fsBold;
    TFont b = a;
    EXPECT_TRUE(SameFont(a, b));
    b.Family = QStringLiteral("arial");
    EXPECT_FALSE(SameFont(a, b));
    b = a;
    b.Size = 12.000001f;
    EXPECT_FALSE(SameFont(a, b));
    b = a;
    b.Style |= fsItalic;
    EXPECT_FALSE(SameFont(a, b));
}

TEST(RichTextUtils, CopyBitmapMakesAnIndependentCopy)
{
    QImage source(3, 2, QImage::Format_ARGB32);
    source.fill(Qt::blue);
    QImage target;
    // Refilling the source after the copy must leave the target blue.
    CopyBitmap(source, target);
    source.fill(Qt::green);
    ASSERT_EQ(target.size(), QSize(3, 2));
    EXPECT_EQ(target.pixelColor(1, 1), QColor(Qt::blue));
}
