// Filters that change each pixel's colour on its own: brightness and
// contrast, hue, inversion and posterizing.
#include "platform/imaging/FilterRegistry.h"
#include "platform/imaging/PixelWork.h"
#include "platform/imaging/StandardFilters.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qx::imaging {

namespace {

using Table = std::array<uint8_t, 256>;

uint8_t toByte(double AValue)
{
    return uint8_t(std::clamp(std::nearbyint(AValue), 0.0, 255.0));
}

QImage mapChannels(const QImage &AInput, const Table &ATable)
{
    return mapPixels(AInput, [&ATable](QRgb p) {
        return qRgba(ATable[size_t(qRed(p))], ATable[size_t(qGreen(p))], ATable[size_t(qBlue(p))], qAlpha(p));
    });
}

// Brightness shifts every channel by up to the full range either way;
// Contrast stretches it about mid-gray (0 flat gray, 1 unchanged, 2 twice as
// steep). Brightness 0 and Contrast 1 give back every pixel exactly.
class ContrastFilter : public Filter {
public:
    ContrastFilter()
        : Filter({QStringLiteral("Contrast"),
                  {{QStringLiteral("Brightness"), -1, 1, 0}, {QStringLiteral("Contrast"), 0, 2, 1}}})
    {
    }

protected:
    QImage apply(const QImage &AInput, const QList<double> &AValues, double) const override
    {
        const double brightness = AValues[0], contrast = AValues[1];
        Table table;
        for (int v = 0; v < 256; ++v)
            table[size_t(v)] = toByte(((v / 255.0 - 0.5) * contrast + 0.5 + brightness) * 255.0);
        return mapChannels(AInput, table);
    }
};

// Turns each colour's hue by Hue half turns (1 and -1: the opposite hue,
// red to cyan); saturation, value and grays stay.
class HueAdjustFilter : public Filter {
public:
    HueAdjustFilter() : Filter({QStringLiteral("HueAdjust"), {{QStringLiteral("Hue"), -1, 1, 0}}}) {}

protected:
    QImage apply(const QImage &AInput, const QList<double> &AValues, double) const override
    {
        // Hue in sixths of a turn, as the colour wheel's sectors count.
        double shift = std::fmod(AValues[0] * 3.0, 6.0);
        if (shift < 0)
            shift += 6.0;
        if (shift == 0)
            return AInput.copy();
        const float turn = float(shift);
        return mapPixels(AInput, [turn](QRgb p) {
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            const int high = std::max({r, g, b}), low = std::min({r, g, b});
            const int chroma = high - low;
            if (chroma == 0)
                return p;
            const int numerator = high == r ? g - b : high == g ? b - r + 2 * chroma : r - g + 4 * chroma;
            float hue = float(numerator) / float(chroma) + turn; // -1 .. 11
            if (hue < 0)
                hue += 6;
            else if (hue >= 6)
                hue -= 6;
            const int sector = std::min(5, int(hue));
            const int step = int(float(chroma) * (hue - float(sector)) + 0.5f);
            const int rising = low + step;
            const int falling = high - step;
            int nr, ng, nb;
            switch (sector) {
            case 0: nr = high, ng = rising, nb = low; break;
            case 1: nr = falling, ng = high, nb = low; break;
            case 2: nr = low, ng = high, nb = rising; break;
            case 3: nr = low, ng = falling, nb = high; break;
            case 4: nr = rising, ng = low, nb = high; break;
            default: nr = high, ng = low, nb = falling; break;
            }
            return qRgba(nr, ng, nb, qAlpha(p));
        });
    }
};

class InvertFilter : public Filter {
public:
    InvertFilter() : Filter({QStringLiteral("Invert"), {}}) {}

protected:
    QImage apply(const QImage &AInput, const QList<double> &, double) const override
    {
        return mapPixels(AInput, [](QRgb p) { return p ^ 0x00ffffffu; });
    }
};

// Posterizes: each channel keeps Levels evenly spaced values, black and
// white among them.
class ToonFilter : public Filter {
public:
    ToonFilter() : Filter({QStringLiteral("Toon"), {{QStringLiteral("Levels"), 3, 15, 3}}}) {}

protected:
    QImage apply(const QImage &AInput, const QList<double> &AValues, double) const override
    {
        const double steps = std::nearbyint(AValues[0]) - 1;
        Table table;
        for (int v = 0; v < 256; ++v)
            table[size_t(v)] = toByte(std::nearbyint(v * steps / 255.0) * 255.0 / steps);
        return mapChannels(AInput, table);
    }
};

template <typename T>
FilterRegistry::Factory factory()
{
    return [] { return std::make_unique<T>(); };
}

} // namespace

void addColorFilters(FilterRegistry &ARegistry)
{
    ARegistry.add(factory<ContrastFilter>());
    ARegistry.add(factory<HueAdjustFilter>());
    ARegistry.add(factory<InvertFilter>());
    ARegistry.add(factory<ToonFilter>());
}

} // namespace qx::imaging
