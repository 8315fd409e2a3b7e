/*
 * Keeps the general writer's service in one function-local static shared pointer that
 * registration, unregistration and lookup all use, and registers a factory that makes a new writer
 * on each DoCreatePDFLib call.
 */
#include "pdf/writer/GeneralPDFLibService.h"

#include "pdf/writer/GeneralPDFLib.h"

namespace qx::pdf {

namespace {

std::shared_ptr<IQxPDFLibGeneralService> &ModuleService()
{
    static std::shared_ptr<IQxPDFLibGeneralService> service;
    return service;
}

} // namespace

std::shared_ptr<IQxCustomPDFLib> TQxGeneralPDFLibService::DoCreatePDFLib()
{
    return std::make_shared<TQxGeneralPDFLib>();
}

void RegisterGeneralPDFLibService()
{
    // ModuleService returns the slot by reference, so the registration can store its service into
    // it.
    RegisterPDFLibService<IQxPDFLibGeneralService, TQxGeneralPDFLibService>(ModuleService());
}

void UnregisterGeneralPDFLibService()
{
    UnregisterPDFLibService(ModuleService());
}

std::shared_ptr<IQxPDFLibGeneralService> GeneralPDFLibService()
{
    return ModuleService();
}

} // namespace qx::pdf
