#include "platform/objectstream/StreamError.h"

namespace qx::objectstream {

StreamError::StreamError(const QString &message, qsizetype offset)
    : std::runtime_error(message.toStdString()), m_offset(offset)
{
}

} // namespace qx::objectstream
