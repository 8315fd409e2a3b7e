#pragma once
// Small position and list helpers that the editing operations share.
#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/Caret.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/LineBreakElement.h"

#include <QStringView>
#include <algorithm>

namespace qx::richtext::editing {

// AElement when it belongs to the live document, else nullptr: a stale link
// is never followed.
inline TREElement *liveElement(const TQxRichEditorBase &AEditor, TREElement *AElement)
{
    return AEditor.ElementIndex(AElement) >= 0 ? AElement : nullptr;
}

inline TREElement *liveCaretElement(const TQxRichEditorBase &AEditor)
{
    return liveElement(AEditor, AEditor.Caret()->Element);
}

// The indexes of the start and end of the one list that holds the element at
// AIndex; false outside a list. Neither walk leaves that list: a list end met
// on the way back belongs to an earlier list, a start met on the way forward
// to a later one.
inline bool listAround(const TQxRichEditorBase &AEditor, int AIndex, int &AStart, int &AEnd)
{
    if (!AEditor.GetElement(AIndex))
        return false;
    int s = ElementIs<TBulletEnd>(AEditor.GetElement(AIndex)) ? AIndex - 1 : AIndex;
    for (; s >= 0 && !ElementIs<TBulletStart>(AEditor.GetElement(s)); --s)
        if (ElementIs<TBulletEnd>(AEditor.GetElement(s)))
            return false;
    if (s < 0)
        return false;
    int e = std::max(AIndex, s + 1);
    for (; e < AEditor.ElementCount() && !ElementIs<TBulletEnd>(AEditor.GetElement(e)); ++e)
        if (ElementIs<TBulletStart>(AEditor.GetElement(e)))
            return false;
    if (e >= AEditor.ElementCount())
        return false;
    AStart = s;
    AEnd = e;
    return true;
}

inline void placeCaret(TCaret &ACaret, TREElement *AElement, int ACharIndex)
{
    ACaret.Element = AElement;
    ACaret.SetCharIndex(ACharIndex);
}

// The caret index after an element: its text's length for a run (merge-field
// brackets are not caret positions), 1 for anything else.
inline int endIndex(const TREElement *AElement)
{
    return AElement ? AElement->IndexAtEnd() : 0;
}

inline bool isPictureLike(const TREElement *AElement)
{
    return ElementIs<TCustomGraphicElement>(AElement);
}

// The element whose format text typed next to AElement takes: the nearest
// one that is not a paragraph or list boundary.
inline TREElement *formatSource(const TQxRichEditorBase &AEditor, TREElement *AElement)
{
    auto boundary = [](const TREElement *e, bool forward) {
        return ElementIs<TLineBreakElement>(e) || ElementIs<TBulletElement>(e)
               || (forward ? ElementIs<TBulletEnd>(e) : ElementIs<TBulletStart>(e));
    };
    const bool forward = AEditor.ElementIndex(AElement) == 0;
    TREElement *e = AElement;
    while (e && boundary(e, forward))
        e = forward ? AEditor.NextElement(e) : AEditor.PreviousElement(e);
    return e;
}

// Characters that end a word while typing.
inline bool isWordEnd(QChar AChar)
{
    return QStringView(u" ;.,:!?\"-").contains(AChar);
}

} // namespace qx::richtext::editing
