// The window's side of the "Spread Sheets" tab: it makes the tab and lends it
// the picture and document tabs that a grid snapshot goes into.
#include "app/PictureView.h"
#include "app/Quillex1.h"
#include "app/tabs/DocumentsTab.h"
#include "app/tabs/DrawingsTab.h"
#include "app/tabs/SpreadsheetsTab.h"


#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QTabWidget>
#include <QVBoxLayout>

namespace qx::app {

void TQuillex1::BuildSpreadsheetsTab()
{
    auto *layout = new QVBoxLayout(TabSprdShts);
    layout->setContentsMargins(0, 0, 0, 0);
    FSpreadsheetsTab = new TSpreadsheetsTab(*this, *this, TabSprdShts);
    layout->addWidget(FSpreadsheetsTab);
}

void TQuillex1::SetGridText(const QString &AFontName, int AFontSize, TAlphaColor AColor)
{
    FONT_NAME = AFontName;
    FONT_SIZE = AFontSize;
    GRIDFONT_COLOR = AColor;
}

void TQuillex1::SetPrintPath(const QString &APath)
{
    PRINT_PATH = APath;
}

bool TQuillex1::MayReplacePicture()
{
    return FDrawingsTab->MaySetAsidePicture();
}

void TQuillex1::HoldGridSnapshot(const QImage &AShot)
{
    FDrawingsTab->Image10->setBitmap(AShot);
}

void TQuillex1::PlaceGridSnapshot(const QString &AFileName, const QImage &AShot)
{
    FDrawingsTab->ShowPicture(AFileName, paintablePicture(FDrawingsTab->Image10->bitmap()));
    Label1->setText(QDir::toNativeSeparators(AFileName));
    FDocumentsTab->InsertPicture(AFileName, AShot.width(), AShot.height());
    TabControl1->setCurrentWidget(TabDocuments);
}

void TQuillex1::AddPictureToDocument()
{
    FDrawingsTab->DAddBtnClick();
}

} // namespace qx::app
