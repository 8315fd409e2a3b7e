// The "LAN / Cloud / EMail" tab (tabs/ShareTab) and what its areas ask of the
// rest of the window: the document, the picture tab's text and the status
// bar's progress for the LAN, the shared file filter and download folder for
// the cloud services.
#include "app/Quillex1.h"

#include "app/PictureView.h"
#include "app/tabs/DocumentsTab.h"
#include "app/tabs/DrawingsTab.h"
#include "app/tabs/EMailArea.h"
#include "app/tabs/PhotoPanel.h"
#include "app/tabs/ShareTab.h"
#include "app/tabs/SpreadsheetsTab.h"
#include "platform/core/Limits.h"
#include "platform/core/PictureDecode.h"
#include "platform/core/SafeFile.h"
#include "richtext/control/RichEditor.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

namespace qx::app {

void TQuillex1::BuildShareTab()
{
    // The tab takes the place of the one the constructor made for it.
    const int index = TabControl1->indexOf(TabShare);
    const QString caption = TabControl1->tabText(index);
    FShareTab = new TShareTab(*this, *this, *this, *this, TabControl1);
    TabControl1->removeTab(index);
    delete TabShare;
    TabShare = FShareTab;
    TabControl1->insertTab(index, FShareTab, caption);

    LanProgress = new QProgressBar(this);
    LanProgress->setObjectName(QStringLiteral("LanProgress"));
    LanProgress->setMaximumWidth(200);
    LanProgress->setRange(0, 1000);
    LanProgress->setVisible(false);
    statusBar()->addPermanentWidget(LanProgress);
}

sharing::IFtpWindowHost &TQuillex1::FtpWindowHost()
{
    return FShareTab->FtpHost();
}

sharing::IEMailContactsHost &TQuillex1::EMailContactsHost()
{
    return FShareTab->EMail();
}

dataset::ClientDataSet *TQuillex1::EMailAccountsTable() const
{
    return FShareTab->EMail().ClientDataSet6;
}

dataset::ClientDataSet *TQuillex1::EMailContactsTable() const
{
    return FShareTab->EMail().ClientDataSet8;
}

QString TQuillex1::CurrentFile() const
{
    if (FLastWorkTab == TabDrawings)
        return PictureFile();
    if (FLastWorkTab == TabSprdShts)
        return FSpreadsheetsTab->CurrentFile();
    return DocumentFile();
}

void TQuillex1::ShowPictureInImageTab(const QString &AFileName)
{
    // The picture on the image tab stays until the new one has decoded.
    if (!FDrawingsTab->MaySetAsidePicture())
        return;
    const QImage picture = DecodePicture(ReadWholeFile(AFileName, limits::MaxPictureFileBytes));
    FDrawingsTab->ShowPicture(AFileName, picture);
    TabControl1->setCurrentWidget(TabDrawings);
    // Also when the image tab was the one shown already.
    Label1->setText(FDrawingsTab->CurrentFile());
}

void TQuillex1::SetPhotoToSend(const QImage &APicture, const QString &AName)
{
    FShareTab->Photos().SetPhotoToSend(APicture, AName);
}

void TQuillex1::SaveDocumentToStream(QIODevice &AStream)
{
    FDocumentsTab->RichEditor1->SaveToStream(AStream);
}

bool TQuillex1::TakeReceivedDocument(QIODevice &AStream)
{
    return FDocumentsTab->TakeReceivedDocument(AStream);
}

QString TQuillex1::DocumentFile() const
{
    return FDocumentsTab->CurrentFile();
}

QString TQuillex1::PictureFile() const
{
    return FDrawingsTab->CurrentFile();
}

QString TQuillex1::TextToSend() const
{
    return FDrawingsTab->TextToSend();
}

void TQuillex1::SetReceivedText(const QString &AText)
{
    FDrawingsTab->ShowReceivedText(AText);
}

void TQuillex1::SetDocumentSendEnabled(bool AEnabled)
{
    FDocumentsTab->DCSendBtn->setEnabled(AEnabled);
}

void TQuillex1::ShowLanProgress(int APermille)
{
    LanProgress->setValue(APermille);
    LanProgress->setVisible(true);
}

void TQuillex1::HideLanProgress()
{
    LanProgress->setVisible(false);
}

} // namespace qx::app
