// Reader of the native rich-text stream, as files, the clipboard and LAN
// peers deliver it: LoadFromStream and InsertFromStream on a bare editor.
// Beyond "no crash, no hang" it checks the reader's promises: a failed load
// leaves the document as it was, a load stops exactly where the records end
// and leaves the rest in the stream, and a loaded document writes back to
// bytes that load and write back the same.
// fuzz-link: qx_richtext Qt6::Gui
#include "richtext/RichEditorBase.h"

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

bool atRecord(const QByteArray &ABytes, qint64 APos)
{
    return ABytes.mid(APos, 4) == "TPF0";
}

void checkLoad(const QByteArray &ABytes)
{
    TQxRichEditorBase editor;
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        editor.LoadFromStream(buffer);
    } catch (const std::runtime_error &) {
        check(editor.IsEmpty());
        return;
    }
    check(buffer.pos() <= ABytes.size());
    check(buffer.pos() == ABytes.size() || !atRecord(ABytes, buffer.pos()));
    if (ABytes.isEmpty())
        return;

    // The first saves may normalise (tidying joins runs; an empty string is
    // left out and reads back as the element's default); after that, loading
    // and saving again is a fixed point.
    QByteArray previous = save(editor);
    for (int round = 0; round < 2; ++round) {
        TQxRichEditorBase again;
        QBuffer in;
        in.setData(previous);
        in.open(QIODevice::ReadOnly);
        again.LoadFromStream(in);
        check(in.atEnd());
        check(again.ElementCount() == editor.ElementCount());
        const QByteArray next = save(again);
        check(round == 0 || next == previous);
        previous = next;
    }
}

void checkInsert(const QByteArray &ABytes)
{
    TQxRichEditorBase editor;
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        editor.InsertFromStream(buffer, 4.0 / 3.0);
    } catch (const std::runtime_error &) {
        check(editor.IsEmpty());
        return;
    }
    check(buffer.pos() == ABytes.size() || !atRecord(ABytes, buffer.pos()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    checkLoad(bytes);
    checkInsert(bytes);
    return 0;
}
