/*
 * Gives the tab its class name and its virtual constructor.
 */
#include "richtext/model/TabElement.h"

namespace qx::richtext {

TTabElement::TTabElement() : TREElement(QStringLiteral("TTabElement")) {}

std::unique_ptr<TREElement> TTabElement::Create() const
{
    return std::make_unique<TTabElement>();
}

} // namespace qx::richtext
