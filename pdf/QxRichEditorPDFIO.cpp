#include "pdf/QxRichEditorPDFIO.h"

#include "pdf/minihtml/PDFGraphicsLibHTMLEngine.h"
#include "pdf/core/PDFPageNumberFormat.h"
#include "platform/core/Error.h"
#include "platform/core/Progress.h"
#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/RichTextUtils.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include <QScopeGuard>
#include <QVarLengthArray>

#include <algorithm>
#include <iterator>

namespace qx::pdf {

namespace rt = qx::richtext;

namespace {

// A colour the markup writes: neither "no colour" nor white, which the
// document uses for the default text and the page.
bool IsDrawnColor(rt::TAlphaColor AColor)
{
    return AColor != 0 && AColor != rt::claWhite;
}

// Appends ' name="value"'.
void Attribute(QString &AOut, QStringView AName, QStringView AValue)
{
    AOut += u' ';
    AOut += AName;
    AOut += u"=\"";
    AOut += AValue;
    AOut += u'"';
}

// Appends ' name="number"'; every run's markup has two or three.
void Attribute(QString &AOut, QStringView AName, qint64 AValue)
{
    char16_t digits[24];
    char16_t *end = digits + std::size(digits);
    char16_t *at = end;
    quint64 magnitude = AValue < 0 ? 0 - quint64(AValue) : quint64(AValue);
    do {
        *--at = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (AValue < 0)
        *--at = u'-';
    Attribute(AOut, AName, QStringView(at, end - at));
}

// Appends ' name="#RRGGBB"', the colour as the editor writes it in HTML.
void ColorAttribute(QString &AOut, QStringView AName, rt::TAlphaColor AColor)
{
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    char16_t text[7] = {u'#'};
    for (int i = 0; i < 6; ++i)
        text[1 + i] = hex[(AColor >> (20 - 4 * i)) & 0xF];
    Attribute(AOut, AName, QStringView(text, 7));
}

void AlignAttribute(QString &AOut, rt::TAlignment AAlignment)
{
    switch (AAlignment) {
    case rt::taRightJustify: Attribute(AOut, u"align", u"right"); return;
    case rt::taCenter: Attribute(AOut, u"align", u"center"); return;
    case rt::taLeftJustify: break;
    }
    Attribute(AOut, u"align", u"left");
}

void TextMarkup(QString &AOut, const rt::TTextElement &AElement)
{
    AOut += u"<font";
    Attribute(AOut, u"indent", qint64(AElement.Indent));
    AlignAttribute(AOut, AElement.Alignment);
    if (!AElement.FontName().isEmpty())
        Attribute(AOut, u"face", EscapeHTMLText(AElement.FontName()));
    if (AElement.FontSize() > 0)
        Attribute(AOut, u"size", qint64(AElement.FontSize()));
    if (IsDrawnColor(AElement.TextColor))
        ColorAttribute(AOut, u"color", AElement.TextColor);
    if (IsDrawnColor(AElement.Color))
        ColorAttribute(AOut, u"bgcolor", AElement.Color);
    AOut += u'>';

    // The tags wrap the text from the inside out: a link innermost, then
    // bold, italic, underline, strike-out, and the raised or lowered text.
    const rt::TFontStyles style = AElement.FontStyle();
    QVarLengthArray<QStringView, 6> tags;
    if (AElement.Baseline == rt::tbSubscript)
        tags.append(u"sub");
    else if (AElement.Baseline == rt::tbSuperScript)
        tags.append(u"sup");
    if (style.testFlag(rt::fsStrikeOut))
        tags.append(u"s");
    if (style.testFlag(rt::fsUnderline))
        tags.append(u"u");
    if (style.testFlag(rt::fsItalic))
        tags.append(u"i");
    if (style.testFlag(rt::fsBold))
        tags.append(u"b");
    for (const QStringView tag : tags) {
        AOut += u'<';
        AOut += tag;
        AOut += u'>';
    }
    if (!AElement.URL.isEmpty()) {
        AOut += u"<a";
        Attribute(AOut, u"href", EscapeHTMLText(AElement.URL));
        AOut += u'>';
    }
    AOut += EscapeHTMLText(AElement.Text);
    if (!AElement.URL.isEmpty())
        AOut += u"</a>";
    for (auto tag = tags.crbegin(); tag != tags.crend(); ++tag) {
        AOut += u"</";
        AOut += *tag;
        AOut += u'>';
    }
    AOut += u"</font>";
}

void PictureMarkup(QString &AOut, const rt::TPictureElement &AElement, TQxBitmapContainer &AContainer)
{
    const QString name = QString::number(AContainer.Count());
    AContainer.Add(name, AElement.Picture());
    // The tag ends at the ">" of its closing tag, which the parser reads
    // with it.
    AOut += u"<img";
    Attribute(AOut, u"src", name);
    Attribute(AOut, u"width", QString::number(AElement.PictureWidth()));
    Attribute(AOut, u"height", QString::number(AElement.PictureHeight()));
    AlignAttribute(AOut, AElement.Alignment);
    AOut += u"</img>";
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
    case rt::btChar: return rt::ListLetters(qint64(AElement.Index) + 1);
    case rt::btCustom: return AElement.Bullet;
    case rt::btNone: break;
    }
    return {};
}

void BulletMarkup(QString &AOut, const rt::TBulletElement &AElement)
{
    // No face: the marker takes the family of the export's base font.
    AOut += u"<font";
    Attribute(AOut, u"bullet", u"");
    Attribute(AOut, u"indent", qint64(AElement.Indent));
    AlignAttribute(AOut, AElement.Alignment);
    if (AElement.FontSize() > 0)
        Attribute(AOut, u"size", qint64(AElement.FontSize()));
    if (AElement.TextColor != 0)
        ColorAttribute(AOut, u"color", AElement.TextColor);
    if (IsDrawnColor(AElement.Color))
        ColorAttribute(AOut, u"bgcolor", AElement.Color);
    AOut += u'>';
    AOut += EscapeHTMLText(BulletText(AElement) + u' ');
    AOut += u"</font>";
}

void ElementMarkup(QString &AOut, const rt::TREElement *AElement, TQxBitmapContainer &AContainer, bool AExportImages)
{
    if (const auto *rule = rt::ElementAs<rt::TLineElement>(AElement)) {
        if (IsDrawnColor(rule->Color)) {
            AOut += u"<hr";
            ColorAttribute(AOut, u"color", rule->Color);
            AOut += u'>';
        } else {
            AOut += u"<hr>";
        }
    } else if (rt::ElementIs<rt::TLineBreakElement>(AElement)) {
        AOut += u"<br/>";
    } else if (const auto *text = rt::ElementAs<rt::TTextElement>(AElement)) {
        TextMarkup(AOut, *text);
    } else if (const auto *picture = rt::ElementAs<rt::TPictureElement>(AElement)) {
        if (AExportImages)
            PictureMarkup(AOut, *picture, AContainer);
    } else if (const auto *bullet = rt::ElementAs<rt::TBulletElement>(AElement)) {
        BulletMarkup(AOut, *bullet);
    } else if (rt::ElementIs<rt::TTabElement>(AElement)) {
        // Keeps the words on either side of a tab apart.
        AOut += u' ';
    }
}

// The document's markup a few thousand elements at a time: the markup of
// a long document is several times its text, and the engine lays each
// piece out and lets it go before the next is made. Each element's markup
// closes every tag it opens, so a piece may end after any element.
class TRichEditorMarkup : public IQxPDFGraphicsLibHTMLSource {
public:
    TRichEditorMarkup(const TQxRichEditorBase &AEditor, TQxBitmapContainer &AContainer, bool AExportImages)
        : FEditor(AEditor), FContainer(AContainer), FExportImages(AExportImages), FCount(AEditor.ElementCount())
    {
    }

    bool NextPiece(QString &APiece) override
    {
        APiece.clear();
        if (FNext >= FCount)
            return false;
        // A long document tells how far its export has come.
        qx::ReportProgress(FNext, FCount);
        // About what a run's markup takes, so the piece grows in few steps.
        APiece.reserve(std::min<qsizetype>(qsizetype(FCount - FNext) * 160, PieceChars + 4096));
        while (FNext < FCount && APiece.size() < PieceChars)
            ElementMarkup(APiece, FEditor.GetElement(FNext++), FContainer, FExportImages);
        return true;
    }

private:
    static constexpr qsizetype PieceChars = 64 * 1024;

    const TQxRichEditorBase &FEditor;
    TQxBitmapContainer &FContainer;
    const bool FExportImages;
    const int FCount;
    int FNext = 0;
};

} // namespace

QString RichEditorToMiniHTML(const TQxRichEditorBase &AEditor, TQxBitmapContainer &AContainer, bool AExportImages)
{
    return TRichEditorMarkup(AEditor, AContainer, AExportImages).RemainingText();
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
    // The pictures go into the container as their markup is made, before
    // the engine looks them up.
    TRichEditorMarkup markup(AEditor, *container, Options().ExportImages());
    APDFLib->SetBitmapContainer(container.get());
    if (const std::shared_ptr<IQxCustomPDFGraphicsLib> graphics = APDFLib->Graphics())
        graphics->DrawHTMLText(markup, rect, true, 1.0f, false);
}

} // namespace qx::pdf
