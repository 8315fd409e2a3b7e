/*
 * Stores the state's text and background colours, both passed through one shared opacity rule.
 */
#include "richtext/io/MemoState.h"

namespace qx::richtext {

namespace {

TAlphaColor opaqueUnlessNone(TAlphaColor AValue)
{
    // OR-ing leaves the colour bits untouched, so an already opaque value comes back unchanged.
    return AValue == 0 ? 0 : (AValue | claAlphaMask);
}

} // namespace

void TMemoState::SetTextColorC(TAlphaColor AValue)
{
    FTextColor = opaqueUnlessNone(AValue);
}

void TMemoState::SetColorC(TAlphaColor AValue)
{
    FColor = opaqueUnlessNone(AValue);
}

} // namespace qx::richtext
