#pragma once
// What the graphics library needs of the mini-HTML engine. The engine lives
// above the graphics library (it draws through it), so the library only
// knows this interface; the engine's module installs its implementation at
// start-up, before the graphics service is registered. Until one is
// installed, HTML text draws nothing and measures as an empty rectangle.
#include "pdf/core/PDFLibInterfaces.h"

#include <memory>

namespace qx::pdf {

class IQxPDFGraphicsLibHTMLEngine {
public:
    virtual ~IQxPDFGraphicsLibHTMLEngine() = default;

    // Lays the markup out inside ARect and returns the rectangle it used.
    // With APaging the engine may start new pages through the document
    // writer; with ACalculate it only measures.
    virtual TRectF DrawHTMLText(const std::shared_ptr<IQxCustomPDFLib> &APDFLib, const QString &AText,
                                const TRectF &ARect, TQxBitmapContainer *ABitmapContainer, bool APaging,
                                float AScale, bool ACalculate) = 0;
    // The markup of ASource, as the text form lays out all of it joined; an
    // engine that cannot take it a piece at a time joins it.
    virtual TRectF DrawHTMLText(const std::shared_ptr<IQxCustomPDFLib> &APDFLib, IQxPDFGraphicsLibHTMLSource &ASource,
                                const TRectF &ARect, TQxBitmapContainer *ABitmapContainer, bool APaging,
                                float AScale, bool ACalculate)
    {
        return DrawHTMLText(APDFLib, ASource.RemainingText(), ARect, ABitmapContainer, APaging, AScale, ACalculate);
    }
    // One block from APoint, without paging.
    virtual TRectF DrawHTMLText(const std::shared_ptr<IQxCustomPDFLib> &APDFLib, const QString &AText,
                                const TPointF &APoint, TQxBitmapContainer *ABitmapContainer, float AScale,
                                bool ACalculate) = 0;
};

// The engine every graphics library uses; none clears it.
void SetPDFGraphicsLibHTMLEngine(std::shared_ptr<IQxPDFGraphicsLibHTMLEngine> AEngine);
std::shared_ptr<IQxPDFGraphicsLibHTMLEngine> PDFGraphicsLibHTMLEngine();

} // namespace qx::pdf
