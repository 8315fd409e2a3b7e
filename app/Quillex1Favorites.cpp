// Favorites and groups: Favorites.cds and Groups.cds, and the three trees.
#include "app/Quillex1.h"

namespace qx::app {

void TQuillex1::OpenFavoritesFile()
{
    // Opens or creates Favorites.cds (creation).
}

void TQuillex1::OpenDataFile3()
{
    // Rebuilds the group list and the group nodes of the trees.
}

void TQuillex1::AddFavoritestoGroups()
{
    // Adds the favorites under their group nodes.
}

} // namespace qx::app
