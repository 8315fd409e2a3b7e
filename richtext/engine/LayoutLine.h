#pragma once
// One line of the editor's layout, as the line measure breaks it, and the
// small helpers every length of the layout goes through.
#include "richtext/model/RichTextTypes.h"

#include <QString>
#include <functional>
#include <vector>

namespace qx::richtext {

// A placed part of a line: one word of a text run (the display characters
// From .. From + Length), or a whole element of any other kind (From and
// Length 0). X is the left edge before the alignment shift.
struct TLinePiece {
    int Element = 0;
    int From = 0;
    int Length = 0;
    int X = 0;
    int Width = 0;
};

struct TLineMetrics {
    int FirstElement = 0;
    int FirstWord = 0;
    // Where the next line starts.
    int NextElement = 0;
    int NextWord = 0;
    TAlignment Alignment = taLeftJustify;
    // Right end of the line from the control's left edge, margin and indent
    // included.
    int Extent = 0;
    // Greatest text height plus the greatest raise and drop.
    int Height = 0;
    int Descent = 0; // greatest descent allowance
    int Drop = 0;    // greatest subscript drop
    // What a paint adds to every X for right and centred lines.
    int Shift = 0;
    // Content y of the line's top; -1 when the walk did not say.
    int Top = -1;
    std::vector<TLinePiece> Pieces;
};

// What placing the lines of one walk carries from line to line.
struct TPlaceState {
    bool CaretPlaced = false;
    // Content indexes of the ordered selection's ends, -1 for none.
    int SelectionFrom = -1;
    int SelectionTo = -1;
};

// Called for each line of a walk, in order; answers false to stop.
using TLineVisitor = std::function<bool(const TLineMetrics &ALine)>;

struct TWordSpan {
    int From = 0;
    int Length = 0;
};

// The words the line measure breaks at: each runs up to and including its
// first blank, the last one is the rest; an empty text is one empty word.
std::vector<TWordSpan> SplitLineWords(const QString &AText);

// Lengths are bounded so that no sum the layout forms can overflow, whatever
// sizes and indents a document carries.
inline constexpr int MaxLayoutLength = 1 << 28;

// A measured or scaled length as whole pixels (half to even), clamped to
// +-MaxLayoutLength; not-a-number gives 0.
int LayoutPixels(double AValue);

// Sum of two layout coordinates, saturating instead of overflowing.
int LayoutAdd(int A, int B);

} // namespace qx::richtext
