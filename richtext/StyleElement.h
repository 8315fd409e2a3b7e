#pragma once
// A named text format kept by the editor; no operation adds one yet.
#include "richtext/Font.h"
#include "richtext/RichTextTypes.h"

namespace qx::richtext {

class TStyleElement {
public:
    TFont Font;
    TAlphaColor Color = 0;
    TAlphaColor TextColor = 0;
    TAlignment Alignment = taLeftJustify;
};

} // namespace qx::richtext
