#pragma once
// Reading RTF control words ("\" letters, an optional signed number and one
// optional blank) out of raw RTF bytes; shared by the reader's stages.
#include <QByteArrayView>
#include <algorithm>
#include <limits>
#include <string_view>

namespace qx::formats::rtf {

inline bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

inline int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

struct TWord {
    std::string_view Name;
    bool HasParam = false;
    int Param = 0;
    qsizetype End = 0; // just after the word and the blank that ends it
};

// The word whose letters start at APos (just after its backslash). Its number
// is clamped to 32 bits however many digits it has.
inline TWord readWord(QByteArrayView s, qsizetype APos)
{
    TWord word;
    qsizetype i = APos;
    while (i < s.size() && isLetter(s[i]))
        ++i;
    word.Name = std::string_view(s.data() + APos, size_t(i - APos));
    const bool negative = i + 1 < s.size() && s[i] == '-' && isDigit(s[i + 1]);
    qsizetype digits = negative ? i + 1 : i;
    if (digits < s.size() && isDigit(s[digits])) {
        constexpr long long limit = std::numeric_limits<int>::max();
        long long value = 0;
        for (; digits < s.size() && isDigit(s[digits]); ++digits)
            value = std::min(value * 10 + (s[digits] - '0'), limit + 1);
        word.HasParam = true;
        word.Param = negative ? int(-std::min(value, limit + 1)) : int(std::min(value, limit));
        i = digits;
    }
    if (i < s.size() && s[i] == ' ')
        ++i;
    word.End = i;
    return word;
}

// Calls AVisit(TWord) for every control word in s, in order; everything else
// (text, escapes, other symbols) is passed over.
template <class TVisit>
void forEachWord(QByteArrayView s, TVisit AVisit)
{
    qsizetype i = 0;
    while (i < s.size()) {
        if (s[i] == '\\' && i + 1 < s.size() && isLetter(s[i + 1])) {
            const TWord word = readWord(s, i + 1);
            AVisit(word);
            i = word.End;
        } else {
            i += s[i] == '\\' ? 2 : 1;
        }
    }
}

} // namespace qx::formats::rtf
