// The window's side of the "Drawings/Images" tab: it makes the tab and does
// for it what lies outside the tab.
#include "app/Quillex1.h"

#include "app/tabs/DocumentsTab.h"
#include "app/tabs/DrawingsTab.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace qx::app {

void TQuillex1::BuildDrawingsTab()
{
    auto *layout = new QVBoxLayout(TabDrawings);
    layout->setContentsMargins(0, 0, 0, 0);
    FDrawingsTab = new TDrawingsTab(*this, *this, TabDrawings);
    layout->addWidget(FDrawingsTab);
}

void TQuillex1::InsertPictureInDocument(const QString &AFileName, int AWidth, int AHeight)
{
    FDocumentsTab->InsertPicture(AFileName, AWidth, AHeight);
    TabControl1->setCurrentWidget(TabDocuments);
}

void TQuillex1::SendPictureFromImageTab(const QImage &APicture, const QString &AName)
{
    SetPhotoToSend(APicture, AName);
    TabControl1->setCurrentWidget(TabShare);
}

} // namespace qx::app
