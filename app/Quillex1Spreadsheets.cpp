// The "Spread Sheets" tab: database tables and workbook sheets in grids.
#include "app/Quillex1.h"

#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qx::app {

void TQuillex1::BuildSpreadsheetsTab()
{
    auto *layout = new QVBoxLayout(TabSprdShts);
    auto *tools = new QToolBar(TabSprdShts);
    tools->setObjectName(QStringLiteral("SPToolBar"));
    SPHelpBtn = new QToolButton(tools);
    SPHelpBtn->setObjectName(QStringLiteral("SPHelpBtn"));
    SPHelpBtn->setText(QStringLiteral("Help"));
    SPHelpBtn->setToolTip(QStringLiteral("Help with Quillex"));
    tools->addWidget(SPHelpBtn);
    layout->addWidget(tools);
    layout->addStretch();
    connect(SPHelpBtn, &QToolButton::clicked, this, &TQuillex1::SPHelpBtnClick);
}

void TQuillex1::ApplyGridOptions()
{
    // Grid lines (HGRIDLINES_FLG, VGRIDLINES_FLG) and text colour
    // (GRIDFONT_COLOR) of the grids, once the tab holds them.
}

} // namespace qx::app
