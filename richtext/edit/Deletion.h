#pragma once
// Deleting content: one element with the caret and selection fix-ups, the
// caret element, the Delete and Backspace keys, the selected range and the
// picture selected as an object, keeping list starts and ends paired; and
// joining neighbouring runs that are alike (TidyElements). It keeps no state
// of its own.
#include "richtext/engine/EditorPart.h"

namespace qx::richtext {

class TREElement;
class TBulletElement;

class TDeletion : public TEditorPart {
public:
    using TEditorPart::TEditorPart;

    int DeleteElement(TREElement *AElement);
    void DeleteCaretElement();
    void DeleteChar();
    void DeleteBackward();
    void DeleteSelection();
    void DeleteSelected();
    void TidyElements();

private:
    // Delete at the end of a list that another list follows right away.
    void JoinNextList(TREElement *AEnd);

    // Where Backspace starts: the caret element, its index and the elements
    // on either side.
    struct TBackspace {
        TREElement *C = nullptr;
        int At = 0;
        TREElement *P = nullptr;
        TREElement *N = nullptr;
    };
    void BackspaceInRun(const TBackspace &AAt);
    void BackspaceAtRunStart(const TBackspace &AAt);
    void BackspaceAtItemStart(const TBackspace &AAt, TBulletElement *AMarker);
    void BackspaceAtBox(const TBackspace &AAt);
    void BackspaceAtMarker(const TBackspace &AAt, TBulletElement *AMarker);
    void BackspaceAtListEnd(const TBackspace &AAt);
    void BackspaceAtLineBreak(const TBackspace &AAt);
    void FinishBackspace();
    void MoveListStartBefore(TREElement *AStart, TBulletElement *AMarker);

    // The selected range being deleted: where the caret goes (kept off every
    // element that goes), the neighbours of the range, and the list starts
    // and ends it takes without their partners.
    struct TRange {
        TREElement *From = nullptr;
        TREElement *To = nullptr;
        int FromChar = 0;
        int ToChar = 0;
        TREElement *CaretTarget = nullptr;
        int CaretChar = 0;
        TREElement *Before = nullptr;
        TREElement *After = nullptr;
        int OpenStarts = 0;
        int OrphanEnds = 0;
        // The elements wholly inside the range that the walk has passed:
        // they leave the list together (see RemoveLater).
        int GoneFrom = 0;
        int GoneCount = 0;
    };
    bool DeleteRange();
    bool RangeIsDeletable(const TRange &ARange);
    void ChooseCaretTarget(TRange &ARange) const;
    void RemoveRangeElements(TRange &ARange);
    void RemoveNonText(TRange &ARange, TREElement *AElement, bool AIsTo);
    // AElement goes with the stretch of elements passed before it; taken out
    // one at a time, each would move every element after it along the list.
    void RemoveLater(TRange &ARange, TREElement *AElement);
    void RemovePassed(TRange &ARange);
    void PlaceCaretAfterRange(const TRange &ARange);
    void PairListEnds(TRange &ARange);
};

} // namespace qx::richtext
