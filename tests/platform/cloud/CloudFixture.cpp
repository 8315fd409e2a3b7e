/*
 * Builds, in memory, the PNG bytes of an image of the given size filled with a single color, for
 * the cloud tests.
 */
#include "CloudFixture.h"

#include <QBuffer>
#include <QImage>

namespace cloudtest {

QByteArray pngBytes(int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace cloudtest
