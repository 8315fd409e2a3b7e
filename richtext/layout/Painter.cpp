/*
 * Draws the laid-out lines into an offscreen image the size of the client area and keeps the
 * layout's placing state current while it does so. PaintContent walks the lines from the first
 * that reaches the view through BeginPlacing, PlaceLine and EndPlacing, so element positions,
 * selection flags and the caret follow the walk. Each visible piece goes through the editor's
 * DrawElement hook, which dispatches to the text, rule, break, bullet and graphic drawers here.
 * FClip is set after every paint and cleared by RefreshAll and RepaintIfModified to ask for one
 * walk over all lines. FOnlyChanges and FLastFrame decide whether only the damaged rows are drawn
 * again, and the selection's end points are stored through StoreSelectionPoint as the lines are
 * drawn or placed.
 */
#include "richtext/layout/Painter.h"

#include "richtext/layout/LayoutEngine.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include "platform/core/Limits.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace qx::richtext {

namespace {

constexpr TAlphaColor MergeFieldBackground = 0xFFC0C0C0u;
constexpr TAlphaColor ErrorWaveColor = 0xFFFF0000u;
constexpr TAlphaColor MissingPictureColor = 0xFFFF0000u;
constexpr TAlphaColor StrokeLineColor = 0xFF000000u;
// No buffer side grows beyond this, whatever size a host reports.
constexpr int MaxBufferSide = 16384;

// TAlphaColor values are passed unchanged to QColor::fromRgba, so they are read as 32-bit
// alpha-red-green-blue values.
QColor qColor(TAlphaColor AColor)
{
    return QColor::fromRgba(AColor);
}

// Rounds the viewport position to whole layout pixels; paints subtract it to turn document
// coordinates into client coordinates.
QPoint viewportOffset(const TQxRichEditorBase &AEditor)
{
    const QPointF view = AEditor.GetViewportPosition();
    return QPoint(LayoutPixels(view.x()), LayoutPixels(view.y()));
}

Qt::PenStyle penStyle(TPenStyle AStyle)
{
    // Any style not listed, solid included, falls to a solid pen; psClear gives a pen that draws
    // nothing.
    switch (AStyle) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// How far the bottom of a run's text stands above the bottom of its line:
// regular text sits on the subscript drop, a subscript reaches into it and a
// superscript rises a quarter of its height above the regular text.
int textLift(const TREElement &AElement, const TLineMetrics &ALine)
{
    // Example: TH 20 gives a quarter of 5; with Drop 4, a subscript lifts max(0, 4 - 5) = 0, a
    // superscript 9 and regular text 4.
    const int quarter = LayoutPixels(AElement.TH / 4.0);
    switch (AElement.Baseline) {
    case tbSubscript: return std::max(0, ALine.Drop - quarter);
    case tbSuperScript: return LayoutAdd(ALine.Drop, quarter);
    default: return ALine.Drop;
    }
}

// The display characters of a run that the ordered selection covers:
// SelFrom and SelTo count Text, while a merge field shows an opening mark
// before it.
std::pair<int, int> selectedDisplayRange(const TREElement &ARun, int ALength)
{
    // Example: a merge field with Text of length 4 shown as 6 characters, SelFrom 1 and SelTo -1,
    // gives from 2 and to 6. A SelTo at or past Text's end also runs to ALength, and max keeps the
    // range from going backwards.
    const int mark = ARun.MergeRef.isEmpty() ? 0 : 1;
    const int textLength = int(ARun.Text.size());
    const int from = ARun.SelFrom <= 0 ? 0 : std::min(ARun.SelFrom + mark, ALength);
    const int to = ARun.SelTo < 0 || ARun.SelTo >= textLength ? ALength
                                                                 : std::min(ARun.SelTo + mark, ALength);
    return {from, std::max(from, to)};
}

void drawCross(QPainter &ACanvas, const QRectF &ARect)
{
    ACanvas.save();
    ACanvas.setPen(QPen(qColor(MissingPictureColor), 1));
    ACanvas.drawLine(ARect.topLeft(), ARect.bottomRight());
    ACanvas.drawLine(ARect.topRight(), ARect.bottomLeft());
    ACanvas.restore();
}

// The red wave under a misspelt part: 2-pixel steps of 1 pixel, starting at
// an even x so that neighbouring parts join into one wave.
void drawErrorWave(QPainter &ACanvas, int ALeft, int ARight, int AY)
{
    ACanvas.save();
    ACanvas.setRenderHint(QPainter::Antialiasing, false);
    ACanvas.setPen(QPen(qColor(ErrorWaveColor), 1));
    QPolygon wave;
    // Rounds ALeft down to an even x, negatives included: -3 gives -4 and 5 gives 4. The points
    // then alternate between AY and AY+1 every 2 pixels, and a single point is not drawn.
    const int start = ALeft - (((ALeft % 2) + 2) % 2);
    for (int x = start, step = 0; x <= ARight; x += 2, ++step)
        wave << QPoint(x, AY + (step % 2));
    if (wave.size() > 1)
        ACanvas.drawPolyline(wave);
    ACanvas.restore();
}

// Draws a bitmap into ATarget, cutting it down to the visible part first so
// that a picture scaled to a huge size costs no more than the screen.
void drawPicture(QPainter &ACanvas, const QRectF &ATarget, const QImage &AImage)
{
    if (AImage.isNull() || ATarget.width() <= 0 || ATarget.height() <= 0)
        return;
    // Without a clip the whole device counts as visible.
    const QRectF clip = ACanvas.hasClipping() ? ACanvas.clipBoundingRect()
                                              : QRectF(0, 0, ACanvas.device()->width(),
                                                       ACanvas.device()->height());
    const QRectF visible = ATarget & clip;
    if (visible.isEmpty())
        return;
    // sx and sy are image pixels per target unit, so the source is the same fraction of the image
    // as visible is of the target. Example: a 1000-pixel-wide image in a 100-wide target with
    // 10..20 visible gives source x 100, width 100.
    const double sx = AImage.width() / ATarget.width();
    const double sy = AImage.height() / ATarget.height();
    const QRectF source((visible.left() - ATarget.left()) * sx, (visible.top() - ATarget.top()) * sy,
                        visible.width() * sx, visible.height() * sy);
    ACanvas.drawImage(visible, AImage, source);
}

// The buffer covers the client area in device pixels.
std::pair<QSize, double> bufferGeometry(const TQxRichEditorBase &AEditor)
{
    const QSizeF client = AEditor.GetClientSize();
    // A scale that is zero or negative counts as 1, and each side is clamped to 1..MaxBufferSide,
    // so an empty client still gets a 1×1 image.
    const double scale = AEditor.BufferScale() > 0 ? AEditor.BufferScale() : 1.0;
    return {QSize(std::clamp(LayoutPixels(client.width() * scale), 1, MaxBufferSide),
                  std::clamp(LayoutPixels(client.height() * scale), 1, MaxBufferSide)),
            scale};
}

} // namespace

TPainter::TPainter(TQxRichEditorBase &AEditor, const TEditorSettings &ASettings, TContentView AContent,
                   TLayoutEngine &ALayout)
    : FEditor(AEditor), FSettings(ASettings), FContent(AContent), FLayout(ALayout)
{
}

// ---- buffer ------------------------------------------------------------------------

void TPainter::NewBitmap()
{
    // FBuffers is part of Frame, so a new buffer makes the next frame differ from the last one and
    // forces a full paint.
    const auto [size, scale] = bufferGeometry(FEditor);
    FBuffer = QImage(size, QImage::Format_ARGB32_Premultiplied);
    FBuffer.setDevicePixelRatio(scale);
    ++FBuffers;
}

bool TPainter::BufferOutOfDate() const
{
    // The buffer is stale when it is missing or when its size or pixel ratio no longer matches the
    // current client geometry.
    const auto [size, scale] = bufferGeometry(FEditor);
    return FBuffer.isNull() || FBuffer.size() != size || FBuffer.devicePixelRatio() != scale;
}

// ---- the walk ------------------------------------------------------------------------

TPainter::TFrame TPainter::Frame() const
{
    const TPageMargin &margin = FSettings.FPageMargin;
    // Collects what, besides the lines themselves, changes a paint: the buffer count, scroll,
    // client size, selection state, selected graphic, drag caret, colours, margins and two flags.
    // Equal frames leave only line damage to redraw.
    return {FBuffers,
            viewportOffset(FEditor),
            FEditor.GetClientSize(),
            FEditor.HasSelection(),
            FContent.Selected(),
            FContent.DragCaret().Element,
            {FEditor.GetColor(), FFill.color().rgba(), FStroke.color().rgba(), FSettings.FFontColor,
             FSettings.FURLColor, FSettings.FSelectionColor, FSettings.FHighlightColor,
             FSettings.FHighlightTextColor, margin.Color()},
            {margin.Horizontal(), margin.Vertical()},
            FSettings.FURLUnderline,
            FSettings.FHideSelection};
}

std::optional<std::pair<int, int>> TPainter::ChangedRows(const TLineCache::TDamage &ADamage, int AScrollY,
                                                         int AClientHeight) const
{
    // nullopt asks for a full paint; the pair (0, 0) below gives a clip of height zero, so nothing
    // is redrawn.
    if (ADamage.All)
        return std::nullopt;
    const int top = LayoutAdd(ADamage.Top, -AScrollY);
    // A damage Bottom of INT_MAX runs to the end of the document, so it reaches the client's
    // bottom.
    const int bottom = ADamage.Bottom == INT_MAX ? AClientHeight : LayoutAdd(ADamage.Bottom, -AScrollY);
    if (top >= bottom || bottom <= 0 || top >= AClientHeight)
        return std::pair(0, 0);
    // The lines just above and below are drawn again too: what a line draws
    // may reach a little into its neighbours (a slanted letter, the wave
    // under a misspelt word).
    int from = top;
    int to = bottom;
    std::optional<int> above;
    using TLineRef = TLayoutEngine::TLineRef;
    for (TLineRef ref = FLayout.FirstLineReaching(AScrollY); FLayout.IsLine(ref); ref = FLayout.NextLine(ref)) {
        const TLineMetrics &line = FLayout.LineAt(ref);
        const int lineTop = LayoutAdd(line.Top, -AScrollY);
        const int lineBottom = LayoutAdd(lineTop, line.Height);
        if (lineBottom <= top) {
            above = lineTop;
            continue;
        }
        to = std::max(to, lineBottom);
        if (lineTop >= bottom)
            break;
        from = std::min(from, lineTop);
        // Nothing below the client's bottom is visible, so the walk ends at the line that reaches
        // it.
        if (lineBottom >= AClientHeight)
            break;
    }
    if (above)
        from = std::min(from, *above);
    return std::pair(std::max(from, 0), std::min(to, AClientHeight));
}

void TPainter::PaintContent()
{
    {
        const TLayoutEngine::THold hold(FLayout);
        // The damage is taken, and so consumed, even when this paint draws everything.
        const TLineCache::TDamage damage = FLayout.TakeLineDamage();
        const TFrame frame = Frame();
        // Only changes are drawn when the last paint allowed it, the frame is unchanged, and there
        // is no selection, selected graphic or drag caret.
        const bool onlyChanges = FOnlyChanges && frame == FLastFrame && !frame.Selection && !frame.Graphic
                                 && !frame.DragCaret;
        // FOnlyChanges holds for one paint only; it is cleared here whatever the outcome.
        FOnlyChanges = false;
        FLastFrame = frame;
        QPainter canvas(&FBuffer);
        const QSizeF client = FEditor.GetClientSize();
        const QPoint scroll = viewportOffset(FEditor);
        const int clientHeight = LayoutPixels(client.height());
        const std::optional<std::pair<int, int>> rows =
            onlyChanges ? ChangedRows(damage, scroll.y(), clientHeight) : std::nullopt;
        // The clip is the changed rows cut to the client, or the whole client for a full paint.
        if (rows)
            canvas.setClipRect(QRectF(0, rows->first, client.width(), rows->second - rows->first)
                               & QRectF(QPointF(0, 0), client));
        else
            canvas.setClipRect(QRectF(QPointF(0, 0), client));
        FEditor.DrawBackground(canvas);

        using TLineRef = TLayoutEngine::TLineRef;
        TPlaceState state = FLayout.BeginPlacing();
        const TCaret &caret = FContent.Caret();
        // Cleared so that a caret not placed in this paint sits on its line's bottom when drawn.
        caret.BaseLine = 0;
        auto place = [&](const TLineMetrics &ALine) {
            // BaseLine is set only at the moment the caret becomes placed: a text caret takes its
            // run's lift and any other caret takes the line's Drop.
            const bool caretWasPlaced = state.CaretPlaced;
            FLayout.PlaceLine(ALine, state);
            if (state.CaretPlaced && !caretWasPlaced) {
                // The caret stands on the text as it is drawn below.
                const TREElement *el = caret.Element;
                caret.BaseLine = ElementIs<TTextElement>(el) ? textLift(*el, ALine) : ALine.Drop;
            }
        };
        // The lines of the caret's element in [AFrom, AUntil), up to the one
        // that places the caret, and for a caret after a break the next
        // line, which gives it its place: as a walk over all of them would
        // leave the caret.
        const int caretIndex = FContent.IndexOf(caret.Element);
        const std::vector<TLineRef> caretLines =
            caretIndex >= 0 ? FLayout.LinesHolding(caretIndex) : std::vector<TLineRef>();
        // Stops at the first caret line not before AUntil and skips those before AFrom.
        auto placeCaretLines = [&](TLineRef AFrom, std::optional<TLineRef> AUntil) {
            for (const TLineRef ref : caretLines) {
                if (state.CaretPlaced || (AUntil && !(ref < *AUntil)))
                    break;
                if (ref < AFrom)
                    continue;
                place(FLayout.LineAt(ref));
                const TLineRef next = FLayout.NextLine(ref);
                // For a caret after a break, the next line gives the caret its place, provided
                // that line is still inside the bound.
                if (state.CaretPlaced && caret.NextLine && FLayout.IsLine(next) && (!AUntil || next < *AUntil))
                    place(FLayout.LineAt(next));
            }
        };

        // The paint starts at the first line that reaches into the view and
        // ends with the first that reaches below it. A caret above the view
        // is placed first, as it was when every line above was walked; an
        // unclipped paint also places a caret below the view and stores
        // where the selection's ends are, wherever they are.
        const TLineRef first = FLayout.FirstLineReaching(scroll.y());
        // Places the caret when it lies on a line before the first visible one; {0, 0} is the
        // start bound.
        placeCaretLines({0, 0}, first);
        TLineRef ref = first;
        // Every walked line is placed, but only lines that overlap the client, and the damaged
        // rows in a partial paint, are drawn.
        while (FLayout.IsLine(ref)) {
            const TLineMetrics &line = FLayout.LineAt(ref);
            place(line);
            const int top = LayoutAdd(line.Top, -scroll.y());
            const int bottom = LayoutAdd(top, line.Height);
            if (top < clientHeight && bottom >= 0 && (!rows || (bottom > rows->first && top < rows->second)))
                PaintLine(canvas, line, -scroll.x(), -scroll.y());
            ref = FLayout.NextLine(ref);
            // The walk ends after the first line whose bottom passes the client's bottom; ref is
            // then the line after it.
            if (bottom > clientHeight)
                break;
        }
        // On a full paint, a caret placed on the last walked line after a break takes the next
        // line, then any caret lines below the view are placed.
        if (!FClip) {
            if (state.CaretPlaced && caret.NextLine && FLayout.IsLine(ref))
                place(FLayout.LineAt(ref));
            placeCaretLines(ref, std::nullopt);
        }
        // EndPlacing gives the caret its place in an empty document, or after a break that ends
        // the document.
        FLayout.EndPlacing(state);
        // Selection ends on lines outside the view still get their touch points stored.
        if (!FClip)
            StoreSelectionEnds(first, ref, state, -scroll.x(), -scroll.y());
        FinishCaret();
        FEditor.DrawMargins(canvas);
        FEditor.DrawDragCaret(canvas);
    }
    // After any paint, the next one draws only the view again until RefreshAll or
    // RepaintIfModified clears FClip.
    FClip = true;
}

void TPainter::StoreSelectionEnds(TLayoutEngine::TLineRef AFrom, TLayoutEngine::TLineRef AUntil,
                                  TPlaceState AState, int ADX, int ADY)
{
    // The lines outside [AFrom, AUntil) that hold an end of the selection:
    // placed (the caret is placed already) and measured for the points
    // that drawing them stores.
    if (!FEditor.HasSelection())
        return;
    const TSelection &ordered = FContent.PaintSelection();
    // Each line is kept once, even when both ends of the selection lie on it.
    std::vector<TLayoutEngine::TLineRef> lines;
    for (const TREElement *end : {ordered.FromElement(), ordered.ToElement()}) {
        const int index = FContent.IndexOf(end);
        if (index < 0)
            continue;
        for (const TLayoutEngine::TLineRef ref : FLayout.LinesHolding(index))
            if ((ref < AFrom || !(ref < AUntil)) && std::find(lines.begin(), lines.end(), ref) == lines.end())
                lines.push_back(ref);
    }
    // AState is a copy, and marking the caret as placed keeps these extra PlaceLine calls from
    // moving the caret again.
    AState.CaretPlaced = true;
    for (const TLayoutEngine::TLineRef ref : lines) {
        const TLineMetrics &line = FLayout.LineAt(ref);
        FLayout.PlaceLine(line, AState);
        const int y = LayoutAdd(line.Top, ADY);
        for (const TLinePiece &piece : line.Pieces) {
            const TREElement *el = FContent.Item(piece.Element);
            if (!el || (el != ordered.FromElement() && el != ordered.ToElement()))
                continue;
            // The piece's X plus the line's alignment shift, moved into client coordinates.
            const int x = LayoutAdd(LayoutAdd(piece.X, line.Shift), ADX);
            if (const auto *run = ElementAs<TTextElement>(el)) {
                const QString shown = run->DisplayText();
                const int end = std::min(piece.From + piece.Length, int(shown.size()));
                if (end > piece.From)
                    StoreRunSelectionPoints(*run, shown, piece.From, end, line, x, y);
            } else if (ElementIs<TLineBreakElement>(el) && !ElementIs<TLineElement>(el)) {
                const bool onlyElement = ordered.FromElement() == el && ordered.ToElement() == el;
                if (el->Selected && !onlyElement)
                    StoreSelectionPoint(ordered.ToElement() != el, QPoint(x, LayoutAdd(y, line.Height)));
            }
        }
    }
}

void TPainter::PaintLine(QPainter &ACanvas, const TLineMetrics &ALine, int ADX, int ADY)
{
    const int y = LayoutAdd(ALine.Top, ADY);
    for (const TLinePiece &piece : ALine.Pieces) {
        // The host's drawing hook takes the element as the document holds it.
        TREElement *el = FEditor.GetElement(piece.Element);
        if (!el)
            continue;
        const int x = LayoutAdd(LayoutAdd(piece.X, ALine.Shift), ADX);
        // Only text runs get a fragment, the slice of their display text that the piece covers.
        const QString fragment =
            ElementIs<TTextElement>(el) ? el->DisplayText().mid(piece.From, piece.Length) : QString();
        FEditor.DrawElement(ACanvas, el, fragment, piece.From, ALine, x, y);
    }
}

void TPainter::FinishCaret()
{
    const TCaret &caret = FContent.Caret();
    const TREElement *el = caret.Element;
    // Inside a selection the caret stands on the selection colour; elsewhere
    // (and at the very start of the caret's element) it takes the colour of
    // new text.
    TAlphaColor color = FSettings.FFontColor;
    // Example: selected display range 2..5 in a run with no merge field. A caret at CharIndex 3
    // takes the selection text colour; one at CharIndex 2 is not inside (2, 5], so it keeps the
    // font colour.
    if (el && el->Selected && FEditor.HasSelection() && caret.CharIndex() > 0) {
        const auto range = selectedDisplayRange(*el, int(el->DisplayText().size()));
        const int shown = caret.CharIndex() + (el->MergeRef.isEmpty() ? 0 : 1);
        if (!ElementIs<TTextElement>(el) || (range.first < shown && shown <= range.second))
            color = FSettings.FSelectionTextColor;
    }
    // An editor colour of 0 falls back to the fill. A caret colour equal to the background, or 0,
    // becomes black so that the caret stays visible.
    const TAlphaColor background = FEditor.GetColor() != 0 ? FEditor.GetColor() : FFill.color().rgba();
    if (color == background || color == 0)
        color = claBlack;
    caret.Color = color;
}

void TPainter::RefreshAll()
{
    // The scroll range is updated first, the full repaint then places the caret, and only after
    // that is the view scrolled to it.
    FEditor.UpdateScrollRange();
    // One paint of every line, not only those in view.
    FClip = false;
    FEditor.Repaint();
    FEditor.ScrollToCaret();
}

void TPainter::RepaintIfModified(qint32 AModifyIndex)
{
    // Nothing happens when the modify index is the one last seen.
    if (AModifyIndex == FLastModifyIndex)
        return;
    FLastModifyIndex = AModifyIndex;
    // The caller goes on to read where the caret is (the hit tests read the
    // lines themselves): place it now, and let the drawing follow.
    FLayout.PlaceCaret(false);
    FClip = false;
    FEditor.Repaint();
}

// ---- element drawing ----------------------------------------------------------------------

bool TPainter::CoveredBySelection(const TREElement &AElement) const
{
    // A non-text element lies inside the selection unless the selection only
    // touches it: ending before it or starting after it.
    if (!AElement.Selected || !FEditor.HasSelection())
        return false;
    const TSelection &ordered = FContent.PaintSelection();
    // Example: a selection that ends at character 0 of a graphic, or starts at character 1 of it,
    // leaves the graphic uncovered.
    if (ordered.ToElement() == &AElement && ordered.ToChar() <= 0)
        return false;
    if (ordered.FromElement() == &AElement && ordered.FromChar() >= 1)
        return false;
    return true;
}

void TPainter::DrawElement(QPainter &ACanvas, TREElement &AElement, const QString &AFragment,
                           int AOffset, const TLineMetrics &ALine, int AX, int AY)
{
    if (const auto *run = ElementAs<TTextElement>(&AElement)) {
        DrawTextRun(ACanvas, *run, AFragment, AOffset, ALine, AX, AY);
    } else if (const auto *rule = ElementAs<TLineElement>(&AElement)) {
        // A rule colour of 0 falls back to the font colour, and its width is clamped to
        // 1..MaxPenWidth.
        const TAlphaColor color = rule->Color != 0 ? rule->Color : FSettings.FFontColor;
        QPen pen(qColor(color), std::clamp(rule->Width, 1, limits::MaxPenWidth), penStyle(rule->Style));
        pen.setCapStyle(Qt::FlatCap);
        ACanvas.save();
        ACanvas.setPen(pen);
        // The rule is drawn across the middle of its line.
        const int y = LayoutAdd(AY, ALine.Height / 2);
        // The usable right edge in client coordinates; max turns a rule that starts past that edge
        // into a zero-length line.
        const int right = LayoutAdd(LayoutAdd(FLayout.LeftMargin(), FEditor.GetUsableWidth()),
                                    -viewportOffset(FEditor).x());
        ACanvas.drawLine(AX, y, std::max(AX, right), y);
        ACanvas.restore();
    } else if (ElementIs<TLineBreakElement>(&AElement)) {
        const TSelection &ordered = FContent.PaintSelection();
        const bool onlyElement = ordered.FromElement() == &AElement && ordered.ToElement() == &AElement;
        // A line break draws a selection bar only when it is selected and is not the whole
        // selection by itself.
        if (AElement.Selected && FEditor.HasSelection() && !onlyElement)
            FEditor.DrawSelectionBar(ACanvas, AX, &AElement, AY, ALine.Height);
    } else if (const auto *bullet = ElementAs<TBulletElement>(&AElement)) {
        DrawBulletMarker(ACanvas, *bullet, ALine, AX, AY);
    } else if (const auto *graphic = ElementAs<TCustomGraphicElement>(&AElement)) {
        DrawGraphicElement(ACanvas, *graphic, AX, AY);
    }
}

void TPainter::DrawTextRun(QPainter &ACanvas, const TTextElement &ARun, const QString &AFragment,
                           int AOffset, const TLineMetrics &ALine, int AX, int AY)
{
    if (AFragment.isEmpty())
        return;
    const QString shown = ARun.DisplayText();
    const int length = int(shown.size());
    const int end = std::min(AOffset + int(AFragment.size()), length);
    TFont font = ARun.Font;
    if (!ARun.URL.isEmpty() && FSettings.FURLUnderline)
        font.Style |= fsUnderline;
    const int height = ALine.Height;
    const int textBottom = LayoutAdd(AY, height - textLift(ARun, ALine));

    // The fragment in three parts: before the selection, selected, after.
    auto [selFrom, selTo] = selectedDisplayRange(ARun, length);
    const bool showSelection = ARun.Selected && FEditor.HasSelection() && !FSettings.FHideSelection;
    if (!showSelection)
        selFrom = selTo = end;
    // Example: AOffset 10, end 20 and selection 12..30 give cuts {10, 12, 20, 20}: 10–12
    // unselected, 12–20 selected and an empty third part. With no visible selection the cuts are
    // {10, 20, 20, 20}.
    const int cuts[] = {AOffset, std::clamp(selFrom, AOffset, end), std::clamp(selTo, AOffset, end), end};
    // Widths are measured from the fragment's start, so every x lies relative to AX.
    auto xAt = [&](int AIndex) { return LayoutAdd(AX, FLayout.TextWidth(shown, AOffset, AIndex - AOffset, ARun.Font)); };
    // A text too long to be a word is drawn in the pieces it was measured
    // in, and only the pieces that reach into the view.
    const std::vector<int> pieces = FLayout.TextPieces(shown, AOffset, end - AOffset);
    const QRectF clip = ACanvas.hasClipping() ? ACanvas.clipBoundingRect() : QRectF(ACanvas.viewport());

    for (int part = 0; part < 3; ++part) {
        const int from = cuts[part];
        const int to = std::max(from, cuts[part + 1]);
        if (from == to)
            continue;
        const bool selected = part == 1;
        const int left = xAt(from);
        const int right = xAt(to);
        const QRect box(left, AY, right - left, height);
        // Selection colours win over highlight colours, and highlight over the merge-field
        // background. A URL recolours the text of any part that is not selected.
        TAlphaColor textColor = ARun.TextColor != 0 ? ARun.TextColor : FSettings.FFontColor;
        TAlphaColor background = ARun.Color;
        if (selected) {
            background = FSettings.FSelectionColor;
            textColor = FSettings.FSelectionTextColor;
        } else if (ARun.Highlight) {
            background = FSettings.FHighlightColor;
            textColor = FSettings.FHighlightTextColor;
        } else if (!ARun.MergeRef.isEmpty()) {
            background = MergeFieldBackground;
        }
        if (!selected && !ARun.URL.isEmpty())
            textColor = FSettings.FURLColor;
        // A background of 0 means the part is not filled.
        if (background != 0)
            ACanvas.fillRect(box, qColor(background));
        if (pieces.empty()) {
            FEditor.DrawTextFragment(ACanvas, shown.mid(from, to - from), font,
                                     QRect(left, AY, right - left, textBottom - AY), textColor);
        } else {
            int pieceFrom = AOffset;
            for (const int pieceEnd : pieces) {
                const int a = std::max(from, pieceFrom);
                const int b = std::min(to, pieceEnd);
                pieceFrom = pieceEnd;
                if (a >= b)
                    continue;
                const int pieceLeft = xAt(a);
                // Pieces run left to right, so the loop stops at the first piece that starts past
                // the clip and skips pieces that end before it.
                if (pieceLeft > clip.right())
                    break;
                const int pieceRight = xAt(b);
                if (pieceRight < clip.left())
                    continue;
                FEditor.DrawTextFragment(ACanvas, shown.mid(a, b - a), font,
                                         QRect(pieceLeft, AY, pieceRight - pieceLeft, textBottom - AY),
                                         textColor);
            }
        }
        if (ARun.Error) {
            // Along a long text only the part in view, in the same phase.
            int waveLeft = left;
            int waveRight = right;
            if (!pieces.empty()) {
                // The left end moves forward by whole multiples of 4 pixels, one full wave period,
                // so the wave keeps its phase. Example: left 0 and clip left 103 give viewLeft 99,
                // and left moves to 96.
                const int viewLeft = int(clip.left()) - 4;
                if (waveLeft < viewLeft)
                    waveLeft += (viewLeft - waveLeft) / 4 * 4;
                waveRight = std::min(waveRight, int(clip.right()) + 4);
            }
            // The wave runs 2 pixels above the text's bottom.
            drawErrorWave(ACanvas, waveLeft, waveRight, textBottom - 2);
        }
        if (ARun.Line) {
            // The stroke sits half a sample height above the text's bottom.
            const int y = textBottom - FLayout.SampleHeight(ARun.Font) / 2;
            ACanvas.fillRect(QRect(left, y, right - left, 1), qColor(StrokeLineColor));
        }
    }
    // Drawing a selected piece also stores the selection's touch points on it.
    if (showSelection)
        StoreRunSelectionPoints(ARun, shown, AOffset, end, ALine, AX, AY);

    // The input method's composition string, which ends at the caret.
    const int composition = FEditor.CompositionLength();
    const TCaret &caret = FContent.Caret();
    if (composition > 0 && caret.Element == &ARun) {
        // Underlines the composition characters just before the caret that fall inside this piece.
        // Example: caret at 7, composition 3 and piece 0..5 give 4..5.
        const int at = caret.CharIndex() + (ARun.MergeRef.isEmpty() ? 0 : 1);
        const int from = std::clamp(at - composition, AOffset, end);
        const int to = std::clamp(at, AOffset, end);
        if (from < to) {
            const int left = xAt(from);
            ACanvas.fillRect(QRect(left, textBottom - 1, xAt(to) - left, 1), qColor(StrokeLineColor));
        }
    }
}

void TPainter::StoreRunSelectionPoints(const TTextElement &ARun, const QString &AShown, int AOffset, int AEnd,
                                       const TLineMetrics &ALine, int AX, int AY)
{
    // The selected part of the piece: where the selection starts or ends in
    // it, the point under that end of the row.
    if (!ARun.Selected || !FEditor.HasSelection() || FSettings.FHideSelection)
        return;
    // A point is stored only when the selection's unclamped start or end falls inside this piece
    // of the ordered From or To run.
    const auto [selFrom, selTo] = selectedDisplayRange(ARun, int(AShown.size()));
    const int from = std::clamp(selFrom, AOffset, AEnd);
    const int to = std::max(from, std::clamp(selTo, AOffset, AEnd));
    if (from == to)
        return;
    const TSelection &ordered = FContent.PaintSelection();
    const int bottom = AY + ALine.Height;
    if (&ARun == ordered.FromElement() && from == selFrom)
        StoreSelectionPoint(true, QPoint(LayoutAdd(AX, FLayout.TextWidth(AShown, AOffset, from - AOffset, ARun.Font)), bottom));
    if (&ARun == ordered.ToElement() && to == selTo)
        StoreSelectionPoint(false, QPoint(LayoutAdd(AX, FLayout.TextWidth(AShown, AOffset, to - AOffset, ARun.Font)), bottom));
}

void TPainter::DrawBulletMarker(QPainter &ACanvas, const TBulletElement &ABullet, const TLineMetrics &ALine,
                                int AX, int AY) const
{
    QString glyph;
    TFont font = ABullet.Font;
    switch (ABullet.Type) {
    case btNumber: {
        if (!ABullet.BulletFont.isEmpty())
            font.Family = ABullet.BulletFont;
        // The format comes from documents: only its first %d is replaced,
        // nothing else in it is interpreted.
        const QString number = QString::number(qint64(ABullet.Index) + 1);
        glyph = ABullet.BulletFormat;
        const auto at = glyph.indexOf(QLatin1String("%d"));
        glyph = at < 0 ? number : glyph.replace(at, 2, number);
        break;
    }
    // A letter list uses ListLetters of Index + 1, a custom bullet shows its own text, and btNone
    // draws nothing.
    case btChar: glyph = ListLetters(qint64(ABullet.Index) + 1); break;
    case btCustom: glyph = ABullet.Bullet; break;
    case btNone: return;
    default:
        // Other bullet types take the editor's character for that type, drawn in the Wingdings
        // font.
        glyph = FEditor.GetBulletChar(ABullet.Type);
        font.Family = QStringLiteral("Wingdings");
        break;
    }
    // Markers never carry underline or strike-out, whatever the element's font.
    font.Style &= ~TFontStyles(fsUnderline | fsStrikeOut);
    const int width = std::max(0, ABullet.Width);
    // The marker box ends 2 pixels before AX and spans from the line's top to the bottom of its
    // text.
    const int left = LayoutAdd(AX, -LayoutAdd(width, 2));
    const int bottom = LayoutAdd(AY, ALine.Height - textLift(ABullet, ALine));
    const QRect box(left, AY, width, bottom - AY);
    if (ABullet.Color != 0)
        ACanvas.fillRect(box, qColor(ABullet.Color));
    FEditor.DrawTextFragment(ACanvas, glyph, font, box,
                             ABullet.TextColor != 0 ? ABullet.TextColor : FSettings.FFontColor);
}

void TPainter::DrawGraphicElement(QPainter &ACanvas, const TCustomGraphicElement &AGraphic, int AX,
                                  int AY) const
{
    const QRectF rect = GraphicRect(AGraphic, QPoint(AX, AY));
    // A graphic inside the selection is filled and outlined in the selection colour.
    if (CoveredBySelection(AGraphic)) {
        ACanvas.fillRect(rect, qColor(FSettings.FSelectionColor));
        ACanvas.save();
        ACanvas.setPen(qColor(FSettings.FSelectionColor));
        ACanvas.drawRect(rect);
        ACanvas.restore();
    }
    // At a DPI ratio other than 1, the box is painted white under the picture.
    if (FSettings.FDPIratio != 1.0) {
        ACanvas.fillRect(rect, Qt::white);
        ACanvas.save();
        ACanvas.setPen(Qt::white);
        ACanvas.drawRect(rect);
        ACanvas.restore();
    }
    if (const auto *named = ElementAs<TNamedPictureElement>(&AGraphic)) {
        const QImage bitmap = FEditor.GetNamedPicture(named);
        if (bitmap.isNull()) {
            drawCross(ACanvas, rect);
        } else {
            // A named picture takes its width and height from the bitmap it is drawn with.
            named->Width = bitmap.width();
            named->Height = bitmap.height();
            drawPicture(ACanvas, rect, bitmap);
        }
    } else if (const auto *picture = ElementAs<TPictureElement>(&AGraphic)) {
        const QImage &bitmap = picture->Picture();
        // A picture given a size of its own is scaled into its box.
        const bool sized = picture->PictureWidth() != bitmap.width()
                           || picture->PictureHeight() != bitmap.height();
        if (bitmap.isNull())
            drawCross(ACanvas, rect);
        else if (FSettings.FDPIratio != 1.0 || sized)
            drawPicture(ACanvas, rect, bitmap);
        else
            drawPicture(ACanvas, QRectF(QPointF(AX + 2, AY), QSizeF(bitmap.size())), bitmap);
    } else if (const auto *graphic = ElementAs<TGraphicElement>(&AGraphic)) {
        // A missing picture, or a graphic the host does not draw, shows a red cross over its box.
        if (!FEditor.DrawGraphic(ACanvas, rect, graphic->ID))
            drawCross(ACanvas, rect);
    }
    if (FContent.Selected() == &AGraphic)
        FEditor.DrawGraphicSelection(ACanvas, rect);
}

QRectF TPainter::GraphicRect(const TCustomGraphicElement &AGraphic, const QPoint &AAt) const
{
    const QSize size = AGraphic.Size();
    // Example: a 100×50 graphic at ratio 1.5 placed at (10, 20) scales to 150×75, and the inset
    // gives (12, 22), 146×71.
    const double width = LayoutPixels(size.width() * FSettings.FDPIratio);
    const double height = LayoutPixels(size.height() * FSettings.FDPIratio);
    return QRectF(AAt, QSizeF(width, height)).adjusted(2, 2, -2, -2);
}

// ---- the other primitives -------------------------------------------------------------------

void TPainter::DrawCaret(QPainter &ACanvas) const
{
    const TCaret &caret = FContent.Caret();
    // The caret is as tall as the text of the nearest run.
    const TREElement *source = caret.Element;
    // A caret on a non-text element takes its height from the previous element when that one is
    // text, and otherwise from the editor's font.
    if (!ElementIs<TTextElement>(source))
        source = FContent.Previous(source);
    const TFont font = ElementIs<TTextElement>(source) ? source->Font : FEditor.GetFont();
    const QPoint scroll = viewportOffset(FEditor);
    const int x = LayoutAdd(caret.XY.x(), -scroll.x());
    // The caret's bottom is its line's bottom lifted by BaseLine; a caret entirely above the
    // client is not drawn.
    const int bottom =
        LayoutAdd(LayoutAdd(caret.XY.y(), -scroll.y()), LayoutAdd(caret.LH, -caret.BaseLine));
    if (bottom <= 0)
        return;
    const int height = std::max(1, FLayout.SampleHeight(font));
    const TAlphaColor color = caret.Color != 0 ? caret.Color : claBlack;
    // The caret is 2 pixels wide, centred on its x, and at least 1 pixel tall.
    ACanvas.fillRect(QRect(x - 1, bottom - height, 2, height), qColor(color));
}

void TPainter::DrawDragCaret(QPainter &ACanvas) const
{
    const TCaret &caret = FContent.DragCaret();
    if (!caret.Element)
        return;
    const QPoint scroll = viewportOffset(FEditor);
    const int x = LayoutAdd(caret.XY.x(), -scroll.x());
    const int y = LayoutAdd(caret.XY.y(), -scroll.y());
    const int bottom = LayoutAdd(y, caret.LH);
    // The drag caret is drawn only when its whole height fits inside the client, 1 pixel short at
    // each end.
    if (y < 0 || bottom > LayoutPixels(FEditor.GetClientSize().height()))
        return;
    const TAlphaColor color = caret.Color != 0 ? caret.Color : claBlack;
    ACanvas.fillRect(QRect(x - 1, y + 1, 2, std::max(0, caret.LH - 2)), qColor(color));
}

QPen TPainter::StrokePen() const
{
    // The stroke thickness is clamped to 0..MaxPenWidth.
    return QPen(FStroke, std::clamp(FStrokeThickness, 0.0, double(limits::MaxPenWidth)));
}

void TPainter::DrawBackground(QPainter &ACanvas) const
{
    const QSizeF client = FEditor.GetClientSize();
    ACanvas.fillRect(QRectF(QPointF(0, 0), client), FFill);
    const double left = FLayout.LeftMargin();
    // The page runs from the margins to client width − 1 − left margin, the same distance in from
    // both sides; an empty page gets no outline.
    const QRectF page(QPointF(left, FLayout.TopMargin()),
                      QPointF(client.width() - 1 - left, client.height() - 1));
    if (page.isEmpty())
        return;
    ACanvas.save();
    ACanvas.setBrush(FFill);
    ACanvas.setPen(FEditor.StrokePen());
    ACanvas.drawRect(page);
    ACanvas.restore();
}

void TPainter::DrawGraphicSelection(QPainter &ACanvas, const QRectF &ARect) const
{
    // A 6×6 handle sits on each corner of the rectangle inset by half a pixel; the border colour
    // keeps half its alpha.
    const QRectF frame = ARect.adjusted(0.5, 0.5, -0.5, -0.5);
    QColor border = qColor(FGraphicSelection.BorderColor);
    border.setAlphaF(border.alphaF() / 2);
    ACanvas.save();
    ACanvas.setPen(QPen(border, 1));
    ACanvas.setBrush(qColor(FGraphicSelection.Color));
    for (const QPointF &corner :
         {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()}) {
        const QRectF handle(corner - QPointF(3, 3), QSizeF(6, 6));
        if (FGraphicSelection.Style == TQxRichEditorBase::gsCircle)
            ACanvas.drawEllipse(handle);
        else
            ACanvas.drawRect(handle);
    }
    ACanvas.restore();
}

void TPainter::DrawMargins(QPainter &ACanvas) const
{
    const QSizeF client = FEditor.GetClientSize();
    const TPageMargin &margin = FSettings.FPageMargin;
    const QColor color = qColor(margin.Color());
    // Negative margins count as 0. Bands are drawn across the top and down both sides, with none
    // at the bottom.
    const int horizontal = std::max(0, margin.Horizontal());
    const int vertical = std::max(0, margin.Vertical());
    if (vertical > 0)
        ACanvas.fillRect(QRectF(0, 0, client.width(), vertical), color);
    if (horizontal > 0) {
        ACanvas.fillRect(QRectF(0, 0, horizontal, client.height()), color);
        ACanvas.fillRect(QRectF(client.width() - horizontal, 0, horizontal, client.height()), color);
    }
}

void TPainter::DrawSelectionBar(QPainter &ACanvas, int AX, const TREElement &AElement, int AY,
                                int AHeight)
{
    ACanvas.fillRect(QRect(AX, AY, 2, AHeight), qColor(FSettings.FSelectionColor));
    const QPoint point(AX, AY + AHeight);
    const TSelection &ordered = FContent.PaintSelection();
    // A bar on the ordered To element stores the end point; otherwise a bar on the From element
    // stores the start point.
    if (ordered.ToElement() == &AElement)
        StoreSelectionPoint(false, point);
    else if (ordered.FromElement() == &AElement)
        StoreSelectionPoint(true, point);
}

void TPainter::StoreSelectionPoint(bool AFirst, const QPoint &APoint) const
{
    // FromXY and ToXY belong to the selection's own ends: the first end in
    // the document is its From only when the selection runs forward. Both
    // are the bottom of the row at that end, where a touch point hangs, in
    // the control's coordinates.
    const bool forward = FEditor.IsSelectionForward();
    const TSelection &selection = FContent.Selection();
    (AFirst == forward ? selection.FromXY : selection.ToXY) = APoint;
}

} // namespace qx::richtext
