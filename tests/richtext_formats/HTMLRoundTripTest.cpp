// What the HTML writer writes, the HTML reader reads back: text, styles,
// sizes, colours, alignment, indents, links, lists and inline pictures.
#include "richtext_formats/HTMLReader.h"
#include "richtext_formats/HTMLWriter.h"

#include "FormatDump.h"
#include "support/DocBuilder.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qx::richtext;
using namespace qx::formats;
using qx::test::DocBuilder;
using qx::test::FakeRichEditor;
using qx::test::FormatDump;

TEST(HTMLRoundTrip, WriterToReaderKeepsTheDocument)
{
    FakeRichEditor source;
    source.SetColor(claWhite);
    // Inline pictures put the picture's bytes inside the HTML, so the reader can rebuild it from
    // the page alone.
    source.SetHTMLImages(igInline);
    DocBuilder(source)
        .T("plain ")
        .T("bold", [](TTextElement &E) { E.Font.Style = fsBold; })
        .T(" ")
        .T("all", [](TTextElement &E) { E.Font.Style = fsItalic | fsUnderline | fsStrikeOut; })
        .T(" big", [](TTextElement &E) { E.Font.Size = 20; })
        .T(" red", [](TTextElement &E) { E.TextColor = 0xFFFF0000u; })
        .T(" mono", [](TTextElement &E) { E.Font.Family = "Courier New"; })
        .T(" link", [](TTextElement &E) { E.URL = "http://x.org/?a=1&b=2"; })
        .T(QStringLiteral(u" \u00FD\u00A3\u0101"))
        .LB()
        .Add([] {
            auto e = std::make_unique<TTextElement>();
            e->Text = "centre";
            e->Alignment = taCenter;
            return e;
        }())
        .Add([] {
            // The break that ends the centred line carries the same alignment as its text.
            auto e = std::make_unique<TLineBreakElement>();
            e->Alignment = taCenter;
            return e;
        }())
        .T("indented", [](TTextElement &E) { E.Indent = 40; })
        .LB()
        .Pic(5, 3)
        .T("after")
        .LB()
        .BS()
        .Bullet(btNumber)
        .T("one")
        .LB()
        .Bullet(btNumber)
        .T("two")
        .LB()
        .BE()
        .T("end");
    // Counting one element per builder call (plain 0 through the line break 13), the picture is
    // element 14 and the second numbered marker is element 21.
    auto *picture = static_cast<TPictureElement *>(source.GetElement(14));
    // The shown size of 10 by 6 differs from the 5 by 3 pixels, so both the size and the pixels
    // must come back.
    picture->SetPictureWidth(10);
    picture->SetPictureHeight(6);
    // One odd pixel makes a picture whose pixels were lost or moved compare unequal.
    picture->Picture().setPixel(4, 2, 0xFF0000FFu);
    // The second marker is numbered 1, following the first, as the editor numbers a second item.
    static_cast<TBulletElement *>(source.GetElement(21))->Index = 1;
    const QString html = ContentAsHTML(source, QString());

    FakeRichEditor target;
    InsertAsHTML(target, html);
    // FormatDump compares the elements and their formats; the picture's pixels are checked
    // separately.
    EXPECT_EQ(FormatDump(target), FormatDump(source));
    // Both sides are converted to ARGB32, so a reader that decodes into another pixel format still
    // compares equal.
    EXPECT_EQ(static_cast<TPictureElement *>(target.GetElement(14))->Picture().convertToFormat(QImage::Format_ARGB32),
              picture->Picture().convertToFormat(QImage::Format_ARGB32));
}
