#pragma once
// The document's own font value: family, single-precision size in points and
// style set. Fonts compare exactly (family case-sensitive, size bit for bit);
// the control turns one into a QFont only when it measures or draws.
#include "richtext/model/RichTextTypes.h"

#include "platform/text/Rounding.h"

#include <QString>

namespace qx::richtext {

struct TFont {
    static inline const QString DefaultFamily = QStringLiteral("Arial");
    static constexpr float DefaultSize = 12.0f;

    QString Family = DefaultFamily;
    float Size = DefaultSize;
    TFontStyles Style;

    friend bool operator==(const TFont &A, const TFont &B)
    {
        return A.Family == B.Family && A.Size == B.Size && A.Style == B.Style;
    }
};

// The size as the stored properties read it: rounded half to even, and 8
// where that gives 0.
inline int RoundedFontSize(const TFont &AFont)
{
    const int size = text::roundToInt(AFont.Size);
    return size == 0 ? 8 : size;
}

} // namespace qx::richtext
