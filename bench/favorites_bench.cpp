// Rebuilding the favorites trees the way the main window does after every
// change: the group nodes from Groups.cds, then the favorites under them.
// Goals: 10 groups and 5,000 favorites in at most 150 ms; a rebuild with
// 500 icons already cached in at most 150 ms. Runs on the offscreen platform.
// bench-link: qx_app
#include "app/FavoriteTables.h"
#include "app/Forms.h"
#include "app/Quillex1.h"
#include "app/tabs/Favorites.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/desktop/DesktopServices.h"

#include "BenchMain.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

namespace {

// Writes Groups.cds (the ten default groups) and Favorites.cds with
// AFavorites records spread over the groups and the three kinds; the first
// AIcons of them have a picture of their own as icon.
void makeFiles(const QString &ARoot, int AFavorites, int AIcons)
{
    {
        qx::dataset::ClientDataSet groups;
        groups.setFieldDefs(qx::app::GroupsFields());
        groups.setFileName(QDir(ARoot).filePath(QStringLiteral("Groups.cds")));
        groups.createDataSet();
        qx::app::SeedDefaultGroups(groups, QStringLiteral("1/2/24 9:00 AM"));
        groups.close();
    }
    QImage picture(64, 48, QImage::Format_RGB32);
    qx::dataset::ClientDataSet favorites;
    favorites.setFieldDefs(qx::app::FavoritesFields());
    favorites.setFileName(QDir(ARoot).filePath(QStringLiteral("Favorites.cds")));
    favorites.createDataSet();
    const auto &groups = qx::app::DefaultGroups();
    const char *kinds[] = {"D", "P", "S"};
    for (int i = 0; i < AFavorites; ++i) {
        const QString name = QStringLiteral("file%1.dat").arg(i);
        const QString path = QDir(ARoot).filePath(name);
        QString icon;
        if (i < AIcons) {
            icon = QDir(ARoot).filePath(QStringLiteral("icon%1.png").arg(i));
            picture.fill(QColor::fromHsv(i % 360, 200, 200));
            picture.save(icon);
        }
        favorites.append();
        favorites.setValue(QStringLiteral("RecordType"), QLatin1String(kinds[i % 3]));
        favorites.setValue(QStringLiteral("Name"), name);
        favorites.setValue(QStringLiteral("Description"), name + QStringLiteral(" Description"));
        favorites.setValue(QStringLiteral("Path"), path);
        favorites.setValue(QStringLiteral("IconPath"), icon);
        favorites.setValue(QStringLiteral("Priority"), qx::app::PriorityTexts().at(5));
        favorites.setValue(QStringLiteral("Group"), groups[size_t(i) % groups.size()].first);
        favorites.setValue(QStringLiteral("Type"), QStringLiteral("Documents"));
        favorites.setValue(QStringLiteral("LastUpdated"), QStringLiteral("1/2/24 9:00 AM"));
        favorites.post();
    }
    favorites.close();
}

void rebuild(benchmark::State &state, int AFavorites, int AIcons)
{
    QTemporaryDir root;
    makeFiles(root.path(), AFavorites, AIcons);
    qx::desktop::QtDesktopServices services;
    qx::app::Forms forms(services, root.path());
    forms.CreateForms();
    forms.Quillex1->show(); // the first rebuild, which also fills the icon cache
    QApplication::processEvents();
    qx::app::TFavorites &w = *forms.Quillex1->findChild<qx::app::TFavorites *>();
    const int shown = w.TreeView1->topLevelItemCount();
    for (auto _ : state) {
        w.OpenDataFile3();
        w.AddFavoritestoGroups();
    }
    int nodes = 0;
    for (QTreeWidget *tree : {w.TreeView1, w.TreeView2, w.TreeView4})
        for (int g = 0; g < tree->topLevelItemCount(); ++g)
            nodes += tree->topLevelItem(g)->childCount();
    if (shown != 10 || nodes != AFavorites)
        state.SkipWithError("the trees do not show every favorite");
    state.counters["favorites"] = nodes;
}

void BM_RebuildTenGroupsAnd5000Favorites(benchmark::State &state)
{
    rebuild(state, 5000, 0);
}

void BM_RebuildWith500CachedIcons(benchmark::State &state)
{
    rebuild(state, 500, 500);
}

} // namespace

BENCHMARK(BM_RebuildTenGroupsAnd5000Favorites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildWith500CachedIcons)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return qx::bench::runWithWidgets(argc, argv);
}
