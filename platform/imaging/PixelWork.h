#pragma once
// Building blocks of the filters: work split across the cores by bands of
// rows, single-channel planes, and blurs whose cost does not grow with their
// radius. Filters that look at a pixel's neighbourhood work strip by strip,
// so their planes stay small and in cache.
#include <QImage>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace qx::imaging {

// Runs ABody(begin, end) over bands covering [0, ACount) on up to one thread
// per core; a job of fewer than about a quarter million items of work runs
// on the calling thread. AWorkPerItem: items of work per index (the width,
// for rows).
void forEachBand(int ACount, qint64 AWorkPerItem, const std::function<void(int, int)> &ABody);

// A picture of AImage's size and format (and resolution) whose pixels are
// still to be written. Raises qx::Error when there is not enough memory.
QImage blankLike(const QImage &AImage);

// AImage with every pixel passed through AMap (QRgb to QRgb), row bands in
// parallel.
template <typename F>
QImage mapPixels(const QImage &AImage, F AMap)
{
    QImage out = blankLike(AImage);
    const int width = AImage.width();
    forEachBand(AImage.height(), width, [&](int ABegin, int AEnd) {
        for (int y = ABegin; y < AEnd; ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(AImage.constScanLine(y));
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
            for (int x = 0; x < width; ++x)
                line[x] = AMap(in[x]);
        }
    });
    return out;
}

// Runs AStrip(first, end, from, to) for strips of rows [first, end) covering
// [0, AHeight), strips spread over the cores. [from, to) is the strip widened
// by AReach rows either way (within the picture): the rows a strip's result
// depends on. AWorkPerRow: items of work per row.
void forEachStrip(int AHeight, qint64 AWorkPerRow, int AReach,
                  const std::function<void(int, int, int, int)> &AStrip);

// One 8-bit channel of a picture's rows. A new plane's values are undefined
// until written.
class Plane {
public:
    Plane() = default;
    Plane(int AWidth, int AHeight)
        : width(AWidth), height(AHeight),
          FData(std::make_unique_for_overwrite<uint8_t[]>(size_t(AWidth) * size_t(AHeight)))
    {
    }

    // A copy of every value.
    Plane clone() const;
    bool isEmpty() const { return width <= 0 || height <= 0; }
    uint8_t *row(int AY) { return FData.get() + size_t(AY) * size_t(width); }
    const uint8_t *row(int AY) const { return FData.get() + size_t(AY) * size_t(width); }

    int width = 0;
    int height = 0;

private:
    std::unique_ptr<uint8_t[]> FData;
};

// The brightness (Rec. 601 weights) of rows [AFrom, ATo) of a Format_RGB32
// or Format_ARGB32 picture.
Plane lumaRows(const QImage &AImage, int AFrom, int ATo);

// Writes rows [AFirst, AEnd) of AOut as gray from APlane, whose row 0 is
// picture row APlaneTop; alpha comes from the same rows of AAlphaFrom.
void writeGrayRows(const Plane &APlane, int APlaneTop, int AFirst, int AEnd, const QImage &AAlphaFrom,
                   QImage &AOut);

// A box blur of radius ARadius along rows or (AColumns) columns, edges
// repeated. AScratch is a plane of the same size whose values it overwrites.
void boxBlur(Plane &APlane, int ARadius, bool AColumns, Plane &AScratch);

// Three box radii whose blurs in turn approximate a Gaussian blur of
// standard deviation ASigma (all 0 below 0.5).
std::array<int, 3> gaussianRadii(double ASigma);
// How far, in pixels, the blur of ARadii reaches.
int reachOf(const std::array<int, 3> &ARadii);
void gaussianBlur(Plane &APlane, const std::array<int, 3> &ARadii, Plane &AScratch);

// A box blur of radius ARadius along the down-right diagonals, ends repeated.
void diagonalBlur(Plane &APlane, int ARadius, Plane &AScratch);

// The colour dodge of a base over a blend, both 0..255: what sketch filters
// use to turn flat areas white and keep edges dark.
uint8_t colorDodge(uint8_t ABase, uint8_t ABlend);

} // namespace qx::imaging
