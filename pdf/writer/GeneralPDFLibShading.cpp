/*
 * Writes the gradient objects as PDF dictionaries, each pointing to the next by object reference:
 * a pattern to an axial shading, the shading to a stitching function, and that to exponential
 * sub-functions. The shading's axis is computed from FRect only when it is written.
 */
#include "pdf/writer/GeneralPDFLibShading.h"

#include "pdf/writer/PDFGraphicsLibOutputWriter.h"

namespace qx::pdf {

QString TQxGeneralPDFLibShading::Coords() const
{
    return PDFWholeNumbers(FRect);
}

void TQxGeneralPDFLibShading::Write(TQxPDFGraphicsLibOutputWriter &AOutput)
{
    // Extend false leaves the area beyond both ends of the axis unpainted.
    QString text = QStringLiteral("/ShadingType 2/Extend[false false]/ColorSpace/DeviceRGB/Coords[") + Coords() + u']';
    if (FFunction)
        text += QStringLiteral("/Function ") + FFunction->GetReference();
    WriteDictionaryObject(AOutput, text);
}

QString TQxGeneralPDFLibLinearGradient::Coords() const
{
    // Top holds the lower edge. With Left 10, Top 20 and Bottom 100, vertical writes "10 100 10
    // 20", from the upper edge down; horizontal runs along the lower edge from Left to Right.
    const QString left = PDFWholeNumber(FRect.Left);
    const QString lower = PDFWholeNumber(FRect.Top);
    const QString upper = PDFWholeNumber(FRect.Bottom);
    if (FFillOrientation == gfoVertical)
        return left + u' ' + upper + u' ' + left + u' ' + lower;
    return left + u' ' + lower + u' ' + PDFWholeNumber(FRect.Right) + u' ' + lower;
}

void TQxGeneralPDFLibShadingFunction::Write(TQxPDFGraphicsLibOutputWriter &AOutput)
{
    QStringList functions;
    for (const TQxGeneralPDFLibShadingSubFunction *function : FSubFunctions)
        functions << function->GetReference();
    // The single bound splits the domain [0 1] at 1: a first sub-function covers [0, 1) and a
    // second only t = 1.
    WriteDictionaryObject(AOutput, QStringLiteral("/FunctionType 3/Domain[0 1]/Encode[0 1 0 1]/Bounds[1]/Functions[")
                                       + functions.join(u' ') + u']');
}

void TQxGeneralPDFLibShadingSubFunction::Write(TQxPDFGraphicsLibOutputWriter &AOutput)
{
    // N 1 makes the interpolation linear: 0xFF8000 to 0x0000FF writes C0[1 0.5 0] and C1[0 0 1].
    WriteDictionaryObject(AOutput, QStringLiteral("/FunctionType 2/Domain[0 1]/C0[")
                                       + TQxPDFGraphicsLibOutputWriter::ConvertColorToString(FFillColor)
                                       + QStringLiteral("]/C1[")
                                       + TQxPDFGraphicsLibOutputWriter::ConvertColorToString(FFillColorTo)
                                       + QStringLiteral("]/N 1"));
}

void TQxGeneralPDFLibPattern::Write(TQxPDFGraphicsLibOutputWriter &AOutput)
{
    QString text = QStringLiteral("/Type/Pattern/PatternType 2");
    if (FShading)
        text += QStringLiteral("/Shading ") + FShading->GetReference();
    WriteDictionaryObject(AOutput, text);
}

} // namespace qx::pdf
