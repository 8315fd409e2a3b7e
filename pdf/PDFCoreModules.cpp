#include "pdf/PDFCoreModules.h"

#include "pdf/GeneralPDFLibService.h"
#include "pdf/PDFLibPlatformServices.h"

namespace qx::pdf {

void InitializePDFCoreModules()
{
    TQxPDFLibPlatformServices::Reset();
    RegisterGeneralPDFLibService();
}

void FinalizePDFCoreModules()
{
    UnregisterGeneralPDFLibService();
    TQxPDFLibPlatformServices::Release();
}

} // namespace qx::pdf
