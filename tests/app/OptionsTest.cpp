/*
 * Tests that the options window's values go into the single record of Options.cds and come back on
 * the next start, using the fixture's start() and stop() and its recording services. The Options
 * fixture adds stored(), which parses the saved data packet into field name and text, and
 * optionsBytes(), which gives the raw bytes for exact comparisons. The cases cover colours picked
 * in the panel, window bounds, default recipients, damaged files that must be left as they are,
 * styles refused by their name or by what their sheet points at, and values too long for their
 * field.
 */
#include "AppFixture.h"

#include "app/HelpWin1.h"
#include "platform/core/SafeFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/DataPacket.h"

#include "support/XmlLint.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTest>

#include <climits>
#include <sys/stat.h>

using namespace qx::app;

namespace {

// Fixture that adds readers for the saved options file to AppFixture.
class Options : public AppFixture {
protected:
    // The one record of Options.cds as stored, field name to text.
    QHash<QString, QString> stored() const
    {
        // Passes 1 << 20 (1 MiB) as the read limit for the options file.
        const qx::dataset::TableContent content = qx::dataset::readDataPacket(qx::ReadWholeFile(file("Options.cds"), 1 << 20));
        QHash<QString, QString> record;
        // An empty packet, as before the first save, gives an empty hash. Fields with an invalid
        // (null) value are left out, so contains() can tell a null field from an empty string.
        if (!content.records.isEmpty())
            for (int i = 0; i < content.fields.size(); ++i)
                if (content.records[0][i].isValid())
                    record.insert(content.fields[i].name, content.records[0][i].toString());
        return record;
    }
    QByteArray optionsBytes() const { return qx::ReadWholeFile(file("Options.cds"), 1 << 20); }
};

TEST_F(Options, EveryFieldSurvivesASaveAndTheNextStart)
{
    TQuillex1 &w = start();
    TSetOptions1 &o = options();
    EXPECT_TRUE(stored().isEmpty()) << "first start: no record";

    o.Edit34->setText("Ann");
    o.Edit1->setText("/lan/in/");
    o.Edit4->setText("/cloud/in/");
    o.Edit32->setText("ann@example.org");
    // ToEMailBoxes has ten entries, indices 0 to 9, filled here as to1 to to10.
    for (int i = 0; i < 10; ++i)
        o.ToEMailBoxes[size_t(i)]->setText(QString("to%1@example.org").arg(i + 1));
    o.CHKTOEMAIL->setChecked(true);
    o.CHKHORZLINES->setChecked(true);
    o.SpinBox1->setValue(800);
    o.SpinBox2->setValue(600);
    // A colour is set in the panel first, and the box's click handler then takes it. 0x80FF0000
    // (half-transparent red) goes to Edit39 and is stored as LetterColor "2164195328", its
    // unsigned decimal value.
    o.ColorPanel4->setCurrentColor(QColor::fromRgba(0x80FF0000));
    o.Edit39Click();
    o.ColorPanel4->setCurrentColor(QColor::fromRgba(0xFF00FF00));
    o.Edit38Click();
    o.ListBox1ItemClick(o.ListBox1->item(4)); // " Dark.style"
    w.SetLastPicture("/pics/beach.jpg");
    w.setGeometry(120, 130, 700, 500);
    // The same bounds go into the edited options; after the restart they are read back as WINLEFT,
    // WINWIDTH and the window size.
    editOptions().WINLEFT = 120;
    editOptions().WINTOP = 130;
    editOptions().WINHEIGHT = 500;
    editOptions().WINWIDTH = 700;
    o.SaveBtnClick();

    QHash<QString, QString> record = stored();
    // The list item shows a leading space, but the stored name has none.
    EXPECT_EQ(record.value("Style"), "Dark.style");
    // 0xFF00FF00, picked for Edit38, is 4278255360 in unsigned decimal.
    EXPECT_EQ(record.value("RTEColor"), "4278255360");
    EXPECT_EQ(record.value("GridFontClr"), "4278190080") << "opaque black, unsigned";
    EXPECT_EQ(record.value("LetterColor"), "2164195328");
    EXPECT_EQ(record.value("ToEMail10"), "to10@example.org");
    // The vertical-lines box was never checked, so the field is stored as "false" rather than left
    // null.
    EXPECT_EQ(record.value("UseVGrid"), "false");
    // LastUpdated comes from the fixture's clock, so its text is known in advance.
    EXPECT_EQ(record.value("LastUpdated"), DateTimeText(services.clock));
    EXPECT_FALSE(record.contains("LastDocument"));
    // The saved packet must pass xmllint; an empty complaint means it passed.
    EXPECT_EQ(xmllintComplaint(optionsBytes()), QString());
    stop();

    start();
    TQuillex1 &w2 = main();
    TSetOptions1 &o2 = options();
    EXPECT_EQ(w2.Options().STYLE_NAME, "Dark.style");
    EXPECT_FALSE(qApp->styleSheet().isEmpty()) << "style applied";
    EXPECT_EQ(w2.Options().LOCAL_USER, "Ann");
    EXPECT_EQ(o2.Edit34->text(), "Ann");
    EXPECT_EQ(w2.Options().SAVETOFLDR, "/lan/in/");
    EXPECT_EQ(o2.Edit1->text(), "/lan/in/");
    EXPECT_EQ(w2.Options().WKDWNLD_PATH, "/cloud/in/");
    // The one cloud folder box fills both the cloud download path and the picture download path.
    EXPECT_EQ(w2.Options().DWNLDPICTPATH, "/cloud/in/");
    EXPECT_EQ(o2.Edit32->text(), "ann@example.org");
    EXPECT_EQ(o2.ToEMailBoxes[9]->text(), "to10@example.org");
    EXPECT_TRUE(w2.Options().USETOEMAIL_FLG);
    EXPECT_TRUE(o2.CHKTOEMAIL->isChecked());
    EXPECT_TRUE(w2.Options().HGRIDLINES_FLG && o2.CHKHORZLINES->isChecked());
    EXPECT_FALSE(w2.Options().VGRIDLINES_FLG || o2.CHKVERTLINES->isChecked());
    EXPECT_EQ(o2.SpinBox1->value(), 800);
    EXPECT_EQ(o2.SpinBox2->value(), 600);
    EXPECT_EQ(TSetOptions1::FontColor(o2.Edit38), 0xFF00FF00u);
    EXPECT_EQ(TSetOptions1::FontColor(o2.Edit39), 0x80FF0000u);
    // GRIDFONT_COLOR stays opaque black, 0xFF000000, which matches GridFontClr "4278190080" above.
    EXPECT_EQ(w2.Options().GRIDFONT_COLOR, 0xFF000000u);
    EXPECT_EQ(w2.LastPicture(), "/pics/beach.jpg");
    EXPECT_EQ(w2.Options().WINLEFT, 120);
    EXPECT_EQ(w2.Options().WINWIDTH, 700);
    EXPECT_EQ(w2.size(), QSize(700, 500));

    // Loaded and saved again without a change, the values stay.
    o2.SaveBtnClick();
    // LastUpdated is dropped from both records, so only the option values are compared.
    record.remove("LastUpdated");
    QHash<QString, QString> again = stored();
    again.remove("LastUpdated");
    EXPECT_EQ(again, record);
}

TEST_F(Options, PositionIsRememberedOnlyAfterTheFirstSave)
{
    start();
    main().resize(640, 480);
    stop();
    EXPECT_TRUE(stored().isEmpty()) << "closing writes nothing into an empty file";

    start();
    // This first save creates the record; only after that does closing write the window's size
    // into Width and Height.
    options().SaveBtnClick();
    main().move(150, 160);
    main().resize(660, 470);
    stop();
    const QHash<QString, QString> record = stored();
    EXPECT_EQ(record.value("Width"), "660");
    EXPECT_EQ(record.value("Height"), "470");
}

TEST_F(Options, ChosenColoursOutliveAStyle)
{
    // Three different colours, one of them half-transparent (alpha 0x80), so that colours set by
    // the style cannot pass for them.
    const TAlphaColor editor = 0xFF00A000, letter = 0x80C00000, grid = 0xFF2040C0;
    start();
    TSetOptions1 &o = options();
    const auto choose = [&o](TAlphaColor AColor, QLineEdit *ABox) {
        o.ColorPanel4->setCurrentColor(QColor::fromRgba(AColor));
        QTest::mouseClick(ABox, Qt::LeftButton);
    };
    choose(editor, o.Edit38);
    choose(letter, o.Edit39);
    choose(grid, o.Edit41);
    o.ListBox1ItemClick(o.ListBox1->item(4)); // " Dark.style": light text on dark boxes
    o.SaveBtnClick();
    stop();

    // Two runs: the colours must survive a start with Dark.style applied, and also a save made
    // under that style followed by another start.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        start();
        ASSERT_FALSE(qApp->styleSheet().isEmpty());
        TSetOptions1 &o2 = options();
        const std::pair<QLineEdit *, TAlphaColor> boxes[] = {{o2.Edit38, editor}, {o2.Edit39, letter}, {o2.Edit41, grid}};
        for (const auto &[box, color] : boxes) {
            EXPECT_EQ(TSetOptions1::FontColor(box), color) << box->objectName().toStdString();
            // ensurePolished applies the style sheet now, so the palette check sees the colour the
            // box actually shows under the style.
            box->ensurePolished();
            EXPECT_EQ(box->palette().color(QPalette::Text).rgba(), color) << "shown in the box";
        }
        EXPECT_EQ(main().Options().GRIDFONT_COLOR, grid);
        o2.SaveBtnClick();
        const QHash<QString, QString> record = stored();
        // QString::number of the 32-bit colour gives the unsigned decimal text that is stored.
        EXPECT_EQ(record.value("RTEColor"), QString::number(editor));
        EXPECT_EQ(record.value("LetterColor"), QString::number(letter));
        EXPECT_EQ(record.value("GridFontClr"), QString::number(grid));
        stop();
    }
}

TEST_F(Options, TheWindowStaysWhereItWasOverRestarts)
{
    start();
    options().SaveBtnClick(); // a record, so that closing stores the bounds
    main().setGeometry(QRect(40, 50, 660, 470));
    // The geometry read back after setGeometry is the reference that every later start must match.
    const QRect placed = main().geometry();
    stop();
    // Each of ten restarts in a row must give the same rect, so any shift that builds up from one
    // start to the next would show.
    for (int run = 1; run <= 10; ++run) {
        start();
        EXPECT_EQ(main().geometry(), placed) << "start " << run;
        stop();
    }
    const QHash<QString, QString> record = stored();
    // Left and Top hold the client-area position, geometry(), not the position of the frame.
    EXPECT_EQ(record.value("Left").toInt(), placed.x()) << "the client area is stored";
    EXPECT_EQ(record.value("Top").toInt(), placed.y());
}

TEST_F(Options, StoredBoundsNoScreenHasAreKeptOnTheScreen)
{
    start();
    options().SaveBtnClick();
    stop();
    // Each row is written straight into the record as Left, Top, Width, Height: extremes of int,
    // so sums such as left plus width overflow.
    const int edges[][4] = {
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
        {INT_MAX, -5, INT_MIN, INT_MIN},
    };
    for (const auto &bounds : edges) {
        {
            qx::dataset::ClientDataSet ds;
            ds.setFileName(file("Options.cds"));
            ds.open();
            ds.first();
            ds.edit();
            const char *fields[] = {"Left", "Top", "Width", "Height"};
            for (int i = 0; i < 4; ++i)
                ds.setValue(QLatin1String(fields[i]), bounds[i]);
            ds.post();
            ds.saveToFile(ds.fileName());
        }
        start();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // frameGeometry includes the title bar and borders, so the whole window must fit inside
        // the available screen area.
        const QRect frame = main().frameGeometry();
        EXPECT_TRUE(screen.contains(frame)) << bounds[0] << " " << bounds[2] << ": " << frame.x() << "," << frame.y()
                                            << " " << frame.width() << "x" << frame.height() << " min "
                                            << main().minimumSizeHint().width() << "x"
                                            << main().minimumSizeHint().height();
        // The window is at least 100 pixels wide even where the stored width is INT_MIN.
        EXPECT_GE(main().width(), 100);
        stop();
    }
}

TEST_F(Options, DefaultRecipientsFillTheToBox)
{
    start();
    options().ToEMailBoxes[0]->setText("a");
    // A box holding only spaces is skipped, and each kept address is followed by ';', which gives
    // "a;c;".
    options().ToEMailBoxes[1]->setText("  ");
    options().ToEMailBoxes[2]->setText("c");
    options().CHKTOEMAIL->setChecked(true);
    options().SaveBtnClick();
    stop();

    start();
    EXPECT_EQ(mail().Edit18->text(), "a;c;");
}

TEST_F(Options, EmptyCloudFolderKeepsTheDownloadFolder)
{
    start();
    options().Edit4->setText("");
    options().SaveBtnClick();
    // An empty cloud folder leaves the picture download path at ROOTPATH + "/DownLoads/", while
    // CloudTrnpath is stored empty.
    EXPECT_EQ(main().Options().DWNLDPICTPATH, main().Options().ROOTPATH + "/DownLoads/");
    stop();
    start();
    EXPECT_EQ(main().Options().DWNLDPICTPATH, main().Options().ROOTPATH + "/DownLoads/");
    EXPECT_EQ(stored().value("CloudTrnpath"), "");
}

TEST_F(Options, ADamagedOptionsFileIsReportedLeftAloneAndDefaultsApply)
{
    start();
    options().Edit34->setText("Ann");
    options().SaveBtnClick();
    stop();
    const QByteArray good = optionsBytes();

    // Swaps the names Style and LocalUser with a three-step rename through "Tmp", so each field
    // holds the other's kind of value.
    QByteArray swapped = good;
    swapped.replace("attrname=\"Style\"", "attrname=\"Tmp\"")
        .replace("attrname=\"LocalUser\"", "attrname=\"Style\"")
        .replace("attrname=\"Tmp\"", "attrname=\"LocalUser\"");
    const struct {
        const char *what;
        QByteArray bytes;
    } damaged[] = {
        {"not XML", QByteArray("PK\x03\x04 binary", 12)},
        {"truncated", good.left(good.size() - 40)},
        {"fields swapped", swapped},
        {"wrong type", QByteArray(good).replace("attrname=\"ImageWidth\" fieldtype=\"i4\"", "attrname=\"ImageWidth\" fieldtype=\"r8\"")},
    };
    for (const auto &d : damaged) {
        SCOPED_TRACE(d.what);
        // Each damaged variant must really differ from the good bytes, or its case would test
        // nothing.
        ASSERT_NE(d.bytes, good);
        qx::WriteFileAtomically(file("Options.cds"), d.bytes);
        services.asked.clear();
        start();
        // Exactly one warning is raised, and it names the file path in native separators.
        ASSERT_EQ(services.warnings().size(), 1);
        EXPECT_TRUE(services.warnings()[0].contains(QDir::toNativeSeparators(file("Options.cds"))));
        EXPECT_TRUE(main().isVisible());
        // Defaults apply: "Ann", saved earlier, is not loaded, and the style is Air.Style.
        EXPECT_EQ(main().Options().LOCAL_USER, "");
        EXPECT_EQ(main().Options().STYLE_NAME, "Air.Style");
        EXPECT_EQ(main().windowTitle(), "Quillex Utility for Windows - 42");
        stop();
        // Neither start nor stop may replace the damaged file with defaults.
        EXPECT_EQ(optionsBytes(), d.bytes) << "left untouched";
    }
}

TEST_F(Options, AStoredStyleIsOnlyEverAPlainFileName)
{
    // A real style file one folder up, so "../x.Style" would reach it if a path were accepted as a
    // style name.
    qx::WriteFileAtomically(file("x.Style"), "QWidget { color: red; }");
    start();
    editOptions().STYLE_NAME = "../x.Style";
    options().SaveBtnClick();
    stop();

    start();
    // The stored path-like name is refused at start: there is no sheet, and the default style name
    // is used.
    EXPECT_TRUE(qApp->styleSheet().isEmpty());
    EXPECT_EQ(main().Options().STYLE_NAME, "Air.Style");

    // A name in another letter case still finds its file.
    EXPECT_TRUE(main().ApplyStyle("vapor.STYLE"));
    EXPECT_TRUE(qApp->styleSheet().contains("Vapor"));
    EXPECT_FALSE(main().ApplyStyle("Missing.Style"));
}

// The toolkit reads the pictures a style sheet names by itself: a pipe would
// hold start-up for ever and a device never end. Such a style is not
// applied, at start-up or when chosen.
TEST_F(Options, AStyleNamingAPipeOrADeviceIsNotApplied)
{
    const QString pipe = file("pipe");
    // mkfifo from sys/stat.h creates a named pipe at file("pipe").
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QImage dot(2, 2, QImage::Format_RGB32);
    dot.fill(Qt::blue);
    ASSERT_TRUE(dot.save(file("dot.png")));
    ASSERT_TRUE(QDir().mkpath(file("Styles")));
    // Each entry gives a file name under Styles, its sheet text and whether ApplyStyle must accept
    // it. Refused sheets point at the pipe (unquoted and quoted), at /dev/zero through an
    // upper-case URL with spaces, at an escaped device path, and at the test root folder. Accepted
    // sheets point at a real PNG (with url() also inside a comment) or at a missing resource.
    const struct {
        const char *name;
        QString sheet;
        bool applied;
    } styles[] = {
        {"Pipe.Style", "QWidget { background-image: url(" + pipe + "); }", false},
        {"Quoted.Style", "QPushButton { image: url(\"" + pipe + "\"); }", false},
        {"Zero.Style", "QWidget { border-image: URL( '/dev/zero' ) 0 0 0 0; }", false},
        {"Escaped.Style", "QWidget { background-image: url(/dev/z\\65ro); }", false},
        {"Folder.Style", "QWidget { background-image: url(" + root() + "); }", false},
        {"Picture.Style", "QWidget { background-image: url(" + file("dot.png") + "); } /* url() */", true},
        {"Resource.Style", "QWidget { image: url(:/no/such/picture.png); }", true},
    };
    for (const auto &s : styles)
        qx::WriteFileAtomically(file(QStringLiteral("Styles/") + s.name), s.sheet.toUtf8());

    start();
    // Pipe.Style is saved as the chosen style, so the next start must refuse it during start-up.
    editOptions().STYLE_NAME = "Pipe.Style";
    options().SaveBtnClick();
    stop();
    start();
    EXPECT_TRUE(qApp->styleSheet().isEmpty());

    // The refused come first: applying a style restyles every window.
    for (const auto &s : styles) {
        SCOPED_TRACE(s.name);
        // A refused style must leave the current sheet unchanged; an accepted one replaces it with
        // its exact text.
        const QString before = qApp->styleSheet();
        EXPECT_EQ(main().ApplyStyle(QLatin1String(s.name)), s.applied);
        EXPECT_EQ(qApp->styleSheet(), s.applied ? s.sheet : before);
    }
}

TEST_F(Options, FolderChooserAndColourBoxes)
{
    start();
    // folderChoices are the fake chooser's answers, given in order: a folder, then "" for cancel.
    services.folderChoices = {"/home/ann/lan", ""};
    QTest::mouseDClick(options().Edit1, Qt::LeftButton);
    // The chosen folder gets a trailing slash and goes straight into SAVETOFLDR.
    EXPECT_EQ(options().Edit1->text(), "/home/ann/lan/");
    EXPECT_EQ(main().Options().SAVETOFLDR, "/home/ann/lan/");
    EXPECT_EQ(services.asked.last(), "folder: Find Folder and Click Open");
    QTest::mouseDClick(options().Edit4, Qt::LeftButton);
    EXPECT_EQ(options().Edit4->text(), "") << "cancelled";

    // A colour picked before any box is clicked goes to the box clicked.
    options().ColorPanel4->setCurrentColor(QColor(0, 0, 255));
    QTest::mouseClick(options().Edit41, Qt::LeftButton);
    // Blue (0, 0, 255) reads as 0xFF0000FF: alpha FF, then red, green and blue.
    EXPECT_EQ(TSetOptions1::FontColor(options().Edit41), 0xFF0000FFu);
    options().SaveBtnClick();
    EXPECT_EQ(main().Options().GRIDFONT_COLOR, 0xFF0000FFu);

    // Then a box is clicked first: it keeps its colour until one is picked,
    // and takes the one picked, which is what is stored.
    QTest::mouseClick(options().Edit38, Qt::LeftButton);
    // Edit38 still holds its default opaque black, because nothing has been picked since it was
    // clicked.
    EXPECT_EQ(TSetOptions1::FontColor(options().Edit38), 0xFF000000u);
    EXPECT_EQ(options().ColorPanel4->currentColor(), QColor(Qt::black)) << "the panel shows the box's colour";
    options().ColorPanel4->setCurrentColor(QColor(200, 0, 0));
    // Picking a colour after the click changes only the clicked box; Edit41 keeps its blue.
    EXPECT_EQ(TSetOptions1::FontColor(options().Edit38), 0xFFC80000u);
    EXPECT_EQ(TSetOptions1::FontColor(options().Edit41), 0xFF0000FFu);
    QTest::mouseClick(options().Edit39, Qt::LeftButton);
    options().ColorPanel4->setCurrentColor(QColor(0, 128, 0));
    EXPECT_EQ(TSetOptions1::FontColor(options().Edit39), 0xFF008000u);
    EXPECT_EQ(TSetOptions1::FontColor(options().Edit38), 0xFFC80000u);
    options().SaveBtnClick();
    EXPECT_EQ(stored().value("RTEColor"), QString::number(0xFFC80000u));
    EXPECT_EQ(stored().value("LetterColor"), QString::number(0xFF008000u));

    // Help opens HelpWin1 as a modal window on the options help page.
    options().HelpBtnClick();
    EXPECT_EQ(services.asked.last(), "modal: HelpWin1");
    EXPECT_EQ(helpPage(), "setting_quillex_options.htm");
}

// Esc in the inline colour chooser closes the window, as anywhere in it,
// and the chooser is there when the window shows again; the window, frame
// and title bar included, lies on the screen wherever it was left.
TEST_F(Options, TheChooserOutlivesEscAndTheTitleBarStaysOnTheScreen)
{
    TQuillex1 &w = start();
    TSetOptions1 &o = options();
    const QRect area = o.screen()->availableGeometry();
    const struct {
        const char *what;
        QPoint at; // where the window's frame was left
    } places[] = {
        {"where it opens", QPoint()},
        {"above the screen", QPoint(area.left() + 10, area.top() - 20)},
        {"off to the right and below", QPoint(area.right() - 40, area.bottom() - 40)},
    };
    for (const auto &p : places) {
        SCOPED_TRACE(p.what);
        if (!p.at.isNull())
            o.move(p.at);
        // The window is shown through the documents tab's options button, and its frame must then
        // lie on the screen.
        DocumentsOf(w).DOptionsBtnClick();
        ASSERT_TRUE(o.isVisible());
        QCoreApplication::processEvents();
        EXPECT_TRUE(o.ColorPanel4->isVisible());
        // The title bar with its close button; all of the window where the
        // screen is large enough for it.
        const QRect frame = o.frameGeometry();
        EXPECT_GE(frame.top(), area.top());
        EXPECT_GE(frame.left(), area.left());
        // Top and left are always checked, which keeps the title bar reachable; right and bottom
        // are checked only when the frame fits on the screen.
        if (frame.width() <= area.width())
            EXPECT_LE(frame.right(), area.right());
        if (frame.height() <= area.height())
            EXPECT_LE(frame.bottom(), area.bottom());

        QTest::keyClick(o.ColorPanel4, Qt::Key_Escape);
        EXPECT_FALSE(o.isVisible());
        // isVisibleTo(&o) stays true while the window is hidden, so Esc hid the window, not the
        // chooser itself.
        EXPECT_TRUE(o.ColorPanel4->isVisibleTo(&o));
    }
}

TEST_F(Options, ValuesLongerThanTheirFieldAreRefusedNotCut)
{
    start();
    // maxLength stops typing past 100 characters for the sender and 50 for each recipient box.
    EXPECT_EQ(options().Edit32->maxLength(), 100);
    EXPECT_EQ(options().ToEMailBoxes[0]->maxLength(), 50);
    options().SaveBtnClick();
    const QByteArray before = optionsBytes();
    // A LastPhoto value of 251 characters; the save must throw an error naming the field instead
    // of storing a shortened value.
    main().SetLastPicture("/" + QString(250, 'p'));
    try {
        options().SaveBtnClick();
        ADD_FAILURE() << "saved";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("\"LastPhoto\"")) << e.what();
    }
    // After the refused save, the file is byte for byte what the earlier save wrote.
    EXPECT_EQ(optionsBytes(), before);
}

} // namespace
