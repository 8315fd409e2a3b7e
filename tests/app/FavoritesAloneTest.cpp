// The favorites on their own, against a stand-in window: the trees and
// buttons go where the host puts them, and a favorite opens only through it.
#include "FakeTabHost.h"

#include "app/FavoriteTables.h"
#include "app/tabs/Favorites.h"
#include "platform/dataset/ClientDataSet.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>

using namespace qx::app;

namespace {

// Gives each of the three favorite tabs an empty widget with a vertical layout, parented to the
// window, and answers the favorites from public fields the test sets: the active tab, each tab's
// current file and whether a tab lets its file go. Each open it is asked for is recorded rather
// than performed.
class FakeFavoritesHost : public IFavoritesHost {
public:
    explicit FakeFavoritesHost(QWidget &AWindow) : window(AWindow)
    {
        // Every kind gets its place before TFavorites can call back, because PlaceFavoritesTree
        // and AddToToolBar look places up with at(), which throws for a tab that has none. The
        // layout is installed on the new widget and owned by it, so the bare new is kept.
        for (TFavoriteTab tab : {TFavoriteTab::Documents, TFavoriteTab::Pictures, TFavoriteTab::Spreadsheets})
            new QVBoxLayout(places[tab] = new QWidget(&window));
    }

    void PlaceFavoritesTree(TFavoriteTab ATab, QTreeWidget *ATree) override
    {
        // Trees and toolbar controls share the one layout, so a test tells where a control went by
        // its parentWidget alone.
        places.at(ATab)->layout()->addWidget(ATree);
    }
    void AddToToolBar(TFavoriteTab ATab, QWidget *AControl) override
    {
        places.at(ATab)->layout()->addWidget(AControl);
    }
    std::optional<TFavoriteTab> ActiveFavoriteTab() const override { return active; }
    // count guards the lookup, so a tab with no file set gives an empty QString; at() is needed
    // here because the method is const.
    QString CurrentFileOf(TFavoriteTab ATab) const override { return files.count(ATab) ? files.at(ATab) : QString(); }
    // Returning false plays a tab that refuses to give up its current file; OpenFavorite must then
    // not be reached.
    bool MayOpenFavorite(TFavoriteTab) override { return mayOpen; }
    // Opens are appended in call order, so a test checks both how many there were and which tab
    // and path each had.
    void OpenFavorite(TFavoriteTab ATab, const QString &APath) override { opened.push_back({ATab, APath}); }

    QWidget &window;
    std::map<TFavoriteTab, QWidget *> places;
    std::optional<TFavoriteTab> active;
    std::map<TFavoriteTab, QString> files;
    bool mayOpen = true;
    std::vector<std::pair<TFavoriteTab, QString>> opened;
};

// Members are built in declaration order: root first, so its path exists for host, and favorites
// last, since it takes host, tabs and window by reference.
class FavoritesAlone : public ::testing::Test {
protected:
    // Groups "Work" and "Home"; favorites of each kind, one of them in a
    // group that is gone.
    void SetUp() override
    {
        qx::dataset::ClientDataSet groups;
        groups.setFieldDefs(GroupsFields());
        groups.setFileName(root.filePath("Groups.cds"));
        groups.createDataSet();
        // Written as "Work" then "Home"; the first test expects GroupNames in sorted order, so
        // file order must not leak through.
        for (const char *name : {"Work", "Home"}) {
            groups.append();
            groups.setValue("Name", QLatin1String(name));
            groups.post();
        }
        groups.saveToFile(groups.fileName());

        qx::dataset::ClientDataSet table;
        table.setFieldDefs(FavoritesFields());
        table.setFileName(root.filePath("Favorites.cds"));
        table.createDataSet();
        const struct {
            const char *type, *group, *path;
        } records[] = {{"D", "Work", "/docs/letter.rtf"}, {"P", "Home", "/pictures/sea.png"},
                       {"S", "Work", "/data/stock.cds"}, {"D", "Gone", "/docs/old.rtf"}};
        for (const auto &r : records) {
            table.append();
            table.setValue("RecordType", QLatin1String(r.type));
            // The name is the last path segment: "/docs/letter.rtf" gives "letter.rtf".
            table.setValue("Name", QString(QLatin1String(r.path)).section('/', -1));
            table.setValue("Group", QLatin1String(r.group));
            table.setValue("Path", QLatin1String(r.path));
            table.post();
        }
        table.saveToFile(table.fileName());

        // FormCreate and FormShow run only after both files are saved in the host's root folder.
        favorites.FormCreate();
        favorites.FormShow();
    }

    // The favorite nodes of a tree as "group/path".
    static QStringList favoriteNodes(const QTreeWidget *ATree)
    {
        QStringList nodes;
        // Top-level items are groups and their children favorites; a child's first column is its
        // path, so "Work" and "/docs/letter.rtf" join as "Work//docs/letter.rtf".
        for (int g = 0; g < ATree->topLevelItemCount(); ++g)
            for (int f = 0; f < ATree->topLevelItem(g)->childCount(); ++f)
                nodes << ATree->topLevelItem(g)->text(0) + "/" + ATree->topLevelItem(g)->child(f)->text(0);
        return nodes;
    }

    QTemporaryDir root;
    FakeDesktopServices services;
    FakeTabHost host{services, root.path()};
    QWidget window;
    FakeFavoritesHost tabs{window};
    TFavorites favorites{host, tabs, &window};
};

} // namespace

TEST_F(FavoritesAlone, TreesGoToTheirTabsAndShowEachKindUnderItsGroup)
{
    EXPECT_EQ(favorites.TreeView1->parentWidget(), tabs.places[TFavoriteTab::Documents]);
    EXPECT_EQ(favorites.TreeView2->parentWidget(), tabs.places[TFavoriteTab::Pictures]);
    EXPECT_EQ(favorites.TreeView4->parentWidget(), tabs.places[TFavoriteTab::Spreadsheets]);
    // CMBGROUP is not a tree; it reaches the Spreadsheets place through AddToToolBar.
    EXPECT_EQ(favorites.CMBGROUP->parentWidget(), tabs.places[TFavoriteTab::Spreadsheets]);
    EXPECT_EQ(favorites.GroupNames(), (QStringList{"Home", "Work"}));

    // The favorite of a group that is gone stays in the file only.
    EXPECT_EQ(favoriteNodes(favorites.TreeView1), QStringList{"Work//docs/letter.rtf"});
    EXPECT_EQ(favoriteNodes(favorites.TreeView2), QStringList{"Home//pictures/sea.png"});
    EXPECT_EQ(favoriteNodes(favorites.TreeView4), QStringList{"Work//data/stock.cds"});
    // The record in "Gone" is still counted: four records, three shown.
    EXPECT_EQ(favorites.FavoritesTable().recordCount(), 4);
    EXPECT_TRUE(services.asked.isEmpty()) << services.asked.join('\n').toStdString();
}

TEST_F(FavoritesAlone, TheDialogsSeeTheActiveTabsKindAndEachTabsOwnFile)
{
    tabs.files = {{TFavoriteTab::Documents, "/docs/a.rtf"},
                  {TFavoriteTab::Pictures, "/pictures/b.png"},
                  {TFavoriteTab::Spreadsheets, "/data/c.cds"}};
    const struct {
        std::optional<TFavoriteTab> active;
        const char *recordType;
    } cases[] = {{TFavoriteTab::Documents, "D"},
                 {TFavoriteTab::Pictures, "P"},
                 {TFavoriteTab::Spreadsheets, "S"},
                 {std::nullopt, ""}};
    // The last case, with no active tab, expects an empty record type.
    for (const auto &c : cases) {
        tabs.active = c.active;
        EXPECT_EQ(favorites.ActiveRecordType(), QLatin1String(c.recordType));
    }
    EXPECT_EQ(favorites.CurrentFileOf("P"), "/pictures/b.png");
    EXPECT_EQ(favorites.CurrentFileOf("S"), "/data/c.cds");
    // "T" is none of the three kinds, so no tab is asked and the result is empty.
    EXPECT_EQ(favorites.CurrentFileOf("T"), QString());
}

TEST_F(FavoritesAlone, ADoubleClickOpensOnlyWhatTheTabMayLetGo)
{
    // The first child of the first group in TreeView2 is the only picture favorite, sea.png under
    // "Home".
    favorites.TreeView2->setCurrentItem(favorites.TreeView2->topLevelItem(0)->child(0));
    tabs.mayOpen = false; // e.g. Cancel to "Save changes?"
    favorites.TreeView2DblClick();
    EXPECT_TRUE(tabs.opened.empty());
    // A refused open leaves NodeMode at "A".
    EXPECT_EQ(favorites.NodeMode(), "A");

    tabs.mayOpen = true;
    favorites.TreeView2DblClick();
    ASSERT_EQ(tabs.opened.size(), 1u);
    EXPECT_EQ(tabs.opened[0].first, TFavoriteTab::Pictures);
    EXPECT_EQ(tabs.opened[0].second, "/pictures/sea.png");
    // After an allowed open NodeMode is "E" and NodePath holds the opened path.
    EXPECT_EQ(favorites.NodeMode(), "E");
    EXPECT_EQ(favorites.NodePath(), "/pictures/sea.png");

    // A group node opens nothing.
    favorites.TreeView4->setCurrentItem(favorites.TreeView4->topLevelItem(0));
    favorites.TreeView4DblClick();
    // The count stays at one from the picture opened above.
    EXPECT_EQ(tabs.opened.size(), 1u);
}
