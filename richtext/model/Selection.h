#pragma once
// A range between two document positions. It may run backwards (To before
// From); the editor orders it when an operation needs document order.
#include "richtext/model/RichTextTypes.h"

#include <QPoint>

namespace qx::richtext {

class TREElement;

class TSelection {
public:
    TSelection() = default;
    TSelection(const TSelection &) = delete;
    TSelection &operator=(const TSelection &) = delete;

    // Copies the four range fields without firing OnChange.
    void Assign(const TSelection &ASource);

    // Element links are non-owning; the editor clears them when the element is
    // freed. Each setter fires OnChange when the value changes.
    TREElement *FromElement() const { return FFromElement; }
    TREElement *ToElement() const { return FToElement; }
    qint32 FromChar() const { return FFromChar; }
    qint32 ToChar() const { return FToChar; }
    void SetFromElement(TREElement *AValue);
    void SetToElement(TREElement *AValue);
    void SetFromChar(qint32 AValue);
    void SetToChar(qint32 AValue);

    TNotifyEventOf<TSelection> OnChange;
    // Where the ends were last drawn; written by painting through a const view.
    mutable QPoint ToXY;
    mutable QPoint FromXY;

private:
    TREElement *FFromElement = nullptr;
    TREElement *FToElement = nullptr;
    qint32 FFromChar = 0;
    qint32 FToChar = 0;
};

} // namespace qx::richtext
