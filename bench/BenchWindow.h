#pragma once
// The program's windows for the benchmarks that drive the whole window: made
// in a fresh root folder and shown on the offscreen platform, whose screen
// (800 x 600) bounds the main window as it is shown; a size given is set
// after that. Closing a window the benchmark typed into would ask whether
// to save: the windows go with the forms, unclosed.
#include "app/Forms.h"
#include "app/Quillex1.h"
#include "platform/desktop/DesktopServices.h"

#include <QApplication>
#include <QStringList>
#include <QTabWidget>
#include <QTemporaryDir>

#include <deque>
#include <optional>

namespace qx::bench {

// The desktop's services, with the dialogs a benchmark meets answered by
// it: a save dialog takes the next name queued (and cancels without one),
// a question is answered Yes, and a warning is kept, not shown (it would
// wait for a click).
class TBenchServices : public qx::desktop::QtDesktopServices {
public:
    std::deque<QString> saveNames;
    QStringList warnings;

    bool saveFileDialog(QWidget *, qx::desktop::FileDialogOptions &AOptions) override
    {
        if (saveNames.empty())
            return false;
        AOptions.fileName = saveNames.front();
        saveNames.pop_front();
        return true;
    }
    qx::desktop::Answer warningYesNo(QWidget *, const QString &) override { return qx::desktop::Answer::Yes; }
    void warningOk(QWidget *, const QString &AText) override { warnings << AText; }
};

struct TBenchWindow {
    explicit TBenchWindow(std::optional<QSize> ASize = std::nullopt) : Forms(Services, Root.path())
    {
        Forms.CreateForms();
        Window().show();
        if (ASize)
            Window().resize(*ASize);
    }

    qx::app::TQuillex1 &Window() { return *Forms.Quillex1; }

    // Brings the tab page ATab to the front; answers the tab's own widget.
    template <class TTab>
    TTab &ShowTab(QWidget *ATab)
    {
        Window().Controls().TabControl1->setCurrentWidget(ATab);
        QApplication::processEvents();
        return *Window().findChild<TTab *>();
    }

    QTemporaryDir Root;
    TBenchServices Services;
    qx::app::Forms Forms;
};

} // namespace qx::bench
