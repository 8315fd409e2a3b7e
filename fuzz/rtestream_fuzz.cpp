// Reader of the native rich-text stream, as files, the clipboard and LAN
// peers deliver it: LoadFromStream and InsertFromStream on a bare editor.
// Beyond "no crash, no hang" it checks the reader's promises: a failed load
// leaves the document as it was, a load stops exactly where the records end
// and leaves the rest in the stream, and a loaded document writes back to
// bytes that load and write back the same.
// fuzz-link: qx_richtext Qt6::Gui
#include "richtext/engine/RichEditorBase.h"

#include "platform/objectstream/StreamError.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

using namespace qx::richtext;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

QByteArray save(TQxRichEditorBase &AEditor)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    AEditor.SaveToStream(buffer);
    return buffer.data();
}

// Runs one reader over the bytes. A failure must leave the editor empty; a
// success must stop at the end or where the bytes no longer begin a record.
template <class TRead>
bool readChecked(TQxRichEditorBase &AEditor, const QByteArray &ABytes, TRead ARead)
{
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        ARead(buffer);
    } catch (const std::runtime_error &) {
        check(AEditor.IsEmpty());
        return false;
    }
    check(buffer.pos() <= ABytes.size());
    check(buffer.atEnd() || ABytes.mid(buffer.pos(), 4) != "TPF0");
    return true;
}

void checkLoad(const QByteArray &ABytes)
{
    TQxRichEditorBase editor;
    if (!readChecked(editor, ABytes, [&](QIODevice &AStream) { editor.LoadFromStream(AStream); })
        || ABytes.isEmpty())
        return;

    // The first saves may normalise (tidying joins runs; an empty string is
    // left out and reads back as the element's default); after that, loading
    // and saving again is a fixed point.
    QByteArray previous = save(editor);
    for (int round = 0; round < 2; ++round) {
        TQxRichEditorBase again;
        check(readChecked(again, previous, [&](QIODevice &AStream) {
            again.LoadFromStream(AStream);
            check(AStream.atEnd());
        }));
        check(again.ElementCount() == editor.ElementCount());
        const QByteArray next = save(again);
        check(round == 0 || next == previous);
        previous = next;
    }
}

void checkInsert(const QByteArray &ABytes)
{
    TQxRichEditorBase editor;
    readChecked(editor, ABytes, [&](QIODevice &AStream) { editor.InsertFromStream(AStream, 4.0 / 3.0); });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkLoad(bytes);
    checkInsert(bytes);
    return 0;
}
