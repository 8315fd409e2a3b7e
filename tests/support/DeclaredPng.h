#pragma once
// PNG data made to declare a size it does not hold, its header checksum right
// again: a picture refused for its size before a pixel of it is made, so
// tests reach the picture limits without pictures of that size.
#include <QByteArray>

namespace qx::test {

// ABytes with the first ACount PNG pictures found in them declaring AWidth x
// AHeight pixels.
QByteArray DeclarePngSize(QByteArray ABytes, int ACount, quint32 AWidth, quint32 AHeight);

// A small picture as PNG, declaring 60000 x 60000 pixels.
QByteArray HugePng();

} // namespace qx::test
