#include "richtext/io/ClipboardTransfer.h"

#include "richtext/edit/EditHistory.h"
#include "richtext/engine/EditorParts.h"

#include <QBuffer>
#include <QScopeGuard>
#include <utility>

namespace qx::richtext {

namespace {

// Text formats end with a zero on some platforms; it is no part of the text.
QByteArray withoutTerminator(QByteArray AData)
{
    if (const qsizetype zero = AData.indexOf('\0'); zero >= 0)
        AData.truncate(zero);
    return AData;
}

} // namespace

TQxClipBoard &TClipboardTransfer::ClipBoard() const
{
    if (!FClipBoard)
        FClipBoard = CreateSystemClipBoard();
    return *FClipBoard;
}

void TClipboardTransfer::CopySelectionToClipboard(const QString &AText)
{
    if (FEditor.IsEmpty())
        return;
    TQxClipBoard &clipboard = ClipBoard();
    clipboard.Clear();

    // Writing the selection splits the runs at its ends. A snapshot taken
    // aside from the user's undo list joins them again afterwards, so that a
    // copy neither changes the document nor drops the states Redo would
    // bring back.
    auto history = History().Take();
    const bool modified = History().Modified();
    auto restore = qScopeGuard([&] {
        FEditor.RestoreUndo();
        History().Give(std::move(history));
        History().SetModified(modified);
    });
    FEditor.PushUndo();

    QByteArray stream;
    {
        QBuffer buffer(&stream);
        buffer.open(QIODevice::WriteOnly);
        FEditor.SaveSelectionToStream(buffer);
    }
    clipboard.SetData(cfRichTextStream, stream);
    if (const auto &buildRTF = ClipBoardFormatHooks().BuildSelectionRTF)
        clipboard.SetData(cfRTF, buildRTF(FEditor));
    clipboard.SetData(cfText, AText.toUtf8());
}

void TClipboardTransfer::CopyBitmapToClipboard(const TPicture &ABitmap)
{
    TQxClipBoard &clipboard = ClipBoard();
    clipboard.Clear();
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ABitmap.save(&buffer, "PNG");
    }
    clipboard.SetData(cfBitmap, png);
    clipboard.SetData(cfBitmapWin, BitmapToDIB(ABitmap));
}

void TClipboardTransfer::PasteFromClipboard()
{
    TQxClipBoard &clipboard = ClipBoard();
    const TClipBoardFormatHooks &formats = ClipBoardFormatHooks();

    if (clipboard.HasFormat(cfRichTextStream)) {
        // The reader checks the whole stream before the selection goes, so a
        // damaged one raises and costs the user nothing.
        QByteArray stream = clipboard.GetData(cfRichTextStream);
        QBuffer buffer(&stream);
        buffer.open(QIODevice::ReadOnly);
        FEditor.InsertSelectionFromStream(buffer);
        return;
    }
    if (formats.InsertAsRTF && clipboard.HasFormat(cfRTF)) {
        const QByteArray rtf = withoutTerminator(clipboard.GetData(cfRTF));
        if (!rtf.isEmpty()) {
            if (FEditor.HasSelection())
                FEditor.DeleteSelection();
            formats.InsertAsRTF(FEditor, rtf);
        }
        return;
    }
    if (formats.InsertAsHTML && clipboard.HasFormat(cfHTML)) {
        const QString html = QString::fromUtf8(withoutTerminator(clipboard.GetData(cfHTML)));
        // HTML clipboard text carries a description before the document.
        const qsizetype start = html.indexOf(QLatin1String("<HTML"), 0, Qt::CaseInsensitive);
        // The selection goes only when something replaces it.
        if (start >= 0) {
            if (FEditor.HasSelection())
                FEditor.DeleteSelection();
            formats.InsertAsHTML(FEditor, html.mid(start));
        }
        return;
    }
    if (clipboard.HasFormat(cfText)) {
        FEditor.InsertMultiLineText(QString::fromUtf8(withoutTerminator(clipboard.GetData(cfText))));
        return;
    }
    if (clipboard.HasFormat(cfBitmap)) {
        // Decoded under the pixel budget of every picture from outside.
        QByteArray png = clipboard.GetData(cfBitmap);
        QBuffer buffer(&png);
        buffer.open(QIODevice::ReadOnly);
        FEditor.InsertImage(buffer);
        return;
    }
    const QImage bitmap = clipboard.PlatformBitmap();
    if (!bitmap.isNull()) {
        FEditor.PushUndo();
        // Inserting fits the picture to the control.
        FEditor.InsertImage(bitmap, 0, 0);
    }
}

bool TClipboardTransfer::ClipboardHasContent() const
{
    // HTML alone does not count.
    const TQxClipBoard &clipboard = ClipBoard();
    for (TQxClipBoardFormat format :
         {cfText, cfRTF, cfBitmap, cfBitmapWin, cfRichTextStream, cfStream})
        if (clipboard.HasFormat(format))
            return true;
    return false;
}

} // namespace qx::richtext
