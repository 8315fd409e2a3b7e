#pragma once
// Saving a memo's text as PDF, each part of each line in its own colours and
// style: the memo's lines become mini-HTML, drawn with paging in the memo's
// font; without word wrapping a long line runs on past the page's edge.
#include "pdf/QxMemo.h"
#include "pdf/QxPDFIO.h"

namespace qx::pdf {

// The markup of a memo's lines as its line-and-part model has them, every
// part's text escaped.
QString MemoToMiniHTML(const TQxMemo &AMemo);

class TQxMemoPDFIOOptions : public TQxPDFIOOptions {
public:
    // The base options and, from other memo options, WordWrapping.
    void Assign(const TQxPDFIOOptions &ASource) override;

    bool WordWrapping() const { return FWordWrapping; }
    void SetWordWrapping(bool AValue) { FWordWrapping = AValue; }

private:
    bool FWordWrapping = true;
};

class TQxCustomMemoPDFIO : public TQxCustomPDFIO {
    Q_OBJECT
public:
    // With a window for owner, the first memo among its descendants becomes
    // the export object.
    explicit TQxCustomMemoPDFIO(QObject *AOwner = nullptr);

    // "1.0.0.0".
    QString Version() const override;

    // Only the reference is kept, and forgotten when the memo goes away.
    TQxMemo *Memo() const { return qobject_cast<TQxMemo *>(ExportObject()); }
    void SetMemo(TQxMemo *AValue) { SetExportObject(AValue); }
    TQxMemoPDFIOOptions &MemoOptions() { return static_cast<TQxMemoPDFIOOptions &>(*FOptions); }

protected:
    std::unique_ptr<TQxPDFIOOptions> CreateOptions() const override;
    // Raises "Memo Not Assigned" for an object that is no memo.
    void DoExport(TQxPDFLib *APDFLib, QObject *AExportObject, const TRectF &ARect) override;
    // The rectangle is the media box less the options' margins, whatever
    // ARect.
    virtual void Export(TQxPDFLib *APDFLib, TQxMemo &AMemo, const TRectF &ARect);
};

class TQxMemoPDFIO : public TQxCustomMemoPDFIO {
    Q_OBJECT
public:
    using TQxCustomMemoPDFIO::TQxCustomMemoPDFIO;
};

} // namespace qx::pdf
