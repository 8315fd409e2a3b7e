// What the context menu's Cut, Copy and Paste reach; the formats themselves
// are the engine's (richtext/io/ClipboardTransfer).
#include "richtext/control/RichEditor.h"

#include "platform/desktop/DesktopServices.h"

#include "richtext/model/GraphicElement.h"

#include <exception>

namespace qx::richtext {

void TQxRichEditor::CopySelectionOrPicture()
{
    if (auto *picture = ElementAs<TPictureElement>(Selected()))
        CopyBitmapToClipboard(picture->Picture());
    else if (!Selected())
        CopyToClipboard();
}

void TQxRichEditor::CutToClipboard()
{
    if (auto *picture = ElementAs<TPictureElement>(Selected())) {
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

QString TQxRichEditor::PasteFromClipboard()
{
    try {
        TQxRichEditorBase::PasteFromClipboard();
        RestartBlink();
        return {};
    } catch (const std::exception &e) {
        const QString message = QString::fromUtf8(e.what());
        if (FErrorDisplay)
            FErrorDisplay(this, message);
        else
            qx::desktop::QtDesktopServices().warningOk(this, message);
        return {};
    }
}

} // namespace qx::richtext
