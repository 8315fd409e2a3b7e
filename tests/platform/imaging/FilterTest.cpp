/*
 * Tests the standard filter registry and the filters it creates. Filter and parameter names are
 * looked up in any letter case, and values are clamped to each parameter's range. Colour filters
 * are checked pixel by pixel, sketch filters on a picture with one sharp edge, neighbourhood
 * filters for seams, and every filter for output size, alpha and format. Most tests go through
 * filtered(), which creates a filter, sets its values, gives it the input and reads the output.
 * The hue test shows that values may also change after the input is set.
 */
#include "platform/core/Error.h"
#include "platform/imaging/FilterRegistry.h"

#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace qx::imaging;

// Seeding the generator makes each call with the same seed give the same picture. Without alpha,
// OR-ing 0xff000000 forces every pixel opaque; with alpha, the random top byte becomes the pixel's
// alpha.
QImage noise(int AWidth, int AHeight, bool AAlpha, quint32 ASeed = 7)
{
    QImage image(AWidth, AHeight, AAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    QRandomGenerator random(ASeed);
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x)
            image.setPixel(x, y, random.generate() | (AAlpha ? 0u : 0xff000000u));
    return image;
}

// Each call creates a fresh filter, so no value or cached output carries over between calls.
// Values are applied before the input, and parameter names arrive as Latin-1 C strings.
QImage filtered(const QString &AName, const QImage &AInput, const QList<std::pair<const char *, double>> &AValues = {})
{
    const std::unique_ptr<Filter> filter = FilterRegistry::standard().create(AName);
    for (const auto &[name, value] : AValues)
        filter->setValue(QString::fromLatin1(name), value);
    filter->setInput(AInput);
    return filter->output();
}

TEST(Filters, RegistryDeclaresEachFilterAndItsParameters)
{
    const struct {
        const char *name;
        QList<FilterParameter> parameters;
    } expected[] = {
        {"Contrast", {{"Brightness", -1, 1, 0}, {"Contrast", 0, 2, 1}}},
        {"HueAdjust", {{"Hue", -1, 1, 0}}},
        {"Invert", {}},
        {"Toon", {{"Levels", 3, 15, 3}}},
        {"EmBoss", {{"Amount", 0, 1, 0.5}}},
        {"PencilStroke", {{"BrushSize", 1, 19, 1, true}}},
        {"PaperSketch", {{"BrushSize", 0.6, 10, 0.6, true}}},
    };
    // Comparing the count with the table means the registry may hold no filter that the table does
    // not list.
    const FilterRegistry &registry = FilterRegistry::standard();
    EXPECT_EQ(registry.names().size(), std::size(expected));
    for (const auto &e : expected) {
        SCOPED_TRACE(e.name);
        const QString name = QString::fromLatin1(e.name);
        // The exact, upper-case and lower-case spellings must all find the filter, and info() and
        // a created filter must both report the canonical spelling from the table.
        for (const QString &spelling : {name, name.toUpper(), name.toLower()}) {
            const FilterInfo *info = registry.info(spelling);
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->name, name);
            EXPECT_EQ(registry.create(spelling)->info().name, name);
        }
        // Dereferencing here is sound because the ASSERT_NE above has already stopped the test on
        // a null result for this spelling.
        const FilterInfo &info = *registry.info(name);
        ASSERT_EQ(info.parameters.size(), e.parameters.size());
        for (int i = 0; i < info.parameters.size(); ++i) {
            const FilterParameter &got = info.parameters[i], &want = e.parameters[i];
            EXPECT_EQ(got.name, want.name);
            EXPECT_EQ(got.minimum, want.minimum);
            EXPECT_EQ(got.maximum, want.maximum);
            EXPECT_EQ(got.defaultValue, want.defaultValue);
            EXPECT_EQ(got.isLength, want.isLength);
            // parameterIndex() must match an upper-cased name to the same position as in the
            // declared list.
            EXPECT_EQ(info.parameterIndex(want.name.toUpper()), i);
        }
    }
    // An unknown name gives a null from info() but a thrown qx::Error from create(), so callers
    // must choose the check that fits.
    EXPECT_EQ(registry.info(QStringLiteral("Blur")), nullptr);
    EXPECT_THROW(registry.create(QStringLiteral("Blur")), qx::Error);
}

TEST(Filters, ValuesAreClampedAndNamedInAnyCase)
{
    const std::unique_ptr<Filter> filter = FilterRegistry::standard().create(QStringLiteral("contrast"));
    // Brightness runs from -1 to 1, so 5 is stored as 1. Likewise Contrast runs from 0 to 2, so -3
    // becomes 0.
    filter->setValue(QStringLiteral("BRIGHTNESS"), 5);
    EXPECT_EQ(filter->value(QStringLiteral("brightness")), 1);
    filter->setValue(QStringLiteral("Contrast"), -3);
    EXPECT_EQ(filter->value(QStringLiteral("Contrast")), 0);
    // An unknown parameter name and a NaN value both throw rather than being ignored or clamped.
    EXPECT_THROW(filter->setValue(QStringLiteral("Hue"), 0), qx::Error);
    EXPECT_THROW(filter->setValue(QStringLiteral("Contrast"), std::nan("")), qx::Error);
    EXPECT_TRUE(filter->output().isNull()); // no input yet
}

// Neutral settings give back every pixel, at the start of a track and after
// it moved away and back (each run filters the input afresh).
TEST(Filters, NeutralSettingsLeaveThePictureAlone)
{
    for (const bool alpha : {false, true}) {
        const QImage input = noise(37, 23, alpha);
        EXPECT_EQ(filtered(QStringLiteral("Contrast"), input), input);
        EXPECT_EQ(filtered(QStringLiteral("HueAdjust"), input), input);

        const std::unique_ptr<Filter> hue = FilterRegistry::standard().create(QStringLiteral("HueAdjust"));
        hue->setInput(input);
        // Hue 1 must change the noise picture, and moving it back to 0 must restore the exact
        // input.
        hue->setValue(QStringLiteral("Hue"), 1);
        EXPECT_NE(hue->output(), input);
        hue->setValue(QStringLiteral("Hue"), 0);
        EXPECT_EQ(hue->output(), input);

        // Invert is its own inverse, so applying it twice must give back every pixel, alpha
        // included.
        EXPECT_EQ(filtered(QStringLiteral("Invert"), filtered(QStringLiteral("Invert"), input)), input);
    }
}

TEST(Filters, ColourFiltersMapEachPixel)
{
    // An alpha of 200 checks that HueAdjust leaves alpha untouched.
    const QRgb red = qRgba(255, 0, 0, 200);
    const struct {
        const char *filter;
        QList<std::pair<const char *, double>> values;
        QRgb in;
        QRgb out;
    } cases[] = {
        {"Invert", {}, qRgba(10, 200, 30, 77), qRgba(245, 55, 225, 77)},
        {"Contrast", {{"Brightness", 1}}, qRgb(0, 100, 255), qRgb(255, 255, 255)},
        {"Contrast", {{"Brightness", -0.2}}, qRgb(51, 100, 255), qRgb(0, 49, 204)},
        {"Contrast", {{"Contrast", 0}}, qRgb(0, 100, 255), qRgb(128, 128, 128)},
        {"Contrast", {{"Contrast", 1.5}}, qRgb(64, 128, 200), qRgb(32, 128, 236)},
        {"HueAdjust", {{"Hue", 1}}, red, qRgba(0, 255, 255, 200)},
        {"HueAdjust", {{"Hue", -1}}, red, qRgba(0, 255, 255, 200)},
        {"HueAdjust", {{"Hue", 1.0 / 3}}, red, qRgba(255, 255, 0, 200)},
        {"HueAdjust", {{"Hue", -2.0 / 3}}, red, qRgba(0, 0, 255, 200)},
        {"HueAdjust", {{"Hue", 0.5}}, qRgb(128, 128, 128), qRgb(128, 128, 128)},
        {"Toon", {{"Levels", 3}}, qRgb(60, 70, 200), qRgb(0, 128, 255)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter);
        QImage pixel(1, 1, QImage::Format_ARGB32);
        pixel.setPixel(0, 0, c.in);
        // On failure, the result is printed again in hex so the mismatching channel is readable.
        EXPECT_EQ(filtered(QString::fromLatin1(c.filter), pixel, c.values).pixel(0, 0), c.out)
            << std::hex << filtered(QString::fromLatin1(c.filter), pixel, c.values).pixel(0, 0);
    }

    // Toon keeps Levels values per channel.
    for (const int levels : {3, 7, 15}) {
        // A 64 x 64 noise picture holds enough distinct reds to land on every level, so the set
        // size equals Levels exactly.
        const QImage out = filtered(QStringLiteral("Toon"), noise(64, 64, false), {{"Levels", levels}});
        QSet<int> reds;
        for (int y = 0; y < out.height(); ++y)
            for (int x = 0; x < out.width(); ++x)
                reds.insert(qRed(out.pixel(x, y)));
        EXPECT_EQ(reds.size(), levels);
    }
}

// A picture that is dark on the left half and light on the right.
QImage halves(int AWidth, int AHeight)
{
    // The split is at AWidth / 2. For width 60, columns 0 to 29 are 40-gray and columns 30 to 59
    // are 200-gray, which is why column 29 is the dark side of the edge.
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x)
            image.setPixel(x, y, x < AWidth / 2 ? qRgb(40, 40, 40) : qRgb(200, 200, 200));
    return image;
}

// Returns true only when red, green and blue are equal in every pixel, and true for an empty
// image.
bool isGray(const QImage &AImage)
{
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x) {
            const QRgb p = AImage.pixel(x, y);
            if (qRed(p) != qGreen(p) || qGreen(p) != qBlue(p))
                return false;
        }
    return true;
}

// The sketch filters turn flat areas to a plain ground (white paper, or
// mid-gray relief) and mark edges; a wider brush reaches further from them.
TEST(Filters, SketchFiltersMarkEdgesOnly)
{
    const QImage input = halves(60, 20);
    // Row 10 is the middle of the 20 rows, away from the top and bottom borders.
    const int y = 10;
    for (const char *name : {"PaperSketch", "PencilStroke"}) {
        SCOPED_TRACE(name);
        const QString filter = QString::fromLatin1(name);
        const QImage thin = filtered(filter, input);
        EXPECT_TRUE(isGray(thin));
        // Columns 5 and 55 lie far from the edge at 29/30, so at the default brush they are plain
        // paper.
        EXPECT_EQ(thin.pixel(5, y), qRgb(255, 255, 255));
        EXPECT_EQ(thin.pixel(55, y), qRgb(255, 255, 255));
        EXPECT_LT(qRed(thin.pixel(29, y)), 128); // the dark side of the edge
        const QImage wide = filtered(filter, input, {{"BrushSize", 8}});
        // Column 24 is five columns from the edge. A brush of 8 must darken it more than the
        // default brush does.
        EXPECT_LT(qRed(wide.pixel(24, y)), qRed(thin.pixel(24, y)));
    }

    const QImage relief = filtered(QStringLiteral("EmBoss"), input, {{"Amount", 0}});
    EXPECT_TRUE(isGray(relief));
    // With Amount 0 the relief is pure gray. Flat areas sit at 128, and the edge adds the 200 - 40
    // step.
    EXPECT_EQ(relief.pixel(5, y), qRgb(128, 128, 128));
    EXPECT_EQ(relief.pixel(55, y), qRgb(128, 128, 128));
    EXPECT_EQ(relief.pixel(29, y), qRgb(255, 255, 255)); // 128 + 160
    // Mirroring puts the light half on the left, so the step is negative: 128 - 160 clamps to 0.
    const QImage deep = filtered(QStringLiteral("EmBoss"), halves(60, 20).mirrored(true, false), {{"Amount", 0}});
    EXPECT_EQ(deep.pixel(29, y), qRgb(0, 0, 0));
}

// The neighbourhood filters work in strips of rows; moving the picture down
// moves the result with it, so no strip boundary shows.
TEST(Filters, SketchesHaveNoSeams)
{
    // At 700 rows the picture spans several strips. The 37-row shift makes strip boundaries fall
    // at different picture rows in the two runs.
    const QImage picture = noise(50, 700, false, 3);
    const int shift = 37;
    // Rows 0 to 36 of lower hold different noise, and the picture is copied below them row by row,
    // 4 bytes per RGB32 pixel.
    QImage lower = noise(50, 700 + shift, false, 4);
    for (int y = 0; y < 700; ++y)
        std::copy_n(picture.constScanLine(y), 50 * 4, lower.scanLine(y + shift));
    const struct {
        const char *filter;
        QList<std::pair<const char *, double>> values;
    } cases[] = {
        {"PaperSketch", {{"BrushSize", 10}}},
        {"PencilStroke", {{"BrushSize", 19}}},
        {"EmBoss", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter);
        const QImage a = filtered(QString::fromLatin1(c.filter), picture, c.values);
        const QImage b = filtered(QString::fromLatin1(c.filter), lower, c.values);
        // Only rows 100 to 599 are compared, which leaves a margin from the differing rows above
        // the copy and from the picture's ends.
        for (int y = 100; y < 600; ++y)
            ASSERT_EQ(QByteArray(reinterpret_cast<const char *>(a.constScanLine(y)), 50 * 4),
                      QByteArray(reinterpret_cast<const char *>(b.constScanLine(y + shift)), 50 * 4))
                << "row " << y;
    }
}

TEST(Filters, OutputKeepsSizeTransparencyAndFormat)
{
    QImage indexed(9, 5, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(0, 0, 0), qRgb(250, 10, 10)});
    // fill(1) sets every index to the second colour table entry, giving an opaque red picture.
    indexed.fill(1);
    // The sources cover straight alpha, opaque, indexed and premultiplied input, so every input
    // path is exercised.
    const QImage sources[] = {noise(9, 5, true), noise(9, 5, false), indexed,
                              noise(9, 5, true).convertToFormat(QImage::Format_ARGB32_Premultiplied)};
    for (const QString &name : FilterRegistry::standard().names())
        for (const QImage &source : sources) {
            SCOPED_TRACE(qPrintable(name));
            const QImage out = filtered(name, source);
            EXPECT_EQ(out.size(), source.size());
            // Output is ARGB32 when the source has alpha and RGB32 otherwise. The indexed source,
            // whose table is opaque, expects RGB32.
            EXPECT_EQ(out.format(), source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
            // Alpha is compared against the source converted to straight ARGB32, so premultiplied
            // and indexed sources are judged on the same footing.
            const QImage straight = source.convertToFormat(QImage::Format_ARGB32);
            for (int x = 0; x < 9; ++x)
                EXPECT_EQ(qAlpha(out.pixel(x, 2)), qAlpha(straight.pixel(x, 2)));
        }
}

// A preview is the picture scaled to about a million pixels, and brush sizes
// shrink with it, so its sketch lines are as wide, relative to the picture,
// as the full result's.
TEST(Filters, PreviewScalesPictureAndBrush)
{
    QImage big(4000, 1000, QImage::Format_RGB32);
    big.fill(Qt::white);
    // 4000 x 1000 is four million pixels. Halving each side gives 2000 x 500, one million.
    const QImage preview = previewCopy(big);
    EXPECT_EQ(preview.size(), QSize(2000, 500));
    QImage small(800, 600, QImage::Format_RGB32);
    small.fill(Qt::white);
    // 800 x 600 is already under the target, so the same pixel data comes back without a copy.
    EXPECT_EQ(previewCopy(small).constBits(), small.constBits());

    const QImage full = halves(400, 8);
    // A target of 800 pixels is a quarter of 3200, so each side halves to 200 x 4.
    const QImage half = previewCopy(full, 400 * 8 / 4);
    ASSERT_EQ(half.size(), QSize(200, 4));
    const std::unique_ptr<Filter> sketch = FilterRegistry::standard().create(QStringLiteral("PaperSketch"));
    sketch->setValue(QStringLiteral("BrushSize"), 10);
    sketch->setInput(full);
    const QImage fullOut = sketch->output();
    // The 0.5 scale makes the brush shrink with the picture, so BrushSize 10 acts as 5 on the
    // half-size input.
    sketch->setInput(half, 0.5);
    const QImage halfOut = sketch->output();
    // Counts pixels on row 2 whose red is below 200, as a measure of how wide the sketch line is.
    auto lineWidth = [](const QImage &AImage) {
        int dark = 0;
        for (int x = 0; x < AImage.width(); ++x)
            dark += qRed(AImage.pixel(x, 2)) < 200;
        return dark;
    };
    // Doubling the half-size width must come within 3 pixels of the full width, allowing for
    // rounding at the smaller scale.
    EXPECT_NEAR(lineWidth(halfOut) * 2, lineWidth(fullOut), 3);
}

} // namespace
