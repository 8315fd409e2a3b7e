/*
 * Lists albums and the photos of one album page by page, creates albums, and uploads a photo in
 * two requests: raw bytes to ContentBase for an upload token, then mediaItems:batchCreate on
 * ApiBase to turn that token into a photo. Albums and their photos are kept in FAlbums, which
 * GetAlbums clears and refills, CreateAlbum extends and GetPhotos updates per album. Each paged
 * listing re-sends itself from its reply handler until nextPage returns an empty token.
 * FAlbumsGeneration lets a newer album listing make older pages be ignored. Every call reports
 * through signals, and errors thrown in handlers end the operation.
 */
#include "platform/cloud/CloudGooglePhotos.h"

#include "platform/cloud/TransferProgress.h"
#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/SafeFile.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QNetworkReply>
#include <QUrlQuery>

namespace qx::cloud {

namespace {

const QString ServiceAnswer = QStringLiteral("the service");

QByteArray jsonBody(const QJsonObject &AObject)
{
    return QJsonDocument(AObject).toJson(QJsonDocument::Compact);
}

// Copies the fields of one media item. baseUrl becomes ImageURL and description becomes Summary.
// Missing fields stay empty.
TGooglePhoto photoFrom(const QJsonObject &AItem)
{
    TGooglePhoto photo;
    photo.Id = AItem.value(QStringLiteral("id")).toString();
    photo.FileName = AItem.value(QStringLiteral("filename")).toString();
    photo.Summary = AItem.value(QStringLiteral("description")).toString();
    photo.ImageURL = QUrl(AItem.value(QStringLiteral("baseUrl")).toString());
    photo.MimeType = AItem.value(QStringLiteral("mimeType")).toString();
    return photo;
}

TGoogleAlbum albumFrom(const QJsonObject &AItem)
{
    TGoogleAlbum album;
    album.Id = AItem.value(QStringLiteral("id")).toString();
    album.Title = AItem.value(QStringLiteral("title")).toString();
    album.ImageURL = QUrl(AItem.value(QStringLiteral("coverPhotoBaseUrl")).toString());
    // One album without an id fails the whole listing, or the creation.
    if (album.Id.isEmpty())
        throw Error(QStringLiteral("the service listed an album without an id."));
    return album;
}

// The token of the next page, empty at the end. A listing that does not
// move on, or goes on past every bound, is refused rather than followed.
QString nextPage(const QJsonObject &AAnswer, const QString &APageToken, int APage, qsizetype AItems)
{
    const QString next = AAnswer.value(QStringLiteral("nextPageToken")).toString();
    if (next.isEmpty())
        return {};
    // Example: a next token equal to the token just used would request the same page forever, so
    // it raises Error, as do exceeding the page or item limits.
    if (next == APageToken || APage + 1 >= limits::MaxCloudListPages || AItems > limits::MaxListItems)
        throw Error(QStringLiteral("the service's listing does not end."));
    return next;
}

} // namespace

TQxCloudGooglePhotos::TQxCloudGooglePhotos(const TCloudServiceSettings &ASettings, QObject *AParent)
    : TCloudServiceClient(QStringLiteral("Google Photos"), Scopes(), ASettings, AParent)
{
}

TQxCloudGooglePhotos::~TQxCloudGooglePhotos()
{
    AbortCalls();
}

QString TQxCloudGooglePhotos::Scopes()
{
    // Three space-separated scopes: profile, email, and the photo library.
    return QStringLiteral("https://www.googleapis.com/auth/userinfo.profile "
                          "https://www.googleapis.com/auth/userinfo.email "
                          "https://www.googleapis.com/auth/photoslibrary");
}

QMultiMap<QString, QVariant> TQxCloudGooglePhotos::ExtraAuthorizationParameters() const
{
    // A refresh token comes only with offline access, and again after a
    // disconnect only when the user is asked to consent again.
    QMultiMap<QString, QVariant> parameters;
    // Offline access is what makes the service issue a refresh token.
    parameters.insert(QStringLiteral("access_type"), QStringLiteral("offline"));
    parameters.insert(QStringLiteral("prompt"), QStringLiteral("consent"));
    return parameters;
}

int TQxCloudGooglePhotos::IndexOfAlbum(const QString &ATitle) const
{
    // Returns the first album whose title matches exactly, or -1.
    for (qsizetype i = 0; i < FAlbums.size(); ++i) {
        if (FAlbums[i].Title == ATitle)
            return int(i);
    }
    return -1;
}

void TQxCloudGooglePhotos::GetAlbums()
{
    CheckSignedIn();
    // Albums is empty from here until the new listing ends. Raising the generation makes any older
    // listing still in flight drop its pages.
    FAlbums.clear();
    fetchAlbums(++FAlbumsGeneration, QString(), 0);
}

void TQxCloudGooglePhotos::fetchAlbums(quint64 AGeneration, const QString &APageToken, int APage)
{
    QUrl url = Endpoint(Settings().ApiBase, QStringLiteral("albums"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("pageSize"), QStringLiteral("50"));
    if (!APageToken.isEmpty())
        query.addQueryItem(QStringLiteral("pageToken"), QString::fromLatin1(QUrl::toPercentEncoding(APageToken)));
    url.setQuery(query);
    Expect(Network().get(ServiceRequest(url)), TCloudOperation::GetAlbums,
           [this, AGeneration, APageToken, APage](QNetworkReply *, const QByteArray &ABody) {
               // A newer listing has started: this one is no longer wanted.
               if (AGeneration != FAlbumsGeneration)
                   return;
               const QJsonObject answer = ParseJsonObject(ABody, ServiceAnswer);
               for (const QJsonValue item : answer.value(QStringLiteral("albums")).toArray())
                   FAlbums << albumFrom(item.toObject());
               // The count passed is FAlbums as a whole, which this generation alone fills after
               // the clear.
               const QString next = nextPage(answer, APageToken, APage, FAlbums.size());
               if (next.isEmpty())
                   emit AlbumsReceived();
               else
                   fetchAlbums(AGeneration, next, APage + 1);
           });
}

void TQxCloudGooglePhotos::CreateAlbum(const QString &ATitle)
{
    CheckSignedIn();
    QNetworkRequest request = ServiceRequest(Endpoint(Settings().ApiBase, QStringLiteral("albums")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QJsonObject album{{QStringLiteral("title"), ATitle}};
    Expect(Network().post(request, jsonBody({{QStringLiteral("album"), album}})), TCloudOperation::CreateAlbum,
           [this](QNetworkReply *, const QByteArray &ABody) {
               const TGoogleAlbum created = albumFrom(ParseJsonObject(ABody, ServiceAnswer));
               // The new album is added to the list without a relisting.
               FAlbums << created;
               emit AlbumCreated(created);
           });
}

void TQxCloudGooglePhotos::GetPhotos(const QString &AAlbumId)
{
    CheckSignedIn();
    // Photos of the album are cleared at once and set again only when the last page arrives.
    for (TGoogleAlbum &album : FAlbums) {
        if (album.Id == AAlbumId)
            album.Photos.clear();
    }
    fetchPhotos(AAlbumId, std::make_shared<QList<TGooglePhoto>>(), QString(), 0);
}

void TQxCloudGooglePhotos::fetchPhotos(const QString &AAlbumId, std::shared_ptr<QList<TGooglePhoto>> APhotos,
                                       const QString &APageToken, int APage)
{
    QNetworkRequest request = ServiceRequest(Endpoint(Settings().ApiBase, QStringLiteral("mediaItems:search")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // Photos are searched by album id, 100 per page. Unlike the album listing, the page token goes
    // in the JSON body.
    QJsonObject search{{QStringLiteral("albumId"), AAlbumId}, {QStringLiteral("pageSize"), 100}};
    if (!APageToken.isEmpty())
        search.insert(QStringLiteral("pageToken"), APageToken);
    Expect(Network().post(request, jsonBody(search)), TCloudOperation::GetPhotos,
           [this, AAlbumId, APhotos, APageToken, APage](QNetworkReply *, const QByteArray &ABody) {
               const QJsonObject answer = ParseJsonObject(ABody, ServiceAnswer);
               for (const QJsonValue item : answer.value(QStringLiteral("mediaItems")).toArray())
                   *APhotos << photoFrom(item.toObject());
               const QString next = nextPage(answer, APageToken, APage, APhotos->size());
               if (!next.isEmpty()) {
                   fetchPhotos(AAlbumId, APhotos, next, APage + 1);
                   return;
               }
               // The result goes to every stored album with this id. When none is stored it is
               // only signalled.
               for (TGoogleAlbum &album : FAlbums) {
                   if (album.Id == AAlbumId)
                       album.Photos = *APhotos;
               }
               emit PhotosReceived(AAlbumId);
           });
}

void TQxCloudGooglePhotos::UploadPhoto(const QString &AAlbumId, const QString &AFileName,
                                       const QString &ADescription)
{
    CheckSignedIn();
    // The whole file is read into memory, up to limits::MaxPictureFileBytes.
    const QByteArray bytes = ReadWholeFile(AFileName, limits::MaxPictureFileBytes);
    QNetworkRequest request = ServiceRequest(Endpoint(Settings().ContentBase, QStringLiteral("uploads")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    request.setRawHeader("X-Goog-Upload-Content-Type",
                         QMimeDatabase().mimeTypeForFile(AFileName, QMimeDatabase::MatchExtension).name().toLatin1());
    request.setRawHeader("X-Goog-Upload-Protocol", "raw");

    auto progress = std::make_shared<TTransferProgress>(
        [this, AFileName](qint64 APosition, qint64 ATotal) { emit UploadProgress(AFileName, APosition, ATotal); });
    QNetworkReply *reply = Network().post(request, bytes);
    progress->Start(bytes.size());
    connect(reply, &QNetworkReply::uploadProgress, this,
            [progress](qint64 ASent, qint64) { progress->Update(ASent); });
    Expect(reply, TCloudOperation::UploadPhoto,
           [this, progress, AAlbumId, AFileName, ADescription](QNetworkReply *, const QByteArray &ABody) {
               // The answer to a raw upload is the bare token as text. Anything empty or not a
               // plain token is refused before the second request.
               const QString uploadToken = QString::fromLatin1(ABody).trimmed();
               if (uploadToken.isEmpty() || !IsPlainToken(uploadToken))
                   throw Error(QStringLiteral("the service sent no upload token."));
               // Upload progress ends here. The batchCreate step that follows reports none.
               progress->Finish();
               createMediaItem(AAlbumId, AFileName, ADescription, uploadToken);
           });
}

void TQxCloudGooglePhotos::createMediaItem(const QString &AAlbumId, const QString &AFileName,
                                           const QString &ADescription, const QString &AUploadToken)
{
    QNetworkRequest request =
        ServiceRequest(Endpoint(Settings().ApiBase, QStringLiteral("mediaItems:batchCreate")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QJsonObject simple{{QStringLiteral("fileName"), QFileInfo(AFileName).fileName()},
                             {QStringLiteral("uploadToken"), AUploadToken}};
    const QJsonObject item{{QStringLiteral("description"), ADescription},
                           {QStringLiteral("simpleMediaItem"), simple}};
    QJsonObject batch{{QStringLiteral("newMediaItems"), QJsonArray{item}}};
    // An empty album id leaves albumId out, so the photo goes to the library without an album.
    if (!AAlbumId.isEmpty())
        batch.insert(QStringLiteral("albumId"), AAlbumId);
    Expect(Network().post(request, jsonBody(batch)), TCloudOperation::UploadPhoto,
           [this, AAlbumId](QNetworkReply *, const QByteArray &ABody) {
               // The batch answers 200 even when its item failed: only the
               // item's own status and the created item count.
               const QJsonObject answer = ParseJsonObject(ABody, ServiceAnswer);
               // Only the first result is read, since the batch holds one item.
               const QJsonObject result =
                   answer.value(QStringLiteral("newMediaItemResults")).toArray().at(0).toObject();
               const QJsonObject status = result.value(QStringLiteral("status")).toObject();
               const QJsonObject created = result.value(QStringLiteral("mediaItem")).toObject();
               // A missing status reads as code 0, so success also requires an id for the created
               // item.
               const int code = status.value(QStringLiteral("code")).toInt(0);
               if (code != 0 || created.value(QStringLiteral("id")).toString().isEmpty()) {
                   // The status message is put in a JSON object of its own and given to
                   // ServiceMessage. An empty result gives the wording without details.
                   const QString message = ServiceMessage(jsonBody({{QStringLiteral("message"),
                                                                     status.value(QStringLiteral("message"))}}));
                   throw Error(message.isEmpty() ? QStringLiteral("the service did not create the photo.")
                                                 : QStringLiteral("the service did not create the photo (%1).")
                                                       .arg(message));
               }
               emit PhotoUploaded(AAlbumId, photoFrom(created));
           });
}

void TQxCloudGooglePhotos::Disconnect()
{
    TCloudServiceClient::Disconnect();
    // The tokens are cleared after the base disconnect, so the next sign-in starts without them.
    ClearTokens();
}

} // namespace qx::cloud
