/*
 * Keeps one process-wide RTF engine factory: registering replaces it, and each request calls it,
 * giving nullptr while none is registered.
 */
#include "richtext/engine/RTFEngineInterface.h"

namespace qx::richtext {

namespace {

TRTFEngineFactory &factory()
{
    static TRTFEngineFactory f;
    return f;
}

} // namespace

void RegisterRTFEngineFactory(TRTFEngineFactory AFactory)
{
    factory() = std::move(AFactory);
}

std::unique_ptr<IRichEditorRTFEngine> CreateRTFEngine()
{
    return factory() ? factory()() : nullptr;
}

} // namespace qx::richtext
