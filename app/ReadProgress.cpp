#include "app/ReadProgress.h"

#include "platform/desktop/DesktopServices.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>

namespace qx::app {

TReadProgress::TReadProgress(QWidget *AOwner, desktop::DesktopServices &AServices, const QString &AText,
                             TWork AWork)
    : FOwner(AOwner), FServices(AServices), FText(AText), FWork(AWork), FStart(AServices.now()),
      FListener([this](qint64 ADone, qint64 ATotal) { Report(ADone, ATotal); })
{
    // Whatever a closed dialog (the file dialog) covered is painted again
    // before the work begins; nothing the user does reaches the windows in
    // the middle of it.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

TReadProgress::~TReadProgress() = default;

void TReadProgress::Cancel()
{
    if (FWork == TWork::Read)
        FListener.Cancel();
}

void TReadProgress::Report(qint64 ADone, qint64 ATotal)
{
    if (!FDialog) {
        if (FStart.msecsTo(FServices.now()) < DelayMs)
            return;
        FDialog = std::make_unique<QProgressDialog>(FOwner);
        FDialog->setObjectName(FWork == TWork::Read ? QStringLiteral("ReadProgress") : QStringLiteral("SaveProgress"));
        FDialog->setWindowTitle(QCoreApplication::applicationName());
        FDialog->setLabelText(FText);
        if (FWork == TWork::Save)
            FDialog->setCancelButton(nullptr);
        else
            QObject::connect(FDialog.get(), &QProgressDialog::canceled, FDialog.get(), [this] { Cancel(); });
        // Modal over every window: only the dialog takes input while the
        // work goes on.
        FDialog->setWindowModality(Qt::ApplicationModal);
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
    // A read's Cancel is the one input taken; a save takes none.
    QCoreApplication::processEvents(FWork == TWork::Read ? QEventLoop::AllEvents
                                                         : QEventLoop::ExcludeUserInputEvents);
}

} // namespace qx::app
