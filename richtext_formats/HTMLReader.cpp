#include "richtext_formats/HTMLReader.h"

#include "richtext_formats/HTMLColors.h"
#include "richtext_formats/HTMLMarkup.h"
#include "richtext_formats/ListLabels.h"

#include "richtext/edit/EditingHelpers.h"
#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/BitmapContainer.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TextElement.h"

#include "platform/core/DocumentPictures.h"
#include "platform/core/Progress.h"
#include "platform/core/Error.h"
#include "platform/core/Limits.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <algorithm>
#include <climits>
#include <optional>
#include <utility>
#include <vector>

namespace qx::formats {

namespace {

// How an ordered list numbers its items: its TYPE ("1", "a", "A", "i", "I").
TListNumbering numberingOf(const QString &AType)
{
    const QString type = AType.trimmed().section(QLatin1Char(' '), 0, 0);
    if (type == QLatin1String("a"))
        return TListNumbering::LowerLetter;
    if (type == QLatin1String("A"))
        return TListNumbering::UpperLetter;
    if (type == QLatin1String("i"))
        return TListNumbering::LowerRoman;
    if (type == QLatin1String("I"))
        return TListNumbering::UpperRoman;
    return TListNumbering::Decimal;
}

constexpr int kListIndent = 24;
// The largest number a list item is given; a list this long is no page's.
constexpr int kMaxListNumber = 1 << 20;

QString stripQuotes(QString S)
{
    if (S.size() > 1) {
        if (S.front() == QLatin1Char('"') || S.front() == QLatin1Char('\''))
            S.remove(0, 1);
        if (!S.isEmpty() && (S.back() == QLatin1Char('"') || S.back() == QLatin1Char('\'')))
            S.chop(1);
    }
    return S;
}

QString keepDigits(const QString &S)
{
    QString digits;
    for (const QChar c : S)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

// The leading digits of S as a number no larger than ALimit; nothing when S
// does not begin with a digit.
std::optional<int> leadingNumber(QStringView S, int ALimit)
{
    qint64 value = 0;
    qsizetype i = 0;
    for (; i < S.size() && S[i] >= QLatin1Char('0') && S[i] <= QLatin1Char('9'); ++i)
        value = std::min<qint64>(value * 10 + (S[i].unicode() - '0'), ALimit);
    if (i == 0)
        return std::nullopt;
    return int(value);
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int hexValue(QChar c)
{
    if (isAsciiDigit(c))
        return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
        return c.unicode() - 'A' + 10;
    return -1;
}

bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// A code point as text: a pair of surrogates above U+FFFF, and the
// replacement character for what is no character.
QString codePointText(char32_t ACode)
{
    if (ACode == 0 || ACode > 0x10FFFF || (ACode >= 0xD800 && ACode <= 0xDFFF))
        ACode = 0xFFFD;
    if (ACode > 0xFFFF) {
        const QChar pair[2] = {QChar::highSurrogate(ACode), QChar::lowSurrogate(ACode)};
        return QString(pair, 2);
    }
    return QString(QChar(char16_t(ACode)));
}

// Character references inside an attribute value, as an HTML parser reads
// them; the writer escapes "&" and quotation marks in names and links.
QString decodeReferences(const QString &AValue)
{
    if (!AValue.contains(QLatin1Char('&')))
        return AValue;
    QString out;
    out.reserve(AValue.size());
    for (qsizetype i = 0; i < AValue.size(); ++i) {
        const QChar c = AValue[i];
        // References are short: the ";" is looked for only that far.
        const qsizetype found =
            c == QLatin1Char('&') ? QStringView(AValue).mid(i + 1, 10).indexOf(QLatin1Char(';')) : -1;
        if (found < 0) {
            out += c;
            continue;
        }
        const qsizetype semicolon = i + 1 + found;
        const QStringView name = QStringView(AValue).mid(i + 1, semicolon - i);
        QString decoded;
        if (name.startsWith(u'#') && name.size() > 2) {
            const bool hex = name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X');
            bool ok = false;
            const uint code = name.mid(hex ? 2 : 1).chopped(1).toUInt(&ok, hex ? 16 : 10);
            if (ok)
                decoded = codePointText(code);
        } else if (const QChar named = HTMLEntityChar(name); !named.isNull()) {
            decoded = named;
        }
        if (decoded.isEmpty()) {
            out += c;
            continue;
        }
        out += decoded;
        i = semicolon;
    }
    return out;
}

enum class TTag {
    Bold, BoldEnd, Italic, ItalicEnd, Underline, UnderlineEnd, Strike, StrikeEnd, Sup, SupEnd, Sub,
    SubEnd, P, PEnd, BR, Img, UL, OL, ListEnd, LI, LIEnd, Font, FontEnd, Span, SpanEnd, A, AEnd, Xml,
    XmlEnd, SkipStart, SkipEnd, Body, BodyEnd, Div, DivEnd, Script, Cell
};

const QHash<QString, TTag> &tagTable()
{
    static const QHash<QString, TTag> table = {
        {QStringLiteral("B"), TTag::Bold},          {QStringLiteral("STRONG"), TTag::Bold},
        {QStringLiteral("/B"), TTag::BoldEnd},      {QStringLiteral("/STRONG"), TTag::BoldEnd},
        {QStringLiteral("I"), TTag::Italic},        {QStringLiteral("EM"), TTag::Italic},
        {QStringLiteral("/I"), TTag::ItalicEnd},    {QStringLiteral("/EM"), TTag::ItalicEnd},
        {QStringLiteral("U"), TTag::Underline},     {QStringLiteral("/U"), TTag::UnderlineEnd},
        {QStringLiteral("S"), TTag::Strike},        {QStringLiteral("/S"), TTag::StrikeEnd},
        // The writer's strike-out.
        {QStringLiteral("STRIKE"), TTag::Strike},   {QStringLiteral("/STRIKE"), TTag::StrikeEnd},
        {QStringLiteral("SUP"), TTag::Sup},         {QStringLiteral("/SUP"), TTag::SupEnd},
        {QStringLiteral("SUB"), TTag::Sub},         {QStringLiteral("/SUB"), TTag::SubEnd},
        {QStringLiteral("P"), TTag::P},             {QStringLiteral("/P"), TTag::PEnd},
        {QStringLiteral("BR"), TTag::BR},           {QStringLiteral("IMG"), TTag::Img},
        {QStringLiteral("UL"), TTag::UL},           {QStringLiteral("OL"), TTag::OL},
        {QStringLiteral("/UL"), TTag::ListEnd},     {QStringLiteral("/OL"), TTag::ListEnd},
        {QStringLiteral("LI"), TTag::LI},           {QStringLiteral("/LI"), TTag::LIEnd},
        {QStringLiteral("FONT"), TTag::Font},       {QStringLiteral("/FONT"), TTag::FontEnd},
        {QStringLiteral("SPAN"), TTag::Span},       {QStringLiteral("/SPAN"), TTag::SpanEnd},
        {QStringLiteral("A"), TTag::A},             {QStringLiteral("/A"), TTag::AEnd},
        {QStringLiteral("XML"), TTag::Xml},         {QStringLiteral("/XML"), TTag::XmlEnd},
        {QStringLiteral("!--"), TTag::SkipStart},   {QStringLiteral("STYLE"), TTag::SkipStart},
        {QStringLiteral("TITLE"), TTag::SkipStart}, {QStringLiteral("/STYLE"), TTag::SkipEnd},
        {QStringLiteral("/TITLE"), TTag::SkipEnd},  {QStringLiteral("BODY"), TTag::Body},
        {QStringLiteral("/BODY"), TTag::BodyEnd},
        // The writer's indents.
        {QStringLiteral("DIV"), TTag::Div},         {QStringLiteral("/DIV"), TTag::DivEnd},
        {QStringLiteral("SCRIPT"), TTag::Script},   {QStringLiteral("/SCRIPT"), TTag::SkipEnd},
        {QStringLiteral("TD"), TTag::Cell},         {QStringLiteral("/TD"), TTag::Cell},
        {QStringLiteral("TH"), TTag::Cell},         {QStringLiteral("/TH"), TTag::Cell},
    };
    return table;
}

// Blocks of other writers' HTML that the editor has no form for: each starts
// and ends a paragraph, so that their text does not run together.
bool isBlockTag(const QString &AName)
{
    static const QSet<QString> blocks = [] {
        QSet<QString> names;
        for (const char *name : {"H1", "H2", "H3", "H4", "H5", "H6", "TABLE", "TR", "CAPTION", "BLOCKQUOTE", "PRE",
                                 "ADDRESS", "CENTER", "DL", "DT", "DD", "HR", "SECTION", "ARTICLE", "HEADER",
                                 "FOOTER", "NAV", "ASIDE", "MAIN", "FIGURE", "FIGCAPTION", "FORM", "FIELDSET"}) {
            names.insert(QLatin1String(name));
            names.insert(QLatin1Char('/') + QLatin1String(name));
        }
        return names;
    }();
    return blocks.contains(AName);
}

bool inParagraph(const TREElement *AElement)
{
    return ElementIs<TTextElement>(AElement) || ElementIs<TCustomGraphicElement>(AElement);
}

class THTMLReader {
public:
    THTMLReader(TQxRichEditorBase &AEditor, const QString &AHTML, const TQxBitmapContainer *AContainer,
                const QString &ABaseFolder)
        : FEditor(AEditor), FText(AHTML), FContainer(AContainer), FBaseFolder(ABaseFolder),
          FPictures(AEditor.PicturesHeld())
    {
    }

    void Run()
    {
        FListType = FEditor.GetSelectionBullet();
        FSavedTextColor = FEditor.GetDefaultFontColor();
        FSavedBkColor = FEditor.GetColor();
        FEditor.SetSelectionType(stSingle);
        // The formats the tags set would each push a snapshot of the whole
        // document read so far: the insertion is one undo step instead.
        FEditor.BeginUndoGroup();
        FEditor.BeginUpdate();
        auto restore = qScopeGuard([this] {
            FEditor.SetSelectionType(stDefault);
            FEditor.EndUpdate();
            FEditor.EndUndoGroup();
        });
        Scan();
        FlushTyped();
        // An owed blank at the end is dropped.
        if (FPendingBreak && !ListEndedLine())
            FEditor.AppendLineBreak();
        FEditor.SetPicturesLeftOut(FPictures.leftOut());
        FEditor.NotePictureSources(FPictures.sources());
    }

private:
    bool AtEnd(qsizetype APos) const { return APos >= FText.size(); }
    QChar At(qsizetype APos) const { return AtEnd(APos) ? QChar(0) : FText[APos]; }

    void Scan()
    {
        // Progress is told every so many characters, at a tag.
        constexpr qsizetype kProgressStep = 256 * 1024;
        qsizetype nextReport = kProgressStep;
        while (!AtEnd(FPos)) {
            const QChar ch = FText[FPos];
            if (ch == QLatin1Char('<') && !LessThanSign()) {
                if (FPos >= nextReport) {
                    nextReport = FPos + kProgressStep;
                    qx::ReportProgress(FPos, FText.size());
                }
                if (SkipComment())
                    continue;
                ++FPos;
                if (!ReadTag())
                    return;
                continue;
            }
            if (ch.unicode() <= 0x20) {
                FPendingSpace = !FAtBlockStart;
                ++FPos;
                continue;
            }
            if (FAppleSpan) {
                // The run of such a span stands for one blank, whatever it holds.
                ++FPos;
                while (!AtEnd(FPos) && FText[FPos] != QLatin1Char('<'))
                    ++FPos;
                FTyped += QLatin1Char(' ');
                continue;
            }
            if (ch == QLatin1Char('&')) {
                ++FPos;
                Reference();
                continue;
            }
            QString typed(ch);
            ++FPos;
            if (ch.isHighSurrogate() && !AtEnd(FPos) && FText[FPos].isLowSurrogate())
                typed += FText[FPos++];
            if (FSkipText || FSkipXML)
                continue;
            Settle();
            Type(typed);
        }
    }

    // A comment runs to its "-->", whatever tags it holds. Without one only
    // the text up to the next tag is dropped, as the comment tag always did.
    bool SkipComment()
    {
        if (FNoCommentEnd || QStringView(FText).mid(FPos, 4) != QLatin1String("<!--"))
            return false;
        qsizetype end = FPos + 4;
        // "<!-->" and "<!--->" are complete, empty comments.
        if (At(end) == QLatin1Char('>'))
            end += 1;
        else if (QStringView(FText).mid(end, 2) == QLatin1String("->"))
            end += 2;
        else if (const qsizetype close = FText.indexOf(QLatin1String("-->"), end); close >= 0)
            end = close + 3;
        else {
            // No comment ends after this one either: never search again.
            FNoCommentEnd = true;
            return false;
        }
        FPos = end;
        return true;
    }

    // The text of a script, style or title is no document text, even where
    // it holds tags: everything up to the element's end tag is passed over.
    // Without an end tag only the text up to the next tag is dropped.
    void SkipRawText(const QString &AName)
    {
        FSkipText = true;
        qsizetype &noEndFrom = FNoEndTagFrom[AName];
        if (noEndFrom > 0 && FPos >= noEndFrom)
            return;
        const qsizetype end = FText.indexOf(QLatin1String("</") + AName, FPos, Qt::CaseInsensitive);
        if (end < 0)
            noEndFrom = std::max<qsizetype>(FPos, 1);
        else
            FPos = end;
    }

    // "a < b" and "x<=y" keep their "<": no tag starts with a blank, a digit
    // or "=".
    bool LessThanSign() const
    {
        if (AtEnd(FPos + 1))
            return false;
        const QChar next = FText[FPos + 1];
        return next.unicode() <= 0x20 || isAsciiDigit(next) || next == QLatin1Char('=');
    }

    // A list whose last item ended with a line break has ended its line: a
    // break owed after it would make an empty paragraph.
    bool ListEndedLine() const
    {
        const int last = FEditor.ElementCount() - 1;
        return ElementIs<TBulletEnd>(FEditor.GetElement(last))
               && ElementIs<TLineBreakElement>(FEditor.GetElement(last - 1));
    }

    // The break owed before the next content.
    void SettleBreak()
    {
        FlushTyped();
        if (ListEndedLine()) {
            FEditor.SetCaret(cpEndDoc);
        } else {
            FEditor.AppendLineBreak();
            ApplyAlignment(FCurrentAlignment);
        }
        FPendingBreak = false;
    }

    void Settle()
    {
        if (FPendingBreak) {
            SettleBreak();
        } else if (FPendingSpace) {
            FTyped += QLatin1Char(' ');
        }
        FPendingSpace = false;
        FAtBlockStart = false;
    }

    // A character of text. The first one of a link begins a piece of text of
    // its own, so that the link starts exactly there.
    void Type(const QString &AText)
    {
        if (FLinkPending) {
            FlushTyped();
            FLinkAtTextStart = true;
            FLinkPending = false;
        }
        FTyped += AText;
    }

    // ---- text into runs -------------------------------------------------------------

    // The text typed since the last tag goes into the document in one piece,
    // straight into runs as the RTF reader puts its text: through the
    // typing path every character would cost the whole run so far (and its
    // URL test), and that path takes no more characters into a run whose
    // first blank lies beyond its 1023rd character.
    void FlushTyped()
    {
        if (FTyped.isEmpty())
            return;
        const QString text = std::exchange(FTyped, QString());
        const auto start = PutText(text);
        if (FAlignmentPending) {
            ApplyAlignment(FNextAlignment);
            // The line breaks of this paragraph take its alignment, not that
            // of the paragraph before.
            FCurrentAlignment = FNextAlignment;
            FAlignmentPending = false;
        }
        FEditor.SetCaret(cpEndDoc);
        if (FLinkAtTextStart && start) {
            FLinkStart = start->first;
            FLinkStartChar = start->second;
        }
        FLinkAtTextStart = false;
    }

    // Puts AText at the caret as typing would: into the caret's run while no
    // format was chosen since, else into a new run in the formats chosen, or
    // in those of the text before. Text that names a URL becomes a link as
    // typed text does. Where the text begins, or nothing when the editor
    // refused the change.
    std::optional<std::pair<TREElement *, int>> PutText(const QString &AText)
    {
        if (!FEditor.DoModified())
            return std::nullopt;
        FEditor.SetModified(true);
        const bool autoLinks = FEditor.URLAuto() == uAuto && FEditor.IsURL(AText);
        const QStringList pieces = autoLinks ? FEditor.SplitURLText(AText) : QStringList{AText};
        std::optional<std::pair<TREElement *, int>> start;
        for (const QString &piece : pieces) {
            const bool link = autoLinks && FEditor.IsURL(piece);
            TREElement *caretElement = editing::liveCaretElement(FEditor);
            auto *caretRun = ElementAs<TTextElement>(caretElement);
            TTextElement *run = nullptr;
            int at = 0;
            if (!FEditor.DefaultChanged() && caretRun && caretRun->URL.isEmpty() && caretRun->MergeRef.isEmpty()
                && !link) {
                run = caretRun;
                at = std::clamp(FEditor.Caret()->CharIndex(), 0, int(run->Text.size()));
                run->Text.insert(at, piece);
            } else {
                run = NewRun(caretElement, piece);
                if (!run)
                    return start;
                if (link)
                    run->URL = piece;
            }
            if (FIndentSeen && run->Indent != FIndent)
                run->Indent = FIndent;
            TCaret &caret = *FEditor.Caret();
            caret.Element = run;
            caret.SetCharIndex(at + int(piece.size()));
            FEditor.SetDefaultChanged(false);
            if (!start)
                start = std::make_pair(static_cast<TREElement *>(run), at);
        }
        return start;
    }

    // A run for APiece after ACaretElement. The formats chosen since the
    // last text (DefaultChanged) are the editor defaults; otherwise the run
    // continues the formats of the caret's run, or of the text before a line
    // break, marker or picture.
    TTextElement *NewRun(TREElement *ACaretElement, const QString &APiece)
    {
        if (!ACaretElement || FEditor.DefaultChanged()) {
            const TAlignment alignment = ACaretElement ? ACaretElement->Alignment : FEditor.Alignment();
            const int indent = ACaretElement ? ACaretElement->Indent : 0;
            TTextElement *run = FEditor.InsertText(APiece);
            if (run) {
                // A URL piece comes back as a link of its own: the caller
                // decides about links.
                run->URL.clear();
                run->Indent = indent;
                run->Alignment = alignment;
            }
            return run;
        }
        auto run = std::make_unique<TTextElement>();
        run->Text = APiece;
        const TREElement *source = ElementIs<TTextElement>(ACaretElement)
                                       ? ACaretElement
                                       : editing::formatSource(FEditor, ACaretElement);
        if (source) {
            run->Font = source->Font;
            run->Color = source->Color;
            run->TextColor = source->TextColor;
        } else {
            run->Font = FEditor.GetFont();
            run->TextColor = FEditor.GetDefaultFontColor();
        }
        if (ElementIs<TTextElement>(ACaretElement))
            run->Baseline = ACaretElement->Baseline;
        run->Alignment = ACaretElement->Alignment;
        run->Indent = ACaretElement->Indent;
        const int index = FEditor.ElementIndex(ACaretElement) + (FEditor.Caret()->CharIndex() > 0 ? 1 : 0);
        return static_cast<TTextElement *>(FEditor.InsertElementAt(index, std::move(run)));
    }

    // SetSelectionAttribute (alignment) as it works with nothing selected
    // under stSingle: the default alignment and the caret's paragraph. Done
    // here without its undo snapshot, which a read would otherwise take at
    // every line, each one a copy of the whole document so far.
    void ApplyAlignment(TAlignment AAlignment)
    {
        if (FEditor.HasSelection()) {
            FEditor.SetSelectionAttribute(AAlignment);
            return;
        }
        FEditor.SetAlignment(AAlignment);
        FEditor.EnsureCaret();
        const int at = FEditor.ElementIndex(FEditor.Caret()->Element);
        if (at >= 0) {
            if (auto *lineBreak = ElementAs<TLineBreakElement>(FEditor.GetElement(at)))
                lineBreak->Alignment = AAlignment;
            for (int i = at; inParagraph(FEditor.GetElement(i)); --i)
                FEditor.GetElement(i)->Alignment = AAlignment;
            for (int i = at; inParagraph(FEditor.GetElement(i)); ++i)
                FEditor.GetElement(i)->Alignment = AAlignment;
        }
        FEditor.RefreshContent();
    }

    // Inside a DIV with a left margin the text takes that indent.
    void ApplyIndent()
    {
        if (!FIndentSeen)
            return;
        TREElement *element = FEditor.Caret()->Element;
        if (inParagraph(element) && element->Indent != FIndent)
            element->Indent = FIndent;
    }

    // ---- character references ------------------------------------------------------

    void Reference()
    {
        QString typed;
        if (At(FPos) == QLatin1Char('#')) {
            ++FPos;
            const bool hex = (At(FPos) == QLatin1Char('x') || At(FPos) == QLatin1Char('X'))
                             && hexValue(At(FPos + 1)) >= 0;
            if (hex)
                ++FPos;
            char32_t code = 0;
            int digits = 0;
            for (;; ++FPos, ++digits) {
                const int digit = hex ? hexValue(At(FPos)) : (isAsciiDigit(At(FPos)) ? At(FPos).unicode() - '0' : -1);
                if (digit < 0)
                    break;
                // Anything past the last code point reads as too large.
                code = std::min<char32_t>(code * (hex ? 16 : 10) + char32_t(digit), 0x110000);
            }
            if (At(FPos) == QLatin1Char(';'))
                ++FPos;
            if (digits > 0)
                typed = codePointText(code);
        } else {
            const qsizetype start = FPos;
            // Names are letters, then letters or digits ("frac12").
            if (isAsciiLetter(At(FPos)))
                while (isAsciiLetter(At(FPos)) || isAsciiDigit(At(FPos)))
                    ++FPos;
            if (FPos > start && At(FPos) == QLatin1Char(';')) {
                ++FPos;
                const QChar named = HTMLEntityChar(QStringView(FText).mid(start, FPos - start));
                typed = named.isNull() ? QStringLiteral("&") : QString(named);
            } else {
                // Not a reference: the letters are read again as text.
                FPos = start;
                typed = QStringLiteral("&");
            }
        }
        Settle();
        if (!typed.isEmpty() && !FSkipText && !FSkipXML)
            Type(typed);
    }

    // ---- tags -------------------------------------------------------------------------

    static bool EndsName(QChar c)
    {
        return c == QLatin1Char('>') || c == QLatin1Char(' ') || c == QLatin1Char('[')
               || c == QLatin1Char('\n') || c == QLatin1Char('\r');
    }

    // The position of the next AQuote at or after AFrom, or -1. A search
    // that failed once fails for every later start, so none is repeated.
    qsizetype FindQuote(QChar AQuote, qsizetype AFrom)
    {
        qsizetype &miss = AQuote == QLatin1Char('"') ? FDoubleQuoteMiss : FSingleQuoteMiss;
        if (AFrom >= miss)
            return -1;
        const qsizetype at = FText.indexOf(AQuote, AFrom);
        if (at < 0)
            miss = AFrom;
        return at;
    }

    // Reads the tag whose "<" is just behind the position and handles it;
    // false when the text ends inside it.
    bool ReadTag()
    {
        const qsizetype nameStart = FPos;
        while (!AtEnd(FPos) && !EndsName(FText[FPos]))
            ++FPos;
        QString name = FText.mid(nameStart, FPos - nameStart);
        // "<br/>" is "<br />".
        if (name.size() > 1 && name.endsWith(QLatin1Char('/')))
            name.chop(1);

        FAttributes.clear();
        while (!AtEnd(FPos) && FText[FPos] != QLatin1Char('>')) {
            while (At(FPos) == QLatin1Char(' ') || At(FPos) == QLatin1Char('/'))
                ++FPos;
            const qsizetype partStart = FPos;
            qsizetype afterJump = -1;
            while (!AtEnd(FPos) && FText[FPos] != QLatin1Char('>')) {
                const QChar c = FText[FPos];
                if (isQuote(c)) {
                    // A quoted value may hold ">"; a mark that opens no value
                    // ends the part.
                    if (FPos == partStart || FPos == afterJump)
                        break;
                    if (const qsizetype close = FindQuote(c, FPos + 1); close >= 0) {
                        FPos = close + 1;
                        afterJump = FPos;
                        continue;
                    }
                }
                ++FPos;
            }
            if (FPos == partStart) {
                if (isQuote(At(FPos)))
                    ++FPos;
                continue;
            }
            SplitAttributes(QStringView(FText).mid(partStart, FPos - partStart));
        }
        if (AtEnd(FPos))
            return false;
        ++FPos;
        FSkipText = false;
        // Tags change formats and add elements: the text before goes in first.
        FlushTyped();
        Handle(name);
        return true;
    }

    // One entry per quoted attribute, its quotation marks kept. Each value
    // ends at the mark it opened with, so double- and single-quoted values
    // may share a tag. Unquoted values end before the next blank that a
    // name and "=" follow ('WIDTH=10 HEIGHT=20' are two), so that a value
    // with blanks ('FACE=Times New Roman') stays whole.
    void SplitAttributes(QStringView APart)
    {
        qsizetype i = 0;
        for (;;) {
            qsizetype open = i;
            while (open < APart.size() && !isQuote(APart[open]))
                ++open;
            if (open >= APart.size())
                break;
            const QChar mark = APart[open];
            const QStringView head = APart.mid(i, open + 1 - i).trimmed();
            i = open + 1;
            const qsizetype close = APart.indexOf(mark, i);
            if (close < 0)
                continue; // a value that never closes is dropped
            FAttributes.push_back(head.toString() + APart.mid(i, close + 1 - i).toString());
            i = close + 1;
        }
        const QStringView rest = APart.mid(i);
        qsizetype from = 0;
        for (qsizetype at = 1; at < rest.size(); ++at) {
            if (rest[at - 1] != QLatin1Char(' ') || rest[at] == QLatin1Char(' '))
                continue;
            qsizetype end = at;
            while (end < rest.size() && (isAsciiLetter(rest[end]) || rest[end] == QLatin1Char('-')))
                ++end;
            if (end > at && end < rest.size() && rest[end] == QLatin1Char('=')) {
                FAttributes.push_back(rest.mid(from, at - from).trimmed().toString());
                from = at;
            }
        }
        FAttributes.push_back(rest.mid(from).trimmed().toString());
    }

    // The value of the first attribute of that name, quotation marks and
    // all; empty when there is none.
    QString Attribute(QLatin1String AName) const
    {
        for (const QString &entry : FAttributes) {
            const qsizetype equals = entry.indexOf(QLatin1Char('='));
            if (equals > 0 && QStringView(entry).left(equals).trimmed().compare(AName, Qt::CaseInsensitive) == 0)
                return entry.mid(equals + 1);
        }
        return {};
    }

    void Handle(const QString &AName)
    {
        const QString name = AName.toUpper();
        const auto it = tagTable().constFind(name);
        if (it == tagTable().constEnd()) {
            if (isBlockTag(name))
                BlockBoundary();
            return;
        }
        switch (*it) {
        case TTag::Bold: FEditor.SetSelectionBold(true); break;
        case TTag::BoldEnd: FEditor.SetSelectionBold(false); break;
        case TTag::Italic: FEditor.SetSelectionItalic(true); break;
        case TTag::ItalicEnd: FEditor.SetSelectionItalic(false); break;
        case TTag::Underline: FEditor.SetSelectionUnderline(true); break;
        case TTag::UnderlineEnd: FEditor.SetSelectionUnderline(false); break;
        case TTag::Strike: FEditor.SetSelectionStrikeOut(true); break;
        case TTag::StrikeEnd: FEditor.SetSelectionStrikeOut(false); break;
        case TTag::Sup: FEditor.SetSelectionSuperscript(true); break;
        case TTag::SupEnd: FEditor.SetSelectionSuperscript(false); break;
        case TTag::Sub: FEditor.SetSelectionSubscript(true); break;
        case TTag::SubEnd: FEditor.SetSelectionSubscript(false); break;
        case TTag::P: Paragraph(); break;
        case TTag::PEnd:
            FPendingBreak = true;
            FPendingSpace = false;
            FAtBlockStart = true;
            if (FNextAlignment != taLeftJustify) {
                FNextAlignment = taLeftJustify;
                FAlignmentPending = true;
            }
            break;
        case TTag::BR:
            FEditor.AppendLineBreak();
            ApplyAlignment(FCurrentAlignment);
            FPendingBreak = false;
            FPendingSpace = false;
            FAtBlockStart = true;
            break;
        case TTag::Img: Image(); break;
        case TTag::UL:
            // A list starts on a line of its own, not after the text before it.
            if (FEditor.LastElement() && !ElementIs<TLineBreakElement>(FEditor.LastElement()))
                FEditor.AppendLineBreak();
            FListType = btCircle;
            StartList();
            OpenList(btCircle);
            break;
        case TTag::OL:
            // As for a paragraph, a line that has just ended needs no break.
            if (!ElementIs<TLineBreakElement>(FEditor.LastElement()))
                FEditor.AppendLineBreak();
            StartList();
            FListType = btNumber;
            OpenList(btNumber);
            FOpenLists.back().Numbering = numberingOf(stripQuotes(Attribute(QLatin1String("TYPE"))));
            if (const auto start = leadingNumber(stripQuotes(Attribute(QLatin1String("START"))).trimmed(),
                                                 kMaxListNumber))
                FOpenLists.back().Next = *start;
            break;
        case TTag::ListEnd:
            FListType = btNone;
            if (!FOpenLists.empty()) {
                FItemIndex = FOpenLists.back().OuterItems;
                FOpenLists.pop_back();
            }
            FPendingBreak = true;
            FAtBlockStart = true;
            // A list inside a list goes on in the one around it.
            if (FOpenLists.empty())
                FEditor.AppendElement(ListElement<TBulletEnd>(0));
            break;
        case TTag::LI: ListItem(); break;
        case TTag::LIEnd:
            FPendingBreak = true;
            FPendingSpace = false;
            FAtBlockStart = true;
            break;
        case TTag::Font: Font(); break;
        case TTag::FontEnd: FontEnd(); break;
        case TTag::Span: Span(); break;
        case TTag::SpanEnd:
            FAppleSpan = false;
            RestoreBackground();
            break;
        case TTag::A:
            FLinkPending = true;
            FLinkURL = decodeReferences(stripQuotes(Attribute(QLatin1String("HREF"))));
            break;
        case TTag::AEnd: LinkEnd(); break;
        case TTag::Xml: FSkipXML = true; break;
        case TTag::XmlEnd: FSkipXML = false; break;
        case TTag::SkipStart:
            if (name == QLatin1String("!--"))
                FSkipText = true;
            else
                SkipRawText(name);
            break;
        case TTag::Script: SkipRawText(name); break;
        case TTag::Cell: FPendingSpace = FPendingSpace || !FAtBlockStart; break;
        case TTag::SkipEnd: FSkipText = false; break;
        case TTag::Body: Body(); break;
        case TTag::BodyEnd: break;
        case TTag::Div:
            BlockBoundary();
            Division();
            break;
        case TTag::DivEnd:
            BlockBoundary();
            if (FUnindentedDivs > 0) {
                --FUnindentedDivs;
            } else if (!FIndents.empty()) {
                FIndent = FIndents.back();
                FIndents.pop_back();
            }
            break;
        }
    }

    void Paragraph()
    {
        FPendingSpace = false;
        FListType = btNone;
        // Also when the value still carries quotation marks of its own.
        const QString align = stripQuotes(Attribute(QLatin1String("ALIGN"))).remove(QLatin1Char('"'));
        if (align.compare(QLatin1String("center"), Qt::CaseInsensitive) == 0)
            FNextAlignment = taCenter;
        else if (align.compare(QLatin1String("right"), Qt::CaseInsensitive) == 0)
            FNextAlignment = taRightJustify;
        else
            FNextAlignment = taLeftJustify;
        if (!FAtBlockStart || FCurrentAlignment != FNextAlignment || FPendingBreak) {
            FAlignmentPending = true;
            if (!ElementIs<TLineBreakElement>(FEditor.LastElement()))
                FEditor.AppendLineBreak();
            FCurrentAlignment = FNextAlignment;
            FPendingBreak = false;
            FPendingSpace = false;
        }
        const QString background = stripQuotes(Attribute(QLatin1String("BGCOLOR")));
        if (!background.isEmpty())
            FEditor.SetSelectionBkColor(HTMLValueToAlphaColor(background.toUpper()));
    }

    // A list element with the last element's attributes but not its text
    // (which would show in the plain text), for the content.
    template <class T>
    std::unique_ptr<T> ListElement(int AIndent) const
    {
        auto element = std::make_unique<T>();
        if (const TREElement *last = FEditor.LastElement())
            element->Assign(last);
        element->Text.clear();
        element->Indent = AIndent;
        return element;
    }

    // The editor's lists do not nest: a list inside a list is items of the
    // list around it, each with its own kind of marker and its own count,
    // and only the outermost list has a start and an end.
    void StartList()
    {
        if (FOpenLists.empty()) {
            FEditor.AppendElement(ListElement<TBulletStart>(kListIndent));
            FListPlace = 0;
        }
    }

    void OpenList(TBulletType AType)
    {
        FOpenLists.push_back({AType, FItemIndex});
        FItemIndex = 0;
    }

    // The marker of an item is its list's, whatever came between the list's
    // start and the item: a paragraph in an item (as some word processors
    // write every item) or a list inside the list does not end it. Outside
    // any list (an item pasted into one) it is the type the read began
    // with; never none, which no marker is.
    TBulletType ItemType() const
    {
        const TBulletType type = FOpenLists.empty() ? FListType : FOpenLists.back().Type;
        return type == btNone ? btCircle : type;
    }

    // The marker of an item of an ordered list: the number its place in the
    // list gives, or its VALUE, counted on from there. The editor numbers
    // the markers of a list by their place in it, and shows letters without
    // their stop: a number the place does not give (the list STARTs at 5,
    // or goes on after a list inside it), letters and roman numbers are
    // shown as the page has them.
    void NumberItem(TBulletElement &AMarker)
    {
        TOpenList &list = FOpenLists.back();
        if (const auto value = leadingNumber(stripQuotes(Attribute(QLatin1String("VALUE"))).trimmed(), kMaxListNumber))
            list.Next = *value;
        const int number = list.Next;
        list.Next = std::min(number + 1, kMaxListNumber);
        if (list.Numbering == TListNumbering::Decimal && number == FListPlace + 1)
            return;
        AMarker.Type = btCustom;
        AMarker.Bullet = ListNumberText(list.Numbering, number) + QLatin1Char('.');
    }

    void ListItem()
    {
        FEditor.SetCaret(cpEndDoc);
        if (FItemIndex > 0)
            FEditor.AppendLineBreak();
        auto marker = ListElement<TBulletElement>(kListIndent);
        const TREElement *last = FEditor.LastElement();
        // In an empty document the marker takes the control font.
        marker->BulletFont = TQxRichEditorBase::GetFontName(last ? last->Font : FEditor.GetFont());
        marker->Type = ItemType();
        if (marker->Type == btNumber && !FOpenLists.empty()) {
            marker->Index = FListPlace;
            NumberItem(*marker);
        } else {
            marker->Index = FItemIndex;
        }
        ++FItemIndex;
        FListPlace = std::min(FListPlace + 1, kMaxListNumber);
        if (TREElement *element = FEditor.AppendElement(std::move(marker))) {
            FEditor.Caret()->Element = element;
            FEditor.Caret()->SetCharIndex(1);
        }
        ApplyAlignment(FCurrentAlignment);
        FPendingSpace = false;
        FPendingBreak = false;
        FAtBlockStart = true;
    }

    void Font()
    {
        FSavedTextColor = FEditor.GetSelectionTextColor();
        FSavedFont.reset();
        if (const QString color = stripQuotes(Attribute(QLatin1String("COLOR"))); !color.isEmpty())
            FEditor.SetSelectionColor(HTMLValueToAlphaColor(color.toUpper()));
        if (const QString background = stripQuotes(Attribute(QLatin1String("BGCOLOR"))); !background.isEmpty())
            FEditor.SetSelectionBkColor(HTMLValueToAlphaColor(background.toUpper()));
        const QString face = decodeReferences(stripQuotes(Attribute(QLatin1String("FACE"))));
        const QString style = stripQuotes(Attribute(QLatin1String("STYLE")));
        const qsizetype at = style.indexOf(QLatin1String("FONT-SIZE:"), 0, Qt::CaseInsensitive);
        const auto size = at >= 0 ? leadingNumber(QStringView(style).mid(at + 10).trimmed(), limits::MaxFontSize)
                                  : std::nullopt;
        if (!face.isEmpty() || size)
            FSavedFont = TSavedFont{FEditor.GetSelectionFontName(), FEditor.GetSelectionFontSize()};
        if (!face.isEmpty())
            FEditor.SetSelectionFontName(face);
        if (size)
            FEditor.SetSelectionFontSize(*size);
    }

    // The text colour before the FONT tag comes back, and so do the face and
    // size when the tag set them: the writer names them only for runs that
    // differ from the control font, so they must not last beyond the tag.
    void FontEnd()
    {
        FEditor.SetSelectionColor(FSavedTextColor);
        if (FSavedFont) {
            FEditor.SetSelectionFontName(FSavedFont->Name);
            FEditor.SetSelectionFontSize(FSavedFont->Size);
            FSavedFont.reset();
        }
    }

    void Span()
    {
        FSavedBkColor = FEditor.GetSelectionBkColor();
        if (const QString cls = Attribute(QLatin1String("CLASS")); !cls.isEmpty())
            FAppleSpan = cls.toUpper().contains(QLatin1String("APPLE-"));
        // Only the first property of a double-quoted style is read.
        const QString style = Attribute(QLatin1String("STYLE")).toUpper();
        if (style.startsWith(QLatin1String("\"BACKGROUND-COLOR:#")))
            FEditor.SetSelectionBkColor(HTMLValueToAlphaColor(style.mid(18).chopped(1)));
        else if (style.startsWith(QLatin1String("\"COLOR:")))
            FEditor.SetSelectionColor(HTMLValueToAlphaColor(style.mid(7).chopped(1)));
    }

    // The background before the span. The setter reads 0 as "the control
    // colour", which the span's own colour has just replaced (a setter with
    // nothing selected keeps the default background there), so "none" is
    // put back directly.
    void RestoreBackground()
    {
        if (FSavedBkColor != 0 || FEditor.HasSelection()) {
            FEditor.SetSelectionBkColor(FSavedBkColor);
            return;
        }
        FEditor.SetColor(0);
        FEditor.SetDefaultChanged(true);
        FEditor.RefreshContent();
    }

    void Body()
    {
        if (const QString background = stripQuotes(Attribute(QLatin1String("BGCOLOR"))); !background.isEmpty())
            FEditor.SetSelectionBkColor(HTMLValueToAlphaColor(background.toUpper()));
        const QString style = stripQuotes(Attribute(QLatin1String("STYLE"))).toUpper();
        auto valueOf = [&](QLatin1String AProperty) -> std::optional<QString> {
            const qsizetype at = style.indexOf(AProperty);
            if (at < 0)
                return std::nullopt;
            return style.mid(at + AProperty.size()).trimmed();
        };
        // The leading run of letters and digits, after a quotation mark.
        auto word = [](QString AValue) {
            if (AValue.startsWith(QLatin1Char('"')))
                AValue.remove(0, 1);
            if (AValue.startsWith(QLatin1Char('\'')))
                AValue.remove(0, 1);
            qsizetype n = 0;
            while (n < AValue.size() && (isAsciiLetter(AValue[n]) || isAsciiDigit(AValue[n])))
                ++n;
            return AValue.left(n);
        };
        TFont font = FEditor.GetFont();
        const TFont before = font;
        if (const auto size = valueOf(QLatin1String("FONT-SIZE:")))
            if (const auto points = leadingNumber(*size, limits::MaxFontSize))
                TQxRichEditorBase::SetFontSize(font, *points);
        if (const auto family = valueOf(QLatin1String("FONT-FAMILY:")))
            if (const QString name = word(*family); !name.isEmpty())
                TQxRichEditorBase::SetFontName(font, name);
        if (const auto fontStyle = valueOf(QLatin1String("FONT-STYLE:"))) {
            const QString w = word(*fontStyle);
            font.Style = {};
            if (w.contains(QLatin1String("OBLIQUE")) || w.contains(QLatin1String("ITALIC")))
                font.Style |= fsItalic;
        }
        if (!(font == before))
            FEditor.SetFont(font);
    }

    // A division with a left margin indents its text; its end tag gives
    // back the indent before it. Divisions without one are counted, so that
    // their end tags leave an outer division's indent alone.
    void Division()
    {
        const QString style = stripQuotes(Attribute(QLatin1String("STYLE")));
        const qsizetype at = style.indexOf(QLatin1String("MARGIN-LEFT:"), 0, Qt::CaseInsensitive);
        const auto indent = at < 0 ? std::nullopt
                                   : leadingNumber(QStringView(style).mid(at + 12).trimmed(), limits::MaxPictureExtent);
        if (!indent || FIndents.size() >= size_t(limits::MaxMarkupNesting)) {
            ++FUnindentedDivs;
            return;
        }
        FIndents.push_back(FIndent);
        FIndent = *indent;
        FIndentSeen = true;
    }

    // The end of a paragraph that has text: a break is owed before the next.
    void BlockBoundary()
    {
        if (FAtBlockStart)
            return;
        FPendingBreak = true;
        FPendingSpace = false;
        FAtBlockStart = true;
    }

    void LinkEnd()
    {
        FEditor.SetCaret(cpEndDoc);
        // Only a link whose first character was typed gets its URL: a start
        // left from an earlier link, or from an element since merged away,
        // would give the URL to text that is not the link's.
        const int start = FEditor.ElementIndex(FLinkStart);
        if (!FLinkPending && start >= 0 && FEditor.DoModified()) {
            TREElement *caretElement = FEditor.Caret()->Element;
            TSelection &selection = *FEditor.Selection();
            selection.SetFromElement(FLinkStart);
            selection.SetFromChar(std::clamp(FLinkStartChar, 0, FLinkStart->IndexAtEnd()));
            selection.SetToElement(caretElement);
            selection.SetToChar(FEditor.Caret()->CharIndex());
            // SetSelectionHyperlink without its undo snapshot (see
            // ApplyAlignment).
            FEditor.CollectSelectionElements(stDefault);
            for (TREElement *element : FEditor.SelectionElements())
                element->URL = FLinkURL;
            FEditor.RefreshContent();
        }
        FEditor.SetCaret(cpEndDoc);
        FEditor.SetDefaultChanged(true);
        FLinkStart = nullptr;
    }

    // ---- pictures -----------------------------------------------------------------

    struct TSize {
        int Width = 0;
        int Height = 0;
    };

    // WIDTH and HEIGHT when both are given and readable; 0 x 0 (the
    // picture's own size, fitted to the page) otherwise.
    static TSize ExplicitSize(const QString &W, const QString &H)
    {
        if (W.isEmpty() || H.isEmpty())
            return {};
        const auto width = leadingNumber(keepDigits(W), limits::MaxPictureExtent);
        const auto height = leadingNumber(keepDigits(H), limits::MaxPictureExtent);
        if (!width || !height)
            return {};
        return {*width, *height};
    }

    // Pictures that cannot be read, or that would take the page's pictures
    // beyond their budget, are left out.
    std::optional<QImage> InlinePicture(const QString &ASrc)
    {
        const qsizetype comma = ASrc.indexOf(QLatin1Char(','));
        if (comma < 0 || !ASrc.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive))
            return std::nullopt;
        const QByteArray bytes = QByteArray::fromBase64(QStringView(ASrc).mid(comma + 1).toLatin1());
        try {
            return FPictures.fromData(bytes);
        } catch (const qx::Error &) {
            return std::nullopt;
        }
    }

    std::optional<QImage> FilePicture(const QString &APath)
    {
        try {
            return FPictures.fromFile(APath);
        } catch (const qx::Error &) {
            return std::nullopt;
        }
    }

    void Image()
    {
        QString src = decodeReferences(stripQuotes(Attribute(QLatin1String("SRC"))));
        const QString w = stripQuotes(Attribute(QLatin1String("WIDTH")));
        const QString h = stripQuotes(Attribute(QLatin1String("HEIGHT")));

        // What is owed goes first, so that the picture lands after the break
        // or blank that comes before it.
        if (FPendingBreak) {
            SettleBreak();
        } else if (FPendingSpace) {
            FEditor.InsertText(QStringLiteral(" "));
        }
        FPendingSpace = false;

        std::optional<QImage> picture;
        TSize size;
        if (src.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
            picture = InlinePicture(src);
            size = ExplicitSize(w, h);
        } else {
            QString path = src;
            if (path.startsWith(QLatin1String("file://")))
                path.remove(0, 7);
            size = ExplicitSize(w, h);
            const QString file = FBaseFolder.isEmpty() || !QDir::isRelativePath(path)
                                     ? path
                                     : QDir(FBaseFolder).filePath(path);
            if (!path.isEmpty() && QFileInfo(file).isFile())
                picture = FilePicture(file);
            else
                FEditor.DoImageNotFound(path);
        }
        if (picture && !picture->isNull()) {
            FEditor.InsertImage(*picture, size.Width, size.Height);
            FEditor.SetCaret(cpEndDoc);
            ApplyIndent();
        }

        if (src.size() >= 2 && isQuote(src.front()) && src.back() == src.front()) {
            const QString mark(src.front());
            src = src.mid(1, src.size() - 2).replace(mark + mark, mark);
        }
        if (FContainer) {
            const QImage bitmap = FContainer->FindBitmap(src);
            if (!bitmap.isNull()) {
                FEditor.InsertGraphic(src, bitmap.width() + 4, bitmap.height() + 4);
                FEditor.SetSelectionFontSize(TQxRichEditorBase::GetFontSize(FEditor.GetFont()));
            }
        }
    }

    TQxRichEditorBase &FEditor;
    const QString &FText;
    const TQxBitmapContainer *FContainer;
    QString FBaseFolder;
    qsizetype FPos = 0;
    qsizetype FDoubleQuoteMiss = std::numeric_limits<qsizetype>::max();
    qsizetype FSingleQuoteMiss = std::numeric_limits<qsizetype>::max();

    QString FTyped; // text not yet in the document
    qx::DocumentPictures FPictures; // each picture decoded once per page
    std::vector<QString> FAttributes;
    TBulletType FListType = btNone;
    qint32 FItemIndex = 0;
    // The lists open at the scan's place, the innermost last, each with the
    // item count of the list around it.
    struct TOpenList {
        TBulletType Type = btNone;
        qint32 OuterItems = 0;
        TListNumbering Numbering = TListNumbering::Decimal; // an ordered list's TYPE
        int Next = 1;                                       // the number of its next item
    };
    std::vector<TOpenList> FOpenLists;
    int FListPlace = 0; // the markers of the outermost list so far
    bool FAtBlockStart = true;
    bool FPendingSpace = false;
    bool FPendingBreak = false;
    TAlignment FCurrentAlignment = taLeftJustify;
    TAlignment FNextAlignment = taLeftJustify;
    bool FAlignmentPending = false;
    bool FLinkPending = false;
    bool FLinkAtTextStart = false; // the text typed so far begins the link
    TREElement *FLinkStart = nullptr;
    qint32 FLinkStartChar = 0;
    QString FLinkURL;
    bool FSkipText = false;
    bool FSkipXML = false;
    bool FAppleSpan = false;
    TAlphaColor FSavedTextColor = claBlack;
    struct TSavedFont {
        QString Name;
        int Size;
    };
    std::optional<TSavedFont> FSavedFont;
    TAlphaColor FSavedBkColor = 0;
    int FIndent = 0;
    bool FIndentSeen = false;
    std::vector<int> FIndents;
    int FUnindentedDivs = 0;
    bool FNoCommentEnd = false;                 // no "-->" after the last search
    QHash<QString, qsizetype> FNoEndTagFrom;    // raw-text end tags known absent from here on
};

// An editor with another editor's settings and host services, which
// takes what the reader builds for a place in the middle of that editor's
// document. It keeps no undo snapshots: the target takes one for the whole.
class TScratchEditor final : public TQxRichEditorBase {
public:
    explicit TScratchEditor(TQxRichEditorBase &ATarget) : FTarget(ATarget)
    {
        Assign(&ATarget);
        SetFont(ATarget.GetFont());
        SetColor(ATarget.GetColor());
        SetFontColor(ATarget.FontColor());
        SetDefaultColor(ATarget.DefaultColor());
        SetURLAuto(ATarget.URLAuto());
        SetWantTab(ATarget.WantTab());
        SetDPIratio(ATarget.DPIratio());
        // What is read goes into the target's document and its budget.
        ReadPicturesBeside(&ATarget, true);
    }

    void PushUndo() override {}
    QRectF MeasureText(const QString &AText, const TFont &AFont, const QSizeF &ABox) const override
    {
        return FTarget.MeasureText(AText, AFont, ABox);
    }
    QSizeF GetControlSize() const override { return FTarget.GetControlSize(); }
    QSizeF GetClientSize() const override { return FTarget.GetClientSize(); }
    bool IsEmoticonName(const QString &AName) const override { return FTarget.IsEmoticonName(AName); }
    QString GetBulletChar(TBulletType AType) const override { return FTarget.GetBulletChar(AType); }
    void DoImageNotFound(const QString &ImageName) override { FTarget.DoImageNotFound(ImageName); }

private:
    TQxRichEditorBase &FTarget;
};

// The reader appends at the end of the document, where a load or a paste
// at the end leaves the caret.
bool caretAtEnd(const TQxRichEditorBase &AEditor)
{
    const TCaret &caret = *AEditor.Caret();
    const TREElement *last = AEditor.LastElement();
    return !last || AEditor.ElementIndex(caret.Element) < 0
           || (caret.Element == last && caret.CharIndex() >= last->IndexAtEnd());
}

} // namespace

namespace {

void refuseTooLong(const QString &AHTML)
{
    if (AHTML.size() > limits::MaxMarkupChars)
        throw qx::Error(QStringLiteral("The HTML text is too long to be read."));
}

} // namespace

std::function<void()> ReadHTMLForInsert(TQxRichEditorBase &AEditor, const QString &AHTML)
{
    refuseTooLong(AHTML);
    return [&AEditor, AHTML] { InsertAsHTML(AEditor, AHTML); };
}

void InsertAsHTML(TQxRichEditorBase &AEditor, const QString &AHTML, const TQxBitmapContainer *ABitmapContainer,
                  const QString &ABaseFolder)
{
    if (AHTML.isEmpty())
        return;
    refuseTooLong(AHTML);
    if (caretAtEnd(AEditor) && !AEditor.HasSelection()) {
        THTMLReader(AEditor, AHTML, ABitmapContainer, ABaseFolder).Run();
        return;
    }
    // Elsewhere the text is read on its own and goes in at the caret in one
    // step, the way the editor's own format is pasted.
    TScratchEditor scratch(AEditor);
    THTMLReader(scratch, AHTML, ABitmapContainer, ABaseFolder).Run();
    // As after a read in place.
    AEditor.SetSelectionType(stDefault);
    AEditor.SetPicturesLeftOut(scratch.PicturesLeftOut());
    if (scratch.IsEmpty() || !AEditor.DoModified())
        return;
    AEditor.PushUndo();
    AEditor.SetModified(true);
    AEditor.InsertDocument(scratch);
    AEditor.DoChange();
}

} // namespace qx::formats
