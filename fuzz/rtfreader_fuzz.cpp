// The RTF reader on outside bytes, as files and the clipboard deliver them:
// InsertAsRTF on a fresh editor. Beyond "no crash, no hang" it checks the
// reader's promises: a failure changes nothing, every list it makes is
// closed, no picture, font size or indent leaves its bounds, the element
// count stays in proportion to the input, and what it read writes back to
// RTF that reads again.
// fuzz-link: qx_richtext_formats Qt6::Gui
#include "richtext_formats/DocumentToRTF.h"
#include "richtext_formats/RTFReader.h"

#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/GraphicElement.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"

#include <cstdint>
#include <cstdlib>

using namespace qx::richtext;
using namespace qx::formats;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkDocument(const TQxRichEditorBase &AEditor)
{
    bool open = false;
    for (int i = 0; i < AEditor.ElementCount(); ++i) {
        const TREElement *e = AEditor.GetElement(i);
        if (ElementIs<TBulletStart>(e)) {
            check(!open);
            open = true;
        } else if (ElementIs<TBulletEnd>(e)) {
            check(open);
            open = false;
        } else if (ElementIs<TBulletElement>(e)) {
            check(open);
        }
        if (const auto *picture = ElementAs<TPictureElement>(e))
            check(qint64(picture->PictureWidth()) * picture->PictureHeight() <= qx::limits::MaxPicturePixels);
        check(e->Font.Size <= float(qx::limits::MaxFontSize));
        check(e->Indent >= 0);
    }
    check(!open);
    check(AEditor.IsEmpty() || AEditor.ElementIndex(AEditor.Caret()->Element) >= 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TQxRichEditorBase editor;
    try {
        InsertAsRTF(editor, bytes);
    } catch (const qx::Error &) {
        check(editor.IsEmpty());
        return 0;
    }
    checkDocument(editor);
    // A byte gives at most one element; a list marker adds its list's start,
    // end and the line break before it.
    check(editor.ElementCount() <= qint64(size) + 4);

    TQxRichEditorBase again;
    InsertAsRTF(again, ContentAsRTF(editor).toLatin1());
    checkDocument(again);
    return 0;
}
