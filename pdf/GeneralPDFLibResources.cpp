// Resources that drawing requests from the document writer: images,
// gradient patterns and link annotations.
#include "pdf/GeneralPDFLib.h"

namespace qx::pdf {

// No image, pattern or annotation objects are made yet: a request leaves
// its reference empty and the drawing writes no resource.
void TQxGeneralPDFLib::DoNotifyBitmap(const QImage &AValue, TQxPDFGraphicsLibImageType AImageType, float AQuality,
                                      TAlphaColor ABackgroundColor, QString &ABitmapReference)
{
}

void TQxGeneralPDFLib::DoNotifyShading(TAlphaColor AFillColor, TAlphaColor AFillColorTo,
                                       TQxGraphicsFillOrientation AFillOrientation, QString &AShadingReference)
{
}

void TQxGeneralPDFLib::DoNotifyShadingRect(const TRectF &ARect)
{
}

void TQxGeneralPDFLib::DoNotifyURL(const TRectF &ARect, const QString &AURL)
{
}

} // namespace qx::pdf
