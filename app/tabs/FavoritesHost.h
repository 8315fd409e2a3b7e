#pragma once
// What the favorites and groups need of the main window beyond ITabHost:
// places for their trees and buttons in the document, picture and
// spreadsheet tabs, those tabs' current files, and opening a favorite in
// its tab.
#include <QString>

#include <optional>

class QTreeWidget;
class QWidget;

namespace qx::app {

// The tabs that have favorites. A favorite's record type says which:
// "D", "P" and "S".
enum class TFavoriteTab { Documents, Pictures, Spreadsheets };

class IFavoritesHost {
public:
    virtual ~IFavoritesHost() = default;

    // Puts ATree into the work area of ATab, left of the tab's work; the
    // tab's widgets own it from then on.
    virtual void PlaceFavoritesTree(TFavoriteTab ATab, QTreeWidget *ATree) = 0;
    // Adds AControl at the end of ATab's tool bar, which owns it from then on.
    virtual void AddToToolBar(TFavoriteTab ATab, QWidget *AControl) = 0;
    // The tab shown, when it is one with favorites.
    virtual std::optional<TFavoriteTab> ActiveFavoriteTab() const = 0;
    // The file open in ATab; empty when it has none.
    virtual QString CurrentFileOf(TFavoriteTab ATab) const = 0;
    // Before a favorite opens in ATab: false when what the tab holds must
    // stay (the user's Cancel, or a save that did not happen).
    virtual bool MayOpenFavorite(TFavoriteTab ATab) = 0;
    // Opens the favorite APath in ATab; a file that cannot be read is named
    // in a warning and changes nothing.
    virtual void OpenFavorite(TFavoriteTab ATab, const QString &APath) = 0;
};

} // namespace qx::app
