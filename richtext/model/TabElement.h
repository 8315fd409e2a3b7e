#pragma once
// A tab; layout sets its width so that it reaches the next tab stop.
#include "richtext/model/REElement.h"

namespace qx::richtext {

class TTabElement : public TREElement {
public:
    TTabElement();
    std::unique_ptr<TREElement> Create() const override;
    QSize Size() const override { return QSize(Width, TH); }

    mutable qint32 Width = 0; // written by layout
};

} // namespace qx::richtext
