/*
 * Assign writes FCharIndex directly rather than through SetCharIndex, so copying a caret never
 * fires OnChange.
 */
#include "richtext/model/Caret.h"

namespace qx::richtext {

void TCaret::Assign(const TCaret &ASource)
{
    Color = ASource.Color;
    EOL = ASource.EOL;
    XY = ASource.XY;
    LH = ASource.LH;
    Element = ASource.Element;
    FCharIndex = ASource.FCharIndex;
}

void TCaret::SetCharIndex(qint32 AValue)
{
    SetAndNotify(this, FCharIndex, AValue, OnChange);
}

} // namespace qx::richtext
