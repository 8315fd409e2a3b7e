#pragma once
// The conversion window: a PDF chosen for opening goes to the online
// file-conversion service and comes back as RTF beside it. The window asks
// before anything is uploaded, and before an existing RTF file of that name
// is replaced; it shows the progress of the upload and the download while
// the window stays responsive, and hands the result to the main window,
// which reads it before it replaces the document. One conversion per
// showing; the window closes itself, and closing it stops the conversion.
#include <QDialog>

class QLabel;
class QProgressBar;

namespace qx::cloud {
class TQxCloudConvert;
}

namespace qx::app {

class Forms;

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

    void FormShow();
    void QxCloudConvert1UploadProgress(const QString &FileName, qint64 Position, qint64 Total);
    void QxCloudConvert1DownloadProgress(const QString &FileName, qint64 Position, qint64 Total);

    // Closing the window, or Escape, stops the conversion: nothing of it
    // reaches the document.
    void reject() override;

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    // Ends this showing's conversion once: the main window gets the result
    // (AConverted, empty for none) and the window closes.
    void Finish(const QString &AConverted);
    void ShowProgress(qint64 APosition, qint64 ATotal);

    Forms &FForms;
    QString FPdfFile;
    bool FRunning = false;
};

} // namespace qx::app
