#pragma once
// Progress of a document read or save on the UI thread. Nothing shows while
// the work is quick; once it has taken longer than DelayMs, a dialog over the
// owner says what is being read or saved and how far it has come, and the
// windows are repainted as the work reports (qx::ReportProgress), so that
// long work leaves neither a stale dialog on screen nor a frozen window
// without a word. A read's dialog has Cancel: the read stops at its next
// report (qx::WorkCancelled) and Cancelled() says so. Until the dialog shows,
// user input waits for the work to end; then the dialog, modal over every
// window, takes it alone. Lives for the work.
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
    // A read may be stopped; a save is never stopped halfway.
    enum class TWork { Read, Save };

    // AServices' clock times the work; AText is the dialog's label.
    TReadProgress(QWidget *AOwner, desktop::DesktopServices &AServices, const QString &AText,
                  TWork AWork = TWork::Read);
    ~TReadProgress();
    TReadProgress(const TReadProgress &) = delete;
    TReadProgress &operator=(const TReadProgress &) = delete;

    // Stops a read as its Cancel does; a save goes on.
    void Cancel();
    // Whether the read was asked to stop: what it made must then go.
    bool Cancelled() const { return FListener.Cancelled(); }

private:
    void Report(qint64 ADone, qint64 ATotal);

    QWidget *FOwner;
    desktop::DesktopServices &FServices;
    QString FText;
    TWork FWork;
    QDateTime FStart;
    std::unique_ptr<QProgressDialog> FDialog;
    ProgressListener FListener;
};

} // namespace qx::app
