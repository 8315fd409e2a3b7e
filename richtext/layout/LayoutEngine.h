#pragma once
// Layout and hit-testing. It breaks the document into lines at the usable
// width, places them as a paint does (leaving in the elements the positions
// of the lines placed, the selection flags and the caret's geometry), sizes
// the content and keeps the scroll range on it, and finds the element,
// character, word or caret position under a point.
//
// It reads the document only through a const view; what it writes is
// geometry (the layout fields of elements and of the caret) and its own
// state: the lines as last measured, the widest line's extent and the depth
// of the update bracket, which holds scroll-range updates back. It reaches
// the host only through its hooks: measuring, sizes, scrolling.
//
// The lines are kept per block of elements with what their measure read
// (TLineCache): every walk first brings them up to the document, comparing
// and measuring again only the blocks around the elements the document
// reports changed, so the content size, the paint's first visible line and
// the hit tests all come from kept lines. The hit tests answer from the lines of the document as
// it is, not from the positions a paint left in the elements.
#include "richtext/engine/ContentView.h"
#include "richtext/engine/EditorSettings.h"
#include "richtext/engine/LayoutLine.h"
#include "richtext/layout/LineCache.h"

#include <QHash>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <array>
#include <optional>

namespace qx::richtext {

class TQxRichEditorBase;
class TBulletElement;

class TLayoutEngine {
public:
    TLayoutEngine(TQxRichEditorBase &AHost, const TEditorSettings &ASettings, TContentView AContent);

    // Holds the lines as they are for its life: the document does not change
    // meanwhile, so the walks of a paint, a hit test or a navigation key
    // bring the lines up to it once. (Should the list of elements change
    // all the same, the lines are brought up to it again.)
    class THold {
    public:
        explicit THold(const TLayoutEngine &ALayout);
        ~THold();
        THold(const THold &) = delete;
        THold &operator=(const THold &) = delete;

    private:
        const TLayoutEngine &FLayout;
    };

    // ---- measuring primitives, all through the host's MeasureText ----------------
    // PageMargin plus 2 pixels.
    int LeftMargin() const;
    int TopMargin() const;
    int SampleHeight(const TFont &AFont) const;
    int FontLineHeight(const TFont &AFont) const;
    int DescentAllowance(const TFont &AFont) const;
    int MeasureWidth(const QString &AText, const TFont &AFont) const;
    // The width of AText.mid(AFrom, ALength). A text longer than a word
    // gets is measured in pieces from AFrom on, each shaped once, so that
    // one huge word costs no more than its length, whatever part of it is
    // asked for.
    int TextWidth(const QString &AText, int AFrom, int ALength, const TFont &AFont) const;
    // The boundaries of those pieces from AFrom, for drawing a long text
    // the way it was measured; empty for a text that is measured whole.
    std::vector<int> TextPieces(const QString &AText, int AFrom, int ALength) const;
    int CharAtOffset(const QString &AText, const TFont &AFont, int AOffset) const;
    // The caret index in AText.mid(AFrom, ALength) nearest to AOffset
    // pixels from its start, counted from AFrom.
    int CharAtOffset(const QString &AText, int AFrom, int ALength, const TFont &AFont, int AOffset) const;
    // The page width, or the client's (or the widest line's), less the margin.
    int UsableWidth() const;
    // The width of ABullet's marker for item ANumber; kept per text and font
    // until the host's measurements change.
    int MarkerWidth(const TBulletElement &ABullet, int ANumber) const;
    struct TMarkerKey {
        QString Text;
        QString Family;
        quint32 SizeBits = 0;
        int Style = 0;
        friend bool operator==(const TMarkerKey &, const TMarkerKey &) = default;
        friend size_t qHash(const TMarkerKey &AKey, size_t ASeed = 0)
        {
            return qHashMulti(ASeed, AKey.Text, AKey.Family, AKey.SizeBits, AKey.Style);
        }
    };
    // The host's measurements have changed (its fonts, its screen): every
    // line is measured again.
    void MeasurementsChanged() { ++FGeneration; }

    // ---- lines ------------------------------------------------------------------------
    // Breaks off one line afresh, as the walks do (see the façade).
    void MeasureLine(int AElement, int AWord, int AY, int AWidth, TLineMetrics &ALine) const;
    // The lines from the top at AWidth, each with its Top.
    void WalkLines(int AWidth, const TLineVisitor &AVisit) const;
    // WalkLines at the host's usable width.
    void LayoutLines(const TLineVisitor &AVisit) const;

    // ---- placing ------------------------------------------------------------------------
    TPlaceState BeginPlacing();
    void PlaceLine(const TLineMetrics &ALine, TPlaceState &AState);
    void EndPlacing(TPlaceState &AState);
    bool LayoutContent(bool AStopAtCaret, const TLineVisitor &AAfterLine);
    // The caret's geometry as LayoutContent(AStopAtCaret) leaves it, from the
    // caret's own lines: only they are placed. True when the caret was
    // placed; ALineHeight receives the height of the line that placed it.
    bool PlaceCaret(bool AStopAtCaret, int *ALineHeight = nullptr);

    // ---- the kept lines, addressed by block and line -----------------------------------
    struct TLineRef {
        int Block = 0;
        int Line = 0;
        friend auto operator<=>(const TLineRef &, const TLineRef &) = default;
    };
    // The lines at the usable width, brought up to the document.
    const TLineCache &Lines() const;
    // Lines() brought up to the document, and the rows of content where
    // they changed since this was last asked (TLineCache::TDamage):
    // everything when the lines last asked for were another width's.
    TLineCache::TDamage TakeLineDamage();
    // The line at ARef of the lines Lines() last answered, with the indexes and tops of now.
    const TLineMetrics &LineAt(TLineRef ARef) const;
    // The line after ARef; Block is the block count past the last.
    TLineRef NextLine(TLineRef ARef) const;
    bool IsLine(TLineRef ARef) const;
    // The first line whose bottom reaches AY.
    TLineRef FirstLineReaching(int AY) const;
    // The lines holding pieces of the element at AIndex, in order.
    std::vector<TLineRef> LinesHolding(int AIndex) const;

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
    // Where the element at AIndex stands in the lines: the top left of its
    // first row with that row's height, and the bottom right of its last;
    // as a placing walk leaves them in the element.
    struct TElementBox {
        QPoint XY;
        QPoint XYE;
        int LH = 0;
    };
    TElementBox BoxOf(int AIndex) const;

private:
    TLineCache &CacheFor(int AWidth) const;
    int MarkerTextWidth(const QString &AText, const TFont &AFont) const;
    // Custom markers come from documents: the kept widths start again
    // rather than grow without bound.
    static constexpr qsizetype MaxKeptMarkers = 1024;
    // The words of the element at AIndex, row by row, shifted for alignment.
    struct TRunRow {
        int Top = 0;
        int Height = 0;
        std::vector<TLinePiece> Words;
    };
    std::vector<TRunRow> RowsOf(int AIndex) const;
    // The widths of a long text's pieces from a place in it, added up.
    struct TLongText {
        QString Text;
        int From = 0;
        TFont Font;
        std::vector<int> Ends;
        std::vector<double> Sums;
    };
    const TLongText &LongText(const QString &AText, int AFrom, const TFont &AFont) const;

    TQxRichEditorBase &FHost;
    const TEditorSettings &FSettings;
    TContentView FContent;
    qint32 FTextWidth = 0;
    qint32 FUpdateCount = 0;
    quint64 FGeneration = 0;
    // One cache for the width lines are painted at, one for the width the
    // content size is taken at, which differ while a line is wider than
    // the control; the one used longest ago gives way.
    mutable std::array<TLineCache, 2> FCaches;
    mutable int FLastCache = 0;
    // The cache Lines() answered from, which LineAt and its kin read.
    mutable int FLinesCache = 0;
    // The cache TakeLineDamage answered from, and the width.
    const TLineCache *FDamageFrom = nullptr;
    int FDamageWidth = 0;
    // Open holds, and per cache whether it has been brought up to the
    // document under them, at which count of list changes.
    mutable int FHolds = 0;
    mutable std::array<bool, 2> FHeld = {false, false};
    mutable std::array<quint64, 2> FHeldChanges = {0, 0};
    mutable std::array<TLongText, 2> FLongTexts;
    mutable QHash<TMarkerKey, int> FMarkerWidths;
    mutable quint64 FMarkerGeneration = 0;
    mutable int FLastLongText = 0;
};

} // namespace qx::richtext
