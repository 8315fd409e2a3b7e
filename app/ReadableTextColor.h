#pragma once
// The text colour the options give the grids, the favorites trees and the
// mail list, kept readable whatever the style draws their rows with.
#include <QColor>
#include <QList>

class QAbstractItemView;

namespace qx::app {

// AColor when it stands out from every one of ABackgrounds (3 to 1 in
// contrast at least); otherwise black or white, whichever stands out more
// from the least of them: black text on the dark rows of a dark style
// helps nobody.
QColor ReadableOn(const QColor &AColor, const QList<QColor> &ABackgrounds);

// Gives AView's text the colour AColor, made readable on the colours the
// view's style paints its rows with (both, when the rows alternate).
void SetReadableTextColor(QAbstractItemView *AView, const QColor &AColor);

} // namespace qx::app
