/*
 * Scrambles and unscrambles passwords by position-wise substitution between two fixed 92-character
 * tables: a character's index in one table selects the character at the same index in the other.
 * Both directions share one routine that throws on any character outside the source table, and
 * CanScramblePassword runs the same membership test without throwing so callers can check before
 * converting.
 */
#include "platform/text/PasswordScramble.h"

#include "platform/core/Error.h"

#include <string>

namespace qx::text {

namespace {

// The two substitution sequences: the same 92 printable ASCII characters
// (all but the blank, '"' and '\'), in order and scrambled. Stored mail
// passwords depend on them: never change either.
constexpr char kAlpha[] = R"~(!#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[]^_`abcdefghijklmnopqrstuvwxyz{|}~)~";
constexpr char kAlphaConverted[] = R"~(SJMrNv3|/(7*Q~:.)DE;RpjgxczoY}0Ot,&Uy6bh+Z1aXwefidn{-Ku=A8'T<29mkq]^%5lBs$I4LHG#>@CV![?WF`_P)~";
// The size counts 92 characters plus the terminating null; the searches and lookups use only the
// first 92.
static_assert(sizeof kAlpha == 93 && sizeof kAlphaConverted == 93);

QString substitute(const QString &AText, const char (&AFrom)[93], const char (&ATo)[93])
{
    QString result;
    result.reserve(AText.size());
    for (const QChar c : AText) {
        // Characters at or above 0x80 are rejected before the char cast, which would otherwise
        // truncate them onto ASCII table entries.
        const char *found = c.unicode() < 0x80 && c.unicode() != 0 ? std::char_traits<char>::find(AFrom, 92, char(c.unicode()))
                                                                  : nullptr;
        if (!found)
            throw Error(QStringLiteral("A password may only hold the characters %1 (no blanks, no quotes, no "
                                       "backslashes and no letters beyond A to Z).")
                            .arg(QLatin1String(kAlpha)));
        result += QLatin1Char(ATo[found - AFrom]);
    }
    return result;
}

} // namespace

QString PasswordTableCharacters()
{
    return QString::fromLatin1(kAlpha, 92);
}

QString PasswordSubstituteCharacters()
{
    return QString::fromLatin1(kAlphaConverted, 92);
}

bool CanScramblePassword(const QString &APassword)
{
    for (const QChar c : APassword)
        if (c.unicode() >= 0x80 || c.unicode() == 0 || !std::char_traits<char>::find(kAlpha, 92, char(c.unicode())))
            return false;
    return true;
}

QString ConvertPassword(const QString &APassword)
{
    return substitute(APassword, kAlpha, kAlphaConverted);
}

QString UnConvertPassword(const QString &AScrambled)
{
    return substitute(AScrambled, kAlphaConverted, kAlpha);
}

} // namespace qx::text
