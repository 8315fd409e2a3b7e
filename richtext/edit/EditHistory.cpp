#include "richtext/edit/EditHistory.h"

#include "richtext/engine/ContentCore.h"
#include "richtext/engine/RichEditorBase.h"
#include "richtext/engine/WorkProgress.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TextElement.h"

#include <algorithm>
#include <utility>

namespace qx::richtext {

namespace {

template <class T>
bool bothAre(const TREElement &A, const TREElement &B, const T *&AOut, const T *&BOut)
{
    AOut = ElementAs<T>(&A);
    BOut = ElementAs<T>(&B);
    return AOut && BOut;
}

// Everything an element stores or shows. TREElement::Equal is the run-joining
// comparison: it ignores text, and indents and marker types outside runs, all
// of which an undo step has to tell apart. Positions written by layout and
// painting do not count.
bool sameElement(const TREElement &A, const TREElement &B)
{
    if (A.CN() != B.CN() || A.Text != B.Text || A.Alignment != B.Alignment
        || A.Indent != B.Indent || A.BulletIndent != B.BulletIndent || A.Tag != B.Tag
        || A.URL != B.URL || A.Color != B.Color || A.TextColor != B.TextColor || !(A.Font == B.Font)
        || A.Baseline != B.Baseline || A.TagText != B.TagText || A.MergeRef != B.MergeRef
        || A.Highlight != B.Highlight || A.Comment != B.Comment || A.Hint != B.Hint
        || A.FontCharset != B.FontCharset)
        return false;
    const TTextElement *ta = nullptr, *tb = nullptr;
    if (bothAre(A, B, ta, tb))
        return ta->StyleTag == tb->StyleTag && ta->Error == tb->Error && ta->Line == tb->Line;
    const TBulletElement *ba = nullptr, *bb = nullptr;
    if (bothAre(A, B, ba, bb))
        return ba->Type == bb->Type && ba->BulletFont == bb->BulletFont && ba->Bullet == bb->Bullet
               && ba->BulletFormat == bb->BulletFormat && ba->Index == bb->Index
               && ba->Spacing == bb->Spacing;
    const TBulletStart *sa = nullptr, *sb = nullptr;
    if (bothAre(A, B, sa, sb))
        return sa->StartIndent == sb->StartIndent;
    const TPictureElement *pa = nullptr, *pb = nullptr;
    if (bothAre(A, B, pa, pb))
        // Copies share the bitmap's data, so the pixels are compared only
        // when the pictures really are different objects.
        return pa->PictureWidth() == pb->PictureWidth()
               && pa->PictureHeight() == pb->PictureHeight() && pa->Picture() == pb->Picture();
    const TNamedPictureElement *na = nullptr, *nb = nullptr;
    if (bothAre(A, B, na, nb))
        return na->Name == nb->Name && na->Width == nb->Width && na->Height == nb->Height;
    const TGraphicElement *ga = nullptr, *gb = nullptr;
    if (bothAre(A, B, ga, gb))
        return ga->ID == gb->ID && ga->Width == gb->Width && ga->Height == gb->Height;
    const TLineElement *la = nullptr, *lb = nullptr;
    if (bothAre(A, B, la, lb))
        return la->Width == lb->Width && la->Style == lb->Style;
    return true;
}

// Alike and interchangeable: a snapshot may keep the frozen copy of an
// element for a later state only when everything it gives back on a restore
// is the same, a list marker's measured width included.
bool sameFrozen(const TREElement &ALive, const TREElement &AFrozen)
{
    if (!sameElement(ALive, AFrozen))
        return false;
    const auto *live = ElementAs<TBulletElement>(&ALive);
    return !live || live->Width == static_cast<const TBulletElement &>(AFrozen).Width;
}

// A copy of an element as the snapshots keep it, and as a restore makes the
// live element again.
std::unique_ptr<TREElement> copyElement(const TREElement &ASource)
{
    std::unique_ptr<TREElement> copy = ASource.Clone();
    copy->Assign(&ASource);
    // A marker's width is measured rather than copied; the copy keeps it so
    // that a restored list lays out as it was without measuring again.
    if (auto *marker = ElementAs<TBulletElement>(copy.get()))
        marker->Width = static_cast<const TBulletElement &>(ASource).Width;
    return copy;
}

// More spans than this and a snapshot is made one array again: a lookup
// stays short, and the arrays older states keep alive stay few.
constexpr size_t MaxSnapshotSpans = 64;

// A changed stretch this long is frozen as soon as the editor settles.
constexpr int SettleAfter = 256;

#ifndef NDEBUG
constexpr int CheckedUpTo = 4096;
#endif

// Alike as undo compares states: the same elements in the same order, their
// frozen copies compared only where they are not the very same copy.
bool alike(const TUndoSnapshot &A, const TUndoSnapshot &B, int AFrom, int ATo)
{
    std::vector<const TREElement *> ours;
    ours.reserve(size_t(std::max(0, ATo - AFrom)));
    A.ForEachIn(AFrom, ATo, [&](const TREElement &AFrozen) {
        ours.push_back(&AFrozen);
        return true;
    });
    size_t i = 0;
    bool same = true;
    B.ForEachIn(AFrom, ATo, [&](const TREElement &AFrozen) {
        same = i < ours.size() && (ours[i] == &AFrozen || sameElement(*ours[i], AFrozen));
        ++i;
        return same;
    });
    return same && i == ours.size();
}

} // namespace

TEditHistory::TEditHistory(TQxRichEditorBase &AEditor, TContentCore &ACore)
    : FEditor(AEditor), FCore(ACore), FWatcher(ACore.Context().Watch())
{
    FLiveVsCurrent.NoteAll();
}

TEditHistory::~TEditHistory() = default;

void TEditHistory::CopyContent(const TContext &ASource, TContext &ATarget, const TCaret &ACaret,
                               const TSelection &ASelection)
{
    TCaret &caret = *ATarget.Caret();
    TSelection &selection = *ATarget.Selection();
    caret.Element = nullptr;
    selection.SetFromElement(nullptr);
    selection.SetToElement(nullptr);
    for (const auto &source : ASource.Content()) {
        TREElement *y = ATarget.Append(copyElement(*source));
        if (source.get() == ACaret.Element) {
            caret.Element = y;
            caret.SetCharIndex(ACaret.CharIndex());
        }
        if (source.get() == ASelection.FromElement()) {
            selection.SetFromElement(y);
            selection.SetFromChar(ASelection.FromChar());
        }
        if (source.get() == ASelection.ToElement()) {
            selection.SetToElement(y);
            selection.SetToChar(ASelection.ToChar());
        }
    }
}

void TEditHistory::Patch(int AFrom, int ATo, int AOldTo) const
{
    const TContext &live = FCore.Context();
    const TUndoSnapshot &base = *FLive;
    // The elements alike at both ends of the stretch stay the frozen ones;
    // only those in between, where the edits were, are copied.
    int prefix = AFrom;
    base.ForEachIn(AFrom, AOldTo, [&](const TREElement &AFrozen) {
        if (prefix >= ATo || !sameFrozen(*live.Items(prefix), AFrozen))
            return false;
        ++prefix;
        return true;
    });
    int suffix = 0;
    base.ForEachBackwardsIn(prefix, AOldTo, [&](const TREElement &AFrozen) {
        const int at = ATo - 1 - suffix;
        if (at < prefix || !sameFrozen(*live.Items(at), AFrozen))
            return false;
        ++suffix;
        return true;
    });
    const int copyTo = ATo - suffix;
    const int oldTo = AOldTo - suffix;
    if (copyTo == prefix && oldTo == prefix)
        return;
    auto patched = std::make_shared<TUndoSnapshot>();
    patched->AppendSlice(base, 0, prefix);
    auto array = std::make_shared<std::vector<TUndoSnapshot::TFrozen>>();
    array->reserve(size_t(copyTo - prefix));
    for (int i = prefix; i < copyTo; ++i) {
        array->push_back(copyElement(*live.Items(i)));
        ReportEvery(i - prefix + 1, copyTo - prefix);
    }
    patched->AppendArray(std::move(array));
    patched->AppendSlice(base, oldTo, base.Count() - oldTo);
    if (patched->Spans().size() > MaxSnapshotSpans)
        patched->Flatten();
    FLive = std::move(patched);
    FLiveVsCurrent.Note(prefix, oldTo - prefix, copyTo - prefix);
}

void TEditHistory::Sync() const
{
    const TContext &live = FCore.Context();
    TChangedRange changes = live.TakeChanges(FWatcher);
    if (!FLive) {
        // Made first from the current snapshot, compared whole.
        const bool current = FUndoRedoIndex >= 0 && FUndoRedoIndex < int(FUndoRedo.size());
        FLive = current ? FUndoRedo[size_t(FUndoRedoIndex)] : std::make_shared<const TUndoSnapshot>();
        FLiveVsCurrent = TChangedRange();
        if (!current)
            FLiveVsCurrent.NoteAll();
        changes.NoteAll();
    }
    if (!changes.Any)
        return;
    const int n = live.Count();
    const int m = FLive->Count();
    const int from = changes.All ? 0 : changes.From;
    const int to = changes.All ? n : changes.To;
    const int oldTo = changes.All ? m : changes.To - changes.Delta;
    if (from < 0 || to < from || to > n || oldTo < from || oldTo > m)
        // Out of step with the list: compared whole.
        Patch(0, n, m);
    else
        Patch(from, to, oldTo);
#ifndef NDEBUG
    // The frozen document must be the live one: an element that differs was
    // changed by a writer that did not report it. Debug builds only, and
    // documents small enough for the compare to cost little.
    if (n <= CheckedUpTo) {
        int i = 0;
        FLive->ForEach([&](const TREElement &AFrozen) {
            if (i >= n || !sameFrozen(*live.Items(i), AFrozen))
                qFatal("The undo state of element %d was not brought up to a change of the document: "
                       "an element was changed in place without being reported",
                       i);
            ++i;
            return true;
        });
        if (i != n)
            qFatal("The undo state holds %d elements, the document %d", i, n);
    }
#endif
}

void TEditHistory::Settle()
{
    if (FGroupDepth > 0)
        return;
    // Large both ways: many elements to copy, or many frozen ones to let go
    // (a document cleared).
    const TChangedRange pending = FCore.Context().PendingChanges(FWatcher);
    if (pending.All
        || (pending.Any && std::max(pending.To, pending.To - pending.Delta) - pending.From >= SettleAfter))
        Sync();
}

bool TEditHistory::LiveAlikeCurrent() const
{
    const TUndoSnapshot &current = *FUndoRedo[size_t(FUndoRedoIndex)];
    if (FLive->Count() != current.Count())
        return false;
    if (!FLiveVsCurrent.Any)
        return true;
    if (FLiveVsCurrent.All)
        return alike(*FLive, current, 0, current.Count());
    return FLiveVsCurrent.Delta == 0
           && alike(*FLive, current, std::max(FLiveVsCurrent.From, 0), std::min(FLiveVsCurrent.To, current.Count()));
}

void TEditHistory::Push()
{
    if (FGroupDepth > 0)
        return;
    // A change after some undos drops the states it leaves behind.
    FUndoRedo.resize(size_t(std::max(FUndoRedoIndex + 1, 0)));
    Sync();
    // A push with nothing changed since the last one replaces it, so that no
    // two neighbouring snapshots are alike and every step of Undo shows.
    const bool same = !FUndoRedo.empty() && LiveAlikeCurrent();
    auto snapshot = std::make_shared<TUndoSnapshot>(*FLive);
    const TContext &live = FCore.Context();
    auto position = [&](const TREElement *AElement, int AChar) {
        TUndoSnapshot::TPosition p;
        p.Element = live.IndexOf(AElement);
        if (p.Element >= 0)
            p.Char = AChar;
        return p;
    };
    const TSelection &selection = FCore.Selection();
    snapshot->Caret = position(FCore.Caret().Element, FCore.Caret().CharIndex());
    snapshot->SelectionFrom = position(selection.FromElement(), selection.FromChar());
    snapshot->SelectionTo = position(selection.ToElement(), selection.ToChar());
    if (same)
        FUndoRedo.back() = snapshot;
    else
        FUndoRedo.push_back(snapshot);
    FUndoRedoIndex = int(FUndoRedo.size()) - 1;
    FLive = std::move(snapshot);
    FLiveVsCurrent = TChangedRange();
}

bool TEditHistory::LiveMatchesSnapshot(int AIndex) const
{
    if (AIndex < 0 || AIndex >= int(FUndoRedo.size()))
        return false;
    Sync();
    if (AIndex == FUndoRedoIndex)
        return LiveAlikeCurrent();
    const TUndoSnapshot &snapshot = *FUndoRedo[size_t(AIndex)];
    return snapshot.Count() == FLive->Count() && alike(*FLive, snapshot, 0, snapshot.Count());
}

int TEditHistory::UndoTarget() const
{
    if (FUndoRedoIndex < 0 || FUndoRedoIndex >= int(FUndoRedo.size()))
        return -1;
    if (!LiveMatchesSnapshot(FUndoRedoIndex))
        return FUndoRedoIndex;
    for (int i = FUndoRedoIndex - 1; i >= 0; --i)
        if (!LiveMatchesSnapshot(i))
            return i;
    return -1;
}

int TEditHistory::RedoTarget() const
{
    // After an edit that pushed nothing, the states above are no longer what
    // follows the document: Redo would throw the edit away.
    if (!LiveMatchesSnapshot(FUndoRedoIndex))
        return -1;
    for (int i = FUndoRedoIndex + 1; i < int(FUndoRedo.size()); ++i)
        if (!LiveMatchesSnapshot(i))
            return i;
    return -1;
}

bool TEditHistory::CanUndo() const
{
    return UndoTarget() >= 0;
}

bool TEditHistory::CanRedo() const
{
    return RedoTarget() >= 0;
}

void TEditHistory::Undo()
{
    const int target = UndoTarget();
    if (target < 0)
        return;
    if (target == FUndoRedoIndex)
        // The live state is newer than every snapshot: keep it for Redo.
        FEditor.PushUndo();
    FUndoRedoIndex = target;
    // Where the live document differs from the snapshot now current is not
    // known.
    FLiveVsCurrent.NoteAll();
    Restore();
}

void TEditHistory::Redo()
{
    const int target = RedoTarget();
    if (target < 0)
        return;
    FUndoRedoIndex = target;
    FLiveVsCurrent.NoteAll();
    Restore();
}

void TEditHistory::Restore(bool AOnlyWhereChanged)
{
    TCaret &caret = FCore.Caret();
    if (FUndoRedo.empty()) {
        FEditor.Clear();
        FCore.PlaceCaret(nullptr, 0);
        FCore.EnsureCaret();
        return;
    }
    const int index = std::clamp(FUndoRedoIndex, 0, int(FUndoRedo.size()) - 1);
    const std::shared_ptr<const TUndoSnapshot> &kept = FUndoRedo[size_t(index)];
    const TUndoSnapshot &snapshot = *kept;
    TContext &live = FCore.Context();
    if (!AOnlyWhereChanged || !RestoreStretch(index)) {
        // Freed through the one routine that clears every link to them, so no
        // caret, selection or cached element outlives the old document.
        FCore.DestroyAll();
        std::vector<std::unique_ptr<TREElement>> elements;
        elements.reserve(size_t(snapshot.Count()));
        snapshot.ForEach([&](const TREElement &AFrozen) {
            elements.push_back(copyElement(AFrozen));
            ReportEvery(qint64(elements.size()), snapshot.Count());
            return true;
        });
        live.InsertRange(0, elements);
    }
    // The live document is the snapshot again.
    live.TakeChanges(FWatcher);
    FLive = kept;
    FLiveVsCurrent = TChangedRange();
    if (index != FUndoRedoIndex)
        FLiveVsCurrent.NoteAll();
    // The live content's own caret and selection take the positions the
    // snapshot names, as a copy of the snapshot's content would.
    TCaret &liveCaret = *live.Caret();
    TSelection &liveSelection = *live.Selection();
    liveCaret.Element = nullptr;
    liveSelection.SetFromElement(nullptr);
    liveSelection.SetToElement(nullptr);
    if (TREElement *e = live.Items(snapshot.Caret.Element)) {
        liveCaret.Element = e;
        liveCaret.SetCharIndex(snapshot.Caret.Char);
    }
    if (TREElement *e = live.Items(snapshot.SelectionFrom.Element)) {
        liveSelection.SetFromElement(e);
        liveSelection.SetFromChar(snapshot.SelectionFrom.Char);
    }
    if (TREElement *e = live.Items(snapshot.SelectionTo.Element)) {
        liveSelection.SetToElement(e);
        liveSelection.SetToChar(snapshot.SelectionTo.Char);
    }
    const TSelection &restored = liveSelection;
    TSelection &selection = FCore.Selection();
    selection.SetFromElement(restored.FromElement());
    selection.SetFromChar(restored.FromChar());
    selection.SetToElement(restored.ToElement());
    selection.SetToChar(restored.ToChar());
    FCore.PlaceCaret(liveCaret.Element, liveCaret.CharIndex());
    if (!caret.Element)
        FCore.EnsureCaret();
    FEditor.UpdateScrollRange();
    FEditor.RefreshContent();
}

bool TEditHistory::RestoreStretch(int AIndex)
{
    if (AIndex != FUndoRedoIndex)
        return false;
    Sync();
    if (!FLive || FLiveVsCurrent.All)
        return false;
    if (!FLiveVsCurrent.Any)
        return true;
    // The live document's [From, To) stand where the snapshot holds
    // [From, To - Delta); everything around them is alike.
    const TUndoSnapshot &snapshot = *FUndoRedo[size_t(AIndex)];
    TContext &live = FCore.Context();
    const int from = FLiveVsCurrent.From;
    const int to = FLiveVsCurrent.To;
    const int oldTo = to - FLiveVsCurrent.Delta;
    if (from < 0 || to < from || to > live.Count() || oldTo < from || oldTo > snapshot.Count()
        || live.Count() - to != snapshot.Count() - oldTo)
        return false;
    FCore.DestroyRange(from, to - from);
    std::vector<std::unique_ptr<TREElement>> elements;
    elements.reserve(size_t(oldTo - from));
    snapshot.ForEachIn(from, oldTo, [&](const TREElement &AFrozen) {
        elements.push_back(copyElement(AFrozen));
        return true;
    });
    live.InsertRange(from, elements);
    return true;
}

void TEditHistory::Reset()
{
    FUndoRedo.clear();
    FUndoRedoIndex = -1;
    FDoUndo = true;
    FLiveVsCurrent = TChangedRange();
    FLiveVsCurrent.NoteAll();
}

std::pair<TEditHistory::TSnapshots, qint32> TEditHistory::Take()
{
    Sync();
    // The work done aside pushes its own snapshots, also inside a group.
    FTaken.push_back({std::exchange(FGroupDepth, 0), FLiveVsCurrent, FLive});
    std::pair<TSnapshots, qint32> taken{std::exchange(FUndoRedo, {}), std::exchange(FUndoRedoIndex, -1)};
    FLiveVsCurrent = TChangedRange();
    FLiveVsCurrent.NoteAll();
    return taken;
}

void TEditHistory::Give(std::pair<TSnapshots, qint32> AHistory)
{
    FUndoRedo = std::move(AHistory.first);
    FUndoRedoIndex = AHistory.second;
    FLiveVsCurrent = TChangedRange();
    FLiveVsCurrent.NoteAll();
    if (FTaken.empty())
        return;
    TTaken taken = std::move(FTaken.back());
    FTaken.pop_back();
    FGroupDepth = taken.GroupDepth;
    // The live document is what it was when the history was taken (the
    // very same frozen elements): it differs from the current snapshot as
    // it did then.
    Sync();
    if (taken.Live && FLive->SameSpans(*taken.Live))
        FLiveVsCurrent = taken.LiveVsCurrent;
}

} // namespace qx::richtext
