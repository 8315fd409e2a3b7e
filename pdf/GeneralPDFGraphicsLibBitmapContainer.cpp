/*
 * Keeps named pictures in insertion order and finds one by a case-insensitive name.
 */
#include "pdf/GeneralPDFGraphicsLibBitmapContainer.h"

#include <algorithm>

namespace qx::pdf {

void TQxBitmapContainer::Add(const QString &AName, const QImage &ABitmap)
{
    FItems.emplace_back(AName, ABitmap);
}

QImage TQxBitmapContainer::FindBitmap(const QString &AName) const
{
    // A linear scan, so the earliest of several same-named pictures wins.
    const auto found = std::find_if(FItems.begin(), FItems.end(), [&](const auto &AItem) {
        return AItem.first.compare(AName, Qt::CaseInsensitive) == 0;
    });
    return found == FItems.end() ? QImage() : found->second;
}

} // namespace qx::pdf
