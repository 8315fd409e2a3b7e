/*
 * Two non-copyable value holders report their changes through a single std::function listener
 * each. The fill holds a kind, two colours and an orientation; the stroke holds a kind, a colour
 * and a width. Values move from one object to another only through Assign, which takes the base
 * type, so either the base or the PDF subclass can be the source.
 */
#pragma once
// Fill and stroke of a graphics state. Opacity, mirror colours and textures
// of the drawing kit have no meaning in PDF output and are not kept.
#include "pdf/core/PDFLibTypes.h"

#include <functional>

namespace qx::pdf {

class TQxCustomGraphicsFill {
public:
    using TChangedEvent = std::function<void(TQxCustomGraphicsFill *Sender)>;

    TQxCustomGraphicsFill() = default;
    virtual ~TQxCustomGraphicsFill() = default;
    // Copy construction and assignment are deleted; Assign copies the values and leaves the
    // target's listener in place.
    TQxCustomGraphicsFill(const TQxCustomGraphicsFill &) = delete;
    TQxCustomGraphicsFill &operator=(const TQxCustomGraphicsFill &) = delete;

    virtual void Assign(const TQxCustomGraphicsFill &ASource);

    TQxGraphicsFillKind Kind() const { return FKind; }
    void SetKind(TQxGraphicsFillKind AValue);
    TAlphaColor Color() const { return FColor; }
    void SetColor(TAlphaColor AValue);
    TAlphaColor ColorTo() const { return FColorTo; }
    void SetColorTo(TAlphaColor AValue);
    TQxGraphicsFillOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TQxGraphicsFillOrientation AValue);
    // Replaces any earlier listener, since only one is held.
    void SetOnChanged(TChangedEvent AValue) { FOnChanged = std::move(AValue); }

protected:
    void Changed();

private:
    // The default is an opaque white solid fill, with grey as the second colour and vertical
    // orientation.
    TQxGraphicsFillKind FKind = gfkSolid;
    TAlphaColor FColor = 0xFFFFFFFF;
    TAlphaColor FColorTo = 0xFF808080;
    TQxGraphicsFillOrientation FOrientation = gfoVertical;
    TChangedEvent FOnChanged;
};

class TQxCustomGraphicsStroke {
public:
    using TChangedEvent = std::function<void(TQxCustomGraphicsStroke *Sender)>;

    TQxCustomGraphicsStroke() = default;
    virtual ~TQxCustomGraphicsStroke() = default;
    TQxCustomGraphicsStroke(const TQxCustomGraphicsStroke &) = delete;
    TQxCustomGraphicsStroke &operator=(const TQxCustomGraphicsStroke &) = delete;

    virtual void Assign(const TQxCustomGraphicsStroke &ASource);

    TQxGraphicsStrokeKind Kind() const { return FKind; }
    void SetKind(TQxGraphicsStrokeKind AValue);
    TAlphaColor Color() const { return FColor; }
    void SetColor(TAlphaColor AValue);
    float Width() const { return FWidth; }
    void SetWidth(float AValue);
    void SetOnChanged(TChangedEvent AValue) { FOnChanged = std::move(AValue); }

protected:
    void Changed();

private:
    TQxGraphicsStrokeKind FKind = gskSolid;
    // The default stroke is opaque black and one unit wide.
    TAlphaColor FColor = 0xFF000000;
    float FWidth = 1;
    TChangedEvent FOnChanged;
};

// These add no members; they are the types the graphics library holds.
class TQxPDFGraphicsFill : public TQxCustomGraphicsFill {};
class TQxPDFGraphicsStroke : public TQxCustomGraphicsStroke {};

} // namespace qx::pdf
