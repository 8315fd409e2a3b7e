// Parsing of the mini-HTML markup: character references, tags, attributes
// and the flat item list they produce.
#include "PictureFiles.h"

#include "pdf/minihtml/PDFGraphicsLibHTMLEngine.h"
#include "richtext/model/BitmapContainer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qx::pdf;

namespace {

// One item as a short text: "text" runs with their non-default attributes
// in brackets, "|" for a line break, "-- color" for a rule, "[img WxH]".
QString Describe(const TQxPDFGraphicsLibHTMLLine &AItem)
{
    // Images are described before anything else, so an image item never shows its font attributes;
    // the "a" number is the raw alignment value, which the picture cases show as 0 for center, 1
    // for the default and 2 for right.
    if (AItem.FHasImage)
        return QStringLiteral("[img %1x%2 a%3]").arg(AItem.FBitmapWidth).arg(AItem.FBitmapHeight).arg(int(AItem.FTextAlign));
    // A rule is a break item with FIsLine set; its colour is printed as eight hexadecimal ARGB
    // digits, so "<hr>" with no colour reads "-- ff000000".
    if (AItem.FLineBreak)
        return AItem.FIsLine ? QStringLiteral("-- %1").arg(AItem.FLineColor, 8, 16, QChar(u'0')) : QStringLiteral("|");
    // Attributes are gathered in a fixed order (b, i, u, s, color, bg, size, face, url, sub, sup,
    // align, offset, bullet), and every expected string in the tests depends on that order.
    QStringList attributes;
    if (AItem.FFontStyle & fsBold)
        attributes << QStringLiteral("b");
    if (AItem.FFontStyle & fsItalic)
        attributes << QStringLiteral("i");
    if (AItem.FFontStyle & fsUnderline)
        attributes << QStringLiteral("u");
    if (AItem.FFontStyle & fsStrikeOut)
        attributes << QStringLiteral("s");
    // Values at their default are left out: opaque black text, background 0, size -1, an empty
    // face, leading alignment and offset 0, so a plain run reads as its text alone.
    if (AItem.FTextColor != 0xFF000000)
        attributes << QStringLiteral("color %1").arg(AItem.FTextColor, 8, 16, QChar(u'0'));
    if (AItem.FBackgroundColor != 0)
        attributes << QStringLiteral("bg %1").arg(AItem.FBackgroundColor, 8, 16, QChar(u'0'));
    if (AItem.FFontSize != -1)
        attributes << QStringLiteral("size %1").arg(AItem.FFontSize);
    if (!AItem.FFontName.isEmpty())
        attributes << QStringLiteral("face %1").arg(AItem.FFontName);
    if (AItem.IsUrl())
        attributes << QStringLiteral("url %1").arg(AItem.FURL);
    if (AItem.FSubscript)
        attributes << QStringLiteral("sub");
    if (AItem.FSuperscript)
        attributes << QStringLiteral("sup");
    if (AItem.FTextAlign != gtaLeading)
        attributes << QStringLiteral("align %1").arg(int(AItem.FTextAlign));
    if (AItem.FOffset != 0)
        attributes << QStringLiteral("offset %1").arg(AItem.FOffset);
    if (AItem.FBullet)
        attributes << QStringLiteral("bullet");
    // A run without attributes is just its text, e.g. "y"; otherwise the text is followed by the
    // list in brackets, e.g. "x (u, s)".
    return attributes.isEmpty() ? AItem.FText
                                : QStringLiteral("%1 (%2)").arg(AItem.FText, attributes.join(QStringLiteral(", ")));
}

// Flattens the engine's item list into descriptions; with no container, an image source that only
// the container could supply gives no item, as the pictures test shows.
QStringList Parse(const QString &AHTML, TQxBitmapContainer *AContainer = nullptr)
{
    QStringList described;
    for (const auto &item : TQxPDFGraphicsLibHTMLEngine::ParseHTML(AHTML, AContainer))
        described << Describe(*item);
    return described;
}

struct MarkupCase {
    const char16_t *html;
    QStringList items;
};

TEST(MiniHTMLParse, ItemsOfMarkup)
{
    // The expectations show, among others: "&AMP;" is decoded but "&NBSP;" and "&QUOT;" are not,
    // and "&euro" without ";" stays; size "3" gives 12 and "2" gives 10, while unquoted size=3 and
    // x="3a" give nothing; a link gets underline and blue ff0000ff; "<li>" adds a bullet prefix
    // and two breaks; and the content of "<z>" is dropped.
    const MarkupCase cases[] = {
        // Character references, each decoded once.
        {u"&amp;amp;|&AMP;|&permil;&copy;&dollar;", {u"&amp;|&|\u2030\u00A9$"_qs}},
        {u"a&nbsp;b &NBSP; &lt;b&gt;x", {u"a b &NBSP; <b>x"_qs}},
        {u"&amp;lt;b&amp;gt;x", {u"&lt;b&gt;x"_qs}},
        {u"&amp;amp;amp;sect;&amp;QUOT;|&am&amp;p;|&euro", {u"&amp;amp;sect;&QUOT;|&am&p;|&euro"_qs}},
        // Attribute names count only outside quoted values; values are decoded.
        {u"<a href=\"a&amp;b&quot;c\">x", {u"x (u, color ff0000ff, url a&b\"c)"_qs}},
        {u"<font face=\"Noto Color Emoji\" size=\"3\" color=\"#FF0000\">x",
         {u"x (color ffff0000, size 12, face Noto Color Emoji)"_qs}},
        {u"<font face=\"Bullet &amp; Size=&quot;9&quot;\" size=\"2\">x", {u"x (size 10, face Bullet & Size=\"9\")"_qs}},
        // A letter whose capital is longer ("\u00DF" is "SS") shifts no value.
        {u"<a title=\"\u00DF\u00DF\" href=\"http://x/\">x", {u"x (u, color ff0000ff, url http://x/)"_qs}},
        {u"<font title=\"\u00DF\u00DF\" face=\"Arial\">x", {u"x (face Arial)"_qs}},
        // Attributes apply to the next run only.
        {u"<b>one<i>two</b></i>", {u"one (b)"_qs, u"two (i)"_qs}},
        {u"<u><s>x</s>y</u>z", {u"x (u, s)"_qs, u"y"_qs, u"z"_qs}},
        {u"<sub>2</sub><sup>3</sup>", {u"2 (sub)"_qs, u"3 (sup)"_qs}},
        {u"<font size=\"3\">a</font><font size=\"24\">b</font><font size=3>c</font>",
         {u"a (size 12)"_qs, u"b (size 24)"_qs, u"c"_qs}},
        {u"<font face=\"DejaVu Sans\" color=\"#ff0000\" bgcolor=\"#0F0\" align=\"center\" indent=\"20\" bullet>x",
         {u"x (color ffff0000, bg ff00ff00, face DejaVu Sans, align 0, offset 20, bullet)"_qs}},
        {u"<font color=\"red\">a</font><font color=\"nosuchcolor\">b", {u"a (color ffff0000)"_qs, u"b"_qs}},
        {u"<p bgcolor=\"\">a</p><font bgcolor=\"\">b", {u"a (bg ff000000)"_qs, u"|"_qs, u"b"_qs}},
        {u"<p align=\"right\" indent=\"0x10\">a", {u"a (align 2, offset 16)"_qs}},
        {u"<ind x=\"30\">a<ind x=\"3a\">b", {u"a (offset 30)"_qs, u"b"_qs}},
        // Breaks, rules and the ends of steps.
        {u"a<br>b", {u"a"_qs, u"|"_qs, u"b"_qs}},
        {u"a\r\nb", {u"a"_qs, u"|"_qs, u"b"_qs}},
        {u"x<", {u"x"_qs}},
        {u"x<y", {u"x"_qs}},
        {u"<hr color=\"#FF0000\"><hr>", {u"-- ffff0000"_qs, u"-- ff000000"_qs}},
        {u"<li type=\"circle\">Item</li>", {u"\u2022 Item"_qs, u"|"_qs, u"|"_qs}},
        {u"<ul><li type=\"tick\">a</li><li>b</li></ul>", {u"\u2713 a"_qs, u"|"_qs, u"|"_qs, u"- b"_qs, u"|"_qs, u"|"_qs}},
        {u"<a href=\"x\">link</a> rest", {u"link (u, color ff0000ff, url x)"_qs, u" rest"_qs}},
        {u"<A HREF=\"Http://X\">L", {u"L (u, color ff0000ff, url Http://X)"_qs}},
        {u"<z>hidden</z>shown", {u"shown"_qs}},
        {u"<#abc>", {u"#abc"_qs}},
        // Unknown or broken tags are skipped.
        {u"<body><h1>t</h1><q>u</x></b x>v", {u"t"_qs, u"u"_qs, u"v"_qs}},
        {u"<b", {}},
        {u"</>x", {u"x"_qs}},
        {u"", {}},
    };
    // The whole list is compared, so a missing or extra break fails the case; the input is
    // streamed so the failing case can be identified.
    for (const auto &c : cases)
        EXPECT_EQ(Parse(QString::fromUtf16(c.html)), c.items) << QString::fromUtf16(c.html).toStdString();
}

// Whatever a document holds comes back as typed once a producer escapes it.
TEST(MiniHTMLParse, EscapedTextComesBackAsTyped)
{
    // Each text holds something that markup would interpret: "&", "<", ">", quotes, text that
    // looks like a reference, and the "<#" marker.
    const QString texts[] = {u"AT&T"_qs, u"&amp;"_qs, u"&nbsp;"_qs, u"a<b"_qs, u"x>y <z>"_qs, u"\"q\" &lt;"_qs,
                             u"&AMP;amp;"_qs, u"<#x>"_qs};
    for (const QString &text : texts) {
        EXPECT_EQ(Parse(EscapeHTMLText(text)), QStringList{text}) << text.toStdString();
        // The same text inside a quoted href must also come back unchanged, so escaping has to
        // protect quotes and references in attribute values as well.
        EXPECT_EQ(Parse(QStringLiteral("<a href=\"%1\">x</a>").arg(EscapeHTMLText(text))),
                  QStringList{u"x (u, color ff0000ff, url "_qs + text + u')'})
            << text.toStdString();
    }
}

TEST(MiniHTMLParse, PicturesFromContainerAndFile)
{
    // 200x50 has a 4:1 ratio, so width 100 alone gives height 25 (100*50/200), and height 10 alone
    // gives width 40.
    QImage picture(200, 50, QImage::Format_RGB32);
    picture.fill(Qt::red);
    TQxBitmapContainer container;
    // It is registered as "Pic" while the markup asks for "pic"; the cases expect the lookup to
    // match regardless of case.
    container.Add(QStringLiteral("Pic"), picture);

    // When both sizes are given they are used as they are (7x9, ignoring the ratio); a negative
    // width gives 0x0, not an error.
    const MarkupCase cases[] = {
        {u"<img src=\"pic\" width=\"100\">", {u"[img 100x25 a1]"_qs}},
        {u"<img src=\"pic\" height=\"10\" align=\"center\">", {u"[img 40x10 a0]"_qs}},
        {u"<img src=\"pic\" width=\"7\" height=\"9\">", {u"[img 7x9 a1]"_qs}},
        {u"<img src=\"pic\">", {u"[img 200x50 a1]"_qs}},
        {u"<img src=\"pic\" width=\"-1\">", {u"[img 0x0 a1]"_qs}},
        {u"<img src=\"missing\">x", {u"x"_qs}},
        {u"<b><img src=\"pic\" align=\"right\">x", {u"[img 200x50 a2]"_qs, u"x (b)"_qs}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Parse(QString::fromUtf16(c.html), &container), c.items) << QString::fromUtf16(c.html).toStdString();
    // The same markup without a container gives no item at all and no error.
    EXPECT_EQ(Parse(QStringLiteral("<img src=\"pic\" width=\"100\">")), QStringList());

    // The directory and everything in it are removed when the test ends.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("p.png"));
    ASSERT_TRUE(picture.save(file));
    EXPECT_EQ(Parse(QStringLiteral("<img src=\"file://%1\" height=\"5\">").arg(file)), QStringList{u"[img 20x5 a1]"_qs});

    // A file that exists but is no picture is an error, not an empty item.
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QFile out(broken);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("not a picture");
    out.close();
    // A readable file that fails to decode makes the whole parse throw.
    EXPECT_THROW(Parse(QStringLiteral("<img src=\"file://%1\">").arg(broken)), EQxPDFError);
    // So is one declaring more pixels than the budget, found from its header.
    const QString huge = dir.filePath(QStringLiteral("huge.png"));
    // The header declares 8100 x 8100 pixels, so the error must come from the size declared in the
    // header.
    ASSERT_TRUE(qx::pdf::test::WritePngDeclaring(huge, 8100, 8100));
    // try/catch rather than EXPECT_THROW, so that the message can be inspected; ADD_FAILURE
    // records a parse that returns normally.
    try {
        Parse(QStringLiteral("<img src=\"file://%1\">").arg(huge));
        ADD_FAILURE() << "no error";
    } catch (const EQxPDFError &e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("8100 x 8100 pixels"))) << e.Message().toStdString();
    }
}

TEST(MiniHTMLParse, Helpers)
{
    // Leading spaces are skipped, "$" and "0x" mark hexadecimal, trailing letters are ignored, no
    // digits give 0, and too many digits are clamped to 2147483647.
    const struct {
        const char *text;
        int value;
    } ints[] = {{"12", 12}, {"  -7", -7}, {"$1F", 31}, {"0x10", 16}, {"12px", 12}, {"px", 0}, {"", 0},
                {"99999999999999", 2147483647}};
    for (const auto &c : ints)
        EXPECT_EQ(HTMLAttributeToInt(QString::fromLatin1(c.text)), c.value) << c.text;

    // "#rgb" doubles each digit (a becomes aa), the eight-digit form ignores its last pair and
    // stays opaque, and names such as "Blue" are accepted.
    EXPECT_EQ(HTMLColorToAlphaColor(QStringLiteral("#1a2B3c")), 0xFF1A2B3Cu);
    EXPECT_EQ(HTMLColorToAlphaColor(QStringLiteral("#abc")), 0xFFAABBCCu);
    EXPECT_EQ(HTMLColorToAlphaColor(QStringLiteral("#1a2B3c99")), 0xFF1A2B3Cu);
    EXPECT_EQ(HTMLColorToAlphaColor(QStringLiteral("Blue")), 0xFF0000FFu);
    for (const char *bad : {"#", "#12", "#12345", "#zzzzzz"})
        EXPECT_THROW(HTMLColorToAlphaColor(QString::fromLatin1(bad)), EQxPDFError) << bad;
    // A malformed "#" colour inside markup makes the parse throw, while an unknown name such as
    // "nosuchcolor" only leaves the colour at its default.
    EXPECT_THROW(Parse(QStringLiteral("<font color=\"#xyz\">a")), EQxPDFError);

    // Only the first "<#...>" is unwrapped to its content; the later "<#d>" and ordinary tags are
    // left untouched.
    EXPECT_EQ(UnwrapHashMarker(QStringLiteral("a<#b>c<#d>")), QStringLiteral("a#bc<#d>"));
    EXPECT_EQ(UnwrapHashMarker(QStringLiteral("#a<b>")), QStringLiteral("#a<b>"));
    // The breaks table shows that CR, alone or followed by LF, gives one "<BR>", a lone LF is
    // dropped, and with false every break is simply removed.
    const struct {
        const char16_t *Text, *WithTags, *Without;
    } breaks[] = {
        {u"a\r\nb\nc\r", u"a<BR>bc<BR>", u"abc"},
        {u"", u"", u""},
        {u"plain", u"plain", u"plain"},
        {u"\n\r\r", u"<BR><BR>", u""},
        {u"\r\n\r\nx", u"<BR><BR>x", u"x"},
    };
    for (const auto &b : breaks) {
        EXPECT_EQ(LineBreaksToHTML(QString::fromUtf16(b.Text), true), QString::fromUtf16(b.WithTags));
        EXPECT_EQ(LineBreaksToHTML(QString::fromUtf16(b.Text), false), QString::fromUtf16(b.Without));
    }
}

// Markup is document text: whatever it holds, parsing ends and every step
// consumes input.
TEST(MiniHTMLParse, EveryStepConsumesInput)
{
    // Most fragments stop in the middle of a construct (open tags, open quotes, a bare "&"
    // reference, "<#"), so random joins produce many unterminated forms.
    const QString fragments[] = {u"<"_qs, u">"_qs, u"</"_qs, u"<b"_qs, u"&amp;"_qs, u"\""_qs, u"<li"_qs,
                                 u"<img src=\""_qs, u"x"_qs, u"</i"_qs, u"<ind x=\""_qs, u"\r"_qs, u"<#"_qs};
    // A fixed seed makes the 300 inputs the same on every run, so a failure can be reproduced.
    quint32 seed = 1;
    for (int round = 0; round < 300; ++round) {
        QString text;
        for (int i = 0; i < 12; ++i) {
            seed = seed * 1103515245u + 12345u;
            // The higher bits of the state choose the fragment, because the low bits of this kind
            // of generator repeat in short cycles.
            text += fragments[(seed >> 16) % std::size(fragments)];
        }
        // The input goes through the marker and break helpers first, and then ParseHTMLTags is
        // called one step at a time on what is left.
        QString rest = LineBreaksToHTML(UnwrapHashMarker(text), true);
        TQxPDFGraphicsLibHTMLLines items;
        while (!rest.isEmpty()) {
            const qsizetype before = rest.size();
            ParseHTMLTags(rest, items, nullptr);
            // Every step must shorten the rest; a step that consumed nothing would make this loop,
            // and any caller looping the same way, run forever, so ASSERT ends the test instead.
            ASSERT_LT(rest.size(), before) << text.toStdString();
        }
    }
}

} // namespace
