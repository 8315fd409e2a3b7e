#pragma once
// The 10-byte extended-precision float of the stream's vaExtended values
// (64-bit mantissa with an explicit integer bit, 15-bit exponent, sign),
// converted to and from double without relying on the host's long double.
#include <QtGlobal>

namespace qx::objectstream {

void encodeExtended80(double value, uchar out[10]);
double decodeExtended80(const uchar in[10]);

} // namespace qx::objectstream
