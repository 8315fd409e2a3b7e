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

bool sameContent(const TContext &A, const TContext &B)
{
    if (A.Count() != B.Count())
        return false;
    for (int i = 0; i < A.Count(); ++i)
        if (!sameElement(*A.Items(i), *B.Items(i)))
            return false;
    return true;
}

} // namespace

TEditHistory::TEditHistory(TQxRichEditorBase &AEditor, TContentCore &ACore)
    : FEditor(AEditor), FCore(ACore)
{
}

void TEditHistory::CopyContent(const TContext &ASource, TContext &ATarget, const TCaret &ACaret,
                               const TSelection &ASelection)
{
    TCaret &caret = *ATarget.Caret();
    TSelection &selection = *ATarget.Selection();
    caret.Element = nullptr;
    selection.SetFromElement(nullptr);
    selection.SetToElement(nullptr);
    for (const auto &source : ASource.Content()) {
        std::unique_ptr<TREElement> copy = source->Clone();
        copy->Assign(source.get());
        // A marker's width is measured rather than copied; the copy keeps it so
        // that a restored list lays out as it was without measuring again.
        if (auto *marker = ElementAs<TBulletElement>(copy.get()))
            marker->Width = static_cast<const TBulletElement *>(source.get())->Width;
        TREElement *y = ATarget.Append(std::move(copy));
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

void TEditHistory::Push()
{
    // A change after some undos drops the states it leaves behind.
    FUndoRedo.resize(size_t(std::max(FUndoRedoIndex + 1, 0)));
    auto snapshot = std::make_unique<TContext>();
    CopyContent(FCore.Context(), *snapshot, FCore.Caret(), FCore.Selection());
    // A push with nothing changed since the last one replaces it, so that no
    // two neighbouring snapshots are alike and every step of Undo shows.
    if (!FUndoRedo.empty() && sameContent(*FUndoRedo.back(), *snapshot))
        FUndoRedo.back() = std::move(snapshot);
    else
        FUndoRedo.push_back(std::move(snapshot));
    FUndoRedoIndex = int(FUndoRedo.size()) - 1;
}

bool TEditHistory::LiveMatchesSnapshot(int AIndex) const
{
    return AIndex >= 0 && AIndex < int(FUndoRedo.size())
           && sameContent(*FUndoRedo[size_t(AIndex)], FCore.Context());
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
    const TContext &snapshot =
        *FUndoRedo[size_t(std::clamp(FUndoRedoIndex, 0, int(FUndoRedo.size()) - 1))];
    // Freed through the one routine that clears every link to them, so no
    // caret, selection or cached element outlives the old document.
    FCore.DestroyAll();
    TContext &live = FCore.Context();
    CopyContent(snapshot, live, *snapshot.Caret(), *snapshot.Selection());
    const TSelection &restored = *live.Selection();
    TSelection &selection = FCore.Selection();
    selection.SetFromElement(restored.FromElement());
    selection.SetFromChar(restored.FromChar());
    selection.SetToElement(restored.ToElement());
    selection.SetToChar(restored.ToChar());
    FCore.PlaceCaret(live.Caret()->Element, live.Caret()->CharIndex());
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
    return taken;
}

void TEditHistory::Give(std::pair<TSnapshots, qint32> AHistory)
{
    FUndoRedo = std::move(AHistory.first);
    FUndoRedoIndex = AHistory.second;
}

} // namespace qx::richtext
