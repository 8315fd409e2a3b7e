#pragma once
// The conversion window: a PDF chosen for opening goes to the online
// file-conversion service and comes back as RTF beside it. The window asks
// before anything is uploaded, and before an existing RTF file of that name
// is replaced; it shows the progress of the upload and the download while
// the window stays responsive, and hands the result to the document tab,
// which reads it before it replaces the document. One conversion per
// showing; the window closes itself, and closing it stops the conversion.
#include <QDialog>
#include <QSettings>

#include <memory>

class QLabel;
class QProgressBar;

namespace qx::cloud {
class TQxCloudConvert;
}

namespace qx::app {

class Forms;

// What the conversion window needs of the one who asked for it.
class IPdfConversionHost {
public:
    virtual ~IPdfConversionHost() = default;
    // The settings that name the conversion service and the key for it.
    virtual std::unique_ptr<QSettings> ProgramSettings() const = 0;
    // The end of a conversion: AConverted is the RTF file made from
    // APdfFile, empty when nothing was made.
    virtual void PdfConversionEnded(const QString &APdfFile, const QString &AConverted) = 0;
};

class TCnvPDF1 : public QDialog {
    Q_OBJECT
public:
    explicit TCnvPDF1(Forms &AForms);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    cloud::TQxCloudConvert *QxCloudConvert1 = nullptr;

    // The RTF file a PDF converts to: the PDF's name with "RTF" for its
    // extension (added when the file name has none).
    static QString OutputFileName(const QString &APdfFile);

    // Shows the window, which converts APdfFile and hands the result to AHost.
    void Convert(const QString &APdfFile, IPdfConversionHost &AHost);

    void FormShow();
    void QxCloudConvert1UploadProgress(const QString &FileName, qint64 Position, qint64 Total);
    void QxCloudConvert1DownloadProgress(const QString &FileName, qint64 Position, qint64 Total);

    // Closing the window, or Escape, stops the conversion: nothing of it
    // reaches the document.
    void reject() override;

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    // Ends this showing's conversion once: the host gets the result
    // (AConverted, empty for none) and the window closes.
    void Finish(const QString &AConverted);
    void ShowProgress(qint64 APosition, qint64 ATotal);

    Forms &FForms;
    IPdfConversionHost *FHost = nullptr;
    QString FPdfFile;
    bool FRunning = false;
};

} // namespace qx::app
