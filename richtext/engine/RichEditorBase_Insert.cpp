// Adding and inserting content: the Add family, the element primitives, the
// Insert family at the caret and the paragraph break.
#include "richtext/engine/RichEditorBase.h"

#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/engine/RichEditorBase_InsertHelpers.h"
#include "richtext/model/RichTextUtils.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include "platform/core/Limits.h"
#include "platform/core/PictureDecode.h"
#include "platform/core/SafeFile.h"
#include "platform/text/Rounding.h"

#include <algorithm>

namespace qx::richtext {

using namespace editing;

namespace {

// Builds a text run outside the document; the defaults are black text, left alignment and the
// regular baseline, and callers pass the editor's current formatting where they want it.
std::unique_ptr<TTextElement> newRun(const QString &AValue, const TFont &AFont = TFont(),
                                     TAlphaColor ATextColor = claBlack,
                                     TAlignment AAlignment = taLeftJustify,
                                     TTextBaseLine ABaseline = tbRegular)
{
    auto run = std::make_unique<TTextElement>();
    run->Text = AValue;
    run->Font = AFont;
    run->TextColor = ATextColor;
    run->Alignment = AAlignment;
    run->Baseline = ABaseline;
    return run;
}

// Serves both named-picture kinds; T needs Name, Width and Height members.
template <class T>
std::unique_ptr<T> newNamedPicture(const QString &AName, int AWidth, int AHeight)
{
    auto picture = std::make_unique<T>();
    picture->Name = AName;
    picture->Width = AWidth;
    picture->Height = AHeight;
    return picture;
}

std::unique_ptr<TGraphicElement> newGraphic(const QString &AID, int AWidth, int AHeight)
{
    auto graphic = std::make_unique<TGraphicElement>();
    graphic->ID = AID;
    graphic->Width = AWidth;
    graphic->Height = AHeight;
    return graphic;
}

// A picture file is read whole (a regular file within the size limit) and
// decoded under the pixel budget; one that cannot be read raises before
// anything is inserted.
QImage readPictureFile(const QString &AFileName)
{
    return qx::DecodePicture(qx::ReadWholeFile(AFileName, qx::limits::MaxPictureFileBytes));
}

// ANew next to AElement in its font; without AElement, in the control font
// at the end (after) or the start (before) of the document.
TREElement *insertBeside(TQxRichEditorBase &AEditor, TREElement *AElement,
                         std::unique_ptr<TREElement> ANew, bool AAfter)
{
    if (!ANew)
        return nullptr;
    // The index is negative when AElement is null or no longer in the document. Example:
    // InsertElementAfter(nullptr, tab) appends the tab at the end in the control font.
    const int index = AEditor.ElementIndex(AElement);
    if (index < 0) {
        ANew->Font = AEditor.GetFont();
        return AEditor.InsertElementAt(AAfter ? AEditor.ElementCount() : 0, std::move(ANew));
    }
    ANew->Font = AElement->Font;
    // Going through InsertElementAt keeps the DoModified veto and sets the Modified flag.
    return AEditor.InsertElementAt(index + (AAfter ? 1 : 0), std::move(ANew));
}

} // namespace

// ---- appending ---------------------------------------------------------------

TREElement *TQxRichEditorBase::AddElement(std::unique_ptr<TREElement> AElement)
{
    // A refusal from DoModified returns null, and the element, still owned by the parameter, is
    // destroyed.
    if (!AElement || !DoModified())
        return nullptr;
    FModified = true;
    TREElement *element = FContext->Append(std::move(AElement));
    FLastElement = element;
    UpdateScrollRange();
    // A caret is created only when none points at an element yet, which is the first content added
    // to an empty document.
    if (!FCaret->Element)
        EnsureCaret();
    DoChange();
    return element;
}

TREElement *TQxRichEditorBase::AppendElement(std::unique_ptr<TREElement> ANew)
{
    // Unlike AddElement, this path takes its font from the last element, leaves the caret alone
    // and fires no change event.
    if (!ANew || !DoModified())
        return nullptr;
    FModified = true;
    const TREElement *last = LastElement();
    ANew->Font = last ? last->Font : GetFont();
    TREElement *element = FContext->Append(std::move(ANew));
    FLastElement = element;
    UpdateScrollRange();
    return element;
}

TLineBreakElement *TQxRichEditorBase::AppendLineBreak()
{
    auto lineBreak = std::make_unique<TLineBreakElement>();
    // The break copies every attribute of the last element and then drops its text. There is no
    // DoModified check and the Modified flag is not set.
    if (const TREElement *last = LastElement()) {
        lineBreak->Assign(last);
        lineBreak->Text.clear();
    }
    auto *element = static_cast<TLineBreakElement *>(FContext->Append(std::move(lineBreak)));
    FLastElement = element;
    // Offset 1 on a break is the position after it, at the start of the following line.
    placeCaret(*FCaret, element, 1);
    return element;
}

TTextElement *TQxRichEditorBase::AddText(const QString &AValue)
{
    return AddText(AValue, GetDefaultFontColor());
}

TTextElement *TQxRichEditorBase::AddText(const QString &AValue, TAlphaColor AColor)
{
    auto run = newRun(AValue, GetFont(), AColor, FAlignment, FFontBaseline);
    // The control background colour is applied only after the default format has been changed.
    if (FDefaultChanged)
        run->Color = GetColor();
    return static_cast<TTextElement *>(AddElement(std::move(run)));
}

TTextElement *TQxRichEditorBase::AddText(const QString &AValue, TAlignment AAlignment)
{
    // This overload always gives black text, whatever the default font colour is.
    return static_cast<TTextElement *>(
        AddElement(newRun(AValue, GetFont(), claBlack, AAlignment, FFontBaseline)));
}

TTextElement *TQxRichEditorBase::AddText(const QString &AValue, TAlphaColor AColor,
                                         TAlphaColor BkColor)
{
    auto run = newRun(AValue, GetFont(), AColor, FAlignment, FFontBaseline);
    run->Color = BkColor;
    return static_cast<TTextElement *>(AddElement(std::move(run)));
}

TTextElement *TQxRichEditorBase::AddText(const QString &AValue, const TFont &AFont)
{
    return static_cast<TTextElement *>(
        AddElement(newRun(AValue, AFont, claBlack, FAlignment, FFontBaseline)));
}

TTextElement *TQxRichEditorBase::AddText(const QString &AValue, int AFontSize,
                                         const QString &AFontName, TFontStyles AFontStyle)
{
    return AddText(AValue, AFontSize, AFontName, AFontStyle, taLeftJustify);
}

TTextElement *TQxRichEditorBase::AddText(const QString &AValue, int AFontSize,
                                         const QString &AFontName, TFontStyles AFontStyle,
                                         TAlignment AAlignment)
{
    // The font is built from the arguments alone. The run keeps the regular baseline default
    // rather than FFontBaseline.
    const TFont font{AFontName, float(AFontSize), AFontStyle};
    return static_cast<TTextElement *>(AddElement(newRun(AValue, font, claBlack, AAlignment)));
}

void TQxRichEditorBase::AddHyperlink(const QString &AValue, const QString &AURL)
{
    auto run = newRun(AValue, GetFont());
    run->URL = AURL;
    // A refusal from DoModified drops the link silently; the content is refreshed either way.
    AddElement(std::move(run));
    RefreshContent();
}

void TQxRichEditorBase::AddLine(TAlphaColor AColor, int AWidth, TPenStyle APenStyle)
{
    auto rule = std::make_unique<TLineElement>();
    rule->Color = AColor;
    rule->Width = AWidth;
    rule->Style = APenStyle;
    AddElement(std::move(rule));
    RefreshContent();
}

TLineBreakElement *TQxRichEditorBase::AddLineBreak()
{
    auto lineBreak = std::make_unique<TLineBreakElement>();
    lineBreak->Font = GetFont();
    return static_cast<TLineBreakElement *>(AddElement(std::move(lineBreak)));
}

TTabElement *TQxRichEditorBase::AddTab()
{
    return static_cast<TTabElement *>(AddElement(std::make_unique<TTabElement>()));
}

void TQxRichEditorBase::AddBullet(TBulletType AType)
{
    // The break comes first, so the marker starts a new line; the marker's bullet font is the
    // control font's family.
    AddLineBreak();
    auto marker = std::make_unique<TBulletElement>();
    marker->Type = AType;
    marker->Font = GetFont();
    marker->BulletFont = GetFont().Family;
    marker->Spacing = FBulletSpacing;
    AddElement(std::move(marker));
}

TPictureElement *TQxRichEditorBase::AddImage(const QString &FileName, int AWidth, int AHeight)
{
    return AddImage(readPictureFile(FileName), AWidth, AHeight);
}

TPictureElement *TQxRichEditorBase::AddImage(const TPicture &Picture, int AWidth, int AHeight)
{
    auto picture = std::make_unique<TPictureElement>();
    // The bitmap is copied into the element's own picture before the size is set, so a
    // non-positive size is applied to a picture that is already loaded.
    CopyBitmap(Picture, picture->Picture());
    picture->Font = GetFont();
    picture->SetPictureWidth(AWidth);
    picture->SetPictureHeight(AHeight);
    return static_cast<TPictureElement *>(AddElement(std::move(picture)));
}

void TQxRichEditorBase::AddGraphic(int AWidth, int AHeight, const QString &AID)
{
    AddElement(newGraphic(AID, AWidth, AHeight));
}

void TQxRichEditorBase::AddNamedPicture(int AWidth, int AHeight, const QString &AName)
{
    AddElement(newNamedPicture<TNamedPictureElement>(AName, AWidth, AHeight));
}

void TQxRichEditorBase::AddEmoticonPicture(int AWidth, int AHeight, const QString &AName)
{
    AddElement(newNamedPicture<TEmoticonPictureElement>(AName, AWidth, AHeight));
}

void TQxRichEditorBase::AddMultiLineText(const QString &AValue)
{
    // Text builds up until a tab or CR ends it; each piece becomes a run in the current formatting
    // through AddText.
    QString pending;
    auto flush = [&] {
        if (!pending.isEmpty())
            AddText(pending);
        pending.clear();
    };
    for (const QChar c : AValue) {
        // LF is dropped and CR alone makes the break. Example: "a\r\nb\tc" gives run "a", a line
        // break, run "b", a tab (or a blank when FWantTab is off) and run "c".
        if (c == u'\n')
            continue;
        if (c == u'\t') {
            flush();
            if (FWantTab)
                AddTab();
            else
                AddText(QStringLiteral(" "));
        } else if (c == u'\r') {
            flush();
            AddLineBreak();
        } else {
            pending += c;
        }
    }
    flush();
    UpdateScrollRange();
    RefreshContent();
}

// ---- inserting at an index -----------------------------------------------------

TREElement *TQxRichEditorBase::InsertElementAt(int AIndex, std::unique_ptr<TREElement> AElement)
{
    if (!AElement || !DoModified())
        return nullptr;
    // An index past the end is clamped to an append.
    TREElement *element = FContext->Insert(std::min(AIndex, ElementCount()), std::move(AElement));
    FLastElement = element;
    DoChange();
    FModified = true;
    UpdateScrollRange();
    return element;
}

TREElement *TQxRichEditorBase::InsertElementAfter(TREElement *AElement,
                                                  std::unique_ptr<TREElement> ANew)
{
    return insertBeside(*this, AElement, std::move(ANew), true);
}

TREElement *TQxRichEditorBase::InsertElementBefore(TREElement *AElement,
                                                   std::unique_ptr<TREElement> ANew)
{
    return insertBeside(*this, AElement, std::move(ANew), false);
}

TTextElement *TQxRichEditorBase::InsertText(int AIndex, const QString &AValue)
{
    // The run takes the default font colour, left alignment and the regular baseline, whatever the
    // current alignment is.
    return static_cast<TTextElement *>(
        InsertElementAt(AIndex, newRun(AValue, GetFont(), GetDefaultFontColor())));
}

TTabElement *TQxRichEditorBase::InsertTab(int AIndex)
{
    // This and InsertLineBreakAt insert straight into the content. They skip the DoModified veto,
    // the Modified flag, the scroll range and the change event, and they set no font.
    return static_cast<TTabElement *>(FContext->Insert(AIndex, std::make_unique<TTabElement>()));
}

TLineBreakElement *TQxRichEditorBase::InsertLineBreakAt(int AIndex)
{
    return static_cast<TLineBreakElement *>(
        FContext->Insert(AIndex, std::make_unique<TLineBreakElement>()));
}

// ---- inserting at the caret ------------------------------------------------------

TREElement *TQxRichEditorBase::InsertElementAtCaret(std::unique_ptr<TREElement> AElement)
{
    if (!AElement)
        return nullptr;
    // The caret's element, or null, and its character offset; the branches below choose by the
    // kind of element.
    TREElement *caretElement = liveCaretElement(*this);
    const int at = FCaret->CharIndex();
    TREElement *element = nullptr;
    // In an empty document the element is appended and the caret goes to its end; the font is set
    // only after the append succeeds.
    if (!caretElement) {
        element = AddElement(std::move(AElement));
        if (!element)
            return nullptr;
        placeCaret(*FCaret, element, endIndex(element));
        element->Font = GetFont();
    } else if (auto *run = ElementAs<TTextElement>(caretElement)) {
        // Inside a run, the new element goes after the run and the run's tail moves into a copy
        // after it. Example: "hello" with the caret at 2 becomes "he", the new element and "llo",
        // and the caret ends at offset 0 of "llo".
        if (at > 0) {
            AElement->Font = run->Font;
            element = InsertElementAt(ElementIndex(run) + 1, std::move(AElement));
            if (!element)
                return nullptr;
            // The run is cut only once the new element is in, so that a
            // refused insertion loses no text.
            const QString tail = run->Text.mid(at);
            run->Text.truncate(at);
            placeCaret(*FCaret, element, int(element->Text.size()));
            if (!tail.isEmpty()) {
                // Clone keeps the element type and Assign copies the attributes, so the tail keeps
                // the run's formatting.
                std::unique_ptr<TREElement> rest = run->Clone();
                rest->Assign(run);
                rest->Text = tail;
                TREElement *restElement =
                    FContext->Insert(ElementIndex(element) + 1, std::move(rest));
                placeCaret(*FCaret, restElement, 0);
                FLastElement = nullptr;
            }
        } else {
            // At offset 0 the new element goes in front of the run, and the caret goes to the end
            // of the new element's text.
            element = InsertElementAt(ElementIndex(run), std::move(AElement));
            if (!element)
                return nullptr;
            placeCaret(*FCaret, element, int(element->Text.size()));
        }
    } else if (isPictureLike(caretElement)) {
        // On a picture, offset 1 or more means the caret is after it. Only then does the caret
        // move: to offset 1 of a picture-like new element, or to offset 0 of any other.
        const bool after = at >= 1;
        element = InsertElementAt(ElementIndex(caretElement) + (after ? 1 : 0), std::move(AElement));
        if (!element)
            return nullptr;
        if (after)
            placeCaret(*FCaret, element, isPictureLike(element) ? 1 : 0);
    } else if (ElementIs<TLineBreakElement>(caretElement) || ElementIs<TBulletElement>(caretElement)
               || ElementIs<TBulletStart>(caretElement) || ElementIs<TBulletEnd>(caretElement)
               || ElementIs<TTabElement>(caretElement)) {
        // Breaks, list parts and tabs follow the same before/after rule; the caret goes to the end
        // of the new element's text.
        const bool after = at >= 1;
        element = InsertElementAt(ElementIndex(caretElement) + (after ? 1 : 0), std::move(AElement));
        if (!element)
            return nullptr;
        placeCaret(*FCaret, element, int(element->Text.size()));
    }
    // For any other kind of caret element nothing is inserted; AElement is destroyed and null is
    // returned after the refresh.
    CaretToSelection();
    RefreshContent();
    return element;
}

TTextElement *TQxRichEditorBase::InsertRunAtCaret(const QString &AValue)
{
    // The element under the caret is read before the insertion, so the new run can take the font
    // of the text it follows.
    TREElement *before = liveCaretElement(*this);
    auto run = newRun(AValue, GetFont(), GetDefaultFontColor(), FAlignment);
    // A background is set only when the control colour differs from the default.
    if (GetColor() != FDefaultColor)
        run->Color = GetColor();
    auto *inserted = static_cast<TTextElement *>(InsertElementAtCaret(std::move(run)));
    if (!inserted)
        return nullptr;
    // A break has no font to offer, so the element before it is used. Example: after "abc" and a
    // break, the typed run takes the font of "abc".
    if (ElementIs<TLineBreakElement>(before))
        before = PreviousElement(before);
    if (ElementIs<TTextElement>(before) && !FDefaultChanged) {
        inserted->Font = before->Font;
    } else {
        // After a format change, the run takes the current style with the default size and family,
        // and charset 0.
        inserted->Font.Style = GetFont().Style;
        inserted->Font.Size = GetDefaultFontSize();
        inserted->Font.Family = GetDefaultFontName();
        inserted->FontCharset = 0;
        // The baseline is one of the defaults a format chosen with nothing
        // selected sets; without it a subscript chosen before typing was lost.
        inserted->Baseline = FFontBaseline;
    }
    return inserted;
}

TTextElement *TQxRichEditorBase::InsertText(const QString &AValue)
{
    // The plain path is used unless automatic links are on and the text contains a URL marker
    // somewhere.
    if (FURLAuto != uAuto || !IsURL(AValue))
        return InsertRunAtCaret(AValue);
    TTextElement *last = nullptr;
    // Each piece goes in at the caret, which the previous insertion moved past, so the order is
    // kept. URL pieces get their link, and the last run inserted is returned, or null when every
    // piece was refused.
    for (const QString &piece : SplitURLText(AValue)) {
        TTextElement *run = InsertRunAtCaret(piece);
        if (!run)
            continue;
        if (IsURL(piece))
            run->URL = piece;
        last = run;
    }
    return last;
}

TTextElement *TQxRichEditorBase::InsertMultiLineText(const QString &AValue)
{
    // A placeholder at the caret splits the run there; everything goes in
    // front of it, and it leaves at the end.
    TTextElement *placeholder = InsertText(QString());
    if (!placeholder)
        return nullptr;
    // Everything is inserted at index, right before the placeholder, and index moves past each
    // element that goes in.
    int index = ElementIndex(placeholder);
    BeginUpdate();
    QString pending;
    // The line end that began the current line break: its other half (CR
    // after LF, LF after CR) belongs to the same break. A repeated CR or LF
    // is a break of its own, so that blank lines survive.
    QChar lineEnd;
    auto flush = [&] {
        // index moves only when the run was accepted, so a refused run leaves no gap in the order.
        if (!pending.isEmpty() && InsertText(index, pending))
            ++index;
        pending.clear();
    };
    for (const QChar c : AValue) {
        if (c != u'\n' && c != u'\r') {
            if (c != u'\t') {
                pending += c;
                lineEnd = QChar();
                continue;
            }
            flush();
            if (FWantTab ? static_cast<TREElement *>(InsertTab(index))
                         : InsertText(index, QStringLiteral(" ")))
                ++index;
            continue;
        }
        // Example: "a\r\nb" gives one break, because the LF after a CR is swallowed; "a\n\nb"
        // gives two breaks and keeps the blank line.
        if (!lineEnd.isNull() && c != lineEnd) {
            lineEnd = QChar();
            continue;
        }
        lineEnd = c;
        flush();
        InsertLineBreakAt(index);
        ++index;
    }
    // The remaining text goes in as the last run, even when it is empty, so the caret has a run to
    // end in.
    TTextElement *result = InsertText(index, pending);
    DestroyElementAt(ElementIndex(placeholder), false);
    if (result) {
        placeCaret(*FCaret, result, int(pending.size()));
    } else {
        // When the last run is refused, the caret goes to the end of the element before index and
        // EnsureCaret repairs it when there is none.
        TREElement *before = GetElement(index - 1);
        placeCaret(*FCaret, before, before ? endIndex(before) : 0);
        EnsureCaret();
    }
    CaretToSelection();
    // A pending format change is used up by this insertion.
    FDefaultChanged = false;
    EndUpdate();
    UpdateScrollRange();
    DoChange();
    return result;
}

TLineBreakElement *TQxRichEditorBase::InsertLineBreak()
{
    TREElement *lineBreak = InsertElementAtCaret(std::make_unique<TLineBreakElement>());
    // InsertElementAtCaret put the caret at the end of the break's text; it is set back to offset
    // 0.
    if (lineBreak)
        FCaret->SetCharIndex(0);
    return static_cast<TLineBreakElement *>(lineBreak);
}

TTabElement *TQxRichEditorBase::InsertTab()
{
    if (!DoModified()) {
        RefreshContent();
        return nullptr;
    }
    // Only the first keystroke of a burst pushes an undo snapshot; the flag stays off until
    // something sets FDoUndo again.
    if (FDoUndo) {
        PushUndo();
        FDoUndo = false;
    }
    FModified = true;
    if (HasSelection())
        DeleteSelection();
    TREElement *caretElement = liveCaretElement(*this);
    const int at = FCaret->CharIndex();
    auto tab = std::make_unique<TTabElement>();
    TREElement *inserted = nullptr;
    if (auto *run = ElementAs<TTextElement>(caretElement)) {
        // Inside a run the text is split around the tab. Example: "abcd" with the caret at 1
        // becomes "a", the tab and "bcd". At offset 0 the tab goes before the run, and at the end
        // after it.
        if (at <= 0) {
            inserted = InsertElementBefore(run, std::move(tab));
        } else if (at >= run->Text.size()) {
            inserted = InsertElementAfter(run, std::move(tab));
        } else {
            std::unique_ptr<TREElement> head = run->Clone();
            head->Assign(run);
            head->Text = run->Text.left(at);
            // The head copy goes in first, and the run loses its head only after that succeeds, so
            // a refusal loses no text.
            if (InsertElementBefore(run, std::move(head))) {
                inserted = InsertElementBefore(run, std::move(tab));
                run->Text.remove(0, at);
            }
        }
    } else if (!caretElement) {
        inserted = AddElement(std::move(tab));
    } else if (at != 0) {
        inserted = InsertElementAfter(caretElement, std::move(tab));
    } else {
        inserted = InsertElementBefore(caretElement, std::move(tab));
    }
    if (inserted)
        placeCaret(*FCaret, inserted, 1);
    RefreshContent();
    return static_cast<TTabElement *>(inserted);
}

TPictureElement *TQxRichEditorBase::InsertPicture(const TPicture &APicture, int AWidth,
                                                  int AHeight)
{
    // The picture is decoded before the selection goes, so that a bad file
    // costs the user nothing.
    if (HasSelection())
        DeleteSelection();
    auto picture = std::make_unique<TPictureElement>();
    // The picture takes its font, text colour and indent from the caret element, so it sits in
    // that paragraph's formatting.
    if (const TREElement *caretElement = liveCaretElement(*this)) {
        picture->Font = caretElement->Font;
        picture->TextColor = caretElement->TextColor;
        picture->Indent = caretElement->Indent;
    } else {
        picture->Font = GetFont();
        picture->TextColor = GetDefaultFontColor();
    }
    CopyBitmap(APicture, picture->Picture());
    const QSizeF client = GetClientSize();
    // The picture is fitted to the client area first. An explicit size overrides that only when
    // both sides are positive; with AWidth 100 and AHeight 0 the fitted size stays.
    picture->FitToPage(text::roundToInt(client.width()), text::roundToInt(client.height()));
    if (AWidth > 0 && AHeight > 0) {
        picture->SetPictureWidth(AWidth);
        picture->SetPictureHeight(AHeight);
    }
    return static_cast<TPictureElement *>(InsertElementAtCaret(std::move(picture)));
}

TPictureElement *TQxRichEditorBase::InsertImage(const QString &FileName, int AWidth, int AHeight)
{
    return InsertPicture(readPictureFile(FileName), AWidth, AHeight);
}

TPictureElement *TQxRichEditorBase::InsertImage(QIODevice &AStream)
{
    // A picture from a stream is always fitted to the page and never given an explicit size.
    return InsertPicture(qx::DecodePicture(AStream), 0, 0);
}

TPictureElement *TQxRichEditorBase::InsertImage(const TPicture &Picture, int AWidth, int AHeight)
{
    return InsertPicture(Picture, AWidth, AHeight);
}

TGraphicElement *TQxRichEditorBase::InsertGraphic(const QString &ID, int AWidth, int AHeight)
{
    auto *inserted =
        static_cast<TGraphicElement *>(InsertElementAtCaret(newGraphic(ID, AWidth, AHeight)));
    RefreshContent();
    return inserted;
}

TNamedPictureElement *TQxRichEditorBase::InsertNamedPicture(const QString &AName, int AWidth,
                                                            int AHeight)
{
    return static_cast<TNamedPictureElement *>(InsertElementAtCaret(
        newNamedPicture<TNamedPictureElement>(AName, AWidth, AHeight)));
}

TEmoticonPictureElement *TQxRichEditorBase::InsertEmoticonPicture(const QString &AName,
                                                                  int AWidth, int AHeight)
{
    return static_cast<TEmoticonPictureElement *>(InsertElementAtCaret(
        newNamedPicture<TEmoticonPictureElement>(AName, AWidth, AHeight)));
}

// ---- URLs ------------------------------------------------------------------------

bool TQxRichEditorBase::IsURL(const QString &S) const
{
    return S.contains(QLatin1String("://")) || S.contains(QLatin1String("mailto:"));
}

QStringList TQxRichEditorBase::SplitURLText(const QString &AValue) const
{
    QStringList pieces;
    QString pending;
    qsizetype start = 0;
    while (start < AValue.size()) {
        const qsizetype blank = AValue.indexOf(u' ', start);
        const qsizetype end = blank < 0 ? AValue.size() : blank + 1;
        const QString word = AValue.mid(start, end - start);
        start = end;
        if (!IsURL(word)) {
            pending += word;
            continue;
        }
        if (!pending.isEmpty())
            pieces << pending;
        qsizetype first = 0;
        qsizetype last = word.size();
        while (first < last && word.at(first) == u' ')
            ++first;
        while (last > first && word.at(last - 1) == u' ')
            --last;
        pieces << word.mid(first, last - first);
        // The blanks cut off the URL are carried to the front of the next piece, so no character
        // is lost between pieces.
        pending = QString(word.size() - (last - first), u' ');
    }
    if (!pending.isEmpty())
        pieces << pending;
    return pieces;
}

// ---- the typing path ---------------------------------------------------------------

void TQxRichEditorBase::InsertChar(QChar ch)
{
    InsertChar(QString(ch));
}

void TQxRichEditorBase::InsertChar(const QString &value)
{
    // Even a refused keystroke updates the scroll range and fires the change event.
    if (!DoModified()) {
        UpdateScrollRange();
        DoChange();
        return;
    }
    if (FDoUndo) {
        PushUndo();
        FDoUndo = false;
    }
    FModified = true;
    if (HasSelection())
        DeleteSelection();

    TREElement *caretElement = liveCaretElement(*this);
    // With no caret element, or a format change pending, the text becomes a new run in the current
    // formatting. Its alignment and indent are copied from the caret element, so it stays in the
    // paragraph's layout.
    if (!caretElement || FDefaultChanged) {
        const TAlignment alignment = caretElement ? caretElement->Alignment : FAlignment;
        const int indent = caretElement ? caretElement->Indent : 0;
        if (TTextElement *run = InsertText(value)) {
            placeCaret(*FCaret, run, 1);
            run->Indent = indent;
            run->Alignment = alignment;
        }
    } else {
        // A blank typed at the start of a run joins the word before it.
        if (value == QLatin1String(" ") && FCaret->CharIndex() == 0
            && ElementIs<TTextElement>(caretElement)) {
            // Example: with runs "foo" and "bar" and the caret at offset 0 of "bar", a typed blank
            // makes "foo " rather than " bar".
            if (auto *previous = ElementAs<TTextElement>(PreviousElement(caretElement))) {
                placeCaret(*FCaret, previous, int(previous->Text.size()));
                caretElement = previous;
            }
        }
        auto *run = ElementAs<TTextElement>(caretElement);
        if (run && !run->MergeRef.isEmpty() && FCaret->CharIndex() >= run->IndexAtEnd()) {
            // Text typed after a merge field never becomes part of it.
            if (TTextElement *typed = InsertText(value))
                placeCaret(*FCaret, typed, 1);
            return;
        }
        // Text runs are edited in place; any other element gets the text in a run beside it.
        if (run)
            TypeIntoRun(run, value);
        else
            TypeNextTo(caretElement, value);
    }
    // The pending format change is used once, by this keystroke.
    FDefaultChanged = false;
    KeepCaretVisible(value);
    UpdateScrollRange();
    DoChange();
}

void TQxRichEditorBase::TypeIntoRun(TTextElement *ARun, const QString &AValue)
{
    bool urlRemoved = false;
    // A run whose first blank lies at position 1024 or later takes no more
    // characters: a limit the typing path has always had, kept as it is.
    const qsizetype firstBlank = ARun->Text.indexOf(u' ');
    // A run with no blank gives an indexOf of -1, so the test is 0 < 1024 and typing goes ahead.
    if (firstBlank + 1 < 1024) {
        const int at = std::clamp(FCaret->CharIndex(), 0, int(ARun->Text.size()));
        // The character before the caret is read before the insertion, so AfterTyping can tell
        // whether a typed word end closes a word.
        const bool beforeWasWordEnd = at > 0 && isWordEnd(ARun->Text.at(at - 1));
        ARun->Text.insert(at, AValue);
        placeCaret(*FCaret, ARun, at + int(AValue.size()));
        CaretToSelection();
        // AfterTyping can replace or remove the run, so it may come back null.
        ARun = AfterTyping(ARun, at + int(AValue.size()), AValue, beforeWasWordEnd, urlRemoved);
    }
    // Automatic linking needs automatic URLs on, a run with no link yet, no link removed by this
    // keystroke, and run text that looks like a URL.
    if (!ARun || FURLAuto != uAuto || !ARun->URL.isEmpty() || urlRemoved || !IsURL(ARun->Text))
        return;
    SelectWordAtCaret();
    if (!HasSelection())
        return;
    // The word at the caret is given the link "#".
    SetSelectionHyperlink(QStringLiteral("#"));
    const TSelection &selection = *FSelection;
    // When the word starts inside the run, the caret goes to the end of the selection's last
    // element. Otherwise it goes to the end of the first element and the selection collapses onto
    // it.
    if (selection.FromChar() != 0) {
        if (TREElement *to = liveElement(*this, selection.ToElement()))
            placeCaret(*FCaret, to, endIndex(to));
    } else if (TREElement *from = liveElement(*this, selection.FromElement())) {
        placeCaret(*FCaret, from, endIndex(from));
        CaretToSelection();
    }
}

void TQxRichEditorBase::TypeNextTo(TREElement *AElement, const QString &AValue)
{
    TREElement *source = formatSource(*this, AElement);
    TTextElement *typed = nullptr;
    int end = 0;
    bool beforeWasWordEnd = false;
    // A non-zero offset puts a new run after the element, in the format source's font and colours.
    // At offset 0 the text joins a run just before the element, or else a new run goes in front of
    // the element in its format.
    if (FCaret->CharIndex() != 0) {
        typed = InsertText(ElementIndex(AElement) + 1, AValue);
        if (!typed)
            return;
        if (source) {
            typed->Font = source->Font;
            typed->Color = source->Color;
            typed->TextColor = source->TextColor;
        }
        placeCaret(*FCaret, typed, 1);
        typed->Alignment = AElement->Alignment;
        typed->Indent = AElement->Indent;
        end = int(AValue.size());
    } else if (auto *previous = ElementAs<TTextElement>(PreviousElement(AElement))) {
        // Whether the joined run already ended in a word end decides if the typed character
        // completes a word.
        beforeWasWordEnd = !previous->Text.isEmpty() && isWordEnd(previous->Text.back());
        previous->Text += AValue;
        typed = previous;
        end = int(previous->Text.size());
    } else {
        typed = InsertText(ElementIndex(AElement), AValue);
        if (!typed)
            return;
        typed->Font = AElement->Font;
        typed->Color = AElement->Color;
        typed->TextColor = AElement->TextColor;
        placeCaret(*FCaret, typed, 1);
        typed->Indent = AElement->Indent;
        end = int(AValue.size());
    }
    bool urlRemoved = false;
    // Only the checks run here; the run that AfterTyping returns is not needed.
    AfterTyping(typed, end, AValue, beforeWasWordEnd, urlRemoved);
}

TTextElement *TQxRichEditorBase::AfterTyping(TTextElement *ARun, int AEnd, const QString &AValue,
                                             bool ABeforeWasWordEnd, bool &AURLRemoved)
{
    // Text that begins with a blank may end an emoticon name, which is replaced before anything
    // else.
    if (AValue.startsWith(u' '))
        ReplaceEmoticon(ARun, AEnd, true);
    ARun = ElementAs<TTextElement>(liveElement(*this, ARun));
    if (!ARun)
        return nullptr;
    // Only one word-end character typed after a word character completes a word. Any other
    // keystroke re-checks the run's whole text when the run is marked as an error.
    if (AValue.size() != 1 || !isWordEnd(AValue.at(0)) || ABeforeWasWordEnd) {
        if (ARun->Error)
            FireCorrectWord(ARun, ARun->Text);
        return ElementAs<TTextElement>(liveElement(*this, ARun));
    }
    // The word is corrected and then entered; both can reach the host's handlers.
    CorrectWordAtCaret();
    EnterWordAtCaret();
    // The host's handlers may have changed the document.
    ARun = ElementAs<TTextElement>(liveElement(*this, ARun));
    if (!ARun)
        return nullptr;
    TREElement *caretElement = liveCaretElement(*this);
    const int at = FCaret->CharIndex();
    if (FURLAuto == uAuto && !ARun->URL.isEmpty() && AValue == QLatin1String(" ")
        && ElementIs<TTextElement>(caretElement) && at >= 1) {
        // The blank typed after a link does not extend the link.
        FSelection->SetFromElement(caretElement);
        // The selection covers just the blank before the caret, so only the blank loses the link.
        FSelection->SetFromChar(at - 1);
        FSelection->SetToElement(caretElement);
        FSelection->SetToChar(at);
        SetSelectionHyperlink(QString());
        if (TREElement *to = liveElement(*this, FSelection->ToElement()))
            placeCaret(*FCaret, to, endIndex(to));
        AURLRemoved = true;
    }
    return ElementAs<TTextElement>(liveElement(*this, ARun));
}

void TQxRichEditorBase::FireCorrectWord(TTextElement *ARun, const QString &AText)
{
    // Both handlers see the same word and error flag, the auto-correct handler first. The run is
    // unmarked only when neither set the error flag; a changed word is not written back.
    QString word = AText;
    bool error = false;
    if (OnAutoCorrectWord)
        OnAutoCorrectWord(this, word, error);
    if (OnCorrectWord)
        OnCorrectWord(this, word, error);
    if (auto *run = ElementAs<TTextElement>(liveElement(*this, ARun)); run && !error)
        run->Error = false;
}

bool TQxRichEditorBase::ReplaceEmoticon(TTextElement *ARun, int AEnd, bool ABlankTyped)
{
    // The typed blank is left out of the word. Example: run "hi :) " with AEnd 6 looks for a word
    // ending at 5.
    const int wordEnd = ABlankTyped ? AEnd - 1 : AEnd;
    const QString word = CollectWord(ARun, wordEnd, false, true);
    // Only a word that matches an emoticon name goes on to be replaced.
    if (word.isEmpty() || !IsEmoticonName(word))
        return false;
    placeCaret(*FCaret, ARun, AEnd);
    CollectWord(ARun, wordEnd, true, true);
    // With a blank typed, the selection reaches AEnd, so the blank is deleted along with the word.
    if (ABlankTyped) {
        FSelection->SetToElement(ARun);
        FSelection->SetToChar(AEnd);
    }
    DeleteSelection();
    TEmoticonPictureElement *emoticon = InsertEmoticonPicture(word, 0, 0);
    if (!emoticon)
        return true;
    if (const TREElement *previous = PreviousElement(emoticon))
        emoticon->Font = previous->Font;
    // The picture is inserted with size 0 and then sized from the named picture, in the font of
    // the element before it.
    const QSize size = GetNamedPictureSize(emoticon);
    emoticon->Width = size.width();
    emoticon->Height = size.height();
    placeCaret(*FCaret, emoticon, 1);
    CaretToSelection();
    return true;
}

void TQxRichEditorBase::KeepCaretVisible(const QString &AValue)
{
    const TREElement *caretElement = liveCaretElement(*this);
    // The typed text is measured in the caret element's font; when it would reach past the usable
    // width, the scroll range is recomputed.
    const double typedWidth =
        MeasureText(AValue, caretElement ? caretElement->Font : GetFont(), QSizeF(10000, 10000))
            .width();
    if (caretElement && typedWidth + caretElement->XYE.x() >= GetUsableWidth())
        UpdateScrollRange();
    const QSizeF client = GetClientSize();
    QPointF view = GetViewportPosition();
    const double caretX = FCaret->XY.x();
    // The view scrolls so that caret x + 1 stays inside it. Example: client width 300, view x 0
    // and caret x 350 give view x 51.
    if (caretX + 1 > view.x() + client.width())
        view.setX(caretX + 1 - client.width());
    else if (caretX < view.x())
        view.setX(caretX);
    const double hBar = IsHScrollBarVisible() ? ScrollBarSize() : 0;
    // When the caret line would reach below the client height, less the horizontal scroll bar, the
    // view scrolls down by one line height.
    if (FCaret->XY.y() - view.y() > client.height() - FCaret->LH - hBar) {
        UpdateScrollRange();
        view.setY(view.y() + FCaret->LH);
    }
    if (view != GetViewportPosition())
        SetViewportPosition(view);
    RefreshContent();
}

// ---- paragraph breaks --------------------------------------------------------------

std::unique_ptr<TBulletElement> TQxRichEditorBase::NewMarker(TBulletType AType,
                                                             const TREElement &AStyle) const
{
    auto marker = std::make_unique<TBulletElement>();
    marker->Type = AType;
    // The marker takes its font and colours from AStyle, but its bullet font is always the control
    // font's family.
    marker->Font = AStyle.Font;
    marker->TextColor = AStyle.TextColor;
    marker->Color = AStyle.Color;
    marker->BulletFont = GetFont().Family;
    marker->Spacing = FBulletSpacing;
    return marker;
}

void TQxRichEditorBase::InsertParagraphBreak(bool CopyAlignment, int AIndent, bool SkipWordCheck)
{
    if (FDoUndo) {
        PushUndo();
        FDoUndo = false;
    }
    // After the break, the view's x is set to the new break's indent.
    if (TLineBreakElement *lineBreak =
            BreakParagraph(false, btCustom, SkipWordCheck, CopyAlignment, AIndent))
        SetViewportPosition(QPointF(lineBreak->Indent, GetViewportPosition().y()));
    UpdateScrollRange();
}

void TQxRichEditorBase::ContinueList(TBulletType AType, int AIndent)
{
    if (FDoUndo) {
        PushUndo();
        FDoUndo = false;
    }
    // A list item is continued without copying alignment, and the word check still runs.
    if (TLineBreakElement *lineBreak = BreakParagraph(true, AType, false, false, AIndent))
        SetViewportPosition(QPointF(lineBreak->Indent, GetViewportPosition().y()));
    UpdateScrollRange();
}

TLineBreakElement *TQxRichEditorBase::BreakParagraph(bool DoBullet, TBulletType BulletType,
                                                     bool SkipWordCheck, bool CopyAlignment,
                                                     int BulletIndent)
{
    // 1. The word that Enter finishes.
    TTextElement *deferredRun = nullptr;
    // The word is checked only when the caret ends a word inside a run, at the run's end or before
    // a blank. An emoticon replacement takes the place of the correction.
    if (!SkipWordCheck) {
        auto *run = ElementAs<TTextElement>(liveCaretElement(*this));
        const int at = FCaret->CharIndex();
        if (run && at >= 1 && at <= run->Text.size()) {
            const bool endsHere = at == run->Text.size() || run->Text.at(at) == u' ';
            if (endsHere && !CollectWord(run, at, false, true).isEmpty()
                && !ReplaceEmoticon(run, at, false)) {
                if (OnCorrectWord) {
                    // Example: "teh cat" with the caret at 3 has a blank after the caret but not
                    // before it, so the correction waits until the break has split "teh" from "
                    // cat".
                    if (at == run->Text.size() || run->Text.at(at - 1) == u' ')
                        CorrectWordAtCaret();
                    else
                        deferredRun = run;
                }
                // The word is entered whenever one was found and not replaced, even with no
                // correction handler set.
                EnterWordAtCaret();
            }
        }
    }
    // 2.
    if (HasSelection())
        DeleteSelection();

    // 3. Caret positions inside lists that Enter treats as another one.
    TREElement *c = liveCaretElement(*this);
    // Offset 1 on a list start moves onto the first item: after its marker, or to the start of
    // whatever follows.
    if (ElementIs<TBulletStart>(c) && FCaret->CharIndex() == 1 && NextElement(c)) {
        TREElement *n = NextElement(c);
        placeCaret(*FCaret, n, ElementIs<TBulletElement>(n) ? 1 : 0);
        c = n;
    }
    // On a marker with item content after it, the caret moves to the start of that content.
    if (ElementIs<TBulletElement>(c) && NextElement(c) && !ElementIs<TBulletEnd>(NextElement(c))) {
        c = NextElement(c);
        placeCaret(*FCaret, c, 0);
    }
    if (ElementIs<TBulletEnd>(c) && ElementIs<TBulletElement>(PreviousElement(c))) {
        // Enter on an empty last item at the end of the document appends a break after the list
        // end and returns early, without renumbering or refreshing.
        if (!NextElement(c)) {
            c->Indent = 0;
            auto lineBreak = std::make_unique<TLineBreakElement>();
            lineBreak->Font = c->Font;
            auto *added = static_cast<TLineBreakElement *>(AddElement(std::move(lineBreak)));
            placeCaret(*FCaret, c, 1);
            CaretToSelection();
            return added;
        }
        c = NextElement(c);
        placeCaret(*FCaret, c, 0);
    }
    // An empty item between its marker and the list end loses its break; the caret goes onto the
    // marker, which the marker branch below removes.
    if (ElementIs<TLineBreakElement>(c) && ElementIs<TBulletElement>(PreviousElement(c))
        && ElementIs<TBulletEnd>(NextElement(c))) {
        TREElement *marker = PreviousElement(c);
        TREElement *end = NextElement(c);
        if (DeleteElement(c) >= 0) {
            end->Indent = 0;
            placeCaret(*FCaret, marker, 1);
            c = marker;
        }
    }

    // 4. The break itself.
    const int at = FCaret->CharIndex();
    TLineBreakElement *q = nullptr;
    // The new break takes the font of the element it is made from, and its alignment only when
    // CopyAlignment is set.
    auto newBreak = [&](const TREElement &AFrom) {
        auto lineBreak = std::make_unique<TLineBreakElement>();
        lineBreak->Font = AFrom.Font;
        if (CopyAlignment)
            lineBreak->Alignment = AFrom.Alignment;
        return lineBreak;
    };
    auto insertAt = [&](int AIndex, std::unique_ptr<TREElement> AElement) {
        return InsertElementAt(AIndex, std::move(AElement));
    };
    // The marker is indented by BulletIndent; AListIndent also gives it a bullet indent of 24.
    auto insertMarkerAfter = [&](TREElement *AAfter, const TREElement &AStyle, bool AListIndent) {
        std::unique_ptr<TBulletElement> marker = NewMarker(BulletType, AStyle);
        marker->Indent = BulletIndent;
        if (AListIndent)
            marker->BulletIndent = 24;
        return insertAt(ElementIndex(AAfter) + 1, std::move(marker));
    };

    if (!c) {
        q = AddLineBreak();
        if (q)
            placeCaret(*FCaret, q, 1);
    } else if (auto *run = ElementAs<TTextElement>(c)) {
        // A split strictly inside the run carries the tail. Example: "abcdef" at 2 becomes "ab",
        // the break, the marker when there is one, and "cdef", with the caret at offset 0 of
        // "cdef". At offset 0 the break goes before the run.
        const int split = std::clamp(at, 0, int(run->Text.size()));
        const bool carry = split > 0 && split < run->Text.size();
        auto lineBreak = newBreak(*run);
        lineBreak->Indent = run->Indent;
        lineBreak->BulletIndent = run->BulletIndent;
        q = static_cast<TLineBreakElement *>(
            insertAt(ElementIndex(run) + (split > 0 ? 1 : 0), std::move(lineBreak)));
        if (q) {
            TREElement *last = q;
            if (DoBullet)
                if (TREElement *marker = insertMarkerAfter(q, *run, true))
                    last = marker;
            TREElement *rest = nullptr;
            if (carry) {
                std::unique_ptr<TREElement> copy = run->Clone();
                copy->Assign(run);
                copy->Text = run->Text.mid(split);
                // Cut only once the carried text is safely in.
                if ((rest = insertAt(ElementIndex(last) + 1, std::move(copy))))
                    run->Text.truncate(split);
            }
            if (rest) {
                placeCaret(*FCaret, rest, 0);
                FCaret->EOL = false;
            } else {
                // With no carried text, the caret goes after the break or marker, at the start of
                // the new line.
                placeCaret(*FCaret, last, 1);
            }
        }
    } else if (isPictureLike(c) || ElementIs<TTabElement>(c)) {
        // Pictures and tabs take the break after them when the caret is past them; otherwise the
        // caret stays where it is.
        const bool after = at >= 1;
        auto lineBreak = newBreak(*c);
        lineBreak->Indent = c->Indent;
        q = static_cast<TLineBreakElement *>(
            insertAt(ElementIndex(c) + (after ? 1 : 0), std::move(lineBreak)));
        if (q) {
            TREElement *last = q;
            if (DoBullet)
                if (TREElement *marker = insertMarkerAfter(q, *c, false))
                    last = marker;
            if (after)
                placeCaret(*FCaret, last, 1);
        }
    } else if (ElementIs<TLineBreakElement>(c)) {
        TREElement *n = NextElement(c);
        TREElement *p = PreviousElement(c);
        // Enter on an empty last item removes its marker and break, leaving the list; the caret
        // goes to offset 0 of the list end.
        if (ElementIs<TBulletEnd>(n) && ElementIs<TBulletElement>(p)) {
            // Enter on an empty last item leaves the list.
            DeleteElement(p);
            DeleteElement(c);
            placeCaret(*FCaret, n, 0);
        } else {
            const bool after = at >= 1;
            auto lineBreak = newBreak(*c);
            // The indent is copied only when the new break goes in front of this one.
            if (!after)
                lineBreak->Indent = c->Indent;
            q = static_cast<TLineBreakElement *>(
                insertAt(ElementIndex(c) + (after ? 1 : 0), std::move(lineBreak)));
            if (q) {
                TREElement *marker = DoBullet ? insertMarkerAfter(q, *c, true) : nullptr;
                TREElement *afterMarker = marker ? NextElement(marker) : nullptr;
                // The caret goes to the start of the element after a new marker, or to offset 1 of
                // the marker or break.
                if (afterMarker)
                    placeCaret(*FCaret, afterMarker, 0);
                else
                    placeCaret(*FCaret, marker ? marker : q, 1);
            }
        }
    } else if (ElementIs<TBulletElement>(c)) {
        // A marker right before the list end is removed; the caret goes after the list end.
        if (TREElement *end = NextElement(c); ElementIs<TBulletEnd>(end)) {
            if (DeleteElement(c) >= 0) {
                end->Indent = 0;
                placeCaret(*FCaret, end, 1);
            }
        }
    } else if (ElementIs<TBulletEnd>(c)) {
        auto lineBreak = newBreak(*c);
        // After the list end the break only starts a new line. Before it a new item is made: a
        // break with BulletIndent and a marker, with the caret after the marker.
        if (at >= 1) {
            lineBreak->Indent = c->Indent;
            q = static_cast<TLineBreakElement *>(insertAt(ElementIndex(c) + 1, std::move(lineBreak)));
            if (q)
                placeCaret(*FCaret, q, 1);
        } else {
            lineBreak->Indent = BulletIndent;
            q = static_cast<TLineBreakElement *>(insertAt(ElementIndex(c), std::move(lineBreak)));
            if (q)
                if (TREElement *marker = insertMarkerAfter(q, *c, false))
                    placeCaret(*FCaret, marker, 1);
        }
    } else if (ElementIs<TBulletStart>(c) && at == 0) {
        // At offset 0 of a list start a plain break goes in front of the list, and the caret does
        // not move.
        q = static_cast<TLineBreakElement *>(
            insertAt(ElementIndex(c), std::make_unique<TLineBreakElement>()));
    }

    // 5. Keeping the caret in view.
    const QPointF view = GetViewportPosition();
    // A 20-unit margin at the bottom makes the view scroll one line before the caret reaches the
    // edge.
    if (FCaret->XY.y() - view.y() > GetClientSize().height() - FCaret->LH - 20) {
        UpdateScrollRange();
        SetViewportPosition(QPointF(view.x(), view.y() + FCaret->LH));
    }
    // Numbers are refreshed only when this call added a list item.
    if (DoBullet)
        if (TREElement *caretElement = liveCaretElement(*this))
            RenumberBulletList(caretElement);

    // 6. The correction that had to wait until the word stood on its own.
    if (ElementAs<TTextElement>(liveElement(*this, deferredRun))) {
        TREElement *caretElement = FCaret->Element;
        const int caretChar = FCaret->CharIndex();
        // The caret goes to the end of the deferred word for the correction; it is put back
        // afterwards only while its element is still in the document.
        placeCaret(*FCaret, deferredRun, int(deferredRun->Text.size()));
        CorrectWordAtCaret();
        // Back to the new paragraph: Enter must leave the caret after the break.
        if (liveElement(*this, caretElement))
            placeCaret(*FCaret, caretElement, caretChar);
    }

    // 7.
    CaretToSelection();
    RefreshContent();
    // Returns the break that was made, or null when a branch only deleted elements or the
    // insertion was refused.
    return q;
}

// ---- hooks that other groups of operations fill in ---------------------------------

// RenumberBulletList, EnsureListBreaks and GetUsableWidth: RichEditorBase_Layout.cpp

// SetSelectionHyperlink: RichEditorBase_Attributes.cpp

// CollectWord and SelectWordAtCaret: RichEditorBase_NavigateWords.cpp

// CorrectWordAtCaret and EnterWordAtCaret: RichEditorBase_Text.cpp

} // namespace qx::richtext
