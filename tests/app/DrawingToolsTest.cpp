/*
 * Tests the drawing tab of the image tool by driving its click and mouse handlers directly, or
 * through QTest events on the picture widget, and then reading back pixels, the working rectangle
 * WKRECT and the toggle flags. Most tests start on a 400×400 opaque black picture, so any pixel
 * that is not Black counts as ink. The fixture helpers turn the picture into yes/no questions: one
 * pixel, the box around all ink, a preview with no opaque pixel, and whether a toggle shows
 * Image5's icon 1. Toggles, tool buttons and list choices must be set before the press that draws,
 * because the press reads them.
 */
#include "ImageTabTestSupport.h"

#include "platform/imaging/PredefinedShapes.h"

#include <QScrollArea>
#include <QTest>

using namespace qx::app;

namespace {

// Opaque black in ARGB. drawn and inkBounds compare whole ARGB values, so even transparent black
// would count as ink.
constexpr QRgb Black = 0xFF000000;

class DrawingTools : public ImageTabFixture {
protected:
    // Loads the black picture so that any change the tool makes shows up as a non-black pixel.
    TDrawingsTab &startOnBlack()
    {
        TDrawingsTab &w = startTabAlone();
        openPicture(solid(QSize(400, 400), Black), "black.png");
        return w;
    }

    bool drawn(int AX, int AY) const { return pixel(AX, AY) != Black; }

    // The smallest rectangle holding every pixel that is not black.
    QRect inkBounds() const
    {
        const QImage &picture = tab().Image1->bitmap();
        // An empty QRect grows by |= with each 1×1 hit, so a picture with no ink gives back an
        // empty rectangle.
        QRect ink;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixel(x, y) != Black)
                    ink |= QRect(x, y, 1, 1);
        return ink;
    }

    // Only alpha is read, so a preview of fully transparent pixels of any colour counts as blank.
    static bool blank(const QImage &AImage)
    {
        for (int y = 0; y < AImage.height(); ++y)
            for (int x = 0; x < AImage.width(); ++x)
                if (qAlpha(AImage.pixel(x, y)) != 0)
                    return false;
        return true;
    }

    void selectShape(const QString &AName)
    {
        const QList<QListWidgetItem *> items = tab().ListBox8->findItems(AName, Qt::MatchExactly);
        // A failed ASSERT here ends only this helper, as GoogleTest does for non-test functions,
        // and the test itself goes on.
        ASSERT_EQ(items.size(), 1) << AName.toStdString();
        tab().ListBox8->setCurrentItem(items.first());
        // The tab's handler is called after the item is selected, as a user's click would call it,
        // because that handler draws the preview.
        tab().ListBox8ItemClick();
    }

    bool iconOn(const QLabel *AIcon) const
    {
        // Pixmaps are compared through their images. The tests treat Image5's icon 1 as the look
        // of a toggle that is switched on.
        return AIcon->pixmap().toImage() == tab().Image5->icon(1).toImage();
    }
};

TEST_F(DrawingTools, RectanglesShowABandAndChangeThePictureOnRelease)
{
    TDrawingsTab &w = startOnBlack();
    const QImage black = w.Image1->bitmap();
    w.TDRectClick();
    EXPECT_TRUE(w.DRAW_FLG);
    EXPECT_TRUE(iconOn(w.ImageOnOff));

    w.Image1MouseDown(Qt::LeftButton, 100, 100);
    w.Image1MouseMove(130, 120);
    EXPECT_EQ(w.Image1->bitmap(), black) << "the band is drawn over the picture, not into it";
    EXPECT_EQ(w.Image1->bandShape(), PictureView::BandShape::Rectangle);
    // The band runs from the press at (100,100) to the pointer at (130,120): 30 wide and 20 high.
    EXPECT_EQ(w.Image1->bandRect(), QRectF(100, 100, 30, 20));
    w.Image1MouseMove(160, 140);
    w.Image1MouseUp(Qt::LeftButton, 160, 140);
    EXPECT_EQ(w.Image1->bandShape(), PictureView::BandShape::None);
    EXPECT_EQ(w.WKRECT, QRectF(QPointF(100, 100), QPointF(160, 140)));

    drag({300, 300}, {310, 320});
    // Midpoints of all four sides of both rectangles. The first spans 100..160 by 100..140, the
    // second 300..310 by 300..320.
    for (const QPoint edge : {QPoint(100, 120), QPoint(160, 120), QPoint(130, 100), QPoint(130, 140),
                              QPoint(300, 310), QPoint(310, 310), QPoint(305, 300), QPoint(305, 320)})
        EXPECT_TRUE(drawn(edge.x(), edge.y())) << edge.x() << "," << edge.y();
    // The centres, and points 3 px outside each side, stay black. This shows the outline is thin
    // and the inside is left unfilled.
    for (const QPoint off : {QPoint(130, 120), QPoint(97, 120), QPoint(163, 120), QPoint(130, 97),
                             QPoint(130, 143), QPoint(305, 310), QPoint(297, 310), QPoint(305, 323)})
        EXPECT_FALSE(drawn(off.x(), off.y())) << off.x() << "," << off.y();
    EXPECT_EQ(w.Image6->bitmap(), w.Image1->bitmap()) << "the release commits into the drag base";

    // A drag up and to the left draws the same rectangle.
    const QImage downRight = w.Image1->bitmap();
    w.DUndoBtnClick();
    // Reversed drags are turned into the same corners, so the picture matches the down-right one
    // pixel for pixel.
    drag({160, 140}, {100, 100});
    drag({310, 320}, {300, 300});
    EXPECT_EQ(w.WKRECT, QRectF(QPointF(300, 300), QPointF(310, 320)));
    EXPECT_EQ(w.Image1->bitmap(), downRight);

    // Filled ellipses take the pen colour inside.
    w.DUndoBtnClick();
    w.CHKFILL->setChecked(true);
    w.TDEclipseClick();
    drag({100, 100}, {160, 140});
    // (130,120) is the centre of the 100..160 by 100..140 box. It comes out white, which is the
    // pen colour at this point.
    EXPECT_EQ(pixel(130, 120), 0xFFFFFFFF);
    // (102,102) lies in the box's corner, beyond the curve of the ellipse.
    EXPECT_FALSE(drawn(102, 102)) << "outside the ellipse, inside its box";
}

TEST_F(DrawingTools, DotsLinesAndArcs)
{
    TDrawingsTab &w = startOnBlack();
    w.TrackBar2->setValue(6);
    EXPECT_EQ(w.DRAWPEN_THK, 6);
    w.ColorPanel1->setCurrentColor(QColor(255, 0, 0));
    EXPECT_EQ(w.DRAW_COLOR, 0xFFFF0000u);

    // A click with the dot tool leaves a dot of the pen's size and colour.
    w.TDDotsClick();
    w.Image1MouseDown(Qt::LeftButton, 50, 50);
    w.Image1MouseUp(Qt::LeftButton, 50, 50);
    EXPECT_EQ(pixel(50, 50), 0xFFFF0000);
    // (48,50) is 2 px from the click and falls inside the 6 px dot. (55,50) is 5 px away and falls
    // outside it.
    EXPECT_EQ(pixel(48, 50), 0xFFFF0000);
    EXPECT_FALSE(drawn(55, 50));

    w.TDLineClick();
    drag({20, 300}, {120, 300});
    EXPECT_EQ(pixel(70, 300), 0xFFFF0000);
    // A 6 px line along y=300 does not reach y=306.
    EXPECT_FALSE(drawn(70, 306));

    // Arc: the release point's distance from the centre sets each radius.
    w.TDArchClick();
    EXPECT_TRUE(w.TrackBar3->isVisible());
    w.TrackBar3->setValue(0);
    w.TrackBar4->setValue(90);
    EXPECT_EQ(w.WKARCANGLE, 0);
    EXPECT_EQ(w.WKARCANGLE2, 90);
    // The centre is (200,200). The release is 60 px across and 30 px down, so the horizontal
    // radius is 60 and the vertical radius is 30.
    drag({200, 200}, {260, 230});
    // From 3 o'clock (radius 60) clockwise to 6 o'clock (radius 30).
    EXPECT_TRUE(drawn(259, 201));
    EXPECT_TRUE(drawn(201, 229));
    // (242,221) lies on the arc: (42/60)² + (21/30)² = 0.49 + 0.49 ≈ 1, halfway through the sweep.
    EXPECT_TRUE(drawn(242, 221));
    // 9 o'clock and 12 o'clock lie outside the 0–90 sweep. (200,260) is 60 px down, but the
    // vertical radius is only 30.
    EXPECT_FALSE(drawn(140, 200));
    EXPECT_FALSE(drawn(200, 170));
    EXPECT_FALSE(drawn(200, 260));
    // A release on the press point still draws (radius 1).
    const QImage before = w.Image1->bitmap();
    drag({350, 100}, {350, 100});
    EXPECT_NE(w.Image1->bitmap(), before);
    w.TDLineClick();
    // The angle bars are shown only while the arc tool is chosen.
    EXPECT_FALSE(w.TrackBar3->isVisible());
}

TEST_F(DrawingTools, TogglesDecideWhetherAnythingIsDrawn)
{
    TDrawingsTab &w = startOnBlack();
    const QImage black = w.Image1->bitmap();

    // Switched off and on again, drawing has no tool until one is chosen.
    w.TDRectClick();
    w.TDOnOffClick();
    EXPECT_FALSE(w.DRAW_FLG);
    EXPECT_FALSE(iconOn(w.ImageOnOff));
    w.TDOnOffClick();
    EXPECT_TRUE(w.DRAW_FLG);
    // Switching back on restores the flag but no tool, so the following drag leaves the picture
    // black.
    EXPECT_TRUE(w.DRAW_MODE.isEmpty());
    drag({100, 100}, {160, 140});
    EXPECT_EQ(w.Image1->bitmap(), black);

    // A right click switches every toggle off and keeps the tool.
    w.TDrwOnOffBtn2Click();
    w.TDrwOnOffBtn3Click();
    EXPECT_EQ(w.DRAW_MODE, "FONT");
    // The merge-area toggle sets both DRAW3_FLG and DRAW4_FLG, yet leaves the text mode FONT in
    // place.
    EXPECT_TRUE(w.DRAW4_FLG && w.DRAW3_FLG && iconOn(w.ImageOnOff3) && iconOn(w.ImageOnOff5));
    w.Image1MouseDown(Qt::RightButton, 10, 10);
    w.Image1MouseUp(Qt::RightButton, 10, 10);
    EXPECT_FALSE(w.DRAW_FLG || w.DRAW2_FLG || w.DRAW3_FLG || w.DRAW4_FLG);
    for (QLabel *icon : {w.ImageOnOff, w.ImageOnOff2, w.ImageOnOff3, w.ImageOnOff4, w.ImageOnOff5})
        EXPECT_FALSE(iconOn(icon)) << icon->objectName().toStdString();
    EXPECT_EQ(w.DRAW_MODE, "FONT");
    w.Memo2->setPlainText("text");
    // Even with text to draw, the right click has left every flag off, so nothing reaches the
    // picture.
    drag({100, 100}, {160, 140});
    EXPECT_EQ(w.Image1->bitmap(), black);

    // Shapes and merge placement share their flag: one switches the other off.
    w.TDrwOnOffBtnClick();
    EXPECT_EQ(w.DRAW_MODE, "SHAPE");
    EXPECT_TRUE(w.DRAW_FLG && w.DRAW2_FLG && iconOn(w.ImageOnOff2));
    w.TDMergeBtnClick();
    EXPECT_FALSE(w.DRAW_FLG || w.DRAW2_FLG);
    EXPECT_TRUE(w.DRAW_MODE.isEmpty());
}

TEST_F(DrawingTools, StretchedPictureIsDrawnUnderThePointer)
{
    TDrawingsTab &w = startOnBlack();
    w.Image1DblClick();
    // The first double click gives Stretch and the second gives Original. The third leaves the
    // view at a size other than the picture's, which the ASSERT below checks.
    ASSERT_EQ(w.Image1->wrapMode(), PictureView::WrapMode::Stretch);
    w.Image1DblClick();
    EXPECT_EQ(w.Image1->wrapMode(), PictureView::WrapMode::Original);
    w.Image1DblClick();

    w.TDRectClick();
    const QSizeF view = w.Image1->size();
    ASSERT_NE(view, QSizeF(400, 400));
    // onView maps picture coordinates into widget coordinates by the ratio of view size to picture
    // size. For example, with a 600-wide view, x=100 becomes 150.
    const auto onView = [&view](qreal AX, qreal AY) {
        return QPoint(qRound(AX * view.width() / 400), qRound(AY * view.height() / 400));
    };
    QTest::mousePress(w.Image1, Qt::LeftButton, {}, onView(100, 100));
    QTest::mouseMove(w.Image1, onView(130, 120));
    QTest::mouseMove(w.Image1, onView(160, 140));
    QTest::mouseRelease(w.Image1, Qt::LeftButton, {}, onView(160, 140));
    const QRectF expected(QPointF(100, 100), QPointF(160, 140));
    // A tolerance of 1 allows for qRound in onView and for the mapping back to the picture.
    EXPECT_NEAR(w.WKRECT.left(), expected.left(), 1);
    EXPECT_NEAR(w.WKRECT.top(), expected.top(), 1);
    EXPECT_NEAR(w.WKRECT.right(), expected.right(), 1);
    EXPECT_NEAR(w.WKRECT.bottom(), expected.bottom(), 1);
    const QRect ink = inkBounds();
    // A tolerance of 2 also allows for the outline's own width around the rectangle.
    EXPECT_NEAR(ink.left(), 100, 2);
    EXPECT_NEAR(ink.top(), 100, 2);
    EXPECT_NEAR(ink.right(), 160, 2);
    EXPECT_NEAR(ink.bottom(), 140, 2);
}

TEST_F(DrawingTools, TextStartsAtTheBoxCorner)
{
    TDrawingsTab &w = startOnBlack();
    w.Memo2->setPlainText("Hello\nWorld");
    w.TDrwOnOffBtn2Click();
    w.Image1MouseDown(Qt::LeftButton, 300, 200);
    // The box corner is 50 px up and left of the press. Its right edge is the press x plus 100 ×
    // pixel size (300 + 1200), and its bottom is the press y plus the pixel size (200 + 12).
    EXPECT_EQ(w.WKRECT, QRectF(QPointF(250, 150), QPointF(1500, 212)));
    EXPECT_EQ(w.PhotoFont().pixelSize(), 12);
    EXPECT_FALSE(w.PhotoFont().bold() || w.PhotoFont().italic() || w.PhotoFont().underline()
                 || w.PhotoFont().strikeOut());
    w.Image1MouseUp(Qt::LeftButton, 300, 200);
    const QRect ink = inkBounds();
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 250);
    EXPECT_LE(ink.left(), 254);
    EXPECT_GE(ink.top(), 150);
    EXPECT_LE(ink.top(), 156);
    EXPECT_GT(ink.bottom(), 162) << "the second line goes under the first";
    EXPECT_LT(ink.right(), 300);

    w.CHKFONTBOLD->setChecked(true);
    w.CHKFONTITALIC->setChecked(true);
    w.CHKFONTUNDRL->setChecked(true);
    // The last entry in the size list gives 72 px. The same rule then gives a right edge of 100 +
    // 7200 and a bottom of 100 + 72.
    w.ListBox10->setCurrentRow(w.ListBox10->count() - 1);
    w.Image1MouseDown(Qt::LeftButton, 100, 100);
    EXPECT_TRUE(w.PhotoFont().bold() && w.PhotoFont().italic() && w.PhotoFont().underline());
    // No box sets strike-out, so it stays off while the other three styles come on.
    EXPECT_FALSE(w.PhotoFont().strikeOut());
    EXPECT_EQ(w.PhotoFont().pixelSize(), 72);
    EXPECT_EQ(w.WKRECT, QRectF(QPointF(50, 50), QPointF(100 + 7200, 172)));
    w.Image1MouseUp(Qt::LeftButton, 100, 100);
}

TEST_F(DrawingTools, ShapePreviews)
{
    TDrawingsTab &w = startTabAlone();
    // Walks every predefined shape by row, calling the click handler as selectShape does.
    for (int i = 0; i < qx::imaging::PredefinedShapeCount; ++i) {
        w.ListBox8->setCurrentRow(i);
        w.ListBox8ItemClick();
        EXPECT_FALSE(blank(w.Image7->bitmap())) << w.ListBox8->item(i)->text().toStdString();
        // Outline settings apply to every shape but the circles and arcs.
        EXPECT_EQ(w.GRPSHPINN->isEnabled(), i < 15 || i > 30) << i;
    }
    // A new shape starts on a clean preview.
    selectShape("STAR5");
    selectShape("CIRCLE LARGE");
    const QImage afterStar = w.Image7->bitmap();
    selectShape("ARROW B");
    selectShape("CIRCLE LARGE");
    // If an earlier shape stayed on the preview, the star and the arrow would leave different
    // marks under the same circle.
    EXPECT_EQ(afterStar, w.Image7->bitmap());
}

TEST_F(DrawingTools, ShapeOnThePictureWithItsOutlines)
{
    TDrawingsTab &w = startOnBlack();
    const QRgb green = 0xFF00FF00, red = 0xFFFF0000;
    w.ColorPanel3->setCurrentColor(QColor::fromRgba(green));
    w.TabControl4->setCurrentWidget(w.TabItem8);
    w.TrackBar5->setValue(3);
    // The inner outline offset is −6 and the outer offset is 12. These are the values the expected
    // positions below are built from.
    w.Edit2->setText("-6");
    w.Edit3->setText("12");
    selectShape("SQUARE"); // 30,30 to 60,60; the fill takes the panel's colour now
    w.ColorPanel3->setCurrentColor(QColor::fromRgba(red));
    w.RDSHAPOUT->click(); // the outer outline joins in
    EXPECT_TRUE(w.DRWFIL_FLG && w.DRWINN_FLG && w.DRWOUT_FLG);

    w.TDrwOnOffBtnClick();
    w.Image1MouseDown(Qt::LeftButton, 100, 100);
    w.Image1MouseUp(Qt::LeftButton, 100, 100);
    // The square at 130..160, its inner outline 6 up and left (124..154),
    // the outer one 12 down and right of that (136..166); the outlines in
    // the panel's colour at drawing time, the fill in the colour it had when
    // the shape was chosen.
    EXPECT_EQ(pixel(145, 145), green);
    EXPECT_EQ(pixel(124, 145), red);
    EXPECT_EQ(pixel(129, 145), red);
    EXPECT_EQ(pixel(136, 145), red);
    EXPECT_EQ(pixel(166, 145), red);
    // 5 px beyond the inner outline at 124 and the outer outline at 166, the picture is still
    // black.
    EXPECT_EQ(pixel(119, 145), Black);
    EXPECT_EQ(pixel(171, 145), Black);
}

TEST_F(DrawingTools, OutlineAmountsRewriteTheWorkingPath)
{
    TDrawingsTab &w = startTabAlone();
    const struct {
        const char *kind;
        bool multiply;
        float amount;
        const char *result;
    } cases[] = {
        {"I", false, -2, "M18,48 L58,48"},     {"O", false, 4, "M24,54 L64,54"},
        {"O", true, 2, "M40,100 L120,100"},    {"I", true, 0.5, "M10,25 L30,25"},
        {"I", false, 1e9f, "M100000,100000 L100000,100000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.result);
        (c.multiply ? w.RDINN2 : w.RDINN1)->setChecked(true);
        (c.multiply ? w.RDOUT2 : w.RDOUT1)->setChecked(true);
        // The path is reset for each case, so no case builds on the result of the one before.
        w.WkPathData.setData("M20,50 L60,50");
        w.TransformShapePath(c.kind, c.amount);
        // "+" adds the amount to every coordinate (20−2=18) and "x" multiplies them (20×2=40). A
        // huge amount ends at 100000 in both coordinates.
        EXPECT_EQ(w.WkPathData.data(), c.result);
    }
    // The "x" of one outline leaves the other's "+" alone.
    w.RDINN1->setChecked(true);
    w.RDOUT2->setChecked(true);
    w.WkPathData.setData("M20.7,50 L60,50");
    w.TransformShapePath("I", 1);
    // 20.7 plus 1 comes out as 21, so the fraction is dropped rather than rounded up.
    EXPECT_EQ(w.WkPathData.data(), "M21,51 L61,51");

    // What the box holds when it is no number in range moves nothing.
    for (const char *text : {"abc", "1e9", "1001"}) {
        SCOPED_TRACE(text);
        selectShape("SQUARE");
        w.Edit2->setText(text);
        const QString before = w.WkPathData.data();
        w.RDSHAPINN->click();
        // Text that is not a number, or is out of range, leaves the shape path exactly as it was.
        EXPECT_EQ(w.WkPathData.data(), before);
    }
}

TEST_F(DrawingTools, MergePlacesTheAreaWithoutItsFrame)
{
    TDrawingsTab &w = startOnBlack();
    const QRgb green = 0xFF20C040;
    ASSERT_TRUE(solid(QSize(300, 200), green).save(file("merge.png")));
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("merge.png"), 5});
    w.TDMergeOpnBtnClick();
    EXPECT_EQ(services.dialogs.last().title, "Open Pictures To Merge with Picture Above");
    EXPECT_EQ(services.dialogs.last().fileName, w.HLDPATH2);
    // The dialog opens with filter 3. The index chosen in it, 5, is then kept in HLDFILTER_INDEX2.
    EXPECT_EQ(services.dialogs.last().filterIndex, 3);
    EXPECT_EQ(w.HLDFILTER_INDEX2, 5);
    EXPECT_EQ(w.Image8->size(), QSize(300, 200));
    // Image9 keeps an unframed copy of the merge picture. The frame is drawn only on Image8.
    EXPECT_EQ(w.Image9->bitmap(), w.Image8->bitmap());

    // The area is chosen on the merge picture and framed there.
    w.TDrwOnOffBtn3Click();
    EXPECT_TRUE(iconOn(w.ImageOnOff5));
    w.Image8MouseDown(Qt::LeftButton, 120, 90);
    w.Image8MouseMove(60, 60);
    w.Image8MouseMove(20, 30);
    w.Image8MouseUp(Qt::LeftButton, 20, 30);
    // The drag goes up and left from (120,90) to (20,30), which gives a 100×60 area with its
    // corner at (20,30).
    EXPECT_EQ(w.WKRECT2, QRectF(20, 30, 100, 60));
    // (20,60) lies on the area's left edge, where the frame is drawn.
    EXPECT_NE(w.Image8->bitmap().pixel(20, 60), green) << "the frame";

    w.TDMergeBtnClick();
    w.Image1MouseDown(Qt::LeftButton, 200, 150);
    w.Image1MouseUp(Qt::LeftButton, 200, 150);
    // The corner sits 50 px up and left of the press at (200,150). The far corner is the press
    // plus the area's 100×60.
    EXPECT_EQ(w.WKRECT, QRectF(QPointF(150, 100), QPointF(300, 210)));
    int greens = 0;
    for (int y = 100; y < 210; ++y)
        for (int x = 150; x < 300; ++x)
            greens += pixel(x, y) == green;
    EXPECT_EQ(greens, 150 * 110) << "every pixel of the area, no frame among them";
    // Ink ends exactly at the placed rectangle, so nothing is drawn outside it.
    EXPECT_EQ(inkBounds(), QRect(QPoint(150, 100), QPoint(299, 209)));

    // A double click on the clean copy takes the frame off.
    w.Image9DblClick();
    EXPECT_EQ(w.Image8->bitmap(), w.Image9->bitmap());
}

TEST_F(DrawingTools, MergePictureZoomKeepsThePointerOnItsPixel)
{
    TDrawingsTab &w = startTabAlone();
    ASSERT_TRUE(solid(QSize(300, 200), 0xFF808080).save(file("merge.png")));
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("merge.png")});
    w.TDMergeOpnBtnClick();
    w.TabControl4->setCurrentWidget(w.TabItem10);
    w.ScrollBox1->ensureVisible(0, 0);

    // Each click makes the picture one hundredth larger.
    for (int i = 0; i < 10; ++i) {
        QTest::mousePress(w.Image8, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(w.Image8, Qt::LeftButton, {}, QPoint(5, 5));
    }
    EXPECT_NEAR(w.Image8->displayScale(), 1.1, 1e-9);
    EXPECT_EQ(w.Image8->size(), QSize(330, 220));

    w.TDrwOnOffBtn3Click();
    // Widget points are divided by the 1.1 scale: (22,33) becomes (20,30) and (132,99) becomes
    // (120,90).
    QTest::mousePress(w.Image8, Qt::LeftButton, {}, QPoint(22, 33));
    QTest::mouseMove(w.Image8, QPoint(88, 66));
    QTest::mouseMove(w.Image8, QPoint(132, 99));
    QTest::mouseRelease(w.Image8, Qt::LeftButton, {}, QPoint(132, 99));
    EXPECT_EQ(w.WKRECT2, QRectF(QPointF(20, 30), QPointF(120, 90)));
    EXPECT_NEAR(w.Image8->displayScale(), 1.1, 1e-9) << "a drag is no click";
}

} // namespace
