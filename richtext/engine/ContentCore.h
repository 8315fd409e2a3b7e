#pragma once
// The content core: the live document and every position that points into
// it. It owns the element list (a TContext), the caret and the selection,
// the ordered copy of the selection, the carets and selections other
// operations keep (drag caret, find position, spell-check word,
// temporaries), and the plain links to single elements (the picture selected
// as an object, the current spelling error, the element added last, the
// collected selection elements).
//
// It is the one place that frees elements of the live document, and it
// clears every link to an element as it goes, so no link outlives its
// element. It fires no editor events; the editor and its parts do.
#include "richtext/model/Context.h"

#include <array>
#include <memory>
#include <vector>

namespace qx::richtext {

class TContentCore {
public:
    TContentCore();
    ~TContentCore();
    TContentCore(const TContentCore &) = delete;
    TContentCore &operator=(const TContentCore &) = delete;

    // ---- the element list; indexes outside it give nullptr ----------------------
    TContext &Context() const { return *FContext; }
    int Count() const { return FContext->Count(); }
    bool IsEmpty() const { return FContext->IsEmpty(); }
    TREElement *Item(int AIndex) const { return FContext->Items(AIndex); }
    TREElement *First() const { return Item(0); }
    TREElement *Last() const { return Item(Count() - 1); }
    // -1 when AElement is not in the live document.
    int IndexOf(const TREElement *AElement) const { return FContext->IndexOf(AElement); }
    TREElement *Next(const TREElement *AElement) const;
    TREElement *Previous(const TREElement *AElement) const;
    // AElement when it belongs to the live document, else nullptr: a stale
    // link is never followed.
    TREElement *Live(TREElement *AElement) const { return IndexOf(AElement) >= 0 ? AElement : nullptr; }
    TREElement *LiveCaretElement() const { return Live(FCaret->Element); }

    // Straight into the list: no modification gate, no events.
    TREElement *Insert(int AIndex, std::unique_ptr<TREElement> AElement);
    TREElement *Append(std::unique_ptr<TREElement> AElement);
    // All of AElements at AIndex, in order, in one move of the list.
    void InsertRange(int AIndex, std::vector<std::unique_ptr<TREElement>> &AElements)
    {
        FContext->InsertRange(AIndex, AElements);
    }
    void Move(int AFrom, int ATo) { FContext->Move(AFrom, ATo); }
    // Fields of live elements were written in place; every part that writes
    // one reports it here (see TContext::Changed). An element not in the
    // live document is ignored.
    void Changed(const TREElement *AElement)
    {
        const int index = IndexOf(AElement);
        FContext->Changed(index, index + 1);
    }
    void Changed(int AFrom, int ATo) { FContext->Changed(AFrom, ATo); }
    // Moves every element of ADocument to the end of the live document; when
    // the live document is empty, ADocument's list takes its place whole.
    void AppendDocument(std::unique_ptr<TContext> ADocument);
    // The whole element list, handed over in a context of its own; the live
    // document is left empty and every link into it cleared.
    std::unique_ptr<TContext> TakeContent();

    // ---- positions -------------------------------------------------------------
    TCaret &Caret() const { return *FCaret; }
    TSelection &Selection() const { return *FSelection; }
    // The selection in document order, as OrderSelection last made it.
    TSelection &PaintSelection() const { return *FPaintSelection; }
    TSelection &CheckWord() const { return *FWord; }
    TCaret &DragCaret() const { return *FDragCaret; }
    TCaret &TempCaret() const { return *FTempCaret; }
    TSelection &TempSelection() const { return *FTempSelection; }
    TCaret &FindPos() const { return *FFindPos; }
    TREElement *Selected() const { return FSelected; }
    void SetSelected(TREElement *AValue) { FSelected = AValue; }
    TREElement *CurrErr() const { return FCurrErr; }
    void SetCurrErr(TREElement *AValue) { FCurrErr = AValue; }
    // The element most recently added.
    TREElement *LastElement() const { return FLastElement; }
    void SetLastElement(TREElement *AValue) { FLastElement = AValue; }
    std::vector<TREElement *> &SelectionElements() { return FSelectionElements; }
    const std::vector<TREElement *> &SelectionElements() const { return FSelectionElements; }

    // Carets kept for a while by a part of the editor (a typed word waiting
    // for its correction): owned here and cleared with every other link, so
    // a kept caret never points at a freed element. Each lives until it is
    // released.
    TCaret *KeepCaret(TREElement *AElement, int ACharIndex);
    void ReleaseCaret(const TCaret *ACaret);
    const std::vector<std::unique_ptr<TCaret>> &KeptCarets() const { return FKeptCarets; }

    // Every caret, selection and plain element field that may point at an
    // element of the live document (SelectionElements and the kept carets
    // aside).
    std::array<TCaret *, 5> CaretLinks() const;
    std::array<TSelection *, 5> SelectionLinks() const;
    std::array<TREElement **, 3> ElementLinks();

    // ---- freeing -----------------------------------------------------------------
    // Takes the element at AIndex out of the list, clears every link to it
    // and frees it; when the caret was on it and AEnsureCaret, places the
    // caret again. The index it had, or -1.
    int DestroyAt(int AIndex, bool AEnsureCaret = true);
    int Destroy(TREElement *AElement) { return DestroyAt(IndexOf(AElement)); }
    // The same for the ACount elements from AIndex on, taken out in one move
    // of the list; the caret is not placed again.
    void DestroyRange(int AIndex, int ACount) { Free(FContext->ExtractRange(AIndex, ACount)); }
    // Frees the whole document, then places the caret once.
    void DestroyAll();
    // Frees elements already taken out of the list, clearing every link to
    // them first; the caret is not placed again.
    void Free(std::vector<std::unique_ptr<TREElement>> AElements);

    // ---- caret and selection -------------------------------------------------------
    void CaretToSelection();
    void SelectionToCaret();
    void PlaceCaret(TREElement *AElement, int ACharIndex);
    // Copies the selection into PaintSelection in document order.
    TSelection &OrderSelection() const;
    // Places the caret on the first element when it has none; clears caret
    // and selection links on an empty document.
    void EnsureCaret();
    bool HasTextSelection() const;
    bool IsSelectionForward() const;

    // Character offsets: text runs count their displayed characters, a line
    // break 2, other elements 0.
    int OffsetTo(const TREElement *AElement, int AChar) const;
    int SelStart(const TSelection *ASelection) const;
    int SelLength(const TSelection *ASelection) const;
    // Moves the selection's From (To) to a character offset; false when the
    // offset names no position and nothing moved.
    bool SetSelStart(int AValue);
    bool SetSelLength(int AValue);

private:
    void ClearLinksTo(const TREElement *AElement);

    std::unique_ptr<TContext> FContext;
    std::unique_ptr<TCaret> FCaret;
    std::unique_ptr<TSelection> FSelection;
    std::unique_ptr<TSelection> FPaintSelection;
    std::unique_ptr<TSelection> FWord;
    std::unique_ptr<TCaret> FDragCaret;
    std::unique_ptr<TCaret> FTempCaret;
    std::unique_ptr<TSelection> FTempSelection;
    std::unique_ptr<TCaret> FFindPos;
    TREElement *FSelected = nullptr;
    TREElement *FCurrErr = nullptr;
    TREElement *FLastElement = nullptr;
    std::vector<TREElement *> FSelectionElements;
    std::vector<std::unique_ptr<TCaret>> FKeptCarets;
};

} // namespace qx::richtext
