#pragma once
// Saving a rich editor's document as PDF: the element list becomes one
// mini-HTML string, with the pictures in a bitmap container of the export's
// own, and the mini-HTML engine draws it with paging, so that it wraps the
// lines and starts further pages with their header, footer and page number.
#include "pdf/QxPDFIO.h"

namespace qx::richtext {
class TQxRichEditorBase;
}

namespace qx::pdf {

using qx::richtext::TQxRichEditorBase;

// The markup of an editor's whole document. Pictures go into AContainer
// under the names "0", "1", ... when AExportImages is set, and are left out
// otherwise. Every piece of document text is escaped, so it is drawn exactly
// as typed. Raises when a list item's number format is refused.
QString RichEditorToMiniHTML(const TQxRichEditorBase &AEditor, TQxBitmapContainer &AContainer, bool AExportImages);

class TQxRichEditorPDFIOOptions : public TQxPDFIOOptions {};

class TQxCustomRichEditorPDFIO : public TQxCustomPDFIO {
    Q_OBJECT
public:
    // With a window for owner, the first editor among its descendants
    // becomes the export object.
    explicit TQxCustomRichEditorPDFIO(QObject *AOwner = nullptr);

    // "1.0.0.1".
    QString Version() const override;

    // The editor: an object that is also a TQxRichEditorBase (the editor
    // control). Only the reference is kept, and forgotten when the editor
    // goes away.
    QObject *RichEditor() const { return ExportObject(); }
    void SetRichEditor(QObject *AValue) { SetExportObject(AValue); }

protected:
    std::unique_ptr<TQxPDFIOOptions> CreateOptions() const override;
    // Raises "RichEditor Not Assigned" for an object that is no editor.
    void DoExport(TQxPDFLib *APDFLib, QObject *AExportObject, const TRectF &ARect) override;
    // Draws the document from the first page of this export on; the
    // rectangle is the media box less the options' margins, whatever ARect.
    virtual void Export(TQxPDFLib *APDFLib, QObject *AExportObject, const TQxRichEditorBase &AEditor,
                        const TRectF &ARect);
};

class TQxRichEditorPDFIO : public TQxCustomRichEditorPDFIO {
    Q_OBJECT
public:
    using TQxCustomRichEditorPDFIO::TQxCustomRichEditorPDFIO;
};

} // namespace qx::pdf
