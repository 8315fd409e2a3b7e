// Placing measured lines as a paint does, without drawing: element
// positions, selection flags and the caret's geometry; and scrolling to the
// caret, which needs them.
#include "richtext/engine/RichEditorBase.h"

#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TextElement.h"

#include <algorithm>

namespace qx::richtext {

namespace {

void setCaretOnLine(TCaret &ACaret, int AX, const TLineMetrics &ALine)
{
    ACaret.XY = QPoint(AX, ALine.Top);
    ACaret.LH = ALine.Height;
    ACaret.Descent = ALine.Descent;
}

// Places the caret in APiece when it stands there; a caret between two
// pieces of a run belongs to the later one unless it is flagged as being at
// the end of a wrapped line.
bool placeCaret(TQxRichEditorBase &AEditor, const TLinePiece &APiece, int AX,
                const TLineMetrics &ALine)
{
    TCaret &caret = *AEditor.Caret();
    const TREElement *el = caret.Element;
    const int index = caret.CharIndex();
    if (const auto *run = ElementAs<TTextElement>(el)) {
        const QString text = run->DisplayText();
        const int length = int(text.size());
        // Caret indexes count Text; a merge field shows an opening mark first.
        const int shown = std::clamp(index + (run->MergeRef.isEmpty() ? 0 : 1), 0, length);
        const int end = APiece.From + APiece.Length;
        const bool lastPiece = end >= length;
        if (shown < APiece.From || (shown > end && !lastPiece)
            || (shown == end && !lastPiece && !caret.EOL))
            return false;
        const QString before = text.mid(APiece.From, std::min(shown, end) - APiece.From);
        const QSizeF box(AEditor.GetUsableWidth(), AEditor.GetClientSize().height());
        const int prefix = LayoutPixels(AEditor.MeasureText(before, run->Font, box).right());
        setCaretOnLine(caret, LayoutAdd(AX, before.isEmpty() ? 0 : prefix), ALine);
        return true;
    }
    if (ElementIs<TLineBreakElement>(el) && index >= 1) {
        // After a break the caret starts the next line; the next placed line
        // gives it its top and height.
        const int x = LayoutAdd(AEditor.LeftMargin(),
                                LayoutPixels(double(el->Indent) * AEditor.DPIratio()));
        setCaretOnLine(caret, x, ALine);
        caret.XY.setY(LayoutAdd(ALine.Top, ALine.Height));
        caret.NextLine = true;
        return true;
    }
    setCaretOnLine(caret, index <= 0 ? AX : LayoutAdd(AX, APiece.Width), ALine);
    return true;
}

} // namespace

TPlaceState TQxRichEditorBase::BeginPlacing()
{
    TPlaceState state;
    const TSelection *ordered = OrderSelection();
    if (ordered->FromElement() && ordered->ToElement()) {
        state.SelectionFrom = ElementIndex(ordered->FromElement());
        state.SelectionTo = ElementIndex(ordered->ToElement());
    }
    FIndent = 0;
    // Off the control until a line places it.
    FCaret->XY = QPoint(-10, -1000);
    FCaret->NextLine = false;
    return state;
}

void TQxRichEditorBase::PlaceLine(const TLineMetrics &ALine, TPlaceState &AState)
{
    if (FCaret->NextLine) {
        FCaret->NextLine = false;
        if (ALine.Alignment != taLeftJustify && !ALine.Pieces.empty())
            FCaret->XY.setX(ALine.Pieces.front().X + ALine.Shift);
        setCaretOnLine(*FCaret, FCaret->XY.x(), ALine);
    }

    const TSelection *ordered = FPaintSelection.get();
    const bool hasRange = AState.SelectionFrom >= 0 && AState.SelectionTo >= 0;
    const int last = ALine.NextWord > 0 ? ALine.NextElement : ALine.NextElement - 1;
    for (int i = ALine.FirstElement; i <= last && i < ElementCount(); ++i) {
        TREElement *el = GetElement(i);
        el->Selected = hasRange && AState.SelectionFrom <= i && i <= AState.SelectionTo;
        el->SelFrom = el == ordered->FromElement() ? ordered->FromChar() : -1;
        el->SelTo = el == ordered->ToElement() ? ordered->ToChar() : -1;
    }

    for (const TLinePiece &piece : ALine.Pieces) {
        TREElement *el = GetElement(piece.Element);
        if (!el)
            continue;
        const int x = LayoutAdd(piece.X, ALine.Shift);
        auto *run = ElementAs<TTextElement>(el);
        // XY and LH describe the element's first row, XYE the bottom right
        // corner of its last.
        if (piece.From == 0) {
            el->XY = QPoint(x, ALine.Top);
            el->LH = ALine.Height;
        }
        if (!run || piece.From + piece.Length >= run->DisplayText().size())
            el->XYE = QPoint(LayoutAdd(x, piece.Width), LayoutAdd(ALine.Top, ALine.Height));
        if (run) {
            run->TextWidth = piece.Width;
            run->TextHeight = run->TH;
        } else if (ElementIs<TBulletStart>(el)) {
            FIndent = el->Indent;
        } else if (ElementIs<TBulletEnd>(el)) {
            FIndent = 0;
        }
        if (!AState.CaretPlaced && el == FCaret->Element)
            AState.CaretPlaced = placeCaret(*this, piece, x, ALine);
    }
}

void TQxRichEditorBase::EndPlacing(TPlaceState &AState)
{
    if (IsEmpty()) {
        FCaret->XY = QPoint(LeftMargin(), TopMargin());
        FCaret->LH = SampleHeight(GetFont());
        AState.CaretPlaced = true;
    }
    if (FCaret->NextLine) {
        // A break that ends the document: the caret stands on the empty line
        // after it, as high as a line of its font.
        FCaret->NextLine = false;
        FCaret->LH = FontLineHeight(FCaret->Element ? FCaret->Element->Font : GetFont());
    }
}

bool TQxRichEditorBase::LayoutContent(bool AStopAtCaret, const TLineVisitor &AAfterLine)
{
    TPlaceState state = BeginPlacing();
    LayoutLines([&](const TLineMetrics &ALine) {
        PlaceLine(ALine, state);
        if (AAfterLine && !AAfterLine(ALine))
            return false;
        return !(AStopAtCaret && state.CaretPlaced);
    });
    EndPlacing(state);
    return state.CaretPlaced;
}

void TQxRichEditorBase::ScrollToCaret()
{
    SetViewportPosition(QPointF(0, 0));
    if (IsEmpty())
        return;
    int lastHeight = 0;
    const bool placed = LayoutContent(true, [&](const TLineMetrics &ALine) {
        lastHeight = ALine.Height;
        return true;
    });
    if (placed)
        SetViewportPosition(QPointF(0, std::max(0, FCaret->XY.y() - lastHeight)));
}

} // namespace qx::richtext
