// Painting: the walk that draws the visible lines into the off-screen buffer
// while the placing pass stores the positions the hit tests read, and the
// drawing primitives for every kind of element.
#include "richtext/engine/RichEditorBase.h"

#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include "platform/core/Limits.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace qx::richtext {

namespace {

// ARGB values, turned into colours through QColor::fromRgba.
constexpr TAlphaColor MergeFieldBackground = 0xFFC0C0C0u;
constexpr TAlphaColor ErrorWaveColor = 0xFFFF0000u;
constexpr TAlphaColor MissingPictureColor = 0xFFFF0000u;
constexpr TAlphaColor StrokeLineColor = 0xFF000000u;
// No buffer side grows beyond this, whatever size a host reports.
constexpr int MaxBufferSide = 16384;

QColor qColor(TAlphaColor AColor)
{
    return QColor::fromRgba(AColor);
}

QPoint viewportOffset(const TQxRichEditorBase &AEditor)
{
    const QPointF view = AEditor.GetViewportPosition();
    // The scroll offset is rounded to whole pixels, so every element shifts by the same integer
    // amount.
    return QPoint(LayoutPixels(view.x()), LayoutPixels(view.y()));
}

Qt::PenStyle penStyle(TPenStyle AStyle)
{
    // Any style not listed here, solid included, draws a solid line.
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
    // Example: TH 16 and Drop 3 give a quarter of 4. A subscript lifts max(0, 3 - 4) = 0, a
    // superscript lifts 7 and regular text lifts 3.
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
    const int mark = ARun.MergeRef.isEmpty() ? 0 : 1;
    const int textLength = int(ARun.Text.size());
    // A SelFrom of 0 or below starts the range at the first display character, before any mark.
    const int from = ARun.SelFrom <= 0 ? 0 : std::min(ARun.SelFrom + mark, ALength);
    // A negative SelTo, or one at or beyond the end of Text, runs the range to ALength, so
    // characters shown after Text are covered too.
    const int to = ARun.SelTo < 0 || ARun.SelTo >= textLength ? ALength
                                                                 : std::min(ARun.SelTo + mark, ALength);
    // The max keeps the range from being inverted.
    return {from, std::max(from, to)};
}

// A non-text element lies inside the selection unless the selection only
// touches it: ending before it or starting after it.
bool coveredBySelection(const TQxRichEditorBase &AEditor, const TREElement *AElement)
{
    if (!AElement->Selected || !AEditor.HasSelection())
        return false;
    const TSelection &ordered = *AEditor.PaintSelection();
    // A selection that ends at offset 0 of the element stops before it. One that starts at offset
    // 1 or more starts after it.
    if (ordered.ToElement() == AElement && ordered.ToChar() <= 0)
        return false;
    if (ordered.FromElement() == AElement && ordered.FromChar() >= 1)
        return false;
    return true;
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
    // Rounds ALeft down to an even x, negative values included. Example: 5 gives 4, and -3 gives
    // -4. The points then alternate between AY and AY + 1.
    const int start = ALeft - (((ALeft % 2) + 2) % 2);
    for (int x = start, step = 0; x <= ARight; x += 2, ++step)
        wave << QPoint(x, AY + (step % 2));
    // A single point would draw nothing.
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
    // Without a clip, the device's full area counts as visible.
    const QRectF clip = ACanvas.hasClipping() ? ACanvas.clipBoundingRect()
                                              : QRectF(0, 0, ACanvas.device()->width(),
                                                       ACanvas.device()->height());
    const QRectF visible = ATarget & clip;
    if (visible.isEmpty())
        return;
    // Image pixels per target unit. Example: a 100-pixel-wide image in a 1000-wide target at x 0,
    // with 200..400 visible, gives sx 0.1 and a source strip from 20, 20 wide.
    const double sx = AImage.width() / ATarget.width();
    const double sy = AImage.height() / ATarget.height();
    const QRectF source((visible.left() - ATarget.left()) * sx, (visible.top() - ATarget.top()) * sy,
                        visible.width() * sx, visible.height() * sy);
    ACanvas.drawImage(visible, AImage, source);
}

} // namespace

// ---- buffer ------------------------------------------------------------------------

namespace {

// The buffer covers the client area in device pixels.
std::pair<QSize, double> bufferGeometry(const TQxRichEditorBase &AEditor)
{
    const QSizeF client = AEditor.GetClientSize();
    // A non-positive BufferScale falls back to 1.
    const double scale = AEditor.BufferScale() > 0 ? AEditor.BufferScale() : 1.0;
    // Each side is clamped to 1..MaxBufferSide, so an empty client area still yields a 1×1 image.
    return {QSize(std::clamp(LayoutPixels(client.width() * scale), 1, MaxBufferSide),
                  std::clamp(LayoutPixels(client.height() * scale), 1, MaxBufferSide)),
            scale};
}

} // namespace

void TQxRichEditorBase::NewBitmap()
{
    const auto [size, scale] = bufferGeometry(*this);
    // A newly built QImage holds undefined pixels. Paint fills the client area in DrawBackground
    // before drawing anything else.
    FBuffer = QImage(size, QImage::Format_ARGB32_Premultiplied);
    FBuffer.setDevicePixelRatio(scale);
}

void TQxRichEditorBase::BeginBuffer()
{
    const auto [size, scale] = bufferGeometry(*this);
    // The image is rebuilt only when its size or scale no longer matches, so other paints reuse
    // it.
    if (FBuffer.isNull() || FBuffer.size() != size || FBuffer.devicePixelRatio() != scale)
        NewBitmap();
}

// ---- the walk ------------------------------------------------------------------------

void TQxRichEditorBase::Paint()
{
    // The full path runs in order: background, then placing and drawing lines, then clearing
    // unplaced positions, the caret colour, the margins and the drag caret. Content is painted
    // into FBuffer before EndBuffer.
    if (FCaretUpdate && !FBuffer.isNull()) {
        // A blink changes only the caret, which the host draws over the
        // buffer; the content stays as painted.
        FCaretUpdate = false;
        EndBuffer();
        return;
    }
    FCaretUpdate = false;
    BeginBuffer();
    {
        QPainter canvas(&FBuffer);
        const QSizeF client = GetClientSize();
        canvas.setClipRect(QRectF(QPointF(0, 0), client));
        DrawBackground(canvas);

        const QPoint scroll = viewportOffset(*this);
        const int clientHeight = LayoutPixels(client.height());
        // Every line passes through PlaceLine between BeginPlacing and EndPlacing, drawn or not,
        // because the hit tests read the positions it stores.
        TPlaceState state = BeginPlacing();
        int unplaced = ElementCount();
        // BaseLine stays 0 when no line places the caret.
        FCaret->BaseLine = 0;
        LayoutLines([&](const TLineMetrics &ALine) {
            const bool caretWasPlaced = state.CaretPlaced;
            PlaceLine(ALine, state);
            // Only the line on which the caret first becomes placed sets BaseLine.
            if (state.CaretPlaced && !caretWasPlaced) {
                // The caret stands on the text as it is drawn below.
                const TREElement *el = FCaret->Element;
                FCaret->BaseLine = ElementIs<TTextElement>(el) ? textLift(*el, ALine) : ALine.Drop;
            }
            const int top = LayoutAdd(ALine.Top, -scroll.y());
            const int bottom = LayoutAdd(top, ALine.Height);
            // With FClip off, every line is drawn. With it on, only lines overlapping
            // 0..clientHeight are drawn, though all of them are placed.
            if (!FClip || (top < clientHeight && bottom >= 0))
                PaintLine(canvas, ALine, -scroll.x(), -scroll.y());
            // The first line reaching below the client area ends the walk. When NextWord is above
            // 0, NextElement itself is left out of the clearing below.
            if (FClip && bottom > clientHeight) {
                unplaced = ALine.NextWord > 0 ? ALine.NextElement + 1 : ALine.NextElement;
                return false;
            }
            return true;
        });
        EndPlacing(state);
        // Positions an earlier paint left below the painted part are stale;
        // without them the hit tests stop at the last element painted.
        for (int i = unplaced; i < ElementCount(); ++i) {
            TREElement *el = GetElement(i);
            el->XY = QPoint();
            el->XYE = QPoint();
            el->LH = 0;
        }
        FinishCaret();
        // The margins are drawn after the content, so they cover anything drawn under them.
        DrawMargins(canvas);
        DrawDragCaret(canvas);
    }
    // FClip is set back on, so a full pass requested by RefreshAll or RepaintIfModified covers one
    // paint only.
    FClip = true;
    EndBuffer();
}

void TQxRichEditorBase::PaintLine(QPainter &ACanvas, const TLineMetrics &ALine, int ADX, int ADY)
{
    const int y = LayoutAdd(ALine.Top, ADY);
    for (const TLinePiece &piece : ALine.Pieces) {
        TREElement *el = GetElement(piece.Element);
        if (!el)
            continue;
        const int x = LayoutAdd(LayoutAdd(piece.X, ALine.Shift), ADX);
        // Pieces index DisplayText, not Text, and only text runs get a fragment.
        const QString fragment =
            ElementIs<TTextElement>(el) ? el->DisplayText().mid(piece.From, piece.Length) : QString();
        DrawElement(ACanvas, el, fragment, piece.From, ALine, x, y);
    }
}

void TQxRichEditorBase::FinishCaret()
{
    TCaret &caret = *FCaret;
    const TREElement *el = caret.Element;
    // Inside a selection the caret stands on the selection colour; elsewhere
    // (and at the very start of the caret's element) it takes the colour of
    // new text.
    TAlphaColor color = FFontColor;
    // At offset 0 the character before the caret lies outside the element, so the default colour
    // is kept.
    if (el && el->Selected && HasSelection() && caret.CharIndex() > 0) {
        const auto range = selectedDisplayRange(*el, int(el->DisplayText().size()));
        // Converts the caret's Text offset to a display offset. The caret counts as selected when
        // the display character just before it lies in the range (first < shown <= second).
        const int shown = caret.CharIndex() + (el->MergeRef.isEmpty() ? 0 : 1);
        if (!ElementIs<TTextElement>(el) || (range.first < shown && shown <= range.second))
            color = FSelectionTextColor;
    }
    // The control's own colour wins when set, otherwise the fill brush's. A caret of that colour,
    // or of 0, turns black so it stays visible.
    const TAlphaColor background = GetColor() != 0 ? GetColor() : FFill.color().rgba();
    if (color == background || color == 0)
        color = claBlack;
    caret.Color = color;
}

void TQxRichEditorBase::RefreshAll()
{
    UpdateScrollRange();
    // FClip off makes the next paint place and draw every line.
    FClip = false;
    Repaint();
    ScrollToCaret();
}

void TQxRichEditorBase::RepaintIfModified()
{
    // Nothing is laid out or repainted when the modification counter has not moved since the last
    // call.
    if (FModifyIndex == FLastModifyIndex)
        return;
    FLastModifyIndex = FModifyIndex;
    // The caller goes on to read positions: place every line now, and let
    // the drawing follow.
    LayoutContent();
    FClip = false;
    Repaint();
}

// ---- element drawing ----------------------------------------------------------------------

void TQxRichEditorBase::DrawElement(QPainter &ACanvas, TREElement *AElement, const QString &AFragment,
                                    int AOffset, const TLineMetrics &ALine, int AX, int AY)
{
    if (auto *run = ElementAs<TTextElement>(AElement)) {
        DrawTextRun(ACanvas, *run, AFragment, AOffset, ALine, AX, AY);
    } else if (auto *rule = ElementAs<TLineElement>(AElement)) {
        // A zero colour means the editor's font colour. The width is clamped to
        // 1..limits::MaxPenWidth.
        const TAlphaColor color = rule->Color != 0 ? rule->Color : FFontColor;
        QPen pen(qColor(color), std::clamp(rule->Width, 1, limits::MaxPenWidth), penStyle(rule->Style));
        pen.setCapStyle(Qt::FlatCap);
        ACanvas.save();
        ACanvas.setPen(pen);
        const int y = LayoutAdd(AY, ALine.Height / 2);
        // The rule runs to the right end of the usable width in view coordinates. The max stops it
        // from running leftwards when AX lies beyond that end.
        const int right = LayoutAdd(LayoutAdd(LeftMargin(), GetUsableWidth()), -viewportOffset(*this).x());
        ACanvas.drawLine(AX, y, std::max(AX, right), y);
        ACanvas.restore();
    } else if (ElementIs<TLineBreakElement>(AElement)) {
        const TSelection &ordered = *FPaintSelection;
        // A selection lying only within this break draws no bar.
        const bool onlyElement =
            ordered.FromElement() == AElement && ordered.ToElement() == AElement;
        if (AElement->Selected && HasSelection() && !onlyElement)
            DrawSelectionBar(ACanvas, AX, AElement, AY, ALine.Height);
    } else if (auto *bullet = ElementAs<TBulletElement>(AElement)) {
        DrawBulletMarker(ACanvas, *bullet, ALine, AX, AY);
    } else if (auto *graphic = ElementAs<TCustomGraphicElement>(AElement)) {
        DrawGraphicElement(ACanvas, *graphic, AX, AY);
    }
}

void TQxRichEditorBase::DrawTextRun(QPainter &ACanvas, TTextElement &ARun, const QString &AFragment,
                                    int AOffset, const TLineMetrics &ALine, int AX, int AY)
{
    if (AFragment.isEmpty())
        return;
    const QString shown = ARun.DisplayText();
    const int length = int(shown.size());
    // end is clamped so a fragment never reads past DisplayText.
    const int end = std::min(AOffset + int(AFragment.size()), length);
    TFont font = ARun.Font;
    if (!ARun.URL.isEmpty() && FURLUnderline)
        font.Style |= fsUnderline;
    const int height = ALine.Height;
    const int textBottom = LayoutAdd(AY, height - textLift(ARun, ALine));

    // The fragment in three parts: before the selection, selected, after.
    auto [selFrom, selTo] = selectedDisplayRange(ARun, length);
    const bool showSelection = ARun.Selected && HasSelection() && !FHideSelection;
    // With the selection hidden or absent, both selection cuts fall on end, leaving one unselected
    // part.
    if (!showSelection)
        selFrom = selTo = end;
    // Example: fragment 0..10 with selection 3..6 gives parts 0..3, 3..6 and 6..10. A selection of
    // 8..20 over fragment 0..5 clamps to 5..5, so only the first part is drawn.
    const int cuts[] = {AOffset, std::clamp(selFrom, AOffset, end), std::clamp(selTo, AOffset, end), end};
    const TSelection &ordered = *FPaintSelection;
    auto xAt = [&](int AIndex) {
        // Widths are measured from the fragment's start, using ARun.Font without the added
        // underline.
        return LayoutAdd(AX, MeasureWidth(shown.mid(AOffset, AIndex - AOffset), ARun.Font));
    };

    for (int part = 0; part < 3; ++part) {
        const int from = cuts[part];
        const int to = std::max(from, cuts[part + 1]);
        if (from == to)
            continue;
        const bool selected = part == 1;
        const int left = xAt(from);
        const int right = xAt(to);
        const QRect box(left, AY, right - left, height);
        // Selection colours win over highlight colours, which win over the merge-field background.
        // The URL colour replaces the text colour in every unselected part, highlighted ones
        // included.
        TAlphaColor textColor = ARun.TextColor != 0 ? ARun.TextColor : FFontColor;
        TAlphaColor background = ARun.Color;
        if (selected) {
            background = FSelectionColor;
            textColor = FSelectionTextColor;
        } else if (ARun.Highlight) {
            background = FHighlightColor;
            textColor = FHighlightTextColor;
        } else if (!ARun.MergeRef.isEmpty()) {
            background = MergeFieldBackground;
        }
        if (!selected && !ARun.URL.isEmpty())
            textColor = FURLColor;
        // A zero background means no fill.
        if (background != 0)
            ACanvas.fillRect(box, qColor(background));
        DrawTextFragment(ACanvas, shown.mid(from, to - from), font,
                         QRect(left, AY, right - left, textBottom - AY), textColor);
        if (ARun.Error)
            drawErrorWave(ACanvas, left, right, textBottom - 2);
        if (ARun.Line) {
            // The stroke is one pixel high, half the font's sample height above textBottom.
            const int y = textBottom - SampleHeight(ARun.Font) / 2;
            ACanvas.fillRect(QRect(left, y, right - left, 1), qColor(StrokeLineColor));
        }
        if (selected) {
            // Only the part where the selection actually starts or ends stores that end's point.
            if (&ARun == ordered.FromElement() && from == selFrom)
                StoreSelectionPoint(true, QPoint(left, AY + height));
            if (&ARun == ordered.ToElement() && to == selTo)
                StoreSelectionPoint(false, QPoint(right, AY + height));
        }
    }

    // The input method's composition string, which ends at the caret.
    if (FCompositionLength > 0 && FCaret->Element == &ARun) {
        const int caret = FCaret->CharIndex() + (ARun.MergeRef.isEmpty() ? 0 : 1);
        // The underline covers FCompositionLength display characters before the caret, clamped to
        // this fragment. A composition spread over several pieces is underlined piece by piece.
        const int from = std::clamp(caret - FCompositionLength, AOffset, end);
        const int to = std::clamp(caret, AOffset, end);
        if (from < to) {
            const int left = xAt(from);
            ACanvas.fillRect(QRect(left, textBottom - 1, xAt(to) - left, 1), qColor(StrokeLineColor));
        }
    }
}

void TQxRichEditorBase::DrawBulletMarker(QPainter &ACanvas, TBulletElement &ABullet,
                                         const TLineMetrics &ALine, int AX, int AY)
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
    // A single character whose code is a fixed base plus Index.
    case btChar: glyph = QString(QChar(char16_t(97 + ABullet.Index))); break;
    case btCustom: glyph = ABullet.Bullet; break;
    case btNone: return;
    default:
        // Other types take their character from GetBulletChar, in a fixed symbol font.
        glyph = GetBulletChar(ABullet.Type);
        font.Family = QStringLiteral("Wingdings");
        break;
    }
    // Underline and strike-out are dropped from the marker only.
    font.Style &= ~TFontStyles(fsUnderline | fsStrikeOut);
    const int width = std::max(0, ABullet.Width);
    // The marker's box is Width wide and ends 2 pixels left of AX. A negative Width counts as 0.
    const int left = LayoutAdd(AX, -LayoutAdd(width, 2));
    const int bottom = LayoutAdd(AY, ALine.Height - textLift(ABullet, ALine));
    const QRect box(left, AY, width, bottom - AY);
    if (ABullet.Color != 0)
        ACanvas.fillRect(box, qColor(ABullet.Color));
    DrawTextFragment(ACanvas, glyph, font, box,
                     ABullet.TextColor != 0 ? ABullet.TextColor : FFontColor);
}

void TQxRichEditorBase::DrawGraphicElement(QPainter &ACanvas, TCustomGraphicElement &AGraphic, int AX,
                                           int AY)
{
    const QRectF rect = GraphicRect(AGraphic, QPoint(AX, AY));
    // A graphic inside the selection gets the selection colour as fill and border.
    if (coveredBySelection(*this, &AGraphic)) {
        ACanvas.fillRect(rect, qColor(FSelectionColor));
        ACanvas.save();
        ACanvas.setPen(qColor(FSelectionColor));
        ACanvas.drawRect(rect);
        ACanvas.restore();
    }
    // With a scale other than 1, the box is filled white before the picture is drawn.
    if (FDPIratio != 1.0) {
        ACanvas.fillRect(rect, Qt::white);
        ACanvas.save();
        ACanvas.setPen(Qt::white);
        ACanvas.drawRect(rect);
        ACanvas.restore();
    }
    if (auto *named = ElementAs<TNamedPictureElement>(&AGraphic)) {
        const QImage bitmap = GetNamedPicture(named);
        if (bitmap.isNull()) {
            drawCross(ACanvas, rect);
        } else {
            // Width and Height are refreshed from the named bitmap on each paint.
            named->Width = bitmap.width();
            named->Height = bitmap.height();
            drawPicture(ACanvas, rect, bitmap);
        }
    } else if (auto *picture = ElementAs<TPictureElement>(&AGraphic)) {
        const QImage &bitmap = picture->Picture();
        // A picture given a size of its own is scaled into its box.
        const bool sized = picture->PictureWidth() != bitmap.width()
                           || picture->PictureHeight() != bitmap.height();
        if (bitmap.isNull())
            drawCross(ACanvas, rect);
        else if (FDPIratio != 1.0 || sized)
            drawPicture(ACanvas, rect, bitmap);
        else
            drawPicture(ACanvas, QRectF(QPointF(AX + 2, AY), QSizeF(bitmap.size())), bitmap);
    } else if (auto *graphic = ElementAs<TGraphicElement>(&AGraphic)) {
        // A false result from DrawGraphic draws the cross.
        if (!DrawGraphic(ACanvas, rect, graphic->ID))
            drawCross(ACanvas, rect);
    }
    // Handles are drawn last, over the picture, and only on the graphic held in FSelected.
    if (FSelected == &AGraphic)
        DrawGraphicSelection(ACanvas, rect);
}

QRectF TQxRichEditorBase::GraphicRect(const TCustomGraphicElement &AGraphic, const QPoint &AAt) const
{
    const QSize size = AGraphic.Size();
    const double width = LayoutPixels(size.width() * FDPIratio);
    const double height = LayoutPixels(size.height() * FDPIratio);
    // Example: a 100×50 graphic at ratio 1 placed at (10, 20) gives a rectangle at (12, 22),
    // 96×46.
    return QRectF(AAt, QSizeF(width, height)).adjusted(2, 2, -2, -2);
}

// ---- the other primitives -------------------------------------------------------------------

void TQxRichEditorBase::DrawCaret(QPainter &ACanvas)
{
    const TCaret &caret = *FCaret;
    // The caret is as tall as the text of the nearest run.
    const TREElement *source = caret.Element;
    // On a non-text element the previous element is tried. If that is not a run either, the
    // control's font is used.
    if (!ElementIs<TTextElement>(source))
        source = PreviousElement(source);
    const TFont font = ElementIs<TTextElement>(source) ? source->Font : GetFont();
    const QPoint scroll = viewportOffset(*this);
    const int x = LayoutAdd(caret.XY.x(), -scroll.x());
    // The bottom is the line's top plus LH minus BaseLine, in view coordinates. A caret wholly
    // above the view is not drawn.
    const int bottom =
        LayoutAdd(LayoutAdd(caret.XY.y(), -scroll.y()), LayoutAdd(caret.LH, -caret.BaseLine));
    if (bottom <= 0)
        return;
    const int height = std::max(1, SampleHeight(font));
    const TAlphaColor color = caret.Color != 0 ? caret.Color : claBlack;
    // Two pixels wide, spanning x - 1 to x.
    ACanvas.fillRect(QRect(x - 1, bottom - height, 2, height), qColor(color));
}

void TQxRichEditorBase::DrawDragCaret(QPainter &ACanvas)
{
    const TCaret &caret = *FDragCaret;
    if (!caret.Element)
        return;
    const QPoint scroll = viewportOffset(*this);
    const int x = LayoutAdd(caret.XY.x(), -scroll.x());
    const int y = LayoutAdd(caret.XY.y(), -scroll.y());
    const int bottom = LayoutAdd(y, caret.LH);
    // The drag caret is drawn only when its whole line lies within the client area vertically.
    if (y < 0 || bottom > LayoutPixels(GetClientSize().height()))
        return;
    const TAlphaColor color = caret.Color != 0 ? caret.Color : claBlack;
    // One pixel is trimmed at the top and the bottom, and the height never goes below 0.
    ACanvas.fillRect(QRect(x - 1, y + 1, 2, std::max(0, caret.LH - 2)), qColor(color));
}

void TQxRichEditorBase::DrawBackground(QPainter &ACanvas)
{
    const QSizeF client = GetClientSize();
    ACanvas.fillRect(QRectF(QPointF(0, 0), client), FFill);
    const double left = LeftMargin();
    // The right edge mirrors the left margin; the bottom reaches the client's bottom edge.
    const QRectF page(QPointF(left, TopMargin()),
                      QPointF(client.width() - 1 - left, client.height() - 1));
    if (page.isEmpty())
        return;
    ACanvas.save();
    ACanvas.setBrush(FFill);
    // The stroke width is clamped to 0..limits::MaxPenWidth.
    ACanvas.setPen(QPen(FStroke, std::clamp(FStrokeThickness, 0.0, double(limits::MaxPenWidth))));
    ACanvas.drawRect(page);
    ACanvas.restore();
}

void TQxRichEditorBase::DrawGraphicSelection(QPainter &ACanvas, const QRectF &ARect)
{
    // The half-pixel inset puts the 1-pixel pen on pixel centres.
    const QRectF frame = ARect.adjusted(0.5, 0.5, -0.5, -0.5);
    QColor border = qColor(FGraphicSelection.BorderColor);
    // The border is drawn at half its own alpha.
    border.setAlphaF(border.alphaF() / 2);
    ACanvas.save();
    ACanvas.setPen(QPen(border, 1));
    ACanvas.setBrush(qColor(FGraphicSelection.Color));
    for (const QPointF &corner :
         {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()}) {
        // A 6×6 handle centred on each corner.
        const QRectF handle(corner - QPointF(3, 3), QSizeF(6, 6));
        if (FGraphicSelection.Style == gsCircle)
            ACanvas.drawEllipse(handle);
        else
            ACanvas.drawRect(handle);
    }
    ACanvas.restore();
}

void TQxRichEditorBase::DrawMargins(QPainter &ACanvas)
{
    const QSizeF client = GetClientSize();
    const QColor color = qColor(FPageMargin->Color());
    // Negative margins count as 0. The horizontal margin is painted on both sides, the vertical
    // one along the top only.
    const int horizontal = std::max(0, FPageMargin->Horizontal());
    const int vertical = std::max(0, FPageMargin->Vertical());
    if (vertical > 0)
        ACanvas.fillRect(QRectF(0, 0, client.width(), vertical), color);
    if (horizontal > 0) {
        ACanvas.fillRect(QRectF(0, 0, horizontal, client.height()), color);
        ACanvas.fillRect(QRectF(client.width() - horizontal, 0, horizontal, client.height()), color);
    }
}

void TQxRichEditorBase::DrawSelectionBar(QPainter &ACanvas, int AX, TREElement *AElement, int AY,
                                         int AHeight)
{
    // The bar is 2 pixels wide and the line's full height.
    ACanvas.fillRect(QRect(AX, AY, 2, AHeight), qColor(FSelectionColor));
    const QPoint point(AX, AY + AHeight);
    // To is tested first, so an element at both ends stores the end point.
    if (FPaintSelection->ToElement() == AElement)
        StoreSelectionPoint(false, point);
    else if (FPaintSelection->FromElement() == AElement)
        StoreSelectionPoint(true, point);
}

void TQxRichEditorBase::StoreSelectionPoint(bool AFirst, const QPoint &APoint)
{
    // FromXY and ToXY belong to the selection's own ends: the first end in
    // the document is its From only when the selection runs forward. Both
    // are the bottom of the row at that end, where a touch point hangs, in
    // the control's coordinates.
    const bool forward = IsSelectionForward();
    (AFirst == forward ? FSelection->FromXY : FSelection->ToXY) = APoint;
}

} // namespace qx::richtext
