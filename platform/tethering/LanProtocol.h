#pragma once
// The bytes of LAN sharing: discovery datagrams, the framed messages of a
// session, and the pairing proof. Everything a peer sends is parsed here,
// against the bounds of platform/core/Limits.h, before anything acts on it
// (docs/lan-protocol.md describes the format).
#include "platform/core/Limits.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace qx::tethering {

inline constexpr quint16 kLanVersion = 1;
inline constexpr int kLanFrameHeaderBytes = 8;
inline constexpr int kLanNonceBytes = 32;
inline constexpr int kLanProofBytes = 32;
inline constexpr int kLanTokenBytes = 16;

enum class LanFrameType : quint8 {
    Hello = 1,    // both ways: version, identity, nonce
    Proof = 2,    // both ways: HMAC over both nonces and identities
    Profiles = 3, // server to client: the server's profiles
    Offer = 4,    // client to server: a resource's description and size
    Answer = 5,   // server to client: yes or why not
    Chunk = 6,    // client to server: the next bytes of the accepted resource
    Done = 7,     // server to client: the resource arrived whole
    Refused = 8,  // server to client, in place of its hello or proof: why it does not pair now
};

constexpr quint32 lanTypeBit(LanFrameType AType)
{
    return 1u << quint8(AType);
}

// The largest payload a frame of this type may carry; -1 for a value that is
// no frame type.
qint64 lanMaxPayload(quint8 AType);

QByteArray lanFrame(LanFrameType AType, const QByteArray &APayload);

struct LanFrame {
    LanFrameType type = LanFrameType::Hello;
    QByteArray payload;
};

// Splits a byte stream into frames. The header is judged as soon as its
// eight bytes are here: a type the caller does not allow, reserved bytes that
// are not zero, or a length beyond the type's maximum make the stream
// malformed before anything is kept for the payload. Once malformed, it
// stays so.
class LanFrameReader {
public:
    enum class Status { Frame, NeedMore, Malformed };

    void append(const char *AData, qsizetype ASize);
    Status next(quint32 AAllowedTypes, LanFrame &AFrame);
    // Bytes held that do not yet make a whole frame.
    qsizetype buffered() const { return m_buffer.size() - m_pos; }

private:
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_malformed = false;
};

struct LanHello {
    quint16 version = kLanVersion;
    QString identifier;
    QString text;
    QByteArray nonce; // kLanNonceBytes
};

struct LanProfileEntry {
    QString identifier;
    QString text;
    QString group;
};

struct LanOffer {
    quint32 transfer = 0;
    QString toProfile;
    LanProfileEntry from;
    QString description;
    quint64 size = 0;
};

// Busy: the receiver asks its user about other offers already; the sender
// may try again later.
enum class LanAnswerCode : quint8 { Accepted = 0, Declined = 1, TooLarge = 2, NoProfile = 3, Busy = 4 };

struct LanAnswer {
    quint32 transfer = 0;
    LanAnswerCode code = LanAnswerCode::Declined;
};

// Why a server does not pair now; the client may try again after the wait.
enum class LanRefusalReason : quint8 {
    AddressWaits = 1, // pairings from the client's address failed lately
    AllWait = 2,      // pairings from many addresses failed lately
    Busy = 3,         // the server holds as many sessions as it takes
};

struct LanRefusal {
    LanRefusalReason reason = LanRefusalReason::Busy;
    quint32 retryAfterMs = 0; // 0: no wait known
};

struct LanChunk {
    quint32 transfer = 0;
    QByteArray data; // at least one byte
};

// Payload encoders take values the matching parser accepts (texts already
// clipped); parsers accept exactly the bytes of one payload, nothing more.
QByteArray encodeHello(const LanHello &AHello);
std::optional<LanHello> parseHello(const QByteArray &APayload);
QByteArray encodeProfiles(const QList<LanProfileEntry> &AProfiles);
std::optional<QList<LanProfileEntry>> parseProfiles(const QByteArray &APayload);
QByteArray encodeOffer(const LanOffer &AOffer);
std::optional<LanOffer> parseOffer(const QByteArray &APayload);
QByteArray encodeAnswer(const LanAnswer &AAnswer);
std::optional<LanAnswer> parseAnswer(const QByteArray &APayload);
QByteArray encodeDone(quint32 ATransfer);
std::optional<quint32> parseDone(const QByteArray &APayload);
QByteArray encodeRefusal(const LanRefusal &ARefusal);
std::optional<LanRefusal> parseRefusal(const QByteArray &APayload);
// The frame header and transfer number that go before ALength data bytes.
QByteArray chunkFrameHead(quint32 ATransfer, qsizetype ALength);
std::optional<LanChunk> parseChunk(const QByteArray &APayload);

// The pairing proof: HMAC-SHA256 keyed with the code over a label naming the
// side that proves, both nonces and both identifiers, so that a proof can be
// neither replayed in another session nor reflected to its sender.
enum class LanProofSide { Client, Server };
QByteArray lanProof(LanProofSide ASide, const QString &ACode, const QByteArray &AClientNonce,
                    const QByteArray &AServerNonce, const QString &AClientId, const QString &AServerId);
// Compares in time independent of where the bytes differ.
bool sameProof(const QByteArray &A, const QByteArray &B);

enum class LanDatagramType : quint8 { Query = 1, Answer = 2 };

struct LanDatagram {
    LanDatagramType type = LanDatagramType::Query;
    QByteArray token; // kLanTokenBytes; an answer repeats its question's
    QString identifier;
    QString text;
    quint16 port = 0; // answers only: the session port, never 0
};

QByteArray encodeDatagram(const LanDatagram &ADatagram);
std::optional<LanDatagram> parseDatagram(const QByteArray &ABytes);

// Identifiers: 1 to 64 of letters, digits, '-', '{', '}'.
bool isLanIdentifier(const QString &AText);
// AText cut to at most AMaxBytes of UTF-8 on a character boundary, with
// control characters (which peers refuse) replaced by blanks.
QString clipLanText(const QString &AText, int AMaxBytes);

} // namespace qx::tethering
