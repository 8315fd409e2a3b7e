/*
 * Builds a two-page area, one page for Google Photos and one for Dropbox, and drives both cloud
 * clients. Buttons start requests: connect, list, upload, download and create folder. The clients
 * answer later through signals. Those signals fill the album, photo and file lists, load previews
 * into CloudPicture widgets and pass the bitmaps to the photo panel. List nodes carry an index and
 * a key, so a later click finds its album photo or Dropbox item again. A connect button's caption
 * doubles as the connection state, and FGoogleUploading and the progress bar each follow one
 * transfer at a time.
 */
#include "app/tabs/CloudArea.h"

#include "app/CloudAuthForm.h"
#include "app/CloudPicture.h"
#include "app/Helpers.h"
#include "app/TabHost.h"
#include "app/tabs/CloudAreaHost.h"
#include "app/tabs/PhotoPanel.h"
#include "app/tabs/ShareTab.h"
#include "platform/cloud/CloudDropBox.h"
#include "platform/cloud/CloudGooglePhotos.h"
#include "platform/core/Error.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/imaging/PictureKinds.h"
#include "sharing/SharingConfig.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <limits>

namespace qx::app {

namespace {

// Captions of the connect buttons. Comparing a button's text with kConnect is also how the
// handlers tell whether that service is connected.
const QString kConnect = QStringLiteral("Connect");
const QString kDisConnect = QStringLiteral("DisConnect");
// The album every Google upload goes into. It is looked up by title, and created on the first
// upload when it is missing.
const QString kUploadAlbum = QStringLiteral("Quillex Album");
// Becomes the host's file filter just before a Dropbox download dialog opens.
const QString kDownloadFilter = QStringLiteral(
    "Bitmap | *.bmp;|Icon | *.ico;|Jpg | *.jpg;|Jpeg | *.jpeg;|Png | *.png;|Gif | *.gif;|Tif | *.tif;|Wmf | "
    "*.wmf;|All Files | *.bmp;*.ico;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.wmf");

// Where a node of a cloud list finds what it stands for.
constexpr int kIndexRole = Qt::UserRole;
// kIndexRole holds a node's position in the client's list, and kKeyRole holds the album id or the
// Dropbox lower-case path. The key lets a lookup confirm that the position still refers to the
// same entry.
constexpr int kKeyRole = Qt::UserRole + 1;

// A name a service supplied, made fit to preset a file name: separators and
// control characters would let it name another folder or confuse the dialog.
QString plainFileName(const QString &AName)
{
    QString result;
    result.reserve(AName.size());
    // Characters are dropped, not replaced: "a/b\c" becomes "abc".
    for (const QChar c : AName)
        if (c != QLatin1Char('/') && c != QLatin1Char('\\') && c.category() != QChar::Other_Control)
            result += c;
    return result;
}

// AName inside AFolder, whether or not the folder ends with a separator.
QString inFolder(const QString &AFolder, const QString &AName)
{
    // An empty folder leaves the name on its own: "" with "x.jpg" gives "x.jpg", while "C:\pics"
    // gives "C:\pics/x.jpg".
    if (AFolder.isEmpty() || AFolder.endsWith(QLatin1Char('/')) || AFolder.endsWith(QLatin1Char('\\')))
        return AFolder + AName;
    return AFolder + QLatin1Char('/') + AName;
}

// The item the user picked in a list or tree; nullptr when none is.
QTreeWidgetItem *selectedNode(const QTreeWidget *AList)
{
    // The current item counts only while it is also selected. Otherwise the first selected item is
    // taken; these lists allow single selection, so there is at most one.
    QTreeWidgetItem *current = AList->currentItem();
    if (current && current->isSelected())
        return current;
    const QList<QTreeWidgetItem *> selected = AList->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// Where a download's dialog starts: the folder of the last download, else
// the program's download folder.
QString downloadFolder(const TQuillexOptions &AOptions)
{
    return AOptions.WKDWNLD_PATH.isEmpty() ? AOptions.DWNLDPICTPATH : AOptions.WKDWNLD_PATH;
}

int lastSeparator(const QString &APath)
{
    // Returns the index of the last '/' or '\', or -1 when there is neither. Either way,
    // mid(result + 1) is the file's own name.
    return qMax(APath.lastIndexOf(QLatin1Char('/')), APath.lastIndexOf(QLatin1Char('\\')));
}

// Runs a handler whenever the watched widget changes size.
class ResizeWatcher : public QObject {
public:
    // The watcher is a child of the watched widget, so it is deleted together with it.
    ResizeWatcher(QWidget *AWatched, std::function<void()> AHandler) : QObject(AWatched), FHandler(std::move(AHandler))
    {
        AWatched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Resize)
            FHandler();
        // Returning the base result lets the resize event still reach the widget.
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    std::function<void()> FHandler;
};

} // namespace

// ---- Building ----

TCloudArea::TCloudArea(ITabHost &ATabHost, ICloudAreaHost &AHost, TPhotoPanel &APhotos, QWidget *AParent)
    : QWidget(AParent), FTabHost(ATabHost), FHost(AHost), FPhotos(APhotos)
{
    setObjectName(QStringLiteral("CloudArea"));
    auto *areaLayout = new QVBoxLayout(this);
    areaLayout->setContentsMargins(0, 0, 0, 0);

    // Both clients are children of this area. The CloudPicture widgets made below hold references
    // to them.
    QxCloudGooglePhotos1 = new cloud::TQxCloudGooglePhotos(cloud::GooglePhotosDefaults(), this);
    QxCloudGooglePhotos1->setObjectName(QStringLiteral("QxCloudGooglePhotos1"));
    QxCloudDropBox1 = new cloud::TQxCloudDropBox(cloud::DropBoxDefaults(), this);
    QxCloudDropBox1->setObjectName(QStringLiteral("QxCloudDropBox1"));

    TabControl3 = new QTabWidget(this);
    TabControl3->setObjectName(QStringLiteral("TabControl3"));
    areaLayout->addWidget(TabControl3);
    // Each page scrolls when the window is too small for it, so the cloud
    // services add little to the window's least size.
    const auto page = [this](QWidget *&APage, const char *AName, const QString &ACaption) {
        // Returns the inner content widget to lay out. APage receives the scroll area, which is
        // the tab page itself.
        auto *scroll = new QScrollArea(TabControl3);
        scroll->setObjectName(QLatin1String(AName));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        auto *content = new QWidget;
        scroll->setWidget(content);
        TabControl3->addTab(scroll, ACaption);
        APage = scroll;
        return content;
    };
    QWidget *googlePage = page(TabGoogle, "TabGoogle", QStringLiteral("Google"));
    QWidget *dropBoxPage = page(TabDropBox, "TabDropBox", QStringLiteral("DropBox"));

    const auto button = [](QPushButton *&AButton, QWidget *AParent, const char *AName, const QString &AText,
                           bool AEnabled) {
        AButton = new QPushButton(AText, AParent);
        AButton->setObjectName(QLatin1String(AName));
        AButton->setEnabled(AEnabled);
    };
    const auto listView = [](QTreeWidget *&AList, QWidget *AParent, const char *AName, const QStringList &AColumns) {
        AList = new QTreeWidget(AParent);
        AList->setObjectName(QLatin1String(AName));
        AList->setRootIsDecorated(false);
        AList->setColumnCount(AColumns.size());
        AList->setHeaderLabels(AColumns);
        // Single selection guarantees selectedNode at most one candidate.
        AList->setSelectionMode(QAbstractItemView::SingleSelection);
    };

    // "Google"
    auto *google = new QVBoxLayout(googlePage);
    auto *googleButtons = new QHBoxLayout;
    button(GConnectBtn, googlePage, "GConnectBtn", kConnect, true);
    button(GUploadBtn, googlePage, "GUploadBtn", QStringLiteral("Upload"), false);
    button(GDownloadBtn, googlePage, "GDownloadBtn", QStringLiteral("Download"), false);
    button(CldHelpBtn, googlePage, "CldHelpBtn", QStringLiteral("Help"), true);
    googleButtons->addWidget(GConnectBtn);
    googleButtons->addWidget(GUploadBtn);
    googleButtons->addWidget(GDownloadBtn);
    googleButtons->addStretch(1);
    googleButtons->addWidget(CldHelpBtn);
    google->addLayout(googleButtons);
    listView(ListVewAlbs, googlePage, "ListVewAlbs", {QStringLiteral("Title"), QStringLiteral("Description")});
    listView(ListVewPhots, googlePage, "ListVewPhots", {QStringLiteral("FileName"), QStringLiteral("Description")});
    google->addWidget(ListVewAlbs, 1);
    google->addWidget(ListVewPhots, 1);
    // Kept hidden. It only fetches the chosen Google photo, and its Loaded handler passes the
    // bitmap on to the photo panel.
    QxCloudImage1 = new CloudPicture(*QxCloudGooglePhotos1, googlePage);
    QxCloudImage1->setObjectName(QStringLiteral("QxCloudImage1"));
    QxCloudImage1->setVisible(false);

    // "DropBox"
    auto *dropBox = new QVBoxLayout(dropBoxPage);
    TreeView5 = new QTreeWidget(dropBoxPage);
    TreeView5->setObjectName(QStringLiteral("TreeView5"));
    TreeView5->setHeaderHidden(true);
    TreeView5->setSelectionMode(QAbstractItemView::SingleSelection);
    dropBox->addWidget(TreeView5, 1);
    GroupBox1 = new QGroupBox(QStringLiteral("Details"), dropBoxPage);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *details = new QGridLayout(GroupBox1);
    const auto value = [this](QLabel *&ALabel, const char *AName, const char *ACaption, int ARow,
                              QGridLayout *AGrid) {
        // Each row pairs a caption with a plain-text value label, so names coming from the service
        // are never read as markup.
        AGrid->addWidget(new QLabel(QLatin1String(ACaption), GroupBox1), ARow, 0);
        ALabel = new QLabel(GroupBox1);
        ALabel->setObjectName(QLatin1String(AName));
        ALabel->setTextFormat(Qt::PlainText);
        AGrid->addWidget(ALabel, ARow, 1);
    };
    value(FileName, "FileName", "Name:", 0, details);
    value(Created, "Created", "Created:", 1, details);
    value(Size, "Size", "Size:", 2, details);
    details->setColumnStretch(1, 1);
    dropBox->addWidget(GroupBox1);
    ProgressBar1 = new QProgressBar(dropBoxPage);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setVisible(false);
    dropBox->addWidget(ProgressBar1);
    ProgressLabel = new QLabel(dropBoxPage);
    ProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
    ProgressLabel->setTextFormat(Qt::PlainText);
    dropBox->addWidget(ProgressLabel);
    CloudImage1 = new CloudPicture(*QxCloudDropBox1, dropBoxPage);
    CloudImage1->setObjectName(QStringLiteral("CloudImage1"));
    CloudImage1->setMinimumSize(0, 0);
    // A small preview strip at most 60 pixels high. The bitmap itself goes to the photo panel when
    // the picture loads.
    CloudImage1->setMaximumHeight(60);
    dropBox->addWidget(CloudImage1);
    auto *dropBoxButtons = new QHBoxLayout;
    button(DBCrtFolderBtn, dropBoxPage, "DBCrtFolderBtn", QStringLiteral("Folder"), false);
    button(DBDownloadBtn, dropBoxPage, "DBDownloadBtn", QStringLiteral("Download"), false);
    button(DBUploadBtn, dropBoxPage, "DBUploadBtn", QStringLiteral("Upload"), false);
    button(DBConnectBtn, dropBoxPage, "DBConnectBtn", kConnect, true);
    dropBoxButtons->addWidget(DBCrtFolderBtn);
    dropBoxButtons->addWidget(DBDownloadBtn);
    dropBoxButtons->addWidget(DBUploadBtn);
    dropBoxButtons->addStretch(1);
    dropBoxButtons->addWidget(DBConnectBtn);
    dropBox->addLayout(dropBoxButtons);

    // The clients' sign-in addresses go to the "Authorize" windows, which
    // hand them to the browser.
    for (cloud::TCloudServiceClient *client :
         {static_cast<cloud::TCloudServiceClient *>(QxCloudGooglePhotos1),
          static_cast<cloud::TCloudServiceClient *>(QxCloudDropBox1)}) {
        client->SetUrlOpener({});
        // Each client gets its own authorize window, made on first use by AuthFormFor.
        connect(client, &cloud::TCloudServiceClient::AuthorizeWithBrowser, this,
                [this, client](const QUrl &AUrl) { AuthFormFor(*client).Authorize(AUrl); });
        connect(client, &cloud::TCloudServiceClient::Failed, this,
                [this, client](cloud::TCloudOperation AOperation, const QString &AMessage) {
                    // The operation is passed on as an int and turned back into a TCloudOperation
                    // inside CloudServiceFailed.
                    CloudServiceFailed(*client, int(AOperation), AMessage);
                });
    }

    connect(GConnectBtn, &QPushButton::clicked, this, &TCloudArea::GConnectBtnClick);
    connect(GUploadBtn, &QPushButton::clicked, this, &TCloudArea::GUploadBtnClick);
    connect(GDownloadBtn, &QPushButton::clicked, this, &TCloudArea::GDownloadBtnClick);
    connect(CldHelpBtn, &QPushButton::clicked, this, &TCloudArea::CldHelpBtnClick);
    connect(ListVewAlbs, &QTreeWidget::itemSelectionChanged, this, &TCloudArea::ListVewAlbsClick);
    connect(ListVewPhots, &QTreeWidget::itemSelectionChanged, this, &TCloudArea::ListVewPhotsClick);
    connect(QxCloudGooglePhotos1, &cloud::TCloudServiceClient::ReceivedAccessToken, this,
            &TCloudArea::QxCloudGooglePhotos1ReceivedAccessToken);
    connect(QxCloudGooglePhotos1, &cloud::TCloudServiceClient::Connected, this,
            &TCloudArea::QxCloudGooglePhotos1Connected);
    connect(QxCloudGooglePhotos1, &cloud::TQxCloudGooglePhotos::AlbumsReceived, this, [this] {
        // Rebuilt from the client's whole album list each time. Every node stores its album id for
        // later photo requests and upload lookups.
        ListVewAlbs->clear();
        for (qsizetype i = 0; i < QxCloudGooglePhotos1->Albums().size(); ++i) {
            const cloud::TGoogleAlbum &album = QxCloudGooglePhotos1->Albums()[i];
            auto *item = new QTreeWidgetItem(ListVewAlbs, {album.Title, album.ImageURL.toString()});
            item->setData(0, kKeyRole, album.Id);
        }
    });
    connect(QxCloudGooglePhotos1, &cloud::TQxCloudGooglePhotos::PhotosReceived, this,
            [this](const QString &AAlbumId) {
                // Photos can arrive for an album that is no longer selected. Only an answer for
                // the selected album refreshes the photo list.
                const QTreeWidgetItem *selected = selectedNode(ListVewAlbs);
                if (selected && selected->data(0, kKeyRole).toString() == AAlbumId)
                    ListGooglePhotos();
            });
    connect(QxCloudGooglePhotos1, &cloud::TQxCloudGooglePhotos::AlbumCreated, this,
            [this](const cloud::TGoogleAlbum &AAlbum) {
                // Only the album made for a pending upload starts that upload. Other album
                // creations are ignored.
                if (FGoogleUploading && AAlbum.Title == kUploadAlbum)
                    UploadToGoogleAlbum(AAlbum.Id);
            });
    connect(QxCloudGooglePhotos1, &cloud::TQxCloudGooglePhotos::PhotoUploaded, this, [this] {
        // When a disconnect has already cleared the pending upload, a late success is not
        // reported.
        if (!FGoogleUploading)
            return;
        GoogleUploadEnded();
        FTabHost.services().warningOk(this, QStringLiteral("Photo to Send successfully uploaded to Google Plus Photos."));
    });
    connect(QxCloudImage1, &CloudPicture::Loaded, this, [this] {
        // The names captured when the photo was clicked travel with the bitmap, because the
        // picture arrives after the click.
        FPhotos.SetReceivedPhoto(QxCloudImage1->bitmap(), FPhotoSummary);
        emit PhotoFileNamed(FPhotoFileName);
    });
    connect(QxCloudImage1, &CloudPicture::Failed, this,
            [this](const QString &AMessage) { FTabHost.services().warningOk(this, AMessage); });

    connect(DBConnectBtn, &QPushButton::clicked, this, &TCloudArea::DBConnectBtnClick);
    connect(DBCrtFolderBtn, &QPushButton::clicked, this, &TCloudArea::DBCrtFolderBtnClick);
    connect(DBUploadBtn, &QPushButton::clicked, this, &TCloudArea::DBUploadBtnClick);
    connect(DBDownloadBtn, &QPushButton::clicked, this, &TCloudArea::DBDownloadBtnClick);
    connect(TreeView5, &QTreeWidget::itemSelectionChanged, this, &TCloudArea::TreeView5Click);
    connect(QxCloudDropBox1, &cloud::TCloudServiceClient::ReceivedAccessToken, this,
            &TCloudArea::QxCloudDropBox1ReceivedAccessToken);
    connect(QxCloudDropBox1, &cloud::TCloudServiceClient::Connected, this, &TCloudArea::QxCloudDropBox1Connected);
    connect(QxCloudDropBox1, &cloud::TQxCloudDropBox::TreeFilled, this, &TCloudArea::FillDropBoxTree);
    connect(QxCloudDropBox1, &cloud::TQxCloudDropBox::FolderCreated, this, [this] {
        try {
            // After a folder is created, the whole tree is requested again. TreeFilled then
            // rebuilds the view through FillDropBoxTree.
            DropBoxStorage().FillTree();
        } catch (const Error &e) {
            FTabHost.services().warningOk(this, e.message());
        }
    });
    connect(QxCloudDropBox1, &cloud::TCloudServiceClient::UploadProgress, this,
            &TCloudArea::QxCloudDropBox1UploadProgress);
    connect(QxCloudDropBox1, &cloud::TCloudServiceClient::DownloadProgress, this,
            [this](const QString &, qint64 APosition, qint64 ATotal) { ShowTransferProgress(APosition, ATotal); });
    connect(QxCloudDropBox1, &cloud::TQxCloudDropBox::Uploaded, this, [this] {
        EndTransfer();
        try {
            DropBoxStorage().FillTree();
        } catch (const Error &e) {
            FTabHost.services().warningOk(this, e.message());
        }
    });
    connect(QxCloudDropBox1, &cloud::TQxCloudDropBox::Downloaded, this, [this] {
        EndTransfer();
        ProgressLabel->clear();
        FTabHost.services().warningOk(this, QStringLiteral("File ") + FDownloadName + QStringLiteral(" downloaded"));
    });
    connect(QxCloudDropBox1, &cloud::TQxCloudDropBox::LinkReceived, this,
            [this](const QString &APath, const QUrl &AUrl) {
                // A link for an item that is no longer shown is dropped, so a late answer cannot
                // replace the current preview.
                if (APath == FShownDropBoxPath)
                    CloudImage1->SetURL(AUrl);
            });
    connect(CloudImage1, &CloudPicture::Loaded, this, [this] {
        // Dropbox pictures reach the panel under the file name stored when the item was shown.
        FPhotos.SetReceivedPhoto(CloudImage1->bitmap(), FShownDropBoxName);
    });
    connect(CloudImage1, &CloudPicture::Failed, this,
            [this](const QString &AMessage) { FTabHost.services().warningOk(this, AMessage); });

    // Whenever the tab control is resized, the columns of both Google lists are refitted.
    new ResizeWatcher(TabControl3, [this] { TabControl3Resize(); });
}

TCloudAuthForm &TCloudArea::AuthFormFor(cloud::TCloudServiceClient &AClient)
{
    // Which client was passed decides which of the two lazily made forms is used. The reference to
    // the field lets a new form be stored straight back into it.
    const bool google = &AClient == QxCloudGooglePhotos1;
    TCloudAuthForm *&form = google ? GoogleAuthForm : DropBoxAuthForm;
    if (!form) {
        form = new TCloudAuthForm(FTabHost.services(), this);
        form->setObjectName(google ? QStringLiteral("GoogleAuthForm") : QStringLiteral("DropBoxAuthForm"));
        // Closing the window cancels that client's sign-in. For Dropbox it also runs the close
        // handler.
        connect(form, &TCloudAuthForm::AuthFormClose, this, [this, &AClient, google] {
            AClient.CancelAuth();
            if (!google)
                QxCloudDropBox1AuthFormClose();
        });
    }
    return *form;
}

bool TCloudArea::SetUpCloudService(cloud::TCloudServiceClient &AClient, bool AGoogle)
{
    // The sharing file is read again on every connect, so edits to it take effect on the next
    // click.
    sharing::SharingConfig config;
    if (!LoadSharingFile(FTabHost, this, config))
        return false;
    const cloud::TCloudServiceSettings &settings = AGoogle ? config.googlePhotos : config.dropBox;
    // The program's registration with the service is the user's to make:
    // where it goes is said here, where the file is known.
    if (settings.ClientId.isEmpty() || settings.ClientSecret.isEmpty()) {
        const QString service = AGoogle ? QStringLiteral("Google Photos") : QStringLiteral("Dropbox");
        FTabHost.services().warningOk(
            this, QStringLiteral("%1 is not set up: the settings hold no client id or no client secret.\n"
                                 "Enter the program's ClientId and ClientSecret for %1 in the [%2] section of %3, "
                                 "then click Connect again.")
                      .arg(service, AGoogle ? QStringLiteral("GooglePhotos") : QStringLiteral("Dropbox"),
                           QDir::toNativeSeparators(FTabHost.Options().ROOTPATH + FTabHost.Options().FILE_DELIM
                                                    + QLatin1String(net::SharingSettingsFileName))));
        return false;
    }
    AClient.SetSettings(settings);
    // Each service keeps its tokens in its own file under ROOTPATH. Google's call names a "tokens"
    // section; Dropbox's names none.
    if (AGoogle)
        AClient.SetTokenFile(FTabHost.Options().ROOTPATH + FTabHost.Options().FILE_DELIM + QStringLiteral("googlephotos.ini"), QStringLiteral("tokens"));
    else
        AClient.SetTokenFile(FTabHost.Options().ROOTPATH + FTabHost.Options().FILE_DELIM + QStringLiteral("dropbox.ini"));
    return true;
}

void TCloudArea::CloudServiceFailed(cloud::TCloudServiceClient &AClient, int AOperation, const QString &AMessage)
{
    // Before the message is shown, the state of the failed operation is undone. Sign-in failures
    // close the authorize window, Google upload failures clear the pending upload, and transfers
    // hide the bar and clear the label.
    switch (cloud::TCloudOperation(AOperation)) {
    case cloud::TCloudOperation::Connect:
    case cloud::TCloudOperation::SignIn:
    case cloud::TCloudOperation::Refresh:
        AuthFormFor(AClient).Finish();
        break;
    case cloud::TCloudOperation::CreateAlbum:
    case cloud::TCloudOperation::UploadPhoto:
        GoogleUploadEnded();
        break;
    case cloud::TCloudOperation::Upload:
        EndTransfer();
        ProgressLabel->clear();
        break;
    case cloud::TCloudOperation::Download:
        EndTransfer();
        ProgressLabel->clear();
        break;
    default:
        break;
    }
    FTabHost.services().warningOk(this, AMessage);
}

// ---- Google Photos ----

void TCloudArea::GConnectBtnClick()
{
    // Any caption other than kConnect counts as connected. Both "DisConnect" and "Disconnect" are
    // set elsewhere, so either one makes this click a disconnect.
    if (GConnectBtn->text() != kConnect) {
        QxCloudGooglePhotos1->Disconnect();
        if (GoogleAuthForm)
            GoogleAuthForm->Finish();
        // Clearing the pending upload here means a PhotoUploaded arriving later is not reported.
        FGoogleUploading = false;
        GConnectBtn->setText(kConnect);
        return;
    }
    // A connect the settings refuse leaves the button as it was: there is
    // nothing to disconnect.
    if (!SetUpCloudService(*QxCloudGooglePhotos1, true))
        return;
    try {
        QxCloudGooglePhotos1->Connect();
    } catch (const Error &e) {
        FTabHost.services().warningOk(this, e.message());
        return;
    }
    // The caption changes before the connection completes, so a second click disconnects even
    // while sign-in is still going on.
    GConnectBtn->setText(kDisConnect);
}

void TCloudArea::QxCloudGooglePhotos1ReceivedAccessToken()
{
    // The client has saved the tokens; the connected event lists the albums.
    if (GoogleAuthForm)
        GoogleAuthForm->Finish();
    // Upload and download become usable once the tokens are in, even before the albums have been
    // listed.
    GUploadBtn->setEnabled(true);
    GDownloadBtn->setEnabled(true);
    GConnectBtn->setText(QStringLiteral("Disconnect"));
}

void TCloudArea::QxCloudGooglePhotos1Connected()
{
    GUploadBtn->setEnabled(true);
    GDownloadBtn->setEnabled(true);
    LoadGoogleAlbums();
}

void TCloudArea::LoadGoogleAlbums()
{
    // The list is filled when the albums arrive.
    try {
        QxCloudGooglePhotos1->GetAlbums();
    } catch (const Error &e) {
        FTabHost.services().warningOk(this, e.message());
    }
}

void TCloudArea::ListVewAlbsClick()
{
    // Selection changes also fire when the selection is cleared. Only a real selection loads
    // photos.
    if (selectedNode(ListVewAlbs))
        LoadGoogleAlbumPhotos();
}

void TCloudArea::LoadGoogleAlbumPhotos()
{
    const QTreeWidgetItem *selected = selectedNode(ListVewAlbs);
    if (!selected)
        return;
    // The photo list is emptied at once. PhotosReceived refills it through ListGooglePhotos when
    // this album's photos arrive.
    ListVewPhots->clear();
    try {
        QxCloudGooglePhotos1->GetPhotos(selected->data(0, kKeyRole).toString());
    } catch (const Error &e) {
        FTabHost.services().warningOk(this, e.message());
    }
}

void TCloudArea::ListGooglePhotos()
{
    // Rebuilt from the client's copy of the selected album. Each node stores its photo index and
    // album id so that ListVewPhotsClick can find the photo again.
    ListVewPhots->clear();
    const QTreeWidgetItem *selected = selectedNode(ListVewAlbs);
    if (!selected)
        return;
    const QString albumId = selected->data(0, kKeyRole).toString();
    for (const cloud::TGoogleAlbum &album : QxCloudGooglePhotos1->Albums()) {
        if (album.Id != albumId)
            continue;
        for (qsizetype i = 0; i < album.Photos.size(); ++i) {
            auto *item = new QTreeWidgetItem(ListVewPhots, {album.Photos[i].FileName, album.Photos[i].Summary});
            item->setData(0, kIndexRole, int(i));
            item->setData(0, kKeyRole, albumId);
        }
        break;
    }
}

void TCloudArea::ListVewPhotsClick()
{
    const QTreeWidgetItem *selected = selectedNode(ListVewPhots);
    if (!selected)
        return;
    const QString albumId = selected->data(0, kKeyRole).toString();
    const int index = selected->data(0, kIndexRole).toInt();
    for (const cloud::TGoogleAlbum &album : QxCloudGooglePhotos1->Albums()) {
        // The stored index is checked against the album's current photos, so a node left from an
        // older list does nothing.
        if (album.Id != albumId || index < 0 || index >= album.Photos.size())
            continue;
        const cloud::TGooglePhoto &photo = album.Photos[index];
        // The names go to the panel with the picture, once it has arrived.
        FPhotoSummary = photo.Summary;
        FPhotoFileName = photo.FileName;
        QxCloudImage1->SetURL(photo.ImageURL);
        return;
    }
}

int TCloudArea::FindGoogleAlbum(const QString &ATitle) const
{
    // The client's list holds the albums listed and those created since, so
    // an album the program made is found by the next upload.
    return QxCloudGooglePhotos1->IndexOfAlbum(ATitle);
}

void TCloudArea::GUploadBtnClick()
{
    // Nothing happens unless an album is chosen, and nothing happens while an upload is pending,
    // so only one runs at a time. Whichever album is selected, the photo goes to kUploadAlbum.
    if (ListVewAlbs->topLevelItemCount() == 0 || !selectedNode(ListVewAlbs) || FGoogleUploading)
        return;
    // The panel's picture is first saved in the download folder under a .jpg name carrying a
    // random number below 1000. That saved file is what gets uploaded.
    const QString file = inFolder(FTabHost.Options().DWNLDPICTPATH, QStringLiteral("SndtoGooglePls%1.jpg").arg(FTabHost.services().random(1000)));
    try {
        imaging::savePicture(FPhotos.Image13->bitmap(), file);
    } catch (const Error &e) {
        FTabHost.services().warningOk(this, e.message());
        return;
    }
    // The file and text are kept in fields because the upload may have to wait for AlbumCreated.
    FGoogleUploadFile = file;
    FGoogleUploadText = FPhotos.Edit13C->text();
    FGoogleUploading = true;
    GUploadBtn->setEnabled(false);
    // An existing album is used directly. Otherwise the upload continues in the AlbumCreated
    // handler.
    const int index = FindGoogleAlbum(kUploadAlbum);
    if (index >= 0) {
        UploadToGoogleAlbum(QxCloudGooglePhotos1->Albums()[index].Id);
        return;
    }
    // The upload follows once the service has made the album.
    try {
        QxCloudGooglePhotos1->CreateAlbum(kUploadAlbum);
    } catch (const Error &e) {
        // A failed request clears the pending state, so Upload can be clicked again.
        GoogleUploadEnded();
        FTabHost.services().warningOk(this, e.message());
    }
}

void TCloudArea::UploadToGoogleAlbum(const QString &AAlbumId)
{
    try {
        QxCloudGooglePhotos1->UploadPhoto(AAlbumId, FGoogleUploadFile, FGoogleUploadText);
    } catch (const Error &e) {
        GoogleUploadEnded();
        FTabHost.services().warningOk(this, e.message());
    }
}

void TCloudArea::GoogleUploadEnded()
{
    FGoogleUploading = false;
    GUploadBtn->setEnabled(true);
}

void TCloudArea::GDownloadBtnClick()
{
    const QString folder = downloadFolder(FTabHost.Options());
    desktop::FileDialogOptions options;
    options.title = QStringLiteral("Save Photo from Social Network");
    options.filter = FHost.FileFilter();
    options.filterIndex = 3;
    // The proposed name is the panel's Edit14 text, passed through plainFileName, with ".jpg"
    // appended.
    options.fileName = inFolder(folder, plainFileName(FPhotos.Edit14->text()) + QStringLiteral(".jpg"));
    if (!FTabHost.services().saveFileDialog(this, options))
        return;
    QString name = options.fileName.trimmed();
    // For example, "C:/pics/photo" gives separator 7 and the own name "photo", so ".jpg" is added.
    // "C:/my.pics/photo" also gets ".jpg", because the dot in the folder is never examined.
    const int separator = lastSeparator(name);
    // Only the file's own name says whether it has an extension.
    if (!name.mid(separator + 1).contains(QLatin1Char('.')))
        name += QStringLiteral(".jpg");
    // The folder, including its trailing separator, is stored for the next dialog. A bare file
    // name stores nothing.
    if (separator >= 0)
        FHost.SetDownloadPathOption(name.left(separator + 1));
    try {
        imaging::savePicture(FPhotos.Image14->bitmap(), name);
    } catch (const Error &e) {
        FTabHost.services().warningOk(this, e.message());
        return;
    }
    // Reports the saved path using native separators.
    emit PhotoFileNamed(QDir::toNativeSeparators(name));
}

void TCloudArea::CldHelpBtnClick()
{
    FTabHost.ShowHelp(QStringLiteral("sharing_photos_and_text_in_socia.htm"), false);
}

// ---- Dropbox ----

cloud::TQxCloudDropBox &TCloudArea::DropBoxStorage() const
{
    return *QxCloudDropBox1;
}

void TCloudArea::DBConnectBtnClick()
{
    if (DBConnectBtn->text() != kConnect) {
        // The tokens stay, so the next connect reuses them.
        DropBoxStorage().Disconnect();
        if (DropBoxAuthForm)
            DropBoxAuthForm->Finish();
        // EndTransfer runs before the caption changes, so it still sees a connection and enables
        // the transfer buttons. The lines below then disable them.
        EndTransfer();
        DBConnectBtn->setText(kConnect);
        DBUploadBtn->setEnabled(false);
        DBDownloadBtn->setEnabled(false);
        DBCrtFolderBtn->setEnabled(false);
        return;
    }
    if (!SetUpCloudService(DropBoxStorage(), false))
        return;
    try {
        // Unlike the Google button, this caption changes only when the token or the connection
        // arrives.
        DropBoxStorage().Connect();
    } catch (const Error &e) {
        FTabHost.services().warningOk(this, e.message());
    }
}

void TCloudArea::QxCloudDropBox1ReceivedAccessToken()
{
    // The client has saved the tokens; the connected event fills the tree.
    if (DropBoxAuthForm)
        DropBoxAuthForm->Finish();
    DBConnectBtn->setText(kDisConnect);
}

void TCloudArea::QxCloudDropBox1Connected()
{
    try {
        // If either request fails, the transfer and folder buttons stay disabled.
        DropBoxStorage().GetDriveInfo();
        DropBoxStorage().FillTree();
    } catch (const Error &e) {
        FTabHost.services().warningOk(this, e.message());
        return;
    }
    DBUploadBtn->setEnabled(true);
    DBDownloadBtn->setEnabled(true);
    DBCrtFolderBtn->setEnabled(true);
    DBConnectBtn->setText(kDisConnect);
}

void TCloudArea::QxCloudDropBox1AuthFormClose()
{
}

void TCloudArea::FillDropBoxTree()
{
    // Nodes are kept in item order, so a parent's index maps straight to its node.
    TreeView5->clear();
    const QList<cloud::TCloudItem> &items = DropBoxStorage().Items();
    // Folders come before what they hold, so a node's parent is made first.
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i) {
        const cloud::TCloudItem &item = items[i];
        // A parent index that is negative, or not earlier in the list, makes the item a top-level
        // node, so nodes[] only ever reads nodes already built. For example, folder A (parent -1)
        // followed by file b (parent 0) puts b under A.
        QTreeWidgetItem *node = item.Parent >= 0 && item.Parent < i ? new QTreeWidgetItem(nodes[item.Parent])
                                                                    : new QTreeWidgetItem(TreeView5);
        node->setText(0, item.FileName);
        node->setData(0, kIndexRole, int(i));
        node->setData(0, kKeyRole, item.PathLower);
        nodes << node;
    }
}

const cloud::TCloudItem *TCloudArea::DropBoxItemOf(const QTreeWidgetItem *ANode) const
{
    if (!ANode)
        return nullptr;
    const QList<cloud::TCloudItem> &items = DropBoxStorage().Items();
    const int index = ANode->data(0, kIndexRole).toInt();
    // Both the position and the lower-case path must match. After the client's list changes, an
    // old node that now points at a different item yields nullptr.
    if (index < 0 || index >= items.size() || items[index].PathLower != ANode->data(0, kKeyRole).toString())
        return nullptr;
    return &items[index];
}

void TCloudArea::TreeView5Click()
{
    if (selectedNode(TreeView5))
        ShowDropBoxItem();
}

void TCloudArea::ShowDropBoxItem()
{
    const cloud::TCloudItem *item = DropBoxItemOf(selectedNode(TreeView5));
    if (!item)
        return;
    // The creation date is used when the service gives one, otherwise the modification date. When
    // neither is valid, the Created label is empty.
    const QDateTime when = item->CreationDate.isValid() ? item->CreationDate : item->ModifiedDate;
    FileName->setText(item->FileName);
    Created->setText(when.isValid() ? DateTimeText(when.toLocalTime()) : QString());
    Size->setText(QString::number(item->Size));

    // The old preview is hidden and its URL and path are cleared first. A non-picture item then
    // shows no preview, and a late link for the old item is dropped.
    CloudImage1->setVisible(false);
    CloudImage1->SetURL({});
    FShownDropBoxPath.clear();
    // Only PNG, JPG and JPEG files get a preview. Upper-casing the suffix makes the test
    // case-insensitive.
    const QString extension = QFileInfo(item->FileName).suffix().toUpper();
    if (item->ItemType != cloud::TCloudItemType::File
        || (extension != QLatin1String("PNG") && extension != QLatin1String("JPG")
            && extension != QLatin1String("JPEG")))
        return;
    // The picture comes by a temporary link, fetched once the link is in.
    FShownDropBoxPath = item->Path;
    FShownDropBoxName = item->FileName;
    try {
        DropBoxStorage().GetLink(item->Path);
    } catch (const Error &e) {
        FShownDropBoxPath.clear();
        FTabHost.services().warningOk(this, e.message());
    }
}

void TCloudArea::DBCrtFolderBtnClick()
{
    QString name = FPhotos.Edit14->text();
    // The dialog starts with the panel's Edit14 text. Cancelling, or leaving the name empty,
    // creates nothing.
    if (!FTabHost.services().inputText(this, QStringLiteral("Name"), QStringLiteral("Name for new folder"), name)
        || name.isEmpty())
        return;
    const cloud::TCloudItem *item = DropBoxItemOf(selectedNode(TreeView5));
    // The new folder goes inside the selected folder. A selected file, or no valid selection,
    // gives an empty parent path.
    const QString parent = item && item->ItemType == cloud::TCloudItemType::Folder ? item->Path : QString();
    try {
        DropBoxStorage().CreateFolder(parent, name);
    } catch (const Error &e) {
        FTabHost.services().warningOk(this, e.message());
    }
}

void TCloudArea::DBUploadBtnClick()
{
    // An upload needs both a connection and a selected node. The user is told whichever one is
    // missing.
    if (DBConnectBtn->text() == kConnect) {
        FTabHost.services().warningOk(this, QStringLiteral("Not connected to Dropbox. Click Connect first."));
        return;
    }
    if (!DropBoxItemOf(selectedNode(TreeView5))) {
        FTabHost.services().warningOk(this, QStringLiteral("Choose the Dropbox folder to upload into in the list first."));
        return;
    }
    // The window's open dialog with the filter it holds, whichever tab
    // used it last.
    desktop::FileDialogOptions &options = FTabHost.OpenDialog();
    if (!FTabHost.services().openFileDialog(this, options))
        return;
    const QString file = options.fileName;
    // shown is only the display name. It is the file's own name, with ".jpg" added when there is
    // no extension: "C:/pics/cat" shows as "cat.jpg", while the file is uploaded under its real
    // name.
    QString shown = file;
    if (!shown.mid(lastSeparator(shown) + 1).contains(QLatin1Char('.')))
        shown += QStringLiteral(".jpg");
    shown = shown.mid(lastSeparator(shown) + 1).trimmed();

    // The node is looked up again after the modal dialog. If it no longer matches, only the label
    // has been set.
    const cloud::TCloudItem *item = DropBoxItemOf(selectedNode(TreeView5));
    ProgressLabel->setText(QStringLiteral("Uploading File - ") + shown);
    if (!item)
        return;
    // A file node stands for the folder that holds it.
    QString folder = item->Path;
    if (item->ItemType == cloud::TCloudItemType::File)
        folder = item->Path.left(qMax(0, item->Path.lastIndexOf(QLatin1Char('/'))));
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    // Both transfer buttons stay off until EndTransfer runs, on Uploaded, on failure or on
    // disconnect.
    DBUploadBtn->setEnabled(false);
    DBDownloadBtn->setEnabled(false);
    try {
        DropBoxStorage().Upload(folder, file);
    } catch (const Error &e) {
        EndTransfer();
        FTabHost.services().warningOk(this, e.message());
        return;
    }
    // A file that is no picture is uploaded all the same; the photo to send
    // then stays as it was.
    try {
        FPhotos.SetPhotoToSend(imaging::loadPicture(file), shown);
    } catch (const Error &) {
    }
}

void TCloudArea::QxCloudDropBox1UploadProgress(const QString &, qint64 APosition, qint64 ATotal)
{
    ShowTransferProgress(APosition, ATotal);
    ProgressLabel->setText(QStringLiteral("%1 of %2 uploaded").arg(APosition).arg(ATotal));
}

void TCloudArea::DBDownloadBtnClick()
{
    const cloud::TCloudItem *item = DropBoxItemOf(selectedNode(TreeView5));
    if (!item || item->ItemType != cloud::TCloudItemType::File)
        return;
    // The host's filter is set first, and the options below then read it back from the host.
    FHost.SetFileFilter(kDownloadFilter);
    desktop::FileDialogOptions options;
    options.fileName = plainFileName(item->FileName);
    options.folder = downloadFolder(FTabHost.Options());
    options.filter = FHost.FileFilter();
    options.defaultExt = QStringLiteral("jpg");
    options.filterIndex = 2;
    // Path and name are copied before the modal dialog. The item pointer refers into the client's
    // list, which the copies no longer depend on.
    const QString path = item->Path;
    const QString name = item->FileName;
    if (!FTabHost.services().saveFileDialog(this, options))
        return;
    ProgressBar1->setValue(0);
    ProgressBar1->setVisible(true);
    DBUploadBtn->setEnabled(false);
    DBDownloadBtn->setEnabled(false);
    // Kept for the message shown when Downloaded arrives.
    FDownloadName = name;
    try {
        DropBoxStorage().Download(path, options.fileName);
    } catch (const Error &e) {
        EndTransfer();
        FTabHost.services().warningOk(this, e.message());
    }
}

void TCloudArea::ShowTransferProgress(qint64 APosition, qint64 ATotal)
{
    // The bar counts in ints: very large totals are shown in thousandths.
    if (ATotal > std::numeric_limits<int>::max()) {
        APosition = APosition * 1000 / ATotal;
        ATotal = 1000;
    }
    ProgressBar1->setMaximum(int(qMax<qint64>(ATotal, 0)));
    ProgressBar1->setValue(int(qMax<qint64>(APosition, 0)));
}

void TCloudArea::EndTransfer()
{
    ProgressBar1->setVisible(false);
    // The transfer buttons come back only while the caption says the service is connected.
    const bool connected = DBConnectBtn->text() != kConnect;
    DBUploadBtn->setEnabled(connected);
    DBDownloadBtn->setEnabled(connected);
}

// ---- Layout ----

void TCloudArea::TabControl3Resize()
{
    // Column 0 is fixed at 125 pixels and column 1 gets the rest, never below zero. For example, a
    // tab width of 415 gives 400, so column 1 is 270.
    const int width = TabControl3->width() - 15;
    for (QTreeWidget *list : {ListVewAlbs, ListVewPhots}) {
        list->setColumnWidth(0, 125);
        list->setColumnWidth(1, qMax(0, width - 130));
    }
}

} // namespace qx::app
