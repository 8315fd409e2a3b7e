/*
 * Reads the picture of an RTF \pict group. readWords takes the kind and size words from the
 * opening words, and RTFHexToBytes turns the hexadecimal data into bytes. The shared picture
 * decoder then reads PNG or JPEG, or DecodeMetafileBitmap walks the metafile records to the first
 * bitmap record and hands its bytes to DecodeDIB. A metafile bitmap is charged against the
 * DocumentPictures pixel budget here, while exceptions from fromData become the TooLarge and
 * Damaged flags. shownSize then works out the display size within the extent and pixel limits,
 * giving 0 when it equals the bitmap's own size.
 */
#include "richtext_formats/RTFPicture.h"

#include "richtext_formats/RTFControlWords.h"
#include "richtext_formats/RTFEngine.h"

#include "platform/core/DocumentPictures.h"
#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/PictureDecode.h"
#include "platform/text/Rounding.h"

#include <QtEndian>
#include <cmath>

namespace qx::formats {

namespace {

constexpr quint16 kMetaEOF = 0x0000;
constexpr quint16 kMetaDIBStretchBlt = 0x0B41;
constexpr quint16 kMetaStretchDIB = 0x0F43;
// Metafile records begin after a header of this many bytes, so DecodeMetafileBitmap starts its
// walk here.
constexpr qsizetype kMetaHeaderBytes = 18;
constexpr qsizetype kBitmapInfoHeaderBytes = 40;

// Reads with no bounds check: every caller first checks that AAt plus the field's width lies
// within the bytes.
quint16 u16(QByteArrayView ABytes, qsizetype AAt)
{
    return qFromLittleEndian<quint16>(ABytes.data() + AAt);
}

quint32 u32(QByteArrayView ABytes, qsizetype AAt)
{
    return qFromLittleEndian<quint32>(ABytes.data() + AAt);
}

enum class TKind { None, PNG, JPEG, Metafile };

struct TPictureWords {
    TKind Kind = TKind::None;
    int ScaleX = 100;
    int ScaleY = 100;
    int Width = -1; // \picw, \pich
    int Height = -1;
    int GoalWidth = -1; // \picwgoal, \pichgoal, in twips
    int GoalHeight = -1;
};

TPictureWords readWords(QByteArrayView AAttr)
{
    TPictureWords words;
    bool png = false;
    bool jpeg = false;
    bool metafile = false;
    // A backslash is put in front so the text starts with a control word, and the letters are
    // lowercased so names match in any case.
    const QByteArray attr = '\\' + AAttr.toByteArray().toLower();
    rtf::forEachWord(attr, [&](const rtf::TWord &AWord) {
        const std::string_view name = AWord.Name;
        // A word without a parameter gives -1. The scale words take only positive values, so
        // \picscalex0 keeps the 100 percent default.
        const int value = AWord.HasParam ? AWord.Param : -1;
        if (name == "pngblip")
            png = true;
        else if (name == "jpegblip")
            jpeg = true;
        else if (name == "wmetafile")
            metafile = true;
        else if (name == "picscalex" && value > 0)
            words.ScaleX = value;
        else if (name == "picscaley" && value > 0)
            words.ScaleY = value;
        else if (name == "picw")
            words.Width = value;
        else if (name == "pich")
            words.Height = value;
        else if (name == "picwgoal")
            words.GoalWidth = value;
        else if (name == "pichgoal")
            words.GoalHeight = value;
    });
    // When several kind words appear, a metafile wins over JPEG, and JPEG over PNG.
    if (metafile)
        words.Kind = TKind::Metafile;
    else if (jpeg)
        words.Kind = TKind::JPEG;
    else if (png)
        words.Kind = TKind::PNG;
    return words;
}

// One side of the shown size: the goal in twips when given, else a
// metafile's \picw in hundredths of a millimetre, else the bitmap's own
// pixels; then the scale in percent.
double shownSide(int AGoal, int AStored, bool AMetafile, int ABitmap, int AScale)
{
    // Example: a metafile with \picw2540 and no goal gives roundToInt(2540 / 25.3) = 100 pixels,
    // and \picscalex50 then makes it 50.
    double side = ABitmap;
    if (AGoal > 0)
        side = TRTFEngine::TwipsToPixels(AGoal);
    else if (AMetafile && AStored > 0)
        side = text::roundToInt(AStored / 25.3);
    return side * AScale / 100.0;
}

void shownSize(const TPictureWords &AWords, const QImage &ABitmap, int &AWidth, int &AHeight)
{
    const bool metafile = AWords.Kind == TKind::Metafile;
    double w = shownSide(AWords.GoalWidth, AWords.Width, metafile, ABitmap.width(), AWords.ScaleX);
    double h = shownSide(AWords.GoalHeight, AWords.Height, metafile, ABitmap.height(), AWords.ScaleY);
    // The shown size keeps within the picture budget and the largest box a
    // picture element stores, whatever the words ask for.
    const double extent = limits::MaxPictureExtent;
    // Both sides shrink by the same factor, so the larger side becomes the extent and the
    // proportions are kept.
    if (w > extent || h > extent) {
        const double f = extent / std::max(w, h);
        w *= f;
        h *= f;
    }
    // The square root of the ratio scales both sides so that their product comes to the pixel
    // limit, again keeping the proportions.
    if (w * h > double(limits::MaxPicturePixels)) {
        const double f = std::sqrt(double(limits::MaxPicturePixels) / (w * h));
        w *= f;
        h *= f;
    }
    AWidth = std::max(1, text::roundToInt(w));
    AHeight = std::max(1, text::roundToInt(h));
    // 0 by 0 tells the receiver to show the bitmap at its own size.
    if (AWidth == ABitmap.width() && AHeight == ABitmap.height()) {
        AWidth = 0;
        AHeight = 0;
    }
}

} // namespace

QByteArray RTFHexToBytes(QByteArrayView AData)
{
    QByteArray bytes;
    // Two digits make one byte, so half the data size is enough room.
    bytes.reserve(AData.size() / 2);
    int high = -1;
    qsizetype i = 0;
    while (i < AData.size()) {
        const char c = AData[i];
        // A control word is skipped whole; otherwise letters such as the "a" of \par would count
        // as hex digits.
        if (c == '\\' && i + 1 < AData.size() && rtf::isLetter(AData[i + 1])) {
            i = rtf::readWord(AData, i + 1).End;
            continue;
        }
        ++i;
        const int digit = rtf::hexValue(c);
        if (digit < 0)
            continue;
        if (high < 0) {
            high = digit;
        } else {
            // Example: the digits "4f" give 4 * 16 + 15 = 79.
            bytes += char(high * 16 + digit);
            high = -1;
        }
    }
    return bytes;
}

QImage DecodeDIB(QByteArrayView ADIB)
{
    if (ADIB.size() < kBitmapInfoHeaderBytes)
        return {};
    // Fields of the standard bitmap info header: header size, width, height, bits per pixel,
    // compression and colours used.
    const quint32 headerSize = u32(ADIB, 0);
    const qint32 width = qint32(u32(ADIB, 4));
    const qint32 height = qint32(u32(ADIB, 8));
    const int bits = u16(ADIB, 14);
    const quint32 compression = u32(ADIB, 16);
    const quint32 used = u32(ADIB, 32);
    // Only uncompressed bitmaps are read, and the colour table starts after a header that must lie
    // within the bytes.
    if (headerSize < kBitmapInfoHeaderBytes || headerSize > quint32(ADIB.size()) || compression != 0)
        return {};
    // The lowest qint32 is refused because negating it would overflow.
    if (width <= 0 || height == 0 || height == std::numeric_limits<qint32>::min())
        return {};
    // Rows are stored bottom-up, unless the height is negative.
    const bool topDown = height < 0;
    const int rows = topDown ? -height : height;
    if (!PictureSizeAllowed(QSize(width, rows)))
        return {};

    qint64 colours = 0;
    switch (bits) {
    case 1: colours = 2; break;
    // For 24 and 32 bits a colours-used count only moves the pixel start past a table; the palette
    // vector stays empty for them.
    case 4: colours = used ? used : 16; break;
    case 8: colours = used ? used : 256; break;
    case 24:
    case 32: colours = used; break;
    default: return {};
    }
    const qint64 paletteAt = headerSize;
    const qint64 pixelsAt = paletteAt + colours * 4;
    // Rows are padded to 4 bytes. Example: width 3 at 24 bits gives (72 + 31) / 32 * 4 = 12 bytes.
    const qint64 stride = (qint64(width) * bits + 31) / 32 * 4;
    // The sums are in qint64, so a colours-used count of up to 2^32 cannot overflow before the
    // comparison.
    if (pixelsAt + stride * rows > ADIB.size())
        return {};

    std::vector<QRgb> palette(size_t(bits <= 8 ? colours : 0));
    for (size_t k = 0; k < palette.size(); ++k) {
        const auto *entry = reinterpret_cast<const uchar *>(ADIB.data() + paletteAt + qsizetype(k) * 4);
        palette[k] = qRgb(entry[2], entry[1], entry[0]);
    }
    // An index past the colour table gives black.
    auto paletteColour = [&](unsigned AIndex) { return AIndex < palette.size() ? palette[AIndex] : qRgb(0, 0, 0); };

    QImage image(width, rows, QImage::Format_ARGB32);
    if (image.isNull())
        return {};
    bool anyAlpha = false;
    for (int y = 0; y < rows; ++y) {
        // For bottom-up data, output row 0 comes from the last stored row.
        const int stored = topDown ? y : rows - 1 - y;
        const auto *in = reinterpret_cast<const uchar *>(ADIB.data() + pixelsAt + stride * stored);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            switch (bits) {
            case 1: out[x] = paletteColour((in[x / 8] >> (7 - x % 8)) & 1); break;
            // The high nibble holds the even pixel.
            case 4: out[x] = paletteColour((in[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F); break;
            case 8: out[x] = paletteColour(in[x]); break;
            case 24: out[x] = qRgb(in[3 * x + 2], in[3 * x + 1], in[3 * x]); break;
            default:
                out[x] = qRgba(in[4 * x + 2], in[4 * x + 1], in[4 * x], in[4 * x + 3]);
                anyAlpha = anyAlpha || in[4 * x + 3] != 0;
                break;
            }
        }
    }
    // Many writers leave the fourth byte of 32-bit pixels 0; a picture that
    // is transparent throughout is such a one and is shown opaque.
    if (bits == 32 && !anyAlpha)
        for (int y = 0; y < rows; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] |= 0xFF000000u;
        }
    return image;
}

QImage DecodeMetafileBitmap(QByteArrayView AMetafile)
{
    qsizetype at = kMetaHeaderBytes;
    // Each record starts with its size in 16-bit words (u32) and its function (u16).
    while (at + 6 <= AMetafile.size()) {
        const qint64 words = u32(AMetafile, at);
        const quint16 function = u16(AMetafile, at + 4);
        // A record holds at least its size and function (3 words) and lies
        // within the bytes present.
        if (words < 3 || at + words * 2 > AMetafile.size() || function == kMetaEOF)
            return {};
        const qsizetype end = at + qsizetype(words) * 2;
        if (function == kMetaDIBStretchBlt || function == kMetaStretchDIB) {
            // Raster operation, (colour usage,) source and destination
            // rectangles, then the bitmap.
            const qsizetype bitmap = at + 6 + (function == kMetaStretchDIB ? 2 : 0) + 20;
            // A record with no bytes left after its fields holds no bitmap.
            if (bitmap >= end)
                return {};
            return DecodeDIB(AMetafile.sliced(bitmap, end - bitmap));
        }
        at = end;
    }
    return {};
}

TRTFPicture ReadRTFPicture(QByteArrayView AAttr, QByteArrayView AData, qx::DocumentPictures *APictures)
{
    TRTFPicture picture;
    const TPictureWords words = readWords(AAttr);
    if (words.Kind == TKind::None)
        return picture;
    qx::DocumentPictures alone;
    // Without the document's pictures, a local collection gives this picture a budget of its own.
    qx::DocumentPictures &pictures = APictures ? *APictures : alone;
    const QByteArray bytes = RTFHexToBytes(AData);
    if (words.Kind == TKind::Metafile) {
        picture.Bitmap = DecodeMetafileBitmap(bytes);
        // A null bitmap has width 0, so it spends nothing.
        const qint64 pixels = qint64(picture.Bitmap.width()) * picture.Bitmap.height();
        if (pixels > pictures.pixelsLeft()) {
            picture.Bitmap = QImage();
            picture.TooLarge = true;
            // The picture left out is counted for the document.
            pictures.leaveOut();
        } else {
            pictures.spend(pixels);
        }
    } else {
        try {
            picture.Bitmap = pictures.fromData(bytes, words.Kind == TKind::PNG ? "PNG" : "JPEG");
        } catch (const PictureTooLarge &) {
            picture.TooLarge = true;
        } catch (const Error &) {
            // A picture that cannot be read is left out, and said to be; the
            // text goes on.
            picture.Damaged = true;
        }
    }
    // Covers every path that gave no usable bitmap: a failed decode, too large or damaged. The
    // size then stays 0 by 0.
    if (picture.Bitmap.isNull() || picture.Bitmap.width() <= 0 || picture.Bitmap.height() <= 0) {
        picture.Bitmap = QImage();
        return picture;
    }
    shownSize(words, picture.Bitmap, picture.Width, picture.Height);
    return picture;
}

} // namespace qx::formats
