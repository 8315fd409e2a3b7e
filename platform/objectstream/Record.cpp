/*
 * Finds a record's property by name with a linear scan, the first match winning.
 */
#include "platform/objectstream/Record.h"

namespace qx::objectstream {

const Value *Record::find(QStringView name) const
{
    for (const Property &p : properties)
        if (p.name == name)
            return &p.value;
    return nullptr;
}

} // namespace qx::objectstream
