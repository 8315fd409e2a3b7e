#include "richtext_formats/FormatServices.h"

#include "richtext_formats/DocumentToRTF.h"
#include "richtext_formats/HTMLReader.h"
#include "richtext_formats/HTMLWriter.h"

#include "richtext/engine/QxClipBoard.h"
#include "richtext/engine/RichEditorBase.h"

#include <QScopeGuard>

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
    // Pictures go inline: another program can use nothing else, and a copy
    // must not write picture files into the current folder.
    hooks.BuildSelectionHTML = [](TQxRichEditorBase &AEditor) {
        const THTMLImageGeneration mode = AEditor.HTMLImages();
        AEditor.SetHTMLImages(igInline);
        auto restore = qScopeGuard([&] { AEditor.SetHTMLImages(mode); });
        return SelectionAsHTML(AEditor);
    };
    // Pasted HTML names its pictures relative to the current folder.
    hooks.InsertAsHTML = [](TQxRichEditorBase &AEditor, const QString &AHTML) {
        InsertAsHTML(AEditor, AHTML);
    };
    // Pasting RTF joins these once the RTF reader is in this library.
    RegisterClipBoardFormatHooks(std::move(hooks));
}

} // namespace qx::formats
