/*
 * Property setters for the fill and stroke store a value only when it differs from the current
 * one, then report it through Changed to the OnChanged listener, so an unchanged value raises no
 * notification. Assign copies every kept property and fires Changed once, even when nothing
 * differed. Assigning an object to itself returns at once, without a notification.
 */
#include "pdf/graphics/PDFGraphicsFillStroke.h"

namespace qx::pdf {

void TQxCustomGraphicsFill::Assign(const TQxCustomGraphicsFill &ASource)
{
    if (&ASource == this)
        return;
    // Fields are written directly rather than through the setters, so the copy raises one
    // notification instead of one per property; the listener is not copied, and the target keeps
    // its own.
    FKind = ASource.FKind;
    FColor = ASource.FColor;
    FColorTo = ASource.FColorTo;
    FOrientation = ASource.FOrientation;
    Changed();
}

void TQxCustomGraphicsFill::Changed()
{
    // An empty callback means nobody listens; the new value is still kept.
    if (FOnChanged)
        FOnChanged(this);
}

void TQxCustomGraphicsFill::SetKind(TQxGraphicsFillKind AValue)
{
    if (FKind != AValue) {
        FKind = AValue;
        Changed();
    }
}

void TQxCustomGraphicsFill::SetColor(TAlphaColor AValue)
{
    if (FColor != AValue) {
        FColor = AValue;
        Changed();
    }
}

void TQxCustomGraphicsFill::SetColorTo(TAlphaColor AValue)
{
    if (FColorTo != AValue) {
        FColorTo = AValue;
        Changed();
    }
}

void TQxCustomGraphicsFill::SetOrientation(TQxGraphicsFillOrientation AValue)
{
    if (FOrientation != AValue) {
        FOrientation = AValue;
        Changed();
    }
}

void TQxCustomGraphicsStroke::Assign(const TQxCustomGraphicsStroke &ASource)
{
    if (&ASource == this)
        return;
    FKind = ASource.FKind;
    FColor = ASource.FColor;
    FWidth = ASource.FWidth;
    Changed();
}

void TQxCustomGraphicsStroke::Changed()
{
    if (FOnChanged)
        FOnChanged(this);
}

void TQxCustomGraphicsStroke::SetKind(TQxGraphicsStrokeKind AValue)
{
    if (FKind != AValue) {
        FKind = AValue;
        Changed();
    }
}

void TQxCustomGraphicsStroke::SetColor(TAlphaColor AValue)
{
    if (FColor != AValue) {
        FColor = AValue;
        Changed();
    }
}

void TQxCustomGraphicsStroke::SetWidth(float AValue)
{
    if (FWidth != AValue) {
        FWidth = AValue;
        Changed();
    }
}

} // namespace qx::pdf
