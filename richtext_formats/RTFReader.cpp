#include "richtext_formats/RTFReader.h"

#include "richtext_formats/RTFDocument.h"
#include "richtext_formats/RTFEngine.h"

#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include "platform/core/Limits.h"
#include "platform/fonts/FamilySubstitutes.h"
#include "platform/text/Windows1252.h"

#include <QScopeGuard>
#include <memory>

namespace qx::formats {

namespace {

// The column list content is indented to, in pixels.
constexpr int kListIndent = 24;

TTextBaseLine baseline(TQxRTFBaseLine ABaseLine)
{
    switch (ABaseLine) {
    case bSubScript: return tbSubscript;
    case bSuperScript: return tbSuperScript;
    case bNormal: break;
    }
    return tbRegular;
}

// The list kind a marker's text shows: numbers and "a." letters count, the
// symbol bytes this program's writer uses and the usual bullet glyphs keep
// their kind, other markers of several characters ("iv.", "1.2.", "(a)")
// are shown as they stand, and any other glyph is a plain bullet.
TBulletType markerType(const QString &AMarker, const QString &AFont)
{
    if (AMarker.isEmpty())
        return btCircle;
    const QChar first = AMarker.front();
    if (first.isDigit())
        return btNumber;
    if (AMarker.size() == 2 && first.unicode() < 128 && first.isLetter()
        && (AMarker[1] == u'.' || AMarker[1] == u')'))
        return btChar;
    if (AMarker.size() != 1)
        return btCustom;
    if (AFont.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0) {
        switch (first.unicode()) {
        case 0x00AD: return btArrow;
        case u'~': return btTick;
        case u'*': return btStar;
        default: return btCircle;
        }
    }
    if (AFont.compare(QLatin1String("Wingdings"), Qt::CaseInsensitive) == 0 && first == u'\u00A7')
        return btSquare;
    switch (first.unicode()) {
    case 0x25AA:
    case 0x25A0: return btSquare;
    case 0x2794:
    case 0x2192:
    case 0x27A2: return btArrow;
    case 0x2713:
    case 0x2714: return btTick;
    case 0x2605: return btStar;
    default: return btCircle;
    }
}

// The number of a marker that is one: digits, or a letter, before its
// "." or ")"; 0 for any other marker.
int markerNumber(const QString &AMarker, TBulletType AType)
{
    if (AType == btChar)
        return AMarker.front().toLower().unicode() - u'a' + 1;
    if (AType != btNumber)
        return 0;
    qsizetype digits = 0;
    while (digits < AMarker.size() && AMarker[digits].isDigit())
        ++digits;
    // "1.2." is a place in a list of lists, not an item's number.
    for (qsizetype i = digits; i < AMarker.size(); ++i)
        if (AMarker[i].isDigit())
            return 0;
    return std::max(QStringView(AMarker).first(digits).toInt(), 0);
}

// A marker that counts from the start again ("1.", "a)", "i."): the editor
// numbers a list's markers by their place in it, so such a marker after
// other items begins a list of its own. "i." after "h." is the next letter.
bool startsCounting(const QString &AMarker, TBulletType AType, const QString &APrevious)
{
    const QString lower = AMarker.toLower();
    if (lower == QLatin1String("i.") || lower == QLatin1String("i)"))
        return APrevious.size() != 2 || APrevious.front().toLower() != u'h';
    return markerNumber(AMarker, AType) == 1;
}

// Whether the editor shows AMarker for the item at APlace of its list: a
// number as "N."; a letter it shows without the stop or bracket after it,
// so that no lettered marker shows as placed.
bool showsAsPlaced(const QString &AMarker, TBulletType AType, int APlace)
{
    switch (AType) {
    case btNumber: return AMarker == QString::number(qint64(APlace) + 1) + QLatin1Char('.');
    case btChar: return false;
    default: return true;
    }
}

// The formats InsertAsRTF counts as applied before the first element: what
// the reader's attribute record starts with.
TQxRTFElement appliedAtStart()
{
    TQxRTFElement applied;
    applied.FColor = claBlack;
    applied.FFontSize = -1;
    return applied;
}

// Makes the editor's elements as the reader hands its elements over, and
// puts them into the editor at one insertion point once the whole text is
// read: a read that raises leaves the editor as it was. The formats go
// straight onto the new elements: the attribute setters would each take a
// snapshot of the whole document, and the typing path looks for the caret
// anew for every run.
class TRTFInserter final : public TQxRTFElementReceiver {
public:
    explicit TRTFInserter(TQxRichEditorBase &AEditor)
        : FEditor(AEditor), FDefaultFamily(AEditor.GetFont().Family), FControlColor(AEditor.GetColor())
    {
        StartFormats();
    }

    void Element(TQxRTFElement &E) override
    {
        FHandedOver = true;
        switch (E.FBulletType) {
        case rbtStart: StartList(); return;
        case rbtItem: Item(E); return;
        case rbtEnd: EndList(); return;
        case rbtNone: break;
        }
        Apply(E);
        if (E.FTab) {
            auto tab = std::make_unique<TTabElement>();
            Format(*tab, E);
            Put(std::move(tab));
        } else if (!E.FBitmap.isNull()) {
            auto picture = std::make_unique<TPictureElement>();
            Format(*picture, E);
            picture->SetPicture(E.FBitmap);
            picture->SetPictureWidth(E.FPicWidth);
            picture->SetPictureHeight(E.FPicHeight);
            Put(std::move(picture));
        } else if (E.IsLineBreak()) {
            auto lineBreak = std::make_unique<TLineBreakElement>();
            Format(*lineBreak, E);
            Put(std::move(lineBreak));
        } else if (!E.FText.isEmpty()) {
            Text(E);
        }
    }

    void Restart() override
    {
        FElements.clear();
        FListEnds.clear();
        FHandedOver = false;
        FListOpen = false;
        FItems = 0;
        FLastMarker.clear();
        StartFormats();
    }

    // The elements made go in at the caret.
    void Insert()
    {
        EndList();
        if (!FHandedOver || !FEditor.DoModified())
            return;
        FEditor.PushUndo();
        FEditor.SetSelectionType(stSingle);
        FEditor.BeginUpdate();
        TREElement *placeholder = nullptr;
        TREElement *last = nullptr;
        auto finish = qScopeGuard([&] {
            PlaceCaret(placeholder, last);
            if (placeholder && FEditor.ElementIndex(placeholder) >= 0)
                FEditor.DestroyElement(placeholder);
            FEditor.CaretToSelection();
            FEditor.EndUpdate();
            FEditor.SetDefaultChanged(false);
            // Typing after the insertion is an undo step of its own.
            FEditor.SetDoUndo(true);
            FEditor.RefreshContent();
        });
        // An empty run at the caret splits the run the caret is in; the
        // content goes in before it.
        placeholder = FEditor.InsertElementAtCaret(std::make_unique<TTextElement>());
        if (!placeholder)
            return;
        TREElement *made = FElements.empty() ? nullptr : FElements.back().get();
        if (FEditor.InsertElementsAt(FEditor.ElementIndex(placeholder), FElements))
            last = made;
        for (TREElement *end : FListEnds)
            if (FEditor.ElementIndex(end) >= 0)
                FEditor.RenumberBulletList(end);
    }

private:
    // What the RTF does not set is the editor's own default.
    void StartFormats()
    {
        FFont = FEditor.GetFont();
        FFont.Size = FEditor.GetDefaultFontSize();
        FTextColor = FEditor.GetDefaultFontColor();
        FBackground = 0;
        FBaseline = tbRegular;
        FAlignment = FEditor.Alignment();
        FApplied = appliedAtStart();
    }

    // Each format is taken from the element only where it changes from the
    // one taken last, as formatting typed text would: the first element's
    // unset formats stay the editor's defaults.
    void Apply(const TQxRTFElement &E)
    {
        for (TFontStyle style : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
            if (E.FFontStyle.testFlag(style) != FApplied.FFontStyle.testFlag(style))
                FFont.Style.setFlag(style, E.FFontStyle.testFlag(style));
        if (E.FFontName != FApplied.FFontName)
            FFont.Family = E.FFontName.isEmpty() ? FDefaultFamily : E.FFontName;
        if (E.FFontSize != FApplied.FFontSize)
            FFont.Size = E.FFontSize > 0 ? float(std::min(E.FFontSize, limits::MaxFontSize))
                                         : FEditor.GetDefaultFontSize();
        if (E.FColor != FApplied.FColor)
            FTextColor = E.FColor == 0 ? FEditor.GetDefaultFontColor() : E.FColor;
        if (E.FBkColor != FApplied.FBkColor)
            FBackground = E.FBkColor;
        if (E.FBaseLine != FApplied.FBaseLine)
            FBaseline = baseline(E.FBaseLine);
        if (E.FAlignment != FApplied.FAlignment)
            FAlignment = E.FAlignment;
        FApplied.FFontStyle = E.FFontStyle;
        FApplied.FFontName = E.FFontName;
        FApplied.FFontSize = E.FFontSize;
        FApplied.FColor = E.FColor;
        FApplied.FBkColor = E.FBkColor;
        FApplied.FBaseLine = E.FBaseLine;
        FApplied.FAlignment = E.FAlignment;
    }

    void Format(TREElement &AElement, const TQxRTFElement &E) const
    {
        AElement.Font = FFont;
        AElement.TextColor = FTextColor;
        AElement.Alignment = FAlignment;
        // The control's colour is no background of its own.
        AElement.Color = FBackground == FControlColor ? 0 : FBackground;
        AElement.Indent = FItems > 0 ? kListIndent : std::max(0, TRTFEngine::TwipsToPixels(E.FIndent));
    }

    void Text(TQxRTFElement &E)
    {
        auto makeRun = [&](QString AText, QString AURL) {
            auto run = std::make_unique<TTextElement>();
            Format(*run, E);
            run->Text = std::move(AText);
            run->Baseline = FBaseline;
            run->URL = std::move(AURL);
            Put(std::move(run));
        };
        // Without a link of its own, text that names a URL becomes a link as
        // typed text does.
        if (E.FURL.isEmpty() && FEditor.URLAuto() == uAuto && FEditor.IsURL(E.FText)) {
            for (const QString &piece : FEditor.SplitURLText(E.FText))
                makeRun(piece, FEditor.IsURL(piece) ? piece : QString());
            return;
        }
        // The reader is done with the element: its text moves to the run.
        makeRun(std::move(E.FText), E.FURL);
    }

    void StartList()
    {
        EndList();
        auto start = std::make_unique<TBulletStart>();
        start->Font = FFont;
        start->Indent = kListIndent;
        start->StartIndent = 0;
        if (Put(std::move(start)))
            FListOpen = true;
        FItems = 0;
    }

    void Item(const TQxRTFElement &E)
    {
        TBulletType type = markerType(E.FText, E.FFontName);
        // Writers put a numbered list right after another list with no
        // paragraph between: each list has its own markers and numbers.
        if (!FListOpen || (FItems > 0 && startsCounting(E.FText, type, FLastMarker)))
            StartList();
        FLastMarker = E.FText;
        // A number or letter the item's place in the list does not give
        // (the numbers after a bulleted sub-list, roman numbers, "1)",
        // "a)") is kept as the document shows it.
        if (!showsAsPlaced(E.FText, type, FItems))
            type = btCustom;
        // Every item after the first begins a paragraph.
        const TREElement *before = FElements.empty() ? nullptr : FElements.back().get();
        if (before && !ElementIs<TLineBreakElement>(before) && !ElementIs<TBulletStart>(before)) {
            auto lineBreak = std::make_unique<TLineBreakElement>();
            lineBreak->Font = before->Font;
            lineBreak->Alignment = before->Alignment;
            lineBreak->Indent = before->Indent;
            Put(std::move(lineBreak));
        }
        auto marker = std::make_unique<TBulletElement>();
        marker->Type = type;
        marker->BulletFont = E.FFontName.isEmpty() ? FFont.Family : E.FFontName;
        marker->Bullet = E.FText;
        marker->Index = FItems++;
        marker->Indent = kListIndent;
        marker->TextColor = FEditor.GetDefaultFontColor();
        marker->Font = FFont;
        marker->Font.Size = E.FFontSize > 0 ? float(std::min(E.FFontSize, limits::MaxFontSize))
                                            : FEditor.GetDefaultFontSize();
        marker->Spacing = FEditor.BulletSpacing();
        Put(std::move(marker));
    }

    void EndList()
    {
        if (!FListOpen)
            return;
        auto end = std::make_unique<TBulletEnd>();
        end->Font = FFont;
        // Numbered once the list is in the editor.
        FListEnds.push_back(Put(std::move(end)));
        FListOpen = false;
        FItems = 0;
    }

    TREElement *Put(std::unique_ptr<TREElement> AElement)
    {
        return FElements.emplace_back(std::move(AElement)).get();
    }

    // After the inserted content; with nothing inserted, where the
    // placeholder stood.
    void PlaceCaret(TREElement *APlaceholder, TREElement *ALast)
    {
        TREElement *at = ALast;
        if (!at && APlaceholder)
            at = FEditor.PreviousElement(APlaceholder);
        TCaret &caret = *FEditor.Caret();
        if (at && FEditor.ElementIndex(at) >= 0) {
            caret.Element = at;
            caret.SetCharIndex(at->IndexAtEnd());
        } else if (TREElement *next = APlaceholder ? FEditor.NextElement(APlaceholder) : nullptr) {
            caret.Element = next;
            caret.SetCharIndex(0);
        }
        caret.EOL = false;
    }

    TQxRichEditorBase &FEditor;
    const QString FDefaultFamily;
    const TAlphaColor FControlColor;
    // The editor's elements made so far, in document order, and the list
    // ends among them.
    std::vector<std::unique_ptr<TREElement>> FElements;
    std::vector<TREElement *> FListEnds;
    bool FHandedOver = false; // the reader handed an element over
    // The formats in force and the reader's values they were last taken from.
    TFont FFont;
    TAlphaColor FTextColor = claBlack;
    TAlphaColor FBackground = 0;
    TTextBaseLine FBaseline = tbRegular;
    TAlignment FAlignment = taLeftJustify;
    TQxRTFElement FApplied = appliedAtStart();
    bool FListOpen = false;
    int FItems = 0;
    QString FLastMarker; // of the item before, in the document
};

} // namespace

std::function<void()> ReadRTFForInsert(TQxRichEditorBase &AEditor, const QByteArray &ARTF)
{
    auto inserter = std::make_shared<TRTFInserter>(AEditor);
    {
        TQxRTFDocument document;
        document.HoldPictures(AEditor.PicturesHeld());
        document.Read(ARTF, inserter.get());
        AEditor.SetPicturesLeftOut(document.PicturesLeftOut(), document.PicturesDamaged());
        AEditor.NotePictureSources(document.PictureSources());
        // The editor measures each family the document names as it lays it
        // out: a font table of thousands of names is looked up in one go.
        QStringList families;
        for (const TQxRTFFont &font : document.Fonts())
            families << font.FName;
        fonts::lookUpFamiliesAhead(families);
    }
    return [&AEditor, inserter] {
        // After a read the editor is as after any other: formats apply to
        // the selection, and the control's colour counts as no background
        // for what is typed next, as it did for what was read.
        AEditor.SetDefaultColor(AEditor.GetColor());
        auto settle = qScopeGuard([&] { AEditor.SetSelectionType(stDefault); });
        inserter->Insert();
    };
}

void InsertAsRTF(TQxRichEditorBase &AEditor, const QByteArray &ARTF)
{
    ReadRTFForInsert(AEditor, ARTF)();
}

void InsertAsRTF(TQxRichEditorBase &AEditor, const QString &ARTF)
{
    InsertAsRTF(AEditor, text::toWindows1252(ARTF));
}

} // namespace qx::formats
