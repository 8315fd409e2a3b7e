// Filters that draw a gray picture from each pixel's neighbourhood: relief,
// pencil strokes and a sketch on paper.
#include "platform/imaging/FilterRegistry.h"
#include "platform/imaging/PixelWork.h"
#include "platform/imaging/StandardFilters.h"

#include <algorithm>

namespace qx::imaging {

namespace {

// Brightness differences along the down-right diagonal as a relief on
// mid-gray, lit from the bottom right; Amount raises its depth from 1 to 8
// times the difference.
class EmBossFilter : public Filter {
public:
    EmBossFilter() : Filter({QStringLiteral("EmBoss"), {{QStringLiteral("Amount"), 0, 1, 0.5}}}) {}

protected:
    QImage apply(const QImage &AInput, const QList<double> &AValues, double) const override
    {
        const Plane luma = lumaOf(AInput);
        const int w = luma.width, h = luma.height;
        const int gain256 = int(256 * (1 + 7 * AValues[0]));
        Plane relief(w, h);
        forEachBand(h, w, [&](int ABegin, int AEnd) {
            for (int y = ABegin; y < AEnd; ++y) {
                const uint8_t *above = luma.row(std::max(y - 1, 0));
                const uint8_t *below = luma.row(std::min(y + 1, h - 1));
                uint8_t *out = relief.row(y);
                for (int x = 0; x < w; ++x) {
                    const int diff = below[std::min(x + 1, w - 1)] - above[std::max(x - 1, 0)];
                    out[x] = uint8_t(std::clamp(128 + (diff * gain256) / 256, 0, 255));
                }
            }
        });
        return grayImage(relief, AInput);
    }
};

// The sketch of a picture: its brightness dodged by its blurred negative, so
// flat areas turn white and edges stay dark. ASigma sets how far from an edge
// the line reaches; lines stay at least a pixel wide (a scaled-down preview
// would otherwise lose them, since without blur the dodge gives white).
Plane sketchOf(const QImage &AInput, double ASigma)
{
    constexpr double ThinnestLine = 0.6;
    const Plane luma = lumaOf(AInput);
    Plane negative(luma.width, luma.height);
    forEachRow(luma, [&](int AY) {
        const uint8_t *in = luma.row(AY);
        uint8_t *out = negative.row(AY);
        for (int x = 0; x < luma.width; ++x)
            out[x] = uint8_t(255 - in[x]);
    });
    gaussianBlur(negative, std::max(ASigma, ThinnestLine));
    forEachRow(luma, [&](int AY) {
        const uint8_t *base = luma.row(AY);
        uint8_t *blend = negative.row(AY);
        for (int x = 0; x < luma.width; ++x)
            blend[x] = colorDodge(base[x], blend[x]);
    });
    return negative;
}

// A sketch on white paper; BrushSize is the width of its lines in pixels.
class PaperSketchFilter : public Filter {
public:
    PaperSketchFilter()
        : Filter({QStringLiteral("PaperSketch"), {{QStringLiteral("BrushSize"), 0.6, 10, 0.6, true}}})
    {
    }

protected:
    QImage apply(const QImage &AInput, const QList<double> &AValues, double) const override
    {
        return grayImage(sketchOf(AInput, AValues[0]), AInput);
    }
};

// A fine sketch shaded with diagonal strokes BrushSize pixels long, as a
// pencil drawn across the lines leaves them.
class PencilStrokeFilter : public Filter {
public:
    PencilStrokeFilter()
        : Filter({QStringLiteral("PencilStroke"), {{QStringLiteral("BrushSize"), 1, 19, 1, true}}})
    {
    }

protected:
    QImage apply(const QImage &AInput, const QList<double> &AValues, double APixelScale) const override
    {
        constexpr double LineSigma = 1.5; // pixels of the full picture
        Plane sketch = sketchOf(AInput, LineSigma * APixelScale);
        Plane strokes = sketch.clone();
        diagonalBlur(strokes, AValues[0]);
        forEachRow(sketch, [&](int AY) {
            uint8_t *line = sketch.row(AY);
            const uint8_t *stroke = strokes.row(AY);
            for (int x = 0; x < sketch.width; ++x)
                line[x] = uint8_t((line[x] * stroke[x] + 127) / 255);
        });
        return grayImage(sketch, AInput);
    }
};

template <typename T>
FilterRegistry::Factory factory()
{
    return [] { return std::make_unique<T>(); };
}

} // namespace

void addSketchFilters(FilterRegistry &ARegistry)
{
    ARegistry.add(factory<EmBossFilter>());
    ARegistry.add(factory<PencilStrokeFilter>());
    ARegistry.add(factory<PaperSketchFilter>());
}

} // namespace qx::imaging
