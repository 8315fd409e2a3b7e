// The kept lines after edits against a full relayout, on the fake host: 7
// pixels a character, 16-pixel lines. Each case builds a document, lays it
// out (so the lines are kept), edits it and compares everything the layout
// answers with what it answers once every line is measured afresh.
#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TabElement.h"

#include "support/DocBuilder.h"
#include "support/ElementDump.h"
#include "support/FakeRichEditor.h"

#include <gtest/gtest.h>

using namespace qx::richtext;
using qx::test::DocBuilder;
using qx::test::DumpDocument;
using qx::test::FakeRichEditor;

namespace {

using Build = std::function<void(DocBuilder &)>;
using Edit = std::function<void(FakeRichEditor &)>;

// Everything the layout answers: the lines, the content size, the caret's
// place, the element and character under points all over the page.
QStringList layoutAnswers(FakeRichEditor &AEditor)
{
    QStringList answers;
    AEditor.LayoutLines([&](const TLineMetrics &ALine) {
        QString line = QString("line %1/%2-%3/%4 top %5 h %6 d %7 x %8 s %9:")
                           .arg(ALine.FirstElement).arg(ALine.FirstWord).arg(ALine.NextElement)
                           .arg(ALine.NextWord).arg(ALine.Top).arg(ALine.Height).arg(ALine.Drop)
                           .arg(ALine.Extent).arg(ALine.Shift);
        for (const TLinePiece &piece : ALine.Pieces)
            line += QString(" %1.%2+%3@%4w%5").arg(piece.Element).arg(piece.From).arg(piece.Length)
                        .arg(piece.X).arg(piece.Width);
        answers << line;
        return true;
    });
    const QSize size = AEditor.CalcContentSize(false);
    answers << QString("size %1x%2").arg(size.width()).arg(size.height());
    AEditor.LayoutContent();
    answers << QString("caret %1,%2 h %3").arg(AEditor.Caret()->XY.x()).arg(AEditor.Caret()->XY.y())
                   .arg(AEditor.Caret()->LH);
    for (int i = 0; i < AEditor.ElementCount(); ++i) {
        const TREElement *el = AEditor.GetElement(i);
        answers << QString("el %1 at %2,%3 to %4,%5 h %6 th %7").arg(i).arg(el->XY.x()).arg(el->XY.y())
                       .arg(el->XYE.x()).arg(el->XYE.y()).arg(el->LH).arg(el->TH);
        // A tab holds the width the lines at the usable width gave it,
        // whatever the content size's walk at another width wrote.
        if (const auto *tab = ElementAs<TTabElement>(el))
            answers.back() += QString(" tab %1").arg(tab->Width);
    }
    for (int y = -4; y < size.height() + 8; y += 7)
        for (int x = 0; x < 200; x += 11) {
            TREElement *el = nullptr;
            AEditor.XYToElement(x, y, el);
            int cx = 0;
            int cy = 0;
            const int ch = el ? AEditor.XYToChar(x, y, el, cx, cy) : -2;
            answers << QString("hit %1,%2: %3 %4 %5,%6").arg(x).arg(y).arg(AEditor.ElementIndex(el))
                           .arg(ch).arg(cx).arg(cy);
        }
    return answers;
}

void expectSameAsFullRelayout(FakeRichEditor &AEditor)
{
    const QStringList kept = layoutAnswers(AEditor);
    AEditor.MeasurementsChanged();
    const QStringList fresh = layoutAnswers(AEditor);
    ASSERT_EQ(kept.size(), fresh.size());
    for (qsizetype i = 0; i < kept.size(); ++i)
        ASSERT_EQ(kept[i], fresh[i]) << "answer " << i;
}

void superscript(TTextElement &ARun)
{
    ARun.Baseline = tbSuperScript;
}

// Elements 0-3 and 4-5 are wrapping paragraphs, 6 an empty one, 7-13 a
// list of two items, 14-18 a paragraph with a tab and a picture; lines
// break at 120 pixels.
void mixed(DocBuilder &b)
{
    b.T("alpha beta gamma delta ").T("epsilon", superscript).T(" zeta eta theta").LB();
    b.T("iota kappa lambda mu nu xi omicron pi rho").LB();
    b.LB();
    b.BS().Bullet().T("sigma tau").LB().Bullet().T("upsilon phi chi").BE();
    b.T("psi").Tab().T("omega").Pic(10, 30).T(" end of the last paragraph");
}

TREElement *element(FakeRichEditor &AEditor, int AIndex)
{
    return AEditor.GetElement(AIndex);
}

void caretAt(FakeRichEditor &AEditor, int AIndex, int AChar)
{
    AEditor.Caret()->Element = element(AEditor, AIndex);
    AEditor.Caret()->SetCharIndex(AChar);
    AEditor.CaretToSelection();
}

} // namespace

TEST(LineCache, EditsLayOutAsAFullRelayoutDoes)
{
    struct Case {
        const char *name;
        Build build;
        Edit edit;
    };
    const Case cases[] = {
        {"typing at the start", mixed, [](FakeRichEditor &e) { caretAt(e, 0, 0); e.InsertChar(QChar('x')); }},
        {"typing in the middle", mixed, [](FakeRichEditor &e) { caretAt(e, 4, 10); e.InsertChar(QString("wide words ")); }},
        {"typing at the end", mixed,
         [](FakeRichEditor &e) { caretAt(e, e.ElementCount() - 1, 26); e.InsertChar(QString(" more text here")); }},
        {"Enter at the start", mixed, [](FakeRichEditor &e) { caretAt(e, 0, 0); e.InsertParagraphBreak(false, 0, true); }},
        {"Enter in the middle", mixed, [](FakeRichEditor &e) { caretAt(e, 4, 11); e.InsertParagraphBreak(false, 0, true); }},
        {"Backspace joins two paragraphs", mixed, [](FakeRichEditor &e) { caretAt(e, 4, 0); e.DeleteBackward(); }},
        {"a selection over paragraphs goes", mixed,
         [](FakeRichEditor &e) {
             e.Selection()->SetFromElement(element(e, 2));
             e.Selection()->SetFromChar(3);
             e.Selection()->SetToElement(element(e, 4));
             e.Selection()->SetToChar(4);
             e.DeleteSelection();
         }},
        {"a run changed in place", mixed,
         [](FakeRichEditor &e) {
             static_cast<TTextElement *>(element(e, 4))->Text = "short";
             e.ElementChanged(element(e, 4));
         }},
        {"an indent changed in place", mixed,
         [](FakeRichEditor &e) {
             element(e, 4)->Indent = 40;
             e.ElementChanged(element(e, 4));
         }},
        {"alignment changed in place", mixed,
         [](FakeRichEditor &e) {
             element(e, 4)->Alignment = taCenter;
             e.ElementChanged(element(e, 4));
         }},
        {"the run an empty line takes its height from", mixed,
         [](FakeRichEditor &e) {
             element(e, 9)->Baseline = tbSuperScript;
             e.ElementChanged(element(e, 9));
         }},
        {"empty lines after the last run look back",
         [](DocBuilder &b) { b.T("text").LB().LB().LB(); },
         [](FakeRichEditor &e) {
             element(e, 0)->Baseline = tbSuperScript;
             e.ElementChanged(element(e, 0));
         }},
        {"a run appears after empty lines that looked back",
         [](DocBuilder &b) { b.T("text", superscript).LB().LB().LB(); },
         [](FakeRichEditor &e) { e.AddText("tail"); }},
        {"the text after a list end that opens a line is indented",
         [](DocBuilder &b) { b.BS().Bullet().T("item").LB().BE().T("after"); },
         [](FakeRichEditor &e) {
             element(e, 5)->Indent = 30;
             e.ElementChanged(element(e, 5));
         }},
        {"appending to the last paragraph", mixed, [](FakeRichEditor &e) { e.AddText(" appended words"); }},
        {"a named picture's bitmap changes size",
         [](DocBuilder &b) { b.T("logo").NPic("logo", 5, 5).T("after").LB().T("next"); },
         [](FakeRichEditor &e) { e.NamedPictures["logo"] = QSize(40, 60); }},
        {"undo after edits", mixed,
         [](FakeRichEditor &e) {
             caretAt(e, 4, 0);
             e.InsertParagraphBreak(false, 0, true);
             caretAt(e, 0, 3);
             e.InsertChar(QChar('x'));
             e.Undo();
             e.Undo();
         }},
        {"the page width changes", mixed, [](FakeRichEditor &e) { e.SetPageWidth(200); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRichEditor ed;
        ed.SetPageWidth(122);
        ed.NamedPictures["logo"] = QSize(20, 20);
        DocBuilder b(ed);
        c.build(b);
        layoutAnswers(ed); // the lines are kept from here on
        c.edit(ed);
        expectSameAsFullRelayout(ed);
    }
}

TEST(LineCache, ContentWiderThanTheControlKeepsBothWidths)
{
    // The content size is taken at the control's width, the lines are
    // painted at the widened one; an edit keeps both right.
    FakeRichEditor ed;
    ed.ControlSize = QSizeF(100, 300);
    DocBuilder(ed).T("abcdefghijklmnopq rs tu vw").LB().T("xy zz");
    ed.UpdateScrollRange();
    layoutAnswers(ed);
    caretAt(ed, 2, 2);
    ed.InsertChar(QString(" more words to wrap"));
    expectSameAsFullRelayout(ed);
}

// Lines that do not wrap break alike at the control's width (where the
// content size is taken) and at the width a line grown past the control
// widens the lines to: the lines kept for one serve the other, the right
// and centred lines moved for each. Tabs typed into a line until it is
// wider than the control, and taken out again, each followed by the walks a
// key makes, must leave every answer as a full relayout gives it; with a
// paragraph that wraps (and so breaks otherwise at the widened width) too.
TEST(LineCache, ALineGrownPastTheControlLaysOutAsAFullRelayoutDoes)
{
    const auto align = [](TAlignment AAlignment) {
        return [AAlignment](TTextElement &ARun) { ARun.Alignment = AAlignment; };
    };
    for (const bool wrapping : {false, true}) {
        SCOPED_TRACE(wrapping ? "with a paragraph that wraps" : "no line wraps");
        FakeRichEditor ed;
        ed.ControlSize = QSizeF(300, 300);
        DocBuilder b(ed);
        for (int p = 0; p < 9; ++p) {
            if (p == 2)
                b.T("centred", align(taCenter));
            else if (p == 6)
                b.T("to the right", align(taRightJustify));
            else
                b.T(QString("%1.").arg(p)).Tab().T("a few words");
            b.LB();
        }
        if (wrapping)
            b.T("a paragraph long enough to wrap at the width of the control, and once more").LB();
        ed.UpdateScrollRange();
        layoutAnswers(ed);
        // The words of line 3: after two lines of four elements and the
        // centred one of two, its number and its tab.
        const int words = 4 + 4 + 2 + 2;
        ASSERT_EQ(element(ed, words)->Text, QString("a few words"));
        const auto step = [&](const std::function<void()> &AKey) {
            AKey();
            ed.UpdateScrollRange();
            ed.LayoutContent();
            expectSameAsFullRelayout(ed);
        };
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE("tab " + std::to_string(k + 1));
            step([&] {
                caretAt(ed, words + k, 0);
                ed.InsertTab();
            });
        }
        ed.CalcContentSize(false);
        EXPECT_GT(ed.TextWidth(), 300);
        for (int k = 3; k > 0; --k) {
            SCOPED_TRACE("backspace " + std::to_string(k));
            step([&] {
                caretAt(ed, words + k, 0);
                ed.DeleteBackward();
            });
        }
        ed.CalcContentSize(false);
        EXPECT_LT(ed.TextWidth(), 300);
    }
}

// Edits one after another at places far apart, each followed by the walks a
// key makes (the content size, a hit test, the caret's place): the lines
// kept through all of them, which move the blocks after each edit point and
// take the widest line away and back, must answer as a full relayout does.
TEST(LineCache, EditsFarApartKeepEveryLineInPlace)
{
    FakeRichEditor ed;
    ed.SetPageWidth(122);
    DocBuilder b(ed);
    for (int p = 0; p < 30; ++p) {
        if (p % 7 == 3)
            b.T("tab").Tab().T("after");
        else if (p == 12)
            b.T("thewidestwordofthemall");
        else
            b.T(QString("p%1 some words").arg(p));
        b.LB();
    }
    layoutAnswers(ed);
    const int places[] = {50, 2, 40, 6, 58, 24, 26, 0, 33, 45};
    for (int step = 0; step < 20; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const int index = std::min(places[step % 10], ed.ElementCount() - 1);
        caretAt(ed, index, 0);
        if (step % 4 == 0)
            ed.InsertChar(QString("wide words"));
        else if (step % 4 == 1)
            ed.InsertParagraphBreak(false, 0, true);
        else if (step % 4 == 2)
            ed.DeleteBackward();
        else
            ed.InsertChar(QChar('x'));
        ed.CalcContentSize(false);
        TREElement *hit = nullptr;
        ed.XYToElement(30, 40, hit);
        ed.LayoutContent();
        if (step == 9) {
            // The widest paragraph goes, and comes back with Undo.
            int widest = 0;
            while (!ed.GetElement(widest)->Text.startsWith("thewidest"))
                ++widest;
            ed.CalcContentSize(false);
            const int wide = ed.TextWidth();
            caretAt(ed, widest, 0);
            ed.Selection()->SetToElement(ed.GetElement(widest));
            ed.Selection()->SetToChar(ed.GetElement(widest)->IndexAtEnd());
            ed.DeleteSelection();
            ed.CalcContentSize(false);
            EXPECT_LT(ed.TextWidth(), wide);
            ed.Undo();
            ed.CalcContentSize(false);
            EXPECT_EQ(ed.TextWidth(), wide);
        }
    }
    expectSameAsFullRelayout(ed);
}

// Tabs after the place a paragraph wraps reach another stop at the
// control's width (where the content size is taken) than at the width the
// widest word widens the lines to, and each walk writes its own widths into
// them: after edits here and there, each followed by the content size's
// walk, the tabs hold what the lines at the usable width gave them.
TEST(LineCache, TabsHoldTheWidthsOfTheUsableWidthAfterEdits)
{
    FakeRichEditor ed;
    ed.ControlSize = QSizeF(100, 300);
    DocBuilder b(ed);
    b.T("thewidestwordofthemall").LB();
    for (int p = 0; p < 12; ++p)
        b.T(QString("p%1 wraps here at the page").arg(p, 2, 10, QChar('0'))).Tab().T("x").LB();
    ed.UpdateScrollRange();
    layoutAnswers(ed);
    const auto *tab = ElementAs<TTabElement>(element(ed, 3));
    ASSERT_TRUE(tab);
    ed.CalcContentSize(false);
    const int contentWidth = tab->Width;
    ed.LayoutContent();
    ASSERT_NE(tab->Width, contentWidth);

    const struct {
        int index;
        int at;
    } places[] = {{30, 3}, {3, 0}, {45, 2}, {12, 4}};
    for (int step = 0; step < 8; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        caretAt(ed, places[step % 4].index, places[step % 4].at);
        if (step % 2 == 0)
            ed.InsertChar(QString("more "));
        else
            ed.DeleteBackward();
        ed.CalcContentSize(false);
        ed.LayoutContent();
        expectSameAsFullRelayout(ed);
    }
}

// Several edits at places far apart before the lines are next brought up to
// the document (one update bracket, or one operation that writes many
// elements): the stretches they report are joined into one, which each
// later edit widens or moves. However they fall (one inside another, the
// later one before the earlier, one that takes back what another put in),
// the lines kept must answer as a full relayout does.
TEST(LineCache, SeveralEditsInOneStepLayOutAsAFullRelayoutDoes)
{
    const auto paragraphs = [](DocBuilder &b) {
        for (int p = 0; p < 24; ++p) {
            if (p == 9)
                b.T("thewidestwordofthemall");
            else if (p % 6 == 4)
                b.T("tab").Tab().T(QString("after %1").arg(p));
            else
                b.T(QString("p%1 some words here").arg(p));
            b.LB();
        }
        b.BS().Bullet().T("item one").LB().Bullet().T("item two").BE().T("last words");
    };
    const auto typeAt = [](FakeRichEditor &e, int AIndex, const QString &AText) {
        caretAt(e, std::min(AIndex, e.ElementCount() - 1), 0);
        e.InsertChar(AText);
    };
    const auto enterAt = [](FakeRichEditor &e, int AIndex, int AChar) {
        caretAt(e, std::min(AIndex, e.ElementCount() - 1), AChar);
        e.InsertParagraphBreak(false, 0, true);
    };
    const auto backspaceAt = [](FakeRichEditor &e, int AIndex) {
        caretAt(e, std::min(AIndex, e.ElementCount() - 1), 0);
        e.DeleteBackward();
    };
    const auto setText = [](FakeRichEditor &e, int AIndex, const QString &AText) {
        TREElement *run = element(e, AIndex);
        run->Text = AText;
        e.ElementChanged(run);
    };
    struct Case {
        const char *name;
        Edit edits;
    };
    const Case cases[] = {
        {"the end, then the start, then the middle",
         [&](FakeRichEditor &e) {
             typeAt(e, e.ElementCount() - 1, "more words at the end ");
             enterAt(e, 0, 2);
             backspaceAt(e, 20);
         }},
        {"a later edit before an earlier one moves it",
         [&](FakeRichEditor &e) {
             setText(e, 40, "changed in place to a longer text that wraps");
             enterAt(e, 10, 3);
             enterAt(e, 2, 1);
             backspaceAt(e, 30);
         }},
        {"one edit inside the stretch of another",
         [&](FakeRichEditor &e) {
             e.ElementsChanged(6, 30);
             setText(e, 12, "x");
             backspaceAt(e, 18);
         }},
        {"paragraphs split, then joined again",
         [&](FakeRichEditor &e) {
             enterAt(e, 14, 2);
             enterAt(e, 14, 1);
             backspaceAt(e, 16);
             backspaceAt(e, 15);
         }},
        {"the widest line goes far from the other edits",
         [&](FakeRichEditor &e) {
             typeAt(e, 1, "a ");
             setText(e, 18, "narrow");
             typeAt(e, e.ElementCount() - 1, "b ");
         }},
        {"a list item's text and a paragraph before the list",
         [&](FakeRichEditor &e) {
             setText(e, e.ElementCount() - 3, "item two now wraps over more than one line");
             element(e, 3)->Indent = 30;
             e.ElementChanged(element(e, 3));
         }},
    };
    for (const Case &c : cases) {
        for (const bool bracket : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (bracket ? ", in an update bracket" : ", in one undo group"));
            FakeRichEditor ed;
            ed.SetPageWidth(122);
            DocBuilder b(ed);
            paragraphs(b);
            layoutAnswers(ed);
            if (bracket) {
                ed.BeginUpdate();
                c.edits(ed);
                ed.EndUpdate();
            } else {
                ed.BeginUndoGroup();
                c.edits(ed);
                ed.EndUndoGroup();
            }
            expectSameAsFullRelayout(ed);
        }
    }
}

