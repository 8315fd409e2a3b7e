// A document stream ends at the first position that does not begin a record;
// whatever follows (the text lines of a LAN resource, say) stays in the
// stream for the next reader.
#include "richtext/io/NativeStream.h"

#include "richtext/edit/EditTransaction.h"
#include "richtext/edit/EditingHelpers.h"
#include "richtext/engine/EditorParts.h"
#include "richtext/io/ElementSaver.h"
#include "richtext/io/StreamPictures.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/ElementFactory.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TextElement.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/Progress.h"
#include "platform/core/SafeFile.h"

#include "platform/objectstream/ObjectReader.h"
#include "platform/objectstream/ObjectWriter.h"
#include "platform/objectstream/StreamError.h"
#include "platform/text/Rounding.h"
#include "platform/text/Windows1252.h"

#include <QBuffer>
#include <QDir>

#include <algorithm>
#include <limits>
#include <optional>

namespace qx::richtext {

using objectstream::ObjectReader;
using objectstream::ObjectWriter;
using objectstream::Record;
using objectstream::StreamError;

namespace {

// 4/3 as the double the older producer's point sizes are scaled by.
constexpr double kVCLScale = 1.3333333333333333;

// The bytes from a device's position to its end (on a device that cannot
// seek, the bytes it has to hand), parsed by an ObjectReader. On destruction
// the device is left just after the bytes the reader consumed.
class DeviceInput {
public:
    explicit DeviceInput(QIODevice &ADevice)
        : FDevice(ADevice), FStart(ADevice.pos()),
          FBytes(ADevice.isSequential() ? ADevice.peek(ADevice.bytesAvailable()) : ADevice.readAll()),
          Reader(FBytes)
    {
    }
    ~DeviceInput()
    {
        if (FDevice.isSequential())
            FDevice.skip(Reader.position());
        else
            FDevice.seek(FStart + Reader.position());
    }
    DeviceInput(const DeviceInput &) = delete;
    DeviceInput &operator=(const DeviceInput &) = delete;

    bool IsEmpty() const { return FBytes.isEmpty(); }

private:
    QIODevice &FDevice;
    qint64 FStart;
    QByteArray FBytes;

public:
    ObjectReader Reader;
};

// How much of a stream written as it is built is held before it goes out.
constexpr qsizetype FlushBytes = qsizetype(1) << 20;

void writeAll(QIODevice &AStream, const QByteArray &ABytes)
{
    if (AStream.write(ABytes) != ABytes.size())
        throw qx::Error(QStringLiteral("Stream write error"));
}

// One state record at the reader's position; raises when there is none or it
// does not fit a state.
TMemoState readStateRecord(ObjectReader &AReader)
{
    TMemoState state;
    TStateSaver(state).Read(AReader.readRecord());
    return state;
}

// The element of a class-name record, or nullptr when the record names no
// element class.
std::unique_ptr<TREElement> elementOfClassRecord(const Record &ARecord)
{
    try {
        TElementClassSaver saver;
        saver.Read(ARecord);
        return CreateElementByClassName(saver.ElementClass);
    } catch (const StreamError &) {
        return nullptr;
    }
}

// The class-name and element record pairs from the reader's position while
// it stands on a record. A pair whose records read whole but do not describe
// an element is skipped, and reading goes on after it (a class-name record
// that names no element class is passed over alone, its element record is
// then passed over as a record of the wrong carrier); so is an element whose
// picture is too large to take in, which APictures counts. A record that
// cannot be read whole, or a class-name record with no record after it,
// raises: the input is damaged.
std::vector<std::unique_ptr<TREElement>> readElementPairs(ObjectReader &AReader, TStreamPictures &APictures)
{
    // Progress is told every few hundred kilobytes of the stream: often
    // enough to show, rarely enough to cost nothing.
    constexpr qsizetype kProgressStep = 256 * 1024;
    qsizetype told = AReader.position();
    std::vector<std::unique_ptr<TREElement>> elements;
    while (const std::optional<Record> classRecord = AReader.nextRecord()) {
        std::unique_ptr<TREElement> element = elementOfClassRecord(*classRecord);
        if (!element)
            continue;
        const std::optional<Record> elementRecord = AReader.nextRecord();
        if (!elementRecord)
            throw StreamError(QStringLiteral("Element record missing at offset %1")
                                  .arg(AReader.position()),
                              AReader.position());
        element->WriteAccess = false;
        TElementSaver saver(*element, &APictures);
        try {
            saver.Read(*elementRecord);
        } catch (const StreamError &) {
            continue;
        }
        if (AReader.position() - told >= kProgressStep) {
            told = AReader.position();
            qx::ReportProgress(told, AReader.size());
        }
        if (!saver.PictureLeftOut)
            elements.push_back(std::move(element));
    }
    return elements;
}

int scaledFontSize(int ASize, double AFactor)
{
    constexpr double kMax = std::numeric_limits<int>::max();
    return text::roundToInt(std::clamp(ASize * AFactor, -kMax, kMax));
}

// AElements, going in outside any list after ABefore, with every marker
// inside a list.
void keepMarkersInLists(std::vector<std::unique_ptr<TREElement>> &AElements, const TREElement *ABefore)
{
    // A piece copied across list items holds markers without their list's
    // start or end; outside a list each such marker opens a list of its own
    // and every list opened is closed, as a marker never stands outside one.
    // An end without its start is dropped, and text that came out of a list
    // leaves it as an item taken out of its list does.
    std::vector<std::unique_ptr<TREElement>> kept;
    kept.reserve(AElements.size());
    const TREElement *open = nullptr; // the list start in force
    auto last = [&]() { return kept.empty() ? ABefore : kept.back().get(); };
    auto close = [&] {
        auto end = std::make_unique<TBulletEnd>();
        end->Font = last()->Font;
        end->Alignment = open->Alignment;
        end->TextColor = open->TextColor;
        end->Color = open->Color;
        kept.push_back(std::move(end));
        open = nullptr;
    };
    // A list begins a paragraph: in the middle of a line it is put on a
    // line of its own.
    auto startParagraph = [&] {
        const TREElement *before = last();
        if (!before || ElementIs<TLineBreakElement>(before) || ElementIs<TBulletEnd>(before))
            return;
        auto lineBreak = std::make_unique<TLineBreakElement>();
        lineBreak->Font = before->Font;
        lineBreak->Alignment = before->Alignment;
        lineBreak->Indent = before->Indent;
        kept.push_back(std::move(lineBreak));
    };
    for (std::unique_ptr<TREElement> &element : AElements) {
        TREElement *e = element.get();
        if (ElementIs<TBulletStart>(e)) {
            if (open)
                close();
            startParagraph();
            open = e;
        } else if (ElementIs<TBulletEnd>(e)) {
            if (!open)
                continue;
            open = nullptr;
        } else if (ElementIs<TBulletElement>(e) && !open) {
            startParagraph();
            // A list adds 24 pixels to the indent its paragraphs had.
            auto start = std::make_unique<TBulletStart>();
            start->Font = e->Font;
            start->Alignment = e->Alignment;
            start->TextColor = e->TextColor;
            start->Color = e->Color;
            start->Indent = e->Indent;
            start->StartIndent = std::max(0, e->Indent - 24);
            open = kept.emplace_back(std::move(start)).get();
        } else if (!open && e->BulletIndent > 0) {
            if (e->Indent >= 24)
                e->Indent -= 24;
            e->BulletIndent = 0;
        }
        kept.push_back(std::move(element));
    }
    if (open)
        close();
    AElements = std::move(kept);
}

} // namespace

// ---- state ---------------------------------------------------------------------

void TNativeStream::CaptureMemoState(TMemoState &AState) const
{
    AState.Version = TMemoState::CurrentVersion;
    AState.Caret = FEditor.ElementIndex(Caret().Element);
    AState.CaretIndex = Caret().CharIndex();
    AState.SelectionFrom = FEditor.ElementIndex(Selection().FromElement());
    AState.SelectionFromIndex = Selection().FromChar();
    AState.SelectionTo = FEditor.ElementIndex(Selection().ToElement());
    AState.SelectionToIndex = Selection().ToChar();
    const QPointF scroll = FEditor.GetViewportPosition();
    AState.Top = text::roundToInt(scroll.y());
    AState.Left = text::roundToInt(scroll.x());
    AState.Author = Settings().FAuthor;
    AState.Comments = Settings().FComments;
    AState.LastModifiedBy = Settings().FLastModifiedBy;
    AState.Tags = Settings().FTags;
    AState.SetColorC(FEditor.GetColor());
    AState.DefaultFont = FEditor.GetFont();
    AState.SetTextColorC(Settings().FFontColor);
    AState.Producer = pFMX;
}

void TNativeStream::ApplyMemoState(const TMemoState &AState, bool InsertOnly)
{
    if (AState.Version != TMemoState::CurrentVersion)
        return;
    Settings().FProducer = AState.Producer;
    if (InsertOnly)
        return;
    // Indexes come from outside: an element that is not there is none, and
    // a character index is kept inside its element (without one it names no
    // position, and -1 keeps its meaning of "nothing").
    const auto place = [this](int AIndex, int AChar, auto ASetElement, auto ASetChar) {
        TREElement *element = FEditor.GetElement(AIndex);
        ASetElement(element);
        ASetChar(element ? std::clamp(AChar, 0, element->IndexAtEnd()) : AChar);
    };
    place(
        AState.Caret, AState.CaretIndex, [this](TREElement *e) { Caret().Element = e; },
        [this](int c) { Caret().SetCharIndex(c); });
    place(
        AState.SelectionFrom, AState.SelectionFromIndex,
        [this](TREElement *e) { Selection().SetFromElement(e); },
        [this](int c) { Selection().SetFromChar(c); });
    place(
        AState.SelectionTo, AState.SelectionToIndex,
        [this](TREElement *e) { Selection().SetToElement(e); },
        [this](int c) { Selection().SetToChar(c); });
    Settings().FAuthor = AState.Author;
    Settings().FComments = AState.Comments;
    Settings().FLastModifiedBy = AState.LastModifiedBy;
    Settings().FTags = AState.Tags;
    FEditor.SetFont(AState.DefaultFont);
    FEditor.SetFontColor(AState.TextColorC());
    FEditor.RefreshContent();
    // Inside an update bracket nothing is laid out (a document read aside,
    // never shown): the view has no place to keep.
    if (FEditor.UpdateCount() > 0)
        return;
    const QSize content = FEditor.CalcContentSize(false);
    const QSizeF client = FEditor.GetClientSize();
    const auto inRange = [](int AOffset, double AContent, double AClient) {
        return std::clamp(double(AOffset), 0.0, std::max(0.0, AContent - AClient));
    };
    FEditor.SetViewportPosition(QPointF(inRange(AState.Left, content.width(), client.width()),
                                        inRange(AState.Top, content.height(), client.height())));
}

void TNativeStream::ReadMemoState(QIODevice &AStream)
{
    DeviceInput input(AStream);
    readStateRecord(input.Reader);
}

// ---- writing -----------------------------------------------------------------------

void TNativeStream::WriteStateRecord(objectstream::ObjectWriter &AWriter) const
{
    TMemoState state;
    CaptureMemoState(state);
    TStateSaver(state).Write(AWriter);
}

void TNativeStream::WriteElementRecords(objectstream::ObjectWriter &AWriter,
                                        const std::vector<TREElement *> &AElements, QIODevice *AFlushTo) const
{
    TStreamPictures pictures;
    // A long document tells how far its writing has come every so many
    // elements, and after each picture, whose encoding takes a while.
    constexpr size_t ProgressElements = 1024;
    for (size_t i = 0; i < AElements.size(); ++i) {
        TREElement *element = AElements[i];
        TElementClassSaver classSaver;
        classSaver.ElementClass = element->CN();
        classSaver.Write(AWriter);
        element->WriteAccess = true;
        TElementSaver(*element, &pictures).Write(AWriter);
        if (i % ProgressElements == ProgressElements - 1 || ElementIs<TPictureElement>(element))
            qx::ReportProgress(qint64(i), qint64(AElements.size()));
        if (AFlushTo && AWriter.data().size() >= FlushBytes) {
            writeAll(*AFlushTo, AWriter.data());
            AWriter.dropData();
        }
    }
    // The stream read again (the document reopened, the selection pasted)
    // shows the bitmaps it was written from.
    FEditor.NotePictureSources(pictures.Sources());
}

void TNativeStream::SaveSelectionToStream(QIODevice &AStream)
{
    ObjectWriter writer;
    WriteStateRecord(writer);
    // Splits the runs at the selection's ends, so that whole elements go.
    FEditor.CollectSelectionElements(stDefault);
    WriteElementRecords(writer, Core().SelectionElements());
    writeAll(AStream, writer.data());
}

void TNativeStream::WriteDocument(QIODevice &AStream, bool AAsBuilt)
{
    FEditor.TidyElements();
    std::vector<TREElement *> elements;
    for (const auto &element : Core().Context().Content())
        elements.push_back(element.get());
    ObjectWriter writer;
    WriteStateRecord(writer);
    WriteElementRecords(writer, elements, AAsBuilt ? &AStream : nullptr);
    writeAll(AStream, writer.data());
}

void TNativeStream::SaveToStream(QIODevice &AStream)
{
    // Built whole before anything is written, so that a picture that cannot
    // be encoded leaves the stream as it was.
    WriteDocument(AStream, false);
}

void TNativeStream::SaveToFile(const QString &FileName)
{
    // Into the file being staged as it is built, a mebibyte at a time: a
    // long document is never whole in memory, and a failure leaves the
    // staged file unused.
    qx::WriteFileAtomically(FileName, [this](QIODevice &ADevice) { WriteDocument(ADevice, true); });
}

QString TNativeStream::ContentAsRTE()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    return text::fromWindows1252(bytes);
}

void TNativeStream::SetContentAsRTE(const QString &AValue)
{
    FEditor.Clear();
    QBuffer buffer;
    buffer.setData(text::toWindows1252(AValue));
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(buffer, false);
}

// ---- reading a document ---------------------------------------------------------------

TNativeStream::TLoadedDocument TNativeStream::ReadDocument(objectstream::ObjectReader &AReader, bool AReplacing)
{
    TLoadedDocument document;
    document.State = readStateRecord(AReader);
    document.Content = std::make_unique<TContext>();
    TStreamPictures pictures(FEditor.PicturesHeld(AReplacing));
    std::vector<std::unique_ptr<TREElement>> elements = readElementPairs(AReader, pictures);
    document.Content->InsertRange(0, elements);
    document.PicturesLeftOut = pictures.LeftOut();
    FEditor.NotePictureSources(pictures.Sources());
    return document;
}

void TNativeStream::AppendDocument(TLoadedDocument &ADocument)
{
    FEditor.SetPicturesLeftOut(ADocument.PicturesLeftOut, ADocument.PicturesDamaged);
    const int first = FEditor.ElementCount();
    Core().AppendDocument(std::move(ADocument.Content));
    FEditor.UpdateScrollRange();
    ApplyMemoState(ADocument.State, false);
    if (Settings().FProducer == pVCL) {
        for (int i = first; i < FEditor.ElementCount(); ++i) {
            TREElement *element = FEditor.GetElement(i);
            element->SetFontSize(scaledFontSize(element->FontSize(), kVCLScale));
        }
        Core().Changed(first, FEditor.ElementCount());
    }
}

void TNativeStream::LoadFromStream(QIODevice &AStream, bool Internal)
{
    if (!AStream.isSequential() && AStream.size() == 0)
        return;
    // The change is reported whether the stream loads or raises.
    TEditTransaction edit(FEditor, {.AskGate = !Internal, .MarkModified = true, .ChangeOnClose = true});
    if (!edit.Accepted())
        return;
    std::optional<TLoadedDocument> document;
    {
        DeviceInput input(AStream);
        if (!input.IsEmpty())
            document = ReadDocument(input.Reader);
    }
    if (document)
        AppendDocument(*document);
    edit.Close();
}

std::optional<TNativeStream::TLoadedDocument> TNativeStream::ReadDocumentFile(const QString &AFileName,
                                                                             bool AReplacing)
{
    const QByteArray bytes = qx::ReadWholeFile(AFileName, qx::limits::MaxDocumentFileBytes);
    if (bytes.isEmpty())
        return std::nullopt;
    ObjectReader reader(bytes);
    TLoadedDocument document = ReadDocument(reader, AReplacing);
    // A file holds the document alone; anything after it means damage, and
    // loading the part before it would pass a loss off as success.
    if (!reader.atEnd())
        throw StreamError(QStringLiteral("Invalid stream format at offset %1 of \"%2\"")
                              .arg(reader.position())
                              .arg(QDir::toNativeSeparators(AFileName)),
                          reader.position());
    return document;
}

void TNativeStream::LoadDocumentFile(std::optional<TLoadedDocument> &ADocument)
{
    if (ADocument) {
        TEditTransaction edit(FEditor, {.AskGate = true, .MarkModified = true, .ChangeOnClose = true});
        if (edit.Accepted())
            AppendDocument(*ADocument);
    }
    FEditor.UpdateScrollRange();
    FEditor.RefreshContent();
    FEditor.PushUndo();
    FEditor.SetViewportPosition(QPointF(FEditor.GetViewportPosition().x(), 0));
}

void TNativeStream::AppendFile(const QString &FileName)
{
    std::optional<TLoadedDocument> document = ReadDocumentFile(FileName, false);
    LoadDocumentFile(document);
}

void TNativeStream::LoadFromFile(const QString &FileName)
{
    std::optional<TLoadedDocument> document = ReadDocumentFile(FileName, true);
    FEditor.Clear(); // also empties the undo list
    LoadDocumentFile(document);
}

// ---- taking over a document another editor read -------------------------------------------

TNativeStream::TLoadedDocument TNativeStream::TakeFrom(TNativeStream &ASource)
{
    // What a save and a read would have carried.
    ASource.FEditor.TidyElements();
    TLoadedDocument document;
    ASource.CaptureMemoState(document.State);
    document.PicturesLeftOut = ASource.FEditor.PicturesLeftOut();
    document.PicturesDamaged = ASource.FEditor.PicturesDamaged();
    document.Content = ASource.Core().TakeContent();
    ASource.FEditor.Clear();
    return document;
}

void TNativeStream::TakeDocument(TNativeStream &ASource)
{
    if (&ASource == this)
        return;
    // Asked before anything goes: a refused edit keeps the document.
    if (!FEditor.DoModified())
        return;
    TLoadedDocument document = TakeFrom(ASource);
    FEditor.Clear(); // its undo steps go with it
    TEditTransaction edit(FEditor, {.MarkModified = true, .ChangeOnClose = true});
    AppendDocument(document);
    edit.Close();
    FEditor.RefreshContent();
    FEditor.SetViewportPosition(QPointF(0, 0));
}

// ---- inserting at the caret -------------------------------------------------------------

void TNativeStream::InsertDocument(TNativeStream &ASource)
{
    if (&ASource == this)
        return;
    TLoadedDocument document = TakeFrom(ASource);
    std::vector<std::unique_ptr<TREElement>> elements =
        document.Content->ExtractUnless([](const TREElement *) { return false; });
    FEditor.SetPicturesLeftOut(document.PicturesLeftOut, document.PicturesDamaged);
    if (FEditor.HasSelection())
        FEditor.DeleteSelection();
    ApplyMemoState(document.State, true);
    InsertElements(elements, 1.0);
}

void TNativeStream::InsertFromStream(QIODevice &AStream, double f)
{
    std::vector<std::unique_ptr<TREElement>> elements;
    TStreamPictures pictures(FEditor.PicturesHeld());
    {
        DeviceInput input(AStream);
        elements = readElementPairs(input.Reader, pictures);
    }
    FEditor.SetPicturesLeftOut(pictures.LeftOut());
    FEditor.NotePictureSources(pictures.Sources());
    InsertElements(elements, f);
}

void TNativeStream::InsertSelectionFromStream(QIODevice &AStream)
{
    // Read whole, state record and elements, before the selection goes.
    TReadSelection selection = ReadSelectionStream(AStream);
    InsertSelection(selection);
}

TNativeStream::TReadSelection TNativeStream::ReadSelectionStream(QIODevice &AStream)
{
    TReadSelection selection;
    TStreamPictures pictures(FEditor.PicturesHeld());
    DeviceInput input(AStream);
    selection.State = readStateRecord(input.Reader);
    selection.Elements = readElementPairs(input.Reader, pictures);
    selection.PicturesLeftOut = pictures.LeftOut();
    FEditor.NotePictureSources(pictures.Sources());
    return selection;
}

void TNativeStream::InsertSelection(TReadSelection &ASelection)
{
    FEditor.SetPicturesLeftOut(ASelection.PicturesLeftOut);
    if (FEditor.HasSelection())
        FEditor.DeleteSelection();
    ApplyMemoState(ASelection.State, true);
    InsertElements(ASelection.Elements, Settings().FProducer == pFMX ? 1.0 : kVCLScale);
}

void TNativeStream::InsertElements(std::vector<std::unique_ptr<TREElement>> &AElements, double f)
{
    TREElement *listBullet = nullptr;
    bool onBullet = false;
    bool onListEnd = false;
    TREElement *caretElement = Caret().Element;
    int p = FEditor.ElementCount();
    if (const int caretAt = FEditor.ElementIndex(caretElement); caretAt >= 0) {
        onBullet = ElementIs<TBulletElement>(caretElement);
        p = caretAt;
        const int charIndex = Caret().CharIndex();
        if (ElementIs<TTextElement>(caretElement)) {
            const int length = int(caretElement->Text.size());
            if (charIndex > 0 && charIndex < length) {
                std::unique_ptr<TREElement> head = caretElement->Clone();
                head->Assign(caretElement);
                head->Text = caretElement->Text.left(charIndex);
                caretElement->Text.remove(0, charIndex);
                Core().Changed(caretElement);
                Core().Insert(p, std::move(head));
                ++p;
            } else if (charIndex >= length) {
                ++p;
            }
        } else if (charIndex == 1 && p <= FEditor.ElementCount() - 1) {
            ++p;
        }
        onListEnd = ElementIs<TBulletEnd>(caretElement);
    }
    // Into a list when the insertion point lies after a list start and not
    // after its end: a paragraph before a list is no part of it.
    int listStart = 0;
    int listEnd = 0;
    if (p > 0 && editing::listAround(FEditor, p - 1, listStart, listEnd) && p - 1 < listEnd)
        listBullet = FEditor.GetElement(listStart);
    else
        keepMarkersInLists(AElements, FEditor.GetElement(p - 1));

    // The elements go in together at the insertion point, in one move of
    // the document after it; p ends on the last of them, or after it when
    // the stream's last element was left out.
    std::vector<std::unique_ptr<TREElement>> batch;
    batch.reserve(AElements.size());
    const int at = p;
    for (size_t i = 0; i < AElements.size(); ++i) {
        std::unique_ptr<TREElement> element = std::move(AElements[i]);
        Core().SetLastElement(element.get());
        if (f != 1.0)
            element->SetFontSize(scaledFontSize(element->FontSize(), f));
        if (listBullet) {
            bool drop = ElementIs<TBulletStart>(element.get()) || ElementIs<TBulletEnd>(element.get());
            if (!drop && onBullet && ElementIs<TBulletElement>(element.get())) {
                drop = true;
                onBullet = false;
            }
            if (drop) {
                Core().SetLastElement(nullptr);
                continue;
            }
            if (onListEnd && ElementIs<TBulletEnd>(Caret().Element)
                && ElementIs<TBulletElement>(element.get())) {
                onListEnd = false;
                batch.push_back(std::make_unique<TLineBreakElement>());
                ++p;
            }
        }
        batch.push_back(std::move(element));
        if (i + 1 < AElements.size())
            ++p;
    }
    AElements.clear();
    const int inserted = int(batch.size());
    Core().InsertRange(at, batch);

    if (TREElement *at = FEditor.GetElement(p))
        Caret().Element = at;
    Caret().SetCharIndex(Caret().Element ? Caret().Element->IndexAtEnd() : 0);
    if (listBullet) {
        FEditor.RenumberBulletList(listBullet);
    } else {
        // Each list that went in is numbered in its new place.
        for (int i = at; i < at + inserted; ++i)
            if (TREElement *start = FEditor.GetElement(i); ElementIs<TBulletStart>(start))
                FEditor.RenumberBulletList(start);
    }
    if (FEditor.IsEmpty()) {
        Caret().Element = nullptr;
        Caret().SetCharIndex(0);
        Selection().SetFromElement(nullptr);
        Selection().SetToElement(nullptr);
    } else if (!Caret().Element) {
        Caret().Element = FEditor.FirstElement();
        Caret().SetCharIndex(0);
    }
    FEditor.UpdateScrollRange();
    FEditor.RefreshContent();
    FEditor.CaretToSelection();
}

} // namespace qx::richtext
