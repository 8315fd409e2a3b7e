#pragma once
// Annotations of the document writer: the links a page places, each an
// annotation with an action that opens its address.
#include "pdf/writer/GeneralPDFLibObjects.h"

namespace qx::pdf {

// The text of a /URI entry as a PDF literal string. PDF takes 7-bit ASCII
// there, so every character beyond it, and every control character, is
// written as its UTF-8 bytes percent-encoded (the IRI-to-URI mapping); a
// "%" already in the address stays as it is.
QString PDFURIString(const QString &AURL);

class TQxGeneralPDFLibAnnotation : public TQxGeneralPDFLibObject {
public:
    TQxGeneralPDFLibAnnotation(TQxGeneralPDFLib *APDFLib, const TRectF &ARect)
        : TQxGeneralPDFLibObject(APDFLib), FRect(ARect)
    {
    }

    TQxGeneralPDFLibWritePass WritePass() const override { return TQxGeneralPDFLibWritePass::Annotations; }
    void Write(TQxPDFGraphicsLibOutputWriter &AOutput) override;

    // In PDF page coordinates: Top holds the lower edge, Bottom the upper.
    TRectF FRect;

protected:
    // The entries of the kind of annotation, between /Type and /Rect.
    virtual QString KindEntries() const { return {}; }
};

class TQxGeneralPDFLibURL : public TQxGeneralPDFLibAnnotation {
public:
    TQxGeneralPDFLibURL(TQxGeneralPDFLib *APDFLib, const TRectF &ARect, const QString &AURL)
        : TQxGeneralPDFLibAnnotation(APDFLib, ARect), FURL(AURL)
    {
    }

    QString FURL;

protected:
    QString KindEntries() const override;
};

} // namespace qx::pdf
