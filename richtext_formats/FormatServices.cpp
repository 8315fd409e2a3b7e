#include "richtext_formats/FormatServices.h"

#include "richtext_formats/DocumentToRTF.h"
#include "richtext_formats/HTMLReader.h"
#include "richtext_formats/HTMLWriter.h"

#include "richtext/engine/QxClipBoard.h"
#include "richtext/engine/RichEditorBase.h"

namespace qx::formats {

void RegisterFormatServices()
{
    RegisterRTFEngine();

    TClipBoardFormatHooks hooks;
    hooks.BuildSelectionRTF = [](TQxRichEditorBase &AEditor) {
        // One byte a code unit, as the engine writes RTF to a stream.
        const QString rtf = SelectionAsRTF(AEditor);
        QByteArray bytes(rtf.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < rtf.size(); ++i)
            bytes[i] = char(rtf[i].unicode() & 0xFF);
        return bytes;
    };
    hooks.BuildSelectionHTML = [](TQxRichEditorBase &AEditor) { return SelectionAsHTML(AEditor); };
    // Pasted HTML names its pictures relative to the current folder.
    hooks.InsertAsHTML = [](TQxRichEditorBase &AEditor, const QString &AHTML) {
        InsertAsHTML(AEditor, AHTML);
    };
    // Pasting RTF joins these once the RTF reader is in this library.
    RegisterClipBoardFormatHooks(std::move(hooks));
}

} // namespace qx::formats
