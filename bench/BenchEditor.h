#pragma once
// An editor engine with fixed text metrics (7 pixels a character, 16 high)
// in an 800 x 600 window, so that the layout at the end of a read costs what
// it would in a window of that size, whatever fonts the machine has.
#include "richtext/engine/RichEditorBase.h"

namespace qx::bench {

class BenchEditor : public qx::richtext::TQxRichEditorBase {
public:
    QRectF MeasureText(const QString &AText, const qx::richtext::TFont &, const QSizeF &) const override
    {
        return QRectF(0, 0, 7.0 * AText.size(), 16);
    }
    QSizeF GetControlSize() const override { return QSizeF(800, 600); }
    QSizeF GetClientSize() const override { return QSizeF(800, 600); }
};

} // namespace qx::bench
