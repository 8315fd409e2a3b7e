// Bullets and indentation: making, changing and removing lists, the list
// queries and walkers, and paragraph indents.
#include "richtext/model/BulletElement.h"
#include "richtext/engine/RichEditorBase.h"

#include "support/DocBuilder.h"
#include "support/ElementDump.h"
#include "support/FakeRichEditor.h"

#include <QStringList>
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

// One row for DumpAfter: a label, the builder calls that make the starting document, and the dump
// expected after the edit.
struct EditCase {
    const char *What;
    Build Doc;
    const char *Expected;
};

// Each element's Indent, and BulletIndent after a slash where it has one.
QString indents(const FakeRichEditor &AEditor)
{
    // For example, Indent 34 with BulletIndent 30 prints "34/30", and an element with no
    // BulletIndent prints only its Indent.
    QStringList parts;
    for (int i = 0; i < AEditor.ElementCount(); ++i) {
        const TREElement *e = AEditor.GetElement(i);
        parts << (e->BulletIndent ? QStringLiteral("%1/%2").arg(e->Indent).arg(e->BulletIndent)
                                  : QString::number(e->Indent));
    }
    return parts.join(' ');
}

// Three paragraphs "a", "b", "c" made into a list by the toolbar path; the
// caret goes into AItem.
void threeItemList(FakeRichEditor &AEditor, TBulletType AType, int AItem)
{
    // Paragraphs "a", "b" and "c", each ended by a line break, are selected from char 0 of "a" to
    // char 1 of "c", so the toggle makes all three into items.
    DocBuilder b(AEditor);
    b.T("a").SelFrom(0).Caret(0).LB().T("b").LB().T("c").SelTo(1).LB();
    AEditor.SetSelectionBullets(AType);
    // Finds the run whose text is the letter AItem places after 'a' (2 gives "c") and collapses
    // the selection to char 0 of that run.
    for (int i = 0; i < AEditor.ElementCount(); ++i)
        if (AEditor.GetElement(i)->Text == QString(QChar(u'a' + AItem)))
            AEditor.Caret()->Element = AEditor.GetElement(i);
    AEditor.Caret()->SetCharIndex(0);
    AEditor.CaretToSelection();
}

std::vector<TBulletElement *> markers(const FakeRichEditor &AEditor)
{
    // Markers in document order, across every list.
    std::vector<TBulletElement *> found;
    for (int i = 0; i < AEditor.ElementCount(); ++i)
        if (auto *marker = ElementAs<TBulletElement>(AEditor.GetElement(i)))
            found.push_back(marker);
    return found;
}

// Records every text measured, and can draw its symbol bullets with no glyph.
class MeasuringEditor : public FakeRichEditor {
public:
    // Measured is mutable because the hook is const; each text is recorded before the fake's own
    // measurement runs.
    QRectF MeasureText(const QString &AText, const TFont &AFont, const QSizeF &ABox) const override
    {
        Measured << AText;
        return FakeRichEditor::MeasureText(AText, AFont, ABox);
    }
    QString GetBulletChar(TBulletType AType) const override
    {
        // An empty bullet string leaves nothing to measure, which is how the 24 floor of the
        // marker column gets tested.
        return NoGlyphs ? QString() : FakeRichEditor::GetBulletChar(AType);
    }
    mutable QStringList Measured;
    bool NoGlyphs = false;
};

} // namespace

// In the dumps, BS and BE are the list start and end, BUL a marker, LB a line break, | the caret
// and brackets the selection; each row toggles circle bullets once and expects one snapshot.
TEST(SetSelectionBullets, ElementShapes)
{
    const EditCase cases[] = {
        {"caret in a one-run paragraph", [](DocBuilder &b) { b.T("ab").Caret(1).LB().T("x"); },
         "BS BUL T\"a|b\" BE LB T\"x\""},
        {"empty document", [](DocBuilder &) {}, "BS BUL |BE"},
        {"after the last line break", [](DocBuilder &b) { b.T("a").LB().Caret(1); },
         "T\"a\" LB BS BUL |BE"},
        {"caret after a line break moves into the next paragraph",
         [](DocBuilder &b) { b.T("a").LB().Caret(1).T("b").LB(); }, "T\"a\" LB BS BUL T\"|b\" BE LB"},
        {"the whole paragraph, from the first run", [](DocBuilder &b) {
             b.T("ab").Caret(1).T("cd").LB();
         }, "BS BUL T\"a|b\" T\"cd\" BE LB"},
        {"the whole paragraph, from the last run", [](DocBuilder &b) {
             b.LB().T("ab").T("cd").Caret(1).LB();
         }, "LB BS BUL T\"ab\" T\"c|d\" BE LB"},
        {"a selection over three paragraphs", [](DocBuilder &b) {
             b.T("a").SelFrom(0).Caret(0).LB().T("b").LB().T("c").SelTo(1).LB();
         }, "BS BUL T\"[|a\" LB BUL T\"b\" LB BUL T\"c]\" BE LB"},
        {"a selection inside a run makes its whole paragraph an item", [](DocBuilder &b) {
             // Selecting "b" inside "abc" splits the run, yet the whole paragraph becomes one
             // item.
             b.T("abc").SelFrom(1).Caret(1).SelTo(2);
         }, "BS BUL T\"a\" T\"[|b]\" T\"c\" BE"},
        {"a list the selection reaches into joins whole", [](DocBuilder &b) {
             // The selection starts in a plain paragraph and ends in the first item of an existing
             // list; the result is one list holding "a" and both old items.
             b.T("a").SelFrom(0).Caret(0).LB().BS().Bullet().T("b").SelTo(1).LB().Bullet().T("c").BE().LB();
         }, "BS BUL T\"[|a\" LB BUL T\"b]\" LB BUL T\"c\" BE LB"},
        {"same type inside a list takes the item out", [](DocBuilder &b) {
             // Toggling the list's own type with the caret in its only item removes the list
             // start, marker and end together.
             b.BS().Bullet().T("a").Caret(1).BE().LB();
         }, "T\"a|\" LB"},
    };
    for (const auto &c : cases) {
        auto toggle = [&](FakeRichEditor &ed) {
            ed.SetSelectionBullets(btCircle);
            EXPECT_EQ(ed.UndoPushes, 1) << c.What;
        };
        // DumpAfter builds the document, runs the edit and dumps the result.
        EXPECT_EQ(DumpAfter(c.Doc, toggle), QString::fromUtf8(c.Expected)) << c.What;
    }
}

// After Bullets over a selection the selection is still what the user
// selected: the next key replaces that, where it was, and never the list.
TEST(SetSelectionBullets, AKeyAfterwardsActsOnWhatWasSelected)
{
    struct Case {
        const char *What;
        std::function<void(FakeRichEditor &)> Key;
        const char *Expected;
        const char *Lists;
    };
    const Case cases[] = {
        {"a letter", [](FakeRichEditor &ed) { ed.KeyDown(0, u'x', {}); },
         "T\"first\" LB BS BUL T\"hello x|\" BE LB T\"last\"", "1."},
        {"Enter", [](FakeRichEditor &ed) { ed.KeyDown(vk::Return, QChar(), {}); },
         "T\"first\" LB BS BUL T\"hello \" LB BUL| BE LB T\"last\"", "1. 2."},
        {"Backspace", [](FakeRichEditor &ed) { ed.KeyDown(vk::Back, QChar(), {}); },
         "T\"first\" LB BS BUL T\"hello |\" BE LB T\"last\"", "1."},
    };
    for (const Case &c : cases) {
        FakeRichEditor ed;
        // The selection covers "world", chars 6 to 11 of "hello world", in the middle paragraph.
        DocBuilder(ed).T("first").LB().T("hello world").SelFrom(6).SelTo(11).LB().T("last");
        ed.SetSelectionBullets(btCircle);
        // The run is split, and "world" stays selected inside the new item.
        ASSERT_EQ(DumpDocument(ed), "T\"first\" LB BS BUL T\"hello \" T\"[|world]\" BE LB T\"last\"")
            << c.What;
        // A letter replaces "world", Enter splits the item where "world" was into a new empty
        // item, and Backspace deletes it.
        c.Key(ed);
        EXPECT_EQ(DumpDocument(ed), QString::fromUtf8(c.Expected)) << c.What;
        EXPECT_EQ(ListShape(*ed.Context()), c.Lists) << c.What;
    }
}

// What follows a list's end is a paragraph of its own at the indent the
// list's paragraphs had before it, however the caret got there.
TEST(Bullets, TextAfterAListIsAPlainParagraph)
{
    struct Case {
        const char *What;
        std::function<void(FakeRichEditor &)> Edit;
        const char *Expected;
        int Indent;
    };
    // Sends each character through KeyDown with key code 0, as ordinary typing.
    auto type = [](FakeRichEditor &ed, const QString &AText) {
        for (const QChar c : AText)
            ed.KeyDown(0, c, {});
    };
    auto key = [](FakeRichEditor &ed, int AKey, TShiftState AShift = {}) { ed.KeyDown(AKey, QChar(), AShift); };
    const Case cases[] = {
        {"Ctrl+End after a list, then a letter",
         [&](FakeRichEditor &ed) {
             type(ed, "a");
             ed.SetSelectionBullets(btCircle);
             key(ed, vk::End, ssCtrl);
             type(ed, "x");
         },
         "BS BUL T\"a\" BE T\"x|\"", 0},
        {"Ctrl+End after a list, then Enter and a letter",
         [&](FakeRichEditor &ed) {
             type(ed, "a");
             ed.SetSelectionBullets(btNumber);
             key(ed, vk::End, ssCtrl);
             key(ed, vk::Return);
             type(ed, "x");
         },
         "BS BUL T\"a\" BE LB T\"x|\"", 0},
        {"a list ended with Bullets, then two paragraphs",
         [&](FakeRichEditor &ed) {
             type(ed, "a");
             ed.SetSelectionBullets(btCircle);
             key(ed, vk::Return);
             ed.SetSelectionBullets(btCircle);
             type(ed, "b");
             key(ed, vk::Return);
             type(ed, "c");
         },
         "BS BUL T\"a\" LB BE T\"b\" LB T\"c|\"", 0},
        {"a list made of an indented paragraph",
         [&](FakeRichEditor &ed) {
             // The paragraph's indent of 40 must come back on the text typed after the list.
             DocBuilder(ed).T("a", [](TTextElement &r) { r.Indent = 40; }).Caret(1);
             ed.SetSelectionBullets(btCircle);
             key(ed, vk::End, ssCtrl);
             type(ed, "x");
         },
         "BS BUL T\"a\" BE T\"x|\"", 40},
    };
    for (const Case &c : cases) {
        FakeRichEditor ed;
        c.Edit(ed);
        EXPECT_EQ(DumpDocument(ed), QString::fromUtf8(c.Expected)) << c.What;
        // Walks back from the last element to the list end, checking that every element after the
        // list has the case's indent and no marker column.
        int i = ed.ElementCount() - 1;
        for (; i >= 0 && !ElementIs<TBulletEnd>(ed.GetElement(i)); --i) {
            EXPECT_EQ(ed.GetElement(i)->Indent, c.Indent) << c.What << " element " << i;
            EXPECT_EQ(ed.GetElement(i)->BulletIndent, 0) << c.What << " element " << i;
        }
        // A caret after the list reports no bullet type.
        EXPECT_EQ(ed.GetSelectionBullet(), btNone) << c.What;
    }
}

TEST(SetSelectionBullets, IndentsAndMarkerFields)
{
    FakeRichEditor ed;
    // Spacing 3 feeds into the marker column; the numbers below assume it.
    ed.SetBulletSpacing(3);
    DocBuilder(ed).T("ab", [](TTextElement &r) {
        r.Indent = 10;
        r.Alignment = taCenter;
        r.TextColor = 0xFF00FF00u;
    }).Caret(1).LB();
    ed.SetSelectionBullets(btSquare, "Symbolic");

    // Indent + 24; the marker column is the glyph (7) plus the spacing (3)
    // plus 20, and the list end, which had no indent, takes the column and the
    // start indent.
    EXPECT_EQ(indents(ed), "34/30 34/30 34/30 40/30 0");
    // The list start keeps the paragraph's indent from before the list, 10.
    const auto *start = ElementAs<TBulletStart>(ed.GetElement(0));
    EXPECT_EQ(start->StartIndent, 10);
    const auto *marker = ElementAs<TBulletElement>(ed.GetElement(1));
    EXPECT_EQ(marker->Type, btSquare);
    EXPECT_EQ(marker->BulletFont, "Symbolic");
    EXPECT_EQ(marker->Spacing, 3);
    // The marker copies the run's alignment and text colour, and the list end takes the alignment
    // too.
    EXPECT_EQ(marker->Alignment, taCenter);
    EXPECT_EQ(marker->TextColor, 0xFF00FF00u);
    EXPECT_EQ(ed.GetElement(3)->Alignment, taCenter);
}

TEST(SetSelectionBullets, MarkerColumnIsTheWidestMarkerPlus20ButAtLeast24)
{
    struct Case {
        const char *What;
        TBulletType Type;
        int Items;
        bool NoGlyphs;
        int Column;
    };
    // No spacing is set here, so the column is the widest marker plus 20: nothing measured leaves
    // the floor of 24, a 7-pixel glyph gives 27, "9." at 14 pixels gives 34, and 41 means "10."
    // measures 21.
    const Case cases[] = {
        {"no glyph", btCircle, 1, true, 24},
        {"one glyph", btCircle, 1, false, 27},
        {"\"9.\"", btNumber, 9, false, 34},
        {"\"10.\"", btNumber, 10, false, 41},
    };
    for (const Case &c : cases) {
        MeasuringEditor ed;
        ed.NoGlyphs = c.NoGlyphs;
        DocBuilder b(ed);
        b.T("p").SelFrom(0).Caret(0);
        // Items paragraphs of "p", joined by line breaks, selected from char 0 of the first to
        // char 1 of the last.
        for (int i = 1; i < c.Items; ++i)
            b.LB().T("p");
        b.SelTo(1);
        ed.SetSelectionBullets(c.Type);
        ASSERT_EQ(markers(ed).size(), size_t(c.Items)) << c.What;
        // The column is the same on every element, including the list start, the line breaks and
        // the list end.
        for (int i = 0; i < ed.ElementCount(); ++i)
            EXPECT_EQ(ed.GetElement(i)->BulletIndent, c.Column) << c.What << " element " << i;
    }
}

TEST(SetSelectionBullets, MarkerTextsGoThroughTheMeasuringHook)
{
    struct Case {
        TBulletType Type;
        QStringList Texts;
    };
    const Case cases[] = {
        {btChar, {"a", "b", "c"}},
        {btNumber, {"1.", "2.", "3."}},
    };
    for (const Case &c : cases) {
        MeasuringEditor ed;
        threeItemList(ed, c.Type, 0);
        QStringList texts;
        // Keeps each measured text once, in first-seen order, so a marker measured more than once
        // does not change the list.
        for (const QString &t : ed.Measured)
            if (!texts.contains(t) && t != "p")
                texts << t;
        EXPECT_EQ(texts, c.Texts);
        const auto found = markers(ed);
        ASSERT_EQ(found.size(), 3u);
        // Indices count from 0 in document order.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(found[i]->Index, i);
    }
}

TEST(SetSelectionBullets, AnotherTypeChangesTheWholeListAndRemeasuresIt)
{
    MeasuringEditor ed;
    // The caret goes into item "b".
    threeItemList(ed, btCircle, 1);
    ASSERT_EQ(ed.GetSelectionBullet(), btCircle);
    const QString shape = DumpElements(*ed.Context());

    // Another type with the caret inside the list retypes every marker in place, leaves the
    // elements as they were and remeasures the column for the numbers.
    ed.SetSelectionBullets(btNumber);
    EXPECT_EQ(DumpElements(*ed.Context()), shape);
    for (const TBulletElement *marker : markers(ed))
        EXPECT_EQ(marker->Type, btNumber);
    EXPECT_EQ(ed.GetSelectionBullet(), btNumber);
    EXPECT_EQ(ed.GetElement(0)->BulletIndent, 34); // "1." is 14 pixels
}

TEST(RemoveBullet, WithoutSelectionTakesTheCaretItemOut)
{
    struct Case {
        const char *What;
        int Item;
        const char *Expected;
        const char *Indents;
    };
    // Items sit at indent 24 with the column 34 made for "1." to "3."; the paragraph taken out
    // returns to 0, as does its line break.
    const Case cases[] = {
        {"middle item: the list splits around it", 1,
         "BS BUL T\"a\" LB BE T\"|b\" LB BS BUL T\"c\" BE LB",
         "24/34 24/34 24/34 24/34 24/34 0 0 24/34 24/34 24/34 34/34 0"},
        {"first item: the list starts again at the next one", 0,
         "T\"|a\" LB BS BUL T\"b\" LB BUL T\"c\" BE LB",
         "0 0 24/34 24/34 24/34 24/34 24/34 24/34 34/34 0"},
        {"last item: it follows the list", 2, "BS BUL T\"a\" LB BUL T\"b\" LB BE T\"|c\" LB",
         "24/34 24/34 24/34 24/34 24/34 24/34 24/34 34/34 0 0"},
    };
    for (const Case &c : cases) {
        FakeRichEditor ed;
        threeItemList(ed, btNumber, c.Item);
        ed.RemoveSelectionBullets();
        EXPECT_EQ(DumpDocument(ed), QString::fromUtf8(c.Expected)) << c.What;
        EXPECT_EQ(indents(ed), c.Indents) << c.What;
        // Every list left is numbered from 1 again.
        int expected = 0;
        for (int i = 0; i < ed.ElementCount(); ++i) {
            if (ElementIs<TBulletStart>(ed.GetElement(i)))
                expected = 0;
            if (auto *marker = ElementAs<TBulletElement>(ed.GetElement(i))) {
                EXPECT_EQ(marker->Index, expected++) << c.What;
            }
        }
    }
}

TEST(RemoveBullet, OnlyItemAndEmptyItemLeaveNoListBehind)
{
    const EditCase cases[] = {
        {"the only item", [](DocBuilder &b) { b.T("x").LB().BS().Bullet().T("a").Caret(1).BE().LB(); },
         "T\"x\" LB T\"a|\" LB"},
        {"an empty only item, caret after its marker",
         [](DocBuilder &b) { b.T("x").LB().BS().Bullet().Caret(1).BE().LB(); }, "T\"x\" LB |LB"},
        {"an empty only item at the end of the document",
         [](DocBuilder &b) { b.T("x").LB().BS().Bullet().Caret(1).BE(); }, "T\"x\" LB|"},
        {"an empty last item: the caret follows the list, not the item before",
         [](DocBuilder &b) { b.BS().Bullet().T("a").LB().Bullet().Caret(1).BE().LB().T("x"); },
         "BS BUL T\"a\" LB BE| LB T\"x\""},
        {"outside any list nothing happens", [](DocBuilder &b) {
             b.BS().Bullet().T("a").BE().LB().T("x").Caret(1);
         }, "BS BUL T\"a\" BE LB T\"x|\""},
        {"caret on the list end of an earlier list: nothing happens to the next one",
         [](DocBuilder &b) {
             b.BS().Bullet().T("a").BE().Caret(1).LB().BS().Bullet().T("b").BE();
         }, "BS BUL T\"a\" BE| LB BS BUL T\"b\" BE"},
    };
    // RemoveBullet acts only on a list that holds the caret; the last two rows leave the document
    // as it was.
    for (const auto &c : cases)
        EXPECT_EQ(DumpAfter(c.Doc, [](FakeRichEditor &ed) { ed.RemoveBullet(btCircle); }),
                  QString::fromUtf8(c.Expected))
            << c.What;
}

TEST(RemoveBullet, NumberingAfterAListIsEndedNumbersTheParagraphAtTheCaret)
{
    // Typed as a user would: a bulleted list of two items, ended on the
    // empty third one, then Numbering and text.
    struct Case {
        const char *What;
        std::function<void(FakeRichEditor &)> EndList;
    };
    const Case cases[] = {
        {"ended with the list button", [](FakeRichEditor &ed) { ed.SetSelectionBullets(btCircle); }},
        {"ended with Enter", [](FakeRichEditor &ed) { ed.KeyDown(vk::Return, QChar(), {}); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.What);
        FakeRichEditor ed;
        auto type = [&](const QString &AText) {
            for (const QChar ch : AText)
                ed.KeyDown(0, ch, {});
        };
        type("a");
        ed.SetSelectionBullets(btCircle);
        // The second Enter leaves an empty third item, which EndList then removes.
        ed.KeyDown(vk::Return, QChar(), {});
        type("b");
        ed.KeyDown(vk::Return, QChar(), {});
        c.EndList(ed);
        ed.SetSelectionBullets(btNumber);
        type("c");

        // The numbered list follows the circle list's end directly, with "c" as its only item.
        EXPECT_EQ(DumpDocument(ed), "BS BUL T\"a\" LB BUL T\"b\" LB BE BS BUL T\"c|\" BE");
        const std::vector<TBulletElement *> found = markers(ed);
        ASSERT_EQ(found.size(), 3u);
        EXPECT_EQ(found[0]->Type, btCircle);
        EXPECT_EQ(found[1]->Type, btCircle);
        EXPECT_EQ(found[2]->Type, btNumber);
        // The new list numbers from 0.
        EXPECT_EQ(found[2]->Index, 0);
    }
}

TEST(RemoveBullet, WithSelectionDissolvesOnlyTheCaretList)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    b.BS().Bullet().T("x").BE().LB().T("between").LB();
    // Element 5 is "between", outside both lists.
    TREElement *between = ed.GetElement(5);
    b.T("a", [](TTextElement &r) { r.Indent = 40; }).SelFrom(0).Caret(0).LB().T("b").SelTo(1).LB();
    ed.SetSelectionBullets(btStar);
    ASSERT_EQ(DumpElements(*ed.Context()),
              "BS BUL T\"x\" BE LB T\"between\" LB BS BUL T\"a\" LB BUL T\"b\" BE LB");
    // Changed only after the list is made, so the check below shows that removal leaves paragraphs
    // outside the caret's list alone.
    between->Indent = 7;

    // The caret is in the second list; the first list, holding "x", survives.
    ed.RemoveSelectionBullets();
    EXPECT_EQ(DumpElements(*ed.Context()),
              "BS BUL T\"x\" BE LB T\"between\" LB T\"a\" LB T\"b\" LB");
    // Back to the indent the paragraphs had before the list, though the
    // marker column was wider than 24.
    EXPECT_EQ(indents(ed).section(' ', 6), "0 40 40 40 40");
    EXPECT_EQ(between->Indent, 7);
}

TEST(Bullets, IsCaretInBulletList)
{
    struct Case {
        const char *What;
        Build Doc;
        bool In;
        int Index;
    };
    const Case cases[] = {
        {"first element of the document", [](DocBuilder &b) { b.Bullet().Caret(1).T("a"); }, false, 0},
        {"in an item", [](DocBuilder &b) { b.BS().Bullet().T("a").LB().Bullet().T("b").Caret(1).BE(); },
         true, 1},
        {"on the list end at 0", [](DocBuilder &b) { b.BS().Bullet().T("a").BE().Caret(0); }, true, 0},
        {"after the list end", [](DocBuilder &b) { b.BS().Bullet().T("a").BE().Caret(1); }, false, 0},
        {"text after a list end", [](DocBuilder &b) { b.BS().Bullet().T("a").BE().T("z").Caret(0); },
         false, 0},
    };
    for (const Case &c : cases) {
        FakeRichEditor ed;
        DocBuilder b(ed);
        c.Doc(b);
        int i = 0;
        // Each marker gets its position as Index and an Indent of 50, so the outputs can be traced
        // back to it.
        for (TBulletElement *m : markers(ed)) {
            m->Index = i++;
            m->Indent = 50;
        }
        // Sentinel values: the outputs must be written only when the call returns true.
        TBulletType type = btStar;
        int index = -5;
        int indent = -5;
        EXPECT_EQ(ed.IsCaretInBulletList(type, index, indent), c.In) << c.What;
        EXPECT_EQ(type, c.In ? btCircle : btStar) << c.What;
        EXPECT_EQ(index, c.In ? c.Index : -5) << c.What;
        EXPECT_EQ(indent, c.In ? 50 : -5) << c.What;
        EXPECT_EQ(ed.GetSelectionBullet(), c.In ? btCircle : btNone) << c.What;
    }
}

TEST(Bullets, WalkersStayInsideTheirList)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    b.T("before").BS().Bullet(btNumber);
    auto *first = static_cast<TBulletElement *>(b.Last());
    b.T("a").LB().Bullet(btNumber);
    auto *second = static_cast<TBulletElement *>(b.Last());
    b.T("b");
    TREElement *runB = b.Last();
    b.BE().T("after");
    TREElement *after = b.Last();
    // The elements are before 0, BS 1, first marker 2, a 3, LB 4, second marker 5, b 6, BE 7 and
    // after 8.
    TREElement *end = ed.GetElement(7);

    EXPECT_EQ(ed.FirstBulletOfList(runB), first);
    EXPECT_EQ(ed.FirstBulletOfList(ed.GetElement(1)), first); // the list start
    // The list end, the text after it and the text before the list all give nullptr.
    EXPECT_EQ(ed.FirstBulletOfList(end), nullptr);
    EXPECT_EQ(ed.FirstBulletOfList(after), nullptr);
    EXPECT_EQ(ed.FirstBulletOfList(ed.GetElement(0)), nullptr);
    // ListBulletOf gives the marker of the item an element belongs to; for the list start that is
    // the first marker.
    EXPECT_EQ(ed.ListBulletOf(runB), second);
    EXPECT_EQ(ed.ListBulletOf(ed.GetElement(1)), first);
    EXPECT_EQ(ed.ListBulletOf(after), nullptr);

    for (int i = 0; i < ed.ElementCount(); ++i)
        ed.GetElement(i)->Indent = 9;
    ed.ClearIndents(first);
    // Only the first item is cleared (its marker, "a" and the line break); the list start, the
    // second item and everything outside keep 9.
    EXPECT_EQ(indents(ed), "9 9 0 0 0 9 9 9 9");
}

TEST(Bullets, ChangeListTypeTouchesOnlyTheCaretList)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    // The caret is at char 0 of "b", in the first of two lists.
    b.BS().Bullet().T("a").LB().Bullet().T("b").Caret(0).BE().BS().Bullet().T("c").BE();
    ed.ChangeListType(btTick, "Other");
    const auto found = markers(ed);
    EXPECT_EQ(found[0]->Type, btTick);
    EXPECT_EQ(found[1]->Type, btTick);
    EXPECT_EQ(found[1]->BulletFont, QString());
    // The marker of the second list keeps btCircle.
    EXPECT_EQ(found[2]->Type, btCircle);
}

TEST(Bullets, InsertBulletMakesAOneItemList)
{
    const EditCase cases[] = {
        {"empty document", [](DocBuilder &) {}, "BS BUL| BE"},
        {"caret at the end of a run", [](DocBuilder &b) { b.T("ab").Caret(2); },
         "T\"ab\" BS BUL| BE"},
        {"around a selection", [](DocBuilder &b) {
             b.T("abc").SelFrom(1).Caret(1).SelTo(2);
         }, "T\"a\" BS BUL| T\"[b]\" BE T\"c\""},
    };
    for (const auto &c : cases) {
        auto insert = [&](FakeRichEditor &ed) {
            // The marker comes back with Indent 24 and no snapshot pushed; with a selection, the
            // new list starts before "b" and ends after it.
            TBulletElement *marker = ed.InsertBullet(btArrow);
            ASSERT_NE(marker, nullptr);
            EXPECT_EQ(marker->Type, btArrow);
            EXPECT_EQ(marker->Indent, 24);
            EXPECT_EQ(ed.UndoPushes, 0);
        };
        EXPECT_EQ(DumpAfter(c.Doc, insert), QString::fromUtf8(c.Expected)) << c.What;
    }
}

TEST(SetSelectionIndent, ShiftsWithFloorsAtTheMarkerColumnAndZero)
{
    FakeRichEditor ed;
    // The caret is in "plain", which is followed by the paragraph "item".
    DocBuilder(ed).T("plain").Caret(1).LB().T("item").LB();
    ed.SetSelectionIndent(100);
    // Only the caret paragraph's run moves; an indent below 0 floors at 0, after which CanUnindent
    // is false.
    EXPECT_EQ(indents(ed), "100 0 0 0");
    EXPECT_TRUE(ed.CanUnindent());
    ed.SetSelectionIndent(-300);
    EXPECT_EQ(indents(ed), "0 0 0 0");
    EXPECT_FALSE(ed.CanUnindent());
    // One snapshot for each call.
    EXPECT_EQ(ed.UndoPushes, 2);

    // The first item's text takes its marker and the list start along.
    ed.Caret()->Element = ed.GetElement(2);
    ed.CaretToSelection();
    ed.SetSelectionBullets(btCircle);
    ASSERT_EQ(DumpElements(*ed.Context()), "T\"plain\" LB BS BUL T\"item\" BE LB");
    ed.Caret()->Element = ed.GetElement(4);
    ed.CaretToSelection();
    ed.SetSelectionIndent(100);
    // Inside a list, the shift moves the list start, marker and run from 24 to 124 while the
    // column stays 27 (a 7-pixel glyph plus 20), and the start indent becomes 100.
    EXPECT_EQ(indents(ed), "0 0 124/27 124/27 124/27 27/27 0");
    EXPECT_EQ(ElementAs<TBulletStart>(ed.GetElement(2))->StartIndent, 100);
    ed.SetSelectionIndent(-1000);
    // Shifting far left floors at the marker column, 27, and resets the start indent to 0.
    EXPECT_EQ(indents(ed), "0 0 27/27 27/27 27/27 27/27 0");
    EXPECT_EQ(ElementAs<TBulletStart>(ed.GetElement(2))->StartIndent, 0);
}

TEST(SetSelectionBullets, RefusedModificationChangesNothing)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("a").Caret(0).LB();
    ed.AllowModify = false;
    // The gate refuses, so the elements stay as built and nothing is pushed.
    ed.SetSelectionBullets(btCircle);
    EXPECT_EQ(DumpElements(*ed.Context()), "T\"a\" LB");
    EXPECT_EQ(ed.UndoPushes, 0);
}
