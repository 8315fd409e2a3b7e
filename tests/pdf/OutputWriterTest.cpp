// The output writer: number, colour and string forms, operator lines,
// placeholder replacement, content streams and compression, dates.
#include "pdf/writer/PDFGraphicsLibOutputWriter.h"

#include <QLocale>

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>

using namespace qx::pdf;

namespace {

// uncompress needs the output capacity up front, so the buffer is sized at twenty times the input
// plus 64, which is ample for the small streams used here. On any zlib error it returns a marker
// text that no expectation matches.
QByteArray Inflate(const QByteArray &AData)
{
    QByteArray out(static_cast<qsizetype>(AData.size()) * 20 + 64, Qt::Uninitialized);
    // The size is passed in as the capacity and comes back as the number of bytes actually
    // produced, which is what the buffer is truncated to.
    uLongf size = static_cast<uLongf>(out.size());
    if (uncompress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(AData.data()),
                   static_cast<uLong>(AData.size()))
        != Z_OK)
        return "<inflate failed>";
    out.truncate(static_cast<qsizetype>(size));
    return out;
}

// A writer whose current stream is open, as the document writer leaves it.
struct WriterWithStream {
    TQxPDFGraphicsLibOutputWriter writer;
    // The writer needs an open stream before anything is written: the placeholder test shows that
    // writes made without one are lost.
    WriterWithStream() { writer.StartNewStream(); }
    QByteArray Bytes() const { return writer.Stream()->Bytes(); }
};

} // namespace

TEST(OutputWriter, NumbersHaveAtMostTwoDecimalsAndNoLocale)
{
    const struct {
        double value;
        const char *text;
    } cases[] = {
        {0, "0"},           {2, "2"},          {612, "612"},      {0.5, "0.5"},
        {0.125, "0.13"},    {-0.125, "-0.12"}, {-1.234, "-1.23"}, {1.0 / 3, "0.33"},
        {192.0 / 255, "0.75"}, {-0.007, "-0.01"},  {-0.0, "0"},    {-1, "-1"},   {-10, "-10"}, {-0.5, "-0.5"},
        {std::numeric_limits<double>::quiet_NaN(), "0"}, {841.999, "842"}, {10.05, "10.05"},
    };
    const QLocale previous;
    // German uses a decimal comma, so this default would expose any formatting that follows the
    // locale; EXPECT keeps running after a failure, so the previous default is still restored.
    QLocale::setDefault(QLocale(QLocale::German));
    for (const auto &c : cases)
        EXPECT_EQ(TQxPDFGraphicsLibOutputWriter::ConvertFloatToString(c.value), QString::fromLatin1(c.text))
            << c.value;
    QLocale::setDefault(previous);
}

TEST(OutputWriter, ColoursAreChannelsOver255WithoutAlpha)
{
    const struct {
        TAlphaColor color;
        const char *text;
    } cases[] = {
        {0xFF0000FF, "0 0 1"},
        {0xFFC0C0C0, "0.75 0.75 0.75"},
        {0xFF808080, "0.5 0.5 0.5"},
        {0x80FF0000, "1 0 0"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TQxPDFGraphicsLibOutputWriter::ConvertColorToString(c.color), QString::fromLatin1(c.text));
}

TEST(OutputWriter, EachOperatorWritesOneLine)
{
    using W = TQxPDFGraphicsLibOutputWriter;
    // Among the cases: WriteRectangle takes two corners, (10,20) and (110,70), and writes the
    // origin with width 100 and height 50; font sizes are rounded to a whole number with halves
    // going to the even one (10.5 gives 10, 11.5 gives 12); gskNone writes the same empty dash as
    // gskSolid; and AddText escapes parentheses, the backslash, tab and newline.
    const struct {
        std::function<void(W &)> write;
        const char *line;
    } cases[] = {
        {[](W &w) { w.BeginText(); }, "BT"},
        {[](W &w) { w.EndText(); }, "ET"},
        {[](W &w) { w.MoveTextTo({10, 20.5f}); }, "10 20.5 Td"},
        {[](W &w) { w.MoveTo({1, 2}); }, "1 2 m"},
        {[](W &w) { w.LineTo({3, 4}); }, "3 4 l"},
        {[](W &w) { w.CurveTo(1, 2, 3, 4, 5, 6); }, "1 2 3 4 5 6 c"},
        {[](W &w) { w.CurveTo2(1, 2, 3, 4); }, "1 2 3 4 v"},
        {[](W &w) { w.WriteMatrix(1, 0, 0, 1, 10, 20); }, "1 0 0 1 10 20 cm"},
        {[](W &w) { w.WriteMatrix(TPointF{5, 6}, TSizeF{100, 50}); }, "100 0 0 50 5 6 cm"},
        {[](W &w) { w.WriteRectangle({10, 20, 110, 70}); }, "10 20 100 50 re"},
        {[](W &w) { w.WriteFillColor(0xFFFF0000); }, "1 0 0 rg"},
        {[](W &w) { w.FontColor = 0xFF0000FF; w.WriteFontColor(); }, "0 0 1 rg"},
        {[](W &w) { w.WriteStrokeColor(0xFF808080); }, "0.5 0.5 0.5 RG"},
        {[](W &w) { w.WriteStrokeWidth(0.75); }, "0.75 w"},
        {[](W &w) { w.WriteStrokeKind(gskDash); }, "[4] 1 d"},
        {[](W &w) { w.WriteStrokeKind(gskDot); }, "[2] 1 d"},
        {[](W &w) { w.WriteStrokeKind(gskDashDot); }, "[4 2 2 2] 2 d"},
        {[](W &w) { w.WriteStrokeKind(gskDashDotDot); }, "[4 2 1 2 1 2] 2 d"},
        {[](W &w) { w.WriteStrokeKind(gskSolid); }, "[] 0 d"},
        {[](W &w) { w.WriteStrokeKind(gskNone); }, "[] 0 d"},
        {[](W &w) { w.FontRefName = "/FT0"; w.FontSize = 10.5f; w.WriteFont(); }, "/FT0 10 Tf"},
        {[](W &w) { w.FontRefName = "/FT0"; w.FontSize = 11.5f; w.WriteFont(); }, "/FT0 12 Tf"},
        {[](W &w) { w.FontLeading = 12; w.WriteFontLeading(); }, "12 TL"},
        {[](W &w) { w.MoveTextToNextLine(); }, "T*"},
        {[](W &w) { w.WriteTextMatrix(1, 0, 0, 1, 72, 700); }, "1 0 0 1 72 700 Tm"},
        {[](W &w) { w.AddText(QStringLiteral("a(b)\\c")); }, "(a\\(b\\)\\\\c) Tj"},
        {[](W &w) { w.AddText(QStringLiteral("x\ty\n")); }, "(x\\ty\\n) Tj"},
    };
    // A fresh writer for each case means the stream holds only that operator and its CRLF.
    for (const auto &c : cases) {
        WriterWithStream w;
        c.write(w.writer);
        EXPECT_EQ(w.Bytes(), QByteArray(c.line) + "\r\n");
    }
}

TEST(OutputWriter, TextRecordsUsedCharactersAndMapsGlyphsInHexForm)
{
    WriterWithStream w;
    TQxPDFGraphicsLibUsedFontCharArray used;
    w.writer.FontUsedCharArray = &used;
    TQxPDFGraphicsLibFontCharArray chars;
    chars.Insert(u'B');
    chars.Insert(u'A');
    // The second number of each width entry is the glyph id written for the character: A is 0x24
    // and B is 0x25.
    w.writer.FontCharTable =
        std::make_shared<TQxPDFGraphicsLibFontCharTable>(chars, TQxPDFGraphicsLibFontCharWidths{{667, 36, 0}, {667, 37, 0}});
    w.writer.FontCharWidthsValid = true;
    w.writer.FontUnicode = true;
    // The control character is dropped; Z is not in the font and gives no glyph.
    w.writer.AddText(QStringLiteral("A\x01" "BZ"));
    // In Unicode mode each character becomes four hexadecimal digits of its glyph id; the control
    // character gives neither digits nor a record.
    EXPECT_EQ(w.Bytes(), QByteArray("<00240025> Tj\r\n"));
    // Z is recorded as used even though it adds no glyph.
    EXPECT_EQ(used.Values(), (std::vector<int32_t>{'A', 'B', 'Z'}));

    w.writer.FontUnicode = false;
    w.writer.AddText(QStringLiteral("\u00E9"));
    // é is not in the table, so its hexadecimal string is empty.
    EXPECT_TRUE(w.Bytes().endsWith("<> Tj\r\n")) << "text above 127 always takes the hexadecimal form";
    w.writer.AddText(QStringLiteral("\tC"));
    // The used set stays sorted without duplicates; tab is not recorded, C and é are.
    EXPECT_EQ(used.Values(), (std::vector<int32_t>{'A', 'B', 'C', 'Z', 0xE9}));

    const QString text = QStringLiteral("AZ");
    // The index is 1-based: index 1 is 'A' at 667, index 2 is 'Z', which is missing and falls back
    // to 600, and index 0 or any index past the end also gives 600.
    EXPECT_EQ(w.writer.GetFontCharWidth(text, 1), 667);
    EXPECT_EQ(w.writer.GetFontCharWidth(text, 2), 600);
    EXPECT_EQ(w.writer.GetFontCharWidth(text, 3), 600);
    EXPECT_EQ(w.writer.GetFontCharWidth(text, 0), 600);
}

// The string forms on their own, the current stream's position, the cap
// height in pixels and a stream made of text.
TEST(OutputWriter, StringFormsPositionTextHeightAndTextStreams)
{
    TQxPDFGraphicsLibFontCharArray chars;
    chars.Insert(u'A');
    chars.Insert(u'B');
    chars.Insert(0x20AC);
    const auto table = std::make_shared<TQxPDFGraphicsLibFontCharTable>(
        chars, TQxPDFGraphicsLibFontCharWidths{{667, 36, 0}, {667, 37, 0}, {556, 0x1234, 0}});
    const struct {
        const char *What;
        QString Text;
        QString Literal;
        QString Hex;
        std::vector<int32_t> Used;
    } cases[] = {
        {"mapped letters", QStringLiteral("AB"), QStringLiteral("AB"), QStringLiteral("00240025"), {'A', 'B'}},
        {"delimiters and the backslash", QStringLiteral("a(b)\\c"), QStringLiteral("a\\(b\\)\\\\c"), QString(),
         {'(', ')', '\\', 'a', 'b', 'c'}},
        {"control characters", QStringLiteral("\f\b\n\r\t\x01"), QStringLiteral("\\f\\b\\n\\r\\t\x01"), QString(), {}},
        {"beyond ASCII", QStringLiteral("A€"), QStringLiteral("A€"), QStringLiteral("00241234"), {'A', 0x20AC}},
        {"a character the font lacks", QStringLiteral("Z"), QStringLiteral("Z"), QString(), {'Z'}},
        {"nothing", QString(), QString(), QString(), {}},
    };
    // Both string forms are checked on a writer with no stream and must record the same used
    // characters; characters without a glyph add no hexadecimal digits.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        TQxPDFGraphicsLibOutputWriter writer;
        writer.FontCharTable = table;
        writer.FontCharWidthsValid = true;
        TQxPDFGraphicsLibUsedFontCharArray literalUsed;
        writer.FontUsedCharArray = &literalUsed;
        EXPECT_EQ(writer.EscapeString(c.Text), c.Literal);
        EXPECT_EQ(literalUsed.Values(), c.Used);
        TQxPDFGraphicsLibUsedFontCharArray hexUsed;
        writer.FontUsedCharArray = &hexUsed;
        EXPECT_EQ(writer.ConvertStringToHex(c.Text), c.Hex);
        EXPECT_EQ(hexUsed.Values(), c.Used);
        // Both forms only return text; neither creates a stream or writes to one.
        EXPECT_EQ(writer.Stream(), nullptr) << "neither writes anything";
    }

    TQxPDFGraphicsLibOutputWriter writer;
    // With no stream open, the position reads 0 and setting it has no effect.
    EXPECT_EQ(writer.StreamPosition(), 0);
    writer.SetStreamPosition(5);
    EXPECT_EQ(writer.StreamPosition(), 0);
    writer.StartNewStream();
    writer.WriteString(QStringLiteral("abcdef"));
    EXPECT_EQ(writer.StreamPosition(), 6);
    writer.SetStreamPosition(2);
    writer.WriteString(QStringLiteral("XY"));
    // Writing after moving back overwrites in place rather than inserting: "abcdef" becomes
    // "abXYef" and the position moves on to 4.
    EXPECT_EQ(writer.Stream()->Bytes(), QByteArray("abXYef"));
    EXPECT_EQ(writer.StreamPosition(), 4);
    writer.SetStreamPosition(100);
    // Positions are clamped to the range from 0 to the stream size, so 100 gives 6 and -1 gives 0.
    EXPECT_EQ(writer.StreamPosition(), 6);
    writer.SetStreamPosition(-1);
    EXPECT_EQ(writer.StreamPosition(), 0);

    const struct {
        int32_t CapHeight;
        float Size;
        int32_t UnitsPerEm;
        float Pixels;
    } heights[] = {
        {1409, 12, 2048, 1409.0f * 12 * 96 / (2048 * 72)},
        {700, 10, 1000, 700.0f * 10 * 96 / (1000 * 72)},
        {700, 10, 0, 0},
        {0, 12, 2048, 0},
    };
    // The cap height in font units is scaled to the size in points, then to pixels at 96 per 72
    // points: 700*10*96/(1000*72) ≈ 9.33; units per em of 0 gives 0 instead of a division.
    for (const auto &h : heights) {
        writer.FontCapHeight = h.CapHeight;
        writer.FontSize = h.Size;
        writer.FontUnitsPerEm = h.UnitsPerEm;
        EXPECT_FLOAT_EQ(writer.TextHeight(), h.Pixels) << h.CapHeight << " " << h.UnitsPerEm;
    }

    const auto stream = CreateOutputWriterStream(QStringLiteral("\u00E9t\u00E9 (x)"));
    // The text is stored one byte per character (é becomes 0xE9), and the new stream starts at
    // position 0.
    EXPECT_EQ(stream->Bytes(), QByteArray("\xE9t\xE9 (x)"));
    EXPECT_EQ(stream->Position(), 0);
    EXPECT_EQ(CreateOutputWriterStream(QString())->Size(), 0);
}

TEST(OutputWriter, PlaceholdersAreReplacedEverywhereInTheOpenStream)
{
    WriterWithStream w;
    w.writer.WriteString(QStringLiteral("/{P} x /{P} {Q}"));
    // Empty lists leave the stream unchanged.
    w.writer.ReplaceStrings({}, {});
    EXPECT_EQ(w.Bytes(), QByteArray("/{P} x /{P} {Q}"));
    w.writer.ReplaceStrings({QStringLiteral("{P}"), QStringLiteral("{Q}")},
                            {QStringLiteral("FT0"), QStringLiteral("{P}")});
    // Every occurrence is replaced, and the "{P}" produced from "{Q}" is left as it is.
    EXPECT_EQ(w.Bytes(), QByteArray("/FT0 x /FT0 {P}"));

    // The open content stream is the target while there is one.
    w.writer.StartContentStream();
    w.writer.WriteString(QStringLiteral("{P}"));
    w.writer.ReplaceString(QStringLiteral("{P}"), QStringLiteral("y"));
    EXPECT_EQ(w.writer.ContentStream()->Bytes(), QByteArray("y"));
    // Only the content stream changes; the outer stream keeps its "{P}".
    EXPECT_EQ(w.Bytes(), QByteArray("/FT0 x /FT0 {P}"));

    TQxPDFGraphicsLibOutputWriter empty;
    empty.ReplaceString(QStringLiteral("{P}"), QStringLiteral("y"));
    empty.WriteString(QStringLiteral("lost"));
    // With no stream open, both the replacement and the write do nothing and no stream is created.
    EXPECT_EQ(empty.Streams().size(), 0u);
}

TEST(OutputWriter, FinishingContentStreamsSetsLengthAndCompresses)
{
    const QString placeholder = QStringLiteral("{LEN}");
    {
        WriterWithStream w;
        w.writer.WriteString(QStringLiteral("<<{LEN}>>"));
        // With no content stream open, nothing is returned and the placeholder is replaced by
        // nothing.
        EXPECT_EQ(w.writer.FinishContentStream(placeholder, true, QString()), nullptr);
        EXPECT_EQ(w.Bytes(), QByteArray("<<>>"));
    }
    {
        WriterWithStream w;
        w.writer.WriteString(QStringLiteral("<<{LEN}>>"));
        w.writer.StartContentStream();
        EXPECT_EQ(w.writer.FinishContentStream(placeholder, true, QString()), nullptr);
        // An empty content stream still fills in the dictionary with length 0 and the filter,
        // returns no data and closes the content stream.
        EXPECT_EQ(w.Bytes(), QByteArray("<</Length 0/Filter/FlateDecode>>"));
        EXPECT_EQ(w.writer.ContentStream(), nullptr);
    }
    {
        WriterWithStream w;
        w.writer.WriteString(QStringLiteral("<<{LEN}>>"));
        w.writer.StartContentStream();
        w.writer.MoveTo({1, 2});
        w.writer.LineTo({3, 4});
        // The compressed bytes are returned separately, and the placeholder becomes the length,
        // the filter and the extra entry text, in that order.
        const auto data = w.writer.FinishContentStream(placeholder, true, QStringLiteral("/X 1"));
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->Position(), 0);
        EXPECT_EQ(Inflate(data->Bytes()), QByteArray("1 2 m\r\n3 4 l\r\n"));
        EXPECT_EQ(w.Bytes(), "<</Length " + QByteArray::number(data->Size()) + "/Filter/FlateDecode/X 1>>");
        // zlib format (RFC 1950) at the highest level.
        EXPECT_EQ(static_cast<unsigned char>(data->Bytes()[0]), 0x78);
        EXPECT_EQ(static_cast<unsigned char>(data->Bytes()[1]), 0xDA);
        // After finishing, writes go back to the outer stream.
        w.writer.WriteString(QStringLiteral("after"));
        EXPECT_TRUE(w.Bytes().endsWith("after"));
    }
    // An empty string gives no stream; otherwise the text is compressed one byte per character, as
    // the é round trip shows.
    EXPECT_EQ(TQxPDFGraphicsLibOutputWriter::CompressString(QString()), nullptr);
    EXPECT_EQ(Inflate(TQxPDFGraphicsLibOutputWriter::CompressString(QStringLiteral("\u00E9t\u00E9"))->Bytes()),
              QByteArray("\xE9t\xE9"));
}

TEST(OutputWriter, ClearPropertiesKeepsTheCharacterTable)
{
    TQxPDFGraphicsLibOutputWriter writer;
    TQxPDFGraphicsLibUsedFontCharArray used;
    writer.FontRefName = QStringLiteral("/FT0");
    writer.FontSize = 12;
    writer.FontUnicode = true;
    writer.FontUsedCharArray = &used;
    TQxPDFGraphicsLibFontCharArray chars;
    chars.Insert(u'a');
    writer.FontCharTable = std::make_shared<TQxPDFGraphicsLibFontCharTable>(chars, TQxPDFGraphicsLibFontCharWidths{{500, 3, 0}});
    writer.FontCharWidthsValid = true;
    writer.FontUnitsPerEm = 2048;
    EXPECT_EQ(writer.GetFontCharWidth(QStringLiteral("a"), 1), 500);
    // Clears the name, the size, the Unicode flag, the used-set pointer and the width validity,
    // but keeps the table and the units per em.
    writer.ClearProperties();
    EXPECT_TRUE(writer.FontRefName.isEmpty());
    EXPECT_EQ(writer.FontSize, 0);
    EXPECT_FALSE(writer.FontUnicode);
    EXPECT_EQ(writer.FontUsedCharArray, nullptr);
    // The codes stay, the widths go until the next selection.
    EXPECT_EQ(writer.GetFontCharWidth(QStringLiteral("a"), 1), 600);
    ASSERT_TRUE(writer.FontCharTable);
    EXPECT_EQ(writer.FontCharTable->Chars().c, 1);
    EXPECT_EQ(writer.FontUnitsPerEm, 2048);
}

TEST(OutputWriter, NotificationsReachTheirHandlers)
{
    TQxPDFGraphicsLibOutputWriter writer;
    QString reference = QStringLiteral("kept");
    // With no handler set, the reference is left as it was.
    writer.NotifyBitmap(QImage(), itJPG, 1, 0, reference);
    EXPECT_EQ(reference, QStringLiteral("kept"));
    writer.OnNotifyBitmap = [](TQxPDFGraphicsLibOutputWriter *, const QImage &, TQxPDFGraphicsLibImageType, float,
                               TAlphaColor, QString &ARef) { ARef = QStringLiteral("/IM0"); };
    writer.NotifyBitmap(QImage(), itJPG, 1, 0, reference);
    EXPECT_EQ(reference, QStringLiteral("/IM0"));
    QString text;
    // The handler receives the writer itself as the sender.
    writer.OnNotifyUnicode = [&](TQxPDFGraphicsLibOutputWriter *ASender, const QString &AValue) {
        EXPECT_EQ(ASender, &writer);
        text = AValue;
    };
    writer.NotifyUnicode(QStringLiteral("\u4E2D"));
    EXPECT_EQ(text, QStringLiteral("\u4E2D"));
}

TEST(OutputWriter, DatesAreWrittenInUtc)
{
    const QDateTime utc(QDate(2021, 2, 11), QTime(14, 30, 5), Qt::UTC);
    EXPECT_EQ(PDFDateString(utc), QStringLiteral("20210211143005Z"));
    EXPECT_EQ(XMPDateString(utc), QStringLiteral("2021-02-11T14:30:05Z"));
    const QDateTime twoHoursEast(QDate(2021, 2, 11), QTime(16, 30, 5), Qt::OffsetFromUTC, 7200);
    // An offset of +7200 seconds is taken back off, so 16:30 local becomes 14:30Z.
    EXPECT_EQ(PDFDateString(twoHoursEast), QStringLiteral("20210211143005Z"));
    // 1 h 2 min 3 s 4 ms is 3600000 + 120000 + 3000 + 4 = 3723004.
    EXPECT_EQ(MillisecondsSinceMidnight(QTime(1, 2, 3, 4)), 3723004);
    EXPECT_EQ(PadNumber(7, 3), QStringLiteral("007"));
    // The padding only adds leading zeros; a longer number is never cut.
    EXPECT_EQ(PadNumber(12345, 3), QStringLiteral("12345"));
}

TEST(OutputWriter, CharacterTableStaysSortedAndAnswersBySearch)
{
    TQxPDFGraphicsLibFontCharArray table;
    for (uint16_t code : {50, 10, 30, 20, 40})
        EXPECT_GE(table.Insert(code), 0);
    EXPECT_LT(table.Insert(30), 0);
    EXPECT_EQ(table.c, 5);
    // Capacity grows in blocks of 100; after 205 codes it is 300.
    EXPECT_EQ(table.v.size(), 100u);
    EXPECT_EQ(std::vector<uint16_t>(table.v.begin(), table.v.begin() + table.c),
              (std::vector<uint16_t>{10, 20, 30, 40, 50}));
    EXPECT_EQ(table.IndexOf(40), 3);
    EXPECT_EQ(table.IndexOf(45), -1);
    // For a missing code FindPosition gives the index where it would be inserted (45 goes before
    // 50, at 4); for a present code it gives the bitwise complement of its index (20 is at 1, so
    // ~1).
    EXPECT_EQ(table.FindPosition(45), 4);
    EXPECT_EQ(table.FindPosition(20), ~1);
    for (uint16_t code = 100; code < 300; ++code)
        table.Insert(code);
    EXPECT_EQ(table.c, 205);
    EXPECT_EQ(table.v.size(), 300u);
}

// The advances kept for codes below 128 follow every change of the selected
// font that measuring depends on, and equal the width from the table at the
// size, plus the character spacing where the width is above 0.
TEST(OutputWriter, AsciiAdvancesFollowTheSelectedFont)
{
    TQxPDFGraphicsLibOutputWriter writer;
    // The blank has width 0 and 'a' the given width; 'b' is missing from the table and so measures
    // 600.
    const auto table = [](uint16_t AWidthOfA) {
        TQxPDFGraphicsLibFontCharArray chars;
        chars.Insert(u' ');
        chars.Insert(u'a');
        return std::make_shared<TQxPDFGraphicsLibFontCharTable>(
            chars, TQxPDFGraphicsLibFontCharWidths{{0, 1, 0}, {AWidthOfA, 2, 0}});
    };
    const auto expectAdvances = [&](float AOfA, float AOfBlank, float AOfB, const char *AWhat) {
        // The array is fetched again on every check, so each expectation sees the advances after
        // the latest change.
        const std::array<float, 128> &advances = writer.AsciiAdvances();
        EXPECT_FLOAT_EQ(advances[u'a'], AOfA) << AWhat;
        EXPECT_FLOAT_EQ(advances[u' '], AOfBlank) << AWhat;
        EXPECT_FLOAT_EQ(advances[u'b'], AOfB) << AWhat;
    };
    writer.FontSize = 10;
    // Advance = width * size / 1000 (+ spacing): 600*10/1000 = 6 for every code.
    expectAdvances(6, 6, 6, "no table: every code 600");
    writer.FontCharTable = table(500);
    writer.FontCharWidthsValid = true;
    expectAdvances(5, 0, 6, "a table");
    writer.FontSize = 20;
    // At size 20: 500 gives 10 and 600 gives 12; the blank stays 0.
    expectAdvances(10, 0, 12, "another size");
    writer.FontCharSpacing = 2;
    // Spacing 2 is added to 10 and 12 but not to the blank, whose width is 0.
    expectAdvances(12, 0, 14, "character spacing, not on a width of 0");
    writer.FontCharTable = table(250);
    // 250*20/1000 = 5, plus 2 gives 7.
    expectAdvances(7, 0, 14, "another table");
    writer.FontCharWidthsValid = false;
    // Invalid widths make every code 600: 12 + 2 = 14, the blank included.
    expectAdvances(14, 14, 14, "widths not valid");
}
