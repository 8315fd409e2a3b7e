/*
 * Holds the out-of-line parts of the shared PDF types. These are the sorted character array, and
 * the character table with its per-block index for codes up to U+FFFF and binary search above it.
 * The used-character set keeps a sorted vector plus a bit set for 16-bit codes. The rest are small
 * helpers for dates, padding, markup detection and GUID text.
 */
#include "pdf/core/PDFLibTypes.h"

#include <algorithm>

namespace qx::pdf {

int TQxPDFGraphicsLibFontCharArray::FindPosition(uint32_t ACode) const
{
    // The count is clamped to the vector's size, so a stale or negative c never makes the search
    // read past the storage.
    const int count = std::clamp<int>(c, 0, static_cast<int>(v.size()));
    int lo = 0;
    int hi = count - 1;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        if (v[static_cast<size_t>(mid)] < ACode)
            lo = mid + 1;
        else if (v[static_cast<size_t>(mid)] > ACode)
            hi = mid - 1;
        else
            return ~mid;
    }
    return lo;
}

int TQxPDFGraphicsLibFontCharArray::Insert(uint32_t ACode)
{
    const int pos = FindPosition(ACode);
    if (pos < 0)
        return pos;
    c = std::clamp<int>(c, 0, static_cast<int>(v.size()));
    // Capacity grows in steps of 100 entries only when every slot is in use, so most inserts do
    // not reallocate.
    if (static_cast<size_t>(c) == v.size())
        v.resize(v.size() + 100);
    // Shifts [pos, c) one place right to open the slot; c + 1 is within bounds because the check
    // above guarantees c < size.
    std::move_backward(v.begin() + pos, v.begin() + c, v.begin() + c + 1);
    v[static_cast<size_t>(pos)] = ACode;
    ++c;
    return pos;
}

int TQxPDFGraphicsLibFontCharArray::IndexOf(uint32_t ACode) const
{
    const int pos = FindPosition(ACode);
    return pos < 0 ? ~pos : -1;
}

TQxPDFGraphicsLibFontCharTable::TQxPDFGraphicsLibFontCharTable(TQxPDFGraphicsLibFontCharArray AChars,
                                                               TQxPDFGraphicsLibFontCharWidths AWidths)
    : FChars(std::move(AChars)), FWidths(std::move(AWidths)), FBlocks(256)
{
    const int count = std::clamp<int>(FChars.c, 0, static_cast<int>(FChars.v.size()));
    FFirstSupplementary = count;
    for (int i = 0; i < count; ++i) {
        const uint32_t code = FChars.v[static_cast<size_t>(i)];
        // Relies on the codes being ascending: the first code above U+FFFF marks where every
        // supplementary code begins, so the loop stops there.
        if (code > 0xFFFF) {
            FFirstSupplementary = i;
            break;
        }
        // Code 0x0641 goes to block 0x06, slot 0x41; a block is made, filled with -1, only when
        // the font maps some code in it.
        std::unique_ptr<int32_t[]> &block = FBlocks[code >> 8];
        if (!block) {
            block = std::make_unique<int32_t[]>(256);
            std::fill_n(block.get(), 256, -1);
        }
        // With a repeated code, the first index is kept.
        if (block[code & 0xFF] < 0)
            block[code & 0xFF] = i;
    }
}

int TQxPDFGraphicsLibFontCharTable::IndexOfSupplementary(char32_t ACode) const
{
    const int count = std::clamp<int>(FChars.c, 0, static_cast<int>(FChars.v.size()));
    // Only the tail from FFirstSupplementary is searched; for a default-made table both ends are
    // the start and the answer is -1.
    const auto begin = FChars.v.begin() + FFirstSupplementary;
    const auto end = FChars.v.begin() + count;
    const auto found = std::lower_bound(begin, end, uint32_t(ACode));
    return found != end && *found == ACode ? static_cast<int>(found - FChars.v.begin()) : -1;
}

bool TQxPDFGraphicsLibUsedFontCharArray::ContainsOther(int32_t AValue) const
{
    return std::binary_search(FValues.begin(), FValues.end(), AValue);
}

void TQxPDFGraphicsLibUsedFontCharArray::Add(int32_t AValue)
{
    const auto it = std::lower_bound(FValues.begin(), FValues.end(), AValue);
    if (it != FValues.end() && *it == AValue)
        return;
    FValues.insert(it, AValue);
    // The bit set covers 0..0xFFFF in 1024 words; 65 sets word 1, bit 1. It is allocated on the
    // first such value, which is why Contains checks for an empty set.
    if (AValue >= 0 && AValue <= 0xFFFF) {
        if (FBits.empty())
            FBits.resize(0x10000 / 64);
        FBits[size_t(AValue) >> 6] |= uint64_t(1) << (AValue & 63);
    }
}

QString PadNumber(qint64 AValue, int AWidth)
{
    QString text = QString::number(AValue);
    if (text.size() < AWidth)
        text.prepend(QString(AWidth - text.size(), u'0'));
    return text;
}

QString PDFDateString(const QDateTime &ADate)
{
    // Both date forms convert to UTC first, so the trailing Z is correct whatever the time spec of
    // the input.
    const QDateTime utc = ADate.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    return PadNumber(d.year(), 4) + PadNumber(d.month(), 2) + PadNumber(d.day(), 2)
           + PadNumber(t.hour(), 2) + PadNumber(t.minute(), 2) + PadNumber(t.second(), 2)
           + u'Z';
}

QString XMPDateString(const QDateTime &ADate)
{
    const QDateTime utc = ADate.toUTC();
    const QDate d = utc.date();
    const QTime t = utc.time();
    return PadNumber(d.year(), 4) + u'-' + PadNumber(d.month(), 2) + u'-' + PadNumber(d.day(), 2)
           + u'T' + PadNumber(t.hour(), 2) + u':' + PadNumber(t.minute(), 2) + u':'
           + PadNumber(t.second(), 2) + u'Z';
}

qint64 MillisecondsSinceMidnight(const QTime &ATime)
{
    // 01:02:03.004 gives 3600000 + 120000 + 3000 + 4 = 3723004.
    return ATime.hour() * 3600000LL + ATime.minute() * 60000LL + ATime.second() * 1000LL
           + ATime.msec();
}

bool IsHTMLUnicode(const QString &AText)
{
    // Only the <BR> test ignores letter case; the other two are plain substrings.
    return AText.contains(QStringLiteral("</")) || AText.contains(QStringLiteral("/>"))
           || AText.contains(QStringLiteral("<BR>"), Qt::CaseInsensitive);
}

QString GUIDToString(const QUuid &AGUID)
{
    // Upper-casing gives one key per GUID, so registry lookups by string compare match.
    return AGUID.toString(QUuid::WithBraces).toUpper();
}

EQxPDFError::EQxPDFError(const QString &AMessage)
    : qx::Error(AMessage)
{
}

} // namespace qx::pdf
