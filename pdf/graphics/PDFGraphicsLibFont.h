#pragma once
// The font of a graphics state: name, size, colour and style, with a change
// notification that can be held back across several changes.
#include "pdf/core/PDFLibTypes.h"

#include <functional>

namespace qx::pdf {

class TQxPDFGraphicsLibFont {
public:
    using TChangedEvent = std::function<void(TQxPDFGraphicsLibFont *Sender)>;

    TQxPDFGraphicsLibFont() = default;
    virtual ~TQxPDFGraphicsLibFont() = default;
    TQxPDFGraphicsLibFont(const TQxPDFGraphicsLibFont &) = delete;
    TQxPDFGraphicsLibFont &operator=(const TQxPDFGraphicsLibFont &) = delete;

    // Copies name, size (as stored), colour, style and file name, firing
    // OnChanged once.
    virtual void Assign(const TQxPDFGraphicsLibFont &ASource);
    virtual void Changed();
    virtual void BeginUpdate();
    virtual void EndUpdate();

    const QString &Name() const { return FName; }
    void SetName(const QString &AValue);
    // Kept and copied with the font; drawing goes by Name.
    const QString &FileName() const { return FFileName; }
    void SetFileName(const QString &AValue);
    float Size() const { return FSize; }
    // 0 becomes 12; other sizes are cut to whole points.
    void SetSize(float AValue);
    float SizeNoScale() const { return FSize; }
    void SetSizeNoScale(float AValue);
    TAlphaColor Color() const { return FColor; }
    void SetColor(TAlphaColor AValue);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles AValue);
    const TChangedEvent &OnChanged() const { return FOnChanged; }
    void SetOnChanged(TChangedEvent AValue) { FOnChanged = std::move(AValue); }

private:
    int FUpdateCount = 0;
    QString FName = QStringLiteral("Arial");
    float FSize = 12;
    TAlphaColor FColor = 0xFF000000;
    TChangedEvent FOnChanged;
    TFontStyles FStyle;
    QString FFileName;
};

} // namespace qx::pdf
