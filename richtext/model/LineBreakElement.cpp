/*
 * Implements the paragraph break and the horizontal rule. Each class passes its own name literal
 * to the base constructor, and Create returns a new default element of exactly that class.
 */
#include "richtext/model/LineBreakElement.h"

namespace qx::richtext {

TLineBreakElement::TLineBreakElement() : TREElement(QStringLiteral("TLineBreakElement")) {}

TLineBreakElement::TLineBreakElement(const QString &AClassName) : TREElement(AClassName) {}

std::unique_ptr<TREElement> TLineBreakElement::Create() const
{
    return std::make_unique<TLineBreakElement>();
}

TLineElement::TLineElement() : TLineBreakElement(QStringLiteral("TLineElement"))
{
    Color = claBlack;
}

void TLineElement::Assign(const TREElement *ASource)
{
    TLineBreakElement::Assign(ASource);
    // The pen fields are copied only from another rule; any other source gives the base attributes
    // alone.
    if (const auto *src = ElementAs<TLineElement>(ASource)) {
        Color = src->Color;
        Width = src->Width;
        Style = src->Style;
    }
}

std::unique_ptr<TREElement> TLineElement::Create() const
{
    return std::make_unique<TLineElement>();
}

} // namespace qx::richtext
