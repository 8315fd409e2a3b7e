#pragma once
// A document content: the owned element list in reading order with a caret
// and a selection that point into it. The editor's live document is one; the
// merge backup is another.
//
// An element's place in the list is found in constant time: the content
// keeps a table from element addresses to indexes. An element put in or taken
// out shifts the indexes after it; the shift is noted once and applied to an
// index when it is next looked up, so an edit near the start renumbers
// nothing. Other changes (moves, compaction) leave the table to be brought up
// to date lazily from the first place they touched. Every answer is checked
// against the list and the table never follows an address, so a link to an
// element that has gone is answered -1 as before.
//
// What changed is also kept for those who keep something made from the
// document (the kept lines, the undo snapshot of the live document): each
// watcher collects the stretch of the list changed since it last looked.
// Elements put in, taken out or moved are noted here; a change of an
// element's fields in place is noted by whoever makes it (Changed).
#include "richtext/model/Caret.h"
#include "richtext/model/REElement.h"
#include "richtext/model/Selection.h"

#include <QRect>
#include <algorithm>
#include <memory>
#include <vector>

namespace qx::richtext {

// A stretch of a list that changed: the elements [From, To) of now stand
// where [From, To - Delta) stood. Those before From are the ones that were
// there, and each one from To on is the one that stood Delta places before
// (Delta < 0: after). With All set anything may have changed.
struct TChangedRange {
    bool Any = false;
    bool All = false;
    int From = 0;
    int To = 0;
    int Delta = 0;

    // ARemoved elements at AAt were replaced by AInserted others.
    void Note(int AAt, int ARemoved, int AInserted);
    void NoteAll()
    {
        Any = true;
        All = true;
    }
};

class TContext {
public:
    using TContent = std::vector<std::unique_ptr<TREElement>>;

    explicit TContext(const QRect &ARect = QRect());
    ~TContext();
    TContext(const TContext &) = delete;
    TContext &operator=(const TContext &) = delete;

    // Frees every element. The caret and selection keep their indexes but lose
    // their links to the freed elements.
    void Clear();
    // Same element count and, index by index, Equal elements (formatting and
    // class only, never text).
    bool Equal(const TContext &AContext) const;

    int Count() const { return int(FContent.size()); }
    bool IsEmpty() const { return FContent.empty(); }
    // nullptr outside 0..Count-1.
    TREElement *Items(int AIndex) const;
    // -1 when the element is not in this content.
    int IndexOf(const TREElement *AElement) const;
    const TContent &Content() const { return FContent; }

    // Inserts at AIndex, clipped to 0..Count; returns the element.
    TREElement *Insert(int AIndex, std::unique_ptr<TREElement> AElement);
    // Inserts all of AElements at AIndex, clipped to 0..Count, in one move
    // of the elements after them; AElements is left empty.
    void InsertRange(int AIndex, std::vector<std::unique_ptr<TREElement>> &AElements);
    TREElement *Append(std::unique_ptr<TREElement> AElement);
    // Takes the element at AIndex out of the list and hands it over. The
    // editor frees elements of its live document only through
    // TQxRichEditorBase::DestroyElement, which also clears every link to them.
    std::unique_ptr<TREElement> Extract(int AIndex);
    // Takes the ACount elements from AIndex on out of the list in one move
    // of the elements after them, and hands them over in their order.
    std::vector<std::unique_ptr<TREElement>> ExtractRange(int AIndex, int ACount);
    // Keeps the elements for which AKeep answers true, in order, in one pass,
    // and hands the others over in their order.
    template <class TKeep>
    std::vector<std::unique_ptr<TREElement>> ExtractUnless(TKeep AKeep);
    // Moves the element at AFrom so that it ends up at index ATo.
    void Move(int AFrom, int ATo);
    // Exchanges the element lists of two contents; each keeps its own caret
    // and selection.
    void SwapContent(TContext &AOther);

    TCaret *Caret() const { return FCaret.get(); }
    TSelection *Selection() const { return FSelection.get(); }
    // Counts the changes to the list (elements in, out or moved, or noted
    // as changed in place).
    quint64 Changes() const { return FChanges; }

    // The fields of the elements [AFrom, ATo) were changed in place. Every
    // writer of an element of a watched content notes it here: what is kept
    // from the document is brought up to it from these notes alone.
    void Changed(int AFrom, int ATo);
    // Anything may have changed: watchers compare all they keep.
    void ChangedAll();
    // Between these (they nest), writers need not note what they change in
    // place: watchers take everything as changed until the last one ends,
    // and once more after it. For compound changes made by code that does
    // not note its writes (readers).
    void BeginUntracked() { ++FUntracked; }
    void EndUntracked();
    // A new watcher; it has seen nothing yet (its first range is All).
    int Watch() const;
    // What changed since the watcher last took its range; it starts afresh.
    TChangedRange TakeChanges(int AWatcher) const;
    // The same, left in place.
    TChangedRange PendingChanges(int AWatcher) const;
    // List markers in the list: without any, no element is in a list item,
    // which the list queries know without walking the document.
    bool HasMarkers() const { return FMarkers > 0; }

    QRect ClientRect;

private:
    // From AIndex on, the index table no longer knows where elements are.
    void Touched(int AIndex)
    {
        ++FChanges;
        if (AIndex < FIndexed)
            FIndexed = AIndex;
    }
    // For every watcher: ARemoved elements at AIndex gave way to AInserted.
    void NoteChange(int AIndex, int ARemoved, int AInserted)
    {
        for (TChangedRange &range : FWatchers)
            range.Note(AIndex, ARemoved, AInserted);
    }
    // ACount elements came in at AIndex (less than 0: went out from there).
    void Shifted(int AIndex, int ACount);
    // Puts the ACount elements that came in at AIndex in the table.
    void Note(int AIndex, int ACount);
    void IndexRest() const;
    // The table knows nothing any more.
    void ForgetIndexes() const;
    void Remember(const TREElement *AElement, int AIndex) const;
    struct TSlot;
    TSlot *Find(const TREElement *AElement) const;
    // An element came into the list or left it.
    void Entered(const TREElement *AElement);
    void Left(const TREElement *AElement);

    TContent FContent;
    std::unique_ptr<TCaret> FCaret;
    std::unique_ptr<TSelection> FSelection;

    // Open addressing on the element's address; a slot of an element that
    // has left keeps its stale index, which the list itself disproves. A
    // slot's index was right when as many shifts had been noted as its stamp
    // says; the shifts noted since then are still to be applied to it.
    struct TSlot {
        const TREElement *Element = nullptr;
        int Index = -1;
        quint32 Stamp = 0;
    };
    struct TShift {
        int From = 0;
        int Count = 0;
    };
    mutable std::vector<TSlot> FSlots;
    mutable int FSlotsUsed = 0;
    // The elements before this index are in the table.
    mutable int FIndexed = 0;
    // The latest shifts, the last one numbered FShiftCount - 1; a slot whose
    // stamp is older than the oldest kept is looked up anew.
    static constexpr int MaxShifts = 32;
    mutable std::vector<TShift> FShifts;
    mutable quint32 FShiftCount = 0;
    quint64 FChanges = 0;
    int FMarkers = 0;
    mutable std::vector<TChangedRange> FWatchers;
    int FUntracked = 0;
};

template <class TKeep>
std::vector<std::unique_ptr<TREElement>> TContext::ExtractUnless(TKeep AKeep)
{
    std::vector<std::unique_ptr<TREElement>> taken;
    const int before = Count();
    int first = before; // the first element taken out
    size_t kept = 0;
    for (size_t i = 0; i < FContent.size(); ++i) {
        if (AKeep(FContent[i].get())) {
            if (kept != i) {
                Touched(int(kept));
                FContent[kept] = std::move(FContent[i]);
            }
            ++kept;
        } else {
            Touched(int(kept));
            Left(FContent[i].get());
            taken.push_back(std::move(FContent[i]));
            first = std::min(first, int(i));
        }
    }
    FContent.resize(kept);
    if (!taken.empty())
        NoteChange(first, before - first, int(kept) - first);
    return taken;
}

} // namespace qx::richtext
