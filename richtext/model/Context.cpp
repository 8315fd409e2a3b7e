/*
 * Keeps the element list in step with two side records: an address-to-index table for IndexOf, and
 * one changed stretch per watcher. Each edit changes FContent, counts markers through Entered or
 * Left, and informs the table through Shifted and Note, or through Touched for moves and swaps. It
 * also informs the watchers through NoteChange. The table is mutable so that const look-ups can
 * repair it; every answer is checked against FContent.
 */
#include "richtext/model/Context.h"

#include "richtext/model/BulletElement.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace qx::richtext {

namespace {

// AMask is the table size less one, and sizes are powers of two from 64 (IndexRest), so the low
// bits of the mixed address pick the slot.
size_t slotOf(const TREElement *AElement, size_t AMask)
{
    // Heap addresses differ in their middle bits; mixing spreads them.
    auto h = quint64(reinterpret_cast<std::uintptr_t>(AElement));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return size_t(h) & AMask;
}

} // namespace

// ---- what changed --------------------------------------------------------------------

void TChangedRange::Note(int AAt, int ARemoved, int AInserted)
{
    if (All)
        return;
    // The first change sets the stretch outright: 2 removed and 3 inserted at 5 give From 5, To 8,
    // Delta 1.
    if (!Any) {
        Any = true;
        From = AAt;
        To = AAt + AInserted;
        Delta = AInserted - ARemoved;
        return;
    }
    // Both stretches as they stood before this change, then what follows
    // them moved by it.
    From = std::min(From, AAt);
    // Continuing that example, 2 inserted at 10 give From 5, To max(8, 10) + 2 = 12 and Delta 3,
    // so the new [5, 12) stands where the old [5, 9) stood.
    To = std::max(To, AAt + ARemoved) + AInserted - ARemoved;
    Delta += AInserted - ARemoved;
}

// The watcher number is its place in FWatchers, and nothing here removes a watcher.
int TContext::Watch() const
{
    TChangedRange range;
    range.NoteAll();
    FWatchers.push_back(range);
    return int(FWatchers.size()) - 1;
}

TChangedRange TContext::TakeChanges(int AWatcher) const
{
    // std::exchange leaves an empty range behind, so the next take reports only later changes.
    TChangedRange range = std::exchange(FWatchers[size_t(AWatcher)], TChangedRange());
    if (FUntracked > 0)
        range.NoteAll();
    return range;
}

TChangedRange TContext::PendingChanges(int AWatcher) const
{
    TChangedRange range = FWatchers[size_t(AWatcher)];
    if (FUntracked > 0)
        range.NoteAll();
    return range;
}

void TContext::EndUntracked()
{
    // The test stops an unmatched End from going below zero. The final ChangedAll is needed
    // because, during untracked work, the stored ranges held only what was noted.
    if (FUntracked > 0 && --FUntracked == 0)
        ChangedAll();
}

void TContext::Changed(int AFrom, int ATo)
{
    // Changed(-3, 2) on five elements notes [0, 2). An empty or outside stretch neither counts nor
    // notes. Removed equals inserted, so Delta is unchanged.
    AFrom = std::max(AFrom, 0);
    ATo = std::min(ATo, Count());
    if (AFrom >= ATo)
        return;
    ++FChanges;
    NoteChange(AFrom, ATo - AFrom, ATo - AFrom);
}

void TContext::ChangedAll()
{
    ++FChanges;
    for (TChangedRange &range : FWatchers)
        range.NoteAll();
}

TContext::TContext(const QRect &ARect)
    : ClientRect(ARect), FCaret(std::make_unique<TCaret>()), FSelection(std::make_unique<TSelection>())
{
    FCaret->SetCharIndex(-1);
}

TContext::~TContext()
{
    Clear();
}

void TContext::Clear()
{
    // A caret or selection left pointing at a freed element could later
    // compare equal to a new element allocated at the same address.
    FCaret->Element = nullptr;
    FSelection->SetFromElement(nullptr);
    FSelection->SetToElement(nullptr);
    // The count is taken first so that watchers learn that all the old elements went. The stale
    // slots stay in the table, and the list disproves them.
    const int before = Count();
    FContent.clear();
    FMarkers = 0;
    Touched(0);
    NoteChange(0, before, 0);
}

void TContext::Entered(const TREElement *AElement)
{
    if (ElementIs<TBulletElement>(AElement))
        ++FMarkers;
}

void TContext::Left(const TREElement *AElement)
{
    if (ElementIs<TBulletElement>(AElement))
        --FMarkers;
}

bool TContext::Equal(const TContext &AContext) const
{
    if (AContext.Count() != Count())
        return false;
    for (int i = 0; i < Count(); ++i)
        if (!FContent[i]->Equal(AContext.FContent[i].get()))
            return false;
    return true;
}

TREElement *TContext::Items(int AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    return FContent[AIndex].get();
}

// ---- the index table ----------------------------------------------------------------

TContext::TSlot *TContext::Find(const TREElement *AElement) const
{
    // Linear probing ends at the first empty slot. Slots are never emptied one by one, and the
    // table stays at most half full (IndexRest, Note), so the loop always ends.
    if (FSlots.empty())
        return nullptr;
    const size_t mask = FSlots.size() - 1;
    for (size_t s = slotOf(AElement, mask);; s = (s + 1) & mask) {
        TSlot &slot = FSlots[s];
        if (slot.Element == AElement)
            return &slot;
        if (!slot.Element)
            return nullptr;
    }
}

void TContext::Remember(const TREElement *AElement, int AIndex) const
{
    // The same address reuses its slot, so a new element at a freed element's address takes over
    // that slot with its own index and the current stamp.
    size_t mask = FSlots.size() - 1;
    for (size_t s = slotOf(AElement, mask);; s = (s + 1) & mask) {
        TSlot &slot = FSlots[s];
        if (slot.Element == AElement) {
            slot.Index = AIndex;
            slot.Stamp = FShiftCount;
            return;
        }
        if (!slot.Element) {
            slot = {AElement, AIndex, FShiftCount};
            ++FSlotsUsed;
            return;
        }
    }
}

void TContext::ForgetIndexes() const
{
    FSlots.clear();
    FSlotsUsed = 0;
    FIndexed = 0;
    FShifts.clear();
}

void TContext::IndexRest() const
{
    const int count = Count();
    // Slots of elements that have left pile up; past twice the list the
    // table starts again, at most half full.
    if (FSlots.empty() || FSlotsUsed + (count - FIndexed) > int(FSlots.size() / 2)
        || FSlotsUsed > 2 * count + 64) {
        // The smallest power of two from 64 that is at least four times the count: 100 elements
        // give 512. A fresh table leaves no slot for the kept shifts to apply to.
        size_t size = 64;
        while (size < size_t(count) * 4)
            size *= 2;
        FSlots.assign(size, TSlot());
        FSlotsUsed = 0;
        FIndexed = 0;
        FShifts.clear();
    }
    for (int i = FIndexed; i < count; ++i)
        Remember(FContent[size_t(i)].get(), i);
    FIndexed = count;
}

void TContext::Shifted(int AIndex, int ACount)
{
    ++FChanges;
    // At the end of the list no element moves: nothing to note (a list
    // rebuilt by appending would otherwise look every index up anew each
    // time the kept shifts run out).
    if (AIndex + std::max(ACount, 0) >= Count()) {
        // The indexed prefix still moves with the change: it grows past inserted elements, which
        // Note then records, and it shrinks by removed ones but never below AIndex.
        if (AIndex <= FIndexed)
            FIndexed = std::max(AIndex, FIndexed + ACount);
        return;
    }
    // Stamps count shifts; long before they could wrap, the table starts again.
    if (FShiftCount >= 0xFFFF0000u) {
        ForgetIndexes();
        FShiftCount = 0;
    }
    if (int(FShifts.size()) >= MaxShifts) {
        // The slots waiting for the shifts let go are looked up anew: all
        // indexes are brought up again once every MaxShifts changes.
        FShifts.clear();
        FIndexed = 0;
    }
    // An element that went out was before any later element: those after it
    // move, an index at it belongs to an element that left.
    FShifts.push_back({ACount > 0 ? AIndex : AIndex - ACount, ACount});
    ++FShiftCount;
    if (AIndex <= FIndexed)
        FIndexed = std::max(AIndex, FIndexed + ACount);
}

int TContext::IndexOf(const TREElement *AElement) const
{
    if (!AElement)
        return -1;
    const int count = Count();
    if (TSlot *slot = Find(AElement)) {
        // Unsigned difference of stamps. A pending count above the number of kept shifts means the
        // shifts this slot needs were dropped.
        const quint32 pending = FShiftCount - slot->Stamp;
        if (pending <= quint32(FShifts.size())) {
            int index = slot->Index;
            // Applies only this slot's pending shifts, in the order they were noted. A verified
            // result is cached with the current stamp.
            for (size_t k = FShifts.size() - pending; k < FShifts.size(); ++k)
                if (index >= FShifts[k].From)
                    index += FShifts[k].Count;
            if (index >= 0 && index < count && FContent[size_t(index)].get() == AElement) {
                slot->Index = index;
                slot->Stamp = FShiftCount;
                return index;
            }
        }
    }
    // With the whole list indexed, a missing or disproved slot means the element is not here.
    if (FIndexed >= count)
        return -1;
    IndexRest();
    const TSlot *slot = Find(AElement);
    return slot && slot->Index >= 0 && slot->Index < count && FContent[size_t(slot->Index)].get() == AElement
               ? slot->Index
               : -1;
}

// ---- changes ------------------------------------------------------------------------

TREElement *TContext::Insert(int AIndex, std::unique_ptr<TREElement> AElement)
{
    TREElement *el = AElement.get();
    if (!el)
        return nullptr;
    AIndex = std::clamp(AIndex, 0, Count());
    FContent.insert(FContent.begin() + AIndex, std::move(AElement));
    Entered(el);
    // Shifted must run before Note. Note stamps the new slot after the shift, so the new element
    // is not moved by its own shift.
    Shifted(AIndex, 1);
    Note(AIndex, 1);
    NoteChange(AIndex, 0, 1);
    return el;
}

void TContext::InsertRange(int AIndex, std::vector<std::unique_ptr<TREElement>> &AElements)
{
    std::erase(AElements, nullptr);
    for (const auto &element : AElements)
        Entered(element.get());
    AIndex = std::clamp(AIndex, 0, Count());
    const int n = int(AElements.size());
    FContent.insert(FContent.begin() + AIndex, std::make_move_iterator(AElements.begin()),
                    std::make_move_iterator(AElements.end()));
    AElements.clear();
    if (n == 0)
        return;
    Shifted(AIndex, n);
    Note(AIndex, n);
    NoteChange(AIndex, 0, n);
}

void TContext::Note(int AIndex, int ACount)
{
    // The new elements are remembered directly only while the table stays under half full.
    if (!FSlots.empty() && FSlotsUsed + ACount < int(FSlots.size() / 2)) {
        for (int i = AIndex; i < AIndex + ACount; ++i)
            Remember(FContent[size_t(i)].get(), i);
    } else if (AIndex < FIndexed) {
        // The table is full (or not made yet): the next look-up that misses
        // brings it up from here.
        FIndexed = AIndex;
    }
}

TREElement *TContext::Append(std::unique_ptr<TREElement> AElement)
{
    return Insert(Count(), std::move(AElement));
}

std::unique_ptr<TREElement> TContext::Extract(int AIndex)
{
    if (AIndex < 0 || AIndex >= Count())
        return nullptr;
    // Erasing first lets Shifted's end-of-list test compare against the shortened count.
    std::unique_ptr<TREElement> el = std::move(FContent[AIndex]);
    FContent.erase(FContent.begin() + AIndex);
    Left(el.get());
    Shifted(AIndex, -1);
    NoteChange(AIndex, 1, 0);
    return el;
}

std::vector<std::unique_ptr<TREElement>> TContext::ExtractRange(int AIndex, int ACount)
{
    std::vector<std::unique_ptr<TREElement>> taken;
    AIndex = std::clamp(AIndex, 0, Count());
    ACount = std::clamp(ACount, 0, Count() - AIndex);
    if (ACount == 0)
        return taken;
    const auto first = FContent.begin() + AIndex;
    taken.assign(std::make_move_iterator(first), std::make_move_iterator(first + ACount));
    FContent.erase(first, first + ACount);
    for (const auto &element : taken)
        Left(element.get());
    Shifted(AIndex, -ACount);
    NoteChange(AIndex, ACount, 0);
    return taken;
}

void TContext::Move(int AFrom, int ATo)
{
    if (AFrom < 0 || AFrom >= Count())
        return;
    ATo = std::clamp(ATo, 0, Count() - 1);
    // Move(2, 5) rotates [2, 6) left by one: the element at 2 ends at 5, and the elements at 3 to
    // 5 each drop one place.
    if (AFrom < ATo)
        std::rotate(FContent.begin() + AFrom, FContent.begin() + AFrom + 1, FContent.begin() + ATo + 1);
    else if (AFrom > ATo)
        std::rotate(FContent.begin() + ATo, FContent.begin() + AFrom, FContent.begin() + AFrom + 1);
    // Indexes in the span move both ways, which a single shift cannot record, so the table is
    // re-indexed lazily from the span's start.
    Touched(std::min(AFrom, ATo));
    const int span = std::abs(AFrom - ATo) + 1;
    NoteChange(std::min(AFrom, ATo), span, span);
}

void TContext::SwapContent(TContext &AOther)
{
    const int mine = Count();
    const int theirs = AOther.Count();
    FContent.swap(AOther.FContent);
    std::swap(FMarkers, AOther.FMarkers);
    // Each table now describes the other list, so both are unindexed from 0, and each side's
    // watchers see their whole list replaced.
    Touched(0);
    AOther.Touched(0);
    NoteChange(0, mine, theirs);
    AOther.NoteChange(0, theirs, mine);
}

} // namespace qx::richtext
