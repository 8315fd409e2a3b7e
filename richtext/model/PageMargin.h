#pragma once
// The page margins of the editor, in pixels, and the colour they are drawn in.
#include "richtext/model/RichTextTypes.h"

namespace qx::richtext {

class TPageMargin {
public:
    TPageMargin() = default;
    TPageMargin(const TPageMargin &) = delete;
    TPageMargin &operator=(const TPageMargin &) = delete;

    // Copies Color, Horizontal and Vertical without firing OnChange.
    void Assign(const TPageMargin &ASource);

    qint32 Horizontal() const { return FHorizontal; }
    qint32 Vertical() const { return FVertical; }
    TAlphaColor Color() const { return FColor; }
    // Each setter fires OnChange when the value changes.
    void SetHorizontal(qint32 AValue);
    void SetVertical(qint32 AValue);
    void SetColor(TAlphaColor AValue);

    TNotifyEventOf<TPageMargin> OnChange;

private:
    qint32 FHorizontal = 0;
    qint32 FVertical = 0;
    TAlphaColor FColor = 0xFF808080u;
};

} // namespace qx::richtext
