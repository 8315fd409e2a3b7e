/*
 * Turns a QImage into a one-frame GIF in memory through giflib. indexPicture first decides whether
 * any pixel is transparent. It then either keeps the picture's exact colours or builds a
 * median-cut palette from a 5-bit-per-channel histogram, mapping each histogram bin to its nearest
 * palette entry. Finally it fills per-pixel indexes band by band. encodeGif sizes a power-of-two
 * colour map from that result. It then writes the screen descriptor, an optional transparency
 * block, the image descriptor and every row to a QByteArray through a write callback.
 */
#include "platform/imaging/GifWriter.h"

#include "platform/core/Error.h"
#include "platform/imaging/PixelWork.h"

#include <QHash>

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <memory>

namespace qx::imaging {

namespace {

[[noreturn]] void gifError(const QString &AReason)
{
    throw Error(QStringLiteral("Cannot write the picture as GIF: %1").arg(AReason));
}

bool opaqueEnough(QRgb APixel)
{
    // Alpha 128 and above counts as opaque; anything lower takes the transparent index.
    return qAlpha(APixel) >= 128;
}

// Colours reduced to 5 bits a channel index the histogram.
constexpr int Bins = 1 << 15;
int binOf(QRgb APixel)
{
    // Keeps the top 5 bits of each channel, with red highest; e.g. pure red (255, 0, 0) gives 31
    // << 10 = 31744, so bins run from 0 to 32767.
    return ((qRed(APixel) >> 3) << 10) | ((qGreen(APixel) >> 3) << 5) | (qBlue(APixel) >> 3);
}

struct Histogram {
    // Each bin holds its pixel count and its full 8-bit channel sums. A bin's colour is therefore
    // the mean of its real pixels rather than its 5-bit corner.
    std::vector<quint32> count = std::vector<quint32>(Bins, 0);
    std::vector<std::array<quint64, 3>> sum = std::vector<std::array<quint64, 3>>(Bins, {0, 0, 0});

    QRgb mean(int ABin) const
    {
        // Rounded mean; n is the divisor, so this is only called for bins with a nonzero count.
        const quint64 n = count[size_t(ABin)];
        const auto &s = sum[size_t(ABin)];
        return qRgb(int((s[0] + n / 2) / n), int((s[1] + n / 2) / n), int((s[2] + n / 2) / n));
    }
};

// A box of the 5-bit colour cube: low and high corner per channel (r, g, b).
struct Box {
    std::array<int, 3> low{}, high{};
    quint64 pixels = 0;

    template <typename F>
    void forEachBin(F AVisit) const
    {
        for (int r = low[0]; r <= high[0]; ++r)
            for (int g = low[1]; g <= high[1]; ++g)
                for (int b = low[2]; b <= high[2]; ++b)
                    AVisit((r << 10) | (g << 5) | b, std::array<int, 3>{r, g, b});
    }
    // Ties keep the earlier axis, so red wins over green and green over blue.
    int longestAxis() const
    {
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (high[a] - low[a] > high[axis] - low[axis])
                axis = a;
        return axis;
    }
};

// Shrinks ABox to the bins it holds pixels in and counts them.
void fit(Box &ABox, const Histogram &AHist)
{
    // Starting low at 31 and high at 0 means a box with no pixels comes out inverted (low above
    // high), and forEachBin then visits nothing.
    std::array<int, 3> low{31, 31, 31}, high{0, 0, 0};
    quint64 pixels = 0;
    ABox.forEachBin([&](int ABin, std::array<int, 3> AAt) {
        if (const quint32 n = AHist.count[size_t(ABin)]) {
            pixels += n;
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], AAt[a]);
                high[a] = std::max(high[a], AAt[a]);
            }
        }
    });
    ABox.low = low;
    ABox.high = high;
    ABox.pixels = pixels;
}

QList<QRgb> medianCut(const Histogram &AHist, int AMaxColors)
{
    std::vector<Box> boxes(1);
    boxes[0].high = {31, 31, 31};
    fit(boxes[0], AHist);
    // Stops at AMaxColors boxes, or earlier when no box can be cut.
    while (int(boxes.size()) < AMaxColors) {
        // The box with the most pixels times its longest side is cut next.
        int pick = -1;
        quint64 best = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            const Box &b = boxes[size_t(i)];
            const int side = b.high[b.longestAxis()] - b.low[b.longestAxis()];
            // side > 0 skips boxes that are one slice thick along their longest axis, since they
            // cannot be cut. Empty boxes have 0 pixels and never beat best.
            if (side > 0 && b.pixels * quint64(side) > best) {
                best = b.pixels * quint64(side);
                pick = i;
            }
        }
        // pick stays -1 when every box is a single bin or empty.
        if (pick < 0)
            break;
        Box &box = boxes[size_t(pick)];
        const int axis = box.longestAxis();
        // Pixel counts per slice along the cut axis, indexed by absolute 5-bit position.
        std::array<quint64, 32> slice{};
        box.forEachBin([&](int ABin, std::array<int, 3> AAt) { slice[size_t(AAt[axis])] += AHist.count[size_t(ABin)]; });
        // Cut at the median, keeping at least one slice on either side.
        int cut = box.low[axis];
        quint64 below = slice[size_t(cut)];
        // e.g. slices 10, 5, 30 from low 0 to high 2 with 45 pixels: below starts at 10, and 20 <
        // 45 moves cut to 1 (below 15). Then cut + 1 reaches high and the loop stops, giving a
        // lower box 0..1 and an upper box 2..2.
        while (cut + 1 < box.high[axis] && below * 2 < box.pixels)
            below += slice[size_t(++cut)];
        Box upper = box;
        upper.low[axis] = cut + 1;
        box.high[axis] = cut;
        // Both halves are refitted, so later picks see their tight bounds and true pixel counts.
        fit(box, AHist);
        fit(upper, AHist);
        // upper is a separate copy and box is not used after this, so a reallocation here disturbs
        // neither.
        boxes.push_back(upper);
    }
    QList<QRgb> palette;
    for (const Box &b : boxes) {
        std::array<quint64, 3> sum{};
        quint64 n = 0;
        b.forEachBin([&](int ABin, std::array<int, 3>) {
            n += AHist.count[size_t(ABin)];
            for (int a = 0; a < 3; ++a)
                sum[size_t(a)] += AHist.sum[size_t(ABin)][size_t(a)];
        });
        // Each colour is the pixel-weighted mean of all bins in its box. A box with no pixels adds
        // no colour, and the loop may stop early, so the palette can be shorter than AMaxColors.
        if (n)
            palette << qRgb(int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n), int((sum[2] + n / 2) / n));
    }
    return palette;
}

int nearest(const QList<QRgb> &APalette, QRgb AColor)
{
    int best = 0, bestDistance = INT_MAX;
    for (int i = 0; i < APalette.size(); ++i) {
        const int dr = qRed(APalette[i]) - qRed(AColor), dg = qGreen(APalette[i]) - qGreen(AColor),
                  db = qBlue(APalette[i]) - qBlue(AColor);
        // e.g. a difference of 10 in green costs 400, in blue 300 and in red 200.
        const int d = 2 * dr * dr + 4 * dg * dg + 3 * db * db; // the eye weighs green most
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

int gifWrite(GifFileType *AGif, const GifByteType *AData, int ASize)
{
    // giflib's output callback: UserData is the QByteArray given to EGifOpen, and returning ASize
    // reports that every byte was taken.
    static_cast<QByteArray *>(AGif->UserData)->append(reinterpret_cast<const char *>(AData), ASize);
    return ASize;
}

struct GifCloser {
    void operator()(GifFileType *AGif) const
    {
        // Close errors are ignored here. This deleter only runs when encoding is abandoned,
        // because the success path releases the handle and closes it itself.
        int error = 0;
        EGifCloseFile(AGif, &error);
    }
};
struct MapFreer {
    void operator()(ColorMapObject *AMap) const { GifFreeMapObject(AMap); }
};

} // namespace

IndexedPicture indexPicture(const QImage &APicture)
{
    // ARGB32 stores one QRgb per pixel, so scanlines can be read as QRgb arrays.
    const QImage image = APicture.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    IndexedPicture out;
    out.indexes.resize(qsizetype(w) * h);
    // The scan stops at the first row holding a see-through pixel.
    for (int y = 0; y < h && !out.transparent; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        out.transparent = std::any_of(line, line + w, [](QRgb p) { return !opaqueEnough(p); });
    }
    // One index is kept back for transparency, just past the palette.
    const int maxColors = out.transparent ? 255 : 256;

    // The picture's own colours, when they fit.
    QHash<QRgb, int> exact;
    bool fits = true;
    for (int y = 0; y < h && fits; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (!opaqueEnough(line[x]))
                continue;
            // Forced to full alpha, so partly transparent variants of one colour share an entry.
            const QRgb color = line[x] | 0xff000000u;
            if (!exact.contains(color)) {
                // One colour more than allowed abandons the exact palette. out.palette then holds
                // a partial list, which the median-cut result replaces below.
                if (exact.size() == maxColors) {
                    fits = false;
                    break;
                }
                exact.insert(color, int(exact.size()));
                out.palette << color;
            }
        }
    }

    std::vector<uchar> lookup;
    if (!fits) {
        Histogram hist;
        for (int y = 0; y < h; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                if (!opaqueEnough(line[x]))
                    continue;
                const int bin = binOf(line[x]);
                ++hist.count[size_t(bin)];
                hist.sum[size_t(bin)][0] += qRed(line[x]);
                hist.sum[size_t(bin)][1] += qGreen(line[x]);
                hist.sum[size_t(bin)][2] += qBlue(line[x]);
            }
        }
        out.palette = medianCut(hist, maxColors);
        // Each occupied bin maps, by its mean colour, to one palette index, so all pixels of a bin
        // share an index.
        lookup.assign(Bins, 0);
        for (int bin = 0; bin < Bins; ++bin)
            if (hist.count[size_t(bin)])
                lookup[size_t(bin)] = uchar(nearest(out.palette, hist.mean(bin)));
    }

    // The transparent index equals the palette size, e.g. 255 with a 255-colour palette; it is
    // written only for pixels that are not opaque enough.
    const uchar clear = uchar(out.palette.size());
    auto *indexes = reinterpret_cast<uchar *>(out.indexes.data());
    // Each band covers rows ABegin to AEnd and writes only those rows of indexes.
    forEachBand(h, w, [&](int ABegin, int AEnd) {
        for (int y = ABegin; y < AEnd; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            uchar *index = indexes + qsizetype(y) * w;
            for (int x = 0; x < w; ++x) {
                if (!opaqueEnough(line[x]))
                    index[x] = clear;
                else if (fits)
                    index[x] = uchar(exact.value(line[x] | 0xff000000u));
                else
                    index[x] = lookup[size_t(binOf(line[x]))];
            }
        }
    });
    return out;
}

QByteArray encodeGif(const QImage &APicture)
{
    if (APicture.isNull())
        gifError(QStringLiteral("the picture is empty."));
    if (APicture.width() > MaxGifExtent || APicture.height() > MaxGifExtent)
        gifError(QStringLiteral("it is %1 x %2 pixels, and a GIF holds at most %3 either way.")
                     .arg(APicture.width())
                     .arg(APicture.height())
                     .arg(MaxGifExtent));
    IndexedPicture indexed = indexPicture(APicture);
    // e.g. 200 colours plus transparency use 201 entries, so mapSize doubles from 2 up to 256.
    const int used = int(indexed.palette.size()) + (indexed.transparent ? 1 : 0);
    int mapSize = 2;
    while (mapSize < used)
        mapSize *= 2;
    // Entries past the palette, including the transparent one, stay black.
    std::vector<GifColorType> colors(size_t(mapSize), GifColorType{0, 0, 0});
    for (int i = 0; i < indexed.palette.size(); ++i)
        colors[size_t(i)] = {GifByteType(qRed(indexed.palette[i])), GifByteType(qGreen(indexed.palette[i])),
                             GifByteType(qBlue(indexed.palette[i]))};
    const std::unique_ptr<ColorMapObject, MapFreer> map(GifMakeMapObject(mapSize, colors.data()));
    if (!map)
        gifError(QStringLiteral("there is not enough memory."));

    QByteArray bytes;
    int error = 0;
    // bytes is declared before gif, so it outlives the handle whose callback appends to it.
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&bytes, gifWrite, &error));
    if (!gif)
        gifError(QString::fromLatin1(GifErrorString(error)));
    auto check = [&gif](int AResult) {
        if (AResult == GIF_ERROR)
            gifError(QString::fromLatin1(GifErrorString(gif->Error)));
    };
    // Requests the GIF89a header, which the graphics control extension belongs to.
    EGifSetGifVersion(gif.get(), true);
    // Colour resolution 8 and background index 0, using the global map built above.
    check(EGifPutScreenDesc(gif.get(), APicture.width(), APicture.height(), 8, 0, map.get()));
    if (indexed.transparent) {
        // No disposal, no user input, no delay, and the transparent index one past the palette.
        GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, int(indexed.palette.size())};
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, int(length), extension));
    }
    // Not interlaced and with no local colour map, so rows go top to bottom against the global
    // map.
    check(EGifPutImageDesc(gif.get(), 0, 0, APicture.width(), APicture.height(), false, nullptr));
    for (int y = 0; y < APicture.height(); ++y)
        check(EGifPutLine(gif.get(),
                          reinterpret_cast<GifPixelType *>(indexed.indexes.data()) + qsizetype(y) * APicture.width(),
                          APicture.width()));
    // Closing writes the trailer. The handle is released first so the deleter cannot close it a
    // second time, and a failure here is still reported.
    error = 0;
    const int closed = EGifCloseFile(gif.release(), &error);
    if (closed == GIF_ERROR)
        gifError(QString::fromLatin1(GifErrorString(error)));
    return bytes;
}

} // namespace qx::imaging
