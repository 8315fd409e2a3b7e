/*
 * Each setter fires OnChange for its own field, so setting all four ends can fire up to four
 * times, and a handler may see the range half updated. Assign copies the range silently and leaves
 * ToXY and FromXY as they were.
 */
#include "richtext/model/Selection.h"

namespace qx::richtext {

void TSelection::Assign(const TSelection &ASource)
{
    FFromElement = ASource.FFromElement;
    FToElement = ASource.FToElement;
    FFromChar = ASource.FFromChar;
    FToChar = ASource.FToChar;
}

void TSelection::SetFromElement(TREElement *AValue)
{
    SetAndNotify(this, FFromElement, AValue, OnChange);
}

void TSelection::SetToElement(TREElement *AValue)
{
    SetAndNotify(this, FToElement, AValue, OnChange);
}

void TSelection::SetFromChar(qint32 AValue)
{
    SetAndNotify(this, FFromChar, AValue, OnChange);
}

void TSelection::SetToChar(qint32 AValue)
{
    SetAndNotify(this, FToChar, AValue, OnChange);
}

} // namespace qx::richtext
