// Graphics library: text at a point, wrapped in a rectangle, flowing
// through rectangles or columns, link text, and the mini-HTML entry points.
// Widths come from the character widths of the PDF font the document
// writer selected for the text, never from a platform layout.
#include "pdf/graphics/GeneralPDFGraphicsLib.h"

#include "pdf/graphics/PDFGraphicsLibHTMLEngineInterface.h"
#include "pdf/writer/VisualText.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>

namespace qx::pdf {

namespace {

// A line is this many font sizes high; its baseline lies one size below
// its top, underline and strike-out 0.8 and 0.5 of the line below it.
constexpr float LineHeightFactor = 1.4f;
constexpr float UnderlineFactor = 1.12f;
constexpr float StrikeOutFactor = 0.7f;
constexpr float DecorationWidthFactor = 0.05f;
constexpr float PointTextExtent = 10000;
// Word widths summed word by word and character widths summed one by one may
// differ in the last bits; within this distance of the edge a line is
// measured character by character.
constexpr float FitMargin = 0.01f;

bool IsBreak(QChar AChar)
{
    return AChar == u'\r' || AChar == u'\n';
}

bool EndsWithBlank(QStringView AText)
{
    return !AText.isEmpty() && AText.back() == u' ';
}

// Control characters are neither drawn nor kept in a font's character
// list; a line made only of them would select a font for nothing.
bool HasSomethingToDraw(const QString &AText)
{
    return std::any_of(AText.begin(), AText.end(), [](QChar ch) { return ch.unicode() >= 32; });
}

// Removes the break a line ends with; true when there was one.
bool StripBreak(QStringView &ALine)
{
    const qsizetype n = ALine.size();
    if (n >= 2 && IsBreak(ALine[n - 1]) && IsBreak(ALine[n - 2]) && ALine[n - 1] != ALine[n - 2]) {
        ALine.chop(2);
        return true;
    }
    if (n >= 1 && IsBreak(ALine[n - 1])) {
        ALine.chop(1);
        return true;
    }
    return false;
}

// Cuts a text into tokens: a word with the blank that ends it, a word with
// the CR or LF that ends it, or the text's tail. The second character of a
// CR LF or LF CR pair is an empty token, so a pair breaks the line once; a
// following pair is a break of its own (a blank line), which is why the
// tokenizer remembers whether the last token ended on the first half of a
// pair. Copying it saves the position, to put a token back. Tokens are
// views into the text, which must outlive them; consecutive tokens follow
// each other in it, except across the skipped half of a pair.
class TTextTokens {
public:
    explicit TTextTokens(QStringView AText) : FText(AText) {}

    bool AtEnd() const { return FPosition >= FText.size(); }
    qsizetype Remaining() const { return FText.size() - FPosition; }

    QStringView Next()
    {
        const QStringView text = FText;
        const qsizetype start = FPosition;
        if (start >= text.size())
            return {};
        const QChar open = FOpenBreak;
        FOpenBreak = QChar();
        if (IsBreak(text[start]) && !open.isNull() && text[start] != open) {
            ++FPosition;
            return {};
        }
        for (qsizetype i = start; i < text.size(); ++i) {
            const QChar ch = text[i];
            if (ch == u' ' || IsBreak(ch)) {
                if (IsBreak(ch))
                    FOpenBreak = ch;
                FPosition = i + 1;
                return text.mid(start, i + 1 - start);
            }
        }
        FPosition = text.size();
        return text.mid(start);
    }

private:
    QStringView FText;
    qsizetype FPosition = 0;
    QChar FOpenBreak;
};

// A line being gathered from consecutive tokens of one text: the view
// grows over each word appended.
void AppendWord(QStringView &ALine, QStringView AWord)
{
    if (ALine.isEmpty()) {
        ALine = AWord;
        return;
    }
    Q_ASSERT(ALine.data() + ALine.size() == AWord.data());
    ALine = QStringView(ALine.data(), ALine.size() + AWord.size());
}

// The selected font's widths as measuring reads them: the writer's state
// is read once per text rather than once per character. A character the
// selected font lacks is measured in the fall-back font that draws it; a
// surrogate pair is one character, its width counted at its first half.
class TCharWidths {
public:
    explicit TCharWidths(const TQxPDFGraphicsLibOutputWriter &AOutput)
        : FOutput(AOutput),
          FTable(AOutput.FontCharWidthsValid ? AOutput.FontCharTable.get() : nullptr),
          FFallBacks(!AOutput.FontFallBacks.empty()),
          FSize(AOutput.FontSize),
          FCharSpacing(static_cast<float>(AOutput.FontCharSpacing)),
          FWordSpacing(AOutput.FontWordSpacing),
          FAscii(AOutput.AsciiAdvances())
    {
    }

    float Width(QStringView AText, qsizetype AIndex) const
    {
        char32_t code = AText[AIndex].unicode();
        float result;
        if (code < FAscii.size() && !FFallBacks) {
            result = FAscii[code];
        } else {
            if (QChar::isSurrogate(code)) {
                if (QChar::isLowSurrogate(code) && AIndex > 0 && AText[AIndex - 1].isHighSurrogate())
                    return 0;
                if (QChar::isHighSurrogate(code) && AIndex + 1 < AText.size() && AText[AIndex + 1].isLowSurrogate())
                    code = QChar::surrogateToUcs4(char16_t(code), AText[AIndex + 1].unicode());
            }
            const TQxPDFGraphicsLibFontCharWidth *entry = FTable ? FTable->Find(code) : nullptr;
            int fallBack = -1;
            if (!entry && FFallBacks)
                entry = FOutput.DrawingCharEntry(code, fallBack);
            const int width = entry ? entry->w : 600;
            result = static_cast<float>(width) * FSize / 1000;
            if (width > 0)
                result += FCharSpacing;
        }
        if (code == u' ' && AIndex + 1 != AText.size() && FWordSpacing > 0)
            result += static_cast<float>(FWordSpacing);
        return result;
    }

    float CharSpacing() const { return FCharSpacing; }

private:
    const TQxPDFGraphicsLibOutputWriter &FOutput;
    const TQxPDFGraphicsLibFontCharTable *FTable;
    bool FFallBacks;
    float FSize;
    float FCharSpacing;
    int32_t FWordSpacing;
    const std::array<float, 128> &FAscii;
};

// Whether a line at this baseline would end below the rectangle; compared
// in whole points cut towards zero.
bool BelowBottom(float ABaseline, float ALimit, float ALineHeight)
{
    return std::trunc(double(ABaseline)) < std::trunc(double(ALimit) + ALineHeight);
}

} // namespace

// ---------------------------------------------------------------------------
// Measuring

void TQxGeneralPDFGraphicsLib::NotifyTextComing(const QString &AText)
{
    // The document writer selects a font that maps every character, a
    // composite one when the text needs it, before anything is measured.
    if (NeedsUnicode(AText))
        FOutput->NotifyUnicode(AText);
    else
        FOutput->NotifyText(AText);
}

bool TQxGeneralPDFGraphicsLib::NeedsUnicode(const QString &AText) const
{
    return FOutput && TQxPDFGraphicsLibOutputWriter::IsUnicodeString(AText);
}

namespace {

// The width of AText as it stands. ARightToLeft, when given, learns whether
// the text holds right-to-left script: measuring looks at every character
// anyway, so it asks there rather than in a pass of its own.
float measured(const TCharWidths &AWidths, QStringView AText, bool *ARightToLeft)
{
    float result = 0;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        if (ARightToLeft && AText[i].unicode() >= 0x0590 && IsRightToLeftAt(AText, i))
            *ARightToLeft = true;
        if (!IsBreak(AText[i]))
            result += AWidths.Width(AText, i);
    }
    return result - AWidths.CharSpacing();
}

} // namespace

float TQxGeneralPDFGraphicsLib::TextWidth(QStringView AText) const
{
    const TCharWidths widths(*FOutput);
    // Arabic letters are drawn in their joined forms, which are narrower,
    // and mirrored brackets in the other bracket's glyph.
    if (FTextDirection == tdRightToLeft)
        return measured(widths, FOutput->VisualText(AText.toString(), FTextDirection), nullptr);
    bool rightToLeft = false;
    const float width = measured(widths, AText, &rightToLeft);
    return rightToLeft ? measured(widths, FOutput->VisualText(AText.toString(), FTextDirection), nullptr) : width;
}

// A word's share of a line: its width, and the writer's word spacing after
// its blank.
float TQxGeneralPDFGraphicsLib::WordWidth(QStringView AWord) const
{
    return WordWidth(AWord, TextWidth(AWord));
}

float TQxGeneralPDFGraphicsLib::WordWidth(QStringView AWord, float ATextWidth) const
{
    float width = ATextWidth;
    if (EndsWithBlank(AWord))
        width += static_cast<float>(FOutput->FontWordSpacing);
    return width;
}

int TQxGeneralPDFGraphicsLib::LineCharsThatFit(QStringView ALine, float ALineWidth, float AWidth) const
{
    // A line clearly narrower than the space holds all its characters; only
    // a line at or beyond the edge is measured character by character. With
    // spacing between characters or words the two sums differ more.
    if (ALineWidth < AWidth - FitMargin && FOutput->FontCharSpacing == 0 && FOutput->FontWordSpacing == 0)
        return static_cast<int>(ALine.size());
    return CharsThatFit(ALine, 0, AWidth);
}

int TQxGeneralPDFGraphicsLib::CharsThatFit(QStringView AText, qsizetype AFrom, float AWidth) const
{
    const TCharWidths widths(*FOutput);
    float total = 0;
    int count = 0;
    for (qsizetype i = AFrom; i < AText.size(); ++i) {
        total += widths.Width(AText, i);
        if (total > AWidth)
            break;
        ++count;
    }
    return count;
}

float TQxGeneralPDFGraphicsLib::AlignedX(float ALeft, float ARight, float ALineWidth) const
{
    switch (FAlignment) {
    case gtaTrailing: return ARight - ALineWidth;
    case gtaCenter: return ALeft + (ARight - ALeft - ALineWidth) / 2;
    case gtaLeading: break;
    }
    return ALeft;
}

// ---------------------------------------------------------------------------
// Writing one line

void TQxGeneralPDFGraphicsLib::WriteTextLine(const QString &AText, float AX, float ABaseline, float ALineWidth,
                                             bool ALeading)
{
    if (!HasSomethingToDraw(AText))
        return;
    FOutput->BeginText();
    FOutput->WriteFont();
    FOutput->WriteFontColor();
    if (ALeading)
        FOutput->WriteFontLeading();
    FOutput->MoveTextTo({AX, ABaseline});
    FOutput->AddText(AText, FTextDirection);
    FOutput->EndText();
    DrawTextDecoration(AX, FlipY(ABaseline) - FOutput->FontSize, ALineWidth);
}

void TQxGeneralPDFGraphicsLib::DrawTextDecoration(float AX, float ATop, float AWidth)
{
    const TFontStyles style = FFont->Style();
    if (!style.testAnyFlags(TFontStyles(fsUnderline) | fsStrikeOut))
        return;
    // The lines borrow the stroke (its kind and dash) in the text's colour.
    const TAlphaColor keptColor = FStroke->Color();
    const float keptWidth = FStroke->Width();
    auto restore = qScopeGuard([&] {
        FStroke->SetColor(keptColor);
        FStroke->SetWidth(keptWidth);
    });
    FStroke->SetColor(FFont->Color());
    FStroke->SetWidth(DecorationWidthFactor * FFont->Size());
    const float fs = FOutput->FontSize;
    if (style.testFlag(fsUnderline)) {
        const float y = ATop + UnderlineFactor * fs;
        DrawLine({AX, y}, {AX + AWidth, y});
    }
    if (style.testFlag(fsStrikeOut)) {
        const float y = ATop + StrikeOutFactor * fs;
        DrawLine({AX, y}, {AX + AWidth, y});
    }
}

// ---------------------------------------------------------------------------
// Plain text

TRectF TQxGeneralPDFGraphicsLib::DrawText(const QString &AText, const TPointF &APoint, bool ACalculate)
{
    if (std::any_of(AText.begin(), AText.end(), IsBreak))
        return DrawText(AText, TRectF{APoint.X, APoint.Y, APoint.X + PointTextExtent, APoint.Y + PointTextExtent},
                        ACalculate);
    if (!FOutput)
        return {};
    NotifyTextComing(AText);
    const float fs = FOutput->FontSize;
    const float width = TextWidth(AText);
    if (!ACalculate)
        WriteTextLine(AText, APoint.X, FlipY(APoint.Y) - fs, width, false);
    FTextRect = {APoint.X, APoint.Y, APoint.X + width, APoint.Y + LineHeightFactor * fs};
    return FTextRect;
}

TRectF TQxGeneralPDFGraphicsLib::DrawText(const QString &AText, const TRectF &ARect, bool ACalculate)
{
    if (!FOutput)
        return {};
    NotifyTextComing(AText);
    const float fs = FOutput->FontSize;
    const float lineHeight = LineHeightFactor * fs;
    const float left = ARect.Left;
    const float right = ARect.Right;
    float baseline = FlipY(ARect.Top) - fs;
    const float limit = FlipY(ARect.Bottom) - fs;
    float maxWidth = 0;
    int count = 0;

    const auto placeLine = [&](QStringView ALine, float ALineWidth) {
        ++count;
        maxWidth = std::max(maxWidth, ALineWidth);
        if (!ACalculate)
            WriteTextLine(ALine.toString(), AlignedX(left, right, ALineWidth), baseline, ALineWidth, true);
    };

    TTextTokens tokens(AText);
    QStringView line = tokens.Next();
    float lineWidth = WordWidth(line);
    while (!tokens.AtEnd()) {
        const bool broke = StripBreak(line);
        const QStringView word = tokens.Next();
        const float wordWidth = TextWidth(word);
        // A line that holds nothing yet takes the word even when it is too
        // wide; only a line with text in it is closed for lack of room.
        if (broke || (!line.isEmpty() && left + lineWidth + wordWidth > right)) {
            if (!line.isEmpty()) {
                placeLine(line.left(LineCharsThatFit(line, lineWidth, right - left)), lineWidth);
                lineWidth = 0;
            }
            line = {};
            baseline -= lineHeight;
            // The first line is always drawn; a measurement goes on to the
            // end of the text.
            if (!ACalculate && BelowBottom(baseline, limit, lineHeight))
                break;
        }
        lineWidth += WordWidth(word, wordWidth);
        AppendWord(line, word);
    }

    // The last line is broken into pieces by characters when it is too wide.
    StripBreak(line);
    int from = 0;
    for (int n = from == 0 ? LineCharsThatFit(line, lineWidth, right - left) : 0; n > 0;
         n = CharsThatFit(line, from, right - left)) {
        placeLine(line.mid(from, n), lineWidth);
        from += n;
        baseline -= lineHeight;
    }

    FTextRect = {left, ARect.Top, left + maxWidth, ARect.Top + static_cast<float>(count) * lineHeight};
    return FTextRect;
}

int TQxGeneralPDFGraphicsLib::DrawText(const QString &AText, const TQxPDFGraphicsLibRectArray &ARects,
                                       float APadding, bool ACalculate)
{
    if (!FOutput)
        return 0;
    NotifyTextComing(AText);
    const float fs = FOutput->FontSize;
    const float lineHeight = LineHeightFactor * fs;
    TTextTokens tokens(AText);
    for (const TRectF &rect : ARects) {
        const float left = rect.Left + APadding;
        const float right = rect.Right - APadding;
        float baseline = FlipY(rect.Top) - fs;
        const float limit = FlipY(rect.Bottom) - fs;
        const auto writeLine = [&](QStringView ALine, float ALineWidth) {
            if (!ACalculate)
                WriteTextLine(ALine.left(LineCharsThatFit(ALine, ALineWidth, right - left)).toString(),
                              AlignedX(left, right, ALineWidth), baseline, ALineWidth, true);
        };

        QStringView line = tokens.Next();
        float lineWidth = WordWidth(line);
        while (!tokens.AtEnd()) {
            const bool broke = StripBreak(line);
            const TTextTokens beforeWord = tokens;
            const QStringView word = tokens.Next();
            const float wordWidth = TextWidth(word);
            if (broke || (!line.isEmpty() && left + lineWidth + wordWidth > right)) {
                if (!line.isEmpty()) {
                    writeLine(line, lineWidth);
                    lineWidth = 0;
                }
                line = {};
                baseline -= lineHeight;
                // This rectangle is full: the word goes to the next one. The
                // empty second half of a CR LF belongs to the break just
                // taken and is not given back.
                if (BelowBottom(baseline, limit, lineHeight)) {
                    if (!word.isEmpty())
                        tokens = beforeWord;
                    break;
                }
            }
            lineWidth += WordWidth(word, wordWidth);
            AppendWord(line, word);
        }
        StripBreak(line);
        if (!line.isEmpty())
            writeLine(line, lineWidth);
    }
    return static_cast<int>(tokens.Remaining());
}

int TQxGeneralPDFGraphicsLib::DrawText(const QString &AText, const TRectF &ARect, int AColumns, float APadding,
                                       bool ACalculate)
{
    return DrawText(AText, ColumnRects(ARect, AColumns), APadding, ACalculate);
}

TRectF TQxGeneralPDFGraphicsLib::CalculateText(const QString &AText)
{
    return DrawText(AText, TPointF{0, 0}, true);
}

TRectF TQxGeneralPDFGraphicsLib::CalculateText(const QString &AText, const TRectF &ARect)
{
    return DrawText(AText, ARect, true);
}

int TQxGeneralPDFGraphicsLib::CalculateText(const QString &AText, const TRectF &ARect, int AColumns,
                                            float APadding)
{
    return DrawText(AText, ARect, AColumns, APadding, true);
}

int TQxGeneralPDFGraphicsLib::CalculateText(const QString &AText, const TQxPDFGraphicsLibRectArray &ARects,
                                            float APadding)
{
    return DrawText(AText, ARects, APadding, true);
}

// ---------------------------------------------------------------------------
// Links

void TQxGeneralPDFGraphicsLib::DrawURL(const QString &AText, const QString &AURL, const TRectF &ARect)
{
    if (!FOutput)
        return;
    TQxPDFGraphicsLibFont kept;
    kept.Assign(*FFont);
    auto restore = qScopeGuard([&] { FFont->Assign(kept); });
    FFont->Assign(*FURLFont);

    const TRectF used = DrawText(AText, ARect, false);
    const float width = used.Width();
    const float height = used.Height();
    float x = ARect.Left;
    switch (FAlignment) {
    case gtaCenter: x = ARect.Left + (ARect.Right - ARect.Left - width) / 2; break;
    case gtaTrailing: x = ARect.Right - width; break;
    case gtaLeading: break;
    }
    FOutput->NotifyURL({x, FlipY(ARect.Top) - height, x + width, FlipY(ARect.Top)}, AURL);
}

// ---------------------------------------------------------------------------
// Mini-HTML

TRectF TQxGeneralPDFGraphicsLib::DrawHTMLText(const QString &AText, const TRectF &ARect, bool APaging,
                                              float AScale, bool ACalculate)
{
    const std::shared_ptr<IQxPDFGraphicsLibHTMLEngine> engine = PDFGraphicsLibHTMLEngine();
    FTextRect = engine ? engine->DrawHTMLText(FPDFLib.lock(), AText, ARect, FBitmapContainer, APaging, AScale,
                                              ACalculate)
                       : TRectF{};
    return FTextRect;
}

TRectF TQxGeneralPDFGraphicsLib::DrawHTMLText(IQxPDFGraphicsLibHTMLSource &ASource, const TRectF &ARect,
                                              bool APaging, float AScale, bool ACalculate)
{
    const std::shared_ptr<IQxPDFGraphicsLibHTMLEngine> engine = PDFGraphicsLibHTMLEngine();
    FTextRect = engine ? engine->DrawHTMLText(FPDFLib.lock(), ASource, ARect, FBitmapContainer, APaging, AScale,
                                              ACalculate)
                       : TRectF{};
    return FTextRect;
}

TRectF TQxGeneralPDFGraphicsLib::DrawHTMLText(const QString &AText, const TPointF &APoint, float AScale,
                                              bool ACalculate)
{
    const std::shared_ptr<IQxPDFGraphicsLibHTMLEngine> engine = PDFGraphicsLibHTMLEngine();
    FTextRect = engine ? engine->DrawHTMLText(FPDFLib.lock(), AText, APoint, FBitmapContainer, AScale, ACalculate)
                       : TRectF{};
    return FTextRect;
}

TRectF TQxGeneralPDFGraphicsLib::CalculateHTMLText(const QString &AText, float AScale)
{
    return DrawHTMLText(AText, TPointF{0, 0}, AScale, true);
}

TRectF TQxGeneralPDFGraphicsLib::CalculateHTMLText(const QString &AText, const TRectF &ARect, float AScale)
{
    return DrawHTMLText(AText, ARect, false, AScale, true);
}

} // namespace qx::pdf
