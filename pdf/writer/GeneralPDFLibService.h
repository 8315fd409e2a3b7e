#pragma once
// The factory service of the document writer and its registration.
#include "pdf/core/PDFLibServices.h"

namespace qx::pdf {

class TQxGeneralPDFLibService : public TQxPDFLibFactoryService {
protected:
    std::shared_ptr<IQxCustomPDFLib> DoCreatePDFLib() override;
};

// Adds the service under IQxPDFLibGeneralService unless one is registered.
void RegisterGeneralPDFLibService();
void UnregisterGeneralPDFLibService();
// The service the last registration found or made (none after unregistering).
std::shared_ptr<IQxPDFLibGeneralService> GeneralPDFLibService();

} // namespace qx::pdf
