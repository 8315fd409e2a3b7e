// The façade's view of the document, each operation forwarding to the part
// that does the work: layout and hit-testing, painting, navigation and the
// keyboard, words.
#include "richtext/engine/RichEditorBase.h"

#include "richtext/engine/EditorParts.h"

namespace qx::richtext {

// ---- layout and hit-testing ---------------------------------------------------------

int TQxRichEditorBase::LeftMargin() const
{
    return FParts->Layout.LeftMargin();
}

int TQxRichEditorBase::TopMargin() const
{
    return FParts->Layout.TopMargin();
}

int TQxRichEditorBase::GetUsableWidth() const
{
    return FParts->Layout.UsableWidth();
}

void TQxRichEditorBase::MeasureLine(int AElement, int AWord, int AY, int AWidth, TLineMetrics &ALine)
{
    FParts->Layout.MeasureLine(AElement, AWord, AY, AWidth, ALine);
}

void TQxRichEditorBase::LayoutLines(const TLineVisitor &AVisit)
{
    FParts->Layout.LayoutLines(AVisit);
}

bool TQxRichEditorBase::LayoutContent(bool AStopAtCaret, const TLineVisitor &AAfterLine)
{
    return FParts->Layout.LayoutContent(AStopAtCaret, AAfterLine);
}

QSize TQxRichEditorBase::CalcContentSize(bool StopAtHeight)
{
    return FParts->Layout.CalcContentSize(StopAtHeight);
}

int TQxRichEditorBase::ContentHeight()
{
    // Passes false so the layout runs through the whole content instead of stopping at a height.
    return CalcContentSize(false).height();
}

int TQxRichEditorBase::LineCount() const
{
    return FParts->Layout.LineCount();
}

void TQxRichEditorBase::ScrollToCaret()
{
    FParts->Layout.ScrollToCaret();
}

void TQxRichEditorBase::SetPageSize(TPageSize APageSize)
{
    FParts->Layout.SetPageSize(APageSize);
}

bool TQxRichEditorBase::XYToElement(int X, int Y, TREElement *&el) const
{
    // el is overwritten even when no element lies under the point, so the caller's earlier value
    // is lost.
    el = GetElement(FParts->Layout.ElementAt(X, Y));
    return el != nullptr;
}

int TQxRichEditorBase::XYToChar(int X, int Y, TREElement *el, int &CX, int &CY)
{
    const int index = ElementIndex(el);
    // -1 when el is not in the content; the layout is not asked in that case.
    return index < 0 ? -1 : FParts->Layout.CharAt(X, Y, index, CX, CY);
}

QString TQxRichEditorBase::XYToWord(int X, int Y)
{
    TREElement *el = nullptr;
    if (!XYToElement(X, Y, el))
        return QString();
    // Reuses the element found here, so the point is hit-tested once in the overload below.
    return XYToWord(X, Y, el);
}

QString TQxRichEditorBase::XYToWord(int X, int Y, TREElement *el)
{
    const int index = ElementIndex(el);
    // An element outside the content gives an empty string, as a miss does in the overload above.
    return index < 0 ? QString() : FParts->Layout.WordAt(X, Y, index);
}

void TQxRichEditorBase::XYToCaret(double X, double Y, bool TestSelection, bool &IsSelected)
{
    FParts->Navigator.XYToCaret(X, Y, TestSelection, IsSelected);
}

int TQxRichEditorBase::MeasureWidth(const QString &AText, const TFont &AFont) const
{
    return FParts->Layout.MeasureWidth(AText, AFont);
}

int TQxRichEditorBase::CharAtOffset(const QString &AText, const TFont &AFont, int AOffset) const
{
    return FParts->Layout.CharAtOffset(AText, AFont, AOffset);
}

// ---- painting ---------------------------------------------------------------------------

void TQxRichEditorBase::Paint()
{
    TPainter &painter = FParts->Painter;
    // A blink path only calls EndBuffer: it skips the history settle, BeginBuffer and
    // PaintContent.
    if (painter.BlinkOnly()) {
        // A blink changes only the caret, which the host draws over the
        // buffer; the content stays as painted.
        painter.SetCaretUpdate(false);
        EndBuffer();
        return;
    }
    painter.SetCaretUpdate(false);
    // A document shown is one the user may edit next: a large change (a
    // load, a read, a paste) is frozen for Undo now, with the change, not by
    // the first key after it. A document never shown (read aside, converted)
    // copies nothing.
    FParts->History.Settle();
    // BeginBuffer and EndBuffer enclose PaintContent, so the content is drawn into the buffer that
    // Buffer() returns.
    BeginBuffer();
    painter.PaintContent();
    EndBuffer();
}

void TQxRichEditorBase::RefreshAll()
{
    FParts->Painter.RefreshAll();
}

void TQxRichEditorBase::RepaintIfModified()
{
    // The painter receives the history's ModifyIndex and decides from it whether to repaint.
    FParts->Painter.RepaintIfModified(ModifyIndex());
}

const QImage &TQxRichEditorBase::Buffer() const
{
    // Reference to the painter's image; it stays valid as long as the parts do, and its content
    // changes on the next Paint.
    return FParts->Painter.Buffer();
}

void TQxRichEditorBase::SetPaintOnlyChanges(bool AValue)
{
    FParts->Painter.SetPaintOnlyChanges(AValue);
}

bool TQxRichEditorBase::CaretUpdate() const
{
    return FParts->Painter.CaretUpdate();
}

void TQxRichEditorBase::SetCaretUpdate(bool AValue)
{
    FParts->Painter.SetCaretUpdate(AValue);
}

bool TQxRichEditorBase::DoCaret() const
{
    return FParts->Painter.DoCaret();
}

void TQxRichEditorBase::SetDoCaret(bool AValue)
{
    FParts->Painter.SetDoCaret(AValue);
}

const QBrush &TQxRichEditorBase::Fill() const
{
    return FParts->Painter.Fill();
}

void TQxRichEditorBase::SetFill(const QBrush &AValue)
{
    FParts->Painter.SetFill(AValue);
    // Refreshes on every call, even when the brush is the same, unlike SetLineSpacing, which skips
    // an equal value.
    RefreshContent();
}

const QBrush &TQxRichEditorBase::Stroke() const
{
    return FParts->Painter.Stroke();
}

void TQxRichEditorBase::SetStroke(const QBrush &AValue)
{
    FParts->Painter.SetStroke(AValue);
    RefreshContent();
}

double TQxRichEditorBase::StrokeThickness() const
{
    return FParts->Painter.StrokeThickness();
}

void TQxRichEditorBase::SetStrokeThickness(double AValue)
{
    FParts->Painter.SetStrokeThickness(AValue);
    // Also refreshes unconditionally, as SetFill and SetStroke do.
    RefreshContent();
}

TQxRichEditorBase::TGraphicSelection &TQxRichEditorBase::GraphicSelection()
{
    // Mutable reference into the painter, so callers change the graphic selection in place.
    return FParts->Painter.GraphicSelection();
}

int TQxRichEditorBase::CompositionLength() const
{
    // Kept by the navigator, not the painter, although drawing of the caret goes through the
    // painter.
    return FParts->Navigator.CompositionLength();
}

void TQxRichEditorBase::SetCompositionLength(int AValue)
{
    FParts->Navigator.SetCompositionLength(AValue);
}

QRectF TQxRichEditorBase::GraphicRect(const TCustomGraphicElement &AGraphic, const QPoint &AAt) const
{
    return FParts->Painter.GraphicRect(AGraphic, AAt);
}

void TQxRichEditorBase::DrawElement(QPainter &ACanvas, TREElement *AElement, const QString &AFragment,
                                    int AOffset, const TLineMetrics &ALine, int AX, int AY)
{
    // A null element draws nothing; the painter takes a reference, so a null must not reach it.
    if (AElement)
        FParts->Painter.DrawElement(ACanvas, *AElement, AFragment, AOffset, ALine, AX, AY);
}

void TQxRichEditorBase::DrawCaret(QPainter &ACanvas)
{
    FParts->Painter.DrawCaret(ACanvas);
}

void TQxRichEditorBase::DrawDragCaret(QPainter &ACanvas)
{
    FParts->Painter.DrawDragCaret(ACanvas);
}

QPen TQxRichEditorBase::StrokePen() const
{
    return FParts->Painter.StrokePen();
}

void TQxRichEditorBase::DrawBackground(QPainter &ACanvas)
{
    FParts->Painter.DrawBackground(ACanvas);
}

void TQxRichEditorBase::DrawGraphicSelection(QPainter &ACanvas, const QRectF &ARect)
{
    FParts->Painter.DrawGraphicSelection(ACanvas, ARect);
}

void TQxRichEditorBase::DrawMargins(QPainter &ACanvas)
{
    FParts->Painter.DrawMargins(ACanvas);
}

void TQxRichEditorBase::DrawSelectionBar(QPainter &ACanvas, int AX, TREElement *AElement, int AY,
                                         int AHeight)
{
    // Same null guard as DrawElement: a null element draws no selection bar.
    if (AElement)
        FParts->Painter.DrawSelectionBar(ACanvas, AX, *AElement, AY, AHeight);
}

// ---- navigation and the keyboard -----------------------------------------------------------

bool TQxRichEditorBase::KeyDown(int Key, QChar KeyChar, TShiftState Shift)
{
    // Returns the navigator's result unchanged.
    return FParts->Navigator.KeyDown(Key, KeyChar, Shift);
}

void TQxRichEditorBase::NavigateKey(int Key, int Modifier)
{
    FParts->Navigator.NavigateKey(Key, Modifier);
}

void TQxRichEditorBase::ClearCaret()
{
    FParts->Navigator.ClearCaret();
}

void TQxRichEditorBase::SetCaret(TCaretPosition APosition)
{
    FParts->Navigator.SetCaret(APosition);
}

void TQxRichEditorBase::SetCaret(int CharPos)
{
    FParts->Navigator.SetCaret(CharPos);
}

void TQxRichEditorBase::GotoLineBegin()
{
    FParts->Navigator.GotoLineBegin();
}

void TQxRichEditorBase::GotoLineEnd()
{
    FParts->Navigator.GotoLineEnd();
}

void TQxRichEditorBase::GotoTextBegin()
{
    FParts->Navigator.GotoTextBegin();
}

void TQxRichEditorBase::GotoTextEnd()
{
    FParts->Navigator.GotoTextEnd();
}

void TQxRichEditorBase::ScrollToBegin()
{
    // Moves the caret, not only the view. The caret is placed first because ScrollToCaret scrolls
    // to wherever the caret then is.
    SetCaret(cpBeginDoc);
    ScrollToCaret();
}

void TQxRichEditorBase::ScrollToEnd()
{
    // Same order as ScrollToBegin: the caret goes to the document end, then the view follows it.
    SetCaret(cpEndDoc);
    ScrollToCaret();
}

void TQxRichEditorBase::SelectAll()
{
    FParts->Navigator.SelectAll();
}

void TQxRichEditorBase::SelectElement(TREElement *AElement)
{
    FParts->Navigator.SelectElement(AElement);
}

void TQxRichEditorBase::SelectText(int FromChar, int ALength)
{
    // Takes a start offset and a length, as the navigator defines them, rather than two element
    // positions.
    FParts->Navigator.SelectText(FromChar, ALength);
}

void TQxRichEditorBase::UpdateSelectionPoint(bool LeftSel, int &X, int &Y)
{
    FParts->Navigator.UpdateSelectionPoint(LeftSel, X, Y);
}

void TQxRichEditorBase::DropCompositionChar()
{
    FParts->Navigator.DropCompositionChar();
}

// ---- words ----------------------------------------------------------------------------------

QString TQxRichEditorBase::CollectWord(TREElement *AElement, int APosition, bool ASelect, bool ASpaceOnly,
                                       int *AStart)
{
    // Every word operation is handled by the Words part; the façade adds no checks of its own.
    return FParts->Words.CollectWord(AElement, APosition, ASelect, ASpaceOnly, AStart);
}

QString TQxRichEditorBase::SelectWordAtCaret()
{
    return FParts->Words.SelectWordAtCaret();
}

QString TQxRichEditorBase::WordAtCaret()
{
    return FParts->Words.WordAtCaret();
}

void TQxRichEditorBase::GetWordAndIndexAtCaret(QString &AValue, int &AIndex, bool SpaceOnly)
{
    FParts->Words.GetWordAndIndexAtCaret(AValue, AIndex, SpaceOnly);
}

void TQxRichEditorBase::UpdateWordAndIndexAtCaret(const QString &AValue, int AIndex, bool SpaceOnly)
{
    // Pairs with GetWordAndIndexAtCaret: the value and index it returned are what this call
    // expects back, with the same SpaceOnly choice.
    FParts->Words.UpdateWordAndIndexAtCaret(AValue, AIndex, SpaceOnly);
}

QString TQxRichEditorBase::WordAtXY(int X, int Y)
{
    return FParts->Words.WordAtXY(X, Y);
}

QString TQxRichEditorBase::SelectWordAtXY(int X, int Y)
{
    // Unlike WordAtXY, this variant also selects the word it finds.
    return FParts->Words.SelectWordAtXY(X, Y);
}

} // namespace qx::richtext
