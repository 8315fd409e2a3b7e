/*
 * Sets GMime up once per process through std::call_once, and copies the whole byte array of a
 * GMime memory stream into a QByteArray.
 */
#include "sharing/GMimeSupport.h"

#include <mutex>

namespace qx::sharing {

void EnsureGMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

QByteArray StreamBytes(GMimeStream *AStream)
{
    GByteArray *bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(AStream));
    // A stream with no byte array gives empty bytes rather than a crash on the null pointer.
    if (!bytes)
        return {};
    return QByteArray(reinterpret_cast<const char *>(bytes->data), qsizetype(bytes->len));
}

} // namespace qx::sharing
