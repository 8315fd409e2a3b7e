#pragma once
// The edit history: the undo snapshots and the one the live document was
// last equal to, whether the next typing opens a new typing run, the
// modified mark and the count of changes (ModifyIndex).
//
// Undo works by whole-document snapshots, oldest first. The current index is
// the snapshot the live document was last equal to: the state before the
// change now being made, or the state the last Undo or Redo restored. A
// change only pushes the state before it, so Undo saves the live state first
// whenever it differs from that snapshot; otherwise Redo could not come back
// to it.
//
// A snapshot shares with the one it follows every element that is alike in
// both (TUndoSnapshot), so the list grows with the edits, not with the
// document. The history keeps the live document frozen as well, brought up
// to it from the stretch of elements the document says changed since: a
// push costs the elements the edits before it touched, not the document. A
// change too large to leave to the next push (a read, a load) is frozen when
// the document is next painted (Settle), so the first key after opening a
// file pays for no copy of it.
#include "richtext/edit/UndoSnapshot.h"
#include "richtext/model/Context.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace qx::richtext {

class TQxRichEditorBase;
class TContentCore;

class TEditHistory {
public:
    using TSnapshots = std::vector<std::shared_ptr<const TUndoSnapshot>>;

    TEditHistory(TQxRichEditorBase &AEditor, TContentCore &ACore);
    ~TEditHistory();

    // ---- snapshots ---------------------------------------------------------------
    // Saves the live document as the newest snapshot (PushUndo's work);
    // nothing while a group is open.
    void Push();
    // A group makes a compound change one undo step: the snapshot before it
    // is pushed by whoever opens the group, and the pushes of the edits it is
    // made of are dropped until the outermost group ends. Each push would
    // otherwise compare the whole document with the one before it.
    void BeginGroup() { ++FGroupDepth; }
    void EndGroup() { FGroupDepth = std::max(0, FGroupDepth - 1); }
    bool InGroup() const { return FGroupDepth > 0; }
    // The document is about to be shown: a large stretch of changed
    // elements is frozen now rather than by the next push.
    void Settle();
    void Undo();
    void Redo();
    // Replaces the live document with the current snapshot. With
    // AOnlyWhereChanged, only the elements the document reports changed
    // since that snapshot are replaced, when that is known: for a change
    // made by the engine's own code, which reports every write (a copy
    // that split two runs puts back two runs, not the document).
    void Restore(bool AOnlyWhereChanged = false);
    bool CanUndo() const;
    bool CanRedo() const;
    // No snapshots; the next typing starts a run.
    void Reset();
    qint32 Index() const { return FUndoRedoIndex; }
    int Count() const { return int(FUndoRedo.size()); }
    // Takes the snapshots and the index out, leaving the history empty, and
    // puts them back: for work that snapshots aside from the user's list.
    std::pair<TSnapshots, qint32> Take();
    void Give(std::pair<TSnapshots, qint32> AHistory);

    // Copies the elements of ASource to the end of ATarget; ATarget's caret
    // and selection land on the copies of the elements that ACaret and
    // ASelection point at (none when they point at none of them).
    static void CopyContent(const TContext &ASource, TContext &ATarget, const TCaret &ACaret,
                            const TSelection &ASelection);

    // ---- typing runs, the modified mark and the change count ----------------------
    // True while the next typing opens a new run with a snapshot of its own.
    bool DoUndo() const { return FDoUndo; }
    void SetDoUndo(bool AValue) { FDoUndo = AValue; }
    bool Modified() const { return FModified; }
    void SetModified(bool AValue) { FModified = AValue; }
    qint32 ModifyIndex() const { return FModifyIndex; }
    void CountChange() { ++FModifyIndex; }

private:
    int UndoTarget() const;
    int RedoTarget() const;
    bool LiveMatchesSnapshot(int AIndex) const;
    // FLive (brought up) is alike to the current snapshot.
    bool LiveAlikeCurrent() const;
    // Brings FLive up to the live document.
    void Sync() const;
    // Makes the live document the snapshot at AIndex again by replacing only
    // where it differs from it, when that is known (AIndex is the current
    // snapshot). False when it is not known, and nothing changed.
    bool RestoreStretch(int AIndex);
    // FLive with the elements [AFrom, ATo) of the live document in place of
    // its [AFrom, AOldTo): those alike at both ends of the stretch stay
    // shared, the others are copied.
    void Patch(int AFrom, int ATo, int AOldTo) const;

    TQxRichEditorBase &FEditor;
    TContentCore &FCore;
    TSnapshots FUndoRedo;
    qint32 FUndoRedoIndex = -1;
    bool FDoUndo = true;
    bool FModified = false;
    qint32 FModifyIndex = 0;
    int FGroupDepth = 0;
    struct TTaken {
        int GroupDepth = 0;
        TChangedRange LiveVsCurrent;
        std::shared_ptr<const TUndoSnapshot> Live;
    };
    std::vector<TTaken> FTaken;
    // The live document's changes since FLive was brought up to it.
    int FWatcher = -1;
    // The live document frozen (its positions are not kept here); null until
    // first made.
    mutable std::shared_ptr<const TUndoSnapshot> FLive;
    // Where FLive differs from the current snapshot (FUndoRedo at the
    // index); All when there is none or it is not known.
    mutable TChangedRange FLiveVsCurrent;
};

} // namespace qx::richtext
