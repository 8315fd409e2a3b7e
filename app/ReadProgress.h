#pragma once
// Progress of a document read on the UI thread. Nothing shows while the read
// is quick; once it has taken longer than DelayMs, a dialog over the owner
// says what is being read and how far it has come, and the windows are
// repainted as the read reports (qx::ReportProgress), so that a long read
// leaves neither a stale dialog on screen nor a frozen window without a word.
// User input waits until the read ends. Lives for the read.
#include "platform/core/Progress.h"

#include <QDateTime>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace qx::desktop {
class DesktopServices;
}

namespace qx::app {

class TReadProgress {
public:
    static constexpr qint64 DelayMs = 500;

    // AServices' clock times the read; AText is the dialog's label.
    TReadProgress(QWidget *AOwner, desktop::DesktopServices &AServices, const QString &AText);
    ~TReadProgress();
    TReadProgress(const TReadProgress &) = delete;
    TReadProgress &operator=(const TReadProgress &) = delete;

private:
    void Report(qint64 ADone, qint64 ATotal);

    QWidget *FOwner;
    desktop::DesktopServices &FServices;
    QString FText;
    QDateTime FStart;
    std::unique_ptr<QProgressDialog> FDialog;
    ProgressListener FListener;
};

} // namespace qx::app
