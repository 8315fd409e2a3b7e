#include "richtext_formats/FormatServices.h"

#include "richtext_formats/DocumentToRTF.h"
#include "richtext_formats/HTMLReader.h"
#include "richtext_formats/HTMLWriter.h"
#include "richtext_formats/RTFReader.h"

#include "richtext/engine/QxClipBoard.h"
#include "richtext/engine/RichEditorBase.h"

#include <QScopeGuard>

namespace qx::formats {

void RegisterFormatServices()
{
    RegisterRTFEngine();

    TClipBoardFormatHooks hooks;
    hooks.BuildSelectionRTF = [](TQxRichEditorBase &AEditor) {
        // One byte a character, as the engine writes streams: the writer has
        // put every character beyond one byte into a \u word already.
        return SelectionAsRTF(AEditor).toLatin1();
    };
    hooks.ReadRTF = [](TQxRichEditorBase &AEditor, const QByteArray &ARTF) { return ReadRTFForInsert(AEditor, ARTF); };
    // Pictures go inline: another program can use nothing else, and a copy
    // must not write picture files into the current folder.
    hooks.BuildSelectionHTML = [](TQxRichEditorBase &AEditor) {
        const THTMLImageGeneration mode = AEditor.HTMLImages();
        AEditor.SetHTMLImages(igInline);
        auto restore = qScopeGuard([&] { AEditor.SetHTMLImages(mode); });
        return SelectionAsHTML(AEditor);
    };
    // Pasted HTML names its pictures relative to the current folder.
    hooks.ReadHTML = [](TQxRichEditorBase &AEditor, const QString &AHTML) {
        return ReadHTMLForInsert(AEditor, AHTML);
    };
    RegisterClipBoardFormatHooks(std::move(hooks));
}

} // namespace qx::formats
