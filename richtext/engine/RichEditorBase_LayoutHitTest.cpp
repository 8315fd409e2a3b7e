// Hit tests: from a point to an element, a character, a word or a caret
// position.
#include "richtext/engine/RichEditorBase.h"

#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include <algorithm>
#include <tuple>

namespace qx::richtext {

namespace {

// One row of a text run as the layout places it: its words, shifted for
// alignment.
struct TRunRow {
    // Top and Height are those of the line holding the row, so a row spans Top up to, but not
    // including, Top + Height.
    int Top = 0;
    int Height = 0;
    std::vector<TLinePiece> Words;
};

// The rows of the element at AIndex, measured again from the top with the
// same line measure the paint uses, so that the rows are the ones shown.
std::vector<TRunRow> rowsOf(TQxRichEditorBase &AEditor, int AIndex)
{
    std::vector<TRunRow> rows;
    AEditor.LayoutLines([&](const TLineMetrics &ALine) {
        if (ALine.FirstElement > AIndex)
            return false;
        TRunRow row{ALine.Top, ALine.Height, {}};
        for (TLinePiece piece : ALine.Pieces)
            if (piece.Element == AIndex) {
                // piece is a copy, so adding the line's alignment shift moves only this row's word
                // to where it is drawn.
                piece.X = LayoutAdd(piece.X, ALine.Shift);
                row.Words.push_back(piece);
            }
        // Only lines holding a piece of the element make a row, so every row has at least one
        // word; XYToChar relies on that for front() and back().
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

bool TQxRichEditorBase::XYToElement(int X, int Y, TREElement *&el) const
{
    el = nullptr;
    const int count = ElementCount();
    // Becomes true at the first element with a top of 1 or more; after that, a top of 0 marks an
    // element the last paint never placed.
    bool laidOutSeen = false;
    for (int i = 0; i < count && !el; ++i) {
        const TREElement *candidate = GetElement(i);
        const int top = candidate->XY.y();
        if (laidOutSeen && top == 0) {
            // The last paint stopped before this element.
            el = GetElement(i - 1);
        } else if (i >= 1 && X < candidate->XY.x() && top <= Y
                   && Y < LayoutAdd(top, candidate->LH)) {
            // Left of this element's start while on its first row, the point belongs to the
            // element before it. E.g. an element at (50, 100) with LH 16 and the point (40, 105)
            // give element i - 1.
            el = GetElement(i - 1);
        } else if (i > 0 && Y < top) {
            // Above a marker: the text before the break that precedes it.
            const bool markerAfterBreak = ElementIs<TBulletElement>(candidate)
                                          && ElementIs<TLineBreakElement>(GetElement(i - 1));
            // The i > 1 test keeps the index at 0 or more when the marker is the second element.
            el = GetElement(markerAfterBreak && i > 1 ? i - 2 : i - 1);
        }
        if (top >= 1)
            laidOutSeen = true;
    }
    if (!el)
        el = LastElement();
    // A list end is no target; the hit falls on the element before it.
    if (ElementIs<TBulletEnd>(el))
        el = PreviousElement(el);
    return el != nullptr;
}

// Returns a caret index into Text, or -1 when el is no run of the document or Y falls in none of
// its rows; CX and CY get the caret's layout position on the hit row.
int TQxRichEditorBase::XYToChar(int X, int Y, TREElement *el, int &CX, int &CY)
{
    const auto *run = ElementAs<TTextElement>(el);
    const int index = ElementIndex(el);
    if (!run || index < 0)
        return -1;
    // Pieces count characters of DisplayText, which a merge field starts with a mark, so every
    // offset until the return is a display offset.
    const QString text = run->DisplayText();
    const std::vector<TRunRow> rows = rowsOf(*this, index);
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
            // E.g. rows "hello " and "world": a point right of the first row gives shown 6, and
            // the blank at 5 makes it 5. The last row keeps its end, as no row follows it.
            if (r + 1 < rows.size() && shown > word->From && text[shown - 1] == QLatin1Char(' '))
                --shown;
        }
        CX = LayoutAdd(word->X, MeasureWidth(text.mid(word->From, shown - word->From), run->Font));
        CY = row.Top;
        // Caret indexes count Text; a merge field shows an opening mark first.
        const int mark = run->MergeRef.isEmpty() ? 0 : 1;
        // E.g. shown 4 in a merge field gives index 3; the clamp keeps 0 for a point on the mark
        // and caps the index at Text's length.
        return std::clamp(shown - mark, 0, int(run->Text.size()));
    }
    return -1;
}

QString TQxRichEditorBase::XYToWord(int X, int Y)
{
    TREElement *el = nullptr;
    if (!XYToElement(X, Y, el) || !ElementIs<TTextElement>(el))
        return QString();
    return XYToWord(X, Y, el);
}

QString TQxRichEditorBase::XYToWord(int X, int Y, TREElement *el)
{
    const int index = ElementIndex(el);
    if (!ElementIs<TTextElement>(el) || index < 0)
        return QString();
    const QString text = el->DisplayText();
    for (const TRunRow &row : rowsOf(*this, index)) {
        // Unlike inRowBand the comparisons are strict, so a point exactly on a row's top or a
        // word's left edge finds no word.
        if (!(row.Top < Y && Y < LayoutAdd(row.Top, row.Height)))
            continue;
        for (const TLinePiece &word : row.Words)
            if (word.X < X && X < LayoutAdd(word.X, word.Width))
                return text.mid(word.From, word.Length);
    }
    return QString();
}

// X and Y are viewport coordinates; adding the viewport position turns them into layout
// coordinates, and negative values count as 2, so points above or left of the view reach the first
// row.
void TQxRichEditorBase::XYToCaret(double X, double Y, bool TestSelection, bool &IsSelected)
{
    IsSelected = false;
    const QPointF viewport = GetViewportPosition();
    const int x = LayoutPixels((X < 0 ? 2 : X) + viewport.x());
    const int y = LayoutPixels((Y < 0 ? 2 : Y) + viewport.y());

    TREElement *el = nullptr;
    XYToElement(x, y, el);
    TREElement *target = el;
    int index = 0;
    bool selected = el && el->Selected && HasSelection();
    if (auto *run = ElementAs<TTextElement>(el)) {
        // XYE is the bottom right of the run's last row; an XYE of (0, 0) or a point above it is
        // hit-tested by row, and a point below it takes the run's end.
        if (run->XYE == QPoint() || y < run->XYE.y()) {
            int cx = 0;
            int cy = 0;
            index = XYToChar(x, y, run, cx, cy);
            if (index < 0)
                index = x < run->XY.x() ? 0 : run->IndexAtEnd();
        } else {
            index = run->IndexAtEnd();
        }
        // SelFrom and SelTo are -1 unless the selection starts or ends in this run, so a run lying
        // inside the selection counts whole.
        const int from = run->SelFrom >= 0 ? run->SelFrom : 0;
        const int to = run->SelTo >= 0 ? run->SelTo : run->IndexAtEnd();
        selected = selected && from <= index && index <= to;
    } else if (auto *graphic = ElementAs<TCustomGraphicElement>(el)) {
        const int width = LayoutPixels(graphic->Size().width() * FDPIratio);
        // The right half of a graphic is after it, its size scaled by the DPI ratio. E.g. a
        // 40-wide graphic at x 100: x 121 gives 1, x 120 gives 0.
        index = x > LayoutAdd(el->XY.x(), width / 2) ? 1 : 0;
    } else if (auto *tab = ElementAs<TTabElement>(el)) {
        index = x < LayoutAdd(el->XY.x(), tab->Width / 2) ? 0 : 1;
    } else if (ElementIs<TLineBreakElement>(el)) {
        if (y >= LayoutAdd(el->XY.y(), el->LH)) {
            // Below the break's row: the start of the line after it, past the
            // list's own elements.
            TREElement *next = NextElement(el);
            while (ElementIs<TBulletStart>(next) || ElementIs<TBulletElement>(next))
                next = NextElement(next);
            // No next element, or another break, means an empty line, so the caret goes after this
            // break; otherwise to the start of the next element.
            if (!next || ElementIs<TLineBreakElement>(next))
                index = 1;
            else
                target = next;
        }
    } else if (ElementIs<TBulletElement>(el)) {
        index = 1;
    } else if (ElementIs<TBulletStart>(el)) {
        if (TREElement *next = NextElement(el); ElementIs<TBulletElement>(next)) {
            target = next;
            index = 1;
        }
    }
    // A selection test only reports; caret and selection stay as they were.
    if (TestSelection) {
        IsSelected = selected;
        return;
    }

    TREElement *const oldElement = FCaret->Element;
    const int oldIndex = FCaret->CharIndex();
    const TSelection &s = *FSelection;
    const auto oldSelection = std::make_tuple(s.FromElement(), s.FromChar(), s.ToElement(), s.ToChar());
    FCaret->Element = target;
    FCaret->SetCharIndex(index);
    CaretToSelection();
    RefreshContent();
    if (FCaret->Element != oldElement || FCaret->CharIndex() != oldIndex)
        DoCaretChanged();
    if (std::make_tuple(s.FromElement(), s.FromChar(), s.ToElement(), s.ToChar()) != oldSelection)
        DoSelectionChanged();
}

} // namespace qx::richtext
