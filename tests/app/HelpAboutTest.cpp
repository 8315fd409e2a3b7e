/*
 * Tests the Help window and the About dialog by driving them the way a user would. Each test
 * starts the main window with start(), clicks a Help button or calls ShowHelp, and then checks the
 * browser's shown file name or plain text. The `services` fake records launched URLs, questions
 * asked, dialogs and warnings, and hands out file choices queued before a dialog opens. The bounds
 * test builds its own pages and pictures in the Help folder, so it can make each size, nesting and
 * file-type limit trip in turn.
 */
#include "AppFixture.h"
#include "app/tabs/SpreadsheetsTab.h"

#include "app/About1.h"
#include "app/CubeView.h"
#include "app/Group1.h"
#include "app/HelpWin1.h"
#include "app/PrintFle1.h"
#include "sharing/FTPFm.h"
#include "platform/core/SafeFile.h"

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>
#include <QVariantAnimation>

#include <functional>

#include <sys/stat.h>
#include <zlib.h>

using namespace qx::app;

namespace {

// Fixture shortcuts to the forms created by AppFixture, so the tests reach the Help and About
// windows without repeating `forms->`.
class HelpAndAbout : public AppFixture {
protected:
    THelpWin1 &help() const { return *forms->HelpWin1; }
    TAbout1 &about() const { return *forms->About1; }
    // Only the file name of the browser's source is compared, so the checks hold whatever folder
    // the Help pages sit in.
    QString shownPage() const { return help().WebBrowser1->source().fileName(); }

    // The colour at the middle of the drawn cube.
    QColor cubeCentre() const
    {
        // grab() renders the cube widget off screen, and its middle pixel shows the face turned
        // toward the viewer, whatever picture it wears.
        const QImage shot = about().Cube1->grab().toImage();
        return shot.pixelColor(shot.width() / 2, shot.height() / 2);
    }
};

TEST_F(HelpAndAbout, TopicSearchSelectsTheFirstTopicStartingWithTheText)
{
    DocumentsOf(start()).DCHelpBtnClick();
    ASSERT_TRUE(help().isVisible());
    EXPECT_EQ(shownPage(), "create_maint_Documents.htm");
    // These counts pin the shipped index and topic lists; pressing Return below adds one entry to
    // CMBINDEX.
    EXPECT_EQ(help().CMBINDEX->count(), 40);
    EXPECT_EQ(help().ListBox1->count(), 31);

    const struct {
        const char *typed;
        const char *selected;
    } searches[] = {
        {"fil", "File Transfer Protocol"},
        {"zzz", "File Transfer Protocol"}, // no match leaves the selection
        {"QUILLEX S", "Quillex Styles"},
        {"", "About Quillex"},
    };
    // The searches run in order on one list, so "zzz" checks that a failed match keeps the
    // selection made by "fil". "QUILLEX S" shows the match ignores case, and empty text selects
    // the first topic.
    for (const auto &s : searches) {
        help().CMBINDEX->setEditText(s.typed);
        ASSERT_NE(help().ListBox1->currentItem(), nullptr);
        EXPECT_EQ(help().ListBox1->currentItem()->text(), s.selected) << s.typed;
    }

    // Return commits the typed text as a new combo entry, so the count goes from 40 to 41 and the
    // new entry sits at index 40.
    help().CMBINDEX->setEditText("printing");
    QTest::keyClick(help().CMBINDEX->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(help().CMBINDEX->count(), 41);
    EXPECT_EQ(help().CMBINDEX->itemText(40), "printing");
}

TEST_F(HelpAndAbout, TopicsIndexAndHistoryShowTheirPages)
{
    start().findChild<qx::app::TSpreadsheetsTab *>()->SPHelpBtn->click();
    EXPECT_EQ(shownPage(), "creating_and_editing_spread_shee.htm");

    // Row 19's title and the page it opens differ, so this pins the shipped mapping from topic to
    // page rather than any rule about names.
    help().ListBox1->setCurrentRow(19);
    ASSERT_EQ(help().ListBox1->currentItem()->text(), "Renaming Favorites");
    help().ListBox1DblClick();
    EXPECT_EQ(shownPage(), "printing_documents.htm");

    help().IndexBtn->click(); // "Index.htm" finds "index.htm"
    EXPECT_EQ(shownPage(), "index.htm");
    help().ListBox1->setCurrentRow(29); // "Using_quillex.htm"
    help().ListBox1DblClick();
    EXPECT_EQ(shownPage(), "using_quillex.htm");

    // History holds printing_documents, index and using_quillex in that order; two Prior steps
    // walk back to the first, and Next moves forward one.
    help().PriorBtn->click();
    EXPECT_EQ(shownPage(), "index.htm");
    help().PriorBtn->click();
    EXPECT_EQ(shownPage(), "printing_documents.htm");
    help().NextBtn->click();
    EXPECT_EQ(shownPage(), "index.htm");
}

TEST_F(HelpAndAbout, MissingPagesAndOutsideLinks)
{
    TQuillex1 &w = start();
    // An unknown page is not left blank: the browser shows a message that names it.
    w.ShowHelp("no_such_page.htm", false);
    EXPECT_TRUE(help().WebBrowser1->toPlainText().contains("no_such_page.htm"));
    // A relative path that climbs out of the Help folder is refused with its own message instead
    // of being read.
    w.ShowHelp("../Options.cds", false);
    EXPECT_TRUE(help().WebBrowser1->toPlainText().contains("not in the Help folder"));

    // A page of the user's own in the Help folder, with links of each kind.
    qx::WriteFileAtomically(file("Help/links.htm"),
                            "<a href='Edit_Add_Images.htm'>in</a> <a href='https://example.org/'>web</a> "
                            "<a href='file:///bin/sh'>program</a>");
    // The upper-case name finds the lower-case file, so page lookup ignores case.
    w.ShowHelp("LINKS.HTM", false);
    EXPECT_EQ(shownPage(), "links.htm");
    // Emitting anchorClicked directly stands in for a user's click. A link to another Help page
    // opens inside the browser.
    emit help().WebBrowser1->anchorClicked(QUrl("Edit_Add_Images.htm"));
    EXPECT_EQ(shownPage(), "Edit_Add_Images.htm");
    emit help().WebBrowser1->anchorClicked(QUrl("https://example.org/"));
    emit help().WebBrowser1->anchorClicked(QUrl("file:///bin/sh"));
    EXPECT_EQ(services.launched, QList<QUrl>{QUrl("https://example.org/")});
    EXPECT_TRUE(services.asked.last().startsWith("yesno: ")) << "asked first, answered No";
}

// Each Help button of the tabs and windows finds its page among those the
// program ships.
TEST_F(HelpAndAbout, EveryHelpButtonFindsAShippedPage)
{
    TQuillex1 &w = start();
    const struct {
        const char *button;
        std::function<void()> click;
    } buttons[] = {
        {"document tab", [&] { DocumentsOf(w).DCHelpBtnClick(); }},
        {"picture tab", [&] { DrawingsOf(w).DHelpBtnClick(); }},
        {"spreadsheet tab", [&] { w.findChild<qx::app::TSpreadsheetsTab *>()->SPHelpBtnClick(); }},
        {"e-mail", [&] { mail().EMHelpBtnClick(); }},
        {"cloud", [&] { cloud().CldHelpBtnClick(); }},
        {"LAN", [&] { lan().LANHelpBtnClick(); }},
        {"FTP window", [&] { forms->FTPFM1->HelpBtnClick(); }},
        {"group window", [&] { forms->Group1->Edit1DblClick(); }},
        {"print window", [&] { forms->PrintFle1->HelpBtnClick(); }},
    };
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.button);
        // Clearing first means empty text afterward can only come from the button showing nothing,
        // not from the previous button's page.
        help().WebBrowser1->clear();
        b.click();
        const QString shown = help().WebBrowser1->toPlainText();
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_FALSE(shown.contains("Help page not found")) << shown.toStdString();
    }
}

// A page is shown only as far as its bounds allow: what it names is read
// only from regular files under the size limits, its nesting and its
// pictures are bounded, and a page that breaks a bound is shown as the
// missing-page page naming it.
TEST_F(HelpAndAbout, PagesThatBreakABoundShowTheMissingPagePage)
{
    TQuillex1 &w = start();
    const QString pipe = file("pipe");
    // A named pipe with no writer would block any reader, so pages that point at it test that only
    // regular files are opened.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString pipeUrl = QUrl::fromLocalFile(pipe).toString();

    // A PNG that says it is 9000 x 9000 pixels, more than a page may show.
    QImage dot(1, 1, QImage::Format_RGB32);
    dot.fill(Qt::green);
    // Builds a real 1 x 1 PNG, then edits its header so the file claims a far larger size than the
    // pixels it holds.
    QByteArray huge;
    QBuffer buffer(&huge);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(dot.save(&buffer, "PNG"));
    const char size[] = {0, 0, 0x23, 0x28, 0, 0, 0x23, 0x28}; // 9000, 9000
    // In a PNG the IHDR width and height are big-endian 32-bit values starting at byte 16.
    huge.replace(16, 8, QByteArray(size, 8));
    // The IHDR CRC covers the 4-byte chunk type and 13 data bytes from offset 12, 17 bytes in all.
    // It is written back at byte 29 so the file still passes its checksum and only the claimed
    // size is wrong.
    const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(huge.constData() + 12), 17));
    const char crcBytes[] = {char(crc >> 24), char(crc >> 16), char(crc >> 8), char(crc)};
    huge.replace(29, 4, QByteArray(crcBytes, 4));
    qx::WriteFileAtomically(file("Help/huge.png"), huge);

    const struct {
        const char *page;
        QByteArray html;
        const char *reason;
    } cases[] = {
        {"zero.htm", "<p>text</p><img src=\"/dev/zero\">", "not a regular file"},
        {"pipe.htm", "<p>text</p><img src=\"" + pipeUrl.toUtf8() + "\">", "not a regular file"},
        {"sheet.htm", "<link rel=\"stylesheet\" href=\"" + pipeUrl.toUtf8() + "\"><p>text</p>", "not a regular file"},
        {"background.htm", "<body background=\"" + pipe.toUtf8() + "\"><p>text</p></body>", "not a regular file"},
        {"tables.htm", QByteArray("<table><tr><td>").repeated(5000) + "deep" + QByteArray("</td></tr></table>").repeated(5000),
         "tables are nested more than 8 deep"},
        {"spans.htm", QByteArray("<span>").repeated(20000) + "deep", "nested more than 64 deep"},
        {"large.htm", "<p>" + QByteArray(2 << 20, 'x') + "</p>", "larger than 1 MB"},
        {"pixels.htm", "<p>text</p><img src=\"huge.png\">", "pictures are larger"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        qx::WriteFileAtomically(file(QStringLiteral("Help/") + c.page), c.html);
        w.ShowHelp(QLatin1String(c.page), false);
        // Polls the event loop for up to 5 s, because the refusal may appear only after the page
        // is processed.
        QTRY_VERIFY_WITH_TIMEOUT(help().WebBrowser1->toPlainText().contains("cannot be shown"), 5000);
        const QString shown = help().WebBrowser1->toPlainText();
        EXPECT_TRUE(shown.contains(QStringLiteral("\"%1\"").arg(QLatin1String(c.page)))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QLatin1String(c.reason))) << shown.toStdString();
        // Switching back to index.htm between cases removes the last case's message, which would
        // otherwise let the next wait pass at once.
        w.ShowHelp("index.htm", false);
    }

    // Within the bounds a page shows what it names; what is missing or
    // damaged is left out without a word.
    qx::WriteFileAtomically(file("Help/dot.png"), [&] {
        QByteArray png;
        QBuffer out(&png);
        out.open(QIODevice::WriteOnly);
        dot.scaled(30, 20).save(&out, "PNG");
        return png;
    }());
    qx::WriteFileAtomically(file("Help/bad.png"), "\x89PNG not really");
    // Exactly 8 nested tables is at the limit and must pass. The missing, damaged and empty image
    // sources must drop out quietly, not fail the page.
    qx::WriteFileAtomically(file("Help/fine.htm"),
                            QByteArray("<table><tr><td>").repeated(8) + "<p>fine</p><img src=\"dot.png\">"
                                + "<img src=\"missing.png\"><img src=\"bad.png\"><img src=\"\">");
    w.ShowHelp("fine.htm", false);
    // Images load during layout, so the picture resource exists only after the page has been
    // painted once.
    help().WebBrowser1->grab(); // lays the page out, pictures and all
    QCoreApplication::processEvents();
    EXPECT_EQ(shownPage(), "fine.htm");
    EXPECT_TRUE(help().WebBrowser1->toPlainText().contains("fine"));
    EXPECT_FALSE(help().WebBrowser1->toPlainText().contains("cannot be shown"));
    // The resource is keyed by the image's absolute file URL, and its 30 x 20 size proves the real
    // file was loaded.
    const QVariant picture = help().WebBrowser1->document()->resource(
        QTextDocument::ImageResource, QUrl::fromLocalFile(file("Help/dot.png")));
    EXPECT_EQ(picture.value<QImage>().size(), QSize(30, 20));
}

TEST_F(HelpAndAbout, SearchPanelTogglesBesideTheBrowser)
{
    DocumentsOf(start()).DCHelpBtnClick();
    EXPECT_FALSE(help().SEARCHON_FLG);
    help().FindBtn->click();
    EXPECT_TRUE(help().SEARCHON_FLG);
    // With search on, the browser shrinks from 640 to 437 wide and the panel starts one pixel to
    // its right, at x 438.
    EXPECT_EQ(help().WebBrowser1->width(), 437);
    EXPECT_EQ(help().Panel1->x(), 438);
    help().FindBtn->click();
    EXPECT_FALSE(help().SEARCHON_FLG);
    EXPECT_EQ(help().WebBrowser1->width(), 640);

    // Anchored to the top right: it keeps its distance from the right edge.
    const int fromRight = help().width() - help().Panel1->x();
    const int top = help().Panel1->y();
    // Each width checks that the panel stays right-anchored and at the same top, and that the
    // About button stays within 80 pixels of the right edge.
    for (const int width : {900, 700, 642}) {
        help().resize(width, 560);
        EXPECT_EQ(help().width() - help().Panel1->x(), fromRight) << width;
        EXPECT_EQ(help().Panel1->y(), top);
        const int aboutRight = help().About->mapTo(&help(), QPoint(help().About->width(), 0)).x();
        EXPECT_TRUE(aboutRight <= width && aboutRight > width - 80) << "About at the right end: " << aboutRight;
    }
}

TEST_F(HelpAndAbout, CubeTurnsAndWearsTheChosenPicture)
{
    DocumentsOf(start()).DCHelpBtnClick();
    help().About->click();
    // The fake records the dialog as modal instead of blocking the test in its event loop.
    EXPECT_EQ(services.asked.last(), "modal: About1");
    ASSERT_TRUE(about().isVisible());

    // The turn starts 0.2 s after showing; drive it by hand from there.
    QTRY_COMPARE_WITH_TIMEOUT(about().FloatAnimation1->state(), QAbstractAnimation::Running, 5000);
    about().FloatAnimation1->pause();
    about().FloatAnimation1->setCurrentTime(750);
    EXPECT_NEAR(about().Cube1->angle(), 90.0, 0.5);
    const QImage quarter = about().Cube1->grab().toImage();
    about().FloatAnimation1->setCurrentTime(1000);
    EXPECT_NE(about().Cube1->grab().toImage(), quarter) << "the picture moves as it turns";

    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(file("red.png")));
    // Checked first so the later red centre can only come from the chosen picture.
    EXPECT_NE(cubeCentre(), QColor(Qt::red));
    // The queued choice answers the next file dialog, which OpenBtn opens.
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("red.png")});
    about().OpenBtn->click();
    // The filter joins a fixed label with entry 8 of the options' file-filter list.
    EXPECT_EQ(services.dialogs.last().filter, "All Picture Files|" + main().Options().FILEFILTR_ARR[8]);
    EXPECT_EQ(cubeCentre(), QColor(Qt::red));

    qx::WriteFileAtomically(file("bad.png"), "\x89PNG not really");
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("bad.png")});
    about().OpenBtn->click();
    // A damaged picture raises exactly one warning and leaves the cube's face unchanged.
    ASSERT_EQ(services.warnings().size(), 1);
    EXPECT_TRUE(services.warnings()[0].startsWith("Cannot read the picture"));
    EXPECT_EQ(cubeCentre(), QColor(Qt::red)) << "the last good picture stays";

    about().CancelBtn->click();
    EXPECT_FALSE(about().isVisible());
    // Closing the dialog also stops the turn, so it does not run while hidden.
    EXPECT_NE(about().FloatAnimation1->state(), QAbstractAnimation::Running);

    about().HelpBtnClick();
    EXPECT_EQ(helpPage(), "about_quillex.htm");
    EXPECT_EQ(shownPage(), "about_quillex.htm");
}

} // namespace
