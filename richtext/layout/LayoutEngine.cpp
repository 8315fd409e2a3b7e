// Measuring primitives, the walk over the kept lines, the content size, the
// scroll range and the page size.
#include "richtext/layout/LayoutEngine.h"

#include "richtext/engine/RichEditorBase.h"
#include "richtext/model/BulletElement.h"
#include "richtext/model/LineBreakElement.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace qx::richtext {

namespace {

// Its height stands for the height of a line of a font: a tall Hiragana
// letter and a descender.
const QString &sampleText()
{
    static const QString sample = QStringLiteral("\u3042gh");
    return sample;
}

const QSizeF TextBox(10000, 10000);

// Texts up to this length are measured whole, as a word is. A longer one
// (a "word" of thousands of characters without a blank) is measured in
// pieces of LongTextPiece characters, never splitting a surrogate pair or
// a character from the marks that follow it.
constexpr int LongTextChars = 1024;
constexpr int LongTextPiece = 256;

int pieceEnd(const QString &AText, int AFrom, int AEnd)
{
    int end = std::min(AFrom + LongTextPiece, AEnd);
    while (end < AEnd && end > AFrom + 1 && (AText[end].isLowSurrogate() || AText[end].isMark()))
        --end;
    return end;
}

} // namespace

TLayoutEngine::TLayoutEngine(TQxRichEditorBase &AHost, const TEditorSettings &ASettings,
                             TContentView AContent)
    : FHost(AHost), FSettings(ASettings), FContent(AContent)
{
    for (TLineCache &cache : FCaches)
        cache.Watch(FContent.Context());
    FCaches[0].Pair(FCaches[1]);
    FCaches[1].Pair(FCaches[0]);
}

// ---- measuring primitives ----------------------------------------------------

int TLayoutEngine::LeftMargin() const
{
    return LayoutPixels(double(FSettings.FPageMargin.Horizontal()) + 2);
}

int TLayoutEngine::TopMargin() const
{
    return LayoutPixels(double(FSettings.FPageMargin.Vertical()) + 2);
}

int TLayoutEngine::SampleHeight(const TFont &AFont) const
{
    return LayoutPixels(FHost.MeasureText(sampleText(), AFont, TextBox).height());
}

int TLayoutEngine::FontLineHeight(const TFont &AFont) const
{
    return LayoutPixels(FHost.MeasureText(sampleText(), AFont, QSizeF(1000, 1000)).height());
}

int TLayoutEngine::DescentAllowance(const TFont &AFont) const
{
    const QSizeF client = FHost.GetClientSize();
    const int height = LayoutPixels(FHost.MeasureText(sampleText(), AFont, client).height());
    return LayoutPixels(height / 6.0);
}

int TLayoutEngine::MeasureWidth(const QString &AText, const TFont &AFont) const
{
    if (AText.size() > LongTextChars)
        return TextWidth(AText, 0, int(AText.size()), AFont);
    return LayoutPixels(FHost.MeasureText(AText, AFont, TextBox).width());
}

const TLayoutEngine::TLongText &TLayoutEngine::LongText(const QString &AText, int AFrom, const TFont &AFont) const
{
    for (const TLongText &known : FLongTexts)
        if (known.Text.constData() == AText.constData() && known.Text.size() == AText.size()
            && known.From == AFrom && known.Font == AFont)
            return known;
    // The text kept here holds its characters, so an equal address is the
    // same text for as long as it is kept.
    FLastLongText = (FLastLongText + 1) % int(FLongTexts.size());
    TLongText &made = FLongTexts[size_t(FLastLongText)];
    made.Text = AText;
    made.From = AFrom;
    made.Font = AFont;
    made.Ends.clear();
    made.Sums.clear();
    double sum = 0;
    const int length = int(AText.size());
    for (int from = AFrom; from < length;) {
        const int end = pieceEnd(AText, from, length);
        sum += FHost.MeasureText(AText.mid(from, end - from), AFont, TextBox).width();
        made.Ends.push_back(end);
        made.Sums.push_back(sum);
        from = end;
    }
    return made;
}

int TLayoutEngine::TextWidth(const QString &AText, int AFrom, int ALength, const TFont &AFont) const
{
    AFrom = std::clamp(AFrom, 0, int(AText.size()));
    ALength = std::clamp(ALength, 0, int(AText.size()) - AFrom);
    if (ALength <= LongTextChars)
        return MeasureWidth(AText.mid(AFrom, ALength), AFont);
    const TLongText &pieces = LongText(AText, AFrom, AFont);
    const int end = AFrom + ALength;
    // Whole pieces, then the part of the one the end falls in.
    const auto k = std::upper_bound(pieces.Ends.begin(), pieces.Ends.end(), end) - pieces.Ends.begin();
    double width = k > 0 ? pieces.Sums[size_t(k - 1)] : 0;
    const int from = k > 0 ? pieces.Ends[size_t(k - 1)] : AFrom;
    if (end > from)
        width += FHost.MeasureText(AText.mid(from, end - from), AFont, TextBox).width();
    return LayoutPixels(width);
}

std::vector<int> TLayoutEngine::TextPieces(const QString &AText, int AFrom, int ALength) const
{
    std::vector<int> ends;
    AFrom = std::clamp(AFrom, 0, int(AText.size()));
    const int end = AFrom + std::clamp(ALength, 0, int(AText.size()) - AFrom);
    if (end - AFrom <= LongTextChars)
        return ends;
    for (int from = AFrom; from < end;) {
        from = pieceEnd(AText, from, end);
        ends.push_back(from);
    }
    return ends;
}

int TLayoutEngine::CharAtOffset(const QString &AText, const TFont &AFont, int AOffset) const
{
    return CharAtOffset(AText, 0, int(AText.size()), AFont, AOffset);
}

int TLayoutEngine::CharAtOffset(const QString &AText, int AFrom, int ALength, const TFont &AFont,
                                int AOffset) const
{
    if (AOffset <= 1)
        return 0;
    // The boundary nearest the offset: the first one whose next character
    // reaches past the offset with its middle. That test only turns true
    // further on, so a binary search keeps a long word to a few measures. A
    // surrogate pair is one character.
    const int length = ALength;
    auto at = [&](int n) { return AText[AFrom + n]; };
    auto boundary = [&](int n) { return n > 0 && n < length && at(n).isLowSurrogate() ? n - 1 : n; };
    auto reaches = [&](int n) {
        const int step = at(n).isHighSurrogate() && n + 1 < length ? 2 : 1;
        return TextWidth(AText, AFrom, n, AFont) + MeasureWidth(AText.mid(AFrom + n, step), AFont) / 2.0
               >= AOffset;
    };
    int low = 0;
    int high = length;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (reaches(boundary(middle)))
            high = middle;
        else
            low = middle + 1;
    }
    return low == length ? length : boundary(low);
}

int TLayoutEngine::UsableWidth() const
{
    const double page = FSettings.FPageWidth != 0
                            ? double(FSettings.FPageWidth)
                            : std::max(double(LayoutPixels(FHost.GetClientSize().width())),
                                       double(FTextWidth));
    return LayoutPixels(page) - LeftMargin();
}

int TLayoutEngine::MarkerWidth(const TBulletElement &ABullet, int ANumber) const
{
    // Numbers and letters are measured in the marker's own font, the symbol
    // glyphs in the symbol font with the gap after them, and a custom marker
    // as the text it shows.
    switch (ABullet.Type) {
    case btNumber:
        return MarkerTextWidth(QString::number(qint64(ANumber) + 1) + QLatin1Char('.'), ABullet.Font);
    case btChar:
        return MarkerTextWidth(ListLetters(qint64(ANumber) + 1), ABullet.Font);
    case btCustom:
        return MarkerTextWidth(ABullet.Bullet, ABullet.Font);
    default: {
        TFont symbol = ABullet.Font;
        symbol.Family = QStringLiteral("Wingdings");
        return LayoutPixels(double(MarkerTextWidth(FHost.GetBulletChar(ABullet.Type), symbol))
                            + ABullet.Spacing);
    }
    }
}

int TLayoutEngine::MarkerTextWidth(const QString &AText, const TFont &AFont) const
{
    // A list is renumbered whenever it changes, and a read renumbers each
    // list it makes: the same few marker texts in the same font are asked
    // for again and again.
    if (FMarkerGeneration != FGeneration || FMarkerWidths.size() >= MaxKeptMarkers) {
        FMarkerWidths.clear();
        FMarkerGeneration = FGeneration;
    }
    TMarkerKey key{AText, AFont.Family, std::bit_cast<quint32>(AFont.Size), int(AFont.Style.toInt())};
    if (const auto it = FMarkerWidths.constFind(key); it != FMarkerWidths.cend())
        return *it;
    const int width = MeasureWidth(AText, AFont);
    FMarkerWidths.insert(std::move(key), width);
    return width;
}

// ---- the kept lines ------------------------------------------------------------------

TLineCache &TLayoutEngine::CacheFor(int AWidth) const
{
    TLineCache::TKey key;
    key.Width = AWidth;
    key.LeftMargin = LeftMargin();
    key.TopMargin = TopMargin();
    key.ClientWidth = LayoutPixels(FHost.GetClientSize().width());
    key.TabSize = FSettings.FTabSize;
    key.DPIratio = FSettings.FDPIratio;
    key.Generation = FGeneration;
    key.Valid = true;
    // The cache used last, else the other one; when neither serves the
    // key, the other one is measured anew for it.
    int use = FLastCache;
    if (!FCaches[size_t(use)].Serves(key))
        use = 1 - FLastCache;
    FLastCache = use;
    TLineCache &cache = FCaches[size_t(use)];
    const quint64 changes = FContent.Context().Changes();
    if (FHolds > 0 && FHeld[size_t(use)] && FHeldChanges[size_t(use)] == changes && cache.Key() == key)
        return cache;
    cache.Update(key, *this, FHost, FSettings, FContent);
    if (FHolds > 0) {
        FHeld[size_t(use)] = true;
        FHeldChanges[size_t(use)] = changes;
    }
    return cache;
}

TLayoutEngine::THold::THold(const TLayoutEngine &ALayout) : FLayout(ALayout)
{
    ++FLayout.FHolds;
}

TLayoutEngine::THold::~THold()
{
    if (--FLayout.FHolds == 0)
        FLayout.FHeld = {false, false};
}

const TLineCache &TLayoutEngine::Lines() const
{
    const TLineCache &cache = CacheFor(FHost.GetUsableWidth());
    FLinesCache = FLastCache;
    return cache;
}

TLineCache::TDamage TLayoutEngine::TakeLineDamage()
{
    Lines();
    TLineCache &cache = FCaches[size_t(FLinesCache)];
    TLineCache::TDamage damage = cache.TakeDamage();
    // Lines of another width (another cache, or the same one serving
    // another width) stand elsewhere: right and centred lines move.
    if (&cache != FDamageFrom || cache.Key().Width != FDamageWidth)
        damage.All = true;
    FDamageFrom = &cache;
    FDamageWidth = cache.Key().Width;
    return damage;
}

const TLineMetrics &TLayoutEngine::LineAt(TLineRef ARef) const
{
    const TLineCache &cache = FCaches[size_t(FLinesCache)];
    return cache.Lines(ARef.Block)[size_t(ARef.Line)];
}

bool TLayoutEngine::IsLine(TLineRef ARef) const
{
    const TLineCache &cache = FCaches[size_t(FLinesCache)];
    return ARef.Block >= 0 && ARef.Block < cache.BlockCount() && ARef.Line >= 0
           && ARef.Line < int(cache.Block(ARef.Block).Lines.size());
}

TLayoutEngine::TLineRef TLayoutEngine::NextLine(TLineRef ARef) const
{
    const TLineCache &cache = FCaches[size_t(FLinesCache)];
    if (ARef.Line + 1 < int(cache.Block(ARef.Block).Lines.size()))
        return {ARef.Block, ARef.Line + 1};
    return {ARef.Block + 1, 0};
}

TLayoutEngine::TLineRef TLayoutEngine::FirstLineReaching(int AY) const
{
    const TLineCache &cache = Lines();
    const int b = cache.FirstBlockReaching(AY);
    if (b >= cache.BlockCount())
        return {b, 0};
    const std::vector<TLineMetrics> &lines = cache.Lines(b);
    const auto it = std::partition_point(lines.begin(), lines.end(), [&](const TLineMetrics &ALine) {
        return LayoutAdd(ALine.Top, ALine.Height) < AY;
    });
    return {b, int(std::min<qsizetype>(it - lines.begin(), qsizetype(lines.size()) - 1))};
}

std::vector<TLayoutEngine::TLineRef> TLayoutEngine::LinesHolding(int AIndex) const
{
    std::vector<TLineRef> refs;
    const TLineCache &cache = Lines();
    const int b = cache.BlockOf(AIndex);
    if (b < 0)
        return refs;
    const std::vector<TLineMetrics> &lines = cache.Lines(b);
    for (int l = 0; l < int(lines.size()); ++l) {
        const TLineMetrics &line = lines[size_t(l)];
        if (line.FirstElement > AIndex)
            break;
        if (std::any_of(line.Pieces.begin(), line.Pieces.end(),
                        [&](const TLinePiece &APiece) { return APiece.Element == AIndex; }))
            refs.push_back({b, l});
    }
    return refs;
}

void TLayoutEngine::WalkLines(int AWidth, const TLineVisitor &AVisit) const
{
    const TLineCache &cache = CacheFor(AWidth);
    for (int b = 0; b < cache.BlockCount(); ++b) {
        const std::vector<TLineMetrics> &lines = cache.Lines(b);
        for (const TLineMetrics &line : lines)
            if (!AVisit(line))
                return;
    }
}

void TLayoutEngine::LayoutLines(const TLineVisitor &AVisit) const
{
    WalkLines(FHost.GetUsableWidth(), AVisit);
}

// ---- content size and scrolling ----------------------------------------------------

QSize TLayoutEngine::CalcContentSize(bool StopAtHeight)
{
    FTextWidth = 0;
    const int controlWidth = LayoutPixels(std::trunc(FHost.GetControlSize().width()));
    const double controlHeight = FHost.GetControlSize().height();
    const TLineCache &cache = CacheFor(FHost.GetUsableWidth());
    int widest = 0;
    int y = TopMargin();
    int lastHeight = 0;
    if (!StopAtHeight) {
        widest = cache.Widest();
        y = cache.Bottom();
        lastHeight = cache.LastHeight();
    } else {
        bool more = true;
        for (int b = 0; b < cache.BlockCount() && more; ++b)
            for (const TLineMetrics &line : cache.Lines(b)) {
                widest = std::max(widest, line.Extent);
                lastHeight = line.Height;
                y = LayoutAdd(line.Top, line.Height);
                if (y > controlHeight) {
                    more = false;
                    break;
                }
            }
    }
    // A closing break leaves an empty line after it.
    if (ElementIs<TLineBreakElement>(FContent.Last()))
        y = LayoutAdd(y, lastHeight);

    const int margin = LeftMargin();
    int width = FSettings.FPageWidth >= 1 ? FSettings.FPageWidth : LayoutAdd(widest, margin);
    FTextWidth = LayoutAdd(widest, margin);
    if (width > FHost.GetControlSize().width())
        width = LayoutAdd(LayoutAdd(controlWidth, (widest - controlWidth) / 2), margin);
    return QSize(width, LayoutAdd(y, 4));
}

void TLayoutEngine::UpdateScrollRange()
{
    if (FUpdateCount > 0)
        return;
    const THold hold(*this);
    // The count keeps the hooks that the measuring may reach from coming
    // back here.
    FUpdateCount = 1;
    QSize size = CalcContentSize(false);
    const bool changed = FHost.SetScrollRange(QSizeF(0, size.height()));
    if (size.width() > FHost.GetClientSize().width() || changed) {
        size = CalcContentSize(false);
        FHost.SetScrollRange(QSizeF(size));
    }
    FUpdateCount = 0;
}

bool TLayoutEngine::EndUpdate()
{
    // Unbalanced calls leave the count at 0.
    if (FUpdateCount <= 0)
        return false;
    --FUpdateCount;
    return FUpdateCount == 0;
}

void TLayoutEngine::ScrollToCaret()
{
    FHost.SetViewportPosition(QPointF(0, 0));
    if (FContent.IsEmpty())
        return;
    int lastHeight = 0;
    if (PlaceCaret(true, &lastHeight))
        FHost.SetViewportPosition(QPointF(0, std::max(0, FContent.Caret().XY.y() - lastHeight)));
}

int TLayoutEngine::LineCount() const
{
    if (FContent.IsEmpty())
        return 0;
    const auto &content = FContent.Context().Content();
    return 1 + int(std::count_if(content.begin(), content.end(), [](const auto &el) {
               return ElementIs<TLineBreakElement>(el.get());
           }));
}

void TLayoutEngine::SetPageSize(TPageSize APageSize)
{
    struct TInches {
        double Width, Height;
    };
    static constexpr TInches sizes[] = {
        {8.27, 11.69}, // psA4
        {5.82, 8.27},  // psA5
        {4.13, 5.82},  // psA6
        {8.5, 11},     // psLetter
        {8.5, 14},     // psLegal
    };
    const auto index = size_t(APageSize);
    if (index >= std::size(sizes))
        return;
    const double dots = FSettings.FDPIratio * 96;
    FHost.SetControlSize(QSizeF(LayoutPixels(dots * sizes[index].Width),
                                LayoutPixels(dots * sizes[index].Height)));
}

} // namespace qx::richtext
