#pragma once
// The cloud photo services of the "LAN / Cloud / EMail" tab: Google Photos
// (albums, photos, upload into the program's album, download of the received
// photo) and Dropbox (the drive's tree, item details, new folders, uploads
// and downloads with progress). Both work with the photo panel: uploads send
// the photo to send, and a picture picked in a service becomes the received
// photo. Every service call returns at once; its answer comes back as an
// event of the client.
#include <QString>
#include <QWidget>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace qx::cloud {
class TCloudServiceClient;
class TQxCloudGooglePhotos;
class TQxCloudDropBox;
struct TCloudItem;
}

namespace qx::app {

class CloudPicture;
class ICloudAreaHost;
class ITabHost;
class TCloudAuthForm;
class TPhotoPanel;

class TCloudArea : public QWidget {
    Q_OBJECT
public:
    TCloudArea(ITabHost &ATabHost, ICloudAreaHost &AHost, TPhotoPanel &APhotos, QWidget *AParent);

    // The service clients, children of the area.
    cloud::TQxCloudGooglePhotos *QxCloudGooglePhotos1 = nullptr;
    cloud::TQxCloudDropBox *QxCloudDropBox1 = nullptr;

    QTabWidget *TabControl3 = nullptr;
    QWidget *TabGoogle = nullptr;
    QWidget *TabDropBox = nullptr;
    // "Google"
    QPushButton *GConnectBtn = nullptr;
    QPushButton *GUploadBtn = nullptr;
    QPushButton *GDownloadBtn = nullptr;
    QTreeWidget *ListVewAlbs = nullptr; // an album per item: title, image address
    QTreeWidget *ListVewPhots = nullptr; // a photo of the selected album per item: file name, summary
    CloudPicture *QxCloudImage1 = nullptr; // hidden: fetches the selected photo
    QPushButton *CldHelpBtn = nullptr;
    // "DropBox"
    QTreeWidget *TreeView5 = nullptr; // the drive's folders and files
    QGroupBox *GroupBox1 = nullptr; // "Details"
    QLabel *FileName = nullptr;
    QLabel *Created = nullptr;
    QLabel *Size = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QLabel *ProgressLabel = nullptr;
    CloudPicture *CloudImage1 = nullptr; // fetches a selected picture file
    QPushButton *DBCrtFolderBtn = nullptr;
    QPushButton *DBDownloadBtn = nullptr;
    QPushButton *DBUploadBtn = nullptr;
    QPushButton *DBConnectBtn = nullptr;
    // The "Authorize" windows of the two sign-ins, made on first use.
    TCloudAuthForm *GoogleAuthForm = nullptr;
    TCloudAuthForm *DropBoxAuthForm = nullptr;

    void GConnectBtnClick();
    void QxCloudGooglePhotos1ReceivedAccessToken();
    void QxCloudGooglePhotos1Connected();
    void ListVewAlbsClick();
    void ListVewPhotsClick();
    void GUploadBtnClick();
    void GDownloadBtnClick();
    void CldHelpBtnClick();
    void DBConnectBtnClick();
    void QxCloudDropBox1ReceivedAccessToken();
    void QxCloudDropBox1Connected();
    void TreeView5Click();
    void DBCrtFolderBtnClick();
    void DBUploadBtnClick();
    void DBDownloadBtnClick();
    void QxCloudDropBox1UploadProgress(const QString &AFileName, qint64 APosition, qint64 ATotal);
    void QxCloudDropBox1AuthFormClose();
    void TabControl3Resize();

signals:
    // A Google photo arrived, or the received photo was saved: its file
    // name, for the e-mail area to show.
    void PhotoFileNamed(const QString &AName);

private:
    // Gives AClient the service's settings from Sharing.ini and its token
    // file; false (after telling the user) when the file cannot be used.
    bool SetUpCloudService(cloud::TCloudServiceClient &AClient, bool AGoogle);
    TCloudAuthForm &AuthFormFor(cloud::TCloudServiceClient &AClient);
    void CloudServiceFailed(cloud::TCloudServiceClient &AClient, int AOperation, const QString &AMessage);
    void LoadGoogleAlbums();
    void LoadGoogleAlbumPhotos();
    void ListGooglePhotos();
    int FindGoogleAlbum(const QString &ATitle) const;
    void UploadToGoogleAlbum(const QString &AAlbumId);
    void GoogleUploadEnded();
    cloud::TQxCloudDropBox &DropBoxStorage() const;
    void ShowDropBoxItem();
    void FillDropBoxTree();
    // The item a node of TreeView5 stands for; nullptr when the drive's
    // listing changed since the node was made.
    const cloud::TCloudItem *DropBoxItemOf(const QTreeWidgetItem *ANode) const;
    void ShowTransferProgress(qint64 APosition, qint64 ATotal);
    void EndTransfer();

    ITabHost &FTabHost;
    ICloudAreaHost &FHost;
    TPhotoPanel &FPhotos;
    // The file the Google upload under way sends, with its description.
    QString FGoogleUploadFile;
    QString FGoogleUploadText;
    bool FGoogleUploading = false;
    // The names of the Google photo whose picture is on its way.
    QString FPhotoSummary;
    QString FPhotoFileName;
    // The Dropbox picture whose link and bitmap are on their way.
    QString FShownDropBoxPath;
    QString FShownDropBoxName;
    // The Dropbox download under way: the item's name for the message.
    QString FDownloadName;
};

} // namespace qx::app
