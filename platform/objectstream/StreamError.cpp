/*
 * Forwards the message and byte offset to qx::Error, leaving its second argument empty.
 */
#include "platform/objectstream/StreamError.h"

namespace qx::objectstream {

StreamError::StreamError(const QString &message, qsizetype offset) : qx::Error(message, {}, offset)
{
}

} // namespace qx::objectstream
