/*
 * Keeps a filter's parameter values, input and pixel scale, and computes the output lazily.
 * setValue and setInput drop the cached picture, and output calls apply again only when that
 * picture is null. previewCopy scales a picture down to a pixel budget.
 */
#include "platform/imaging/Filter.h"

#include "platform/core/Error.h"

#include <algorithm>
#include <cmath>

namespace qx::imaging {

int FilterInfo::parameterIndex(const QString &AName) const
{
    // The search is linear and the first match wins, so of two names that differ only in case, the
    // first is reached.
    for (int i = 0; i < parameters.size(); ++i)
        if (parameters[i].name.compare(AName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

Filter::Filter(FilterInfo AInfo) : FInfo(std::move(AInfo))
{
    // FValues follows FInfo.parameters index for index, and setValue, value and output all rely on
    // that.
    for (const FilterParameter &p : FInfo.parameters)
        FValues.append(p.defaultValue);
}

Filter::~Filter() = default;

void Filter::setValue(const QString &AName, double AValue)
{
    const int index = FInfo.parameterIndex(AName);
    if (index < 0)
        throw Error(QStringLiteral("The filter \"%1\" has no parameter \"%2\".").arg(FInfo.name, AName));
    // NaN must be refused before clamping, because std::clamp gives NaN back unchanged, while
    // infinities clamp to the ends of the range.
    if (std::isnan(AValue))
        throw Error(QStringLiteral("The filter parameter \"%1\" needs a number.").arg(AName));
    const FilterParameter &p = FInfo.parameters[index];
    const double value = std::clamp(AValue, p.minimum, p.maximum);
    // An unchanged value keeps the cached output.
    if (value != FValues[index]) {
        FValues[index] = value;
        FOutput = QImage();
    }
}

double Filter::value(const QString &AName) const
{
    const int index = FInfo.parameterIndex(AName);
    if (index < 0)
        throw Error(QStringLiteral("The filter \"%1\" has no parameter \"%2\".").arg(FInfo.name, AName));
    return FValues[index];
}

void Filter::setInput(const QImage &AInput, double APixelScale)
{
    FInput = AInput;
    FPixelScale = std::isfinite(APixelScale) && APixelScale > 0 ? APixelScale : 1.0;
    FOutput = QImage();
}

QImage Filter::output() const
{
    if (FInput.isNull())
        return {};
    if (FOutput.isNull()) {
        QList<double> values = FValues;
        for (int i = 0; i < values.size(); ++i)
            if (FInfo.parameters[i].isLength)
                values[i] *= FPixelScale;
        const QImage::Format format = FInput.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        FOutput = apply(FInput.format() == format ? FInput : FInput.convertToFormat(format), values,
                        FPixelScale);
    }
    return FOutput;
}

QImage previewCopy(const QImage &APicture, qint64 AMaxPixels)
{
    const qint64 pixels = qint64(APicture.width()) * APicture.height();
    if (pixels <= AMaxPixels || AMaxPixels <= 0)
        return APicture;
    // Scaling both sides by the square root keeps the area near AMaxPixels. A 4000×3000 picture
    // (12 million pixels) with a budget of 1 million gives factor 0.2887 and a size of 1154×866.
    const double factor = std::sqrt(double(AMaxPixels) / double(pixels));
    const int width = std::max(1, int(APicture.width() * factor));
    const int height = std::max(1, int(APicture.height() * factor));
    return APicture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace qx::imaging
