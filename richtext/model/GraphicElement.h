#pragma once
// Elements drawn as a box rather than as text: pictures that own their
// bitmap, pictures named in the control's bitmap containers, and graphics
// that the host draws itself.
#include "richtext/model/REElement.h"

#include <QImage>

namespace qx::richtext {

// The bitmap type of the picture operations and the bitmap a picture owns.
using TPicture = QImage;
using TGDIPPicture = QImage;

class TCustomGraphicElement : public TREElement {
public:
    TCustomGraphicElement();
    std::unique_ptr<TREElement> Create() const override;

    // The editor's scale factor, copied in by layout before measuring.
    mutable double DPIratio = 1.0;

protected:
    explicit TCustomGraphicElement(const QString &AClassName);
};

class TPictureElement : public TCustomGraphicElement {
public:
    TPictureElement();

    void Assign(const TREElement *ASource) override;
    std::unique_ptr<TREElement> Create() const override;
    // Includes a 4-pixel gap after the picture.
    QSize Size() const override;
    QSize DrawSize() const override;

    // The stored size, or the bitmap's own when the stored one is 0.
    qint32 PictureWidth() const;
    qint32 PictureHeight() const;
    void SetPictureWidth(qint32 AValue) { FPictureWidth = AValue; }
    void SetPictureHeight(qint32 AValue) { FPictureHeight = AValue; }

    const TGDIPPicture &Picture() const { return FPicture; }
    TGDIPPicture &Picture() { return FPicture; }
    void SetPicture(const TPicture &AValue) { FPicture = AValue; }

    // Scales the picture to 80 % of the page side it overflows; a picture
    // that fits keeps its natural size (stored size 0 x 0).
    void FitToPage(int AWidth, int AHeight);

private:
    TGDIPPicture FPicture;
    qint32 FPictureWidth = 0;
    qint32 FPictureHeight = 0;
};

// A picture held by the control's bitmap container under Name.
class TNamedPictureElement : public TCustomGraphicElement {
public:
    TNamedPictureElement();
    void Assign(const TREElement *ASource) override;
    std::unique_ptr<TREElement> Create() const override;
    QSize Size() const override { return QSize(Width, Height); }

    QString Name;
    // The size of the container's bitmap of that name, which layout and
    // painting copy in whenever the container has one.
    mutable qint32 Width = 0;
    mutable qint32 Height = 0;

protected:
    explicit TNamedPictureElement(const QString &AClassName);
};

// Name keys the control's emoticon container instead.
class TEmoticonPictureElement : public TNamedPictureElement {
public:
    TEmoticonPictureElement();
    std::unique_ptr<TREElement> Create() const override;
};

// A box that the host draws through the control's draw-graphic event.
class TGraphicElement : public TCustomGraphicElement {
public:
    TGraphicElement();
    void Assign(const TREElement *ASource) override;
    std::unique_ptr<TREElement> Create() const override;
    QSize Size() const override { return QSize(Width, Height); }

    qint32 Width = 0;
    qint32 Height = 0;
    QString ID;
};

} // namespace qx::richtext
