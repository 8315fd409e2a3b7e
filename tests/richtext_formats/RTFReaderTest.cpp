// InsertAsRTF: RTF as common word processors write it, the writer's own RTF
// read back, insertion in the middle of a document as one undo step, the
// clipboard, and hostile input.
#include "richtext_formats/DocumentToRTF.h"
#include "richtext_formats/HTMLWriter.h"
#include "richtext_formats/RTFReader.h"

#include "richtext/model/BulletElement.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/TextElement.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"

#include "support/DeclaredPng.h"
#include "support/DocBuilder.h"
#include "support/ElementDump.h"

#include "FormatDump.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QtEndian>
#include <map>

#include <gtest/gtest.h>

using namespace qx::richtext;
using namespace qx::formats;
using qx::test::DocBuilder;
using qx::test::DumpDocument;
using qx::test::DumpElements;
using qx::test::FakeRichEditor;

namespace {

// A one-colour PNG of the given size as hexadecimal text, the form \pict data takes in RTF.
QByteArray PngHex(int AWidth, int AHeight, QRgb AColor = 0xFFFF0000u)
{
    QImage image(AWidth, AHeight, QImage::Format_ARGB32);
    image.fill(AColor);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toHex();
}

QString Read(const QByteArray &ARTF)
{
    // Reads into an empty editor and returns the element dump the cases compare against.
    FakeRichEditor ed;
    InsertAsRTF(ed, ARTF);
    return DumpElements(*ed.Context());
}

const TTextElement *RunOf(const FakeRichEditor &AEditor, const QString &AText)
{
    // The first text element whose whole text equals AText wins.
    for (int i = 0; i < AEditor.ElementCount(); ++i)
        if (const auto *run = ElementAs<TTextElement>(AEditor.GetElement(i)); run && run->Text == AText)
            return run;
    ADD_FAILURE() << "no run " << AText.toStdString();
    // On no match the failure is recorded and a static default element is returned. Callers may
    // then dereference the result, and their later checks fail instead of crashing.
    static const TTextElement none;
    return &none;
}

// Every list start has its end, and markers stand only inside lists.
bool ListsArePaired(const TQxRichEditorBase &AEditor)
{
    // The result is false for a nested start, an end with no start, a marker outside a list, or a
    // list still open at the end.
    bool open = false;
    for (int i = 0; i < AEditor.ElementCount(); ++i) {
        const TREElement *e = AEditor.GetElement(i);
        if (ElementIs<TBulletStart>(e)) {
            if (open)
                return false;
            open = true;
        } else if (ElementIs<TBulletEnd>(e)) {
            if (!open)
                return false;
            open = false;
        } else if (ElementIs<TBulletElement>(e) && !open) {
            return false;
        }
    }
    return !open;
}

// The word processors' forms, made by hand in their styles.
const QByteArray kRichEditStyle =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}"
    "{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
    "{\\colortbl ;\\red255\\green0\\blue0;}\r\n"
    "{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
    "\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang9 Caf\\'e9 \\b bold\\b0  and \\cf1 red\\cf0\\par\r\n"
    "\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-360\\li720\\sa200\\sl276"
    "\\slmult1 one\\par\r\n"
    "{\\pntext\\f1\\'B7\\tab}two\\par\r\n"
    "\\pard\\sa200\\sl276\\slmult1 after\\tab tab\\line next\\par\r\n}\r\n";

const QByteArray kWordStyle =
    "{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff31507\\deff0\\stshfdbch31505\\deflang1033\r\n"
    "{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
    "{\\f3\\fbidi \\froman\\fcharset2\\fprq2{\\*\\panose 05050102010706020507}Symbol;}\r\n"
    "{\\flominor\\f31506\\fbidi \\fswiss\\fcharset0\\fprq2{\\*\\panose 020f0502020204030204}Calibri;}}\r\n"
    "{\\colortbl;\\red0\\green0\\blue0;\\red5\\green99\\blue193;}\r\n"
    "{\\stylesheet{\\ql \\li0\\ri0\\sa160\\widctlpar\\rtlch\\fcs1 \\af31507\\afs22 \\ltrch\\fcs0 \\f31506\\fs22"
    "\\lang1033 \\snext0 \\sqformat \\spriority0 Normal;}{\\*\\cs10 \\additive \\ssemihidden Default Paragraph Font;}}\r\n"
    "{\\*\\listtable{\\list\\listtemplateid-1\\listhybrid{\\listlevel\\levelnfc23\\levelnfcn23\\leveljc0\\levelfollow0"
    "\\levelstartat1{\\leveltext\\leveltemplateid67698689\\'01\\u-3913 ?;}{\\levelnumbers;}\\f3\\fbias0 \\fi-360\\li720"
    "\\lin720 }{\\listname ;}\\listid1}}\r\n"
    "{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}}\r\n"
    "{\\*\\rsidtbl \\rsid123\\rsid456}{\\*\\generator Microsoft Word 16.0;}{\\info{\\title Doc}{\\author Someone}"
    "{\\creatim\\yr2024\\mo1\\dy1}}{\\*\\xmlnstbl {\\xmlns1 http://schemas.microsoft.com/office/word/2003/wordml}}\r\n"
    "\\paperw12240\\paperh15840\\margl1440\\margr1440\\ltrsect \r\n"
    "\\pard\\plain \\ltrpar\\qc \\li0\\ri0\\sa160\\widctlpar\\rin0\\lin0\\itap0 \\rtlch\\fcs1 \\af31507\\afs22 "
    "\\ltrch\\fcs0 \\f31506\\fs22\\lang1033 {\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\b\\insrsid123 Title}"
    "{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid123 \\par }\r\n"
    "\\pard \\ltrpar\\ql \\li0\\ri0\\sa160\\widctlpar\\rin0\\lin0\\itap0 {\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 "
    "\\insrsid123 Visit }{\\field{\\*\\fldinst {\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid456  HYPERLINK "
    "\"https://example.com/\" }}{\\fldrslt {\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\cs15\\ul\\cf2\\insrsid456 "
    "example}}}\\sectd \\ltrsect{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid123 \\loch\\af31506\\hich\\af31506"
    "\\dbch\\af31505 \\u8220\\'93quoted\\u8221\\'94\\par }\r\n"
    "\\pard \\ltrpar\\s17\\ql \\fi-360\\li720\\ri0\\widctlpar\\ls1\\rin0\\lin720\\itap0\\pararsid123 "
    "{\\listtext\\pard\\plain\\ltrpar \\s17 \\rtlch\\fcs1 \\af31507\\afs22 \\ltrch\\fcs0 \\f3\\fs22\\insrsid123 "
    "\\loch\\af3\\dbch\\af31505\\hich\\f3 \\'b7\\tab}{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid123 first\\par }"
    "{\\listtext\\pard\\plain\\ltrpar \\s17 \\rtlch\\fcs1 \\af31507\\afs22 \\ltrch\\fcs0 \\f3\\fs22\\insrsid123 "
    "\\loch\\af3\\dbch\\af31505\\hich\\f3 \\'b7\\tab}{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid123 second\\par }\r\n"
    "\\pard \\ltrpar\\ql \\li0\\ri0\\widctlpar\\rin0\\lin0\\itap0 {\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid123 "
    "{\\*\\shppict{\\pict{\\*\\picprop\\shplid1025{\\sp{\\sn shapeType}{\\sv 75}}}\\picscalex100\\picscaley100"
    "\\piccropl0\\picw53\\pich26\\picwgoal300\\pichgoal150\\pngblip\\bliptag-1{\\*\\blipuid ffffffff}\r\n"
    + PngHex(20, 10) + "}}{\\nonshppict{\\pict\\picscalex100\\picw53\\pich26\\picwgoal300\\pichgoal150\\wmetafile8"
    "\\bliptag-1 010009000003}}}{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid123 \\par }}";

const QByteArray kOfficeSuiteStyle =
    "{\\rtf1\\ansi\\deff3\\adeflang1025\r\n"
    "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f3\\fswiss\\fprq2\\fcharset0 Liberation Sans;}}\r\n"
    "{\\colortbl;\\red0\\green0\\blue0;\\red128\\green128\\blue128;}\r\n"
    "{\\stylesheet{\\s0\\snext0\\hich\\af3 Default Paragraph Style;}}{\\*\\generator LibreOffice/7.4}"
    "{\\info{\\creatim\\yr2024}}\\deftab709\r\n"
    "{\\*\\pgdsctbl\r\n{\\pgdsc0\\pgdscuse451\\pgwsxn11906\\pgdscnxt0 Default Page Style;}}\r\n"
    "\\formshade\\paperh16838\\pgndec\\pard\\plain \\s0\\widctlpar\\hich\\af3\\f3\\fs24\\lang2057 "
    "{\\rtlch \\ltrch\\loch Hello world}\\par \\pard\\plain \\s0\\f3\\fs24 {\\rtlch \\ltrch\\loch\\i "
    "\\u1055\\'3f\\u1088\\'3f\\u1080\\'3f}\r\n\\par }";

// The office suite as it writes long documents: a group per run, each
// opened by font words ended with a line end, and CJK text as \u escapes
// whose fallback "?" is followed by the run's blank.
const QByteArray kOfficeSuiteRunsStyle =
    "{\\rtf1\\ansi\\deff3{\\fonttbl{\\f3\\fswiss\\fprq2\\fcharset0 Liberation Sans;}"
    "{\\f7\\fnil\\fprq2\\fcharset0 Noto Sans CJK SC;}}\n"
    "\\pard\\plain \\s0\\hich\\af3\\loch\\f3\\fs24\\dbch\\af7{\\hich\\af3\\loch\\cf1\\fs24\\f3\\loch\nwith }"
    "{\\hich\\af3\\loch\\cf1\\f3\\dbch\\afs24\\dbch\n\\u26085\\'3f\\u26412\\'3f\\u35486\\'3f }"
    "{\\hich\\af3\\loch\\cf1\\fs24\\f3\\loch\nsimple Z\\u252\\'fcrich}\n\\par }";

// A word processor that writes each list item's text inside its marker
// group, after the marker's tab.
const QByteArray kItemsInMarkersStyle =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset2 Symbol;}}\n"
    "{\\*\\listtable{\\list\\listid1{\\listlevel\\levelnfc23{\\leveltext\\'01\\'b7;}}}}\n"
    "\\pard\\plain\\ltrpar\\ql\\itap0{\\f0\\fs24\\lang1024{\\*\\listtag0}Intro}{\\f0\\fs24\\lang1024{\\*\\listtag0}\\par}\n"
    "\\pard\\plain\\ltrpar\\ql\\fi-360\\li720\\ls1\\ilvl0{\\listtext\\pard\\fi-360\\li720{\\f1\\fs24\\lang1024"
    "{\\*\\listtag0}\\'b7\\tab }{\\f0\\fs24\\b\\lang1024{\\*\\listtag0}first }{\\f0\\fs24\\lang1024{\\*\\listtag0}item.}"
    "{\\f0\\fs24\\lang1024{\\*\\listtag0}\\par}\n}"
    "{\\listtext\\pard\\fi-360\\li720{\\f1\\fs24\\lang1024{\\*\\listtag0}\\'b7\\tab }{\\f0\\fs24\\lang1024"
    "{\\*\\listtag0}second item.}{\\f0\\fs24\\lang1024{\\*\\listtag0}\\par}\n}"
    "\\pard\\plain\\ltrpar\\ql\\itap0{\\f0\\fs24\\lang1024{\\*\\listtag0}after}}";

// The office suite as it writes a heading, body text that names only what
// differs from its paragraph's style, raised and lowered text, and a
// numbered list right after a bulleted one.
const QByteArray kOfficeSuiteListsStyle =
    "{\\rtf1\\ansi\\deff3\n{\\fonttbl{\\f3\\froman\\fprq2\\fcharset0 Liberation Serif;}"
    "{\\f5\\fnil\\fprq2\\fcharset0 Liberation Sans;}}\n"
    "\\pard\\plain \\s1\\rtlch\\afs44\\ab \\ltrch\\hich\\af5\\loch\\sb240\\keepn\\f5\\fs48\\b\\ql\\ltrpar{\\loch\nHeading}\n"
    "\\par \\pard\\plain \\s21\\loch\\sb0\\sa283\\ql\\ltrpar{\\loch\nBody with }{\\loch{\\*\\updnprop8000}\\up8\\loch\n"
    "super}{\\loch\n and }{\\loch{\\*\\updnprop8000}\\dn2\\loch\nsub}\n"
    "\\par \\pard\\plain \\s21{\\listtext\\pard\\plain  \\u8226\\'95\\tab}\\ilvl0\\ls1 \\li709\\fi-283{\\loch\nFirst}\n"
    "\\par \\pard\\plain \\s21{\\listtext\\pard\\plain  \\u8226\\'95\\tab}\\ilvl0\\ls1 \\li709\\fi-283{\\loch\nSecond}\n"
    "\\par \\pard\\plain \\s21{\\listtext\\pard\\plain  1.\\tab}\\ilvl0\\ls2 \\li709\\fi-283{\\loch\nOne}\n"
    "\\par \\pard\\plain \\s21{\\listtext\\pard\\plain  2.\\tab}\\ilvl0\\ls2 \\li709\\fi-283{\\loch\nTwo}\n"
    "\\par \\pard\\plain \\s21{\\loch\nAfter}\n\\par }";

// A word processor that leaves a numbered item's marker group empty and
// gives the numbering in the paragraph's "\pn" group, each paragraph in a
// group of its own.
const QByteArray kEmptyMarkersStyle =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n"
    "{\\listtext\\pard\\fi-283\\li709\\bullet \t}\\pard\\plain{\\ltrpar\\ql\\fi-283\\li709\\s3{\\*\\abilist\\abilistid110"
    "{\\abilistdecimal .}}{\\*\\pn\\pnql\\pnstart1\\pnlvlblt{\\pntxtb\\bullet}}\\ls1\\ilvl0{\\f0\\fs24 First}"
    "{\\f0\\fs24\\par}\n}"
    "{\\listtext\\pard\\fi-283\\li709  \t}\\pard\\plain{\\ltrpar\\ql\\fi-283\\li709\\s3{\\*\\abilist\\abilistid120"
    "{\\abilistdecimal .}}{\\*\\pn\\pnql\\pnstart1\\pnlvlbody\\pndec{\\pntxtb }{\\pntxta .}}\\ls10\\ilvl0{\\f0\\fs24 One}"
    "{\\f0\\fs24\\par}\n}"
    "{\\listtext\\pard\\fi-283\\li709  \t}\\pard\\plain{\\ltrpar\\ql\\fi-283\\li709\\s3{\\*\\abilist\\abilistid120"
    "{\\abilistdecimal .}}{\\*\\pn\\pnql\\pnstart1\\pnlvlbody\\pndec{\\pntxtb }{\\pntxta .}}\\ls10\\ilvl0{\\f0\\fs24 Two}"
    "{\\f0\\fs24\\par}\n}"
    "{\\listtext\\pard\\fi-283\\li709  \t}\\pard\\plain{\\ltrpar\\ql\\fi-283\\li709\\s3"
    "{\\*\\pn\\pnql\\pnstart1\\pnlvlbody\\pnlcltr{\\pntxta )}}\\ls11\\ilvl0{\\f0\\fs24 Letter}{\\f0\\fs24\\par}\n}"
    "\\pard\\plain{\\f0\\fs24 After}}";

// The office suite's outline: headings numbered by a list whose levels show
// no number (\levelnfc255), each with an empty marker group; a numbered
// list with a bulleted sub-list and more numbered items after it; a roman
// and a lettered list.
const QByteArray kOfficeSuiteOutlineStyle =
    "{\\rtf1\\ansi\\deff3\n{\\fonttbl{\\f3\\froman\\fprq2\\fcharset0 Liberation Serif;}"
    "{\\f5\\fnil\\fprq0\\fcharset2 OpenSymbol;}}\n"
    "{\\*\\listtable{\\list\\listtemplateid1\n"
    "{\\listlevel\\levelnfc0\\leveljc0\\levelstartat1{\\leveltext \\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-283\\li709}\n"
    "{\\listlevel\\levelnfc23\\leveljc0\\levelstartat1{\\leveltext \\'01\\u8226 ?;}{\\levelnumbers;}\\f5\\fi-283"
    "\\li1418}\\listid1}\n"
    "{\\list\\listtemplateid2\n{\\listlevel\\levelnfc2\\leveljc0{\\leveltext \\'02\\'00.;}{\\levelnumbers\\'01;}}"
    "\\listid2}\n"
    "{\\list\\listtemplateid3\n{\\listlevel\\levelnfc4\\leveljc0{\\leveltext \\'02\\'00.;}{\\levelnumbers\\'01;}}"
    "\\listid3}\n"
    "{\\list\\listtemplateid4\n"
    "{\\listlevel\\levelnfc255\\leveljc0\\levelstartat1\\levelfollow2{\\leveltext \\'01\\'00;}{\\levelnumbers\\'01;}"
    "\\fi0\\li0}\n"
    "{\\listlevel\\levelnfc255\\leveljc0\\levelstartat1\\levelfollow2{\\leveltext \\'01\\'01;}{\\levelnumbers\\'01;}"
    "\\fi0\\li0}\\listid4}\n"
    "}{\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}{\\listoverride\\listid2"
    "\\listoverridecount0\\ls2}{\\listoverride\\listid3\\listoverridecount0\\ls3}{\\listoverride\\listid4"
    "\\listoverridecount0\\ls4}}\n"
    "\\pard\\plain \\s1\\rtlch\\af6\\afs24 \\ltrch\\hich\\af3\\loch\\ilvl0\\outlinelevel0\\fs32\\b\\f3"
    "{\\listtext\\pard\\plain \\tab}\\ls4 \\li0\\fi0\\ql\\ltrpar{\\loch\nHeading}\n"
    "\\par \\pard\\plain \\s0\\loch\\f3\\fs24{\\loch\nBody}\n"
    "\\par \\pard\\plain {\\listtext\\pard\\plain  1.\\tab}\\ilvl0\\ls1 \\li709\\fi-283{\\loch\none}\n"
    "\\par \\pard\\plain {\\listtext\\pard\\plain  2.\\tab}\\ilvl0\\ls1 \\li709\\fi-283{\\loch\ntwo}\n"
    "\\par \\pard\\plain {\\listtext\\pard\\plain \\rtlch\\af5 \\ltrch\\hich\\af5\\loch\\f5\\dbch\\af5 \\u8226\\'95"
    "\\tab}\\ilvl1\\ls1 \\li1418\\fi-283{\\loch\nbullet a}\n"
    "\\par \\pard\\plain {\\listtext\\pard\\plain \\rtlch\\af5 \\ltrch\\hich\\af5\\loch\\f5\\dbch\\af5 \\u8226\\'95"
    "\\tab}\\ilvl1\\ls1 \\li1418\\fi-283{\\loch\nbullet b}\n"
    "\\par \\pard\\plain {\\listtext\\pard\\plain  3.\\tab}\\ilvl0\\ls1 \\li709\\fi-283{\\loch\nthree}\n"
    "\\par \\pard\\plain {\\listtext\\pard\\plain  i.\\tab}\\ilvl0\\ls2 \\li709\\fi-283{\\loch\nroman one}\n"
    "\\par \\pard\\plain {\\listtext\\pard\\plain  ii.\\tab}\\ilvl0\\ls2 \\li709\\fi-283{\\loch\nroman two}\n"
    "\\par \\pard\\plain {\\listtext\\pard\\plain  a.\\tab}\\ilvl0\\ls3 \\li709\\fi-283{\\loch\nletter one}\n"
    "\\par \\pard\\plain {\\listtext\\pard\\plain  b.\\tab}\\ilvl0\\ls3 \\li709\\fi-283{\\loch\nletter two}\n"
    "\\par \\pard\\plain \\s2\\ilvl1\\outlinelevel1\\fs28\\b\\f3{\\listtext\\pard\\plain \\tab}\\ls4 \\li0\\fi0"
    "{\\loch\nSub-heading}\n"
    "\\par }";

// The markers of a document as the editor shows them.
QStringList ShownMarkers(const TQxRichEditorBase &AEditor)
{
    // One string for each marker, in document order, in the form the editor shows it.
    QStringList shown;
    for (int i = 0; i < AEditor.ElementCount(); ++i) {
        const auto *marker = ElementAs<TBulletElement>(AEditor.GetElement(i));
        if (!marker)
            continue;
        switch (marker->Type) {
        case btNumber: shown << QString::number(marker->Index + 1) + "."; break;
        // Widened to 64 bits before adding 1, so the largest Index cannot overflow.
        case btChar: shown << ListLetters(qint64(marker->Index) + 1); break;
        case btCustom: shown << marker->Bullet; break;
        // Any other marker type shows as a plain bullet.
        default: shown << QStringLiteral("•"); break;
        }
    }
    return shown;
}

// A font table without a group for each entry, and "\" before a line end as a line break: "Line
// one", "Line two" and "Bold" end up on three lines.
const QByteArray kTextEditStyle =
    "{\\rtf1\\ansi\\ansicpg1252\\cocoartf2639\n\\cocoatextscaling0\\cocoaplatform0{\\fonttbl\\f0\\fswiss\\fcharset0 "
    "Helvetica;}\n{\\colortbl;\\red255\\green255\\blue255;}\n{\\*\\expandedcolortbl;;}\n"
    "\\paperw11900\\paperh16840\\margl1440\\vieww11520\\viewkind0\n"
    "\\pard\\tx566\\tx1133\\pardirnatural\\partightenfactor0\n\n\\f0\\fs24 \\cf0 Line one\\\nLine two\n\\\n\\b Bold}";

// A clipboard kept in memory, one byte array for each format. A format that is absent reads as
// empty, and there is never a platform bitmap.
struct FakeClipBoard : TQxClipBoard {
    std::map<TQxClipBoardFormat, QByteArray> Formats;
    void Clear() override { Formats.clear(); }
    bool HasFormat(TQxClipBoardFormat AFormat) const override { return Formats.count(AFormat) > 0; }
    QByteArray GetData(TQxClipBoardFormat AFormat) const override
    {
        const auto it = Formats.find(AFormat);
        return it == Formats.end() ? QByteArray() : it->second;
    }
    void SetData(TQxClipBoardFormat AFormat, const QByteArray &AData) override { Formats[AFormat] = AData; }
    QImage PlatformBitmap() const override { return {}; }
};

} // namespace

// Each form must keep its runs (T), line breaks (LB), tabs, list starts and ends (BS, BE), markers
// (BUL) and pictures (PIC). Font, colour, style and list tables, info and starred groups add no
// text.
TEST(RTFReader, WordProcessorFormsKeepTheirTextAndStructure)
{
    const struct {
        const char *Name;
        QByteArray RTF;
        QString Dump;
    } cases[] = {
        {"rich edit control", kRichEditStyle,
         R"(T"Café " T"bold" T" and " T"red" LB BS BUL T"one" LB BUL T"two" LB BE T"after" TAB T"tab" LB T"next" LB)"},
        {"word processor", kWordStyle,
         R"(T"Title" LB T"Visit " T"example" T"“quoted”" LB BS BUL T"first" LB BUL T"second" LB BE PIC LB)"},
        {"office suite", kOfficeSuiteStyle, R"(T"Hello world" LB T"При" LB)"},
        {"text editor", kTextEditStyle, R"(T"Line one" LB T"Line two" LB T"Bold")"},
        // The CJK characters in the font the paragraph gives them (\dbch\af7).
        {"office suite, a group a run", kOfficeSuiteRunsStyle, R"(T"with " T"日本語" T" simple Zürich" LB)"},
        {"office suite, a numbered list right after a bulleted one", kOfficeSuiteListsStyle,
         R"(T"Heading" LB T"Body with " T"super" T" and " T"sub" LB BS BUL T"First" LB BUL T"Second" LB BE )"
         R"(BS BUL T"One" LB BUL T"Two" LB BE T"After" LB)"},
        {"items in their marker groups", kItemsInMarkersStyle,
         R"(T"Intro" LB BS BUL T"first " T"item." LB BUL T"second item." LB BE T"after")"},
    };
    // A mismatch names the form.
    for (const auto &c : cases)
        EXPECT_EQ(Read(c.RTF), c.Dump) << c.Name;
}

TEST(RTFReader, WordProcessorFormsKeepTheirMainFormatting)
{
    FakeRichEditor ed;
    InsertAsRTF(ed, kWordStyle);
    // The title is bold from \b and centred from \qc. Its family comes from \f31506, the font
    // table's \flominor entry, and its 11 points from \fs22, which counts half-points.
    const TTextElement *title = RunOf(ed, "Title");
    EXPECT_EQ(title->Font.Style, TFontStyles(fsBold));
    EXPECT_EQ(title->Alignment, taCenter);
    EXPECT_EQ(title->Font.Family, "Calibri");
    EXPECT_EQ(title->Font.Size, 11.0f);
    const TTextElement *visit = RunOf(ed, "Visit ");
    EXPECT_EQ(visit->Font.Style, TFontStyles());
    EXPECT_EQ(visit->Alignment, taLeftJustify);
    const TTextElement *link = RunOf(ed, "example");
    EXPECT_EQ(link->URL, "https://example.com/");
    // From \cf2, the colour table's third entry after the empty first: red 5, green 99, blue 193,
    // i.e. 0x05, 0x63, 0xC1 with full alpha.
    EXPECT_EQ(link->TextColor, 0xFF0563C1u);
    EXPECT_TRUE(link->Font.Style.testFlag(fsUnderline));
    // The link ends with its field, so the next run has no URL.
    EXPECT_EQ(RunOf(ed, "“quoted”")->URL, QString());
    // The indent comes from the list paragraph's \li720.
    EXPECT_EQ(RunOf(ed, "first")->Indent, 24);
    std::vector<int> numbers;
    for (int i = 0; i < ed.ElementCount(); ++i) {
        if (const auto *marker = ElementAs<TBulletElement>(ed.GetElement(i))) {
            // The \'b7 markers in the Symbol font become circle bullets, numbered 0 and 1 within
            // their list.
            EXPECT_EQ(marker->Type, btCircle);
            EXPECT_EQ(marker->BulletFont, "Symbol");
            numbers.push_back(marker->Index);
        }
        if (const auto *picture = ElementAs<TPictureElement>(ed.GetElement(i))) {
            // The single picture keeps the 20 x 10 that the PNG in \shppict gives.
            EXPECT_EQ(QSize(picture->PictureWidth(), picture->PictureHeight()), QSize(20, 10));
        }
    }
    EXPECT_EQ(numbers, std::vector<int>({0, 1}));

    FakeRichEditor rich;
    InsertAsRTF(rich, kRichEditStyle);
    EXPECT_EQ(RunOf(rich, "bold")->Font.Style, TFontStyles(fsBold));
    EXPECT_EQ(RunOf(rich, "red")->TextColor, 0xFFFF0000u);
    // Entry 0 of the colour table is empty, and runs before \cf1 keep the editor's default colour.
    EXPECT_EQ(RunOf(rich, " and ")->TextColor, rich.GetDefaultFontColor());
    EXPECT_EQ(RunOf(rich, "after")->Font.Size, 11.0f);
    // The last \pard ends the list's \li720, so the paragraph after it has no indent.
    EXPECT_EQ(RunOf(rich, "after")->Indent, 0);
}

TEST(RTFReader, OfficeSuiteBodyTextListsAndRaisedText)
{
    FakeRichEditor ed;
    InsertAsRTF(ed, kOfficeSuiteListsStyle);
    // 24 points from \fs48 half-points.
    EXPECT_EQ(RunOf(ed, "Heading")->Font.Size, 24.0f);
    // \plain ends the heading's size, boldness and font.
    const TTextElement *body = RunOf(ed, "Body with ");
    EXPECT_EQ(body->Font.Size, ed.GetDefaultFontSize());
    EXPECT_EQ(body->Font.Style, TFontStyles());
    EXPECT_EQ(body->Font.Family, "Liberation Serif");
    EXPECT_EQ(RunOf(ed, "super")->Baseline, tbSuperScript);
    EXPECT_EQ(RunOf(ed, "sub")->Baseline, tbSubscript);
    EXPECT_EQ(RunOf(ed, " and ")->Baseline, tbRegular);
    std::vector<std::pair<TBulletType, int>> markers;
    for (int i = 0; i < ed.ElementCount(); ++i)
        if (const auto *marker = ElementAs<TBulletElement>(ed.GetElement(i)))
            markers.emplace_back(marker->Type, marker->Index);
    // The numbered list starts again at 0 because \ls2 is a different list from \ls1.
    const std::vector<std::pair<TBulletType, int>> expected{{btCircle, 0}, {btCircle, 1}, {btNumber, 0}, {btNumber, 1}};
    EXPECT_EQ(markers, expected);
    EXPECT_TRUE(ListsArePaired(ed));
}

// Headings stay paragraphs, the numbers go on after a bulleted sub-list,
// and roman numbers and letters show as the document has them: in the
// editor, and in the RTF, text and HTML written from it.
TEST(RTFReader, OfficeSuiteOutlineHeadingsAndNestedLists)
{
    FakeRichEditor ed;
    // The headings sit in list \ls4, whose levels have \levelnfc255 and show no number. They stay
    // plain paragraphs, and the lists around them close before and after.
    InsertAsRTF(ed, kOfficeSuiteOutlineStyle);
    EXPECT_EQ(DumpElements(*ed.Context()),
              R"(T"Heading" LB T"Body" LB BS BUL T"one" LB BUL T"two" LB BUL T"bullet a" LB BUL T"bullet b" LB )"
              R"(BUL T"three" LB BE BS BUL T"roman one" LB BUL T"roman two" LB BE BS BUL T"letter one" LB )"
              R"(BUL T"letter two" LB BE T"Sub-heading" LB)");
    // The numbered list goes on at 3 after the level-1 bullets; the roman and lettered lists show
    // as their marker texts give them.
    const QStringList shown{"1.", "2.", "•", "•", "3.", "i.", "ii.", "a.", "b."};
    EXPECT_EQ(ShownMarkers(ed), shown);
    EXPECT_TRUE(ListsArePaired(ed));
    // 16 points from \fs32.
    EXPECT_EQ(RunOf(ed, "Heading")->Font.Size, 16.0f);
    EXPECT_TRUE(ed.ContentAsPlainText().startsWith("Heading\r\nBody\r\n"));
    EXPECT_TRUE(ed.ContentAsPlainText().endsWith("\r\nSub-heading\r\n"));

    const QString rtf = ContentAsRTF(ed);
    // Written back, no empty marker text (a \'00 byte) stands before a tab, and no marker tab
    // stands before the heading.
    EXPECT_FALSE(rtf.contains("\\'00\\tab")) << rtf.toStdString();
    EXPECT_FALSE(rtf.contains(QRegularExpression(R"(\\tab}\s*Heading)"))) << rtf.toStdString();
    FakeRichEditor again;
    // Reading the written RTF again gives the same markers and plain text, so the writer keeps the
    // marker forms.
    InsertAsRTF(again, rtf.toLatin1());
    EXPECT_EQ(ShownMarkers(again), shown);
    EXPECT_EQ(again.ContentAsPlainText(), ed.ContentAsPlainText());

    const QString html = ContentAsHTML(ed, QString());
    // Nine list items in the HTML, one for each marker, and the heading is not one of them.
    EXPECT_EQ(html.count("<LI"), 9);
    EXPECT_FALSE(html.contains(QRegularExpression("<LI>[^<]*Heading"))) << html.toStdString();
}

TEST(RTFReader, EmptyMarkersTakeTheirParagraphsNumbering)
{
    // Each paragraph gives its numbering in "\pn": \pnlvlblt with \pntxtb\bullet, \pndec with
    // \pntxta ".", and \pnlcltr with \pntxta ")". The changes of \ls (1, 10, 11) split the items
    // into three lists.
    FakeRichEditor ed;
    InsertAsRTF(ed, kEmptyMarkersStyle);
    EXPECT_EQ(DumpElements(*ed.Context()), R"(BS BUL T"First" LB BE BS BUL T"One" LB BUL T"Two" LB BE BS BUL T"Letter" LB BE T"After")");
    std::vector<QString> markers;
    for (int i = 0; i < ed.ElementCount(); ++i)
        if (const auto *marker = ElementAs<TBulletElement>(ed.GetElement(i)))
            markers.push_back(marker->Bullet);
    // "1." and "2." come from \pndec counting from \pnstart1 plus the "." after the number, and
    // "a)" from letters plus ")".
    EXPECT_EQ(markers, std::vector<QString>({QStringLiteral(u"\u2022"), QStringLiteral("1."), QStringLiteral("2."),
                                             QStringLiteral("a)")}));
}

// The same word processor nests lists by giving each level its own kind of
// number: the numbers go on after a roman sub-list, and a sub-list under a
// later item begins anew.
TEST(RTFReader, NestedNumberKindsCountByLevel)
{
    const auto item = [](const char *ANumbering, const char *AText) {
        // One item: an empty marker group, then a paragraph group holding the "\pn" numbering
        // words and the text, all in list \ls10.
        return QByteArray("{\\listtext\\pard\\fi-360  \t}\\pard\\plain{\\ltrpar\\fi-360{\\*\\pn\\pnql\\pnstart1")
               + ANumbering + "}\\ls10\\ilvl0{\\f0\\fs24 " + AText + "}{\\f0\\fs24\\par}\n}";
    };
    const char *decimal = "\\pnlvlbody\\pndec{\\pntxtb }{\\pntxta .}";
    const char *bullet = "\\pnlvlblt{\\pntxtb\\bullet}";
    // Lower and upper roman sub-levels (\pnlcrm, \pnucrm), given with \pnlvl9 and \pnprev.
    const char *roman = "\\pnprev\\pnlvl9\\pnlcrm{\\pntxtb }{\\pntxta .}";
    const char *upperRoman = "\\pnprev\\pnlvl9\\pnucrm{\\pntxta )}";
    const QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n" + item(decimal, "one")
                           + item(decimal, "two") + item(bullet, "bullet") + item(roman, "sub one")
                           + item(roman, "sub two") + item(decimal, "three") + item(upperRoman, "again")
                           + item(upperRoman, "and again") + item(decimal, "four") + item(upperRoman, "anew")
                           + "\\pard\\plain{\\f0\\fs24 After}}";
    FakeRichEditor ed;
    InsertAsRTF(ed, rtf);
    QStringList markers;
    for (int i = 0; i < ed.ElementCount(); ++i)
        if (const auto *marker = ElementAs<TBulletElement>(ed.GetElement(i)))
            markers << marker->Bullet;
    // The decimals run from 1 to 4 across the bullet and the sub-lists. The lower roman sub-list
    // counts i, ii. Each upper roman sub-list starts at I, the one under "four" again.
    const QStringList expected{"1.", "2.", QStringLiteral(u"\u2022"), "i.", "ii.", "3.", "I)", "II)", "4.", "I)"};
    EXPECT_EQ(markers, expected);
    EXPECT_TRUE(ListsArePaired(ed));
}

// Lists number as their writers show them: separate lists one right after
// the other each from its start, an empty marker from its paragraph's list
// level when no "\pn" gives it, and markers with their stop or bracket.
TEST(RTFReader, ListsNumberAsTheirWritersShowThem)
{
    // Every case starts from this header and adds its items.
    const QByteArray header = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\n";
    // One word processor: an empty marker group, the numbering in "\pn" and
    // the list after it.
    const auto emptyMarkerItem = [](int AList, const char *AText) {
        // An item with an empty marker and decimal "\pn" numbering, in list AList.
        return "{\\listtext\\pard\\fi-431\\li720  \t}\\pard\\plain{\\ltrpar\\ql\\fi-431\\li720{\\*\\pn\\pnql\\pnstart1"
               "\\pnlvlbody\\pndec{\\pntxtb }{\\pntxta .}}\\ls" + QByteArray::number(AList) + "\\ilvl0{\\f0\\fs24 "
               + AText + "}{\\f0\\fs24\\par}\n}";
    };
    // Numbering by the list table alone: a decimal level and a lettered one.
    const QByteArray listTables =
        "{\\*\\listtable{\\list\\listtemplateid1{\\listlevel\\levelnfc0\\levelnfcn0\\levelstartat1{\\leveltext"
        "\\leveltemplateid1\\'02\\'00.;}{\\levelnumbers\\'01;}\\fi-360\\li720}\\listid1}\n"
        "{\\list\\listtemplateid2{\\listlevel\\levelnfc4\\levelstartat1{\\leveltext \\'02\\'00);}{\\levelnumbers\\'01;}"
        "}\\listid2}}\n{\\*\\listoverridetable{\\listoverride\\listid1\\listoverridecount0\\ls1}"
        "{\\listoverride\\listid2\\listoverridecount0\\ls2}}\n";
    // An item whose marker group holds only a tab, numbered from the list table through \ls AList.
    const auto levelItem = [](int AList, const char *AText) {
        return "\\pard\\plain {\\listtext\\pard\\plain \\tab}\\ls" + QByteArray::number(AList) + "\\ilvl0\\li720\\fi-360 "
               + AText + "\\par\n";
    };
    // The office suite: the markers' text, and the list after them.
    const auto markedItem = [](int AList, const char *AMarker, const char *AText) {
        // An item whose marker group holds its shown text, such as "ii.", in list AList.
        return "\\pard\\plain {\\listtext\\pard\\plain  " + QByteArray(AMarker) + "\\tab}\\ilvl0\\ls"
               + QByteArray::number(AList) + " \\li709\\fi-283{\\loch\n" + AText + "}\n\\par ";
    };
    // With \ilvl9 as the tenth level, the tenth \listlevel the table gives is not used, and the
    // item shows a plain bullet.
    const struct {
        const char *Name;
        QByteArray RTF;
        QString Dump;
        QStringList Shown;
    } cases[] = {
        {"two lists of empty markers, one right after the other",
         header + emptyMarkerItem(1, "one") + emptyMarkerItem(1, "two") + emptyMarkerItem(2, "uno")
             + emptyMarkerItem(2, "dos") + "\\pard\\plain{\\f0\\fs24 After}}",
         R"(BS BUL T"one" LB BUL T"two" LB BE BS BUL T"uno" LB BUL T"dos" LB BE T"After")",
         {"1.", "2.", "1.", "2."}},
        {"a list has nine levels: a tenth level the file names numbers nothing",
         header + "{\\*\\listtable{\\list\\listtemplateid5"
             + QByteArray("{\\listlevel\\levelnfc0\\levelstartat1{\\leveltext \\'02\\'00.;}}").repeated(10)
             + "\\listid5}}\n{\\*\\listoverridetable{\\listoverride\\listid5\\listoverridecount0\\ls5}}\n"
             + "\\pard\\plain {\\listtext\\pard\\plain \\tab}\\ls5\\ilvl8 eighth\\par\n"
             + "\\pard\\plain {\\listtext\\pard\\plain \\tab}\\ls5\\ilvl9 tenth\\par\n\\pard\\plain After}",
         R"(BS BUL T"eighth" LB BUL T"tenth" LB BE T"After")",
         {"1.", "•"}},
        {"empty markers numbered by their list level",
         header + listTables + levelItem(1, "one") + levelItem(1, "two") + levelItem(2, "x") + levelItem(2, "y")
             + "\\pard\\plain After}",
         R"(BS BUL T"one" LB BUL T"two" LB BE BS BUL T"x" LB BUL T"y" LB BE T"After")",
         {"1.", "2.", "a)", "b)"}},
        {"roman numbers, then a list from 5",
         header + markedItem(3, "i.", "r1") + markedItem(3, "ii.", "r2") + markedItem(4, "5.", "five")
             + markedItem(4, "6.", "six") + "\\pard\\plain After}",
         R"(BS BUL T"r1" LB BUL T"r2" LB BE BS BUL T"five" LB BUL T"six" LB BE T"After")",
         {"i.", "ii.", "5.", "6."}},
        {"letters with their bracket and stop",
         header + markedItem(5, "a)", "x") + markedItem(5, "b)", "y") + markedItem(6, "a.", "p") + "}",
         R"(BS BUL T"x" LB BUL T"y" LB BE BS BUL T"p" LB BE)",
         {"a)", "b)", "a."}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        FakeRichEditor ed;
        InsertAsRTF(ed, c.RTF);
        // Elements, shown markers and list pairing are all checked for each case.
        EXPECT_EQ(DumpElements(*ed.Context()), c.Dump);
        EXPECT_EQ(ShownMarkers(ed), c.Shown);
        EXPECT_TRUE(ListsArePaired(ed));
    }
}

// Formatting set in a group nested deeper than the reader makes groups for
// ends with that group.
TEST(RTFReader, FormattingOfGroupsNestedTooDeepEndsWithThem)
{
    // At one depth "bold" and "plain" stay separate runs, and at the other they merge; the check
    // below tells the two apart.
    for (const int depth : {600, 100'000}) {
        SCOPED_TRACE(depth);
        FakeRichEditor ed;
        // The bold group sits inside depth plain groups. "plain" follows it within them, and "
        // after" follows all of them.
        InsertAsRTF(ed, "{\\rtf1 " + QByteArray(depth, '{') + "{\\b\\fs200 bold}plain" + QByteArray(depth, '}')
                            + " after}");
        // Past twice the depth the reader makes groups for, the formatting
        // ends with the group at that depth.
        const TTextElement *bold = RunOf(ed, depth < 1000 ? "bold" : "boldplain");
        EXPECT_EQ(bold->Font.Style, TFontStyles(fsBold));
        // \fs200 counts half-points: 100 points.
        EXPECT_EQ(bold->Font.Size, 100.0f);
        const TTextElement *after = RunOf(ed, depth < 1000 ? "plain after" : " after");
        EXPECT_EQ(after->Font.Style, TFontStyles());
        // Once the nested groups close, the default formatting is back.
        EXPECT_EQ(after->Font.Size, ed.GetDefaultFontSize());
    }
}

// A picture the decoder takes for damaged is left out, and counted so that
// the reader's caller can say so.
TEST(RTFReader, DamagedPicturesAreLeftOutAndCounted)
{
    FakeRichEditor ed;
    // The first two pictures are the damaged ones. Only the last, a whole 2 x 2 PNG, is shown, and
    // the text around the left-out pictures joins into one run.
    InsertAsRTF(ed, "{\\rtf1 a{\\pict\\pngblip 89504e470d0a1a0a0000000d49484452}b{\\pict\\jpegblip ffd8ffe000}c"
                    "{\\pict\\pngblip " + PngHex(2, 2) + "}}");
    EXPECT_EQ(qx::test::FormatDump(ed), R"(T"abc" PIC2x2)");
    // Damaged pictures are counted apart from those left out for their size.
    EXPECT_EQ(ed.PicturesDamaged(), 2);
    EXPECT_EQ(ed.PicturesLeftOut(), 0);

    // The next read that finds none says so.
    InsertAsRTF(ed, QByteArray("{\\rtf1 d}"));
    EXPECT_EQ(ed.PicturesDamaged(), 0);
}

// The office suite wraps each link in a group of its own and follows it with
// a font word and a line end; the other word processor stars the result
// group. Whatever word follows, the link keeps its text and target and the
// word stays a word.
TEST(RTFReader, FieldsKeepTheirTextAndTargetWhateverFollowsThem)
{
    const QByteArray suiteField = "{\\field{\\*\\fldinst HYPERLINK \"https://example.org/x\" }"
                                  "{\\fldrslt {\\loch\\loch\\cf9\\ul\\ulc0\\loch\nmost}{}}}";
    const QByteArray starredField = "{\\field{\\*\\fldinst {\\f0 HYPERLINK \"https://example.org/x\"}}"
                                    "{\\*\\fldrslt{\\f0\\ul most}}}";
    const QByteArray header = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red0\\green0\\blue255;}"
                              "\\pard\\plain {\\loch Go to the }";
    // Two field forms, four words after the field, two line ends, grouped or not: 32 documents in
    // all.
    for (const QByteArray &field : {suiteField, starredField}) {
        for (const char *word : {"\\loch", "\\hich\\af3", "\\dbch\\af31505", "\\b"}) {
            for (const char *lineEnd : {"\n", "\r\n"}) {
                for (const bool grouped : {true, false}) {
                    const QByteArray after = word + QByteArray(lineEnd) + " each day.";
                    // When grouped, the field and the text after it sit in one more group.
                    const QByteArray rtf = header + (grouped ? "{" + field + after + "}" : field + after) + "\\par}";
                    SCOPED_TRACE(rtf.toStdString());
                    FakeRichEditor ed;
                    InsertAsRTF(ed, rtf);
                    // The closing \par shows as CR LF in the plain text.
                    EXPECT_EQ(ed.ContentAsPlainText(), "Go to the most each day.\r\n");
                    EXPECT_EQ(RunOf(ed, "most")->URL, "https://example.org/x");
                    EXPECT_TRUE(RunOf(ed, "most")->Font.Style.testFlag(fsUnderline));
                    const TTextElement *rest = RunOf(ed, " each day.");
                    EXPECT_EQ(rest->URL, QString());
                    // Only \b changes the style of the text after the field; the other words leave
                    // it as it was.
                    EXPECT_EQ(rest->Font.Style.testFlag(fsBold), QByteArray(word) == "\\b");
                }
            }
        }
    }
}

// An inline font table may leave out the ";" after its last entry.
TEST(RTFReader, InlineFontTablesWithoutTheirLastSemicolon)
{
    // Each case picks a font by number from a table written without groups for its entries. A
    // missing final ";" must not join the name with what follows it.
    const struct {
        QByteArray RTF;
        QString Family;
    } cases[] = {
        {"{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica}\\f0\\fs24 text}", "Helvetica"},
        {"{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;\\f1\\fmodern Courier}\\f1 text}", "Courier"},
        {"{\\rtf1\\ansi{\\fonttbl\\f0\\fswiss Helvetica;\\f1\\fmodern Courier}\\f0 text}", "Helvetica"},
    };
    for (const auto &c : cases) {
        FakeRichEditor ed;
        InsertAsRTF(ed, c.RTF);
        EXPECT_EQ(RunOf(ed, "text")->Font.Family, c.Family) << c.RTF.toStdString();
    }
}

TEST(RTFReader, WriterOutputReadsBack)
{
    // Returns a setter of the font style, for use with DocBuilder::T.
    auto style = [](TFontStyles AStyle) { return [AStyle](TTextElement &E) { E.Font.Style = AStyle; }; };
    // Every element inside a list gets the same indent, 24.
    auto inList = [](TREElement &E) { E.Indent = 24; };
    FakeRichEditor source;
    source.SetColor(claWhite);
    DocBuilder b(source);
    b.T("Plain ").T("bold", style(fsBold)).T("italic", style(fsItalic)).T(" under", style(fsUnderline));
    b.T(" strike", style(fsStrikeOut)).T(QStringLiteral(" €uro ½")).LB();
    // A whole font at once: Courier New, 20 points, bold.
    b.T("Big", [](TTextElement &E) { E.Font = TFont{"Courier New", 20, fsBold}; });
    b.T("red", [](TTextElement &E) { E.TextColor = 0xFFFF0000u; });
    b.T("on yellow", [](TTextElement &E) { E.Color = 0xFFFFFF00u; }).T("x");
    b.T("2", [](TTextElement &E) { E.Baseline = tbSuperScript; }).T("y");
    b.T("i", [](TTextElement &E) { E.Baseline = tbSubscript; }).LB();
    b.T("centred", [](TTextElement &E) { E.Alignment = taCenter; }).LB();
    b.T("right", [](TTextElement &E) {
        E.Alignment = taRightJustify;
        // A right-aligned paragraph with indent 10.
        E.Indent = 10;
    });
    b.LB();
    b.T("a link", [](TTextElement &E) { E.URL = "http://example.com/"; }).T(" after").LB();
    // A 4 x 3 picture, a tab and text in one paragraph.
    b.Pic(4, 3).Tab().T("tab").LB();
    b.T("Intro").LB().BS();
    inList(*b.Last());
    for (int item = 0; item < 2; ++item) {
        b.Bullet(btNumber);
        inList(*b.Last());
        // Number markers carry their place in the list, 0 and 1.
        ElementAs<TBulletElement>(b.Last())->Index = item;
        b.T(item == 0 ? "one" : "two");
        inList(*b.Last());
        b.LB();
        inList(*b.Last());
    }
    b.BE().T("end").LB().BS();
    inList(*b.Last());
    for (int item = 0; item < 2; ++item) {
        b.Bullet(btStar);
        inList(*b.Last());
        b.T("star");
        inList(*b.Last());
        b.LB();
        inList(*b.Last());
    }
    b.BE().T("last");

    FakeRichEditor target;
    target.SetColor(claWhite);
    // toLatin1 turns the written RTF into bytes. "€" lies outside Latin-1, so the match expected
    // below needs the writer to escape it.
    InsertAsRTF(target, ContentAsRTF(source).toLatin1());

    // Each element with what the writer carries; link text keeps its target
    // but shows in the link format. The writer's closing \par adds a line
    // break.
    auto describe = [](const TQxRichEditorBase &AEditor) {
        QStringList out;
        for (int i = 0; i < AEditor.ElementCount(); ++i) {
            const TREElement *e = AEditor.GetElement(i);
            QString d = qx::test::DumpElement(*e);
            if (const auto *run = ElementAs<TTextElement>(e)) {
                if (!run->URL.isEmpty())
                    d += " link " + run->URL;
                else
                    d += QStringLiteral(" %1 %2 style%3 colour%4 back%5 align%6 indent%7 base%8")
                             .arg(run->Font.Family)
                             .arg(run->Font.Size)
                             .arg(int(run->Font.Style), 0, 16)
                             .arg(run->TextColor, 0, 16)
                             .arg(run->Color, 0, 16)
                             .arg(run->Alignment)
                             .arg(run->Indent)
                             .arg(run->Baseline);
            } else if (const auto *picture = ElementAs<TPictureElement>(e)) {
                // Pictures compare by their size and the colour of their top-left pixel.
                d += QStringLiteral(" %1x%2 %3")
                         .arg(picture->PictureWidth())
                         .arg(picture->PictureHeight())
                         .arg(picture->Picture().pixel(0, 0), 0, 16);
            } else if (const auto *marker = ElementAs<TBulletElement>(e)) {
                // Markers compare by their type number.
                d += QStringLiteral(" type%1").arg(marker->Type);
            }
            out << d;
        }
        return out;
    };
    QStringList expected = describe(source);
    expected << "LB";
    EXPECT_EQ(describe(target), expected);
    EXPECT_TRUE(ListsArePaired(target));
}

TEST(RTFReader, PasteInTheMiddleKeepsItsPlaceAndIsOneUndoStep)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("Hello world").LB().T("end");
    // The caret goes after the 6 characters of "Hello ", inside the first run.
    ed.Caret()->Element = ed.FirstElement();
    ed.Caret()->SetCharIndex(6);
    // The dump marks the caret with "|".
    QString before = DumpDocument(ed);
    // Undo pushes so far, so that the paste's own can be counted.
    const int pushes = ed.UndoPushes;

    InsertAsRTF(ed, "{\\rtf1 {\\b big} {\\pict\\pngblip " + PngHex(2, 2) + "}\\par{\\listtext 1.\\tab}item\\par"
                    "\\pard tail}");
    // The inserted content splits "Hello world" at the caret. "\pard" ends the list so that "tail"
    // follows it, and the caret ends after "tail", before "world".
    EXPECT_EQ(DumpDocument(ed), R"(T"Hello " T"big" T" " PIC LB BS BUL T"item" LB BE T"tail|" T"world" LB T"end")");
    // The whole read is one undo step.
    EXPECT_EQ(ed.UndoPushes, pushes + 1);
    EXPECT_TRUE(ListsArePaired(ed));

    // Typing after the paste is a step of its own.
    ed.InsertChar(u'!');
    ed.Undo();
    EXPECT_EQ(DumpElements(*ed.Context()), R"(T"Hello " T"big" T" " PIC LB BS BUL T"item" LB BE T"tail" T"world" LB T"end")");
    ed.Undo();
    // The second Undo takes the whole paste away.
    EXPECT_EQ(DumpElements(*ed.Context()), R"(T"Hello world" LB T"end")");
    // Without its caret mark, the dump from before the paste equals the restored document.
    EXPECT_EQ(before.remove(u'|'), DumpElements(*ed.Context()));
}

TEST(RTFReader, AWholeFileIsOneUpdateAndOneSnapshot)
{
    FakeRichEditor ed;
    QByteArray rtf = "{\\rtf1 ";
    // 2000 paragraphs of "line ", "bold" and a line break: 3 × 2000 = 6000 elements.
    for (int i = 0; i < 2000; ++i)
        rtf += "line \\b bold\\b0\\par ";
    InsertAsRTF(ed, rtf + "}");
    EXPECT_EQ(ed.ElementCount(), 6000);
    // The whole file is one undo snapshot.
    EXPECT_EQ(ed.UndoPushes, 1);
    // The scroll range (and with it the layout) is updated once, at the end.
    EXPECT_GE(ed.ScrollRanges.size(), 1u);
    EXPECT_LE(ed.ScrollRanges.size(), 2u);
    // Update nesting is back to 0 when the read returns.
    EXPECT_EQ(ed.UpdateCount(), 0);
    // Reading does not change the editor's default formatting.
    EXPECT_FALSE(ed.DefaultChanged());

    // A refused modification inserts nothing.
    FakeRichEditor locked;
    // The editor refuses changes, so the read must leave it empty and push no undo step.
    locked.AllowModify = false;
    InsertAsRTF(locked, rtf + "}");
    EXPECT_TRUE(locked.IsEmpty());
    EXPECT_EQ(locked.UndoPushes, 0);
}

TEST(RTFReader, TablesNamedAfterTheTextTheyFormatAreReadFirst)
{
    // The colour, the font and a list come before the tables that define
    // them: what was made from the first reading is dropped, not doubled.
    FakeRichEditor ed;
    DocBuilder(ed).T("Hello world");
    ed.Caret()->Element = ed.FirstElement();
    ed.Caret()->SetCharIndex(6);
    const int pushes = ed.UndoPushes;
    InsertAsRTF(ed, QByteArray("{\\rtf1 \\cf1\\f1 red\\par{\\listtext 1.\\tab}item\\par\\pard tail"
                    "{\\colortbl;\\red255\\green0\\blue0;}{\\fonttbl{\\f1 Courier;}}}"));
    // Each of "red", the list and "tail" appears once; nothing read before the tables is left in
    // twice.
    EXPECT_EQ(DumpDocument(ed), R"(T"Hello " T"red" LB BS BUL T"item" LB BE T"tail|" T"world")");
    EXPECT_TRUE(ListsArePaired(ed));
    EXPECT_EQ(ed.UndoPushes, pushes + 1);
    // Each run, the list item's included, gets entry 1's red and \f1's family.
    for (const QString text : {"red", "item", "tail"}) {
        EXPECT_EQ(RunOf(ed, text)->TextColor, 0xFFFF0000u) << text.toStdString();
        EXPECT_EQ(RunOf(ed, text)->Font.Family, "Courier") << text.toStdString();
    }
}

// Each "{}" makes an object for the empty group and another for the rtf1 piece after it.
// MaxRtfObjects / 2 + 1 of them therefore make more objects than the reader takes, and qx::Error
// is raised.
TEST(RTFReader, AReadThatRaisesLeavesTheDocumentAsItWas)
{
    // Text and a list come first, then more groups than the reader takes.
    const QByteArray rtf = "{\\rtf1 {\\b bold}\\par{\\listtext 1.\\tab}item\\par\\pard "
                           + QByteArray("{}").repeated(int(qx::limits::MaxRtfObjects / 2) + 1) + "}";
    // Read at the caret, and pasted over a selection, which stays.
    for (const bool paste : {false, true}) {
        SCOPED_TRACE(paste ? "pasted over a selection" : "read at the caret");
        FakeRichEditor ed;
        // The selection covers characters 6 to 11, "world".
        DocBuilder(ed).T("Hello world").SelFrom(6).SelTo(11).LB().T("end");
        ed.Caret()->Element = ed.FirstElement();
        ed.Caret()->SetCharIndex(6);
        // The read at the caret runs with no selection.
        if (!paste)
            ed.ClearSelection();
        auto clip = std::make_unique<FakeClipBoard>();
        // The RTF goes on the clipboard for the paste case.
        clip->SetData(cfRTF, rtf);
        ed.SetClipBoard(std::move(clip));
        const QString before = DumpDocument(ed);
        const int pushes = ed.UndoPushes;
        if (paste)
            EXPECT_THROW(ed.PasteFromClipboard(), qx::Error);
        else
            EXPECT_THROW(InsertAsRTF(ed, rtf), qx::Error);
        // Text, selection and caret, as dumped, are as before. No undo step, open update or
        // modified flag is left behind.
        EXPECT_EQ(DumpDocument(ed), before);
        EXPECT_EQ(ed.UndoPushes, pushes);
        EXPECT_EQ(ed.UpdateCount(), 0);
        EXPECT_FALSE(ed.Modified());
    }
}

TEST(RTFReader, ClipboardCopiesAndPastesRTF)
{
    FakeRichEditor from;
    auto clip = std::make_unique<FakeClipBoard>();
    FakeClipBoard *clipboard = clip.get();
    from.SetClipBoard(std::move(clip));
    DocBuilder(from).T("Hello ").T("world", [](TTextElement &E) { E.Font.Style = fsBold; });
    // Characters 2 to 7 of "Hello world", "llo wor", span the plain and the bold run.
    from.SelectText(2, 7);
    from.CopyToClipboard();
    ASSERT_TRUE(clipboard->HasFormat(cfRTF));

    // Another program's clipboard: RTF and text only.
    FakeRichEditor to;
    auto other = std::make_unique<FakeClipBoard>();
    // A NUL byte after the RTF must not become text.
    other->SetData(cfRTF, clipboard->GetData(cfRTF) + '\0');
    other->SetData(cfText, "llo wor");
    to.SetClipBoard(std::move(other));
    to.PasteFromClipboard();
    // With both formats offered, the RTF is read: "wor" stays bold, and its closing paragraph
    // gives a line break.
    EXPECT_EQ(DumpElements(*to.Context()), R"(T"llo " T"wor" LB)");
    EXPECT_EQ(RunOf(to, "wor")->Font.Style, TFontStyles(fsBold));

    // The editor's own member reads RTF text in the ANSI code page.
    FakeRichEditor member;
    // The QString member turns its text into bytes in the ANSI code page, so "€" and \'80 both
    // read as the euro sign.
    member.InsertAsRTF(QStringLiteral("{\\rtf1 \u20ACuro \\'80}"));
    EXPECT_EQ(DumpElements(*member.Context()), QStringLiteral("T\"€uro €\""));
}

// A picture's scale applies to both sides, whether "{\*\picprop ...}"
// stands between "\pict" and its words or not: the document, its HTML and
// its RTF keep 47 % of the 400 x 250 goal.
TEST(RTFReader, ScaledPicturesKeepTheirProportions)
{
    const QByteArray words = "\\picscalex47\\picscaley47\\piccropl0\\picw10583\\pich6615\\picwgoal6000\\pichgoal3750"
                             "\\pngblip\r\n";
    // The same words, with and without a \*\picprop group between \pict and them.
    for (const QByteArray &picture :
         {"{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn shapeType}{\\sv 75}}}" + words + PngHex(8, 5) + "}}",
          "{\\pict" + words + PngHex(8, 5) + "}"}) {
        SCOPED_TRACE(picture.left(40).toStdString());
        FakeRichEditor ed;
        InsertAsRTF(ed, "{\\rtf1 before " + picture + " after}");
        // The goal of 6000 x 3750 twips is 400 x 250 pixels; at 47 % that is 188 x 117.5, shown as
        // 188 x 118.
        EXPECT_EQ(qx::test::FormatDump(ed), R"(T"before " PIC188x118 T" after")");
        // The name callback keeps each picture's name; only the size attributes are checked.
        const QString html = ContentAsHTML(ed, QString(), [](const QString &AName, const QByteArray &) { return AName; });
        EXPECT_TRUE(html.contains(R"(width="188" height="118")")) << html.toStdString();
    }
}

// Numbers at the ends of the 32-bit range are taken for what they say, with
// no arithmetic overflowing on the way (the sanitizer build checks).
// The office suite writes a picture as a shape whose picture is its "pib"
// property, sized by the shape's rectangle; the shape's other properties are
// no text, its fill picture is not shown again, and the stand-in another
// word processor puts after a shape it has drawn is not a second picture.
TEST(RTFReader, PictureShapesShowTheirPictureOnce)
{
    // The shape's picture, an 8 x 4 PNG in its pib property.
    const QByteArray pib = "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip\\picw8\\pich4\n" + PngHex(8, 4) + "}}}";
    // The shape's other properties: its type, a 3 x 3 fill picture and a name, none of which may
    // show.
    const QByteArray properties = "{\\sp{\\sn shapeType}{\\sv 75}}" + pib
                                  + "{\\sp{\\sn fillBlip}{\\sv {\\pict\\pngblip\n" + PngHex(3, 3)
                                  + "}}}{\\sp{\\sn wzName}{\\sv Image1}}";
    // The shape rectangles are in twips. 1800 x 900 (from -901 to -1 is also 900) is 120 x 60
    // pixels, and 3600 x 2250 is 240 x 150. Without pib, the \shprslt picture shows at its goal of
    // 300 x 150, i.e. 20 x 10.
    const struct {
        const char *Name;
        QByteArray Shape;
        QString Dump;
    } cases[] = {
        {"in a shape field, sized by the rectangle",
         "{\\field{\\*\\fldinst SHAPE }{\\fldrslt{\\shp{\\*\\shpinst\\shpleft0\\shptop-901\\shpright1800\\shpbottom-1"
             + properties + "}}}}",
         "T\"before \" PIC120x60 T\" after\""},
        // The picture's goal and scale say how it fills the shape.
        {"the shape's size, not the picture's goal and scale",
         "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright3600\\shpbottom2250{\\sp{\\sn pib}{\\sv {\\pict"
         "\\picscalex45\\picscaley45\\picw6350\\pich3969\\picwgoal3600\\pichgoal2250\\pngblip\n" + PngHex(8, 4)
             + "}}}}}",
         "T\"before \" PIC240x150 T\" after\""},
        {"with a stand-in",
         "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright1800\\shpbottom900" + properties
             + "}{\\shprslt{\\pict\\pngblip\n" + PngHex(8, 4) + "}}}",
         "T\"before \" PIC120x60 T\" after\""},
        {"no picture: the stand-in", "{\\shp{\\*\\shpinst{\\sp{\\sn shapeType}{\\sv 20}}}{\\shprslt{\\pict\\pngblip"
                                         "\\picwgoal300\\pichgoal150\n" + PngHex(8, 4) + "}}}",
         "T\"before \" PIC20x10 T\" after\""},
    };
    for (const auto &c : cases) {
        FakeRichEditor ed;
        InsertAsRTF(ed, "{\\rtf1 before " + c.Shape + " after}");
        EXPECT_EQ(qx::test::FormatDump(ed), c.Dump) << c.Name;
    }
}

TEST(RTFReader, NumbersAtTheEndsOfTheirRangeAreClamped)
{
    const struct {
        const char *Name;
        QByteArray RTF;
        QString Dump;
    } cases[] = {
        {"raised and lowered by the extremes", "{\\rtf1 {\\dn-2147483648 a}{\\up-2147483648 b}{\\dn2147483647 c}"
         "{\\up2147483647 d}}", R"(T"a"{^} T"bc"{_} T"d"{^})"},
        {"indents", "{\\rtf1 {\\li2147483647 a\\par}{\\li-2147483648 b}}", R"(T"a"{in2112} LB T"b")"},
        {"sizes", "{\\rtf1 {\\fs-2147483648 a}{\\fs2147483647 b}{\\dbch\\afs2147483647 \\u28450?}"
         "{\\dbch\\afs-2147483648 \\u23383?}}", R"(T"a" T"b漢"{1638pt} T"字")"},
    };
    for (const auto &c : cases) {
        FakeRichEditor ed;
        InsertAsRTF(ed, c.RTF);
        EXPECT_EQ(qx::test::FormatDump(ed), c.Dump) << c.Name;
    }
}

// \u words carry UTF-16 code units one at a time (negative above 32767); a
// pair makes one character, and a half without its other is no character.
TEST(RTFReader, UnicodeWordsPairUpAndLoneSurrogatesBecomeReplacementCharacters)
{
    const QString grin = QStringLiteral("\U0001F600");
    // Halves pair only when they are next to each other in the same formatting. A high followed by
    // another high, and halves split by a group, each become U+FFFD.
    const struct {
        const char *Name;
        QByteArray RTF;
        QString Text;
    } cases[] = {
        {"pair with fallbacks", "{\\rtf1 a\\u-10179?\\u-8704?b}", QLatin1Char('a') + grin + QLatin1Char('b')},
        {"pair as positive units", "{\\rtf1 \\u55357?\\u56832?}", grin},
        {"lone high", "{\\rtf1 a\\u-10240?b}", QStringLiteral("a\uFFFDb")},
        {"lone low", "{\\rtf1 \\u-8704?b}", QStringLiteral("\uFFFDb")},
        {"high at the end", "{\\rtf1 a\\u-10240?}", QStringLiteral("a\uFFFD")},
        {"two highs, then a low", "{\\rtf1 \\u-10179?\\u-10179?\\u-8704?}", QStringLiteral("\uFFFD") + grin},
        {"halves in other formats", "{\\rtf1 \\u-10179?{\\b \\u-8704?}}", QStringLiteral("\uFFFD\uFFFD")},
        {"a word of lone highs", "{\\rtf1 " + QByteArray("\\u-10240?").repeated(3) + "}", QString(3, QChar(0xFFFD))},
    };
    for (const auto &c : cases) {
        FakeRichEditor ed;
        InsertAsRTF(ed, c.RTF);
        QString text;
        // Text from all runs, so a character split across runs would show.
        for (int i = 0; i < ed.ElementCount(); ++i)
            if (const auto *run = ElementAs<TTextElement>(ed.GetElement(i)))
                text += run->Text;
        EXPECT_EQ(text, c.Text) << c.Name;
    }
}

TEST(RTFReader, HostileInputEndsWithSoundContent)
{
    QByteArray lyingMetafile;
    {
        // An 18-byte zero header, then one record whose size claims 0x7FFFFFFF words with the
        // META_STRETCHDIB function, and nothing after it.
        QByteArray wmf(18, '\0');
        char record[6];
        qToLittleEndian<quint32>(0x7FFFFFFF, record);
        qToLittleEndian<quint16>(0x0F43, record + 4);
        wmf.append(record, 6);
        lyingMetafile = wmf.toHex();
    }
    const struct {
        const char *Name;
        QByteArray RTF;
        QString Dump;
    } cases[] = {
        {"100,000 nested groups", "{\\rtf1 a" + QByteArray(100'000, '{') + "x" + QByteArray(100'000, '}') + "b}",
         R"(T"axb")"},
        {"100,000 unclosed groups", "{\\rtf1 a" + QByteArray(100'000, '{') + "x", R"(T"ax")"},
        {"binary size beyond the input", "{\\rtf1 a{\\pict\\pngblip\\bin2147483647 xx}b}", R"(T"a")"},
        {"binary size past 32 bits", "{\\rtf1 a{\\pict\\pngblip\\bin99999999999999999999 xx}b}", R"(T"a")"},
        {"negative binary size", "{\\rtf1 a{\\pict\\bin-1 x}b}", R"(T"ax")"},
        {"truncated file", "{\\rtf1 {\\b bold {\\i it", R"(T"bold " T"it")"},
        {"picture data odd and not hexadecimal", "{\\rtf1 a{\\pict\\pngblip 89504zz7}b}", R"(T"ab")"},
        {"metafile whose record size lies", "{\\rtf1 a{\\pict\\wmetafile8 " + lyingMetafile + "}b}", R"(T"ab")"},
        {"60,000 x 60,000 picture goal", "{\\rtf1 {\\pict\\pngblip\\picwgoal900000\\pichgoal900000 " + PngHex(3, 3) + "}}",
         "PIC"},
        {"list marker never closed", "{\\rtf1 {\\listtext 1.\\tab", "BS BUL BE"},
        {"huge numbers", "{\\rtf1 \\fs99999999999\\li-99999999999\\cf99999999999\\u99999999999?x}", QStringLiteral("T\"\uFFFFx\"")},
        {"huge fallback count", "{\\rtf1 \\uc2147483647\\u65 abc\\par d}", R"(T"A" LB T"d")"},
        {"nothing but a brace", "}", ""},
        {"empty", "", ""},
    };
    for (const auto &c : cases) {
        FakeRichEditor ed;
        // No case may raise, whatever its input.
        ASSERT_NO_THROW(InsertAsRTF(ed, c.RTF)) << c.Name;
        EXPECT_EQ(DumpElements(*ed.Context()), c.Dump) << c.Name;
        EXPECT_TRUE(ListsArePaired(ed)) << c.Name;
        for (int i = 0; i < ed.ElementCount(); ++i) {
            if (const auto *picture = ElementAs<TPictureElement>(ed.GetElement(i))) {
                // Every picture stays within the pixel budget, every size within the largest font
                // size, and every indent at 0 or more.
                EXPECT_LE(qint64(picture->PictureWidth()) * picture->PictureHeight(), qx::limits::MaxPicturePixels);
            }
            EXPECT_LE(ed.GetElement(i)->Font.Size, float(qx::limits::MaxFontSize));
            EXPECT_GE(ed.GetElement(i)->Indent, 0);
        }
    }
}

// A picture is decoded once however often the text shows it, whatever words
// go with it; one too large to take in is left out each time it is shown,
// and counted, and the rest reads.
TEST(RTFReader, APictureShownOftenIsOneBitmapAndOnesTooLargeAreCounted)
{
    const QByteArray small = PngHex(3, 2, 0xFF00A000u);
    // A 2 x 2 PNG whose header declares 60000 x 60000, too many pixels to take in.
    const QByteArray huge = qx::test::DeclarePngSize(QByteArray::fromHex(PngHex(2, 2)), 1, 60000, 60000).toHex();
    // The small picture appears twice, with different words; the huge one appears three times,
    // once with a scale.
    const QByteArray rtf = "{\\rtf1 a{\\pict\\pngblip " + small + "}b{\\pict\\pngblip\\picwgoal300\\pichgoal150 " + small
                           + "}{\\pict\\pngblip " + huge + "}{\\pict\\pngblip\\picscalex50 " + huge + "}c{\\pict\\pngblip "
                           + huge + "}}";
    FakeRichEditor ed;
    InsertAsRTF(ed, rtf);
    EXPECT_EQ(DumpElements(*ed.Context()), R"(T"a" PIC T"b" PIC T"c")");
    // Elements 1 and 3, the two showings of the small picture, share one decoded image, as their
    // equal cache keys show.
    EXPECT_EQ(ElementAs<TPictureElement>(ed.GetElement(1))->Picture().cacheKey(),
              ElementAs<TPictureElement>(ed.GetElement(3))->Picture().cacheKey());
    // Each of the three huge showings counts as left out.
    EXPECT_EQ(ed.PicturesLeftOut(), 3);

    InsertAsRTF(ed, QByteArray("{\\rtf1 more}"));
    // The count covers the latest read only.
    EXPECT_EQ(ed.PicturesLeftOut(), 0);
}
