/*
 * Checks the LAN wire format from raw bytes: the frame reader's judgement of headers, payload
 * encoders and their strict parsers, discovery datagrams, the pairing proof and the clipping of
 * texts. Each test builds bytes by hand or with the encoders and feeds them to the parsers, so one
 * byte's change shows as a refusal. The reader tests hold no shared state: each makes its own
 * LanFrameReader.
 */
#include "platform/tethering/LanProtocol.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace qx::tethering;

namespace {

// Builds only a frame header, with no payload: zeros, the type in byte 0, the reserved byte in
// byte 2 and the big-endian length from byte 4. This lets a case claim any length, even
// 0xFFFFFFFF, without the bytes behind it.
QByteArray header(quint8 AType, quint32 ALength, char AReserved = 0)
{
    QByteArray out(kLanFrameHeaderBytes, '\0');
    out[0] = char(AType);
    out[2] = AReserved;
    qToBigEndian<quint32>(ALength, out.data() + 4);
    return out;
}

// Appends all the bytes to a fresh reader at once and returns the status of its first next() call;
// the frame itself is dropped.
LanFrameReader::Status firstStatus(const QByteArray &ABytes, quint32 AAllowed)
{
    LanFrameReader reader;
    reader.append(ABytes.constData(), ABytes.size());
    LanFrame frame;
    return reader.next(AAllowed, frame);
}

// Every bit set, so the mask lets every frame type through and only the header's own checks
// decide.
const quint32 kAll = ~0u;

} // namespace

TEST(LanProtocol, FrameHeadersAreJudgedBeforeThePayloadIsKept)
{
    using S = LanFrameReader::Status;
    // Only Hello and Proof are allowed, so an offer header is Malformed under this mask even with
    // a length of 10, while a hello of the same length waits for its payload.
    const quint32 beforePairing = lanTypeBit(LanFrameType::Hello) | lanTypeBit(LanFrameType::Proof);
    // A chunk's length is a 4-byte transfer number plus its data, so 4 + 65536 passes and one byte
    // more is refused. The largest chunk gives NeedMore because only its header was supplied.
    struct Case {
        const char *name;
        QByteArray bytes;
        quint32 allowed;
        S expected;
    } cases[] = {
        {"length 0xFFFFFFFF", header(1, 0xFFFFFFFFu), kAll, S::Malformed},
        {"chunk one byte too long", header(6, 4 + 65536 + 1), kAll, S::Malformed},
        {"largest chunk", header(6, 4 + 65536), kAll, S::NeedMore},
        {"offer of 1 MiB", header(4, 1 << 20), kAll, S::Malformed},
        {"offer before pairing", header(4, 10), beforePairing, S::Malformed},
        {"hello before pairing", header(1, 10), beforePairing, S::NeedMore},
        {"type 0", header(0, 0), kAll, S::Malformed},
        {"type 200", header(200, 0), kAll, S::Malformed},
        {"reserved byte set", header(1, 0, 1), kAll, S::Malformed},
        {"half a header", header(1, 4).left(5), kAll, S::NeedMore},
    };
    for (const Case &c : cases)
        EXPECT_EQ(firstStatus(c.bytes, c.allowed), c.expected) << c.name;
}

// Feeds the stream one byte at a time and drains every complete frame after each byte. Each frame
// is then finished by its last byte, and buffered() ending at 0 shows that nothing was left over
// or lost.
TEST(LanProtocol, ReaderSplitsFramesAcrossArbitraryPieces)
{
    const QByteArray stream = lanFrame(LanFrameType::Done, encodeDone(7)) + chunkFrameHead(9, 3) + "xyz"
                              + lanFrame(LanFrameType::Answer, encodeAnswer({9, LanAnswerCode::TooLarge}));
    LanFrameReader reader;
    QList<LanFrame> frames;
    for (char byte : stream) {
        reader.append(&byte, 1);
        LanFrame frame;
        while (reader.next(kAll, frame) == LanFrameReader::Status::Frame)
            frames.append(frame);
    }
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(parseDone(frames[0].payload), 7u);
    const auto chunk = parseChunk(frames[1].payload);
    ASSERT_TRUE(chunk);
    EXPECT_EQ(chunk->transfer, 9u);
    EXPECT_EQ(chunk->data, "xyz");
    const auto answer = parseAnswer(frames[2].payload);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, LanAnswerCode::TooLarge);
    EXPECT_EQ(reader.buffered(), 0);
}

TEST(LanProtocol, PayloadsRoundTripAndRefuseAnythingElse)
{
    LanOffer offer;
    offer.transfer = 42;
    offer.toProfile = QStringLiteral("abc123");
    offer.from = {QStringLiteral("def456"), QStringLiteral("MirelleApp1:Jürgen 7"), QStringLiteral("a")};
    offer.description = QStringLiteral("TextRMirelleApp1:x|Preparing to Send Text.");
    offer.size = 30'000'000;
    const QByteArray bytes = encodeOffer(offer);
    const auto back = parseOffer(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->from.text, offer.from.text);
    EXPECT_EQ(back->description, offer.description);
    EXPECT_EQ(back->size, offer.size);

    // Every cut and every extra byte is refused, never read past.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(parseOffer(bytes.left(cut))) << cut;
    EXPECT_FALSE(parseOffer(bytes + 'x'));

    LanOffer bad = offer;
    bad.from.text = QStringLiteral("line\nbreak");
    EXPECT_FALSE(parseOffer(encodeOffer(bad))) << "control character in a text";
    bad = offer;
    bad.toProfile = QStringLiteral("no/slash");
    EXPECT_FALSE(parseOffer(encodeOffer(bad))) << "identifier outside its alphabet";
    bad = offer;
    bad.description = QString(4097, QLatin1Char('d'));
    EXPECT_FALSE(parseOffer(encodeOffer(bad))) << "description over 4 KiB";
    // Finds the UTF-8 bytes of "ü" in the encoded offer and replaces its continuation byte with
    // 0xFF, a byte never valid in UTF-8.
    QByteArray invalidUtf8 = bytes;
    invalidUtf8[invalidUtf8.indexOf("J\xC3\xBC") + 1] = '\xFF';
    EXPECT_FALSE(parseOffer(invalidUtf8)) << "invalid UTF-8";

    // The encoder writes only 64 of the 65 entries. Setting byte 0 to 65 makes the count claim
    // more than the bound, and the parser refuses it.
    const QList<LanProfileEntry> many(65, offer.from);
    EXPECT_EQ(parseProfiles(encodeProfiles(many))->size(), 64) << "the encoder keeps to the bound";
    QByteArray tooMany = encodeProfiles(many);
    tooMany[0] = char(65);
    EXPECT_FALSE(parseProfiles(tooMany));
    EXPECT_FALSE(parseChunk(QByteArray(4, '\0'))) << "a chunk carries at least one byte";

    // A refusal always fills the largest payload its frame type allows. Its first byte holds the
    // reason, and both 0 and 4 are refused as reasons.
    const QByteArray refusal = encodeRefusal({LanRefusalReason::AllWait, 60000});
    EXPECT_EQ(refusal.size(), lanMaxPayload(quint8(LanFrameType::Refused)));
    EXPECT_EQ(parseRefusal(refusal)->retryAfterMs, 60000u);
    for (const char reason : {0, 4})
        EXPECT_FALSE(parseRefusal(char(reason) + refusal.mid(1))) << "no such reason";
}

TEST(LanProtocol, DiscoveryDatagramsAreBoundedAndChecked)
{
    LanDatagram answer;
    answer.type = LanDatagramType::Answer;
    answer.token = QByteArray(kLanTokenBytes, 't');
    answer.identifier = QStringLiteral("0123abcd");
    answer.text = QStringLiteral("Mirelle");
    answer.port = 5000;
    const QByteArray good = encodeDatagram(answer);
    ASSERT_TRUE(parseDatagram(good));
    EXPECT_EQ(parseDatagram(good)->port, 5000);

    auto with = [&](auto AChange) {
        LanDatagram d = answer;
        AChange(d);
        return encodeDatagram(d);
    };
    QByteArray badMagic = good;
    badMagic[0] = 'X';
    QByteArray badVersion = good;
    badVersion[4] = 2;
    // The first two rows pad the good datagram with zero bytes to the named total length. The
    // others each change one field of an answer that otherwise parses.
    const struct {
        const char *name;
        QByteArray bytes;
    } refused[] = {
        {"64 KiB", good + QByteArray(65536 - good.size(), '\0')},
        {"1025 bytes", good + QByteArray(1025 - good.size(), '\0')},
        {"trailing byte", good + 'x'},
        {"truncated", good.chopped(1)},
        {"magic", badMagic},
        {"version", badVersion},
        {"port 0", with([](LanDatagram &d) { d.port = 0; })},
        {"empty identifier", with([](LanDatagram &d) { d.identifier.clear(); })},
        {"short token", with([](LanDatagram &d) { d.token.chop(1); })},
        {"control in text", with([](LanDatagram &d) { d.text = QStringLiteral("Mir\x01lle"); })},
    };
    for (const auto &r : refused)
        EXPECT_FALSE(parseDatagram(r.bytes)) << r.name;
}

// Each variant changes one input: the side, the code by one digit, the order of the two nonces or
// the order of the two identifiers. Any change must give a different proof.
TEST(LanProtocol, ProofDependsOnCodeSideAndEveryNonce)
{
    const QByteArray nc(kLanNonceBytes, 'c'), ns(kLanNonceBytes, 's');
    const QString a = QStringLiteral("aaaa"), b = QStringLiteral("bbbb");
    const QByteArray base = lanProof(LanProofSide::Client, QStringLiteral("7852"), nc, ns, a, b);
    EXPECT_EQ(base.size(), kLanProofBytes);
    EXPECT_TRUE(sameProof(base, lanProof(LanProofSide::Client, QStringLiteral("7852"), nc, ns, a, b)));
    const QByteArray variants[] = {
        lanProof(LanProofSide::Server, QStringLiteral("7852"), nc, ns, a, b),
        lanProof(LanProofSide::Client, QStringLiteral("7853"), nc, ns, a, b),
        lanProof(LanProofSide::Client, QStringLiteral("7852"), ns, nc, a, b),
        lanProof(LanProofSide::Client, QStringLiteral("7852"), nc, ns, b, a),
    };
    for (const QByteArray &v : variants)
        EXPECT_FALSE(sameProof(base, v));
}

TEST(LanProtocol, TextsAreClippedToWhatPeersAccept)
{
    // "€" is three bytes of UTF-8, "😀" four: neither is split.
    EXPECT_EQ(clipLanText(QStringLiteral("ab€"), 4), QStringLiteral("ab"));
    EXPECT_EQ(clipLanText(QStringLiteral("a😀"), 4), QStringLiteral("a"));
    // "a😀" is 1 + 4 = 5 bytes, so with a limit of 5 it fits exactly and nothing is clipped.
    EXPECT_EQ(clipLanText(QStringLiteral("a😀"), 5), QStringLiteral("a😀"));
    // A control character such as the tab becomes a space instead of making the text invalid.
    EXPECT_EQ(clipLanText(QStringLiteral("a\tb"), 255), QStringLiteral("a b"));
}
