/*
 * Exports a memo to PDF by turning its styled parts into mini-HTML and drawing that through the
 * library's graphics. The component picks its memo from its owner's descendants and makes memo
 * options with a word-wrapping switch. On export it starts a page, applies the memo's font,
 * restyles the lines and draws them in the content rectangle.
 */
#include "pdf/QxMemoPDFIO.h"

#include "pdf/minihtml/PDFGraphicsLibHTMLEngine.h"
#include "platform/core/Error.h"
#include "richtext/model/RichTextUtils.h"

namespace qx::pdf {

namespace {

// Beyond any page: a line drawn this wide never wraps.
constexpr float UnwrappedRight = 10000;

bool IsDrawnColor(TAlphaColor AColor)
{
    // Colours 0 and 0xFFFFFFFF get no attribute, leaving the part to the font's colour or to no
    // background.
    return AColor != 0 && AColor != 0xFFFFFFFFu;
}

QString Wrapped(const QString &ATag, const QString &AText)
{
    return u'<' + ATag + u'>' + AText + QStringLiteral("</") + ATag + u'>';
}

} // namespace

QString MemoToMiniHTML(const TQxMemo &AMemo)
{
    QString html;
    for (const TQxMemoLine &line : AMemo.MemoLines()) {
        for (const TQxMemoPart &part : line) {
            QString text = EscapeHTMLText(part.Text);
            // Each flag wraps the previous result, so bold with strike-out gives
            // <s><b>text</b></s> inside the font tag.
            if (part.Style.testFlag(fsBold))
                text = Wrapped(QStringLiteral("b"), text);
            if (part.Style.testFlag(fsItalic))
                text = Wrapped(QStringLiteral("i"), text);
            if (part.Style.testFlag(fsUnderline))
                text = Wrapped(QStringLiteral("u"), text);
            if (part.Style.testFlag(fsStrikeOut))
                text = Wrapped(QStringLiteral("s"), text);
            html += QStringLiteral("<font");
            if (IsDrawnColor(part.Color))
                html += QStringLiteral(" color=\"") + qx::richtext::AlphaColorToHTML(part.Color) + u'"';
            if (IsDrawnColor(part.BkgColor))
                html += QStringLiteral(" bgcolor=\"") + qx::richtext::AlphaColorToHTML(part.BkgColor) + u'"';
            html += u'>' + text + QStringLiteral("</font>");
        }
        // Every line, the last one too, ends in a break; with no memo lines the result is empty.
        html += QStringLiteral("<br/>");
    }
    return html;
}

void TQxMemoPDFIOOptions::Assign(const TQxPDFIOOptions &ASource)
{
    TQxPDFIOOptions::Assign(ASource);
    // Word wrapping is copied only when the source is memo options as well; otherwise it keeps its
    // value.
    if (const auto *memoOptions = dynamic_cast<const TQxMemoPDFIOOptions *>(&ASource))
        FWordWrapping = memoOptions->FWordWrapping;
}

TQxCustomMemoPDFIO::TQxCustomMemoPDFIO(QObject *AOwner) : TQxCustomPDFIO(AOwner)
{
    // A virtual call in a constructor resolves to this class's CreateOptions, so FOptions holds
    // the memo options that MemoOptions casts to.
    FOptions = CreateOptions();
    SetExportObject(FindExportObject(AOwner, [](QObject *AObject) { return qobject_cast<TQxMemo *>(AObject); }));
}

QString TQxCustomMemoPDFIO::Version() const
{
    return QStringLiteral("1.0.0.0");
}

std::unique_ptr<TQxPDFIOOptions> TQxCustomMemoPDFIO::CreateOptions() const
{
    return std::make_unique<TQxMemoPDFIOOptions>();
}

void TQxCustomMemoPDFIO::DoExport(TQxPDFLib *APDFLib, QObject *AExportObject, const TRectF &ARect)
{
    auto *memo = qobject_cast<TQxMemo *>(AExportObject);
    if (!memo)
        throw qx::Error(QStringLiteral("Memo Not Assigned"));
    Export(APDFLib, *memo, ARect);
}

void TQxCustomMemoPDFIO::Export(TQxPDFLib *APDFLib, TQxMemo &AMemo, const TRectF &ARect)
{
    StartNewPage(APDFLib, &AMemo);
    TRectF rect = GetContentRect(APDFLib);
    const std::shared_ptr<IQxCustomPDFGraphicsLib> graphics = APDFLib->Graphics();
    if (!graphics)
        return;
    TQxPDFGraphicsLibFont &font = graphics->GetFont();
    font.SetName(AMemo.FontFamily());
    font.SetSize(AMemo.FontSize());
    font.SetStyle(AMemo.FontStyle());
    // MemoToMiniHTML reads MemoLines, so the parts are rebuilt from the current lines and styler
    // first.
    AMemo.UpdateMemoLines();
    // ARect is not used; without wrapping, the right edge moves far past the page so lines never
    // break.
    if (!MemoOptions().WordWrapping())
        rect.Right = UnwrappedRight;
    graphics->DrawHTMLText(MemoToMiniHTML(AMemo), rect, true, 1.0f, false);
}

} // namespace qx::pdf
