#pragma once
// A plain-text memo as the memo export reads it: its lines, its font, and a
// styler that splits each line into coloured parts (keywords in their own
// colour and style, say). The memo's line-and-part model is rebuilt from the
// text on request.
#include "pdf/core/PDFLibTypes.h"

#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

namespace qx::pdf {

// One coloured piece of a line. A colour of 0 means none: the memo's text
// colour, or no background.
struct TQxMemoPart {
    QString Text;
    TFontStyles Style;
    TAlphaColor Color = 0;
    TAlphaColor BkgColor = 0;
    friend bool operator==(const TQxMemoPart &, const TQxMemoPart &) = default;
};

using TQxMemoLine = std::vector<TQxMemoPart>;

// Splits a line into parts whose texts join to the line.
class IQxMemoStyler {
public:
    virtual ~IQxMemoStyler() = default;
    virtual TQxMemoLine StyleLine(const QString &ALine) const = 0;
};

// What a memo without a styler uses: the whole line as one plain part.
class TQxMemoPlainStyler : public IQxMemoStyler {
public:
    TQxMemoLine StyleLine(const QString &ALine) const override;
};

// Keywords, whole words compared without regard to letter case, in a colour
// and style of their own; the rest of the line in plain parts.
class TQxMemoKeywordStyler : public IQxMemoStyler {
public:
    TQxMemoKeywordStyler(const QStringList &AKeywords, TAlphaColor AColor, TFontStyles AStyle);
    TQxMemoLine StyleLine(const QString &ALine) const override;

private:
    QSet<QString> FKeywords;
    TAlphaColor FColor;
    TFontStyles FStyle;
};

class TQxMemo : public QObject {
    Q_OBJECT
public:
    explicit TQxMemo(QObject *AParent = nullptr);
    ~TQxMemo() override;

    QStringList Lines() const { return FLines; }
    void SetLines(const QStringList &AValue) { FLines = AValue; }
    // The lines joined by line feeds; setting splits at CR LF, LF or CR.
    QString Text() const;
    void SetText(const QString &AValue);

    QString FontFamily() const { return FFontFamily; }
    void SetFontFamily(const QString &AValue) { FFontFamily = AValue; }
    float FontSize() const { return FFontSize; }
    void SetFontSize(float AValue) { FFontSize = AValue; }
    TFontStyles FontStyle() const { return FFontStyle; }
    void SetFontStyle(TFontStyles AValue) { FFontStyle = AValue; }

    // None: the plain styler splits the lines.
    std::shared_ptr<IQxMemoStyler> Styler() const { return FStyler; }
    void SetStyler(std::shared_ptr<IQxMemoStyler> AValue) { FStyler = std::move(AValue); }

    // Splits every line into parts with the styler.
    void UpdateMemoLines();
    // The parts of each line as the last UpdateMemoLines made them.
    const std::vector<TQxMemoLine> &MemoLines() const { return FMemoLines; }

private:
    QStringList FLines;
    QString FFontFamily = QStringLiteral("Arial");
    float FFontSize = 12;
    TFontStyles FFontStyle;
    std::shared_ptr<IQxMemoStyler> FStyler;
    std::vector<TQxMemoLine> FMemoLines;
};

} // namespace qx::pdf
