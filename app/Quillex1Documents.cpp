// The "Edit Document" tab: the editor, its tool bars and the document
// favorites tree.
#include "app/Quillex1.h"

#include "richtext/control/RichEditor.h"

#include <QHBoxLayout>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qx::app {

void TQuillex1::BuildDocumentsTab()
{
    auto *layout = new QVBoxLayout(TabDocuments);
    auto *tools = new QToolBar(TabDocuments);
    tools->setObjectName(QStringLiteral("DCToolBar"));
    DOptionsBtn = new QToolButton(tools);
    DOptionsBtn->setObjectName(QStringLiteral("DOptionsBtn"));
    DOptionsBtn->setText(QStringLiteral("Options"));
    DOptionsBtn->setToolTip(QStringLiteral("Set Options for Quillex"));
    DCHelpBtn = new QToolButton(tools);
    DCHelpBtn->setObjectName(QStringLiteral("DCHelpBtn"));
    DCHelpBtn->setText(QStringLiteral("Help"));
    DCHelpBtn->setToolTip(QStringLiteral("Help with Quillex"));
    tools->addWidget(DOptionsBtn);
    tools->addWidget(DCHelpBtn);
    layout->addWidget(tools);
    RichEditor1 = new richtext::TQxRichEditor(TabDocuments);
    RichEditor1->setObjectName(QStringLiteral("RichEditor1"));
    layout->addWidget(RichEditor1, 1);
    connect(DOptionsBtn, &QToolButton::clicked, this, &TQuillex1::DOptionsBtnClick);
    connect(DCHelpBtn, &QToolButton::clicked, this, &TQuillex1::DCHelpBtnClick);
}

void TQuillex1::ApplyEditorFontColor(TAlphaColor AColor)
{
    Q_UNUSED(AColor); // the editor's text colour, once the tab holds the editor
}

} // namespace qx::app
