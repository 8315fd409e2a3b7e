// The HTML reader on arbitrary text, as files and the clipboard deliver it:
// InsertAsHTML into an empty editor and into the middle of a document.
// Beyond "no crash, no hang" it checks the reader's promises: every read
// ends with the editor out of its update bracket and back in its ordinary
// selection mode, reading is repeatable, and a paste into the middle keeps
// the text around the caret on both sides.
// Relative picture names point into a folder that does not exist and
// "file:" names are left out, so pictures come from inline "data:" text (an
// absolute path the fuzzer makes up is at most read, size-bounded).
// fuzz-link: qx_richtext_formats Qt6::Gui
#include "richtext_formats/HTMLReader.h"

#include "richtext/engine/RichEditorBase.h"

#include <cstdint>
#include <cstdlib>

using namespace qx::richtext;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void read(TQxRichEditorBase &AEditor, const QString &AHTML)
{
    qx::formats::InsertAsHTML(AEditor, AHTML, nullptr, QStringLiteral("/nonexistent-fuzz-folder"));
    check(AEditor.UpdateCount() == 0);
    // Empty text does nothing at all; any other read leaves stDefault.
    check(AHTML.isEmpty() || AEditor.SelectionType() == stDefault);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 64 * 1024)
        return 0;
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (html.contains(QLatin1String("file:"), Qt::CaseInsensitive))
        return 0;

    TQxRichEditorBase first;
    TQxRichEditorBase second;
    read(first, html);
    read(second, html);
    check(first.ContentAsPlainText() == second.ContentAsPlainText());
    check(first.ElementCount() == second.ElementCount());

    TQxRichEditorBase middle;
    middle.AddText(QStringLiteral("[]"));
    middle.SetCaret(1);
    read(middle, html);
    const QString text = middle.ContentAsPlainText();
    check(text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')));
    return 0;
}
