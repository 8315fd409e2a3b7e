// Hit tests: from a point to an element, a character, a word or a caret
// position.
#include "richtext/layout/LayoutEngine.h"

#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include <algorithm>

namespace qx::richtext {

std::vector<TLayoutEngine::TRunRow> TLayoutEngine::RowsOf(int AIndex) const
{
    // The rows of the element as the paint lays them out.
    std::vector<TRunRow> rows;
    for (const TLineRef ref : LinesHolding(AIndex)) {
        const TLineMetrics &line = LineAt(ref);
        TRunRow row{line.Top, line.Height, {}};
        for (TLinePiece piece : line.Pieces)
            if (piece.Element == AIndex) {
                piece.X = LayoutAdd(piece.X, line.Shift);
                row.Words.push_back(piece);
            }
        rows.push_back(std::move(row));
    }
    return rows;
}

namespace {

bool inRowBand(int ATop, int AHeight, int AY)
{
    return ATop <= AY && AY < LayoutAdd(ATop, AHeight);
}

// The first element whose first piece lies on ALine or a later line.
int firstStartingOn(const TLineMetrics &ALine)
{
    return ALine.FirstElement + (ALine.FirstWord > 0 ? 1 : 0);
}

} // namespace

TLayoutEngine::TElementBox TLayoutEngine::BoxOf(int AIndex) const
{
    const THold hold(*this);
    // As a placing walk leaves them: the first row from the piece that
    // starts the element, the bottom right from the one that ends it.
    TElementBox box;
    const TREElement *el = FContent.Item(AIndex);
    const auto *run = ElementAs<TTextElement>(el);
    const int length = run ? int(run->DisplayText().size()) : 0;
    for (const TLineRef ref : LinesHolding(AIndex)) {
        const TLineMetrics &line = LineAt(ref);
        for (const TLinePiece &piece : line.Pieces) {
            if (piece.Element != AIndex)
                continue;
            const int x = LayoutAdd(piece.X, line.Shift);
            if (piece.From == 0) {
                box.XY = QPoint(x, line.Top);
                box.LH = line.Height;
            }
            if (!run || piece.From + piece.Length >= length)
                box.XYE = QPoint(LayoutAdd(x, piece.Width), LayoutAdd(line.Top, line.Height));
        }
    }
    return box;
}

int TLayoutEngine::ElementAt(int X, int Y) const
{
    const THold hold(*this);
    // The element before the first one that starts to the right of the
    // point on the point's row, or else below it; the lines find both
    // without a walk over the elements.
    const int count = FContent.Count();
    int found = -1;
    // Every line before this one ends at or above the point.
    const TLineRef first = FirstLineReaching(LayoutAdd(Y, 1));
    TLineRef below = first;
    if (IsLine(first)) {
        const TLineMetrics &line = LineAt(first);
        if (inRowBand(line.Top, line.Height, Y))
            for (const TLinePiece &piece : line.Pieces)
                if (piece.From == 0 && piece.Element >= 1 && X < LayoutAdd(piece.X, line.Shift)) {
                    found = piece.Element - 1;
                    break;
                }
        while (IsLine(below) && LineAt(below).Top <= Y)
            below = NextLine(below);
    }
    if (found < 0 && IsLine(below)) {
        const int i = std::max(firstStartingOn(LineAt(below)), 1);
        if (i < count) {
            // Above a marker: the text before the break that precedes it.
            const bool markerAfterBreak = ElementIs<TBulletElement>(FContent.Item(i))
                                          && ElementIs<TLineBreakElement>(FContent.Item(i - 1));
            found = markerAfterBreak && i > 1 ? i - 2 : i - 1;
        }
    }
    if (found < 0)
        found = count - 1;
    if (ElementIs<TBulletEnd>(FContent.Item(found)))
        --found;
    return found;
}

int TLayoutEngine::CharAt(int X, int Y, int AIndex, int &CX, int &CY) const
{
    const THold hold(*this);
    const auto *run = ElementAs<TTextElement>(FContent.Item(AIndex));
    if (!run)
        return -1;
    const QString text = run->DisplayText();
    const std::vector<TRunRow> rows = RowsOf(AIndex);
    for (size_t r = 0; r < rows.size(); ++r) {
        const TRunRow &row = rows[r];
        if (!inRowBand(row.Top, row.Height, Y))
            continue;
        const TLinePiece *word = nullptr;
        int shown = 0;
        for (const TLinePiece &piece : row.Words)
            if (X >= piece.X && X < LayoutAdd(piece.X, piece.Width)) {
                word = &piece;
                shown = piece.From + CharAtOffset(text, piece.From, piece.Length, run->Font, X - piece.X);
                break;
            }
        if (!word && X < row.Words.front().X) {
            word = &row.Words.front();
            shown = word->From;
        } else if (!word) {
            // Right of the row: its end; on a wrapped row before the blank
            // that ends it, so that the caret stays on the row.
            word = &row.Words.back();
            shown = word->From + word->Length;
            if (r + 1 < rows.size() && shown > word->From && text[shown - 1] == QLatin1Char(' '))
                --shown;
        }
        CX = LayoutAdd(word->X, TextWidth(text, word->From, shown - word->From, run->Font));
        CY = row.Top;
        // Caret indexes count Text; a merge field shows an opening mark first.
        const int mark = run->MergeRef.isEmpty() ? 0 : 1;
        return std::clamp(shown - mark, 0, int(run->Text.size()));
    }
    return -1;
}

QString TLayoutEngine::WordAt(int X, int Y, int AIndex) const
{
    const THold hold(*this);
    const TREElement *el = FContent.Item(AIndex);
    if (!ElementIs<TTextElement>(el))
        return QString();
    const QString text = el->DisplayText();
    for (const TRunRow &row : RowsOf(AIndex)) {
        if (!(row.Top < Y && Y < LayoutAdd(row.Top, row.Height)))
            continue;
        for (const TLinePiece &word : row.Words)
            if (word.X < X && X < LayoutAdd(word.X, word.Width))
                return text.mid(word.From, word.Length);
    }
    return QString();
}

TLayoutEngine::TCaretHit TLayoutEngine::CaretAt(double X, double Y) const
{
    const THold hold(*this);
    const QPointF viewport = FHost.GetViewportPosition();
    const int x = LayoutPixels((X < 0 ? 2 : X) + viewport.x());
    const int y = LayoutPixels((Y < 0 ? 2 : Y) + viewport.y());

    TCaretHit hit;
    const int index = ElementAt(x, y);
    const TREElement *el = FContent.Item(index);
    const TElementBox box = el ? BoxOf(index) : TElementBox();
    // The selection flags a placing walk would give the element now.
    const TSelection &ordered = FContent.OrderSelection();
    const int selectionFrom = FContent.IndexOf(ordered.FromElement());
    const int selectionTo = FContent.IndexOf(ordered.ToElement());
    const bool selected = ordered.FromElement() && ordered.ToElement() && selectionFrom >= 0
                          && selectionTo >= 0 && selectionFrom <= index && index <= selectionTo;
    hit.Element = index;
    hit.Selected = el && selected && FHost.HasSelection();
    if (const auto *run = ElementAs<TTextElement>(el)) {
        if (box.XYE == QPoint() || y < box.XYE.y()) {
            int cx = 0;
            int cy = 0;
            hit.CharIndex = CharAt(x, y, index, cx, cy);
            if (hit.CharIndex < 0)
                hit.CharIndex = x < box.XY.x() ? 0 : run->IndexAtEnd();
        } else {
            hit.CharIndex = run->IndexAtEnd();
        }
        const int from = run == ordered.FromElement() && ordered.FromChar() >= 0 ? ordered.FromChar() : 0;
        const int to = run == ordered.ToElement() && ordered.ToChar() >= 0 ? ordered.ToChar() : run->IndexAtEnd();
        hit.Selected = hit.Selected && from <= hit.CharIndex && hit.CharIndex <= to;
    } else if (const auto *graphic = ElementAs<TCustomGraphicElement>(el)) {
        const int width = LayoutPixels(graphic->Size().width() * FSettings.FDPIratio);
        hit.CharIndex = x > LayoutAdd(box.XY.x(), width / 2) ? 1 : 0;
    } else if (const auto *tab = ElementAs<TTabElement>(el)) {
        hit.CharIndex = x < LayoutAdd(box.XY.x(), tab->Width / 2) ? 0 : 1;
    } else if (ElementIs<TLineBreakElement>(el)) {
        if (y >= LayoutAdd(box.XY.y(), box.LH)) {
            // Below the break's row: the start of the line after it, past the
            // list's own elements.
            int next = index + 1;
            while (ElementIs<TBulletStart>(FContent.Item(next)) || ElementIs<TBulletElement>(FContent.Item(next)))
                ++next;
            if (!FContent.Item(next) || ElementIs<TLineBreakElement>(FContent.Item(next)))
                hit.CharIndex = 1;
            else
                hit.Element = next;
        }
    } else if (ElementIs<TBulletElement>(el)) {
        hit.CharIndex = 1;
    } else if (ElementIs<TBulletStart>(el)) {
        if (ElementIs<TBulletElement>(FContent.Item(index + 1))) {
            hit.Element = index + 1;
            hit.CharIndex = 1;
        }
    }
    return hit;
}

} // namespace qx::richtext
