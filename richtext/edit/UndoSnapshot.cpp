/*
 * Builds undo states out of spans over shared frozen-element arrays. AppendSlice copies part of
 * another state's spans, AppendArray adds a whole array, and Flatten copies every span into one
 * new array. SameSpans compares which arrays the spans use and where, not the element contents.
 */
#include "richtext/edit/UndoSnapshot.h"

#include <algorithm>

namespace qx::richtext {

void TUndoSnapshot::AppendSlice(const TUndoSnapshot &ASource, int AFrom, int ACount)
{
    // For example, with source spans of 3 and 4 elements, AFrom 5 and ACount 2: the first span is
    // skipped, leaving skip 2, and 2 elements are taken from the second span starting at its From
    // + 2.
    int skip = AFrom;
    int left = ACount;
    for (const TSpan &span : ASource.FSpans) {
        if (left <= 0)
            break;
        if (skip >= span.Count) {
            skip -= span.Count;
            continue;
        }
        const int take = std::min(span.Count - skip, left);
        // A slice that continues the span before it on the same array joins it.
        if (!FSpans.empty() && FSpans.back().Array == span.Array
            && FSpans.back().From + FSpans.back().Count == span.From + skip)
            FSpans.back().Count += take;
        else
            FSpans.push_back({span.Array, span.From + skip, take});
        FCount += take;
        left -= take;
        skip = 0;
    }
}

void TUndoSnapshot::AppendArray(TArray AArray)
{
    // A null or empty array adds no span.
    if (!AArray || AArray->empty())
        return;
    const int count = int(AArray->size());
    FSpans.push_back({std::move(AArray), 0, count});
    FCount += count;
}

bool TUndoSnapshot::SameSpans(const TUndoSnapshot &AOther) const
{
    if (FCount != AOther.FCount || FSpans.size() != AOther.FSpans.size())
        return false;
    // Arrays are compared by pointer, so two arrays with equal contents still count as different.
    for (size_t s = 0; s < FSpans.size(); ++s)
        if (FSpans[s].Array != AOther.FSpans[s].Array || FSpans[s].From != AOther.FSpans[s].From
            || FSpans[s].Count != AOther.FSpans[s].Count)
            return false;
    return true;
}

void TUndoSnapshot::Flatten()
{
    if (FSpans.size() <= 1)
        return;
    auto all = std::make_shared<std::vector<TFrozen>>();
    all->reserve(size_t(FCount));
    for (const TSpan &span : FSpans)
        all->insert(all->end(), span.Array->begin() + span.From,
                    span.Array->begin() + span.From + span.Count);
    FSpans.clear();
    FSpans.push_back({std::move(all), 0, FCount});
}

} // namespace qx::richtext
