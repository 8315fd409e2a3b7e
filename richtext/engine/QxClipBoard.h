#pragma once
// The clipboard as the editor sees it: a few fixed formats, each a block of
// bytes. The engine reaches the system clipboard only through TQxClipBoard,
// so tests inject their own, and the formats the RTF and HTML engines make
// arrive through hooks that richtext_formats registers (richtext never
// includes it).
#include <QByteArray>
#include <QImage>
#include <QString>
#include <functional>
#include <memory>

namespace qx::richtext {

class TQxRichEditorBase;

enum TQxClipBoardFormat {
    cfText,           // UTF-8 text
    cfRTF,            // RTF bytes as the RTF engine writes them
    cfHTML,           // HTML clipboard text: UTF-8, or as its byte-order mark says
    cfBitmap,         // a PNG image
    cfBitmapWin,      // a device-independent bitmap: 40-byte header, 32 bits a pixel
    cfStream,         // raw bytes (not used by the editor)
    cfRichTextStream, // the editor's native stream
};

class TQxClipBoard {
public:
    virtual ~TQxClipBoard() = default;
    virtual void Clear() = 0;
    // A clipboard that cannot be read answers false.
    virtual bool HasFormat(TQxClipBoardFormat AFormat) const = 0;
    // Empty when the format is absent.
    virtual QByteArray GetData(TQxClipBoardFormat AFormat) const = 0;
    // Adds a format to what the clipboard holds.
    virtual void SetData(TQxClipBoardFormat AFormat, const QByteArray &AData) = 0;
    // A bitmap in the platform's own form (another program's copied picture);
    // null when there is none.
    virtual QImage PlatformBitmap() const = 0;
};

// The system clipboard of the running QGuiApplication.
std::unique_ptr<TQxClipBoard> CreateSystemClipBoard();

// What the RTF and HTML engines contribute; an empty function means that
// format is not available, and copy and paste pass over it.
struct TClipBoardFormatHooks {
    // The RTF (HTML) of the editor's selection.
    std::function<QByteArray(TQxRichEditorBase &)> BuildSelectionRTF;
    std::function<QString(TQxRichEditorBase &)> BuildSelectionHTML;
    // Reads RTF (HTML) for the caret and hands back what inserts it there.
    // A text the reader refuses raises here, before anything changes, so
    // that a paste deletes its selection only once the read went through.
    using TInsert = std::function<void()>;
    std::function<TInsert(TQxRichEditorBase &, const QByteArray &)> ReadRTF;
    std::function<TInsert(TQxRichEditorBase &, const QString &)> ReadHTML;
};

// Replaces the hooks every editor uses.
void RegisterClipBoardFormatHooks(TClipBoardFormatHooks AHooks);
const TClipBoardFormatHooks &ClipBoardFormatHooks();

// ABitmap as a 32-bit device-independent bitmap, bottom-up.
QByteArray BitmapToDIB(const QImage &ABitmap);

} // namespace qx::richtext
