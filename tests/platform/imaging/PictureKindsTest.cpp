/*
 * Tests picture saving, loading and GIF encoding. Files written by savePicture are read by
 * external netpbm converters to confirm that other programs accept them, then loaded back and
 * compared. Kinds that cannot be saved or opened must throw a qx::Error naming the kind and must
 * leave existing files untouched. Loading is also checked for kinds told only by extension,
 * content that disagrees with the extension, and missing or damaged files. The GIF tests check
 * palette size, the transparency cut-off, colour error after quantising, and size limits.
 */
#include "platform/core/Error.h"
#include "platform/imaging/GifWriter.h"
#include "platform/imaging/PictureKinds.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace qx::imaging;

// A 64 x 48 picture with a gradient and a few solid bars.
QImage fixture()
{
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            image.setPixel(x, y, x < 8 ? qRgb(255, 0, 0) : qRgb(x * 4, y * 5, 128));
    return image;
}

// Returns the message of a thrown qx::Error, or an empty string when the action succeeds; other
// exception types propagate.
QString errorOf(const std::function<void()> &AAction)
{
    try {
        AAction();
    } catch (const qx::Error &e) {
        return e.message();
    }
    return {};
}

// The size netpbm's converter AProgram finds in AFile (it writes PNM or PAM).
QSize netpbmSize(const QString &AProgram, const QString &AFile)
{
    QProcess process;
    process.start(AProgram, {AFile});
    // A timeout, crash or non-zero exit records a non-fatal failure and returns an invalid QSize,
    // which then fails the size comparison.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        ADD_FAILURE() << qPrintable(AProgram) << " failed: " << process.readAllStandardError().constData();
        return {};
    }
    const QByteArray out = process.readAllStandardOutput();
    // PAM output starts with P7 and carries WIDTH and HEIGHT lines before ENDHDR.
    if (out.startsWith("P7")) {
        int width = -1, height = -1;
        for (const QByteArray &line : out.left(out.indexOf("ENDHDR")).split('\n')) {
            if (line.startsWith("WIDTH "))
                width = line.mid(6).toInt();
            if (line.startsWith("HEIGHT "))
                height = line.mid(7).toInt();
        }
        return QSize(width, height);
    }
    // PNM headers read like "P6 64 48 255": the magic number, then width and height as
    // whitespace-separated fields.
    const QList<QByteArray> fields = out.left(40).simplified().split(' ');
    return fields.size() >= 3 ? QSize(fields[1].toInt(), fields[2].toInt()) : QSize();
}

TEST(PictureKinds, SavedFilesReadInOtherProgramsAndBack)
{
    QTemporaryDir dir;
    const QImage picture = fixture();
    const struct {
        const char *name;
        const char *converter;
        bool lossless;
    } cases[] = {
        {"pic.JPG", "jpegtopnm", false}, {"pic.TIF", "tifftopnm", true}, {"pic.BMP", "bmptopnm", true},
        {"pic.ICO", "winicontopam", true}, {"pic.PNG", "pngtopam", true}, {"pic.GIF", "giftopnm", false},
        {"lower.jpeg", "jpegtopnm", false}, {"lower.tiff", "tifftopnm", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QString::fromLatin1(c.name));
        savePicture(picture, file);
        EXPECT_EQ(netpbmSize(QString::fromLatin1(c.converter), file), QSize(64, 48));
        const QImage back = loadPicture(file).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(back.size(), picture.size());
        // JPEG is lossy, and GIF quantises the fixture's gradient, so only the other kinds must
        // round-trip exactly.
        if (c.lossless) {
            EXPECT_EQ(back, picture);
        }
        // The mask keeps alpha and the top four bits of each channel, so the red bar must survive
        // within 16 levels even in lossy kinds.
        EXPECT_EQ(back.pixel(2, 2) & 0xfff0f0f0u, qRgb(255, 0, 0) & 0xfff0f0f0u);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), std::size(cases)); // no temporary left behind
}

TEST(PictureKinds, KindsWithoutCodecOrExtensionAreRefused)
{
    QTemporaryDir dir;
    // A file already holding bytes checks that a refused save does not overwrite it.
    const QString kept = dir.filePath(QStringLiteral("kept.psd"));
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("8BPS old bytes");
    file.close();

    const struct {
        const char *name;
        const char *saveError;  // part of the message, or null when it saves
        const char *openError;
    } cases[] = {
        {"kept.psd", "PhotoShop (PSD) pictures cannot be saved", "PhotoShop (PSD) pictures cannot be opened"},
        {"x.WMF", "Windows Metafile (WMF) pictures cannot be saved", "Windows Metafile (WMF) pictures cannot be opened"},
        {"x.jp2", "JPEG 2000 pictures cannot be saved", "JPEG 2000 pictures cannot be opened"},
        {"x.J2K", "JPEG 2000 pictures cannot be saved", "JPEG 2000 pictures cannot be opened"},
        {"x.jxr", "HD Photo (HDP, JXR, WDP) pictures cannot be saved", "HD Photo"},
        {"x.icns", "ICNS pictures cannot be saved", "Cannot open file"},
        {"x.tga", "TGA pictures cannot be saved", "Cannot open file"},
        {"noextension", "has no picture extension", "Cannot open file"},
        {"a.b/noextension", "has no picture extension", "Cannot open file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        // The failing call is repeated in the stream so the actual message appears when the match
        // fails.
        EXPECT_TRUE(errorOf([&] { savePicture(fixture(), path); }).contains(QLatin1String(c.saveError)))
            << qPrintable(errorOf([&] { savePicture(fixture(), path); }));
        EXPECT_TRUE(errorOf([&] { loadPicture(path); }).contains(QLatin1String(c.openError)))
            << qPrintable(errorOf([&] { loadPicture(path); }));
    }
    // Only the pre-existing file remains, so no refused save created a file, not even a temporary.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.psd")});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("8BPS old bytes"));
}

QByteArray encoded(const QImage &APicture, const char *AFormat)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The return value of save() is not checked, so an unsupported format would give empty bytes.
    APicture.save(&buffer, AFormat);
    return bytes;
}

TEST(PictureKinds, ReadOnlyKindsAndContentOpen)
{
    QTemporaryDir dir;
    // A 4 x 2 uncompressed true-colour TGA, version 2 (Qt writes none):
    // red on the left, blue on the right.
    QByteArray tga(18, '\0');
    tga[2] = 2;  // true colour
    tga[12] = 4; // width
    tga[14] = 2; // height
    tga[16] = 24;
    tga[17] = 0x20; // top-left origin
    for (int row = 0; row < 2; ++row)
        tga += QByteArray("\x00\x00\xff\x00\x00\xff\xff\x00\x00\xff\x00\x00", 12); // B, G, R
    // The footer is 8 zero bytes of offsets, then the 18-byte signature including its terminating
    // NUL.
    tga += QByteArray(8, '\0') + QByteArray("TRUEVISION-XFILE.", 18);
    QImage redBlue(4, 2, QImage::Format_RGB32);
    redBlue.fill(Qt::red);
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x)
            redBlue.setPixel(x, y, qRgb(0, 0, 255));
    const QImage square = fixture().copy(0, 0, 32, 32);

    // TGA is told by its extension only; a PNG under a .jpg name opens by its content.
    const struct {
        const char *name;
        QByteArray bytes;
        QImage picture;
    } cases[] = {
        {"p.tga", tga, redBlue},
        {"p.icns", encoded(square, "icns"), square},
        {"png.jpg", encoded(fixture(), "png"), fixture()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        // Converting to RGB32 before comparing lets each case compare equal whatever format the
        // loader returns.
        EXPECT_EQ(loadPicture(path).convertToFormat(QImage::Format_RGB32), c.picture);
    }
    // A missing file's error must name the file.
    EXPECT_TRUE(errorOf([&] { loadPicture(dir.filePath(QStringLiteral("missing.png"))); }).contains(QLatin1String("missing.png")));
    const QString damaged = dir.filePath(QStringLiteral("damaged.png"));
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // A valid PNG signature followed by junk must fail at decoding, not be treated as a missing or
    // unknown file.
    out.write("\x89PNG\r\n\x1a\n garbage");
    out.close();
    EXPECT_TRUE(errorOf([&] { loadPicture(damaged); }).startsWith(QLatin1String("Cannot read the picture")));
}

QImage decodedGif(const QImage &APicture)
{
    // The encoded bytes are decoded by Qt's GIF reader and converted to ARGB32, so the result is
    // compared with what another reader sees.
    return QImage::fromData(encodeGif(APicture), "GIF").convertToFormat(QImage::Format_ARGB32);
}

TEST(PictureKinds, GifPaletteFitsThePicture)
{
    // 256 colours: kept exactly.
    QImage few(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            few.setPixel(x, y, qRgb(x % 16 * 16, y % 16 * 16, (x % 16 + y % 16) * 8));
    EXPECT_EQ(indexPicture(few).palette.size(), 256);
    EXPECT_EQ(decodedGif(few), few.convertToFormat(QImage::Format_ARGB32));

    // Transparency takes a slot of its own; what is less than half opaque
    // comes back clear, the rest opaque in its colour.
    QImage clear(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            clear.setPixel(x, y, x < 8 ? qRgba(0, 0, 0, 0) : qRgba(x * 16, y * 16, 7, x == 8 ? 128 : 255));
    const IndexedPicture indexed = indexPicture(clear);
    EXPECT_TRUE(indexed.transparent);
    EXPECT_EQ(indexed.palette.size(), 8 * 16);
    const QImage back = decodedGif(clear);
    EXPECT_EQ(qAlpha(back.pixel(3, 3)), 0);
    EXPECT_EQ(back.pixel(8, 3), qRgb(128, 48, 7));
    EXPECT_EQ(back.pixel(15, 15), qRgb(240, 240, 7));

    // Many colours: 256 chosen from the picture, each pixel near its own.
    QImage photo(128, 96, QImage::Format_RGB32);
    QRandomGenerator random(5);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x)
            photo.setPixel(x, y, qRgb(x * 2, y * 2 + int(random.bounded(8)), (x + y) % 256));
    EXPECT_EQ(indexPicture(photo).palette.size(), 256);
    const QImage approx = decodedGif(photo);
    double error = 0;
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 128; ++x) {
            const QRgb a = photo.pixel(x, y), b = approx.pixel(x, y);
            error += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    // The mean absolute error per channel must stay below 4 of 255.
    EXPECT_LT(error / (128 * 96 * 3), 4.0);

    // GIF stores width and height in 16 bits, so a 70000-pixel width is refused with a message
    // that names the 65535 limit.
    EXPECT_TRUE(errorOf([] { encodeGif(QImage(70000, 1, QImage::Format_RGB32)); }).contains(QLatin1String("65535")));
    EXPECT_TRUE(errorOf([] { encodeGif(QImage()); }).contains(QLatin1String("empty")));
}

} // namespace
