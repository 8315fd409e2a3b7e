/*
 * Lets a test reach one of four tabs of a main window by its class: each helper asks Qt for a
 * child object of that type, nested children included, and returns it as a reference.
 */
#pragma once
// The tabs of a whole main window, for tests whose workflow crosses tabs.
#include "app/Quillex1.h"
#include "app/tabs/DocumentsTab.h"
#include "app/tabs/DrawingsTab.h"
#include "app/tabs/ShareTab.h"
#include "app/tabs/Favorites.h"

inline qx::app::TDocumentsTab &DocumentsOf(const qx::app::TQuillex1 &AWindow)
{
    // The window must already hold this tab, because the found pointer is dereferenced without a
    // check.
    return *AWindow.findChild<qx::app::TDocumentsTab *>();
}

inline qx::app::TDrawingsTab &DrawingsOf(const qx::app::TQuillex1 &AWindow)
{
    return *AWindow.findChild<qx::app::TDrawingsTab *>();
}

inline qx::app::TShareTab &ShareOf(const qx::app::TQuillex1 &AWindow)
{
    return *AWindow.findChild<qx::app::TShareTab *>();
}

inline qx::app::TFavorites &FavoritesOf(const qx::app::TQuillex1 &AWindow)
{
    return *AWindow.findChild<qx::app::TFavorites *>();
}
