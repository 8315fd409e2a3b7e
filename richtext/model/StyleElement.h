#pragma once
// A named text format kept by the editor; no operation adds one yet.
#include "richtext/model/Font.h"
#include "richtext/model/RichTextTypes.h"

namespace qx::richtext {

class TStyleElement {
public:
    TFont Font;
    TAlphaColor Color = 0;
    TAlphaColor TextColor = 0;
    TAlignment Alignment = taLeftJustify;
};

} // namespace qx::richtext
