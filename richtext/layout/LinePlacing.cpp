// Placing measured lines as a paint does, without drawing: element
// positions, selection flags and the caret's geometry.
#include "richtext/layout/LayoutEngine.h"

#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TextElement.h"

#include <algorithm>

namespace qx::richtext {

namespace {

void setCaretOnLine(const TCaret &ACaret, int AX, const TLineMetrics &ALine)
{
    ACaret.XY = QPoint(AX, ALine.Top);
    ACaret.LH = ALine.Height;
    ACaret.Descent = ALine.Descent;
}

// Places the caret in APiece when it stands there; a caret between two
// pieces of a run belongs to the later one unless it is flagged as being at
// the end of a wrapped line.
bool placeCaret(const TLayoutEngine &ALayout, const TQxRichEditorBase &AHost, const TCaret &ACaret,
                const TLinePiece &APiece, int AX, const TLineMetrics &ALine, double ADPIratio)
{
    const TREElement *el = ACaret.Element;
    const int index = ACaret.CharIndex();
    if (const auto *run = ElementAs<TTextElement>(el)) {
        const QString text = run->DisplayText();
        const int length = int(text.size());
        // Caret indexes count Text; a merge field shows an opening mark first.
        const int shown = std::clamp(index + (run->MergeRef.isEmpty() ? 0 : 1), 0, length);
        const int end = APiece.From + APiece.Length;
        const bool lastPiece = end >= length;
        if (shown < APiece.From || (shown > end && !lastPiece)
            || (shown == end && !lastPiece && !ACaret.EOL))
            return false;
        const int before = std::min(shown, end) - APiece.From;
        int prefix = 0;
        if (before > 0 && ALayout.TextPieces(text, APiece.From, before).empty()) {
            const QSizeF box(AHost.GetUsableWidth(), AHost.GetClientSize().height());
            prefix = LayoutPixels(AHost.MeasureText(text.mid(APiece.From, before), run->Font, box).right());
        } else if (before > 0) {
            prefix = ALayout.TextWidth(text, APiece.From, before, run->Font);
        }
        setCaretOnLine(ACaret, LayoutAdd(AX, prefix), ALine);
        return true;
    }
    if (ElementIs<TLineBreakElement>(el) && index >= 1) {
        // After a break the caret starts the next line; the next placed line
        // gives it its top and height.
        const int x = LayoutAdd(ALayout.LeftMargin(), LayoutPixels(double(el->Indent) * ADPIratio));
        setCaretOnLine(ACaret, x, ALine);
        ACaret.XY.setY(LayoutAdd(ALine.Top, ALine.Height));
        ACaret.NextLine = true;
        return true;
    }
    setCaretOnLine(ACaret, index <= 0 ? AX : LayoutAdd(AX, APiece.Width), ALine);
    return true;
}

} // namespace

TPlaceState TLayoutEngine::BeginPlacing()
{
    TPlaceState state;
    const TSelection &ordered = FContent.OrderSelection();
    if (ordered.FromElement() && ordered.ToElement()) {
        state.SelectionFrom = FContent.IndexOf(ordered.FromElement());
        state.SelectionTo = FContent.IndexOf(ordered.ToElement());
    }
    // Off the control until a line places it.
    const TCaret &caret = FContent.Caret();
    caret.XY = QPoint(-10, -1000);
    caret.NextLine = false;
    return state;
}

void TLayoutEngine::PlaceLine(const TLineMetrics &ALine, TPlaceState &AState)
{
    const TCaret &caret = FContent.Caret();
    if (caret.NextLine) {
        caret.NextLine = false;
        if (ALine.Alignment != taLeftJustify && !ALine.Pieces.empty())
            caret.XY.setX(ALine.Pieces.front().X + ALine.Shift);
        setCaretOnLine(caret, caret.XY.x(), ALine);
    }

    const TSelection &ordered = FContent.PaintSelection();
    const bool hasRange = AState.SelectionFrom >= 0 && AState.SelectionTo >= 0;
    const int last = ALine.NextWord > 0 ? ALine.NextElement : ALine.NextElement - 1;
    for (int i = ALine.FirstElement; i <= last && i < FContent.Count(); ++i) {
        const TREElement *el = FContent.Item(i);
        el->Selected = hasRange && AState.SelectionFrom <= i && i <= AState.SelectionTo;
        el->SelFrom = el == ordered.FromElement() ? ordered.FromChar() : -1;
        el->SelTo = el == ordered.ToElement() ? ordered.ToChar() : -1;
    }

    for (const TLinePiece &piece : ALine.Pieces) {
        const TREElement *el = FContent.Item(piece.Element);
        if (!el)
            continue;
        const int x = LayoutAdd(piece.X, ALine.Shift);
        const auto *run = ElementAs<TTextElement>(el);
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
        }
        if (!AState.CaretPlaced && el == caret.Element)
            AState.CaretPlaced = placeCaret(*this, FHost, caret, piece, x, ALine, FSettings.FDPIratio);
    }
}

void TLayoutEngine::EndPlacing(TPlaceState &AState)
{
    const TCaret &caret = FContent.Caret();
    if (FContent.IsEmpty()) {
        caret.XY = QPoint(LeftMargin(), TopMargin());
        caret.LH = SampleHeight(FHost.GetFont());
        AState.CaretPlaced = true;
    }
    if (caret.NextLine) {
        // A break that ends the document: the caret stands on the empty line
        // after it, as high as a line of its font.
        caret.NextLine = false;
        caret.LH = FontLineHeight(caret.Element ? caret.Element->Font : FHost.GetFont());
    }
}

bool TLayoutEngine::LayoutContent(bool AStopAtCaret, const TLineVisitor &AAfterLine)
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

bool TLayoutEngine::PlaceCaret(bool AStopAtCaret, int *ALineHeight)
{
    // A walk from the top places the caret on the first line of its element
    // that takes it; a caret after a break gets its place from the next
    // line, unless the walk stops at the caret.
    const THold hold(*this);
    TPlaceState state = BeginPlacing();
    const int index = FContent.IndexOf(FContent.Caret().Element);
    for (const TLineRef ref : index >= 0 ? LinesHolding(index) : std::vector<TLineRef>()) {
        PlaceLine(LineAt(ref), state);
        if (!state.CaretPlaced)
            continue;
        if (ALineHeight)
            *ALineHeight = LineAt(ref).Height;
        const TLineRef next = NextLine(ref);
        if (FContent.Caret().NextLine && !AStopAtCaret && IsLine(next))
            PlaceLine(LineAt(next), state);
        break;
    }
    EndPlacing(state);
    return state.CaretPlaced;
}

} // namespace qx::richtext
