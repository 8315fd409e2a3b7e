/*
 * Helpers for line layout: splitting text into space-ended words, turning measured doubles into
 * bounded pixel counts, and adding pixel values without overflow.
 */
#include "richtext/engine/LayoutLine.h"

#include "platform/text/Rounding.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qx::richtext {

std::vector<TWordSpan> SplitLineWords(const QString &AText)
{
    std::vector<TWordSpan> words;
    int from = 0;
    const int length = int(AText.size());
    // Each word keeps its trailing space: "ab c" gives {0,3} and {3,1}.
    for (int i = 0; i < length; ++i)
        if (AText[i] == QLatin1Char(' ')) {
            words.push_back({from, i + 1 - from});
            from = i + 1;
        }
    // An empty text still gives one empty word {0,0}; a text ending in a space adds no empty word
    // after it.
    if (from < length || words.empty())
        words.push_back({from, length - from});
    return words;
}

int LayoutPixels(double AValue)
{
    if (std::isnan(AValue))
        return 0;
    const double bound = MaxLayoutLength;
    // NaN gives 0; other values are clamped to ±MaxLayoutLength before rounding.
    return text::roundToInt(std::clamp(AValue, -bound, bound));
}

int LayoutAdd(int A, int B)
{
    const qint64 sum = qint64(A) + B;
    // The sum is clamped to half the int range, so adding two such results cannot overflow.
    return int(std::clamp<qint64>(sum, std::numeric_limits<int>::min() / 2,
                                  std::numeric_limits<int>::max() / 2));
}

} // namespace qx::richtext
