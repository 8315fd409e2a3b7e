/*
 * Registers a factory service whose DoCreatePDFGraphicsLib builds the general graphics library.
 * Registration, unregistration and lookup all go through one module-level shared pointer.
 */
#include "pdf/graphics/GeneralPDFGraphicsLibService.h"

#include "pdf/graphics/GeneralPDFGraphicsLib.h"

namespace qx::pdf {

namespace {

// A function-local static, made on first call; every function in this file reads or changes this
// one slot.
std::shared_ptr<IQxPDFGraphicsLibGeneralService> &ModuleService()
{
    static std::shared_ptr<IQxPDFGraphicsLibGeneralService> service;
    return service;
}

} // namespace

std::shared_ptr<IQxInterface> TQxGeneralPDFGraphicsLibService::DoCreatePDFGraphicsLib()
{
    return std::static_pointer_cast<IQxCustomPDFGraphicsLib>(TQxPDFGraphicsLibBase::New<TQxGeneralPDFGraphicsLib>());
}

void RegisterGeneralPDFGraphicsLibService()
{
    RegisterPDFLibService<IQxPDFGraphicsLibGeneralService, TQxGeneralPDFGraphicsLibService>(ModuleService());
}

void UnregisterGeneralPDFGraphicsLibService()
{
    UnregisterPDFLibService(ModuleService());
}

std::shared_ptr<IQxPDFGraphicsLibGeneralService> GeneralPDFGraphicsLibService()
{
    return ModuleService();
}

} // namespace qx::pdf
