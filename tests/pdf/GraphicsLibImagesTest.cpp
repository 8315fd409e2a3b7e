// Pictures in the graphics library: the size a picture gets in a box, the
// "cm"/"Do" placement, the request to the document writer, and pictures by
// name and from files.
#include "GraphicsLibTest.h"
#include "PictureFiles.h"

#include <QTemporaryDir>

using namespace qx::pdf;
using namespace qx::pdf::test;

TEST(GraphicsLibImages, SizeOfAPictureInABox)
{
    // Each row holds picture size, box size, keep-shape flag, stretch flag and expected size. With
    // the shape kept and no stretch, a picture only shrinks: 200 x 100 in 100 x 100 becomes 100 x
    // 50, while 50 x 50 stays 50 x 50. With stretch it grows to the box. Without the shape kept,
    // stretch gives the whole box. 50 x 50 in 100 x 40 shrinks to 40 x 40 even without stretch. A
    // zero side in box or picture gives 0 x 0.
    const struct {
        TSizeF bitmap;
        TSizeF box;
        bool aspect;
        bool stretch;
        TSizeF drawn;
    } cases[] = {
        {{200, 100}, {100, 100}, true, false, {100, 50}},
        {{100, 200}, {100, 100}, true, false, {50, 100}},
        {{50, 50}, {100, 100}, true, false, {50, 50}},
        {{50, 50}, {100, 100}, true, true, {100, 100}},
        {{50, 50}, {100, 100}, false, false, {50, 50}},
        {{50, 50}, {100, 100}, false, true, {100, 100}},
        {{50, 50}, {100, 40}, true, false, {40, 40}},
        {{50, 50}, {0, 100}, true, true, {0, 0}},
        {{0, 50}, {100, 100}, true, true, {0, 0}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TQxGeneralPDFGraphicsLib::CalculateImageRect(c.bitmap.Width, c.bitmap.Height, c.box.Width,
                                                                c.box.Height, c.aspect, c.stretch),
                  c.drawn)
            << c.bitmap.Width << "x" << c.bitmap.Height << " in " << c.box.Width << "x" << c.box.Height << " aspect "
            << c.aspect << " stretch " << c.stretch;
    }
}

// Each drawing first asks the writer for the picture, recorded as a bitmap note with the quality
// and the background colour. It then writes q, a cm matrix scaled to the drawn size at the
// bottom-left corner in PDF space, the Do of the resource, and Q.
TEST(GraphicsLibImages, PictureIsRequestedThenPlacedWithAMatrix)
{
    GraphicsLibFixture f;
    const QImage picture(200, 100, QImage::Format_RGB32);

    // At a point: its pixels as points, on white.
    EXPECT_EQ(f.lib->DrawImage(picture, TPointF{10, 20}, itJPG, 0.75f), (TRectF{10, 20, 210, 120}));
    EXPECT_EQ(f.TakeLines(), Split("q|200 0 0 100 10 672 cm|/IM0 Do|Q"));
    EXPECT_EQ(f.TakeNotes(), (std::vector<Notification>{{"bitmap", "2 0.75 ffffffff", {}}}));
    ASSERT_EQ(f.bitmaps.size(), 1u);
    EXPECT_EQ(f.bitmaps[0].size(), picture.size());

    // Centred in a square box with its shape kept: 100 x 50, 25 below the top.
    EXPECT_EQ(f.lib->DrawImage(picture, 0xFF000000, TRectF{10, 20, 110, 120}, false, true, itPNG, 1, true),
              (TRectF{10, 45, 110, 95}));
    EXPECT_EQ(f.TakeLines(), Split("q|100 0 0 50 10 697 cm|/IM0 Do|Q"));
    EXPECT_EQ(f.TakeNotes(), (std::vector<Notification>{{"bitmap", "1 1 ff000000", {}}}));

    // Not centred: at the box's top left.
    EXPECT_EQ(f.lib->DrawImage(picture, TRectF{10, 20, 110, 120}, true, false, itJPG, 1, false),
              (TRectF{10, 20, 110, 120}));
    EXPECT_EQ(f.TakeLines(), Split("q|100 0 0 100 10 672 cm|/IM0 Do|Q"));
}

TEST(GraphicsLibImages, NothingIsDrawnWithoutAPictureOrItsResource)
{
    GraphicsLibFixture f;
    // An empty picture returns an empty rectangle without asking the writer at all.
    EXPECT_EQ(f.lib->DrawImage(QImage(), TPointF{10, 20}, itJPG, 1), TRectF{});
    EXPECT_TRUE(f.TakeNotes().empty());

    // No page open: the document writer gives no resource name.
    f.bitmapReference.clear();
    // Without a resource name nothing is written and the result is empty.
    EXPECT_EQ(f.lib->DrawImage(QImage(8, 8, QImage::Format_RGB32), TPointF{10, 20}, itJPG, 1), TRectF{});
    EXPECT_TRUE(f.Lines().isEmpty());
}

TEST(GraphicsLibImages, PicturesByNameComeFromTheContainer)
{
    GraphicsLibFixture f;
    const QImage picture(30, 10, QImage::Format_RGB32);
    // Without a container, no name finds a picture.
    EXPECT_EQ(f.lib->DrawImageWithName(QStringLiteral("logo"), TPointF{0, 0}, itJPG, 1), TRectF{});

    TQxBitmapContainer container;
    container.Add(QStringLiteral("Logo"), picture);
    container.Add(QStringLiteral("empty"), QImage());
    f.lib->SetBitmapContainer(&container);
    EXPECT_EQ(f.lib->GetBitmapContainer(), &container);
    // An unknown name and a name holding an empty picture both draw nothing.
    EXPECT_EQ(f.lib->DrawImageWithName(QStringLiteral("missing"), TPointF{0, 0}, itJPG, 1), TRectF{});
    EXPECT_EQ(f.lib->DrawImageWithName(QStringLiteral("empty"), TRectF{0, 0, 9, 9}, true, true, itJPG, 1, false),
              TRectF{});
    EXPECT_TRUE(f.Lines().isEmpty());

    // Names match regardless of case, so Logo is found as LOGO and as logo. At (5, 0) the 30 x 10
    // picture gets matrix y 792 - 0 - 10 = 782. In the 60 x 60 box, stretched with its shape kept,
    // it becomes 60 x 20 at the top left, matrix y 772.
    EXPECT_EQ(f.lib->DrawImageWithName(QStringLiteral("LOGO"), TPointF{5, 0}, itJPG, 1), (TRectF{5, 0, 35, 10}));
    EXPECT_EQ(f.lib->DrawImageWithName(QStringLiteral("logo"), 0xFF00FF00, TRectF{0, 0, 60, 60}, true, true,
                                       itJPG, 1, false),
              (TRectF{0, 0, 60, 20}));
    EXPECT_EQ(f.TakeLines(), Split("q|30 0 0 10 5 782 cm|/IM0 Do|Q|q|60 0 0 20 0 772 cm|/IM0 Do|Q"));
    // The last note carries the green background passed to the second call.
    EXPECT_EQ(f.TakeNotes().back().Text, QStringLiteral("2 1 ff00ff00"));
}

TEST(GraphicsLibImages, PictureFilesAreReadOrRefusedBeforeAnythingIsWritten)
{
    GraphicsLibFixture f;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString png = dir.filePath(QStringLiteral("p.png"));
    QImage picture(12, 6, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(png));
    // At a point the file's 12 x 6 pixels are kept as the size.
    EXPECT_EQ(f.lib->DrawImageFromFile(png, TPointF{0, 0}, itPNG, 1), (TRectF{0, 0, 12, 6}));
    // Not stretched but centred in 24 x 24: left (24 - 12) / 2 = 6, top (24 - 6) / 2 = 9.
    EXPECT_EQ(f.lib->DrawImageFromFile(png, TRectF{0, 0, 24, 24}, false, true, itPNG, 1, true),
              (TRectF{6, 9, 18, 15}));
    ASSERT_EQ(f.bitmaps.size(), 2u);
    // The pixels come from the decoded file, not from a blank picture.
    EXPECT_EQ(f.bitmaps[0].pixelColor(0, 0), QColor(Qt::red));
    f.TakeLines();

    const QString garbage = dir.filePath(QStringLiteral("bad.jpg"));
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xFF\xD8\xFF\xE0 not really a picture");
    file.close();
    // More pixels than the budget, though within Qt's own allocation limit:
    // refused from the header, before any pixel is allocated.
    const QString huge = dir.filePath(QStringLiteral("huge.png"));
    ASSERT_TRUE(WritePngDeclaring(huge, 8100, 8100));
    // An unreadable file, a missing one and one declaring too many pixels each throw, through
    // either overload.
    for (const QString &name : {garbage, dir.filePath(QStringLiteral("absent.png")), huge}) {
        EXPECT_THROW(f.lib->DrawImageFromFile(name, 0xFFFFFFFF, TPointF{0, 0}, itJPG, 1), EQxPDFError);
        EXPECT_THROW(f.lib->DrawImageFromFile(name, TRectF{0, 0, 5, 5}, true, true, itJPG, 1, true), EQxPDFError);
    }
    try {
        f.lib->DrawImageFromFile(huge, TPointF{0, 0}, itPNG, 1);
        ADD_FAILURE() << "no error";
    } catch (const EQxPDFError &e) {
        // The error message must quote the declared size.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("8100 x 8100 pixels"))) << e.Message().toStdString();
    }
    // Refused files leave no content line and no new bitmap request.
    EXPECT_TRUE(f.Lines().isEmpty());
    EXPECT_EQ(f.bitmaps.size(), 2u);
}
