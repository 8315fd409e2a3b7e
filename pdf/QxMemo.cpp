/*
 * Splits memo text into lines and lines into styled parts: SetText breaks the text, and
 * UpdateMemoLines runs the memo's styler, or a plain one, over every line into FMemoLines, which
 * stays as it was until called again.
 */
#include "pdf/QxMemo.h"

#include <QRegularExpression>

namespace qx::pdf {

TQxMemoLine TQxMemoPlainStyler::StyleLine(const QString &ALine) const
{
    // One unstyled part, so even an empty line yields one part.
    return {TQxMemoPart{ALine, {}, 0, 0}};
}

TQxMemoKeywordStyler::TQxMemoKeywordStyler(const QStringList &AKeywords, TAlphaColor AColor, TFontStyles AStyle)
    : FColor(AColor), FStyle(AStyle)
{
    // Stored lower-cased to match StyleLine's lower-cased lookup.
    for (const QString &keyword : AKeywords)
        FKeywords.insert(keyword.toLower());
}

TQxMemoLine TQxMemoKeywordStyler::StyleLine(const QString &ALine) const
{
    TQxMemoLine parts;
    QString plain;
    const auto flushPlain = [&] {
        if (!plain.isEmpty())
            parts.push_back({plain, {}, 0, 0});
        plain.clear();
    };
    const auto isWordChar = [](QChar ch) { return ch.isLetterOrNumber() || ch == u'_'; };
    qsizetype pos = 0;
    // Whole runs of letters, digits and underscores are looked up: with keyword "IF", "if x_1"
    // gives a keyword part "if" and a plain part " x_1"; an empty line gives no parts at all.
    while (pos < ALine.size()) {
        if (!isWordChar(ALine[pos])) {
            plain += ALine[pos++];
            continue;
        }
        qsizetype end = pos;
        while (end < ALine.size() && isWordChar(ALine[end]))
            ++end;
        const QString word = ALine.mid(pos, end - pos);
        if (FKeywords.contains(word.toLower())) {
            flushPlain();
            parts.push_back({word, FStyle, FColor, 0});
        } else {
            plain += word;
        }
        pos = end;
    }
    flushPlain();
    return parts;
}

TQxMemo::TQxMemo(QObject *AParent) : QObject(AParent) {}

TQxMemo::~TQxMemo() = default;

QString TQxMemo::Text() const
{
    return FLines.join(u'\n');
}

void TQxMemo::SetText(const QString &AValue)
{
    // CR LF is tried first so it counts as one break, not a break followed by an extra empty line.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    FLines = AValue.split(lineEnd);
}

void TQxMemo::UpdateMemoLines()
{
    static const TQxMemoPlainStyler plain;
    const IQxMemoStyler &styler = FStyler ? static_cast<const IQxMemoStyler &>(*FStyler) : plain;
    FMemoLines.clear();
    FMemoLines.reserve(size_t(FLines.size()));
    for (const QString &line : FLines)
        FMemoLines.push_back(styler.StyleLine(line));
}

} // namespace qx::pdf
