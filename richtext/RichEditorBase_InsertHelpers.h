#pragma once
// Small position helpers that the inserting and deleting operations share.
#include "richtext/Caret.h"
#include "richtext/GraphicElement.h"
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

// Characters that end a word while typing.
inline bool isWordEnd(QChar AChar)
{
    return QStringView(u" ;.,:!?\"-").contains(AChar);
}

} // namespace qx::richtext::editing
