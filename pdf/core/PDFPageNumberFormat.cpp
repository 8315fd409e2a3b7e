/*
 * Formats a page number from a specifier of the form %[index:][-][width][.precision]d, with %%
 * giving a literal percent sign. Only argument 0 exists, so after one specifier a further one is
 * accepted only when it names index 0 again. Any other form throws EQxPDFError.
 */
#include "pdf/core/PDFPageNumberFormat.h"

#include "pdf/core/PDFLibTypes.h"
#include "platform/core/Limits.h"

namespace qx::pdf {

namespace {

[[noreturn]] void Invalid(const QString &AFormat)
{
    throw EQxPDFError(QStringLiteral("Format '%1' invalid or incompatible with argument list").arg(AFormat));
}

// Reads decimal digits at APos; -1 when there are none.
int ReadNumber(const QString &AFormat, qsizetype &APos)
{
    int value = -1;
    // isDigit also accepts digits of other scripts; the < 128 test keeps only ASCII 0-9.
    while (APos < AFormat.size() && AFormat[APos].isDigit() && AFormat[APos].unicode() < 128) {
        value = (value < 0 ? 0 : value) * 10 + (AFormat[APos].unicode() - u'0');
        // The limit is checked after each digit, so value throws long before it could overflow
        // int.
        if (value > qx::limits::MaxNumberFormatWidth)
            Invalid(AFormat);
        ++APos;
    }
    return value;
}

} // namespace

QString FormatPageNumber(const QString &AFormat, qint64 AValue)
{
    QString result;
    int nextArgument = 0;
    qsizetype pos = 0;
    while (pos < AFormat.size()) {
        const QChar ch = AFormat[pos++];
        if (ch != u'%') {
            result += ch;
            continue;
        }
        if (pos < AFormat.size() && AFormat[pos] == u'%') {
            result += u'%';
            ++pos;
            continue;
        }
        int number = ReadNumber(AFormat, pos);
        // A number followed by ':' is the argument index, not the width, so number is cleared and
        // the width is read afresh.
        if (number >= 0 && pos < AFormat.size() && AFormat[pos] == u':') {
            nextArgument = number;
            ++pos;
            number = -1;
        }
        bool leftJustify = false;
        // A '-' is taken only when no width came first, so "%-4d" with 7 gives "7   ", while in
        // "%4-d" the '-' fails the type check.
        if (number < 0 && pos < AFormat.size() && AFormat[pos] == u'-') {
            leftJustify = true;
            ++pos;
        }
        const int width = number >= 0 ? number : ReadNumber(AFormat, pos);
        int precision = -1;
        if (pos < AFormat.size() && AFormat[pos] == u'.') {
            ++pos;
            precision = ReadNumber(AFormat, pos);
            if (precision < 0)
                Invalid(AFormat);
        }
        // Both 'd' and 'D' are accepted; an index other than 0, or a second specifier without
        // "0:", throws here.
        if (pos >= AFormat.size() || AFormat[pos].toLower() != u'd' || nextArgument != 0)
            Invalid(AFormat);
        ++pos;
        ++nextArgument;

        // Negating in unsigned arithmetic gives the magnitude even for the smallest qint64.
        QString digits = QString::number(AValue < 0 ? 0ULL - static_cast<quint64>(AValue) : static_cast<quint64>(AValue));
        // Precision pads only the digits, and the sign goes before them: -5 with ".3" gives
        // "-005", and "%5.3d" with 5 gives "  005".
        if (precision > digits.size())
            digits.prepend(QString(precision - digits.size(), u'0'));
        if (AValue < 0)
            digits.prepend(u'-');
        if (width > digits.size()) {
            const QString padding(width - digits.size(), u' ');
            digits = leftJustify ? digits + padding : padding + digits;
        }
        result += digits;
    }
    return result;
}

} // namespace qx::pdf
