/*
 * Reads and writes the ignore-list file as UTF-8 lines, through the size-limited whole-file reader
 * and the atomic writer.
 */
#include "platform/spell/IgnoreList.h"

#include "platform/core/Limits.h"
#include "platform/core/SafeFile.h"

#include <QFileInfo>

namespace qx::spell {

QStringList ReadIgnoreList(const QString &AFileName)
{
    // A missing file is an empty list, not an error.
    if (!QFileInfo::exists(AFileName))
        return {};
    QByteArray bytes = ReadWholeFile(AFileName, limits::MaxSpellIgnoreListBytes);
    // Drops a UTF-8 byte-order mark so that it does not stick to the first word.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList words;
    for (const QString &line : QString::fromUtf8(bytes).split(u'\n')) {
        // Trimming also removes a trailing carriage return, so CRLF files read the same.
        const QString word = line.trimmed();
        if (!word.isEmpty() && word.size() <= limits::MaxSpellWordChars)
            words << word;
    }
    return words;
}

void WriteIgnoreList(const QString &AFileName, const QStringList &AWords)
{
    QByteArray bytes;
    for (const QString &word : AWords)
        bytes += word.toUtf8() + '\n';
    WriteFileAtomically(AFileName, bytes);
}

} // namespace qx::spell
