// Graphics library: pictures, placed as image resources of the page that the
// document writer stores once per distinct picture.
#include "pdf/graphics/GeneralPDFGraphicsLib.h"

#include "pdf/core/PDFPictureFile.h"

namespace qx::pdf {

namespace {

// Background colour used by the overloads that take none; it goes to NotifyBitmap with the
// picture.
const TAlphaColor OpaqueWhite = 0xFFFFFFFF;

} // namespace

// Gives the drawn size of a bitmap in a rectangle. Without aspect ratio it is the rectangle's size
// when stretching, else the bitmap's own. With aspect ratio the bitmap is scaled to fit inside the
// rectangle, but it is never enlarged unless AStretch is set.
TSizeF TQxGeneralPDFGraphicsLib::CalculateImageRect(float ABitmapWidth, float ABitmapHeight, float ARectWidth,
                                                    float ARectHeight, bool AAspectRatio, bool AStretch)
{
    if (!AAspectRatio)
        return AStretch ? TSizeF{ARectWidth, ARectHeight} : TSizeF{ABitmapWidth, ABitmapHeight};
    // Any size of zero or less gives an empty size, which also keeps the ratios below from
    // dividing by zero.
    if (ABitmapWidth <= 0 || ABitmapHeight <= 0 || ARectWidth <= 0 || ARectHeight <= 0)
        return {};
    // A bitmap smaller than the rectangle both ways keeps its own size; a bitmap larger in either
    // direction still falls through and is shrunk.
    if (ARectWidth > ABitmapWidth && ARectHeight > ABitmapHeight && !AStretch)
        return {ABitmapWidth, ABitmapHeight};
    // The rectangle is relatively wider, so height limits. For example, bitmap 200x100 in rect
    // 100x100: ratio 1 is not above 2, so the result is 100 wide and 100*100/200 = 50 high.
    if (ARectWidth / ARectHeight > ABitmapWidth / ABitmapHeight)
        return {ARectHeight * ABitmapWidth / ABitmapHeight, ARectHeight};
    return {ARectWidth, ARectWidth * ABitmapHeight / ABitmapWidth};
}

// Common end of every overload: returns an empty rectangle, with nothing written, when there is no
// writer or the image is null. Otherwise it returns the covered area in the library's top-down
// coordinates.
TRectF TQxGeneralPDFGraphicsLib::PlaceImage(const QImage &AImage, TAlphaColor ABackgroundColor,
                                            const TPointF &APoint, const TSizeF &ASize,
                                            TQxPDFGraphicsLibImageType AImageType, float AQuality)
{
    if (!FOutput || AImage.isNull())
        return {};
    QString reference;
    // The writer fills the reference with the resource name the content stream uses for this
    // picture.
    FOutput->NotifyBitmap(AImage, AImageType, AQuality, ABackgroundColor, reference);
    // No resource came back (no page open): "Do" without a name would break
    // the page, so nothing is drawn.
    if (reference.isEmpty())
        return {};
    // q and Q save and restore the graphics state, so this matrix applies only to this picture.
    WriteOperator(QStringLiteral("q"));
    // The picture hangs down from APoint in top-down coordinates, so its lower-left corner in PDF
    // space is the flipped Y minus the height.
    FOutput->WriteMatrix({APoint.X, FlipY(APoint.Y) - ASize.Height}, ASize);
    WriteOperator(reference + QStringLiteral(" Do"));
    WriteOperator(QStringLiteral("Q"));
    return {APoint.X, APoint.Y, APoint.X + ASize.Width, APoint.Y + ASize.Height};
}

// ---------------------------------------------------------------------------
// At a point, at the picture's own size in points

TRectF TQxGeneralPDFGraphicsLib::DrawImage(const QImage &AImage, TAlphaColor ABackgroundColor,
                                           const TPointF &APoint, TQxPDFGraphicsLibImageType AImageType,
                                           float AQuality)
{
    // Pixels are taken as points: a 300x200 image covers 300x200 points.
    const TSizeF size{static_cast<float>(AImage.width()), static_cast<float>(AImage.height())};
    return PlaceImage(AImage, ABackgroundColor, APoint, size, AImageType, AQuality);
}

TRectF TQxGeneralPDFGraphicsLib::DrawImage(const QImage &AImage, const TPointF &APoint,
                                           TQxPDFGraphicsLibImageType AImageType, float AQuality)
{
    return DrawImage(AImage, OpaqueWhite, APoint, AImageType, AQuality);
}

TRectF TQxGeneralPDFGraphicsLib::DrawImageFromFile(const QString &AFileName, TAlphaColor ABackgroundColor,
                                                   const TPointF &APoint, TQxPDFGraphicsLibImageType AImageType,
                                                   float AQuality)
{
    // A null image from the loader draws nothing and yields an empty rectangle.
    return DrawImage(LoadPDFBitmapFile(AFileName), ABackgroundColor, APoint, AImageType, AQuality);
}

TRectF TQxGeneralPDFGraphicsLib::DrawImageFromFile(const QString &AFileName, const TPointF &APoint,
                                                   TQxPDFGraphicsLibImageType AImageType, float AQuality)
{
    return DrawImageFromFile(AFileName, OpaqueWhite, APoint, AImageType, AQuality);
}

TRectF TQxGeneralPDFGraphicsLib::DrawImageWithName(const QString &AName, TAlphaColor ABackgroundColor,
                                                   const TPointF &APoint, TQxPDFGraphicsLibImageType AImageType,
                                                   float AQuality)
{
    // Without a bitmap container no name can be looked up, so nothing is drawn.
    if (!FBitmapContainer)
        return {};
    // A null image from FindBitmap draws nothing and yields an empty rectangle.
    return DrawImage(FBitmapContainer->FindBitmap(AName), ABackgroundColor, APoint, AImageType, AQuality);
}

TRectF TQxGeneralPDFGraphicsLib::DrawImageWithName(const QString &AName, const TPointF &APoint,
                                                   TQxPDFGraphicsLibImageType AImageType, float AQuality)
{
    return DrawImageWithName(AName, OpaqueWhite, APoint, AImageType, AQuality);
}

// ---------------------------------------------------------------------------
// In a rectangle

TRectF TQxGeneralPDFGraphicsLib::DrawImage(const QImage &AImage, TAlphaColor ABackgroundColor,
                                           const TRectF &ARect, bool AStretch, bool AAspectRatio,
                                           TQxPDFGraphicsLibImageType AImageType, float AQuality, bool ACenter)
{
    if (!FOutput || AImage.isNull())
        return {};
    // Bottom lies below Top in top-down coordinates, so both differences are positive for a
    // well-formed rectangle.
    const float rectWidth = ARect.Right - ARect.Left;
    const float rectHeight = ARect.Bottom - ARect.Top;
    const TSizeF size = CalculateImageRect(static_cast<float>(AImage.width()), static_cast<float>(AImage.height()),
                                           rectWidth, rectHeight, AAspectRatio, AStretch);
    TPointF at{ARect.Left, ARect.Top};
    // Centring shares the leftover space equally. For example, size 300x150 in a 300x300 rect
    // moves the top down by 75. Without stretch or aspect ratio the size can exceed the rectangle,
    // and the offset then turns negative.
    if (ACenter)
        at = {ARect.Left + (rectWidth - size.Width) / 2, ARect.Top + (rectHeight - size.Height) / 2};
    return PlaceImage(AImage, ABackgroundColor, at, size, AImageType, AQuality);
}

TRectF TQxGeneralPDFGraphicsLib::DrawImage(const QImage &AImage, const TRectF &ARect, bool AStretch,
                                           bool AAspectRatio, TQxPDFGraphicsLibImageType AImageType,
                                           float AQuality, bool ACenter)
{
    return DrawImage(AImage, OpaqueWhite, ARect, AStretch, AAspectRatio, AImageType, AQuality, ACenter);
}

TRectF TQxGeneralPDFGraphicsLib::DrawImageFromFile(const QString &AFileName, TAlphaColor ABackgroundColor,
                                                   const TRectF &ARect, bool AStretch, bool AAspectRatio,
                                                   TQxPDFGraphicsLibImageType AImageType, float AQuality,
                                                   bool ACenter)
{
    return DrawImage(LoadPDFBitmapFile(AFileName), ABackgroundColor, ARect, AStretch, AAspectRatio, AImageType,
                     AQuality, ACenter);
}

TRectF TQxGeneralPDFGraphicsLib::DrawImageFromFile(const QString &AFileName, const TRectF &ARect, bool AStretch,
                                                   bool AAspectRatio, TQxPDFGraphicsLibImageType AImageType,
                                                   float AQuality, bool ACenter)
{
    return DrawImageFromFile(AFileName, OpaqueWhite, ARect, AStretch, AAspectRatio, AImageType, AQuality,
                             ACenter);
}

TRectF TQxGeneralPDFGraphicsLib::DrawImageWithName(const QString &AName, TAlphaColor ABackgroundColor,
                                                   const TRectF &ARect, bool AStretch, bool AAspectRatio,
                                                   TQxPDFGraphicsLibImageType AImageType, float AQuality,
                                                   bool ACenter)
{
    // Without a bitmap container no name can be looked up, so nothing is drawn.
    if (!FBitmapContainer)
        return {};
    return DrawImage(FBitmapContainer->FindBitmap(AName), ABackgroundColor, ARect, AStretch, AAspectRatio,
                     AImageType, AQuality, ACenter);
}

TRectF TQxGeneralPDFGraphicsLib::DrawImageWithName(const QString &AName, const TRectF &ARect, bool AStretch,
                                                   bool AAspectRatio, TQxPDFGraphicsLibImageType AImageType,
                                                   float AQuality, bool ACenter)
{
    return DrawImageWithName(AName, OpaqueWhite, ARect, AStretch, AAspectRatio, AImageType, AQuality, ACenter);
}

} // namespace qx::pdf
