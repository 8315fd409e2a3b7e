#include "richtext/edit/EditHistory.h"

#include "richtext/engine/ContentCore.h"
#include "richtext/engine/RichEditorBase.h"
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

} // namespace

TEditHistory::TEditHistory(TQxRichEditorBase &AEditor, TContentCore &ACore)
    : FEditor(AEditor), FCore(ACore)
{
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

std::unique_ptr<TUndoSnapshot> TEditHistory::Freeze(const TUndoSnapshot *APrevious, bool &ASameContent) const
{
    const TContext &live = FCore.Context();
    const int n = live.Count();
    auto snapshot = std::make_unique<TUndoSnapshot>();
    auto freeze = [&](int AFrom, int ATo) {
        auto array = std::make_shared<std::vector<TUndoSnapshot::TFrozen>>();
        array->reserve(size_t(std::max(0, ATo - AFrom)));
        for (int i = AFrom; i < ATo; ++i)
            array->push_back(copyElement(*live.Items(i)));
        snapshot->AppendArray(std::move(array));
    };
    ASameContent = false;
    if (!APrevious) {
        freeze(0, n);
    } else {
        // The elements alike at both ends are the previous snapshot's; only
        // those in between, where the edits were, are copied.
        const int m = APrevious->Count();
        const int common = std::min(n, m);
        int prefix = 0;
        APrevious->ForEach([&](const TREElement &AFrozen) {
            if (prefix >= common || !sameFrozen(*live.Items(prefix), AFrozen))
                return false;
            ++prefix;
            return true;
        });
        int suffix = 0;
        APrevious->ForEachBackwards([&](const TREElement &AFrozen) {
            if (prefix + suffix >= common || !sameFrozen(*live.Items(n - 1 - suffix), AFrozen))
                return false;
            ++suffix;
            return true;
        });
        if (n == m) {
            // Alike as undo compares states (a marker's width aside): a push
            // with nothing changed replaces the snapshot before it.
            bool same = true;
            if (prefix + suffix < n) {
                int i = 0;
                APrevious->ForEach([&](const TREElement &AFrozen) {
                    if (i >= prefix && !sameElement(*live.Items(i), AFrozen))
                        same = false;
                    ++i;
                    return same && i < n - suffix;
                });
            }
            ASameContent = same;
        }
        snapshot->AppendSlice(*APrevious, 0, prefix);
        freeze(prefix, n - suffix);
        snapshot->AppendSlice(*APrevious, m - suffix, suffix);
        if (snapshot->Spans().size() > MaxSnapshotSpans)
            snapshot->Flatten();
    }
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
    return snapshot;
}

void TEditHistory::Push()
{
    if (FGroupDepth > 0)
        return;
    // A change after some undos drops the states it leaves behind.
    FUndoRedo.resize(size_t(std::max(FUndoRedoIndex + 1, 0)));
    bool same = false;
    std::unique_ptr<TUndoSnapshot> snapshot = Freeze(FUndoRedo.empty() ? nullptr : FUndoRedo.back().get(), same);
    // A push with nothing changed since the last one replaces it, so that no
    // two neighbouring snapshots are alike and every step of Undo shows.
    if (same)
        FUndoRedo.back() = std::move(snapshot);
    else
        FUndoRedo.push_back(std::move(snapshot));
    FUndoRedoIndex = int(FUndoRedo.size()) - 1;
}

bool TEditHistory::LiveMatchesSnapshot(int AIndex) const
{
    if (AIndex < 0 || AIndex >= int(FUndoRedo.size()))
        return false;
    const TUndoSnapshot &snapshot = *FUndoRedo[size_t(AIndex)];
    const TContext &live = FCore.Context();
    if (snapshot.Count() != live.Count())
        return false;
    bool same = true;
    int i = 0;
    snapshot.ForEach([&](const TREElement &AFrozen) {
        same = sameElement(AFrozen, *live.Items(i++));
        return same;
    });
    return same;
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
    Restore();
}

void TEditHistory::Redo()
{
    const int target = RedoTarget();
    if (target < 0)
        return;
    FUndoRedoIndex = target;
    Restore();
}

void TEditHistory::Restore()
{
    TCaret &caret = FCore.Caret();
    if (FUndoRedo.empty()) {
        FEditor.Clear();
        FCore.PlaceCaret(nullptr, 0);
        FCore.EnsureCaret();
        return;
    }
    const TUndoSnapshot &snapshot =
        *FUndoRedo[size_t(std::clamp(FUndoRedoIndex, 0, int(FUndoRedo.size()) - 1))];
    // Freed through the one routine that clears every link to them, so no
    // caret, selection or cached element outlives the old document.
    FCore.DestroyAll();
    TContext &live = FCore.Context();
    std::vector<std::unique_ptr<TREElement>> elements;
    elements.reserve(size_t(snapshot.Count()));
    snapshot.ForEach([&](const TREElement &AFrozen) {
        elements.push_back(copyElement(AFrozen));
        return true;
    });
    live.InsertRange(0, elements);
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

void TEditHistory::Reset()
{
    FUndoRedo.clear();
    FUndoRedoIndex = -1;
    FDoUndo = true;
}

std::pair<TEditHistory::TSnapshots, qint32> TEditHistory::Take()
{
    std::pair<TSnapshots, qint32> taken{std::exchange(FUndoRedo, {}), std::exchange(FUndoRedoIndex, -1)};
    // The work done aside pushes its own snapshots, also inside a group.
    FTakenGroupDepths.push_back(std::exchange(FGroupDepth, 0));
    return taken;
}

void TEditHistory::Give(std::pair<TSnapshots, qint32> AHistory)
{
    FUndoRedo = std::move(AHistory.first);
    FUndoRedoIndex = AHistory.second;
    if (!FTakenGroupDepths.empty()) {
        FGroupDepth = FTakenGroupDepths.back();
        FTakenGroupDepths.pop_back();
    }
}

} // namespace qx::richtext
