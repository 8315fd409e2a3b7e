/*
 * Font setters store their value and notify every time, unless an update is open. BeginUpdate and
 * EndUpdate nest through a counter, and only the EndUpdate that brings it back to zero fires
 * Changed. Assign brackets its copy this way, so it notifies once.
 */
#include "pdf/graphics/PDFGraphicsLibFont.h"

#include <cmath>

namespace qx::pdf {

void TQxPDFGraphicsLibFont::Assign(const TQxPDFGraphicsLibFont &ASource)
{
    if (&ASource == this)
        return;
    BeginUpdate();
    FName = ASource.FName;
    FSize = ASource.FSize;
    FColor = ASource.FColor;
    FStyle = ASource.FStyle;
    FFileName = ASource.FFileName;
    EndUpdate();
}

void TQxPDFGraphicsLibFont::Changed()
{
    // A count below zero also lets the notification through.
    if (FUpdateCount <= 0 && FOnChanged)
        FOnChanged(this);
}

void TQxPDFGraphicsLibFont::BeginUpdate()
{
    ++FUpdateCount;
}

void TQxPDFGraphicsLibFont::EndUpdate()
{
    --FUpdateCount;
    if (FUpdateCount == 0)
        Changed();
}

void TQxPDFGraphicsLibFont::SetName(const QString &AValue)
{
    FName = AValue;
    Changed();
}

void TQxPDFGraphicsLibFont::SetFileName(const QString &AValue)
{
    FFileName = AValue;
    Changed();
}

void TQxPDFGraphicsLibFont::SetSize(float AValue)
{
    if (AValue == 0)
        AValue = 12;
    // For example, 10.8 is stored as 10 and -3.5 as -3; only exactly 0 is replaced by 12.
    FSize = std::trunc(AValue);
    Changed();
}

void TQxPDFGraphicsLibFont::SetSizeNoScale(float AValue)
{
    // Unlike SetSize, this keeps the value as given, fractions and 0 included.
    FSize = AValue;
    Changed();
}

void TQxPDFGraphicsLibFont::SetColor(TAlphaColor AValue)
{
    FColor = AValue;
    Changed();
}

void TQxPDFGraphicsLibFont::SetStyle(TFontStyles AValue)
{
    FStyle = AValue;
    Changed();
}

} // namespace qx::pdf
