#include "platform/core/PngDecoder.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/PictureDecode.h"
#include "platform/core/Progress.h"

#include <QIODevice>

#include <png.h>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <climits>
#include <csetjmp>
#include <cstring>

namespace qx {

namespace {

// Why a read stopped. libpng reports through a longjmp, so the callbacks
// record the reason here and the message is built once the jump has landed.
enum class Failure { None, Damaged, TooLarge, OutOfMemory };

struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    QImage image;
    Failure failure = Failure::None;
    char reason[160] = {};
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool interlaced = false;
    qint64 maxPixels = limits::MaxPicturePixels;

    ~PngRead() { png_destroy_read_struct(&png, &info, nullptr); }

    // Every row of every pass has arrived.
    bool rowsComplete() const
    {
        if (image.isNull())
            return false;
        return interlaced ? png_get_current_pass_number(png) >= 7
                          : png_get_current_row_number(png) >= height;
    }
};

// A large picture's pixels get memory of their own, marked for the kernel's
// 2 MiB pages where it gives them on request: tens of megapixels are then
// faulted in a few hundred times instead of tens of thousands, which on a
// virtual machine was a third of the decode. The mapping carries its size
// ahead of the pixels, for the unmapping when the last copy of the picture
// goes.
constexpr size_t LargePictureBytes = size_t(16) << 20;
constexpr size_t MappingHeader = 64;

void unmapPixels(void *AMapping)
{
#if defined(__linux__)
    size_t bytes = 0;
    std::memcpy(&bytes, AMapping, sizeof bytes);
    munmap(AMapping, bytes);
#else
    Q_UNUSED(AMapping);
#endif
}

QImage newPicture(int AWidth, int AHeight, QImage::Format AFormat)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    const size_t rowBytes = size_t(AWidth) * 4;
    const size_t pixelBytes = rowBytes * size_t(AHeight);
    if (pixelBytes >= LargePictureBytes) {
        const size_t bytes = MappingHeader + pixelBytes;
        void *mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping != MAP_FAILED) {
            madvise(mapping, bytes, MADV_HUGEPAGE);
            std::memcpy(mapping, &bytes, sizeof bytes);
            QImage picture(static_cast<uchar *>(mapping) + MappingHeader, AWidth, AHeight, qsizetype(rowBytes), AFormat,
                           unmapPixels, mapping);
            if (!picture.isNull())
                return picture;
            munmap(mapping, bytes);
        }
    }
#endif
    return QImage(AWidth, AHeight, AFormat);
}

// Ancillary chunks the picture does not need. Several carry compressed text
// or profiles that libpng would otherwise inflate, each up to its chunk
// limit, before the first row.
const png_byte IgnoredChunks[] = "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0sCAL\0"
                                 "sBIT\0sPLT\0sRGB\0sTER\0tEXt\0tIME\0zTXt";

extern "C" {

void onError(png_structp APng, png_const_charp AMessage)
{
    auto *read = static_cast<PngRead *>(png_get_error_ptr(APng));
    if (read->failure == Failure::None) {
        read->failure = Failure::Damaged;
        std::strncpy(read->reason, AMessage ? AMessage : "", sizeof read->reason - 1);
    }
    png_longjmp(APng, 1);
}

void onWarning(png_structp, png_const_charp) {}

// Nothing here may hold an object with a destructor across a libpng call: an
// error leaves these frames by longjmp.
void onInfo(png_structp APng, png_infop AInfo)
{
    auto *read = static_cast<PngRead *>(png_get_progressive_ptr(APng));
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(APng, AInfo, &read->width, &read->height, &depth, &colorType, &interlace, nullptr,
                 nullptr);
    if (qint64(read->width) * qint64(read->height) > read->maxPixels) {
        read->failure = Failure::TooLarge;
        png_error(APng, "too large");
    }

    const bool transparency = (colorType & PNG_COLOR_MASK_ALPHA) != 0
                              || png_get_valid(APng, AInfo, PNG_INFO_tRNS) != 0;
    png_set_expand(APng); // palette to RGB, gray below 8 bits to 8, tRNS to alpha
    png_set_scale_16(APng);
    png_set_gray_to_rgb(APng);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // QImage's 32-bit formats are 0xAARRGGBB words: B, G, R, A in memory.
    png_set_bgr(APng);
    if (!transparency)
        png_set_filler(APng, 0xff, PNG_FILLER_AFTER);
#else
    if (transparency)
        png_set_swap_alpha(APng);
    else
        png_set_filler(APng, 0xff, PNG_FILLER_BEFORE);
#endif
    read->interlaced = interlace != PNG_INTERLACE_NONE;
    png_set_interlace_handling(APng);
    png_read_update_info(APng, AInfo);
    if (png_get_rowbytes(APng, AInfo) != png_size_t(read->width) * 4)
        png_error(APng, "unexpected row layout");

    read->image = newPicture(int(read->width), int(read->height),
                             transparency ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (read->image.isNull()) {
        read->failure = Failure::OutOfMemory;
        png_error(APng, "out of memory");
    }
    // Later passes of an interlaced picture combine into what earlier ones left.
    if (read->interlaced)
        read->image.fill(0);

    png_uint_32 xRes = 0, yRes = 0;
    int unit = 0;
    if (png_get_pHYs(APng, AInfo, &xRes, &yRes, &unit) && unit == PNG_RESOLUTION_METER && xRes > 0
        && yRes > 0 && xRes <= png_uint_32(INT_MAX) && yRes <= png_uint_32(INT_MAX)) {
        read->image.setDotsPerMeterX(int(xRes));
        read->image.setDotsPerMeterY(int(yRes));
    }
}

void onRow(png_structp APng, png_bytep ANewRow, png_uint_32 ARow, int)
{
    auto *read = static_cast<PngRead *>(png_get_progressive_ptr(APng));
    if (ANewRow && ARow < read->height)
        png_progressive_combine_row(APng, read->image.scanLine(int(ARow)), ANewRow);
    // A large picture takes a while: whoever shows progress hears that the
    // work goes on. Nothing may be raised through libpng.
    if (ARow % 256 == 255)
        NoteProgress();
}

} // extern "C"

// Hands one block to libpng. Kept free of objects with destructors, since an
// error returns here by longjmp.
bool feed(PngRead *ARead, png_bytep AData, size_t ASize)
{
    if (setjmp(png_jmpbuf(ARead->png)))
        return false;
    png_process_data(ARead->png, ARead->info, AData, ASize);
    return true;
}

bool start(PngRead *ARead)
{
    if (setjmp(png_jmpbuf(ARead->png)))
        return false;
    png_set_keep_unknown_chunks(ARead->png, PNG_HANDLE_CHUNK_NEVER, IgnoredChunks,
                                int(sizeof IgnoredChunks / 5));
#if defined(PNG_IGNORE_ADLER32)
    // zlib's checksum over every inflated byte is a sixth of a large
    // picture's decode, and the read, which stops at the last row, meets
    // the checksum at the data's end only by chance; each chunk's own CRC
    // still catches damaged data.
    png_set_option(ARead->png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_set_progressive_read_fn(ARead->png, ARead, onInfo, onRow, nullptr);
    return true;
}

[[noreturn]] void pngError(const QString &AReason)
{
    throw Error(QStringLiteral("Cannot read the picture: %1").arg(AReason));
}

[[noreturn]] void failed(const PngRead &ARead)
{
    switch (ARead.failure) {
    case Failure::TooLarge:
        throw PictureTooLarge(
            QStringLiteral("Cannot read the picture: it is %1 x %2 pixels, more than this program opens.")
                .arg(ARead.width)
                .arg(ARead.height));
    case Failure::OutOfMemory:
        pngError(QStringLiteral("there is not enough memory for it."));
    default:
        pngError(QStringLiteral("the PNG data is damaged (%1).").arg(QLatin1String(ARead.reason)));
    }
}

} // namespace

bool HasPngSignature(const QByteArray &ABytes)
{
    return ABytes.size() >= 8
           && png_sig_cmp(reinterpret_cast<png_const_bytep>(ABytes.constData()), 0, 8) == 0;
}

QImage DecodePng(QIODevice &ADevice, qint64 AMaxPixels)
{
    PngRead read;
    read.maxPixels = AMaxPixels;
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &read, onError, onWarning);
    if (read.png)
        read.info = png_create_info_struct(read.png);
    if (!read.png || !read.info)
        pngError(QStringLiteral("there is not enough memory for it."));
    if (!start(&read))
        failed(read);

    // Blocks are read only until the last row is complete: what follows (the
    // rest of the compressed data, trailing chunks) is never looked at.
    constexpr qint64 BlockBytes = 64 * 1024;
    QByteArray block(BlockBytes, Qt::Uninitialized);
    while (!read.rowsComplete()) {
        const qint64 got = ADevice.read(block.data(), BlockBytes);
        if (got <= 0)
            break;
        if (!feed(&read, reinterpret_cast<png_bytep>(block.data()), size_t(got)))
            failed(read);
    }
    if (read.image.isNull())
        pngError(QStringLiteral("the PNG data ends before the picture's header."));
    if (!read.rowsComplete())
        pngError(QStringLiteral("the PNG data ends before the picture is complete."));
    return std::move(read.image);
}

} // namespace qx
