// The façade's document formats and tools, each forwarding to the part that
// does the work: the native stream, plain text, the clipboard, find and
// replace, merge fields, spelling.
#include "richtext/engine/RichEditorBase.h"

#include "richtext/engine/EditorParts.h"
#include "richtext/model/GraphicElement.h"

#include "platform/text/Windows1252.h"

#include <stdexcept>

namespace qx::richtext {

// ---- native stream ---------------------------------------------------------------

void TQxRichEditorBase::SaveToStream(QIODevice &AStream)
{
    // The stream part does the saving and loading; these methods add nothing to it.
    FParts->Stream.SaveToStream(AStream);
}

void TQxRichEditorBase::SaveToFile(const QString &FileName)
{
    FParts->Stream.SaveToFile(FileName);
}

void TQxRichEditorBase::SaveSelectionToStream(QIODevice &AStream)
{
    FParts->Stream.SaveSelectionToStream(AStream);
}

void TQxRichEditorBase::LoadFromStream(QIODevice &AStream)
{
    // The one-argument overload loads with Internal set to false.
    LoadFromStream(AStream, false);
}

void TQxRichEditorBase::LoadFromStream(QIODevice &AStream, bool Internal)
{
    FParts->Stream.LoadFromStream(AStream, Internal);
}

void TQxRichEditorBase::AppendFile(const QString &FileName)
{
    FParts->Stream.AppendFile(FileName);
}

void TQxRichEditorBase::LoadFromFile(const QString &FileName)
{
    FParts->Stream.LoadFromFile(FileName);
}

void TQxRichEditorBase::InsertFromStream(QIODevice &AStream, double f)
{
    FParts->Stream.InsertFromStream(AStream, f);
}

void TQxRichEditorBase::InsertSelectionFromStream(QIODevice &AStream)
{
    FParts->Stream.InsertSelectionFromStream(AStream);
}

void TQxRichEditorBase::ReadMemoState(QIODevice &AStream)
{
    FParts->Stream.ReadMemoState(AStream);
}

QString TQxRichEditorBase::ContentAsRTE()
{
    return FParts->Stream.ContentAsRTE();
}

void TQxRichEditorBase::SetContentAsRTE(const QString &AValue)
{
    FParts->Stream.SetContentAsRTE(AValue);
}

void TQxRichEditorBase::TakeDocument(TQxRichEditorBase &ASource)
{
    // The source's stream part hands over its document. The source's picture-source notes are then
    // merged in, and where both editors hold a note under the same QByteArray key, the source's
    // note replaces this editor's.
    FParts->Stream.TakeDocument(ASource.FParts->Stream);
    // Where the bitmaps of its pictures came from goes with the document.
    FParts->PictureSources.insert(ASource.FParts->PictureSources);
}

void TQxRichEditorBase::InsertDocument(TQxRichEditorBase &ASource)
{
    // The picture-source notes are merged the same way as in TakeDocument.
    FParts->Stream.InsertDocument(ASource.FParts->Stream);
    FParts->PictureSources.insert(ASource.FParts->PictureSources);
}

int TQxRichEditorBase::PicturesLeftOut() const
{
    // The two counts are only stored here; SetPicturesLeftOut sets them together.
    return FParts->PicturesLeftOut;
}

int TQxRichEditorBase::PicturesDamaged() const
{
    return FParts->PicturesDamaged;
}

void TQxRichEditorBase::SetPicturesLeftOut(int ACount, int ADamaged)
{
    FParts->PicturesLeftOut = ACount;
    FParts->PicturesDamaged = ADamaged;
}

namespace {

// The distinct bitmaps a document's pictures show, by cache key.
QHash<qint64, QImage> shownBitmaps(const TContext &AContext)
{
    // Pictures showing the same bitmap share its cache key, so each bitmap appears once; pictures
    // holding a null image are left out.
    QHash<qint64, QImage> shown;
    for (const auto &element : AContext.Content())
        if (const auto *picture = ElementAs<TPictureElement>(element.get()); picture && !picture->Picture().isNull())
            shown.insert(picture->Picture().cacheKey(), picture->Picture());
    return shown;
}

} // namespace

qx::HeldPictures TQxRichEditorBase::PicturesHeld(bool AReplacing) const
{
    qx::HeldPictures held;
    // For one editor, take adds its shown bitmaps to the counts when ACounts is set. For every
    // noted source whose cache key is still shown, it also maps that source's QByteArray key to
    // the bitmap.
    const auto take = [&held](const TEditorParts &AParts, bool ACounts) {
        const QHash<qint64, QImage> shown = shownBitmaps(AParts.Core.Context());
        if (ACounts)
            for (auto it = shown.cbegin(); it != shown.cend(); ++it)
                if (!held.Counted.contains(it.key())) {
                    held.Counted.insert(it.key());
                    // Width times height is taken in 64 bits: a 50000 by 50000 bitmap gives
                    // 2500000000, more than a 32-bit int holds.
                    held.CountedPixels += qint64(it->width()) * it->height();
                }
        for (auto it = AParts.PictureSources.cbegin(); it != AParts.PictureSources.cend(); ++it)
            if (const auto bitmap = shown.constFind(it.value()); bitmap != shown.cend())
                held.ByDigest.insert(it.key(), *bitmap);
    };
    // When replacing, this editor's own bitmaps go uncounted, though their sources are still
    // mapped.
    take(*FParts, !AReplacing);
    // An editor set by ReadPicturesBeside adds its sources as well, and adds its bitmaps to the
    // counts only when PicturesInto is set.
    if (const TQxRichEditorBase *beside = FParts->PicturesBeside)
        take(*beside->FParts, FParts->PicturesInto);
    return held;
}

void TQxRichEditorBase::NotePictureSources(const QHash<qint64, QByteArray> &ASources)
{
    QHash<QByteArray, qint64> &sources = FParts->PictureSources;
    // The incoming map is turned round so that its values become keys here; a source noted again
    // takes the newest cache key.
    for (auto it = ASources.cbegin(); it != ASources.cend(); ++it)
        sources.insert(it.value(), it.key());
    // What the document no longer shows is forgotten once there is much of
    // it, so the notes stay about as many as the document's pictures.
    constexpr qsizetype Few = 256;
    // Pruning waits for more than 256 notes and more than twice the shown bitmaps plus 256; with
    // 10 bitmaps shown it starts at 277 notes. It then drops every note whose bitmap is no longer
    // shown.
    if (sources.size() > Few) {
        const QHash<qint64, QImage> shown = shownBitmaps(FParts->Core.Context());
        if (sources.size() > 2 * shown.size() + Few)
            sources.removeIf([&shown](const auto &AEntry) { return !shown.contains(AEntry.value()); });
    }
}

void TQxRichEditorBase::ReadPicturesBeside(const TQxRichEditorBase *AEditor, bool AInto)
{
    // Only the pointer and the flag are stored here; PicturesHeld reads through them on each call.
    FParts->PicturesBeside = AEditor;
    FParts->PicturesInto = AInto;
}

// ---- plain text ------------------------------------------------------------------

QString TQxRichEditorBase::ContentAsPlainText() const
{
    return FParts->PlainText.ContentAsPlainText();
}

QString TQxRichEditorBase::PlainText() const
{
    return FParts->PlainText.PlainText();
}

QString TQxRichEditorBase::SelectedText()
{
    return FParts->PlainText.SelectedText();
}

QString TQxRichEditorBase::Text()
{
    return FParts->PlainText.Text();
}

void TQxRichEditorBase::SaveToText(const QString &AFileName)
{
    FParts->PlainText.SaveToText(AFileName);
}

void TQxRichEditorBase::SaveToText(const QString &AFileName, text::TextEncoding AEncoding)
{
    FParts->PlainText.SaveToText(AFileName, AEncoding);
}

void TQxRichEditorBase::LoadFromTextFile(const QString &FileName)
{
    FParts->PlainText.LoadFromTextFile(FileName);
}

void TQxRichEditorBase::LoadFromTextFile(const QString &FileName, text::TextEncoding AEncoding)
{
    FParts->PlainText.LoadFromTextFile(FileName, AEncoding);
}

// ---- clipboard ----------------------------------------------------------------------

void TQxRichEditorBase::CopyToClipboard()
{
    // The selected text takes the same path as text a caller passes to CopySelectionToClipboard.
    CopySelectionToClipboard(SelectedText());
}

void TQxRichEditorBase::CopySelectionToClipboard(const QString &AText)
{
    FParts->Clipboard.CopySelectionToClipboard(AText);
}

void TQxRichEditorBase::CopyBitmapToClipboard(const TPicture &ABitmap)
{
    FParts->Clipboard.CopyBitmapToClipboard(ABitmap);
}

QString TQxRichEditorBase::PasteFromClipboard()
{
    // The paste acts on the document through the clipboard part, and the returned string is always
    // empty.
    FParts->Clipboard.PasteFromClipboard();
    return {};
}

bool TQxRichEditorBase::ClipboardHasContent() const
{
    return FParts->Clipboard.ClipboardHasContent();
}

void TQxRichEditorBase::SetClipBoard(std::unique_ptr<TQxClipBoard> AClipBoard)
{
    // The clipboard object passed in goes to the clipboard part.
    FParts->Clipboard.SetClipBoard(std::move(AClipBoard));
}

void TQxRichEditorBase::InsertAsRTF(const QString &rtfstring)
{
    // RTF reading comes from a registered hook; without one a std::logic_error is thrown and
    // nothing is inserted.
    const auto &read = ClipBoardFormatHooks().ReadRTF;
    if (!read)
        throw std::logic_error("No RTF reader is registered");
    // The text is converted with text::toWindows1252. The hook builds a callable from the editor
    // and those bytes, and that callable runs at once.
    read(*this, text::toWindows1252(rtfstring))();
}

// ---- find and replace -----------------------------------------------------------------

bool TQxRichEditorBase::Find(const QString &AText, bool MatchCase)
{
    return FParts->Finder.Find(AText, MatchCase);
}

bool TQxRichEditorBase::FindFirst(const QString &AText, bool MatchCase)
{
    return FParts->Finder.FindFirst(AText, MatchCase);
}

bool TQxRichEditorBase::FindNext()
{
    // FindNext and ReplaceNext take no text, so they work from what the finder part kept of the
    // earlier Find or Replace call.
    return FParts->Finder.FindNext();
}

bool TQxRichEditorBase::Replace(const QString &AText, const QString &AReplacement, bool MatchCase)
{
    return FParts->Finder.Replace(AText, AReplacement, MatchCase);
}

bool TQxRichEditorBase::ReplaceFirst(const QString &AText, const QString &AReplacement, bool MatchCase)
{
    return FParts->Finder.ReplaceFirst(AText, AReplacement, MatchCase);
}

bool TQxRichEditorBase::ReplaceNext()
{
    return FParts->Finder.ReplaceNext();
}

bool TQxRichEditorBase::ReplaceAll(const QString &AText, const QString &AReplacement, bool MatchCase)
{
    return FParts->Finder.ReplaceAll(AText, AReplacement, MatchCase);
}

bool TQxRichEditorBase::Highlight(const QString &AText, bool MatchCase)
{
    return FParts->Finder.Highlight(AText, MatchCase);
}

void TQxRichEditorBase::UnHighlight()
{
    FParts->Finder.UnHighlight();
}

bool TQxRichEditorBase::LastResult() const
{
    // This and the two getters below report what the finder part holds from its last search.
    return FParts->Finder.LastResult();
}

QString TQxRichEditorBase::FindText() const
{
    return FParts->Finder.FindText();
}

QString TQxRichEditorBase::ReplaceText() const
{
    return FParts->Finder.ReplaceText();
}

// ---- merge fields -------------------------------------------------------------------------

void TQxRichEditorBase::SetSelectionMergeField(const QString &AMergeName)
{
    FParts->MergeFields.SetSelectionMergeField(AMergeName);
}

void TQxRichEditorBase::Merge(const TMergeList &NamesAndValues)
{
    // Merging is done by the merge-field part; DoMergeField below is the editor's way of asking
    // the host for a value.
    FParts->MergeFields.Merge(NamesAndValues);
}

void TQxRichEditorBase::UnMerge()
{
    FParts->MergeFields.UnMerge();
}

void TQxRichEditorBase::GetMergeFields(QStringList &AList) const
{
    FParts->MergeFields.GetMergeFields(AList);
}

void TQxRichEditorBase::DoMergeField(const QString &AMergeName, QString &AValue, bool &DoMerge)
{
    // Without a handler, AValue and DoMerge are left as the caller set them.
    if (OnMergeField)
        OnMergeField(this, AMergeName, AValue, DoMerge);
}

// ---- spelling ----------------------------------------------------------------------------------

int TQxRichEditorBase::ErrorCount() const
{
    // Counting and clearing of errors both belong to the spelling part.
    return FParts->Spelling.ErrorCount();
}

void TQxRichEditorBase::ClearErrors()
{
    FParts->Spelling.ClearErrors();
}

void TQxRichEditorBase::SelectError(TErrorSelection ErrorSelection)
{
    FParts->Spelling.SelectError(ErrorSelection);
}

void TQxRichEditorBase::IgnoreSelectedError(const QString &ErrorWord)
{
    FParts->Spelling.IgnoreSelectedError(ErrorWord);
}

void TQxRichEditorBase::IgnoreAllErrors(const QString &ErrorWord)
{
    FParts->Spelling.IgnoreAllErrors(ErrorWord);
}

void TQxRichEditorBase::CorrectSelectedError(const QString &NewWord)
{
    FParts->Spelling.CorrectSelectedError(NewWord);
}

void TQxRichEditorBase::CorrectAllErrors(const QString &ErrorWord, const QString &NewWord)
{
    FParts->Spelling.CorrectAllErrors(ErrorWord, NewWord);
}

QString TQxRichEditorBase::CheckFirstWord()
{
    // CheckFirstWord and CheckNextWord are answered by the spelling part, which holds where
    // checking stands between the two.
    return FParts->Spelling.CheckFirstWord();
}

QString TQxRichEditorBase::CheckNextWord()
{
    return FParts->Spelling.CheckNextWord();
}

QString TQxRichEditorBase::SpellCheckText() const
{
    return FParts->Spelling.SpellCheckText();
}

void TQxRichEditorBase::MarkSpellingErrors(const std::vector<TTextSpan> &ASpans)
{
    FParts->Spelling.MarkSpellingErrors(ASpans);
}

void TQxRichEditorBase::CorrectWordAtCaret()
{
    FParts->Spelling.CorrectWordAtCaret();
}

quint64 TQxRichEditorBase::PostponeWordCorrection()
{
    // The number returned is what CorrectPostponedWord later takes to name the postponed
    // correction; its bool result comes from the spelling part.
    return FParts->Spelling.PostponeWordCorrection();
}

bool TQxRichEditorBase::CorrectPostponedWord(quint64 ATicket, const QString &AWord)
{
    return FParts->Spelling.CorrectPostponedWord(ATicket, AWord);
}

void TQxRichEditorBase::EnterWordAtCaret()
{
    FParts->Spelling.EnterWordAtCaret();
}

} // namespace qx::richtext
