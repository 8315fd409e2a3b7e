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

namespace {

// One row of a text run as the layout places it: its words, shifted for
// alignment.
struct TRunRow {
    int Top = 0;
    int Height = 0;
    std::vector<TLinePiece> Words;
};

// The rows of the element at AIndex, measured again from the top with the
// same line measure the paint uses, so that the rows are the ones shown.
std::vector<TRunRow> rowsOf(const TLayoutEngine &ALayout, int AIndex)
{
    std::vector<TRunRow> rows;
    ALayout.LayoutLines([&](const TLineMetrics &ALine) {
        if (ALine.FirstElement > AIndex)
            return false;
        TRunRow row{ALine.Top, ALine.Height, {}};
        for (TLinePiece piece : ALine.Pieces)
            if (piece.Element == AIndex) {
                piece.X = LayoutAdd(piece.X, ALine.Shift);
                row.Words.push_back(piece);
            }
        if (!row.Words.empty())
            rows.push_back(std::move(row));
        return true;
    });
    return rows;
}

bool inRowBand(const TRunRow &ARow, int AY)
{
    return ARow.Top <= AY && AY < LayoutAdd(ARow.Top, ARow.Height);
}

} // namespace

int TLayoutEngine::ElementAt(int X, int Y) const
{
    // Reads the positions the last paint left in the elements.
    int found = -1;
    const int count = FContent.Count();
    bool laidOutSeen = false;
    for (int i = 0; i < count && found < 0; ++i) {
        const TREElement *candidate = FContent.Item(i);
        const int top = candidate->XY.y();
        if (laidOutSeen && top == 0) {
            // The last paint stopped before this element.
            found = i - 1;
        } else if (i >= 1 && X < candidate->XY.x() && top <= Y && Y < LayoutAdd(top, candidate->LH)) {
            found = i - 1;
        } else if (i > 0 && Y < top) {
            // Above a marker: the text before the break that precedes it.
            const bool markerAfterBreak = ElementIs<TBulletElement>(candidate)
                                          && ElementIs<TLineBreakElement>(FContent.Item(i - 1));
            found = markerAfterBreak && i > 1 ? i - 2 : i - 1;
        }
        if (top >= 1)
            laidOutSeen = true;
    }
    if (found < 0)
        found = count - 1;
    if (ElementIs<TBulletEnd>(FContent.Item(found)))
        --found;
    return found;
}

int TLayoutEngine::CharAt(int X, int Y, int AIndex, int &CX, int &CY) const
{
    const auto *run = ElementAs<TTextElement>(FContent.Item(AIndex));
    if (!run)
        return -1;
    const QString text = run->DisplayText();
    const std::vector<TRunRow> rows = rowsOf(*this, AIndex);
    for (size_t r = 0; r < rows.size(); ++r) {
        const TRunRow &row = rows[r];
        if (!inRowBand(row, Y))
            continue;
        const TLinePiece *word = nullptr;
        int shown = 0;
        for (const TLinePiece &piece : row.Words)
            if (X >= piece.X && X < LayoutAdd(piece.X, piece.Width)) {
                word = &piece;
                shown = piece.From
                        + CharAtOffset(text.mid(piece.From, piece.Length), run->Font, X - piece.X);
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
        CX = LayoutAdd(word->X, MeasureWidth(text.mid(word->From, shown - word->From), run->Font));
        CY = row.Top;
        // Caret indexes count Text; a merge field shows an opening mark first.
        const int mark = run->MergeRef.isEmpty() ? 0 : 1;
        return std::clamp(shown - mark, 0, int(run->Text.size()));
    }
    return -1;
}

QString TLayoutEngine::WordAt(int X, int Y, int AIndex) const
{
    const TREElement *el = FContent.Item(AIndex);
    if (!ElementIs<TTextElement>(el))
        return QString();
    const QString text = el->DisplayText();
    for (const TRunRow &row : rowsOf(*this, AIndex)) {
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
    const QPointF viewport = FHost.GetViewportPosition();
    const int x = LayoutPixels((X < 0 ? 2 : X) + viewport.x());
    const int y = LayoutPixels((Y < 0 ? 2 : Y) + viewport.y());

    TCaretHit hit;
    const int index = ElementAt(x, y);
    const TREElement *el = FContent.Item(index);
    hit.Element = index;
    hit.Selected = el && el->Selected && FHost.HasSelection();
    if (const auto *run = ElementAs<TTextElement>(el)) {
        if (run->XYE == QPoint() || y < run->XYE.y()) {
            int cx = 0;
            int cy = 0;
            hit.CharIndex = CharAt(x, y, index, cx, cy);
            if (hit.CharIndex < 0)
                hit.CharIndex = x < run->XY.x() ? 0 : run->IndexAtEnd();
        } else {
            hit.CharIndex = run->IndexAtEnd();
        }
        const int from = run->SelFrom >= 0 ? run->SelFrom : 0;
        const int to = run->SelTo >= 0 ? run->SelTo : run->IndexAtEnd();
        hit.Selected = hit.Selected && from <= hit.CharIndex && hit.CharIndex <= to;
    } else if (const auto *graphic = ElementAs<TCustomGraphicElement>(el)) {
        const int width = LayoutPixels(graphic->Size().width() * FSettings.FDPIratio);
        hit.CharIndex = x > LayoutAdd(el->XY.x(), width / 2) ? 1 : 0;
    } else if (const auto *tab = ElementAs<TTabElement>(el)) {
        hit.CharIndex = x < LayoutAdd(el->XY.x(), tab->Width / 2) ? 0 : 1;
    } else if (ElementIs<TLineBreakElement>(el)) {
        if (y >= LayoutAdd(el->XY.y(), el->LH)) {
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
