/*
 * Tests DesktopServices, the layer through which links, file dialogs, warnings and printing go.
 * Link checks use FakeDesktopServices, which records questions and launches and takes its answers
 * from a queue. File dialog tests run the Qt services for real; a zero-delay timer firing inside
 * the dialog's loop reads Qt's widgets by object name and then cancels. Print tests subclass the
 * Qt services to answer the save dialog and collect warnings, are skipped where a default printer
 * exists, and use the disk-fault helpers to make the write-out fail.
 */
#include "platform/desktop/DesktopServices.h"

#include "support/DiskFaults.h"
#include "support/FakeDesktopServices.h"
#include "support/QtPrinters.h"
#include "support/WaitUntil.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinterInfo>
#include <QMessageBox>
#include <QTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using qx::desktop::DesktopServices;

namespace {

TEST(DesktopServices, OnlyWebAndPlainMailLinksOpenWithoutAsking)
{
    // Plain http and https in any case, and mailto without an attachment parameter, open directly.
    // A mailto with attach or Attachment asks first, and so do file, javascript and ftp links.
    const struct {
        const char *url;
        bool asks;
    } cases[] = {
        {"http://example.org/a", false},
        {"HTTPS://example.org/", false},
        {"mailto:ann@example.org?subject=Hi", false},
        {"mailto:ann@example.org?attach=/etc/passwd", true},
        {"mailto:ann@example.org?Attachment=~/.ssh/id_rsa", true},
        {"file:///usr/bin/xterm", true},
        {"javascript:alert(1)", true},
        {"ftp://example.org/file", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        FakeDesktopServices services;
        EXPECT_EQ(DesktopServices::linkNeedsConfirmation(QUrl(QString::fromLatin1(c.url))), c.asks);
        // With no answer queued, a link that asks is not opened: openLink returns false and
        // nothing is launched.
        EXPECT_EQ(services.openLink(nullptr, QUrl(QString::fromLatin1(c.url))), !c.asks) << "answered No";
        EXPECT_EQ(services.asked.size(), c.asks ? 1 : 0);
        EXPECT_EQ(services.launched.size(), c.asks ? 0 : 1);

        // With Yes queued every case opens, the asking ones included.
        services.answers.push_back(qx::desktop::Answer::Yes);
        EXPECT_TRUE(services.openLink(nullptr, QUrl(QString::fromLatin1(c.url)))) << "answered Yes";
    }
}

// Runs ALook on the file dialog the Qt services show next, once it is up,
// and then cancels it.
void whileFileDialogShown(std::function<void(QFileDialog &)> ALook)
{
    // A zero delay runs the lambda once control reaches an event loop, here the modal dialog's own
    // loop, so this must be called just before the dialog opens. Rejecting the dialog makes its
    // call return false.
    QTimer::singleShot(0, [ALook] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QFileDialog *>(w); dialog && dialog->isVisible()) {
                ALook(*dialog);
                dialog->reject();
            }
    });
}

// The files the dialog lists, sorted by name.
QStringList listedFiles(QFileDialog &ADialog)
{
    // listView is the object name of the list inside Qt's file dialog. Without it the list comes
    // back empty.
    auto *view = ADialog.findChild<QListView *>(QStringLiteral("listView"));
    QStringList names;
    if (!view)
        return names;
    // Only rows under the view's root index, the folder shown, are counted.
    for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row)
        names << view->model()->index(row, 0, view->rootIndex()).data().toString();
    names.sort();
    return names;
}

// Label and pattern pairs separated by "|". The patterns differ in case from the files created
// below.
constexpr char kDocumentFilter[] =
    "Rich Edit Files|*.rte|Rich Text Files|*.RTF|Web Pages Files|*.Htm|Text Files|*.Txt";

TEST(DesktopServices, DialogFiltersListExtensionsWhateverTheirCase)
{
    QTemporaryDir dir;
    // Extensions in mixed case, plus e.htm.bak, whose name contains .htm without ending in it.
    for (const char *name : {"a.HTM", "b.htm", "c.html", "d.Html", "e.htm.bak", "f.RTE", "g.rte", "h.txt", "i.RTF"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct {
        int filter;
        QStringList listed;
    } cases[] = {
        {3, {"a.HTM", "b.htm", "c.html", "d.Html"}},
        {1, {"f.RTE", "g.rte"}},
        {2, {"i.RTF"}},
        {4, {"h.txt"}},
    };
    // filterIndex counts from 1, so 3 picks *.Htm. That filter must list .HTM, .htm, .html and
    // .Html alike but not e.htm.bak, and the combo must show the labels without their patterns.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter);
        qx::desktop::QtDesktopServices services;
        qx::desktop::FileDialogOptions options;
        options.filter = QLatin1String(kDocumentFilter);
        options.filterIndex = c.filter;
        options.folder = dir.path();
        QStringList listed, labels;
        whileFileDialogShown([&](QFileDialog &ADialog) {
            // The folder is listed asynchronously, so the look waits until at least the expected
            // number of names appears.
            qx::test::waitUntil([&] { return listedFiles(ADialog).size() >= c.listed.size(); }, 10000);
            listed = listedFiles(ADialog);
            if (auto *types = ADialog.findChild<QComboBox *>(QStringLiteral("fileTypeCombo")))
                for (int i = 0; i < types->count(); ++i)
                    labels << types->itemText(i);
        });
        // The helper always cancels the dialog, so openFileDialog returns false.
        EXPECT_FALSE(services.openFileDialog(nullptr, options));
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(labels, (QStringList{"Rich Edit Files", "Rich Text Files", "Web Pages Files", "Text Files"}));
    }
}

TEST(DesktopServices, ChoosingAnotherFileTypeGivesTheNameItsExtension)
{
    QTemporaryDir dir;
    qx::desktop::QtDesktopServices services;
    qx::desktop::FileDialogOptions options;
    options.filter = QLatin1String(kDocumentFilter);
    // filterIndex 2 is *.RTF, which matches the starting name page.rtf.
    options.filterIndex = 2;
    options.fileName = dir.filePath(QStringLiteral("page.rtf"));
    QString typed;
    whileFileDialogShown([&](QFileDialog &ADialog) {
        // nameFilters counts from 0, so value(2) is the third pair, *.Htm. Switching to it must
        // give the name that pattern's extension as written: page.Htm.
        ADialog.selectNameFilter(ADialog.nameFilters().value(2));
        if (auto *name = ADialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            typed = name->text();
    });
    EXPECT_FALSE(services.saveFileDialog(nullptr, options));
    EXPECT_EQ(typed, "page.Htm");
}

} // namespace

namespace {

// The Qt services with the file dialog and the warning box answered in code.
class ScriptedQtServices : public qx::desktop::QtDesktopServices {
public:
    QString chosenFile; // empty: the dialog is cancelled
    QStringList warnings;

    // Records the offered options and writes chosenFile back into them. An empty name returns
    // false, as a cancelled dialog would.
    bool saveFileDialog(QWidget *, qx::desktop::FileDialogOptions &AOptions) override
    {
        offered = AOptions;
        AOptions.fileName = chosenFile;
        return !chosenFile.isEmpty();
    }
    // Warnings are collected rather than shown, so tests can read their text.
    void warningOk(QWidget *, const QString &AText) override { warnings << AText; }

    qx::desktop::FileDialogOptions offered;
};

// Returns false when the services give no device. Otherwise it paints one line and ends the print,
// calling abortPrint first when AAbort is set.
bool printInto(qx::desktop::DesktopServices &AServices, bool AAbort)
{
    std::unique_ptr<QPagedPaintDevice> device = AServices.printer(QStringLiteral("Job"));
    if (!device)
        return false;
    QPainter canvas(device.get());
    canvas.drawText(100, 100, QStringLiteral("printed"));
    if (AAbort)
        AServices.abortPrint(*device);
    canvas.end();
    return true;
}

TEST(DesktopServices, WithoutAPrinterAPrintGoesIntoTheChosenPdfFile)
{
    // Skipped so that the print never reaches a real printer.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a printer; the test would print on it";
    QTemporaryDir dir;
    ScriptedQtServices services;
    // chosenFile is still empty, so the save dialog is cancelled and no device is made. The dialog
    // must still have been offered the PDF filter.
    EXPECT_FALSE(printInto(services, false)) << "cancelled";
    EXPECT_EQ(services.offered.filter, "PDF Files|*.pdf");

    const QString target = dir.filePath("print.pdf");
    services.chosenFile = target;
    ASSERT_TRUE(printInto(services, false));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().startsWith("%PDF"));
    written.close();

    // A cancelled print leaves the file as it was.
    ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
    written.write("earlier");
    written.close();
    // abortPrint before end must leave the earlier bytes and no temporary file beside them.
    ASSERT_TRUE(printInto(services, true));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "earlier");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"print.pdf"}) << "no temporary file left";

    // A folder that doesn't exist gives no device and exactly one warning naming the file.
    services.chosenFile = dir.filePath("no folder/print.pdf");
    EXPECT_FALSE(printInto(services, false));
    ASSERT_EQ(services.warnings.size(), 1);
    EXPECT_TRUE(services.warnings[0].contains("print.pdf")) << services.warnings[0].toStdString();
}

// The print is kept only when every byte reached the disk: a full disk, a
// file-size limit or a failed sync is named with its reason, and the file
// that was there stays as it was.
TEST(DesktopServices, APdfFilePrintThatCannotBeWrittenNamesTheReason)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this machine has a printer; the test would print on it";
    QTemporaryDir dir;
    const QString target = dir.filePath("print.pdf");
    // Each fault wraps the end of the print, either a file-size limit or a sync failing with EIO.
    // reason is text the warning must contain.
    const struct {
        const char *name;
        std::function<void(const std::function<void()> &)> around;
        const char *reason;
    } faults[] = {
        {"file-size limit", [](const auto &AEnd) { qx::test::FileSizeLimit limit(64); AEnd(); }, "too large"},
        {"failed sync", [](const auto &AEnd) { qx::test::FailingSync failing(EIO); AEnd(); }, "Input/output error"},
    };
    for (const auto &fault : faults) {
        SCOPED_TRACE(fault.name);
        {
            // Written in its own scope so the file is closed before the print replaces it.
            QFile earlier(target);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly | QIODevice::Truncate));
            earlier.write("earlier");
        }
        ScriptedQtServices services;
        services.chosenFile = target;
        // The device is made directly rather than through printInto, so that the print can be
        // finished inside the fault.
        std::unique_ptr<QPagedPaintDevice> device = services.printer(QStringLiteral("Job"));
        ASSERT_TRUE(device);
        QPainter canvas(device.get());
        canvas.drawText(100, 100, QStringLiteral("printed"));
        // The print ends while the disk fails.
        fault.around([&] {
            canvas.end();
            device.reset();
        });
        ASSERT_EQ(services.warnings.size(), 1);
        EXPECT_TRUE(services.warnings[0].contains("print.pdf")) << services.warnings[0].toStdString();
        EXPECT_TRUE(services.warnings[0].contains(fault.reason)) << services.warnings[0].toStdString();
        QFile kept(target);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), "earlier");
        // Listing hidden files as well checks that no temporary file is left beside print.pdf.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"print.pdf"});
    }
}

} // namespace
TEST(DesktopServices, WarningsShowTheirTextAsPlainText)
{
    // A text that names what a peer sent must not turn into markup.
    const QString text = QStringLiteral("Accept a photo from <b>MirelleApp1:x</b>?");
    qx::desktop::QtDesktopServices services;
    // Starts as RichText so the check fails if the message box never appears.
    Qt::TextFormat shown = Qt::RichText;
    QString shownText;
    // Reads the visible box's format and text, then clicks Yes so that warningYesNo returns.
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                shown = box->textFormat();
                shownText = box->text();
                box->button(QMessageBox::Yes)->click();
            }
    });
    EXPECT_EQ(services.warningYesNo(nullptr, text), qx::desktop::Answer::Yes);
    // The text must be shown unchanged and as plain text, so its angle brackets stay literal.
    EXPECT_EQ(shown, Qt::PlainText);
    EXPECT_EQ(shownText, text);
}
