/*
 * Decides from a number format whether a cell's number shows as a date, a time, both, or elapsed
 * time, and renders serial day numbers as text of that kind. A given format code is scanned by
 * dateKindOfCode; otherwise a fixed table of built-in ids decides. serialDateText splits a serial
 * into whole days and rounded seconds and counts the days from a 1899 or 1904 epoch.
 */
#include "platform/workbook/CellFormat.h"

#include <QDate>

#include <cmath>

namespace qx::workbook {

DateKind dateKindOf(int numFmtId, const QString &formatCode)
{
    if (!formatCode.isEmpty())
        return dateKindOfCode(formatCode);
    // Ids outside these ranges, custom ids among them, answer None unless their code was passed.
    if (numFmtId >= 14 && numFmtId <= 17)
        return DateKind::Date;
    if ((numFmtId >= 18 && numFmtId <= 21) || numFmtId == 45 || numFmtId == 47)
        return DateKind::Time;
    if (numFmtId == 22)
        return DateKind::DateTime;
    if (numFmtId == 46)
        return DateKind::Elapsed;
    return DateKind::None;
}

DateKind dateKindOfCode(const QString &formatCode)
{
    // Only the first section (positive numbers) decides. Quoted literals,
    // escaped characters, the character after _ and *, and bracketed parts
    // (colours, conditions, locales) say nothing about dates; [h], [m] and
    // [s] are elapsed time.
    bool date = false;
    bool time = false;
    bool month = false;
    bool elapsed = false;
    const qsizetype n = formatCode.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Lower-cased so that "D", "H" and "M" count like their small forms.
        const QChar c = formatCode[i].toLower();
        if (c == u';')
            break;
        if (c == u'"') {
            const qsizetype end = formatCode.indexOf(u'"', i + 1);
            // An unclosed quote swallows the rest of the code.
            i = end < 0 ? n : end;
            continue;
        }
        if (c == u'\\' || c == u'_' || c == u'*') {
            // Skips the marker together with the one character after it.
            ++i;
            continue;
        }
        if (c == u'[') {
            const qsizetype end = formatCode.indexOf(u']', i + 1);
            // Without a closing bracket, the rest of the code is the inner text; "[hh]" or "[MM]"
            // marks elapsed time, "[Red]" does not.
            const QString inner = formatCode.mid(i + 1, end < 0 ? -1 : end - i - 1).toLower();
            if (!inner.isEmpty()
                && (inner.count(u'h') == inner.size() || inner.count(u'm') == inner.size()
                    || inner.count(u's') == inner.size()))
                elapsed = true;
            i = end < 0 ? n : end;
            continue;
        }
        if (c == u'd' || c == u'y')
            date = true;
        else if (c == u'h' || c == u's')
            time = true;
        else if (c == u'm')
            month = true;
    }
    // Elapsed time wins over everything; otherwise "mm:ss" and "h:mm" are Time, "mm/dd" and "mmm"
    // are Date, and "d/m/yy h:mm" is DateTime.
    if (elapsed)
        return DateKind::Elapsed;
    // "m" is the month beside days or years, or alone; the minute beside
    // hours or seconds.
    if (date || (month && !time))
        return time ? DateKind::DateTime : DateKind::Date;
    if (time)
        return DateKind::Time;
    return DateKind::None;
}

QString numberText(double value)
{
    // The comparison also holds for -0.0, which would otherwise print as "-0".
    if (value == 0)
        return QStringLiteral("0");
    return QString::number(value, 'g', 15);
}

QString serialDateText(double serial, DateKind kind, bool date1904)
{
    // 2958465 is 9999-12-31.
    if (kind == DateKind::None || !std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return numberText(serial);
    qint64 days = qint64(std::floor(serial));
    // The fraction of the day in seconds, rounded half to even; 0.5 gives 43200, i.e. 12:00:00.
    qint64 seconds = qint64(std::nearbyint((serial - double(days)) * 86400.0));
    // A fraction just below one day can round up to 86400, which carries into the next day as
    // 00:00:00.
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                             .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                             .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    if (kind == DateKind::Time)
        return time;
    // Hours keep counting past 24, so serial 1.5 gives "36:00:00".
    if (kind == DateKind::Elapsed)
        return QStringLiteral("%1:%2:%3")
            .arg(days * 24 + seconds / 3600)
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
            .arg(seconds % 60, 2, 10, QLatin1Char('0'));

    QString date;
    if (date1904) {
        // Day 0 is 1904-01-01 here, so day 1 lands on 1904-01-02.
        date = QDate(1904, 1, 1).addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    } else if (days == 0) {
        date = QStringLiteral("1900-01-00"); // day 0 is shown as the day before 1 January
    } else if (days == 60) {
        date = QStringLiteral("1900-02-29");
    } else {
        // The epoch is 1899-12-31 before day 60 and 1899-12-30 after it, which absorbs the false
        // leap day: day 59 gives 1900-02-28, day 61 gives 1900-03-01.
        date = QDate(1899, 12, days < 60 ? 31 : 30).addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
    }
    if (kind == DateKind::Date)
        return date;
    return date + QLatin1Char(' ') + time;
}

} // namespace qx::workbook
