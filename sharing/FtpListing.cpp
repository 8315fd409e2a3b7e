#include "sharing/FtpListing.h"

#include <QRegularExpression>

namespace qx::sharing {

namespace {

// Type letter, nine permission letters (an ACL mark may follow), links,
// owner, an optional group, size, date, one blank, the name.
const QRegularExpression &unixLine()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^([-dlbcps])[-rwxsStTlL]{9}[+.@]?\s+\d+\s+\S+(?:\s+\S+)?\s+\d+\s+)"
                       R"([A-Za-z]{3}\s+\d{1,2}\s+(?:\d{1,2}:\d{2}|\d{4}) (.*)$)"));
    return pattern;
}

// The layout of servers that list as a DOS prompt does: date, time, "<DIR>"
// or the size, then the whole name.
const QRegularExpression &dosLine()
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\d{2}-\d{2}-\d{2,4}\s+\d{1,2}:\d{2}\s*(?:[AaPp][Mm])?\s+(<DIR>|\d+)\s+(.+)$)"));
    return pattern;
}

// A name has an extension when it holds a dot: the extension runs from the
// last dot, which it always begins with.
bool hasExtension(const QString &AName)
{
    return AName.contains(QLatin1Char('.'));
}

} // namespace

FtpEntry ParseFtpListLine(const QString &ALine)
{
    FtpEntry entry;
    entry.line = ALine;
    entry.column1 = ALine.left(40);
    entry.column2 = ALine.mid(39, 20);
    const QRegularExpressionMatch match = unixLine().match(ALine);
    if (match.hasMatch()) {
        const QChar type = match.capturedView(1).front();
        entry.name = match.captured(2);
        if (type == QLatin1Char('l')) {
            const qsizetype arrow = entry.name.indexOf(QLatin1String(" -> "));
            if (arrow >= 0)
                entry.name.truncate(arrow);
            entry.isFolder = !hasExtension(entry.name);
        } else {
            entry.isFolder = type == QLatin1Char('d');
        }
        return entry;
    }
    if (const QRegularExpressionMatch dos = dosLine().match(ALine); dos.hasMatch()) {
        entry.name = dos.captured(2);
        entry.isFolder = dos.capturedView(1) == QLatin1String("<DIR>");
        return entry;
    }
    const qsizetype blank = ALine.lastIndexOf(QLatin1Char(' '));
    entry.name = blank >= 0 ? ALine.mid(blank + 1) : ALine;
    entry.isFolder = !entry.name.isEmpty() && !hasExtension(entry.name);
    return entry;
}

QList<FtpEntry> ParseFtpListing(const QByteArray &AListing)
{
    QList<FtpEntry> entries;
    for (QByteArray line : AListing.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty())
            continue;
        FtpEntry entry = ParseFtpListLine(QString::fromUtf8(line));
        if (entry.name.isEmpty() || entry.name == QLatin1String(".") || entry.name == QLatin1String(".."))
            continue;
        entries.append(entry);
    }
    return entries;
}

} // namespace qx::sharing
