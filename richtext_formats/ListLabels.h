#pragma once
// List markers as other word processors number their items, for the readers
// that take such lists in.
#include "richtext_formats/FormatsNamespace.h"

#include <QString>

namespace qx::formats {

// ANumber in upper-case roman numerals ("XIV"); a number they do not write
// well (below 1, 4000 and above) in digits.
QString RomanNumeral(int ANumber);

} // namespace qx::formats
