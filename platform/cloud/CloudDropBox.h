#pragma once
// The Dropbox client: account information, the whole folder tree, new
// folders, uploads (in pieces for large files) and downloads with progress,
// and temporary links to files, on top of the shared sign-in and token
// handling. Every call returns at once and reports through signals.
#include "platform/cloud/CloudServiceClient.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

namespace qx::cloud {

enum class TCloudItemType { File, Folder };

// One file or folder of the drive, with its details.
struct TCloudItem {
    QString Id;
    QString FileName;
    // The path as the user sees it ("/Photos/beach.jpg") and as the service
    // compares it (lower case).
    QString Path;
    QString PathLower;
    TCloudItemType ItemType = TCloudItemType::File;
    qint64 Size = 0;
    // The service keeps no creation date: always invalid, so the
    // modification date stands in.
    QDateTime CreationDate;
    QDateTime ModifiedDate;
    // Index of the folder holding it in the tree's list, -1 at the top.
    int Parent = -1;
};

struct TDropBoxDriveInfo {
    QString AccountId;
    QString DisplayName;
    QString Email;
};

class TQxCloudDropBox : public TCloudServiceClient {
    Q_OBJECT
public:
    explicit TQxCloudDropBox(const TCloudServiceSettings &ASettings = DropBoxDefaults(), QObject *AParent = nullptr);
    ~TQxCloudDropBox() override;

    // False for an empty name and for one holding "/" or a control character.
    static bool IsValidFolderName(const QString &AName);

    // The tree the last FillTree listed: every file and folder, ordered by
    // path, so each folder comes before what it holds.
    const QList<TCloudItem> &Items() const { return FItems; }

    // DriveInfoReceived.
    void GetDriveInfo();
    // Lists the whole drive into Items: TreeFilled.
    void FillTree();
    // Creates AName inside the folder AParentPath ("" for the top):
    // FolderCreated. Raises qx::Error for a name IsValidFolderName refuses.
    void CreateFolder(const QString &AParentPath, const QString &AName);
    // Uploads the file AFileName into the folder AFolderPath ("" for the
    // top), in pieces when it is larger than the settings' chunk size:
    // UploadProgress, then Uploaded, or Failed (Upload). A name already taken
    // gets a new one from the service; nothing is overwritten. Raises
    // qx::Error when the file cannot be opened.
    void Upload(const QString &AFolderPath, const QString &AFileName);
    // Downloads the file APath into AFileName: DownloadProgress, then
    // Downloaded once the whole file is in place. The bytes go to a temporary
    // file beside AFileName that replaces it only when complete; on failure
    // nothing is left. Raises qx::Error when AFileName cannot be created.
    void Download(const QString &APath, const QString &AFileName);
    // A temporary address of the file APath: LinkReceived.
    void GetLink(const QString &APath);

signals:
    void DriveInfoReceived(const qx::cloud::TDropBoxDriveInfo &AInfo);
    void TreeFilled();
    void FolderCreated(const qx::cloud::TCloudItem &AFolder);
    void Uploaded(const qx::cloud::TCloudItem &AFile);
    void Downloaded(const QString &APath, const QString &AFileName);
    void LinkReceived(const QString &APath, const QUrl &AUrl);

protected:
    QMultiMap<QString, QVariant> ExtraAuthorizationParameters() const override;

private:
    struct TUploadJob;
    QNetworkRequest rpcRequest(const QString &AEndpoint) const;
    QNetworkRequest contentRequest(const QString &AEndpoint, const QJsonObject &AArgument) const;
    void listFolder(std::shared_ptr<QList<TCloudItem>> AItems, const QString &ACursor, int APage);
    void sendChunk(std::shared_ptr<TUploadJob> AJob);

    QList<TCloudItem> FItems;
};

} // namespace qx::cloud
