#include "richtext_formats/FormatServices.h"

#include "richtext_formats/DocumentToRTF.h"
#include "richtext_formats/RTFReader.h"

#include "richtext/engine/QxClipBoard.h"

namespace qx::formats {

void RegisterFormatServices()
{
    TClipBoardFormatHooks hooks;
    hooks.BuildSelectionRTF = [](TQxRichEditorBase &AEditor) {
        // One byte a character, as the engine writes streams: the writer has
        // put every character beyond one byte into a \u word already.
        return SelectionAsRTF(AEditor).toLatin1();
    };
    hooks.InsertAsRTF = [](TQxRichEditorBase &AEditor, const QByteArray &ARTF) { InsertAsRTF(AEditor, ARTF); };
    RegisterClipBoardFormatHooks(std::move(hooks));
}

} // namespace qx::formats
