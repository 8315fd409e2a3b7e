/*
 * Password scrambling passes straight to the platform text module, and the date helpers build and
 * read back a compact digits-only date and time text.
 */
#include "app/Helpers.h"

#include "platform/text/PasswordScramble.h"

#include <QDateTime>
#include <QLocale>

namespace qx::app {

QString ConvertPassword(const QString &WrkPass)
{
    return text::ConvertPassword(WrkPass);
}

QString UnConvertPassword(const QString &WrkPass)
{
    return text::UnConvertPassword(WrkPass);
}

int InStrRev(const QString &WrkString, QChar WrkChar)
{
    const qsizetype at = WrkString.lastIndexOf(WrkChar);
    // lastIndexOf gives a 0-based index or -1, and adding one makes it 1-based: '/' in "a/b/c"
    // gives 4, and a text without the character gives -1.
    return at < 0 ? -1 : int(at) + 1;
}

QString FlopDate(const QDateTime &pDate)
{
    const QDate d = pDate.date();
    const QTime t = pDate.time();
    // Year, then month, day, hour, minute and second, each padded to two digits so that month 3
    // becomes "03", all run together with no separators.
    return QString::number(d.year())
           + QStringLiteral("%1%2%3%4%5")
                 .arg(d.month(), 2, 10, QLatin1Char('0'))
                 .arg(d.day(), 2, 10, QLatin1Char('0'))
                 .arg(t.hour(), 2, 10, QLatin1Char('0'))
                 .arg(t.minute(), 2, 10, QLatin1Char('0'))
                 .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QString UnFlopDate(const QString &pDate)
{
    // mid() and left() stop at the end of a short text.
    QString text = pDate.mid(4, 2) + QLatin1Char('/') + pDate.mid(6, 2) + QLatin1Char('/') + pDate.left(4)
                   + QLatin1Char(' ');
    // The time is read only when at least twelve characters are present; an eight-character text
    // gives "MM/dd/yyyy :", with the colon but no hour or minute.
    const bool hasTime = pDate.size() - 8 > 3;
    if (hasTime)
        text += pDate.mid(8, 2);
    text += QLatin1Char(':');
    if (hasTime)
        text += pDate.mid(10, 2);
    return text;
}

QString DateTimeText(const QDateTime &AWhen)
{
    const QLocale locale;
    return locale.toString(AWhen.date(), QLocale::ShortFormat) + QLatin1Char(' ')
           + locale.toString(AWhen.time(), QLocale::ShortFormat);
}

} // namespace qx::app
