// Resources that drawing requests from the document writer: images,
// gradient patterns and link annotations. Each is registered with the page
// that draws it and written when the document ends.
#include "pdf/writer/GeneralPDFLib.h"

#include "pdf/writer/GeneralPDFLibAnnotation.h"
#include "pdf/writer/GeneralPDFLibImage.h"
#include "pdf/writer/GeneralPDFLibPage.h"
#include "pdf/writer/GeneralPDFLibShading.h"
#include "platform/core/Progress.h"

#include <algorithm>

namespace qx::pdf {

namespace {

void AddOnce(std::vector<TQxGeneralPDFLibObject *> &AList, TQxGeneralPDFLibObject *AObject)
{
    if (std::find(AList.begin(), AList.end(), AObject) == AList.end())
        AList.push_back(AObject);
}

} // namespace

void TQxGeneralPDFLib::DoNotifyBitmap(const QImage &AValue, TQxPDFGraphicsLibImageType AImageType, float AQuality,
                                      TAlphaColor ABackgroundColor, QString &ABitmapReference)
{
    if (!FActivePage || AValue.isNull())
        return;
    // A picture the writer cannot store is not drawn at all, rather than
    // becoming an image without data, and the one who asked is told.
    const auto leftOut = [&] {
        if (FOnPictureLeftOut)
            FOnPictureLeftOut(this, GetPageIndex(), AValue.size());
    };

    // The same bitmap drawn again (the pictures of a document share theirs)
    // is known by its key, without a look at its pixels.
    TQxGeneralPDFLibBitmap *image = nullptr;
    for (TQxGeneralPDFLibBitmap *candidate : FImagesByKey.value(AValue.cacheKey()))
        if (candidate->IsBitmap(AValue.cacheKey(), AQuality, ABackgroundColor)) {
            image = candidate;
            break;
        }
    if (!image) {
        // Other bitmaps of the same pixels are known by their digest, which
        // is all an image keeps of them. Empty for a picture beyond the
        // allocation limit.
        const QByteArray digest = BitmapDigest(AValue);
        if (digest.isEmpty()) {
            leftOut();
            return;
        }
        for (TQxGeneralPDFLibBitmap *candidate : FImagesByDigest.value(digest))
            if (candidate->Matches(digest, AQuality, ABackgroundColor)) {
                image = candidate;
                break;
            }
        if (!image) {
            if (!BitmapFitsJPEG(AValue)) {
                leftOut();
                return;
            }
            if (BitmapIsOpaque32(AValue) && FOutput) {
                // Encoded beside the drawing, where it lies: it needs no
                // canvas, and the encoder refuses no picture of its size.
                // The job holds the bitmap only until it is encoded.
                TQxPDFDeflateQueue::TTicket encoding =
                    FOutput->RunLater([AValue, ABackgroundColor, AQuality] {
                        return ConvertBitmapToJPEGStream(AValue, ABackgroundColor, AQuality);
                    });
                image = FXRefObjects.AddObjectClass<TQxGeneralPDFLibBitmap>(
                    this, AValue, digest, AImageType, AQuality, ABackgroundColor, QByteArray(), std::move(encoding));
            } else {
                const QByteArray jpeg = ConvertBitmapToJPEGStream(AValue, ABackgroundColor, AQuality);
                if (jpeg.isEmpty()) {
                    leftOut();
                    return;
                }
                image = FXRefObjects.AddObjectClass<TQxGeneralPDFLibBitmap>(this, AValue, digest, AImageType,
                                                                            AQuality, ABackgroundColor, jpeg);
            }
            FImagesByKey[AValue.cacheKey()].push_back(image);
            FImagesByDigest[digest].push_back(image);
            // Digesting and encoding a large picture take a while.
            qx::NoteProgress();
        }
    }
    AddOnce(FActivePage->FBitmaps, image);
    AddOnce(FActivePage->FXObjectList, image);
    // The content carries the resource name itself: image names never
    // change once given.
    ABitmapReference = image->ResourceName();
    image->SetRefNameOriginal(ABitmapReference);
}

void TQxGeneralPDFLib::DoNotifyShading(TAlphaColor AFillColor, TAlphaColor AFillColorTo,
                                       TQxGraphicsFillOrientation AFillOrientation, QString &AShadingReference)
{
    if (!FActivePage)
        return;
    auto *gradient = FXRefObjects.AddObjectClass<TQxGeneralPDFLibLinearGradient>(this, AFillOrientation);
    auto *function = FXRefObjects.AddObjectClass<TQxGeneralPDFLibShadingFunction>(this);
    gradient->FFunction = function;
    for (int i = 0; i < 2; ++i)
        function->FSubFunctions.push_back(
            FXRefObjects.AddObjectClass<TQxGeneralPDFLibShadingSubFunction>(this, AFillColor, AFillColorTo));
    FActivePage->FShadings.push_back(gradient);
    auto *pattern = FXRefObjects.AddObjectClass<TQxGeneralPDFLibPattern>(this, gradient);
    FActivePage->FPatterns.push_back(pattern);
    AShadingReference = pattern->ResourceName();
    pattern->SetRefNameOriginal(AShadingReference);
    FActiveShading = gradient;
}

void TQxGeneralPDFLib::DoNotifyShadingRect(const TRectF &ARect)
{
    if (FActiveShading)
        FActiveShading->FRect = ARect;
}

void TQxGeneralPDFLib::DoNotifyURL(const TRectF &ARect, const QString &AURL)
{
    if (!FActivePage)
        return;
    FActivePage->FAnnotations.push_back(FXRefObjects.AddObjectClass<TQxGeneralPDFLibURL>(this, ARect, AURL));
}

} // namespace qx::pdf
