/*
 * Reads and writes the host history as Windows-1252 text lines. Loading splits the file at LF and
 * drops one CR before each break; saving ends each host with CR LF and replaces the file in one
 * step. A read error gives an empty list, and a write error is dropped.
 */
#include "sharing/FtpHostList.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/SafeFile.h"
#include "platform/text/Windows1252.h"

namespace qx::sharing {

QStringList LoadHostList(const QString &AFileName)
{
    QByteArray bytes;
    try {
        bytes = ReadWholeFile(AFileName, limits::MaxDataFileBytes);
    } catch (const qx::Error &) {
        return {};
    }
    QStringList hosts;
    qsizetype start = 0;
    // A last line without LF is kept, and a final LF adds no empty line: "a\r\nb" gives ["a",
    // "b"], and "a\r\n\r\n" gives ["a", ""].
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line(bytes.constData() + start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        hosts.append(qx::text::fromWindows1252(line));
        start = end + 1;
    }
    return hosts;
}

void SaveHostList(const QString &AFileName, const QStringList &AHosts)
{
    QByteArray bytes;
    for (const QString &host : AHosts)
        bytes += qx::text::toWindows1252(host) + "\r\n";
    try {
        WriteFileAtomically(AFileName, bytes);
    } catch (const qx::Error &) {
        // Ignored: see the header.
    }
}

} // namespace qx::sharing
