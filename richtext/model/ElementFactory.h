#pragma once
// Elements by class name, for readers of streams. The table is closed: only
// the element classes of the document model can be made, whatever a stream
// names.
#include "richtext/model/REElement.h"

#include <QStringList>
#include <QStringView>
#include <memory>

namespace qx::richtext {

// A new element with its class defaults, or nullptr when AClassName (compared
// exactly) is not an element class of the table.
std::unique_ptr<TREElement> CreateElementByClassName(QStringView AClassName);

// The class names of the table, in a fixed order.
const QStringList &ElementClassNames();

} // namespace qx::richtext
