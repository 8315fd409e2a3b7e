// Mouse, wheel, gestures and the touch aids: selecting by dragging, picking
// and resizing pictures by their corners, opening links, the hover cursor.
#include "richtext/control/RichEditor.h"

#include "richtext/model/GraphicElement.h"
#include "richtext/control/RichEditorTouch.h"

#include "platform/text/Rounding.h"

#include <QGestureEvent>
#include <QGuiApplication>
#include <QInputMethod>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTapAndHoldGesture>
#include <QTimer>
#include <QWheelEvent>
#include <cmath>

namespace qx::richtext {

namespace {

// How near a corner of a picture the pointer must be to resize it.
constexpr int CornerReach = 3;
// Dragging within this distance of the top or bottom scrolls by it.
constexpr int AutoScrollBand = 20;

// Turns a viewport point into content coordinates by adding the scroll offset in layout pixels; a
// zero point thus yields the offset itself.
QPoint contentPoint(const TQxRichEditorBase &AEditor, const QPoint &APoint)
{
    const QPointF view = AEditor.GetViewportPosition();
    return QPoint(LayoutAdd(APoint.x(), LayoutPixels(view.x())),
                  LayoutAdd(APoint.y(), LayoutPixels(view.y())));
}

// These are exactly the two diagonal shapes UpdateHoverCursor sets at a picture's corner;
// MouseDown reads the cursor to decide that a press starts a resize.
bool isResizeCursor(Qt::CursorShape AShape)
{
    return AShape == Qt::SizeFDiagCursor || AShape == Qt::SizeBDiagCursor;
}

} // namespace

// ---- Qt events ----------------------------------------------------------------------------

void TQxRichEditor::mousePressEvent(QMouseEvent *AEvent)
{
    QAbstractScrollArea::mousePressEvent(AEvent);
    if (AEvent->button() != Qt::LeftButton)
        return;
    // A press counts as touch when Qt synthesized it or when it comes from a touch screen; MouseUp
    // then updates the input method.
    FMouseFollowsTouch = AEvent->source() != Qt::MouseEventNotSynthesized
                         || AEvent->pointingDevice()->type() == QInputDevice::DeviceType::TouchScreen;
    MouseDown(AEvent->position(), AEvent->modifiers());
    AEvent->accept();
}

void TQxRichEditor::mouseDoubleClickEvent(QMouseEvent *AEvent)
{
    // Other buttons, or double-clicks with selection disabled, get the base handling only.
    if (AEvent->button() != Qt::LeftButton || !FAllowSelect) {
        QAbstractScrollArea::mouseDoubleClickEvent(AEvent);
        return;
    }
    // The first click of the pair has placed the caret.
    SelectWordAtCaret();
    // FMouseDown is cleared so that moving after the double-click does not drag the word
    // selection.
    FMouseDown = false;
    Repaint();
    DoSelectionChanged();
    AEvent->accept();
}

void TQxRichEditor::mouseMoveEvent(QMouseEvent *AEvent)
{
    QAbstractScrollArea::mouseMoveEvent(AEvent);
    MouseMove(AEvent->position(), AEvent->modifiers());
    // The selection points are placed again after every move, pressed or not.
    UpdateSelectionPoints();
}

void TQxRichEditor::mouseReleaseEvent(QMouseEvent *AEvent)
{
    QAbstractScrollArea::mouseReleaseEvent(AEvent);
    if (AEvent->button() == Qt::LeftButton)
        MouseUp();
}

void TQxRichEditor::wheelEvent(QWheelEvent *AEvent)
{
    SetDoCaret(false);
    FBlinkTimer->stop();
    if (!FSingleLine) {
        // Each wheel event scrolls exactly one caret line height, whatever the size of the delta,
        // or 20 pixels when LH is not positive. A single-line editor does not scroll, but the
        // blink still restarts.
        const int step = Caret()->LH > 0 ? Caret()->LH : 20;
        const int delta = AEvent->angleDelta().y();
        QScrollBar *bar = verticalScrollBar();
        if (delta < 0)
            bar->setValue(bar->value() + step);
        else if (delta > 0)
            bar->setValue(bar->value() - step);
        RefreshContent();
    }
    RestartBlink();
    AEvent->accept();
}

bool TQxRichEditor::viewportEvent(QEvent *AEvent)
{
    // Gestures are consumed when HandleGesture takes them. Tooltip events are swallowed unless
    // FShowHint is set.
    if (AEvent->type() == QEvent::Gesture && HandleGesture(AEvent))
        return true;
    // The hint shows only with ShowHint.
    if (AEvent->type() == QEvent::ToolTip && !FShowHint)
        return true;
    return QAbstractScrollArea::viewportEvent(AEvent);
}

// ---- mouse down, move, up ------------------------------------------------------------------------

void TQxRichEditor::MouseDown(const QPointF &APoint, Qt::KeyboardModifiers AModifiers)
{
    // The layout is painted first so hit-testing uses current positions.
    EnsurePainted();
    // The caret's old place is remembered before XYToCaret moves it, for a Shift-click.
    TREElement *const oldElement = Caret()->Element;
    const int oldIndex = Caret()->CharIndex();
    // Whether this press resizes depends on the cursor the last hover left.
    FImageResize = isResizeCursor(viewport()->cursor().shape());
    FResized = false;
    FMouseDown = true;
    if (FCanFocus)
        setFocus(Qt::MouseFocusReason);
    FMousePos = APoint.toPoint();
    bool selected = false;
    // The caret moves to the press point before the link check, so the link opened is the one
    // under the pointer.
    XYToCaret(APoint.x(), APoint.y(), false, selected);
    OpenLinkAtCaret(AModifiers);

    // Without selection, FMouseDown is cleared so moves do not drag; the caret is still placed and
    // links still open.
    if (!FAllowSelect) {
        FMouseDown = false;
        return;
    }
    SetDoCaret(true);
    FBlinkTimer->stop();
    const QPoint content = contentPoint(*this, FMousePos);
    TREElement *el = nullptr;
    XYToElement(content.x(), content.y(), el);
    // A picture becomes the selected object, and the selection runs from char 0 to char 1 of that
    // element, covering it as one unit.
    if (ElementIs<TCustomGraphicElement>(el)) {
        // A click on a picture selects it as an object.
        SetSelected(el);
        Selection()->SetFromElement(el);
        Selection()->SetFromChar(0);
        Selection()->SetToElement(el);
        Selection()->SetToChar(1);
        RefreshContent();
    } else {
        SetSelected(nullptr);
    }
    // Shift extends from the old caret to the new one only while the old element is still in the
    // document (ElementIndex >= 0).
    if (AModifiers.testFlag(Qt::ShiftModifier) && oldElement && ElementIndex(oldElement) >= 0) {
        Selection()->SetFromElement(oldElement);
        Selection()->SetFromChar(oldIndex);
        Selection()->SetToElement(Caret()->Element);
        Selection()->SetToChar(Caret()->CharIndex());
        // The points in the control's coordinates, at the bottom of the row.
        const QPoint scroll = contentPoint(*this, QPoint());
        const QRect oldRow = ElementFirstRow(oldElement);
        // Both points sit at the bottom of a row: the old element's first row and the caret's
        // line, minus the scroll offset.
        Selection()->FromXY = oldRow.topLeft() + QPoint(0, oldRow.height()) - scroll;
        Selection()->ToXY = Caret()->XY + QPoint(0, Caret()->LH) - scroll;
    }
    UpdateSelectionPoints();
}

void TQxRichEditor::OpenLinkAtCaret(Qt::KeyboardModifiers AModifiers)
{
    const TREElement *el = Caret()->Element;
    if (!el || el->URL.isEmpty() || URLOpen() == uoNone)
        return;
    // A link opens on any click when the editor is read-only or selection is off, since a click
    // has no other use then; otherwise it follows URLOpen, with uoCtrl or uoAlt needing that
    // modifier.
    const bool open = FReadOnly || !FAllowSelect || URLOpen() == uoClick
                      || (URLOpen() == uoCtrl && AModifiers.testFlag(Qt::ControlModifier))
                      || (URLOpen() == uoAlt && AModifiers.testFlag(Qt::AltModifier));
    if (open) {
        // The handler may change the document: take the texts first.
        const QString url = el->URL;
        const QString text = el->Text;
        DoClickHyperlink(url, text);
    }
}

void TQxRichEditor::MouseMove(const QPointF &APoint, Qt::KeyboardModifiers AModifiers)
{
    EnsurePainted();
    const int horizontal = PageMargin()->Horizontal();
    const int vertical = PageMargin()->Vertical();
    const QSize client = viewport()->size();
    QPoint point = APoint.toPoint();
    // Outside is judged before clamping, for the hover cursor. The left and top land 3 pixels
    // inside the margin, for example margin 10 and x 2 give 13. The right lands on the margin's
    // edge, and the bottom uses no margin.
    const bool outside = point.x() < horizontal || point.y() < vertical
                         || point.x() > client.width() - horizontal || point.y() > client.height();
    // Kept inside the page.
    if (point.x() < horizontal)
        point.setX(horizontal + 3);
    if (point.y() < vertical)
        point.setY(vertical + 3);
    if (point.x() > client.width() - horizontal)
        point.setX(client.width() - horizontal);
    if (point.y() > client.height())
        point.setY(client.height());
    const QPoint content = contentPoint(*this, point);
    TREElement *el = nullptr;
    XYToElement(content.x(), content.y(), el);

    // With no button down, a move only updates the hover cursor.
    if (!FMouseDown) {
        UpdateHoverCursor(el, content, outside);
        return;
    }
    // A pressed drag over empty space with nothing selected changes nothing.
    if (!el && !Selected())
        return;
    // A resize needs both a press that began on a corner and a selected graphic; otherwise a move
    // over an element drags the selection end.
    if (FImageResize && ElementIs<TCustomGraphicElement>(Selected()))
        ResizeSelected(point, AModifiers);
    else if (el)
        DragSelectionTo(point);
    // The caret follows the selection's end, so it shows where the drag is.
    Caret()->Element = Selection()->ToElement();
    Caret()->SetCharIndex(Selection()->ToChar());
    RefreshContent();
    // Within 20 pixels of the top or bottom, each move event scrolls by 20; there is no timer, so
    // scrolling happens only while the pointer moves.
    QScrollBar *bar = verticalScrollBar();
    if (point.y() < AutoScrollBand)
        bar->setValue(bar->value() - AutoScrollBand);
    else if (point.y() > client.height() - AutoScrollBand)
        bar->setValue(bar->value() + AutoScrollBand);
}

void TQxRichEditor::DragSelectionTo(const QPoint &APoint)
{
    // The selection's end goes where a click would put the caret; its start
    // stays.
    TREElement *const from = Selection()->FromElement();
    const int fromChar = Selection()->FromChar();
    bool selected = false;
    // XYToCaret is free to move the selection's start; the start saved above is put back
    // afterwards, so only the end follows the pointer.
    XYToCaret(APoint.x(), APoint.y(), false, selected);
    Selection()->SetFromElement(from);
    Selection()->SetFromChar(fromChar);
}

void TQxRichEditor::ResizeSelected(const QPoint &APoint, Qt::KeyboardModifiers AModifiers)
{
    auto *picture = ElementAs<TPictureElement>(Selected());
    auto *graphic = ElementAs<TGraphicElement>(Selected());
    if (!picture && !graphic) {
        FMousePos = APoint;
        return;
    }
    // The first step of a resizing drag asks DoModified. If it is refused, nothing changes and
    // FMousePos keeps its old value.
    if (!FResized && !DoModified())
        return;
    // The change is measured from the last pointer position. Its signs are flipped for the grabbed
    // corner so that dragging outward grows the element; for example, top-left dragged 5 left
    // gives dx = -(-5) = 5.
    double dx = APoint.x() - FMousePos.x();
    double dy = APoint.y() - FMousePos.y();
    switch (FResizeCorner) {
    case irTopLeft: dx = -dx; dy = -dy; break;
    case irTopRight: dy = -dy; break;
    case irBottomLeft: dx = -dx; break;
    case irBottomRight: break;
    }
    const int width = picture ? picture->PictureWidth() : graphic->Width;
    const int height = picture ? picture->PictureHeight() : graphic->Height;
    // With Ctrl, a picture keeps its proportions. For example, 200×100 with dx 10 and dy 2 takes
    // dy = 10 * 100 / 200 = 5.
    if (AModifiers.testFlag(Qt::ControlModifier) && picture && width > 0 && height > 0) {
        // The larger change decides; the other side follows the picture's
        // own proportions.
        if (std::abs(dx) >= std::abs(dy))
            dy = dx * height / width;
        else
            dx = dy * width / height;
    }
    const int newWidth = text::roundToInt(width + dx);
    const int newHeight = text::roundToInt(height + dy);
    // A side whose new size rounds to 0 or less keeps its old size.
    if (newWidth > 0) {
        if (picture)
            picture->SetPictureWidth(newWidth);
        else
            graphic->Width = newWidth;
    }
    if (newHeight > 0) {
        if (picture)
            picture->SetPictureHeight(newHeight);
        else
            graphic->Height = newHeight;
    }
    ElementChanged(picture ? static_cast<TREElement *>(picture) : graphic);
    // FResized makes MouseUp call DoChange once per drag; FMousePos moves so the next step's
    // change is relative.
    FResized = true;
    SetModified(true);
    FMousePos = APoint;
    UpdateScrollRange();
}

void TQxRichEditor::UpdateHoverCursor(TREElement *AElement, const QPoint &AContent, bool AOutside)
{
    QWidget *view = viewport();
    const Qt::CursorShape current = view->cursor().shape();
    // Any shape this method does not set itself is remembered, so leaving a picture or link brings
    // back, for example, the I-beam.
    if (!isResizeCursor(current) && current != Qt::PointingHandCursor && current != Qt::ArrowCursor)
        FRestoreCursor = current;
    Qt::CursorShape shape = FRestoreCursor;
    // Outside the page the cursor is an arrow. Over a graphic it is a pointing hand, or a diagonal
    // resize cursor within CornerReach of a corner.
    if (AOutside) {
        shape = Qt::ArrowCursor;
    } else if (auto *graphic = ElementAs<TCustomGraphicElement>(AElement)) {
        shape = Qt::PointingHandCursor;
        const QRectF rect = GraphicRect(*graphic, graphic->XY);
        const std::pair<QPointF, TImageResizeCorner> corners[] = {
            {rect.topLeft(), irTopLeft},
            {rect.topRight(), irTopRight},
            {rect.bottomLeft(), irBottomLeft},
            {rect.bottomRight(), irBottomRight},
        };
        // The corners are tried in order and the first one in reach wins, which matters for
        // pictures smaller than twice CornerReach.
        for (const auto &[corner, which] : corners)
            if (std::abs(AContent.x() - corner.x()) <= CornerReach
                && std::abs(AContent.y() - corner.y()) <= CornerReach) {
                FResizeCorner = which;
                shape = which == irTopLeft || which == irBottomRight ? Qt::SizeFDiagCursor
                                                                     : Qt::SizeBDiagCursor;
                break;
            }
    } else if (AElement && !AElement->URL.isEmpty()) {
        // A link shows the hand only inside its drawn box from XY to XYE.
        const QRect drawn(AElement->XY, AElement->XYE);
        if (drawn.contains(AContent))
            shape = Qt::PointingHandCursor;
    }
    // Without selection the I-beam gives way to an arrow.
    if (!FAllowSelect && shape == Qt::IBeamCursor)
        shape = Qt::ArrowCursor;
    if (shape != current)
        view->setCursor(shape);
}

void TQxRichEditor::MouseUp()
{
    // FResized is read before being reset, so DoChange fires only after a drag that really resized
    // something.
    const bool resized = FResized;
    FImageResize = false;
    FResized = false;
    FMouseDown = false;
    RestartBlink();
    HideLoupe();
    Repaint();
    if (resized)
        DoChange();
    // After a touch-driven press or any selection, the input method is told to query positions
    // again.
    if (FMouseFollowsTouch || HasSelection())
        // The input method learns where the selection ends up.
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    FMouseFollowsTouch = false;
    if (HasSelection())
        DoSelectionChanged();
}

// ---- gestures and touch aids -----------------------------------------------------------------

bool TQxRichEditor::HandleGesture(QEvent *AEvent)
{
    auto *event = static_cast<QGestureEvent *>(AEvent);
    // Pan gestures are accepted and consumed with nothing else done.
    if (QGesture *pan = event->gesture(Qt::PanGesture)) {
        event->accept(pan);
        return true;
    }
    auto *hold = static_cast<QTapAndHoldGesture *>(event->gesture(Qt::TapAndHoldGesture));
    if (!hold)
        return false;
    // While a hold starts or moves, the editor takes focus and shows the loupe at the hold point
    // mapped into the viewport. Ending or cancelled holds are only accepted; the loupe is hidden
    // on mouse up, focus out or handle release.
    if (hold->state() == Qt::GestureStarted || hold->state() == Qt::GestureUpdated) {
        if (FCanFocus)
            setFocus(Qt::OtherFocusReason);
        FMouseFollowsTouch = true;
        ShowLoupe(viewport()->mapFromGlobal(hold->position().toPoint()));
    }
    event->accept(hold);
    return true;
}

// The loupe magnifies the painted buffer, so a pending paint runs first.
void TQxRichEditor::ShowLoupe(const QPoint &APoint)
{
    EnsurePainted();
    FLoupe->ShowAt(Buffer(), APoint, LoupeZoom);
}

void TQxRichEditor::HideLoupe()
{
    FLoupe->hide();
}

void TQxRichEditor::UpdateSelectionPoints()
{
    // Nothing happens while destroying or before the handles exist.
    if (Destroying() || !FLeftSelectionPoint)
        return;
    if (!HasSelection()) {
        FLeftSelectionPoint->hide();
        FRightSelectionPoint->hide();
        return;
    }
    // The left handle always goes to the start in document order, so a selection dragged backward
    // has From and To swapped here.
    const bool forward = IsSelectionForward();
    const QPoint start = forward ? Selection()->FromXY : Selection()->ToXY;
    const QPoint end = forward ? Selection()->ToXY : Selection()->FromXY;
    FLeftSelectionPoint->PlaceAt(start);
    FRightSelectionPoint->PlaceAt(end);
    FLeftSelectionPoint->show();
    FRightSelectionPoint->show();
}

void TQxRichEditor::MoveSelectionPoint(bool ALeft, const QPoint &APoint)
{
    EnsurePainted();
    int x = APoint.x();
    int y = APoint.y();
    // The handle is placed at x and y as they stand after UpdateSelectionPoint, while the loupe
    // shows the unadjusted finger point.
    UpdateSelectionPoint(ALeft, x, y);
    ShowLoupe(APoint);
    (ALeft ? FLeftSelectionPoint : FRightSelectionPoint)->PlaceAt(QPoint(x, y));
}

// Letting go of a handle hides the loupe, tells the input method to query again, and announces the
// new selection.
void TQxRichEditor::SelectionPointReleased()
{
    HideLoupe();
    QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
    DoSelectionChanged();
}

} // namespace qx::richtext
