#include "richtext/layout/LineCache.h"

#include "richtext/engine/RichEditorBase.h"
#include "richtext/layout/LineMeasure.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include <algorithm>
#include <climits>
#include <unordered_map>

namespace qx::richtext {

namespace {

// The same string, known at once when both share their characters, as an
// unchanged element's text shares them with the copy kept here.
bool sameText(const QString &A, const QString &B)
{
    return (A.constData() == B.constData() && A.size() == B.size()) || A == B;
}

QSize measuredSize(const TCustomGraphicElement &AGraphic, const TQxRichEditorBase &AHost)
{
    if (const auto *named = ElementAs<TNamedPictureElement>(&AGraphic)) {
        const QSize size = AHost.GetNamedPictureSize(named);
        if (!size.isEmpty())
            return size;
        return QSize(named->Width, named->Height);
    }
    return AGraphic.Size();
}

bool endsBlock(const TREElement *AElement)
{
    return ElementIs<TLineBreakElement>(AElement) || ElementIs<TBulletEnd>(AElement);
}

} // namespace

// ---- one element ----------------------------------------------------------------------

TMeasuredElement TMeasuredElement::Of(const TREElement &AElement, const TQxRichEditorBase &AHost)
{
    TMeasuredElement m;
    m.Class = &typeid(AElement);
    m.Family = AElement.Font.Family;
    m.Size = AElement.Font.Size;
    m.Style = AElement.Font.Style;
    m.Alignment = AElement.Alignment;
    m.Baseline = AElement.Baseline;
    m.Indent = AElement.Indent;
    m.TextHeight = AElement.TH;
    if (const auto *run = ElementAs<TTextElement>(&AElement)) {
        m.Kind = kRun;
        m.Text = run->Text;
        m.MergeField = !run->MergeRef.isEmpty();
    } else if (const auto *marker = ElementAs<TBulletElement>(&AElement)) {
        m.Kind = kMarker;
        m.Width = marker->Width;
    } else if (const auto *graphic = ElementAs<TCustomGraphicElement>(&AElement)) {
        const auto *named = ElementAs<TNamedPictureElement>(&AElement);
        m.Kind = named ? kNamedPicture : kGraphic;
        m.ContainerSized = named && !AHost.GetNamedPictureSize(named).isEmpty();
        const QSize size = measuredSize(*graphic, AHost);
        m.Width = size.width();
        m.Height = size.height();
    } else if (const auto *tab = ElementAs<TTabElement>(&AElement)) {
        m.Kind = kTab;
        m.TabWidth = tab->Width;
    }
    return m;
}

bool TMeasuredElement::Same(const TREElement &AElement, const TQxRichEditorBase &AHost) const
{
    if (typeid(AElement) != *Class || AElement.Alignment != Alignment || AElement.Indent != Indent
        || AElement.Baseline != Baseline || AElement.Font.Size != Size || AElement.Font.Style != Style
        || !sameText(AElement.Font.Family, Family))
        return false;
    switch (Kind) {
    case kRun:
        return sameText(AElement.Text, Text) && AElement.MergeRef.isEmpty() != MergeField;
    case kMarker:
        return static_cast<const TBulletElement &>(AElement).Width == Width;
    case kGraphic:
    case kNamedPicture: {
        const QSize size = measuredSize(static_cast<const TCustomGraphicElement &>(AElement), AHost);
        return size.width() == Width && size.height() == Height;
    }
    default:
        return true;
    }
}

void TMeasuredElement::Restore(const TREElement &AElement, double ADPIratio) const
{
    // Written only where they differ, so that an unchanged document is
    // only read.
    auto put = [](auto &AField, auto AValue) {
        if (AField != AValue)
            AField = AValue;
    };
    switch (Kind) {
    case kRun:
        put(AElement.TH, TextHeight);
        break;
    case kTab:
        put(AElement.TH, TextHeight);
        put(static_cast<const TTabElement &>(AElement).Width, TabWidth);
        break;
    case kNamedPicture:
        if (ContainerSized) {
            const auto &named = static_cast<const TNamedPictureElement &>(AElement);
            put(named.Width, Width);
            put(named.Height, Height);
        }
        [[fallthrough]];
    case kGraphic:
        put(static_cast<const TCustomGraphicElement &>(AElement).DPIratio, ADPIratio);
        break;
    default:
        break;
    }
}

// ---- the blocks ---------------------------------------------------------------------------

void TLineCache::Clear()
{
    FBlocks.clear();
    FSpare.clear();
    FKey = TKey();
    FBottom = FWidest = FLastHeight = 0;
}

bool TLineCache::Fits(const TLayoutBlock &ABlock, int AIndex, const TQxRichEditorBase &AHost,
                      const TContentView &AContent, TRunFinder &AFinder, bool AKnown) const
{
    const int n = int(ABlock.Elements.size());
    const int count = AContent.Count();
    if (n == 0 || AIndex + n > count)
        return false;
    if (!AKnown)
        for (int j = 0; j < n; ++j)
            if (!ABlock.Elements[size_t(j)].Same(*AContent.Item(AIndex + j), AHost))
                return false;
    const int after = AIndex + n;
    if (!ABlock.Terminated && after != count)
        return false;
    if (ABlock.ReadsNext) {
        const TREElement *next = AContent.Item(after);
        if ((next != nullptr) != ABlock.NextExists || (next && next->Indent != ABlock.NextIndent))
            return false;
    }
    auto sameSource = [&](int ARun) {
        const TREElement *run = AContent.Item(ARun);
        return run && run->Font.Size == ABlock.OutsideSize && run->Font.Style == ABlock.OutsideStyle
               && run->Baseline == ABlock.OutsideBaseline && sameText(run->Font.Family, ABlock.OutsideFamily);
    };
    switch (ABlock.Outside) {
    case TLayoutBlock::RunAfter:
        return sameSource(AFinder.NextFrom(after));
    case TLayoutBlock::NothingAfter:
        return AFinder.NextFrom(after) < 0;
    case TLayoutBlock::RunBefore:
        return AFinder.NextFrom(after) < 0 && sameSource(AFinder.PreviousBefore(AIndex));
    case TLayoutBlock::NoRun:
        return AFinder.NextFrom(after) < 0 && AFinder.PreviousBefore(AIndex) < 0;
    default:
        return true;
    }
}

std::unique_ptr<TLayoutBlock> TLineCache::Measure(int AIndex, int ATop, TLineMeasure &AMeasure,
                                                  const TQxRichEditorBase &AHost,
                                                  const TContentView &AContent) const
{
    const int count = AContent.Count();
    int last = AIndex;
    while (last + 1 < count && !endsBlock(AContent.Item(last)))
        ++last;

    auto made = std::make_unique<TLayoutBlock>();
    TLayoutBlock &block = *made;
    block.First = block.LinesFirst = AIndex;
    block.Top = block.LinesTop = ATop;
    block.Head = AContent.Item(AIndex);
    block.Widest = INT_MIN;
    int y = ATop;
    int element = AIndex;
    int word = 0;
    // Where lines without text of their own looked from, and what they found.
    std::vector<std::pair<int, int>> searches;
    while (element <= last) {
        TLineMetrics line;
        AMeasure.Measure(element, word, -1, line);
        line.Top = y;
        if (AMeasure.SearchedRun())
            searches.emplace_back(AMeasure.SearchedFrom(), AMeasure.MetricsSource());
        if (ElementIs<TBulletEnd>(AContent.Item(line.FirstElement)) && line.FirstWord == 0
            && line.FirstElement >= last)
            block.ReadsNext = true;
        y = LayoutAdd(y, line.Height);
        block.Widest = std::max(block.Widest, line.Extent);
        element = line.NextElement;
        word = line.NextWord;
        block.Lines.push_back(std::move(line));
    }
    // Lines end at the block's end; should one reach past it, the block
    // takes in what it reached.
    last = std::max(last, element - 1);
    block.Height = LayoutAdd(y, -ATop);
    block.Terminated = endsBlock(AContent.Item(last));
    block.Elements.reserve(size_t(last - AIndex + 1));
    for (int i = AIndex; i <= last; ++i) {
        block.Elements.push_back(TMeasuredElement::Of(*AContent.Item(i), AHost));
        const auto kind = block.Elements.back().Kind;
        if (kind == TMeasuredElement::kRun)
            block.HasRun = true;
        if (kind == TMeasuredElement::kGraphic || kind == TMeasuredElement::kNamedPicture
            || kind == TMeasuredElement::kTab)
            block.ReadsMore = true;
    }
    if (block.ReadsNext) {
        const TREElement *next = AContent.Item(last + 1);
        block.NextExists = next != nullptr;
        block.NextIndent = next ? next->Indent : 0;
    }
    // A line looks forward first: finding a run after the block, it read
    // which run that is; finding one only by looking back, it read that
    // there is none after the block, and which run comes before it.
    int after = -1;
    int before = -1;
    bool back = false;
    bool none = false;
    for (const auto &[from, found] : searches) {
        if (found > last) {
            after = found;
        } else if (found < from) {
            back = true;
            if (found < 0)
                none = true;
            else if (found < AIndex)
                before = found;
        }
    }
    const int source = after >= 0 ? after : before;
    block.Outside = after >= 0 ? TLayoutBlock::RunAfter
                    : none     ? TLayoutBlock::NoRun
                    : before >= 0 ? TLayoutBlock::RunBefore
                    : back        ? TLayoutBlock::NothingAfter
                                  : TLayoutBlock::NoneOutside;
    if (source >= 0) {
        const TREElement *run = AContent.Item(source);
        block.OutsideFamily = run->Font.Family;
        block.OutsideSize = run->Font.Size;
        block.OutsideStyle = run->Font.Style;
        block.OutsideBaseline = run->Baseline;
    }
    return made;
}

int TLineCache::KeptAfterAppend(int AKnown) const
{
    // Walking back from the end, the first block that the new element
    // cannot reach: it lies among the known elements, ends with a break,
    // does not read the element after it, and has a run in it or found one
    // after it, so that no block before it looks past it for the run its
    // lines take their height from.
    for (int keep = int(FBlocks.size()); keep > 0; --keep) {
        const TLayoutBlock &block = *FBlocks[size_t(keep - 1)];
        const int end = block.First + int(block.Elements.size());
        if (end > AKnown || !block.Terminated || block.ReadsMore || (block.ReadsNext && end == AKnown))
            continue;
        if (block.Outside == TLayoutBlock::RunAfter || (block.Outside == TLayoutBlock::NoneOutside && block.HasRun))
            return keep;
    }
    return 0;
}

void TLineCache::Update(const TKey &AKey, const TLayoutEngine &ALayout, const TQxRichEditorBase &AHost,
                        const TEditorSettings &ASettings, const TContentView &AContent)
{
    if (!(AKey == FKey))
        FBlocks.clear();
    FKey = AKey;
    const int count = AContent.Count();
    const quint64 changes = AContent.Context().Changes();
    // Elements before this index are the ones the last update measured,
    // where it measured them.
    const int known = FTrustAppend && count == FCount + 1 && changes == FChanges + 1 ? FCount : 0;
    FTrustAppend = false;
    FCount = count;
    FChanges = changes;

    std::vector<std::unique_ptr<TLayoutBlock>> &made = FSpare;
    made.clear();
    int y = AKey.TopMargin;
    int widest = 0;
    int lastHeight = 0;
    int first = 0; // the first element the walk below looks at
    // After an append the blocks it cannot reach stay where they are, and
    // only those after them are matched and measured.
    const int keep = known > 0 ? KeptAfterAppend(known) : 0;
    if (keep > 0) {
        FTail.assign(std::make_move_iterator(FBlocks.begin() + keep), std::make_move_iterator(FBlocks.end()));
        FBlocks.resize(size_t(keep));
        made.swap(FBlocks);
        const TLayoutBlock &kept = *made.back();
        y = LayoutAdd(kept.Top, kept.Height);
        widest = kept.WidestSoFar;
        lastHeight = kept.Lines.back().Height;
        first = kept.First + int(kept.Elements.size());
    }
    std::vector<std::unique_ptr<TLayoutBlock>> &old = keep > 0 ? FTail : FBlocks;
    made.reserve(made.size() + old.size() + 1);

    TRunFinder finder(AContent);
    TLineMeasure measure(ALayout, AHost, ASettings, AContent, AKey.Width, finder);
    // Blocks by the element they started with, made when the blocks stop
    // following each other in order.
    std::unordered_map<const TREElement *, int> byHead;
    bool headsKnown = false;

    int next = 0; // the old block expected next
    for (int i = first; i < count;) {
        int reuse = -1;
        auto tryBlock = [&](int ABlock) {
            if (reuse < 0 && ABlock >= next && ABlock < int(old.size())
                && Fits(*old[size_t(ABlock)], i, AHost, AContent, finder))
                reuse = ABlock;
        };
        // A block of the known elements, found where it was.
        bool unchanged = false;
        if (next < int(old.size())) {
            const TLayoutBlock &expected = *old[size_t(next)];
            if (expected.First == i && !expected.ReadsMore && i + int(expected.Elements.size()) <= known
                && Fits(expected, i, AHost, AContent, finder, true)) {
                reuse = next;
                unchanged = true;
            }
        }
        tryBlock(next);
        if (reuse < 0 && next < int(old.size())) {
            if (!headsKnown) {
                // Blocks before the one expected next have been taken.
                for (int b = next; b < int(old.size()); ++b)
                    byHead.emplace(old[size_t(b)]->Head, b);
                headsKnown = true;
            }
            if (const auto it = byHead.find(AContent.Item(i)); it != byHead.end())
                tryBlock(it->second);
            // A paragraph or two taken out, whose elements are new objects
            // (after an undo).
            for (int b = next + 1; b <= next + 3; ++b)
                tryBlock(b);
        }
        std::unique_ptr<TLayoutBlock> block;
        if (reuse >= 0) {
            block = std::move(old[size_t(reuse)]);
            next = reuse + 1;
            block->First = i;
            block->Top = y;
            block->Head = AContent.Item(i);
            if (!unchanged)
                for (int j = 0; j < int(block->Elements.size()); ++j)
                    block->Elements[size_t(j)].Restore(*AContent.Item(i + j), ASettings.FDPIratio);
        } else {
            block = Measure(i, y, measure, AHost, AContent);
        }
        y = LayoutAdd(y, block->Height);
        widest = std::max(widest, block->Widest);
        block->WidestSoFar = widest;
        lastHeight = block->Lines.back().Height;
        i += int(block->Elements.size());
        made.push_back(std::move(block));
    }
    FBlocks.swap(FSpare);
    FSpare.clear();
    FTail.clear();
    FBottom = y;
    FWidest = widest;
    FLastHeight = lastHeight;
}

const std::vector<TLineMetrics> &TLineCache::Lines(int ABlock) const
{
    TLayoutBlock &block = *FBlocks[size_t(ABlock)];
    const int top = block.Top - block.LinesTop;
    const int first = block.First - block.LinesFirst;
    if (top != 0 || first != 0) {
        for (TLineMetrics &line : block.Lines) {
            line.Top += top;
            line.FirstElement += first;
            line.NextElement += first;
            for (TLinePiece &piece : line.Pieces)
                piece.Element += first;
        }
        block.LinesTop = block.Top;
        block.LinesFirst = block.First;
    }
    return block.Lines;
}

int TLineCache::BlockOf(int AIndex) const
{
    const auto it = std::upper_bound(FBlocks.begin(), FBlocks.end(), AIndex,
                                     [](int AValue, const auto &ABlock) { return AValue < ABlock->First; });
    if (it == FBlocks.begin())
        return -1;
    const int b = int(it - FBlocks.begin()) - 1;
    const TLayoutBlock &block = *FBlocks[size_t(b)];
    return AIndex < block.First + int(block.Elements.size()) ? b : -1;
}

int TLineCache::FirstBlockReaching(int AY) const
{
    const auto it = std::partition_point(FBlocks.begin(), FBlocks.end(), [&](const auto &ABlock) {
        return LayoutAdd(ABlock->Top, ABlock->Height) < AY;
    });
    return int(it - FBlocks.begin());
}

} // namespace qx::richtext
