/*
 * Converts between double and the 10-byte little-endian extended layout by hand: eight bytes of
 * mantissa with an explicit integer bit, then two bytes holding the sign and a 15-bit exponent
 * biased by 16383.
 */
#include "platform/objectstream/Extended80.h"

#include <QtEndian>

#include <cmath>

namespace qx::objectstream {

namespace {
constexpr int kBias = 16383;
constexpr quint16 kMaxExponent = 0x7FFF;
constexpr quint64 kIntegerBit = quint64(1) << 63;
} // namespace

void encodeExtended80(double value, uchar out[10])
{
    const quint16 sign = std::signbit(value) ? 0x8000 : 0;
    quint64 mantissa = 0;
    quint16 exponent = 0;
    if (std::isnan(value)) {
        mantissa = kIntegerBit | (kIntegerBit >> 1); // the quiet NaN
        exponent = kMaxExponent;
    } else if (std::isinf(value)) {
        mantissa = kIntegerBit;
        exponent = kMaxExponent;
    } else if (value != 0.0) {
        int e = 0;
        // frexp splits the value into m and e with value = m·2^e.
        const double m = std::frexp(std::fabs(value), &e); // [0.5, 1)
        // Scaling m by 2^64 sets bit 63, the explicit integer bit. For example, 1.0 gives m 0.5
        // and e 1, so the mantissa is 1<<63 and the exponent is 16383.
        mantissa = static_cast<quint64>(std::ldexp(m, 64));
        exponent = static_cast<quint16>(e - 1 + kBias);
    }
    qToLittleEndian(mantissa, out);
    qToLittleEndian(static_cast<quint16>(sign | exponent), out + 8);
}

double decodeExtended80(const uchar in[10])
{
    const quint64 mantissa = qFromLittleEndian<quint64>(in);
    const quint16 signExponent = qFromLittleEndian<quint16>(in + 8);
    const bool negative = signExponent & 0x8000;
    const int exponent = signExponent & kMaxExponent;
    double magnitude;
    if (exponent == kMaxExponent) {
        // An all-zero fraction beside the integer bit means infinity; any other fraction is a NaN.
        magnitude = (mantissa & ~kIntegerBit) == 0 ? HUGE_VAL : std::nan("");
    } else {
        // A zero exponent marks a denormal, whose scale is that of exponent 1.
        const int e = exponent == 0 ? 1 : exponent;
        // The value is mantissa·2^(e−16383−63). For 1<<63 with exponent 16383 this is 2^63·2^−63 =
        // 1.
        magnitude = std::ldexp(static_cast<double>(mantissa), e - kBias - 63);
    }
    return negative ? -magnitude : magnitude;
}

} // namespace qx::objectstream
