// What the context menu's Cut, Copy and Paste reach; the formats themselves
// are the engine's (RichEditorBase_Clipboard.cpp).
#include "richtext/control/RichEditor.h"

#include "richtext/GraphicElement.h"

namespace qx::richtext {

void TQxRichEditor::CopySelectionOrPicture()
{
    if (auto *picture = ElementAs<TPictureElement>(FSelected))
        CopyBitmapToClipboard(picture->Picture());
    else if (!FSelected)
        CopyToClipboard();
}

void TQxRichEditor::CutToClipboard()
{
    if (auto *picture = ElementAs<TPictureElement>(FSelected)) {
        CopyBitmapToClipboard(picture->Picture());
        DeleteSelection();
        DeleteSelected();
    } else {
        CopyToClipboard();
        DeleteSelection();
    }
}

bool TQxRichEditor::ClipboardHasContent() const
{
    return TQxRichEditorBase::ClipboardHasContent();
}

} // namespace qx::richtext
