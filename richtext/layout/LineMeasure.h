#pragma once
// The line measure: breaks off the lines of the document one after another
// for a width, placing every word and element on them and taking each
// line's height from the fonts it holds. One measure serves a whole walk:
// each run is cut into words once and each word measured once, however many
// lines the run fills, and the run that a line without text takes its
// height from is found by scans that never pass the same elements twice.
#include "richtext/engine/ContentView.h"
#include "richtext/engine/EditorSettings.h"
#include "richtext/engine/LayoutLine.h"

#include <QString>
#include <vector>

namespace qx::richtext {

class TLayoutEngine;
class TQxRichEditorBase;
class TTextElement;
class TBulletElement;
class TCustomGraphicElement;
class TTabElement;

// The text runs nearest to a place of the document. Questions that move
// forward through the document, as a walk's do, cost no more together than
// one pass over it.
class TRunFinder {
public:
    explicit TRunFinder(const TContentView &AContent) : FContent(AContent) {}
    // The first run at or after AIndex; -1 when there is none.
    int NextFrom(int AIndex);
    // The last run before AIndex; -1 when there is none.
    int PreviousBefore(int AIndex);

private:
    const TContentView &FContent;
    // Scanned: the first run at or after FNextAsked is FNextFound.
    int FNextAsked = -1;
    int FNextFound = -1;
    // The last run before FPreviousAsked is FPreviousFound.
    int FPreviousAsked = -1;
    int FPreviousFound = -1;
};

class TLineMeasure {
public:
    TLineMeasure(const TLayoutEngine &ALayout, const TQxRichEditorBase &AHost,
                 const TEditorSettings &ASettings, const TContentView &AContent, int AWidth,
                 TRunFinder &AFinder);

    // Breaks off the line that starts at element AElement, word AWord. With
    // AY other than -1 the line's first element gets its position there.
    void Measure(int AElement, int AWord, int AY, TLineMetrics &ALine);
    // Whether the last line, for want of a run of its own, looked for the
    // nearest run to take its height from, and the run it found (-1 for
    // none).
    bool SearchedRun() const { return FSearchedRun; }
    int SearchedFrom() const { return FSearchedFrom; }
    int MetricsSource() const { return FMetricsSource; }
    // The widths at which the last line breaks as it did at the measure's
    // own, [FitsFrom, FitsBelow): every test of the width came out the same
    // for them. Only the shift of a right or centred line differs with the
    // width (see Shift).
    qint64 FitsFrom() const { return FFitsFrom; }
    qint64 FitsBelow() const { return FFitsBelow; }
    // What a paint adds to every X of a line of that extent and alignment at
    // the width AWidth.
    static int Shift(TAlignment AAlignment, int AExtent, int AWidth);

private:
    void Begin(const TREElement &AFirst, int AElement, int AWord, int AY);
    bool EndsBefore(int AIndex, const TREElement &AElement);
    void PlaceElement(int AIndex, const TREElement &AElement, int AFirstWord);
    void PlaceRun(int AIndex, const TTextElement &ARun, int AFirstWord);
    void PlaceTooLongWord(int AIndex, const TWordSpan &AWord, int AW, bool ALastWord);
    void PlaceMarker(int AIndex, const TBulletElement &ABullet);
    void PlaceGraphic(int AIndex, const TCustomGraphicElement &AGraphic);
    void PlaceTab(int AIndex, const TTabElement &ATab);
    int TakeRunMetrics(const TREElement &ARun);
    void TakeNearestRunMetrics(int AIndex);
    void Place(int AIndex, int AFrom, int ALength, int AX, int AW);
    // Whether AX reaches the width; notes the widths that answer alike.
    bool Reaches(qint64 AX);
    void Finish();
    // The words of the run at AIndex and their widths, cut once per walk.
    void CutRun(int AIndex, const TTextElement &ARun);
    int WordWidth(int AWord, const TTextElement &ARun);

    const TLayoutEngine &FLayout;
    const TQxRichEditorBase &FHost;
    const TEditorSettings &FSettings;
    const TContentView &FContent;
    const int FWidth;
    TRunFinder &FFinder;
    TLineMetrics *FLine = nullptr;

    // The run cut last: its index, text, words and their widths (-1 until
    // measured).
    int FRunIndex = -1;
    QString FRunText;
    std::vector<TWordSpan> FRunWords;
    std::vector<int> FRunWidths;

    int FMargin = 0;
    int FClientWidth = 0;
    int FX = 0;
    int FLineStart = 0;
    int FHeight = 0;
    int FRaise = 0;
    int FDrop = 0;
    int FDescent = 0;
    bool FDescentMeasured = false;
    bool FOverfull = false;
    qint64 FFitsFrom = 0;
    qint64 FFitsBelow = 0;
    bool FSearchedRun = false;
    int FSearchedFrom = -1;
    int FMetricsSource = -1;
    // Where the next line starts; -1 until that is known.
    int FNextElement = -1;
    int FNextWord = 0;
};

} // namespace qx::richtext
