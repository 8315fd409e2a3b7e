// Program entry: registers the PDF services, creates the application and
// shows the main window.
#include "app/QxApplication.h"
#include "pdf/PDFCoreModules.h"
#include "richtext_formats/FormatServices.h"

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
    qx::formats::RegisterFormatServices(); // RTF engines and clipboard formats for every editor
    qx::app::QxApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillex"));

    QMainWindow window;
    window.setObjectName(QStringLiteral("Quillex1"));
    window.setWindowTitle(QStringLiteral("Quillex Utility for Windows"));
    window.setGeometry(100, 100, 1350, 755);
    window.show();
    return app.exec();
}
