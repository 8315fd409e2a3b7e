// Deleting content: Backspace and Delete with their list cases, the
// selection with list repair, and the picture selected as an object.
#include "richtext/model/BulletElement.h"
#include "richtext/engine/RichEditorBase.h"

#include "support/DocBuilder.h"
#include "support/ElementDump.h"
#include "support/FakeRichEditor.h"

#include <functional>
#include <gtest/gtest.h>

using namespace qx::richtext;
using qx::test::DocBuilder;
using qx::test::DumpAfter;
using qx::test::DumpDocument;
using qx::test::DumpElements;
using qx::test::FakeRichEditor;
using qx::test::ListShape;

namespace {

using Build = std::function<void(DocBuilder &)>;

// One table row: a label that is streamed into every failure message so the failing row is named,
// a builder that lays out the document with its caret, and the dump expected after the key.
struct KeyCase {
    const char *What;
    Build Doc;
    const char *Expected;
};

// Passed as the element callback of DocBuilder::T, so that a run can be built with a given Indent.
void indent(TTextElement &AElement, int AIndent)
{
    AElement.Indent = AIndent;
}

} // namespace

// Each row builds a fresh document, presses Backspace once and compares the dump, where | marks
// the caret. For example, in "inside a run" the text "abc" has the caret at 2, so the "b" goes and
// the caret ends at 1, giving T"a|c".
TEST(DeleteBackward, ByCaretPosition)
{
    // Each row deletes exactly one thing. The list rows cover the first item, a later item, an
    // only item and an empty list, because each one repairs the list markers differently.
    const KeyCase cases[] = {
        {"one-character run after another element",
         [](DocBuilder &b) { b.T("ab").LB().T("x").Caret(1); }, "T\"ab\" LB|"},
        {"one-character first run: the caret goes to the element after",
         [](DocBuilder &b) { b.T("x").Caret(1).LB().T("y"); }, "|LB T\"y\""},
        {"inside a run", [](DocBuilder &b) { b.T("abc").Caret(2); }, "T\"a|c\""},
        {"start of a paragraph joins it to the one before",
         [](DocBuilder &b) { b.T("a").LB().T("b").Caret(0); }, "T\"a\" T\"|b\""},
        {"only item of a list",
         [](DocBuilder &b) { b.T("x").LB().BS().Bullet().T("a").Caret(0).BE().LB(); },
         "T\"x\" LB| T\"a\" LB"},
        {"empty only item, caret after its marker",
         [](DocBuilder &b) { b.T("x").LB().BS().Bullet().Caret(1).BE().LB(); }, "T\"x\" LB| LB"},
        {"first item of a longer list leaves the list",
         [](DocBuilder &b) { b.BS().Bullet().T("a").Caret(0).LB().Bullet().T("b").BE(); },
         "T\"|a\" LB BS BUL T\"b\" BE"},
        {"later item joins the item before",
         [](DocBuilder &b) { b.BS().Bullet().T("a").LB().Bullet().T("b").Caret(0).BE(); },
         "BS BUL T\"a\" LB T\"|b\" BE"},
        {"picture before the run", [](DocBuilder &b) { b.T("a").Pic(1, 1).T("b").Caret(0); },
         "T\"a|\" T\"b\""},
        {"after a picture", [](DocBuilder &b) { b.T("a").Pic(1, 1).Caret(1); }, "T\"a|\""},
        {"after a tab", [](DocBuilder &b) { b.Tab().Caret(1).T("a"); }, "T\"|a\""},
        {"list end after a run takes one character",
         [](DocBuilder &b) { b.BS().Bullet().T("abc").BE().Caret(0); }, "BS BUL T\"ab|\" BE"},
        {"after a line break", [](DocBuilder &b) { b.T("a").LB().Caret(1).T("b"); },
         "T\"a|\" T\"b\""},
        {"before a line break", [](DocBuilder &b) { b.T("ab").LB().Caret(0); }, "T\"a|\" LB"},
        {"empty list", [](DocBuilder &b) { b.T("a").BS().Caret(0).BE(); }, "T\"a|\""},
    };
    for (const auto &c : cases) {
        // The checks run inside DumpAfter's action, so the counters are read just around the
        // single key press. The ModifyIndex is taken first so that a rise can be seen.
        auto backspace = [&](FakeRichEditor &ed) {
            const int changes = ed.ModifyIndex();
            ed.DeleteBackward();
            // Every row, the list-joining ones included, makes exactly one undo step.
            EXPECT_EQ(ed.UndoPushes, 1) << c.What;
            // Each of them changes the document: it is marked and the change told.
            EXPECT_TRUE(ed.Modified()) << c.What;
            EXPECT_GT(ed.ModifyIndex(), changes) << c.What;
        };
        EXPECT_EQ(DumpAfter(c.Doc, backspace), QString::fromUtf8(c.Expected)) << c.What;
    }
}

// Two behaviours are checked. At the very start of an indented first paragraph, Backspace removes
// the indent instead of any text and clears DefaultChanged. Also, repeated Backspaces in one
// typing run share one undo push.
TEST(DeleteBackward, StartOfTheDocumentOutdentsAndTypingRunPushesOnce)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("ab", [](TTextElement &e) { indent(e, 30); }).Caret(0);
    // Set beforehand so the test can see that the outdent resets it.
    ed.SetDefaultChanged(true);
    ed.DeleteBackward();
    EXPECT_EQ(ed.FirstElement()->Indent, 0);
    EXPECT_FALSE(ed.DefaultChanged());

    // Uses a second editor with the caret at the end of "abc". Two Backspaces remove "c" and then
    // "b", leaving the caret after "a".
    FakeRichEditor typing;
    DocBuilder(typing).T("abc").Caret(3);
    typing.DeleteBackward();
    typing.DeleteBackward();
    EXPECT_EQ(DumpDocument(typing), QStringLiteral("T\"a|\""));
    // Only one push for two key presses, so the second one continues the first one's undo step.
    EXPECT_EQ(typing.UndoPushes, 1);
    EXPECT_TRUE(typing.Modified());
}

// Both cases must consult the modify gate, and ModifiedAsked grows whatever it answers. When the
// gate refuses, the dump, the first element's indent, the modified flag and ModifyIndex all stay
// as they were before the key.
TEST(DeleteBackward, TheListEndAndTheFirstParagraphAskTheGate)
{
    struct Case {
        const char *What;
        Build Doc;
        const char *Expected;
        // The indent expected when the gate allows. On refusal, the test compares against the
        // indent recorded before the key instead.
        int Indent; // of the first element afterwards
    } cases[] = {
        {"last list item's run", [](DocBuilder &b) { b.BS().Bullet().T("abc").BE().Caret(0); },
         "BS BUL T\"ab|\" BE", 24},
        {"indented first paragraph",
         [](DocBuilder &b) { b.T("ab", [](TTextElement &e) { indent(e, 30); }).Caret(0); }, "T\"|ab\"", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        // Each case runs once per gate answer, each time on a new editor, so the refused run
        // starts from the same document as the allowed one.
        for (const bool allow : {true, false}) {
            FakeRichEditor ed;
            DocBuilder b(ed);
            c.Doc(b);
            ed.AllowModify = allow;
            const QString before = DumpDocument(ed);
            const int indentBefore = ed.FirstElement()->Indent;
            const int asked = ed.ModifiedAsked;
            const int changes = ed.ModifyIndex();
            ed.DeleteBackward();
            // The gate is asked in both runs, not only when it allows.
            EXPECT_GT(ed.ModifiedAsked, asked);
            EXPECT_EQ(DumpDocument(ed), allow ? QString::fromUtf8(c.Expected) : before);
            EXPECT_EQ(ed.FirstElement()->Indent, allow ? c.Indent : indentBefore);
            EXPECT_EQ(ed.Modified(), allow);
            EXPECT_EQ(ed.ModifyIndex() > changes, allow);
        }
    }
}

// Backspace at the end of a run flagged Error passes the word left after the deletion to
// OnAutoCorrectWord ("abc" becomes "ab") and clears the flag. The second part uses an
// OnCorrectWord handler that clears the whole editor during the key. Backspace must still return
// and leave the editor empty.
TEST(DeleteBackward, CorrectionEventsForAnErrorRunSurviveAHostThatClears)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("abc", [](TTextElement &e) { e.Error = true; }).Caret(3);
    QString seen;
    ed.OnAutoCorrectWord = [&](TQxRichEditorBase *, QString &AWord, bool &) { seen = AWord; };
    ed.DeleteBackward();
    EXPECT_EQ(seen, QStringLiteral("ab"));
    EXPECT_FALSE(static_cast<TTextElement *>(ed.FirstElement())->Error);

    ed.OnCorrectWord = [&](TQxRichEditorBase *, QString &, bool &) { ed.Clear(); };
    // Flags the run again so that the next Backspace takes the correction path once more, this
    // time with the clearing handler set.
    static_cast<TTextElement *>(ed.FirstElement())->Error = true;
    ed.DeleteBackward();
    EXPECT_TRUE(ed.IsEmpty());
}

// These are the same kind of rows for Delete. For example, in "last character of a run" the caret
// sits at 0 of the one-character run "b". Delete removes that whole run, and the caret moves to
// the end of "a": T"a|" T"c".
TEST(DeleteChar, ByCaretPosition)
{
    const KeyCase cases[] = {
        {"inside a run", [](DocBuilder &b) { b.T("abc").Caret(1); }, "T\"a|c\""},
        {"end of a paragraph joins the next",
         [](DocBuilder &b) { b.T("a").Caret(1).LB().T("b"); }, "T\"a|\" T\"b\""},
        {"before a tab", [](DocBuilder &b) { b.T("a").Tab().Caret(0).T("b"); }, "T\"a|\" T\"b\""},
        {"before a picture", [](DocBuilder &b) { b.LB().Pic(1, 1).Caret(0).T("b"); },
         "LB| T\"b\""},
        {"end of the document", [](DocBuilder &b) { b.T("ab").Caret(2); }, "T\"ab|\""},
        {"run after a list end joins the last item",
         [](DocBuilder &b) { b.BS().Bullet().T("a").BE().Caret(0).T("b"); },
         "BS BUL T\"a\" T\"|b\" BE"},
        {"line break before a list end",
         [](DocBuilder &b) { b.BS().Bullet().T("a").LB().Caret(0).BE().T("b"); },
         "BS BUL T\"a\" T\"|b\" BE"},
        {"after a marker", [](DocBuilder &b) { b.BS().Bullet().Caret(1).T("ab").BE(); },
         "BS BUL T\"|b\" BE"},
        {"last character of a run", [](DocBuilder &b) { b.T("a").T("b").Caret(0).T("c"); },
         "T\"a|\" T\"c\""},
    };
    // Here only the resulting dump is checked; no counters are read.
    for (const auto &c : cases)
        EXPECT_EQ(DumpAfter(c.Doc, [](FakeRichEditor &ed) { ed.DeleteChar(); }),
                  QString::fromUtf8(c.Expected))
            << c.What;
}

// Delete at the end of a list that another list follows: the next list's
// first item joins the last item, and every marker stays inside a list.
TEST(DeleteChar, AtTheEndOfAListFollowedByAnotherJoinsItsFirstItem)
{
    // Lists is the ListShape expectation: each item's number, with " | " between separate lists.
    struct Case {
        const char *What;
        Build Doc;
        const char *Expected;
        const char *Lists;
    };
    const Case cases[] = {
        {"one-item lists, the first ending with its line break",
         [](DocBuilder &b) { b.BS().Bullet().T("a").Caret(1).LB().BE().BS().Bullet().T("b").BE(); },
         "BS BUL T\"a\" T\"|b\" BE", "1."},
        {"the caret on the list end; the next list keeps its other items",
         [](DocBuilder &b) {
             // The caret is on the first list's end. After Delete, "b" joins the item "a", and "c"
             // stays behind as the single item of a list of its own.
             b.BS().Bullet().T("a").BE().Caret(0).BS().Bullet().T("b").LB().Bullet().T("c").BE().LB().T("x");
         },
         "BS BUL T\"a\" T\"|b\" LB BE BS BUL T\"c\" BE LB T\"x\"", "1. | 1."},
        {"the next list's only item is empty",
         [](DocBuilder &b) { b.BS().Bullet().T("a").Caret(1).LB().BE().BS().Bullet().BE().T("x"); },
         "BS BUL T\"a\" |BE T\"x\"", "1."},
        {"an empty first item of a longer list",
         [](DocBuilder &b) {
             b.BS().Bullet().T("a").Caret(1).LB().BE().BS().Bullet().Bullet().T("c").BE();
         },
         "BS BUL T\"a\" |BE BS BUL T\"c\" BE", "1. | 1."},
    };
    // The key goes through KeyDown instead of DeleteChar, so the routing of the Delete key is
    // covered as well.
    for (const auto &c : cases) {
        FakeRichEditor ed;
        DocBuilder b(ed);
        c.Doc(b);
        ed.KeyDown(vk::Delete, QChar(), {});
        EXPECT_EQ(DumpDocument(ed), QString::fromUtf8(c.Expected)) << c.What;
        EXPECT_EQ(ListShape(*ed.Context()), c.Lists) << c.What;
    }

    // Typed as a user would: two one-item numbered lists, Delete twice at
    // the end of the first item, then Enter.
    FakeRichEditor ed;
    // Typing builds two one-item numbered lists. The ASSERT below stops the test if the typed
    // setup did not come out as the shape "1. | 1.".
    ed.KeyDown(0, u'a', {});
    ed.SetSelectionBullets(btNumber);
    ed.KeyDown(vk::Return, QChar(), {});
    ed.KeyDown(vk::Return, QChar(), {});
    ed.SetSelectionBullets(btNumber);
    ed.KeyDown(0, u'b', {});
    ASSERT_EQ(ListShape(*ed.Context()), "1. | 1.");
    // Ctrl+Home followed by End puts the caret at the end of the first item, "a".
    ed.KeyDown(vk::Home, QChar(), ssCtrl);
    ed.KeyDown(vk::End, QChar(), {});
    ed.KeyDown(vk::Delete, QChar(), {});
    ed.KeyDown(vk::Delete, QChar(), {});
    ed.KeyDown(vk::Return, QChar(), {});
    // After both Deletes, "a" is the only item of a single list. Enter then opens a second item,
    // which is numbered 2 in the same list.
    EXPECT_EQ(DumpDocument(ed), "BS BUL T\"a\" LB BUL| BE");
    EXPECT_EQ(ListShape(*ed.Context()), "1. 2.");
}

// Delete at the end of a paragraph indented 30 joins the next run onto it, and that run takes the
// indent 30. At the end of the document, Delete changes nothing and leaves the editor unmodified,
// yet OnChange still fires exactly once.
TEST(DeleteChar, JoiningParagraphsCarriesTheIndent)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    b.T("a", [](TTextElement &e) { indent(e, 30); }).Caret(1).LB();
    // Keeps a pointer to the "b" run so that its indent can be read once the line break before it
    // is gone.
    TREElement *next = b.T("b").Last();
    ed.DeleteChar();
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"a|\" T\"b\""));
    EXPECT_EQ(next->Indent, 30);
    EXPECT_TRUE(ed.Modified());

    FakeRichEditor end;
    DocBuilder(end).T("ab").Caret(2);
    int changes = 0;
    end.OnChange = [&](TQxRichEditorBase *) { ++changes; };
    end.DeleteChar();
    EXPECT_FALSE(end.Modified());
    EXPECT_EQ(changes, 1);
}

// The range runs from offset 1 of "abc" through the picture, "def" and the line break to offset 2
// of "ghi". "bc", the picture, "def", the line break and "gh" go, leaving "a" and "i" as two runs.
// The deletion gives one OnChange and one undo push and clears the selection.
TEST(DeleteSelection, AcrossRunsFiresOnChangeOnce)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("abc").SelFrom(1).Pic(1, 1).T("def").LB().T("ghi").SelTo(2).Caret(2);
    int changes = 0;
    ed.OnChange = [&](TQxRichEditorBase *) { ++changes; };
    ed.DeleteSelection();
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"a|\" T\"i\""));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ed.UndoPushes, 1);
    EXPECT_TRUE(ed.Modified());
    EXPECT_FALSE(ed.HasSelection());
}

// Checks where the caret lands after the range is removed, depending on where it stood before.
TEST(DeleteSelection, CaretTargetByCaretPosition)
{
    // SelTo is set before SelFrom, so the range is backwards; it still covers "bc".
    const KeyCase cases[] = {
        {"backwards selection", [](DocBuilder &b) { b.T("abcd").SelTo(1).SelFrom(3).Caret(1); },
         "T\"a|d\""},
        {"whole run, caret at its start, element before",
         [](DocBuilder &b) { b.T("x").LB().T("ab").SelFrom(0).SelTo(2).Caret(0); },
         "T\"x\" LB|"},
        {"caret at the end of the range with more after",
         [](DocBuilder &b) { b.T("ab").SelFrom(1).T("cd").SelTo(2).Caret(2).LB(); },
         "T\"a\" |LB"},
        {"a line break in the range",
         [](DocBuilder &b) { b.T("ab").SelFrom(1).Caret(1).LB().T("cd").SelTo(1); },
         "T\"a|\" T\"d\""},
        {"everything", [](DocBuilder &b) { b.T("ab").SelFrom(0).Caret(0).LB().T("c").SelTo(1); },
         ""},
        {"the range takes the element the caret would go to: it stays where the range was",
         [](DocBuilder &b) {
             // The range runs from the list start into the item, so the whole list goes. The
             // caret's own target lies inside the removed range, so the caret stays where the
             // range began, after the line break that follows "x".
             b.T("x").LB().BS().SelFrom(0).Bullet().T("ab").Caret(1).BE().SelTo(1).LB().T("y");
         },
         "T\"x\" LB| LB T\"y\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DumpAfter(c.Doc, [](FakeRichEditor &ed) { ed.DeleteSelection(); }),
                  QString::fromUtf8(c.Expected))
            << c.What;
}

// When a range starts or ends inside a list, the side that lost its list boundary gets a new list
// end or list start. This keeps the remaining item content inside a list.
TEST(DeleteSelection, RepairsTheListItCutInto)
{
    const KeyCase cases[] = {
        {"from a list into the text after it: a new list end",
         [](DocBuilder &b) {
             // The range runs from offset 1 of "ab" to offset 1 of "cd" and takes the original
             // list end with it. A new list end is therefore placed right after "a".
             b.BS().Bullet().T("ab").SelFrom(1).BE().T("cd").SelTo(1).Caret(1).LB();
         },
         "BS BUL T\"a|\" BE T\"d\" LB"},
        {"from the text before a list into it: a new list start",
         [](DocBuilder &b) {
             // The range runs from offset 1 of "xy" into the first item and takes the list start
             // and that item's marker. A new list start is placed before "b", with no marker in
             // front of it.
             b.T("xy").SelFrom(1).BS().Bullet().T("ab").SelTo(1).Caret(1).LB().Bullet().T("c").BE();
         },
         "T\"x|\" BS T\"b\" LB BUL T\"c\" BE"},
        {"a whole list: nothing to repair",
         [](DocBuilder &b) { b.T("x").SelFrom(1).BS().Bullet().T("a").BE().T("y").SelTo(0); },
         "T\"x|\" T\"y\""},
        {"from the start of the document into a list",
         [](DocBuilder &b) { b.BS().SelFrom(0).Bullet().T("ab").SelTo(1).Caret(1).BE(); },
         "BS T\"|b\" BE"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DumpAfter(c.Doc, [](FakeRichEditor &ed) { ed.DeleteSelection(); }),
                  QString::fromUtf8(c.Expected))
            << c.What;
}

// A picture that is only covered by a range, and not selected as an object, survives
// DeleteSelection, and no OnChange fires. The AddText call that follows fires OnChange once. In
// the second part, the picture is selected as an object with the range exactly covering it; it is
// then removed, the object selection is cleared and OnChange fires once more.
TEST(DeleteSelection, PictureNotSelectedAsAnObjectStays)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    b.T("a");
    TREElement *picture = b.Pic(2, 2).SelFrom(0).SelTo(1).Caret(1).Last();
    b.T("b");
    int changes = 0;
    ed.OnChange = [&](TQxRichEditorBase *) { ++changes; };
    ed.DeleteSelection();
    EXPECT_EQ(DumpElements(*ed.Context()), QStringLiteral("T\"a\" PIC T\"b\""));
    EXPECT_EQ(changes, 0);
    // OnChange was given back although nothing was deleted.
    ed.AddText(QStringLiteral("c"));
    EXPECT_EQ(changes, 1);

    // Selects the picture as an object, then sets the range to span exactly its offsets 0 to 1.
    ed.SetSelected(picture);
    ed.Selection()->SetFromElement(picture);
    ed.Selection()->SetFromChar(0);
    ed.Selection()->SetToElement(picture);
    ed.Selection()->SetToChar(1);
    ed.DeleteSelection();
    EXPECT_EQ(DumpElements(*ed.Context()), QStringLiteral("T\"a\" T\"b\" T\"c\""));
    EXPECT_EQ(ed.Selected(), nullptr);
    EXPECT_EQ(changes, 2);
}

// The range starts at offset 0 of the emoticon element and ends at 1, and the emoticon is removed
// as a whole.
TEST(DeleteSelection, RangeStartingOnAnEmoticonTakesIt)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("a").Emo(":)").SelFrom(0).SelTo(1).Caret(1).T("b");
    ed.DeleteSelection();
    EXPECT_EQ(DumpElements(*ed.Context()), QStringLiteral("T\"a\" T\"b\""));
}

// A refused gate leaves the text and the range unchanged (in the dump, brackets mark the range)
// and pushes no undo step. Once the gate allows, the next call fires OnChange exactly once, so the
// refused call neither fired it nor left it blocked.
TEST(DeleteSelection, RefusedGateChangesNothingAndGivesOnChangeBack)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("abcd").SelFrom(1).SelTo(3).Caret(3);
    int changes = 0;
    ed.OnChange = [&](TQxRichEditorBase *) { ++changes; };
    ed.AllowModify = false;
    ed.DeleteSelection();
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"a[bc|]d\""));
    EXPECT_EQ(ed.UndoPushes, 0);
    ed.AllowModify = true;
    ed.DeleteSelection();
    EXPECT_EQ(changes, 1);
}

// The range removes the picture, the "cd" run and the line break. Every editor field that pointed
// at one of them must be reset to null: the drag caret, the find position, the start of the
// check-word range and the object selection. DanglingLinks must then report none.
TEST(DeleteSelection, LeavesNoLinkToAFreedElement)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    b.T("ab").SelFrom(1);
    TREElement *picture = b.Pic(1, 1).Last();
    TREElement *run = b.T("cd").Last();
    TREElement *lineBreak = b.LB().Last();
    b.T("ef").SelTo(1).Caret(1);
    ed.DragCaret()->Element = picture;
    ed.FindPos()->Element = run;
    ed.CheckWord()->SetFromElement(lineBreak);
    ed.SetSelected(run);
    ed.DeleteSelection();
    EXPECT_EQ(ed.DanglingLinks(), 0);
    EXPECT_EQ(ed.DragCaret()->Element, nullptr);
    EXPECT_EQ(ed.FindPos()->Element, nullptr);
    EXPECT_EQ(ed.CheckWord()->FromElement(), nullptr);
    EXPECT_EQ(ed.Selected(), nullptr);
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"a|\" T\"f\""));
}

// With no object selected, DeleteSelected does nothing: no OnChange fires and all three elements
// stay. With the picture selected, it removes the picture, leaves the caret after "a", clears the
// object selection and marks the editor modified.
TEST(DeleteSelected, RemovesThePictureSelectedAsAnObject)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    b.T("a");
    TREElement *picture = b.Pic(2, 2).Last();
    b.T("b");
    int changes = 0;
    ed.OnChange = [&](TQxRichEditorBase *) { ++changes; };

    ed.DeleteSelected();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(ed.ElementCount(), 3);

    ed.SetSelected(picture);
    ed.DeleteSelected();
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"a|\" T\"b\""));
    EXPECT_EQ(ed.Selected(), nullptr);
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(ed.Modified());
}

// The caret sits on the picture. Removing it moves the caret to the end of the element before it,
// the merge field "ab", at char index 2.
TEST(DeleteCaretElement, CaretGoesToTheEndOfTheElementBefore)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("ab", [](TTextElement &e) { e.MergeRef = "m"; }).Pic(1, 1).Caret(0).T("c");
    ed.DeleteCaretElement();
    // A merge field's caret end is its text's length, not its displayed one.
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"ab|\" T\"c\""));
    EXPECT_EQ(ed.Caret()->CharIndex(), 2);

    // Here the picture is the first element, with nothing before it, so the caret goes to the
    // start of the run after it.
    FakeRichEditor first;
    DocBuilder(first).Pic(1, 1).Caret(1).T("c");
    first.DeleteCaretElement();
    EXPECT_EQ(DumpDocument(first), QStringLiteral("T\"|c\""));
}
