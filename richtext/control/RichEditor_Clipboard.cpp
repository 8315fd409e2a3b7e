// What the context menu's Cut, Copy and Paste reach; the formats themselves
// are the engine's (richtext/io/ClipboardTransfer).
#include "richtext/control/RichEditor.h"

#include "platform/desktop/DesktopServices.h"

#include "richtext/model/GraphicElement.h"

#include "platform/core/DocumentPictures.h"
#include "platform/objectstream/StreamError.h"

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
    const auto show = [this](const QString &AMessage) {
        if (FErrorDisplay)
            FErrorDisplay(this, AMessage);
        else
            qx::desktop::QtDesktopServices().warningOk(this, AMessage);
    };
    try {
        TQxRichEditorBase::PasteFromClipboard();
        RestartBlink();
    } catch (const objectstream::StreamError &e) {
        // The editor's own format, damaged on its way (cut short, or written
        // by a program that gets it wrong): a fresh copy usually mends it.
        show(e.message() + QStringLiteral("\nNothing was pasted: the copied document is damaged. "
                                          "Copy it again, then paste."));
        return {};
    } catch (const std::exception &e) {
        show(QString::fromUtf8(e.what()));
        return {};
    }
    // What was too large or too damaged to take in is named, not dropped
    // without a word.
    if (const int leftOut = PicturesLeftOut())
        show(qx::PicturesLeftOutMessage(leftOut));
    if (const int damaged = PicturesDamaged())
        show(qx::PicturesDamagedMessage(damaged));
    return {};
}

} // namespace qx::richtext
