#pragma once
// The factory service of the graphics library and its registration.
#include "pdf/core/PDFLibServices.h"

namespace qx::pdf {

class TQxGeneralPDFGraphicsLibService : public TQxPDFGraphicsLibFactoryService {
protected:
    std::shared_ptr<IQxInterface> DoCreatePDFGraphicsLib() override;
};

// Adds the service under IQxPDFGraphicsLibGeneralService unless one is
// registered.
void RegisterGeneralPDFGraphicsLibService();
void UnregisterGeneralPDFGraphicsLibService();
// The service the last registration found or made (none after unregistering).
std::shared_ptr<IQxPDFGraphicsLibGeneralService> GeneralPDFGraphicsLibService();

} // namespace qx::pdf
