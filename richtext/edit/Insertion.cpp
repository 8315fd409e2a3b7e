/*
 * Builds content elements and puts them into the content core, either appended at the end (the Add
 * family) or placed at an index or at the caret (the Insert family). Appending goes through
 * AddElement, which opens an edit transaction and returns null when the transaction is not
 * accepted. Inserting at an index goes through InsertElementAt, which asks FEditor.DoModified and
 * finishes with Inserted. InsertElementAtCaret decides from the kind of element at the caret where
 * the new one goes, splitting a text run when the caret sits inside it, and the text, tab and
 * picture inserters build on it. Pictures are read from a file or decoded from a stream before
 * they go in, and inserted text can be cut into URL and plain pieces.
 */
#include "richtext/edit/Insertion.h"

#include "richtext/edit/EditTransaction.h"
#include "richtext/edit/EditingHelpers.h"
#include "richtext/engine/EditorParts.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/RichTextUtils.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include "platform/core/DocumentPictures.h"
#include "platform/core/Limits.h"
#include "platform/core/PictureDecode.h"
#include "platform/core/Progress.h"
#include "platform/core/SafeFile.h"
#include "platform/text/Rounding.h"

#include <algorithm>

namespace qx::richtext {

using namespace editing;

namespace {

// Builds a text run from the given text, font, text colour, alignment and baseline; callers that
// leave out the later arguments get a default font, black, left justification and the regular
// baseline.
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

// Shared by named and emoticon pictures; T needs Name, Width and Height members.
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

} // namespace

// The picture helper starts from the pictures the editor already holds, and the sources it records
// while reading are passed back to the editor after the read.
QImage TInsertion::ReadPictureFile(const QString &AFileName)
{
    qx::DocumentPictures pictures(FEditor.PicturesHeld());
    const QImage picture = pictures.fromFile(AFileName);
    FEditor.NotePictureSources(pictures.sources());
    return picture;
}

// ---- appending ---------------------------------------------------------------

TREElement *TInsertion::AddElement(std::unique_ptr<TREElement> AElement)
{
    // A null element adds nothing and returns null without opening a transaction.
    if (!AElement)
        return nullptr;
    // The transaction asks the gate and marks the document modified; when it is refused, AElement
    // is destroyed as it goes out of scope and null is returned.
    TEditTransaction edit(FEditor, {.AskGate = true, .MarkModified = true});
    if (!edit.Accepted())
        return nullptr;
    TREElement *element = Core().Append(std::move(AElement));
    Core().SetLastElement(element);
    FEditor.UpdateScrollRange();
    // EnsureCaret is called only when no caret element exists yet, for example after the first
    // element of an empty document.
    if (!Caret().Element)
        FEditor.EnsureCaret();
    FEditor.DoChange();
    return element;
}

// Unlike AddElement, the new element takes the font of the last element, or the control font in an
// empty document, and neither a caret is made nor a change reported.
TREElement *TInsertion::AppendElement(std::unique_ptr<TREElement> ANew)
{
    if (!ANew)
        return nullptr;
    TEditTransaction edit(FEditor, {.AskGate = true, .MarkModified = true});
    if (!edit.Accepted())
        return nullptr;
    const TREElement *last = Core().Last();
    ANew->Font = last ? last->Font : FEditor.GetFont();
    TREElement *element = Core().Append(std::move(ANew));
    Core().SetLastElement(element);
    FEditor.UpdateScrollRange();
    return element;
}

// Appends with no transaction, so no gate is asked, no modified mark is set and no change is
// reported.
TLineBreakElement *TInsertion::AppendLineBreak()
{
    auto lineBreak = std::make_unique<TLineBreakElement>();
    // The break copies the last element's attributes through Assign, and its text is cleared
    // afterwards so it does not carry that element's text.
    if (const TREElement *last = Core().Last()) {
        lineBreak->Assign(last);
        lineBreak->Text.clear();
    }
    auto *element = static_cast<TLineBreakElement *>(Core().Append(std::move(lineBreak)));
    Core().SetLastElement(element);
    // The caret goes after the break, at character index 1.
    Core().PlaceCaret(element, 1);
    return element;
}

TTextElement *TInsertion::AddText(const QString &AValue, TAlphaColor AColor)
{
    // The run takes the control font, plus the alignment and baseline from the settings; only when
    // the defaults were changed is its Color set from the editor colour.
    const TEditorSettings &s = Settings();
    auto run = newRun(AValue, FEditor.GetFont(), AColor, s.FAlignment, s.FFontBaseline);
    if (s.FDefaultChanged)
        run->Color = FEditor.GetColor();
    return static_cast<TTextElement *>(AddElement(std::move(run)));
}

// The given alignment overrides the settings here, and the text colour is always black.
TTextElement *TInsertion::AddText(const QString &AValue, TAlignment AAlignment)
{
    return static_cast<TTextElement *>(
        AddElement(newRun(AValue, FEditor.GetFont(), claBlack, AAlignment, Settings().FFontBaseline)));
}

TTextElement *TInsertion::AddText(const QString &AValue, TAlphaColor AColor, TAlphaColor BkColor)
{
    const TEditorSettings &s = Settings();
    auto run = newRun(AValue, FEditor.GetFont(), AColor, s.FAlignment, s.FFontBaseline);
    // BkColor goes into Color, the same field the colour-only overload fills from the editor
    // colour when the defaults changed.
    run->Color = BkColor;
    return static_cast<TTextElement *>(AddElement(std::move(run)));
}

// The run takes AFont as given, black text, and the alignment and baseline from the settings.
TTextElement *TInsertion::AddText(const QString &AValue, const TFont &AFont)
{
    const TEditorSettings &s = Settings();
    return static_cast<TTextElement *>(
        AddElement(newRun(AValue, AFont, claBlack, s.FAlignment, s.FFontBaseline)));
}

TTextElement *TInsertion::AddText(const QString &AValue, int AFontSize, const QString &AFontName,
                                  TFontStyles AFontStyle, TAlignment AAlignment)
{
    // The size is converted to float, and newRun leaves the baseline regular instead of taking it
    // from the settings.
    const TFont font{AFontName, float(AFontSize), AFontStyle};
    return static_cast<TTextElement *>(AddElement(newRun(AValue, font, claBlack, AAlignment)));
}

void TInsertion::AddHyperlink(const QString &AValue, const QString &AURL)
{
    auto run = newRun(AValue, FEditor.GetFont());
    // The URL is set before the run goes in; RefreshContent runs even when AddElement refused the
    // run.
    run->URL = AURL;
    AddElement(std::move(run));
    FEditor.RefreshContent();
}

void TInsertion::AddLine(TAlphaColor AColor, int AWidth, TPenStyle APenStyle)
{
    auto rule = std::make_unique<TLineElement>();
    rule->Color = AColor;
    rule->Width = AWidth;
    rule->Style = APenStyle;
    AddElement(std::move(rule));
    FEditor.RefreshContent();
}

TLineBreakElement *TInsertion::AddLineBreak()
{
    auto lineBreak = std::make_unique<TLineBreakElement>();
    // The break carries the control font, unlike AppendLineBreak, which copies the last element.
    lineBreak->Font = FEditor.GetFont();
    return static_cast<TLineBreakElement *>(AddElement(std::move(lineBreak)));
}

TTabElement *TInsertion::AddTab()
{
    return static_cast<TTabElement *>(AddElement(std::make_unique<TTabElement>()));
}

void TInsertion::AddBullet(TBulletType AType)
{
    // The line break is added first and is kept even if the bullet marker is refused afterwards;
    // the marker takes the control font, that font's family as its bullet font, and the spacing
    // from the settings.
    AddLineBreak();
    auto marker = std::make_unique<TBulletElement>();
    marker->Type = AType;
    marker->Font = FEditor.GetFont();
    marker->BulletFont = FEditor.GetFont().Family;
    marker->Spacing = Settings().FBulletSpacing;
    AddElement(std::move(marker));
}

TPictureElement *TInsertion::AddImage(const QString &FileName, int AWidth, int AHeight)
{
    return AddImage(ReadPictureFile(FileName), AWidth, AHeight);
}

TPictureElement *TInsertion::AddImage(const TPicture &Picture, int AWidth, int AHeight)
{
    // The width and height are applied without any check, unlike InsertPicture, which keeps the
    // fitted size when either is not positive.
    auto picture = std::make_unique<TPictureElement>();
    CopyBitmap(Picture, picture->Picture());
    picture->Font = FEditor.GetFont();
    picture->SetPictureWidth(AWidth);
    picture->SetPictureHeight(AHeight);
    return static_cast<TPictureElement *>(AddElement(std::move(picture)));
}

void TInsertion::AddGraphic(int AWidth, int AHeight, const QString &AID)
{
    AddElement(newGraphic(AID, AWidth, AHeight));
}

void TInsertion::AddNamedPicture(int AWidth, int AHeight, const QString &AName)
{
    AddElement(newNamedPicture<TNamedPictureElement>(AName, AWidth, AHeight));
}

void TInsertion::AddEmoticonPicture(int AWidth, int AHeight, const QString &AName)
{
    AddElement(newNamedPicture<TEmoticonPictureElement>(AName, AWidth, AHeight));
}

// Appends the text as runs, tabs and line breaks. Each CR makes a break and each LF is skipped;
// for "a\r\nb\tc" this gives run a, a break, run b, a tab (or a space run when tabs are not
// wanted) and run c.
void TInsertion::AddMultiLineText(const QString &AValue)
{
    QString pending;
    // Collected characters go out as one run through the editor's AddText; empty pending text adds
    // nothing.
    auto flush = [&] {
        if (!pending.isEmpty())
            FEditor.AddText(pending);
        pending.clear();
    };
    // A long text tells how far it has come every so many lines.
    constexpr int ProgressLines = 4096;
    int lines = 0;
    for (qsizetype i = 0; i < AValue.size(); ++i) {
        const QChar c = AValue[i];
        if (c == u'\n')
            continue;
        if (c == u'\t') {
            flush();
            if (Settings().FWantTab)
                AddTab();
            else
                FEditor.AddText(QStringLiteral(" "));
        } else if (c == u'\r') {
            flush();
            AddLineBreak();
            // Progress is reported as a character position against the total length, at breaks
            // 4096, 8192 and so on.
            if (++lines % ProgressLines == 0)
                qx::ReportProgress(i, AValue.size());
        } else {
            pending += c;
        }
    }
    // The last flush adds the text after the final CR before the view is updated.
    flush();
    FEditor.UpdateScrollRange();
    FEditor.RefreshContent();
}

// ---- inserting at an index -----------------------------------------------------

TREElement *TInsertion::InsertElementAt(int AIndex, std::unique_ptr<TREElement> AElement)
{
    // A null element or a refused DoModified inserts nothing and returns null.
    if (!AElement || !FEditor.DoModified())
        return nullptr;
    // Indexes beyond the end are clamped to Count, so index 10 in a 4-element document inserts at
    // 4; a negative index is passed on unchanged.
    TREElement *element = Core().Insert(std::min(AIndex, Core().Count()), std::move(AElement));
    Inserted(element);
    return element;
}

bool TInsertion::InsertElementsAt(int AIndex, std::vector<std::unique_ptr<TREElement>> &AElements)
{
    // Null entries are removed first, so an empty or all-null vector returns false, and the last
    // surviving element is the one Inserted records.
    std::erase(AElements, nullptr);
    if (AElements.empty() || !FEditor.DoModified())
        return false;
    // The pointer to the last element is taken before the vector is handed to the core.
    TREElement *last = AElements.back().get();
    Core().InsertRange(std::min(AIndex, Core().Count()), AElements);
    Inserted(last);
    return true;
}

void TInsertion::Inserted(TREElement *ALast)
{
    Core().SetLastElement(ALast);
    // The change is reported before the document is marked, as it always was.
    FEditor.DoChange();
    History().SetModified(true);
    FEditor.UpdateScrollRange();
}

TREElement *TInsertion::InsertElementBeside(TREElement *AElement, std::unique_ptr<TREElement> ANew,
                                            bool AAfter)
{
    // ANew next to AElement in its font; without AElement, in the control
    // font at the end (after) or the start (before) of the document.
    if (!ANew)
        return nullptr;
    // When AElement is not found (the index is below zero), the new element takes the control font
    // and goes at the end or the start.
    const int index = Core().IndexOf(AElement);
    if (index < 0) {
        ANew->Font = FEditor.GetFont();
        return InsertElementAt(AAfter ? Core().Count() : 0, std::move(ANew));
    }
    ANew->Font = AElement->Font;
    // With AElement at index 3, after inserts at 4 and before inserts at 3, which pushes AElement
    // one place on.
    return InsertElementAt(index + (AAfter ? 1 : 0), std::move(ANew));
}

TTextElement *TInsertion::InsertText(int AIndex, const QString &AValue)
{
    // The run takes the control font and the default font colour, and goes through
    // InsertElementAt, so DoModified and Inserted apply.
    return static_cast<TTextElement *>(
        InsertElementAt(AIndex, newRun(AValue, FEditor.GetFont(), FEditor.GetDefaultFontColor())));
}

TTabElement *TInsertion::InsertTab(int AIndex)
{
    // Inserts straight into the core with no DoModified, no Inserted and no clamping;
    // InsertMultiLineText calls it inside its open transaction.
    return static_cast<TTabElement *>(Core().Insert(AIndex, std::make_unique<TTabElement>()));
}

TLineBreakElement *TInsertion::InsertLineBreakAt(int AIndex)
{
    return static_cast<TLineBreakElement *>(Core().Insert(AIndex, std::make_unique<TLineBreakElement>()));
}

// ---- inserting at the caret ------------------------------------------------------

TREElement *TInsertion::InsertElementAtCaret(std::unique_ptr<TREElement> AElement)
{
    if (!AElement)
        return nullptr;
    TREElement *caretElement = Core().LiveCaretElement();
    const int at = Caret().CharIndex();
    TREElement *element = nullptr;
    // With no caret element the new element is appended, the caret is put at its end, and only
    // then is its font set to the control font.
    if (!caretElement) {
        element = AddElement(std::move(AElement));
        if (!element)
            return nullptr;
        Core().PlaceCaret(element, endIndex(element));
        element->Font = FEditor.GetFont();
        Core().Changed(element);
    } else if (auto *run = ElementAs<TTextElement>(caretElement)) {
        // With the caret inside a run or at its end, the new element follows the run in the run's
        // font, and the run is then split at the caret.
        if (at > 0) {
            AElement->Font = run->Font;
            element = InsertElementAt(Core().IndexOf(run) + 1, std::move(AElement));
            if (!element)
                return nullptr;
            // The run is cut only once the new element is in, so that a
            // refused insertion loses no text.
            const QString tail = run->Text.mid(at);
            // Example: with run text "hello" and the caret at 2, the run keeps "he", the new
            // element follows, and a clone holding "llo" goes in after it.
            run->Text.truncate(at);
            Core().Changed(run);
            Core().PlaceCaret(element, int(element->Text.size()));
            if (!tail.isEmpty()) {
                // Clone gives an element of the run's own type, Assign copies its attributes, and
                // Text is then replaced by the tail.
                std::unique_ptr<TREElement> rest = run->Clone();
                rest->Assign(run);
                rest->Text = tail;
                TREElement *restElement = Core().Insert(Core().IndexOf(element) + 1, std::move(rest));
                // When there is a tail, the caret ends at its start rather than after the new
                // element.
                Core().PlaceCaret(restElement, 0);
                Core().SetLastElement(nullptr);
            }
        } else {
            // With the caret at 0 the element goes in front of the run, which stays whole, and it
            // keeps its own font.
            element = InsertElementAt(Core().IndexOf(run), std::move(AElement));
            if (!element)
                return nullptr;
            Core().PlaceCaret(element, int(element->Text.size()));
        }
    } else if (isPictureLike(caretElement)) {
        // A picture-like element has two positions: index 0 means before it and any index from 1
        // means after it. The caret only moves when inserting after; it lands at 1 on a
        // picture-like element and at 0 otherwise.
        const bool after = at >= 1;
        element = InsertElementAt(Core().IndexOf(caretElement) + (after ? 1 : 0), std::move(AElement));
        if (!element)
            return nullptr;
        if (after)
            Core().PlaceCaret(element, isPictureLike(element) ? 1 : 0);
    } else if (ElementIs<TLineBreakElement>(caretElement) || ElementIs<TBulletElement>(caretElement)
               || ElementIs<TBulletStart>(caretElement) || ElementIs<TBulletEnd>(caretElement)
               || ElementIs<TTabElement>(caretElement)) {
        // Breaks, bullet markers and tabs use the same before/after rule, but the caret always
        // lands at the end of the new element's text.
        const bool after = at >= 1;
        element = InsertElementAt(Core().IndexOf(caretElement) + (after ? 1 : 0), std::move(AElement));
        if (!element)
            return nullptr;
        Core().PlaceCaret(element, int(element->Text.size()));
    }
    // Also reached when the caret element matches none of the kinds above: AElement is then
    // destroyed and null returned, yet the selection and view are still updated.
    FEditor.CaretToSelection();
    FEditor.RefreshContent();
    return element;
}

TTextElement *TInsertion::InsertRunAtCaret(const QString &AValue)
{
    const TEditorSettings &s = Settings();
    // The caret element is read before the insertion, which moves the caret.
    TREElement *before = Core().LiveCaretElement();
    auto run = newRun(AValue, FEditor.GetFont(), FEditor.GetDefaultFontColor(), s.FAlignment);
    // Color is set only when the editor colour differs from the default colour in the settings.
    if (FEditor.GetColor() != s.FDefaultColor)
        run->Color = FEditor.GetColor();
    auto *inserted = static_cast<TTextElement *>(InsertElementAtCaret(std::move(run)));
    if (!inserted)
        return nullptr;
    // When the caret is on a line break, the element before the break is the one whose font may be
    // inherited.
    if (ElementIs<TLineBreakElement>(before))
        before = Core().Previous(before);
    // The new run continues the font of a neighbouring text run unless a default was chosen with
    // nothing selected. Otherwise it takes the control style with the default family and size, and
    // its charset is reset to 0.
    if (ElementIs<TTextElement>(before) && !s.FDefaultChanged) {
        inserted->Font = before->Font;
    } else {
        inserted->Font.Style = FEditor.GetFont().Style;
        inserted->Font.Size = FEditor.GetDefaultFontSize();
        inserted->Font.Family = FEditor.GetDefaultFontName();
        inserted->FontCharset = 0;
        // The baseline is one of the defaults a format chosen with nothing
        // selected sets; without it a subscript chosen before typing was lost.
        inserted->Baseline = s.FFontBaseline;
    }
    Core().Changed(inserted);
    return inserted;
}

TTextElement *TInsertion::InsertText(const QString &AValue)
{
    // Text is split only when URLs are automatic and IsURL accepts the whole value; otherwise it
    // goes in as one run.
    if (Settings().FURLAuto != uAuto || !FEditor.IsURL(AValue))
        return InsertRunAtCaret(AValue);
    TTextElement *last = nullptr;
    // Each piece goes in at the caret in turn, and pieces IsURL accepts get their URL; the last
    // run inserted is returned, or null when none went in.
    for (const QString &piece : SplitURLText(AValue)) {
        TTextElement *run = InsertRunAtCaret(piece);
        if (!run)
            continue;
        if (FEditor.IsURL(piece)) {
            run->URL = piece;
            Core().Changed(run);
        }
        last = run;
    }
    return last;
}

TTextElement *TInsertion::InsertMultiLineText(const QString &AValue)
{
    // A placeholder at the caret splits the run there; everything goes in
    // front of it, and it leaves at the end.
    TTextElement *placeholder = FEditor.InsertText(QString());
    if (!placeholder)
        return nullptr;
    // New elements go in at index, just before the placeholder, and index moves past each one so
    // their order is kept.
    int index = Core().IndexOf(placeholder);
    // One transaction, opened with UpdateBracket and closed explicitly near the end, covers all
    // the index-based inserts below.
    TEditTransaction edit(FEditor, {.UpdateBracket = true});
    QString pending;
    // The line end that began the current line break: its other half (CR
    // after LF, LF after CR) belongs to the same break. A repeated CR or LF
    // is a break of its own, so that blank lines survive.
    QChar lineEnd;
    auto flush = [&] {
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
            // A tab becomes a tab element or a single space run, depending on FWantTab; index only
            // advances when something went in.
            if (Settings().FWantTab ? static_cast<TREElement *>(InsertTab(index))
                                    : InsertText(index, QStringLiteral(" ")))
                ++index;
            continue;
        }
        // Example: in "a\r\nb" the CR sets lineEnd and inserts a break, and the LF differs from
        // it, so it is swallowed and lineEnd cleared; in "a\n\nb" the second LF equals lineEnd, so
        // it makes a second break.
        if (!lineEnd.isNull() && c != lineEnd) {
            lineEnd = QChar();
            continue;
        }
        lineEnd = c;
        flush();
        // The result of InsertLineBreakAt is not checked, and index always advances.
        InsertLineBreakAt(index);
        ++index;
    }
    // The text after the last line end goes in even when it is empty; when that insert is refused,
    // the caret goes to the end of the element before index.
    TTextElement *result = InsertText(index, pending);
    // The placeholder is destroyed only after the final insert, so the indexes used above stayed
    // in step with it.
    Core().DestroyAt(Core().IndexOf(placeholder), false);
    if (result) {
        Core().PlaceCaret(result, int(pending.size()));
    } else {
        TREElement *before = Core().Item(index - 1);
        Core().PlaceCaret(before, before ? endIndex(before) : 0);
        FEditor.EnsureCaret();
    }
    FEditor.CaretToSelection();
    // FDefaultChanged is cleared, so later typed runs inherit the font of a neighbouring run
    // again, as in InsertRunAtCaret.
    Settings().FDefaultChanged = false;
    edit.Close();
    FEditor.UpdateScrollRange();
    FEditor.DoChange();
    return result;
}

TLineBreakElement *TInsertion::InsertLineBreak()
{
    TREElement *lineBreak = InsertElementAtCaret(std::make_unique<TLineBreakElement>());
    // Once the break is in, the caret index is set to 0.
    if (lineBreak)
        Caret().SetCharIndex(0);
    return static_cast<TLineBreakElement *>(lineBreak);
}

TTabElement *TInsertion::InsertTab()
{
    // The transaction asks the gate, takes part in a typing run for undo, marks the document
    // modified and deletes the selection; when it is refused, only the view is refreshed.
    TEditTransaction edit(FEditor, {.AskGate = true,
                                    .Undo = TEditTransaction::TUndo::TypingRun,
                                    .MarkModified = true,
                                    .DeleteSelection = true});
    if (!edit.Accepted()) {
        FEditor.RefreshContent();
        return nullptr;
    }
    TREElement *caretElement = Core().LiveCaretElement();
    const int at = Caret().CharIndex();
    auto tab = std::make_unique<TTabElement>();
    TREElement *inserted = nullptr;
    if (auto *run = ElementAs<TTextElement>(caretElement)) {
        // A caret at the start puts the tab before the run, at or past the end after it, and in
        // the middle the run is split: "abcd" with the caret at 1 becomes "a", the tab, then
        // "bcd".
        if (at <= 0) {
            inserted = InsertElementBeside(run, std::move(tab), false);
        } else if (at >= run->Text.size()) {
            inserted = InsertElementBeside(run, std::move(tab), true);
        } else {
            std::unique_ptr<TREElement> head = run->Clone();
            head->Assign(run);
            head->Text = run->Text.left(at);
            // The run is cut only after the head went in; if the head is refused, nothing changes
            // and no tab is inserted.
            if (InsertElementBeside(run, std::move(head), false)) {
                inserted = InsertElementBeside(run, std::move(tab), false);
                run->Text.remove(0, at);
                Core().Changed(run);
            }
        }
    } else if (!caretElement) {
        inserted = AddElement(std::move(tab));
    } else {
        // For any other element, a nonzero caret index puts the tab after it.
        inserted = InsertElementBeside(caretElement, std::move(tab), at != 0);
    }
    if (inserted)
        Core().PlaceCaret(inserted, 1);
    FEditor.RefreshContent();
    return static_cast<TTabElement *>(inserted);
}

TPictureElement *TInsertion::InsertPicture(const TPicture &APicture, int AWidth, int AHeight)
{
    // The picture is decoded before the selection goes, so that a bad file
    // costs the user nothing. Adding it is an undo step of its own: the
    // typing before it stays when Undo takes it away, and typing after it
    // opens a step of its own again.
    TEditTransaction edit(FEditor, {.Undo = TEditTransaction::TUndo::Snapshot, .DeleteSelection = true});
    History().SetDoUndo(true);
    auto picture = std::make_unique<TPictureElement>();
    // The picture copies the font, text colour and indent of the caret element; without one it
    // takes the control font and the default font colour.
    if (const TREElement *caretElement = Core().LiveCaretElement()) {
        picture->Font = caretElement->Font;
        picture->TextColor = caretElement->TextColor;
        picture->Indent = caretElement->Indent;
    } else {
        picture->Font = FEditor.GetFont();
        picture->TextColor = FEditor.GetDefaultFontColor();
    }
    CopyBitmap(APicture, picture->Picture());
    const QSizeF client = FEditor.GetClientSize();
    // The picture is first fitted to the client area, rounded to whole units; the explicit size
    // replaces that only when both sides are positive, so 0 for either keeps the fitted size, as
    // the stream overload passes.
    picture->FitToPage(text::roundToInt(client.width()), text::roundToInt(client.height()));
    if (AWidth > 0 && AHeight > 0) {
        picture->SetPictureWidth(AWidth);
        picture->SetPictureHeight(AHeight);
    }
    return static_cast<TPictureElement *>(InsertElementAtCaret(std::move(picture)));
}

TPictureElement *TInsertion::InsertImage(const QString &FileName, int AWidth, int AHeight)
{
    return InsertPicture(ReadPictureFile(FileName), AWidth, AHeight);
}

TPictureElement *TInsertion::InsertImage(QIODevice &AStream)
{
    return InsertPicture(qx::DecodePicture(AStream), 0, 0);
}

TGraphicElement *TInsertion::InsertGraphic(const QString &ID, int AWidth, int AHeight)
{
    auto *inserted = static_cast<TGraphicElement *>(InsertElementAtCaret(newGraphic(ID, AWidth, AHeight)));
    FEditor.RefreshContent();
    return inserted;
}

TNamedPictureElement *TInsertion::InsertNamedPicture(const QString &AName, int AWidth, int AHeight)
{
    return static_cast<TNamedPictureElement *>(
        InsertElementAtCaret(newNamedPicture<TNamedPictureElement>(AName, AWidth, AHeight)));
}

TEmoticonPictureElement *TInsertion::InsertEmoticonPicture(const QString &AName, int AWidth, int AHeight)
{
    return static_cast<TEmoticonPictureElement *>(
        InsertElementAtCaret(newNamedPicture<TEmoticonPictureElement>(AName, AWidth, AHeight)));
}

// ---- URLs ------------------------------------------------------------------------

bool TInsertion::ContainsURL(const QString &S)
{
    // Asked of every run read or typed, most of which hold no colon: the
    // colons are found with the library's vectorised character search and
    // only their surroundings compared, for "://" and "mailto:".
    const QStringView text(S);
    for (qsizetype at = text.indexOf(u':'); at >= 0; at = text.indexOf(u':', at + 1)) {
        if (at + 2 < text.size() && text[at + 1] == u'/' && text[at + 2] == u'/')
            return true;
        // The six characters right before the colon must be exactly "mailto", compared
        // case-sensitively, so "mailto:x" matches, "Mailto:x" does not, and a colon before index 6
        // never matches this test.
        if (at >= 6 && text.sliced(at - 6, 6) == u"mailto")
            return true;
    }
    return false;
}

QStringList TInsertion::SplitURLText(const QString &AValue) const
{
    QStringList pieces;
    QString pending;
    qsizetype start = 0;
    while (start < AValue.size()) {
        const qsizetype blank = AValue.indexOf(u' ', start);
        const qsizetype end = blank < 0 ? AValue.size() : blank + 1;
        const QString word = AValue.mid(start, end - start);
        start = end;
        // Words that IsURL rejects gather in pending, so consecutive plain words make one piece.
        if (!FEditor.IsURL(word)) {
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
        pending = QString(word.size() - (last - first), u' ');
    }
    if (!pending.isEmpty())
        pieces << pending;
    return pieces;
}

} // namespace qx::richtext
