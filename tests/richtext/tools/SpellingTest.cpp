// Marking the errors of a whole-document spell check: the text the checker
// reads and the runs split at the words it reports.
#include "richtext/engine/RichEditorBase.h"

#include "support/DocBuilder.h"
#include "support/ElementDump.h"
#include "support/FakeRichEditor.h"

#include <QStringList>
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

} // namespace
