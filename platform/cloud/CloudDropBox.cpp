/*
 * Talks to Dropbox over two kinds of request: RPC calls on ApiBase with a JSON body, and content
 * calls on ContentBase whose arguments travel in the Dropbox-API-Arg header while file bytes form
 * the body. Each public call checks sign-in, sends its request and hands the reply to Expect with
 * a handler that parses the answer and emits the matching signal; errors thrown inside a handler
 * end that operation. Listings and large uploads chain themselves, each handler sending the next
 * request and sharing state through a shared_ptr captured by every step. Only FillTree changes
 * stored state, replacing FItems once the last page has arrived.
 */
#include "platform/cloud/CloudDropBox.h"

#include "platform/cloud/TransferProgress.h"
#include "platform/core/Error.h"
#include "platform/core/Limits.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSaveFile>

#include <algorithm>

namespace qx::cloud {

namespace {

// Names the source of an answer in the messages ParseJsonObject builds.
const QString ServiceAnswer = QStringLiteral("the service");

QByteArray jsonBody(const QJsonObject &AObject)
{
    return QJsonDocument(AObject).toJson(QJsonDocument::Compact);
}

// Builds an item from one metadata entry. The ".tag" field picks the type, and ADefaultType covers
// entries without it, such as the folder metadata from create_folder_v2. A missing path_lower
// falls back to the lowered display path. A missing or negative size becomes 0. client_modified is
// preferred over server_modified. CreationDate stays invalid.
TCloudItem itemFrom(const QJsonObject &AEntry, TCloudItemType ADefaultType)
{
    TCloudItem item;
    const QString tag = AEntry.value(QStringLiteral(".tag")).toString();
    item.ItemType = tag == QLatin1String("folder") ? TCloudItemType::Folder
                    : tag == QLatin1String("file") ? TCloudItemType::File
                                                   : ADefaultType;
    item.Id = AEntry.value(QStringLiteral("id")).toString();
    item.FileName = AEntry.value(QStringLiteral("name")).toString();
    item.Path = AEntry.value(QStringLiteral("path_display")).toString();
    item.PathLower = AEntry.value(QStringLiteral("path_lower")).toString();
    if (item.PathLower.isEmpty())
        item.PathLower = item.Path.toLower();
    item.Size = qMax<qint64>(0, JsonCount(AEntry.value(QStringLiteral("size"))));
    QString modified = AEntry.value(QStringLiteral("client_modified")).toString();
    if (modified.isEmpty())
        modified = AEntry.value(QStringLiteral("server_modified")).toString();
    item.ModifiedDate = QDateTime::fromString(modified, Qt::ISODate);
    return item;
}

// The path of the item AName inside the folder AFolder ("" for the top).
QString childPath(QString AFolder, const QString &AName)
{
    // Trailing slashes are dropped so the join never doubles them: ("/Photos/", "a.jpg") gives
    // "/Photos/a.jpg", and ("", "a.jpg") gives "/a.jpg".
    while (AFolder.endsWith(QLatin1Char('/')))
        AFolder.chop(1);
    return AFolder + QLatin1Char('/') + AName;
}

// Orders the items by path and links each to the folder holding it.
void linkTree(QList<TCloudItem> &AItems)
{
    // A folder's lowered path is a prefix of every path inside it, so after sorting it comes
    // before its contents. Its index is therefore already in the hash by the time a child is
    // reached.
    std::stable_sort(AItems.begin(), AItems.end(),
                     [](const TCloudItem &A, const TCloudItem &B) { return A.PathLower < B.PathLower; });
    QHash<QString, int> folders;
    for (qsizetype i = 0; i < AItems.size(); ++i) {
        TCloudItem &item = AItems[i];
        // The parent is everything before the last "/": "/photos/beach.jpg" gives "/photos". A
        // top-level "/a.txt" gives "", which no folder has, so its Parent is -1.
        const QString parent = item.PathLower.left(qMax<qsizetype>(0, item.PathLower.lastIndexOf(QLatin1Char('/'))));
        item.Parent = folders.value(parent, -1);
        if (item.ItemType == TCloudItemType::Folder)
            folders.insert(item.PathLower, int(i));
    }
}

} // namespace

// State of one upload, shared by every step of the chunk chain. Offset is the number of bytes
// already read from File and sent. SessionId is set by the answer to the first piece.
struct TQxCloudDropBox::TUploadJob {
    QString FileName;
    QString Target;
    QFile File;
    qint64 Size = 0;
    qint64 Offset = 0;
    qint64 ChunkBytes = 0;
    QString SessionId;
    std::unique_ptr<TTransferProgress> Progress;

    // The commit for the final request. mode "add" with autorename true makes the service rename
    // on a clash instead of overwriting.
    QJsonObject Commit() const
    {
        return {{QStringLiteral("path"), Target},
                {QStringLiteral("mode"), QStringLiteral("add")},
                {QStringLiteral("autorename"), true},
                {QStringLiteral("mute"), false}};
    }
};

TQxCloudDropBox::TQxCloudDropBox(const TCloudServiceSettings &ASettings, QObject *AParent)
    : TCloudServiceClient(QStringLiteral("Dropbox"), QString(), ASettings, AParent)
{
}

TQxCloudDropBox::~TQxCloudDropBox()
{
    AbortCalls();
}

QMultiMap<QString, QVariant> TQxCloudDropBox::ExtraAuthorizationParameters() const
{
    // Without it the service issues no refresh token.
    QMultiMap<QString, QVariant> parameters;
    parameters.insert(QStringLiteral("token_access_type"), QStringLiteral("offline"));
    return parameters;
}

bool TQxCloudDropBox::IsValidFolderName(const QString &AName)
{
    if (AName.isEmpty())
        return false;
    return std::none_of(AName.cbegin(), AName.cend(), [](QChar c) {
        return c == QLatin1Char('/') || c.category() == QChar::Other_Control;
    });
}

QNetworkRequest TQxCloudDropBox::rpcRequest(const QString &AEndpoint) const
{
    QNetworkRequest request = ServiceRequest(Endpoint(Settings().ApiBase, AEndpoint));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    return request;
}

QNetworkRequest TQxCloudDropBox::contentRequest(const QString &AEndpoint, const QJsonObject &AArgument) const
{
    QNetworkRequest request = ServiceRequest(Endpoint(Settings().ContentBase, AEndpoint));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    request.setRawHeader("Dropbox-API-Arg", HeaderSafeJson(AArgument));
    return request;
}

void TQxCloudDropBox::GetDriveInfo()
{
    CheckSignedIn();
    // No argument is passed, so the body is the JSON value null.
    Expect(Network().post(rpcRequest(QStringLiteral("users/get_current_account")), QByteArray("null")),
           TCloudOperation::GetDriveInfo, [this](QNetworkReply *, const QByteArray &ABody) {
               const QJsonObject answer = ParseJsonObject(ABody, ServiceAnswer);
               TDropBoxDriveInfo info;
               info.AccountId = answer.value(QStringLiteral("account_id")).toString();
               info.DisplayName = answer.value(QStringLiteral("name"))
                                      .toObject()
                                      .value(QStringLiteral("display_name"))
                                      .toString();
               info.Email = answer.value(QStringLiteral("email")).toString();
               emit DriveInfoReceived(info);
           });
}

void TQxCloudDropBox::FillTree()
{
    CheckSignedIn();
    // Starts at page 0 with no cursor and an empty shared list, which every page of the listing
    // appends to.
    listFolder(std::make_shared<QList<TCloudItem>>(), QString(), 0);
}

void TQxCloudDropBox::listFolder(std::shared_ptr<QList<TCloudItem>> AItems, const QString &ACursor, int APage)
{
    QNetworkReply *reply = nullptr;
    if (ACursor.isEmpty()) {
        // The empty path is the drive's top; recursive lists every level at once.
        const QJsonObject list{{QStringLiteral("path"), QString()}, {QStringLiteral("recursive"), true}};
        reply = Network().post(rpcRequest(QStringLiteral("files/list_folder")), jsonBody(list));
    } else {
        reply = Network().post(rpcRequest(QStringLiteral("files/list_folder/continue")),
                               jsonBody({{QStringLiteral("cursor"), ACursor}}));
    }
    Expect(reply, TCloudOperation::FillTree, [this, AItems, APage](QNetworkReply *, const QByteArray &ABody) {
        const QJsonObject answer = ParseJsonObject(ABody, ServiceAnswer);
        for (const QJsonValue entry : answer.value(QStringLiteral("entries")).toArray()) {
            const QString tag = entry.toObject().value(QStringLiteral(".tag")).toString();
            // Only files and folders are kept, so other entry kinds such as deleted ones are
            // skipped.
            if (tag == QLatin1String("file") || tag == QLatin1String("folder"))
                *AItems << itemFrom(entry.toObject(), TCloudItemType::File);
        }
        if (answer.value(QStringLiteral("has_more")).toBool()) {
            const QString cursor = answer.value(QStringLiteral("cursor")).toString();
            // An empty cursor, too many pages or too many items ends the listing with an error
            // instead of following it further. In that case FItems keeps the previous tree.
            if (cursor.isEmpty() || APage + 1 >= limits::MaxCloudListPages || AItems->size() > limits::MaxListItems)
                throw Error(QStringLiteral("the service's listing does not end."));
            listFolder(AItems, cursor, APage + 1);
            return;
        }
        linkTree(*AItems);
        // FItems is replaced only here, after the last page, so a listing that fails part-way
        // leaves Items as it was.
        FItems = *AItems;
        emit TreeFilled();
    });
}

void TQxCloudDropBox::CreateFolder(const QString &AParentPath, const QString &AName)
{
    // Checked before sign-in so a bad name fails at once without any request.
    if (!IsValidFolderName(AName))
        throw Error(QStringLiteral("A folder name must not be empty nor hold \"/\" or control characters."));
    CheckSignedIn();
    const QJsonObject create{{QStringLiteral("path"), childPath(AParentPath, AName)},
                             {QStringLiteral("autorename"), false}};
    Expect(Network().post(rpcRequest(QStringLiteral("files/create_folder_v2")), jsonBody(create)),
           TCloudOperation::CreateFolder, [this](QNetworkReply *, const QByteArray &ABody) {
               const QJsonObject answer = ParseJsonObject(ABody, ServiceAnswer);
               emit FolderCreated(itemFrom(answer.value(QStringLiteral("metadata")).toObject(),
                                           TCloudItemType::Folder));
           });
}

void TQxCloudDropBox::Upload(const QString &AFolderPath, const QString &AFileName)
{
    CheckSignedIn();
    auto job = std::make_shared<TUploadJob>();
    job->FileName = AFileName;
    // The target keeps only the local file's name, placed inside AFolderPath.
    job->Target = childPath(AFolderPath, QFileInfo(AFileName).fileName());
    job->File.setFileName(AFileName);
    if (!QFileInfo(AFileName).isFile())
        throw Error(QStringLiteral("Cannot open file %1: It is not a regular file.").arg(AFileName), AFileName);
    if (!job->File.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot open file %1: %2").arg(AFileName, job->File.errorString()), AFileName);
    job->Size = job->File.size();
    // Clamped to at least 1 byte, so a zero or negative setting cannot produce empty pieces.
    job->ChunkBytes = qMax<qint64>(1, Settings().UploadChunkBytes);
    job->Progress = std::make_unique<TTransferProgress>(
        [this, AFileName](qint64 APosition, qint64 ATotal) { emit UploadProgress(AFileName, APosition, ATotal); });
    job->Progress->Start(job->Size);
    sendChunk(job);
}

void TQxCloudDropBox::sendChunk(std::shared_ptr<TUploadJob> AJob)
{
    QNetworkReply *reply = nullptr;
    const qint64 offset = AJob->Offset;
    // A file no larger than one chunk (including an empty file, or one of exactly ChunkBytes) goes
    // as a single files/upload request. Only larger files use a session.
    if (AJob->Size <= AJob->ChunkBytes) {
        // One request; the file is read as the request goes out.
        reply = Network().post(contentRequest(QStringLiteral("files/upload"), AJob->Commit()), &AJob->File);
    } else {
        // Example with Size 10 MB and ChunkBytes 4 MB: offset 0 reads 4 MB and starts the session,
        // offset 4 MB reads 4 MB and appends, offset 8 MB reads the remaining 2 MB and finishes
        // with the commit.
        const QByteArray chunk = AJob->File.read(qMin(AJob->ChunkBytes, AJob->Size - offset));
        // An empty read before the end means the file shrank or failed to read. The failure is
        // reported and the chain stops.
        if (chunk.isEmpty() && offset < AJob->Size) {
            ReportFailure(TCloudOperation::Upload,
                          QStringLiteral("the file %1 changed or could not be read while it was uploaded.")
                              .arg(AJob->FileName));
            return;
        }
        const bool last = offset + chunk.size() >= AJob->Size;
        const QJsonObject cursor{{QStringLiteral("session_id"), AJob->SessionId},
                                 {QStringLiteral("offset"), double(offset)}};
        // The first piece can never be the last, because a chunked file is larger than one chunk.
        // The start request therefore carries no cursor.
        if (offset == 0) {
            reply = Network().post(contentRequest(QStringLiteral("files/upload_session/start"),
                                                  {{QStringLiteral("close"), false}}),
                                   chunk);
        } else if (!last) {
            reply = Network().post(contentRequest(QStringLiteral("files/upload_session/append_v2"),
                                                  {{QStringLiteral("cursor"), cursor}, {QStringLiteral("close"), false}}),
                                   chunk);
        } else {
            reply = Network().post(contentRequest(QStringLiteral("files/upload_session/finish"),
                                                  {{QStringLiteral("cursor"), cursor}, {QStringLiteral("commit"), AJob->Commit()}}),
                                   chunk);
        }
        // Offset advances as soon as the piece is sent. The reply handler compares it with Size to
        // decide whether more pieces follow.
        AJob->Offset = offset + chunk.size();
    }
    connect(reply, &QNetworkReply::uploadProgress, this,
            [AJob, offset](qint64 ASent, qint64) { AJob->Progress->Update(offset + ASent); });
    Expect(reply, TCloudOperation::Upload, [this, AJob, offset](QNetworkReply *, const QByteArray &ABody) {
        const bool chunked = AJob->Size > AJob->ChunkBytes;
        if (chunked && offset == 0) {
            // Only the start answer carries the session id that every later cursor needs.
            AJob->SessionId = ParseJsonObject(ABody, ServiceAnswer).value(QStringLiteral("session_id")).toString();
            if (AJob->SessionId.isEmpty())
                throw Error(QStringLiteral("the service started no upload session."));
        }
        // An appended piece is answered with nothing worth reading.
        if (chunked && AJob->Offset < AJob->Size) {
            sendChunk(AJob);
            return;
        }
        const TCloudItem uploaded = itemFrom(ParseJsonObject(ABody, ServiceAnswer), TCloudItemType::File);
        // The final answer must name a path and report exactly the local size. Otherwise the
        // upload counts as failed.
        if (uploaded.Path.isEmpty() || uploaded.Size != AJob->Size)
            throw Error(QStringLiteral("the service did not confirm the whole file."));
        AJob->Progress->Finish();
        emit Uploaded(uploaded);
    });
}

void TQxCloudDropBox::Download(const QString &APath, const QString &AFileName)
{
    CheckSignedIn();
    struct TDownload {
        QSaveFile Out;
        qint64 Written = 0;
        qint64 Expected = -1;
        QString WriteError;
        std::unique_ptr<TTransferProgress> Progress;
    };
    auto job = std::make_shared<TDownload>();
    job->Out.setFileName(AFileName);
    // The target is opened through QSaveFile before any request. A file that cannot be created
    // throws at once.
    if (!job->Out.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot create file %1: %2").arg(AFileName, job->Out.errorString()), AFileName);
    job->Progress = std::make_unique<TTransferProgress>(
        [this, AFileName](qint64 APosition, qint64 ATotal) { emit DownloadProgress(AFileName, APosition, ATotal); });

    QNetworkRequest request = contentRequest(QStringLiteral("files/download"), {{QStringLiteral("path"), APath}});
    // The request carries the download cap limits::MaxCloudDownloadBytes.
    request.setAttribute(MaxReplyBytesAttribute, limits::MaxCloudDownloadBytes);
    QNetworkReply *reply = Network().post(request, QByteArray());

    // Only a 2xx status counts as a file; other answers are left for the error message.
    auto succeeded = [](QNetworkReply *AReply) {
        const int status = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        return status >= 200 && status < 300;
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, [job, reply, succeeded] {
        // The expected size is looked up once, on the first successful headers.
        if (!succeeded(reply) || job->Expected >= 0)
            return;
        // The size comes from the JSON in Dropbox-API-Result. Content-Length is the fallback. With
        // neither, Expected stays -1 and no total is checked.
        const QJsonObject result = QJsonDocument::fromJson(reply->rawHeader("Dropbox-API-Result")).object();
        job->Expected = JsonCount(result.value(QStringLiteral("size")));
        if (job->Expected < 0 && reply->header(QNetworkRequest::ContentLengthHeader).isValid())
            job->Expected = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
        job->Progress->Start(job->Expected);
    });
    // Error answers stay in the reply for the message; only a file's bytes
    // go to the disk.
    auto store = [job, reply, succeeded] {
        if (!succeeded(reply) || !job->WriteError.isEmpty())
            return;
        const QByteArray bytes = reply->readAll();
        // A short write records the error and aborts the reply. Later readyRead calls then do
        // nothing, and the failure handler reports the write error.
        if (job->Out.write(bytes) != bytes.size()) {
            job->WriteError = job->Out.errorString();
            reply->abort();
            return;
        }
        job->Written += bytes.size();
        job->Progress->Update(job->Written);
    };
    connect(reply, &QNetworkReply::readyRead, this, store);
    Expect(
        reply, TCloudOperation::Download,
        [this, job, APath, AFileName](QNetworkReply *AReply, const QByteArray &ABody) {
            // Writes whatever the reply still holds when it finishes, after the bytes already
            // stored on readyRead.
            if (job->Out.write(ABody) != ABody.size())
                throw Error(QStringLiteral("Cannot write file %1: %2").arg(AFileName, job->Out.errorString()));
            job->Written += ABody.size();
            const QVariant length = AReply->header(QNetworkRequest::ContentLengthHeader);
            // The byte count must match both the announced size and any Content-Length before
            // commit replaces the target.
            if ((job->Expected >= 0 && job->Written != job->Expected)
                || (length.isValid() && length.toLongLong() != job->Written))
                throw Error(QStringLiteral("the file did not arrive whole."));
            if (!job->Out.commit())
                throw Error(QStringLiteral("Cannot write file %1: %2").arg(AFileName, job->Out.errorString()));
            job->Progress->Finish();
            emit Downloaded(APath, AFileName);
        },
        [job, AFileName] {
            // Discards the temporary file; the target stays as it was.
            if (job->Out.isOpen()) {
                // Cancelling, then committing, makes QSaveFile drop its temporary file without
                // touching AFileName.
                job->Out.cancelWriting();
                job->Out.commit();
            }
            // Returns the write error as the message, or empty when the failure was not a write.
            return job->WriteError.isEmpty()
                       ? QString()
                       : QStringLiteral("Cannot write file %1: %2").arg(AFileName, job->WriteError);
        });
}

void TQxCloudDropBox::GetLink(const QString &APath)
{
    CheckSignedIn();
    Expect(Network().post(rpcRequest(QStringLiteral("files/get_temporary_link")),
                          jsonBody({{QStringLiteral("path"), APath}})),
           TCloudOperation::GetLink, [this, APath](QNetworkReply *, const QByteArray &ABody) {
               const QUrl link(ParseJsonObject(ABody, ServiceAnswer).value(QStringLiteral("link")).toString());
               // Only an absolute http or https address is accepted as a link.
               if (!link.isValid() || (link.scheme() != QLatin1String("https") && link.scheme() != QLatin1String("http")))
                   throw Error(QStringLiteral("the service sent no usable link."));
               emit LinkReceived(APath, link);
           });
}

} // namespace qx::cloud
