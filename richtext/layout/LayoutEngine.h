#pragma once
// Layout and hit-testing. It breaks the document into lines at the usable
// width, places them as a paint does (leaving in the elements the positions
// the hit tests read, the selection flags and the caret's geometry), sizes
// the content and keeps the scroll range on it, and finds the element,
// character, word or caret position under a point.
//
// It reads the document only through a const view; what it writes is
// geometry (the layout fields of elements and of the caret) and its own
// state: the widest line's extent, the list indent of the placing walk and
// the depth of the update bracket, which holds scroll-range updates back.
// It reaches the host only through its hooks: measuring, sizes, scrolling.
//
// Lines are not kept: every walk measures them from the top again, and
// WalkLines is the one routine that does. Cached line metrics would live
// here, invalidated from the edit point.
#include "richtext/engine/ContentView.h"
#include "richtext/engine/EditorSettings.h"
#include "richtext/engine/LayoutLine.h"

#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <optional>

namespace qx::richtext {

class TQxRichEditorBase;
class TBulletElement;

class TLayoutEngine {
public:
    TLayoutEngine(TQxRichEditorBase &AHost, const TEditorSettings &ASettings, TContentView AContent);

    // ---- measuring primitives, all through the host's MeasureText ----------------
    // PageMargin plus 2 pixels.
    int LeftMargin() const;
    int TopMargin() const;
    int SampleHeight(const TFont &AFont) const;
    int FontLineHeight(const TFont &AFont) const;
    int DescentAllowance(const TFont &AFont) const;
    int MeasureWidth(const QString &AText, const TFont &AFont) const;
    int CharAtOffset(const QString &AText, const TFont &AFont, int AOffset) const;
    // The page width, or the client's (or the widest line's), less the margin.
    int UsableWidth() const;
    // The width of ABullet's marker for item ANumber.
    int MarkerWidth(const TBulletElement &ABullet, int ANumber) const;

    // ---- lines ------------------------------------------------------------------------
    void MeasureLine(int AElement, int AWord, int AY, int AWidth, TLineMetrics &ALine) const;
    // The lines from the top at AWidth, each with its Top; with AStore each
    // line's first element gets its position.
    void WalkLines(int AWidth, bool AStore, const TLineVisitor &AVisit) const;
    // WalkLines at the host's usable width.
    void LayoutLines(const TLineVisitor &AVisit) const;

    // ---- placing ------------------------------------------------------------------------
    TPlaceState BeginPlacing();
    void PlaceLine(const TLineMetrics &ALine, TPlaceState &AState);
    void EndPlacing(TPlaceState &AState);
    bool LayoutContent(bool AStopAtCaret, const TLineVisitor &AAfterLine);

    // ---- content size, scrolling, page size -----------------------------------------------
    QSize CalcContentSize(bool StopAtHeight);
    // Sets the host's scroll range to the content size (UpdateScrollRange's
    // work), unless the update bracket holds it back.
    void UpdateScrollRange();
    void ScrollToCaret();
    int LineCount() const;
    void SetPageSize(TPageSize APageSize);
    qint32 TextWidth() const { return FTextWidth; }

    // ---- the update bracket ---------------------------------------------------------------
    void BeginUpdate() { ++FUpdateCount; }
    // True when the bracket has just closed: the scroll range is due.
    bool EndUpdate();
    qint32 UpdateCount() const { return FUpdateCount; }

    // ---- hit tests (content coordinates) --------------------------------------------------
    // The index of the element at the point; -1 on an empty document.
    int ElementAt(int X, int Y) const;
    // Caret index in the text run at AIndex at the point, or -1; CX and CY
    // receive the character's x and its row's top.
    int CharAt(int X, int Y, int AIndex, int &CX, int &CY) const;
    QString WordAt(int X, int Y, int AIndex) const;
    // Where a click at the point (control coordinates; the scroll offsets
    // are added) puts the caret: the element's index (-1 on an empty
    // document), the character index and whether the point lies in the
    // selection.
    struct TCaretHit {
        int Element = -1;
        int CharIndex = 0;
        bool Selected = false;
    };
    TCaretHit CaretAt(double X, double Y) const;

private:
    TQxRichEditorBase &FHost;
    const TEditorSettings &FSettings;
    TContentView FContent;
    qint32 FTextWidth = 0;
    qint32 FIndent = 0;
    qint32 FUpdateCount = 0;
};

} // namespace qx::richtext
