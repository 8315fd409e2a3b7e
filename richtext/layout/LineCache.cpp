#include "richtext/layout/LineCache.h"

#include "richtext/engine/RichEditorBase.h"
#include "richtext/engine/WorkProgress.h"
#include "richtext/layout/LineMeasure.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/GraphicElement.h"
#include "richtext/model/LineBreakElement.h"
#include "richtext/model/TabElement.h"
#include "richtext/model/TextElement.h"

#include <algorithm>
#include <climits>
#include <unordered_map>
#include <utility>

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

struct TLineCache::TWalk {
    const TQxRichEditorBase &Host;
    const TEditorSettings &Settings;
    const TContentView &Content;
    TRunFinder &Finder;
    TLineMeasure &Measure;
};

void TLineCache::Clear()
{
    FBlocks.clear();
    FKey = TKey();
    FShiftFrom = FShiftFirst = FShiftTop = 0;
    FCount = 0;
    FBottom = FWidest = FLastHeight = 0;
    FWidths.Clear();
    FFitsFrom.Clear();
    FFitsBelow.Clear();
    FPictures.clear();
    FTabsToRestore.clear();
    FDamage = {true};
}

TLineCache::TDamage TLineCache::TakeDamage()
{
    return std::exchange(FDamage, TDamage());
}

int TLineCache::FirstOf(int ABlock) const
{
    const int first = FBlocks[size_t(ABlock)]->First;
    return ABlock >= FShiftFrom ? first + FShiftFirst : first;
}

int TLineCache::TopOf(int ABlock) const
{
    const int top = FBlocks[size_t(ABlock)]->Top;
    return ABlock >= FShiftFrom ? LayoutAdd(top, FShiftTop) : top;
}

void TLineCache::MoveShiftTo(int AFrom)
{
    if (FShiftFirst == 0 && FShiftTop == 0) {
        FShiftFrom = AFrom;
        return;
    }
    // Blocks between the two points take the move, or give it back; a
    // block already taken out (being replaced) has nothing to take.
    for (int b = FShiftFrom; b < AFrom; ++b)
        if (TLayoutBlock *block = FBlocks[size_t(b)].get()) {
            block->First += FShiftFirst;
            block->Top = LayoutAdd(block->Top, FShiftTop);
        }
    for (int b = AFrom; b < FShiftFrom; ++b)
        if (TLayoutBlock *block = FBlocks[size_t(b)].get()) {
            block->First -= FShiftFirst;
            block->Top = LayoutAdd(block->Top, -FShiftTop);
        }
    FShiftFrom = AFrom;
}

void TLineCache::TGreatest::Count(int AValue, int AStep)
{
    int &count = FCounts[AValue];
    count += AStep;
    if (AStep > 0) {
        FGreatest = std::max(FGreatest, AValue);
        return;
    }
    if (count > 0)
        return;
    FCounts.erase(AValue);
    if (AValue == FGreatest) {
        // Values are few and repeat: the next greatest is found among them.
        FGreatest = INT_MIN;
        for (const auto &[value, blocks] : FCounts)
            FGreatest = std::max(FGreatest, value);
    }
}

void TLineCache::CountBlock(const TLayoutBlock &ABlock, int AStep)
{
    FWidths.Count(ABlock.Widest, AStep);
    FFitsFrom.Count(ABlock.FitsFrom, AStep);
    // Negated, so that the greatest is the least (a block that fits no
    // width at all, INT_MIN, counts as the greatest there is).
    FFitsBelow.Count(ABlock.FitsBelow == INT_MIN ? INT_MAX : -ABlock.FitsBelow, AStep);
}

bool TLineCache::Serves(const TKey &AKey) const
{
    TKey widthAside = AKey;
    widthAside.Width = FKey.Width;
    if (!FKey.Valid || !(widthAside == FKey))
        return false;
    const int below = FFitsBelow.Value();
    return AKey.Width >= FFitsFrom.Value() && (below == INT_MIN || AKey.Width < -below);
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
    block.LinesWidth = FKey.Width;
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
        block.FitsFrom = int(std::clamp<qint64>(std::max<qint64>(block.FitsFrom, AMeasure.FitsFrom()), INT_MIN, INT_MAX));
        block.FitsBelow = int(std::clamp<qint64>(std::min<qint64>(block.FitsBelow, AMeasure.FitsBelow()), INT_MIN, INT_MAX));
        block.Aligned = block.Aligned || line.Alignment == taRightJustify || line.Alignment == taCenter;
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

void TLineCache::RememberOutsideReads(const TLayoutBlock &ABlock, int AFirst, const TContentView &AContent)
{
    if (!ABlock.ReadsMore)
        return;
    for (int j = 0; j < int(ABlock.Elements.size()); ++j) {
        const TMeasuredElement &m = ABlock.Elements[size_t(j)];
        const TREElement *element = AContent.Item(AFirst + j);
        if (m.Kind == TMeasuredElement::kNamedPicture)
            FPictures[element] = {m.Width, m.Height};
        else if (m.Kind == TMeasuredElement::kTab)
            NoteTabWritten(element);
    }
}

void TLineCache::NoteTabWritten(const TREElement *AElement)
{
    // A cache without lines measures every tab when it next makes them.
    if (FOther && !FOther->FBlocks.empty())
        FOther->FTabsToRestore.insert(AElement);
}

void TLineCache::NoteResizedPictures(TChangedRange &AChanges, const TQxRichEditorBase &AHost,
                                     const TContentView &AContent)
{
    for (auto it = FPictures.begin(); it != FPictures.end();) {
        const int index = AContent.IndexOf(it->first);
        const auto *named = ElementAs<TNamedPictureElement>(AContent.Item(index));
        if (!named) {
            it = FPictures.erase(it);
            continue;
        }
        const QSize size = measuredSize(*named, AHost);
        if (size.width() != it->second.Width || size.height() != it->second.Height)
            AChanges.Note(index, 1, 1);
        ++it;
    }
}

void TLineCache::RestoreTabs(const TContentView &AContent)
{
    for (const TREElement *element : FTabsToRestore) {
        const int index = AContent.IndexOf(element);
        const int b = index >= 0 ? BlockOf(index) : -1;
        if (b < 0)
            continue;
        const TMeasuredElement &m = FBlocks[size_t(b)]->Elements[size_t(index - FirstOf(b))];
        const auto *tab = ElementAs<TTabElement>(element);
        if (!tab || m.Kind != TMeasuredElement::kTab || (tab->Width == m.TabWidth && tab->TH == m.TextHeight))
            continue;
        tab->Width = m.TabWidth;
        tab->TH = m.TextHeight;
        // The other cache's widths go, and it puts them back in turn: only
        // tabs whose widths differ between the two widths go back and forth.
        NoteTabWritten(element);
    }
    FTabsToRestore.clear();
}

void TLineCache::Update(const TKey &AKey, const TLayoutEngine &ALayout, const TQxRichEditorBase &AHost,
                        const TEditorSettings &ASettings, const TContentView &AContent)
{
    TChangedRange changes;
    if (FWatcher >= 0)
        changes = AContent.Context().TakeChanges(FWatcher);
    else
        changes.NoteAll();
    if (!Serves(AKey)) {
        Clear();
        changes.NoteAll();
    }
    FKey = AKey;

    TRunFinder finder(AContent);
    TLineMeasure measure(ALayout, AHost, ASettings, AContent, AKey.Width, finder);
    TWalk walk{AHost, ASettings, AContent, finder, measure};
    if (!changes.All)
        NoteResizedPictures(changes, AHost, AContent);
    if (changes.Any)
        Rework(changes, walk);
    RestoreTabs(AContent);

    if (FBlocks.empty()) {
        FBottom = AKey.TopMargin;
        FLastHeight = 0;
    } else {
        const int last = int(FBlocks.size()) - 1;
        FBottom = LayoutAdd(TopOf(last), FBlocks.back()->Height);
        FLastHeight = FBlocks.back()->Lines.back().Height;
    }
    FWidest = std::max(0, FWidths.Value());
#ifndef NDEBUG
    CheckKept(AHost, AContent);
#endif
}

#ifndef NDEBUG
void TLineCache::CheckKept(const TQxRichEditorBase &AHost, const TContentView &AContent) const
{
    // Every block must still fit the document where it stands. A block
    // that does not was changed by a writer that did not report it.
    if (AContent.Count() > CheckedUpTo)
        return;
    TRunFinder finder(AContent);
    int at = 0;
    int top = FKey.TopMargin;
    int widest = 0;
    for (int b = 0; b < BlockCount(); ++b) {
        const TLayoutBlock &block = *FBlocks[size_t(b)];
        if (FirstOf(b) != at || !Fits(block, at, AHost, AContent, finder))
            qFatal("The lines kept for element %d were not brought up to a change of the document: "
                   "an element was changed in place without being reported",
                   at);
        if (TopOf(b) != top)
            qFatal("The lines kept for element %d stand at %d instead of %d", at, TopOf(b), top);
        if (FKey.Width < block.FitsFrom || FKey.Width >= block.FitsBelow)
            qFatal("The lines kept for element %d break otherwise at the width %d", at, FKey.Width);
        at += int(block.Elements.size());
        top = LayoutAdd(top, block.Height);
        widest = std::max(widest, block.Widest);
    }
    if (at != AContent.Count() || top != FBottom || widest != FWidest)
        qFatal("The lines kept hold %d elements of %d; they end at %d, not %d, and are %d wide, not %d", at,
               AContent.Count(), FBottom, top, FWidest, widest);
}
#endif

void TLineCache::Rework(const TChangedRange &AChanges, TWalk &AWalk)
{
    const TContentView &content = AWalk.Content;
    const int count = content.Count();
    const int oldCount = FCount;
    const int blocks = int(FBlocks.size());
    // The changed stretch, now [changedFrom, changedTo) and before in the
    // blocks [oldFrom, oldTo); everything when the list cannot say.
    int changedFrom = 0;
    int changedTo = count;
    int delta = count - oldCount;
    if (!AChanges.All) {
        changedFrom = std::clamp(AChanges.From, 0, count);
        changedTo = std::clamp(AChanges.To, changedFrom, count);
        delta = AChanges.Delta;
    }
    const int oldFrom = changedFrom;
    const int oldTo = changedTo - delta;
    if (AChanges.All)
        FDamage.All = true;
    if (oldTo < oldFrom || oldTo > oldCount) {
        // Out of step with the list: measure against all of it.
        TChangedRange all;
        all.NoteAll();
        if (!AChanges.All)
            Rework(all, AWalk);
        return;
    }

    // The old blocks the change reaches: those holding its elements, the
    // one before them when it reads what follows it, and those before that
    // looked past themselves for the run their lines take their height
    // from (up to one that has a run of its own, which ends every such
    // search from before it).
    int first = oldFrom < oldCount ? BlockOf(oldFrom) : blocks;
    int reached = oldTo > oldFrom ? BlockOf(oldTo - 1) + 1 : first;
    if (first < 0 || (reached <= 0 && oldTo > oldFrom)) {
        first = 0;
        reached = blocks;
    }
    while (first > 0 && (!FBlocks[size_t(first - 1)]->Terminated || FBlocks[size_t(first - 1)]->ReadsNext))
        --first;
    for (int b = first - 1; b >= 0; --b) {
        const TLayoutBlock &block = *FBlocks[size_t(b)];
        if (block.Outside != TLayoutBlock::NoneOutside)
            first = b;
        if (block.HasRun)
            break;
    }

    const int start = first < blocks ? FirstOf(first) : oldCount;
    int y = first < blocks ? TopOf(first)
            : first > 0    ? LayoutAdd(TopOf(first - 1), FBlocks[size_t(first - 1)]->Height)
                           : FKey.TopMargin;
    const int reworkedTop = y;
    std::vector<std::unique_ptr<TLayoutBlock>> made;
    // Blocks by the element they started with, made when the blocks stop
    // following each other in order.
    std::unordered_map<const TREElement *, int> byHead;
    bool headsKnown = false;
    auto take = [&](int ABlock) {
        std::unique_ptr<TLayoutBlock> block = std::move(FBlocks[size_t(ABlock)]);
        CountBlock(*block, -1);
        return block;
    };

    int next = first; // the old block expected next
    int kept = blocks; // the first old block kept as it is
    for (int i = start; i < count;) {
        std::unique_ptr<TLayoutBlock> block;
        if (i >= changedTo) {
            // Past the change, where an old block starts: its elements are
            // the ones it was measured from. From the first of them that has
            // a run of its own on, nothing the change did reaches the blocks;
            // one without a run may have looked back into the change.
            while (next < blocks && FirstOf(next) + delta < i)
                ++next;
            if (next < blocks && FirstOf(next) + delta == i) {
                const TLayoutBlock &old = *FBlocks[size_t(next)];
                if (old.HasRun) {
                    kept = next;
                    break;
                }
                if (Fits(old, i, AWalk.Host, content, AWalk.Finder, true)) {
                    block = take(next);
                    ++next;
                }
            }
        }
        if (!block) {
            int reuse = -1;
            bool unchanged = false;
            auto tryBlock = [&](int ABlock) {
                if (reuse < 0 && ABlock >= next && ABlock < blocks && FBlocks[size_t(ABlock)]
                    && Fits(*FBlocks[size_t(ABlock)], i, AWalk.Host, content, AWalk.Finder))
                    reuse = ABlock;
            };
            // A block before the change, found where it was.
            if (next < blocks && FirstOf(next) == i
                && i + int(FBlocks[size_t(next)]->Elements.size()) <= oldFrom
                && Fits(*FBlocks[size_t(next)], i, AWalk.Host, content, AWalk.Finder, true)) {
                reuse = next;
                unchanged = true;
            }
            tryBlock(next);
            if (reuse < 0 && next < blocks) {
                if (!headsKnown) {
                    // Blocks before the one expected next have been taken.
                    for (int b = next; b < std::max(reached, next + 1) && b < blocks; ++b)
                        byHead.emplace(FBlocks[size_t(b)]->Head, b);
                    headsKnown = true;
                }
                if (const auto it = byHead.find(content.Item(i)); it != byHead.end())
                    tryBlock(it->second);
                // A paragraph or two taken out, whose elements are new objects
                // (after an undo).
                for (int b = next + 1; b <= next + 3; ++b)
                    tryBlock(b);
            }
            if (reuse >= 0) {
                block = take(reuse);
                next = reuse + 1;
                if (!unchanged)
                    for (int j = 0; j < int(block->Elements.size()); ++j)
                        block->Elements[size_t(j)].Restore(*content.Item(i + j), AWalk.Settings.FDPIratio);
            } else {
                block = Measure(i, y, AWalk.Measure, AWalk.Host, content);
                // A block measured is a few elements on; the steps are
                // counted in elements.
                if ((i - start) / ProgressStep != (i + int(block->Elements.size()) - start) / ProgressStep)
                    qx::ReportProgress(i - start, count - start);
            }
        }
        block->First = i;
        block->Top = y;
        block->Head = content.Item(i);
        RememberOutsideReads(*block, i, content);
        CountBlock(*block, 1);
        y = LayoutAdd(y, block->Height);
        i += int(block->Elements.size());
        made.push_back(std::move(block));
    }

    // The old blocks [first, kept) give way to those made; those from kept
    // on move by the change.
    const int moveTop = kept < blocks ? LayoutAdd(y, -TopOf(kept)) : 0;
    // The blocks made are drawn anew; when those after them moved, or the
    // document ended among them, so is everything below.
    FDamage.Top = std::min(FDamage.Top, reworkedTop);
    FDamage.Bottom = std::max(FDamage.Bottom, kept < blocks && moveTop == 0 ? y : INT_MAX);
    MoveShiftTo(kept);
    for (int b = first; b < kept; ++b)
        if (FBlocks[size_t(b)])
            CountBlock(*FBlocks[size_t(b)], -1);
    // The blocks after the change are moved along the list once (an Enter
    // near the start of a long document moves all of them), then the made
    // ones take the slots in front of them.
    const int placed = int(made.size());
    const int replaced = kept - first;
    if (placed > replaced) {
        FBlocks.insert(FBlocks.begin() + kept, std::make_move_iterator(made.begin() + replaced),
                       std::make_move_iterator(made.end()));
        made.resize(size_t(replaced));
    } else if (placed < replaced) {
        FBlocks.erase(FBlocks.begin() + first + placed, FBlocks.begin() + kept);
    }
    std::move(made.begin(), made.end(), FBlocks.begin() + first);
    FShiftFrom = first + placed;
    FShiftFirst += delta;
    FShiftTop = LayoutAdd(FShiftTop, moveTop);
    if (FShiftFrom >= int(FBlocks.size()))
        FShiftFirst = FShiftTop = 0;
    FCount = count;
}

const std::vector<TLineMetrics> &TLineCache::Lines(int ABlock) const
{
    TLayoutBlock &block = *FBlocks[size_t(ABlock)];
    const int top = TopOf(ABlock) - block.LinesTop;
    const int first = FirstOf(ABlock) - block.LinesFirst;
    if (top != 0 || first != 0) {
        for (TLineMetrics &line : block.Lines) {
            line.Top += top;
            line.FirstElement += first;
            line.NextElement += first;
            for (TLinePiece &piece : line.Pieces)
                piece.Element += first;
        }
        block.LinesTop += top;
        block.LinesFirst += first;
    }
    if (block.LinesWidth != FKey.Width) {
        // Kept for another width: right and centred lines move.
        if (block.Aligned)
            for (TLineMetrics &line : block.Lines)
                line.Shift = TLineMeasure::Shift(line.Alignment, line.Extent, FKey.Width);
        block.LinesWidth = FKey.Width;
    }
    return block.Lines;
}

int TLineCache::BlockOf(int AIndex) const
{
    // The last block that starts at or before AIndex.
    int low = 0;
    int high = int(FBlocks.size());
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (FirstOf(middle) <= AIndex)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == 0)
        return -1;
    const int b = low - 1;
    return AIndex < FirstOf(b) + int(FBlocks[size_t(b)]->Elements.size()) ? b : -1;
}

int TLineCache::FirstBlockReaching(int AY) const
{
    int low = 0;
    int high = int(FBlocks.size());
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (LayoutAdd(TopOf(middle), FBlocks[size_t(middle)]->Height) < AY)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

} // namespace qx::richtext
