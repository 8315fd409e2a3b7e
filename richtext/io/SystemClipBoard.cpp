// The system clipboard behind TQxClipBoard, the format hooks the formats
// library registers, and the bitmap form other programs read.
#include "richtext/engine/QxClipBoard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QtEndian>
#include <utility>

namespace qx::richtext {

namespace {

TClipBoardFormatHooks &hooks()
{
    static TClipBoardFormatHooks instance;
    return instance;
}

// Named formats of our own use Qt's form for registered Windows clipboard
// formats, which is an ordinary private MIME type elsewhere.
QString mimeOf(TQxClipBoardFormat AFormat)
{
    switch (AFormat) {
    case cfText:
        return QStringLiteral("text/plain");
    case cfRTF:
        return QStringLiteral("text/rtf");
    case cfHTML:
        return QStringLiteral("text/html");
    case cfBitmap:
        return QStringLiteral("image/png");
    case cfBitmapWin:
        return QStringLiteral("application/x-qt-windows-mime;value=\"DeviceIndependentBitmap\"");
    case cfStream:
        return QStringLiteral("application/x-qt-windows-mime;value=\"TQxClipBoard.StreamFormat\"");
    case cfRichTextStream:
        return QStringLiteral("application/x-qt-windows-mime;value=\"RichEditorText\"");
    }
    return {};
}

class TQxSystemClipBoard final : public TQxClipBoard {
public:
    void Clear() override
    {
        if (QClipboard *clipboard = system())
            clipboard->clear();
    }

    bool HasFormat(TQxClipBoardFormat AFormat) const override
    {
        const QMimeData *data = mimeData();
        if (!data)
            return false;
        if (AFormat == cfText)
            return data->hasText();
        // Another program's picture comes in the platform's bitmap form.
        if (AFormat == cfBitmapWin && data->hasImage())
            return true;
        return data->hasFormat(mimeOf(AFormat));
    }

    QByteArray GetData(TQxClipBoardFormat AFormat) const override
    {
        const QMimeData *data = mimeData();
        if (!data)
            return {};
        if (AFormat == cfText)
            return data->text().toUtf8();
        return data->data(mimeOf(AFormat));
    }

    void SetData(TQxClipBoardFormat AFormat, const QByteArray &AData) override
    {
        QClipboard *clipboard = system();
        if (!clipboard)
            return;
        // QClipboard takes one QMimeData whole, so the formats written so far
        // are carried over into the new one.
        auto next = std::make_unique<QMimeData>();
        if (const QMimeData *current = clipboard->mimeData()) {
            for (const QString &format : current->formats())
                next->setData(format, current->data(format));
            // A picture is held as an image, not as bytes.
            if (current->hasImage())
                next->setImageData(current->imageData());
        }
        if (AFormat == cfText) {
            next->setText(QString::fromUtf8(AData));
        } else {
            next->setData(mimeOf(AFormat), AData);
            // Other programs take pictures in the platform's own bitmap form.
            if (AFormat == cfBitmap)
                next->setImageData(QImage::fromData(AData, "PNG"));
        }
        clipboard->setMimeData(next.release());
    }

    QImage PlatformBitmap() const override
    {
        const QMimeData *data = mimeData();
        if (!data || !data->hasImage())
            return {};
        return qvariant_cast<QImage>(data->imageData());
    }

private:
    static QClipboard *system()
    {
        return qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                   ? QGuiApplication::clipboard()
                   : nullptr;
    }
    static const QMimeData *mimeData()
    {
        QClipboard *clipboard = system();
        return clipboard ? clipboard->mimeData() : nullptr;
    }
};

} // namespace

std::unique_ptr<TQxClipBoard> CreateSystemClipBoard()
{
    return std::make_unique<TQxSystemClipBoard>();
}

void RegisterClipBoardFormatHooks(TClipBoardFormatHooks AHooks)
{
    hooks() = std::move(AHooks);
}

const TClipBoardFormatHooks &ClipBoardFormatHooks()
{
    return hooks();
}

QByteArray BitmapToDIB(const QImage &ABitmap)
{
    // Qt's BMP writer makes 24-bit files only; the 32-bit form is written here.
    const QImage image = ABitmap.convertToFormat(QImage::Format_ARGB32);
    const int width = image.width();
    const int height = image.height();
    QByteArray dib(40 + qsizetype(width) * height * 4, '\0');
    auto *out = reinterpret_cast<uchar *>(dib.data());
    qToLittleEndian<quint32>(40, out);
    qToLittleEndian<qint32>(width, out + 4);
    qToLittleEndian<qint32>(height, out + 8); // positive: bottom-up rows
    qToLittleEndian<quint16>(1, out + 12);    // planes
    qToLittleEndian<quint16>(32, out + 14);   // bits a pixel
    // Compression BI_RGB (0), size of the pixels, resolution and colour
    // counts 0, as the zero fill left them, except the size.
    qToLittleEndian<quint32>(quint32(width) * quint32(height) * 4, out + 20);
    uchar *pixel = out + 40;
    for (int y = height - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb rgb = line[x];
            *pixel++ = uchar(qBlue(rgb));
            *pixel++ = uchar(qGreen(rgb));
            *pixel++ = uchar(qRed(rgb));
            *pixel++ = uchar(qAlpha(rgb));
        }
    }
    return dib;
}

} // namespace qx::richtext
