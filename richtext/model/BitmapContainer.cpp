/*
 * Keeps named bitmaps in insertion order and looks them up by name, ignoring case; lookups return
 * the earliest matching entry.
 */
#include "richtext/model/BitmapContainer.h"

#include <algorithm>

namespace qx::richtext {

void TQxBitmapContainer::Add(const QString &AName, const QImage &ABitmap)
{
    // A repeated name is appended again rather than replaced, so it can never be found.
    FItems.emplace_back(AName, ABitmap);
}

namespace {

template <class TItems>
auto findItem(const TItems &AItems, const QString &AName)
{
    return std::find_if(AItems.begin(), AItems.end(), [&](const auto &AItem) {
        // Names differing only in case match.
        return AItem.first.compare(AName, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

QImage TQxBitmapContainer::FindBitmap(const QString &AName) const
{
    const auto it = findItem(FItems, AName);
    // A missing name yields a null QImage.
    return it == FItems.end() ? QImage() : it->second;
}

bool TQxBitmapContainer::Contains(const QString &AName) const
{
    return findItem(FItems, AName) != FItems.end();
}

} // namespace qx::richtext
