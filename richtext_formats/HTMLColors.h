#pragma once
// Colour values as the HTML reader finds them in attributes and styles:
// "#RRGGBB", the colour names of CSS, and the "cl" names of the original
// toolkit. Every colour made here is opaque.
#include "richtext_formats/FormatsNamespace.h"
#include "richtext/model/RichTextTypes.h"

#include <QString>

namespace qx::formats {

// "#..." as HexToAlphaColor of the rest, anything else as a colour name.
TAlphaColor HTMLValueToAlphaColor(const QString &S);

// Red, green and blue from the character pairs 1-2, 3-4 and 5-6 of S; a
// pair with fewer than two characters counts 0. Digits are read as upper-case
// hexadecimal ("#F00" is $FFF00000: short forms are not expanded), and
// characters after the sixth are ignored.
TAlphaColor HexToAlphaColor(const QString &S);

// A leading "CL" (in capitals) is dropped; the rest is looked up without
// regard to case among 141 names. An unknown name gives opaque black.
TAlphaColor ColorNameToAlphaColor(const QString &S);

} // namespace qx::formats
