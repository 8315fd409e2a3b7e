/*
 * Maps a resource description to the kind that decides what it does on arrival.
 */
#include "platform/tethering/TetheringTypes.h"

namespace qx::tethering {

TResourceKind ResourceKindOf(const QString &ADescription)
{
    if (ADescription.startsWith(QLatin1String("File")))
        return rkFile;
    if (ADescription.startsWith(QLatin1String("Picture")))
        return rkPicture;
    // Checked before Text, since every TextR description also starts with Text.
    if (ADescription.startsWith(QLatin1String("TextR")))
        return rkTextR;
    if (ADescription.startsWith(QLatin1String("Text")))
        return rkText;
    return rkOther;
}

} // namespace qx::tethering
