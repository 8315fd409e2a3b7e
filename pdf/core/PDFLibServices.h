#pragma once
// Factory services of the three PDF libraries and the wrappers through which
// components obtain a graphics library and a rich-text library from the
// registry.
#include "pdf/core/PDFLibInterfaces.h"
#include "pdf/core/PDFLibPlatformServices.h"

#include <memory>

namespace qx::pdf {

// Each factory hands out what its DoCreate operation makes. The libraries
// made are not kept by the service: a finished or abandoned export must not
// stay in memory until the program ends.
class TQxPDFRichTextLibFactoryService : public IQxPDFRichTextLibService {
public:
    std::shared_ptr<IQxCustomPDFRichTextLib> CreatePDFRichTextLib() override { return DoCreatePDFRichTextLib(); }

protected:
    virtual std::shared_ptr<IQxCustomPDFRichTextLib> DoCreatePDFRichTextLib() = 0;
};

class TQxPDFGraphicsLibFactoryService : public IQxPDFGraphicsLibGeneralService {
public:
    std::shared_ptr<IQxInterface> CreatePDFGraphicsLib() override { return DoCreatePDFGraphicsLib(); }

protected:
    virtual std::shared_ptr<IQxInterface> DoCreatePDFGraphicsLib() = 0;
};

class TQxPDFLibFactoryService : public IQxPDFLibGeneralService {
public:
    std::shared_ptr<IQxCustomPDFLib> CreatePDFLib() override { return DoCreatePDFLib(); }

protected:
    virtual std::shared_ptr<IQxCustomPDFLib> DoCreatePDFLib() = 0;
};

// Registers a new S under interface I unless a service is registered under
// that key already; AModuleVariable then holds the registered service.
template <class I, class S>
void RegisterPDFLibService(std::shared_ptr<I> &AModuleVariable)
{
    TQxPDFLibPlatformServices *registry = TQxPDFLibPlatformServices::Current();
    if (!registry)
        return;
    if (registry->SupportsPlatformService<I>(AModuleVariable))
        return;
    AModuleVariable = std::make_shared<S>();
    registry->template AddPlatformService<I>(AModuleVariable);
}

template <class I>
void UnregisterPDFLibService(std::shared_ptr<I> &AModuleVariable)
{
    if (TQxPDFLibPlatformServices *registry = TQxPDFLibPlatformServices::Current())
        registry->RemovePlatformService(I::IID);
    AModuleVariable.reset();
}

class TQxCustomPDFRichTextLib {
public:
    TQxCustomPDFRichTextLib();
    virtual ~TQxCustomPDFRichTextLib() = default;
    TQxCustomPDFRichTextLib(const TQxCustomPDFRichTextLib &) = delete;
    TQxCustomPDFRichTextLib &operator=(const TQxCustomPDFRichTextLib &) = delete;

    // None when no rich-text service is registered.
    std::shared_ptr<IQxCustomPDFRichTextLib> GetPDFRichTextLib() const { return FPDFRichTextLib; }

protected:
    std::shared_ptr<IQxCustomPDFRichTextLib> FPDFRichTextLib;
};

class TQxPDFRichTextLib : public TQxCustomPDFRichTextLib {};

class TQxCustomPDFGraphicsLib {
public:
    TQxCustomPDFGraphicsLib() : TQxCustomPDFGraphicsLib(false) {}
    // The flag is accepted for compatibility and has no effect.
    explicit TQxCustomPDFGraphicsLib(bool AUseNativePDFImplementation);
    virtual ~TQxCustomPDFGraphicsLib();
    TQxCustomPDFGraphicsLib(const TQxCustomPDFGraphicsLib &) = delete;
    TQxCustomPDFGraphicsLib &operator=(const TQxCustomPDFGraphicsLib &) = delete;

    // Each is none when no graphics service is registered.
    std::shared_ptr<IQxCustomPDFGraphicsLib> GetPDFGraphicsLib() const { return FPDFGraphicsLib; }
    std::shared_ptr<IQxCustomPDFGraphicsExLib> GetPDFGraphicsExLib() const { return FPDFGraphicsExLib; }
    std::shared_ptr<IQxCustomPDFInitializationLib> GetPDFInitializationLib() const
    {
        return FPDFInitializationLib;
    }

protected:
    std::shared_ptr<IQxCustomPDFGraphicsLib> FPDFGraphicsLib;
    std::shared_ptr<IQxCustomPDFGraphicsExLib> FPDFGraphicsExLib;
    std::unique_ptr<TQxPDFRichTextLib> FPDFRichTextLib;
    std::shared_ptr<IQxCustomPDFInitializationLib> FPDFInitializationLib;
};

class TQxPDFGraphicsLib : public TQxCustomPDFGraphicsLib {
public:
    using TQxCustomPDFGraphicsLib::TQxCustomPDFGraphicsLib;
};

} // namespace qx::pdf
