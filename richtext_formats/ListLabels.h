#pragma once
// List markers as other word processors number their items, for the readers
// that take such lists in and the writers that give them out.
#include "richtext_formats/FormatsNamespace.h"

#include <QString>

namespace qx::formats {

// The kinds of number an ordered list counts its items in.
enum class TListNumbering { Decimal, LowerLetter, UpperLetter, LowerRoman, UpperRoman };

// ANumber in upper-case roman numerals ("XIV"); a number they do not write
// well (below 1, 4000 and above) in digits.
QString RomanNumeral(int ANumber);

// ANumber as a list of that kind shows it, without the stop after it: "5",
// "e", "E", "v", "V"; letters go on after z with aa, ab, ...
QString ListNumberText(TListNumbering ANumbering, int ANumber);

} // namespace qx::formats
