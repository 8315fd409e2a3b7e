// The "Drawings/Images" tab: the picture, its filters and the drawing tools
// on the pages of TabControl4.
#include "app/Quillex1.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace qx::app {

void TQuillex1::BuildDrawingsTab()
{
    auto *layout = new QVBoxLayout(TabDrawings);
    TabControl4 = new QTabWidget(TabDrawings);
    TabControl4->setObjectName(QStringLiteral("TabControl4"));
    const auto page = [this](QWidget *&APage, const char *AName, const char *ACaption) {
        APage = new QWidget(TabControl4);
        APage->setObjectName(QLatin1String(AName));
        TabControl4->addTab(APage, QLatin1String(ACaption));
    };
    page(TabItem7, "TabItem7", "Draw");
    page(TabItem8, "TabItem8", "Shapes");
    page(TabItem9, "TabItem9", "Text");
    page(TabItem10, "TabItem10", "Merge");
    layout->addWidget(TabControl4);
}

} // namespace qx::app
