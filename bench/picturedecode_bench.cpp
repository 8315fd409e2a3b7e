// Decoding a hostile PNG: 1 MB of compressed data that inflates to 1 GiB
// behind a picture of one pixel. Goal: well under 0.1 s (reading every
// inflated byte took about 3 s).
// bench-link: qx_platform_core ZLIB::ZLIB
#include "platform/core/PictureDecode.h"

#include <QtEndian>

#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

QByteArray chunk(const char *AType, const QByteArray &AData)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(AData.size()), out.data());
    out += QByteArray(AType, 4) + AData;
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(AType), 4);
    crc = crc32(crc, reinterpret_cast<const Bytef *>(AData.constData()), uInt(AData.size()));
    QByteArray tail(4, '\0');
    qToBigEndian<quint32>(quint32(crc), tail.data());
    return out + tail;
}

// One RGB pixel, then 1 GiB of zeros in the same zlib stream.
QByteArray bombPng()
{
    z_stream z{};
    deflateInit(&z, 9);
    QByteArray input("\0\x10\x20\x30", 4);
    input += QByteArray(1 << 20, '\0');
    QByteArray out(2 << 20, '\0');
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    for (int i = 0; i < 1024; ++i) {
        const QByteArray &part = i == 0 ? input : QByteArray(1 << 20, '\0');
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(part.constData()));
        z.avail_in = uInt(part.size());
        deflate(&z, i == 1023 ? Z_FINISH : Z_NO_FLUSH);
    }
    out.truncate(int(z.total_out));
    deflateEnd(&z);
    QByteArray ihdr(13, '\0');
    qToBigEndian<quint32>(1, ihdr.data());
    qToBigEndian<quint32>(1, ihdr.data() + 4);
    ihdr[8] = 8;
    ihdr[9] = 2;
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", out) + chunk("IEND", {});
}

void BM_DecodeInflationBomb(benchmark::State &AState)
{
    static const QByteArray png = bombPng();
    for (auto _ : AState)
        benchmark::DoNotOptimize(qx::DecodePicture(png));
    AState.counters["file_bytes"] = double(png.size());
}
BENCHMARK(BM_DecodeInflationBomb)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
