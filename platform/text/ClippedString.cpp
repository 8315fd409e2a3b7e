/*
 * Implements the 1-based, clipping string helpers on top of QString's 0-based calls.
 */
#include "platform/text/ClippedString.h"

namespace qx::text {

QString strCopy(const QString &s, qsizetype index, qsizetype count)
{
    const qsizetype len = s.size();
    // E.g. strCopy("abcdef", 5, 10): start 4, count clipped to 2, giving "ef".
    qsizetype start = index < 1 ? 0 : index - 1;
    if (start > len)
        start = len;
    if (count < 0)
        count = 0;
    if (count > len - start)
        count = len - start;
    return s.mid(start, count);
}

void strDelete(QString &s, qsizetype index, qsizetype count)
{
    const qsizetype len = s.size();
    if (index < 1 || index > len || count <= 0)
        return;
    // Removal stops at the end: index 5, count 9 on a 6-character string removes 2.
    s.remove(index - 1, std::min(count, len - index + 1));
}

void strInsert(const QString &sub, QString &s, qsizetype index)
{
    if (sub.isEmpty())
        return;
    qsizetype at = index < 1 ? 0 : index - 1;
    if (at > s.size())
        at = s.size();
    s.insert(at, sub);
}

qsizetype strPosFrom(const QString &sub, const QString &s, qsizetype offset)
{
    if (sub.isEmpty() || offset < 1 || offset > s.size())
        return 0;
    const qsizetype at = s.indexOf(sub, offset - 1);
    // Converts back to 1-based: finding "b" in "abcb" from offset 3 gives 4.
    return at < 0 ? 0 : at + 1;
}

} // namespace qx::text
