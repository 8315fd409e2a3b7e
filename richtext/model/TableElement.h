#pragma once
// A table placeholder: known only so that streams holding one can be read;
// no operation makes one.
#include "richtext/model/REElement.h"

namespace qx::richtext {

class TTableElement : public TREElement {
public:
    TTableElement();
    std::unique_ptr<TREElement> Create() const override;
};

} // namespace qx::richtext
