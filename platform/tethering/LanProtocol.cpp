/*
 * Encodes and parses the LAN tethering wire formats. A stream frame is an 8-byte header (type
 * byte, three zero bytes, big-endian 32-bit payload length) followed by the payload, and
 * LanFrameReader cuts frames out of received bytes, checking each header against per-type limits
 * before it waits for the payload. The encodeX and parseX pairs write and read the payloads
 * through PayloadWriter and PayloadReader, which share one layout: big-endian integers and UTF-8
 * strings behind a length byte or a 16-bit length. Discovery datagrams carry a magic, a version, a
 * type, a token, an identifier and text, plus a port for answers. lanProof computes the HMAC
 * pairing proofs, and sameProof compares them.
 */
#include "platform/tethering/LanProtocol.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QStringDecoder>
#include <QtEndian>

#include <limits>

namespace qx::tethering {

namespace {

constexpr char kDatagramMagic[4] = {'Q', 'X', 'L', 'D'};
// The largest encoded LanProfileEntry: three strings, each behind a one-byte length.
constexpr int kEntryBytes = (1 + limits::MaxLanIdentifierBytes) + (1 + limits::MaxLanTextBytes)
                            + (1 + limits::MaxLanIdentifierBytes);

bool isControl(char32_t ACode)
{
    // C0 controls below 0x20, plus DEL and the C1 controls from 0x7F through 0x9F.
    return ACode < 0x20 || (ACode >= 0x7F && ACode <= 0x9F);
}

// Reads a payload front to back; any read past the end, or any value that
// fails its check, makes it fail for good and return empty values.
class PayloadReader {
public:
    // The reader keeps a reference to AData, so the array must outlive it.
    explicit PayloadReader(const QByteArray &AData)
        : m_data(AData)
    {
    }

    // A payload is accepted only when every byte has been consumed; trailing bytes make it
    // invalid.
    bool finished() const { return m_ok && m_pos == m_data.size(); }
    void fail() { m_ok = false; }

    quint8 u8() { return need(1) ? quint8(m_data[m_pos++]) : 0; }
    quint16 u16() { return number<quint16>(); }
    quint32 u32() { return number<quint32>(); }
    quint64 u64() { return number<quint64>(); }

    QByteArray bytes(qsizetype ACount)
    {
        if (!need(ACount))
            return {};
        const QByteArray out = m_data.mid(m_pos, ACount);
        m_pos += ACount;
        return out;
    }

    // A UTF-8 string behind a one- or two-byte length.
    QString text(int ALengthBytes, int AMaxBytes, bool AAllowControls)
    {
        // AMaxBytes counts encoded UTF-8 bytes, not characters. The length is checked before
        // anything is read, so an over-long prefix fails at once.
        const qsizetype length = ALengthBytes == 1 ? u8() : u16();
        if (length > AMaxBytes) {
            fail();
            return {};
        }
        const QByteArray raw = bytes(length);
        if (!m_ok)
            return {};
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const QString out = decoder(raw);
        // Invalid UTF-8 fails the whole payload instead of being replaced.
        if (decoder.hasError()) {
            fail();
            return {};
        }
        if (!AAllowControls) {
            for (char32_t c : out.toUcs4())
                if (isControl(c)) {
                    fail();
                    return {};
                }
        }
        return out;
    }

    QString identifier()
    {
        const QString out = text(1, limits::MaxLanIdentifierBytes, false);
        // The identifier rules are applied only to a string that was read successfully.
        if (m_ok && !isLanIdentifier(out))
            fail();
        return out;
    }

    LanProfileEntry entry()
    {
        LanProfileEntry out;
        out.identifier = identifier();
        out.text = text(1, limits::MaxLanTextBytes, false);
        out.group = text(1, limits::MaxLanIdentifierBytes, false);
        return out;
    }

private:
    bool need(qsizetype ACount)
    {
        // Comparing against the remaining size, rather than adding ACount to m_pos, avoids
        // overflow for a large count. A negative count also fails.
        if (!m_ok || ACount < 0 || m_data.size() - m_pos < ACount)
            m_ok = false;
        return m_ok;
    }

    template <typename T> T number()
    {
        if (!need(sizeof(T)))
            return 0;
        const T value = qFromBigEndian<T>(m_data.constData() + m_pos);
        m_pos += sizeof(T);
        return value;
    }

    const QByteArray &m_data;
    qsizetype m_pos = 0;
    bool m_ok = true;
};

class PayloadWriter {
public:
    void u8(quint8 AValue) { m_data.append(char(AValue)); }
    void u16(quint16 AValue) { number(AValue); }
    void u32(quint32 AValue) { number(AValue); }
    void u64(quint64 AValue) { number(AValue); }
    void bytes(const QByteArray &ABytes) { m_data.append(ABytes); }

    // The prefix width must match the ALengthBytes that the reader uses for the same field.
    // Callers keep text within the limits, for example with clipLanText.
    void text(int ALengthBytes, const QString &AText)
    {
        const QByteArray raw = AText.toUtf8();
        if (ALengthBytes == 1)
            u8(quint8(raw.size()));
        else
            u16(quint16(raw.size()));
        m_data.append(raw);
    }

    void entry(const LanProfileEntry &AEntry)
    {
        text(1, AEntry.identifier);
        text(1, AEntry.text);
        text(1, AEntry.group);
    }

    QByteArray take() { return std::move(m_data); }

private:
    template <typename T> void number(T AValue)
    {
        char raw[sizeof(T)];
        qToBigEndian<T>(AValue, raw);
        m_data.append(raw, sizeof(T));
    }

    QByteArray m_data;
};

// Returns the value only when the reader neither failed nor left bytes unread.
template <typename T> std::optional<T> finish(const PayloadReader &AReader, T AValue)
{
    if (!AReader.finished())
        return std::nullopt;
    return AValue;
}

} // namespace

// Gives the largest payload each frame type may carry, or -1 for an unknown type. For Hello this
// is 2 bytes of version, the nonce, then an identifier and a text, each behind a length byte.
// Answer is 5 bytes (a 4-byte transfer and a 1-byte code), and Refused is 5 bytes (a 1-byte reason
// and a 4-byte retry time).
qint64 lanMaxPayload(quint8 AType)
{
    switch (LanFrameType(AType)) {
    case LanFrameType::Hello:
        return 2 + kLanNonceBytes + 1 + limits::MaxLanIdentifierBytes + 1 + limits::MaxLanTextBytes;
    case LanFrameType::Proof:
        return kLanProofBytes;
    case LanFrameType::Profiles:
        return 1 + qint64(limits::MaxLanProfiles) * kEntryBytes;
    case LanFrameType::Offer:
        return 4 + (1 + limits::MaxLanIdentifierBytes) + kEntryBytes + (2 + limits::MaxLanDescriptionBytes) + 8;
    case LanFrameType::Answer:
        return 5;
    case LanFrameType::Chunk:
        return 4 + limits::MaxLanChunkBytes;
    case LanFrameType::Done:
        return 4;
    case LanFrameType::Refused:
        return 5;
    }
    return -1;
}

QByteArray lanFrame(LanFrameType AType, const QByteArray &APayload)
{
    QByteArray out(kLanFrameHeaderBytes, '\0');
    out[0] = char(AType);
    qToBigEndian<quint32>(quint32(APayload.size()), out.data() + 4);
    out.append(APayload);
    return out;
}

void LanFrameReader::append(const char *AData, qsizetype ASize)
{
    // When every byte has been consumed the buffer is simply emptied. Otherwise the consumed
    // prefix is removed only once it reaches 64 KiB, so the unread bytes are not moved forward
    // after every frame.
    if (m_pos > 0 && m_pos == m_buffer.size()) {
        m_buffer.clear();
        m_pos = 0;
    } else if (m_pos >= (1 << 16)) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    m_buffer.append(AData, ASize);
}

LanFrameReader::Status LanFrameReader::next(quint32 AAllowedTypes, LanFrame &AFrame)
{
    // A malformed stream stays malformed: every later call fails without looking at new bytes.
    if (m_malformed)
        return Status::Malformed;
    if (buffered() < kLanFrameHeaderBytes)
        return Status::NeedMore;
    const char *head = m_buffer.constData() + m_pos;
    const quint8 type = quint8(head[0]);
    const quint32 length = qFromBigEndian<quint32>(head + 4);
    const qint64 max = lanMaxPayload(type);
    // The header is judged before its payload has arrived, so an unknown type, nonzero padding, a
    // type outside the allowed bitmask or a length over the type's maximum fails immediately
    // instead of buffering up to that length.
    if (max < 0 || head[1] != 0 || head[2] != 0 || head[3] != 0 || !(AAllowedTypes & (1u << type))
        || qint64(length) > max) {
        m_malformed = true;
        m_buffer.clear();
        m_pos = 0;
        return Status::Malformed;
    }
    if (buffered() - kLanFrameHeaderBytes < qint64(length))
        return Status::NeedMore;
    AFrame.type = LanFrameType(type);
    AFrame.payload = m_buffer.mid(m_pos + kLanFrameHeaderBytes, length);
    // For example, a Done frame whose 8 header bytes and 4 payload bytes are all buffered yields
    // the frame and advances m_pos by 12.
    m_pos += kLanFrameHeaderBytes + length;
    return Status::Frame;
}

QByteArray encodeHello(const LanHello &AHello)
{
    PayloadWriter w;
    w.u16(AHello.version);
    w.bytes(AHello.nonce);
    w.text(1, AHello.identifier);
    w.text(1, AHello.text);
    return w.take();
}

std::optional<LanHello> parseHello(const QByteArray &APayload)
{
    PayloadReader r(APayload);
    LanHello out;
    out.version = r.u16();
    out.nonce = r.bytes(kLanNonceBytes);
    out.identifier = r.identifier();
    out.text = r.text(1, limits::MaxLanTextBytes, false);
    return finish(r, out);
}

QByteArray encodeProfiles(const QList<LanProfileEntry> &AProfiles)
{
    PayloadWriter w;
    const qsizetype count = qMin<qsizetype>(AProfiles.size(), limits::MaxLanProfiles);
    w.u8(quint8(count));
    for (qsizetype i = 0; i < count; ++i)
        w.entry(AProfiles[i]);
    return w.take();
}

std::optional<QList<LanProfileEntry>> parseProfiles(const QByteArray &APayload)
{
    PayloadReader r(APayload);
    const int count = r.u8();
    // Once the count fails, every later read returns empty values and the result is nullopt.
    if (count > limits::MaxLanProfiles)
        r.fail();
    QList<LanProfileEntry> out;
    for (int i = 0; i < count; ++i)
        out.append(r.entry());
    return finish(r, out);
}

QByteArray encodeOffer(const LanOffer &AOffer)
{
    PayloadWriter w;
    w.u32(AOffer.transfer);
    w.text(1, AOffer.toProfile);
    w.entry(AOffer.from);
    w.text(2, AOffer.description);
    w.u64(AOffer.size);
    return w.take();
}

std::optional<LanOffer> parseOffer(const QByteArray &APayload)
{
    PayloadReader r(APayload);
    LanOffer out;
    out.transfer = r.u32();
    out.toProfile = r.identifier();
    out.from = r.entry();
    out.description = r.text(2, limits::MaxLanDescriptionBytes, true);
    out.size = r.u64();
    // A size that does not fit a signed 64-bit value is rejected.
    if (out.size > quint64(std::numeric_limits<qint64>::max()))
        r.fail();
    return finish(r, out);
}

QByteArray encodeAnswer(const LanAnswer &AAnswer)
{
    PayloadWriter w;
    w.u32(AAnswer.transfer);
    w.u8(quint8(AAnswer.code));
    return w.take();
}

std::optional<LanAnswer> parseAnswer(const QByteArray &APayload)
{
    PayloadReader r(APayload);
    LanAnswer out;
    out.transfer = r.u32();
    const quint8 code = r.u8();
    // Code bytes above LanAnswerCode::Busy are rejected.
    if (code > quint8(LanAnswerCode::Busy))
        r.fail();
    out.code = LanAnswerCode(code);
    return finish(r, out);
}

QByteArray encodeDone(quint32 ATransfer)
{
    PayloadWriter w;
    w.u32(ATransfer);
    return w.take();
}

std::optional<quint32> parseDone(const QByteArray &APayload)
{
    PayloadReader r(APayload);
    const quint32 transfer = r.u32();
    return finish(r, transfer);
}

QByteArray encodeRefusal(const LanRefusal &ARefusal)
{
    PayloadWriter w;
    w.u8(quint8(ARefusal.reason));
    w.u32(ARefusal.retryAfterMs);
    return w.take();
}

std::optional<LanRefusal> parseRefusal(const QByteArray &APayload)
{
    PayloadReader r(APayload);
    LanRefusal out;
    const quint8 reason = r.u8();
    // Only reasons from AddressWaits through Busy are accepted.
    if (reason < quint8(LanRefusalReason::AddressWaits) || reason > quint8(LanRefusalReason::Busy))
        r.fail();
    out.reason = LanRefusalReason(reason);
    out.retryAfterMs = r.u32();
    return finish(r, out);
}

// Builds the frame header and transfer number of a Chunk frame on their own. The caller sends the
// ALength data bytes after them, so the data never has to be copied into a frame.
QByteArray chunkFrameHead(quint32 ATransfer, qsizetype ALength)
{
    QByteArray out(kLanFrameHeaderBytes + 4, '\0');
    out[0] = char(LanFrameType::Chunk);
    qToBigEndian<quint32>(quint32(4 + ALength), out.data() + 4);
    qToBigEndian<quint32>(ATransfer, out.data() + 8);
    return out;
}

std::optional<LanChunk> parseChunk(const QByteArray &APayload)
{
    // A chunk must carry at least one data byte after its 4-byte transfer number. The upper bound
    // was already enforced by LanFrameReader::next.
    if (APayload.size() < 5)
        return std::nullopt;
    LanChunk out;
    out.transfer = qFromBigEndian<quint32>(APayload.constData());
    out.data = APayload.sliced(4);
    return out;
}

QByteArray lanProof(LanProofSide ASide, const QString &ACode, const QByteArray &AClientNonce,
                    const QByteArray &AServerNonce, const QString &AClientId, const QString &AServerId)
{
    // HMAC-SHA256 keyed with the code. The side label makes the client and server proofs differ,
    // so one side's proof cannot be sent back as the other's. The identifiers are written behind
    // length bytes, so the boundaries between the fields are unambiguous.
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, ACode.toUtf8());
    mac.addData(ASide == LanProofSide::Client ? QByteArray("QXLAN client proof") : QByteArray("QXLAN server proof"));
    PayloadWriter w;
    w.bytes(AClientNonce);
    w.bytes(AServerNonce);
    w.text(1, AClientId);
    w.text(1, AServerId);
    mac.addData(w.take());
    return mac.result();
}

bool sameProof(const QByteArray &A, const QByteArray &B)
{
    if (A.size() != B.size())
        return false;
    // Every byte pair is compared whatever the first difference, so the time taken does not reveal
    // where the proofs differ.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < A.size(); ++i)
        diff |= static_cast<unsigned char>(A[i] ^ B[i]);
    return diff == 0;
}

QByteArray encodeDatagram(const LanDatagram &ADatagram)
{
    PayloadWriter w;
    w.bytes(QByteArray(kDatagramMagic, sizeof kDatagramMagic));
    w.u8(quint8(kLanVersion));
    w.u8(quint8(ADatagram.type));
    w.bytes(ADatagram.token);
    w.text(1, ADatagram.identifier);
    w.text(1, ADatagram.text);
    // Only answers carry the session port.
    if (ADatagram.type == LanDatagramType::Answer)
        w.u16(ADatagram.port);
    return w.take();
}

std::optional<LanDatagram> parseDatagram(const QByteArray &ABytes)
{
    // An oversized datagram is rejected before any parsing.
    if (ABytes.size() > limits::MaxLanDatagramBytes)
        return std::nullopt;
    PayloadReader r(ABytes);
    if (r.bytes(sizeof kDatagramMagic) != QByteArrayView(kDatagramMagic, sizeof kDatagramMagic))
        r.fail();
    if (r.u8() != kLanVersion)
        r.fail();
    LanDatagram out;
    const quint8 type = r.u8();
    if (type != quint8(LanDatagramType::Query) && type != quint8(LanDatagramType::Answer))
        r.fail();
    out.type = LanDatagramType(type);
    out.token = r.bytes(kLanTokenBytes);
    out.identifier = r.identifier();
    out.text = r.text(1, limits::MaxLanTextBytes, false);
    if (out.type == LanDatagramType::Answer) {
        out.port = r.u16();
        // An answer offering port 0 is rejected.
        if (out.port == 0)
            r.fail();
    }
    return finish(r, out);
}

bool isLanIdentifier(const QString &AText)
{
    // Every accepted character is ASCII, so counting UTF-16 units here equals counting UTF-8 bytes
    // against the byte limit.
    if (AText.isEmpty() || AText.size() > limits::MaxLanIdentifierBytes)
        return false;
    for (QChar c : AText) {
        const char16_t u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '-'
                        || u == '{' || u == '}';
        if (!ok)
            return false;
    }
    return true;
}

// Clips text one code point at a time, never splitting a character. A surrogate pair is kept
// whole, a lone surrogate becomes U+FFFD, and a control character becomes a space, so the result
// passes the reader's control check. For example, "aé" with a limit of 2 gives "a", because 'a'
// takes 1 byte and 'é' would bring the total to 3.
QString clipLanText(const QString &AText, int AMaxBytes)
{
    QString out;
    qsizetype used = 0;
    for (qsizetype i = 0; i < AText.size();) {
        const bool pair = AText[i].isHighSurrogate() && i + 1 < AText.size() && AText[i + 1].isLowSurrogate();
        QString piece = AText.mid(i, pair ? 2 : 1);
        if (!pair && piece[0].isSurrogate())
            piece = QString(QChar(0xFFFD));
        else if (!pair && isControl(piece[0].unicode()))
            piece = QStringLiteral(" ");
        const qsizetype bytes = piece.toUtf8().size();
        if (used + bytes > AMaxBytes)
            break;
        out += piece;
        used += bytes;
        i += pair ? 2 : 1;
    }
    return out;
}

} // namespace qx::tethering
