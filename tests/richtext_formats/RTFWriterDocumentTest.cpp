// Walking an editor's document or selection into RTF through the engine the
// editor owns.
#include "richtext_formats/DocumentToRTF.h"
#include "richtext_formats/HTMLWriter.h"
#include "richtext_formats/RTFEngine.h"

#include "support/DocBuilder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qx::richtext;
using namespace qx::formats;
using qx::test::DocBuilder;
using qx::test::FakeRichEditor;

namespace {

const std::string kHead = R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033)";

// No RTF reader is at hand here, so each output is at least checked to be one
// group whose braces all balance outside escapes.
bool OneBalancedGroup(const QString &ARTF)
{
    int depth = 0;
    for (qsizetype i = 0; i < ARTF.size(); ++i) {
        const QChar c = ARTF[i];
        if (c == '\\') {
            ++i;
        } else if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0)
                return i == ARTF.size() - 1;
        }
        // A closing brace seen before any opening one drops the depth below zero, and the text is
        // rejected at once.
        if (depth < 0)
            return false;
    }
    return false;
}

std::string Body(const QString &ARTF)
{
    const qsizetype from = ARTF.indexOf(R"(\uc1)") + 4;
    EXPECT_TRUE(ARTF.endsWith(R"(\par})"));
    return ARTF.mid(from, ARTF.size() - from - 5).toLatin1().toStdString();
}

// Exports the whole document, checks that it is one balanced group, and returns only the body part
// that the tests compare.
std::string Export(FakeRichEditor &AEditor)
{
    const QString rtf = ContentAsRTF(AEditor);
    EXPECT_TRUE(OneBalancedGroup(rtf)) << rtf.toStdString();
    return Body(rtf);
}

// Replaces the run's whole style with bold alone; it does not add bold to other styles.
void Bold(TTextElement &E) { E.Font.Style = fsBold; }

} // namespace

TEST(RTFWriterDocument, WorkedExampleAndEmptyDocument)
{
    FakeRichEditor ed;
    // With a white control colour, runs on the default background write no "\chshdng0\chcbpat"
    // words.
    ed.SetColor(claWhite);
    ASSERT_NE(dynamic_cast<TRTFEngine *>(ed.RTFEngine()), nullptr);
    // An empty document still writes a font table with Arial and a colour table with black, and
    // its body is just "\f0\cf0\par".
    EXPECT_EQ(ContentAsRTF(ed).toStdString(),
              kHead + R"({\fonttbl{\f0\fnil Arial;}}{\colortbl \red0\green0\blue0;}\viewkind4\uc1\f0\cf0\par})");

    DocBuilder(ed).T("Hello ").T("world", Bold).LB().T("Line 2", [](TTextElement &E) {
        E.Font.Style = fsItalic;
        E.TextColor = 0xFFFF0000u;
    });
    // Red is the second colour, so the italic line uses "\cf1". Bold is switched off with "\b0"
    // only after the paragraph mark.
    EXPECT_EQ(ContentAsRTF(ed).toStdString(),
              kHead + R"({\fonttbl{\f0\fnil Arial;}}{\colortbl \red0\green0\blue0;\red255\green0\blue0;})"
                      R"(\viewkind4\uc1\f0\cf0\f0\fs24 Hello \b world\par\b0\i\cf1 Line 2\par})");
}

TEST(RTFWriterDocument, FormatsScriptsColoursAndNonASCII)
{
    FakeRichEditor ed;
    ed.SetColor(claWhite);
    DocBuilder(ed)
        .T("E=mc")
        .T("2", [](TTextElement &E) { E.Baseline = tbSuperScript; })
        .T(QString::fromUtf8(" caf\u00e9 \u20ac "),
           [](TTextElement &E) {
               E.Font = TFont{"Courier", 10, fsStrikeOut | fsUnderline};
               E.TextColor = 0xFF00FF00u;
               E.Color = 0xFFFFFF00u;
           })
        .T("x")
        .LB()
        .T("c", [](TTextElement &E) {
            E.Alignment = taCenter;
            E.Indent = 10;
        })
        .LB()
        .T("d", [](TTextElement &E) {
            E.Alignment = taRightJustify;
            E.Indent = 10;
            E.Font.Size = 0.4f; // reads as 8
        });
    EXPECT_EQ(Export(ed), "\\f0\\cf0\\f0\\fs24 E=mc\\super\\up4 2\\f1\\fs20\\up0\\nosupersub\\strike\\ul\\cf1"
                          "\\chshdng0\\chcbpat2  caf\xE9 \\u8364G \\f0\\fs24\\strike0\\ulnone\\cf0\\chshdng0\\chcbpat3 x"
                          "\\par\\li150\\qc c\\par\\li0\\ql\\li150\\qr\\fs16 d");
}

TEST(RTFWriterDocument, BackgroundIsWrittenOnlyWhenItChanges)
{
    // Shading is written only when a run's background differs from the control colour. It is
    // written once for "a" and not again for "b", whose background has not changed.
    struct Case {
        TAlphaColor control;
        std::string body;
    } cases[] = {
        {claWhite, R"(\f0\cf0\f0\fs24 a\b b)"},
        {0xFFEEEEEEu, R"(\f0\cf0\f0\fs24\chshdng0\chcbpat1 a\b b)"},
    };
    for (const Case &c : cases) {
        FakeRichEditor ed;
        ed.SetColor(c.control);
        DocBuilder(ed).T("a").T("b", Bold);
        EXPECT_EQ(Export(ed), c.body);
    }
}

TEST(RTFWriterDocument, BulletListWithLineBreaks)
{
    FakeRichEditor ed;
    ed.SetColor(claWhite);
    DocBuilder b(ed);
    // Every element of the list, line breaks included, gets indent 24, which becomes "\li360". The
    // helper is called after each builder step so that it reaches the element just added.
    const auto indent = [&b] { b.Last()->Indent = 24; };
    b.T("Intro", Bold).LB().BS();
    indent();
    b.Bullet();
    indent();
    b.T("one", Bold);
    indent();
    b.LB();
    indent();
    b.T("more", Bold);
    indent();
    b.LB();
    indent();
    b.Bullet();
    indent();
    // The second item's index is 1.
    ElementAs<TBulletElement>(b.Last())->Index = 1;
    b.T("two", Bold);
    indent();
    b.LB();
    indent();
    b.BE().T("after").LB();

    const QString rtf = ContentAsRTF(ed);
    EXPECT_TRUE(OneBalancedGroup(rtf));
    // A line break inside an item becomes "\line". A line break before the next marker becomes the
    // item separator, a backslash followed by CR LF. Each marker goes in a "{\listtext ...}" group
    // in Symbol, font 1. The list end writes "\par\pard\ltrpar".
    EXPECT_EQ(Body(rtf), "\\f0\\cf0\\f0\\fs24\\b Intro\\par\\li360\\chshdng0\\chcbpat1\\ls1\\ilvl0\\cf0"
                         "{\\listtext\\f1 \\'BA\\tab}one\\line more\\chshdng0\\chcbpat1\\\r\n"
                         "{\\listtext\\f1 \\'BA\\tab}two\\par\\pard\\ltrpar\\b0 after");
    EXPECT_TRUE(rtf.startsWith(QString::fromStdString(
        kHead + R"({\fonttbl{\f0\fnil Arial;}{\f1\fnil Symbol;}}{\colortbl \red0\green0\blue0;\red255\green255\blue255;})"
                R"({\*\listtable{\list\listtemplateid1\listhybrid{\listlevel\levelnfc23)")));
}

// A list's last item ends its line either before the list end (as the
// editor and the RTF reader make lists) or after it (as the HTML reader
// does): the list end's paragraph mark is that line's end, and only a line
// break more is an empty paragraph.
TEST(RTFWriterDocument, TheLineBreakAfterAListEndsItsLastItem)
{
    // In each case the text must end with the expected tail, so no extra paragraph mark may appear
    // after "after".
    const struct {
        const char *Name;
        bool BreakInItem;
        bool BreakAfterList;
        std::string Tail;
    } cases[] = {
        {"break before the end", true, false, "two\\par\\pard\\ltrpar after"},
        {"break after the end", false, true, "two\\par\\pard\\ltrpar after"},
        {"both: an empty line", true, true, "two\\par\\pard\\ltrpar\\par after"},
    };
    for (const auto &c : cases) {
        FakeRichEditor ed;
        DocBuilder b(ed);
        b.BS().Bullet().T("one").LB().Bullet();
        ElementAs<TBulletElement>(b.Last())->Index = 1;
        b.T("two");
        if (c.BreakInItem)
            b.LB();
        b.BE();
        if (c.BreakAfterList)
            b.LB();
        b.T("after");
        const std::string body = Export(ed);
        EXPECT_NE(body.find(c.Tail), std::string::npos) << c.Name << ": " << body;
        EXPECT_TRUE(body.ends_with(c.Tail)) << c.Name << ": " << body;
    }
}

// Whatever kinds of marker one list holds (an HTML list with a bulleted
// list inside a numbered one makes such), no marker is written as the number
// placeholder, and a letter or a marker of the document's own is written as
// the editor shows it.
TEST(RTFWriterDocument, EveryKindOfMarkerInOneList)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    b.BS();
    const TBulletType kinds[] = {btNumber, btCircle, btSquare, btChar, btCustom, btNone, btNumber};
    for (int i = 0; i < int(std::size(kinds)); ++i) {
        b.Bullet(kinds[i]);
        auto *marker = ElementAs<TBulletElement>(b.Last());
        // Marker indexes run 0 to 6. A number is written as its index plus one, so the last
        // btNumber shows "7.".
        marker->Index = i;
        if (kinds[i] == btCustom)
            marker->Bullet = "iv.";
        b.T("item").LB();
    }
    // A letter past z.
    b.Bullet(btChar);
    // Letters count a..z for indexes 0 to 25 and then aa, ab, ac, so index 28 is "ac".
    ElementAs<TBulletElement>(b.Last())->Index = 28;
    b.T("item").LB();
    b.BE();
    const QString rtf = ContentAsRTF(ed);
    EXPECT_TRUE(OneBalancedGroup(rtf));
    const std::string body = Body(rtf);
    // "\'00" is the byte the list table uses as its number placeholder, and it must never be
    // written as a marker.
    EXPECT_EQ(body.find("\\'00\\tab"), std::string::npos) << body;
    // The circle bullet goes into a second list, "\ls2". The letter "d." (index 3) then returns to
    // "\ls1", written as plain text without a font switch.
    for (const char *marker : {"{\\listtext\\f1 1.\\tab}", "\\ls2{\\listtext\\f1 \\'B7\\tab}", "\\ls1{\\listtext d.\\tab}",
                               "{\\listtext iv.\\tab}", "{\\listtext\\f1 7.\\tab}", "{\\listtext ac.\\tab}"})
        EXPECT_NE(body.find(marker), std::string::npos) << marker << " in " << body;
}

TEST(RTFWriterDocument, LinksGatherTheirRunsIntoFields)
{
    FakeRichEditor ed; // no control colour: the first run writes white (1), the link colour is 2
    ed.SetURLColor(0xFF0000FFu);
    const auto url = [](const char *AURL) { return [AURL](TTextElement &E) { E.URL = AURL; }; };
    DocBuilder(ed)
        .T("a")
        .T("L1", url("http://one"))
        .T("L2", url("http://two"))
        .LB()
        .T("b")
        .T("end", url("mailto:x@y"));
    // Each link run becomes its own field, even when two links follow each other. The field
    // repeats the run's font size "\fs24" and underlines its result in link colour 2.
    const std::string field1 = R"({\field{\*\fldinst {\rtlch \af0\afs24\ltrch \f0\fs24  HYPERLINK "http://one" }})"
                               R"({\fldrslt {\rtlch \af0\afs24 \ltrch \f0\fs24\ul\cf2 L1}}})";
    const std::string field2 = R"({\field{\*\fldinst {\rtlch \af0\afs24\ltrch \f0\fs24  HYPERLINK "http://two" }})"
                               R"({\fldrslt {\rtlch \af0\afs24 \ltrch \f0\fs24\ul\cf2 L2}}})";
    const std::string field3 = R"({\field{\*\fldinst {\rtlch \af0\afs24\ltrch \f0\fs24  HYPERLINK "mailto:x@y" }})"
                               R"({\fldrslt {\rtlch \af0\afs24 \ltrch \f0\fs24\ul\cf2 end}}})";
    EXPECT_EQ(Export(ed), R"(\f0\cf0\f0\fs24\chshdng0\chcbpat1 a)" + field1 + field2 + R"(\par b)" + field3);
}

TEST(RTFWriterDocument, PicturesAndTabsOnlyPlainPicturesAreWritten)
{
    FakeRichEditor ed;
    ed.SetColor(claWhite);
    DocBuilder(ed).T("a").Pic(4, 3).NPic("named", 5, 5).Emo("smile").Tab().T("b");
    const std::string body = Export(ed);
    // The 4 by 3 picture is sized "\picw101\pich76", which works out to about 25.3 units per
    // pixel. The named picture and the emoticon write nothing, and the tab becomes "\tab".
    const std::string head = "\\f0\\cf0\\f0\\fs24 a{\\sb0\\li0\\sl0\\slmult0 {\\pict\\pngblip\\picw101\\pich76\r\n";
    const std::string tail = "\r\n030000000000}}\r\n\\tab b";
    ASSERT_GT(body.size(), head.size() + tail.size());
    EXPECT_EQ(body.substr(0, head.size()), head);
    EXPECT_EQ(body.substr(body.size() - tail.size()), tail);
    // The hex between the head and the fixed tail decodes back into the PNG that was put in.
    const QImage back = QImage::fromData(
        QByteArray::fromHex(QByteArray::fromStdString(body.substr(head.size(), body.size() - head.size() - tail.size()))),
        "PNG");
    EXPECT_EQ(back.size(), QSize(4, 3));
    EXPECT_EQ(back.pixel(0, 0), 0xFFFF0000u);
}

TEST(RTFWriterDocument, SelectionExportsOnlyTheSelectedCharacters)
{
    FakeRichEditor ed;
    ed.SetColor(claWhite);
    // Characters 2 to 6 of "Hello world" are selected, giving "llo w".
    DocBuilder(ed).T("Hello world").SelFrom(2).SelTo(7);
    const QString rtf = SelectionAsRTF(ed);
    EXPECT_EQ(Body(rtf), R"(\f0\cf0\f0\fs24 llo w)");
    ASSERT_EQ(ed.SelectionElements().size(), 1u);
    EXPECT_EQ(ed.SelectionElements()[0]->Text, "llo w");
}

// A whole-document export, RTF or HTML, leaves every element of the
// (tidied) document in the selection-element list, in order, whatever a
// selection had collected before.
TEST(RTFWriterDocument, WholeDocumentExportsKeepEveryElementInTheSelectionList)
{
    const struct {
        const char *Name;
        std::function<void(FakeRichEditor &)> Export;
    } cases[] = {
        {"ContentAsRTF", [](FakeRichEditor &e) { ContentAsRTF(e); }},
        {"ContentAsHTML", [](FakeRichEditor &e) { ContentAsHTML(e, QString()); }},
        {"ContentAsPlainHTML", [](FakeRichEditor &e) { ContentAsPlainHTML(e, QString()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        FakeRichEditor ed;
        DocBuilder(ed).T("ab").T("cd").SelFrom(1).LB().Tab().T("ef", Bold).SelTo(1).Bullet().T("g");
        // Fills the selection list first, so the test shows that the export replaces it rather
        // than adding to it.
        ed.CollectSelectionElements(stDefault);
        ASSERT_FALSE(ed.SelectionElements().empty());
        c.Export(ed);
        std::vector<TREElement *> every;
        for (int i = 0; i < ed.ElementCount(); ++i)
            every.push_back(ed.GetElement(i));
        EXPECT_EQ(ed.SelectionElements(), every);
    }
}

// Fonts and colours an editor once exported stay in its tables; its lists
// are each export's own, so saving an unchanged document again writes the
// same file.
TEST(RTFWriterDocument, FontAndColourTablesGrowAcrossExportsOfOneEditorListsDoNot)
{
    FakeRichEditor ed;
    ed.SetColor(claWhite);
    DocBuilder(ed).T("x", [](TTextElement &E) {
        E.Font.Family = "Times";
        E.TextColor = 0xFF0000FFu;
    });
    // This export leaves Times and blue in the editor's engine tables.
    ContentAsRTF(ed);
    ed.Clear();
    DocBuilder(ed).T("y");
    // The new document uses neither Times nor blue, yet both are still listed.
    EXPECT_EQ(ContentAsRTF(ed).toStdString(),
              kHead + R"({\fonttbl{\f0\fnil Arial;}{\f1\fnil Times;}})"
                      R"({\colortbl \red0\green0\blue0;\red0\green0\blue255;}\viewkind4\uc1\f0\cf0\f0\fs24 y\par})");

    ed.Clear();
    DocBuilder(ed).BS().Bullet().T("one").LB().BE().T("after");
    const QString first = ContentAsRTF(ed);
    EXPECT_EQ(first.count(QStringLiteral("\\listtemplateid")), 1);
    // Lists are built again on every export, so a second export of the same document gives
    // identical text.
    EXPECT_EQ(ContentAsRTF(ed), first);
}
