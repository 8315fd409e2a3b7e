#include "app/ReadProgress.h"

#include "platform/desktop/DesktopServices.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace qx::app {

namespace {

// The events a repaint needs, and no input: nothing the user does reaches
// the windows in the middle of a read.
void repaintWindows()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

TReadProgress::TReadProgress(QWidget *AOwner, desktop::DesktopServices &AServices, const QString &AText)
    : FOwner(AOwner), FServices(AServices), FText(AText), FStart(AServices.now()),
      FListener([this](qint64 ADone, qint64 ATotal) { Report(ADone, ATotal); })
{
    // Whatever a closed dialog (the file dialog) covered is painted again
    // before the read begins.
    repaintWindows();
}

TReadProgress::~TReadProgress() = default;

void TReadProgress::Report(qint64 ADone, qint64 ATotal)
{
    if (!FDialog) {
        if (FStart.msecsTo(FServices.now()) < DelayMs)
            return;
        FDialog = std::make_unique<QProgressDialog>(FOwner);
        FDialog->setObjectName(QStringLiteral("ReadProgress"));
        FDialog->setWindowTitle(QCoreApplication::applicationName());
        FDialog->setLabelText(FText);
        FDialog->setCancelButton(nullptr);
        FDialog->setWindowModality(Qt::WindowModal);
        FDialog->setAutoClose(false);
        FDialog->setAutoReset(false);
        FDialog->setMinimumDuration(0);
        FDialog->setRange(0, 0);
        FDialog->show();
    }
    if (ATotal > 0) {
        // In thousandths, whatever the size of the input.
        FDialog->setRange(0, 1000);
        FDialog->setValue(int(std::clamp<qint64>(ADone * 1000 / ATotal, 0, 1000)));
    }
    repaintWindows();
}

} // namespace qx::app
