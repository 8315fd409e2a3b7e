/*
 * Parses the POP3 STAT, LIST, UIDL and CAPA answers with loose field splitting, and picks the
 * first message number the list shows. The two listing parsers share forEachEntry, which hands
 * each line's number and second token to a callback.
 */
#include "sharing/Pop3Listing.h"

#include <QList>

#include <algorithm>

namespace qx::sharing {

namespace {

template <class Fn>
void forEachEntry(const QByteArray &AReply, Fn AFn)
{
    for (const QByteArray &rawLine : AReply.split('\n')) {
        // simplified() strips the CR and collapses blanks, so "1  512\r" reads as 1 and "512"; the
        // closing "." line has one field and is skipped.
        const QList<QByteArray> fields = rawLine.simplified().split(' ');
        if (fields.size() < 2)
            continue;
        bool ok = false;
        const int number = fields[0].toInt(&ok);
        if (!ok || number < 1)
            continue;
        AFn(number, fields[1]);
    }
}

} // namespace

QMap<int, QString> ParseUidlListing(const QByteArray &AReply)
{
    QMap<int, QString> result;
    forEachEntry(AReply, [&](int ANumber, const QByteArray &AToken) {
        // A number listed twice keeps its last token, because insert replaces the earlier entry.
        result.insert(ANumber, QString::fromLatin1(AToken));
    });
    return result;
}

QMap<int, qint64> ParseSizeListing(const QByteArray &AReply)
{
    QMap<int, qint64> result;
    forEachEntry(AReply, [&](int ANumber, const QByteArray &AToken) {
        bool ok = false;
        const qint64 size = AToken.toLongLong(&ok);
        // A size that is not a non-negative number drops only that line.
        if (ok && size >= 0)
            result.insert(ANumber, size);
    });
    return result;
}

std::optional<int> ParseStatCount(const QString &AReply)
{
    const QStringList fields = AReply.simplified().split(QLatin1Char(' '));
    // For example, "+OK 3 1200" gives 3, while "-ERR" or "+OK 3" gives nullopt.
    if (fields.size() < 3 || fields[0].compare(QLatin1String("+OK"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    bool ok = false;
    const int count = fields[1].toInt(&ok);
    if (!ok || count < 0)
        return std::nullopt;
    return count;
}

bool OffersUidl(const QStringList &ACapabilities)
{
    return std::any_of(ACapabilities.cbegin(), ACapabilities.cend(), [](const QString &ALine) {
        // Only the first word of each line counts, in any case, so "UIDL" and "uidl x" match but
        // "XUIDL" does not.
        return ALine.simplified().section(QLatin1Char(' '), 0, 0).compare(QLatin1String("UIDL"), Qt::CaseInsensitive)
               == 0;
    });
}

int FirstListedMessage(int ACount, int ANumberToRead)
{
    // For example, 50 messages with 10 to read gives 40, so the 11 messages 40 to 50 show; 5
    // messages with 10 to read gives 1.
    return ACount > ANumberToRead ? ACount - ANumberToRead : 1;
}

} // namespace qx::sharing
