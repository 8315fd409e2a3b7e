#pragma once
// The end of a paragraph, and the horizontal rule, which ends one too.
#include "richtext/model/REElement.h"

namespace qx::richtext {

class TLineBreakElement : public TREElement {
public:
    TLineBreakElement();
    std::unique_ptr<TREElement> Create() const override;

protected:
    explicit TLineBreakElement(const QString &AClassName);
};

// A horizontal rule; its colour is the element's Color.
class TLineElement : public TLineBreakElement {
public:
    TLineElement();
    void Assign(const TREElement *ASource) override;
    std::unique_ptr<TREElement> Create() const override;

    qint32 Width = 1; // pen width
    TPenStyle Style = psSolid;
};

} // namespace qx::richtext
