#include "richtext/io/ClipboardTransfer.h"

#include "richtext/edit/EditHistory.h"
#include "richtext/edit/EditTransaction.h"
#include "richtext/engine/EditorParts.h"

#include "platform/core/DocumentPictures.h"
#include "platform/core/PictureDecode.h"
#include "platform/core/PngEncoder.h"
#include "platform/core/Progress.h"

#include "platform/text/ByteOrderMark.h"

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

// Some programs write HTML as UTF-16 with its byte-order mark; the mark is
// no part of the text, nor is a terminating zero.
QString htmlClipboardText(const QByteArray &AData)
{
    const text::BomInfo bom = text::detectBom(AData);
    QString html = bom.length > 0 ? text::decodeText(QByteArrayView(AData).sliced(bom.length), bom.encoding)
                                  : QString::fromUtf8(AData);
    if (const qsizetype zero = html.indexOf(QChar(0)); zero >= 0)
        html.truncate(zero);
    return html;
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
        // Only what the writers split or joined goes back.
        History().Restore(true);
        History().Give(std::move(history));
        History().SetModified(modified);
    });
    FEditor.PushUndo();

    // Each format of a large selection takes a while: how many are written
    // is reported as they are.
    QByteArray stream;
    {
        QBuffer buffer(&stream);
        buffer.open(QIODevice::WriteOnly);
        FEditor.SaveSelectionToStream(buffer);
    }
    clipboard.SetData(cfRichTextStream, stream);
    qx::ReportProgress(1, 4);
    if (const auto &buildRTF = ClipBoardFormatHooks().BuildSelectionRTF)
        clipboard.SetData(cfRTF, buildRTF(FEditor));
    qx::ReportProgress(2, 4);
    if (const auto &buildHTML = ClipBoardFormatHooks().BuildSelectionHTML)
        clipboard.SetData(cfHTML, buildHTML(FEditor).toUtf8());
    qx::ReportProgress(3, 4);
    clipboard.SetData(cfText, AText.toUtf8());
}

void TClipboardTransfer::CopyBitmapToClipboard(const TPicture &ABitmap)
{
    TQxClipBoard &clipboard = ClipBoard();
    clipboard.Clear();
    QByteArray png;
    if (!ABitmap.isNull()) {
        try {
            png = qx::EncodePng(ABitmap);
        } catch (const qx::Error &) {
            // The bitmap formats below still carry it.
        }
    }
    // Pasted here again, the bytes show the bitmap they were copied from.
    if (!png.isEmpty())
        FEditor.NotePictureSources({{ABitmap.cacheKey(), qx::pictureDigest(png)}});
    clipboard.SetData(cfBitmap, png);
    clipboard.SetData(cfBitmapWin, BitmapToDIB(ABitmap));
}

void TClipboardTransfer::PasteFromClipboard()
{
    TQxClipBoard &clipboard = ClipBoard();
    const TClipBoardFormatHooks &formats = ClipBoardFormatHooks();
    // The readers of the richer formats count the pictures they leave out.
    FEditor.SetPicturesLeftOut(0);

    // What goes in is read before the edit opens, where the editor can read
    // it, so that damaged data raises and changes nothing.
    if (clipboard.HasFormat(cfRichTextStream)) {
        QByteArray stream = clipboard.GetData(cfRichTextStream);
        QBuffer buffer(&stream);
        buffer.open(QIODevice::ReadOnly);
        TNativeStream::TReadSelection selection = FParts.Stream.ReadSelectionStream(buffer);
        Paste([&] { FParts.Stream.InsertSelection(selection); });
        return;
    }
    if (formats.ReadRTF && clipboard.HasFormat(cfRTF)) {
        const QByteArray rtf = withoutTerminator(clipboard.GetData(cfRTF));
        if (rtf.isEmpty())
            return;
        // A text the reader refuses leaves the selection where it is.
        const TClipBoardFormatHooks::TInsert insert = formats.ReadRTF(FEditor, rtf);
        Paste([&] {
            if (FEditor.HasSelection())
                FEditor.DeleteSelection();
            insert();
        });
        return;
    }
    if (formats.ReadHTML && clipboard.HasFormat(cfHTML)) {
        const QString html = htmlClipboardText(clipboard.GetData(cfHTML));
        // A whole document may carry a description before it; everything
        // from "<HTML" on is the document. Without that tag the text is a
        // fragment, as browsers put on the clipboard here, and goes in whole.
        const qsizetype start = html.indexOf(QLatin1String("<HTML"), 0, Qt::CaseInsensitive);
        // The selection goes only when something replaces it.
        if (html.isEmpty())
            return;
        const TClipBoardFormatHooks::TInsert insert = formats.ReadHTML(FEditor, start >= 0 ? html.mid(start) : html);
        Paste([&] {
            if (FEditor.HasSelection())
                FEditor.DeleteSelection();
            insert();
        });
        return;
    }
    if (clipboard.HasFormat(cfText)) {
        // Empty text would only split the run at the caret.
        const QString text = QString::fromUtf8(withoutTerminator(clipboard.GetData(cfText)));
        if (!text.isEmpty())
            Paste([&] { FEditor.InsertMultiLineText(text); });
        return;
    }
    // A picture keeps to what the document's pictures leave of their budget:
    // one beyond it raises qx::PictureTooLarge, naming the bounds, and
    // changes nothing.
    qx::DocumentPictures pictures(FEditor.PicturesHeld());
    QImage picture;
    if (clipboard.HasFormat(cfBitmap)) {
        // The same bytes pasted again show the bitmap the document holds.
        picture = pictures.fromData(clipboard.GetData(cfBitmap));
        FEditor.NotePictureSources(pictures.sources());
    } else {
        picture = clipboard.PlatformBitmap();
        pictures.take(picture);
    }
    if (!picture.isNull())
        // Inserting fits the picture to the control.
        Paste([&] { FEditor.InsertImage(picture, 0, 0); });
}

void TClipboardTransfer::Paste(const std::function<void()> &AInsert)
{
    // A paste is one edit, whatever it is made of (the selection deleted,
    // the elements a reader makes): one undo step, the modification gate
    // asked once, the document marked modified and the change reported.
    TEditTransaction edit(FEditor, {.AskGate = true,
                                    .Undo = TEditTransaction::TUndo::Group,
                                    .UpdateBracket = true,
                                    .ChangeOnClose = true});
    if (!edit.Accepted())
        return;
    AInsert();
    History().SetModified(true);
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
