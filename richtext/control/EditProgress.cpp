#include "richtext/control/EditProgress.h"

#include "richtext/control/RichEditor.h"

#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include <algorithm>

namespace qx::richtext {

namespace {

qint64 steadyMilliseconds()
{
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

TEditProgress::TClock &clock()
{
    static TEditProgress::TClock now = steadyMilliseconds;
    return now;
}

// Drawn again at most this often while the edit reports.
constexpr qint64 RedrawMs = 40;

} // namespace

void TQxRichEditor::EndLongEdit()
{
    if (--FLongEdits == 0 && FNeedsPaint && !Destroying())
        viewport()->update();
}

void TEditProgress::SetClock(TClock AClock)
{
    clock() = AClock ? std::move(AClock) : TClock(steadyMilliseconds);
}

TEditProgress::TEditProgress(TQxRichEditor &AEditor)
    : FEditor(AEditor), FStart(clock()()),
      FListener([this](qint64 ADone, qint64 ATotal) { Report(ADone, ATotal); })
{
    FEditor.BeginLongEdit();
}

TEditProgress::~TEditProgress()
{
    // What the paint after the edit would do (measure the lines it changed,
    // freeze the document for Undo) is done now, while the panel can show it.
    if (FReported) {
        try {
            FEditor.EnsurePainted();
        } catch (...) {
        }
    }
    FEditor.EndLongEdit();
    delete FPanel;
}

void TEditProgress::Report(qint64 ADone, qint64 ATotal)
{
    FReported = true;
    const qint64 now = clock()();
    if (!FPanel) {
        if (now - FStart < DelayMs)
            return;
        QWidget *window = FEditor.window();
        FPanel = new QFrame(window);
        FPanel->setObjectName(QStringLiteral("EditProgress"));
        FPanel->setFrameShape(QFrame::StyledPanel);
        FPanel->setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(FPanel);
        layout->addWidget(new QLabel(QStringLiteral("Working ..."), FPanel));
        FBar = new QProgressBar(FPanel);
        FBar->setRange(0, 0);
        layout->addWidget(FBar);
        FPanel->adjustSize();
        FPanel->resize(std::max(FPanel->width(), 260), FPanel->height());
        FPanel->move((window->width() - FPanel->width()) / 2, (window->height() - FPanel->height()) / 2);
        FPanel->show();
        FPanel->raise();
        FLastDrawn = now - RedrawMs;
    }
    if (ATotal > 0) {
        // In thousandths, whatever is counted.
        FBar->setRange(0, 1000);
        FBar->setValue(int(std::clamp<qint64>(ADone * 1000 / ATotal, 0, 1000)));
    }
    if (now - FLastDrawn >= RedrawMs) {
        FLastDrawn = now;
        // Drawn at once, without handling any event.
        FPanel->repaint();
    }
}

} // namespace qx::richtext
