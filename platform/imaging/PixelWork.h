#pragma once
// Building blocks of the filters: work split across the cores by bands of
// rows, single-channel planes, and blurs whose cost does not grow with their
// radius.
#include <QImage>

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

// One 8-bit channel the size of a picture. A new plane's values are
// undefined until written.
class Plane {
public:
    Plane() = default;
    Plane(int AWidth, int AHeight)
        : width(AWidth), height(AHeight),
          FData(std::make_unique_for_overwrite<uint8_t[]>(size_t(AWidth) * size_t(AHeight)))
    {
    }
    Plane(Plane &&) = default;
    Plane &operator=(Plane &&) = default;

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

// ABody(y) for every row of APlane, row bands in parallel.
template <typename F>
void forEachRow(const Plane &APlane, F ABody)
{
    forEachBand(APlane.height, APlane.width, [&ABody](int ABegin, int AEnd) {
        for (int y = ABegin; y < AEnd; ++y)
            ABody(y);
    });
}

// The brightness of each pixel of a Format_RGB32 or Format_ARGB32 picture
// (Rec. 601 weights).
Plane lumaOf(const QImage &AImage);

// A gray picture from APlane, in AAlphaFrom's format with its alpha.
QImage grayImage(const Plane &APlane, const QImage &AAlphaFrom);

// A box blur of radius ARadius along rows or (AColumns) columns, edges
// repeated. AScratch is a plane of the same size whose values it overwrites.
void boxBlur(Plane &APlane, int ARadius, bool AColumns, Plane &AScratch);

// An approximate Gaussian blur of standard deviation ASigma (three box
// blurs each way); nothing for ASigma below 0.5.
void gaussianBlur(Plane &APlane, double ASigma);

// A box blur of length about ALength along the down-right diagonal.
void diagonalBlur(Plane &APlane, double ALength);

// The colour dodge of a base over a blend, both 0..255: what sketch filters
// use to turn flat areas white and keep edges dark.
uint8_t colorDodge(uint8_t ABase, uint8_t ABlend);

} // namespace qx::imaging
