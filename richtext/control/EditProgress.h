#pragma once
// Progress of a long edit made through the control: a copy, a cut or a
// deletion of a large selection, a format given to it, the marks of a
// spelling check. Nothing shows while the edit is quick; once it has taken
// longer than DelayMs and reports how far it has come (qx::ReportProgress),
// a panel over the control's window says so and is drawn again as the edit
// reports. No event is handled meanwhile, so nothing reaches the document
// in the middle of the edit. An edit that reported also has its lines
// measured and its undo copy made before it ends, under the same panel,
// instead of by the paint after it. Lives for the edit; they nest.
#include "platform/core/Progress.h"

#include <QtGlobal>

#include <functional>
#include <memory>

class QFrame;
class QProgressBar;

namespace qx::richtext {

class TQxRichEditor;

class TEditProgress {
public:
    static constexpr qint64 DelayMs = 500;
    // Milliseconds from a fixed moment.
    using TClock = std::function<qint64()>;

    explicit TEditProgress(TQxRichEditor &AEditor);
    ~TEditProgress();
    TEditProgress(const TEditProgress &) = delete;
    TEditProgress &operator=(const TEditProgress &) = delete;

    // The clock edits are timed with; tests set one of their own. An empty
    // function restores the steady clock.
    static void SetClock(TClock AClock);

private:
    void Report(qint64 ADone, qint64 ATotal);

    TQxRichEditor &FEditor;
    qint64 FStart = 0;
    qint64 FLastDrawn = 0;
    bool FReported = false;
    QFrame *FPanel = nullptr;
    QProgressBar *FBar = nullptr;
    ProgressListener FListener;
};

} // namespace qx::richtext
