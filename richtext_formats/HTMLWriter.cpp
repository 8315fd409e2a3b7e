#include "richtext_formats/HTMLWriter.h"

#include "richtext_formats/HTMLMarkup.h"

#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/RichTextUtils.h"
#include "richtext/model/TextElement.h"

#include "platform/core/Progress.h"

#include "platform/core/PngEncoder.h"
#include "platform/core/SafeFile.h"

#include <QBuffer>

namespace qx::formats {

namespace {

// A long document tells how far its writing has come every so many
// elements, and after each picture, whose encoding takes a while.
constexpr size_t ProgressElements = 1024;

constexpr TAlphaColor kRGBMask = 0x00FFFFFFu;

QByteArray pngBytes(const QImage &APicture)
{
    return APicture.isNull() ? QByteArray() : qx::EncodePng(APicture);
}

// A value inside a double-quoted attribute.
QString attributeText(const QString &AValue)
{
    QString s = AValue;
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return s;
}

// A font face as text, but with plain blanks: "&nbsp;" would make a
// different name of it.
QString faceText(const QString &AFamily)
{
    return FixMarkup(AFamily, true).replace(QLatin1String("&nbsp;"), QLatin1String(" "));
}

QString linkHref(const QString &AURL)
{
    QString s = AURL;
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char(' '), QLatin1String("%20"));
    s.replace(QLatin1Char('"'), QLatin1String("%22"));
    return s;
}

// Links that would run code or carry a document of their own when clicked
// in a browser; browsers ignore blanks and control characters in a scheme.
bool scriptLink(const QString &AURL)
{
    QString scheme;
    for (const QChar c : AURL) {
        if (c.unicode() <= 0x20)
            continue;
        if (c == QLatin1Char(':') || scheme.size() > 10)
            break;
        scheme += c.toLower();
    }
    return scheme == QLatin1String("javascript") || scheme == QLatin1String("vbscript")
           || scheme == QLatin1String("data");
}

// The open tags and the formatting last written, so that each run writes
// only what changes.
class THTMLWalk {
public:
    THTMLWalk(TQxRichEditorBase &AEditor, const QString &AImgPath, const THTMLPictureFileSink &APictureFiles)
        : FEditor(AEditor), FImgPath(AImgPath), FPictureFiles(APictureFiles), FControlFont(AEditor.GetFont()),
          FControlSize(TQxRichEditorBase::GetFontSize(FControlFont)), FFontName(FControlFont.Family),
          FFontSize(FControlSize), FBackground(AEditor.GetColor())
    {
        // The folder "." written the platform's other way.
        if (FImgPath == QLatin1String(".\\"))
            FImgPath = QStringLiteral("./");
    }

    void Element(TREElement &E)
    {
        if (ElementIs<TLineBreakElement>(&E)) {
            const TREElement *next = FEditor.NextElement(&E);
            if (next && !ElementIs<TBulletElement>(next) && next->Alignment == E.Alignment)
                FBody += QLatin1String("<BR>");
        }
        Link(E);
        if (ElementIs<TBulletEnd>(&E))
            CloseList();
        if (E.Indent != FIndent) {
            if (FIndent > 0)
                FBody += QLatin1String("</DIV>");
            FIndent = E.Indent;
            if (FIndent > 0)
                FBody += QStringLiteral("<DIV style=\"margin-left: %1px\">").arg(FIndent);
        }
        if (E.Alignment != FAlignment) {
            if (FParagraph)
                FBody += QLatin1String("</P>");
            FParagraph = false;
            FAlignment = E.Alignment;
            if (FAlignment == taCenter || FAlignment == taRightJustify) {
                FBody += FAlignment == taCenter ? QLatin1String("<P align=\"center\">")
                                                : QLatin1String("<P align=\"right\">");
                FParagraph = true;
            }
        }
        if (auto *run = ElementAs<TTextElement>(&E))
            Text(*run);
        else if (auto *picture = ElementAs<TPictureElement>(&E))
            Picture(*picture);
        else if (auto *bullet = ElementAs<TBulletElement>(&E))
            Bullet(*bullet);
        else if (ElementIs<TTabElement>(&E))
            Tab();
    }

    QString Finish()
    {
        if (FLinkOpen)
            FBody += QLatin1String("</A>");
        if (FFontOpen)
            FBody += QLatin1String("</FONT>");
        const std::pair<bool, const char *> closing[] = {
            {FSpan, "</SPAN>"}, {FBold, "</B>"},  {FItalic, "</I>"}, {FUnderline, "</U>"},
            {FStrikeOut, "</STRIKE>"}, {FSub, "</SUB>"}, {FSup, "</SUP>"},
        };
        for (const auto &[open, tag] : closing)
            if (open)
                FBody += QLatin1String(tag);
        // Blocks still open are closed too, so that the text is complete
        // HTML wherever it is put.
        CloseList();
        if (FParagraph)
            FBody += QLatin1String("</P>");
        if (FIndent > 0)
            FBody += QLatin1String("</DIV>");
        return FBody;
    }

private:
    void Link(const TREElement &E)
    {
        if (E.URL == FLinkURL)
            return;
        if (FLinkOpen)
            FBody += QLatin1String("</A>");
        FLinkOpen = false;
        FLinkURL = E.URL;
        if (!FLinkURL.isEmpty() && !scriptLink(FLinkURL)) {
            FBody += QLatin1String("<A href=\"") + linkHref(FLinkURL) + QLatin1String("\">");
            FLinkOpen = true;
        }
    }

    void CloseList()
    {
        if (FItem)
            FBody += QLatin1String("</LI>");
        if (FList)
            FBody += FNumbered ? QLatin1String("</OL>") : QLatin1String("</UL>");
        FItem = false;
        FList = false;
    }

    void Text(const TTextElement &E)
    {
        QString closing;
        QString opening;

        bool closeSpan = false;
        if (E.Color != FBackground && (E.Color != 0 || FSpan)) {
            closeSpan = FSpan;
            FSpan = false;
            FBackground = E.Color;
            if (E.Color != 0 && (E.Color & kRGBMask) != (FEditor.GetColor() & kRGBMask)) {
                opening += QLatin1String("<SPAN style=\"background-color:") + AlphaColorToHTML(E.Color)
                           + QLatin1String(";display:inline-block\">");
                FSpan = true;
            }
        }

        const TFontStyles style = E.Font.Style;
        struct TStyleTag {
            bool Wanted;
            bool &Open;
            const char *Start;
            const char *End;
        };
        TStyleTag styles[] = {
            {style.testFlag(fsBold), FBold, "<B>", "</B>"},
            {style.testFlag(fsItalic), FItalic, "<I>", "</I>"},
            {style.testFlag(fsUnderline), FUnderline, "<U>", "</U>"},
            {style.testFlag(fsStrikeOut), FStrikeOut, "<STRIKE>", "</STRIKE>"},
        };
        for (TStyleTag &tag : styles)
            if (tag.Wanted && !tag.Open) {
                opening += QLatin1String(tag.Start);
                tag.Open = true;
            }

        Baseline(E.Baseline == tbSuperScript, FSup, "<SUP>", "</SUP>", opening, closing);
        Baseline(E.Baseline == tbSubscript, FSub, "<SUB>", "</SUB>", opening, closing);

        QStringList attributes;
        bool renew = false;
        const QString family = E.Font.Family;
        const int size = TQxRichEditorBase::GetFontSize(E.Font);
        const QString sizeStyle = QStringLiteral("style='font-size:%1pt'").arg(size);
        if (family != FFontName) {
            attributes << QLatin1String("face=\"") + faceText(family) + QLatin1Char('"') << sizeStyle;
            renew = true;
        } else if (size != FFontSize) {
            if (family != FControlFont.Family)
                attributes << QLatin1String("face=\"") + faceText(family) + QLatin1Char('"');
            attributes << sizeStyle;
            renew = true;
        }
        attributes << QLatin1String("color=\"") + AlphaColorToHTML(E.TextColor) + QLatin1Char('"');
        if (FColorWritten)
            renew = true;
        FColorWritten = true;
        if (renew) {
            if (FFontOpen)
                closing += QLatin1String("</FONT>");
            FFontOpen = false;
            FFontName = FControlFont.Family;
            FFontSize = FControlSize;
        }

        for (TStyleTag &tag : styles)
            if (!tag.Wanted && tag.Open) {
                closing += QLatin1String(tag.End);
                tag.Open = false;
            }
        // The line break after this run writes its own "<BR>"; one here as
        // well would put the run on a line of its own.
        if (closeSpan)
            closing += QLatin1String("</SPAN>");

        opening += QLatin1String("<FONT ") + attributes.join(QLatin1Char(' ')) + QLatin1Char('>');
        FFontOpen = true;

        QString text = FixMarkup(E.Text, true);
        if (!FEditor.SpaceAsNbsp())
            text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
        FBody += closing + opening + text;
    }

    // HTML has no tab: a blank keeps the words on its two sides apart.
    void Tab()
    {
        FBody += FEditor.SpaceAsNbsp() ? QLatin1String("&nbsp;") : QLatin1String(" ");
    }

    static void Baseline(bool AWanted, bool &AOpen, const char *AStart, const char *AEnd,
                         QString &AOpening, QString &AClosing)
    {
        if (!AOpen && AWanted) {
            AOpening += QLatin1String(AStart);
            AOpen = true;
        } else if (AOpen && !AWanted) {
            AClosing += QLatin1String(AEnd);
            AOpen = false;
        }
    }

    void Picture(const TPictureElement &E)
    {
        const QString n = QString::number(FPictureCount++);
        const QString size = QStringLiteral(" width=\"%1\" height=\"%2\" ")
                                 .arg(E.PictureWidth())
                                 .arg(E.PictureHeight());
        switch (FEditor.HTMLImages()) {
        case igFile: {
            const QString name = AppendPathSeparator(FImgPath) + QLatin1String("image") + n
                                 + QLatin1String(".PNG");
            if (FPictureFiles)
                FPictureFiles(name, pngBytes(E.Picture()));
            else
                qx::WriteFileAtomically(name, pngBytes(E.Picture()));
            const bool relative = FImgPath.isEmpty() || FImgPath == QLatin1String("./");
            const QString src = relative ? name : QLatin1String("file://") + name;
            FBody += QLatin1String("<IMG src=\"") + attributeText(src) + QLatin1Char('"') + size
                     + QLatin1Char('>');
            break;
        }
        case igInline: {
            QByteArray png = pngBytes(E.Picture());
            QBuffer buffer(&png);
            buffer.open(QIODevice::ReadOnly);
            FBody += QLatin1String("<IMG src=\"data:image/png;base64,") + StreamToBase64(buffer)
                     + QLatin1Char('"') + size + QLatin1Char('>');
            break;
        }
        case igID:
            FBody += QLatin1String("<IMG src=\"cid:image") + n + QLatin1String("\">");
            FEditor.HTMLImageList().push_back(E.Picture());
            break;
        case igNone:
            break;
        case igReference:
            FBody += QLatin1String("<IMG src=\"image") + n + QLatin1String(".PNG\"") + size
                     + QLatin1Char('>');
            break;
        }
    }

    void Bullet(const TBulletElement &E)
    {
        const bool numbered = E.Type == btNumber;
        if (FItem)
            FBody += QLatin1String("</LI>");
        if (!FList) {
            FBody += numbered ? QLatin1String("<OL>") : QLatin1String("<UL>");
            FList = true;
            // The list closes with the tag it opened with.
            FNumbered = numbered;
        }
        FBody += E.Type == btSquare ? QLatin1String("<LI style=\"list-style-type:square\">")
                                    : QLatin1String("<LI>");
        FItem = true;
    }

    TQxRichEditorBase &FEditor;
    QString FImgPath;
    const THTMLPictureFileSink &FPictureFiles;
    const TFont FControlFont;
    const int FControlSize;
    QString FFontName;
    int FFontSize;
    TAlphaColor FBackground;
    int FIndent = 0;
    TAlignment FAlignment = taLeftJustify;
    QString FLinkURL;
    bool FLinkOpen = false;
    int FPictureCount = 0;
    bool FBold = false;
    bool FItalic = false;
    bool FUnderline = false;
    bool FStrikeOut = false;
    bool FSup = false;
    bool FSub = false;
    bool FFontOpen = false;
    bool FColorWritten = false;
    bool FSpan = false;
    bool FParagraph = false;
    bool FList = false;
    bool FItem = false;
    bool FNumbered = false;
    QString FBody;
};

} // namespace

void BuildHTML(TQxRichEditorBase &AEditor, bool AsSelection, const QString &ImgPath, QString &HTML,
               bool Plain, const THTMLPictureFileSink &APictureFiles)
{
    AEditor.TidyElements();
    AEditor.HTMLImageList().clear();
    std::vector<TREElement *> walk;
    if (AsSelection) {
        AEditor.CollectSelectionElements(stDefault);
        walk = AEditor.SelectionElements();
    } else {
        walk.reserve(size_t(AEditor.ElementCount()));
        for (int i = 0; i < AEditor.ElementCount(); ++i)
            walk.push_back(AEditor.GetElement(i));
    }

    HTML.clear();
    if (!Plain) {
        const TFont font = AEditor.GetFont();
        HTML = QLatin1String("<HTML>") + QLatin1String("<BODY style='font-family:\"") + faceText(font.Family)
               + QLatin1String("\";font-style:")
               + (font.Style.testFlag(fsItalic) ? QLatin1String("italic") : QLatin1String("normal"))
               + QLatin1String(";font-weight:")
               + (font.Style.testFlag(fsBold) ? QLatin1String("bold") : QLatin1String("normal"))
               + QLatin1String(";font-size:") + QString::number(TQxRichEditorBase::GetFontSize(font))
               + QLatin1String("pt'>");
    }
    THTMLWalk state(AEditor, ImgPath, APictureFiles);
    for (size_t i = 0; i < walk.size(); ++i) {
        state.Element(*walk[i]);
        if (i % ProgressElements == ProgressElements - 1 || ElementIs<TPictureElement>(walk[i]))
            ReportProgress(qint64(i), qint64(walk.size()));
    }
    HTML += state.Finish();
    if (!Plain)
        HTML += QLatin1String("</BODY></HTML>");
}

QString ContentAsHTML(TQxRichEditorBase &AEditor, const QString &ImgPath)
{
    QString html;
    BuildHTML(AEditor, false, ImgPath, html, false);
    return html;
}

QString ContentAsHTML(TQxRichEditorBase &AEditor, const QString &ImgPath, const THTMLPictureFileSink &APictureFiles)
{
    QString html;
    BuildHTML(AEditor, false, ImgPath, html, false, APictureFiles);
    return html;
}

QString ContentAsPlainHTML(TQxRichEditorBase &AEditor, const QString &ImgPath)
{
    QString html;
    BuildHTML(AEditor, false, ImgPath, html, true);
    return html;
}

QString SelectionAsHTML(TQxRichEditorBase &AEditor)
{
    QString html;
    BuildHTML(AEditor, true, QString(), html, false);
    return html;
}

} // namespace qx::formats
