#pragma once
// The rich-text library of the PDF core and its factory service. Nothing in
// the program draws attributed text, so the library keeps only the plain
// text: attributes are accepted and forgotten, queries answer the defaults
// and drawing draws nothing. It exists so that every graphics library holds
// a rich-text library.
#include "pdf/core/PDFLibServices.h"

namespace qx::pdf {

class TQxGeneralPDFRichTextLib : public IQxCustomPDFRichTextLib {
public:
    void SetText(const QString &AValue) override;
    QString GetText() override { return FText; }

    TRectF DrawRichText(const TRectF &ARect, bool ACalculate) override;
    int DrawRichText(const TRectF &ARect, int AColumns, float APadding, bool ACalculate) override;
    int DrawRichText(const TQxPDFGraphicsLibRectArray &ARects, float APadding, bool ACalculate) override;

    void SetURL(const QString &AValue, int AStart, int ALength) override;
    void SetBitmap(const QImage &AValue, float AHeight, int AStart, int ALength) override;
    void SetBitmapFile(const QString &AFileName, float AHeight, int AStart, int ALength) override;
    void SetBaselineOffset(float AValue, int AStart, int ALength) override;
    void SetSuperscript(int AStart, int ALength) override;
    void SetSubscript(int AStart, int ALength) override;
    void SetStrokeColor(TAlphaColor AValue, int AStart, int ALength) override;
    void SetStrokeWidth(float AValue, int AStart, int ALength) override;
    void SetUnderline(TQxPDFRichTextLibUnderlineStyles AValue, int AStart, int ALength) override;
    void SetUnderlineColor(TAlphaColor AValue, int AStart, int ALength) override;
    void SetStrikethrough(TQxPDFRichTextLibUnderlineStyles AValue, int AStart, int ALength) override;
    void SetStrikethroughColor(TAlphaColor AValue, int AStart, int ALength) override;
    void SetFont(const QString &AName, float ASize, int AStart, int ALength) override;
    void SetToolTip(const QString &AValue, int AStart, int ALength) override;
    void SetFontSize(float AValue, int AStart, int ALength) override;
    void SetBackgroundColor(TAlphaColor AValue, int AStart, int ALength) override;
    void SetForegroundColor(TAlphaColor AValue, int AStart, int ALength) override;
    void SetBold(bool AValue, int AStart, int ALength) override;
    void SetItalic(bool AValue, int AStart, int ALength) override;
    void SetParagraphStyle(const TQxPDFRichTextLibParagraphStyle &AValue, int AStart, int ALength) override;

    QString GetURL(int AStart, int ALength) override;
    QImage GetBitmap(int AStart, int ALength) override;
    QString GetBitmapFile(int AStart, int ALength) override;
    float GetBaselineOffset(int AStart, int ALength) override;
    TAlphaColor GetStrokeColor(int AStart, int ALength) override;
    float GetStrokeWidth(int AStart, int ALength) override;
    TQxPDFRichTextLibUnderlineStyles GetUnderline(int AStart, int ALength) override;
    TAlphaColor GetUnderlineColor(int AStart, int ALength) override;
    TQxPDFRichTextLibUnderlineStyles GetStrikethrough(int AStart, int ALength) override;
    TAlphaColor GetStrikethroughColor(int AStart, int ALength) override;
    void GetFont(int AStart, int ALength, QString &AFamily, QString &AName, float &ASize) override;
    QString GetToolTip(int AStart, int ALength) override;
    float GetFontSize(int AStart, int ALength) override;
    TAlphaColor GetBackgroundColor(int AStart, int ALength) override;
    TAlphaColor GetForegroundColor(int AStart, int ALength) override;
    bool GetBold(int AStart, int ALength) override;
    bool GetItalic(int AStart, int ALength) override;
    TQxPDFRichTextLibParagraphStyle GetParagraphStyle(int AStart, int ALength) override;

protected:
    // Every setter and getter goes through these two: a setter hands over
    // one attribute on top of the defaults, a getter asks for the range's
    // attributes starting from the defaults. This library keeps none.
    virtual void SetAttribute(const TQxPDFRichTextLibAttributeValue &AValue, int AStart, int ALength);
    virtual void QueryAttribute(TQxPDFRichTextLibAttributeValue &AValue, int AStart, int ALength);
    virtual void TextChanged() {}

private:
    template <class F>
    void SetOne(int AStart, int ALength, F AFill);
    TQxPDFRichTextLibAttributeValue Query(int AStart, int ALength);

    QString FText;
};

class TQxGeneralPDFRichTextLibService : public TQxPDFRichTextLibFactoryService {
protected:
    std::shared_ptr<IQxCustomPDFRichTextLib> DoCreatePDFRichTextLib() override;
};

// Adds the service under IQxPDFRichTextLibService unless one is registered.
void RegisterGeneralPDFRichTextLibService();
void UnregisterGeneralPDFRichTextLibService();
// The service the last registration found or made (none after unregistering).
std::shared_ptr<IQxPDFRichTextLibService> GeneralPDFRichTextLibService();

} // namespace qx::pdf
