/*
 * Application-modal window that converts a PDF to RTF through TQxCloudConvert. Convert stores the
 * file and the host and shows the window. showEvent marks a run and queues FormShow, which reads
 * the service settings from the host, asks before the upload and before replacing a file, then
 * starts the conversion. Progress signals drive the bar. Success, failure, a refusal and reject
 * all end in Finish, which FRunning lets act once per showing: it hides the window and reports to
 * the host.
 */
#include "app/CnvPDF1.h"

#include "app/Forms.h"
#include "platform/cloud/CloudConvert.h"
#include "platform/core/Error.h"
#include "platform/desktop/DesktopServices.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QSettings>
#include <QShowEvent>
#include <QVBoxLayout>

namespace qx::app {

TCnvPDF1::TCnvPDF1(Forms &AForms) : FForms(AForms)
{
    setObjectName(QStringLiteral("CnvPDF1"));
    setWindowTitle(QStringLiteral("Convert PDF to RTF"));
    resize(406, 126);
    // The document the conversion replaces must not change meanwhile; the
    // window itself keeps drawing its progress.
    setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    // File names, shown as they are.
    Label1->setTextFormat(Qt::PlainText);
    Label2->setTextFormat(Qt::PlainText);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setOrientation(Qt::Horizontal);
    layout->addWidget(Label1);
    layout->addWidget(Label2);
    layout->addWidget(ProgressBar1);

    // Built with empty settings; FormShow sets the real ones before each run.
    QxCloudConvert1 = new cloud::TQxCloudConvert({}, this);
    QxCloudConvert1->setObjectName(QStringLiteral("QxCloudConvert1"));
    connect(QxCloudConvert1, &cloud::TQxCloudConvert::UploadProgress, this,
            &TCnvPDF1::QxCloudConvert1UploadProgress);
    connect(QxCloudConvert1, &cloud::TQxCloudConvert::DownloadProgress, this,
            &TCnvPDF1::QxCloudConvert1DownloadProgress);
    // Converted's argument becomes AConverted, the RTF file handed to the host.
    connect(QxCloudConvert1, &cloud::TQxCloudConvert::Converted, this, &TCnvPDF1::Finish);
    connect(QxCloudConvert1, &cloud::TQxCloudConvert::Failed, this, [this](const QString &AMessage) {
        FForms.Services.warningOk(this, AMessage);
        // A failure still ends the run, with an empty result.
        Finish(QString());
    });
}

QString TCnvPDF1::OutputFileName(const QString &APdfFile)
{
    // Only a dot of the file name itself starts an extension; one in a
    // folder's name does not.
    const qsizetype dot = APdfFile.lastIndexOf(u'.');
    const qsizetype slash = APdfFile.lastIndexOf(u'/');
    // For example, "C:/docs/report.pdf" gives "C:/docs/report.RTF". "C:/a.b/report" has its last
    // dot before the last slash, so it gives "C:/a.b/report.RTF". "name." keeps the dot and gives
    // "name.RTF". Only '/' counts as a separator.
    return dot > slash ? APdfFile.left(dot + 1) + QStringLiteral("RTF") : APdfFile + QStringLiteral(".RTF");
}

void TCnvPDF1::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    if (AEvent->spontaneous())
        return;
    // This showing owes its host an end, however it closes. The
    // conversion starts once the window is up: it may ask questions first,
    // or end at once.
    FRunning = true;
    // Queuing FormShow lets the show finish first, so its questions appear over a window that is
    // already visible.
    QMetaObject::invokeMethod(this, &TCnvPDF1::FormShow, Qt::QueuedConnection);
}

void TCnvPDF1::Convert(const QString &APdfFile, IPdfConversionHost &AHost)
{
    FPdfFile = APdfFile;
    FHost = &AHost;
    show();
    raise();
    activateWindow();
}

void TCnvPDF1::reject()
{
    // The service's work is cancelled first, then the host hears an empty result. QDialog::reject
    // then sets the rejected result.
    QxCloudConvert1->Cancel();
    Finish(QString());
    QDialog::reject();
}

void TCnvPDF1::FormShow()
{
    // Nothing starts after Finish has cleared FRunning, or while the converter is still busy.
    if (!FRunning || QxCloudConvert1->Busy())
        return;
    desktop::DesktopServices &services = FForms.Services;
    const QString output = OutputFileName(FPdfFile);
    Label1->setText(QStringLiteral("Convert ") + QDir::toNativeSeparators(FPdfFile) + QStringLiteral(" to "));
    Label2->setText(QDir::toNativeSeparators(output));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->reset();

    // The service and the program's key for it are settings; none is built in.
    cloud::TConvertSettings settings;
    if (FHost) {
        // Settings are read again on every run. Without a host they stay empty, and the check
        // below ends the run.
        const std::unique_ptr<QSettings> ini = FHost->ProgramSettings();
        settings.Address = QUrl(ini->value(QStringLiteral("Conversion/Address")).toString());
        settings.CAFile = ini->value(QStringLiteral("Conversion/CAFile")).toString();
        settings.Key = ini->value(QStringLiteral("Conversion/Key")).toString();
    }
    // The address must parse and name a host, because the upload question names that host.
    if (settings.Key.isEmpty() || !settings.Address.isValid() || settings.Address.host().isEmpty()) {
        services.warningOk(this, QStringLiteral("The PDF conversion is not set up: Quillex.ini names no conversion "
                                                "service (Conversion/Address) or no key for it (Conversion/Key)."));
        Finish(QString());
        return;
    }
    QxCloudConvert1->SetSettings(settings);
    QxCloudConvert1->SetApplicationKey(settings.Key);

    if (services.warningYesNo(this, QStringLiteral("Convert %1 to RTF?\nThe file will be uploaded to %2 for the "
                                                   "conversion.")
                                        .arg(QDir::toNativeSeparators(FPdfFile), settings.Address.host()))
        == desktop::Answer::No) {
        Finish(QString());
        return;
    }
    // The replace question comes only after the upload has been agreed to, and only if the RTF
    // file already exists.
    if (QFileInfo::exists(output)
        && services.warningYesNo(this, QStringLiteral("%1 already exists.\nDo you want to replace it?")
                                           .arg(QDir::toNativeSeparators(output)))
               == desktop::Answer::No) {
        Finish(QString());
        return;
    }
    try {
        // An Error thrown while starting ends the run here; later failures arrive through the
        // Failed signal.
        QxCloudConvert1->ConvertAndDownload(FPdfFile, output, {}, QString(), QStringLiteral("RTF"),
                                            QStringLiteral("PDF"));
    } catch (const Error &e) {
        services.warningOk(this, e.message());
        Finish(QString());
    }
}

void TCnvPDF1::ShowProgress(qint64 APosition, qint64 ATotal)
{
    // Both files are bounded by the document size limit, well within an int;
    // an unknown total shows the bar as busy.
    ProgressBar1->setMaximum(ATotal < 0 ? 0 : int(ATotal));
    // For example, position 512 of a total of 2048 fills a quarter of the bar.
    ProgressBar1->setValue(int(APosition));
}

void TCnvPDF1::QxCloudConvert1UploadProgress(const QString &, qint64 Position, qint64 Total)
{
    ShowProgress(Position, Total);
}

void TCnvPDF1::QxCloudConvert1DownloadProgress(const QString &, qint64 Position, qint64 Total)
{
    ShowProgress(Position, Total);
}

void TCnvPDF1::Finish(const QString &AConverted)
{
    // Converted, Failed and reject can each reach Finish for one run; only the first one reports
    // to the host.
    if (!FRunning)
        return;
    FRunning = false;
    hide();
    if (FHost)
        FHost->PdfConversionEnded(FPdfFile, AConverted);
}

} // namespace qx::app
