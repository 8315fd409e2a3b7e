#pragma once
// One state of the undo list: the document's elements as frozen copies, and
// where the caret and the selection stood. The copies sit in spans over
// arrays that neighbouring states share, so a state costs the elements the
// edits before it changed, not the whole document.
#include "richtext/model/REElement.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace qx::richtext {

class TUndoSnapshot {
public:
    using TFrozen = std::shared_ptr<const TREElement>;
    using TArray = std::shared_ptr<const std::vector<TFrozen>>;
    // The elements Array[From .. From + Count).
    struct TSpan {
        TArray Array;
        int From = 0;
        int Count = 0;
    };
    // A position of the state: the index of its element and the character,
    // or Element -1 when it pointed at no element of the document.
    struct TPosition {
        int Element = -1;
        int Char = 0;
    };

    int Count() const { return FCount; }
    const std::vector<TSpan> &Spans() const { return FSpans; }
    // Appends the elements [AFrom, AFrom + ACount) of another state's spans.
    void AppendSlice(const TUndoSnapshot &ASource, int AFrom, int ACount);
    void AppendArray(TArray AArray);
    // One array for the whole state, once its spans have grown many.
    void Flatten();

    // Holds the very same frozen elements as AOther, in the same spans.
    bool SameSpans(const TUndoSnapshot &AOther) const;

    // Calls AVisit(element) for each element in order until it answers false.
    template <class TVisit>
    void ForEach(TVisit AVisit) const
    {
        ForEachIn(0, FCount, AVisit);
    }
    // The same for the elements [AFrom, ATo) only.
    template <class TVisit>
    void ForEachIn(int AFrom, int ATo, TVisit AVisit) const
    {
        int at = 0; // the index of the span's first element
        for (const TSpan &span : FSpans) {
            if (at >= ATo)
                return;
            const int from = std::max(AFrom - at, 0);
            const int to = std::min(ATo - at, span.Count);
            for (int i = from; i < to; ++i)
                if (!AVisit(*(*span.Array)[size_t(span.From + i)]))
                    return;
            at += span.Count;
        }
    }
    // The elements [AFrom, ATo) from the last backwards.
    template <class TVisit>
    void ForEachBackwardsIn(int AFrom, int ATo, TVisit AVisit) const
    {
        int end = FCount; // the index after the span's last element
        for (auto span = FSpans.rbegin(); span != FSpans.rend(); ++span) {
            const int at = end - span->Count;
            if (end <= AFrom)
                return;
            const int to = std::min(ATo - at, span->Count);
            const int from = std::max(AFrom - at, 0);
            for (int i = to - 1; i >= from; --i)
                if (!AVisit(*(*span->Array)[size_t(span->From + i)]))
                    return;
            end = at;
        }
    }

    TPosition Caret;
    TPosition SelectionFrom;
    TPosition SelectionTo;

private:
    std::vector<TSpan> FSpans;
    int FCount = 0;
};

} // namespace qx::richtext
