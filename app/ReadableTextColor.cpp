#include "app/ReadableTextColor.h"

#include <QAbstractItemView>
#include <QPalette>

#include <algorithm>
#include <cmath>

namespace qx::app {

namespace {

// Relative luminance on the sRGB scale, 0 (black) to 1 (white).
double luminance(const QColor &AColor)
{
    const auto linear = [](double AChannel) {
        return AChannel <= 0.04045 ? AChannel / 12.92 : std::pow((AChannel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(AColor.redF()) + 0.7152 * linear(AColor.greenF()) + 0.0722 * linear(AColor.blueF());
}

double contrast(const QColor &A, const QColor &B)
{
    const double a = luminance(A);
    const double b = luminance(B);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The contrast of AText with the background it stands out from least.
double leastContrast(const QColor &AText, const QList<QColor> &ABackgrounds)
{
    double least = 21;
    for (const QColor &background : ABackgrounds)
        least = std::min(least, contrast(AText, background));
    return least;
}

constexpr double ReadableContrast = 3.0;

} // namespace

QColor ReadableOn(const QColor &AColor, const QList<QColor> &ABackgrounds)
{
    if (leastContrast(AColor, ABackgrounds) >= ReadableContrast)
        return AColor;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    return leastContrast(black, ABackgrounds) >= leastContrast(white, ABackgrounds) ? black : white;
}

void SetReadableTextColor(QAbstractItemView *AView, const QColor &AColor)
{
    // A style sheet gives the view its colours when it is polished.
    AView->ensurePolished();
    QPalette palette = AView->palette();
    QList<QColor> rows{palette.color(QPalette::Base)};
    if (AView->alternatingRowColors())
        rows << palette.color(QPalette::AlternateBase);
    palette.setColor(QPalette::Text, ReadableOn(AColor, rows));
    AView->setPalette(palette);
}

} // namespace qx::app
