// The pictures of one document: each file or data block decoded once and
// shared, a failure remembered, and all of them together under one budget.
#include "platform/core/DocumentPictures.h"
#include "platform/core/Error.h"
#include "platform/core/PictureDecode.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray png(int AWidth, int AHeight, QRgb AColor)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(AColor);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void writeFile(const QString &AName, const QByteArray &ABytes)
{
    QFile file(AName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ABytes);
}

bool fails(const std::function<void()> &AAction)
{
    try {
        AAction();
    } catch (const qx::Error &) {
        return true;
    }
    return false;
}

TEST(DocumentPictures, EachPictureIsDecodedOnceAndShared)
{
    QTemporaryDir dir;
    writeFile(dir.filePath("a.png"), png(4, 3, 0xFF112233));
    writeFile(dir.filePath("b.png"), png(4, 3, 0xFF112233)); // a copy: the same bytes
    writeFile(dir.filePath("c.png"), png(4, 3, 0xFF112234));
    ASSERT_TRUE(QFile::link(dir.filePath("a.png"), dir.filePath("link.png")));

    qx::DocumentPictures pictures;
    const QImage first = pictures.fromFile(dir.filePath("a.png"));
    // The same file by another path is the same picture.
    for (const QString &name : {QStringLiteral("a.png"), QStringLiteral("./a.png"), QStringLiteral("link.png")})
        EXPECT_EQ(pictures.fromFile(QDir(dir.path()).filePath(name)).cacheKey(), first.cacheKey()) << name.toStdString();
    // Another file of the same bytes shows the same bitmap too.
    EXPECT_EQ(pictures.fromFile(dir.filePath("b.png")).cacheKey(), first.cacheKey());
    EXPECT_NE(pictures.fromFile(dir.filePath("c.png")).cacheKey(), first.cacheKey());
    EXPECT_EQ(pictures.pixels(), 2 * 12);

    const QByteArray data = png(2, 2, 0xFF445566);
    const QImage inlined = pictures.fromData(data);
    EXPECT_EQ(pictures.fromData(QByteArray(data)).cacheKey(), inlined.cacheKey());
    EXPECT_EQ(pictures.pixels(), 2 * 12 + 4);

    // A picture that cannot be read fails every time, without a new read.
    writeFile(dir.filePath("broken.png"), "\x89PNG\r\n\x1a\n not really");
    EXPECT_TRUE(fails([&] { pictures.fromFile(dir.filePath("broken.png")); }));
    writeFile(dir.filePath("broken.png"), png(1, 1, 0xFF000000));
    EXPECT_TRUE(fails([&] { pictures.fromFile(dir.filePath("broken.png")); }));
    EXPECT_TRUE(fails([&] { pictures.fromFile(dir.filePath("missing.png")); }));
}

// The budget is the document's: pictures that each fit are refused once
// the ones before them have taken it, and a repeat costs nothing.
TEST(DocumentPictures, ThePicturesTogetherStayWithinTheirBudget)
{
    qx::DocumentPictures pictures(100);
    const QByteArray sixty = png(10, 6, 0xFF0000FF);
    const QByteArray thirty = png(10, 3, 0xFF00FF00);
    const QByteArray fifty = png(10, 5, 0xFFFF0000);
    pictures.fromData(sixty);
    pictures.fromData(sixty);
    pictures.fromData(thirty);
    EXPECT_EQ(pictures.pixels(), 90);
    EXPECT_TRUE(fails([&] { pictures.fromData(fifty); }));
    EXPECT_EQ(pictures.pixels(), 90);
    EXPECT_FALSE(fails([&] { pictures.fromData(png(2, 5, 0xFF000000)); }));
    EXPECT_EQ(pictures.pixels(), 100);

    // What was refused for its size is counted each time it is asked for,
    // as each would have been a picture of the document; a picture that is
    // no picture is not.
    EXPECT_EQ(pictures.leftOut(), 1);
    EXPECT_THROW(pictures.fromData(fifty), qx::PictureTooLarge);
    EXPECT_THROW(pictures.fromData(QByteArray("no picture")), qx::Error);
    EXPECT_EQ(pictures.leftOut(), 2);
}

// A read into a document that holds pictures already: their bytes give the
// bitmaps the document holds, and what they take of its budget is gone.
// Bitmaps of a document read beside (not counted) cost what a decode would.
TEST(DocumentPictures, ReadsTakeThePicturesTheDocumentHoldsAndWhatTheyLeaveOfTheBudget)
{
    const QByteArray shownBytes = png(10, 6, 0xFF0000FF);
    const QByteArray besideBytes = png(10, 3, 0xFF00FF00);
    const QImage shown = qx::DecodePicture(shownBytes);
    const QImage beside = qx::DecodePicture(besideBytes);
    qx::HeldPictures held;
    held.ByDigest.insert(qx::pictureDigest(shownBytes), shown);
    held.ByDigest.insert(qx::pictureDigest(besideBytes), beside);
    held.Counted.insert(shown.cacheKey());
    held.CountedPixels = 60;

    const struct {
        const char *name;
        QByteArray bytes;
        qint64 pixelsAfter; // of the read's own
        bool refused;
        qint64 sameAs;      // the cache key it shows, 0 for a new bitmap
    } cases[] = {
        {"shown already: nothing more", shownBytes, 0, false, shown.cacheKey()},
        {"beside: its pixels", besideBytes, 30, false, beside.cacheKey()},
        {"new, fits what is left", png(2, 5, 0xFF000000), 40, false, 0},
        {"new, beyond what is left", png(1, 1, 0xFF000000), 40, true, 0},
    };
    qx::DocumentPictures pictures(held, 100);
    EXPECT_EQ(pictures.pixelsLeft(), 40);
    for (const auto &c : cases) {
        QImage picture;
        if (c.refused) {
            EXPECT_THROW(pictures.fromData(c.bytes), qx::PictureTooLarge) << c.name;
        } else {
            picture = pictures.fromData(c.bytes);
            if (c.sameAs)
                EXPECT_EQ(picture.cacheKey(), c.sameAs) << c.name;
            EXPECT_EQ(pictures.sources().value(picture.cacheKey()), qx::pictureDigest(c.bytes)) << c.name;
        }
        EXPECT_EQ(pictures.pixels(), c.pixelsAfter) << c.name;
    }
    EXPECT_EQ(pictures.leftOut(), 1);

    // A bitmap made elsewhere: within the budget or refused, once each.
    qx::DocumentPictures taking(held, 100);
    taking.take(shown);
    QImage forty(8, 5, QImage::Format_RGB32);
    taking.take(forty);
    taking.take(forty);
    EXPECT_EQ(taking.pixels(), 40);
    EXPECT_THROW(taking.take(QImage(1, 1, QImage::Format_RGB32)), qx::PictureTooLarge);
    EXPECT_EQ(taking.leftOut(), 1);
}

TEST(DocumentPictures, TheMessageNamesHowManyWereLeftOutAndTheLimits)
{
    EXPECT_EQ(qx::PicturesLeftOutMessage(1),
              "1 picture was left out because it is too large: a document's pictures together may have 256 "
              "million pixels, one picture 64 million.");
    EXPECT_TRUE(qx::PicturesLeftOutMessage(4).startsWith("4 pictures were left out because they are too large"));
}

} // namespace
