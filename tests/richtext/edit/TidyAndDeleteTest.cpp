// Freeing elements: DeleteElement's fix-ups, the single free routine that
// clears every link, and TidyElements on top of them.
#include "richtext/model/BulletElement.h"
#include "richtext/engine/RichEditorBase.h"

#include "support/DocBuilder.h"
#include "support/ElementDump.h"
#include "support/FakeRichEditor.h"

#include <gtest/gtest.h>

using namespace qx::richtext;
using qx::test::DocBuilder;
using qx::test::DumpDocument;
using qx::test::DumpElements;
using qx::test::FakeRichEditor;

TEST(DeleteElement, MovesSelectionEndsAndCaretOffTheElement)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    TREElement *a = b.T("ab", [](TTextElement &e) { e.Indent = 24; }).Last();
    TREElement *x = b.T("xy").SelFrom(1).SelTo(2).Caret(1).Last();
    TREElement *c = b.T("cd").Last();
    ed.SetSelected(x);
    int changes = 0;
    ed.OnChange = [&](TQxRichEditorBase *) { ++changes; };

    // Deleting "xy" moves the selection's start forward to "cd" at 0 and its end back to "ab" at
    // 2, the caret to "cd" at 0, and clears Selected. It gives one change notification.
    EXPECT_EQ(ed.DeleteElement(x), 1);
    EXPECT_EQ(DumpElements(*ed.Context()), QStringLiteral("T\"ab\" T\"cd\""));
    EXPECT_EQ(ed.Selection()->FromElement(), c);
    EXPECT_EQ(ed.Selection()->FromChar(), 0);
    EXPECT_EQ(ed.Selection()->ToElement(), a);
    EXPECT_EQ(ed.Selection()->ToChar(), 2);
    EXPECT_EQ(ed.Caret()->Element, c);
    EXPECT_EQ(ed.Caret()->CharIndex(), 0);
    EXPECT_EQ(ed.Selected(), nullptr);
    EXPECT_EQ(c->Indent, 24); // the next element takes the indent before it
    EXPECT_TRUE(ed.Modified());
    EXPECT_EQ(changes, 1);
}

TEST(DeleteElement, IndentRuleSparesListBoundariesAndUsesZeroAtTheStart)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    TREElement *first = b.T("a").Last();
    TREElement *second = b.T("b", [](TTextElement &e) { e.Indent = 30; }).Last();
    TREElement *doomed = b.LB().Last();
    TREElement *end = b.BE().Last();
    end->Indent = 12;
    // With nothing before the deleted first element, the next one's indent of 30 becomes 0.
    ed.DeleteElement(first);
    EXPECT_EQ(second->Indent, 0);
    // The list end after the deleted break keeps its own indent of 12.
    ed.DeleteElement(doomed);
    EXPECT_EQ(end->Indent, 12);
}

TEST(DeleteElement, LastElementLeavesTheCaretWithoutElement)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    b.T("a").T("b").Caret(1);
    // The caret was on the deleted last run, so it is left with no element and index 0.
    ed.DeleteElement(ed.LastElement());
    EXPECT_EQ(ed.Caret()->Element, nullptr);
    EXPECT_EQ(ed.Caret()->CharIndex(), 0);
    EXPECT_EQ(ed.ElementCount(), 1);
}

TEST(DeleteElement, RefusedOrForeignElementsStayUntouched)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("a").T("b").Caret(1);
    ed.AllowModify = false;
    EXPECT_EQ(ed.DeleteElement(ed.LastElement()), -1);
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"a\" T\"b|\""));
    EXPECT_FALSE(ed.Modified());

    ed.AllowModify = true;
    TTextElement stranger;
    const int asked = ed.ModifiedAsked;
    // An element not in the document, or a null pointer, returns -1 before the gate is asked, so
    // ModifiedAsked is unchanged.
    EXPECT_EQ(ed.DeleteElement(&stranger), -1);
    EXPECT_EQ(ed.DeleteElement(nullptr), -1);
    EXPECT_EQ(ed.ModifiedAsked, asked);
    EXPECT_EQ(ed.ElementCount(), 2);
}

TEST(DestroyElement, ClearsEveryLinkAndPlacesTheCaretAgain)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    TREElement *first = b.T("a").Last();
    TREElement *doomed = b.Pic(3, 3).Last();
    b.T("b");
    ed.PointEveryLinkAt(doomed);
    // Twenty links point at the picture before it is freed.
    ASSERT_EQ(ed.LinksTo(doomed), 5 + 2 * 5 + 3 + 2);

    EXPECT_EQ(ed.DestroyElement(doomed), 1);
    // EnsureCaret has put the caret (and a collapsed selection) on the first
    // element; nothing refers to the freed one.
    EXPECT_EQ(ed.DanglingLinks(), 0);
    // The caret and the selection's two ends went to the first element.
    EXPECT_EQ(ed.LinksTo(nullptr), 5 + 2 * 5 + 3 - 3);
    EXPECT_EQ(ed.Caret()->Element, first);
    EXPECT_EQ(ed.Caret()->CharIndex(), 0);
    EXPECT_TRUE(ed.SelectionElements().empty());
    TTextElement stranger; // never in the document
    EXPECT_EQ(ed.DestroyElement(&stranger), -1);
    EXPECT_EQ(ed.ElementCount(), 2);
}

TEST(DestroyElement, ClearAndDestructionFreeEveryLinkedElement)
{
    // Under the sanitizer build a dangling link would show up here as a use
    // after free when the editor later reads it.
    FakeRichEditor ed;
    DocBuilder b(ed);
    b.T("a").LB().Pic(2, 2);
    ed.PointEveryLinkAt(ed.GetElement(1));
    ed.Clear();
    // After Clear all 18 links counted by the first three terms are null, and the selection start
    // is back at 0.
    EXPECT_EQ(ed.LinksTo(nullptr), 5 + 2 * 5 + 3);
    EXPECT_EQ(ed.SelStart(), 0);

    DocBuilder(ed).T("again").Caret(2);
    // The links are left on a live element, so the editor's destruction at the end of the scope
    // runs with them set.
    ed.PointEveryLinkAt(ed.FirstElement());
}

TEST(TidyElements, MergesThreeRunsAndRepointsCaretAndSelection)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    TREElement *first = b.T("ab").Last();
    b.T("cd").SelFrom(1);
    b.T("ef").Caret(1).SelTo(2);
    b.LB().T("gh");
    // The caret is at 1 in "ef", and the selection runs from 1 in "cd" to 2 in "ef".
    ed.Caret()->EOL = true;

    ed.TidyElements();
    EXPECT_EQ(DumpElements(*ed.Context()), QStringLiteral("T\"abcdef\" LB T\"gh\""));
    EXPECT_EQ(ed.FirstElement(), first);
    // In the merged "abcdef" those become offsets 3 and 6 for the selection and 5 for the caret.
    // The first run survives, and the EOL flag is kept.
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"abc[de|f]\" LB T\"gh\""));
    EXPECT_TRUE(ed.Caret()->EOL);
    EXPECT_EQ(ed.UpdateCount(), 0);
    EXPECT_TRUE(ed.Modified());
}

TEST(TidyElements, CountsMergeFieldTextNotItsBrackets)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    auto field = [](TTextElement &e) { e.MergeRef = "f"; };
    b.T("ab", field).T("cd", field).Caret(1);
    ed.TidyElements();
    // Caret 1 in the second field, "cd", becomes 3 in "abcd": only the field text is counted.
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"abc|d\""));
}

TEST(TidyElements, KeepsRunsThatDifferInAnyStoredAttribute)
{
    using Change = void (*)(TTextElement &);
    const struct {
        const char *What;
        Change Apply;
    } cases[] = {
        {"hint", [](TTextElement &e) { e.Hint = "h"; }},
        {"comment", [](TTextElement &e) { e.Comment = "c"; }},
        {"tag", [](TTextElement &e) { e.Tag = 1; }},
        {"tag text", [](TTextElement &e) { e.TagText = "t"; }},
        {"style tag", [](TTextElement &e) { e.StyleTag = 2; }},
        {"line", [](TTextElement &e) { e.Line = true; }},
        {"charset", [](TTextElement &e) { e.FontCharset = 161; }},
        {"bullet indent", [](TTextElement &e) { e.BulletIndent = 24; }},
        {"font size", [](TTextElement &e) { e.Font.Size = 20; }},
        {"error", [](TTextElement &e) { e.Error = true; }},
    };
    for (const auto &c : cases) {
        FakeRichEditor ed;
        DocBuilder(ed).T("ab").T("cd", c.Apply);
        ed.TidyElements();
        // A difference in any one of these attributes keeps the runs apart and leaves the document
        // unmodified.
        EXPECT_EQ(ed.ElementCount(), 2) << c.What;
        EXPECT_FALSE(ed.Modified()) << c.What;
    }
    FakeRichEditor ed;
    DocBuilder(ed).T("ab").Pic(1, 1).T("cd").LB();
    ed.TidyElements();
    // Runs separated by a picture or a break are not merged.
    EXPECT_EQ(ed.ElementCount(), 4);
}

TEST(TidyElements, RefusingGateNeitherDuplicatesNorLoops)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("ab").T("cd").T("ef").Caret(1);
    ed.AllowModify = false;
    ed.TidyElements();
    EXPECT_EQ(DumpDocument(ed), QStringLiteral("T\"ab\" T\"cd\" T\"e|f\""));
    // The refused gate is asked once for the whole tidy; no run is merged and no update bracket is
    // left open.
    EXPECT_EQ(ed.ModifiedAsked, 1) << "one tidy is one edit";
    EXPECT_EQ(ed.UpdateCount(), 0);
    EXPECT_FALSE(ed.Modified());
}
