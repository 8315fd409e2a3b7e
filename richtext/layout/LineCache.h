#pragma once
// The lines of the document as the layout last measured them, kept per
// block: the elements up to and including a line break or a list end, which
// no line crosses. Each block keeps what its measure read, of its own
// elements and of the few things beyond them a line may read (the run a
// line without text takes its height from, the indent after a list end), so
// that bringing the lines up to the document after an edit costs the
// blocks the edit reached: the document notes the stretch of elements each
// change touched (TContext::Changed and its list changes), and only the
// blocks around that stretch are compared and measured again. Everything
// else the measure read lies outside the elements (the host's named
// pictures): it is kept per element and checked on each update, at a cost
// of the pictures, not of the document. A tab's width is written into the
// tab by whichever of the two caches (one per width) measured it last: each
// cache notes for the other the tabs it wrote, and the other puts back its
// own widths in just those, so that keeping the tabs costs what the edited
// lines hold.
//
// Lines keep the element indexes and tops they were measured with; a block
// that moved gets them shifted when it is next visited. The blocks after an
// edit move together: the cache notes how far, and applies it to a block
// when it is asked for it, so an edit moves no block. Moving that note to
// another edit point costs the blocks between the two points.
#include "richtext/engine/ContentView.h"
#include "richtext/engine/EditorSettings.h"
#include "richtext/engine/LayoutLine.h"

#include <QString>
#include <climits>
#include <memory>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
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

// A block's First and Top are where it stood when it was last placed; the
// cache that holds it answers where it stands now (TLineCache::FirstOf).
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
    std::vector<TLineMetrics> Lines;
    int LinesFirst = 0;
    int LinesTop = 0;
    // The widths at which the lines break as they do, [FitsFrom, FitsBelow)
    // (TLineMeasure::FitsFrom); the width the right and centred lines'
    // shifts are for, and whether there are any.
    int FitsFrom = INT_MIN;
    int FitsBelow = INT_MAX;
    int LinesWidth = 0;
    bool Aligned = false;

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
    // The lines kept serve AKey: it differs from the key they were last
    // brought up for at most in the width, and every block breaks at that
    // width as it does at the widths it was measured at. So a document whose
    // lines do not wrap keeps them when its widest line (and with it the
    // usable width) grows past the view.
    bool Serves(const TKey &AKey) const;
    // The cache of the other width, which writes its own tab widths into
    // the same elements.
    void Pair(TLineCache &AOther) { FOther = &AOther; }
    // The content whose changes the cache follows; its lines are brought up
    // to no other.
    void Watch(const TContext &AContext) { FWatcher = AContext.Watch(); }
    // Brings the lines up to the document for AKey.
    void Update(const TKey &AKey, const TLayoutEngine &ALayout, const TQxRichEditorBase &AHost,
                const TEditorSettings &ASettings, const TContentView &AContent);
    void Clear();

    int BlockCount() const { return int(FBlocks.size()); }
    const TLayoutBlock &Block(int ABlock) const { return *FBlocks[size_t(ABlock)]; }
    // Where a block stands now: its first element and its top.
    int FirstOf(int ABlock) const;
    int TopOf(int ABlock) const;
    // The lines of a block with the indexes and tops of now.
    const std::vector<TLineMetrics> &Lines(int ABlock) const;

    // Below the last line; the greatest extent (not below 0); the last
    // line's height.
    int Bottom() const { return FBottom; }
    int Widest() const { return FWidest; }
    int LastHeight() const { return FLastHeight; }

    // The rows of content whose lines changed since TakeDamage last
    // answered: [Top, Bottom), Bottom INT_MAX when everything below Top may
    // have moved; All when the lines were measured anew.
    struct TDamage {
        bool All = false;
        int Top = INT_MAX;
        int Bottom = INT_MIN;
    };
    TDamage TakeDamage();

    // The block holding element AIndex; -1 when none does.
    int BlockOf(int AIndex) const;
    // The first block whose bottom reaches AY (not above it); BlockCount()
    // when none does.
    int FirstBlockReaching(int AY) const;

private:
    struct TWalk;
    // AKnown: the block's own elements are known unchanged.
    bool Fits(const TLayoutBlock &ABlock, int AIndex, const TQxRichEditorBase &AHost,
              const TContentView &AContent, class TRunFinder &AFinder, bool AKnown = false) const;
    std::unique_ptr<TLayoutBlock> Measure(int AIndex, int ATop, class TLineMeasure &AMeasure,
                                          const TQxRichEditorBase &AHost, const TContentView &AContent) const;
    // Measures again, or matches with old blocks, the blocks that AChanges
    // can have reached; the others stay and move.
    void Rework(const TChangedRange &AChanges, TWalk &AWalk);
    // The elements of a block placed at AFirst whose measure read or wrote
    // what lies outside them: kept for the checks of later updates.
    void RememberOutsideReads(const TLayoutBlock &ABlock, int AFirst, const TContentView &AContent);
    // Notes in AChanges the named pictures whose bitmaps changed size in
    // the host since they were measured.
    void NoteResizedPictures(TChangedRange &AChanges, const TQxRichEditorBase &AHost,
                             const TContentView &AContent);
    // Notes for the other cache that the tab at AElement holds what this
    // one measured.
    void NoteTabWritten(const TREElement *AElement);
    // Puts back the tab widths this width measured in the tabs the other
    // cache wrote its own into.
    void RestoreTabs(const TContentView &AContent);
    // Applies the pending move to the blocks before AFrom, or takes it back
    // from those at and after it, so that it starts at block AFrom.
    void MoveShiftTo(int AFrom);
    // A block comes in (AStep 1) or goes (-1): its extent and its widths.
    void CountBlock(const TLayoutBlock &ABlock, int AStep);
#ifndef NDEBUG
    // Debug builds compare the kept lines of documents up to this size with
    // the whole document after every update.
    static constexpr int CheckedUpTo = 4096;
    void CheckKept(const TQxRichEditorBase &AHost, const TContentView &AContent) const;
#endif

    TKey FKey;
    int FWatcher = -1;
    std::vector<std::unique_ptr<TLayoutBlock>> FBlocks;
    // The blocks from FShiftFrom on stand FShiftFirst elements and FShiftTop
    // pixels further on than their First and Top say.
    int FShiftFrom = 0;
    int FShiftFirst = 0;
    int FShiftTop = 0;
    // Elements in the blocks as the last update found them.
    int FCount = 0;
    int FBottom = 0;
    int FWidest = 0;
    int FLastHeight = 0;
    // How many blocks have each value, for the greatest of them.
    class TGreatest {
    public:
        void Count(int AValue, int AStep);
        // INT_MIN without values.
        int Value() const { return FGreatest; }
        void Clear()
        {
            FCounts.clear();
            FGreatest = INT_MIN;
        }

    private:
        std::unordered_map<int, int> FCounts;
        int FGreatest = INT_MIN;
    };
    // The blocks' extents; their widths (the greatest FitsFrom and the
    // least FitsBelow, kept negated).
    TGreatest FWidths;
    TGreatest FFitsFrom;
    TGreatest FFitsBelow;
    // The named pictures measured, with the size they had then. Keyed by
    // address and checked against the list before use, so an element that
    // has gone is dropped.
    struct TPictureRead {
        int Width = 0;
        int Height = 0;
    };
    std::unordered_map<const TREElement *, TPictureRead> FPictures;
    TDamage FDamage{true};
    TLineCache *FOther = nullptr;
    // The tabs the other cache wrote its widths into since this one last
    // put back its own; addresses, checked against the list before use.
    std::unordered_set<const TREElement *> FTabsToRestore;
};

} // namespace qx::richtext
