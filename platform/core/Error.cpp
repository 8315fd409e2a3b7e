/*
 * Keeps the message both as the std::runtime_error text and as a QString.
 */
#include "platform/core/Error.h"

namespace qx {

Error::Error(const QString &AMessage, const QString &AFile, qsizetype AOffset)
    : std::runtime_error(AMessage.toStdString()), FMessage(AMessage), FFile(AFile), FOffset(AOffset)
{
}

} // namespace qx
