#pragma once
// The one error of the object-stream codec: damaged or truncated input on
// reading, misuse of the writer on writing.
#include "platform/core/Error.h"

namespace qx::objectstream {

class StreamError : public qx::Error {
public:
    // offset: byte offset in the data where the fault was found, -1 when the
    // fault is not tied to a position.
    explicit StreamError(const QString &message, qsizetype offset = -1);
};

} // namespace qx::objectstream
