#include "platform/desktop/DesktopServices.h"

#include "platform/core/Error.h"
#include "platform/core/SafeFile.h"

#include <QApplication>
#include <QBuffer>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRandomGenerator>
#include <QUrlQuery>

#include <algorithm>
#include <functional>

namespace qx::desktop {

namespace {

// The bytes of a print into a PDF file. A base that comes before the
// writer, so that it still exists while the writer finishes and goes.
struct PdfFileTarget {
    PdfFileTarget() { Bytes.open(QIODevice::WriteOnly); }
    QBuffer Bytes;
};

// A print into a PDF file, kept in memory while it is made. The chosen file
// is replaced, through the atomic synced writer, only when the print ended
// normally and every byte reached the disk, so a cancelled or failed print
// leaves what was there and a failure is named with its reason.
class PdfFileJob : private PdfFileTarget, public QPdfWriter {
public:
    PdfFileJob(const QString &AFileName, std::function<void(const QString &)> AReportFailure)
        : QPdfWriter(&Bytes), FFileName(AFileName), FReportFailure(std::move(AReportFailure))
    {
    }
    // The print has ended (its painter is done): the file is complete.
    ~PdfFileJob() override
    {
        if (FDiscarded)
            return;
        try {
            WriteFileAtomically(FFileName, Bytes.data());
        } catch (const Error &e) {
            FReportFailure(e.message());
        }
    }
    void discard() { FDiscarded = true; }

private:
    QString FFileName;
    std::function<void(const QString &)> FReportFailure;
    bool FDiscarded = false;
};

} // namespace

DesktopServices::~DesktopServices() = default;

void DesktopServices::abortPrint(QPagedPaintDevice &ADevice)
{
    if (auto *printer = dynamic_cast<QPrinter *>(&ADevice))
        printer->abort();
    else if (auto *job = dynamic_cast<PdfFileJob *>(&ADevice))
        job->discard();
}

bool DesktopServices::linkNeedsConfirmation(const QUrl &AUrl)
{
    const QString scheme = AUrl.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return false;
    if (scheme == QLatin1String("mailto")) {
        // A mail program may attach a local file named in the link.
        for (const auto &[key, value] : QUrlQuery(AUrl).queryItems()) {
            const QString k = key.toLower();
            if (k == QLatin1String("attach") || k == QLatin1String("attachment"))
                return true;
        }
        return false;
    }
    return true;
}

bool DesktopServices::openLink(QWidget *AParent, const QUrl &AUrl)
{
    if (!AUrl.isValid())
        return false;
    if (linkNeedsConfirmation(AUrl)
        && warningYesNo(AParent, QStringLiteral("Open \"%1\" with its program?")
                                     .arg(AUrl.toDisplayString(QUrl::PreferLocalFile)))
               != Answer::Yes)
        return false;
    return launch(AUrl);
}

bool DesktopServices::openFile(const QString &AFileName)
{
    return launch(QUrl::fromLocalFile(AFileName));
}

QStringList qtNameFilters(const QString &AFilter)
{
    QStringList result;
    const QStringList parts = AFilter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString &written : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString pattern = written.trimmed();
            patterns << pattern;
            // "*.htm" lists "page.html" too; a further dot ("page.htm.bak")
            // starts another extension.
            const QStringView extension = QStringView(pattern).mid(2);
            if (pattern.startsWith(QLatin1String("*.")) && extension.size() == 3
                && std::none_of(extension.begin(), extension.end(), [](QChar c) {
                       return c == u'*' || c == u'?' || c == u'[' || c == u']' || c == u'.';
                   }))
                patterns << pattern + QStringLiteral("[!.]*");
        }
        result << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(QLatin1Char(' ')));
    }
    return result;
}

bool QtDesktopServices::fileDialog(QWidget *AParent, FileDialogOptions &AOptions, bool ASave)
{
    QFileDialog dialog(AParent, AOptions.title);
    // Qt's own dialog, whose matching of the patterns is the program's: a
    // desktop's dialog would get the bare patterns and match them its own
    // way, on most desktops in one letter case only.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Extensions match whatever their letter case; Qt's dialog tells cases
    // apart on this system unless it is told not to.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    dialog.setAcceptMode(ASave ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(ASave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The labels say enough; the patterns stay out of sight.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    const QStringList filters = qtNameFilters(AOptions.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (AOptions.filterIndex >= 1 && AOptions.filterIndex <= filters.size())
            dialog.selectNameFilter(filters[AOptions.filterIndex - 1]);
    }
    if (!AOptions.defaultExt.isEmpty())
        dialog.setDefaultSuffix(AOptions.defaultExt);
    QString folder = AOptions.folder;
    if (folder.isEmpty() && !AOptions.fileName.isEmpty() && QFileInfo(AOptions.fileName).isAbsolute())
        folder = QFileInfo(AOptions.fileName).absolutePath();
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (!AOptions.fileName.isEmpty())
        dialog.selectFile(QFileInfo(AOptions.fileName).fileName());
    if (execModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    AOptions.fileName = dialog.selectedFiles().constFirst();
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0)
        AOptions.filterIndex = int(chosen) + 1;
    return true;
}

bool QtDesktopServices::openFileDialog(QWidget *AParent, FileDialogOptions &AOptions)
{
    return fileDialog(AParent, AOptions, false);
}

bool QtDesktopServices::saveFileDialog(QWidget *AParent, FileDialogOptions &AOptions)
{
    return fileDialog(AParent, AOptions, true);
}

QString QtDesktopServices::chooseFolder(QWidget *AParent, const QString &ATitle, const QString &AStartFolder)
{
    return QFileDialog::getExistingDirectory(AParent, ATitle, AStartFolder);
}

namespace {

// Warnings show their text as it is: texts can carry what peers, servers and
// files named, which must not be read as markup.
QMessageBox::StandardButton plainWarning(QWidget *AParent, const QString &AText, QMessageBox::StandardButtons AButtons,
                                         QMessageBox::StandardButton ADefault)
{
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), AText, AButtons, AParent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(ADefault);
    const int result = box.exec();
    return result == -1 ? QMessageBox::NoButton : QMessageBox::StandardButton(result);
}

} // namespace

Answer QtDesktopServices::warningYesNo(QWidget *AParent, const QString &AText)
{
    return plainWarning(AParent, AText, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes
               ? Answer::Yes
               : Answer::No;
}

Answer QtDesktopServices::questionYesNoCancel(QWidget *AParent, const QString &AText)
{
    switch (plainWarning(AParent, AText, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

void QtDesktopServices::warningOk(QWidget *AParent, const QString &AText)
{
    plainWarning(AParent, AText, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtDesktopServices::inputText(QWidget *AParent, const QString &ACaption, const QString &APrompt, QString &AValue)
{
    bool ok = false;
    const QString value = QInputDialog::getText(AParent, ACaption, APrompt, QLineEdit::Normal, AValue, &ok);
    if (ok)
        AValue = value;
    return ok;
}

QDateTime QtDesktopServices::now()
{
    return QDateTime::currentDateTime();
}

int QtDesktopServices::random(int ABound)
{
    return ABound > 0 ? int(QRandomGenerator::global()->bounded(ABound)) : 0;
}

std::unique_ptr<QPagedPaintDevice> QtDesktopServices::printer(const QString &ADocumentName)
{
    if (!QPrinterInfo::defaultPrinter().isNull()) {
        auto printer = std::make_unique<QPrinter>(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        printer->setDocName(ADocumentName);
        return printer;
    }
    // Without a printer the print can still be kept, as a PDF file.
    FileDialogOptions options;
    options.title = QStringLiteral("Print to PDF File");
    options.filter = QStringLiteral("PDF Files|*.pdf");
    options.defaultExt = QStringLiteral("pdf");
    if (!saveFileDialog(nullptr, options))
        return nullptr;
    // A file that cannot be written is named before anything is printed: an
    // empty file staged beside it tells, and goes again.
    try {
        StagedFile probe(options.fileName, QByteArray());
    } catch (const Error &e) {
        warningOk(nullptr, e.message());
        return nullptr;
    }
    auto job = std::make_unique<PdfFileJob>(options.fileName, [this](const QString &AText) { warningOk(nullptr, AText); });
    job->setTitle(ADocumentName);
    return job;
}

int QtDesktopServices::execModal(QDialog &ADialog)
{
    return ADialog.exec();
}

bool QtDesktopServices::launch(const QUrl &AUrl)
{
    return QDesktopServices::openUrl(AUrl);
}

} // namespace qx::desktop
