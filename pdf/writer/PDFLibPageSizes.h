#pragma once
// Width and height in points of the named page sizes, as stored (before the
// landscape swap); psCustom has no size of its own and gives 0 x 0.
#include "pdf/core/PDFLibTypes.h"

namespace qx::pdf {

TSizeF PDFLibPageSizeDimensions(TQxPDFLibPageSize APageSize);

} // namespace qx::pdf
