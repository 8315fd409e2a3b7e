/*
 * Checks how format codes are sorted into date and time kinds, including a built-in format number
 * overridden by a custom code, and how serial numbers become date, time or elapsed text at the
 * ends of the range. Values with no date are printed as plain numbers.
 */
#include "platform/workbook/CellFormat.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qx::workbook;

namespace {

TEST(CellFormat, FormatCodesThatShowDatesAndTimes)
{
    // Only date and time letters outside quotes, escapes and bracketed prefixes count, and only in
    // the first section; "mm" means minutes beside hours or seconds and a month otherwise.
    const struct {
        const char *code;
        DateKind kind;
    } cases[] = {
        {"General", DateKind::None},
        {"0.00E+00", DateKind::None},
        {"#,##0 \"days\"", DateKind::None},   // letters in quotes are text
        {"[Red]#,##0;[Blue]-#,##0", DateKind::None},
        {"0\\d", DateKind::None},             // an escaped letter is text
        {"@", DateKind::None},
        {"yyyy-mm-dd", DateKind::Date},
        {"[$-409]d-mmm-yy;@", DateKind::Date}, // a locale prefix says nothing
        {"mmm yyyy", DateKind::Date},
        {"mm", DateKind::Date},               // a month alone
        {"h:mm AM/PM", DateKind::Time},
        {"mm:ss", DateKind::Time},            // minutes beside seconds
        {"dd/mm/yyyy hh:mm", DateKind::DateTime},
        {"[h]:mm:ss", DateKind::Elapsed},
        {"0.00;yyyy", DateKind::None},        // only the first section counts
    };
    for (const auto &c : cases)
        EXPECT_EQ(dateKindOfCode(QString::fromUtf8(c.code)), c.kind) << c.code;

    // Built-in numbers, and a custom code that redefines one.
    EXPECT_EQ(dateKindOf(14), DateKind::Date);
    EXPECT_EQ(dateKindOf(22), DateKind::DateTime);
    EXPECT_EQ(dateKindOf(45), DateKind::Time);
    EXPECT_EQ(dateKindOf(46), DateKind::Elapsed);
    EXPECT_EQ(dateKindOf(23), DateKind::None);
    // A custom code given with a built-in number decides the kind instead of the number.
    EXPECT_EQ(dateKindOf(14, QStringLiteral("0.00")), DateKind::None);
}

TEST(CellFormat, SerialDatesAtTheEdges)
{
    // Serial 0 prints as day 00 and 60 as 29 February 1900; seconds round half to even; serials
    // that are negative, out of range or infinite are printed as numbers.
    const struct {
        double serial;
        DateKind kind;
        bool date1904;
        const char *text;
    } cases[] = {
        {0, DateKind::Date, false, "1900-01-00"},
        {1, DateKind::Date, false, "1900-01-01"},
        {60.5, DateKind::DateTime, false, "1900-02-29 12:00:00"},
        {2958465, DateKind::Date, false, "9999-12-31"},
        {0, DateKind::Date, true, "1904-01-01"},
        // 23:59:59.6 rounds into the next day.
        {1 + 86399.6 / 86400, DateKind::DateTime, false, "1900-01-02 00:00:00"},
        {0.5 / 86400, DateKind::Time, false, "00:00:00"}, // half a second: to even
        {1.5 / 86400, DateKind::Time, false, "00:00:02"},
        {2.25, DateKind::Elapsed, false, "54:00:00"},
        {-1, DateKind::Date, false, "-1"},
        {2958466, DateKind::Date, false, "2958466"},
        {std::numeric_limits<double>::infinity(), DateKind::Date, false, "inf"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(serialDateText(c.serial, c.kind, c.date1904), QString::fromLatin1(c.text)) << c.serial;
    // 0.1 + 0.2 prints as 0.3, and a twelve-digit integer prints in full without an exponent.
    EXPECT_EQ(numberText(0.1 + 0.2), QStringLiteral("0.3"));
    EXPECT_EQ(numberText(123456789012.0), QStringLiteral("123456789012"));
}

} // namespace
