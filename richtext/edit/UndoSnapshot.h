#pragma once
// One state of the undo list: the document's elements as frozen copies, and
// where the caret and the selection stood. The copies sit in spans over
// arrays that neighbouring states share, so a state costs the elements the
// edits before it changed, not the whole document.
#include "richtext/model/REElement.h"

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

    // Calls AVisit(element) for each element in order until it answers false.
    template <class TVisit>
    void ForEach(TVisit AVisit) const
    {
        for (const TSpan &span : FSpans)
            for (int i = span.From; i < span.From + span.Count; ++i)
                if (!AVisit(*(*span.Array)[size_t(i)]))
                    return;
    }
    // The same from the last element backwards.
    template <class TVisit>
    void ForEachBackwards(TVisit AVisit) const
    {
        for (auto span = FSpans.rbegin(); span != FSpans.rend(); ++span)
            for (int i = span->From + span->Count - 1; i >= span->From; --i)
                if (!AVisit(*(*span->Array)[size_t(i)]))
                    return;
    }

    TPosition Caret;
    TPosition SelectionFrom;
    TPosition SelectionTo;

private:
    std::vector<TSpan> FSpans;
    int FCount = 0;
};

} // namespace qx::richtext
