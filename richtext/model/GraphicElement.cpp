/*
 * Implements the picture-like elements on a common graphic base. Each constructor passes its class
 * name to the base, each Create makes an empty element of the same class, and each Assign copies
 * its own fields after the base ones. A picture element's size comes from a stored width and
 * height, or otherwise from the image. FitToPage stores a scaled size only when the image is
 * larger than the page.
 */
#include "richtext/model/GraphicElement.h"

#include "platform/text/Rounding.h"

#include <climits>

namespace qx::richtext {

using text::roundToInt;

TCustomGraphicElement::TCustomGraphicElement() : TREElement(QStringLiteral("TCustomGraphicElement")) {}

// Lets each subclass report its own class name through the base.
TCustomGraphicElement::TCustomGraphicElement(const QString &AClassName) : TREElement(AClassName) {}

std::unique_ptr<TREElement> TCustomGraphicElement::Create() const
{
    return std::make_unique<TCustomGraphicElement>();
}

TPictureElement::TPictureElement() : TCustomGraphicElement(QStringLiteral("TPictureElement")) {}

void TPictureElement::Assign(const TREElement *ASource)
{
    TCustomGraphicElement::Assign(ASource);
    if (const auto *src = ElementAs<TPictureElement>(ASource)) {
        FPicture = src->FPicture;
        // These copies go through the getters, so a source with no stored size gives the copy the
        // image's own size as its stored size.
        FPictureWidth = src->PictureWidth();
        FPictureHeight = src->PictureHeight();
    }
}

std::unique_ptr<TREElement> TPictureElement::Create() const
{
    return std::make_unique<TPictureElement>();
}

qint32 TPictureElement::PictureWidth() const
{
    // A stored width of 0 means none; the image's width is used instead, or 0 for a null image.
    if (FPictureWidth != 0)
        return FPictureWidth;
    return FPicture.isNull() ? 0 : FPicture.width();
}

qint32 TPictureElement::PictureHeight() const
{
    if (FPictureHeight != 0)
        return FPictureHeight;
    return FPicture.isNull() ? 0 : FPicture.height();
}

QSize TPictureElement::DrawSize() const
{
    // Each side falls back to the image separately: stored width 50 with no stored height gives
    // (50, image height). A negative stored value falls back to the whole image size.
    if (PictureWidth() > 0 && PictureHeight() > 0)
        return QSize(PictureWidth(), PictureHeight());
    if (!FPicture.isNull())
        return FPicture.size();
    return QSize(0, 0);
}

QSize TPictureElement::Size() const
{
    if ((PictureWidth() > 0 && PictureHeight() > 0) || !FPicture.isNull()) {
        // A stored width comes from the document file; the gap must not
        // overflow it.
        const QSize s = DrawSize();
        // The 4-pixel gap is added to the width only; a width within 4 of INT_MAX gives INT_MAX.
        return QSize(s.width() > INT_MAX - 4 ? INT_MAX : s.width() + 4, s.height());
    }
    return QSize(0, 0);
}

void TPictureElement::FitToPage(int AWidth, int AHeight)
{
    const int bw = FPicture.width();
    const int bh = FPicture.height();
    // A null picture, or one that fits, clears the stored size so that the image's own size is
    // drawn.
    if (FPicture.isNull() || (AWidth >= bw && AHeight >= bh)) {
        FPictureWidth = 0;
        FPictureHeight = 0;
        return;
    }
    // When both sides overflow, the side with the smaller ratio decides, so
    // the scaled picture fits in both directions.
    const double rw = double(AWidth) / bw;
    const double rh = double(AHeight) / bh;
    // A 1000x500 image on an 800x600 page gives rw 0.8 and rh 1.2. Only the width overflows, so
    // the stored size is 640x320: 80% of the fitting size.
    if (AWidth < bw && (AHeight >= bh || rw <= rh)) {
        FPictureWidth = roundToInt(AWidth * 0.8);
        FPictureHeight = roundToInt(bh * rw * 0.8);
    } else {
        // The height decides here, in the same way.
        FPictureHeight = roundToInt(AHeight * 0.8);
        FPictureWidth = roundToInt(bw * rh * 0.8);
    }
}

TNamedPictureElement::TNamedPictureElement() : TCustomGraphicElement(QStringLiteral("TNamedPictureElement")) {}

TNamedPictureElement::TNamedPictureElement(const QString &AClassName)
    : TCustomGraphicElement(AClassName)
{
}

void TNamedPictureElement::Assign(const TREElement *ASource)
{
    TCustomGraphicElement::Assign(ASource);
    if (const auto *src = ElementAs<TNamedPictureElement>(ASource)) {
        Width = src->Width;
        Height = src->Height;
        Name = src->Name;
    }
}

std::unique_ptr<TREElement> TNamedPictureElement::Create() const
{
    return std::make_unique<TNamedPictureElement>();
}

// Passes its own class name to the named-picture constructor, so it keeps Width, Height and Name
// but reports a different class.
TEmoticonPictureElement::TEmoticonPictureElement()
    : TNamedPictureElement(QStringLiteral("TEmoticonPictureElement"))
{
}

std::unique_ptr<TREElement> TEmoticonPictureElement::Create() const
{
    return std::make_unique<TEmoticonPictureElement>();
}

TGraphicElement::TGraphicElement() : TCustomGraphicElement(QStringLiteral("TGraphicElement")) {}

void TGraphicElement::Assign(const TREElement *ASource)
{
    TCustomGraphicElement::Assign(ASource);
    // ID is copied along with the size; the base fields were copied just before.
    if (const auto *src = ElementAs<TGraphicElement>(ASource)) {
        Width = src->Width;
        Height = src->Height;
        ID = src->ID;
    }
}

std::unique_ptr<TREElement> TGraphicElement::Create() const
{
    return std::make_unique<TGraphicElement>();
}

} // namespace qx::richtext
