// Readers of server replies: the FTP folder listing, the POP3 UIDL and LIST
// replies, and the POP3 STAT answer with the capabilities. The first byte
// picks the reader. Beyond "no crash, no hang" it checks their promises: FTP
// entries have a name that is neither "." nor "..", and fixed columns of at
// most 40 and 20 characters; POP3 entries carry message numbers from 1 up; a
// STAT count is never negative.
// fuzz-link: qx_sharing
#include "sharing/FtpListing.h"
#include "sharing/Pop3Listing.h"

#include <cstdint>
#include <cstdlib>

using namespace qx::sharing;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 256 * 1024)
        return 0;
    const QByteArray reply(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    switch (data[0] % 4) {
    case 0:
        for (const FtpEntry &entry : ParseFtpListing(reply)) {
            if (entry.name.isEmpty() || entry.name == QLatin1String(".") || entry.name == QLatin1String("..") ||
                entry.column1.size() > 40 || entry.column2.size() > 20 || entry.name.contains(QLatin1Char('\n')))
                std::abort();
        }
        break;
    case 1: {
        const QMap<int, QString> uidls = ParseUidlListing(reply);
        for (auto it = uidls.cbegin(); it != uidls.cend(); ++it)
            if (it.key() < 1 || it.value().isEmpty())
                std::abort();
        break;
    }
    case 3: {
        const QString text = QString::fromUtf8(reply);
        if (const std::optional<int> count = ParseStatCount(text); count && *count < 0)
            std::abort();
        (void)OffersUidl(text.split(QLatin1Char('\n')));
        break;
    }
    default: {
        const QMap<int, qint64> sizes = ParseSizeListing(reply);
        for (auto it = sizes.cbegin(); it != sizes.cend(); ++it)
            if (it.key() < 1 || it.value() < 0)
                std::abort();
        break;
    }
    }
    return 0;
}
