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
#include <QTabWidget>
#include <QTemporaryDir>

#include <optional>

namespace qx::bench {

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
    qx::desktop::QtDesktopServices Services;
    qx::app::Forms Forms;
};

} // namespace qx::bench
