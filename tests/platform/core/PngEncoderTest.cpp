// The PNG writer of documents: every kind of bitmap reads back to the same
// pixels (colours, transparency, resolution), whatever its format and height.
#include "platform/core/Error.h"
#include "platform/core/PictureDecode.h"
#include "platform/core/PngEncoder.h"
#include "platform/core/Progress.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A picture with a gradient in every channel, and some transparency when
// the format has alpha.
QImage sample(int AWidth, int AHeight, QImage::Format AFormat)
{
    QImage picture(AWidth, AHeight, QImage::Format_ARGB32);
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x)
            picture.setPixel(x, y, qRgba(x * 7 % 256, y * 5 % 256, (x + y) % 256, (x * y) % 3 == 0 ? 255 : 64));
    if (AFormat == QImage::Format_Indexed8)
        return picture.convertToFormat(AFormat, Qt::ThresholdDither);
    return picture.convertToFormat(AFormat);
}

} // namespace

TEST(PngEncoder, EveryFormatReadsBackToItsPixels)
{
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888,
          QImage::Format_Indexed8, QImage::Format_Grayscale8, QImage::Format_RGBA64}) {
        SCOPED_TRACE(int(format));
        // More rows than one strip of a converted picture, and an odd width.
        QImage picture = sample(37, 150, format);
        picture.setDotsPerMeterX(5000);
        picture.setDotsPerMeterY(4000);
        const QImage back = qx::DecodePicture(qx::EncodePng(picture), "PNG");
        ASSERT_EQ(back.size(), picture.size());
        EXPECT_EQ(back.hasAlphaChannel(), picture.hasAlphaChannel());
        EXPECT_EQ(back.dotsPerMeterX(), 5000);
        EXPECT_EQ(back.dotsPerMeterY(), 4000);
        EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), picture.convertToFormat(QImage::Format_ARGB32));
    }
    EXPECT_THROW(qx::EncodePng(QImage()), qx::Error);
}

TEST(PngEncoder, ALargePictureReportsProgressAsItDecodes)
{
    QImage picture(300, 1000, QImage::Format_RGB32);
    picture.fill(0xFF204060u);
    const QByteArray png = qx::EncodePng(picture);
    int reports = 0;
    {
        qx::ProgressListener listener([&](qint64, qint64) { ++reports; });
        qx::DecodePicture(png, "PNG");
        // An inner listener hears alone.
        int inner = 0;
        {
            qx::ProgressListener nested([&](qint64, qint64) { ++inner; });
            qx::ReportProgress(1, 2);
        }
        EXPECT_EQ(inner, 1);
    }
    EXPECT_EQ(reports, 1000 / 256);
    qx::DecodePicture(png, "PNG");
    EXPECT_EQ(reports, 1000 / 256);
}
