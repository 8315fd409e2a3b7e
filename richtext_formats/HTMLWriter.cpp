#include "richtext_formats/HTMLWriter.h"

#include "richtext_formats/HTMLMarkup.h"
#include "richtext_formats/ListLabels.h"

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

#include <algorithm>
#include <utility>
#include <vector>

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

// Characters from U+0080 on as references, so that the page is ASCII
// whatever it is decoded as; a lone surrogate is no character.
QString asciiText(const QString &AText)
{
    QString s;
    s.reserve(AText.size());
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText[i];
        if (c.unicode() < 0x80) {
            s += c;
            continue;
        }
        char32_t code = c.unicode();
        if (c.isHighSurrogate() && i + 1 < AText.size() && AText[i + 1].isLowSurrogate())
            code = QChar::surrogateToUcs4(c, AText[++i]);
        else if (c.isSurrogate())
            code = 0xFFFD;
        s += QStringLiteral("&#%1;").arg(quint32(code));
    }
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
    return asciiText(s);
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

// ---- list markers ----------------------------------------------------------------------------

// What an HTML list shows for a marker: bullets, or numbers of one kind.
enum class TMarkerKind { Bullets, Decimal, LowerLetter, UpperLetter, LowerRoman, UpperRoman };

struct TMarker {
    TMarkerKind Kind = TMarkerKind::Bullets;
    qint64 Number = 0;
};

// The number the letters "a" to "z", "aa", ... stand for; 0 when they are no
// list letters (of one case).
qint64 lettersValue(QStringView ALetters)
{
    if (ALetters.isEmpty() || ALetters.size() > 6)
        return 0;
    const bool lower = ALetters.front().isLower();
    qint64 value = 0;
    for (const QChar c : ALetters) {
        const char16_t base = lower ? u'a' : u'A';
        if (c.unicode() < base || c.unicode() > base + 25)
            return 0;
        value = value * 26 + (c.unicode() - base + 1);
    }
    return value;
}

// The number a roman numeral written the usual way stands for; 0 for any
// other text.
qint64 romanValue(QStringView AText)
{
    if (AText.isEmpty() || AText.size() > 15)
        return 0;
    const QString upper = AText.toString().toUpper();
    if (AText != upper && AText != QStringView(upper.toLower()))
        return 0;
    auto digit = [](QChar c) {
        switch (c.unicode()) {
        case u'I': return 1;
        case u'V': return 5;
        case u'X': return 10;
        case u'L': return 50;
        case u'C': return 100;
        case u'D': return 500;
        case u'M': return 1000;
        default: return 0;
        }
    };
    qint64 value = 0;
    for (qsizetype i = 0; i < upper.size(); ++i) {
        const int d = digit(upper[i]);
        if (d == 0)
            return 0;
        value += i + 1 < upper.size() && digit(upper[i + 1]) > d ? -d : d;
    }
    // Only the usual way of writing it: "IIII" or "IC" is no numeral.
    return value > 0 && value < 4000 && RomanNumeral(int(value)) == upper ? value : 0;
}

// The marker a custom marker's text shows, as a kind of number and its
// value: "3.", "c)", "iv.", "IV"; any other text (a glyph, "1.2.") is a
// bullet. Single letters that are roman numerals too ("i.", "v.") are the
// letter that AOpen's lists count on to, else the numeral.
TMarker customMarker(const QString &AText, const std::vector<std::pair<TMarkerKind, qint64>> &AExpected)
{
    QStringView body = QStringView(AText).trimmed();
    if (body.endsWith(u'.') || body.endsWith(u')'))
        body.chop(1);
    if (body.isEmpty())
        return {};
    if (std::all_of(body.begin(), body.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return {TMarkerKind::Decimal, body.size() > 9 ? 0 : body.toLongLong()};
    const bool lower = body.front().isLower();
    const qint64 letters = lettersValue(body);
    const qint64 roman = romanValue(body);
    const TMarkerKind letterKind = lower ? TMarkerKind::LowerLetter : TMarkerKind::UpperLetter;
    const TMarkerKind romanKind = lower ? TMarkerKind::LowerRoman : TMarkerKind::UpperRoman;
    if (letters > 0 && roman > 0) {
        for (const auto &[kind, next] : AExpected)
            if (kind == letterKind && next == letters)
                return {letterKind, letters};
        return {romanKind, roman};
    }
    if (roman > 0)
        return {romanKind, roman};
    if (letters > 0)
        return {letterKind, letters};
    return {};
}

// The start tag of a list showing AKind from AFirst on.
QString listStart(TMarkerKind AKind, qint64 AFirst)
{
    if (AKind == TMarkerKind::Bullets)
        return QStringLiteral("<UL>");
    QString tag = QStringLiteral("<OL");
    switch (AKind) {
    case TMarkerKind::LowerLetter: tag += QLatin1String(" type=\"a\""); break;
    case TMarkerKind::UpperLetter: tag += QLatin1String(" type=\"A\""); break;
    case TMarkerKind::LowerRoman: tag += QLatin1String(" type=\"i\""); break;
    case TMarkerKind::UpperRoman: tag += QLatin1String(" type=\"I\""); break;
    default: break;
    }
    if (AFirst != 1)
        tag += QStringLiteral(" start=\"%1\"").arg(AFirst);
    return tag + QLatin1Char('>');
}

// The open tags and the formatting last written, so that each run writes
// only what changes. Tags nest: the inline tags (link, background,
// styles, baseline, font) stay inside the blocks (indent division, lists and
// their items, aligned paragraph, outermost first), and every block tag
// closes the inline tags open before it; the next run opens them again.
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
        const bool isBreak = ElementIs<TLineBreakElement>(&E);
        const bool listEnd = ElementIs<TBulletEnd>(&E);
        // The editor takes a line's indent and alignment from the line's
        // first element that shows (list starts and ends do not); a run of
        // another alignment begins a line of its own. Elsewhere in a line
        // they change nothing, so that the line stays one line.
        const bool structural = isBreak || listEnd || ElementIs<TBulletStart>(&E);
        const bool emptyLine = FAtLineStart;
        const bool lineStart = FAtLineStart && !structural;
        FAtLineStart = structural;
        if (isBreak) {
            // A line the next block begins after needs no break of its own,
            // unless it is empty; nor does the line of a list's last item
            // when the list's end ended it.
            const TREElement *next = FEditor.NextElement(&E);
            if (next && (!StartsBlock(*next) || emptyLine) && !FListEndedLine)
                FBody += QLatin1String("<BR>");
        }
        FListEndedLine = listEnd && FLastElement && !ElementIs<TLineBreakElement>(FLastElement);
        FLastElement = &E;
        FLinkURL = scriptLink(E.URL) ? QString() : E.URL;
        if (listEnd)
            CloseLists();
        // A list keeps the indent it began with: the list tags indent it.
        if (lineStart && FLists.empty() && E.Indent != FIndent) {
            CloseParagraph();
            if (FIndent > 0)
                FBody += QLatin1String("</DIV>");
            FIndent = E.Indent;
            if (FIndent > 0)
                FBody += QStringLiteral("<DIV style=\"margin-left: %1px\">").arg(FIndent);
        }
        if (E.Alignment != FAlignment && (lineStart || ElementIs<TTextElement>(&E))) {
            CloseParagraph();
            FAlignment = E.Alignment;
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
        // Everything still open is closed, so that the text is complete
        // HTML wherever it is put.
        CloseLists();
        if (FIndent > 0)
            FBody += QLatin1String("</DIV>");
        return FBody;
    }

private:
    // Whether the line that begins with ANext is a block of its own after
    // the line before it: a list item, or a line of another alignment or
    // (outside lists) another indent.
    bool StartsBlock(const TREElement &ANext) const
    {
        if (ElementIs<TBulletElement>(&ANext))
            return true;
        if (ElementIs<TLineBreakElement>(&ANext) || ElementIs<TBulletStart>(&ANext) || ElementIs<TBulletEnd>(&ANext))
            return false;
        return ANext.Alignment != FAlignment || (FLists.empty() && ANext.Indent != FIndent);
    }

    // An open inline tag.
    struct TTag {
        QString Start;
        const char *End;
    };

    // Closes the inline tags open inside the first AKeep.
    void CloseInline(size_t AKeep = 0)
    {
        while (FInline.size() > AKeep) {
            FBody += QLatin1String(FInline.back().End);
            FInline.pop_back();
        }
    }

    // The inline tags open become AWanted: those open as wanted up to
    // ARenewFrom stay, the rest are closed and the others opened.
    void Reconcile(std::vector<TTag> &AWanted, size_t ARenewFrom)
    {
        size_t keep = 0;
        while (keep < FInline.size() && keep < AWanted.size() && keep < ARenewFrom
               && FInline[keep].Start == AWanted[keep].Start)
            ++keep;
        CloseInline(keep);
        for (size_t k = keep; k < AWanted.size(); ++k) {
            FBody += AWanted[k].Start;
            FInline.push_back(std::move(AWanted[k]));
        }
    }

    std::vector<TTag> LinkTag() const
    {
        if (FLinkURL.isEmpty())
            return {};
        return {{QLatin1String("<A href=\"") + linkHref(FLinkURL) + QLatin1String("\">"), "</A>"}};
    }

    // Content that is no run (a picture, a tab) stays inside the formats
    // open, in its own link.
    void Inline()
    {
        Paragraph();
        std::vector<TTag> link = LinkTag();
        const bool linkOpen = !FInline.empty() && QLatin1String(FInline.front().End) == QLatin1String("</A>");
        if (linkOpen && !link.empty() && FInline.front().Start == link.front().Start)
            return;
        if (!linkOpen && link.empty())
            return;
        Reconcile(link, 0);
    }

    // The aligned paragraph the content stands in, opened as content comes.
    void Paragraph()
    {
        if (FParagraph || (FAlignment != taCenter && FAlignment != taRightJustify))
            return;
        CloseInline();
        FBody += FAlignment == taCenter ? QLatin1String("<P align=\"center\">") : QLatin1String("<P align=\"right\">");
        FParagraph = true;
    }

    void CloseParagraph()
    {
        CloseInline();
        if (FParagraph)
            FBody += QLatin1String("</P>");
        FParagraph = false;
    }

    // Closes the lists open inside the first AKeep, and the item of the
    // innermost one kept.
    void CloseLists(size_t AKeep = 0)
    {
        CloseParagraph();
        while (FLists.size() > AKeep) {
            FBody += FLists.back().Kind == TMarkerKind::Bullets ? QLatin1String("</LI></UL>")
                                                                : QLatin1String("</LI></OL>");
            FLists.pop_back();
        }
        if (!FLists.empty())
            FBody += QLatin1String("</LI>");
    }

    void Text(const TTextElement &E)
    {
        Paragraph();
        std::vector<TTag> wanted = LinkTag();

        if (E.Color != FBackground && (E.Color != 0 || FSpanWanted)) {
            FBackground = E.Color;
            FSpanWanted = E.Color != 0 && (E.Color & kRGBMask) != (FEditor.GetColor() & kRGBMask);
        }
        if (FSpanWanted)
            wanted.push_back({QLatin1String("<SPAN style=\"background-color:") + AlphaColorToHTML(FBackground)
                                  + QLatin1String(";display:inline-block\">"),
                              "</SPAN>"});

        const TFontStyles style = E.Font.Style;
        const std::pair<TFontStyle, TTag> styles[] = {
            {fsBold, {QStringLiteral("<B>"), "</B>"}},
            {fsItalic, {QStringLiteral("<I>"), "</I>"}},
            {fsUnderline, {QStringLiteral("<U>"), "</U>"}},
            {fsStrikeOut, {QStringLiteral("<STRIKE>"), "</STRIKE>"}},
        };
        for (const auto &[flag, tag] : styles)
            if (style.testFlag(flag))
                wanted.push_back(tag);
        if (E.Baseline == tbSuperScript)
            wanted.push_back({QStringLiteral("<SUP>"), "</SUP>"});
        if (E.Baseline == tbSubscript)
            wanted.push_back({QStringLiteral("<SUB>"), "</SUB>"});

        QStringList attributes;
        bool renew = false;
        const QString family = E.Font.Family;
        const int size = TQxRichEditorBase::GetFontSize(E.Font);
        const auto sizeStyle = [size] {
            return QLatin1String("style='font-size:") + QString::number(size) + QLatin1String("pt'");
        };
        if (family != FFontName) {
            attributes << QLatin1String("face=\"") + faceText(family) + QLatin1Char('"') << sizeStyle();
            renew = true;
        } else if (size != FFontSize) {
            if (family != FControlFont.Family)
                attributes << QLatin1String("face=\"") + faceText(family) + QLatin1Char('"');
            attributes << sizeStyle();
            renew = true;
        }
        attributes << QLatin1String("color=\"") + AlphaColorToHTML(E.TextColor) + QLatin1Char('"');
        if (FColorWritten)
            renew = true;
        FColorWritten = true;
        if (renew) {
            FFontName = FControlFont.Family;
            FFontSize = FControlSize;
        }
        wanted.push_back({QLatin1String("<FONT ") + attributes.join(QLatin1Char(' ')) + QLatin1Char('>'), "</FONT>"});
        const size_t renewFrom = renew ? wanted.size() - 1 : wanted.size();
        Reconcile(wanted, renewFrom);

        QString text = FixMarkup(E.Text, true);
        if (!FEditor.SpaceAsNbsp())
            text.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
        FBody += text;
    }

    // HTML has no tab: a blank keeps the words on its two sides apart.
    void Tab()
    {
        Inline();
        FBody += FEditor.SpaceAsNbsp() ? QLatin1String("&nbsp;") : QLatin1String(" ");
    }

    void Picture(const TPictureElement &E)
    {
        const QString n = QString::number(FPictureCount++);
        const QString size = QStringLiteral(" width=\"%1\" height=\"%2\" ")
                                 .arg(E.PictureWidth())
                                 .arg(E.PictureHeight());
        const THTMLImageGeneration mode = FEditor.HTMLImages();
        if (mode != igNone)
            Inline();
        switch (mode) {
        case igFile: {
            QString name = AppendPathSeparator(FImgPath) + QLatin1String("image") + n + QLatin1String(".PNG");
            if (FPictureFiles)
                name = FPictureFiles(name, pngBytes(E.Picture()));
            else
                qx::WriteFileAtomically(name, pngBytes(E.Picture()));
            const bool relative = FImgPath.isEmpty() || FImgPath == QLatin1String("./");
            const QString src = relative ? name : QLatin1String("file://") + name;
            FBody += QLatin1String("<IMG src=\"") + HTMLAttributeText(src) + QLatin1Char('"') + size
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

    // What the marker shows, as a kind of list and its number.
    TMarker MarkerOf(const TBulletElement &E) const
    {
        switch (E.Type) {
        case btNumber: return {TMarkerKind::Decimal, qint64(E.Index) + 1};
        case btChar: return {TMarkerKind::LowerLetter, qint64(E.Index) + 1};
        case btCustom: {
            std::vector<std::pair<TMarkerKind, qint64>> expected;
            for (const TOpenList &list : FLists)
                expected.emplace_back(list.Kind, list.Next);
            return customMarker(E.Bullet, expected);
        }
        default: return {};
        }
    }

    // The editor's lists do not nest; a list shows its items as the
    // document does: a run of items of another kind than the items before
    // is a list inside the last of them, and items of a kind met before go
    // on in that list. A number the list would not give its item next is
    // the item's value.
    void Bullet(const TBulletElement &E)
    {
        const TMarker marker = MarkerOf(E);
        CloseParagraph();
        size_t open = FLists.size();
        while (open > 0 && FLists[open - 1].Kind != marker.Kind)
            --open;
        QString item = QStringLiteral("<LI");
        if (open > 0) {
            CloseLists(open);
            TOpenList &list = FLists.back();
            if (marker.Kind != TMarkerKind::Bullets && marker.Number != list.Next)
                item += QStringLiteral(" value=\"%1\"").arg(marker.Number);
        } else {
            FBody += listStart(marker.Kind, marker.Kind == TMarkerKind::Bullets ? 1 : marker.Number);
            FLists.push_back({marker.Kind, marker.Number});
        }
        FLists.back().Next = marker.Number + 1;
        if (E.Type == btSquare)
            item += QLatin1String(" style=\"list-style-type:square\"");
        FBody += item + QLatin1Char('>');
    }

    struct TOpenList {
        TMarkerKind Kind;
        qint64 Next; // the number the list gives its next item
    };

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
    QString FLinkURL; // of the element being written
    int FPictureCount = 0;
    bool FColorWritten = false;
    bool FSpanWanted = false;
    bool FAtLineStart = true;
    bool FListEndedLine = false;               // a list end right after its last item's text
    const TREElement *FLastElement = nullptr; // the element before, in the walk
    bool FParagraph = false;
    std::vector<TTag> FInline;      // open inline tags, outermost first
    std::vector<TOpenList> FLists; // open lists, outermost first; each but the innermost inside an open item
    QString FBody;
};

} // namespace

QString HTMLAttributeText(const QString &AValue)
{
    QString s = AValue;
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return asciiText(s);
}

void BuildHTML(TQxRichEditorBase &AEditor, bool AsSelection, const QString &ImgPath, QString &HTML,
               bool Plain, const THTMLPictureFileSink &APictureFiles)
{
    AEditor.TidyElements();
    AEditor.HTMLImageList().clear();
    if (AsSelection)
        AEditor.CollectSelectionElements(stDefault);
    else
        AEditor.CollectAllElements();
    const std::vector<TREElement *> walk = AEditor.SelectionElements();

    HTML.clear();
    if (!Plain) {
        const TFont font = AEditor.GetFont();
        // A page as other programs expect one: the document type and a head
        // naming its character set (the text is ASCII, which is UTF-8).
        HTML = QLatin1String("<!DOCTYPE html><HTML><HEAD><META http-equiv=\"Content-Type\" "
                             "content=\"text/html; charset=utf-8\"></HEAD>")
               + QLatin1String("<BODY style='font-family:\"") + faceText(font.Family)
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
