// Small public helpers of the main window: the reverse character search,
// the compact date texts and the password scrambling of the mail account
// file.
#include "app/Quillex1.h"

#include "platform/core/Error.h"

#include <QDateTime>

namespace qx::app {

namespace {

// The two substitution sequences: the same 92 printable ASCII characters
// (all but the blank, '"' and '\'), in order and scrambled. Stored mail
// passwords depend on them: never change either.
const char kAlpha[] = R"~(!#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_`abcdefghijklmnopqrstuvwxyz{|}~)~";
const char kAlphaConverted[] = R"~(SJMrNv3|/(7*Q~:.)DE;RpjgxczoY}0Ot,&Uy6bh+Z1aXwefidn{-Ku=A8'T<29mkq]^%5lBs$I4LHG#>@CV![?WF`_P)~";
static_assert(sizeof kAlpha == 93 && sizeof kAlphaConverted == 93);

QString substitute(const QString &AText, const std::array<QString, 93> &AFrom, const std::array<QString, 93> &ATo)
{
    QString result;
    for (const QChar c : AText) {
        int found = 0;
        for (int i = 1; i <= 92 && !found; ++i)
            if (AFrom[size_t(i)].size() == 1 && AFrom[size_t(i)][0] == c)
                found = i;
        // A character outside the table would be lost; the password is
        // refused instead, so what is stored always reads back as typed.
        if (!found)
            throw Error(QStringLiteral("A password may only hold the characters %1 (no blanks, no quotes, no "
                                       "backslashes and no letters beyond A to Z).")
                            .arg(QLatin1String(kAlpha)));
        result += ATo[size_t(found)];
    }
    return result;
}

} // namespace

void TQuillex1::InitPasswordTables()
{
    ALPHA_ARR[0].clear();
    ALPHCNV_ARR[0].clear();
    for (int i = 1; i <= 92; ++i) {
        ALPHA_ARR[size_t(i)] = QChar::fromLatin1(kAlpha[i - 1]);
        ALPHCNV_ARR[size_t(i)] = QChar::fromLatin1(kAlphaConverted[i - 1]);
    }
}

QString TQuillex1::ConvertPassword(const QString &WrkPass) const
{
    return substitute(WrkPass, ALPHA_ARR, ALPHCNV_ARR);
}

QString TQuillex1::UnConvertPassword(const QString &WrkPass) const
{
    return substitute(WrkPass, ALPHCNV_ARR, ALPHA_ARR);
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
