#pragma once
// The Google Photos client: the user's albums, the photos of an album, new
// albums and photo uploads into an album, on top of the shared sign-in and
// token handling. Every call returns at once and reports through signals.
#include "platform/cloud/CloudServiceClient.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace qx::cloud {

struct TGooglePhoto {
    QString Id;
    QString FileName;
    // The photo's description.
    QString Summary;
    QUrl ImageURL;
    QString MimeType;
};

struct TGoogleAlbum {
    QString Id;
    QString Title;
    // The album's cover picture.
    QUrl ImageURL;
    // Filled by GetPhotos.
    QList<TGooglePhoto> Photos;
};

class TQxCloudGooglePhotos : public TCloudServiceClient {
    Q_OBJECT
public:
    explicit TQxCloudGooglePhotos(const TCloudServiceSettings &ASettings = GooglePhotosDefaults(),
                                  QObject *AParent = nullptr);
    ~TQxCloudGooglePhotos() override;

    // The scopes asked for at sign-in: the user's profile and e-mail address
    // and the photo library.
    static QString Scopes();

    // The albums as the last GetAlbums listed them, in the service's order,
    // plus those created since.
    const QList<TGoogleAlbum> &Albums() const { return FAlbums; }
    // Index in Albums of the first album titled ATitle, -1 when none.
    int IndexOfAlbum(const QString &ATitle) const;

    // Empties Albums and lists every album: AlbumsReceived.
    void GetAlbums();
    // Creates an album titled ATitle and adds it to Albums: AlbumCreated.
    void CreateAlbum(const QString &ATitle);
    // Lists the photos of the album AAlbumId into its Photos: PhotosReceived.
    void GetPhotos(const QString &AAlbumId);
    // Uploads the picture file AFileName into the album AAlbumId (none when
    // empty) with ADescription: UploadProgress, then PhotoUploaded once the
    // service confirms that it created the photo. Raises qx::Error when the
    // client is not connected or the file cannot be read.
    void UploadPhoto(const QString &AAlbumId, const QString &AFileName, const QString &ADescription);

    // Also clears the stored tokens, so the next connect signs in again.
    void Disconnect() override;

signals:
    void AlbumsReceived();
    void AlbumCreated(const qx::cloud::TGoogleAlbum &AAlbum);
    void PhotosReceived(const QString &AAlbumId);
    void PhotoUploaded(const QString &AAlbumId, const qx::cloud::TGooglePhoto &APhoto);

protected:
    QMultiMap<QString, QVariant> ExtraAuthorizationParameters() const override;

private:
    void fetchAlbums(quint64 AGeneration, const QString &APageToken, int APage);
    void fetchPhotos(const QString &AAlbumId, std::shared_ptr<QList<TGooglePhoto>> APhotos,
                     const QString &APageToken, int APage);
    void createMediaItem(const QString &AAlbumId, const QString &AFileName, const QString &ADescription,
                         const QString &AUploadToken);

    QList<TGoogleAlbum> FAlbums;
    quint64 FAlbumsGeneration = 0;
};

} // namespace qx::cloud
