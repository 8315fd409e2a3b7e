/*
 * Brings the PDF core up and down in a fixed order: platform services first, then the rich-text
 * library, the HTML engine, the graphics library and the document writer. Shutdown undoes these
 * steps in reverse.
 */
#include "pdf/PDFCoreModules.h"

#include "pdf/graphics/GeneralPDFGraphicsLibService.h"
#include "pdf/writer/GeneralPDFLibService.h"
#include "pdf/minihtml/PDFGraphicsLibHTMLEngine.h"
#include "pdf/core/PDFLibPlatformServices.h"
#include "pdf/core/PDFRichTextLib.h"

namespace qx::pdf {

void InitializePDFCoreModules()
{
    // Reset comes before every registration so the services start from fresh platform services.
    TQxPDFLibPlatformServices::Reset();
    RegisterGeneralPDFRichTextLibService();
    // The HTML engine is installed before the graphics library is registered, and cleared only
    // after it is unregistered.
    SetPDFGraphicsLibHTMLEngine(std::make_shared<TQxPDFGraphicsLibHTMLEngineAdapter>());
    RegisterGeneralPDFGraphicsLibService();
    RegisterGeneralPDFLibService();
}

void FinalizePDFCoreModules()
{
    UnregisterGeneralPDFLibService();
    UnregisterGeneralPDFGraphicsLibService();
    SetPDFGraphicsLibHTMLEngine(nullptr);
    UnregisterGeneralPDFRichTextLibService();
    TQxPDFLibPlatformServices::Release();
}

} // namespace qx::pdf
