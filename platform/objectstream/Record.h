#pragma once
// One object-stream record as a plain value: the class and object names and
// the properties in stream order. Nothing is created from the class name
// here; the caller looks it up in its own closed table.
#include "platform/objectstream/Value.h"

#include <QString>

#include <vector>

namespace qx::objectstream {

struct Property {
    QString name;
    Value value;

    bool operator==(const Property &) const = default;
};

struct Record {
    QString className;
    QString objectName;
    std::vector<Property> properties;

    // The first property of that name, or nullptr.
    const Value *find(QStringView name) const;

    bool operator==(const Record &) const = default;
};

} // namespace qx::objectstream
