// Find and replace over joined runs, highlighting, merge fields, and the
// spelling-error operations driven by a fake spell checker.
#include "richtext/engine/RichEditorBase.h"

#include "support/DocBuilder.h"
#include "support/ElementDump.h"
#include "support/FakeRichEditor.h"

#include <QSet>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace qx::richtext;
using qx::test::DocBuilder;
using qx::test::DumpDocument;
using qx::test::DumpElements;
using qx::test::FakeRichEditor;

namespace {

// Replaces the run's whole style with bold; passed to DocBuilder to format a run.
void bold(TTextElement &ARun)
{
    ARun.Font.Style = fsBold;
}

// Makes the run a merge field named Name.
void field(TTextElement &ARun)
{
    ARun.MergeRef = QStringLiteral("Name");
}

// Stands for the spell-check engine: it walks the words through CheckWord
// and, once its requests are processed, selects each unknown one with
// SelStart and SelLength and marks it.
void spellCheck(TQxRichEditorBase &AEditor, const QSet<QString> &AUnknown)
{
    // Words are kept as whole-document SelStart and SelLength values, not elements, because
    // marking splits runs and the elements change.
    std::vector<std::pair<int, int>> unknown;
    // CheckFirstWord and CheckNextWord signal the end with an empty string.
    for (QString word = AEditor.CheckFirstWord(); !word.isEmpty(); word = AEditor.CheckNextWord())
        if (AUnknown.contains(word))
            unknown.emplace_back(AEditor.GetSelStart(AEditor.CheckWord()),
                                 AEditor.GetSelLength(AEditor.CheckWord()));
    for (const auto &[start, length] : unknown) {
        AEditor.SetSelStart(start);
        AEditor.SetSelLength(length);
        AEditor.SetSelectionError(true);
    }
}

} // namespace

TEST(Find, MatchesSpanRunsButNoOtherElement)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("hello").T(" world", bold);
    // The match "lo w" spans a plain run and a bold run; the selection covers both parts and the
    // caret sits at its start.
    EXPECT_TRUE(ed.FindFirst("lo w", true));
    EXPECT_EQ(DumpDocument(ed), "T\"hel[|lo\" T\" w]orld\"");
    EXPECT_TRUE(ed.LastResult());

    FakeRichEditor split;
    DocBuilder(split).T("hello").Pic(2, 2).T(" world");
    // A picture between the runs breaks the text, so the same search fails.
    EXPECT_FALSE(split.FindFirst("lo w", true));
    EXPECT_FALSE(split.LastResult());
}

TEST(Find, NextFindsTheNextOccurrence)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("ab ab").LB().T("xab");
    EXPECT_TRUE(ed.Find("ab", true)) << "the first search starts at the beginning";
    EXPECT_EQ(ed.SelStart(), 0);
    EXPECT_TRUE(ed.Find("ab", true)) << "not the same one again";
    EXPECT_EQ(ed.SelStart(), 3);
    // FindNext repeats the last search after the current match, across the line break into xab.
    EXPECT_TRUE(ed.FindNext());
    EXPECT_EQ(DumpDocument(ed), "T\"ab ab\" LB T\"x[|ab]\"");
    // There is no match after the last one.
    EXPECT_FALSE(ed.FindNext());
    EXPECT_TRUE(ed.Find("ab", true)) << "after a failed search Find starts over";
    EXPECT_EQ(ed.SelStart(), 0);
}

TEST(Find, LetterCase)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("Maße AB ab");
    // Case-sensitive, the only lowercase ab is at 8.
    EXPECT_TRUE(ed.FindFirst("ab", true));
    EXPECT_EQ(ed.SelStart(), 8);
    // Ignoring case, the AB at 5 matches first.
    EXPECT_TRUE(ed.FindFirst("ab", false));
    EXPECT_EQ(ed.SelStart(), 5) << "a letter with a two-letter capital keeps positions";
    EXPECT_TRUE(ed.FindFirst("MASSE", false) == false) << "units are compared one by one";
    // ß is found at 2, its own position in Maße.
    EXPECT_TRUE(ed.FindFirst("ß", false));
    EXPECT_EQ(ed.SelStart(), 2);

    // Replace takes its own case flag, not the last search's.
    EXPECT_TRUE(ed.FindFirst("x", false) == false);
    // The caret goes back to the start so Replace searches the whole text; case-sensitive, only
    // the lowercase ab becomes cd.
    ed.SetCaret(cpBeginDoc);
    EXPECT_TRUE(ed.Replace("ab", "cd", true));
    EXPECT_EQ(DumpElements(*ed.Context()), "T\"Maße AB cd\"");
}

TEST(Find, NothingToSearch)
{
    FakeRichEditor empty;
    EXPECT_FALSE(empty.FindFirst("a", true));
    EXPECT_FALSE(empty.ReplaceAll("a", "b", true));
    FakeRichEditor ed;
    DocBuilder(ed).T("abc").Caret(1);
    ed.FindFirst("b", true);
    // An empty search text fails at once and keeps the earlier search's text and result.
    EXPECT_FALSE(ed.Find("", true));
    EXPECT_EQ(ed.FindText(), "b") << "no side effects";
    EXPECT_TRUE(ed.LastResult());
}

TEST(Replace, OneMatch)
{
    struct Case {
        const char *What;
        std::function<void(DocBuilder &)> Doc;
        const char *Find;
        const char *Replacement;
        const char *Expected;
    };
    // Across runs, the new text goes into the run where the match began and the rest of the later
    // run stays; an empty replacement leaves only the caret where the match was.
    const Case cases[] = {
        {"inside a run", [](DocBuilder &b) { b.T("abcd"); }, "bc", "XYZ", "T\"a[XYZ|]d\""},
        {"a whole run", [](DocBuilder &b) { b.T("ab").LB().T("cd"); }, "cd", "X", "T\"ab\" LB T\"X|\""},
        {"over two runs, into the run where it began",
         [](DocBuilder &b) { b.T("hello").T(" world", bold); }, "lo w", "X", "T\"hel[X|]\" T\"orld\""},
        {"over two whole runs, into a run of the first one's format",
         [](DocBuilder &b) { b.T("x").LB().T("ab", bold).T("cd"); }, "abcd", "Y",
         "T\"x\" LB T\"[Y|]\""},
        {"by nothing", [](DocBuilder &b) { b.T("abcd"); }, "bc", "", "T\"a|d\""},
    };
    for (const Case &c : cases) {
        FakeRichEditor ed;
        DocBuilder b(ed);
        c.Doc(b);
        EXPECT_TRUE(ed.ReplaceFirst(c.Find, c.Replacement, true)) << c.What;
        EXPECT_EQ(DumpDocument(ed), QString::fromUtf8(c.Expected)) << c.What;
        EXPECT_TRUE(ed.Modified()) << c.What;
    }
    // The replaced run keeps the format of the text it replaces.
    FakeRichEditor ed;
    DocBuilder(ed).T("x").LB().T("ab", bold).T("cd");
    ed.ReplaceFirst("abcd", "Y", true);
    // The replaced text was a bold ab followed by a plain cd, and the result takes the format of
    // the first one.
    EXPECT_TRUE(ed.LastElement()->Font.Style & fsBold);
}

TEST(Replace, AllEndsEvenWhenTheReplacementHoldsTheText)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("banana").LB().T("a").T("ka", bold);
    // Each a becomes aa and the search goes on after the inserted text, so the rounds end: banana
    // has three a's and becomes baanaanaa, and the bold ka keeps its own run.
    EXPECT_TRUE(ed.ReplaceAll("a", "aa", true));
    EXPECT_EQ(DumpElements(*ed.Context()), "T\"baanaanaa\" LB T\"aa\" T\"kaa\"");

    FakeRichEditor none;
    DocBuilder(none).T("xyz");
    // No match, so the call returns false.
    EXPECT_FALSE(none.ReplaceAll("a", "b", true));

    // A gate that refuses every change ends the rounds too.
    FakeRichEditor refused;
    DocBuilder(refused).T("aaa");
    refused.AllowModify = false;
    // With AllowModify off, the call returns false and the text is unchanged.
    EXPECT_FALSE(refused.ReplaceAll("a", "b", true));
    EXPECT_EQ(DumpElements(*refused.Context()), "T\"aaa\"");
}

// However many matches, replacing all of them is one step for Undo, and
// every match inside and across runs is replaced.
TEST(Replace, AllIsOneUndoStep)
{
    FakeRichEditor ed;
    // The matches lie inside runs, in a run of their own, and inside the bold run.
    DocBuilder(ed).T("an apple, a pear").LB().T("a").T("nd a banana", bold).Caret(0);
    const QString before = DumpElements(*ed.Context());
    // The undo count is taken first, so the difference shows one step for all the matches.
    const int steps = ed.UndoRedoCount();
    EXPECT_TRUE(ed.ReplaceAll("a", "A", true));
    EXPECT_EQ(ed.PlainText(), "An Apple, A peAr\r\nAnd A bAnAnA");
    EXPECT_EQ(ed.UndoRedoCount() - steps, 1);
    ed.Undo();
    // Undo brings back the exact elements, the bold run included.
    EXPECT_EQ(DumpElements(*ed.Context()), before);
    ed.Redo();
    EXPECT_EQ(ed.PlainText(), "An Apple, A peAr\r\nAnd A bAnAnA");
}

TEST(Replace, NextUsesTheRememberedSearch)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("a-a-a");
    // Replace remembers both texts; the first a of a-a-a becomes b.
    EXPECT_TRUE(ed.Replace("a", "b", true));
    // FindNext selects the middle a.
    EXPECT_TRUE(ed.FindNext());
    EXPECT_EQ(ed.ReplaceText(), "b") << "finding does not forget the replacement";
    // ReplaceNext starts after the match at the caret, so the last a is replaced rather than the
    // selected one.
    EXPECT_TRUE(ed.ReplaceNext());
    EXPECT_EQ(DumpElements(*ed.Context()), "T\"b-a-b\"") << "the occurrence at the caret is passed";
}

TEST(Highlight, MarksEveryMatchAndUnHighlightJoinsAgain)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("one two one");
    // Every match is split into its own run with Highlight set; nothing is selected.
    EXPECT_TRUE(ed.Highlight("one", true));
    EXPECT_FALSE(ed.HasSelection());
    QStringList marked;
    for (const auto &element : ed.Context()->Content())
        if (element->Highlight)
            marked << element->Text;
    EXPECT_EQ(marked, QStringList({"one", "one"}));

    // UnHighlight clears the marks and joins the runs back into one.
    ed.UnHighlight();
    EXPECT_EQ(DumpElements(*ed.Context()), "T\"one two one\"");
    EXPECT_FALSE(ed.Highlight("three", true));
}

TEST(MergeFields, MergeAndUnMergeRoundTrip)
{
    FakeRichEditor ed;
    // Two fields, Name and City, between plain runs.
    DocBuilder(ed).T("Dear ").T("Name", field).T(", ").T("City", [](TTextElement &r) {
        r.MergeRef = "City";
    });
    QStringList fields;
    ed.GetMergeFields(fields);
    // Fields are listed in document order.
    EXPECT_EQ(fields, QStringList({"Name", "City"}));

    ed.OnMergeField = [](TQxRichEditorBase *, const QString &AName, QString &AValue, bool &DoMerge) {
        if (AName == "City")
            AValue = "Bern";
    };
    QImage face(3, 3, QImage::Format_ARGB32);
    face.fill(Qt::blue);
    // x=1 names no field and is ignored; name=Ann matches Name regardless of case and puts its
    // picture before the field; City has no entry and takes the handler's value.
    ed.Merge({{"x=1", {}}, {"name=Ann", face}});
    EXPECT_TRUE(ed.IsMerged());
    EXPECT_EQ(DumpElements(*ed.Context()), "T\"Dear \" PIC T\"Ann\" T\", \" T\"Bern\"")
        << "names match without regard to case; a picture goes before its field";
    // Merging does not count as an edit.
    EXPECT_FALSE(ed.Modified());

    // A second merge starts from the fields again.
    ed.OnMergeField = [](TQxRichEditorBase *, const QString &, QString &, bool &DoMerge) {
        // City, which has no entry this time, is refused by the handler and stays a field.
        DoMerge = false;
    };
    ed.Merge({{"Name=Bob", {}}});
    EXPECT_EQ(DumpElements(*ed.Context()), "T\"Dear \" T\"Bob\" T\", \" T\"City\"");
    fields.clear();
    ed.GetMergeFields(fields);
    EXPECT_EQ(fields, QStringList({"City"})) << "a field the host keeps stays a field";

    // UnMerge restores the field texts from before the first merge and puts the caret on the first
    // element.
    ed.UnMerge();
    EXPECT_FALSE(ed.IsMerged());
    EXPECT_EQ(DumpElements(*ed.Context()), "T\"Dear \" T\"Name\" T\", \" T\"City\"");
    fields.clear();
    ed.GetMergeFields(fields);
    EXPECT_EQ(fields, QStringList({"Name", "City"}));
    EXPECT_EQ(ed.Caret()->Element, ed.FirstElement());

    // Spent: edits after UnMerge are not taken back by another.
    static_cast<TTextElement *>(ed.FirstElement())->Text = "Hi ";
    // A second UnMerge has nothing saved, so the hand edit stays.
    ed.UnMerge();
    EXPECT_EQ(ed.FirstElement()->Text, "Hi ");
}

TEST(MergeFields, ANewDocumentCannotBeUnMergedIntoTheOldOne)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("Dear ").T("Name", field);
    ed.Merge({{"Name=Ann", {}}});
    ASSERT_TRUE(ed.IsMerged());

    // Clear and new content drop the merged state, so UnMerge leaves the new text alone.
    ed.Clear();
    DocBuilder(ed).T("new text");
    EXPECT_FALSE(ed.IsMerged());
    ed.UnMerge();
    EXPECT_EQ(DumpElements(*ed.Context()), "T\"new text\"");
}

TEST(MergeFields, WithoutEntryOrHandlerTheFieldEmpties)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("Name", field).T("Name", field);
    QStringList fields;
    ed.GetMergeFields(fields);
    EXPECT_EQ(fields, QStringList({"Name", "Name"})) << "repeats are listed";
    // With no entries and no handler, each field's text becomes empty.
    ed.Merge({});
    EXPECT_EQ(DumpElements(*ed.Context()), "T\"\" T\"\"");
}

TEST(MergeFields, SelectionBecomesOneField)
{
    FakeRichEditor ed;
    // The selection runs from char 2 of the bold hello to char 2 of " all"; the ends are split
    // off, and the middle becomes one run, llo a, carrying the field name.
    DocBuilder(ed).T("say ").T("hello", bold).SelFrom(2).T(" all").SelTo(2).Caret(2);
    ed.SetSelectionMergeField("Greeting");
    EXPECT_EQ(DumpElements(*ed.Context()), "T\"say \" T\"he\" T\"llo a\" T\"ll\"");
    EXPECT_EQ(ed.GetElement(2)->MergeRef, "Greeting");
    // The whole change is one undo push.
    EXPECT_EQ(ed.UndoPushes, 1);

    FakeRichEditor refused;
    DocBuilder(refused).T("ab").SelFrom(0).T("cd", bold).SelTo(2);
    refused.AllowModify = false;
    refused.SetSelectionMergeField("F");
    EXPECT_EQ(DumpElements(*refused.Context()), "T\"ab\" T\"cd\"") << "no text twice";
}

TEST(SpellErrors, SelectInEveryDirectionAndCorrect)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("teh cat sat on teh mat").LB().T("a dgo");
    // Marks both teh words and the dgo: three errors.
    spellCheck(ed, {"teh", "dgo"});
    ASSERT_EQ(ed.ErrorCount(), 3);

    // Names the selection as text@offset only when it covers exactly one whole run, as a marked
    // word does; anything else reads none.
    auto selected = [&] {
        const TSelection &s = *ed.Selection();
        return s.FromElement() && s.FromElement() == s.ToElement() && s.FromChar() == 0
                       && s.ToChar() == s.FromElement()->Text.size()
                   ? s.FromElement()->Text + "@" + QString::number(ed.SelStart())
                   : QString("none");
    };
    ed.SelectError(esFirst);
    EXPECT_EQ(selected(), "teh@0");
    ed.SelectError(esNext);
    EXPECT_EQ(selected(), "teh@15");
    ed.SelectError(esNext);
    EXPECT_EQ(selected(), "dgo@26");
    ed.SelectError(esPrevious);
    EXPECT_EQ(selected(), "teh@15");
    // esUndo leaves the current error selected here.
    ed.SelectError(esUndo);
    EXPECT_EQ(selected(), "teh@15");
    ed.SelectError(esLast);
    EXPECT_EQ(selected(), "dgo@26");
    // esNext past the last error selects nothing and clears the current error.
    ed.SelectError(esNext);
    EXPECT_EQ(selected(), "none");
    EXPECT_EQ(ed.CurrErr(), nullptr);

    // An edit in the middle does not disturb finding the last one.
    ed.Caret()->Element = ed.GetElement(1);
    ed.Caret()->SetCharIndex(2);
    ed.InsertChar(QChar(u'x'));
    ed.SelectError(esLast);
    EXPECT_EQ(ed.CurrErr()->Text, "dgo");

    // Every teh error becomes the and loses its mark, while dgo stays.
    ed.CorrectAllErrors("teh", "the");
    EXPECT_EQ(ed.ErrorCount(), 1);
    EXPECT_EQ(ed.PlainText(), "the cxat sat on the mat\r\na dgo");
    // The selected error is dgo, reached through esLast, and it becomes dog.
    ed.CorrectSelectedError("dog");
    EXPECT_EQ(ed.ErrorCount(), 0);
    EXPECT_EQ(ed.LastElement()->Text, "dog");
}

TEST(SpellErrors, EachCorrectionIsOneUndoStep)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("teh cat sat on teh mat").LB().T("a dgo");
    spellCheck(ed, {"teh", "dgo"});
    const QString before = ed.PlainText();
    // Modified is cleared so that the corrections must set it.
    ed.SetModified(false);

    ed.SelectError(esLast);
    ed.CorrectSelectedError("dog");
    ed.CorrectAllErrors("teh", "the");
    ed.CorrectAllErrors("none", "such"); // nothing to change: no step
    EXPECT_EQ(ed.PlainText(), "the cat sat on the mat\r\na dog");
    EXPECT_TRUE(ed.Modified());

    // The two undos go back in order: first the teh correction, then the dgo one.
    ed.Undo();
    EXPECT_EQ(ed.PlainText(), "teh cat sat on teh mat\r\na dog");
    ed.Undo();
    EXPECT_EQ(ed.PlainText(), before);
    EXPECT_EQ(ed.ErrorCount(), 3) << "the words are marked again";
    ed.Redo();
    EXPECT_EQ(ed.PlainText(), "teh cat sat on teh mat\r\na dog");

    FakeRichEditor refused;
    DocBuilder(refused).T("a dgo");
    spellCheck(refused, {"dgo"});
    // With AllowModify off, both corrections are refused.
    refused.AllowModify = false;
    refused.SelectError(esFirst);
    refused.CorrectSelectedError("dog");
    refused.CorrectAllErrors("dgo", "dog");
    EXPECT_EQ(refused.PlainText(), "a dgo");
}

TEST(SpellErrors, IgnoreAndClear)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("Teh teh x teh");
    spellCheck(ed, {"Teh", "teh", "x"});
    EXPECT_EQ(ed.ErrorCount(), 4);
    // Only the exact lowercase teh is ignored, both copies; Teh and x stay.
    ed.IgnoreAllErrors("teh");
    EXPECT_EQ(ed.ErrorCount(), 2) << "exact text only";
    ed.SelectError(esFirst);
    // The first error, Teh, is selected and ignored.
    ed.IgnoreSelectedError(QString());
    EXPECT_EQ(ed.ErrorCount(), 1);
    ed.SetModified(false);
    // Clearing marks is not an edit, so Modified stays false.
    ed.ClearErrors();
    EXPECT_EQ(ed.ErrorCount(), 0);
    EXPECT_EQ(DumpElements(*ed.Context()), "T\"Teh teh x teh\"") << "the runs join again";
    EXPECT_FALSE(ed.Modified());

    FakeRichEditor clean;
    DocBuilder(clean).T("fine").SelFrom(0).SelTo(2);
    // With no errors, the existing selection is dropped and there is no current error.
    clean.SelectError(esFirst);
    EXPECT_FALSE(clean.HasSelection());
    EXPECT_EQ(clean.CurrErr(), nullptr);
}

TEST(SpellErrors, WordWalk)
{
    FakeRichEditor ed;
    // Leading blanks are passed: Hello starts at 2 and is 5 long, and the comma is not part of it.
    DocBuilder(ed).T("  Hello, world");
    EXPECT_EQ(ed.CheckFirstWord(), "Hello");
    EXPECT_EQ(ed.GetSelStart(ed.CheckWord()), 2);
    EXPECT_EQ(ed.GetSelLength(ed.CheckWord()), 5);
    EXPECT_EQ(ed.CheckNextWord(), "world");
    EXPECT_EQ(ed.CheckNextWord(), "");

    // Words run over neighbouring runs; other elements end them and are
    // passed between words.
    FakeRichEditor mixed;
    // wo and rd- join into word and the hyphen ends it; x is a word of its own at 5, after runs of
    // 2 and 3 characters.
    DocBuilder(mixed).T("wo").T("rd-").T("x").LB().Pic(2, 2).T(" end");
    QStringList words;
    for (QString w = mixed.CheckFirstWord(); !w.isEmpty(); w = mixed.CheckNextWord())
        words << w + "@" + QString::number(mixed.GetSelStart(mixed.CheckWord()));
    EXPECT_EQ(words, QStringList({"word@0", "x@5", "end@9"}));
}
