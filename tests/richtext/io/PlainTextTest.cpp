// Plain text: text files in both directions, the text views, URLs in loaded
// text, and word-end correction while typing.
#include "richtext/engine/AutoCorrect.h"
#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/TextElement.h"

#include "support/DocBuilder.h"
#include "support/ElementDump.h"
#include "support/FakeRichEditor.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qx::richtext;
using qx::test::DocBuilder;
using qx::test::DumpDocument;
using qx::test::DumpElements;
using qx::test::FakeRichEditor;
using qx::text::TextEncoding;

namespace {

// Reads the whole file back for comparison; a failed open is recorded as a test failure, but the
// caller still goes on to compare whatever readAll returns.
QByteArray fileBytes(const QString &APath)
{
    QFile f(APath);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The ASSERT returns only from this helper and not from the calling test, so a failed open leaves
// the file as it was and the test carries on.
void writeFile(const QString &APath, const QByteArray &ABytes)
{
    QFile f(APath);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ABytes);
}

// The index counts elements in the order DumpElements lists them: in URLsBecomeRunsOfTheirOwn,
// index 1 is the http run and 4 the mailto run, because the LB at index 3 counts too.
QString urlOf(const TQxRichEditorBase &AEditor, int AIndex)
{
    return AEditor.GetElement(AIndex)->URL;
}

} // namespace

// Without an encoding, lines are joined by CRLF and no break is added after the last line: "a" LB
// "b" gives "a\r\nb". Windows-1252 is kept while every character has a byte in it (é is E9, € is
// 80). One character outside it, such as 中, switches the whole file to UTF-8 with the EF BB BF
// mark.
TEST(PlainTextSave, OneArgumentWritesWindows1252WhenNothingIsLost)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.txt");
    struct Case {
        const char *What;
        std::function<void(DocBuilder &)> Build;
        QByteArray Expected;
    };
    const Case cases[] = {
        {"empty document", [](DocBuilder &) {}, QByteArray()},
        {"two lines", [](DocBuilder &b) { b.T("a").LB().T("b"); }, QByteArray("a\r\nb")},
        {"ends with a break", [](DocBuilder &b) { b.T("a").LB(); }, QByteArray("a\r\n")},
        // A tab stays a tab, so the words on its sides do not run together.
        {"rule, picture, tab, list", [](DocBuilder &b) { b.T("a").HR().Pic(2, 2).Tab().BS().Bullet().T("b").BE(); },
         QByteArray("a\r\n\tb")},
        {"inside the code page", [](DocBuilder &b) { b.T(QString::fromUtf8("\u00e9\u20ac")); }, QByteArray("\xE9\x80")},
        // Rather than lose what ANSI has no byte for: UTF-8 with its mark.
        {"outside the code page", [](DocBuilder &b) { b.T(QString::fromUtf8("\u00e9\u20ac\u4e2d")); },
         QByteArray("\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC\xE4\xB8\xAD")},
    };
    // Every case writes to the same path, and each save overwrites what the case before it wrote.
    for (const Case &c : cases) {
        FakeRichEditor ed;
        DocBuilder b(ed);
        c.Build(b);
        ed.SaveToText(path);
        EXPECT_EQ(fileBytes(path), c.Expected) << c.What;
    }
}

// With an explicit encoding, every line ends in CRLF, the last one included. The mark is written
// even for an empty document, except under Ansi, which has none.
TEST(PlainTextSave, EncodingsWriteTheirMarkAndEndEveryLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.txt");
    struct Case {
        TextEncoding Encoding;
        QByteArray Empty;
        QByteArray Lines; // "a", line break, "é"
    };
    // The UTF-16 expectations carry an explicit length of 14 (2 mark bytes plus 6 characters of 2
    // bytes each), because a plain char literal would end at its first zero byte.
    const Case cases[] = {
        {TextEncoding::Ansi, QByteArray(), QByteArray("a\r\n\xE9\r\n")},
        {TextEncoding::Utf8, QByteArray("\xEF\xBB\xBF"), QByteArray("\xEF\xBB\xBF" "a\r\n\xC3\xA9\r\n")},
        {TextEncoding::Utf16LE, QByteArray("\xFF\xFE"),
         QByteArray("\xFF\xFE" "a\0\r\0\n\0\xE9\0\r\0\n\0", 14)},
        {TextEncoding::Utf16BE, QByteArray("\xFE\xFF"),
         QByteArray("\xFE\xFF" "\0a\0\r\0\n\0\xE9\0\r\0\n", 14)},
    };
    for (const Case &c : cases) {
        FakeRichEditor empty;
        empty.SaveToText(path, c.Encoding);
        EXPECT_EQ(fileBytes(path), c.Empty) << int(c.Encoding);

        FakeRichEditor ed;
        DocBuilder(ed).T("a").LB().T(QString::fromUtf8("\u00e9"));
        ed.SaveToText(path, c.Encoding);
        EXPECT_EQ(fileBytes(path), c.Lines) << int(c.Encoding);

        // Read back, the mark names the encoding (no mark: Windows-1252).
        FakeRichEditor back;
        // No encoding is given here, so the mark picks the decoder; the Ansi file has no mark and
        // its E9 reads as é. The final CRLF becomes a trailing LB.
        back.LoadFromTextFile(path);
        EXPECT_EQ(DumpElements(*back.Context()), QString::fromUtf8("T\"a\" LB T\"\u00e9\" LB")) << int(c.Encoding);
    }
}

// CR, LF and CRLF each end a line, and a last line without a terminator still gets an LB. A blank
// line gives a lone LB, and an empty file gives an empty document.
TEST(PlainTextLoad, EveryLineEndsInABreak)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("in.txt");
    struct Case {
        QByteArray File;
        const char *Document;
    };
    const Case cases[] = {
        {"one\r\ntwo", "T\"one\" LB T\"two\" LB"},
        {"one\r\ntwo\r\n", "T\"one\" LB T\"two\" LB"},
        {"one\ntwo\rthree", "T\"one\" LB T\"two\" LB T\"three\" LB"},
        {"one\r\n\r\ntwo", "T\"one\" LB LB T\"two\" LB"},
        {"", ""},
    };
    for (const Case &c : cases) {
        writeFile(path, c.File);
        FakeRichEditor ed;
        // The "old" text shows that a load replaces the document instead of appending to it.
        DocBuilder(ed).T("old");
        ed.LoadFromTextFile(path);
        EXPECT_EQ(DumpElements(*ed.Context()), c.Document) << c.File.constData();
    }
}

TEST(PlainTextLoad, GivenEncodingAndMissingFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("in.txt");
    writeFile(path, QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9"));
    FakeRichEditor ed;
    ed.LoadFromTextFile(path, TextEncoding::Utf8);
    EXPECT_EQ(DumpElements(*ed.Context()), QString::fromUtf8("T\"caf\u00e9\" LB"));
    // Under Ansi, each UTF-8 byte becomes its own character: EF BB BF reads as ï»¿ and C3 A9 as
    // Ã©.
    ed.LoadFromTextFile(path, TextEncoding::Ansi); // the mark is no mark of this encoding
    EXPECT_EQ(ed.GetElement(0)->Text, QString::fromUtf8("\u00ef\u00bb\u00bfcaf\u00c3\u00a9"));
    // Without an encoding: UTF-8 without a mark when it is valid UTF-8, else ANSI.
    writeFile(path, QByteArray("caf\xC3\xA9"));
    ed.LoadFromTextFile(path);
    EXPECT_EQ(ed.GetElement(0)->Text, QString::fromUtf8("caf\u00e9"));
    // A lone E9 is not valid UTF-8, so detection falls back to ANSI, where E9 is é.
    writeFile(path, QByteArray("caf\xE9"));
    ed.LoadFromTextFile(path);
    EXPECT_EQ(ed.GetElement(0)->Text, QString::fromUtf8("caf\u00e9"));

    FakeRichEditor kept;
    DocBuilder(kept).T("keep").Caret(2);
    // A missing file throws, and the text and the caret (at character 2, shown as |) stay
    // untouched.
    EXPECT_THROW(kept.LoadFromTextFile(dir.filePath("missing.txt")), std::runtime_error);
    EXPECT_EQ(DumpDocument(kept), "T\"ke|ep\"");
}

// Each URL found in loaded text becomes its own run carrying the URL, and the text around it is
// split into separate runs.
TEST(PlainTextLoad, URLsBecomeRunsOfTheirOwn)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("in.txt");
    writeFile(path, "see http://example.org/x now\r\nmailto:ann@example.org done\r\nplain text");
    FakeRichEditor ed;
    // The colours set before loading are applied to the loaded runs, the URL runs included, as the
    // checks on element 1 show.
    ed.SetColor(0xFFEEEEEEu);
    ed.SetFontColor(0xFF123456u);
    ed.LoadFromTextFile(path);
    EXPECT_EQ(DumpElements(*ed.Context()),
              "T\"see \" T\"http://example.org/x\" T\" now\" LB "
              "T\"mailto:ann@example.org\" T\" done\" LB T\"plain text\" LB");
    EXPECT_EQ(urlOf(ed, 0), "");
    EXPECT_EQ(urlOf(ed, 1), "http://example.org/x");
    EXPECT_EQ(urlOf(ed, 2), "");
    EXPECT_EQ(urlOf(ed, 4), "mailto:ann@example.org");
    EXPECT_EQ(ed.GetElement(1)->Color, 0xFFEEEEEEu);
    EXPECT_EQ(ed.GetElement(1)->TextColor, 0xFF123456u);

    FakeRichEditor off;
    // With uOff, no URL is detected and each line stays a single run.
    off.SetURLAuto(uOff);
    off.LoadFromTextFile(path);
    EXPECT_EQ(DumpElements(*off.Context()),
              "T\"see http://example.org/x now\" LB T\"mailto:ann@example.org done\" LB T\"plain text\" LB");
}

// Elements are 0 T"abc", 1 LB, 2 T"de", 3 TAB, 4 T"fgh". In one-character elements, char 0 is
// before the character and char 1 after it. So {2,1,3,0} stops before the tab and gives "e", while
// {2,1,0,1} gives the same text as {0,1,2,1}: a reversed selection reads forward.
TEST(PlainTextViews, SelectedTextTakesTheCharactersInside)
{
    struct Case {
        int From, FromChar, To, ToChar;
        const char *Text;
    };
    // T"abc" LB T"de" TAB T"fgh"
    const Case cases[] = {
        {0, 1, 0, 2, "b"},      {0, 2, 0, 2, ""},        {0, 1, 2, 1, "bc\r\nd"},
        {2, 1, 0, 1, "bc\r\nd"}, {0, 0, 4, 3, "abc\r\nde\tfgh"}, {1, 0, 1, 1, "\r\n"},
        {3, 0, 3, 1, "\t"},    {3, 1, 4, 1, "f"},       {2, 1, 3, 0, "e"},
    };
    for (const Case &c : cases) {
        FakeRichEditor ed;
        DocBuilder(ed).T("abc").LB().T("de").Tab().T("fgh");
        ed.Selection()->SetFromElement(ed.GetElement(c.From));
        ed.Selection()->SetFromChar(c.FromChar);
        ed.Selection()->SetToElement(ed.GetElement(c.To));
        ed.Selection()->SetToChar(c.ToChar);
        EXPECT_EQ(ed.SelectedText(), c.Text) << c.From << ":" << c.FromChar << "-" << c.To << ":" << c.ToChar;
    }
}

// Text and ContentAsPlainText write the rule as CRLF and the tab as \t. PlainText instead drops
// the rule and uses the tab element's own Text. The dump taken after Text shows the selection is
// unchanged.
TEST(PlainTextViews, WholeDocumentViewsKeepTheSelection)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    b.T("ab").SelFrom(1).HR().T("c").SelTo(1).Tab();
    b.Last()->Text = "tab text";
    EXPECT_EQ(ed.Text(), "ab\r\nc\t");
    EXPECT_EQ(DumpDocument(ed), "T\"a[b\" HR T\"c]\" TAB");
    EXPECT_EQ(ed.ContentAsPlainText(), "ab\r\nc\t");
    EXPECT_EQ(ed.PlainText(), "ab\r\nctab text");

    FakeRichEditor none; // nothing selected, and nothing afterwards
    DocBuilder(none).T("x");
    EXPECT_EQ(none.Text(), "x");
    // Asking for the text of an unselected document does not create a selection.
    EXPECT_EQ(none.Selection()->FromElement(), nullptr);
    EXPECT_EQ(none.Selection()->ToElement(), nullptr);
}

// When a word has several entries, the later one wins, so "teh" gives "THE". Case-insensitive
// lookup also matches "Teh" and "ADN". Only entries are matched, never replacements, so "the"
// finds nothing.
TEST(AutoReplace, FindsTheLastMatchingEntry)
{
    TRichEditorAutoCorrect list;
    list.Add("teh", "the");
    list.Add("adn", "and");
    list.Add("teh", "THE");
    // "orphan" gets an OldValue slot with no NewValue at the same position, so it never yields a
    // replacement.
    list.SetOldValue(list.OldValue() + QStringList{"orphan"}); // no NewValue at its position
    struct Case {
        bool CaseSensitive;
        const char *Word;
        const char *Replacement; // nullptr: none
    };
    const Case cases[] = {
        {true, "teh", "THE"}, {true, "Teh", nullptr}, {false, "Teh", "THE"}, {false, "ADN", "and"},
        {true, "orphan", nullptr}, {true, "the", nullptr},
    };
    for (const Case &c : cases) {
        list.CaseSensitive = c.CaseSensitive;
        QString replacement;
        const bool found = list.FindReplacement(c.Word, replacement);
        EXPECT_EQ(found, c.Replacement != nullptr) << c.Word;
        if (c.Replacement) {
            EXPECT_EQ(replacement, c.Replacement) << c.Word;
        }
    }
}

namespace {

// Feeding characters one at a time through InsertChar runs the word-end handling just as typing
// does.
void type(TQxRichEditorBase &AEditor, const QString &AText)
{
    for (QChar c : AText)
        AEditor.InsertChar(c);
}

} // namespace

// A space or a comma ends a word, and only the whole word is looked up, so "tehx" stays as typed.
TEST(WordEnd, AutoReplaceFollowsCaseSensitivity)
{
    struct Case {
        bool CaseSensitive;
        const char *Typed;
        const char *Document;
    };
    const Case cases[] = {
        {true, "teh ", "T\"the |\""},
        {true, "Teh ", "T\"Teh |\""},
        {false, "Teh ", "T\"the |\""},
        {true, "so teh, ", "T\"so the, |\""},
        {true, "tehx ", "T\"tehx |\""},
    };
    for (const Case &c : cases) {
        FakeRichEditor ed;
        ed.AutoCorrect()->Add("teh", "the");
        ed.AutoCorrect()->CaseSensitive = c.CaseSensitive;
        int corrections = 0;
        ed.OnCorrectWord = [&](TQxRichEditorBase *, QString &, bool &) { ++corrections; };
        type(ed, c.Typed);
        EXPECT_EQ(DumpDocument(ed), c.Document) << c.Typed;
        if (QString(c.Document).contains("the")) {
            // A word that is replaced skips OnCorrectWord. For example, "teh " has one space, so
            // the count must stay at 0.
            EXPECT_LT(corrections, int(QString(c.Typed).count(' '))) << "a replaced word fires no event";
        }
    }
}

TEST(WordEnd, EventsCorrectAndMarkTheWord)
{
    FakeRichEditor ed;
    QStringList entered;
    ed.OnEnterWord = [&](TQxRichEditorBase *, const QString &AWord) { entered << AWord; };
    // Setting Error marks the word as wrong, while assigning to AWord rewrites it in the document.
    ed.OnCorrectWord = [](TQxRichEditorBase *, QString &AWord, bool &Error) {
        if (AWord == "helo")
            Error = true;
        if (AWord == "wrold")
            AWord = "world";
    };
    type(ed, "helo wrold ok ");
    // Only the marked word is split into a run of its own; the words after it share one run.
    EXPECT_EQ(DumpDocument(ed), "T\"helo\" T\" world ok |\""); // the marked word is a run of its own
    // OnEnterWord receives the corrected form, "world" rather than "wrold".
    EXPECT_EQ(entered, QStringList({"helo", "world", "ok"}));
    const TREElement *marked = ed.FirstElement();
    EXPECT_EQ(marked->Text, "helo");
    EXPECT_TRUE(static_cast<const TTextElement *>(marked)->Error);
    EXPECT_FALSE(static_cast<const TTextElement *>(ed.GetElement(1))->Error);

    FakeRichEditor url; // URLs are never corrected
    QStringList offered;
    url.OnCorrectWord = [&](TQxRichEditorBase *, QString &AWord, bool &) { offered << AWord; };
    type(url, "see http://x.org ");
    // The colon ends "http:" as a word before the URL is recognised, and nothing of the URL is
    // offered after that.
    EXPECT_EQ(offered, QStringList({"see", "http:"})); // at the colon it is no URL yet
}
