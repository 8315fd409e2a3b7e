/*
 * Turns a list item's number into its marker text: roman numerals by greedy subtraction over a
 * value table, letters through richtext::ListLetters, and plain digits for decimal lists and for
 * numbers the other kinds cannot write.
 */
#include "richtext_formats/ListLabels.h"

#include "richtext/model/BulletElement.h"

#include <utility>

namespace qx::formats {

QString RomanNumeral(int ANumber)
{
    if (ANumber <= 0 || ANumber >= 4000)
        return QString::number(ANumber);
    static constexpr std::pair<int, const char *> kDigits[] = {
        {1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
        {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},   {4, "IV"},  {1, "I"},
    };
    QString text;
    // Each value is taken as often as it still fits, largest first; 14 takes X once, then IV,
    // giving "XIV".
    for (const auto &[value, digits] : kDigits)
        for (; ANumber >= value; ANumber -= value)
            text += QLatin1String(digits);
    return text;
}

QString ListNumberText(TListNumbering ANumbering, int ANumber)
{
    switch (ANumbering) {
    case TListNumbering::LowerLetter:
    case TListNumbering::UpperLetter: {
        // A letter needs a number from 1 on.
        if (ANumber < 1)
            return QString::number(ANumber);
        const QString letters = richtext::ListLetters(ANumber);
        return ANumbering == TListNumbering::UpperLetter ? letters.toUpper() : letters;
    }
    // Lower roman reuses the upper form; a number outside 1..3999 stays in digits, which toLower
    // leaves unchanged.
    case TListNumbering::LowerRoman: return RomanNumeral(ANumber).toLower();
    case TListNumbering::UpperRoman: return RomanNumeral(ANumber);
    case TListNumbering::Decimal: break;
    }
    return QString::number(ANumber);
}

} // namespace qx::formats
