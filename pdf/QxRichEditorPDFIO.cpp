#include "pdf/QxRichEditorPDFIO.h"

#include "pdf/PDFGraphicsLibHTMLEngine.h"
#include "pdf/PDFPageNumberFormat.h"
#include "platform/core/Error.h"
#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/RichTextUtils.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include <QScopeGuard>

namespace qx::pdf {

namespace rt = qx::richtext;

namespace {

// A colour the markup writes: neither "no colour" nor white, which the
// document uses for the default text and the page.
bool IsDrawnColor(rt::TAlphaColor AColor)
{
    return AColor != 0 && AColor != rt::claWhite;
}

QString Attribute(const QString &AName, const QString &AValue)
{
    return u' ' + AName + QStringLiteral("=\"") + AValue + u'"';
}

QString AlignAttribute(rt::TAlignment AAlignment)
{
    switch (AAlignment) {
    case rt::taRightJustify: return Attribute(QStringLiteral("align"), QStringLiteral("right"));
    case rt::taCenter: return Attribute(QStringLiteral("align"), QStringLiteral("center"));
    case rt::taLeftJustify: break;
    }
    return Attribute(QStringLiteral("align"), QStringLiteral("left"));
}

QString Wrapped(const QString &ATag, const QString &AText)
{
    return u'<' + ATag + u'>' + AText + QStringLiteral("</") + ATag + u'>';
}

QString TextMarkup(const rt::TTextElement &AElement)
{
    QString text = EscapeHTMLText(AElement.Text);
    if (!AElement.URL.isEmpty())
        text = QStringLiteral("<a") + Attribute(QStringLiteral("href"), EscapeHTMLText(AElement.URL)) + u'>' + text
               + QStringLiteral("</a>");
    const rt::TFontStyles style = AElement.FontStyle();
    if (style.testFlag(rt::fsBold))
        text = Wrapped(QStringLiteral("b"), text);
    if (style.testFlag(rt::fsItalic))
        text = Wrapped(QStringLiteral("i"), text);
    if (style.testFlag(rt::fsUnderline))
        text = Wrapped(QStringLiteral("u"), text);
    if (style.testFlag(rt::fsStrikeOut))
        text = Wrapped(QStringLiteral("s"), text);
    if (AElement.Baseline == rt::tbSubscript)
        text = Wrapped(QStringLiteral("sub"), text);
    else if (AElement.Baseline == rt::tbSuperScript)
        text = Wrapped(QStringLiteral("sup"), text);

    QString tag = QStringLiteral("<font") + Attribute(QStringLiteral("indent"), QString::number(AElement.Indent))
                  + AlignAttribute(AElement.Alignment);
    if (!AElement.FontName().isEmpty())
        tag += Attribute(QStringLiteral("face"), EscapeHTMLText(AElement.FontName()));
    if (AElement.FontSize() > 0)
        tag += Attribute(QStringLiteral("size"), QString::number(AElement.FontSize()));
    if (IsDrawnColor(AElement.TextColor))
        tag += Attribute(QStringLiteral("color"), rt::AlphaColorToHTML(AElement.TextColor));
    if (IsDrawnColor(AElement.Color))
        tag += Attribute(QStringLiteral("bgcolor"), rt::AlphaColorToHTML(AElement.Color));
    return tag + u'>' + text + QStringLiteral("</font>");
}

QString PictureMarkup(const rt::TPictureElement &AElement, TQxBitmapContainer &AContainer)
{
    const QString name = QString::number(AContainer.Count());
    AContainer.Add(name, AElement.Picture());
    // The tag ends at the ">" of its closing tag, which the parser reads
    // with it.
    return QStringLiteral("<img") + Attribute(QStringLiteral("src"), name)
           + Attribute(QStringLiteral("width"), QString::number(AElement.PictureWidth()))
           + Attribute(QStringLiteral("height"), QString::number(AElement.PictureHeight()))
           + AlignAttribute(AElement.Alignment) + QStringLiteral("</img>");
}

// The list letter of a btChar item; none when the index leads outside the
// characters there are.
QString ItemLetter(qint64 AIndex)
{
    const qint64 code = qint64(u'a') + AIndex;
    if (code <= 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return {};
    const char32_t ch = char32_t(code);
    return QString::fromUcs4(&ch, 1);
}

QString BulletText(const rt::TBulletElement &AElement)
{
    switch (AElement.Type) {
    case rt::btCircle: return QStringLiteral("\u2022");
    case rt::btSquare: return QStringLiteral("\u25AA");
    case rt::btArrow: return QStringLiteral("\u2192");
    case rt::btTick: return QStringLiteral("\u2713");
    case rt::btStar: return QStringLiteral("\u2605");
    case rt::btNumber: return FormatPageNumber(AElement.BulletFormat, qint64(AElement.Index) + 1);
    case rt::btChar: return ItemLetter(AElement.Index);
    case rt::btCustom: return AElement.Bullet;
    case rt::btNone: break;
    }
    return {};
}

QString BulletMarkup(const rt::TBulletElement &AElement)
{
    // No face: the marker takes the family of the export's base font.
    QString tag = QStringLiteral("<font") + Attribute(QStringLiteral("bullet"), QString())
                  + Attribute(QStringLiteral("indent"), QString::number(AElement.Indent))
                  + AlignAttribute(AElement.Alignment);
    if (AElement.FontSize() > 0)
        tag += Attribute(QStringLiteral("size"), QString::number(AElement.FontSize()));
    if (AElement.TextColor != 0)
        tag += Attribute(QStringLiteral("color"), rt::AlphaColorToHTML(AElement.TextColor));
    if (IsDrawnColor(AElement.Color))
        tag += Attribute(QStringLiteral("bgcolor"), rt::AlphaColorToHTML(AElement.Color));
    return tag + u'>' + EscapeHTMLText(BulletText(AElement) + u' ') + QStringLiteral("</font>");
}

} // namespace

QString RichEditorToMiniHTML(const TQxRichEditorBase &AEditor, TQxBitmapContainer &AContainer, bool AExportImages)
{
    QString html;
    const int count = AEditor.ElementCount();
    for (int i = 0; i < count; ++i) {
        const rt::TREElement *element = AEditor.GetElement(i);
        if (const auto *rule = rt::ElementAs<rt::TLineElement>(element)) {
            html += IsDrawnColor(rule->Color)
                        ? QStringLiteral("<hr") + Attribute(QStringLiteral("color"), rt::AlphaColorToHTML(rule->Color))
                              + u'>'
                        : QStringLiteral("<hr>");
        } else if (rt::ElementIs<rt::TLineBreakElement>(element)) {
            html += QStringLiteral("<br/>");
        } else if (const auto *text = rt::ElementAs<rt::TTextElement>(element)) {
            html += TextMarkup(*text);
        } else if (const auto *picture = rt::ElementAs<rt::TPictureElement>(element)) {
            if (AExportImages)
                html += PictureMarkup(*picture, AContainer);
        } else if (const auto *bullet = rt::ElementAs<rt::TBulletElement>(element)) {
            html += BulletMarkup(*bullet);
        } else if (rt::ElementIs<rt::TTabElement>(element)) {
            // Keeps the words on either side of a tab apart.
            html += u' ';
        }
    }
    return html;
}

// ---------------------------------------------------------------------------

TQxCustomRichEditorPDFIO::TQxCustomRichEditorPDFIO(QObject *AOwner) : TQxCustomPDFIO(AOwner)
{
    FOptions = CreateOptions();
    SetExportObject(FindExportObject(AOwner, [](QObject *AObject) {
        return dynamic_cast<TQxRichEditorBase *>(AObject) != nullptr;
    }));
}

QString TQxCustomRichEditorPDFIO::Version() const
{
    return QStringLiteral("1.0.0.1");
}

std::unique_ptr<TQxPDFIOOptions> TQxCustomRichEditorPDFIO::CreateOptions() const
{
    return std::make_unique<TQxRichEditorPDFIOOptions>();
}

void TQxCustomRichEditorPDFIO::DoExport(TQxPDFLib *APDFLib, QObject *AExportObject, const TRectF &ARect)
{
    const auto *editor = dynamic_cast<const TQxRichEditorBase *>(AExportObject);
    if (!editor)
        throw qx::Error(QStringLiteral("RichEditor Not Assigned"));
    Export(APDFLib, AExportObject, *editor, ARect);
}

void TQxCustomRichEditorPDFIO::Export(TQxPDFLib *APDFLib, QObject *AExportObject, const TQxRichEditorBase &AEditor,
                                      const TRectF &ARect)
{
    const auto container = std::make_unique<TQxBitmapContainer>();
    // The container goes with this export; later pages (of another export
    // object, or a marked-up header) must not find it in the library.
    const auto restore = qScopeGuard([&] { APDFLib->SetBitmapContainer(BitmapContainer()); });
    StartNewPage(APDFLib, AExportObject);
    const TRectF rect = GetContentRect(APDFLib);
    const QString html = RichEditorToMiniHTML(AEditor, *container, Options().ExportImages());
    APDFLib->SetBitmapContainer(container.get());
    if (const std::shared_ptr<IQxCustomPDFGraphicsLib> graphics = APDFLib->Graphics())
        graphics->DrawHTMLText(html, rect, true, 1.0f, false);
}

} // namespace qx::pdf
