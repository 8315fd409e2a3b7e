// Marking the errors of a whole-document spell check: the text the checker
// reads and the runs split at the words it reports; a typed word's
// correction that comes later.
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
using qx::test::FakeRichEditor;

namespace {

// Runs as text, "*" for bold, "!" for a spelling error; other elements by
// class.
QString runs(const TQxRichEditorBase &AEditor)
{
    QStringList parts;
    for (const auto &element : AEditor.Context()->Content()) {
        if (const auto *run = ElementAs<TTextElement>(element.get()))
            parts << run->Text + (run->Font.Style.testFlag(fsBold) ? "*" : "") + (run->Error ? "!" : "");
        else
            parts << element->CN();
    }
    return parts.join(u'|');
}

void bold(TTextElement &ARun)
{
    ARun.Font.Style = fsBold;
}

TEST(SpellErrors, TheCheckedTextKeepsWordsApartAtOtherElements)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("wo").T("rd", bold).LB().T("a").Pic(2, 2).T("b");
    EXPECT_EQ(ed.SpellCheckText(), "word\na\nb");
}

TEST(SpellErrors, MarkedSpansBecomeRunsOfTheirOwnInOnePass)
{
    FakeRichEditor ed;
    // "Thiss is a tezt" over a bold and a plain run, a picture, "wrd ok".
    DocBuilder(ed).T("Thiss is ", bold).T("a tezt").Caret(4).Pic(2, 2).T("wrd ok");
    const QString text = ed.SpellCheckText();
    ASSERT_EQ(text, "Thiss is a tezt\nwrd ok");
    const int undoCount = ed.UndoRedoCount();
    ed.SetModified(false);

    // "Thiss", "s a" (over both runs), "tezt", "wrd".
    ed.MarkSpellingErrors({{0, 5}, {7, 3}, {11, 4}, {16, 3}});
    EXPECT_EQ(runs(ed), "Thiss*!| i*|s *!|a!| |tezt!|TPictureElement|wrd!| ok");
    EXPECT_EQ(ed.ErrorCount(), 5);
    EXPECT_EQ(ed.SpellCheckText(), text) << "offsets stay valid";
    EXPECT_EQ(DumpDocument(ed).count('|'), 1);
    EXPECT_TRUE(DumpDocument(ed).contains("T\"te|zt\"")) << "the caret stays on its character";
    EXPECT_FALSE(ed.Modified());
    EXPECT_EQ(ed.UndoRedoCount(), undoCount);

    ed.SelectError(esFirst);
    EXPECT_EQ(ed.SelectedText(), "Thiss");
    ed.ClearErrors();
    EXPECT_EQ(runs(ed), "Thiss is *|a tezt|TPictureElement|wrd ok");
}

// A host whose spell checker answers later: words it does not know are
// marked at once, and at a word end each leaves a ticket
// behind for the correction.
struct LateCorrections {
    explicit LateCorrections(FakeRichEditor &AEditor)
    {
        AEditor.OnCorrectWord = [this](TQxRichEditorBase *ASender, QString &AWord, bool &AError) {
            AError = !QStringList{"hello", "world", "ok"}.contains(AWord);
            offered << AWord;
            if (AError)
                if (const quint64 ticket = ASender->PostponeWordCorrection())
                    tickets << ticket;
        };
    }

    QStringList offered;
    QList<quint64> tickets;
};

void type(TQxRichEditorBase &AEditor, const QString &AText)
{
    for (QChar c : AText)
        AEditor.InsertChar(c);
}

void caretAt(TQxRichEditorBase &AEditor, int AElement, int AChar)
{
    AEditor.Caret()->Element = AEditor.GetElement(AElement);
    AEditor.Caret()->SetCharIndex(AChar);
    AEditor.CaretToSelection();
}

TEST(PostponedCorrection, TheWordTakesItAsAnUndoStepOfItsOwn)
{
    FakeRichEditor ed;
    LateCorrections host(ed);
    type(ed, "helo wor");
    ASSERT_EQ(host.tickets.size(), 1);
    EXPECT_EQ(runs(ed), "helo!| wor");

    ASSERT_TRUE(ed.CorrectPostponedWord(host.tickets[0], "hello"));
    EXPECT_EQ(runs(ed), "hello| wor");
    EXPECT_EQ(DumpDocument(ed), "T\"hello\" T\" wor|\"") << "the caret stays behind what was typed";
    EXPECT_TRUE(ed.Modified());
    EXPECT_FALSE(ed.CorrectPostponedWord(host.tickets[0], "hello")) << "a ticket is answered once";

    // Typing goes on; each Undo takes back one step and never the typing
    // together with the correction.
    type(ed, "ld");
    EXPECT_EQ(ed.ContentAsPlainText(), "hello world");
    ed.Undo();
    EXPECT_EQ(ed.ContentAsPlainText(), "hello wor");
    ed.Undo();
    EXPECT_EQ(runs(ed), "helo!| wor");
    ed.Redo();
    EXPECT_EQ(runs(ed), "hello| wor");

    // Two words waiting at once; a word inside a run keeps its neighbours'
    // places right, and the answers may come in any order.
    FakeRichEditor two;
    LateCorrections both(two);
    type(two, "wrold helo ok");
    ASSERT_EQ(both.tickets.size(), 2);
    ASSERT_TRUE(two.CorrectPostponedWord(both.tickets[1], "hello"));
    ASSERT_TRUE(two.CorrectPostponedWord(both.tickets[0], "world"));
    EXPECT_EQ(two.ContentAsPlainText(), "world hello ok");
    EXPECT_EQ(two.ErrorCount(), 0);
    EXPECT_TRUE(DumpDocument(two).endsWith("ok|\""));
}

TEST(PostponedCorrection, OnlyAWordEndTakesATicketAndAMarkedWordKeepsItsMarkWhileMisspelt)
{
    // A key inside the marked word asks the handler about the mark only.
    const struct {
        int at;
        const char *typed;
        const char *runs;
    } cases[] = {
        {4, "p", "helop!| "}, // still misspelt
        {3, "l", "hello| "},  // spelt right now
    };
    for (const auto &c : cases) {
        FakeRichEditor ed;
        LateCorrections host(ed);
        type(ed, "helo ");
        ASSERT_EQ(host.tickets.size(), 1);
        caretAt(ed, 0, c.at);
        type(ed, c.typed);
        EXPECT_EQ(runs(ed), c.runs) << c.typed;
        EXPECT_EQ(host.tickets.size(), 1) << c.typed;
        EXPECT_EQ(host.offered.size(), 2) << c.typed;
    }
}

TEST(PostponedCorrection, AWordChangedOrGoneMeanwhileKeepsWhatTheUserDid)
{
    const struct {
        const char *what;
        std::function<void(FakeRichEditor &)> meanwhile;
        const char *runs;
    } cases[] = {
        {"a letter typed into the word", [](FakeRichEditor &AEd) { caretAt(AEd, 0, 2), type(AEd, "p"); }, "heplo!| "},
        {"a letter typed before it", [](FakeRichEditor &AEd) { caretAt(AEd, 0, 0), type(AEd, "x"); }, "xhelo!| "},
        {"the caret back at its end", [](FakeRichEditor &AEd) { caretAt(AEd, 0, 4); }, "helo!| "},
        {"the document emptied", [](FakeRichEditor &AEd) { AEd.Clear(); }, ""},
        {"the word undone", [](FakeRichEditor &AEd) { AEd.Undo(); }, "helo "},
        {"another document read", [](FakeRichEditor &AEd) { AEd.Clear(), DocBuilder(AEd).T("helo "); }, "helo "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        FakeRichEditor ed;
        LateCorrections host(ed);
        type(ed, "helo ");
        ASSERT_EQ(host.tickets.size(), 1);
        c.meanwhile(ed);
        const int undoCount = ed.UndoRedoCount();
        EXPECT_FALSE(ed.CorrectPostponedWord(host.tickets[0], "hello"));
        EXPECT_EQ(runs(ed), c.runs);
        EXPECT_EQ(ed.UndoRedoCount(), undoCount);
    }
}

} // namespace
