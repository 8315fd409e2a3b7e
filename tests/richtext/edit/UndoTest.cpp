// Undo and redo by whole-document snapshots: sequences of structural edits
// and typing walked to both ends, the redo branch, links after a restore and
// the reset on a new document.
#include "richtext/model/BulletElement.h"
#include "richtext/engine/RichEditorBase.h"

#include "support/DocBuilder.h"
#include "support/ElementDump.h"
#include "support/FakeRichEditor.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace qx::richtext;
using qx::test::DocBuilder;
using qx::test::DumpDocument;
using qx::test::DumpElements;
using qx::test::FakeRichEditor;

namespace {

// A navigation key between edits: the next typing starts a new run.
void navigate(FakeRichEditor &AEditor)
{
    AEditor.SetDoUndo(true);
}

// The text of the document, paragraphs joined by "/".
QString text(const FakeRichEditor &AEditor)
{
    QString s;
    for (int i = 0; i < AEditor.ElementCount(); ++i) {
        const TREElement *e = AEditor.GetElement(i);
        s += ElementIs<TLineBreakElement>(e) ? QStringLiteral("/") : e->Text;
    }
    return s;
}

QString indents(const FakeRichEditor &AEditor)
{
    QStringList parts;
    for (int i = 0; i < AEditor.ElementCount(); ++i)
        parts << QString::number(AEditor.GetElement(i)->Indent);
    return parts.join(' ');
}

struct State {
    QString Dump;  // elements, text, caret and selection
    QString Indents;
};

State state(const FakeRichEditor &AEditor)
{
    return {DumpDocument(AEditor), indents(AEditor)};
}

void expectState(const FakeRichEditor &AEditor, const State &AState, const char *AWhere)
{
    EXPECT_EQ(DumpDocument(AEditor), AState.Dump) << AWhere;
    EXPECT_EQ(indents(AEditor), AState.Indents) << AWhere;
}

} // namespace

TEST(Undo, StructuralEditsAndTypingToBothEndsAndBack)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("ab").Caret(2).LB().T("z");
    std::vector<State> states{state(ed)};

    ed.SetSelectionBullets(btCircle); // structure
    states.push_back(state(ed));
    navigate(ed);
    ed.InsertChar(QChar(u'c')); // characters inside an existing run only
    ed.InsertChar(QChar(u'd'));
    states.push_back(state(ed));
    ed.SetSelectionIndent(100); // indents only
    states.push_back(state(ed));
    navigate(ed);
    ed.InsertParagraphBreak(false, 0, true); // structure within a typing run
    ed.InsertChar(QChar(u'e'));
    states.push_back(state(ed));
    ASSERT_EQ(text(ed), "abcd/e/z");
    ASSERT_EQ(ed.UndoPushes, 4);

    for (int i = int(states.size()) - 2; i >= 0; --i) {
        ASSERT_TRUE(ed.CanUndo()) << i;
        ed.Undo();
        expectState(ed, states[size_t(i)], "undo");
        EXPECT_TRUE(ed.CanRedo()) << i;
    }
    EXPECT_FALSE(ed.CanUndo());
    ed.Undo();
    expectState(ed, states[0], "undo at the start");

    for (size_t i = 1; i < states.size(); ++i) {
        ASSERT_TRUE(ed.CanRedo()) << i;
        ed.Redo();
        expectState(ed, states[i], "redo");
        EXPECT_TRUE(ed.CanUndo()) << i;
    }
    EXPECT_FALSE(ed.CanRedo());
    ed.Redo();
    expectState(ed, states.back(), "redo at the end");

    // Halfway down and up again.
    ed.Undo();
    ed.Undo();
    ed.Redo();
    ed.Redo();
    expectState(ed, states.back(), "two undos and two redos");
}

TEST(Undo, OneTypingRunIsOneStep)
{
    FakeRichEditor ed;
    EXPECT_FALSE(ed.CanUndo());
    EXPECT_FALSE(ed.CanRedo());
    for (const QChar c : QStringLiteral("xyz"))
        ed.InsertChar(c);
    ASSERT_EQ(DumpElements(*ed.Context()), "T\"xyz\"");
    EXPECT_EQ(ed.UndoPushes, 1);
    EXPECT_TRUE(ed.CanUndo());
    EXPECT_FALSE(ed.CanRedo());

    ed.Undo();
    EXPECT_EQ(ed.ElementCount(), 0);
    EXPECT_EQ(ed.Caret()->Element, nullptr);
    EXPECT_FALSE(ed.CanUndo());
    EXPECT_TRUE(ed.CanRedo());
    ed.Redo();
    EXPECT_EQ(DumpDocument(ed), "T\"xyz|\"");
    EXPECT_FALSE(ed.CanRedo());
    ed.Undo();
    EXPECT_EQ(ed.ElementCount(), 0);
}

TEST(Undo, AnEditAfterUndosDropsTheRedoBranch)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("a").Caret(1).LB();
    const QString start = DumpDocument(ed);
    ed.SetSelectionIndent(10);
    ed.SetSelectionIndent(10);
    ed.Undo();
    ed.Undo();
    ASSERT_EQ(indents(ed), "0 0");

    ed.InsertChar(QChar(u'b'));
    EXPECT_FALSE(ed.CanRedo());
    ed.Redo();
    EXPECT_EQ(text(ed), "ab/");
    ed.Undo();
    EXPECT_EQ(DumpDocument(ed), start);
    EXPECT_EQ(ed.UndoRedoCount(), 2);
}

TEST(Undo, AnEditThatPushedNothingIsNeitherLostNorRedoneOver)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("a").Caret(1);
    ed.SetSelectionIndent(10);
    ed.Undo();
    ASSERT_TRUE(ed.CanRedo());

    // Building from code pushes no snapshot.
    ed.AddText("b");
    EXPECT_FALSE(ed.CanRedo());
    ed.Redo();
    EXPECT_EQ(text(ed), "ab");
    ed.Undo();
    EXPECT_EQ(text(ed), "a");
    ed.Redo();
    EXPECT_EQ(text(ed), "ab");
    EXPECT_EQ(indents(ed), "0 0");
}

TEST(Undo, RestoredCaretAndSelectionPointOnlyAtLiveElements)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    b.T("one").SelFrom(1).Caret(1).LB().T("two").SelTo(2).LB();
    ed.SetSelectionBullets(btNumber);
    const QString made = DumpDocument(ed);
    ed.Undo();
    EXPECT_EQ(DumpDocument(ed), "T\"o[|ne\" LB T\"tw]o\" LB");

    // Every other link pointed at an element that the restore freed.
    ed.PointEveryLinkAt(ed.GetElement(2));
    ed.Redo();
    EXPECT_EQ(DumpDocument(ed), made);
    EXPECT_EQ(ed.DanglingLinks(), 0);
    EXPECT_GE(ed.ElementIndex(ed.Caret()->Element), 0);
    EXPECT_GE(ed.ElementIndex(ed.Selection()->FromElement()), 0);
    EXPECT_GE(ed.ElementIndex(ed.Selection()->ToElement()), 0);
    EXPECT_EQ(ed.Context()->Caret()->Element, ed.Caret()->Element);

    // Restored markers keep their measured widths.
    for (int i = 0; i < ed.ElementCount(); ++i)
        if (auto *marker = ElementAs<TBulletElement>(ed.GetElement(i))) {
            EXPECT_EQ(marker->Width, 14);
        }
}

TEST(Undo, MarkerTypesAndPicturesAreChangesToo)
{
    FakeRichEditor ed;
    DocBuilder(ed).BS().Bullet(btCircle).T("a").Caret(1).BE().Pic(2, 2);
    ed.SetSelectionBullets(btNumber); // only the marker type changes
    auto *picture = ElementAs<TPictureElement>(ed.LastElement());
    ed.PushUndo();
    picture->Picture().setPixel(0, 0, 0xFF0000FFu);
    ed.ElementChanged(picture);

    ed.Undo();
    EXPECT_EQ(ElementAs<TPictureElement>(ed.LastElement())->Picture().pixel(0, 0), 0xFFFF0000u);
    ed.Undo();
    EXPECT_EQ(ElementAs<TBulletElement>(ed.GetElement(1))->Type, btCircle);
    EXPECT_FALSE(ed.CanUndo());
    ed.Redo();
    ed.Redo();
    EXPECT_EQ(ElementAs<TBulletElement>(ed.GetElement(1))->Type, btNumber);
    EXPECT_EQ(ElementAs<TPictureElement>(ed.LastElement())->Picture().pixel(0, 0), 0xFF0000FFu);
}

TEST(Undo, ClearAndResetReturnToTheCreationState)
{
    for (const bool viaClear : {true, false}) {
        FakeRichEditor ed;
        DocBuilder(ed).T("a").Caret(1);
        ed.InsertChar(QChar(u'b'));
        ed.SetSelectionIndent(5);
        ed.Undo();
        ASSERT_TRUE(ed.CanUndo());
        ASSERT_TRUE(ed.CanRedo());
        if (viaClear)
            ed.Clear();
        else
            ed.ResetUndoRedo();
        EXPECT_EQ(ed.UndoRedoIndex(), -1);
        EXPECT_EQ(ed.UndoRedoCount(), 0);
        EXPECT_TRUE(ed.DoUndo());
        EXPECT_FALSE(ed.CanUndo());
        EXPECT_FALSE(ed.CanRedo());
        const QString before = DumpDocument(ed);
        ed.Undo();
        ed.Redo();
        EXPECT_EQ(DumpDocument(ed), before);
    }
}

TEST(Undo, RepeatedPushesOfOneStateMakeOneStep)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("a").Caret(1);
    ed.PushUndo();
    ed.PushUndo();
    EXPECT_EQ(ed.UndoRedoCount(), 1);
    EXPECT_FALSE(ed.CanUndo());
    // A restore right after a push (as the clipboard copy does) gives back
    // the document as it was pushed.
    ed.Caret()->SetCharIndex(0);
    ed.PushUndo();
    ed.GetElement(0)->Text = "changed";
    ed.RestoreUndo();
    EXPECT_EQ(DumpDocument(ed), "T\"|a\"");
}

// Many steps at places all over a longer document, each pushing its own
// snapshot: every state comes back on the way down and on the way up again,
// however the snapshots share what they have in common.
TEST(Undo, StepsAllOverALongDocumentComeBackBothWays)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    for (int p = 0; p < 40; ++p)
        b.T(QString("paragraph %1 with words").arg(p)).LB();
    // Every attribute the steps change: the structure, texts, indents and
    // font sizes.
    auto content = [&] {
        QString dump = DumpElements(*ed.Context());
        for (int i = 0; i < ed.ElementCount(); ++i)
            dump += QString(" %1/%2").arg(ed.GetElement(i)->Indent).arg(ed.GetElement(i)->FontSize());
        return dump;
    };
    unsigned seed = 11;
    auto next = [&](int AUpTo) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(AUpTo));
    };
    std::vector<QString> states{content()};
    for (int step = 0; step < 60; ++step) {
        TREElement *run = ed.GetElement(next(ed.ElementCount()));
        const int at = ElementIs<TTextElement>(run) ? next(int(run->Text.size()) + 1) : 0;
        ed.Caret()->Element = run;
        ed.Caret()->SetCharIndex(at);
        ed.CaretToSelection();
        navigate(ed);
        switch (step % 5) {
        case 0:
            ed.InsertChar(QStringLiteral("typed"));
            break;
        case 1:
            ed.InsertParagraphBreak(false, 0, true);
            break;
        case 2:
            ed.DeleteBackward();
            break;
        case 3:
            ed.SetSelectionIndent(10 + step);
            break;
        default:
            // A setter that saves the state before it splits the runs at the
            // selection's ends.
            ed.Selection()->SetToChar(std::min(at + 3, run->IndexAtEnd()));
            ed.SetSelectionFontSize(9 + step % 7);
            break;
        }
        if (content() != states.back())
            states.push_back(content());
    }
    ASSERT_GT(states.size(), 40u);
    for (size_t k = states.size() - 1; k-- > 0;) {
        ed.Undo();
        ASSERT_EQ(content(), states[k]) << "undone to state " << k;
    }
    EXPECT_FALSE(ed.CanUndo());
    for (size_t k = 1; k < states.size(); ++k) {
        ed.Redo();
        ASSERT_EQ(content(), states[k]) << "redone to state " << k;
    }
    EXPECT_FALSE(ed.CanRedo());
}
