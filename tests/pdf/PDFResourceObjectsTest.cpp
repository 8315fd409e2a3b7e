// Images, gradients and links of the document writer: the objects they
// become, byte for byte, repeated pictures stored once, and the requests
// that make nothing.
#include "PDFResourceTest.h"

#include "pdf/writer/GeneralPDFLibAnnotation.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cmath>

using namespace qx::pdf;
using namespace qx::pdf::test;

namespace {

// Objects 1 to 5 are the catalog, page tree, information, first page and
// its content; what a page requests is numbered from here.
constexpr int kFirstResource = 6;

// Each stored image XObject dictionary carries "/Subtype/Image" once, so counting that text across
// the whole file gives the number of images written, however often the pages draw them.
int ImageCount(const QByteArray &APdf)
{
    return static_cast<int>(Latin1(APdf).count(QStringLiteral("/Subtype/Image")));
}

// Takes the text of object APage (4 is the first page, 7 the second in these tests) and returns
// what lies between the "<<" and ">>" after AKey, so "/XObject" gives e.g. "/IM0 6 0 R". The class
// [^>]* stops at the first '>', so this reads only flat dictionaries of name references; an absent
// key gives an empty string.
QString PageResource(const QByteArray &APdf, int APage, const QString &AKey)
{
    const auto match = QRegularExpression(AKey + QStringLiteral("<<([^>]*)>>")).match(ObjectText(APdf, APage));
    return match.captured(1);
}

// Every pixel differs from its neighbours, so JPEG bytes depend on the whole picture and small
// encoding differences show. At (1, 1) the colour is red 37, green 53, blue 0 (1 ^ 1 is 0). qRgb
// makes every pixel opaque.
QImage DetailedPicture()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, ((x ^ y) * 11) % 256));
    return image;
}

// Channel-wise tolerance of 8 absorbs JPEG loss; alpha is not compared.
bool Near(QRgb AActual, QRgb AExpected)
{
    return std::abs(qRed(AActual) - qRed(AExpected)) <= 8 && std::abs(qGreen(AActual) - qGreen(AExpected)) <= 8
           && std::abs(qBlue(AActual) - qBlue(AExpected)) <= 8;
}

} // namespace

// itPNG still yields a DCTDecode object: the bytes must equal ConvertBitmapToJPEGStream of the
// same picture, background and quality, which only holds while that encoding is deterministic.
TEST(PDFResources, ImageObjectIsPinnedByteForByte)
{
    ResourceWriter w;
    w.Begin();
    const QImage picture = Picture(3, 2, Qt::red);
    EXPECT_EQ(w.Image(picture, 0.8f, 0xFF00FF00u, itPNG), QStringLiteral("/IM0"));
    const QByteArray pdf = w.End();

    const QByteArray jpeg = ConvertBitmapToJPEGStream(picture, 0xFF00FF00u, 0.8f);
    // A JPEG stream opens with the SOI marker FF D8; anything else means the comparison below
    // would pin the wrong format.
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    // The stream's /Length is the JPEG byte count, and CRLF frames both the stream keyword and
    // endstream.
    EXPECT_EQ(ObjectText(pdf, kFirstResource),
              QStringLiteral("<</Type/XObject/Subtype/Image/Filter/DCTDecode/Width 3/Height 2/ColorSpace/DeviceRGB"
                             "/BitsPerComponent 8/Length %1>>\r\nstream\r\n")
                      .arg(jpeg.size())
                  + Latin1(jpeg) + QStringLiteral("\r\nendstream\r\n"));
    EXPECT_EQ(PageResource(pdf, 4, QStringLiteral("/XObject")), QStringLiteral("/IM0 6 0 R"));
}

// Each gradient costs five objects: a shading, a type 3 stitching function, two identical type 2
// sub-functions, and the pattern that points at the shading. So the first gradient takes 6 to 10
// and the second 11 to 15. Vertical runs from (Left, Bottom) to (Left, Top), giving Coords[10 220
// 10 20]; horizontal runs from (Left, Top) to (Right, Top). The grey 0x80 channels come out as
// 0.5, and alpha is dropped.
TEST(PDFResources, EveryGradientFillMakesShadingFunctionsAndPattern)
{
    ResourceWriter w;
    w.Begin();
    EXPECT_EQ(w.Gradient(0xFFFF0000u, 0xFF0000FFu, gfoVertical, {10, 20, 110, 220}), QStringLiteral("/PT0"));
    EXPECT_EQ(w.Gradient(0xFF00FF00u, 0x80808080u, gfoHorizontal, {10, 20, 110, 220}), QStringLiteral("/PT1"));
    const QByteArray pdf = w.End();

    const QString subRedBlue = QStringLiteral("<</FunctionType 2/Domain[0 1]/C0[1 0 0]/C1[0 0 1]/N 1>>\r\n");
    const QString subGreenGrey = QStringLiteral("<</FunctionType 2/Domain[0 1]/C0[0 1 0]/C1[0.5 0.5 0.5]/N 1>>\r\n");
    const std::pair<int, QString> objects[] = {
        {6, QStringLiteral("<</ShadingType 2/Extend[false false]/ColorSpace/DeviceRGB/Coords[10 220 10 20]"
                           "/Function 7 0 R>>\r\n")},
        {7, QStringLiteral("<</FunctionType 3/Domain[0 1]/Encode[0 1 0 1]/Bounds[1]/Functions[8 0 R 9 0 R]>>\r\n")},
        {8, subRedBlue},
        {9, subRedBlue},
        {10, QStringLiteral("<</Type/Pattern/PatternType 2/Shading 6 0 R>>\r\n")},
        {11, QStringLiteral("<</ShadingType 2/Extend[false false]/ColorSpace/DeviceRGB/Coords[10 20 110 20]"
                            "/Function 12 0 R>>\r\n")},
        {12, QStringLiteral("<</FunctionType 3/Domain[0 1]/Encode[0 1 0 1]/Bounds[1]/Functions[13 0 R 14 0 R]>>\r\n")},
        {13, subGreenGrey},
        {14, subGreenGrey},
        {15, QStringLiteral("<</Type/Pattern/PatternType 2/Shading 11 0 R>>\r\n")},
    };
    for (const auto &[number, text] : objects)
        EXPECT_EQ(ObjectText(pdf, number), text) << number;
    EXPECT_EQ(PageResource(pdf, 4, QStringLiteral("/Pattern")), QStringLiteral("/PT0 10 0 R/PT1 15 0 R"));
    // Shadings with their functions are one pass, patterns the next.
    EXPECT_LT(pdf.indexOf("\r\n14 0 obj"), pdf.indexOf("\r\n10 0 obj"));
}

TEST(PDFResources, GradientTakesTheLastRectangleNotifiedAfterIt)
{
    ResourceWriter w;
    w.Begin();
    w.Out().NotifyShadingRect({1, 2, 3, 4}); // no gradient yet: nothing to give it to
    QString reference;
    w.Out().NotifyShading(0xFFFF0000u, 0xFF0000FFu, gfoHorizontal, reference);
    w.Out().NotifyShadingRect({1, 2, 3, 4});
    w.Out().NotifyShadingRect({10.5f, 20.5f, 111.5f, 40});
    const QByteArray pdf = w.End();
    EXPECT_TRUE(ObjectText(pdf, 6).contains(QStringLiteral("/Coords[10 20 112 20]")))
        << ObjectText(pdf, 6).toStdString();
}

// Under PDF/A-1 three more objects come before the first page, so the page moves from 4 to 7 and
// the links from 6 to 9. Only then does each annotation get /F 4, the print flag. Both standards
// share the URI escaping, zero-width border and rounding.
TEST(PDFResources, LinkAnnotationsArePinnedWithPrintFlagUnderPdfA)
{
    const struct {
        TQxPDFLibStandard standard;
        int page;
        int first;
        const char *flag;
    } cases[] = {{pdfNone, 4, 6, ""}, {pdfA1, 7, 9, "/F 4"}};
    for (const auto &c : cases) {
        ResourceWriter w(c.standard);
        w.Begin();
        w.Link({10.5f, 20.5f, 111.5f, 40.49f}, QStringLiteral("http://example.com/a(b)\\c"));
        w.Link({0, 0, 5, 5}, QStringLiteral("https://example.com/"));
        const QByteArray pdf = w.End();
        const QString flag = QLatin1String(c.flag);
        EXPECT_EQ(ObjectText(pdf, c.first),
                  QStringLiteral("<</Type/Annot/Subtype/Link/A<</Type/Action/S/URI"
                                 "/URI(http://example.com/a\\(b\\)\\\\c)>>/BS<</W 0/S/S>>")
                      + flag + QStringLiteral("/Rect[10 20 112 40]>>\r\n"))
            << c.flag;
        EXPECT_EQ(ObjectText(pdf, c.first + 1),
                  QStringLiteral("<</Type/Annot/Subtype/Link/A<</Type/Action/S/URI/URI(https://example.com/)>>"
                                 "/BS<</W 0/S/S>>")
                      + flag + QStringLiteral("/Rect[0 0 5 5]>>\r\n"))
            << c.flag;
        // The page lists its annotations in the order they were notified.
        const QString annots = QStringLiteral("/Annots[%1 0 R %2 0 R]").arg(c.first).arg(c.first + 1);
        EXPECT_TRUE(ObjectText(pdf, c.page).contains(annots)) << ObjectText(pdf, c.page).toStdString();
    }
}

// Printable ASCII passes, including spaces and an existing %20. The string delimiters ( ) and
// backslash get a backslash. Anything else is percent-encoded byte by byte as UTF-8: é becomes
// %C3%A9, and a character outside the basic plane takes four bytes. CR, LF and DEL are encoded
// too, and an empty URL still gives "()".
TEST(PDFResources, UriIsSevenBitAsciiWithStringDelimitersEscaped)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("http://a.example/b?c=d&e"), QStringLiteral("(http://a.example/b?c=d&e)")},
        {QStringLiteral("http://a/(x)\\y"), QStringLiteral("(http://a/\\(x\\)\\\\y)")},
        {QStringLiteral("http://a/caf\u00E9"), QStringLiteral("(http://a/caf%C3%A9)")},
        {QStringLiteral("http://a/\U0001F600"), QStringLiteral("(http://a/%F0%9F%98%80)")},
        {QStringLiteral("http://a/b c%20d"), QStringLiteral("(http://a/b c%20d)")},
        {QStringLiteral("http://a/\r\n\x7F"), QStringLiteral("(http://a/%0D%0A%7F)")},
        {QString(), QStringLiteral("()")},
    };
    for (const auto &[url, expected] : cases)
        EXPECT_EQ(PDFURIString(url), expected) << url.toStdString();
}

// A picture is recognised by its pixels together with quality and background. Image type and
// QImage format do not matter, so the first three cases reuse object 6 on page 7. The last three
// add /IM1 as object 9.
TEST(PDFResources, RepeatedPictureIsStoredOnceUnlessQualityBackgroundOrPixelsDiffer)
{
    const QImage picture = Picture(4, 4, Qt::blue);
    QImage onePixelOff = picture.copy();
    // One blue level (255 to 254) in one corner pixel is enough to make a second image.
    onePixelOff.setPixel(3, 3, qRgb(0, 0, 254));
    const struct {
        const char *name;
        QImage picture;
        float quality;
        TAlphaColor background;
        TQxPDFGraphicsLibImageType type;
        const char *reference;
        const char *secondPageXObject;
    } cases[] = {
        {"same picture", picture, 1, 0xFFFFFFFFu, itOriginal, "/IM0", "/IM0 6 0 R"},
        {"equal copy, other image type", picture.copy(), 1, 0xFFFFFFFFu, itJPG, "/IM0", "/IM0 6 0 R"},
        {"same pixels, other format", picture.convertToFormat(QImage::Format_RGB32), 1, 0xFFFFFFFFu, itOriginal,
         "/IM0", "/IM0 6 0 R"},
        {"other quality", picture, 0.5f, 0xFFFFFFFFu, itOriginal, "/IM1", "/IM1 9 0 R"},
        {"other background", picture, 1, 0xFF000000u, itOriginal, "/IM1", "/IM1 9 0 R"},
        {"one pixel differs", onePixelOff, 1, 0xFFFFFFFFu, itOriginal, "/IM1", "/IM1 9 0 R"},
    };
    for (const auto &c : cases) {
        ResourceWriter w;
        w.Begin();
        EXPECT_EQ(w.Image(picture), QStringLiteral("/IM0"));
        EXPECT_EQ(w.Image(picture), QStringLiteral("/IM0"));
        w.writer->NewPage();
        EXPECT_EQ(w.Image(c.picture, c.quality, c.background, c.type), QLatin1String(c.reference)) << c.name;
        const QByteArray pdf = w.End();
        EXPECT_EQ(PageResource(pdf, 4, QStringLiteral("/XObject")), QStringLiteral("/IM0 6 0 R")) << c.name;
        EXPECT_EQ(PageResource(pdf, 7, QStringLiteral("/XObject")), QLatin1String(c.secondPageXObject)) << c.name;
        // Reuse leaves one image object in the file; anything else leaves two.
        EXPECT_EQ(ImageCount(pdf), QLatin1String(c.reference) == QLatin1String("/IM0") ? 1 : 2) << c.name;
    }
}

// An image's picture and the bytes it is recognised by are set apart: the
// picture decides what is written, the bytes which later picture reuses it.
TEST(PDFResources, ImageTakesCopiesOfANewPictureAndOfTheBytesItIsKnownBy)
{
    // After the first image is stored, its object is found among the cross-reference objects and
    // given the blue picture, blue bytes or both. The cases show the split: the picture decides
    // the written size, while the bytes decide which later drawing reuses /IM0. For "picture
    // only", red still matches and 5x4 is written. For "bytes only", red is new (/IM1), blue
    // matches, and object 6 keeps 3x2.
    const QImage red = Picture(3, 2, Qt::red);
    const QImage blue = Picture(5, 4, Qt::blue);
    const struct {
        const char *What;
        bool SetBitmap;
        bool SetStream;
        QImage DrawnNext;
        const char *Reference;
        QSize Written;
    } cases[] = {
        {"picture and bytes", true, true, blue.copy(), "/IM0", {5, 4}},
        {"picture only", true, false, red.copy(), "/IM0", {5, 4}},
        {"bytes only", false, true, red.copy(), "/IM1", {3, 2}},
        {"bytes only, the new picture drawn", false, true, blue.copy(), "/IM0", {3, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        ResourceWriter w;
        w.Begin();
        ASSERT_EQ(w.Image(red), QStringLiteral("/IM0"));
        TQxGeneralPDFLibBitmap *image = nullptr;
        for (int i = 0; i < w.writer->XRefObjects().Count() && !image; ++i)
            image = dynamic_cast<TQxGeneralPDFLibBitmap *>(w.writer->XRefObjects()[i].FXRefObject.get());
        ASSERT_NE(image, nullptr);

        QImage picture = blue.copy();
        QByteArray stream = SaveBitmapToStream(blue);
        if (c.SetBitmap)
            image->SetBitmap(picture);
        if (c.SetStream)
            image->SetStream(stream);
        // Changing the caller's picture and bytes after handing them over must not reach the
        // stored image; the expected output proves copies were taken.
        picture.fill(Qt::green);
        stream.fill('x');

        EXPECT_EQ(w.Image(c.DrawnNext), QLatin1String(c.Reference));
        const QByteArray pdf = w.End();
        // The written size chooses which picture the expected JPEG is encoded from.
        const QByteArray jpeg = ConvertBitmapToJPEGStream(c.Written == red.size() ? red : blue, 0xFFFFFFFFu, 1);
        EXPECT_EQ(ObjectText(pdf, kFirstResource),
                  QStringLiteral("<</Type/XObject/Subtype/Image/Filter/DCTDecode/Width %1/Height %2"
                                 "/ColorSpace/DeviceRGB/BitsPerComponent 8/Length %3>>\r\nstream\r\n")
                          .arg(c.Written.width())
                          .arg(c.Written.height())
                          .arg(jpeg.size())
                      + Latin1(jpeg) + QStringLiteral("\r\nendstream\r\n"));
    }
}

// Pixel (2, 8) lies in the transparent half and must show the background; pixel (13, 8) stays
// green. A background of 0 comes out white, while 0x000000FF comes out blue: a zero colour means
// white, and otherwise alpha is ignored and only the RGB channels are used.
TEST(PDFResources, JpegIsDrawnOverItsBackgroundColour)
{
    // The left half is transparent; the right half stays green.
    const QImage picture = Picture(16, 16, Qt::green, true);
    const std::pair<TAlphaColor, QRgb> cases[] = {
        {0, qRgb(255, 255, 255)},
        {0xFFFFFFFFu, qRgb(255, 255, 255)},
        {0xFFFF0000u, qRgb(255, 0, 0)},
        {0x000000FFu, qRgb(0, 0, 255)},
    };
    for (const auto &[background, expected] : cases) {
        const QImage decoded = QImage::fromData(ConvertBitmapToJPEGStream(picture, background, 1), "JPEG");
        ASSERT_FALSE(decoded.isNull()) << background;
        EXPECT_FALSE(decoded.isGrayscale()) << background;
        EXPECT_TRUE(Near(decoded.pixel(2, 8), expected)) << std::hex << background << " " << decoded.pixel(2, 8);
        EXPECT_TRUE(Near(decoded.pixel(13, 8), qRgb(0, 255, 0))) << std::hex << decoded.pixel(13, 8);
    }
}

// An opaque picture is encoded where it lies, not from a copy drawn over
// the background: the bytes are the copy's all the same, whatever the
// picture's format, resolution or texts.
TEST(PDFResources, JpegOfAnOpaquePictureIsThatOfItsCopyOverTheBackground)
{
    // Reference encoding: an RGB32 canvas filled with the background's RGB, the picture painted
    // over it with the default composition, then written by Qt's JPEG writer at quality 80,
    // matching the 0.8 passed below.
    const auto overBackground = [](const QImage &APicture, TAlphaColor ABackground) {
        QImage canvas(APicture.size(), QImage::Format_RGB32);
        canvas.fill(QColor(qRed(ABackground), qGreen(ABackground), qBlue(ABackground)));
        QPainter(&canvas).drawImage(0, 0, APicture);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setQuality(80);
        EXPECT_TRUE(writer.write(canvas));
        return jpeg;
    };
    // Resolution and a text entry differ from the plain copy, yet the reference canvas has
    // neither. Equal bytes therefore show that neither reaches the stream.
    QImage described = DetailedPicture().convertToFormat(QImage::Format_RGB32);
    described.setDotsPerMeterX(2835);
    described.setDotsPerMeterY(2835);
    described.setText(QStringLiteral("Description"), QStringLiteral("a photo"));
    const std::pair<const char *, QImage> cases[] = {
        {"RGB32", DetailedPicture().convertToFormat(QImage::Format_RGB32)},
        {"ARGB32, opaque", DetailedPicture()},
        {"premultiplied, opaque", DetailedPicture().convertToFormat(QImage::Format_ARGB32_Premultiplied)},
        {"its own resolution and texts", described},
        {"half transparent", Picture(16, 16, Qt::green, true)},
        {"8-bit", DetailedPicture().convertToFormat(QImage::Format_Indexed8)},
    };
    for (const auto &[name, picture] : cases)
        EXPECT_EQ(ConvertBitmapToJPEGStream(picture, 0xFF102030u, 0.8f), overBackground(picture, 0xFF102030u)) << name;
}

// The fraction becomes a whole percent: 0.499 gives 49.9, rounded to 50, hence the same bytes as
// 0.5, while 0.2 differs.
TEST(PDFResources, JpegQualityIsAFractionRoundedToWholePercent)
{
    const QImage picture = DetailedPicture();
    const QByteArray fifty = ConvertBitmapToJPEGStream(picture, 0, 0.5f);
    EXPECT_EQ(ConvertBitmapToJPEGStream(picture, 0, 0.499f), fifty);
    EXPECT_NE(ConvertBitmapToJPEGStream(picture, 0, 0.2f), fifty);
    // Beyond the range it is clamped; not a number leaves the encoder's default.
    EXPECT_EQ(ConvertBitmapToJPEGStream(picture, 0, 7), ConvertBitmapToJPEGStream(picture, 0, 1));
    EXPECT_FALSE(ConvertBitmapToJPEGStream(picture, 0, std::nanf("")).isEmpty());
}

// Before NewPage no request has a page to belong to: the reference strings keep whatever the
// caller put in, and the link is not kept for later.
TEST(PDFResources, RequestsWithoutAPageOrAPictureMakeNothing)
{
    ResourceWriter w;
    w.writer->BeginDocument(QString());
    QString bitmapReference = QStringLiteral("as given");
    QString shadingReference = QStringLiteral("as given");
    w.Out().NotifyBitmap(Picture(2, 2, Qt::red), itOriginal, 1, 0, bitmapReference);
    w.Out().NotifyShading(0xFFFF0000u, 0xFF0000FFu, gfoVertical, shadingReference);
    w.Out().NotifyShadingRect({0, 0, 10, 10});
    w.Out().NotifyURL({0, 0, 10, 10}, QStringLiteral("http://example.com/"));
    EXPECT_EQ(bitmapReference, QStringLiteral("as given"));
    EXPECT_EQ(shadingReference, QStringLiteral("as given"));

    w.writer->NewPage();
    EXPECT_EQ(w.Image(QImage()), QString());
    const QByteArray pdf = w.End();
    // A cross-reference table starts with the free entry for object 0, so six lines mean objects 1
    // to 5 only: nothing was added.
    EXPECT_EQ(XRefLines(pdf).size(), kFirstResource);
    // The page still writes every resource dictionary and its annotation array, just empty.
    EXPECT_TRUE(
        ObjectText(pdf, 4).contains(QStringLiteral("/Annots[]/Resources<</XObject<<>>/Font<<>>/Pattern<<>>>>")));
}

// A picture the writer cannot store is not drawn, and whoever set the event
// is told which; pictures up to the pixel budget fit the allocation limit
// (the toolkit's default of 128 MB refused 48-megapixel ones).
TEST(PDFResources, PictureTheWriterCannotStoreIsLeftOutAndNamed)
{
    // The handler receives the page index and the picture's size, so whoever set it can tell which
    // picture was left out.
    ResourceWriter w;
    std::vector<std::pair<int, QSize>> leftOut;
    w.writer->SetOnPictureLeftOut(
        [&](IQxCustomPDFLib *, int APageIndex, const QSize &ASize) { leftOut.emplace_back(APageIndex, ASize); });
    w.Begin();
    // Wider than a JPEG can be.
    EXPECT_EQ(w.Image(Picture(70000, 1, Qt::red)), QString());
    EXPECT_EQ(w.Image(Picture(256, 256, Qt::red)), QStringLiteral("/IM0"));
    const QByteArray pdf = w.End();
    EXPECT_EQ(ImageCount(pdf), 1);
    ASSERT_EQ(leftOut.size(), 1u);
    EXPECT_EQ(leftOut[0].second, QSize(70000, 1));

    // At four bytes per pixel, 8000 x 6000 is 48 megapixels, or 192,000,000 bytes, and fits. 9000
    // x 8000 is 72 megapixels, or 288,000,000 bytes, and does not.
    EXPECT_TRUE(BitmapFitsAllocationLimit(QImage(8000, 6000, QImage::Format_RGB32)));
    EXPECT_FALSE(BitmapFitsAllocationLimit(QImage(9000, 8000, QImage::Format_RGB32)));
}
