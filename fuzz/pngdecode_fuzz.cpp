// The PNG reader on arbitrary bytes. Beyond "no crash, no hang" it checks
// that a picture it accepts keeps the pixel budget, that the same bytes
// decode to the same pixels again, and that faults come only as qx::Error.
// fuzz-link: qx_platform_core Qt6::Gui
#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/PictureDecode.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QImage first;
    try {
        first = qx::DecodePicture(bytes, "png");
    } catch (const qx::Error &) {
        return 0;
    }
    if (qint64(first.width()) * first.height() > qx::limits::MaxPicturePixels)
        std::abort();
    if (qx::DecodePicture(bytes, "png") != first)
        std::abort();
    return 0;
}
