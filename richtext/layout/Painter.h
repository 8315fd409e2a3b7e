#pragma once
// Painting: the walk that draws the visible lines into the off-screen buffer
// while the layout's placing pass stores the positions the hit tests read,
// and the editor's default drawing of every kind of element, of the caret,
// the background, the margins and the selection handles.
//
// It owns the buffer and what the drawing reads besides the document: the
// caret's blink phase and whether a paint only blinks it, the fill and
// stroke of the page, the look of the handles around a selected picture, the
// clip flag of the next paint and the change count the last repaint saw. It
// reads the document through the layout's const view and draws through the
// host's drawing hooks, so the control can draw glyphs and graphics itself.
#include "richtext/engine/ContentView.h"
#include "richtext/engine/EditorSettings.h"
#include "richtext/engine/LayoutLine.h"
#include "richtext/engine/RichEditorBase.h"
#include "richtext/layout/LayoutEngine.h"

#include <QBrush>
#include <QImage>

#include <array>
#include <optional>
#include <utility>

class QPainter;

namespace qx::richtext {

class TTextElement;

class TPainter {
public:
    using TGraphicSelection = TQxRichEditorBase::TGraphicSelection;

    TPainter(TQxRichEditorBase &AEditor, const TEditorSettings &ASettings, TContentView AContent,
             TLayoutEngine &ALayout);

    // ---- the buffer -----------------------------------------------------------------
    const QImage &Buffer() const { return FBuffer; }
    // A buffer of the client's size in device pixels.
    void NewBitmap();
    // True when the buffer no longer fits the client.
    bool BufferOutOfDate() const;
    // Draws the content into the buffer (the work of a full paint).
    void PaintContent();
    // A paint that only blinks the caret leaves the buffer as it is.
    bool BlinkOnly() const { return FCaretUpdate && !FBuffer.isNull(); }
    // Whether the next PaintContent may draw only the rows whose lines
    // changed since the last one: the host allows it when nothing but the
    // document has changed since (a key typed). It draws everything all the
    // same when anything else it reads has: the view's place or size, a
    // selection, a dragged caret.
    void SetPaintOnlyChanges(bool AValue) { FOnlyChanges = AValue; }

    void RefreshAll();
    void RepaintIfModified(qint32 AModifyIndex);

    // ---- the default drawing of the host's hooks ---------------------------------------
    // The host's hooks hand the element on as the document holds it.
    void DrawElement(QPainter &ACanvas, TREElement &AElement, const QString &AFragment, int AOffset,
                     const TLineMetrics &ALine, int AX, int AY);
    void DrawCaret(QPainter &ACanvas) const;
    void DrawDragCaret(QPainter &ACanvas) const;
    void DrawBackground(QPainter &ACanvas) const;
    void DrawGraphicSelection(QPainter &ACanvas, const QRectF &ARect) const;
    void DrawMargins(QPainter &ACanvas) const;
    void DrawSelectionBar(QPainter &ACanvas, int AX, const TREElement &AElement, int AY, int AHeight);
    QRectF GraphicRect(const TCustomGraphicElement &AGraphic, const QPoint &AAt) const;

    // ---- state --------------------------------------------------------------------------
    bool CaretUpdate() const { return FCaretUpdate; }
    void SetCaretUpdate(bool AValue) { FCaretUpdate = AValue; }
    bool DoCaret() const { return FDoCaret; }
    void SetDoCaret(bool AValue) { FDoCaret = AValue; }
    bool Clip() const { return FClip; }
    void SetClip(bool AValue) { FClip = AValue; }
    const QBrush &Fill() const { return FFill; }
    void SetFill(const QBrush &AValue) { FFill = AValue; }
    const QBrush &Stroke() const { return FStroke; }
    void SetStroke(const QBrush &AValue) { FStroke = AValue; }
    double StrokeThickness() const { return FStrokeThickness; }
    void SetStrokeThickness(double AValue) { FStrokeThickness = AValue; }
    // The page frame's pen: Stroke at StrokeThickness.
    QPen StrokePen() const;
    TGraphicSelection &GraphicSelection() { return FGraphicSelection; }

private:
    void PaintLine(QPainter &ACanvas, const TLineMetrics &ALine, int ADX, int ADY);
    void StoreSelectionEnds(TLayoutEngine::TLineRef AFrom, TLayoutEngine::TLineRef AUntil, TPlaceState AState,
                            int ADX, int ADY);
    void StoreRunSelectionPoints(const TTextElement &ARun, const QString &AShown, int AOffset, int AEnd,
                                 const TLineMetrics &ALine, int AX, int AY);
    void FinishCaret();
    void DrawTextRun(QPainter &ACanvas, const TTextElement &ARun, const QString &AFragment,
                     int AOffset, const TLineMetrics &ALine, int AX, int AY);
    void DrawBulletMarker(QPainter &ACanvas, const TBulletElement &ABullet, const TLineMetrics &ALine,
                          int AX, int AY) const;
    void DrawGraphicElement(QPainter &ACanvas, const TCustomGraphicElement &AGraphic, int AX, int AY) const;
    void StoreSelectionPoint(bool AFirst, const QPoint &APoint) const;
    bool CoveredBySelection(const TREElement &AElement) const;

    TQxRichEditorBase &FEditor;
    const TEditorSettings &FSettings;
    TContentView FContent;
    TLayoutEngine &FLayout;

    QImage FBuffer;
    bool FClip = true;
    bool FCaretUpdate = false;
    bool FDoCaret = true;
    QBrush FFill{QColor::fromRgba(claWhite)};
    QBrush FStroke{QColor::fromRgba(0xFF808080u)};
    double FStrokeThickness = 1;
    TGraphicSelection FGraphicSelection;
    qint32 FLastModifyIndex = 0;

    // What the last paint drew besides the lines; a paint that finds any of
    // it changed draws everything.
    struct TFrame {
        quint64 Buffer = 0;
        QPoint Scroll;
        QSizeF Client;
        bool Selection = false;
        const TREElement *Graphic = nullptr;
        const TREElement *DragCaret = nullptr;
        // The colours and margins the drawing reads, should a handler of a
        // key change them.
        std::array<TAlphaColor, 9> Colors{};
        std::array<int, 2> Margins{};
        bool URLUnderline = false;
        bool HideSelection = false;
        friend bool operator==(const TFrame &, const TFrame &) = default;
    };
    TFrame Frame() const;
    // The rows of the view to draw, [first, second); nothing when all are.
    std::optional<std::pair<int, int>> ChangedRows(const TLineCache::TDamage &ADamage, int AScrollY,
                                                   int AClientHeight) const;
    TFrame FLastFrame;
    // Counts the buffers made: a new one is drawn whole.
    quint64 FBuffers = 0;
    bool FOnlyChanges = false;
};

} // namespace qx::richtext
