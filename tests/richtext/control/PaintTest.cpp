// The paint walk and the drawing primitives of the engine, on the fake host
// (7 pixels a character, 16-pixel lines, a 400 x 300 client, no glyphs
// drawn), checked at probe pixels of the off-screen buffer.
#include "richtext/engine/RichEditorBase.h"

#include "support/DocBuilder.h"
#include "support/FakeRichEditor.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace qx::richtext;
using qx::test::DocBuilder;
using qx::test::FakeRichEditor;

namespace {

constexpr QRgb White = 0xFFFFFFFFu;
constexpr QRgb Grey = 0xFF808080u;
constexpr QRgb Red = 0xFFFF0000u;
constexpr QRgb Black = 0xFF000000u;

QRgb at(const QImage &AImage, int AX, int AY)
{
    return AImage.pixel(AX, AY);
}

// Pixels of AColor in the rectangle.
int countColor(const QImage &AImage, const QRect &ARect, QRgb AColor)
{
    int n = 0;
    for (int y = ARect.top(); y <= ARect.bottom(); ++y)
        for (int x = ARect.left(); x <= ARect.right(); ++x)
            n += AImage.pixel(x, y) == AColor;
    return n;
}

// The buffer with the caret drawn over it, as the control shows it.
QImage withCaret(FakeRichEditor &AEditor)
{
    QImage image = AEditor.Buffer().copy();
    QPainter painter(&image);
    AEditor.DrawCaret(painter);
    return image;
}

} // namespace

TEST(Paint, EmptyDocumentShowsBackgroundMarginsAndCaretAtTheContentCorner)
{
    struct Case {
        const char *name;
        int horizontal, vertical;
    };
    for (const Case c : {Case{"no margins", 0, 0}, Case{"margins 10 and 5", 10, 5}}) {
        SCOPED_TRACE(c.name);
        FakeRichEditor ed;
        ed.PageMargin()->SetHorizontal(c.horizontal);
        ed.PageMargin()->SetVertical(c.vertical);
        ed.Paint();
        const QImage image = withCaret(ed);
        const int left = c.horizontal + 2;
        const int top = c.vertical + 2;
        EXPECT_EQ(ed.Caret()->XY, QPoint(left, top));
        // The caret: 2 pixels wide ending at the content corner, one line high.
        EXPECT_EQ(at(image, left - 1, top + 8), Black);
        EXPECT_EQ(at(image, left, top + 8), Black);
        EXPECT_EQ(at(image, left - 1, top + 15), Black);
        EXPECT_NE(at(image, left - 1, top + 17), Black);
        // The page's frame and fill.
        EXPECT_EQ(at(image, left, 200), Grey);
        EXPECT_EQ(at(image, 200, top), Grey);
        EXPECT_EQ(at(image, 200, 150), White);
        if (c.horizontal > 0) {
            EXPECT_EQ(at(image, 3, 150), Grey) << "left margin band";
            EXPECT_EQ(at(image, 396, 150), Grey) << "right margin band";
            EXPECT_EQ(at(image, 200, 3), Grey) << "top margin band";
        } else {
            EXPECT_EQ(at(image, 0, 150), White);
        }
    }
}

TEST(Paint, UnselectedBackgroundsByKindOfRun)
{
    struct Case {
        const char *name;
        std::function<void(TTextElement &)> format;
        QRgb expected;
    };
    const Case cases[] = {
        {"plain", [](TTextElement &) {}, White},
        {"own background", [](TTextElement &r) { r.Color = 0xFF00FF00u; }, 0xFF00FF00u},
        {"merge field", [](TTextElement &r) { r.MergeRef = "Name"; }, 0xFFC0C0C0u},
        {"highlight over merge and colour",
         [](TTextElement &r) {
             r.Highlight = true;
             r.MergeRef = "Name";
             r.Color = 0xFF00FF00u;
         },
         0xFFFFFF00u},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRichEditor ed;
        DocBuilder(ed).T("hello", c.format);
        ed.Paint();
        EXPECT_EQ(at(ed.Buffer(), 20, 10), c.expected);
        EXPECT_EQ(at(ed.Buffer(), 100, 10), White) << "right of the run";
    }
}

TEST(Paint, SelectionFillsItsCharactersOnlyAndHidesWhenAsked)
{
    // "hello world": the selection covers "llo w", display x 16 .. 51.
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden" : "shown");
        FakeRichEditor ed;
        ed.SetSelectionColorProperty(0xFF2A96FFu);
        ed.SetHideSelection(hide);
        DocBuilder(ed).T("hello world").SelFrom(2).SelTo(7);
        ed.Paint();
        const QRgb selected = hide ? White : 0xFF2A96FFu;
        EXPECT_EQ(at(ed.Buffer(), 17, 10), selected);
        EXPECT_EQ(at(ed.Buffer(), 50, 3), selected);
        EXPECT_EQ(at(ed.Buffer(), 14, 10), White) << "before the selection";
        EXPECT_EQ(at(ed.Buffer(), 52, 10), White) << "after the selection";
    }
}

TEST(Paint, BackwardSelectionAcrossRunsAndTheBarAtALineBreak)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    // "ab" then a break at x 16; the selection runs backwards from the break
    // to the middle of "ab".
    b.T("ab").SelTo(1).LB().SelFrom(0).T("cd");
    ed.Paint();
    const QImage &image = ed.Buffer();
    const QRgb blue = 0xFF0000FFu;
    EXPECT_EQ(at(image, 10, 10), blue) << "b";
    EXPECT_EQ(at(image, 5, 10), White) << "a";
    EXPECT_EQ(at(image, 16, 10), blue) << "the bar";
    EXPECT_EQ(at(image, 17, 10), blue);
    EXPECT_EQ(at(image, 19, 10), White);
    EXPECT_EQ(at(image, 5, 26), White) << "next line";
    // The selection's ends are kept for the touch points: the bottom of the
    // row at each end.
    EXPECT_EQ(ed.Selection()->ToXY, QPoint(9, 18));
    EXPECT_EQ(ed.Selection()->FromXY, QPoint(16, 18));
}

TEST(Paint, SpellingErrorGetsARedWaveUnderItsText)
{
    FakeRichEditor ed;
    DocBuilder(ed).T("good ").T("bda", [](TTextElement &r) { r.Error = true; }).T(" fine");
    ed.Paint();
    const QImage &image = ed.Buffer();
    // "bda" spans x 37 .. 58; its text ends at the line's bottom, 18; the
    // wave runs in rows 16 and 17 from the even x 36.
    EXPECT_EQ(at(image, 36, 16), Red);
    EXPECT_EQ(at(image, 38, 17), Red);
    EXPECT_EQ(at(image, 40, 16), Red);
    EXPECT_GE(countColor(image, QRect(36, 16, 23, 2), Red), 20);
    EXPECT_EQ(countColor(image, QRect(2, 16, 33, 2), Red), 0) << "the good word";
    EXPECT_EQ(countColor(image, QRect(61, 2, 100, 16), Red), 0) << "the fine word";
    EXPECT_EQ(countColor(image, QRect(36, 2, 23, 13), Red), 0) << "above the wave";
}

TEST(Paint, MissingPicturesShowARedCrossOfTheirSize)
{
    struct Case {
        const char *name;
        std::function<void(DocBuilder &)> build;
    };
    const Case cases[] = {
        {"named picture not in the container", [](DocBuilder &b) { b.NPic("absent", 40, 30); }},
        {"graphic nobody draws", [](DocBuilder &b) { b.Graphic("g1", 40, 30); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeRichEditor ed;
        DocBuilder b(ed);
        c.build(b);
        ed.Paint();
        const QImage &image = ed.Buffer();
        // The element's box (2, 2) .. (42, 32) shrunk by 2: the cross joins
        // (4, 4) with (40, 30), and (40, 4) with (4, 30).
        EXPECT_EQ(at(image, 4, 4), Red);
        EXPECT_EQ(at(image, 40, 30), Red);
        EXPECT_EQ(at(image, 40, 4), Red);
        EXPECT_EQ(at(image, 4, 30), Red);
        EXPECT_GE(countColor(image, QRect(20, 15, 5, 5), Red), 1) << "the middle";
        EXPECT_EQ(at(image, 30, 10), White);
        EXPECT_EQ(countColor(image, QRect(45, 2, 300, 280), Red), 0);
    }
}

TEST(Paint, PicturesScaledSelectedAndWithHandles)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    b.Pic(40, 20); // a red bitmap
    auto *picture = static_cast<TPictureElement *>(b.Last());
    b.T("after");

    ed.Paint();
    EXPECT_EQ(at(ed.Buffer(), 4, 2), Red) << "natural size from the line's top, 2 right of x";
    EXPECT_EQ(at(ed.Buffer(), 43, 21), Red);
    EXPECT_EQ(at(ed.Buffer(), 45, 10), White);

    // A stored size scales the bitmap into the element's box shrunk by 2.
    picture->SetPictureWidth(60);
    picture->SetPictureHeight(30);
    ed.ElementChanged(picture);
    ed.Paint();
    EXPECT_EQ(at(ed.Buffer(), 63, 29), Red);
    EXPECT_EQ(at(ed.Buffer(), 4, 3), White) << "above the box";

    // Selected as an object: handles of 6 x 6 on the corners of the box.
    ed.SetSelected(picture);
    ed.GraphicSelection().Color = 0xFF00FF00u;
    ed.Paint();
    EXPECT_EQ(at(ed.Buffer(), 4, 4), 0xFF00FF00u) << "top-left handle";
    EXPECT_EQ(at(ed.Buffer(), 63, 29), 0xFF00FF00u) << "bottom-right handle";
    EXPECT_EQ(at(ed.Buffer(), 30, 15), Red) << "the picture between them";
}

TEST(Paint, RuleCrossesTheRestOfTheLineAtHalfItsHeight)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    b.T("a").Add([] {
        auto rule = std::make_unique<TLineElement>();
        rule->Color = 0xFF00FF00u;
        rule->Width = 2;
        return rule;
    }());
    ed.Paint();
    // The rule after "a" crosses the rest of the line at half its height.
    EXPECT_EQ(at(ed.Buffer(), 200, 10), 0xFF00FF00u);
    EXPECT_EQ(at(ed.Buffer(), 200, 4), White);
}

TEST(Paint, PaintPlacesTheLinesInViewAndHitTestsReadTheLines)
{
    FakeRichEditor ed;
    DocBuilder b(ed);
    for (int i = 0; i < 40; ++i)
        b.T(QString("line %1").arg(i)).LB();
    ed.ViewportPosition = QPointF(0, 16 * 20);
    ed.Paint();
    EXPECT_EQ(ed.GetElement(2 * 25)->XY, QPoint(2, 2 + 25 * 16)) << "a line in view is placed";
    // Above, in and below the view alike: the hit tests answer from the
    // lines of the document, not from positions a paint left.
    for (const int line : {5, 25, 38}) {
        SCOPED_TRACE(line);
        TREElement *hit = nullptr;
        ASSERT_TRUE(ed.XYToElement(20, 2 + line * 16 + 5, hit));
        EXPECT_EQ(hit, ed.GetElement(2 * line));
    }
}

TEST(Paint, CaretColourAndBlinkUpdateKeepsTheBuffer)
{
    FakeRichEditor ed;
    ed.SetAlwaysFocus(true);
    DocBuilder(ed).T("hello world").SelFrom(0).SelTo(5).Caret(5);
    ed.SetFontColor(0xFF123456u);
    ed.SetSelectionTextColor(0xFFFFFF00u);
    ed.Paint();
    EXPECT_EQ(ed.Caret()->Color, 0xFFFFFF00u) << "inside the selection";
    EXPECT_EQ(ed.Caret()->XY, QPoint(37, 2));

    ed.Caret()->SetCharIndex(8);
    ed.Paint();
    EXPECT_EQ(ed.Caret()->Color, 0xFF123456u) << "outside it";

    // A caret that would not show on the background is black.
    ed.SetFontColor(claWhite);
    ed.Paint();
    EXPECT_EQ(ed.Caret()->Color, claBlack);

    // A blink paint leaves the content as it was.
    const QImage before = ed.Buffer().copy();
    ed.Selection()->SetToChar(11);
    ed.SetCaretUpdate(true);
    ed.Paint();
    EXPECT_EQ(ed.Buffer(), before);
    EXPECT_FALSE(ed.CaretUpdate());
    ed.Paint();
    EXPECT_NE(ed.Buffer(), before);
}

TEST(Paint, RefreshAllPaintsEveryLineOnceThenScrollsToTheCaret)
{
    // A host whose repaint paints at once, noting whether it was clipped.
    struct Host : FakeRichEditor {
        std::vector<bool> Clipped;
        void Repaint() override
        {
            Clipped.push_back(Clip());
            Paint();
        }
    } ed;
    DocBuilder b(ed);
    for (int i = 0; i < 40; ++i)
        b.T(QString("line %1").arg(i)).LB();
    ed.SetCaret(cpEndDoc);
    ed.ScrollRanges.clear();

    ed.RefreshAll();
    EXPECT_FALSE(ed.ScrollRanges.empty()) << "the scroll range first";
    EXPECT_EQ(ed.Clipped, std::vector<bool>{false});
    // The paint placed the lines below the view as well ...
    EXPECT_EQ(ed.GetElement(2 * 39)->XY, QPoint(2, 2 + 39 * 16));
    // ... and only that one went unclipped.
    EXPECT_TRUE(ed.Clip());
    EXPECT_GT(ed.ViewportPosition.y(), 300);
}
