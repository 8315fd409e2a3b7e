#pragma once
// A position in the document: an element and a character index in it. In a
// text run the index counts characters before the position; on any other
// element 0 is before it and 1 after it.
#include "richtext/model/RichTextTypes.h"

#include <QPoint>

namespace qx::richtext {

class TREElement;

class TCaret {
public:
    TCaret() = default;
    TCaret(const TCaret &) = delete;
    TCaret &operator=(const TCaret &) = delete;

    // Copies Color, EOL, XY, LH, Element and CharIndex without firing OnChange.
    void Assign(const TCaret &ASource);

    qint32 CharIndex() const { return FCharIndex; }
    // Fires OnChange when the value changes.
    void SetCharIndex(qint32 AValue);

    bool EOL = false; // sits at the end of a wrapped line
    // Non-owning; the editor clears it when the element is freed.
    TREElement *Element = nullptr;
    TNotifyEventOf<TCaret> OnChange;

    // Geometry, written by layout and painting through a const view.
    mutable QPoint XY; // pixel position
    mutable qint32 LH = 0;
    mutable qint32 Descent = 0;
    mutable TAlphaColor Color = 0;
    mutable bool NextLine = false;
    mutable qint32 BaseLine = 0;

private:
    qint32 FCharIndex = 0;
};

} // namespace qx::richtext
