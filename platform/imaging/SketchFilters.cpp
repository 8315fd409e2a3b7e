// Filters that draw a gray picture from each pixel's neighbourhood: relief,
// pencil strokes and a sketch on paper. Each works strip by strip (see
// forEachStrip), every strip widened by the rows its blurs reach.
#include "platform/imaging/FilterRegistry.h"
#include "platform/imaging/PixelWork.h"
#include "platform/imaging/StandardFilters.h"

#include <algorithm>
#include <cmath>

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
        const int w = AInput.width(), h = AInput.height();
        const int gain256 = int(256 * (1 + 7 * AValues[0]));
        QImage out = blankLike(AInput);
        forEachStrip(h, w, 1, [&](int AFirst, int AEnd, int AFrom, int ATo) {
            const Plane luma = lumaRows(AInput, AFrom, ATo);
            Plane relief(w, AEnd - AFirst);
            for (int y = AFirst; y < AEnd; ++y) {
                const uint8_t *above = luma.row(std::max(y - 1, 0) - AFrom);
                const uint8_t *below = luma.row(std::min(y + 1, h - 1) - AFrom);
                uint8_t *line = relief.row(y - AFirst);
                for (int x = 0; x < w; ++x) {
                    const int diff = below[std::min(x + 1, w - 1)] - above[std::max(x - 1, 0)];
                    line[x] = uint8_t(std::clamp(128 + (diff * gain256) / 256, 0, 255));
                }
            }
            writeGrayRows(relief, AFirst, AFirst, AEnd, AInput, out);
        });
        return out;
    }
};

// The sketch of rows [AFrom, ATo): their brightness dodged by their blurred
// negative, so flat areas turn white and edges stay dark. Exact for the rows
// at least reachOf(ARadii) inside the range (or at the picture's edge).
Plane sketchRows(const QImage &AInput, int AFrom, int ATo, const std::array<int, 3> &ARadii, Plane &AScratch)
{
    const Plane luma = lumaRows(AInput, AFrom, ATo);
    Plane negative(luma.width, luma.height);
    for (int y = 0; y < luma.height; ++y) {
        const uint8_t *in = luma.row(y);
        uint8_t *out = negative.row(y);
        for (int x = 0; x < luma.width; ++x)
            out[x] = uint8_t(255 - in[x]);
    }
    gaussianBlur(negative, ARadii, AScratch);
    for (int y = 0; y < luma.height; ++y) {
        const uint8_t *base = luma.row(y);
        uint8_t *blend = negative.row(y);
        for (int x = 0; x < luma.width; ++x)
            blend[x] = colorDodge(base[x], blend[x]);
    }
    return negative;
}

// How wide the sketch's lines reach from an edge. They stay at least a pixel
// wide: a scaled-down preview would otherwise lose them, since without blur
// the dodge gives plain white.
std::array<int, 3> sketchRadii(double ASigma)
{
    constexpr double ThinnestLine = 0.6;
    return gaussianRadii(std::max(ASigma, ThinnestLine));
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
        const std::array<int, 3> radii = sketchRadii(AValues[0]);
        QImage out = blankLike(AInput);
        forEachStrip(AInput.height(), AInput.width(), reachOf(radii), [&](int AFirst, int AEnd, int AFrom, int ATo) {
            Plane scratch(AInput.width(), ATo - AFrom);
            const Plane sketch = sketchRows(AInput, AFrom, ATo, radii, scratch);
            writeGrayRows(sketch, AFrom, AFirst, AEnd, AInput, out);
        });
        return out;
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
        const std::array<int, 3> radii = sketchRadii(LineSigma * APixelScale);
        const int strokeRadius = std::max(0, int(std::nearbyint((AValues[0] - 1) / 2)));
        QImage out = blankLike(AInput);
        forEachStrip(AInput.height(), AInput.width(), reachOf(radii) + strokeRadius,
                     [&](int AFirst, int AEnd, int AFrom, int ATo) {
                         Plane scratch(AInput.width(), ATo - AFrom);
                         Plane sketch = sketchRows(AInput, AFrom, ATo, radii, scratch);
                         Plane strokes = sketch.clone();
                         diagonalBlur(strokes, strokeRadius, scratch);
                         for (int y = AFirst; y < AEnd; ++y) {
                             uint8_t *line = sketch.row(y - AFrom);
                             const uint8_t *stroke = strokes.row(y - AFrom);
                             for (int x = 0; x < sketch.width; ++x)
                                 line[x] = uint8_t((line[x] * stroke[x] + 127) / 255);
                         }
                         writeGrayRows(sketch, AFrom, AFirst, AEnd, AInput, out);
                     });
        return out;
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
