// The native rich-text stream: the whole document, the selection, files and
// insertion at the caret.
//
// Every reader parses the bytes completely before it changes the document,
// so damaged input raises and leaves the document as it was. A document
// stream ends at the first position that does not begin a record; whatever
// follows (the text lines of a LAN resource, say) stays in the stream for the
// next reader.
#include "richtext/engine/RichEditorBase.h"

#include "richtext/model/BulletElement.h"
#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/SafeFile.h"
#include "richtext/model/ElementFactory.h"
#include "richtext/io/ElementSaver.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TextElement.h"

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

// A document stream as read, before anything of it reaches the editor.
struct TQxRichEditorBase::TLoadedDocument {
    TMemoState State;
    std::vector<std::unique_ptr<TREElement>> Elements;
};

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
// then passed over as a record of the wrong carrier). A record that cannot be
// read whole, or a class-name record with no record after it, raises: the
// input is damaged.
std::vector<std::unique_ptr<TREElement>> readElementPairs(ObjectReader &AReader)
{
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
        try {
            TElementSaver(*element).Read(*elementRecord);
        } catch (const StreamError &) {
            continue;
        }
        elements.push_back(std::move(element));
    }
    return elements;
}

int scaledFontSize(int ASize, double AFactor)
{
    constexpr double kMax = std::numeric_limits<int>::max();
    return text::roundToInt(std::clamp(ASize * AFactor, -kMax, kMax));
}

// The nearest list marker at or before AElement, walking back and giving up
// at a list end; when there is none, the nearest one after it, walking
// forward and giving up at a list end.
TREElement *listBulletAround(const TQxRichEditorBase &AEditor, int AIndex)
{
    for (int i = AIndex; i >= 0; --i) {
        TREElement *e = AEditor.GetElement(i);
        if (ElementIs<TBulletElement>(e))
            return e;
        if (i < AIndex && ElementIs<TBulletEnd>(e))
            break;
    }
    for (int i = AIndex; i < AEditor.ElementCount(); ++i) {
        TREElement *e = AEditor.GetElement(i);
        if (ElementIs<TBulletElement>(e))
            return e;
        if (i > AIndex && ElementIs<TBulletEnd>(e))
            break;
    }
    return nullptr;
}

} // namespace

void TQxRichEditorBase::RegisterClasses()
{
    // The element classes a stream may name are the closed table of
    // ElementFactory; there is nothing to register beyond noting it.
    FClassesRegistered = true;
}

// ---- state ---------------------------------------------------------------------

void TQxRichEditorBase::CaptureMemoState(TMemoState &AState) const
{
    AState.Version = TMemoState::CurrentVersion;
    AState.Caret = ElementIndex(FCaret->Element);
    AState.CaretIndex = FCaret->CharIndex();
    AState.SelectionFrom = ElementIndex(FSelection->FromElement());
    AState.SelectionFromIndex = FSelection->FromChar();
    AState.SelectionTo = ElementIndex(FSelection->ToElement());
    AState.SelectionToIndex = FSelection->ToChar();
    const QPointF scroll = GetViewportPosition();
    AState.Top = text::roundToInt(scroll.y());
    AState.Left = text::roundToInt(scroll.x());
    AState.Author = FAuthor;
    AState.Comments = FComments;
    AState.LastModifiedBy = FLastModifiedBy;
    AState.Tags = FTags;
    AState.SetColorC(GetColor());
    AState.DefaultFont = GetFont();
    AState.SetTextColorC(FFontColor);
    AState.Producer = pFMX;
}

void TQxRichEditorBase::ApplyMemoState(const TMemoState &AState, bool InsertOnly)
{
    if (AState.Version != TMemoState::CurrentVersion)
        return;
    FProducer = AState.Producer;
    if (InsertOnly)
        return;
    // Indexes come from outside: an element that is not there is none, and
    // a character index is kept inside its element (without one it names no
    // position, and -1 keeps its meaning of "nothing").
    const auto place = [this](int AIndex, int AChar, auto ASetElement, auto ASetChar) {
        TREElement *element = GetElement(AIndex);
        ASetElement(element);
        ASetChar(element ? std::clamp(AChar, 0, element->IndexAtEnd()) : AChar);
    };
    place(
        AState.Caret, AState.CaretIndex, [this](TREElement *e) { FCaret->Element = e; },
        [this](int c) { FCaret->SetCharIndex(c); });
    place(
        AState.SelectionFrom, AState.SelectionFromIndex,
        [this](TREElement *e) { FSelection->SetFromElement(e); },
        [this](int c) { FSelection->SetFromChar(c); });
    place(
        AState.SelectionTo, AState.SelectionToIndex,
        [this](TREElement *e) { FSelection->SetToElement(e); },
        [this](int c) { FSelection->SetToChar(c); });
    FAuthor = AState.Author;
    FComments = AState.Comments;
    FLastModifiedBy = AState.LastModifiedBy;
    FTags = AState.Tags;
    SetFont(AState.DefaultFont);
    SetFontColor(AState.TextColorC());
    RefreshContent();
    const QSize content = CalcContentSize(false);
    const QSizeF client = GetClientSize();
    const auto inRange = [](int AOffset, double AContent, double AClient) {
        return std::clamp(double(AOffset), 0.0, std::max(0.0, AContent - AClient));
    };
    SetViewportPosition(QPointF(inRange(AState.Left, content.width(), client.width()),
                                inRange(AState.Top, content.height(), client.height())));
}

void TQxRichEditorBase::ReadMemoState(QIODevice &AStream)
{
    DeviceInput input(AStream);
    readStateRecord(input.Reader);
}

// ---- writing -----------------------------------------------------------------------

void TQxRichEditorBase::WriteStateRecord(objectstream::ObjectWriter &AWriter) const
{
    TMemoState state;
    CaptureMemoState(state);
    TStateSaver(state).Write(AWriter);
}

void TQxRichEditorBase::WriteElementRecords(objectstream::ObjectWriter &AWriter,
                                            const std::vector<TREElement *> &AElements) const
{
    for (TREElement *element : AElements) {
        TElementClassSaver classSaver;
        classSaver.ElementClass = element->CN();
        classSaver.Write(AWriter);
        element->WriteAccess = true;
        TElementSaver(*element).Write(AWriter);
    }
}

void TQxRichEditorBase::SaveSelectionToStream(QIODevice &AStream)
{
    RegisterClasses();
    ObjectWriter writer;
    WriteStateRecord(writer);
    // Splits the runs at the selection's ends, so that whole elements go.
    CollectSelectionElements(stDefault);
    WriteElementRecords(writer, FSelectionElements);
    writeAll(AStream, writer.data());
}

void TQxRichEditorBase::SaveToStream(QIODevice &AStream)
{
    RegisterClasses();
    TidyElements();
    std::vector<TREElement *> elements;
    for (const auto &element : FContext->Content())
        elements.push_back(element.get());
    // Built whole before anything is written, so that a picture that cannot
    // be encoded leaves the stream as it was.
    ObjectWriter writer;
    WriteStateRecord(writer);
    WriteElementRecords(writer, elements);
    writeAll(AStream, writer.data());
}

void TQxRichEditorBase::SaveToFile(const QString &FileName)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    qx::WriteFileAtomically(FileName, buffer.data());
}

QString TQxRichEditorBase::ContentAsRTE()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(buffer);
    return text::fromWindows1252(bytes);
}

void TQxRichEditorBase::SetContentAsRTE(const QString &AValue)
{
    Clear();
    QBuffer buffer;
    buffer.setData(text::toWindows1252(AValue));
    buffer.open(QIODevice::ReadOnly);
    LoadFromStream(buffer);
}

// ---- reading a document ---------------------------------------------------------------

TQxRichEditorBase::TLoadedDocument TQxRichEditorBase::ReadDocument(objectstream::ObjectReader &AReader)
{
    TLoadedDocument document;
    document.State = readStateRecord(AReader);
    document.Elements = readElementPairs(AReader);
    return document;
}

void TQxRichEditorBase::AppendDocument(TLoadedDocument &ADocument)
{
    const int first = ElementCount();
    for (auto &element : ADocument.Elements)
        FContext->Append(std::move(element));
    ADocument.Elements.clear();
    UpdateScrollRange();
    ApplyMemoState(ADocument.State, false);
    if (FProducer == pVCL)
        for (int i = first; i < ElementCount(); ++i) {
            TREElement *element = GetElement(i);
            element->SetFontSize(scaledFontSize(element->FontSize(), kVCLScale));
        }
}

void TQxRichEditorBase::LoadFromStream(QIODevice &AStream)
{
    LoadFromStream(AStream, false);
}

void TQxRichEditorBase::LoadFromStream(QIODevice &AStream, bool Internal)
{
    if (!AStream.isSequential() && AStream.size() == 0)
        return;
    if (!Internal && !DoModified())
        return;
    FModified = true;
    RegisterClasses();
    try {
        std::optional<TLoadedDocument> document;
        {
            DeviceInput input(AStream);
            if (!input.IsEmpty())
                document = ReadDocument(input.Reader);
        }
        if (document)
            AppendDocument(*document);
    } catch (...) {
        DoChange();
        throw;
    }
    DoChange();
}

std::optional<TQxRichEditorBase::TLoadedDocument>
TQxRichEditorBase::ReadDocumentFile(const QString &AFileName)
{
    const QByteArray bytes = qx::ReadWholeFile(AFileName, qx::limits::MaxDocumentFileBytes);
    if (bytes.isEmpty())
        return std::nullopt;
    ObjectReader reader(bytes);
    TLoadedDocument document = ReadDocument(reader);
    // A file holds the document alone; anything after it means damage, and
    // loading the part before it would pass a loss off as success.
    if (!reader.atEnd())
        throw StreamError(QStringLiteral("Invalid stream format at offset %1 of \"%2\"")
                              .arg(reader.position())
                              .arg(QDir::toNativeSeparators(AFileName)),
                          reader.position());
    return document;
}

void TQxRichEditorBase::LoadDocumentFile(std::optional<TLoadedDocument> &ADocument)
{
    if (ADocument) {
        if (DoModified()) {
            FModified = true;
            try {
                AppendDocument(*ADocument);
            } catch (...) {
                DoChange();
                throw;
            }
            DoChange();
        }
    }
    UpdateScrollRange();
    RefreshContent();
    PushUndo();
    SetViewportPosition(QPointF(GetViewportPosition().x(), 0));
}

void TQxRichEditorBase::AppendFile(const QString &FileName)
{
    RegisterClasses();
    std::optional<TLoadedDocument> document = ReadDocumentFile(FileName);
    LoadDocumentFile(document);
}

void TQxRichEditorBase::LoadFromFile(const QString &FileName)
{
    RegisterClasses();
    std::optional<TLoadedDocument> document = ReadDocumentFile(FileName);
    Clear(); // also empties the undo list
    LoadDocumentFile(document);
}

// ---- inserting at the caret -------------------------------------------------------------

void TQxRichEditorBase::InsertFromStream(QIODevice &AStream, double f)
{
    RegisterClasses();
    std::vector<std::unique_ptr<TREElement>> elements;
    {
        DeviceInput input(AStream);
        elements = readElementPairs(input.Reader);
    }
    InsertElements(elements, f);
}

void TQxRichEditorBase::InsertSelectionFromStream(QIODevice &AStream)
{
    RegisterClasses();
    std::optional<TLoadedDocument> document;
    {
        DeviceInput input(AStream);
        document = ReadDocument(input.Reader);
    }
    if (HasSelection())
        DeleteSelection();
    ApplyMemoState(document->State, true);
    InsertElements(document->Elements, FProducer == pFMX ? 1.0 : kVCLScale);
}

void TQxRichEditorBase::InsertElements(std::vector<std::unique_ptr<TREElement>> &AElements, double f)
{
    TREElement *listBullet = nullptr;
    bool onBullet = false;
    bool onListEnd = false;
    TREElement *caretElement = FCaret->Element;
    int p = ElementCount();
    if (const int caretAt = ElementIndex(caretElement); caretAt >= 0) {
        onBullet = ElementIs<TBulletElement>(caretElement);
        p = caretAt;
        listBullet = listBulletAround(*this, caretAt);
        const int charIndex = FCaret->CharIndex();
        if (ElementIs<TTextElement>(caretElement)) {
            const int length = int(caretElement->Text.size());
            if (charIndex > 0 && charIndex < length) {
                std::unique_ptr<TREElement> head = caretElement->Clone();
                head->Assign(caretElement);
                head->Text = caretElement->Text.left(charIndex);
                caretElement->Text.remove(0, charIndex);
                FContext->Insert(p, std::move(head));
                ++p;
            } else if (charIndex >= length) {
                ++p;
            }
        } else if (charIndex == 1 && p <= ElementCount() - 1) {
            ++p;
        }
        onListEnd = ElementIs<TBulletEnd>(caretElement);
    }

    for (size_t i = 0; i < AElements.size(); ++i) {
        std::unique_ptr<TREElement> element = std::move(AElements[i]);
        FLastElement = element.get();
        if (f != 1.0)
            element->SetFontSize(scaledFontSize(element->FontSize(), f));
        if (listBullet) {
            bool drop = ElementIs<TBulletStart>(element.get()) || ElementIs<TBulletEnd>(element.get());
            if (!drop && onBullet && ElementIs<TBulletElement>(element.get())) {
                drop = true;
                onBullet = false;
            }
            if (drop) {
                FLastElement = nullptr;
                continue;
            }
            if (onListEnd && ElementIs<TBulletEnd>(FCaret->Element)
                && ElementIs<TBulletElement>(element.get())) {
                onListEnd = false;
                FContext->Insert(p, std::make_unique<TLineBreakElement>());
                ++p;
            }
        }
        FContext->Insert(p, std::move(element));
        if (i + 1 < AElements.size())
            ++p;
    }
    AElements.clear();

    if (TREElement *at = GetElement(p))
        FCaret->Element = at;
    FCaret->SetCharIndex(FCaret->Element ? FCaret->Element->IndexAtEnd() : 0);
    if (listBullet)
        RenumberBulletList(listBullet);
    if (IsEmpty()) {
        FCaret->Element = nullptr;
        FCaret->SetCharIndex(0);
        FSelection->SetFromElement(nullptr);
        FSelection->SetToElement(nullptr);
    } else if (!FCaret->Element) {
        FCaret->Element = FirstElement();
        FCaret->SetCharIndex(0);
    }
    UpdateScrollRange();
    RefreshContent();
    CaretToSelection();
}

} // namespace qx::richtext
