// The LAN discovery datagram parser on arbitrary bytes, as anyone on the
// network might send them. Beyond "no crash" it checks the size bound and
// that every datagram it accepts encodes back to the same bytes.
// fuzz-link: qx_platform_tethering
#include "platform/tethering/LanProtocol.h"

#include <cstdint>
#include <cstdlib>

using namespace qx::tethering;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto datagram = parseDatagram(bytes)) {
        if (bytes.size() > qx::limits::MaxLanDatagramBytes || encodeDatagram(*datagram) != bytes)
            std::abort();
    }
    return 0;
}
