#include "pdf/PDFCoreModules.h"

#include "pdf/GeneralPDFGraphicsLibService.h"
#include "pdf/GeneralPDFLibService.h"
#include "pdf/PDFGraphicsLibHTMLEngine.h"
#include "pdf/PDFLibPlatformServices.h"
#include "pdf/PDFRichTextLib.h"

namespace qx::pdf {

void InitializePDFCoreModules()
{
    TQxPDFLibPlatformServices::Reset();
    RegisterGeneralPDFRichTextLibService();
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
