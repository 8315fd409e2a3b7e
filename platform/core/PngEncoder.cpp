/*
 * Encodes a QImage to PNG bytes in memory with libpng. EncodePng sets up a PngWrite whose libpng
 * structures write through onWriteData into a QByteArray. It then runs writeHeader, writeRows once
 * per strip of up to StripRows rows, and writeEnd, in that order. Each step sets its own setjmp,
 * so a libpng error longjmps back into that step, which returns false. EncodePng then throws an
 * Error carrying the first message onWriteError saved.
 */
#include "platform/core/PngEncoder.h"

#include "platform/core/Error.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <new>

namespace qx {

namespace {

// Passed to libpng as both the error pointer and the io pointer; its destructor frees the libpng
// structures on every exit, including after a longjmp or a thrown Error.
struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    QByteArray *out = nullptr;
    char reason[160] = {};

    ~PngWrite() { png_destroy_write_struct(&png, &info); }
};

// Rows converted a strip at a time keep the extra memory of a picture in
// another format to a few rows.
constexpr int StripRows = 64;

extern "C" {

void onWriteError(png_structp APng, png_const_charp AMessage)
{
    auto *write = static_cast<PngWrite *>(png_get_error_ptr(APng));
    // Only the first message is kept; strncpy copies at most one byte less than reason holds, so
    // its last byte keeps its initial zero and the text stays terminated.
    if (!write->reason[0])
        std::strncpy(write->reason, AMessage ? AMessage : "", sizeof write->reason - 1);
    png_longjmp(APng, 1);
}

void onWriteWarning(png_structp, png_const_charp) {}

void onWriteData(png_structp APng, png_bytep AData, size_t ASize)
{
    auto *write = static_cast<PngWrite *>(png_get_io_ptr(APng));
    bool appended = true;
    try {
        write->out->append(reinterpret_cast<const char *>(AData), qsizetype(ASize));
    } catch (const std::bad_alloc &) {
        appended = false;
    }
    // png_error is called after the catch block has ended, so its longjmp never leaves from inside
    // an exception handler.
    if (!appended)
        png_error(APng, "out of memory");
}

void onWriteFlush(png_structp) {}

} // extern "C"

// The steps below hold no object with a destructor across a libpng call: an
// error leaves their frames by longjmp.
bool writeHeader(PngWrite *AWrite, png_uint_32 AWidth, png_uint_32 AHeight, bool AAlpha, bool AWordPixels,
                 png_uint_32 AXRes, png_uint_32 AYRes)
{
    if (setjmp(png_jmpbuf(AWrite->png)))
        return false;
    png_set_write_fn(AWrite->png, AWrite, onWriteData, onWriteFlush);
    png_set_IHDR(AWrite->png, AWrite->info, AWidth, AHeight, 8, AAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // A zero resolution, whether unset or a negative value clamped by EncodePng, writes no pHYs
    // chunk.
    if (AXRes > 0 && AYRes > 0)
        png_set_pHYs(AWrite->png, AWrite->info, AXRes, AYRes, PNG_RESOLUTION_METER);
    png_set_compression_level(AWrite->png, 1); // zlib's fastest
    png_set_filter(AWrite->png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(AWrite->png, AWrite->info);
    if (AWordPixels) {
        // QImage's 32-bit formats are 0xAARRGGBB words: B, G, R, A in memory
        // on this byte order.
        png_set_bgr(AWrite->png);
        // In RGB32 the fourth byte of each word is filler; PNG_FILLER_AFTER has libpng drop it,
        // leaving the 3-byte RGB rows the header declares.
        if (!AAlpha)
            png_set_filler(AWrite->png, 0, PNG_FILLER_AFTER);
    }
    return true;
}

bool writeRows(PngWrite *AWrite, const uchar *const *ARows, int ACount)
{
    if (setjmp(png_jmpbuf(AWrite->png)))
        return false;
    for (int i = 0; i < ACount; ++i)
        png_write_row(AWrite->png, ARows[i]);
    return true;
}

bool writeEnd(PngWrite *AWrite)
{
    if (setjmp(png_jmpbuf(AWrite->png)))
        return false;
    png_write_end(AWrite->png, AWrite->info);
    return true;
}

[[noreturn]] void encodeError(const QString &AReason)
{
    throw Error(QStringLiteral("Cannot write the picture: %1").arg(AReason));
}

[[noreturn]] void failed(const PngWrite &AWrite)
{
    encodeError(QString::fromLatin1(AWrite.reason));
}

} // namespace

QByteArray EncodePng(const QImage &APicture)
{
    if (APicture.isNull())
        encodeError(QStringLiteral("it is empty."));
    const bool alpha = APicture.hasAlphaChannel();
    // The formats the decoders make go to libpng as they are; any other is
    // converted a strip at a time.
    const bool wordPixels = Q_BYTE_ORDER == Q_LITTLE_ENDIAN
                            && APicture.format() == (alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Byte-ordered formats whose memory layout already matches the RGB or RGBA rows declared in
    // the header.
    const QImage::Format stripFormat = alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888;

    QByteArray bytes;
    PngWrite write;
    write.out = &bytes;
    write.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &write, onWriteError, onWriteWarning);
    if (write.png)
        write.info = png_create_info_struct(write.png);
    if (!write.png || !write.info)
        encodeError(QStringLiteral("there is not enough memory for it."));
    // Negative dots-per-meter become 0, which writeHeader takes as no resolution.
    const auto resolution = [](int ADotsPerMeter) { return png_uint_32(std::max(ADotsPerMeter, 0)); };
    if (!writeHeader(&write, png_uint_32(APicture.width()), png_uint_32(APicture.height()), alpha, wordPixels,
                     resolution(APicture.dotsPerMeterX()), resolution(APicture.dotsPerMeterY())))
        failed(write);

    const uchar *rows[StripRows];
    for (int top = 0; top < APicture.height(); top += StripRows) {
        // A 150-row picture goes as strips of 64, 64 and 22 rows.
        const int count = std::min(StripRows, APicture.height() - top);
        // Declared inside the loop so the converted strip stays alive through writeRows, whose row
        // pointers point into it.
        QImage strip;
        if (wordPixels) {
            for (int i = 0; i < count; ++i)
                rows[i] = APicture.constScanLine(top + i);
        } else {
            strip = APicture.copy(0, top, APicture.width(), count).convertToFormat(stripFormat);
            if (strip.isNull())
                encodeError(QStringLiteral("there is not enough memory for it."));
            for (int i = 0; i < count; ++i)
                rows[i] = strip.constScanLine(i);
        }
        if (!writeRows(&write, rows, count))
            failed(write);
    }
    // png_write_end writes the closing chunk; without it the PNG is incomplete.
    if (!writeEnd(&write))
        failed(write);
    return bytes;
}

} // namespace qx
