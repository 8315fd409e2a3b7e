// The session frame reader and payload parsers on arbitrary bytes, as a LAN
// peer might send them. The first byte picks the frame types allowed and the
// second the size of the pieces the bytes arrive in. Beyond "no crash, no
// hang" it checks that no frame exceeds its type's bound, that the reader
// holds no more than it was given, and that every payload a parser accepts
// encodes back to the same bytes.
// fuzz-link: qx_platform_tethering
#include "platform/tethering/LanProtocol.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace qx::tethering;

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkPayload(const LanFrame &frame)
{
    const QByteArray &p = frame.payload;
    check(p.size() <= lanMaxPayload(quint8(frame.type)));
    switch (frame.type) {
    case LanFrameType::Hello:
        if (const auto v = parseHello(p))
            check(encodeHello(*v) == p);
        break;
    case LanFrameType::Profiles:
        if (const auto v = parseProfiles(p))
            check(encodeProfiles(*v) == p);
        break;
    case LanFrameType::Offer:
        if (const auto v = parseOffer(p))
            check(encodeOffer(*v) == p);
        break;
    case LanFrameType::Answer:
        if (const auto v = parseAnswer(p))
            check(encodeAnswer(*v) == p);
        break;
    case LanFrameType::Done:
        if (const auto v = parseDone(p))
            check(encodeDone(*v) == p);
        break;
    case LanFrameType::Refused:
        if (const auto v = parseRefusal(p))
            check(encodeRefusal(*v) == p);
        break;
    case LanFrameType::Chunk:
        if (const auto v = parseChunk(p))
            check(chunkFrameHead(v->transfer, v->data.size()).mid(kLanFrameHeaderBytes) + v->data == p);
        break;
    case LanFrameType::Proof:
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const quint32 allowed = quint32(data[0]) << 1;
    const size_t piece = size_t(data[1]) + 1;
    const char *bytes = reinterpret_cast<const char *>(data) + 2;
    const size_t length = size - 2;

    LanFrameReader reader;
    qsizetype given = 0;
    bool malformed = false;
    for (size_t at = 0; at < length && !malformed; at += piece) {
        const size_t n = std::min(piece, length - at);
        reader.append(bytes + at, qsizetype(n));
        given += qsizetype(n);
        LanFrame frame;
        for (;;) {
            const auto status = reader.next(allowed, frame);
            check(reader.buffered() <= given);
            if (status == LanFrameReader::Status::Malformed) {
                malformed = true;
                break;
            }
            if (status == LanFrameReader::Status::NeedMore)
                break;
            check(allowed & lanTypeBit(frame.type));
            checkPayload(frame);
        }
    }
    return 0;
}
