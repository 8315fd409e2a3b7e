#pragma once
// Small helpers every part of the main window uses: the reverse character
// search, the compact date texts, the date and time as the window shows and
// stores it, and the password scrambling of the account files.
#include <QString>

class QDateTime;

namespace qx::app {

// The 1-based position of the last WrkChar in WrkString; -1 when there is none.
int InStrRev(const QString &WrkString, QChar WrkChar);
QString FlopDate(const QDateTime &pDate);
QString UnFlopDate(const QString &pDate);
QString ConvertPassword(const QString &WrkPass);
QString UnConvertPassword(const QString &WrkPass);
// The date and time as the window shows and stores it.
QString DateTimeText(const QDateTime &AWhen);

} // namespace qx::app
