#pragma once
// The state every graphics library shares: font, link font, fill, stroke,
// text alignment, line-break mode and bitmap container, with a change hook
// for each.
#include "pdf/graphics/PDFGraphicsFillStroke.h"
#include "pdf/graphics/PDFGraphicsLibFont.h"
#include "pdf/core/PDFLibTypes.h"

#include <memory>

namespace qx::pdf {

class TQxPDFGraphicsLibBase : public virtual IQxInterface {
public:
    ~TQxPDFGraphicsLibBase() override;
    TQxPDFGraphicsLibBase(const TQxPDFGraphicsLibBase &) = delete;
    TQxPDFGraphicsLibBase &operator=(const TQxPDFGraphicsLibBase &) = delete;

    // Constructs a library and runs its creation sequence, in which the
    // overridden hooks of T take part.
    template <class T, class... A>
    static std::shared_ptr<T> New(A &&...AArgs)
    {
        auto lib = std::make_shared<T>(std::forward<A>(AArgs)...);
        static_cast<TQxPDFGraphicsLibBase &>(*lib).Create();
        return lib;
    }

    TQxPDFGraphicsFill &Fill() { return *FFill; }
    void SetFill(const TQxPDFGraphicsFill &AValue) { FFill->Assign(AValue); }
    TQxPDFGraphicsStroke &Stroke() { return *FStroke; }
    void SetStroke(const TQxPDFGraphicsStroke &AValue) { FStroke->Assign(AValue); }
    TQxPDFGraphicsLibFont &Font() { return *FFont; }
    void SetFont(const TQxPDFGraphicsLibFont &AValue) { FFont->Assign(AValue); }
    TQxPDFGraphicsLibFont &URLFont() { return *FURLFont; }
    void SetURLFont(const TQxPDFGraphicsLibFont &AValue) { FURLFont->Assign(AValue); }
    TQxGraphicsTextAlign Alignment() const { return FAlignment; }
    void SetAlignment(TQxGraphicsTextAlign AValue);
    TQxPDFGraphicsLibLineBreakMode LineBreakMode() const { return FLineBreakMode; }
    void SetLineBreakMode(TQxPDFGraphicsLibLineBreakMode AValue);
    TQxBitmapContainer *BitmapContainer() const { return FBitmapContainer; }
    void SetBitmapContainer(TQxBitmapContainer *AValue) { FBitmapContainer = AValue; }

protected:
    TQxPDFGraphicsLibBase() = default;

    // The creation sequence (the virtual constructor): BeforeCreateObjects,
    // the state objects with their defaults, then InitializePage.
    void Create();

    virtual void InitializePage() {}
    virtual void FontChanged() {}
    virtual void AlignmentChanged() {}
    virtual void FillChanged() {}
    virtual void LineBreakModeChanged() {}
    virtual void StrokeChanged() {}
    virtual void BeforeCreateObjects() {}

    std::unique_ptr<TQxPDFGraphicsLibFont> FFont;
    TQxPDFGraphicsLibLineBreakMode FLineBreakMode = bmLineBreakModeWordWrap;
    TQxGraphicsTextAlign FAlignment = gtaLeading;
    std::unique_ptr<TQxPDFGraphicsLibFont> FURLFont;
    std::unique_ptr<TQxPDFGraphicsFill> FFill;
    std::unique_ptr<TQxPDFGraphicsStroke> FStroke;
    TQxBitmapContainer *FBitmapContainer = nullptr;
};

} // namespace qx::pdf
