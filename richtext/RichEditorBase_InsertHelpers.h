#pragma once
// Small position helpers that the inserting and deleting operations share.
#include "richtext/BulletElement.h"
#include "richtext/Caret.h"
#include "richtext/GraphicElement.h"
#include "richtext/LineBreakElement.h"
#include "richtext/RichEditorBase.h"

#include <QStringView>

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
