// Mail message reader (GMime underneath, our part walk on top) on arbitrary
// bytes, as a POP3 server may send them. Beyond "no crash, no hang" it checks
// what the mail panel relies on: the shown text has "\n" line ends only, and
// every attachment name, once made safe, stays inside its folder.
// fuzz-link: qx_sharing
#include "platform/core/Error.h"
#include "sharing/MailMessage.h"

#include <cstdint>
#include <cstdlib>

using namespace qx::sharing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 256 * 1024)
        return 0;
    const QByteArray raw(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const MailMessage message = ParseMailMessage(raw);
        if (message.body.contains(QLatin1String("\r\n")))
            std::abort();
        for (const MailAttachment &attachment : message.attachments) {
            const QString name = SafeAttachmentName(attachment.name);
            if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
                name == QLatin1String(".") || name == QLatin1String("..") || name.toUtf8().size() > 255)
                std::abort();
            for (const QChar ch : name)
                if (ch.unicode() < 0x20)
                    std::abort();
        }
    } catch (const qx::Error &) {
        // Not a message, or nested too deeply: reported, not a fault.
    }
    return 0;
}
