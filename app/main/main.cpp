// Program entry: starts the services every window relies on, creates the
// application and shows the main window. Services are registered only here,
// by explicit calls in this order, never by static initialisers: the PDF
// core's modules (registry, rich-text library, mini-HTML engine, graphics
// library, document writer), then the RTF engine every editor owns. The
// test main registers the same way.
#include "app/QxApplication.h"
#include "pdf/PDFCoreModules.h"
#include "richtext_formats/DocumentToRTF.h"

#include <QMainWindow>

namespace {

// The PDF services live from before the first window until after the last.
struct PDFCoreModulesScope {
    PDFCoreModulesScope() { qx::pdf::InitializePDFCoreModules(); }
    ~PDFCoreModulesScope() { qx::pdf::FinalizePDFCoreModules(); }
};

} // namespace

int main(int argc, char *argv[])
{
    PDFCoreModulesScope pdfModules;
    qx::formats::RegisterRTFEngine(); // every editor owns one
    qx::app::QxApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillex"));

    QMainWindow window;
    window.setObjectName(QStringLiteral("Quillex1"));
    window.setWindowTitle(QStringLiteral("Quillex Utility for Windows"));
    window.setGeometry(100, 100, 1350, 755);
    window.show();
    return app.exec();
}
