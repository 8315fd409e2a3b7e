// RTF pictures: the bitmap inside a Windows metafile at every depth, damaged
// metafiles, and the size a picture is shown at.
#include "richtext_formats/RTFPicture.h"

#include "platform/core/Limits.h"

#include <QBuffer>
#include <QtEndian>
#include <vector>

#include <gtest/gtest.h>

using namespace qx::formats;

namespace {

// Writes a 16-bit value least significant byte first, the byte order of metafile and bitmap
// headers.
void put16(QByteArray &AOut, quint16 AValue)
{
    char b[2];
    qToLittleEndian(AValue, b);
    AOut.append(b, 2);
}

// Does the same for 32-bit fields such as record sizes, widths and heights.
void put32(QByteArray &AOut, quint32 AValue)
{
    char b[4];
    qToLittleEndian(AValue, b);
    AOut.append(b, 4);
}

// A 40-byte header, a colour table and rows as given (each already padded).
QByteArray dib(int AWidth, int AHeight, int ABits, const std::vector<QRgb> &APalette,
               const std::vector<QByteArray> &ARows, quint32 AHeaderSize = 40)
{
    QByteArray d;
    // The fields follow the 40-byte bitmap info header: size, width, height, one plane, bit count,
    // compression, image size, two resolutions, colours used and colours important. AHeaderSize
    // lets a case write a size that disagrees with the 40 bytes actually written.
    put32(d, AHeaderSize);
    put32(d, quint32(AWidth));
    // A negative height is stored as its two's complement, which marks rows stored top-down.
    put32(d, quint32(AHeight));
    put16(d, 1);
    put16(d, quint16(ABits));
    put32(d, 0); // BI_RGB
    put32(d, 0);
    put32(d, 0);
    put32(d, 0);
    // Colours used gives the palette length for depths up to 8. Above that it is 0, because each
    // pixel carries its own colour.
    put32(d, ABits > 8 ? 0 : quint32(APalette.size()));
    put32(d, 0);
    // Palette entries are stored blue, green, red and a zero byte, the reverse of QRgb's order.
    for (QRgb c : APalette) {
        d += char(qBlue(c));
        d += char(qGreen(c));
        d += char(qRed(c));
        d += '\0';
    }
    for (const QByteArray &row : ARows)
        d += row;
    return d;
}

// A metafile: header, one bitmap record (META_STRETCHDIB, or
// META_DIBSTRETCHBLT), the end record. ARecordWords overrides the record's
// size.
QByteArray metafile(const QByteArray &ADIB, bool AStretchDIB = true, qint64 ARecordWords = -1)
{
    QByteArray record;
    // The size counts 16-bit words, including the size and function fields themselves; it is
    // written last, once the length is known.
    put32(record, 0); // size, set below
    put16(record, AStretchDIB ? 0x0F43 : 0x0B41);
    put32(record, 0x00CC0020); // SRCCOPY
    // Only the META_STRETCHDIB layout has a colour-usage word between the raster operation and the
    // coordinates.
    if (AStretchDIB)
        put16(record, 0); // DIB_RGB_COLORS
    // Eight coordinate words, all 1; the tests read only the bitmap that follows them.
    for (int i = 0; i < 8; ++i)
        put16(record, 1);
    record += ADIB;
    // Pads to an even length so that the size in words covers every byte.
    if (record.size() % 2)
        record += '\0';
    // ARecordWords replaces the computed size so a case can write one that lies; 100'000 words,
    // for example, claims 200'000 bytes.
    qToLittleEndian(quint32(ARecordWords >= 0 ? ARecordWords : record.size() / 2), record.data());

    QByteArray wmf;
    // A header of nine words (18 bytes): type, header size, version, a 32-bit file size, object
    // count, a 32-bit largest record and a parameter count. All but the first three are left 0.
    put16(wmf, 1);
    put16(wmf, 9);
    put16(wmf, 0x0300);
    put32(wmf, 0);
    put16(wmf, 0);
    put32(wmf, 0);
    put16(wmf, 0);
    QByteArray other; // a record before the bitmap, passed over
    // Five words cover this record's 10 bytes: 4 of size, 2 of function and 4 of parameter.
    put32(other, 5);
    put16(other, 0x0103);
    put32(other, 0);
    wmf += other + record;
    // The end record: a size of three words and function 0.
    put32(wmf, 3);
    put16(wmf, 0);
    return wmf;
}

QByteArray bytes(std::initializer_list<int> AValues)
{
    // Values above 127 go in through char, keeping their low eight bits.
    QByteArray out;
    for (int v : AValues)
        out += char(v);
    return out;
}

QStringList pixels(const QImage &AImage)
{
    // Pixels row by row from the top, in hexadecimal without leading zeros, so 0x000000FF shows as
    // "ff".
    QStringList out;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            out << QString::number(AImage.pixel(x, y), 16);
    return out;
}

// Opaque red, green, blue and white in QRgb's 0xAARRGGBB form.
const QRgb R = 0xFFFF0000u, G = 0xFF00FF00u, B = 0xFF0000FFu, W = 0xFFFFFFFFu;

} // namespace

TEST(RTFPicture, MetafileBitmapsOfEveryDepth)
{
    // 3 x 2 pictures: top row R G B, bottom row W R G, rows stored bottom-up
    // and padded to 4 bytes.
    const struct {
        int Bits;
        std::vector<QRgb> Palette;
        std::vector<QByteArray> Rows; // bottom row first
        QStringList Expected;
    } cases[] = {
        {1, {0xFF000000u, W}, {bytes({0xA0, 0, 0, 0}), bytes({0x40, 0, 0, 0})}, {"ff000000", "ffffffff", "ff000000", "ffffffff", "ff000000", "ffffffff"}},
        {4, {R, G, B, W}, {bytes({0x30, 0x10, 0, 0}), bytes({0x01, 0x20, 0, 0})}, {"ffff0000", "ff00ff00", "ff0000ff", "ffffffff", "ffff0000", "ff00ff00"}},
        {8, {R, G, B, W}, {bytes({3, 0, 1, 0}), bytes({0, 1, 2, 0})}, {"ffff0000", "ff00ff00", "ff0000ff", "ffffffff", "ffff0000", "ff00ff00"}},
        {24, {}, {bytes({255, 255, 255, 0, 0, 255, 0, 255, 0, 0, 0, 0}), bytes({0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0})},
         {"ffff0000", "ff00ff00", "ff0000ff", "ffffffff", "ffff0000", "ff00ff00"}},
        {32, {}, {bytes({255, 255, 255, 255, 0, 0, 255, 128, 0, 255, 0, 255}), bytes({0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 0})},
         {"ffff0000", "ff00ff00", "ff", "ffffffff", "80ff0000", "ff00ff00"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Bits);
        // At 1 bit, the bottom row's byte 0xA0 is the bits 1,0,1 (white, black, white), and the
        // top row's 0x40 is 0,1,0. At 32 bits the fourth byte is kept as alpha: 128 gives
        // "80ff0000", and the blue pixel with 0 gives "ff".
        const QImage image = DecodeMetafileBitmap(metafile(dib(3, 2, c.Bits, c.Palette, c.Rows)));
        ASSERT_EQ(image.size(), QSize(3, 2));
        EXPECT_EQ(pixels(image), c.Expected);
        // The same rows top-down (negative height), through the other record.
        const std::vector<QByteArray> topDown(c.Rows.rbegin(), c.Rows.rend());
        // Reversing the row list while negating the height keeps the picture the same, so both
        // reads must match.
        EXPECT_EQ(pixels(DecodeMetafileBitmap(metafile(dib(3, -2, c.Bits, c.Palette, topDown), false))), c.Expected);
    }
    // 32-bit pixels whose fourth byte is 0 throughout are opaque.
    const QImage opaque = DecodeDIB(dib(1, 1, 32, {}, {bytes({0, 0, 255, 0})}));
    EXPECT_EQ(opaque.pixel(0, 0), R);
}

TEST(RTFPicture, MetafilesWhoseSizesLieGiveNoPicture)
{
    // Each 24-bit row of three pixels is 9 bytes, padded to 12.
    const QByteArray good = dib(3, 2, 24, {}, {QByteArray(12, '\0'), QByteArray(12, '\0')});
    QByteArray truncatedRows = good;
    // Two bytes short, so the last row cannot be read in full.
    truncatedRows.chop(2);
    const struct {
        const char *Name;
        QByteArray Metafile;
    } cases[] = {
        {"record longer than the file", metafile(good, true, 100'000)},
        {"record shorter than its size and function", metafile(good, true, 2)},
        {"record ending inside the parameters", metafile(good, true, 10)},
        {"pixel rows cut short", metafile(truncatedRows)},
        {"header size beyond the bitmap", metafile(dib(3, 2, 24, {}, {QByteArray(24, '\0')}, 4000))},
        {"header size below 40", metafile(dib(3, 2, 24, {}, {QByteArray(24, '\0')}, 12))},
        {"colour table larger than the bitmap", metafile(dib(1, 1, 8, std::vector<QRgb>(300, R), {}))},
        {"depth not read", metafile(dib(1, 1, 16, {}, {QByteArray(4, '\0')}))},
        {"zero width", metafile(dib(0, 1, 24, {}, {}))},
        {"beyond the picture budget", metafile(dib(60'000, 60'000, 1, {0, W}, {}))},
        {"no bitmap before the end record", metafile(QByteArray()).left(28) + bytes({3, 0, 0, 0, 0, 0})},
        {"only a header", QByteArray(18, '\0')},
        {"nothing", QByteArray()},
    };
    // A null image is the only result accepted for each of these.
    for (const auto &c : cases)
        EXPECT_TRUE(DecodeMetafileBitmap(c.Metafile).isNull()) << c.Name;
}

TEST(RTFPicture, KindsDataAndShownSize)
{
    QImage source(40, 20, QImage::Format_ARGB32);
    source.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A 40 x 20 PNG encoded in memory, the picture data of most cases.
    source.save(&buffer, "PNG");
    // Hexadecimal data with line ends, blanks and a stray word in between.
    QByteArray hex = png.toHex();
    // Each insertion lands at its position in the text already lengthened by the ones before. The
    // reader must skip all three for the PNG to decode.
    hex.insert(10, "\r\n  ").insert(30, "\\bliptag5 ").insert(50, "zz");
    // A 2 x 1 bitmap at 24 bits: 6 bytes of pixels padded to one 8-byte row.
    const QByteArray wmfHex = metafile(dib(2, 1, 24, {}, {QByteArray(8, '\0')})).toHex();

    const struct {
        const char *Attr;
        QByteArray Data;
        QSize Bitmap; // invalid: no picture
        QSize Shown;
    } cases[] = {
        {"pngblip", hex, {40, 20}, {0, 0}},
        {"pngblip\\picw1012\\pich506", hex, {40, 20}, {0, 0}}, // \picw of a bitmap is not its size
        {"pngblip\\picwgoal300\\pichgoal150", hex, {40, 20}, {20, 10}},
        {"PNGBLIP\\PICSCALEX50\\picscaley200", hex, {40, 20}, {20, 40}},
        {"pngblip\\picwgoal900000\\pichgoal900000", hex, {40, 20}, {8000, 8000}},
        {"jpegblip", hex, {}, {}},  // PNG bytes announced as JPEG
        {"pngblip", hex.left(40), {}, {}},
        {"emfblip", hex, {}, {}},
        {"wmetafile8\\picw1012\\pich506", wmfHex, {2, 1}, {40, 20}},
        {"wmetafile8", wmfHex, {2, 1}, {0, 0}},
        {"wmetafile8\\pngblip", hex, {}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Attr);
        const TRTFPicture picture = ReadRTFPicture(c.Attr, c.Data);
        // A bitmap is expected exactly where the case gives a valid size; {} marks none.
        ASSERT_EQ(picture.Bitmap.isNull(), !c.Bitmap.isValid());
        if (picture.Bitmap.isNull())
            continue;
        EXPECT_EQ(picture.Bitmap.size(), c.Bitmap);
        // Goals of 300 x 150 give 20 x 10, and scales of 50 and 200 turn 40 x 20 into 20 x 40.
        // Cases whose words give no shown size expect 0 x 0.
        EXPECT_EQ(QSize(picture.Width, picture.Height), c.Shown);
        // Even goals of 900000 must keep the shown size within the picture pixel budget.
        EXPECT_LE(qint64(picture.Width) * picture.Height, qx::limits::MaxPicturePixels);
    }
}
