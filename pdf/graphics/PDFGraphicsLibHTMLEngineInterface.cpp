/*
 * Keeps one process-wide HTML engine in a function-local static, which is set and read only
 * through these two functions.
 */
#include "pdf/graphics/PDFGraphicsLibHTMLEngineInterface.h"

namespace qx::pdf {

namespace {

std::shared_ptr<IQxPDFGraphicsLibHTMLEngine> &InstalledEngine()
{
    // Stays empty until SetPDFGraphicsLibHTMLEngine is called.
    static std::shared_ptr<IQxPDFGraphicsLibHTMLEngine> engine;
    return engine;
}

} // namespace

void SetPDFGraphicsLibHTMLEngine(std::shared_ptr<IQxPDFGraphicsLibHTMLEngine> AEngine)
{
    InstalledEngine() = std::move(AEngine);
}

std::shared_ptr<IQxPDFGraphicsLibHTMLEngine> PDFGraphicsLibHTMLEngine()
{
    return InstalledEngine();
}

} // namespace qx::pdf
