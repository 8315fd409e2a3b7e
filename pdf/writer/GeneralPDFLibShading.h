#pragma once
// Gradient fills of the document writer: an axial shading across the area
// the fill covered, its colour function, and the shading pattern that a
// page's content selects as its fill.
#include "pdf/writer/GeneralPDFLibObjects.h"

#include <vector>

namespace qx::pdf {

class TQxGeneralPDFLibShadingFunction;
class TQxGeneralPDFLibShadingSubFunction;

class TQxGeneralPDFLibShading : public TQxGeneralPDFLibObject {
public:
    using TQxGeneralPDFLibObject::TQxGeneralPDFLibObject;

    TQxGeneralPDFLibWritePass WritePass() const override { return TQxGeneralPDFLibWritePass::Shadings; }
    void Write(TQxPDFGraphicsLibOutputWriter &AOutput) override;

    // Not owned: the object list holds the function.
    TQxGeneralPDFLibShadingFunction *FFunction = nullptr;
    // The area the gradient spans, in PDF page coordinates: Top holds the
    // lower edge and Bottom the upper one.
    TRectF FRect;

protected:
    // The axis of the gradient, four whole numbers.
    virtual QString Coords() const;
};

class TQxGeneralPDFLibLinearGradient : public TQxGeneralPDFLibShading {
public:
    TQxGeneralPDFLibLinearGradient(TQxGeneralPDFLib *APDFLib, TQxGraphicsFillOrientation AFillOrientation)
        : TQxGeneralPDFLibShading(APDFLib), FFillOrientation(AFillOrientation)
    {
    }

    TQxGraphicsFillOrientation FFillOrientation = gfoHorizontal;

protected:
    QString Coords() const override;
};

// A stitching function over its sub-functions.
class TQxGeneralPDFLibShadingFunction : public TQxGeneralPDFLibObject {
public:
    using TQxGeneralPDFLibObject::TQxGeneralPDFLibObject;

    TQxGeneralPDFLibWritePass WritePass() const override { return TQxGeneralPDFLibWritePass::Shadings; }
    void Write(TQxPDFGraphicsLibOutputWriter &AOutput) override;

    // The list is the function's; the sub-functions belong to the object list.
    std::vector<TQxGeneralPDFLibShadingSubFunction *> FSubFunctions;
};

// An exponential interpolation from one colour to another.
class TQxGeneralPDFLibShadingSubFunction : public TQxGeneralPDFLibObject {
public:
    TQxGeneralPDFLibShadingSubFunction(TQxGeneralPDFLib *APDFLib, TAlphaColor AFillColor, TAlphaColor AFillColorTo)
        : TQxGeneralPDFLibObject(APDFLib), FFillColor(AFillColor), FFillColorTo(AFillColorTo)
    {
    }

    TQxGeneralPDFLibWritePass WritePass() const override { return TQxGeneralPDFLibWritePass::Shadings; }
    void Write(TQxPDFGraphicsLibOutputWriter &AOutput) override;

    TAlphaColor FFillColor = 0;
    TAlphaColor FFillColorTo = 0;
};

class TQxGeneralPDFLibPattern : public TQxGeneralPDFLibObject {
public:
    TQxGeneralPDFLibPattern(TQxGeneralPDFLib *APDFLib, TQxGeneralPDFLibShading *AShading)
        : TQxGeneralPDFLibObject(APDFLib), FShading(AShading)
    {
    }

    QString ResourcePrefix() const override { return QStringLiteral("PT"); }
    TQxGeneralPDFLibWritePass WritePass() const override { return TQxGeneralPDFLibWritePass::Patterns; }
    void Write(TQxPDFGraphicsLibOutputWriter &AOutput) override;

    // Not owned: the object list holds the shading.
    TQxGeneralPDFLibShading *FShading = nullptr;
};

} // namespace qx::pdf
