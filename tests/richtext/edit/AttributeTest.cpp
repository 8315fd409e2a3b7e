// Selection attributes: collecting the selection, the format queries at the
// caret and the setters, with nothing selected going into the defaults.
#include "richtext/engine/RichEditorBase.h"

#include "support/DocBuilder.h"
#include "support/ElementDump.h"
#include "support/FakeRichEditor.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

using namespace qx::richtext;
using qx::test::DocBuilder;
using qx::test::DumpDocument;
using qx::test::DumpElement;
using qx::test::FakeRichEditor;

namespace {

// Three distinct colours, so each check can tell whether a value came from the setter, from the
// run or from an editor default.
const TAlphaColor Red = 0xFFFF0000u;
const TAlphaColor Blue = 0xFF0000FFu;
const TAlphaColor Yellow = 0xFFFFFF00u;

// The editor of these tests; the stWord widening uses the real word lookup.
using AttrEditor = FakeRichEditor;

// The texts of the runs for which ATest holds, in document order.
QStringList runsWhere(const FakeRichEditor &AEditor,
                      const std::function<bool(const TREElement &)> &ATest)
{
    // Elements that are not TTextElement are skipped before ATest runs, so the result lists only
    // text runs; line breaks and pictures never appear, even when formatted.
    QStringList texts;
    for (int i = 0; i < AEditor.ElementCount(); ++i)
        if (ElementIs<TTextElement>(AEditor.GetElement(i)) && ATest(*AEditor.GetElement(i)))
            texts << AEditor.GetElement(i)->Text;
    return texts;
}

bool isBold(const TREElement &AElement)
{
    // Reads only the run's own font flags, not the caret or any pending default.
    return AElement.Font.Style.testFlag(fsBold);
}

QString collected(const FakeRichEditor &AEditor)
{
    // Dumps SelectionElements in their stored order with the same per-element notation
    // DumpDocument uses, joined by spaces; an empty selection gives an empty string.
    QStringList parts;
    for (const TREElement *element : AEditor.SelectionElements())
        parts << DumpElement(*element);
    return parts.join(' ');
}

QString q(const char *AText)
{
    // Converts the UTF-8 literals so that expectations compare as QString.
    return QString::fromUtf8(AText);
}

} // namespace

// Table-driven: each setter runs on a wholly selected run, on a refused modification when it asks
// for one, with the caret inside a word and with the caret at a run's end, and each row states
// what that setter must do in each situation.
TEST(SelectionAttributes, EverySetterFollowsItsOwnRules)
{
    using Apply = std::function<void(TQxRichEditorBase &)>;
    using Check = std::function<bool(const TREElement &, const TQxRichEditorBase &)>;
    using CheckDefault = std::function<bool(const TQxRichEditorBase &)>;
    // Captured by value in the Attribute font row.
    const TFont courier{QStringLiteral("Courier"), 20, fsItalic};
    // The caret word "two" is split into its own run and selected, with the caret at its start.
    const char *stWordResult = "T\"one \" T\"[|two]\" T\" six\"";
    // The one run is kept whole, with the caret still at char 5.
    const char *unchanged = "T\"one t|wo six\"";
    // stDefault on an empty selection: the run splits at the caret and an
    // empty run between carries the format.
    const char *emptyRun = "T\"one t\" T\"|\" T\"wo six\"";
    // Each row describes one setter; the Check callbacks are also handed the editor, though no row
    // reads it.
    const struct {
        // The label SCOPED_TRACE shows when a row fails.
        const char *Name;
        Apply Set;
        // Whether the setter consults the modification gate, as counted in ModifiedAsked; only
        // these rows get the refused-modification run.
        bool AsksModified;
        const char *CaretInWord; // "one t|wo six" afterwards
        bool DefaultChanged;     // with nothing selected
        // Undo snapshots expected with the caret at the end of "abcd" and nothing selected; the
        // font name, size and charset rows, the case rows and both SetSelectionAttribute rows push
        // one even then.
        int PushesWithNothing;
        // Undo snapshots expected when "abcd" is selected whole; Line is the only row that pushes
        // none.
        int PushesWithElements;
        Check OnElement;        // the whole run "abcd" was selected
        CheckDefault OnNothing; // the caret was at the end of "abcd"
        // Alignment has no default of its own: it goes to the caret's
        // paragraph.
        bool FormatsTheCaretParagraph = false;
    } cases[] = {
        {"Bold", [](auto &e) { e.SetSelectionBold(true); }, true, stWordResult, true, 0, 1,
         [](auto &r, auto &) { return r.Font.Style.testFlag(fsBold); },
         [](auto &e) { return e.GetFont().Style.testFlag(fsBold); }},
        {"StrikeOut", [](auto &e) { e.SetSelectionStrikeOut(true); }, true, stWordResult, true, 0, 1,
         [](auto &r, auto &) { return r.Font.Style.testFlag(fsStrikeOut); },
         [](auto &e) { return e.GetFont().Style.testFlag(fsStrikeOut); }},
        {"Italic", [](auto &e) { e.SetSelectionItalic(true); }, false, stWordResult, true, 0, 1,
         [](auto &r, auto &) { return r.Font.Style.testFlag(fsItalic); },
         [](auto &e) { return e.GetFont().Style.testFlag(fsItalic); }},
        {"Underline", [](auto &e) { e.SetSelectionUnderline(true); }, false, stWordResult, true, 0,
         1, [](auto &r, auto &) { return r.Font.Style.testFlag(fsUnderline); },
         [](auto &e) { return e.GetFont().Style.testFlag(fsUnderline); }},
        {"Subscript", [](auto &e) { e.SetSelectionSubscript(true); }, false, stWordResult, true, 0,
         1, [](auto &r, auto &) { return r.Baseline == tbSubscript; },
         [](auto &e) { return e.FontBaseline() == tbSubscript; }},
        {"Superscript", [](auto &e) { e.SetSelectionSuperscript(true); }, false, stWordResult, true,
         0, 1, [](auto &r, auto &) { return r.Baseline == tbSuperScript; },
         [](auto &e) { return e.FontBaseline() == tbSuperScript; }},
        {"Color", [](auto &e) { e.SetSelectionColor(Red); }, true, stWordResult, true, 0, 1,
         [](auto &r, auto &) { return r.TextColor == Red; },
         [](auto &e) { return e.GetDefaultFontColor() == Red; }},
        {"BkColor", [](auto &e) { e.SetSelectionBkColor(Yellow); }, false, stWordResult, true, 0, 1,
         [](auto &r, auto &) { return r.Color == Yellow; },
         [](auto &e) { return e.GetColor() == Yellow; }},
        {"FontName", [](auto &e) { e.SetSelectionFontName("Courier"); }, true, stWordResult, true,
         1, 1, [](auto &r, auto &) { return r.Font.Family == "Courier"; },
         [](auto &e) { return e.GetFont().Family == "Courier"; }},
        {"FontSize", [](auto &e) { e.SetSelectionFontSize(20); }, true, stWordResult, true, 1, 1,
         [](auto &r, auto &) { return r.FontSize() == 20; },
         [](auto &e) { return e.GetFont().Size == 20; }},
        {"FontCharset", [](auto &e) { e.SetSelectionFontCharset(2); }, true, stWordResult, true, 1,
         1, nullptr, nullptr},
        {"Uppercase off", [](auto &e) { e.SetSelectionUppercase(false); }, false, stWordResult,
         false, 1, 1, [](auto &r, auto &) { return ElementAs<TTextElement>(&r)->StyleTag == 0; },
         nullptr},
        {"Lowercase", [](auto &e) { e.SetSelectionLowercase(true); }, false, stWordResult, false, 1,
         1, [](auto &r, auto &) { return ElementAs<TTextElement>(&r)->StyleTag == 2; }, nullptr},
        {"NoCase", [](auto &e) { e.SetSelectionNoCase(true); }, false, stWordResult, false, 1, 1,
         [](auto &r, auto &) { return ElementAs<TTextElement>(&r)->StyleTag == 0; }, nullptr},
        {"Error", [](auto &e) { e.SetSelectionError(true); }, true, unchanged, false, 0, 1,
         [](auto &r, auto &) { return ElementAs<TTextElement>(&r)->Error; }, nullptr},
        {"Hyperlink", [](auto &e) { e.SetSelectionHyperlink("http://x"); }, true, unchanged, false,
         0, 1, [](auto &r, auto &) { return r.URL == "http://x"; }, nullptr},
        {"Highlight", [](auto &e) { e.SetSelectionHighlight(); }, false, emptyRun, false, 0, 1,
         [](auto &r, auto &) { return r.Highlight; }, nullptr},
        {"Hint", [](auto &e) { e.SetSelectionHint("h"); }, false, emptyRun, false, 0, 1,
         [](auto &r, auto &) { return r.Hint == "h"; }, nullptr},
        {"Line", [](auto &e) { e.SetSelectionLine(true); }, false, emptyRun, false, 0, 0,
         [](auto &r, auto &) { return ElementAs<TTextElement>(&r)->Line; }, nullptr},
        {"Attribute error", [](auto &e) { e.SetSelectionAttribute(true); }, false, emptyRun, false,
         1, 1, [](auto &r, auto &) { return ElementAs<TTextElement>(&r)->Error; }, nullptr},
        {"Attribute alignment", [](auto &e) { e.SetSelectionAttribute(taCenter); }, false,
         unchanged, false, 1, 1, [](auto &r, auto &) { return r.Alignment == taCenter; },
         nullptr, true},
        {"Attribute font", [=](auto &e) { e.SetSelectionAttribute(courier, Red); }, false,
         unchanged, true, 1, 1,
         [=](auto &r, auto &) { return r.Font == courier && r.TextColor == Red; },
         [](auto &e) { return e.GetFont().Family == "Courier" && e.GetFont().Size == 20; }},
    };
    // Every "abcd" run starts at StyleTag 1, so each case setter must change the tag: Uppercase
    // off and NoCase expect 0 and Lowercase expects 2, and a setter that did nothing would fail.
    const auto caseOne = [](TTextElement &e) { e.StyleTag = 1; };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        {
            // The run is selected from char 0 to char 4, so no split is needed and the dump must
            // show the same single run; formatting selected elements must not leave a pending
            // default.
            AttrEditor ed;
            DocBuilder(ed).T("abcd", caseOne).Caret(4).SelFrom(0).SelTo(4);
            c.Set(ed);
            EXPECT_EQ(ed.ModifiedAsked, c.AsksModified ? 1 : 0);
            EXPECT_EQ(ed.UndoPushes, c.PushesWithElements);
            EXPECT_EQ(DumpDocument(ed), q("T\"[abcd|]\""));
            if (c.OnElement) {
                EXPECT_TRUE(c.OnElement(*ed.FirstElement(), ed));
            }
            EXPECT_FALSE(ed.DefaultChanged());
        }
        // With AllowModify false the gate refuses, so no snapshot is pushed and the run keeps its
        // old format, which the element check must now fail to find.
        if (c.AsksModified) {
            AttrEditor ed;
            DocBuilder(ed).T("abcd", caseOne).Caret(4).SelFrom(0).SelTo(4);
            ed.AllowModify = false;
            c.Set(ed);
            EXPECT_EQ(ed.UndoPushes, 0);
            if (c.OnElement) {
                EXPECT_FALSE(c.OnElement(*ed.FirstElement(), ed));
            }
        }
        {
            // Caret at char 5, inside "two", with nothing selected; CaretInWord says whether the
            // setter widens to the word, leaves the run alone or splits an empty run at the caret.
            AttrEditor ed;
            DocBuilder(ed).T("one two six").Caret(5);
            c.Set(ed);
            EXPECT_EQ(DumpDocument(ed), q(c.CaretInWord));
        }
        {
            // Caret at the end of "abcd": there is no word under it to widen to, so the setter
            // either records a pending default or does nothing, and the document must stay one
            // run.
            AttrEditor ed;
            DocBuilder(ed).T("abcd", caseOne).Caret(4);
            const TFont font = ed.GetFont();
            c.Set(ed);
            EXPECT_EQ(DumpDocument(ed), q("T\"abcd|\""));
            EXPECT_EQ(ed.DefaultChanged(), c.DefaultChanged);
            EXPECT_EQ(ed.UndoPushes, c.PushesWithNothing);
            if (c.OnNothing) {
                EXPECT_TRUE(c.OnNothing(ed));
            } else if (!c.DefaultChanged) {
                // A setter that neither changes the default nor has a default query of its own
                // must leave the editor's font exactly as it was.
                EXPECT_EQ(ed.GetFont(), font);
            }
            if (c.OnElement) {
                // The run must not take the format, except for alignment, which goes to the
                // caret's paragraph and so does reach "abcd".
                EXPECT_EQ(c.OnElement(*ed.FirstElement(), ed), c.FormatsTheCaretParagraph);
            }
        }
    }
}

// The caret at char 5 of "one two six" widens to "two": the run splits into "one ", "two" and "
// six", only the middle run turns bold and becomes the selection, and no default is left pending.
TEST(SelectionAttributes, BoldWithTheCaretInsideAWordMakesJustThatWordBold)
{
    AttrEditor ed;
    DocBuilder(ed).T("one two six").Caret(5);
    ed.SetSelectionBold(true);
    EXPECT_EQ(DumpDocument(ed), q("T\"one \" T\"[|two]\" T\" six\""));
    EXPECT_EQ(runsWhere(ed, isBold), QStringList{"two"});
    EXPECT_TRUE(ed.IsSelectionBold());
    EXPECT_FALSE(ed.DefaultChanged());
}

TEST(SelectionAttributes, BoldAtTheEndOfAWordWaitsForTheNextTypedText)
{
    // Char 3 is the end of "one" and char 4 the space before "two"; neither is inside a word, so
    // nothing is split or made bold, and the bold goes into a pending default that IsSelectionBold
    // reports.
    for (const int at : {3, 4}) { // the end of "one", and between the words
        SCOPED_TRACE(at);
        AttrEditor ed;
        DocBuilder(ed).T("one two").Caret(at);
        ed.SetSelectionBold(true);
        EXPECT_EQ(ed.ElementCount(), 1);
        EXPECT_TRUE(runsWhere(ed, isBold).isEmpty());
        EXPECT_TRUE(ed.DefaultChanged());
        EXPECT_TRUE(ed.IsSelectionBold());

        // Typing consumes the pending default: "x" comes out as a bold run of its own and
        // DefaultChanged clears.
        ed.InsertChar(u'x');
        EXPECT_EQ(runsWhere(ed, isBold), QStringList{"x"});
        EXPECT_FALSE(ed.DefaultChanged());
        EXPECT_EQ(ed.UndoPushes, 1); // the typing run's, none for the format
    }
}

// A baseline chosen at the end of "one" waits in the defaults, as bold does, and is applied only
// to the text typed next.
TEST(SelectionAttributes, BaselineChosenWithNothingSelectedReachesTheNextTypedText)
{
    AttrEditor ed;
    DocBuilder(ed).T("one two").Caret(3);
    ed.SetSelectionSubscript(true);
    EXPECT_TRUE(ed.IsSelectionSubscript());
    ed.InsertChar(u'x');
    // The typed run is expected as element 1, right after "one"; the ASSERT stops the test before
    // the dereference if that element is missing or is not text.
    const auto *typed = dynamic_cast<const TTextElement *>(ed.GetElement(1));
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->Text, "x");
    EXPECT_EQ(typed->Baseline, tbSubscript);
    // The run before the caret keeps the regular baseline.
    EXPECT_EQ(ed.GetElement(0)->Baseline, tbRegular);
}

TEST(SelectionAttributes, SelectionAcrossTwoRunsEndsOnTheChangedCharacters)
{
    // The selection is set both forwards and backwards, and both must give the same result, so the
    // setter cannot depend on which end is the from end.
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards);
        AttrEditor ed;
        DocBuilder b(ed);
        b.T("abcd");
        TREElement *first = b.Last();
        b.T("efgh").Caret(2);
        TREElement *second = b.Last();
        // From char 2 of "abcd" to char 2 of "efgh", set on the selection directly rather than
        // through the builder.
        TSelection &s = *ed.Selection();
        s.SetFromElement(backwards ? second : first);
        s.SetFromChar(2);
        s.SetToElement(backwards ? first : second);
        s.SetToChar(2);

        ed.SetSelectionBold(true);
        // Both runs split at char 2, "abcd" into "ab" and "cd" and "efgh" into "ef" and "gh"; the
        // middle two are formatted and selected, and the caret moves to the start of "cd".
        EXPECT_EQ(DumpDocument(ed), q("T\"ab\" T\"[|cd\" T\"ef]\" T\"gh\""));
        EXPECT_EQ(runsWhere(ed, isBold), (QStringList{"cd", "ef"}));
        // Splitting two runs and formatting them counts as one undo step.
        EXPECT_EQ(ed.UndoPushes, 1);
        // After the splits, the collected selection holds exactly the two changed parts.
        EXPECT_EQ(collected(ed), q("T\"cd\" T\"ef\""));
    }
}

TEST(SelectionAttributes, FontSizeOnASelectionPushesOneSnapshot)
{
    AttrEditor ed;
    DocBuilder b(ed);
    // The selection runs from char 1 of "abcd" to char 2 of "ghij", across the line break, with
    // the caret at its end.
    b.T("abcd").SelFrom(1).T("ef").LB().T("ghij").Caret(2).SelTo(2);
    ed.SetSelectionFontSize(30);
    EXPECT_EQ(ed.UndoPushes, 1);
    // "abcd" splits into "a" and "bcd" and "ghij" into "gh" and "ij"; "ef" and the line break are
    // taken whole.
    EXPECT_EQ(DumpDocument(ed), q("T\"a\" T\"[|bcd\" T\"ef\" LB T\"gh]\" T\"ij\""));
    EXPECT_EQ(runsWhere(ed, [](const TREElement &e) { return e.FontSize() == 30; }),
              (QStringList{"bcd", "ef", "gh"}));
    // Element 3 is the line break, which runsWhere skips; it takes size 30 as well.
    EXPECT_EQ(ed.GetElement(3)->FontSize(), 30);
}

// Calls CollectSelectionElements directly with a selection type, then checks both the splits it
// made in the document and the elements it collected.
TEST(SelectionAttributes, CollectingByWideningAndStart)
{
    // A run with a MergeRef is not split when the selection enters it, as the merge-field row
    // shows against the plain-run row.
    auto merge = [](TTextElement &e) { e.MergeRef = "name"; };
    const struct {
        const char *What;
        std::function<void(DocBuilder &)> Doc;
        TSelectionType Type;
        const char *Document;
        const char *Collected;
    } cases[] = {
        {"stLine takes the caret element whole", [](auto &b) { b.T("abcd").Caret(2); }, stLine,
         "T\"ab|cd\"", "T\"abcd\""},
        {"stSingle skips a line break at the start",
         [](auto &b) { b.T("ab").LB().Caret(1).SelFrom(1).T("cd").SelTo(1); }, stSingle,
         "T\"ab\" LB[| T\"c]\" T\"d\"", "T\"c\""},
        {"stDefault takes a line break at the start",
         [](auto &b) { b.T("ab").LB().Caret(1).SelFrom(1).T("cd").SelTo(1); }, stDefault,
         "T\"ab\" LB[| T\"c]\" T\"d\"", "LB T\"c\""},
        {"a merge field entered at char 1 comes whole",
         [&](auto &b) { b.T("name", merge).Caret(4).SelFrom(1).SelTo(4); }, stDefault,
         "T\"n[ame|]\"", "T\"name\""},
        {"a plain run entered at char 1 splits",
         [](auto &b) { b.T("name").Caret(4).SelFrom(1).SelTo(4); }, stDefault,
         "T\"n\" T\"[|ame]\"", "T\"ame\""},
        {"a picture at the end comes whole",
         [](auto &b) { b.T("ab").Caret(1).SelFrom(1).Pic(2, 2).SelTo(0); }, stDefault,
         "T\"a\" T\"[|b\" ]PIC", "T\"b\" PIC"},
        {"a selection made without a caret is kept",
         [](auto &b) { b.T("abcd").SelFrom(1).SelTo(3); }, stDefault, "T\"a\" T\"[|bc]\" T\"d\"",
         "T\"bc\""},
        {"an empty document collects nothing", [](auto &) {}, stWord, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        AttrEditor ed;
        DocBuilder b(ed);
        c.Doc(b);
        // Collecting can split runs itself, which is why the document is dumped after the call.
        ed.CollectSelectionElements(c.Type);
        EXPECT_EQ(DumpDocument(ed), q(c.Document));
        EXPECT_EQ(collected(ed), q(c.Collected));
    }
}

// With AllowModify false and a selection from char 2 to 4 inside "abcdef", not even the split
// happens: the run stays whole, no run gets any style and no snapshot is pushed.
TEST(SelectionAttributes, RefusedSplitKeepsEveryCharacterAndFormatsNone)
{
    AttrEditor ed;
    DocBuilder(ed).T("abcdef").Caret(4).SelFrom(2).SelTo(4);
    ed.AllowModify = false;
    ed.SetSelectionItalic(true);
    EXPECT_EQ(DumpDocument(ed), q("T\"ab[cd|]ef\""));
    // Any style flag counts here, not only italic.
    EXPECT_TRUE(runsWhere(ed, [](const TREElement &e) { return e.Font.Style != TFontStyles(); })
                    .isEmpty());
    EXPECT_EQ(ed.UndoPushes, 0);
}

// The elements are ab 0, TAB 1, cd 2, PIC 3, ef 4, LB 5 and gh 6; the expected string gives one
// letter per element in that order.
TEST(SelectionAttributes, AlignmentGoesToTheTextAndPicturesAroundTheCaret)
{
    // ab TAB cd PIC ef LB gh, each element read as L(eft) or C(entre).
    const struct {
        const char *What;
        int CaretElement;
        int CaretChar;
        const char *Expected;
    } cases[] = {
        {"inside a run: the walk stops at the tab and the line break", 2, 1, "LLCCCLL"},
        {"on a picture", 3, 0, "LLCCCLL"},
        {"on the line break: only the break", 5, 0, "LLLLLCL"},
        {"on the tab: nothing", 1, 0, "LLLLLLL"},
        {"in the last paragraph", 6, 2, "LLLLLLC"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        AttrEditor ed;
        DocBuilder(ed).T("ab").Tab().T("cd").Pic(2, 2).T("ef").LB().T("gh");
        // The caret is placed on an element directly, and CaretToSelection makes the selection
        // match it.
        ed.Caret()->Element = ed.GetElement(c.CaretElement);
        ed.Caret()->SetCharIndex(c.CaretChar);
        ed.CaretToSelection();
        ed.SetSelectionAttribute(taCenter);
        QString alignments;
        for (int i = 0; i < ed.ElementCount(); ++i)
            alignments += ed.GetElement(i)->Alignment == taCenter ? u'C' : u'L';
        // From the caret in "cd", the walk takes cd, the picture and ef, giving LLCCCLL; on the
        // line break only the break changes, and on the tab nothing does.
        EXPECT_EQ(alignments, q(c.Expected));
        // The editor's own Alignment stays left-justified: with the caret in the document, the
        // alignment goes only to elements.
        EXPECT_EQ(ed.Alignment(), taLeftJustify);
        // Each case pushes one snapshot, even the tab case, which changes nothing.
        EXPECT_EQ(ed.UndoPushes, 1);
    }
}

// The elements are ab, cd, TAB, LB and ef; the selection lies between char 1 of "cd" and char 1 of
// "ef", with its from end on "ef".
TEST(SelectionAttributes, AlignmentOfASelectionAndInSingleMode)
{
    AttrEditor ed;
    DocBuilder b(ed);
    b.T("ab").T("cd").Caret(1).SelTo(1).Tab().LB().T("ef").SelFrom(1);
    ed.SetSelectionAttribute(taRightJustify);
    QString alignments;
    for (int i = 0; i < ed.ElementCount(); ++i)
        alignments += ed.GetElement(i)->Alignment == taRightJustify ? u'R' : u'L';
    // Runs are not split: each selected element gets the alignment whole.
    EXPECT_EQ(alignments, q("LRRRR"));
    // The selected elements take the alignment; the editor's own Alignment is left alone.
    EXPECT_EQ(ed.Alignment(), taLeftJustify);

    // In stSingle mode the alignment goes to the editor's Alignment instead.
    ed.SetSelectionType(stSingle);
    ed.SetSelectionAttribute(taCenter);
    EXPECT_EQ(ed.Alignment(), taCenter);
}

// One run carries every attribute the queries read, and the caret sits inside it.
TEST(SelectionAttributes, QueriesReadTheCaretElementOrTheDefaults)
{
    AttrEditor ed;
    DocBuilder(ed)
        .T("ab",
           [](TTextElement &e) {
               e.Font = TFont{QStringLiteral("Courier"), 15.5f, fsBold | fsUnderline};
               e.TextColor = Red;
               e.Baseline = tbSuperScript;
               e.StyleTag = 2;
               e.Error = true;
               e.Alignment = taCenter;
               e.Indent = 30;
           })
        .Caret(1);
    // SetColor sets the editor's default background and SetFontColor its default text colour; the
    // run has a text colour but no background.
    ed.SetColor(Yellow);
    ed.SetFontColor(Blue);

    EXPECT_TRUE(ed.IsSelectionBold());
    EXPECT_TRUE(ed.IsSelectionUnderline());
    EXPECT_FALSE(ed.IsSelectionItalic());
    EXPECT_TRUE(ed.IsSelectionSuperscript());
    EXPECT_FALSE(ed.IsSelectionSubscript());
    EXPECT_TRUE(ed.IsSelectionLowercase());
    EXPECT_FALSE(ed.IsSelectionUppercase());
    EXPECT_TRUE(ed.IsSelectionError());
    EXPECT_TRUE(ed.IsSelectionCenter());
    EXPECT_EQ(ed.GetSelectionFontName(), q("Courier"));
    EXPECT_EQ(ed.GetSelectionFontSize(), 16); // 15.5 rounds half to even
    EXPECT_EQ(ed.GetSelectionTextColor(), Red);
    EXPECT_EQ(ed.GetSelectionBkColor(), Yellow); // the run has no colour of its own
    EXPECT_EQ(ed.GetSelectionIndent(), 30);

    // While a default is pending, the font queries report the defaults; case,
    // error, alignment and indent stay with the caret element.
    ed.SetDefaultChanged(true);
    // The pending default is not bold and not superscript, and its text colour is the Blue
    // default.
    EXPECT_FALSE(ed.IsSelectionBold());
    EXPECT_FALSE(ed.IsSelectionSuperscript());
    EXPECT_EQ(ed.GetSelectionFontName(), ed.GetFont().Family);
    EXPECT_EQ(ed.GetSelectionTextColor(), Blue);
    EXPECT_TRUE(ed.IsSelectionLowercase());
    EXPECT_TRUE(ed.IsSelectionCenter());
    EXPECT_EQ(ed.GetSelectionIndent(), 30);
}

// With the caret in a run, both colours come from that run; on a line break or marker after it,
// the text colour still comes from the run while the background is the editor's Blue; a picture or
// an empty document gives claBlack text.
TEST(SelectionAttributes, TextColorComesFromTheFormatSourceAtTheCaret)
{
    const auto red = [](TTextElement &e) {
        e.TextColor = Red;
        e.Color = Yellow;
    };
    const struct {
        const char *What;
        std::function<void(DocBuilder &)> Doc;
        TAlphaColor Text;
        TAlphaColor Background;
    } cases[] = {
        {"a run", [&](auto &b) { b.T("ab", red).Caret(1); }, Red, Yellow},
        {"a line break after a run", [&](auto &b) { b.T("ab", red).LB().Caret(1); }, Red, Blue},
        {"a marker after a line break",
         [&](auto &b) { b.T("ab", red).LB().Bullet().Caret(1); }, Red, Blue},
        {"a picture", [&](auto &b) { b.T("ab", red).Pic(2, 2).Caret(1); }, claBlack, Blue},
        {"an empty document", [](auto &) {}, claBlack, Blue},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        AttrEditor ed;
        // The default background is set before building, so rows whose caret element has no
        // background read Blue.
        ed.SetColor(Blue);
        DocBuilder b(ed);
        c.Doc(b);
        EXPECT_EQ(ed.GetSelectionTextColor(), c.Text);
        EXPECT_EQ(ed.GetSelectionBkColor(), c.Background);
    }
}

TEST(SelectionAttributes, ColourZeroMeansTheDefaultColour)
{
    AttrEditor ed;
    ed.SetFontColor(Blue);
    ed.SetColor(Yellow);
    DocBuilder(ed).T("ab", [](TTextElement &e) { e.TextColor = Red; e.Color = Red; })
        .Caret(2).SelFrom(0).SelTo(2);
    // Zero is not stored as a colour: both setters put the editor's defaults, Blue and Yellow, on
    // the run instead.
    ed.SetSelectionColor(0);
    ed.SetSelectionBkColor(0);
    EXPECT_EQ(ed.FirstElement()->TextColor, Blue);
    EXPECT_EQ(ed.FirstElement()->Color, Yellow);

    // With only a picture selected the colour is also kept for the next text.
    AttrEditor pic;
    DocBuilder(pic).Pic(2, 2).Caret(1).SelFrom(0).SelTo(1);
    // The picture takes the text colour, and the editor's default font colour becomes Red too,
    // without a pending default being recorded.
    pic.SetSelectionColor(Red);
    EXPECT_EQ(pic.FirstElement()->TextColor, Red);
    EXPECT_EQ(pic.GetDefaultFontColor(), Red);
    EXPECT_FALSE(pic.DefaultChanged());
}

TEST(SelectionAttributes, HintReachesEveryRunOfTheSelection)
{
    AttrEditor ed;
    // The selection runs from char 0 of "ab" to char 2 of "ef", so all three runs are taken whole
    // and none is split.
    DocBuilder(ed).T("ab").SelFrom(0).T("cd").T("ef").Caret(2).SelTo(2);
    ed.SetSelectionHint("tip");
    EXPECT_EQ(runsWhere(ed, [](const TREElement &e) { return e.Hint == "tip"; }),
              (QStringList{"ab", "cd", "ef"}));
}

TEST(SelectionAttributes, HyperlinkWithoutASelectionChangesNothingAndDoesNotRepaint)
{
    AttrEditor ed;
    DocBuilder(ed).T("abcd").Caret(2);
    // Building the document repaints, so the counter is reset to count only what the setter does.
    ed.Refreshes = 0;
    ed.SetSelectionHyperlink("http://x");
    // With no selection, the run is neither widened to a word nor split.
    EXPECT_EQ(DumpDocument(ed), q("T\"ab|cd\""));
    EXPECT_TRUE(ed.FirstElement()->URL.isEmpty());
    EXPECT_EQ(ed.Refreshes, 0);
    EXPECT_EQ(ed.ModifiedAsked, 0);
}

// A selection of one lone line break (an empty paragraph) counts as nothing
// selected; a line break with text after it takes the link with the text.
TEST(SelectionAttributes, HyperlinkSkipsALoneLineBreak)
{
    const struct {
        const char *What;
        std::function<void(DocBuilder &)> Doc;
        const char *Linked;
    } cases[] = {
        {"a lone line break", [](auto &b) { b.T("ab").LB().SelFrom(0).Caret(1).SelTo(1).T("cd"); }, ""},
        {"a line break and the text after it",
         [](auto &b) { b.T("ab").LB().SelFrom(0).T("cd").Caret(2).SelTo(2); }, "LB T\"cd\""},
        {"a line break and the text before it",
         [](auto &b) { b.T("ab").SelFrom(0).LB().Caret(1).SelTo(1).T("cd"); }, "T\"ab\" LB"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        AttrEditor ed;
        DocBuilder b(ed);
        c.Doc(b);
        ed.SetSelectionHyperlink("http://x");
        QStringList linked;
        // Only elements that now carry the link are dumped, so an empty string means nothing was
        // linked.
        for (int i = 0; i < ed.ElementCount(); ++i)
            if (ed.GetElement(i)->URL == "http://x")
                linked << DumpElement(*ed.GetElement(i));
        EXPECT_EQ(linked.join(' '), q(c.Linked));
    }
}

// SetSelectionAttribute with a font and a colour on part of a run that has a background: only that
// part is split off and changed.
TEST(SelectionAttributes, FontFormFormatsOnlyTheSelectedCharacters)
{
    const TFont courier{QStringLiteral("Courier"), 20, fsItalic};
    const struct {
        int From;
        int To;
        const char *Formatted;
        const char *Document;
    } cases[] = {
        {0, 3, "abc", "T\"abc\" T\"def\""},
        {1, 3, "bc", "T\"a\" T\"bc\" T\"def\""},
        {2, 6, "cdef", "T\"ab\" T\"cdef\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.From);
        AttrEditor ed;
        DocBuilder(ed).T("abcdef", [](TTextElement &e) { e.Color = Yellow; })
            .Caret(c.To).SelFrom(c.From).SelTo(c.To);
        ed.SetSelectionAttribute(courier, Red);
        // The expected shapes carry no caret or selection marks: char 0 to 3 gives "abc" and
        // "def", 1 to 3 gives "a", "bc" and "def", and 2 to 6 gives "ab" and "cdef".
        EXPECT_EQ(qx::test::DumpElements(*ed.Context()), q(c.Document));
        EXPECT_EQ(runsWhere(ed, [&](const TREElement &e) { return e.Font == courier; }),
                  QStringList{q(c.Formatted)});
        for (int i = 0; i < ed.ElementCount(); ++i) {
            const TREElement *e = ed.GetElement(i);
            // Formatted parts take the Red text colour; every other part is expected to be
            // claBlack.
            EXPECT_EQ(e->TextColor, e->Font == courier ? Red : claBlack);
            // A background of 0 leaves a split-off part's own background.
            EXPECT_EQ(e->Color, e->Font == courier && c.From == 0 ? 0u : Yellow);
        }
        EXPECT_FALSE(ed.DefaultChanged());
        // One snapshot covers both the split and the format.
        EXPECT_EQ(ed.UndoPushes, 1);
    }
}
