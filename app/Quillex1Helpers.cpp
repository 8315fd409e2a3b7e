// Small public helpers of the main window: the reverse character search,
// the compact date texts and the password scrambling of the mail account
// file.
#include "app/Quillex1.h"

#include "platform/text/PasswordScramble.h"

#include <QDateTime>

namespace qx::app {

void TQuillex1::InitPasswordTables()
{
    ALPHA_ARR[0].clear();
    ALPHCNV_ARR[0].clear();
    const QString alpha = text::PasswordTableCharacters();
    const QString converted = text::PasswordSubstituteCharacters();
    for (int i = 1; i <= 92; ++i) {
        ALPHA_ARR[size_t(i)] = alpha[i - 1];
        ALPHCNV_ARR[size_t(i)] = converted[i - 1];
    }
}

QString TQuillex1::ConvertPassword(const QString &WrkPass) const
{
    return text::ConvertPassword(WrkPass);
}

QString TQuillex1::UnConvertPassword(const QString &WrkPass) const
{
    return text::UnConvertPassword(WrkPass);
}

int TQuillex1::InStrRev(const QString &WrkString, QChar WrkChar) const
{
    const qsizetype at = WrkString.lastIndexOf(WrkChar);
    return at < 0 ? -1 : int(at) + 1;
}

QString TQuillex1::FlopDate(const QDateTime &pDate) const
{
    const QDate d = pDate.date();
    const QTime t = pDate.time();
    return QString::number(d.year())
           + QStringLiteral("%1%2%3%4%5")
                 .arg(d.month(), 2, 10, QLatin1Char('0'))
                 .arg(d.day(), 2, 10, QLatin1Char('0'))
                 .arg(t.hour(), 2, 10, QLatin1Char('0'))
                 .arg(t.minute(), 2, 10, QLatin1Char('0'))
                 .arg(t.second(), 2, 10, QLatin1Char('0'));
}

QString TQuillex1::UnFlopDate(const QString &pDate) const
{
    // mid() and left() stop at the end of a short text.
    QString text = pDate.mid(4, 2) + QLatin1Char('/') + pDate.mid(6, 2) + QLatin1Char('/') + pDate.left(4)
                   + QLatin1Char(' ');
    const bool hasTime = pDate.size() - 8 > 3;
    if (hasTime)
        text += pDate.mid(8, 2);
    text += QLatin1Char(':');
    if (hasTime)
        text += pDate.mid(10, 2);
    return text;
}

} // namespace qx::app
