/*
 * Drives the image tab through its button handlers and mouse calls, then checks its widgets, the
 * window and the fake desktop services. Most tests start the whole program on the tab. The save
 * and undo tests use the tab alone, where FakeTabHost records the status texts. File dialogs are
 * answered from the queued fileChoices, and every dialog and question is recorded in dialogs and
 * asked, from which warnings() is read. Saved pictures are checked by running netpbm converters on
 * them, so those programs must be installed for the save test to pass.
 */
#include "ImageTabTestSupport.h"

#include "app/IconList.h"
#include "app/PictPrmt1.h"
#include "app/PrintFle1.h"
#include "richtext/control/RichEditor.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/TextElement.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QtEndian>

#include <functional>

#include <zlib.h>

using namespace qx::app;

namespace {

using ImageTab = ImageTabFixture;

// The size netpbm's converter AProgram reads from AFile; invalid when it
// cannot read it.
QSize netpbmSize(const QString &AProgram, const QString &AFile)
{
    // The converter writes the decoded picture to standard output, and its header gives the size
    // actually stored in the file.
    QProcess process;
    process.start(AProgram, {AFile});
    // A program that cannot start, runs past 30 s, crashes or exits non-zero yields an invalid
    // size, so a file the converter rejects fails the size check.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    const QByteArray out = process.readAllStandardOutput();
    // PAM output (P7) has a header of keyword lines ended by ENDHDR; a missing WIDTH or HEIGHT
    // line leaves -1 and so an invalid size.
    if (out.startsWith("P7")) {
        int width = -1, height = -1;
        for (const QByteArray &line : out.left(out.indexOf("ENDHDR")).split('\n')) {
            if (line.startsWith("WIDTH "))
                width = line.mid(6).toInt();
            if (line.startsWith("HEIGHT "))
                height = line.mid(7).toInt();
        }
        return QSize(width, height);
    }
    // P1 to P6: magic, width and height separated by white space.
    const QList<QByteArray> fields = out.left(64).simplified().split(' ');
    // For "P6\n64 48\n255\n..." the simplified fields are P6, 64 and 48. The first 64 bytes cover
    // such a header, and any pixel bytes after it only add fields past the third.
    return fields.size() >= 3 ? QSize(fields[1].toInt(), fields[2].toInt()) : QSize();
}

TEST_F(ImageTab, ControlsTexts)
{
    TDrawingsTab &w = startOnImageTab();
    for (const char *name :
         {"Image1", "Image3", "Image6", "Image10", "TabControl4", "TabItem7", "TabItem8", "TabItem9", "TabItem10",
          "ToolBar5", "Panel9", "TDLine", "TDRect", "TDRndRect", "TDEclipse", "TDArch", "TDOnOff", "ImageOnOff",
          "TDDots", "ImageDots", "TrackBar2", "TrackBar3", "TrackBar4", "Label28", "Label29", "ColorPanel1",
          "CHKFILL", "ListBox8", "Image7", "TDrwOnOffBtn", "ImageOnOff2", "TrackBar5", "ColorPanel3", "GRPSHAPE",
          "RDSHAPFILL", "RDSHAPINN", "RDSHAPOUT", "GRPSHPINN", "RDINN1", "RDINN2", "Edit2", "GRPSHPOUT", "RDOUT1",
          "RDOUT2", "Edit3", "Memo2", "ListBox9", "ListBox10", "CHKFONTBOLD", "CHKFONTITALIC", "CHKFONTUNDRL",
          "CHKFONTSTRKE", "ColorPanel2", "TDrwOnOffBtn2", "ImageOnOff3", "TDMergeOpnBtn", "TDrwOnOffBtn3",
          "ImageOnOff5", "TDMergeBtn", "ImageOnOff4", "ScrollBox1", "Image8", "Panel15", "Image9", "Image5"})
        EXPECT_NE(main().Controls().TabDrawings->findChild<QObject *>(name), nullptr) << name;
    // PictPrmt1 is a form of its own, so its children are searched there rather than under the
    // tab.
    for (const char *name :
         {"Image1", "TrackBar1", "Label1", "OKBtn", "CancelBtn", "HelpBtn", "NumberBox1", "NumberBox2"})
        EXPECT_NE(forms->PictPrmt1->findChild<QObject *>(name), nullptr) << "PictPrmt1." << name;

    const struct {
        const char *name, *caption, *hint;
    } buttons[] = {
        {"DOpenBtn", "Open", "Open Saved Imaged File"},
        {"DNewBtn", "New", "Create New Bitmap"},
        {"DBrightBtn", "Bright", "Adjust Image Brightness"},
        {"DContrstBtn", "Contrast", "Add or Remove Contrast to Photo"},
        {"DHueBtn", "Hue", "Add or Remove Color Hue to Photo"},
        {"DInvertBtn", "Invert", "Invert Photo Colors"},
        {"DEmBossBtn", "Emboss", "Emboss Photo"},
        {"DPencilBtn", "Pencil", "Pencil Photo"},
        {"DPaperBtn", "Paper", "Paper Sketch Photo"},
        {"DToonBtn", "Toon", "Posterize Photo"},
        {"DUndoBtn", "Undo", "Undo Photo Editing"},
        {"DSavePicBtn", "Save", "Save Photo to Folder"},
        {"DAddBtn", "Add", "Add Bitmap to RTE"},
        {"DPrintBtn", "Print", "Print Image File"},
        {"DSendBtn", "Send", "Send Image to another Computer or Social Network"},
        {"DHelpBtn", "Help", "Help with Quillex"},
    };
    QStringList order;
    // Only direct children count, in the toolbar's child order; Qt's internal children carry the
    // qt_ prefix and are skipped, so only the tab's buttons are compared.
    for (QToolButton *button : w.DToolBar->findChildren<QToolButton *>(Qt::FindDirectChildrenOnly))
        if (!button->objectName().startsWith("qt_"))
            order << button->objectName();
    QStringList expectedOrder;
    for (const auto &b : buttons) {
        expectedOrder << b.name;
        // Each button is looked up by name under the tab page, so a missing one stops the test
        // before its texts are read.
        auto *button = main().Controls().TabDrawings->findChild<QToolButton *>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_EQ(button->toolTip(), b.hint);
    }
    // The favorites' buttons follow the tab's own.
    expectedOrder << "CornerButton6" << "DFavorteBtn";
    // The order matters too: the sixteen tab buttons in the table's order, then the two favorites'
    // buttons.
    EXPECT_EQ(order, expectedOrder);

    const QStringList shapes = {
        "ARROW B", "ARROW L", "ARROW R", "ARROW T", "ARROW2 L AND B", "ARROW2 L AND R", "ARROW2 L AND T",
        "ARROW2 R AND B", "ARROW2 R AND T", "ARROW2 T AND B", "ARROW3 L AND B AND R", "ARROW3 L AND T AND B",
        "ARROW3 L AND T AND R", "ARROW3 T AND R AND B", "ARROW4 L AND T AND R AND B", "CIRCLE", "CIRCLE 180 B",
        "CIRCLE 180 L", "CIRCLE 180 R", "CIRCLE 180 T", "CIRCLE 270 LB", "CIRCLE 270 LT", "CIRCLE 270 RB",
        "CIRCLE 270 RT", "CIRCLE 90 LB", "CIRCLE 90 LT", "CIRCLE 90 RB", "CIRCLE 90 RT", "CIRCLE LARGE",
        "CIRCLE MEDIUM", "CIRCLE SMALL", "CROSS LARGE", "CROSS MEDIUM", "CROSS SMALL", "DIAMOND", "ELLIPSE LARGE",
        "ELLIPSE MEDIUM", "ELLIPSE SMALL", "HEXAGON", "OCTAGON", "PARALLELOGRAM B", "PARALLELOGRAM L",
        "PARALLELOGRAM R", "PARALLELOGRAM T", "PENTAGON", "RECTANGLE", "RECTANGLE LARGE", "SQUARE", "SQUARE LARGE",
        "STAR4", "STAR5", "TRAPEZOID B", "TRAPEZOID L", "TRAPEZOID R", "TRAPEZOID T", "TRIANGLE EQUILATERAL B",
        "TRIANGLE EQUILATERAL L", "TRIANGLE EQUILATERAL R", "TRIANGLE EQUILATERAL T", "TRIANGLE ISOSCELES B",
        "TRIANGLE ISOSCELES L", "TRIANGLE ISOSCELES R", "TRIANGLE ISOSCELES T", "TRIANGLE LARGE",
        "TRIANGLE RIGHT LB", "TRIANGLE RIGHT LT", "TRIANGLE RIGHT RB", "TRIANGLE RIGHT RT"};
    QStringList listed;
    for (int i = 0; i < w.ListBox8->count(); ++i)
        listed << w.ListBox8->item(i)->text();
    // The shape names must appear exactly in this list's order, which is ascending character
    // order.
    EXPECT_EQ(listed, shapes);

    // The font lists start on Arial and size 12, and the two number fields start on -2 and 4.
    EXPECT_EQ(w.ListBox9->currentItem()->text(), "Arial");
    EXPECT_EQ(w.ListBox10->currentItem()->text(), "12");
    EXPECT_EQ(w.Edit2->text(), "-2");
    EXPECT_EQ(w.Edit3->text(), "4");
    EXPECT_EQ(w.Image1->wrapMode(), PictureView::WrapMode::Original);
    // The copy view Image3 and TrackBar3 start hidden; the main view starts in the Original wrap
    // mode.
    EXPECT_FALSE(w.Image3->isVisible());
    EXPECT_FALSE(w.TrackBar3->isVisible());
    // Every toggle starts off.
    for (QLabel *icon : {w.ImageOnOff, w.ImageOnOff2, w.ImageOnOff3, w.ImageOnOff4, w.ImageOnOff5})
        EXPECT_EQ(icon->pixmap().toImage(), w.Image5->icon(0).toImage()) << icon->objectName().toStdString();
}

TEST_F(ImageTab, OpenSetsTheCurrentPictureAndItsCopies)
{
    TDrawingsTab &w = startOnImageTab();
    const QImage picture = photo(QSize(40, 30));
    // openPicture queues the file choice and clicks Open, so the last recorded dialog is the open
    // dialog.
    openPicture(picture, "beach.png");
    EXPECT_EQ(services.dialogs.last().title, "Open Photo Files as Jpg, Png, Gif, etc.");
    // The window's filter becomes the picture filter, for the cloud dialogs too.
    EXPECT_EQ(services.dialogs.last().filter, main().FileFilter());
    // The filter pairs each description with its semicolon-separated patterns, joins everything
    // with '|' and ends on an All Picture Files entry.
    EXPECT_TRUE(main().FileFilter().startsWith("JPEG and JPEG2000 (JPG, JP2 and J2K)|*.JPG;*.JPE;*.JPEG;*.J2K;*.JP2|TIFF"));
    EXPECT_TRUE(main().FileFilter().endsWith("|All Picture Files|*.JPG;*.JPE;*.JPEG;*.J2K;*.JP2;*.TIFF;*.TIF;*.BMP;"
                                             "*.ICO;*.ICNS;*.PNG;*.PSD;*.WMF;*.GIF;*.TGA|"));

    // The shown paths use native separators, unlike the paths of saved files, which the save tests
    // compare exactly as chosen.
    const QString shown = QDir::toNativeSeparators(file("beach.png"));
    EXPECT_EQ(main().Controls().Label1->text(), shown);
    EXPECT_EQ(w.CurrentFile(), shown);
    EXPECT_EQ(w.HLDPATH2, shown);
    EXPECT_EQ(main().LastPicture(), shown);
    EXPECT_EQ(w.Image1->bitmap(), picture);
    // Opening also fills the three other views; Image3 among them is the copy that Undo restores
    // from.
    for (PictureView *copy : {w.Image3, w.Image6, w.Image10})
        EXPECT_EQ(copy->bitmap(), picture) << copy->objectName().toStdString();

    // A new picture is black; Undo goes back to the one opened.
    w.DNewBtnClick();
    // New replaces the view with a 640 x 448 black bitmap; Undo then brings the opened picture
    // back, and Image6 follows.
    EXPECT_EQ(w.Image1->bitmap(), solid(QSize(640, 448), 0xFF000000));
    w.DUndoBtnClick();
    EXPECT_EQ(w.Image1->bitmap(), picture);
    EXPECT_EQ(w.Image6->bitmap(), picture);
}

TEST_F(ImageTab, UnreadablePicturesAreReportedAndChangeNothing)
{
    TDrawingsTab &w = startOnImageTab();
    const QImage picture = photo(QSize(20, 20));
    openPicture(picture, "good.png");
    const QString current = main().Controls().Label1->text();

    // The valid PNG that openPicture wrote is the source of the damaged variants.
    QByteArray png;
    {
        QFile f(file("good.png"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        png = f.readAll();
    }
    // A PNG whose header claims 60000 x 60000 pixels, with nothing behind it.
    QByteArray huge = png.left(33);
    // The first 33 bytes are the 8-byte signature and the IHDR chunk: a 4-byte length, a 4-byte
    // type, 13 data bytes and a 4-byte CRC. Width and height sit at offsets 16 and 20, in network
    // byte order.
    qToBigEndian<quint32>(60000, huge.data() + 16);
    qToBigEndian<quint32>(60000, huge.data() + 20);
    // The CRC covers the chunk type and data, 17 bytes from offset 12, and is stored at 29.
    // Recomputing it with zlib keeps the header valid, so only the declared size remains to
    // refuse.
    qToBigEndian<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef *>(huge.constData() + 12), 17)),
                          huge.data() + 29);
    // The original image data follows, far too little for the declared size.
    huge += png.mid(33);

    const struct {
        const char *name;
        QByteArray bytes;
    } files[] = {{"cut.png", png.left(png.size() / 2)}, {"huge.png", huge}, {"photo.psd", "8BPS"}};
    // Each file must give exactly one warning naming it, and must leave the picture, the status
    // and the current file as they were after good.png.
    for (const auto &f : files) {
        SCOPED_TRACE(f.name);
        QFile out(file(f.name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(f.bytes);
        out.close();
        // Clearing asked also clears warnings(), so the count of one refers to this file alone.
        services.asked.clear();
        services.fileChoices.push_back(FakeDesktopServices::FileChoice{file(f.name)});
        w.DOpenBtnClick();
        ASSERT_EQ(services.warnings().size(), 1);
        EXPECT_TRUE(services.warnings().first().contains(f.name)) << services.warnings().first().toStdString();
        EXPECT_EQ(w.Image1->bitmap(), picture);
        EXPECT_EQ(main().Controls().Label1->text(), current);
        EXPECT_EQ(w.CurrentFile(), current);
    }
    // Only the last file's warning is left, the PSD's, and it must name the format.
    EXPECT_TRUE(services.warnings().first().contains("PhotoShop (PSD)"));
    services.asked.clear();
    // Opened alone, the huge PNG must be reported with its declared dimensions.
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("huge.png")});
    w.DOpenBtnClick();
    EXPECT_TRUE(services.warnings().first().contains("60000 x 60000")) << services.warnings().first().toStdString();
}

TEST_F(ImageTab, SaveAddsTheFiltersExtension)
{
    // The tab runs alone, so the status texts land in the FakeTabHost rather than the window.
    TDrawingsTab &w = startTabAlone();
    const QImage picture = photo(QSize(64, 48));
    openPicture(picture, "start.png");
    // A folder named a.b is used at the end to show that the extension is judged from the file
    // name only.
    QDir(root()).mkdir("a.b");

    // The filter is the 1-based entry chosen in the save dialog. written is the name expected with
    // its added extension, and converter is the netpbm program that must read the file back.
    const struct {
        int filter;
        const char *written; // empty: nothing is written
        const char *converter;
    } cases[] = {
        {1, "pic.JPG", "jpegtopnm"}, {2, "pic.TIF", "tifftopnm"}, {3, "pic.BMP", "bmptopnm"},
        {4, "pic.ICO", "winicontopam"}, {5, "pic.PNG", "pngtopam"}, {8, "pic.GIF", "giftopnm"},
        {6, "", ""}, {7, "", ""}, {9, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter);
        services.asked.clear();
        // The chosen name has no extension, so the extension can come only from the chosen filter.
        services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("pic"), c.filter});
        w.DSavePicBtnClick();
        EXPECT_EQ(services.dialogs.last().title, "Enter Name and Extension to Save Image");
        // An empty written name marks a filter that must warn once and write nothing.
        if (*c.written) {
            EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
            // Decoding by a separate program checks both the format and the 64 x 48 size.
            EXPECT_EQ(netpbmSize(c.converter, file(c.written)), QSize(64, 48));
        } else {
            EXPECT_EQ(services.warnings().size(), 1);
        }
    }
    // Only the six written files exist: PSD, WMF and a name without an
    // extension left nothing behind.
    EXPECT_EQ(QDir(root()).entryList({"pic*"}, QDir::Files).size(), 6);

    // A dot in the folder's name is no extension.
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("a.b/pic"), 5});
    w.DSavePicBtnClick();
    EXPECT_TRUE(QFileInfo::exists(file("a.b/pic.PNG")));
    // The status and the current file follow each save that worked.
    EXPECT_EQ(w.CurrentFile(), file("a.b/pic.PNG"));
    // The first status is the opened file in native separators. Each successful save then adds its
    // path exactly as chosen, and the failed saves add nothing.
    EXPECT_EQ(tabHost().statusTexts,
              (QStringList{QDir::toNativeSeparators(file("start.png")), file("pic.JPG"), file("pic.TIF"), file("pic.BMP"),
                           file("pic.ICO"), file("pic.PNG"), file("pic.GIF"), file("a.b/pic.PNG")}));
}

TEST_F(ImageTab, UndoReturnsToTheLastPictureOpenedOrSaved)
{
    TDrawingsTab &w = startTabAlone();
    // A black 400 x 400 picture, so any rectangle drawn on it changes it.
    const QImage opened = solid(QSize(400, 400), 0xFF000000);
    openPicture(opened, "black.png");
    // The rectangle tool is chosen; each drag draws one rectangle, in bitmap coordinates.
    w.TDRectClick();
    drag({100, 100}, {160, 140});
    drag({300, 300}, {310, 320});
    ASSERT_NE(w.Image1->bitmap(), opened);
    // One Undo takes back both rectangles, because the undo copy is the opened picture and not
    // each stroke.
    w.DUndoBtnClick();
    EXPECT_EQ(w.Image1->bitmap(), opened);

    // A save that fails keeps the undo copy; one that succeeds moves it.
    drag({10, 10}, {50, 50});
    const QImage drawn = w.Image1->bitmap();
    // Filter 6 writes nothing, as the save test shows, so this save fails.
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("drawn"), 6});
    w.DSavePicBtnClick();
    // Image3 holds the undo copy, which the failed save must leave unchanged.
    EXPECT_EQ(w.Image3->bitmap(), opened);
    // This name already has its extension and comes with no filter number, so the save succeeds
    // and the undo copy moves to the drawing.
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("drawn.png")});
    w.DSavePicBtnClick();
    EXPECT_EQ(w.Image3->bitmap(), drawn);
    drag({200, 200}, {250, 250});
    // Undo now returns to the saved drawing, not to the opened picture.
    w.DUndoBtnClick();
    EXPECT_EQ(w.Image1->bitmap(), drawn);
}

TEST_F(ImageTab, AddPutsTheFileIntoTheDocument)
{
    TDrawingsTab &w = startOnImageTab();
    qx::richtext::TQxRichEditor &editor = *DocumentsOf(main()).RichEditor1;
    // Collects the pixel size of every picture element in the document, in element order.
    const auto pictureSizes = [&editor] {
        QList<QSize> sizes;
        for (int i = 0; i < editor.ElementCount(); ++i)
            if (auto *p = dynamic_cast<qx::richtext::TPictureElement *>(editor.GetElement(i)))
                sizes << QSize(p->PictureWidth(), p->PictureHeight());
        return sizes;
    };
    // The picture goes in at the caret, the line end after the document.
    openPicture(solid(QSize(3000, 2000), 0xFF336699), "large.png");
    // Add also switches the window to the documents tab.
    w.DAddBtnClick();
    EXPECT_EQ(main().Controls().TabControl1->currentWidget(), main().Controls().TabDocuments);
    // The 3000 x 2000 picture is expected at 1400 x 1400, while the 800 x 600 picture added next
    // keeps its size.
    EXPECT_EQ(pictureSizes(), (QList<QSize>{{1400, 1400}}));
    // The last element is text holding a line feed followed by a carriage return.
    auto *last = dynamic_cast<qx::richtext::TTextElement *>(editor.GetElement(editor.ElementCount() - 1));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->Text, "\n\r");

    // Add moved the window to the documents tab, so the drawings tab is chosen again before the
    // next Add.
    main().Controls().TabControl1->setCurrentWidget(main().Controls().TabDrawings);
    openPicture(solid(QSize(800, 600), 0xFF336699), "small.png");
    w.DAddBtnClick();
    EXPECT_EQ(pictureSizes(), (QList<QSize>{{1400, 1400}, {800, 600}}));

    // The file added is the tab's own, whatever the status bar shows, also
    // when another tab asks for it (the spreadsheet tab's Send).
    main().Controls().TabControl1->setCurrentWidget(main().Controls().TabSprdShts);
    // The status text is not a file name; the added picture must not depend on it.
    main().Controls().Label1->setText("Saving...");
    // The window's entry point, which other tabs use, still takes the tab's current file,
    // small.png.
    main().AddPictureToDocument();
    EXPECT_EQ(services.warnings(), QStringList());
    EXPECT_EQ(pictureSizes(), (QList<QSize>{{1400, 1400}, {800, 600}, {800, 600}}));

    // A current file that is gone is reported and adds nothing.
    main().Controls().TabControl1->setCurrentWidget(main().Controls().TabDrawings);
    // The file behind the current picture is deleted, so Add has nothing to read.
    ASSERT_TRUE(QFile::remove(file("small.png")));
    const int before = editor.ElementCount();
    w.DAddBtnClick();
    EXPECT_EQ(services.warnings().size(), 1);
    EXPECT_EQ(editor.ElementCount(), before);
    EXPECT_EQ(main().Controls().TabControl1->currentWidget(), main().Controls().TabDrawings);
}

// Each Add is an undo step of its own: Ctrl+Z takes back the last picture
// alone, and the typing before it stays for the next Undo.
TEST_F(ImageTab, EachAddIsAnUndoStepOfItsOwn)
{
    TDrawingsTab &w = startOnImageTab();
    qx::richtext::TQxRichEditor &editor = *DocumentsOf(main()).RichEditor1;
    const auto pictures = [&editor] {
        int count = 0;
        for (int i = 0; i < editor.ElementCount(); ++i)
            count += dynamic_cast<qx::richtext::TPictureElement *>(editor.GetElement(i)) ? 1 : 0;
        return count;
    };
    // True while the document still begins with the typed text.
    const auto typed = [&editor] { return editor.ContentAsPlainText().startsWith("a line"); };
    // Add switches to the documents tab, so each Add first returns to the drawings tab.
    const auto addOnImageTab = [&] {
        main().Controls().TabControl1->setCurrentWidget(main().Controls().TabDrawings);
        w.DAddBtnClick();
    };
    openPicture(solid(QSize(30, 20), 0xFF336699), "added.png");
    main().Controls().TabControl1->setCurrentWidget(main().Controls().TabDocuments);
    // The typing goes into the editor before any picture is added.
    QTest::keyClicks(&editor, "a line");
    addOnImageTab();
    addOnImageTab();
    ASSERT_EQ(pictures(), 2);

    // Ctrl+Z removes only the last picture.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pictures(), 1);
    EXPECT_TRUE(typed());
    // The second Ctrl+Z removes the other picture and still leaves the typing.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pictures(), 0);
    EXPECT_TRUE(typed());
    // Ctrl+Y redoes one step, bringing one picture back.
    QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(pictures(), 1);

    // Typing after a picture is a step of its own as well.
    addOnImageTab();
    // The letter is typed after the third picture; the Ctrl+Z below removes only the letter, so
    // both pictures stay.
    QTest::keyClicks(&editor, "b");
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(pictures(), 2);
    EXPECT_TRUE(typed());
}

// Add and Print take the picture on screen: its own file while it shows
// what the file holds (opened, saved as, shown from a mail, undone), and
// otherwise the picture as it is (new, filtered).
TEST_F(ImageTab, AddAndPrintTakeThePictureOnScreen)
{
    TDrawingsTab &w = startOnImageTab();
    qx::richtext::TQxRichEditor &editor = *DocumentsOf(main()).RichEditor1;
    // Inverting red 0xC00000 gives 255 - 192 = 63 in red and 255 in green and blue, hence cyan
    // 0x3FFFFF.
    constexpr QRgb red = 0xFFC00000, black = 0xFF000000, green = 0xFF00A000, cyan = 0xFF3FFFFF;
    // Runs the invert filter through its parameter dialog, then waits up to 60 s until the dialog
    // is gone before anything reads the result.
    const auto invert = [&] {
        w.DInvertBtnClick();
        forms->PictPrmt1->OKBtn->click();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !forms->PictPrmt1->isVisible(); }, 60000));
    };
    // The picture shown in the mail cases, saved before any case runs.
    ASSERT_TRUE(solid(QSize(30, 20), green).save(file("mail.png")));
    // handedOn is the file that Print must pass on. The test expects a.jpg in the root folder for
    // pictures with no file of their own (new or filtered), and the picture's own file otherwise.
    const struct {
        const char *what;
        std::function<void()> show; // after "opened.png" was opened
        QString handedOn;
        QRgb colour;
    } cases[] = {
        {"opened", [] {}, file("opened.png"), red},
        {"new", [&] { w.DNewBtnClick(); }, file("a.jpg"), black},
        {"new, saved as",
         [&] {
             w.DNewBtnClick();
             services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("saved.png")});
             w.DSavePicBtnClick();
         },
         file("saved.png"), black},
        {"a mail's picture shown", [&] { main().ShowPictureInImageTab(file("mail.png")); }, file("mail.png"), green},
        {"inverted", invert, file("a.jpg"), cyan},
        {"inverted, then undone",
         [&] {
             invert();
             w.DUndoBtnClick();
         },
         file("opened.png"), red},
        {"a mail's picture shown, inverted, undone",
         [&] {
             main().ShowPictureInImageTab(file("mail.png"));
             invert();
             w.DUndoBtnClick();
         },
         file("mail.png"), green},
    };
    // Each channel may differ by up to 7, since a.jpg is stored as lossy JPEG.
    const auto near = [](QRgb A, QRgb B) {
        return qAbs(qRed(A) - qRed(B)) < 8 && qAbs(qGreen(A) - qGreen(B)) < 8 && qAbs(qBlue(A) - qBlue(B)) < 8;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        main().Controls().TabControl1->setCurrentWidget(main().Controls().TabDrawings);
        // Every case starts from the same opened red picture, so earlier cases leave nothing
        // behind.
        openPicture(solid(QSize(30, 20), red), "opened.png");
        c.show();

        // The document is emptied, so the first picture element found is the one this case added.
        editor.Clear();
        w.DAddBtnClick();
        qx::richtext::TPictureElement *added = nullptr;
        for (int i = 0; i < editor.ElementCount() && !added; ++i)
            added = dynamic_cast<qx::richtext::TPictureElement *>(editor.GetElement(i));
        ASSERT_NE(added, nullptr);
        EXPECT_TRUE(near(added->Picture().pixel(0, 0), c.colour)) << std::hex << added->Picture().pixel(0, 0);

        // Add switched to the documents tab, and Print is used from the drawings tab.
        main().Controls().TabControl1->setCurrentWidget(main().Controls().TabDrawings);
        w.DPrintBtnClick();
        // PRINT_PATH must name this case's file, and the print form's view must show the expected
        // colour.
        EXPECT_EQ(main().Options().PRINT_PATH, c.handedOn);
        const QImage printed = forms->PrintFle1->Image1->pixmap().toImage();
        ASSERT_FALSE(printed.isNull());
        EXPECT_TRUE(near(printed.pixel(0, 0), c.colour)) << std::hex << printed.pixel(0, 0);
        forms->PrintFle1->close();
    }
    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
}

// The status bar, the organizer and the FTP window take the file of the
// picture on screen, whatever put it there; a new picture has none.
TEST_F(ImageTab, TheCurrentFileIsThatOfThePictureOnScreen)
{
    TDrawingsTab &w = startOnImageTab();
    ASSERT_TRUE(solid(QSize(30, 20), 0xFF00A000).save(file("mail.png")));
    const struct {
        const char *what;
        std::function<void()> act;
        QString current;
    } cases[] = {
        {"opened", [&] { openPicture(photo(QSize(10, 10)), "beach.png"); }, QDir::toNativeSeparators(file("beach.png"))},
        {"new", [&] { w.DNewBtnClick(); }, QString()},
        {"saved as",
         [&] {
             services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("drawn.png")});
             w.DSavePicBtnClick();
         },
         file("drawn.png")},
        {"a mail's picture shown", [&] { main().ShowPictureInImageTab(file("mail.png")); }, file("mail.png")},
    };
    // The cases run in order on one tab, each changing the picture left by the previous one.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        // Only the new picture has an empty current file; the opened file shows native separators,
        // while a saved or mailed picture shows its path as given.
        EXPECT_EQ(w.CurrentFile(), c.current);
        EXPECT_EQ(main().Controls().Label1->text(), c.current);
        // Leaving the tab and coming back sets the status from the tab again, so it must show the
        // same file.
        main().Controls().TabControl1->setCurrentWidget(main().Controls().TabDocuments);
        main().Controls().TabControl1->setCurrentWidget(main().Controls().TabDrawings);
        EXPECT_EQ(main().Controls().Label1->text(), c.current);
    }
    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
}

TEST_F(ImageTab, PrintSendAndHelpHandOnThePicture)
{
    TDrawingsTab &w = startOnImageTab();
    w.DSendBtnClick(); // no picture yet: nothing happens
    EXPECT_EQ(main().Controls().TabControl1->currentWidget(), main().Controls().TabDrawings);

    openPicture(photo(QSize(10, 10)), "sea.png");
    // Print hands the file on through PRINT_PATH and shows the print form.
    w.DPrintBtnClick();
    EXPECT_EQ(main().Options().PRINT_PATH, QDir::toNativeSeparators(file("sea.png")));
    EXPECT_TRUE(forms->PrintFle1->isVisible());
    forms->PrintFle1->close();
    // Help opens the page on adding images.
    w.DHelpBtnClick();
    EXPECT_EQ(helpPage(), "Edit_Add_Images.htm");
    // With a picture present, Send switches the window to the share tab.
    w.DSendBtnClick();
    EXPECT_EQ(main().Controls().TabControl1->currentWidget(), main().Controls().TabShare);
}

} // namespace
