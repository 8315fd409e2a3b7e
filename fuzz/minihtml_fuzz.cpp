// Mini-HTML parser on arbitrary text. Beyond "no crash, no hang" it checks
// that parsing is repeatable: the same markup gives the same number of items.
// Picture sources naming files are left out, so the fuzzer never reads the
// disk; the parser's own checks of those files are covered by the unit tests.
// fuzz-link: qx_pdf Qt6::Gui
#include "pdf/minihtml/PDFGraphicsLibHTMLEngine.h"
#include "pdf/core/PDFLibTypes.h"

#include <cstdint>
#include <cstdlib>

using namespace qx::pdf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QString markup = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (markup.contains(QLatin1String("file:"), Qt::CaseInsensitive))
        return 0;
    try {
        const auto first = TQxPDFGraphicsLibHTMLEngine::ParseHTML(markup, nullptr);
        const auto second = TQxPDFGraphicsLibHTMLEngine::ParseHTML(markup, nullptr);
        if (first.size() != second.size())
            std::abort();
    } catch (const EQxPDFError &) {
        // A colour or picture the markup names could not be read: reported, not a fault.
    }
    return 0;
}
