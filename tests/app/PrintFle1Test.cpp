// The print window, printing into PDF files that poppler's tools read back.
#include "AppFixture.h"
#include "FakeTabHost.h"

#include "app/HelpWin1.h"
#include "app/PrintFle1.h"
#include "app/PrintWindowHost.h"
#include "platform/core/SafeFile.h"
#include "platform/dataset/DataPacket.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

using namespace qx::app;
using qx::dataset::FieldDef;
using qx::dataset::FieldType;

namespace {

// Runs an external tool and returns its standard output decoded as UTF-8. A tool that does not
// start within 10 seconds records a failure and gives an empty string, so callers such as pages()
// see no match. Otherwise it waits up to 60 seconds and expects exit code 0, printing standard
// error if not.
QString runTool(const QString &AProgram, const QStringList &AArguments)
{
    QProcess process;
    process.start(AProgram, AArguments);
    if (!process.waitForStarted(10000)) {
        ADD_FAILURE() << AProgram.toStdString() << " is not installed (scripts/setup.sh installs poppler-utils)";
        return {};
    }
    process.waitForFinished(60000);
    EXPECT_EQ(process.exitCode(), 0) << AProgram.toStdString() << ": " << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Lines of `ANeedle` in AText.
int countLines(const QString &AText, const QString &ANeedle)
{
    // Counts lines, not occurrences: a line holding the needle twice still adds one.
    int n = 0;
    for (const QString &line : AText.split(QLatin1Char('\n')))
        n += line.contains(ANeedle) ? 1 : 0;
    return n;
}

class PrintWindow : public AppFixture {
protected:
    void SetUp() override
    {
        // The print folder is set before start(), so the fake printer writes its jobs into
        // FPrints.
        services.printFolder = FPrints.path();
        start();
    }

    TPrintFle1 &print() const { return *forms->PrintFle1; }

    // What a tab's print button does: PRINT_PATH, then the window.
    void showFor(QWidget *ATab, const QString &APath, const QString &ATable = {})
    {
        main().Controls().TabControl1->setCurrentWidget(ATab);
        editOptions().PRINT_PATH = APath;
        print().ShowForPrinting(ATable);
    }

    // Jobs are numbered from 1, so the Nth recorded job is jobN.pdf; lastJob takes N from the
    // number of recorded print jobs.
    QString job(int ANumber) const { return QDir(FPrints.path()).filePath(QStringLiteral("job%1.pdf").arg(ANumber)); }
    QString lastJob() const { return job(int(services.printJobs.size())); }

    static int pages(const QString &APdf)
    {
        const QString info = runTool(QStringLiteral("pdfinfo"), {APdf});
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
        // Gives -1 when pdfinfo's output has no Pages line, as when the tool failed.
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    // The text of one page (0: all), laid out as printed.
    static QString text(const QString &APdf, int APage = 0)
    {
        // -layout keeps columns apart with spaces, which the tests' \s+ patterns rely on; -f and
        // -l both set to APage limit the output to that page, and "-" sends the text to standard
        // output.
        QStringList arguments{QStringLiteral("-layout")};
        if (APage > 0)
            arguments << QStringLiteral("-f") << QString::number(APage) << QStringLiteral("-l") << QString::number(APage);
        return runTool(QStringLiteral("pdftotext"), arguments << APdf << QStringLiteral("-"));
    }

    // The words of a print with their boxes (points), as poppler finds them.
    struct Word {
        QString text;
        QRectF box;
    };
    static QList<Word> words(const QString &APdf)
    {
        QList<Word> found;
        // The pattern is compiled once; captures 1 to 4 are the word's corners in points and
        // capture 5 is its text, giving a QRectF from top-left to bottom-right.
        static const QRegularExpression word(
            R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
        for (const QRegularExpressionMatch &m : word.globalMatch(runTool("pdftotext", {"-bbox", APdf, "-"})))
            found.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
        return found;
    }

    // A client-dataset file in the root folder.
    QString writeTable(const QString &AName, const qx::dataset::FieldDefs &AFields, const QList<QVariantList> &ARecords)
    {
        qx::dataset::TableContent content;
        content.fields = AFields;
        content.records = ARecords;
        const QString path = file(AName);
        // The packet is written under the fixture's root through file(), and its path is returned
        // for showFor.
        qx::WriteFileAtomically(path, qx::dataset::writeDataPacket(content));
        return path;
    }

    // Print output has its own temporary folder, kept apart from the root, so job files are easy
    // to find.
    QTemporaryDir FPrints;
};

TEST_F(PrintWindow, HasItsPagesAndControls)
{
    TPrintFle1 &w = print();
    EXPECT_EQ(w.windowTitle(), "Print Files");
    const char *controls[] = {"TabControl1", "TabItem1", "TabItem2", "TabItem3", "OKBtn", "CancelBtn", "HelpBtn",
                              "Panel1", "Image1", "Label1", "Label2", "VScrollBar", "HScrollBar", "RDSIZE", "RDPOS",
                              "Edit1", "Edit2", "Memo1", "Edit3", "Grid1", "ClientDataSet1", "Edit4", "ListBox1",
                              "ListBox2", "SelBtn", "DelBtn", "DelAllBtn", "Image2", "Image3", "Image4", "Memo2"};
    // findChild looks for QObject, so the non-widget ClientDataSet1 is found as well.
    for (const char *name : controls)
        EXPECT_NE(w.findChild<QObject *>(name), nullptr) << name;
    EXPECT_EQ(w.TabControl1->tabText(0), "Pictures");
    EXPECT_EQ(w.TabControl1->tabText(1), "Text/Documents");
    EXPECT_EQ(w.TabControl1->tabText(2), "Database");
    EXPECT_EQ(w.TabControl1->tabPosition(), QTabWidget::South);
    EXPECT_EQ(w.HelpBtn->toolTip(), "Help with printing in Brevand");
    EXPECT_EQ(w.Panel1->size(), QSize(275, 291));
    EXPECT_EQ(w.Image1->geometry(), QRect(14, 30, 247, 225));
    EXPECT_EQ(w.VScrollBar->value(), 95);
    EXPECT_TRUE(w.RDSIZE->isChecked());

    // The field buttons are half visible until the mouse is over their image.
    const auto opacity = [](QToolButton *AButton) {
        // The opacity is read from the effect on each button, while Enter and Leave go to the
        // image next to it.
        return qobject_cast<QGraphicsOpacityEffect *>(AButton->graphicsEffect())->opacity();
    };
    const struct {
        QLabel *image;
        QToolButton *button;
    } images[] = {{w.Image2, w.SelBtn}, {w.Image3, w.DelBtn}, {w.Image4, w.DelAllBtn}};
    for (const auto &i : images) {
        EXPECT_DOUBLE_EQ(opacity(i.button), 0.5);
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(i.image, &enter);
        EXPECT_DOUBLE_EQ(opacity(i.button), 1);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(i.image, &leave);
        EXPECT_DOUBLE_EQ(opacity(i.button), 0.5);
    }

    w.HelpBtnClick();
    // The help window is checked through the forms, so this also covers the route from
    // HelpBtnClick to the shared help window.
    ASSERT_TRUE(forms->HelpWin1->isVisible());
    EXPECT_EQ(forms->HelpWin1->WebBrowser1->source().fileName(), "printing_documents.htm");
}

TEST_F(PrintWindow, PicturePreviewFitsAndFollowsTheScrollBars)
{
    QImage picture(100, 80, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = file("red.png");
    ASSERT_TRUE(picture.save(path));
    showFor(main().Controls().TabDrawings, path);

    TPrintFle1 &w = print();
    EXPECT_EQ(w.TabControl1->currentWidget(), w.TabItem1);
    // Never enlarged; centred in the panel.
    EXPECT_EQ(w.Image1->geometry(), QRect(87, 30, 100, 80));
    EXPECT_EQ(w.Edit1->text(), "Picture of " + path);
    EXPECT_EQ(w.Edit2->text(), path + " Description");
    EXPECT_EQ(w.Label1->text(), w.Edit1->text());
    w.Edit2->setText("A red field");
    EXPECT_EQ(w.Label2->text(), "A red field");

    // Panel1 stands at (4, 4) on its page: a picture moved above or left of
    // that comes back into view.
    const struct {
        QRadioButton *mode;
        QScrollBar *bar;
        int value;
        QRect expected;
    } steps[] = {
        {w.RDSIZE, w.VScrollBar, 50, QRect(87, 30, 100, 115)}, // 281 * 50 / 100 - 25
        {w.RDSIZE, w.HScrollBar, 50, QRect(87, 30, 138, 115)}, // 277 * 50 / 100
        {w.RDPOS, w.VScrollBar, 60, QRect(87, 143, 138, 115)},
        {w.RDPOS, w.HScrollBar, 30, QRect(83, 143, 138, 115)},
        {w.RDPOS, w.VScrollBar, 5, QRect(83, 44, 138, 115)}, // top -11: back to 44
        {w.RDPOS, w.HScrollBar, 1, QRect(2, 44, 138, 115)},
        {w.RDPOS, w.VScrollBar, 20, QRect(20, 31, 138, 115)}, // left 2 < 4: back to 20
    };
    // Each step clicks its mode first: under RDSIZE the bars change the size, under RDPOS they
    // change the position.
    for (const auto &s : steps) {
        s.mode->click();
        s.bar->setValue(s.value);
        EXPECT_EQ(w.Image1->geometry(), s.expected) << s.mode->objectName().toStdString() << " "
                                                    << s.bar->objectName().toStdString() << " " << s.value;
    }

    // A new showing starts the bars on the size again.
    w.RDPOS->click();
    showFor(main().Controls().TabDrawings, path);
    EXPECT_TRUE(w.RDSIZE->isChecked());
    EXPECT_EQ(w.Image1->geometry(), QRect(87, 31, 100, 80));
    w.VScrollBar->setValue(40);
    EXPECT_EQ(w.Image1->geometry(), QRect(87, 31, 100, 87));
}

TEST_F(PrintWindow, PicturePrintsAtItsPlaceInThePreviewShiftedRight)
{
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::red);
    const QString path = file("red.png");
    ASSERT_TRUE(picture.save(path));
    showFor(main().Controls().TabDrawings, path);
    TPrintFle1 &w = print();
    // Still in size mode here, so these two bars set the size before the position is moved.
    w.VScrollBar->setValue(50); // height 115
    w.HScrollBar->setValue(50); // width 138
    w.RDPOS->click();
    w.VScrollBar->setValue(60); // top 143
    w.HScrollBar->setValue(30); // left 83
    const QRect preview = w.Image1->geometry();
    ASSERT_EQ(preview, QRect(83, 143, 138, 115));
    w.Edit2->setText("Description here");

    w.OKBtnClick();
    // One job, named after the caption in Edit1.
    ASSERT_EQ(services.printJobs, QStringList{"Picture of " + path});
    const QString pdf = lastJob();
    EXPECT_EQ(pages(pdf), 1);
    const QString printed = text(pdf);
    EXPECT_TRUE(printed.contains("Picture of " + path)) << printed.toStdString();
    EXPECT_TRUE(printed.contains("Page No")) << printed.toStdString();
    // Picture pages get the page header but no dashed separator.
    EXPECT_FALSE(printed.contains("-----")) << "no separator on a picture page";

    // Where the fake printer's page puts the picture, in points: the paint
    // area of its page, 1200 printer pixels to the inch.
    QPdfWriter probe(QDir(FPrints.path()).filePath("probe.pdf"));
    const QRectF area = probe.pageLayout().paintRect(QPageLayout::Point);
    const double perPixel = 72.0 / probe.resolution();
    const double width = probe.width(), height = probe.height();
    // Preview coordinates are scaled from the 275 by 291 panel to the page in printer pixels,
    // shifted right by 250 pixels, then turned into points and offset by the paint area. At 1200
    // pixels an inch, perPixel is 0.06, so the shift is 15 points.
    const QRectF expected(area.left() + (qRound(preview.x() / 275.0 * width) + 250) * perPixel,
                          area.top() + qRound(preview.y() / 291.0 * height) * perPixel,
                          qRound(preview.width() / 275.0 * width) * perPixel,
                          qRound(preview.height() / 291.0 * height) * perPixel);

    // The red area of the page drawn at 72 dpi (a pixel a point).
    const QString prefix = QDir(FPrints.path()).filePath("page");
    // -singlefile writes prefix.png with no page suffix; at 72 dpi one pixel is one point, so
    // pixel positions compare directly with the expected points.
    runTool("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, prefix});
    const QImage page(prefix + ".png");
    ASSERT_FALSE(page.isNull());
    // The box grows to hold every strongly red pixel; right() and bottom() of a QRect are
    // inclusive, hence the +1 below.
    QRect red;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                red |= QRect(x, y, 1, 1);
        }
    // A tolerance of 1.5 points allows for rounding and antialiased edges.
    EXPECT_NEAR(red.left(), expected.left(), 1.5);
    EXPECT_NEAR(red.top(), expected.top(), 1.5);
    EXPECT_NEAR(red.right() + 1, expected.right(), 1.5);
    EXPECT_NEAR(red.bottom() + 1, expected.bottom(), 1.5);

    // The description starts where the picture does, below it.
    const QList<Word> found = words(pdf);
    const auto description = std::find_if(found.begin(), found.end(), [](const Word &w) { return w.text == "Description"; });
    ASSERT_NE(description, found.end());
    EXPECT_NEAR(description->box.left(), expected.left(), 1.5);
    EXPECT_GT(description->box.top(), expected.bottom());
    // The description must start within 350 printer pixels below the picture, that is 350 * 0.06 =
    // 21 points, plus 4 points of slack.
    EXPECT_LT(description->box.top(), expected.bottom() + 350 * perPixel + 4);
}

TEST_F(PrintWindow, TextPagesStartWithTheHeader)
{
    TPrintFle1 &w = print();
    w.show();
    w.TabControl1->setCurrentWidget(w.TabItem2);
    QStringList lines;
    for (int i = 1; i <= 60; ++i)
        lines << QString("Line %1").arg(i, 2, 10, QLatin1Char('0'));
    w.Memo1->setPlainText(lines.join('\n'));
    w.Edit3->setText("Notes");

    w.OKBtnClick();
    // The OK button is enabled again once the print returns.
    EXPECT_TRUE(w.OKBtn->isEnabled());
    ASSERT_EQ(services.printJobs, QStringList{"Print - Notes"});
    const QString pdf = lastJob();
    // 46 lines on the first page and 14 on the second make the 60.
    ASSERT_EQ(pages(pdf), 2) << "no blank first page";
    const QLocale locale;
    const struct {
        int page;
        const char *first;
        const char *last;
    } expected[] = {{1, "Line 01", "Line 46"}, {2, "Line 47", "Line 60"}};
    for (const auto &e : expected) {
        const QString page = text(pdf, e.page);
        SCOPED_TRACE(page.toStdString());
        // \b keeps page 1 from matching "Page No 10" or above.
        EXPECT_TRUE(page.contains(QRegularExpression(QString("Page No\\s+%1\\b").arg(e.page))));
        // The date is expected in the locale's short format, taken from the fake clock.
        EXPECT_TRUE(page.contains(QRegularExpression("Date\\s+" + QRegularExpression::escape(locale.toString(
                                                                       services.clock.date(), QLocale::ShortFormat)))));
        EXPECT_TRUE(page.contains(QRegularExpression("Time\\s+\\S")));
        EXPECT_TRUE(page.contains("Print - Notes"));
        // Each page carries exactly one separator line.
        EXPECT_EQ(countLines(page, "-----"), 1);
        // The header comes first, then the lines in order.
        const qsizetype title = page.indexOf("Print - Notes");
        const qsizetype first = page.indexOf(e.first);
        EXPECT_LT(title, first);
        EXPECT_LT(first, page.indexOf(e.last));
        const int count = e.page == 1 ? 46 : 14;
        EXPECT_EQ(countLines(page, "Line "), count);
    }
}

TEST_F(PrintWindow, RecordsPrintUnderHeadingsWithTheirSeparators)
{
    // 20 fields: of them the first 16 print.
    qx::dataset::FieldDefs fields = {{"ID", FieldType::Integer},     {"Name", FieldType::String, 30},
                                     {"Notes", FieldType::Memo},      {"Photo", FieldType::Graphic},
                                     {"Data", FieldType::Blob},       {"Long", FieldType::String, 80}};
    // F07 to F20 add 14 fields to the first six, making 20.
    for (int i = 7; i <= 20; ++i)
        fields.append({QString("F%1").arg(i, 2, 10, QLatin1Char('0')), FieldType::String, 8});
    // 10 characters of head, then "tail" and a number padded with 'x' to 46 characters: 10 + 4 +
    // 46 = 60. The checks below show that the last 50 characters print and the 10-character head
    // does not.
    const QString long60 = QString("HEADTENCHR") + QString("tail%1").arg(0, 46, 10, QLatin1Char('x'));
    ASSERT_EQ(long60.size(), 60);
    QList<QVariantList> records;
    for (int r = 1; r <= 3; ++r) {
        // The memo holds a CRLF break, and only its first line is expected on the page; the
        // graphic and blob bytes must not print, nor the word BLOB.
        QVariantList record = {r, QString("Name%1").arg(r), QString("memo%1 first\r\nmemo second").arg(r),
                               QByteArray("\x89PNG"), QByteArray("bytes"), long60};
        for (int i = 7; i <= 20; ++i)
            record.append(QString("v%1r%2").arg(i).arg(r));
        records.append(record);
    }
    const QString path = writeTable("people.cds", fields, records);

    showFor(main().Controls().TabSprdShts, path);
    TPrintFle1 &w = print();
    EXPECT_EQ(w.TabControl1->currentWidget(), w.TabItem3);
    EXPECT_EQ(w.Edit4->text(), path);
    ASSERT_EQ(w.ListBox1->count(), 20);
    EXPECT_EQ(w.ListBox1->item(5)->text(), "Long");
    EXPECT_EQ(w.Grid1->model()->rowCount(), 3);
    EXPECT_EQ(w.Grid1->columnWidth(0), 100);

    // With nothing chosen, OK fills the second list with all 20 fields, yet values print only for
    // the first 16: v16r3 shows and v17r1 does not.
    w.OKBtnClick(); // nothing selected: every field, 16 of them printed
    EXPECT_EQ(w.ListBox2->count(), 20);
    ASSERT_EQ(services.printJobs, QStringList{"Print - " + path});
    const QString printed = text(lastJob());
    SCOPED_TRACE(printed.toStdString());
    EXPECT_EQ(pages(lastJob()), 1);
    // The headings name every field of the table, the 17th to 20th too.
    for (const char *name : {"ID", "Name", "Notes", "Photo", "Data", "Long", "F07", "F16", "F17", "F20"})
        EXPECT_EQ(printed.count(QRegularExpression(QString("\\b%1\\b").arg(name))), 1) << name;
    EXPECT_TRUE(printed.contains("v16r3"));
    EXPECT_FALSE(printed.contains("v17r1"));
    EXPECT_TRUE(printed.contains("memo2 first"));
    EXPECT_FALSE(printed.contains("memo second"));
    EXPECT_TRUE(printed.contains(long60.right(50)));
    EXPECT_FALSE(printed.contains("HEADTENCHR"));
    EXPECT_FALSE(printed.contains("PNG"));
    EXPECT_FALSE(printed.contains("bytes"));
    EXPECT_FALSE(printed.contains("BLOB"));
    // One separator under the headings and one after each of the 3 records.
    EXPECT_EQ(countLines(printed, "-----"), 1 + 3) << "under the headings and after each record";
    // Headings, then the records in order, none on the line of another.
    const qsizetype headings = printed.indexOf("F16");
    EXPECT_LT(headings, printed.indexOf("Name1"));
    EXPECT_LT(printed.indexOf("Name1"), printed.indexOf("Name2"));
    EXPECT_LT(printed.indexOf("v16r1"), printed.indexOf("Name2"));
    // Values end in r1, r2 or r3 after their record, so a line holding both r1 and r2 would mean
    // two records shared a line.
    for (const QString &line : printed.split('\n'))
        EXPECT_FALSE(line.contains("r1") && line.contains("r2")) << line.toStdString();
    // No text prints over another (the separators sit close under the
    // records' descenders, as laid out).
    QList<Word> found = words(lastJob());
    found.removeIf([](const Word &AWord) { return AWord.text.startsWith("---"); });
    // More than 50 words makes sure the overlap check below has text to compare.
    ASSERT_GT(found.size(), 50);
    for (qsizetype i = 0; i < found.size(); ++i)
        for (qsizetype j = i + 1; j < found.size(); ++j)
            EXPECT_FALSE(found[i].box.adjusted(0.5, 0.5, -0.5, -0.5).intersects(found[j].box))
                << found[i].text.toStdString() << " and " << found[j].text.toStdString();
}

TEST_F(PrintWindow, SelectedFieldsAreListedOnceAndPrintedAlone)
{
    const QString path = writeTable("pets.cds",
                                    {{"Kind", FieldType::String, 20}, {"Name", FieldType::String, 20},
                                     {"Age", FieldType::Integer}},
                                    {{"cat", "Tom", 3}, {"dog", "Rex", 5}});
    showFor(main().Controls().TabSprdShts, path);
    TPrintFle1 &w = print();

    // Choosing Name moves the current row on to 2; choosing Name again must not list it twice.
    w.ListBox1->setCurrentRow(1);
    w.SelBtnClick();
    EXPECT_EQ(w.ListBox1->currentRow(), 2) << "the selection moves on";
    w.ListBox1->setCurrentRow(1);
    w.SelBtnClick();
    w.ListBox1->setCurrentRow(0);
    // Clicking the image beside the button has the same effect as the button and chooses Kind.
    QTest::mouseClick(w.Image2, Qt::LeftButton); // the image is part of its button
    w.ListBox1->setCurrentRow(2);
    w.SelBtnClick();
    QStringList selected;
    for (int i = 0; i < w.ListBox2->count(); ++i)
        selected << w.ListBox2->item(i)->text();
    // The chosen fields keep the order in which they were chosen, not the table's order.
    EXPECT_EQ(selected, (QStringList{"Name", "Kind", "Age"}));

    // Row 2 is Age, so deleting it leaves Name and Kind.
    w.ListBox2->setCurrentRow(2);
    w.DelBtnClick();
    EXPECT_EQ(w.ListBox2->count(), 2);

    w.OKBtnClick();
    const QString printed = text(lastJob());
    SCOPED_TRACE(printed.toStdString());
    // The headings name the table's fields; the records show the two chosen.
    EXPECT_TRUE(printed.contains(QRegularExpression("Kind\\s+Name\\s+Age")));
    EXPECT_TRUE(printed.contains(QRegularExpression("Tom\\s+cat")));
    EXPECT_TRUE(printed.contains(QRegularExpression("Rex\\s+dog")));
    for (const QString &line : printed.split('\n')) {
        if (line.contains("Tom") || line.contains("Rex")) {
            // No record line holds the ages 3 or 5, so Age, once removed, does not print.
            EXPECT_FALSE(line.contains(QRegularExpression("\\b[35]\\b"))) << line.toStdString();
        }
    }

    w.DelAllBtnClick();
    EXPECT_EQ(w.ListBox2->count(), 0);
}

TEST_F(PrintWindow, DatabaseTablesPrintLikeDataSets)
{
    const QString path = file("shop.sdb");
    {
        // A named connection keeps the default one untouched. The block scope ends the
        // QSqlDatabase object before removeDatabase, which Qt expects when a connection is
        // removed.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "print-fixture");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec("CREATE TABLE items (name TEXT, price REAL, picture BLOB)"));
        // Desk has NULL price and picture, so empty values must print too.
        ASSERT_TRUE(q.exec("INSERT INTO items VALUES ('Lamp', 12.5, x'0102'), ('Desk', NULL, NULL)"));
        ASSERT_TRUE(q.exec("CREATE TABLE aisles (label TEXT)"));
        ASSERT_TRUE(q.exec("INSERT INTO aisles VALUES ('North')"));
        db.close();
    }
    QSqlDatabase::removeDatabase("print-fixture");

    const struct {
        const char *table;
        QStringList fields;
        QStringList printed;
    } cases[] = {
        {"items", {"name", "price", "picture"}, {"Lamp", "12.5", "Desk"}},
        {"", {"label"}, {"North"}}, // the first table by name
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        showFor(main().Controls().TabSprdShts, path, c.table);
        TPrintFle1 &w = print();
        QStringList listed;
        for (int i = 0; i < w.ListBox1->count(); ++i)
            listed << w.ListBox1->item(i)->text();
        EXPECT_EQ(listed, c.fields);
        w.OKBtnClick();
        EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
        const QString printed = text(lastJob());
        for (const QString &value : c.printed)
            EXPECT_TRUE(printed.contains(value)) << value.toStdString() << "\n" << printed.toStdString();
        // The blob column of items must not print as BLOB.
        EXPECT_FALSE(printed.contains("BLOB"));
    }
}

TEST_F(PrintWindow, LongPrintShowsProgressAndCanBeCancelled)
{
    QList<QVariantList> records;
    for (int r = 1; r <= 2000; ++r)
        records.append({r, QString("item%1").arg(r)});
    const QString path = writeTable("big.cds", {{"No", FieldType::Integer}, {"Item", FieldType::String, 20}}, records);
    showFor(main().Controls().TabSprdShts, path);
    TPrintFle1 &w = print();

    // Watches the progress dialog from inside the print, and cancels it once
    // it reaches cancelAt (never when 0). Stops looking once the print is done.
    struct Seen {
        int cancelAt = 0;
        bool done = false;
        int maximum = -1;
        int value = -1;
        bool okEnabled = true;
        bool modal = false;
    };
    // Each check runs from the event loop, which the print keeps running through its progress
    // dialog, so it watches from inside OKBtnClick. It reschedules itself through a weak pointer,
    // so it stops once the returned shared pointer is gone, done is set, or it has cancelled. The
    // weak capture keeps the function from owning itself.
    const auto watch = [&w](int ACancelAt) {
        auto seen = std::make_shared<Seen>();
        seen->cancelAt = ACancelAt;
        auto check = std::make_shared<std::function<void()>>();
        *check = [&w, seen, weak = std::weak_ptr(check)] {
            if (seen->done)
                return;
            if (auto *dialog = w.findChild<QProgressDialog *>("PrintProgress"); dialog && dialog->isVisible()) {
                seen->maximum = dialog->maximum();
                seen->value = dialog->value();
                seen->okEnabled = w.OKBtn->isEnabled();
                seen->modal = dialog->windowModality() == Qt::ApplicationModal;
                // Once the dialog reaches cancelAt, it cancels and returns without rescheduling.
                if (seen->cancelAt > 0 && dialog->value() >= seen->cancelAt) {
                    dialog->cancel();
                    return;
                }
            }
            if (auto next = weak.lock())
                QTimer::singleShot(0, *next);
        };
        QTimer::singleShot(0, *check);
        return std::pair(seen, check);
    };

    // The returned function pointer is held here to keep the checks alive during the print.
    auto [cancelled, keepCancelling] = watch(300);
    w.OKBtnClick();
    cancelled->done = true;
    EXPECT_EQ(cancelled->maximum, 2000);
    EXPECT_GE(cancelled->value, 300);
    // The check sees the value only between steps, so cancelling at 300 must stop the print before
    // 400.
    EXPECT_LT(cancelled->value, 400);
    EXPECT_FALSE(cancelled->okEnabled);
    EXPECT_TRUE(cancelled->modal);
    // The cancelled job is aborted rather than lost: its partial file still holds item299 and
    // nothing from 400 on.
    EXPECT_EQ(services.abortedJobs, QStringList{"Print - " + path});
    EXPECT_TRUE(w.OKBtn->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(services.warnings().isEmpty());
    const QString partial = text(job(1));
    EXPECT_TRUE(partial.contains("item299"));
    EXPECT_FALSE(partial.contains("item400"));

    // With 0, the check never cancels and only records what it sees.
    auto [whole, keepWatching] = watch(0);
    w.OKBtnClick();
    whole->done = true;
    EXPECT_EQ(whole->maximum, 2000);
    // The aborted jobs still number one, so the whole print was not aborted.
    EXPECT_EQ(services.abortedJobs.size(), 1);
    const QString all = text(job(2));
    EXPECT_TRUE(all.contains("item2000"));
    // One "Page No" per page, and numbering starts again at 1 for the second print.
    EXPECT_EQ(countLines(all, "Page No"), pages(job(2)));
    EXPECT_TRUE(text(job(2), 1).contains(QRegularExpression("Page No\\s+1\\b"))) << "each print counts from 1";
    EXPECT_GT(pages(job(2)), 40);
}

TEST_F(PrintWindow, FailuresAreReportedAndLeaveTheWindowUsable)
{
    TPrintFle1 &w = print();
    // A damaged picture or table is named when the window shows.
    const QString picture = file("broken.png");
    // An unreadable picture: showing the window warns with the file's name.
    qx::WriteFileAtomically(picture, "not a picture");
    showFor(main().Controls().TabDrawings, picture);
    ASSERT_EQ(services.warnings().size(), 1);
    EXPECT_TRUE(services.warnings().last().contains("broken.png")) << services.warnings().last().toStdString();

    // A good table is loaded first, so an empty list after the damaged one shows that the earlier
    // fields were cleared.
    const QString good = writeTable("good.cds", {{"A", FieldType::String, 5}}, {{"x"}});
    showFor(main().Controls().TabSprdShts, good);
    ASSERT_EQ(w.ListBox1->count(), 1);
    const QString table = file("broken.cds");
    qx::WriteFileAtomically(table, "<DATAPACKET");
    showFor(main().Controls().TabSprdShts, table);
    ASSERT_EQ(services.warnings().size(), 2);
    EXPECT_TRUE(services.warnings().last().contains("broken.cds")) << services.warnings().last().toStdString();
    EXPECT_EQ(w.ListBox1->count(), 0) << "nothing of the earlier table is left to print";
    EXPECT_EQ(w.TabControl1->currentWidget(), w.TabItem3);
    w.OKBtnClick();
    // With no table loaded, OK warns and sends no job.
    EXPECT_EQ(services.warnings().last(), "There is no table to print.");
    EXPECT_TRUE(services.printJobs.isEmpty());

    // No printer chosen: nothing happens. A printer that fails: a message.
    showFor(main().Controls().TabSprdShts, good);
    services.printFolder.clear();
    w.OKBtnClick();
    EXPECT_EQ(services.printJobs.size(), 1);
    // The warnings stay at three, the two damaged files and the missing table, so choosing no
    // printer adds none.
    EXPECT_EQ(services.warnings().size(), 3);
    // A folder that does not exist makes the fake printer refuse the job, giving one warning with
    // the job's name.
    services.printFolder = file("no such folder");
    w.OKBtnClick();
    ASSERT_EQ(services.warnings().size(), 4);
    EXPECT_EQ(services.warnings().last(), "Cannot print \"Print - " + good + "\": the printer did not accept the job.");
    // After the failure the OK button is enabled again and no override cursor is left.
    EXPECT_TRUE(w.OKBtn->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace

// The print window on its own: the host alone says which page it prepares
// and from which file, and takes its help requests.
TEST(PrintWindowAlone, PreparesThePageTheHostAsksFor)
{
    // This host returns whatever source and path the test sets and records each help page asked
    // for.
    struct Host : IPrintWindowHost {
        TPrintSource PrintSource() const override { return source; }
        QString PrintPath() const override { return path; }
        void ShowHelp(const QString &APage, bool) override { helpPages << APage; }
        TPrintSource source = TPrintSource::Nothing;
        QString path;
        QStringList helpPages;
    };
    QTemporaryDir root;
    FakeDesktopServices services;
    FakeTabHost tabHost{services, root.path()};
    Host host;
    // The window is built directly with the tab host's forms and this host, with no main window.
    TPrintFle1 w{tabHost.forms(), host};

    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    host.path = QDir(root.path()).filePath("blue.png");
    ASSERT_TRUE(picture.save(host.path));

    // A tab that prints nothing leaves the window's page as it was.
    w.TabControl1->setCurrentWidget(w.TabItem2);
    // With the Nothing source, the current page stays as set and no picture caption is filled in.
    w.ShowForPrinting();
    EXPECT_EQ(w.TabControl1->currentWidget(), w.TabItem2);
    EXPECT_TRUE(w.Edit1->text().isEmpty());

    host.source = IPrintWindowHost::TPrintSource::Picture;
    w.ShowForPrinting();
    EXPECT_EQ(w.TabControl1->currentWidget(), w.TabItem1);
    EXPECT_EQ(w.Edit1->text(), "Picture of " + host.path);

    // A table source whose file is not there: the database page shows with
    // nothing to print.
    host.source = IPrintWindowHost::TPrintSource::Table;
    host.path = QDir(root.path()).filePath("missing.cds");
    // The missing file is reported only through the empty field list; the database page is still
    // chosen.
    w.ShowForPrinting();
    EXPECT_EQ(w.TabControl1->currentWidget(), w.TabItem3);
    EXPECT_EQ(w.ListBox1->count(), 0);

    // Help goes to the host given here, not to the forms' help window.
    w.HelpBtnClick();
    EXPECT_EQ(host.helpPages, QStringList{"printing_documents.htm"});
}
