/*
 * Tests DecodePicture on PNG bytes written by Qt, by libpng, and by hand as separate chunks with
 * their own CRCs and zlib streams, plus one large JPEG. The decoded pixels are compared with Qt's
 * own reader or with the source image. Bad input must throw qx::Error, and the message must name
 * the cause. Only a size that is refused may throw PictureTooLarge. On a QBuffer the device
 * position shows that reading stops after the last row instead of inflating the data that follows.
 */
#include "platform/core/Error.h"
#include "platform/core/PictureDecode.h"
#include "support/DeclaredPng.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtEndian>

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>

namespace {

// Encodes with Qt's PNG writer into a QBuffer that writes straight into the returned array.
QByteArray png(const QImage &AImage)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, "PNG");
    return bytes;
}

// Returns the qx::Error message, or an empty string if decoding succeeds, so callers only need
// contains().
QString decodeError(const QByteArray &ABytes, const char *AFormat = nullptr)
{
    try {
        qx::DecodePicture(ABytes, AFormat);
    } catch (const qx::Error &e) {
        return e.message();
    }
    return {};
}

// --- PNG files built by hand ---------------------------------------------

QByteArray chunk(const char *AType, const QByteArray &AData)
{
    // A chunk is a 4-byte big-endian data length, the 4-byte type, the data, then a CRC-32. For
    // example, IEND with no data is 12 bytes.
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(AData.size()), out.data());
    out += QByteArray(AType, 4) + AData;
    // The CRC covers the type and then the data, but not the length, as PNG requires.
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(AType), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef *>(AData.constData()), uInt(AData.size()));
    QByteArray tail(4, '\0');
    qToBigEndian<quint32>(quint32(crc), tail.data());
    return out + tail;
}

// The IHDR data is 13 bytes. Compression, filter and interlace stay 0, so the image is not
// interlaced. The default colour type 2 is 8-bit RGB, which gives 3 bytes per pixel.
QByteArray ihdr(quint32 AWidth, quint32 AHeight, char AColorType = 2)
{
    QByteArray data(13, '\0');
    qToBigEndian<quint32>(AWidth, data.data());
    qToBigEndian<quint32>(AHeight, data.data() + 4);
    data[8] = 8; // bit depth
    data[9] = AColorType;
    return chunk("IHDR", data);
}

QByteArray pngFile(const QByteArray &AHeader, const QByteArray &AIdat)
{
    // The 8-byte signature, then the header, one IDAT and an empty IEND.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + AHeader + chunk("IDAT", AIdat) + chunk("IEND", {});
}

// A zlib stream of ARows followed by AZeroMiB MiB of zeros, made without
// compressing the zeros more than once: after a full flush the compressor
// starts afresh, so each further MiB compresses to the same bytes.
QByteArray zlibWithZeros(const QByteArray &ARows, int AZeroMiB)
{
    z_stream z{};
    // Window bits of -15 give raw deflate without a zlib wrapper, so the header and the Adler-32
    // trailer are written by hand below.
    deflateInit2(&z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    auto deflatePart = [&z](const QByteArray &AIn, int AFlush) {
        // deflateBound plus some slack lets one deflate call drain everything. The buffer is then
        // cut to what was written.
        QByteArray out(int(deflateBound(&z, uLong(AIn.size()))) + 64, '\0');
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(AIn.constData()));
        z.avail_in = uInt(AIn.size());
        z.next_out = reinterpret_cast<Bytef *>(out.data());
        z.avail_out = uInt(out.size());
        deflate(&z, AFlush);
        out.truncate(out.size() - int(z.avail_out));
        return out;
    };
    const QByteArray mib(1 << 20, '\0');
    QByteArray stream("\x78\xda", 2);
    stream += deflatePart(ARows, Z_FULL_FLUSH);
    // Adler-32 starts at 1. Each MiB of zeros is folded in with adler32_combine, so the checksum
    // covers the whole inflated data without hashing it again.
    uLong adler = adler32(1, reinterpret_cast<const Bytef *>(ARows.constData()), uInt(ARows.size()));
    if (AZeroMiB > 0) {
        // The zeros are compressed only once. Because the previous full flush reset the
        // compressor, these bytes can be appended AZeroMiB times. With 1024 that makes 1 GiB
        // inflated from 1024 copies of one block.
        const QByteArray zeros = deflatePart(mib, Z_FULL_FLUSH);
        const uLong zerosAdler = adler32(1, reinterpret_cast<const Bytef *>(mib.constData()), uInt(mib.size()));
        for (int i = 0; i < AZeroMiB; ++i) {
            stream += zeros;
            adler = adler32_combine(adler, zerosAdler, mib.size());
        }
    }
    // The empty Z_FINISH call writes the final block. The big-endian trailer follows.
    stream += deflatePart({}, Z_FINISH);
    deflateEnd(&z);
    QByteArray tail(4, '\0');
    qToBigEndian<quint32>(quint32(adler), tail.data());
    return stream + tail;
}

// APicture written by libpng as 8-bit RGBA, interlaced or not (Qt's own
// writer never interlaces).
QByteArray libpngFile(const QImage &APicture, bool AInterlaced)
{
    // RGBA8888 scan lines are R, G, B, A bytes, so they can be passed to libpng directly as 8-bit
    // RGBA rows.
    const QImage rgba = APicture.convertToFormat(QImage::Format_RGBA8888);
    QByteArray out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any error, and the helper then returns an empty array.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // The write callback appends to the array given as the io pointer. No flush function is needed
    // for memory.
    png_set_write_fn(
        png, &out,
        [](png_structp APng, png_bytep AData, size_t ASize) {
            static_cast<QByteArray *>(png_get_io_ptr(APng))->append(reinterpret_cast<const char *>(AData), qsizetype(ASize));
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(rgba.width()), png_uint_32(rgba.height()), 8, PNG_COLOR_TYPE_RGBA,
                 AInterlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The row pointers point into rgba, which must outlive png_write_image. The const_cast only
    // fits libpng's non-const signature.
    std::vector<png_bytep> rows;
    for (int y = 0; y < rgba.height(); ++y)
        rows.push_back(const_cast<png_bytep>(rgba.constScanLine(y)));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

QImage noise(int AWidth, int AHeight, bool AAlpha)
{
    QImage image(AWidth, AHeight, QImage::Format_ARGB32);
    // The seed comes from the size, so a given size always gets the same pixels. Without AAlpha,
    // OR-ing 0xff000000 makes every pixel opaque.
    QRandomGenerator random(quint32(AWidth * 131 + AHeight));
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x)
            image.setPixel(x, y, random.generate() | (AAlpha ? 0u : 0xff000000u));
    return image;
}

QImage argb(const QImage &AImage)
{
    // Both sides are converted to ARGB32 so that comparisons ignore the storage format.
    return AImage.convertToFormat(QImage::Format_ARGB32);
}

// --- tests ---------------------------------------------------------------

TEST(PictureDecode, DecodesAndRefusesWhatIsNoPictureOrTooLarge)
{
    QImage red(3, 2, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QByteArray good = png(red);
    EXPECT_EQ(qx::DecodePicture(good).convertToFormat(QImage::Format_ARGB32), red);
    EXPECT_EQ(qx::DecodePicture(good, "PNG").size(), QSize(3, 2));

    // The same PNG declaring 60000 x 60000 in its header (CRC left wrong:
    // the size is read before anything is checked or allocated).
    QByteArray huge = good;
    // Bytes 16 to 23 are the IHDR width and height: 8 for the signature, 4 for the length and 4
    // for the type come before them.
    qToBigEndian<quint32>(60000, huge.data() + 16);
    qToBigEndian<quint32>(60000, huge.data() + 20);

    // Only a size refused is too large: the reader may say so.
    const QByteArray declared = qx::test::DeclarePngSize(good, 1, 60000, 60000);
    // Every bad input must throw with the "Cannot read the picture" prefix. Only declared may be
    // PictureTooLarge; the others, huge included, must be plain errors.
    for (const QByteArray &bad : {QByteArray("not a picture"), good.left(30), huge, declared}) {
        try {
            qx::DecodePicture(bad);
            ADD_FAILURE() << "decoded " << bad.size() << " bytes";
        } catch (const qx::Error &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot read the picture")));
            EXPECT_EQ(dynamic_cast<const qx::PictureTooLarge *>(&e) != nullptr, bad == declared);
        }
    }
    // With a cap of 5, the 3 x 2 = 6 pixel PNG is refused. The 4 x 2 = 8 pixel BMP over 7 is
    // refused too, which shows the cap also holds for a non-PNG format.
    EXPECT_THROW(qx::DecodePicture(good, "PNG", 5), qx::PictureTooLarge);
    QImage wide(4, 2, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    QByteArray bmp;
    QBuffer bmpBuffer(&bmp);
    bmpBuffer.open(QIODevice::WriteOnly);
    wide.save(&bmpBuffer, "BMP");
    EXPECT_THROW(qx::DecodePicture(bmp, nullptr, 7), qx::PictureTooLarge);
}

// Every kind of PNG Qt writes reads back to the same pixels as Qt's own
// reader gives, and so do libpng's interlaced and plain files of every small
// size (the interlace passes differ with the size).
TEST(PictureDecode, PngPixelsMatchTheirSource)
{
    QImage indexed(5, 3, QImage::Format_Indexed8);
    // The palette has one opaque, one half-transparent and one fully transparent entry, so the
    // transparency of indexed colours is exercised.
    indexed.setColorTable({qRgba(255, 0, 0, 255), qRgba(0, 0, 255, 128), qRgba(0, 0, 0, 0)});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            indexed.setPixel(x, y, uint((x + y) % 3));
    const QImage base = noise(7, 5, true);
    const QImage sources[] = {
        indexed,
        noise(9, 4, false).convertToFormat(QImage::Format_Mono),
        noise(6, 6, false).convertToFormat(QImage::Format_Grayscale8),
        noise(6, 6, false).convertToFormat(QImage::Format_Grayscale16),
        noise(7, 5, false).convertToFormat(QImage::Format_RGB32),
        base,
        base.convertToFormat(QImage::Format_RGBA64),
    };
    for (const QImage &source : sources) {
        const QByteArray bytes = png(source);
        const QImage decoded = qx::DecodePicture(bytes);
        // The reference is Qt's reader of the same bytes, not the source. Separately, the presence
        // of an alpha channel must match the source.
        EXPECT_EQ(argb(decoded), argb(QImage::fromData(bytes, "PNG"))) << "format " << source.format();
        EXPECT_EQ(decoded.hasAlphaChannel(), source.hasAlphaChannel()) << "format " << source.format();
    }

    // Sizes 1 to 10 in each direction include images smaller than Adam7's 8 x 8 block, where some
    // passes are empty. These go through the QIODevice overload.
    for (bool interlaced : {false, true})
        for (int h = 1; h <= 10; ++h)
            for (int w = 1; w <= 10; ++w) {
                const QImage source = noise(w, h, true);
                const QByteArray bytes = libpngFile(source, interlaced);
                QBuffer device;
                device.setData(bytes);
                device.open(QIODevice::ReadOnly);
                EXPECT_EQ(argb(qx::DecodePicture(device)), source)
                    << w << " x " << h << (interlaced ? " interlaced" : "");
            }
}

// Hostile and damaged PNG data: the clear error, or the picture its rows
// hold when what follows them is only excess.
TEST(PictureDecode, HostilePngData)
{
    const QByteArray onePixel("\0\x10\x20\x30", 4); // filter byte, then R, G, B
    // Each row is 1 filter byte plus 8 RGB pixels, which is 25 bytes, so four rows are 100 bytes
    // and eight rows are 200.
    const QByteArray fourRows = QByteArray(4 * (1 + 8 * 3), '\x00');
    const QByteArray eightRows = QByteArray(8 * (1 + 8 * 3), '\x00');
    const QByteArray good = pngFile(ihdr(8, 8), zlibWithZeros(eightRows, 0));
    QByteArray badIdatCrc = good;
    // Offset +10 from the type name is inside the IDAT data, so only its CRC check fails.
    badIdatCrc[badIdatCrc.indexOf("IDAT") + 10] ^= 0x01;
    QByteArray badStream = good;
    badStream[badStream.indexOf("IDAT") + 4] = '\x07'; // a reserved deflate block type

    // Exactly one of size and error is set. A non-null error means the case must fail.
    struct Case {
        const char *name;
        QByteArray bytes;
        const char *format;
        QSize size;         // expected picture, or
        const char *error;  // a part of the expected message
    } cases[] = {
        {"inflates to 1 GiB beyond its one pixel", pngFile(ihdr(1, 1), zlibWithZeros(onePixel, 1024)), nullptr,
         QSize(1, 1), nullptr},
        {"declares 60000 x 60000", pngFile(ihdr(60000, 60000), zlibWithZeros(onePixel, 0)), nullptr, {},
         "60000 x 60000 pixels"},
        {"ends after its header", QByteArray("\x89PNG\r\n\x1a\n", 8) + ihdr(8, 8), nullptr, {}, "ends before"},
        {"holds 4 of its 8 rows", pngFile(ihdr(8, 8), zlibWithZeros(fourRows, 0)), nullptr, {}, "ends before"},
        {"ends inside its data", good.left(good.indexOf("IEND") - 20), nullptr, {}, "ends before"},
        {"has a damaged checksum", badIdatCrc, nullptr, {}, "damaged"},
        {"has a damaged deflate stream", badStream, nullptr, {}, "damaged"},
        {"is no PNG but says so", QByteArray("GIF89a......."), "png", {}, "damaged"},
        {"lacks its end chunk", good.left(good.indexOf("IEND") - 4), nullptr, QSize(8, 8), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error) {
            // Failing cases use the byte-array overload. Cases that succeed read from a QBuffer so
            // the position can be checked afterwards.
            EXPECT_TRUE(decodeError(c.bytes, c.format).contains(QLatin1String(c.error)))
                << qPrintable(decodeError(c.bytes, c.format));
            continue;
        }
        QBuffer device;
        device.setData(c.bytes);
        device.open(QIODevice::ReadOnly);
        const QImage image = qx::DecodePicture(device, c.format);
        EXPECT_EQ(image.size(), c.size);
        // Reading stops with the last row: the excess is never inflated.
        EXPECT_LT(device.pos(), std::max<qint64>(64 * 1024, c.bytes.size() / 4) + 1);
    }
    // The one real pixel must survive the gigabyte of zeros that follows it.
    EXPECT_EQ(qx::DecodePicture(cases[0].bytes).pixel(0, 0), qRgb(0x10, 0x20, 0x30));
}

} // namespace

namespace {

// The toolkit's own allocation limit (128 MB in Qt 6.4) refused JPEG, TIFF
// and GIF pictures above 32 megapixels, which the pixel budget allows.
TEST(PictureDecode, PicturesWithinTheBudgetPassTheToolkitsAllocationLimit)
{
    QByteArray jpeg;
    {
        // 8000 x 6000 = 48 million pixels, which is 192 MB at 4 bytes each. The block frees the
        // source before decoding.
        QImage source(8000, 6000, QImage::Format_RGB32);
        source.fill(0xFF2080C0u);
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(source.save(&buffer, "JPEG"));
    }
    const QImage decoded = qx::DecodePicture(jpeg);
    EXPECT_EQ(decoded.size(), QSize(8000, 6000));
    // The mask drops the low four bits of each channel, so JPEG's lossy rounding cannot fail the
    // comparison.
    EXPECT_EQ(decoded.pixel(4000, 3000) & 0xFFF0F0F0u, 0xFF2080C0u & 0xFFF0F0F0u);
}

} // namespace
