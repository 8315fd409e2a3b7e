#pragma once
// Copy, cut and paste: the editor's side of the clipboard. A copy puts the
// selection there in the editor's own format, as RTF (through the hook the
// formats library registers) and as text; a picture goes as PNG and as a
// device-independent bitmap. A paste takes the richest format present. It
// owns the clipboard it talks to: the system's unless another was set.
#include "richtext/engine/EditorPart.h"
#include "richtext/engine/QxClipBoard.h"
#include "richtext/model/GraphicElement.h"

#include <QString>
#include <functional>
#include <memory>

namespace qx::richtext {

class TClipboardTransfer : public TEditorPart {
public:
    using TEditorPart::TEditorPart;

    TQxClipBoard &ClipBoard() const;
    void SetClipBoard(std::unique_ptr<TQxClipBoard> AClipBoard) { FClipBoard = std::move(AClipBoard); }

    void CopySelectionToClipboard(const QString &AText);
    void CopyBitmapToClipboard(const TPicture &ABitmap);
    void PasteFromClipboard();
    bool ClipboardHasContent() const;

private:
    // Runs AInsert as the one edit of a paste.
    void Paste(const std::function<void()> &AInsert);

    mutable std::unique_ptr<TQxClipBoard> FClipBoard;
};

} // namespace qx::richtext
