#pragma once
// Picture filters: each declares its numeric parameters, takes its "Input"
// picture and gives its "output" picture. Filters are created by name from
// the FilterRegistry.
#include <QImage>
#include <QList>
#include <QString>

namespace qx::imaging {

struct FilterParameter {
    QString name;
    double minimum = 0;
    double maximum = 1;
    double defaultValue = 0;
    // A length in pixels of the full picture, scaled down with a preview.
    bool isLength = false;
};

// What a filter declares about itself, before any filter object exists.
struct FilterInfo {
    QString name;
    QList<FilterParameter> parameters;

    // The parameter called AName in any letter case; -1 when there is none.
    int parameterIndex(const QString &AName) const;
};

class Filter {
public:
    virtual ~Filter();
    Filter(const Filter &) = delete;
    Filter &operator=(const Filter &) = delete;

    const FilterInfo &info() const { return FInfo; }

    // Sets the parameter called AName (any letter case), clamped into its
    // declared range. Raises qx::Error when the filter has no such parameter
    // or AValue is no number.
    void setValue(const QString &AName, double AValue);
    double value(const QString &AName) const;

    // The picture to filter ("Input"). APixelScale is how many of its pixels
    // stand for one pixel of the picture the result is meant for: below 1 for
    // a scaled-down preview, so that brush sizes shrink with it and the
    // preview looks like the full result.
    void setInput(const QImage &AInput, double APixelScale = 1.0);
    const QImage &input() const { return FInput; }

    // The filtered picture ("output"), as large as the input: Format_RGB32
    // for an input without transparency, Format_ARGB32 otherwise, alpha kept.
    // Null while there is no input. Computed once per input and values.
    QImage output() const;

protected:
    explicit Filter(FilterInfo AInfo);

    // AInput is Format_RGB32 or Format_ARGB32 and not empty; AValues follow
    // the declared parameters, lengths already scaled by APixelScale (see
    // setInput), which a filter also applies to lengths of its own.
    virtual QImage apply(const QImage &AInput, const QList<double> &AValues, double APixelScale) const = 0;

private:
    FilterInfo FInfo;
    QList<double> FValues;
    QImage FInput;
    double FPixelScale = 1.0;
    mutable QImage FOutput;
};

// Preview pictures hold about this many pixels.
inline constexpr qint64 PreviewPixels = 1'000'000;

// APicture scaled down (smoothly, aspect kept) to at most AMaxPixels, or
// APicture itself when it is no larger. The preview's pixel scale is its
// width divided by the picture's.
QImage previewCopy(const QImage &APicture, qint64 AMaxPixels = PreviewPixels);

} // namespace qx::imaging
