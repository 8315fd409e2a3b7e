// The window's side of the "Edit Document" tab: it makes the tab and does
// for it what lies outside the tab.
#include "app/Quillex1.h"

#include "app/tabs/DocumentsTab.h"
#include "app/tabs/LanArea.h"
#include "app/tabs/ShareTab.h"
#include "richtext/control/RichEditor.h"

#include <QVBoxLayout>

namespace qx::app {

void TQuillex1::BuildDocumentsTab()
{
    auto *layout = new QVBoxLayout(TabDocuments);
    layout->setContentsMargins(0, 0, 0, 0);
    FDocumentsTab = new TDocumentsTab(*this, *this, TabDocuments);
    layout->addWidget(FDocumentsTab);
}

void TQuillex1::ApplyEditorFontColor(TAlphaColor AColor)
{
    FDocumentsTab->ApplyEditorFontColor(AColor);
}

void TQuillex1::SendDocumentToPeer()
{
    FShareTab->Lan().SendTextToPeer(QStringLiteral("R"));
}

void TQuillex1::ShowOptionsWindow()
{
    DOptionsBtnClick();
}

} // namespace qx::app
