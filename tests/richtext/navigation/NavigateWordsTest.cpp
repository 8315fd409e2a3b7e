// Words around a position: collection over neighbouring runs, the word at
// the caret and at a point, and replacing the word at the caret.
#include "richtext/engine/RichEditorBase.h"

#include "support/DocBuilder.h"
#include "support/ElementDump.h"
#include "support/FakeRichEditor.h"

#include <functional>
#include <gtest/gtest.h>

using namespace qx::richtext;
using qx::test::DocBuilder;
using qx::test::DumpDocument;
using qx::test::FakeRichEditor;

namespace {

using Build = std::function<void(DocBuilder &)>;

} // namespace

TEST(CollectWord, AroundAPosition)
{
    struct Case {
        const char *What;
        Build Doc;
        int Element;
        int Position;
        bool SpaceOnly;
        const char *Word;
        const char *Selected; // the document after selecting the word
    };
    // Element and Position pick the starting element by index and a character in it. With
    // SpaceOnly set, only blanks split words, so "a,b" is one word; otherwise brackets and commas
    // split too. A word may cross into neighbouring text runs, but a line break or a picture ends
    // it, and a run ending in a delimiter ends the walk back.
    const Case cases[] = {
        {"over two runs", [](DocBuilder &b) { b.T("hello wor").T("ld x"); }, 0, 7, false, "world",
         "T\"hello [wor\" T\"ld] x\""},
        {"on delimiters on both sides", [](DocBuilder &b) { b.T("a , b"); }, 0, 2, false, "",
         "T\"a , b\""},
        {"blanks only", [](DocBuilder &b) { b.T("a,b c"); }, 0, 1, true, "a,b", "T\"[a,b] c\""},
        {"the full delimiter set", [](DocBuilder &b) { b.T("(a,b) c"); }, 0, 2, false, "a",
         "T\"([a],b) c\""},
        {"a run ending in a delimiter ends the walk back",
         [](DocBuilder &b) { b.T("ab ").T("cd"); }, 1, 0, false, "cd", "T\"ab \" T\"[cd]\""},
        {"a line break ends it", [](DocBuilder &b) { b.T("ab").LB().T("cd"); }, 0, 2, false, "ab",
         "T\"[ab]\" LB T\"cd\""},
        {"before a picture: the word that ends there",
         [](DocBuilder &b) { b.T("x ab").Pic(2, 2).T("cd"); }, 1, 0, false, "ab",
         "T\"x [ab]\" PIC T\"cd\""},
        {"after a picture: the word that starts there",
         [](DocBuilder &b) { b.T("ab").Pic(2, 2).T("cd y"); }, 1, 1, false, "cd",
         "T\"ab\" PIC T\"[cd] y\""},
        {"a position past the text is its end", [](DocBuilder &b) { b.T("ab"); }, 0, 9, false, "ab",
         "T\"[ab]\""},
    };
    for (const Case &c : cases) {
        FakeRichEditor ed;
        DocBuilder b(ed);
        c.Doc(b);
        // start is an out value: the word's first character, where the selection must begin when
        // the word is selected.
        int start = -1;
        EXPECT_EQ(ed.CollectWord(ed.GetElement(c.Element), c.Position, false, c.SpaceOnly, &start),
                  QString::fromUtf8(c.Word))
            << c.What;
        // With selecting off, collecting must not touch the selection.
        EXPECT_FALSE(ed.HasSelection()) << c.What;
        ed.CollectWord(ed.GetElement(c.Element), c.Position, true, c.SpaceOnly);
        // The dump shows the caret nowhere: it was never placed.
        EXPECT_EQ(DumpDocument(ed), QString::fromUtf8(c.Selected)) << c.What;
        // The row with a blank between commas finds no word, so there is no selection to compare.
        if (ed.HasSelection()) {
            EXPECT_EQ(start, ed.Selection()->FromChar()) << c.What;
        }
    }
}

TEST(CollectWord, AtTheCaret)
{
    FakeRichEditor ed;
    // The caret is one character into the second run, at l|d, and the word "world" spans both
    // runs.
    DocBuilder(ed).T("hello wor").T("ld, x").Caret(1);
    QString word;
    int index = -1;
    ed.GetWordAndIndexAtCaret(word, index, false);
    EXPECT_EQ(word, "world");
    // The index is the caret's place inside the word: 3 characters of wor plus 1.
    EXPECT_EQ(index, 4);
    EXPECT_EQ(ed.WordAtCaret(), "world");
    EXPECT_FALSE(ed.HasSelection());
    EXPECT_EQ(ed.SelectWordAtCaret(), "world");
    // The selection spans both runs and the caret stays where it was.
    EXPECT_EQ(DumpDocument(ed), "T\"hello [wor\" T\"l|d], x\"");

    // With no elements, the word is empty and the index is 0.
    FakeRichEditor none;
    EXPECT_EQ(none.SelectWordAtCaret(), "");
    none.GetWordAndIndexAtCaret(word, index, true);
    EXPECT_EQ(word, "");
    EXPECT_EQ(index, 0);
}

TEST(CollectWord, AtAPoint)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("hello world").Pic(20, 10);
    // Points can be resolved to characters only after layout.
    ed.LayoutContent();
    // Characters are 7 pixels wide from x 2; "world" starts at 44.
    EXPECT_EQ(ed.WordAtXY(60, 8), "world");
    EXPECT_FALSE(ed.HasSelection());
    // x 10 falls in hello; selecting it gives start 0 and length 5.
    EXPECT_EQ(ed.SelectWordAtXY(10, 8), "hello");
    EXPECT_EQ(ed.SelStart(), 0);
    EXPECT_EQ(ed.SelLength(), 5);
    // The text ends at 2 + 11 * 7 = 79, so x 85 is on the picture.
    EXPECT_EQ(ed.WordAtXY(85, 8), "") << "a picture has no words";
}

TEST(UpdateWordAtCaret, ReplacesTheWord)
{
    struct Case {
        const char *What;
        Build Doc;
        const char *Value;
        int Index;
        const char *Expected;
    };
    // The word around the caret is deleted and Value inserted in its place, with the caret Index
    // characters into the new text: "teh" with the caret at 5 becomes "the", and index 3 puts the
    // caret after its e. A carriage return in Value becomes a line-break element, and text after a
    // picture goes into a new run.
    const Case cases[] = {
        {"inside a run", [](DocBuilder &b) { b.T("say teh now").Caret(5); }, "the", 3,
         "T\"say the| now\""},
        {"the caret moves by the index from the word's start",
         [](DocBuilder &b) { b.T("say teh now").Caret(5); }, "the", 1, "T\"say t|he now\""},
        {"a word over two runs", [](DocBuilder &b) { b.T("te").Caret(1).T("h x"); }, "the", 3,
         "T\"the| x\""},
        {"a value with a line end", [](DocBuilder &b) { b.T("ab cd").Caret(4); }, "x\ry", 1,
         "T\"ab \" T\"x\" LB T\"y|\""},
        {"after a picture, a run of its own", [](DocBuilder &b) { b.T("ab ").Pic(2, 2).Caret(1); },
         "xy", 2, "T\"ab \" PIC T\"xy|\""},
        {"no caret element: onto the first run", [](DocBuilder &b) { b.T("ab "); }, "xy", 1,
         "T\"a|b xy\""},
        {"an empty document", [](DocBuilder &) {}, "xy", 1, "T\"x|y\""},
    };
    for (const Case &c : cases) {
        FakeRichEditor ed;
        DocBuilder b(ed);
        c.Doc(b);
        ed.UpdateWordAndIndexAtCaret(QString::fromUtf8(c.Value), c.Index, false);
        EXPECT_EQ(DumpDocument(ed), QString::fromUtf8(c.Expected)) << c.What;
        // Every case, the empty document included, marks the editor modified.
        EXPECT_TRUE(ed.Modified()) << c.What;
    }

    FakeRichEditor refused;
    DocBuilder(refused).T("say teh").Caret(5);
    // With AllowModify off, the whole replacement is refused.
    refused.AllowModify = false;
    refused.UpdateWordAndIndexAtCaret("the", 3, false);
    EXPECT_EQ(refused.FirstElement()->Text, "say teh") << "neither deleted nor doubled";
}
