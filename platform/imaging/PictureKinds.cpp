/*
 * Maps file names to picture kinds by their extension, then reads, encodes and saves pictures
 * accordingly. pictureKinds() is a fixed table saying which kinds can be read and which written.
 * loadPicture reads the whole file under a size limit and decodes it. encodePicture checks the
 * kind, then sends GIF to the giflib writer and every other writable kind to a Qt image writer.
 * savePicture encodes first and only then writes the file.
 */
#include "platform/imaging/PictureKinds.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/PictureDecode.h"
#include "platform/core/SafeFile.h"
#include "platform/imaging/GifWriter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

namespace qx::imaging {

namespace {

// The toolkit's codec name for a kind; what reads and writes it.
struct Codec {
    const char *kind;
    const char *format; // null: no codec
};

// Only kinds with a codec are listed; formatOf returns null for the rest.
const Codec Codecs[] = {
    {"JPEG", "jpeg"}, {"PNG", "png"},   {"BMP", "bmp"},   {"GIF", "gif"},  {"ICO", "ico"},
    {"ICNS", "icns"}, {"TIFF", "tiff"}, {"TGA", "tga"},
};

const char *formatOf(const PictureKind &AKind)
{
    for (const Codec &c : Codecs)
        if (AKind.name == QLatin1String(c.kind))
            return c.format;
    return nullptr;
}

QString shown(const QString &AFileName)
{
    return QDir::toNativeSeparators(AFileName);
}

} // namespace

const QList<PictureKind> &pictureKinds()
{
    // Extensions are stored upper case to match the upper-cased suffix that pictureKindOf
    // compares.
    static const QList<PictureKind> kinds = {
        {QStringLiteral("JPEG"), {QStringLiteral("JPG"), QStringLiteral("JPE"), QStringLiteral("JPEG")}, true, true},
        {QStringLiteral("PNG"), {QStringLiteral("PNG")}, true, true},
        {QStringLiteral("BMP"), {QStringLiteral("BMP")}, true, true},
        {QStringLiteral("GIF"), {QStringLiteral("GIF")}, true, true},
        {QStringLiteral("ICO"), {QStringLiteral("ICO")}, true, true},
        {QStringLiteral("ICNS"), {QStringLiteral("ICNS")}, true, false},
        {QStringLiteral("TIFF"), {QStringLiteral("TIF"), QStringLiteral("TIFF")}, true, true},
        {QStringLiteral("TGA"), {QStringLiteral("TGA")}, true, false},
        {QStringLiteral("JPEG 2000"), {QStringLiteral("JP2"), QStringLiteral("J2K")}, false, false},
        {QStringLiteral("PhotoShop (PSD)"), {QStringLiteral("PSD")}, false, false},
        {QStringLiteral("Windows Metafile (WMF)"), {QStringLiteral("WMF")}, false, false},
        {QStringLiteral("HD Photo (HDP, JXR, WDP)"),
         {QStringLiteral("HDP"), QStringLiteral("JXR"), QStringLiteral("WDP")},
         false,
         false},
    };
    return kinds;
}

const PictureKind *pictureKindOf(const QString &AFileName)
{
    // Only the last suffix counts, upper-cased, so "a.tar.PNG" and "b.png" both give PNG.
    const QString extension = QFileInfo(AFileName).suffix().toUpper();
    if (extension.isEmpty())
        return nullptr;
    for (const PictureKind &kind : pictureKinds())
        if (kind.extensions.contains(extension))
            return &kind;
    return nullptr;
}

QImage loadPicture(const QString &AFileName)
{
    const PictureKind *kind = pictureKindOf(AFileName);
    // An unknown extension is not refused here; the decoder then works from the bytes alone.
    if (kind && !kind->canRead)
        throw Error(QStringLiteral("Cannot open \"%1\": %2 pictures cannot be opened; this program has no codec for them.")
                        .arg(shown(AFileName), kind->name),
                    AFileName);
    const QByteArray bytes = ReadWholeFile(AFileName, limits::MaxPictureFileBytes);
    // TGA files carry no signature, so only their extension tells them apart.
    const char *hint = kind && kind->name == QLatin1String("TGA") ? "tga" : nullptr;
    try {
        // Decoding errors are thrown again with the file name attached, keeping the message and
        // offset.
        return DecodePicture(bytes, hint);
    } catch (const Error &e) {
        throw Error(e.message(), AFileName, e.offset());
    }
}

QByteArray encodePicture(const QImage &APicture, const QString &AFileName)
{
    const PictureKind *kind = pictureKindOf(AFileName);
    if (!kind)
        throw Error(QStringLiteral("Cannot save \"%1\": the name has no picture extension (such as .png or .jpg).")
                        .arg(shown(AFileName)),
                    AFileName);
    if (!kind->canWrite)
        throw Error(QStringLiteral("Cannot save \"%1\": %2 pictures cannot be saved; this program has no codec for them.")
                        .arg(shown(AFileName), kind->name),
                    AFileName);
    if (APicture.isNull())
        throw Error(QStringLiteral("Cannot save \"%1\": there is no picture.").arg(shown(AFileName)), AFileName);
    // GIF bypasses the toolkit writer, and its errors gain the file name in the message.
    if (kind->name == QLatin1String("GIF")) {
        try {
            return encodeGif(APicture);
        } catch (const Error &e) {
            throw Error(QStringLiteral("Cannot save \"%1\". %2").arg(shown(AFileName), e.message()), AFileName);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, formatOf(*kind));
    // Writer failures come back as a false result with an error string, not as an exception.
    if (!writer.write(APicture))
        throw Error(QStringLiteral("Cannot save \"%1\": the %2 codec failed (%3).")
                        .arg(shown(AFileName), kind->name, writer.errorString()),
                    AFileName);
    return bytes;
}

void savePicture(const QImage &APicture, const QString &AFileName)
{
    // Encoding runs fully before the write begins, so an encoding error leaves the file as it was.
    WriteFileAtomically(AFileName, encodePicture(APicture, AFileName));
}

} // namespace qx::imaging
