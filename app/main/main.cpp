// Program entry: starts the services every window relies on, creates the
// windows in their registered order in the folder that is current at start,
// shows the main window and runs until it closes. Services are registered
// only here, by explicit calls in this order, never by static initialisers:
// the PDF core's modules (registry, rich-text library, mini-HTML engine,
// graphics library, document writer), then the format services (the RTF
// engine every editor owns, the clipboard's RTF and HTML). The test main
// registers the same way.
#include "app/Forms.h"
#include "app/QxApplication.h"
#include "app/Quillex1.h"
#include "pdf/PDFCoreModules.h"
#include "platform/core/PictureDecode.h"
#include "platform/core/ProcessMemory.h"
#include "platform/desktop/DesktopServices.h"
#include "richtext_formats/FormatServices.h"

#include <QDir>

namespace {

// The PDF services live from before the first window until after the last.
struct PDFCoreModulesScope {
    PDFCoreModulesScope() { qx::pdf::InitializePDFCoreModules(); }
    ~PDFCoreModulesScope() { qx::pdf::FinalizePDFCoreModules(); }
};

} // namespace

int main(int argc, char *argv[])
{
    qx::PrepareHeapForDocuments(); // before any thread starts
    qx::UsePictureAllocationLimit(); // the toolkit's own is below the pixel budget
    PDFCoreModulesScope pdfModules;
    qx::formats::RegisterFormatServices(); // RTF engines and clipboard formats for every editor
    qx::app::QxApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillex"));
    // Other windows (help, options) may still be open: the main window's
    // closing ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    qx::desktop::QtDesktopServices services;
    qx::app::Forms forms(services, QDir::currentPath());
    forms.CreateForms();
    QObject::connect(forms.Quillex1, &qx::app::TQuillex1::Closed, &app, &QApplication::quit);
    forms.Quillex1->show();
    return app.exec();
}
