#pragma once
// What layout, hit-testing and painting see of the document: the elements in
// order, the caret's position and the selection, read-only. Elements, carets
// and selections are handed out const; the fields that layout and painting
// write (marked mutable in the model: positions, measured sizes, selection
// flags, the caret's geometry) are all they can change through it.
#include "richtext/engine/ContentCore.h"

namespace qx::richtext {

class TContentView {
public:
    explicit TContentView(const TContentCore &ACore) : FCore(ACore) {}

    int Count() const { return FCore.Count(); }
    bool IsEmpty() const { return FCore.IsEmpty(); }
    const TREElement *Item(int AIndex) const { return FCore.Item(AIndex); }
    const TREElement *Last() const { return FCore.Last(); }
    int IndexOf(const TREElement *AElement) const { return FCore.IndexOf(AElement); }
    const TREElement *Next(const TREElement *AElement) const { return FCore.Next(AElement); }
    const TREElement *Previous(const TREElement *AElement) const { return FCore.Previous(AElement); }
    const TContext &Context() const { return FCore.Context(); }

    const TCaret &Caret() const { return FCore.Caret(); }
    const TCaret &DragCaret() const { return FCore.DragCaret(); }
    const TSelection &Selection() const { return FCore.Selection(); }
    // The selection in document order, made afresh from the selection.
    const TSelection &OrderSelection() const { return FCore.OrderSelection(); }
    // The ordered copy as it was last made.
    const TSelection &PaintSelection() const { return FCore.PaintSelection(); }
    const TREElement *Selected() const { return FCore.Selected(); }
    bool IsSelectionForward() const { return FCore.IsSelectionForward(); }

private:
    const TContentCore &FCore;
};

} // namespace qx::richtext
