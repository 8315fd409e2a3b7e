// Adding and inserting content: the Add family, inserting at the caret, the
// typing path, pictures and the paragraph break.
#include "richtext/model/BulletElement.h"
#include "platform/core/Error.h"
#include "richtext/engine/RichEditorBase.h"

#include "support/DocBuilder.h"
#include "support/ElementDump.h"
#include "support/FakeRichEditor.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace qx::richtext;
using qx::test::DocBuilder;
using qx::test::DumpAfter;
using qx::test::DumpDocument;
using qx::test::DumpElements;
using qx::test::FakeRichEditor;

namespace {

using Build = std::function<void(DocBuilder &)>;

// One row of an editing table: a document, and what it becomes.
struct EditCase {
    // What labels a row in failure output, Doc builds the starting document through DocBuilder,
    // and Expected is the dump the edit must leave, with '|' for the caret.
    const char *What;
    Build Doc;
    const char *Expected;
};

// An opaque red, used so that a formatted run can be told apart from the default claBlack text
// colour that new runs take.
const TAlphaColor Red = 0xFFFF0000u;

// Passed to DocBuilder's T as the run's formatter; the tests then check whether red and bold carry
// over into the elements an edit creates.
void redBold(TTextElement &e)
{
    e.TextColor = Red;
    e.Font.Style = fsBold;
}

// A word walk within one run (blanks delimit), standing in for the
// navigation group's word collection so that the emoticon path can run.
class WordEditor : public FakeRichEditor {
public:
    // Scans left and right from APosition until a blank or the run's edge. Example: run "hi :)" at
    // position 5 stops begin at 3, because the character at 2 is a blank, and end at 5, the text's
    // size. It returns ":)" and, with ASelect, selects characters 3 to 5 so the caller can replace
    // the word. The last two parameters are ignored.
    QString CollectWord(TREElement *AElement, int APosition, bool ASelect, bool, int *) override
    {
        auto *run = ElementAs<TTextElement>(AElement);
        // Pictures, breaks and other non-text elements yield an empty word, so no emoticon lookup
        // can match them.
        if (!run)
            return QString();
        int begin = APosition;
        while (begin > 0 && run->Text.at(begin - 1) != u' ')
            --begin;
        int end = APosition;
        while (end < run->Text.size() && run->Text.at(end) != u' ')
            ++end;
        if (ASelect) {
            Selection()->SetFromElement(run);
            Selection()->SetFromChar(begin);
            Selection()->SetToElement(run);
            Selection()->SetToChar(end);
        }
        return run->Text.mid(begin, end - begin);
    }
};

// Only the size matters to the tests that use this; the fill just gives the picture real pixels to
// save and load.
QImage solid(int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    return image;
}

} // namespace

TEST(InsertText, SplitsAFormattedRunIntoHeadNewRunAndTail)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("abcd", redBold).Caret(2);
    // The caret is at 2 in "abcd", so the run is cut into "ab", a new "X" run and "cd".
    TTextElement *x = ed.InsertText(QStringLiteral("X"));
    ASSERT_NE(x, nullptr);
    // The caret ends at the start of the tail run, not at the end of the inserted one.
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"ab\" T\"X\" T\"|cd\""));
    const TREElement *tail = ed.GetElement(2);
    EXPECT_EQ(tail->TextColor, Red);
    EXPECT_EQ(tail->Font.Style, TFontStyles(fsBold));
    // The new run takes the neighbour's font but the default text colour.
    EXPECT_EQ(x->Font.Style, TFontStyles(fsBold));
    EXPECT_EQ(x->TextColor, claBlack);
    EXPECT_TRUE(ed.Modified());
}

TEST(InsertText, RefusedGateLeavesTheRunWhole)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("abcd").Caret(2);
    ed.AllowModify = false;
    // With the gate refused, both insert paths return nullptr and leave the run, the caret and the
    // modified flag as they were.
    EXPECT_EQ(ed.InsertText(QStringLiteral("X")), nullptr);
    EXPECT_EQ(ed.InsertLineBreak(), nullptr);
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"ab|cd\""));
    EXPECT_FALSE(ed.Modified());
}

TEST(InsertText, URLsBecomeRunsOfTheirOwn)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("ab").Caret(1);
    // With URL detection at its default, the inserted text is cut around the URL. Head "a" and
    // tail "b" come from the split run, and the caret follows " now".
    ed.InsertText(QStringLiteral("see http://x.org now"));
    EXPECT_EQ(DumpDocument(ed),
              QStringLiteral("T\"a\" T\"see \" T\"http://x.org\" T\" now|\" T\"b\""));
    EXPECT_EQ(ed.GetElement(2)->URL, QStringLiteral("http://x.org"));
    EXPECT_TRUE(ed.GetElement(1)->URL.isEmpty());
    EXPECT_TRUE(ed.GetElement(3)->URL.isEmpty());

    FakeRichEditor off;
    // With detection set to uOff the same kind of text stays one plain run with no URL.
    off.SetURLAuto(uOff);
    off.InsertText(QStringLiteral("see http://x.org"));
    EXPECT_EQ(DumpElements(*off.Context()), QStringLiteral("T\"see http://x.org\""));
    EXPECT_TRUE(off.FirstElement()->URL.isEmpty());
}

// A text names a URL when it holds "://" or "mailto:" anywhere, case as
// written; the edges are where a colon sits at either end of the text.
TEST(InsertText, WhatNamesAURL)
{
    const struct {
        const char *Text;
        bool URL;
    } cases[] = {
        {"", false},          {":", false},           {"://", true},          {"a:/", false},
        {"a:/ /", false},     {"x:y://z", true},      {"http://x.org", true}, {"mailto:a@b", true},
        {"xmailto:", true},   {"mailto", false},      {"MAILTO:a", false},    {"ailto:a", false},
        {"a: mailto:", true}, {"\u00e9://", true},
    };
    // IsURL is only given the text, so a fresh editor serves every row.
    FakeRichEditor ed;
    for (const auto &c : cases)
        EXPECT_EQ(ed.IsURL(QString::fromUtf8(c.Text)), c.URL) << c.Text;
}

TEST(InsertChar, TypingPathByCaretPosition)
{
    const struct {
        const char *What;
        Build Doc;
        QChar Typed;
        const char *Expected;
    } cases[] = {
        {"inside a run", [](DocBuilder &b) { b.T("ab").Caret(1); }, u'x', "T\"ax|b\""},
        {"blank at the start of a run joins the run before",
         [](DocBuilder &b) { b.T("ab").T("cd").Caret(0); }, u' ', "T\"ab |\" T\"cd\""},
        {"empty document", [](DocBuilder &) {}, u'x', "T\"x|\""},
        {"after a picture", [](DocBuilder &b) { b.T("ab").Pic(2, 2).Caret(1); }, u'x',
         "T\"ab\" PIC T\"x|\""},
        {"before a line break, after a run", [](DocBuilder &b) { b.T("ab").LB().Caret(0); },
         u'x', "T\"abx\" |LB"},
        {"after a line break", [](DocBuilder &b) { b.T("ab").LB().Caret(1); }, u'x',
         "T\"ab\" LB T\"x|\""},
        {"after a merge field",
         [](DocBuilder &b) { b.T("f", [](TTextElement &e) { e.MergeRef = "f"; }).Caret(1); },
         u'x', "T\"f\" T\"x|\""},
    };
    for (const auto &c : cases) {
        // Each keystroke must mark the document modified and push exactly one undo snapshot.
        // DoUndo is left false, so further typing joins the same run instead of taking a new
        // snapshot.
        auto type = [&](FakeRichEditor &ed) {
            ed.InsertChar(c.Typed);
            EXPECT_TRUE(ed.Modified()) << c.What;
            EXPECT_EQ(ed.UndoPushes, 1) << c.What;
            EXPECT_FALSE(ed.DoUndo()) << c.What;
        };
        // DumpAfter is given the row's builder and the typing step; its dump, caret included, is
        // compared with the row's expected layout.
        EXPECT_EQ(DumpAfter(c.Doc, type), QString::fromUtf8(c.Expected)) << c.What;
    }
}

TEST(InsertChar, TextTypedNextToAnotherElementTakesTheNearestFormat)
{
    FakeRichEditor ed;
    // The caret sits at 1, just after the line break, so the typed character has no run of its own
    // to join.
    DocBuilder(ed).T("ab", redBold).LB().Caret(1);
    ed.InsertChar(u'x');
    const TREElement *typed = ed.LastElement();
    // The new run copies red and bold from the run before the break, not the editor's defaults.
    EXPECT_EQ(typed->TextColor, Red);
    EXPECT_EQ(typed->Font.Style, TFontStyles(fsBold));
    // One snapshot for the whole typing run.
    ed.InsertChar(u'y');
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"ab\" LB T\"xy|\""));
    // "y" extends the run that "x" opened, and no second snapshot is pushed.
    EXPECT_EQ(ed.UndoPushes, 1);
}

TEST(InsertChar, RunWhoseFirstBlankLiesAt1024OrLaterTakesNoMoreCharacters)
{
    for (const int firstBlank : {1023, 1024}) {
        FakeRichEditor ed;
        // Example: for 1023 the text is 1022 'a's, then the blank at index 1022; typing "x" at
        // caret 0 puts it in front. For 1024 the blank is at index 1023, and the first run keeps
        // its text unchanged.
        const QString text = QString(firstBlank - 1, u'a') + QStringLiteral(" b");
        DocBuilder(ed).T(text).Caret(0);
        ed.InsertChar(u'x');
        const QString now = ed.FirstElement()->Text;
        if (firstBlank < 1024)
            EXPECT_EQ(now, QStringLiteral("x") + text);
        else
            EXPECT_EQ(now, text);
    }
}

TEST(InsertChar, DefaultFormatGoesIntoARunOfItsOwn)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("ab", redBold).Caret(1);
    TFont font = ed.GetFont();
    font.Family = QStringLiteral("Courier");
    // Changing the editor font and setting DefaultChanged asks the next keystroke to use the
    // defaults instead of the run at the caret.
    ed.SetFont(font);
    ed.SetDefaultChanged(true);
    ed.InsertChar(u'x');
    // The red-bold run is cut at the caret, and "x" goes into a run of its own with the Courier
    // default, not bold.
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"a\" T\"x|\" T\"b\""));
    const TREElement *typed = ed.GetElement(1);
    EXPECT_EQ(typed->Font.Family, QStringLiteral("Courier"));
    EXPECT_FALSE(typed->Font.Style.testFlag(fsBold));
    // The flag is consumed by that one keystroke.
    EXPECT_FALSE(ed.DefaultChanged());
}

TEST(InsertChar, SelectionIsReplaced)
{
    FakeRichEditor ed;
    // Characters 1 to 3 ("bc") are selected, so the typed character replaces them: "abcd" becomes
    // "ax|d".
    DocBuilder(ed).T("abcd").SelFrom(1).SelTo(3).Caret(3);
    ed.InsertChar(u'x');
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"ax|d\""));
}

TEST(InsertChar, HostThatClearsTheDocumentInACorrectionEventIsSurvived)
{
    FakeRichEditor ed;
    // The run ends with the caret and carries the Error mark, so finishing the word raises
    // OnCorrectWord.
    DocBuilder(ed).T("ab", [](TTextElement &e) { e.Error = true; }).Caret(2);
    int fired = 0;
    ed.OnCorrectWord = [&](TQxRichEditorBase *, QString &, bool &) {
        // The handler empties the whole document under the typing path; the test expects one call
        // and an empty editor afterwards.
        ++fired;
        ed.Clear();
    };
    ed.InsertChar(u'c');
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(ed.IsEmpty());

    // A handler that leaves the flag false clears the mark.
    FakeRichEditor kept;
    DocBuilder(kept).T("ab", [](TTextElement &e) { e.Error = true; }).Caret(2);
    kept.InsertChar(u'c');
    EXPECT_FALSE(static_cast<TTextElement *>(kept.FirstElement())->Error);
}

TEST(InsertChar, EmoticonNameBecomesAPicture)
{
    // WordEditor supplies the word walk, so ":)" before the caret is found as a word and matched
    // against Emoticons.
    WordEditor ed;
    ed.Emoticons << QStringLiteral(":)");
    ed.NamedPictures[QStringLiteral(":)")] = QSize(16, 14);
    DocBuilder(ed).T("hi :)").Caret(5);
    // Typing the blank finishes the word. ":)" becomes an emoticon picture sized from
    // NamedPictures (16 by 14), and the typed blank does not remain after it.
    ed.InsertChar(u' ');
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"hi \" EMO\":)\"|"));
    const auto *emoticon = ElementAs<TEmoticonPictureElement>(ed.LastElement());
    ASSERT_NE(emoticon, nullptr);
    EXPECT_EQ(emoticon->Width, 16);
    EXPECT_EQ(emoticon->Height, 14);

    // Enter finishes the word the same way, without a blank to remove.
    WordEditor enter;
    // No picture size is registered here; only the placement after Enter is checked.
    enter.Emoticons << QStringLiteral(":)");
    DocBuilder(enter).T("hi :)").Caret(5);
    enter.InsertParagraphBreak(false, 0, false);
    EXPECT_EQ(DumpDocument(enter), QStringLiteral("T\"hi \" EMO\":)\" LB|"));
}

TEST(InsertMultiLineText, LineEndsAndTabs)
{
    const struct {
        const char *Text;
        bool WantTab;
        const char *Expected;
    } cases[] = {
        {"a\r\nb", false, "T\"<\" T\"a\" LB T\"b|\" T\">\""},
        {"a\n\rb", false, "T\"<\" T\"a\" LB T\"b|\" T\">\""},
        {"a\r\rb", false, "T\"<\" T\"a\" LB LB T\"b|\" T\">\""},
        {"a\n\nb", false, "T\"<\" T\"a\" LB LB T\"b|\" T\">\""},
        {"a\r\n\r\nb", false, "T\"<\" T\"a\" LB LB T\"b|\" T\">\""},
        {"a\tb", false, "T\"<\" T\"a\" T\" \" T\"b|\" T\">\""},
        {"a\tb", true, "T\"<\" T\"a\" TAB T\"b|\" T\">\""},
    };
    for (const auto &c : cases) {
        FakeRichEditor ed;
        ed.SetWantTab(c.WantTab);
        // The caret is at 1 inside the red-bold "<>", so the inserted text lands between "<" and
        // ">". DefaultChanged is set before each insertion.
        DocBuilder(ed).T("<>", redBold).Caret(1);
        ed.SetDefaultChanged(true);
        // Line ends follow the rows. "\r\n" and "\n\r" each give one break, while "\r\r", "\n\n"
        // and "\r\n\r\n" give two. A tab becomes a blank run unless WantTab is set, and then it
        // becomes a TAB element. The returned run is the last one inserted, which holds the caret.
        TTextElement *last = ed.InsertMultiLineText(QString::fromUtf8(c.Text));
        EXPECT_EQ(DumpDocument(ed), QString::fromUtf8(c.Expected)) << c.Text;
        ASSERT_NE(last, nullptr);
        // Inserted text takes the editor defaults, not the run at the caret.
        EXPECT_EQ(last->TextColor, claBlack) << c.Text;
        EXPECT_EQ(last->Font, ed.GetFont()) << c.Text;
        EXPECT_FALSE(ed.DefaultChanged()) << c.Text;
        // The update bracket opened for the insertion is closed again once it returns.
        EXPECT_EQ(ed.UpdateCount(), 0) << c.Text;
    }
}

TEST(AddMultiLineText, IgnoresLineFeeds)
{
    const struct {
        const char *Text;
        bool WantTab;
        const char *Expected;
    } cases[] = {
        {"a\r\nb", false, "T\"a\" LB T\"b\""},
        {"a\rb", false, "T\"a\" LB T\"b\""},
        {"a\n\nb", false, "T\"ab\""},
        {"a\tb", false, "T\"a\" T\" \" T\"b\""},
        {"a\tb", true, "T\"a\" TAB T\"b\""},
    };
    for (const auto &c : cases) {
        FakeRichEditor ed;
        ed.SetWantTab(c.WantTab);
        // Appending treats a lone CR or a CR LF pair as one break and drops a lone LF, so "a\n\nb"
        // ends up as the single run "ab".
        ed.AddMultiLineText(QString::fromUtf8(c.Text));
        EXPECT_EQ(DumpElements(*ed.Context()), QString::fromUtf8(c.Expected)) << c.Text;
    }
}

TEST(InsertTab, PlacesTheTabByCaretPosition)
{
    const EditCase cases[] = {
        {"inside a run", [](DocBuilder &b) { b.T("abcd", redBold).Caret(2); },
         "T\"ab\" TAB| T\"cd\""},
        {"start of a run", [](DocBuilder &b) { b.T("ab", redBold).Caret(0); }, "TAB| T\"ab\""},
        {"end of a run", [](DocBuilder &b) { b.T("ab", redBold).Caret(2); }, "T\"ab\" TAB|"},
        {"after a picture", [](DocBuilder &b) { b.Pic(2, 2).Caret(1); }, "PIC TAB|"},
        {"empty document", [](DocBuilder &) {}, "TAB|"},
    };
    for (const auto &c : cases) {
        // Each tab insertion pushes exactly one undo snapshot, whatever the caret's position.
        auto tab = [&](FakeRichEditor &ed) {
            TTabElement *inserted = ed.InsertTab();
            ASSERT_NE(inserted, nullptr) << c.What;
            EXPECT_EQ(ed.UndoPushes, 1) << c.What;
            // Next to a run the tab takes the run's font.
            if (ed.ElementCount() > 1 && !ed.GetElement(0)->CN().contains(u"Picture")) {
                EXPECT_EQ(inserted->Font.Style, TFontStyles(fsBold)) << c.What;
            }
        };
        EXPECT_EQ(DumpAfter(c.Doc, tab), QString::fromUtf8(c.Expected)) << c.What;
    }
}

TEST(InsertImage, FitsToEightyPercentOfThePageUnlessASizeIsGiven)
{
    const struct {
        int Width, Height, AskedWidth, AskedHeight, StoredWidth, StoredHeight;
    } cases[] = {
        {1000, 500, 0, 0, 320, 160}, // 400 x 300 client: 80 % of its width
        {200, 900, 0, 0, 53, 240},   // only the height overflows
        {1000, 500, 50, 60, 50, 60}, // an explicit size wins
        {1000, 500, 50, 0, 320, 160},
        {100, 50, 0, 0, 100, 50},    // fits: natural size
    };
    // The client is 400 by 300, so the limit is 320 by 240. For 1000 by 500 the scale is 0.32,
    // giving 320 by 160. For 200 by 900 the scale is 240/900, giving a width of 53 and a height of
    // 240. A single given dimension (50 by 0) is not enough, so the fit applies; 100 by 50 already
    // fits and keeps its size.
    for (const auto &c : cases) {
        FakeRichEditor ed;
        DocBuilder(ed).T("ab", [](TTextElement &e) { e.Indent = 12; }).Caret(2);
        TPictureElement *picture =
            ed.InsertImage(solid(c.Width, c.Height), c.AskedWidth, c.AskedHeight);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->PictureWidth(), c.StoredWidth) << c.Width << "x" << c.Height;
        EXPECT_EQ(picture->PictureHeight(), c.StoredHeight) << c.Width << "x" << c.Height;
        // The picture takes the indent of the run at the caret; the caret sits at the run's end,
        // so the picture follows "ab".
        EXPECT_EQ(picture->Indent, 12);
        EXPECT_EQ(DumpElements(*ed.Context()), QStringLiteral("T\"ab\" PIC"));
    }
}

TEST(InsertImage, FromFileAndStreamAndUnreadableInput)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(solid(800, 100).save(path));

    FakeRichEditor ed;
    // Characters 1 to 3 are selected, so the picture from the file replaces "bc".
    DocBuilder(ed).T("abcd").SelFrom(1).SelTo(3).Caret(3);
    TPictureElement *fromFile = ed.InsertImage(path, 0, 0);
    ASSERT_NE(fromFile, nullptr);
    // The file is 800 pixels wide and is scaled to 80 % of the 400-pixel client width.
    EXPECT_EQ(fromFile->PictureWidth(), 320);
    EXPECT_EQ(DumpElements(*ed.Context()), QStringLiteral("T\"a\" PIC T\"d\""));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The same picture read through an open device goes in at the caret as a fourth element.
    EXPECT_NE(ed.InsertImage(file), nullptr);
    EXPECT_EQ(ed.ElementCount(), 4);

    // A bad file raises and costs the selection nothing: one that is
    // missing, a folder, no picture, or a picture beyond the pixel budget.
    FakeRichEditor bad;
    DocBuilder(bad).T("abcd").SelFrom(1).SelTo(3).Caret(3);
    const QString before = DumpDocument(bad);
    // A valid 4 by 4 PNG is written to memory, then its width and height are patched to 60000
    // each. In a PNG these are the big-endian words at byte offsets 16 and 20, which gives 3.6
    // billion pixels.
    QByteArray huge;
    {
        QBuffer out(&huge);
        out.open(QIODevice::WriteOnly);
        solid(4, 4).save(&out, "PNG");
    }
    qToBigEndian<quint32>(60000, huge.data() + 16); // the header's width and height
    qToBigEndian<quint32>(60000, huge.data() + 20);
    const QString hugePath = dir.filePath(QStringLiteral("huge.png"));
    {
        QFile out(hugePath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(huge);
    }
    // A missing file, a folder and the oversized picture must each raise qx::Error through both
    // InsertImage and AddImage.
    for (const QString &name : {dir.filePath(QStringLiteral("missing.png")), dir.path(), hugePath}) {
        EXPECT_THROW(bad.InsertImage(name, 0, 0), qx::Error) << name.toStdString();
        EXPECT_THROW(bad.AddImage(name), qx::Error) << name.toStdString();
    }
    // Read from a device, text that is not a picture and the oversized picture also raise.
    for (const QByteArray &data : {QByteArray("not a picture"), huge}) {
        QBuffer junk;
        junk.setData(data);
        junk.open(QIODevice::ReadOnly);
        EXPECT_THROW(bad.InsertImage(junk), qx::Error);
    }
    // None of the failed calls changed the document, the selection or the caret.
    EXPECT_EQ(DumpDocument(bad), before);
}

TEST(InsertElementAtCaret, PlacementAndCaretByCaretElement)
{
    const EditCase cases[] = {
        {"before a picture", [](DocBuilder &b) { b.Pic(1, 1).Caret(0); }, "GR\"g\" |PIC"},
        {"after a picture", [](DocBuilder &b) { b.Pic(1, 1).Caret(1); }, "PIC GR\"g\"|"},
        {"after a line break", [](DocBuilder &b) { b.LB().Caret(1); }, "LB |GR\"g\""},
        {"start of a run", [](DocBuilder &b) { b.T("ab").Caret(0); }, "|GR\"g\" T\"ab\""},
        {"empty document", [](DocBuilder &) {}, "GR\"g\"|"},
    };
    // The graphic goes where the caret is. After a picture or in an empty document the caret ends
    // after it; after a line break or at the start of a run it ends before it.
    for (const auto &c : cases) {
        auto graphic = [&](FakeRichEditor &ed) {
            EXPECT_NE(ed.InsertGraphic(QStringLiteral("g"), 5, 5), nullptr) << c.What;
        };
        EXPECT_EQ(DumpAfter(c.Doc, graphic), QString::fromUtf8(c.Expected)) << c.What;
    }
}

TEST(AddFamily, AppendsWithTheEditorDefaults)
{
    FakeRichEditor ed;
    int changes = 0;
    // OnChange counts change notifications for the whole sequence of Add calls below.
    ed.OnChange = [&](TQxRichEditorBase *) { ++changes; };
    ed.SetAlignment(taCenter);
    // The run takes the editor's alignment (taCenter) and the given text colour, with background
    // Color 0.
    TTextElement *first = ed.AddText(QStringLiteral("a"), Red);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Alignment, taCenter);
    EXPECT_EQ(first->TextColor, Red);
    EXPECT_EQ(first->Color, 0u);
    // The caret lands on the first element when it had none.
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"|a\""));

    // A new default background with DefaultChanged set is picked up by the next appended run.
    ed.SetColor(0xFF00FF00u);
    ed.SetDefaultChanged(true);
    EXPECT_EQ(ed.AddText(QStringLiteral("b"))->Color, 0xFF00FF00u);
    EXPECT_EQ(ed.AddText(QStringLiteral("c"), taRightJustify)->Alignment, taRightJustify);
    TTextElement *sized = ed.AddText(QStringLiteral("d"), 20, QStringLiteral("Courier"), fsItalic);
    EXPECT_EQ(sized->Font, (TFont{QStringLiteral("Courier"), 20.0f, fsItalic}));
    // AddBullet appends a line break and then the marker, which shows as "LB BUL" in the dump.
    ed.AddBullet(btSquare);
    ed.AddLine(Red, 2, psDash);
    ed.AddHyperlink(QStringLiteral("e"), QStringLiteral("http://e"));
    EXPECT_EQ(DumpElements(*ed.Context()),
              QStringLiteral("T\"a\" T\"b\" T\"c\" T\"d\" LB BUL HR T\"e\""));
    const auto *marker = ElementAs<TBulletElement>(ed.GetElement(5));
    EXPECT_EQ(marker->Type, btSquare);
    EXPECT_EQ(marker->BulletFont, ed.GetFont().Family);
    EXPECT_EQ(ed.LastElement()->URL, QStringLiteral("http://e"));
    EXPECT_EQ(changes, 8);

    // With the gate refused, each Add call returns nullptr, and the eight elements a, b, c, d, LB,
    // BUL, HR and e stay as they were.
    ed.AllowModify = false;
    EXPECT_EQ(ed.AddText(QStringLiteral("f")), nullptr);
    EXPECT_EQ(ed.AddImage(solid(2, 2)), nullptr);
    EXPECT_EQ(ed.AppendElement<TBulletEnd>(), nullptr);
    EXPECT_EQ(ed.ElementCount(), 8);
}

TEST(AddFamily, GraphicsAndNamedPicturesAtTheEndAndAtTheCaret)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("abcd", redBold).Caret(2);
    int changes = 0;
    ed.OnChange = [&](TQxRichEditorBase *) { ++changes; };

    // AddGraphic appends at the end whatever the caret, which is still at 2 in "abcd", and sends
    // one change notification.
    ed.AddGraphic(30, 20, QStringLiteral("chart"));
    const auto *graphic = ElementAs<TGraphicElement>(ed.LastElement());
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic->ID, QStringLiteral("chart"));
    EXPECT_EQ(QSize(graphic->Width, graphic->Height), QSize(30, 20));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(ed.Modified());

    // At the caret the run is split and the picture takes its font.
    TNamedPictureElement *named = ed.InsertNamedPicture(QStringLiteral("logo"), 12, 8);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->Name, QStringLiteral("logo"));
    EXPECT_EQ(QSize(named->Width, named->Height), QSize(12, 8));
    EXPECT_EQ(named->Font.Style, TFontStyles(fsBold));
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"ab\" NPIC\"logo\" T\"|cd\" GR\"chart\""));

    // With the gate refused, neither the appended graphic nor the named picture at the caret
    // enters the document.
    ed.AllowModify = false;
    const QString before = DumpDocument(ed);
    ed.AddGraphic(1, 1, QStringLiteral("no"));
    EXPECT_EQ(ed.InsertNamedPicture(QStringLiteral("no"), 1, 1), nullptr);
    EXPECT_EQ(DumpDocument(ed), before);
}

TEST(AppendLineBreak, CopiesTheLastElementAndTakesTheCaret)
{
    FakeRichEditor empty;
    // With no last element to copy, the break takes the default font and indent 0.
    TLineBreakElement *plain = empty.AppendLineBreak();
    EXPECT_EQ(plain->Font, TFont());
    EXPECT_EQ(plain->Indent, 0);
    EXPECT_EQ(DumpDocument(empty), QStringLiteral("LB|"));

    FakeRichEditor ed;
    DocBuilder(ed).T("ab", [](TTextElement &e) {
        redBold(e);
        e.Indent = 30;
        e.Alignment = taCenter;
    });
    // The break copies the last run's indent, alignment and font but none of its text, and the
    // caret moves after it.
    TLineBreakElement *copy = ed.AppendLineBreak();
    EXPECT_TRUE(copy->Text.isEmpty());
    EXPECT_EQ(copy->Indent, 30);
    EXPECT_EQ(copy->Alignment, taCenter);
    EXPECT_EQ(copy->Font.Style, TFontStyles(fsBold));
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"ab\" LB|"));
}

TEST(BreakParagraph, EnterByCaretPosition)
{
    const EditCase cases[] = {
        {"start of a run", [](DocBuilder &b) { b.T("ab").Caret(0); }, "LB| T\"ab\""},
        {"middle of a run", [](DocBuilder &b) { b.T("ab").Caret(1); }, "T\"a\" LB T\"|b\""},
        {"end of a run", [](DocBuilder &b) { b.T("ab").Caret(2); }, "T\"ab\" LB|"},
        {"empty paragraph", [](DocBuilder &b) { b.T("a").LB().LB().Caret(0); },
         "T\"a\" LB LB| LB"},
        {"after a picture", [](DocBuilder &b) { b.Pic(1, 1).Caret(1); }, "PIC LB|"},
        {"empty document", [](DocBuilder &) {}, "LB|"},
        {"empty last item of a list",
         [](DocBuilder &b) { b.BS().Bullet().T("a").LB().Bullet().Caret(1).LB().BE(); },
         "BS BUL T\"a\" LB BE|"},
    };
    for (const auto &c : cases) {
        auto enter = [&](FakeRichEditor &ed) {
            // Each Enter pushes one undo snapshot. In the empty-last-item row, Enter on the empty
            // marker removes that item's marker and its break, and the caret goes to the list end.
            ed.InsertParagraphBreak(false, 0, true);
            EXPECT_EQ(ed.UndoPushes, 1) << c.What;
        };
        EXPECT_EQ(DumpAfter(c.Doc, enter), QString::fromUtf8(c.Expected)) << c.What;
    }
}

TEST(BreakParagraph, TheWorkerAndTheBreakPutStraightIn)
{
    // The worker of Enter, asked for a list item: the break, then a marker.
    FakeRichEditor ed;
    DocBuilder(ed).T("ab").Caret(2);
    // The break is returned, and a numbered marker with indent 30 follows it and takes the caret.
    TLineBreakElement *lineBreak = ed.BreakParagraph(true, btNumber, true, false, 30);
    ASSERT_NE(lineBreak, nullptr);
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"ab\" LB BUL|"));
    EXPECT_EQ(ed.GetElement(1), lineBreak);
    const auto *marker = ElementAs<TBulletElement>(ed.GetElement(2));
    EXPECT_EQ(marker->Type, btNumber);
    EXPECT_EQ(marker->Indent, 30);
    // On a marker nothing is broken.
    EXPECT_EQ(ed.BreakParagraph(false, btCustom, true, false, 0), nullptr);

    // A break put into the list directly, with no gate to ask.
    FakeRichEditor direct;
    DocBuilder(direct).T("a").T("b");
    direct.AllowModify = false;
    // InsertLineBreakAt puts the break at index 1, between the two runs, even with the gate
    // refused.
    EXPECT_NE(direct.InsertLineBreakAt(1), nullptr);
    EXPECT_EQ(DumpElements(*direct.Context()), QStringLiteral("T\"a\" LB T\"b\""));
}

TEST(BreakParagraph, NewParagraphKeepsIndentAndFormat)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("abcd", [](TTextElement &e) {
        redBold(e);
        e.Indent = 40;
        e.Alignment = taCenter;
    }).Caret(2);
    // The caret is at 2 in the indented, centred, red run, which is cut by the break.
    ed.InsertParagraphBreak(true, 0, true);
    const TREElement *lineBreak = ed.GetElement(1);
    const TREElement *carried = ed.GetElement(2);
    EXPECT_EQ(lineBreak->Indent, 40);
    EXPECT_EQ(lineBreak->Alignment, taCenter);
    EXPECT_EQ(carried->Indent, 40);
    EXPECT_EQ(carried->TextColor, Red);
    // The test expects the viewport's x to equal the carried indent of 40.
    EXPECT_EQ(ed.GetViewportPosition().x(), 40);
}

TEST(ContinueList, EnterInAListMakesAnItemAndLeavesOnAnEmptyOne)
{
    FakeRichEditor ed;
    // The caret is at the end of the one list item's text, just before the list end.
    DocBuilder(ed).BS().Bullet().T("a", redBold).Caret(1).BE();
    ed.SetBulletSpacing(3);
    // A break and a numbered marker follow the item. The marker takes the given indent of 24, the
    // editor's bullet spacing of 3 and the red of the run it follows.
    ed.ContinueList(btNumber, 24);
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("BS BUL T\"a\" LB BUL| BE"));
    const auto *marker = ElementAs<TBulletElement>(ed.GetElement(4));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->Type, btNumber);
    EXPECT_EQ(marker->Indent, 24);
    EXPECT_EQ(marker->Spacing, 3);
    EXPECT_EQ(marker->TextColor, Red);

    // On the new, still empty item the call removes the marker and leaves the break, with the
    // caret on the list end. One undo snapshot covers both calls.
    ed.ContinueList(btNumber, 24);
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("BS BUL T\"a\" LB BE|"));
    EXPECT_EQ(ed.UndoPushes, 1);
}
