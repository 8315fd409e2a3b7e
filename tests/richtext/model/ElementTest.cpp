/*
 * Exercises the rich-text element classes through what they return: default values, size and
 * text-length queries, colour and font accessors, equality, attribute copying with Assign, picture
 * scaling, and creation by class name. Most tests run a table of inputs against expected outputs,
 * building elements on the stack or through CreateElementByClassName. The picture tests use
 * solidImage to get a bitmap of known size whose red pixels show whether a copy still shares data
 * with its source. The dump test relies on the support helper DumpElement, which writes a short
 * tag for each class.
 */
#include "richtext/model/BulletElement.h"
#include "richtext/model/ElementFactory.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/io/MemoState.h"
#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TableElement.h"
#include "richtext/model/TextElement.h"

#include "support/ElementDump.h"

#include <gtest/gtest.h>

#include <climits>

using namespace qx::richtext;

namespace {

// Builds a bitmap of the requested size filled with red, so tests know the natural picture size
// and can see whether pixel data is shared after a copy.
QImage solidImage(int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

TEST(Element, ConstructorDefaults)
{
    TTextElement run;
    EXPECT_EQ(run.CN(), QStringLiteral("TTextElement"));
    EXPECT_EQ(run.Color, 0u);
    // A fresh run has a background Color of 0 but a text colour with the alpha byte set, so the
    // two colours start out different.
    EXPECT_EQ(run.TextColor, 0xFF000000u);
    EXPECT_EQ(run.Alignment, taLeftJustify);
    EXPECT_FALSE(run.WriteAccess);
    EXPECT_EQ(run.Font, TFont());

    TLineElement rule;
    EXPECT_EQ(rule.CN(), QStringLiteral("TLineElement"));
    EXPECT_EQ(rule.Color, 0xFF000000u);
    EXPECT_EQ(rule.Width, 1);
    EXPECT_EQ(rule.Style, psSolid);
    // A horizontal rule also counts as a line break element, so any check for line breaks matches
    // rules too.
    EXPECT_TRUE(ElementIs<TLineBreakElement>(&rule));

    TBulletElement bullet;
    EXPECT_EQ(bullet.BulletFormat, QStringLiteral("%d."));
    EXPECT_EQ(bullet.Width, 12);
    EXPECT_EQ(bullet.Spacing, 0);
    // Before layout gives it a height, a bullet's size is its Width by a height of 0.
    EXPECT_EQ(bullet.Size(), QSize(12, 0));
}

TEST(Element, BaseQueriesAndDisplayText)
{
    TREElement base;
    EXPECT_EQ(base.TextLength(), 0);
    // The base element has no text yet its end index is 1, so a position exists after a non-text
    // element.
    EXPECT_EQ(base.IndexAtEnd(), 1);
    EXPECT_EQ(base.Size(), QSize(0, 0));
    EXPECT_EQ(base.DrawSize(), QSize(0, 0));

    TTextElement run;
    run.Text = QStringLiteral("Name");
    EXPECT_EQ(run.DisplayText(), QStringLiteral("Name"));
    EXPECT_EQ(run.TextLength(), 4);
    run.MergeRef = QStringLiteral("first");
    // With a MergeRef set, the shown text is wrapped in guillemets. TextLength grows from 4 to 6,
    // while IndexAtEnd still follows the 4 characters of Text.
    EXPECT_EQ(run.DisplayText(), QStringLiteral("\u00ABName\u00BB"));
    EXPECT_EQ(run.TextLength(), 6);
    EXPECT_EQ(run.IndexAtEnd(), 4);

    TTabElement tab;
    tab.Width = 30;
    tab.TH = 16;
    // A tab's size is its Width by its line height TH.
    EXPECT_EQ(tab.Size(), QSize(30, 16));
    EXPECT_EQ(tab.TextLength(), 0);
    EXPECT_EQ(tab.IndexAtEnd(), 1);
}

TEST(Element, ColorAccessorsForceAlpha)
{
    // Each case writes the same value through both colour setters. The getters set the alpha byte
    // to 0xFF, so 0x80123456 reads as 0xFF123456. The two run colours differ only at 0: Color
    // reads 0, while TextColor reads 0xFF000000.
    const struct {
        TAlphaColor Written, Color, TextColor;
    } cases[] = {
        {0x00000000u, 0x00000000u, 0xFF000000u},
        {0x00FF0000u, 0xFFFF0000u, 0xFFFF0000u},
        {0x00000001u, 0xFF000001u, 0xFF000001u},
        {0x80123456u, 0xFF123456u, 0xFF123456u},
        {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const auto &c : cases) {
        TTextElement run;
        run.SetColorC(c.Written);
        run.SetTextColorC(c.Written);
        EXPECT_EQ(run.ColorC(), c.Color) << std::hex << c.Written;
        EXPECT_EQ(run.TextColorC(), c.TextColor) << std::hex << c.Written;

        // The state record keeps 0 for both colours.
        TMemoState state;
        state.SetColorC(c.Written);
        state.SetTextColorC(c.Written);
        EXPECT_EQ(state.ColorC(), c.Color) << std::hex << c.Written;
        EXPECT_EQ(state.TextColorC(), c.Color) << std::hex << c.Written;
    }
}

TEST(Element, FontSizeReadsRoundedHalfToEvenAndEightForZero)
{
    // FontSize rounds half to even: 10.5 reads 10, 11.5 reads 12, 2.5 reads 2. Any size that
    // rounds to 0 or below reads 8, as 0.4, 0.5 and -0.4 do, while 0.6 rounds to 1. The run, the
    // static editor helper and the state's default font all follow the same rule.
    const struct {
        float Size;
        int Read;
    } cases[] = {
        {12.0f, 12}, {10.5f, 10}, {11.5f, 12}, {2.5f, 2}, {1.5f, 2},
        {0.0f, 8},   {0.4f, 8},   {0.5f, 8},   {-0.4f, 8}, {0.6f, 1},
    };
    for (const auto &c : cases) {
        TTextElement run;
        run.Font.Size = c.Size;
        EXPECT_EQ(run.FontSize(), c.Read) << c.Size;
        EXPECT_EQ(TQxRichEditorBase::GetFontSize(run.Font), c.Read) << c.Size;
        TMemoState state;
        state.DefaultFont.Size = c.Size;
        EXPECT_EQ(state.FontSize(), c.Read) << c.Size;
    }
    TTextElement run;
    // The stored 0 stays 0, even though FontSize would read it back as 8.
    run.SetFontSize(0);
    EXPECT_EQ(run.Font.Size, 0.0f); // written as given
    run.SetFontName(QStringLiteral("Courier"));
    run.SetFontStyle(fsBold | fsStrikeOut);
    EXPECT_EQ(run.FontName(), QStringLiteral("Courier"));
    EXPECT_EQ(run.FontStyle(), fsBold | fsStrikeOut);
}

TEST(Element, TextEqualMatrix)
{
    using Change = void (*)(TTextElement &);
    // Each case changes one attribute of b and records whether Equal should still hold. Text,
    // hint, comment, tags, the line flag and charset are ignored. Alignment, URL, colours, merge
    // reference, error and highlight flags, indent, baseline and font all count.
    const struct {
        const char *What;
        Change Apply;
        bool Equal;
    } cases[] = {
        {"text", [](TTextElement &e) { e.Text = "other"; }, true},
        {"hint", [](TTextElement &e) { e.Hint = "h"; }, true},
        {"comment", [](TTextElement &e) { e.Comment = "c"; }, true},
        {"tag", [](TTextElement &e) { e.Tag = 7; }, true},
        {"tag text", [](TTextElement &e) { e.TagText = "t"; }, true},
        {"style tag", [](TTextElement &e) { e.StyleTag = 1; }, true},
        {"line", [](TTextElement &e) { e.Line = true; }, true},
        {"charset", [](TTextElement &e) { e.FontCharset = 2; }, true},
        {"alignment", [](TTextElement &e) { e.Alignment = taCenter; }, false},
        {"url", [](TTextElement &e) { e.URL = "http://x"; }, false},
        {"color", [](TTextElement &e) { e.Color = 0xFFFFFF00u; }, false},
        {"text color", [](TTextElement &e) { e.TextColor = 0xFFFF0000u; }, false},
        {"merge ref", [](TTextElement &e) { e.MergeRef = "m"; }, false},
        {"error", [](TTextElement &e) { e.Error = true; }, false},
        {"highlight", [](TTextElement &e) { e.Highlight = true; }, false},
        {"indent", [](TTextElement &e) { e.Indent = 24; }, false},
        {"baseline", [](TTextElement &e) { e.Baseline = tbSubscript; }, false},
        {"font family", [](TTextElement &e) { e.Font.Family = "arial"; }, false},
        {"font size", [](TTextElement &e) { e.Font.Size = 12.5f; }, false},
        {"font style", [](TTextElement &e) { e.Font.Style = fsItalic; }, false},
    };
    for (const auto &c : cases) {
        TTextElement a, b;
        a.Text = "run";
        b.Text = "run";
        c.Apply(b);
        EXPECT_EQ(a.Equal(&b), c.Equal) << c.What;
        // Both directions are checked, so a comparison that looks at only one side's fields would
        // fail.
        EXPECT_EQ(b.Equal(&a), c.Equal) << c.What;
    }
}

TEST(Element, BaseEqualComparesClassAndParagraphFormatOnly)
{
    // Between two line breaks, indent and font size make no difference; only alignment does.
    TLineBreakElement a, b;
    b.Indent = 40;
    b.Font.Size = 30;
    EXPECT_TRUE(a.Equal(&b));
    b.Alignment = taRightJustify;
    EXPECT_FALSE(a.Equal(&b));

    TLineBreakElement lineBreak;
    TLineElement rule;
    rule.Color = 0; // same colours as the line break, different class
    // The classes differ, so Equal is false even though the colours now match.
    EXPECT_FALSE(lineBreak.Equal(&rule));
    TTextElement run;
    // Comparing with null gives false.
    EXPECT_FALSE(run.Equal(nullptr));
}

TEST(Element, AssignCopiesTheListedAttributesButNotClassNameOrWriteAccess)
{
    TTextElement source;
    source.XY = QPoint(1, 2);
    source.XYE = QPoint(3, 4);
    source.LH = 5;
    source.TH = 6;
    source.Selected = true;
    source.SelFrom = 1;
    source.SelTo = 2;
    source.Alignment = taCenter;
    source.Text = "text";
    source.Indent = 24;
    source.Tag = 9;
    source.URL = "http://u";
    source.Color = 0xFF010203u;
    source.TextColor = 0xFF040506u;
    source.Font = TFont{"Courier", 9.5f, fsBold};
    source.BulletIndent = 30;
    source.Baseline = tbSuperScript;
    source.TagText = "tt";
    source.MergeRef = "mr";
    source.Highlight = true;
    source.Comment = "c";
    source.Hint = "h";
    source.WriteAccess = true;
    source.FontCharset = 238;
    source.StyleTag = 2;
    source.TextWidth = 70;
    source.TextHeight = 16;
    source.Error = true;
    source.Line = true;
    source.Tab = true;
    source.LineBreak = true;

    TTextElement target;
    // The target is fresh, so any field still at its default after Assign shows that field was not
    // copied.
    target.Assign(&source);
    EXPECT_EQ(target.XY, source.XY);
    EXPECT_EQ(target.XYE, source.XYE);
    EXPECT_EQ(target.LH, 5);
    EXPECT_EQ(target.TH, 6);
    EXPECT_TRUE(target.Selected);
    EXPECT_EQ(target.SelFrom, 1);
    EXPECT_EQ(target.SelTo, 2);
    EXPECT_EQ(target.Alignment, taCenter);
    EXPECT_EQ(target.Text, source.Text);
    EXPECT_EQ(target.Indent, 24);
    EXPECT_EQ(target.Tag, 9);
    EXPECT_EQ(target.URL, source.URL);
    EXPECT_EQ(target.Color, source.Color);
    EXPECT_EQ(target.TextColor, source.TextColor);
    EXPECT_EQ(target.Font, source.Font);
    EXPECT_EQ(target.BulletIndent, 30);
    EXPECT_EQ(target.Baseline, tbSuperScript);
    EXPECT_EQ(target.TagText, source.TagText);
    EXPECT_EQ(target.MergeRef, source.MergeRef);
    EXPECT_TRUE(target.Highlight);
    EXPECT_EQ(target.Comment, source.Comment);
    EXPECT_EQ(target.Hint, source.Hint);
    EXPECT_EQ(target.FontCharset, 238);
    EXPECT_EQ(target.StyleTag, 2);
    EXPECT_EQ(target.TextWidth, 70);
    EXPECT_EQ(target.TextHeight, 16);
    EXPECT_TRUE(target.Error);
    EXPECT_TRUE(target.Line);
    // Not copied.
    EXPECT_FALSE(target.WriteAccess);
    EXPECT_FALSE(target.Tab);
    EXPECT_FALSE(target.LineBreak);

    // Across classes only the base attributes travel; the class name stays.
    TLineBreakElement lineBreak;
    lineBreak.Assign(&source);
    EXPECT_EQ(lineBreak.CN(), QStringLiteral("TLineBreakElement"));
    EXPECT_EQ(lineBreak.Font, source.Font);
    EXPECT_EQ(lineBreak.Indent, 24);
}

TEST(Element, SubclassAssignCopiesOwnFields)
{
    // A named picture copies the base paragraph fields along with its own size and name.
    TNamedPictureElement named;
    named.Alignment = taRightJustify;
    named.Indent = 12;
    named.Font.Family = "Times";
    named.Width = 20;
    named.Height = 10;
    named.Name = "logo";
    named.DPIratio = 2.0;
    TNamedPictureElement namedCopy;
    namedCopy.Assign(&named);
    EXPECT_EQ(namedCopy.Alignment, taRightJustify);
    EXPECT_EQ(namedCopy.Indent, 12);
    EXPECT_EQ(namedCopy.Font.Family, QStringLiteral("Times"));
    EXPECT_EQ(namedCopy.Size(), QSize(20, 10));
    EXPECT_EQ(namedCopy.Name, QStringLiteral("logo"));
    EXPECT_EQ(namedCopy.DPIratio, 1.0); // layout copies it in, Assign does not

    TGraphicElement graphic;
    graphic.Width = 3;
    graphic.Height = 4;
    graphic.ID = "chart";
    TGraphicElement graphicCopy;
    graphicCopy.Assign(&graphic);
    EXPECT_EQ(graphicCopy.Size(), QSize(3, 4));
    EXPECT_EQ(graphicCopy.ID, QStringLiteral("chart"));

    TLineElement rule;
    rule.Color = 0xFF00FF00u;
    rule.Width = 3;
    rule.Style = psDot;
    TLineElement ruleCopy;
    ruleCopy.Assign(&rule);
    EXPECT_EQ(ruleCopy.Color, 0xFF00FF00u);
    EXPECT_EQ(ruleCopy.Width, 3);
    EXPECT_EQ(ruleCopy.Style, psDot);

    TBulletElement bullet;
    bullet.Type = btNumber;
    bullet.Bullet = "*";
    bullet.BulletFont = "Symbol";
    bullet.Index = 4;
    bullet.BulletFormat = "%d)";
    bullet.Spacing = 6;
    bullet.Width = 40;
    TBulletElement bulletCopy;
    bulletCopy.Assign(&bullet);
    EXPECT_EQ(bulletCopy.Type, btNumber);
    EXPECT_EQ(bulletCopy.Bullet, QStringLiteral("*"));
    EXPECT_EQ(bulletCopy.BulletFont, QStringLiteral("Symbol"));
    EXPECT_EQ(bulletCopy.Index, 4);
    EXPECT_EQ(bulletCopy.BulletFormat, QStringLiteral("%d)"));
    EXPECT_EQ(bulletCopy.Spacing, 6);
    EXPECT_EQ(bulletCopy.Width, 12); // measured, never copied

    // A bullet start copies its StartIndent.
    TBulletStart start;
    start.StartIndent = 48;
    TBulletStart startCopy;
    startCopy.Assign(&start);
    EXPECT_EQ(startCopy.StartIndent, 48);
}

TEST(Element, PictureAssignFixesTheNaturalSize)
{
    TPictureElement picture;
    // The bitmap sets the natural size of 30x20; no width or height is stored yet.
    picture.SetPicture(solidImage(30, 20));
    TPictureElement copy;
    copy.Assign(&picture);
    EXPECT_EQ(copy.Picture().size(), QSize(30, 20));
    // The getters feed the copy, so a natural size becomes a stored one.
    copy.SetPicture(solidImage(5, 5));
    // After a new 5x5 bitmap the copy still reports 30x20. The size read from the source's getters
    // was stored explicitly, so it no longer follows the bitmap.
    EXPECT_EQ(copy.PictureWidth(), 30);
    EXPECT_EQ(copy.PictureHeight(), 20);
    // The bitmap is a copy, not shared with the source.
    copy.Picture().fill(Qt::blue);
    EXPECT_EQ(picture.Picture().pixelColor(0, 0), QColor(Qt::red));
}

TEST(Element, PictureSizeFromAFileNeverOverflows)
{
    TPictureElement picture;
    // A stored width of INT_MAX gives a Size width of INT_MAX rather than wrapping when the
    // picture's extra layout width is added.
    picture.SetPictureWidth(INT_MAX);
    picture.SetPictureHeight(7);
    EXPECT_EQ(picture.Size(), QSize(INT_MAX, 7));
    EXPECT_EQ(picture.DrawSize(), QSize(INT_MAX, 7));
}

TEST(Element, PictureSizes)
{
    // With no bitmap and no stored size, every size is 0.
    TPictureElement empty;
    EXPECT_EQ(empty.PictureWidth(), 0);
    EXPECT_EQ(empty.Size(), QSize(0, 0));
    EXPECT_EQ(empty.DrawSize(), QSize(0, 0));

    TPictureElement natural;
    natural.SetPicture(solidImage(30, 20));
    // The layout Size is 4 pixels wider than the drawn size, while the heights match. The same 4
    // is added to stored sizes (60 becomes 64) and to a stored size with no bitmap (10 becomes
    // 14).
    EXPECT_EQ(natural.Size(), QSize(34, 20));
    EXPECT_EQ(natural.DrawSize(), QSize(30, 20));

    TPictureElement scaled;
    scaled.SetPicture(solidImage(30, 20));
    scaled.SetPictureWidth(60);
    scaled.SetPictureHeight(40);
    EXPECT_EQ(scaled.Size(), QSize(64, 40));
    EXPECT_EQ(scaled.DrawSize(), QSize(60, 40));

    TPictureElement sizedWithoutBitmap;
    sizedWithoutBitmap.SetPictureWidth(10);
    sizedWithoutBitmap.SetPictureHeight(8);
    EXPECT_EQ(sizedWithoutBitmap.Size(), QSize(14, 8));
}

TEST(Element, FitToPage)
{
    // A bitmap larger than the page on either side is scaled by the smaller of the two ratios that
    // bring it within four fifths of the page. For 1000x500 on 600x800, the width ratio 480/1000 =
    // 0.48 beats the height ratio 640/500, giving 480x240. For 1000x7 on 625x800 the ratio is 0.5,
    // and 3.5 rounds to 4.
    const struct {
        int Width, Height; // bitmap
        int PageWidth, PageHeight;
        int FitWidth, FitHeight;
    } cases[] = {
        {1000, 500, 600, 800, 480, 240},
        {300, 1000, 600, 800, 192, 640},
        {600, 800, 600, 800, 0, 0},   // fits exactly
        {10, 10, 600, 800, 0, 0},
        {1000, 5, 625, 800, 500, 2},  // 2.5 rounds to even
        {1000, 7, 625, 800, 500, 4},  // 3.5 rounds to even
        {1000, 2000, 600, 800, 320, 640}, // both too large: the height decides
        {2000, 1000, 600, 800, 480, 240}, // both too large: the width decides
    };
    for (const auto &c : cases) {
        TPictureElement picture;
        picture.SetPicture(solidImage(c.Width, c.Height));
        // This stored width of 77 must be gone after fitting; when the bitmap fits, the getters
        // fall back to its own size.
        picture.SetPictureWidth(77);
        picture.FitToPage(c.PageWidth, c.PageHeight);
        if (c.FitWidth == 0) {
            // Natural size: nothing stored, the getters read the bitmap.
            EXPECT_EQ(picture.PictureWidth(), c.Width);
            EXPECT_EQ(picture.PictureHeight(), c.Height);
        } else {
            EXPECT_EQ(picture.PictureWidth(), c.FitWidth) << c.Width << "x" << c.Height;
            EXPECT_EQ(picture.PictureHeight(), c.FitHeight) << c.Width << "x" << c.Height;
            EXPECT_LE(picture.PictureWidth(), c.PageWidth);
            EXPECT_LE(picture.PictureHeight(), c.PageHeight);
        }
    }
    TPictureElement empty;
    // With no bitmap, even a negative page leaves the size at 0.
    empty.FitToPage(-5, -5);
    EXPECT_EQ(empty.Size(), QSize(0, 0));
}

TEST(Element, CloneAndFactoryMakeFreshElementsOfTheClass)
{
    // For each registered class name the factory makes an element of that class. Clone then gives
    // a new element of the same class with default attributes.
    for (const QString &name : ElementClassNames()) {
        std::unique_ptr<TREElement> made = CreateElementByClassName(name);
        ASSERT_TRUE(made) << name.toStdString();
        EXPECT_EQ(made->CN(), name);
        made->Text = "x";
        made->Indent = 5;
        std::unique_ptr<TREElement> clone = made->Clone();
        EXPECT_EQ(clone->CN(), name);
        EXPECT_TRUE(clone->Text.isEmpty()); // Clone does not copy attributes
        EXPECT_EQ(clone->Indent, 0);
    }
    // Thirteen class names are registered.
    EXPECT_EQ(ElementClassNames().size(), 13);
    // Lookup is exact: a case change, a trailing space, an empty name, or other type names give
    // null.
    for (const char *notAnElement : {"TFont", "TCustomGraphicElement", "TElementSaver",
                                     "ttextelement", "", "TTextElement "})
        EXPECT_FALSE(CreateElementByClassName(QString::fromLatin1(notAnElement))) << notAnElement;
}

TEST(Element, DumpNamesEveryClass)
{
    QStringList dumped;
    for (const QString &name : ElementClassNames())
        dumped << qx::test::DumpElement(*CreateElementByClassName(name));
    // Tags follow the order of ElementClassNames. Tags with quotes print a text, name or ID field,
    // which is empty on new elements.
    EXPECT_EQ(dumped.join(' '),
              QStringLiteral("EL T\"\" LB TAB TBL PIC NPIC\"\" EMO\"\" GR\"\" BUL HR BS BE"));
}

// A lettered list goes on after z as word processors and browsers do.
TEST(Element, ListLettersGoOnAfterZ)
{
    // ListLetters counts in base 26 with no zero digit. For 28: (28-1) % 26 = 1 gives b, then
    // (27/26) - 1 = 0 gives a, so "ab". In the same way 702 is zz and 703 is aaa. Zero and
    // negative numbers give an empty string.
    const std::pair<qint64, const char *> cases[] = {
        {1, "a"}, {26, "z"}, {27, "aa"}, {28, "ab"}, {29, "ac"}, {52, "az"},
        {53, "ba"}, {702, "zz"}, {703, "aaa"}, {0, ""}, {-5, ""},
    };
    for (const auto &[number, letters] : cases)
        EXPECT_EQ(ListLetters(number), QLatin1String(letters)) << number;
}
