/*
 * Builds the library wrappers by asking the registry's factory services for new library objects;
 * when there is no registry or no service, the pointers stay none.
 */
#include "pdf/core/PDFLibServices.h"

namespace qx::pdf {

TQxCustomPDFRichTextLib::TQxCustomPDFRichTextLib()
{
    TQxPDFLibPlatformServices *registry = TQxPDFLibPlatformServices::Current();
    if (!registry)
        return;
    if (auto service = registry->GetPlatformService<IQxPDFRichTextLibService>())
        FPDFRichTextLib = service->CreatePDFRichTextLib();
}

TQxCustomPDFGraphicsLib::TQxCustomPDFGraphicsLib(bool AUseNativePDFImplementation)
{
    TQxPDFLibPlatformServices *registry = TQxPDFLibPlatformServices::Current();
    if (registry) {
        if (auto service = registry->GetPlatformService<IQxPDFGraphicsLibGeneralService>()) {
            const std::shared_ptr<IQxInterface> lib = service->CreatePDFGraphicsLib();
            // The one object the factory made is cast to each of the three interfaces; any
            // interface it does not answer stays none.
            FPDFGraphicsLib = std::dynamic_pointer_cast<IQxCustomPDFGraphicsLib>(lib);
            FPDFGraphicsExLib = std::dynamic_pointer_cast<IQxCustomPDFGraphicsExLib>(lib);
            FPDFInitializationLib = std::dynamic_pointer_cast<IQxCustomPDFInitializationLib>(lib);
        }
    }
    // The rich-text wrapper is made whether or not a graphics service exists, and its library,
    // which may be none, is handed to the extended graphics library.
    FPDFRichTextLib = std::make_unique<TQxPDFRichTextLib>();
    if (FPDFGraphicsExLib)
        FPDFGraphicsExLib->SetPDFRichTextLib(FPDFRichTextLib->GetPDFRichTextLib());
}

TQxCustomPDFGraphicsLib::~TQxCustomPDFGraphicsLib()
{
    // Runs in the body, so the rich-text wrapper goes before any member is destroyed.
    FPDFRichTextLib.reset();
}

} // namespace qx::pdf
