/*
 * Gives the table placeholder its class name and a virtual constructor, and nothing else.
 */
#include "richtext/model/TableElement.h"

namespace qx::richtext {

TTableElement::TTableElement() : TREElement(QStringLiteral("TTableElement")) {}

std::unique_ptr<TREElement> TTableElement::Create() const
{
    return std::make_unique<TTableElement>();
}

} // namespace qx::richtext
