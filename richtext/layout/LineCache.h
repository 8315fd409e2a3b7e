#pragma once
// The lines of the document as the layout last measured them, kept per
// block: the elements up to and including a line break or a list end, which
// no line crosses. Each block keeps what its measure read, of its own
// elements and of the few things beyond them a line may read (the run a
// line without text takes its height from, the indent after a list end), so
// that bringing the lines up to the document after an edit costs one pass
// comparing elements and the measure of the blocks that changed only.
//
// Lines keep the element indexes and tops they were measured with; a block
// that moved gets them shifted when it is next visited.
#include "richtext/engine/ContentView.h"
#include "richtext/engine/EditorSettings.h"
#include "richtext/engine/LayoutLine.h"

#include <QString>
#include <memory>
#include <typeinfo>
#include <vector>

namespace qx::richtext {

class TLayoutEngine;
class TQxRichEditorBase;

// What measuring read of one element, and what it wrote into it.
struct TMeasuredElement {
    enum TKind : quint8 { kOther, kRun, kMarker, kGraphic, kNamedPicture, kTab };

    // What the element holds now, for the measure of a block.
    static TMeasuredElement Of(const TREElement &AElement, const TQxRichEditorBase &AHost);
    // The element would be measured as it was.
    bool Same(const TREElement &AElement, const TQxRichEditorBase &AHost) const;
    // Writes back what the measure wrote into an element of this value.
    void Restore(const TREElement &AElement, double ADPIratio) const;

    const std::type_info *Class = nullptr;
    TKind Kind = kOther;
    QString Text; // shares the run's own text
    QString Family;
    float Size = 0;
    TFontStyles Style;
    TAlignment Alignment = taLeftJustify;
    TTextBaseLine Baseline = tbRegular;
    qint32 Indent = 0;
    bool MergeField = false;
    // A marker's width, or a graphic's size as measured.
    qint32 Width = 0;
    qint32 Height = 0;
    // Written by the measure: the text height of a run or tab, a tab's
    // width, the size a named picture took from its container.
    qint32 TextHeight = 0;
    qint32 TabWidth = 0;
    bool ContainerSized = false;
};

struct TLayoutBlock {
    // What a line of the block without text of its own read beyond the
    // block to find the run it takes its height from: the first run after
    // the block; that there is none after it (it found one in the block,
    // looking back); the last run before the block, or that there is none
    // at all, both with none after it.
    enum TOutside : quint8 { NoneOutside, RunAfter, NothingAfter, RunBefore, NoRun };

    int First = 0;
    int Top = 0;
    int Height = 0;
    int Widest = 0;
    // Ends with a line break or a list end; otherwise it ends the document.
    bool Terminated = false;
    // The first element when measured: a hint for finding the block again.
    const TREElement *Head = nullptr;
    std::vector<TMeasuredElement> Elements;
    // Holds a picture or a tab, whose measure also reads the host or writes
    // what depends on the width: never taken as unchanged unchecked.
    bool ReadsMore = false;
    bool HasRun = false;
    // The greatest Widest of this block and those before it.
    int WidestSoFar = 0;
    std::vector<TLineMetrics> Lines;
    int LinesFirst = 0;
    int LinesTop = 0;

    TOutside Outside = NoneOutside;
    QString OutsideFamily;
    float OutsideSize = 0;
    TFontStyles OutsideStyle;
    TTextBaseLine OutsideBaseline = tbRegular;
    // Its last line opens with a list end, indented like the element after it.
    bool ReadsNext = false;
    bool NextExists = false;
    qint32 NextIndent = 0;
};

class TLineCache {
public:
    // Everything besides the elements that line breaking depends on.
    struct TKey {
        int Width = 0;
        int LeftMargin = 0;
        int TopMargin = 0;
        int ClientWidth = 0;
        int TabSize = 0;
        double DPIratio = 0;
        quint64 Generation = 0;
        bool Valid = false;
        friend bool operator==(const TKey &, const TKey &) = default;
    };

    const TKey &Key() const { return FKey; }
    // Brings the lines up to the document for AKey.
    void Update(const TKey &AKey, const TLayoutEngine &ALayout, const TQxRichEditorBase &AHost,
                const TEditorSettings &ASettings, const TContentView &AContent);
    // The next update may take the elements it last measured as unchanged
    // when the list has since changed by exactly one element added at its
    // end: an append outside an update bracket then costs the blocks, not a
    // compare of every element. Any other change makes the update compare
    // as always.
    void TrustAppend(bool AValue) { FTrustAppend = AValue; }
    void Clear();

    int BlockCount() const { return int(FBlocks.size()); }
    const TLayoutBlock &Block(int ABlock) const { return *FBlocks[size_t(ABlock)]; }
    // The lines of a block with the indexes and tops of now.
    const std::vector<TLineMetrics> &Lines(int ABlock) const;

    // Below the last line; the greatest extent (not below 0); the last
    // line's height.
    int Bottom() const { return FBottom; }
    int Widest() const { return FWidest; }
    int LastHeight() const { return FLastHeight; }

    // The block holding element AIndex; -1 when none does.
    int BlockOf(int AIndex) const;
    // The first block whose bottom reaches AY (not above it); BlockCount()
    // when none does.
    int FirstBlockReaching(int AY) const;

private:
    // AKnown: the block's own elements are known unchanged.
    bool Fits(const TLayoutBlock &ABlock, int AIndex, const TQxRichEditorBase &AHost,
              const TContentView &AContent, class TRunFinder &AFinder, bool AKnown = false) const;
    // How many leading blocks an element appended after the first AKnown
    // elements leaves as they are.
    int KeptAfterAppend(int AKnown) const;
    std::unique_ptr<TLayoutBlock> Measure(int AIndex, int ATop, class TLineMeasure &AMeasure,
                                          const TQxRichEditorBase &AHost, const TContentView &AContent) const;

    TKey FKey;
    std::vector<std::unique_ptr<TLayoutBlock>> FBlocks;
    // The list the next update builds, kept for its room.
    std::vector<std::unique_ptr<TLayoutBlock>> FSpare;
    // The blocks after those an append leaves, while an update matches them.
    std::vector<std::unique_ptr<TLayoutBlock>> FTail;
    int FBottom = 0;
    int FWidest = 0;
    int FLastHeight = 0;
    // The list as the last update found it, for TrustAppend.
    int FCount = 0;
    quint64 FChanges = 0;
    bool FTrustAppend = false;
};

} // namespace qx::richtext
