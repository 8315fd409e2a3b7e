#include "pdf/PDFCoreModules.h"

#include "pdf/GeneralPDFGraphicsLibService.h"
#include "pdf/GeneralPDFLibService.h"
#include "pdf/PDFLibPlatformServices.h"
#include "pdf/PDFRichTextLib.h"

namespace qx::pdf {

void InitializePDFCoreModules()
{
    TQxPDFLibPlatformServices::Reset();
    RegisterGeneralPDFRichTextLibService();
    RegisterGeneralPDFGraphicsLibService();
    RegisterGeneralPDFLibService();
}

void FinalizePDFCoreModules()
{
    UnregisterGeneralPDFLibService();
    UnregisterGeneralPDFGraphicsLibService();
    UnregisterGeneralPDFRichTextLibService();
    TQxPDFLibPlatformServices::Release();
}

} // namespace qx::pdf
