#pragma once
// The byte sink of a PDF document: the per-object byte streams that become
// the file, the open page content stream, the state of the selected text
// font, the number/colour/string formats of content streams and the
// notifications through which drawing asks the document writer for
// resources.
#include "pdf/writer/PDFDeflateQueue.h"
#include "pdf/core/PDFLibTypes.h"

#include <QByteArray>
#include <QImage>
#include <QStringList>

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace qx::pdf {

class TQxGeneralPDFLibXRefObject;
class TQxPDFGraphicsLibOutputWriter;

// A growable byte stream with a position, written in the ANSI code page.
class TQxPDFGraphicsLibOutputWriterStream {
public:
    explicit TQxPDFGraphicsLibOutputWriterStream(TQxGeneralPDFLibXRefObject *AReference = nullptr)
        : FReference(AReference)
    {
    }
    TQxPDFGraphicsLibOutputWriterStream(const TQxPDFGraphicsLibOutputWriterStream &) = delete;
    TQxPDFGraphicsLibOutputWriterStream &operator=(const TQxPDFGraphicsLibOutputWriterStream &) = delete;

    // The cross-reference entry whose object begins in this stream, or none.
    TQxGeneralPDFLibXRefObject *Reference() const { return FReference; }
    void SetReference(TQxGeneralPDFLibXRefObject *AReference) { FReference = AReference; }

    void Write(QByteArrayView ABytes);
    void WriteString(const QString &AValue);
    // The stream becomes ABytes, shared rather than copied (data written
    // whole, such as a picture's JPEG), its position at its start.
    void Assign(QByteArray ABytes)
    {
        FData = std::move(ABytes);
        FPosition = 0;
    }
    void Clear();

    const QByteArray &Bytes() const { return FData; }
    qint64 Size() const { return FData.size(); }
    qint64 Position() const { return FPosition; }
    // Clamped to the stream's size.
    void SetPosition(qint64 APosition);

private:
    QByteArray FData;
    qint64 FPosition = 0;
    TQxGeneralPDFLibXRefObject *FReference = nullptr;
};

using TQxPDFGraphicsLibOutputWriterStreams =
    std::vector<std::unique_ptr<TQxPDFGraphicsLibOutputWriterStream>>;

// A new writer stream holding AText in the ANSI code page, at position 0.
std::unique_ptr<TQxPDFGraphicsLibOutputWriterStream> CreateOutputWriterStream(const QString &AText);

using TQxPDFGraphicsLibOutputWriterNotifyEvent =
    std::function<void(TQxPDFGraphicsLibOutputWriter *Sender)>;
using TQxPDFGraphicsLibOutputWriterNotifyTextEvent =
    std::function<void(TQxPDFGraphicsLibOutputWriter *Sender, const QString &AValue)>;
using TQxPDFGraphicsLibOutputWriterNotifyUnicodeEvent = TQxPDFGraphicsLibOutputWriterNotifyTextEvent;
using TQxPDFGraphicsLibOutputWriterNotifyURLEvent =
    std::function<void(TQxPDFGraphicsLibOutputWriter *Sender, const TRectF &ARect, const QString &AURL)>;
using TQxPDFGraphicsLibOutputWriterNotifyBitmapEvent = std::function<void(
    TQxPDFGraphicsLibOutputWriter *Sender, const QImage &AValue, TQxPDFGraphicsLibImageType AImageType,
    float AQuality, TAlphaColor ABackgroundColor, QString &ABitmapReference)>;
using TQxPDFGraphicsLibOutputWriterNotifyShadingEvent = std::function<void(
    TQxPDFGraphicsLibOutputWriter *Sender, TAlphaColor AFillColor, TAlphaColor AFillColorTo,
    TQxGraphicsFillOrientation AFillOrientation, QString &AShadingReference)>;
using TQxPDFGraphicsLibOutputWriterNotifyShadingRectEvent =
    std::function<void(TQxPDFGraphicsLibOutputWriter *Sender, const TRectF &ARect)>;

// zlib format at the highest compression level.
QByteArray CompressData(QByteArrayView AData);

class TQxPDFGraphicsLibOutputWriter {
public:
    using TStream = TQxPDFGraphicsLibOutputWriterStream;

    TQxPDFGraphicsLibOutputWriter();
    ~TQxPDFGraphicsLibOutputWriter();
    TQxPDFGraphicsLibOutputWriter(const TQxPDFGraphicsLibOutputWriter &) = delete;
    TQxPDFGraphicsLibOutputWriter &operator=(const TQxPDFGraphicsLibOutputWriter &) = delete;

    // Forgets the selected font, except its character table, metrics and
    // embedding flag, which the next font selection sets.
    void ClearProperties();

    // Streams.
    void StartNewStream(TQxGeneralPDFLibXRefObject *AReference = nullptr);
    void StartContentStream(TQxGeneralPDFLibXRefObject *AReference = nullptr);
    // Compresses and closes the open content stream and replaces the length
    // placeholder AReference in the current stream. Returns the compressed
    // data (none when the content was empty) for the caller to append.
    std::unique_ptr<TStream> FinishContentStream(const QString &AReference, bool ACompress,
                                                 const QString &AAdditionalFlags);
    // As FinishContentStream with compression, the data deflated on a
    // worker thread: a stream is appended now and filled, and the length
    // settled in the current stream, by SettleCompressedStreams.
    void FinishContentStreamLater(const QString &AReference, const QString &AAdditionalFlags);
    TQxPDFGraphicsLibOutputWriterStreams &Streams() { return FStreams; }
    void AppendStream(std::unique_ptr<TStream> AStream);
    // Cancels the compression of streams not settled yet.
    void ClearStreams();

    // Streams compressed on worker threads while drawing goes on.
    // CompressLater hands the bytes over; AppendCompressedStream appends a
    // stream that will hold the result and names the stream holding its
    // dictionary, in which every CompressedLengthPlaceholder becomes the
    // result's length. SettleCompressedStreams waits for every result and
    // puts it in place; the streams are complete only after it. A failed
    // compression is raised there.
    static const QString CompressedLengthPlaceholder;
    TQxPDFDeflateQueue::TTicket CompressLater(QByteArray AData);
    // Other work on the same threads, and its result (waiting for it).
    TQxPDFDeflateQueue::TTicket RunLater(std::function<QByteArray()> AWork);
    QByteArray TakeResult(const TQxPDFDeflateQueue::TTicket &ATicket);
    void AppendCompressedStream(TQxPDFDeflateQueue::TTicket ATicket, TStream *ADictionary);
    void SettleCompressedStreams();
    bool HasUnsettledStreams() const { return !FPending.empty(); }

    TStream *Stream() const { return FStream; }
    // Makes one of the writer's own streams the current one.
    void SetStream(TStream *AStream) { FStream = AStream; }
    // The position in the current stream: 0 without one, which setting
    // leaves without one.
    qint64 StreamPosition() const { return FStream ? FStream->Position() : 0; }
    void SetStreamPosition(qint64 APosition);
    TStream *ContentStream() const { return FContentStream.get(); }

    // Appends to the open content stream, or else to the current stream.
    void WriteString(const QString &AValue);
    void Write(QByteArrayView ABytes);

    void ReplaceString(const QString &ASearchValue, const QString &AValue);
    void ReplaceStrings(const QStringList &ASearchValues, const QStringList &AValues);

    static std::unique_ptr<TStream> CompressString(const QString &AValue);
    static std::unique_ptr<TStream> CompressStream(const TStream &AStream);

    // Conversions.
    static QString ConvertFloatToString(double AValue);
    static QString ConvertColorToString(TAlphaColor AValue);
    static bool IsUnicodeString(const QString &AValue);
    static QString AddHex4(uint16_t AWordValue);
    // The two string forms of a text, the operand of "Tj" without its
    // delimiters; each records the characters of the text (from code 32 on)
    // as used by the selected font. EscapeString: the literal form, in which
    // form feed, backspace, line feed, carriage return, tab, the parentheses
    // and the backslash are escaped with a backslash and every other
    // character stands as it is. ConvertStringToHex: the glyph ids of the
    // selected font, four hex digits each; characters below 32 and those
    // the font does not map give none.
    QString EscapeString(const QString &AValue);
    QString ConvertStringToHex(const QString &AValue);
    // The selected font's cap height at its size, in pixels at 96 per inch;
    // 0 while no font's metrics are known.
    float TextHeight() const;
    // Width in 1/1000 em of the character at 1-based APos (of the whole
    // character when a surrogate pair starts there, 0 at its second half);
    // 600 when no font of the text maps it.
    int GetFontCharWidth(const QString &AText, int APos) const;
    // The selected font's width entry for a code; none when it has none.
    const TQxPDFGraphicsLibFontCharWidth *FontCharEntry(char32_t ACode) const
    {
        return FontCharWidthsValid && FontCharTable ? FontCharTable->Find(ACode) : nullptr;
    }
    // The width entry of a code in the font that draws it: the selected font,
    // or else the first fall-back font that maps it (its index goes to
    // AFallBack, which is -1 for the selected font). None when no font maps
    // it; it then counts as the selected font's.
    const TQxPDFGraphicsLibFontCharWidth *DrawingCharEntry(char32_t ACode, int &AFallBack) const
    {
        AFallBack = -1;
        if (const TQxPDFGraphicsLibFontCharWidth *entry = FontCharEntry(ACode))
            return entry;
        return FontFallBacks.empty() ? nullptr : FallBackCharEntry(ACode, AFallBack);
    }
    // The advance of each code below 128 at the selected font's size, its
    // character spacing included where the width is above 0: what measuring
    // adds up for most text, worked out once per font, size and spacing.
    const std::array<float, 128> &AsciiAdvances() const;
    bool FontCharArrayContainsValue(int32_t ACharValue) const;
    void FontCharArrayAddValue(int32_t ACharValue);

    // Operators; each writes one line ending in CR LF.
    void BeginText();
    void EndText();
    void MoveTextTo(const TPointF &APoint);
    void MoveTo(const TPointF &APoint);
    void LineTo(const TPointF &APoint);
    void CurveTo(double AX1, double AX2, double AX3, double AX4, double AX5, double AX6);
    void CurveTo2(double AX1, double AX2, double AX3, double AX4);
    void WriteMatrix(double m11, double m12, double m21, double m22, double dx, double dy);
    void WriteMatrix(const TPointF &APoint, const TSizeF &ASize);
    void WriteRectangle(const TRectF &ARect);
    void WriteFillColor(TAlphaColor AColor);
    void WriteFontColor();
    void WriteStrokeColor(TAlphaColor AColor);
    void WriteStrokeWidth(double AWidth);
    void WriteStrokeKind(TQxGraphicsStrokeKind AKind);
    void WriteFont();
    void WriteFontLeading();
    // Draws AValue in visual order (see VisualText.h): in the direction of
    // its first strong character, or as one run in the direction given. A
    // character drawn as another (a mirrored bracket) is marked with the one
    // typed, so that copying the text gives back what was typed.
    void AddText(const QString &AValue, TQxPDFGraphicsLibTextDirection ADirection = tdNatural);
    // AValue in the order it is drawn, Arabic letters joined where the
    // fonts of the text have the forms (see VisualText.h).
    QString VisualText(const QString &AValue, TQxPDFGraphicsLibTextDirection ADirection = tdNatural) const;
    void MoveTextToNextLine();
    void WriteTextMatrix(double m11, double m12, double m21, double m22, double dx, double dy);

    // Notifications: each fires its event when one is set.
    void NotifyFontChanged();
    void NotifyText(const QString &AValue);
    void NotifyUnicode(const QString &AValue);
    void NotifyURL(const TRectF &ARect, const QString &AURL);
    void NotifyBitmap(const QImage &AValue, TQxPDFGraphicsLibImageType AImageType, float AQuality,
                      TAlphaColor ABackgroundColor, QString &ABitmapReference);
    void NotifyShading(TAlphaColor AFillColor, TAlphaColor AFillColorTo,
                       TQxGraphicsFillOrientation AFillOrientation, QString &AShadingReference);
    void NotifyShadingRect(const TRectF &ARect);

    // State of the selected font.
    QString FontBase;
    QString FontName;
    // Operand of "Tf": the font's resource name.
    QString FontRefName;
    QString FontGlyphRefName;
    bool FontEmbedding = false;
    float FontSize = 0;
    int32_t FontCapHeight = 0;
    int32_t FontUnitsPerEm = 0;
    TAlphaColor FontColor = 0;
    TFontStyles FontStyle;
    int32_t FontWordSpacing = 0;
    int32_t FontCharSpacing = 0;
    float FontLeading = 0;
    // The selected font's character table, shared with its font object. The
    // codes stay known after ClearProperties, the widths and glyph ids do
    // not (FontCharWidthsValid is then false) until the next selection.
    std::shared_ptr<const TQxPDFGraphicsLibFontCharTable> FontCharTable;
    bool FontCharWidthsValid = false;
    // Belongs to the document writer's font object.
    TQxPDFGraphicsLibUsedFontCharArray *FontUsedCharArray = nullptr;
    bool FontUnicode = false;
    // A text that no one font maps whole is drawn in pieces: each character
    // the selected font lacks in the first of these that maps it. Empty
    // otherwise; every font selection empties it. All of them, and the
    // selected font, are composite then.
    struct TFallBackFont {
        QString RefName;
        std::shared_ptr<const TQxPDFGraphicsLibFontCharTable> CharTable;
        // Belongs to the document writer's font object.
        TQxPDFGraphicsLibUsedFontCharArray *UsedCharArray = nullptr;
    };
    std::vector<TFallBackFont> FontFallBacks;

    TQxPDFGraphicsLibOutputWriterNotifyEvent OnFontChanged;
    TQxPDFGraphicsLibOutputWriterNotifyTextEvent OnNotifyText;
    TQxPDFGraphicsLibOutputWriterNotifyUnicodeEvent OnNotifyUnicode;
    TQxPDFGraphicsLibOutputWriterNotifyURLEvent OnNotifyURL;
    TQxPDFGraphicsLibOutputWriterNotifyBitmapEvent OnNotifyBitmap;
    TQxPDFGraphicsLibOutputWriterNotifyShadingEvent OnNotifyShading;
    TQxPDFGraphicsLibOutputWriterNotifyShadingRectEvent OnNotifyShadingRect;

private:
    const TQxPDFGraphicsLibFontCharWidth *FallBackCharEntry(char32_t ACode, int &AFallBack) const;
    // AddText for a text already in the order it is drawn.
    void AddVisualText(const QString &AValue);
    // The string forms onto AOut. AppendGlyphIds needs room for four
    // characters per UTF-16 unit of AValue and returns the end of what it
    // wrote. AppendEscaped takes only ASCII text into a std::string.
    char *AppendGlyphIds(char *AOut, QStringView AValue);
    template <class TOut>
    void AppendEscaped(TOut &AOut, QStringView AValue);
    // AddVisualText for a text drawn in several fonts.
    void AddTextInPieces(const QString &AValue);
    bool HasGlyph(char32_t ACode) const;
    void AppendFontSelection(std::string &ALine, const QString &ARefName) const;
    TStream *Target() const;
    void WriteLine(const QString &ALine);
    std::string &StartLine();
    void EndLine(std::string_view AOperator);
    // The numbers, each followed by a blank, then the operator.
    void WriteNumbers(std::initializer_list<double> AValues, std::string_view AOperator);

    // A stream waiting for its compressed bytes; both streams belong to
    // FStreams.
    struct TPendingStream {
        TStream *Dictionary = nullptr;
        TStream *Data = nullptr;
        TQxPDFDeflateQueue::TTicket Ticket;
    };

    TStream *FStream = nullptr;
    std::unique_ptr<TStream> FContentStream;
    TQxPDFGraphicsLibOutputWriterStreams FStreams;
    std::vector<TPendingStream> FPending;
    // The operator line being put together.
    std::string FLine;
    // AsciiAdvances for the last few fonts, sizes and spacings met: a
    // document's runs switch between a handful of them. Each table is held
    // so that no other table can take its address while it is compared.
    struct TAsciiAdvances {
        std::array<float, 128> Advances{};
        std::shared_ptr<const TQxPDFGraphicsLibFontCharTable> Table;
        float Size = 0;
        int32_t CharSpacing = 0;
        bool Known = false;
    };
    mutable std::array<TAsciiAdvances, 8> FAscii;
    mutable std::size_t FAsciiLast = 0;
    mutable std::size_t FAsciiNext = 0;
    // Made on first use; cancelled (its workers ended) with the streams.
    std::unique_ptr<TQxPDFDeflateQueue> FDeflateQueue;
};

} // namespace qx::pdf
