// Cutting RTF into objects: one per group and one per piece of a group after
// a nested group, with the group tree kept in depth, group and parent.
#include "richtext_formats/RTFDocument.h"

#include "support/QtPrinters.h"

#include "platform/core/Limits.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace qx::formats;

namespace {

// "type|attr|data" for every object; CR shows as "~" and LF as "^".
QStringList Objects(const QByteArray &ARTF)
{
    // EXPECT rather than ASSERT, so a parse that reports an error still lets the objects be listed
    // and the caller's comparison shows what was made.
    TQxRTFDocument document;
    EXPECT_EQ(document.ParseRTF(ARTF), psNone);
    QStringList out;
    // Each object becomes one string, so a whole document compares as one list and a mismatch
    // prints every object at once.
    for (const TQxRTFObject &o : document.Objects())
        out << QString::fromLatin1(o.FRTFType + '|' + o.FRTFAttr + '|' + o.FRTFData).replace(u'\r', u'~').replace(u'\n', u'^');
    return out;
}

} // namespace

// A group's number is the index of the object that opened it, and its continuations repeat it. The
// rtf1 pieces at indexes 3 and 5 keep group 0, depth 0 and parent -1, while colortbl, the fifth
// object, gets group 4. Parent is the enclosing group's number, so f0 points at fonttbl (1) and
// colortbl at rtf1 (0). The rtf1 piece between the two tables has empty data but is still made.
TEST(RTFObjects, WorkedExampleGivesSixObjectsWithTheirPlaceInTheGroupTree)
{
    TQxRTFDocument document;
    document.ParseRTF(R"({\rtf1\ansi\deff0{\fonttbl{\f0\fnil Arial;}}{\colortbl \red0\green0\blue0;})"
                      R"(\f0\fs24 Hello \b world\par})");
    const std::vector<TQxRTFObject> &o = document.Objects();
    // ASSERT, so the loop below never reads past the six expected entries.
    ASSERT_EQ(o.size(), 6u);
    const struct {
        const char *Type, *Attr, *Data;
        int Depth, Group, Parent;
        bool Continuation;
    } expected[] = {
        {"rtf1", R"(ansi\deff0)", "", 0, 0, -1, false},
        {"fonttbl", "", "", 1, 1, 0, false},
        {"f0", "fnil", "Arial;", 2, 2, 1, false},
        {"rtf1", R"(ansi\deff0)", "", 0, 0, -1, true},
        {"colortbl", "", R"(\red0\green0\blue0;)", 1, 4, 0, false},
        {"rtf1", R"(ansi\deff0)", R"(\f0\fs24 Hello \b world\par)", 0, 0, -1, true},
    };
    for (size_t i = 0; i < o.size(); ++i) {
        // Reports the failing object numbered from 1.
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(o[i].FRTFType, expected[i].Type);
        EXPECT_EQ(o[i].FRTFAttr, expected[i].Attr);
        EXPECT_EQ(o[i].FRTFData, expected[i].Data);
        EXPECT_EQ(o[i].FDepth, expected[i].Depth);
        EXPECT_EQ(o[i].FGroup, expected[i].Group);
        EXPECT_EQ(o[i].FParent, expected[i].Parent);
        EXPECT_EQ(o[i].FContinuation, expected[i].Continuation);
    }
}

// In "{\pict\bin3 {}}x}" the three bytes "{}}" after "\bin3 " are skipped as binary. They neither
// open nor close groups, which leaves "x" as the pict data. A negative size ends the pict group at
// once: "xyz" becomes data of rtf1's continuation, the next "}" closes rtf1, and "b" lies outside
// and is dropped.
TEST(RTFObjects, BracesLineEndsAndTheEndOfTheDocument)
{
    const struct {
        const char *Name;
        QByteArray RTF;
        QStringList Objects;
    } cases[] = {
        {"bytes before and after the outermost group are not read", "x{\\rtf1 a}{\\b b}", {"rtf1||a"}},
        {"an escaped brace is data", R"({\rtf1 a\{b\}c})", {R"(rtf1||a\{b\}c)"}},
        {"a brace after an escaped backslash opens a group", R"({\rtf1 a\\{\b x}y})",
         {R"(rtf1||a\\)", "b||x", "rtf1||y"}},
        {"an empty group closes", R"({\rtf1 a{}b})", {"rtf1||a", "||", "rtf1||b"}},
        {"a group of text is a group of its own", R"({\rtf1 a{b \i c}d})", {"rtf1||a", R"(||b \i c)", "rtf1||d"}},
        {"line ends stay in the data as word ends, CR LF as one", "{\\rtf1\\ansi\r\n\\deff0 a\r\nb\nc}",
         {"rtf1|ansi\\deff0|a~b^c"}},
        {"an LF ends the opening words as CR does", "{\\b\nbold}", {"b||bold"}},
        {"a line end ends the opening words unless a word follows", "{\\b\r\nbold}", {"b||bold"}},
        {"text after a group directly after the type word stays after it", R"({\b{\i x} y})",
         {"b||", "i||x", "b||y"}},
        {"", R"({\b{\i x}y})", {"b||", "i||x", "b||y"}},
        {"words after a nested group stay after it", R"({\b{\i x}\ul y})", {"b||", "i||x", R"(b||\ul y)"}},
        {"", R"({{\field x}\loch y})", {"||", "field||x", R"(||\loch y)"}},
        {"an unterminated group ends with the text", R"({\rtf1 a{\b b)", {"rtf1||a", "b||b"}},
        {"binary data is passed over by its size", "{\\pict\\bin3 {}}x}", {"pict||x"}},
        {"a negative binary size ends the group", R"({\rtf1 a{\pict\bin-5 xyz}b})", {"rtf1||a", "pict||", "rtf1||xyz"}},
        {"a binary size beyond the input ends the reading", R"({\rtf1 a{\pict\bin999 xx}b})", {"rtf1||a", "pict||"}},
    };
    // A case with an empty name is a further example of the one above it; the name is printed on a
    // mismatch.
    for (const auto &c : cases)
        EXPECT_EQ(Objects(c.RTF), c.Objects) << c.Name;
}

TEST(RTFObjects, DeepNestingStaysWithinTheDepthLimitAndKeepsItsText)
{
    // A depth far above the limit, so most of the braces lie below the deepest group that gets an
    // object.
    const int depth = 100'000;
    QByteArray rtf = "{\\rtf1 ";
    rtf += QByteArray(depth, '{') + "x" + QByteArray(depth, '}') + " after}";
    TQxRTFDocument document;
    document.ParseRTF(rtf);
    // One object for rtf1, one for each depth from 1 up to the limit, and rtf1's continuation
    // holding " after": the limit plus two.
    ASSERT_EQ(document.Objects().size(), size_t(qx::limits::MaxRtfGroupDepth) + 2);
    // The groups nested deeper stay in the deepest one made, with their
    // braces, which the scan follows.
    const int deeper = depth - qx::limits::MaxRtfGroupDepth;
    // The object at index MaxRtfGroupDepth sits at that depth. As plain data it holds the depth −
    // MaxRtfGroupDepth braces on each side of "x" that were not made into objects.
    EXPECT_EQ(document.Objects()[size_t(qx::limits::MaxRtfGroupDepth)].FRTFData,
              QByteArray(deeper, '{') + "x" + QByteArray(deeper, '}'));
    EXPECT_EQ(document.Objects().back().FRTFData, " after");
    // Text after all the closing braces is back at depth 0, so the scan counted the braces of the
    // groups it did not make to find rtf1's end.
    EXPECT_EQ(document.Objects().back().FDepth, 0);
}
