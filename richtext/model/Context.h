#pragma once
// A document content: the owned element list in reading order with a caret
// and a selection that point into it. The editor's live document is one; each
// undo snapshot and the merge backup are others.
#include "richtext/model/Caret.h"
#include "richtext/model/REElement.h"
#include "richtext/model/Selection.h"

#include <QRect>
#include <memory>
#include <vector>

namespace qx::richtext {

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
    TREElement *Append(std::unique_ptr<TREElement> AElement);
    // Takes the element at AIndex out of the list and hands it over. The
    // editor frees elements of its live document only through
    // TQxRichEditorBase::DestroyElement, which also clears every link to them.
    std::unique_ptr<TREElement> Extract(int AIndex);
    // Moves the element at AFrom so that it ends up at index ATo.
    void Move(int AFrom, int ATo);
    // Exchanges the element lists of two contents; each keeps its own caret
    // and selection.
    void SwapContent(TContext &AOther) { FContent.swap(AOther.FContent); }

    TCaret *Caret() const { return FCaret.get(); }
    TSelection *Selection() const { return FSelection.get(); }

    QRect ClientRect;

private:
    TContent FContent;
    std::unique_ptr<TCaret> FCaret;
    std::unique_ptr<TSelection> FSelection;
};

} // namespace qx::richtext
