#include "platform/core/Error.h"
#include "platform/core/PictureDecode.h"

#include <QBuffer>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

QByteArray png(const QImage &AImage)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, "PNG");
    return bytes;
}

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
    qToBigEndian<quint32>(60000, huge.data() + 16);
    qToBigEndian<quint32>(60000, huge.data() + 20);

    for (const QByteArray &bad : {QByteArray("not a picture"), good.left(30), huge}) {
        try {
            qx::DecodePicture(bad);
            ADD_FAILURE() << "decoded " << bad.size() << " bytes";
        } catch (const qx::Error &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Cannot read the picture")));
        }
    }
}

} // namespace
