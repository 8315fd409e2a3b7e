#pragma once
// Which number formats show a cell's number as a date or a time, and the
// text of a serial date. Workbooks store dates as day numbers (fractions are
// the time of day) and tell them apart from other numbers only by format.
#include <QString>

namespace qx::workbook {

enum class DateKind {
    None,     // a number
    Date,     // yyyy-MM-dd
    Time,     // hh:mm:ss
    DateTime, // yyyy-MM-dd hh:mm:ss
    Elapsed   // [h]:mm:ss, hours counted past 24
};

// The kind of the built-in format numFmtId, or of the custom format code
// when one is given (a workbook may also redefine a built-in number).
DateKind dateKindOf(int numFmtId, const QString &formatCode = {});
DateKind dateKindOfCode(const QString &formatCode);

// The text of serial as the kind shows it. Day 1 is 1900-01-01 (1904-01-02
// with date1904); the 1900 system counts a 29 February 1900 that never was,
// as day 60, so days from 61 on are one behind the calendar. Seconds are
// rounded to the nearest whole, half to even. A value out of the range of
// dates (below 0, after 9999) is shown as a number.
QString serialDateText(double serial, DateKind kind, bool date1904);

// A number in its shortest exact form up to 15 significant digits.
QString numberText(double value);

} // namespace qx::workbook
