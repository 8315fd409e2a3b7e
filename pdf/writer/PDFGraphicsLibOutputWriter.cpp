/*
 * Builds the byte streams of a PDF: an in-memory stream with a write position, number and colour
 * text for content operators, and zlib compression with a reusable deflater per thread. The writer
 * owns object streams in file order and at most one open content stream; while that is open every
 * write and replacement goes to it, otherwise to the current object stream. A content stream is
 * finished at once, compressed or not, or later through the deflate queue, with a length
 * placeholder that SettleCompressedStreams fills in file order. Text is written as literal
 * strings, glyph-id hex strings or runs split over fallback fonts, recording each character used.
 */
#include "pdf/writer/PDFGraphicsLibOutputWriter.h"
#include "pdf/writer/VisualText.h"

#include "platform/text/Rounding.h"
#include "platform/text/Windows1252.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <iterator>
#include <limits>
#include <type_traits>

namespace qx::pdf {

namespace {

// Every operator line ends in carriage return and line feed, both through WriteLine and through
// the byte lines EndLine closes.
const QString CRLF = QStringLiteral("\r\n");

// Round half to even into int range; sizes come from callers' settings and
// must not overflow the conversion.
int RoundClamped(double AValue)
{
    // NaN and infinities give 0; finite values past the int range are first clamped to plus or
    // minus the largest int.
    if (!std::isfinite(AValue))
        return 0;
    const double limit = std::numeric_limits<int>::max();
    return qx::text::roundToInt(std::clamp(AValue, -limit, limit));
}

// A number of a content stream: two decimals at most, halves upwards:
// Floor(v * 100 + 0.5) / 100 in extended precision. Cutting towards zero
// instead would move every negative value up by almost a hundredth (-1 would
// become -0.99, and a rotation matrix would no longer be one). The digits
// come from the integer, so no locale and no "-0" reach the file. Values
// beyond any page size are clamped rather than overflowing. Written back to
// front, ending at AEnd; returns where the text begins.
template <class Char>
Char *FormatNumber(double AValue, Char *AEnd)
{
    Char *at = AEnd;
    // Traced: 12.5 gives 1250.5, floored to 1250, fraction 50, written as "12.5"; -1.25 gives
    // -124.5, floored to -125, written as "-1.25".
    long double scaled = static_cast<long double>(AValue) * 100.0L + 0.5L;
    if (!std::isfinite(scaled)) {
        *--at = Char('0');
        return at;
    }
    // The clamp keeps the floor inside long long; the check above only catches infinities and NaN,
    // so huge finite values are cut here.
    scaled = std::clamp(std::floor(scaled), -9.0e17L, 9.0e17L);
    const long long hundredths = static_cast<long long>(scaled);
    // The magnitude is taken in unsigned arithmetic so negating the smallest value cannot
    // overflow; the sign goes on last, at the front, since the text grows from the end.
    const unsigned long long magnitude =
        hundredths < 0 ? 0ULL - static_cast<unsigned long long>(hundredths)
                       : static_cast<unsigned long long>(hundredths);
    const unsigned fraction = static_cast<unsigned>(magnitude % 100);
    // A zero fraction writes no point at all and a trailing zero of the hundredths is dropped: 50
    // hundredths write ".5", 5 write ".05".
    if (fraction != 0) {
        if (fraction % 10 != 0)
            *--at = Char('0' + fraction % 10);
        *--at = Char('0' + fraction / 10);
        *--at = Char('.');
    }
    unsigned long long whole = magnitude / 100;
    // A do-while writes one "0" for a zero whole part, as in "0.5".
    do {
        *--at = Char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    // A value that rounds to zero has hundredths of 0, not below, so -0.004 writes "0" without a
    // sign.
    if (hundredths < 0)
        *--at = Char('-');
    return at;
}

// Room for the longest number FormatNumber writes.
constexpr int NumberChars = 32;

void AppendNumber(std::string &ALine, double AValue)
{
    char buffer[NumberChars];
    char *end = buffer + NumberChars;
    // FormatNumber fills the buffer from its end; the range from the returned start to the end is
    // the number's text.
    ALine.append(FormatNumber(AValue, end), end);
}

void AppendColor(std::string &ALine, TAlphaColor AValue)
{
    // Each channel of the low 24 bits is scaled to 0..1 with two decimals and the bits above are
    // ignored: 0xFF8000 gives 255/255 as "1", 128/255 = 0.50196 as "0.5" and 0 as "0", so "1 0.5
    // 0".
    AppendNumber(ALine, ((AValue >> 16) & 0xFF) / 255.0);
    ALine += ' ';
    AppendNumber(ALine, ((AValue >> 8) & 0xFF) / 255.0);
    ALine += ' ';
    AppendNumber(ALine, (AValue & 0xFF) / 255.0);
}

// The ASCII text as it stands; false, with nothing appended, when it holds
// any other character.
bool AppendAscii(std::string &ALine, QStringView AText)
{
    const std::size_t start = ALine.size();
    for (const QChar ch : AText) {
        if (ch.unicode() > 127) {
            // The line goes back to its length before the call, so the caller can take another
            // path from the line as it was.
            ALine.resize(start);
            return false;
        }
        ALine += char(ch.unicode());
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Stream

void TQxPDFGraphicsLibOutputWriterStream::Write(QByteArrayView ABytes)
{
    // An empty view changes nothing, not even the position.
    if (ABytes.isEmpty())
        return;
    // Appending at the end doubles the capacity when it runs short, so a content stream built from
    // many short lines is reallocated only a few times.
    if (FPosition == FData.size()) {
        // Content streams grow by one short operator line at a time.
        const qsizetype size = FData.size();
        if (FData.capacity() - size < ABytes.size())
            FData.reserve(std::max(2 * FData.capacity(), size + ABytes.size()));
        FData.resize(size + ABytes.size());
        std::copy(ABytes.begin(), ABytes.end(), FData.data() + size);
    } else {
        // Writing from an earlier position overwrites in place, keeps the bytes after the write
        // and grows the data only when the write runs past the end.
        const qint64 end = FPosition + ABytes.size();
        if (end > FData.size())
            FData.resize(end);
        std::copy(ABytes.begin(), ABytes.end(), FData.begin() + FPosition);
    }
    FPosition += ABytes.size();
}

void TQxPDFGraphicsLibOutputWriterStream::WriteString(const QString &AValue)
{
    // Content operators are ASCII and written at the end: straight in, with
    // no converted copy on the way.
    if (FPosition == FData.size()) {
        const qsizetype start = FData.size();
        // One byte per character is reserved up front, which holds only while every character is
        // ASCII.
        FData.resize(start + AValue.size());
        char *out = FData.data() + start;
        bool ascii = true;
        for (const QChar ch : AValue) {
            if (ch.unicode() > 127) {
                ascii = false;
                break;
            }
            *out++ = char(ch.unicode());
        }
        if (ascii) {
            FPosition = FData.size();
            return;
        }
        // On the first non-ASCII character the partial copy is cut off and the whole string is
        // converted to Windows-1252 instead, so no half string stays in the stream.
        FData.truncate(start);
    }
    // Writing anywhere but at the end always takes the converting path.
    Write(qx::text::toWindows1252(AValue));
}

void TQxPDFGraphicsLibOutputWriterStream::Clear()
{
    FData.clear();
    FPosition = 0;
}

void TQxPDFGraphicsLibOutputWriterStream::SetPosition(qint64 APosition)
{
    // Positions are clamped to 0..size, so a write never starts past the end and leaves a gap.
    FPosition = std::clamp<qint64>(APosition, 0, FData.size());
}

std::unique_ptr<TQxPDFGraphicsLibOutputWriterStream> CreateOutputWriterStream(const QString &AText)
{
    auto stream = std::make_unique<TQxPDFGraphicsLibOutputWriterStream>();
    stream->WriteString(AText);
    // Back to the start, so the stream is read from its first byte after being filled.
    stream->SetPosition(0);
    return stream;
}

namespace {

// A deflate stream at the best compression holds about 270 KB of tables
// that making it allocates and clears: a document compresses a few hundred
// blocks on a few threads, so each thread keeps one stream and resets it,
// which gives the same bytes as a new one.
class TDeflater {
public:
    TDeflater()
    {
        // A failed init is kept as a flag and raised on the first Compress, in the thread that
        // needs the result.
        FReady = deflateInit(&FStream, Z_BEST_COMPRESSION) == Z_OK;
    }
    ~TDeflater()
    {
        if (FReady)
            deflateEnd(&FStream);
    }
    TDeflater(const TDeflater &) = delete;
    TDeflater &operator=(const TDeflater &) = delete;

    QByteArray Compress(QByteArrayView AData)
    {
        if (!FReady)
            throw EQxPDFError(QStringLiteral("Compression error (%1)").arg(Z_MEM_ERROR));
        // The reset clears the stream state and total_out but keeps the tables, so total_out below
        // counts this block only.
        int rc = deflateReset(&FStream);
        const uLong bound = compressBound(static_cast<uLong>(AData.size()));
        // The result is kept until the file is put together: a page's
        // content is a fifth of its room before compression, so it is
        // deflated into this thread's scratch room and copied out at its
        // size. Blocks too large to keep room for get room of their own.
        QByteArray own;
        // Blocks whose bound is at most 1 MiB share the thread's scratch room, which only grows;
        // larger ones get a buffer freed on return.
        QByteArray &room = bound <= MaxScratchBytes ? FScratch : own;
        if (room.size() < qsizetype(bound))
            room.resize(qsizetype(bound));
        if (rc == Z_OK) {
            FStream.next_in = const_cast<Bytef *>(reinterpret_cast<const Bytef *>(AData.data()));
            FStream.avail_in = static_cast<uInt>(AData.size());
            FStream.next_out = reinterpret_cast<Bytef *>(room.data());
            // With avail_out at compressBound one Z_FINISH call completes the stream, so Z_OK
            // instead of Z_STREAM_END is reported as a buffer error.
            FStream.avail_out = static_cast<uInt>(bound);
            rc = deflate(&FStream, Z_FINISH);
        }
        if (rc != Z_STREAM_END)
            throw EQxPDFError(QStringLiteral("Compression error (%1)").arg(rc == Z_OK ? Z_BUF_ERROR : rc));
        // Exactly total_out bytes are copied out, so the larger scratch room never reaches the
        // result.
        return QByteArray(room.constData(), static_cast<qsizetype>(FStream.total_out));
    }

private:
    static constexpr uLong MaxScratchBytes = 1u << 20;

    z_stream FStream{};
    bool FReady = false;
    QByteArray FScratch;
};

// compress2 feeds a block larger than zlib's counters in pieces.
QByteArray CompressWhole(QByteArrayView AData)
{
    // The buffer starts at the bound; compress2 sets size to the bytes written and the buffer is
    // cut to that.
    uLongf size = compressBound(static_cast<uLong>(AData.size()));
    QByteArray out(static_cast<qsizetype>(size), Qt::Uninitialized);
    const int rc = compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                             reinterpret_cast<const Bytef *>(AData.data()),
                             static_cast<uLong>(AData.size()), Z_BEST_COMPRESSION);
    if (rc != Z_OK)
        throw EQxPDFError(QStringLiteral("Compression error (%1)").arg(rc));
    out.truncate(static_cast<qsizetype>(size));
    return out;
}

} // namespace

QByteArray CompressData(QByteArrayView AData)
{
    // Blocks of half the uInt range or more go to compress2, since avail_in and the output bound
    // of a one-call deflate must both fit in uInt.
    if (AData.size() >= qsizetype(std::numeric_limits<uInt>::max() / 2))
        return CompressWhole(AData);
    // One deflater per thread, made on that thread's first call and ended with the thread, so
    // threads never share zlib state.
    thread_local TDeflater deflater;
    return deflater.Compress(AData);
}

// ---------------------------------------------------------------------------
// Writer: life cycle and streams

TQxPDFGraphicsLibOutputWriter::TQxPDFGraphicsLibOutputWriter()
{
    // The writer starts with every font property in its empty state.
    ClearProperties();
}

TQxPDFGraphicsLibOutputWriter::~TQxPDFGraphicsLibOutputWriter() = default;

void TQxPDFGraphicsLibOutputWriter::ClearProperties()
{
    FontBase.clear();
    FontName.clear();
    FontRefName.clear();
    FontGlyphRefName.clear();
    FontUnicode = false;
    FontSize = 0;
    FontColor = 0;
    FontStyle = {};
    FontWordSpacing = 0;
    FontCharSpacing = 0;
    FontLeading = 0;
    FontCharWidthsValid = false;
    FontUsedCharArray = nullptr;
    FontFallBacks.clear();
}

void TQxPDFGraphicsLibOutputWriter::StartNewStream(TQxGeneralPDFLibXRefObject *AReference)
{
    // FStreams owns the object streams in file order; FStream points to the newest, which takes
    // the writes while no content stream is open.
    auto stream = std::make_unique<TStream>(AReference);
    FStream = stream.get();
    FStreams.push_back(std::move(stream));
}

void TQxPDFGraphicsLibOutputWriter::StartContentStream(TQxGeneralPDFLibXRefObject *AReference)
{
    // Replaces any open content stream; until it is finished, Target sends every write and
    // replacement to it instead of FStream.
    FContentStream = std::make_unique<TStream>(AReference);
}

void TQxPDFGraphicsLibOutputWriter::SetStreamPosition(qint64 APosition)
{
    if (FStream)
        FStream->SetPosition(APosition);
}

std::unique_ptr<TQxPDFGraphicsLibOutputWriterStream>
TQxPDFGraphicsLibOutputWriter::FinishContentStream(const QString &AReference, bool ACompress,
                                                   const QString &AAdditionalFlags)
{
    // Without a content stream the reference marker is removed from the object stream and there is
    // no data.
    if (!FContentStream) {
        if (FStream)
            ReplaceString(AReference, QString());
        return nullptr;
    }
    std::unique_ptr<TStream> data;
    QString dictionary;
    if (ACompress) {
        data = CompressStream(*FContentStream);
        // The length is the compressed size; an empty content stream gives no data and /Length 0.
        dictionary = QStringLiteral("/Length %1/Filter/FlateDecode").arg(data ? data->Size() : 0);
    } else {
        if (FContentStream->Size() > 0) {
            data = std::make_unique<TStream>();
            data->Write(FContentStream->Bytes());
            data->SetPosition(0);
        }
        dictionary = QStringLiteral("/Length %1").arg(data ? data->Size() : 0);
    }
    // Dropping the content stream first makes Target the object stream, so the replacement lands
    // in the dictionary holding AReference and not in the content.
    FContentStream.reset();
    ReplaceString(AReference, dictionary + AAdditionalFlags);
    return data;
}

void TQxPDFGraphicsLibOutputWriter::FinishContentStreamLater(const QString &AReference,
                                                             const QString &AAdditionalFlags)
{
    // An empty or missing content stream takes the immediate path, as there is nothing to wait
    // for.
    if (!FContentStream || FContentStream->Size() == 0) {
        AppendStream(FinishContentStream(AReference, true, AAdditionalFlags));
        return;
    }
    // Moved out so Target is FStream again before the replacement; CompressLater takes the bytes
    // by value.
    const std::unique_ptr<TStream> content = std::move(FContentStream);
    TQxPDFDeflateQueue::TTicket ticket = CompressLater(content->Bytes());
    // The compressed length is not known yet, so the dictionary gets the placeholder, replaced in
    // SettleCompressedStreams.
    ReplaceString(AReference, QStringLiteral("/Length ") + CompressedLengthPlaceholder
                                  + QStringLiteral("/Filter/FlateDecode") + AAdditionalFlags);
    // The empty data stream goes into FStreams now, right after the dictionary, so the file order
    // does not depend on when compression ends.
    AppendCompressedStream(std::move(ticket), FStream);
}

void TQxPDFGraphicsLibOutputWriter::AppendStream(std::unique_ptr<TStream> AStream)
{
    if (AStream)
        FStreams.push_back(std::move(AStream));
}

void TQxPDFGraphicsLibOutputWriter::ClearStreams()
{
    // Pending entries point into FStreams and hold tickets, so they go and the queue is cancelled
    // before the streams they refer to are freed.
    FPending.clear();
    if (FDeflateQueue)
        FDeflateQueue->Cancel();
    FStream = nullptr;
    FContentStream.reset();
    FStreams.clear();
}

const QString TQxPDFGraphicsLibOutputWriter::CompressedLengthPlaceholder = QStringLiteral("{PDFSTREAMLENGTH}");

TQxPDFDeflateQueue::TTicket TQxPDFGraphicsLibOutputWriter::CompressLater(QByteArray AData)
{
    // The queue and its worker threads are made only when something is first deferred; a document
    // finished at once starts none.
    if (!FDeflateQueue)
        FDeflateQueue = std::make_unique<TQxPDFDeflateQueue>();
    return FDeflateQueue->Submit(std::move(AData));
}

TQxPDFDeflateQueue::TTicket TQxPDFGraphicsLibOutputWriter::RunLater(std::function<QByteArray()> AWork)
{
    if (!FDeflateQueue)
        FDeflateQueue = std::make_unique<TQxPDFDeflateQueue>();
    return FDeflateQueue->SubmitWork(std::move(AWork));
}

QByteArray TQxPDFGraphicsLibOutputWriter::TakeResult(const TQxPDFDeflateQueue::TTicket &ATicket)
{
    // Without a queue an empty result is returned.
    return FDeflateQueue ? FDeflateQueue->Take(ATicket) : QByteArray();
}

void TQxPDFGraphicsLibOutputWriter::AppendCompressedStream(TQxPDFDeflateQueue::TTicket ATicket, TStream *ADictionary)
{
    auto data = std::make_unique<TStream>();
    // The entry keeps raw pointers to the dictionary stream and to the data stream that FStreams
    // owns.
    FPending.push_back({ADictionary, data.get(), std::move(ATicket)});
    FStreams.push_back(std::move(data));
}

void TQxPDFGraphicsLibOutputWriter::SettleCompressedStreams()
{
    // Returns before the queue is touched when nothing was deferred.
    if (FPending.empty())
        return;
    // The drawing is over: this thread compresses what no worker has begun.
    FDeflateQueue->Help();
    const QByteArray placeholder = CompressedLengthPlaceholder.toLatin1();
    // Tickets are taken in the order the streams were finished, waiting for any a worker still
    // runs; a worker's error is raised here.
    for (TPendingStream &pending : FPending) {
        const QByteArray bytes = FDeflateQueue->Take(pending.Ticket);
        pending.Ticket.reset();
        pending.Data->Write(bytes);
        pending.Data->SetPosition(0);
        if (pending.Dictionary) {
            // The dictionary is ASCII around the placeholder, so the bytes
            // are replaced as they stand.
            QByteArray dictionary = pending.Dictionary->Bytes();
            // A result of 1234 bytes turns "/Length {PDFSTREAMLENGTH}/Filter/FlateDecode" into
            // "/Length 1234/Filter/FlateDecode".
            dictionary.replace(placeholder, QByteArray::number(bytes.size()));
            // Clearing and writing again rebuilds the dictionary from position 0.
            pending.Dictionary->Clear();
            pending.Dictionary->Write(dictionary);
        }
    }
    FPending.clear();
}

TQxPDFGraphicsLibOutputWriterStream *TQxPDFGraphicsLibOutputWriter::Target() const
{
    // The open content stream takes precedence; with neither stream, writes are dropped.
    return FContentStream ? FContentStream.get() : FStream;
}

void TQxPDFGraphicsLibOutputWriter::WriteString(const QString &AValue)
{
    if (TStream *target = Target())
        target->WriteString(AValue);
}

void TQxPDFGraphicsLibOutputWriter::Write(QByteArrayView ABytes)
{
    if (TStream *target = Target())
        target->Write(ABytes);
}

void TQxPDFGraphicsLibOutputWriter::ReplaceString(const QString &ASearchValue, const QString &AValue)
{
    ReplaceStrings(QStringList{ASearchValue}, QStringList{AValue});
}

void TQxPDFGraphicsLibOutputWriter::ReplaceStrings(const QStringList &ASearchValues,
                                                   const QStringList &AValues)
{
    // Nothing happens when either list is empty; pairs are applied in order up to the shorter
    // list, so a later search can match text an earlier replacement made.
    if (ASearchValues.isEmpty() || AValues.isEmpty())
        return;
    TStream *target = Target();
    if (!target)
        return;
    // The bytes are read back as Windows-1252, the encoding WriteString uses for non-ASCII text.
    QString text = qx::text::fromWindows1252(target->Bytes());
    const qsizetype count = std::min(ASearchValues.size(), AValues.size());
    for (qsizetype i = 0; i < count; ++i) {
        // An empty search value is skipped.
        if (!ASearchValues[i].isEmpty())
            text.replace(ASearchValues[i], AValues[i]);
    }
    // The stream is written again whole, leaving the position at its new end.
    target->Clear();
    target->WriteString(text);
}

std::unique_ptr<TQxPDFGraphicsLibOutputWriterStream>
TQxPDFGraphicsLibOutputWriter::CompressString(const QString &AValue)
{
    // Empty text gives no stream at all, not an empty compressed one.
    if (AValue.isEmpty())
        return nullptr;
    auto stream = std::make_unique<TStream>();
    stream->Write(CompressData(qx::text::toWindows1252(AValue)));
    stream->SetPosition(0);
    return stream;
}

std::unique_ptr<TQxPDFGraphicsLibOutputWriterStream>
TQxPDFGraphicsLibOutputWriter::CompressStream(const TStream &AStream)
{
    // An empty stream gives no stream, as in CompressString.
    if (AStream.Size() == 0)
        return nullptr;
    auto stream = std::make_unique<TStream>();
    stream->Write(CompressData(AStream.Bytes()));
    stream->SetPosition(0);
    return stream;
}

// ---------------------------------------------------------------------------
// Conversions

QString TQxPDFGraphicsLibOutputWriter::ConvertFloatToString(double AValue)
{
    char16_t buffer[NumberChars];
    char16_t *end = buffer + NumberChars;
    // The same digits as the content operators, written as UTF-16 into a buffer on the stack.
    const char16_t *start = FormatNumber(AValue, end);
    return QString(reinterpret_cast<const QChar *>(start), end - start);
}

QString TQxPDFGraphicsLibOutputWriter::ConvertColorToString(TAlphaColor AValue)
{
    std::string text;
    AppendColor(text, AValue);
    // The colour text is ASCII, so Latin-1 decoding keeps it as it is.
    return QString::fromLatin1(text);
}

bool TQxPDFGraphicsLibOutputWriter::IsUnicodeString(const QString &AValue)
{
    // Any character above 127 counts, including those Windows-1252 could hold.
    return std::any_of(AValue.begin(), AValue.end(), [](QChar ch) { return ch.unicode() > 127; });
}

QString TQxPDFGraphicsLibOutputWriter::AddHex4(uint16_t AWordValue)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    // Four uppercase hex digits, most significant first: 0x263A gives "263A".
    const QChar hex[4] = {QChar(digits[AWordValue >> 12]), QChar(digits[(AWordValue >> 8) & 0xF]),
                          QChar(digits[(AWordValue >> 4) & 0xF]), QChar(digits[AWordValue & 0xF])};
    return QString(hex, 4);
}

float TQxPDFGraphicsLibOutputWriter::TextHeight() const
{
    // A font without units per em gives 0 instead of dividing by zero.
    if (FontUnitsPerEm <= 0)
        return 0;
    // Cap height scaled to the font size, then by 96/72: cap 700, 1000 units per em and size 12
    // give 700 * 12 * 96 / 72000 = 11.2.
    return float(double(FontCapHeight) * FontSize * 96 / (double(FontUnitsPerEm) * 72));
}

int TQxPDFGraphicsLibOutputWriter::GetFontCharWidth(const QString &AText, int APos) const
{
    // APos counts from 1; outside the text the result is 600, the width also given when no entry
    // is found.
    if (APos < 1 || APos > AText.size())
        return 600;
    const qsizetype at = APos - 1;
    char32_t code = AText[at].unicode();
    // The low half of a pair counts 0, so the pair's width is counted once, at its high half.
    if (AText[at].isLowSurrogate() && at > 0 && AText[at - 1].isHighSurrogate())
        return 0;
    if (AText[at].isHighSurrogate() && at + 1 < AText.size() && AText[at + 1].isLowSurrogate())
        code = QChar::surrogateToUcs4(AText[at], AText[at + 1]);
    int fallBack = -1;
    const TQxPDFGraphicsLibFontCharWidth *entry = DrawingCharEntry(code, fallBack);
    return entry ? entry->w : 600;
}

const TQxPDFGraphicsLibFontCharWidth *TQxPDFGraphicsLibOutputWriter::FallBackCharEntry(char32_t ACode,
                                                                                      int &AFallBack) const
{
    // Fallback fonts are tried in list order; the first whose table has the code wins and its
    // index is reported.
    for (std::size_t i = 0; i < FontFallBacks.size(); ++i) {
        if (const TQxPDFGraphicsLibFontCharWidth *entry = FontFallBacks[i].CharTable->Find(ACode)) {
            AFallBack = static_cast<int>(i);
            return entry;
        }
    }
    return nullptr;
}

const std::array<float, 128> &TQxPDFGraphicsLibOutputWriter::AsciiAdvances() const
{
    // While the widths are not valid the table is null and every character gets width 600.
    const TQxPDFGraphicsLibFontCharTable *table = FontCharWidthsValid ? FontCharTable.get() : nullptr;
    const auto matches = [&](const TAsciiAdvances &AEntry) {
        return AEntry.Known && AEntry.Table.get() == table && AEntry.Size == FontSize
               && AEntry.CharSpacing == FontCharSpacing;
    };
    // The entry used last is tried first, since text mostly comes in one font and size at a time.
    if (matches(FAscii[FAsciiLast]))
        return FAscii[FAsciiLast].Advances;
    for (std::size_t i = 0; i < FAscii.size(); ++i) {
        if (matches(FAscii[i])) {
            FAsciiLast = i;
            return FAscii[i].Advances;
        }
    }
    // On a miss the slots are overwritten in turn, so the cache holds the most recent
    // combinations.
    TAsciiAdvances &entry = FAscii[FAsciiNext];
    FAsciiLast = FAsciiNext;
    FAsciiNext = (FAsciiNext + 1) % FAscii.size();
    const float size = FontSize;
    const float charSpacing = static_cast<float>(FontCharSpacing);
    for (char16_t code = 0; code < 128; ++code) {
        const TQxPDFGraphicsLibFontCharWidth *found = table ? table->Find(code) : nullptr;
        const int width = found ? found->w : 600;
        // Width per 1000 units times size, plus char spacing only for characters with width: width
        // 500 at size 12 with spacing 1 gives 6 + 1 = 7.
        float advance = static_cast<float>(width) * size / 1000;
        if (width > 0)
            advance += charSpacing;
        entry.Advances[code] = advance;
    }
    // Holding the table keeps it alive, so its address cannot be taken by another table and match
    // this entry by mistake.
    entry.Table = table ? FontCharTable : nullptr;
    entry.Size = size;
    entry.CharSpacing = FontCharSpacing;
    entry.Known = true;
    return entry.Advances;
}

bool TQxPDFGraphicsLibOutputWriter::FontCharArrayContainsValue(int32_t ACharValue) const
{
    // Codes below 32 are never recorded, the same rule as FontCharArrayAddValue.
    if (!FontUsedCharArray || ACharValue < 32)
        return false;
    return FontUsedCharArray->Contains(ACharValue);
}

void TQxPDFGraphicsLibOutputWriter::FontCharArrayAddValue(int32_t ACharValue)
{
    if (FontUsedCharArray && ACharValue >= 32)
        FontUsedCharArray->Add(ACharValue);
}

// ---------------------------------------------------------------------------
// Operators

void TQxPDFGraphicsLibOutputWriter::WriteLine(const QString &ALine)
{
    WriteString(ALine);
    WriteString(CRLF);
}

// Operator lines are put together as bytes in one buffer, kept between
// lines, and written with one append: every line of text drawn takes seven
// of them.
std::string &TQxPDFGraphicsLibOutputWriter::StartLine()
{
    // The buffer keeps its capacity between lines, so a line allocates only when it is longer than
    // any before.
    FLine.clear();
    return FLine;
}

void TQxPDFGraphicsLibOutputWriter::EndLine(std::string_view AOperator)
{
    FLine += AOperator;
    FLine += "\r\n";
    // The line goes to Target, like every other write.
    Write(QByteArrayView(FLine.data(), qsizetype(FLine.size())));
}

void TQxPDFGraphicsLibOutputWriter::WriteNumbers(std::initializer_list<double> AValues, std::string_view AOperator)
{
    std::string &line = StartLine();
    // Every number is followed by one space: MoveTo at (10, 20.5) writes "10 20.5 m".
    for (const double value : AValues) {
        AppendNumber(line, value);
        line += ' ';
    }
    EndLine(AOperator);
}

void TQxPDFGraphicsLibOutputWriter::BeginText() { Write("BT\r\n"); }

void TQxPDFGraphicsLibOutputWriter::EndText() { Write("ET\r\n"); }

void TQxPDFGraphicsLibOutputWriter::MoveTextTo(const TPointF &APoint) { WriteNumbers({APoint.X, APoint.Y}, "Td"); }

void TQxPDFGraphicsLibOutputWriter::MoveTo(const TPointF &APoint) { WriteNumbers({APoint.X, APoint.Y}, "m"); }

void TQxPDFGraphicsLibOutputWriter::LineTo(const TPointF &APoint) { WriteNumbers({APoint.X, APoint.Y}, "l"); }

void TQxPDFGraphicsLibOutputWriter::CurveTo(double AX1, double AX2, double AX3, double AX4, double AX5,
                                            double AX6)
{
    WriteNumbers({AX1, AX2, AX3, AX4, AX5, AX6}, "c");
}

void TQxPDFGraphicsLibOutputWriter::CurveTo2(double AX1, double AX2, double AX3, double AX4)
{
    WriteNumbers({AX1, AX2, AX3, AX4}, "v");
}

void TQxPDFGraphicsLibOutputWriter::WriteMatrix(double m11, double m12, double m21, double m22,
                                                double dx, double dy)
{
    WriteNumbers({m11, m12, m21, m22, dx, dy}, "cm");
}

void TQxPDFGraphicsLibOutputWriter::WriteMatrix(const TPointF &APoint, const TSizeF &ASize)
{
    // Maps the unit square onto the rectangle of size ASize at APoint.
    WriteNumbers({ASize.Width, 0, 0, ASize.Height, APoint.X, APoint.Y}, "cm");
}

void TQxPDFGraphicsLibOutputWriter::WriteRectangle(const TRectF &ARect)
{
    // The operator takes a corner with width and height, not two corners.
    WriteNumbers({ARect.Left, ARect.Top, ARect.Width(), ARect.Height()}, "re");
}

void TQxPDFGraphicsLibOutputWriter::WriteFillColor(TAlphaColor AColor)
{
    // 0xFF8000 writes "1 0.5 0 rg"; WriteStrokeColor writes the same numbers with RG.
    AppendColor(StartLine(), AColor);
    EndLine(" rg");
}

void TQxPDFGraphicsLibOutputWriter::WriteFontColor() { WriteFillColor(FontColor); }

void TQxPDFGraphicsLibOutputWriter::WriteStrokeColor(TAlphaColor AColor)
{
    AppendColor(StartLine(), AColor);
    EndLine(" RG");
}

void TQxPDFGraphicsLibOutputWriter::WriteStrokeWidth(double AWidth) { WriteNumbers({AWidth}, "w"); }

void TQxPDFGraphicsLibOutputWriter::WriteStrokeKind(TQxGraphicsStrokeKind AKind)
{
    switch (AKind) {
    // Dash array and phase in user-space units; any other kind resets to a solid line.
    case gskDash: Write("[4] 1 d\r\n"); break;
    case gskDot: Write("[2] 1 d\r\n"); break;
    case gskDashDot: Write("[4 2 2 2] 2 d\r\n"); break;
    case gskDashDotDot: Write("[4 2 1 2 1 2] 2 d\r\n"); break;
    default: Write("[] 0 d\r\n"); break;
    }
}

void TQxPDFGraphicsLibOutputWriter::WriteFont()
{
    std::string &line = StartLine();
    // Resource names are ASCII; a name set otherwise takes the code page.
    if (!AppendAscii(line, FontRefName)) {
        WriteLine(FontRefName + u' ' + QString::number(RoundClamped(FontSize)) + QStringLiteral(" Tf"));
        return;
    }
    line += ' ';
    // The font size is written as a whole number.
    line += std::to_string(RoundClamped(FontSize));
    EndLine(" Tf");
}

void TQxPDFGraphicsLibOutputWriter::WriteFontLeading() { WriteNumbers({FontLeading}, "TL"); }

namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

char *AppendHex4(char *AOut, uint16_t AValue)
{
    AOut[0] = HexDigits[AValue >> 12];
    AOut[1] = HexDigits[(AValue >> 8) & 0xF];
    AOut[2] = HexDigits[(AValue >> 4) & 0xF];
    AOut[3] = HexDigits[AValue & 0xF];
    return AOut + 4;
}

// How a character is written in a literal string when not as itself.
const char *LiteralEscape(char32_t ACode)
{
    switch (ACode) {
    // Control characters get their named escapes; parentheses and backslash are escaped because
    // they delimit and escape the literal string.
    case 12: return "\\f";
    case 8: return "\\b";
    case 10: return "\\n";
    case 13: return "\\r";
    case 9: return "\\t";
    case U'(': return "\\(";
    case U')': return "\\)";
    case U'\\': return "\\\\";
    default: return nullptr;
    }
}

} // namespace

bool TQxPDFGraphicsLibOutputWriter::HasGlyph(char32_t ACode) const
{
    int fallBack = -1;
    // True only when DrawingCharEntry finds an entry in the main or a fallback font.
    return DrawingCharEntry(ACode, fallBack) != nullptr;
}

QString TQxPDFGraphicsLibOutputWriter::VisualText(const QString &ALogical,
                                                  TQxPDFGraphicsLibTextDirection ADirection) const
{
    // HasGlyph is passed in, so the visual order can depend on which characters the fonts can
    // draw.
    return pdf::VisualText(ALogical, [this](char32_t ACode) { return HasGlyph(ACode); }, ADirection);
}

void TQxPDFGraphicsLibOutputWriter::AddText(const QString &AValue, TQxPDFGraphicsLibTextDirection ADirection)
{
    // Glyphs go from left to right: right-to-left script goes in as it is
    // seen.
    const TVisualText visual =
        VisualTextRun(AValue, [this](char32_t ACode) { return HasGlyph(ACode); }, ADirection);
    // Without marked characters the text is written in one piece.
    if (visual.Typed.empty()) {
        AddVisualText(visual.Text);
        return;
    }
    // The glyph of a mirrored bracket is that of the other bracket, which
    // the font's map names: a marked span says which one was typed.
    qsizetype from = 0;
    // Text between marked characters goes out plainly; a typed "(" opens
    // "/Span<</ActualText<FEFF0028>>>BDC", its UTF-16BE hex after the FEFF mark.
    for (const auto &[index, typed] : visual.Typed) {
        if (index > from)
            AddVisualText(visual.Text.mid(from, index - from));
        std::string &line = StartLine();
        line += "/Span<</ActualText<FEFF";
        for (const char16_t unit : QChar::fromUcs4(typed)) {
            char hex[4];
            line.append(hex, AppendHex4(hex, unit));
        }
        EndLine(">>>BDC");
        qsizetype end = index;
        // NextCodePoint moves end past one code point, so a surrogate pair stays whole inside its
        // span.
        NextCodePoint(visual.Text, end);
        const qsizetype length = end - index;
        AddVisualText(visual.Text.mid(index, length));
        Write("EMC\r\n");
        from = index + length;
    }
    if (from < visual.Text.size())
        AddVisualText(visual.Text.mid(from));
}

void TQxPDFGraphicsLibOutputWriter::AddVisualText(const QString &AValue)
{
    // Fallback fonts send the text through the split path, as one string of glyphs uses one font.
    if (!FontFallBacks.empty()) {
        AddTextInPieces(AValue);
        return;
    }
    std::string &line = StartLine();
    if (FontUnicode || IsUnicodeString(AValue)) {
        // Room for '<' and four hex digits per UTF-16 unit; each code point gives at most one
        // glyph, so the line is then cut to what was written.
        line.resize(1 + 4 * std::size_t(AValue.size()));
        char *out = line.data();
        *out++ = '<';
        out = AppendGlyphIds(out, AValue);
        line.resize(std::size_t(out - line.data()));
        EndLine("> Tj");
        return;
    }
    // ASCII only.
    line += '(';
    // Only ASCII reaches here, one byte per character, escaped where LiteralEscape says.
    AppendEscaped(line, AValue);
    EndLine(") Tj");
}

char *TQxPDFGraphicsLibOutputWriter::AppendGlyphIds(char *AOut, QStringView AValue)
{
    // A surrogate pair is one character and one glyph.
    for (qsizetype i = 0; i < AValue.size();) {
        const char32_t code = NextCodePoint(AValue, i);
        // Control characters below 32 are skipped and get no glyph.
        if (code < 32)
            continue;
        if (!FontCharArrayContainsValue(int32_t(code)))
            FontCharArrayAddValue(int32_t(code));
        // A character without an entry in the font writes nothing.
        if (const TQxPDFGraphicsLibFontCharWidth *entry = FontCharEntry(code))
            AOut = AppendHex4(AOut, entry->g);
    }
    return AOut;
}

template <class TOut>
void TQxPDFGraphicsLibOutputWriter::AppendEscaped(TOut &AOut, QStringView AValue)
{
    for (qsizetype i = 0; i < AValue.size();) {
        const qsizetype start = i;
        const char32_t code = NextCodePoint(AValue, i);
        if (!FontCharArrayContainsValue(int32_t(code)))
            FontCharArrayAddValue(int32_t(code));
        // A QString gets each code point as its own units, pairs kept whole; a std::string gets
        // one byte per code point, which holds for the ASCII text AddVisualText gives it.
        if (const char *escape = LiteralEscape(code))
            AOut += escape;
        else if constexpr (std::is_same_v<TOut, std::string>)
            AOut += char(code);
        else
            AOut += AValue.sliced(start, i - start);
    }
}

QString TQxPDFGraphicsLibOutputWriter::EscapeString(const QString &AValue)
{
    QString escaped;
    escaped.reserve(AValue.size());
    AppendEscaped(escaped, AValue);
    return escaped;
}

QString TQxPDFGraphicsLibOutputWriter::ConvertStringToHex(const QString &AValue)
{
    // Four bytes per UTF-16 unit bound the glyph ids; the result is cut at the end AppendGlyphIds
    // returns.
    std::string hex(4 * std::size_t(AValue.size()), '\0');
    const char *end = AppendGlyphIds(hex.data(), AValue);
    return QString::fromLatin1(hex.data(), end - hex.data());
}

void TQxPDFGraphicsLibOutputWriter::AppendFontSelection(std::string &ALine, const QString &ARefName) const
{
    // The name goes in as UTF-8 bytes.
    ALine += ARefName.toStdString();
    ALine += ' ';
    ALine += std::to_string(RoundClamped(FontSize));
    ALine += " Tf\r\n";
}

void TQxPDFGraphicsLibOutputWriter::AddTextInPieces(const QString &AValue)
{
    // One string of glyph ids per run of characters drawn in the same font,
    // the font selected before it; the selected font is selected again at
    // the end, so the text state is what it was.
    std::string &line = StartLine();
    std::string glyphs;
    int current = -1;
    const auto closePiece = [&] {
        line += '<';
        line += glyphs;
        line += "> Tj\r\n";
        glyphs.clear();
    };
    const auto select = [&](int AFallBack) {
        if (!glyphs.empty())
            closePiece();
        AppendFontSelection(line, AFallBack < 0 ? FontRefName : FontFallBacks[std::size_t(AFallBack)].RefName);
        current = AFallBack;
    };
    for (qsizetype i = 0; i < AValue.size();) {
        const char32_t code = NextCodePoint(AValue, i);
        if (code < 32)
            continue;
        int fallBack = -1;
        // fallBack stays -1 for the main font or becomes the index of the fallback that has the
        // character.
        const TQxPDFGraphicsLibFontCharWidth *entry = DrawingCharEntry(code, fallBack);
        // With "aβb" and β only in fallback 0: "a" joins the open run, β closes it and selects
        // fallback 0, "b" closes that and selects the main font again.
        if (fallBack != current)
            select(fallBack);
        // Each character is recorded with the font that draws it, so each used set lists what that
        // font draws.
        if (fallBack < 0)
            FontCharArrayAddValue(int32_t(code));
        else
            FontFallBacks[std::size_t(fallBack)].UsedCharArray->Add(int32_t(code));
        if (entry) {
            char hex[4];
            glyphs.append(hex, AppendHex4(hex, entry->g));
        }
    }
    closePiece();
    // Text ending in a fallback font selects the main font again, so the text state after the call
    // is as before.
    if (current >= 0)
        AppendFontSelection(line, FontRefName);
    // All the runs and font selections go out in one write.
    Write(QByteArrayView(line.data(), qsizetype(line.size())));
}

// T* moves down by the leading TL set.
void TQxPDFGraphicsLibOutputWriter::MoveTextToNextLine() { Write("T*\r\n"); }

void TQxPDFGraphicsLibOutputWriter::WriteTextMatrix(double m11, double m12, double m21, double m22,
                                                    double dx, double dy)
{
    WriteNumbers({m11, m12, m21, m22, dx, dy}, "Tm");
}

// ---------------------------------------------------------------------------
// Notifications

void TQxPDFGraphicsLibOutputWriter::NotifyFontChanged()
{
    // Each notification only forwards to its handler when one is set; with none, nothing happens.
    if (OnFontChanged)
        OnFontChanged(this);
}

void TQxPDFGraphicsLibOutputWriter::NotifyText(const QString &AValue)
{
    if (OnNotifyText)
        OnNotifyText(this, AValue);
}

void TQxPDFGraphicsLibOutputWriter::NotifyUnicode(const QString &AValue)
{
    if (OnNotifyUnicode)
        OnNotifyUnicode(this, AValue);
}

void TQxPDFGraphicsLibOutputWriter::NotifyURL(const TRectF &ARect, const QString &AURL)
{
    if (OnNotifyURL)
        OnNotifyURL(this, ARect, AURL);
}

void TQxPDFGraphicsLibOutputWriter::NotifyBitmap(const QImage &AValue,
                                                 TQxPDFGraphicsLibImageType AImageType, float AQuality,
                                                 TAlphaColor ABackgroundColor, QString &ABitmapReference)
{
    // Without a handler ABitmapReference keeps the value it came with.
    if (OnNotifyBitmap)
        OnNotifyBitmap(this, AValue, AImageType, AQuality, ABackgroundColor, ABitmapReference);
}

void TQxPDFGraphicsLibOutputWriter::NotifyShading(TAlphaColor AFillColor, TAlphaColor AFillColorTo,
                                                  TQxGraphicsFillOrientation AFillOrientation,
                                                  QString &AShadingReference)
{
    if (OnNotifyShading)
        OnNotifyShading(this, AFillColor, AFillColorTo, AFillOrientation, AShadingReference);
}

void TQxPDFGraphicsLibOutputWriter::NotifyShadingRect(const TRectF &ARect)
{
    if (OnNotifyShadingRect)
        OnNotifyShadingRect(this, ARect);
}

} // namespace qx::pdf
