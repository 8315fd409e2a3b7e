/*
 * Splits row work across threads and provides the single-channel pieces the filters are built
 * from: luma extraction, gray write-back, running-sum box blurs along rows, columns and down-right
 * diagonals, a three-box approximation of a Gaussian, and a cached colour-dodge table.
 * forEachStrip cuts a picture into strips and passes them to forEachBand, which runs bands on
 * worker threads and on the caller. Each blur swaps its plane with a scratch plane of the same
 * size, reads the old values from the scratch and writes every value of the plane.
 */
#include "platform/imaging/PixelWork.h"

#include "platform/core/Error.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace qx::imaging {

void forEachBand(int ACount, qint64 AWorkPerItem, const std::function<void(int, int)> &ABody)
{
    if (ACount <= 0)
        return;
    // Example: 1000 rows of width 1000 give 1,000,000 items; 1,000,000 / 262,144 is 3, so on three
    // or more cores three bands run.
    constexpr qint64 MinWorkPerThread = 256 * 1024;
    const qint64 work = qint64(ACount) * std::max<qint64>(1, AWorkPerItem);
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    // The upper bound is at least 1, because ACount is positive here and cores is at least 1, so
    // the clamp bounds stay ordered.
    const int threads = int(std::clamp<qint64>(work / MinWorkPerThread, 1, std::min(cores, ACount)));
    if (threads == 1) {
        ABody(0, ACount);
        return;
    }
    // Each jthread joins in its destructor when the function returns, so every band has finished
    // before forEachBand returns.
    std::vector<std::jthread> workers;
    workers.reserve(size_t(threads - 1));
    const int per = ACount / threads, extra = ACount % threads;
    int begin = 0;
    for (int t = 0; t < threads; ++t) {
        // The first ACount % threads bands take one extra index. For example, 1000 over 3 gives
        // [0,334), [334,667) and [667,1000).
        const int end = begin + per + (t < extra ? 1 : 0);
        // The lambda captures begin and end by value because the loop changes begin. The last band
        // runs on the calling thread instead of a new one.
        if (t + 1 < threads)
            workers.emplace_back([&ABody, begin, end] { ABody(begin, end); });
        else
            ABody(begin, end);
        begin = end;
    }
}

QImage blankLike(const QImage &AImage)
{
    QImage out(AImage.size(), AImage.format());
    // A null result for a non-null input means the pixels could not be allocated. A null input
    // gives a null picture without raising.
    if (out.isNull() && !AImage.isNull())
        throw Error(QStringLiteral("There is not enough memory to filter the picture."));
    out.setDotsPerMeterX(AImage.dotsPerMeterX());
    out.setDotsPerMeterY(AImage.dotsPerMeterY());
    return out;
}

void forEachStrip(int AHeight, qint64 AWorkPerRow, int AReach,
                  const std::function<void(int, int, int, int)> &AStrip)
{
    // Tall enough that the reach adds little, small enough to stay in cache
    // and to share out among the cores.
    const int rows = std::clamp(AReach * 4, 64, 256);
    // Example: a reach of 10 gives 64-row strips. With height 1000 that makes 16 strips, and the
    // last one is rows [960,1000) with context rows [950,1000). A height of 0 gives no strips, and
    // then forEachBand returns at once.
    const int strips = (AHeight + rows - 1) / rows;
    forEachBand(strips, AWorkPerRow * rows, [&](int ABegin, int AEnd) {
        for (int s = ABegin; s < AEnd; ++s) {
            const int first = s * rows, end = std::min(AHeight, first + rows);
            AStrip(first, end, std::max(0, first - AReach), std::min(AHeight, end + AReach));
        }
    });
}

Plane Plane::clone() const
{
    Plane copy(width, height);
    // The check skips the copy for an empty plane, whose data may not be allocated.
    if (!isEmpty())
        std::copy(row(0), row(0) + size_t(width) * size_t(height), copy.row(0));
    return copy;
}

Plane lumaRows(const QImage &AImage, int AFrom, int ATo)
{
    Plane plane(AImage.width(), ATo - AFrom);
    // The weights 77 + 150 + 29 add up to 256, so >> 8 divides by their sum and the + 128 rounds
    // to nearest. White gives (255 * 256 + 128) >> 8 = 255.
    for (int y = AFrom; y < ATo; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(AImage.constScanLine(y));
        uint8_t *out = plane.row(y - AFrom);
        for (int x = 0; x < plane.width; ++x)
            out[x] = uint8_t((77 * qRed(in[x]) + 150 * qGreen(in[x]) + 29 * qBlue(in[x]) + 128) >> 8);
    }
    return plane;
}

void writeGrayRows(const Plane &APlane, int APlaneTop, int AFirst, int AEnd, const QImage &AAlphaFrom,
                   QImage &AOut)
{
    for (int y = AFirst; y < AEnd; ++y) {
        const uint8_t *in = APlane.row(y - APlaneTop);
        const auto *alpha = reinterpret_cast<const QRgb *>(AAlphaFrom.constScanLine(y));
        auto *line = reinterpret_cast<QRgb *>(AOut.scanLine(y));
        // Multiplying by 0x010101 copies the gray byte into red, green and blue (0x80 becomes
        // 0x808080). The alpha byte is taken from AAlphaFrom.
        for (int x = 0; x < APlane.width; ++x)
            line[x] = (alpha[x] & 0xff000000u) | (uint(in[x]) * 0x010101u);
    }
}

namespace {

// One pass of a running-sum box filter over ACount values at AIn with
// stride AStride, written to AOut with the same stride; values past either
// end repeat the end value.
void boxLine(const uint8_t *AIn, uint8_t *AOut, int ACount, ptrdiff_t AStride, int ARadius)
{
    // n is the window length. Each output is the window sum divided by n, rounded to nearest by
    // adding n / 2.
    const int n = 2 * ARadius + 1;
    const int last = ACount - 1;
    auto at = [&](int i) { return int(AIn[ptrdiff_t(std::clamp(i, 0, last)) * AStride]); };
    int sum = 0;
    for (int i = -ARadius; i <= ARadius; ++i)
        sum += at(i);
    // Indexes whose window lies inside the line need no clamping.
    const int inFrom = std::min(ARadius, ACount), inTo = std::max(inFrom, ACount - ARadius - 1);
    int i = 0;
    // The first loop covers indexes whose leaving index i - ARadius would be negative, and the
    // third loop covers those whose entering index would pass the end; both use the clamping at().
    // The middle loop walks raw pointers. The max keeps inTo at least inFrom, so a line shorter
    // than the window (5 values, radius 3) skips the middle loop.
    for (; i < inFrom; ++i) {
        AOut[ptrdiff_t(i) * AStride] = uint8_t((sum + n / 2) / n);
        sum += at(i + ARadius + 1) - at(i - ARadius);
    }
    if (i < inTo) {
        const uint8_t *enter = AIn + ptrdiff_t(i + ARadius + 1) * AStride;
        const uint8_t *leave = AIn + ptrdiff_t(i - ARadius) * AStride;
        for (; i < inTo; ++i, enter += AStride, leave += AStride) {
            AOut[ptrdiff_t(i) * AStride] = uint8_t((sum + n / 2) / n);
            sum += int(*enter) - int(*leave);
        }
    }
    for (; i < ACount; ++i) {
        AOut[ptrdiff_t(i) * AStride] = uint8_t((sum + n / 2) / n);
        sum += at(i + ARadius + 1) - at(i - ARadius);
    }
}

} // namespace

void boxBlur(Plane &APlane, int ARadius, bool AColumns, Plane &AScratch)
{
    if (ARadius <= 0 || APlane.isEmpty())
        return;
    const int w = APlane.width, h = APlane.height;
    // After the swap, AScratch holds the input values and APlane takes the scratch buffer, which
    // is overwritten in full below.
    std::swap(AScratch, APlane);
    const Plane &source = AScratch;
    if (!AColumns) {
        for (int y = 0; y < h; ++y)
            boxLine(source.row(y), APlane.row(y), w, 1, ARadius);
        return;
    }
    // Columns are summed a row at a time, so memory is read in order.
    const int n = 2 * ARadius + 1;
    auto row = [&](int y) { return source.row(std::clamp(y, 0, h - 1)); };
    std::vector<int> sums(size_t(w), 0);
    // Rows above the top are clamped to row 0, so the first window counts row 0 ARadius + 1 times.
    for (int i = -ARadius; i <= ARadius; ++i) {
        const uint8_t *r = row(i);
        for (int x = 0; x < w; ++x)
            sums[size_t(x)] += r[x];
    }
    for (int y = 0; y < h; ++y) {
        uint8_t *out = APlane.row(y);
        const uint8_t *add = row(y + ARadius + 1);
        const uint8_t *drop = row(y - ARadius);
        for (int x = 0; x < w; ++x) {
            out[x] = uint8_t((sums[size_t(x)] + n / 2) / n);
            sums[size_t(x)] += add[x] - drop[x];
        }
    }
}

std::array<int, 3> gaussianRadii(double ASigma)
{
    // The negated comparison also sends NaN to the zero radii.
    if (!(ASigma >= 0.5))
        return {0, 0, 0};
    // Box widths whose combined variance matches ASigma squared.
    constexpr int Passes = 3;
    const double ideal = std::sqrt(12 * ASigma * ASigma / Passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    // Example: for sigma 2 the ideal width is sqrt(17) = 4.12, so lower is 3 and upper is 5.
    // lowerCount = nearbyint(-24 / -16 = 1.5) = 2, giving widths 3, 3, 5 and radii {1, 1, 2}.
    // Sigma 0.6 gives {0, 0, 1}.
    const int lowerCount = int(std::nearbyint(
        (12 * ASigma * ASigma - Passes * lower * lower - 4 * Passes * lower - 3 * Passes) / (-4.0 * lower - 4)));
    std::array<int, 3> radii{};
    for (int pass = 0; pass < Passes; ++pass)
        radii[size_t(pass)] = ((pass < lowerCount ? lower : upper) - 1) / 2;
    return radii;
}

int reachOf(const std::array<int, 3> &ARadii)
{
    // Each pass widens the reach by its radius along both rows and columns, so {1, 1, 2} reaches 4
    // pixels.
    return ARadii[0] + ARadii[1] + ARadii[2];
}

void gaussianBlur(Plane &APlane, const std::array<int, 3> &ARadii, Plane &AScratch)
{
    // A radius of 0 leaves the plane unchanged, because boxBlur returns early.
    for (const int radius : ARadii) {
        boxBlur(APlane, radius, false, AScratch);
        boxBlur(APlane, radius, true, AScratch);
    }
}

void diagonalBlur(Plane &APlane, int ARadius, Plane &AScratch)
{
    if (ARadius <= 0 || APlane.isEmpty())
        return;
    const int w = APlane.width, h = APlane.height;
    std::swap(AScratch, APlane);
    const Plane &source = AScratch;
    // Diagonal d runs down-right from (d - (h - 1), 0) or (0, (h - 1) - d).
    for (int d = 0; d < w + h - 1; ++d) {
        const int shift = d - (h - 1);
        const int x0 = std::max(shift, 0), y0 = std::max(-shift, 0);
        // Pixel (x, y) lies on diagonal x - y + h - 1 only, so the w + h - 1 diagonals write every
        // value once. A stride of w + 1 steps one row down and one column right. For w = 4 and h =
        // 3, d = 0 is the single bottom-left pixel and d = 2 starts at (0, 0) with 3 pixels.
        const int count = std::min(w - x0, h - y0);
        boxLine(source.row(y0) + x0, APlane.row(y0) + x0, count, ptrdiff_t(w) + 1, ARadius);
    }
}

uint8_t colorDodge(uint8_t ABase, uint8_t ABlend)
{
    // The table is built on first use; the initialization of a function-local static runs once,
    // even when several threads call this at the same time.
    static const std::vector<uint8_t> table = [] {
        std::vector<uint8_t> t(256 * 256);
        for (int blend = 0; blend < 256; ++blend)
            for (int base = 0; base < 256; ++base) {
                // A blend of 0 returns the base unchanged. A base of 100 with a blend of 128 gives
                // (25500 + 63) / 127 = 201. Results above 255 are capped.
                const int v = blend == 255 ? 255 : (base * 255 + (255 - blend) / 2) / (255 - blend);
                t[size_t(blend * 256 + base)] = uint8_t(std::min(v, 255));
            }
        return t;
    }();
    return table[size_t(ABlend) * 256 + ABase];
}

} // namespace qx::imaging
