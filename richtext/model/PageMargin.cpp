/*
 * Each margin setter goes through SetAndNotify, so OnChange fires once for each real change.
 * Assign writes the three fields directly and fires nothing.
 */
#include "richtext/model/PageMargin.h"

namespace qx::richtext {

void TPageMargin::Assign(const TPageMargin &ASource)
{
    FColor = ASource.FColor;
    FHorizontal = ASource.FHorizontal;
    FVertical = ASource.FVertical;
}

void TPageMargin::SetHorizontal(qint32 AValue)
{
    SetAndNotify(this, FHorizontal, AValue, OnChange);
}

void TPageMargin::SetVertical(qint32 AValue)
{
    SetAndNotify(this, FVertical, AValue, OnChange);
}

void TPageMargin::SetColor(TAlphaColor AValue)
{
    SetAndNotify(this, FColor, AValue, OnChange);
}

} // namespace qx::richtext
