/*
 * A local HTTP server that plays the OAuth, photo-album, file-storage and conversion services for
 * tests. handleRequest records every request into requests before routing on the path prefix, so
 * tests can check what the client sent even when the answer is an error. The authorization code
 * grant ties handleAuth to handleToken through FPendingCodes, and the tokens handleToken issues
 * are what authorised() accepts on the /google/v1/ and /dropbox/ routes. One counter, FCounter,
 * numbers access tokens, albums, uploads, media items, sessions and converter files alike. Public
 * fields such as authAnswer, tokenError, cutDownloadShort and convertAnswer steer the answers.
 */
#include "support/MockCloudServer.h"

#include "support/TestCertificates.h"

#include <QCryptographicHash>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpSocket>

#include <stdexcept>

namespace {

using Status = QHttpServerResponder::StatusCode;

void sendJson(QHttpServerResponder &AResponder, const QJsonObject &AObject, int AStatus = 200)
{
    AResponder.write(QJsonDocument(AObject).toJson(QJsonDocument::Compact), QByteArray("application/json"),
                     Status(AStatus));
}

void sendError(QHttpServerResponder &AResponder, int AStatus, const QString &ASummary)
{
    // Errors carry only an error_summary field, with the given status.
    sendJson(AResponder, {{QStringLiteral("error_summary"), ASummary}}, AStatus);
}

QString base64Url(const QByteArray &ABytes)
{
    // Base64url without '=' padding, the form the S256 challenge comparison in handleToken needs.
    return QString::fromLatin1(ABytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString nameOf(const QString &APath)
{
    // Text after the last '/'; a path with no slash is returned whole, since lastIndexOf gives -1.
    return APath.mid(APath.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray &AName) const
{
    // Header names match case-insensitively; the first match wins and a missing header gives an
    // empty array.
    for (const auto &[name, value] : headers) {
        if (name.compare(AName, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QMap<QString, QString> RecordedRequest::form() const
{
    QMap<QString, QString> fields;
    // Each name=value pair of a URL-encoded form body is decoded with '+' taken as a space before
    // percent-decoding; pairs without '=' or with an empty name are dropped, and a repeated name
    // keeps its last value.
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        auto decode = [](QByteArray AText) { return QUrl::fromPercentEncoding(AText.replace('+', ' ')); };
        if (eq > 0)
            fields.insert(decode(pair.left(eq)), decode(pair.mid(eq + 1)));
    }
    return fields;
}

QJsonObject RecordedRequest::json() const
{
    // A body that is not a JSON object gives an empty object.
    return QJsonDocument::fromJson(body).object();
}

QJsonObject RecordedRequest::apiArg() const
{
    // The Dropbox-API-Arg header is parsed like a JSON body, so a missing header gives an empty
    // object.
    return QJsonDocument::fromJson(header("Dropbox-API-Arg")).object();
}

MockCloudServer::MockCloudServer(Tls ATls) : FTls(ATls == Tls::On)
{
    // The certificate is set up before listening, so the first connection already speaks TLS.
    if (FTls)
        sslSetup(TestCertificates::get().serverCertificate(), TestCertificates::get().serverKey());
    // Port 0 lets the system choose a free port; the chosen one is kept for url(), and 0 coming
    // back means listening failed.
    FPort = listen(QHostAddress::LocalHost, 0);
    if (FPort == 0)
        throw std::runtime_error("the mock cloud server cannot listen");
}

QUrl MockCloudServer::url(const QString &APath) const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2/%3").arg(FTls ? "https" : "http").arg(FPort).arg(APath));
}

qx::cloud::TCloudServiceSettings MockCloudServer::googleSettings() const
{
    qx::cloud::TCloudServiceSettings s;
    s.AuthorizationUrl = url(QStringLiteral("google/auth"));
    s.TokenUrl = url(QStringLiteral("google/token"));
    s.ApiBase = url(QStringLiteral("google/v1/"));
    s.ContentBase = url(QStringLiteral("google/v1/"));
    s.ClientId = clientId;
    s.ClientSecret = clientSecret;
    s.CallbackPort = 0;
    return s;
}

qx::cloud::TCloudServiceSettings MockCloudServer::dropboxSettings() const
{
    qx::cloud::TCloudServiceSettings s;
    s.AuthorizationUrl = url(QStringLiteral("dropbox/auth"));
    s.TokenUrl = url(QStringLiteral("dropbox/token"));
    s.ApiBase = url(QStringLiteral("dropbox/api/2/"));
    s.ContentBase = url(QStringLiteral("dropbox/content/2/"));
    s.ClientId = clientId;
    s.ClientSecret = clientSecret;
    s.CallbackPort = 0;
    return s;
}

qx::cloud::TConvertSettings MockCloudServer::convertSettings() const
{
    qx::cloud::TConvertSettings s;
    s.Address = url(QStringLiteral("convert/"));
    s.Key = convertKey;
    return s;
}

QString MockCloudServer::issueAccessToken()
{
    // Every issued token stays valid for authorised(); the refresh token is set only while empty
    // and then kept, so later grants and refreshes all use the same one.
    const QString token = QStringLiteral("ya29.access-%1").arg(++FCounter);
    accessTokens.insert(token);
    if (refreshToken.isEmpty())
        refreshToken = QStringLiteral("1//refresh+%1/x").arg(FCounter);
    return token;
}

void MockCloudServer::addFolder(const QString &APath)
{
    // Keyed by the lowercase path so lookups ignore case while path keeps the case given; adding
    // the same path again replaces the entry.
    entries.insert(APath.toLower(), Entry{APath, true, {}});
}

void MockCloudServer::addFile(const QString &APath, const QByteArray &AData)
{
    entries.insert(APath.toLower(), Entry{APath, false, AData});
}

QList<RecordedRequest> MockCloudServer::requestsTo(const QString &APrefix) const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : requests) {
        // Matches on the path only, e.g. "/dropbox/content/" picks every upload, session and
        // download call.
        if (request.path.startsWith(APrefix))
            found << request;
    }
    return found;
}

bool MockCloudServer::handleRequest(const QHttpServerRequest &ARequest, QTcpSocket *ASocket)
{
    RecordedRequest recorded;
    // The method is kept as upper-case text so the handlers can compare it with "GET" and "POST".
    recorded.method = QVariant::fromValue(ARequest.method()).toString().toUpper().toLatin1();
    recorded.path = ARequest.url().path();
    recorded.query = ARequest.query();
    recorded.headers = ARequest.headers();
    recorded.body = ARequest.body();
    requests << recorded;

    // Routes are tried in order: the shared auth and token paths first, then the service prefixes,
    // whose handlers get the path with the prefix cut off ("/google/v1/" is 11 characters,
    // "/dropbox/" 9, "/convert/v1/" 12); anything unmatched gets a JSON 404.
    QHttpServerResponder responder = makeResponder(ARequest, ASocket);
    const QString path = recorded.path;
    // The /pictures/ and /dl/ downloads answer only for names present; mid(3) keeps the leading
    // slash of a /dl/ path, so /dl/Docs/A.txt looks up the key /docs/a.txt, matching the link
    // get_temporary_link gives for /Docs/A.txt.
    if (path == QLatin1String("/google/auth") || path == QLatin1String("/dropbox/auth"))
        handleAuth(recorded, responder);
    else if (path == QLatin1String("/google/token") || path == QLatin1String("/dropbox/token"))
        handleToken(recorded, responder);
    else if (path.startsWith(QLatin1String("/google/v1/")))
        handleGoogle(recorded, path.mid(11), responder);
    else if (path.startsWith(QLatin1String("/dropbox/")))
        handleDropbox(recorded, path.mid(9), responder);
    else if (path.startsWith(QLatin1String("/convert/v1/")))
        handleConvert(recorded, path.mid(12), responder);
    else if (path.startsWith(QLatin1String("/pictures/")) && pictures.contains(path.mid(10)))
        responder.write(pictures.value(path.mid(10)), QByteArray("image/png"));
    else if (path.startsWith(QLatin1String("/dl/")) && entries.contains(path.mid(3).toLower()))
        responder.write(entries.value(path.mid(3).toLower()).data, QByteArray("application/octet-stream"));
    else
        sendError(responder, 404, QStringLiteral("not_found"));
    // Every request is answered here, so true is always returned.
    return true;
}

void MockCloudServer::missingHandler(const QHttpServerRequest &ARequest, QTcpSocket *ASocket)
{
    // Requests the server does not handle get a bare 404 with no body.
    makeResponder(ARequest, ASocket).write(Status::NotFound);
}

void MockCloudServer::handleAuth(const RecordedRequest &ARequest, QHttpServerResponder &AResponder)
{
    const QUrlQuery &q = ARequest.query;
    auto value = [&q](const char *AKey) { return q.queryItemValue(QLatin1String(AKey), QUrl::FullyDecoded); };
    const QString state = value("state");
    QUrl back(value("redirect_uri"));
    // A request lacking a valid redirect_uri, the expected client_id, response_type code, the S256
    // method or a non-empty challenge is refused with 400 and no redirect.
    if (!back.isValid() || value("client_id") != clientId || value("response_type") != QLatin1String("code")
        || value("code_challenge_method") != QLatin1String("S256") || value("code_challenge").isEmpty()) {
        sendError(AResponder, 400, QStringLiteral("invalid_request"));
        return;
    }
    QUrlQuery answer;
    auto add = [&answer](const QString &AKey, const QString &AValue) {
        // Values are percent-encoded here and the query is set fully encoded in strict mode, so a
        // '+' or '&' in code or state survives the trip back.
        answer.addQueryItem(AKey, QString::fromLatin1(QUrl::toPercentEncoding(AValue)));
    };
    switch (authAnswer) {
    case AuthAnswer::Grant:
        // The fixed code is remembered with its challenge and redirect URI for the token exchange;
        // asking again overwrites the earlier pending entry.
        FPendingCodes.insert(code, PendingCode{value("code_challenge"), value("redirect_uri")});
        add(QStringLiteral("code"), code);
        add(QStringLiteral("state"), state);
        break;
    case AuthAnswer::Deny:
        add(QStringLiteral("error"), QStringLiteral("access_denied"));
        add(QStringLiteral("state"), state);
        break;
    case AuthAnswer::WrongState:
        // The code stays redeemable, so only a client that checks state notices the answer is not
        // its own.
        FPendingCodes.insert(code, PendingCode{value("code_challenge"), value("redirect_uri")});
        add(QStringLiteral("code"), code);
        add(QStringLiteral("state"), QStringLiteral("forged-state"));
        break;
    }
    back.setQuery(answer.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    // A 302 to the redirect URI carries the outcome in its query.
    AResponder.write({{"Location", back.toEncoded()}}, Status::Found);
}

void MockCloudServer::handleToken(const RecordedRequest &ARequest, QHttpServerResponder &AResponder)
{
    const QMap<QString, QString> form = ARequest.form();
    // Checked in this order: a set tokenRedirect answers 307 to every token request, then
    // tokenError answers 401 invalid_client, and only after that are the client credentials and
    // the grant checked.
    if (tokenRedirect.isValid()) {
        AResponder.write({{"Location", tokenRedirect.toEncoded()}}, Status::TemporaryRedirect);
        return;
    }
    if (tokenError) {
        sendJson(AResponder,
                 {{QStringLiteral("error"), QStringLiteral("invalid_client")},
                  {QStringLiteral("error_description"), QStringLiteral("The client is not known.")}},
                 401);
        return;
    }
    auto refuse = [&AResponder](const QString &AWhy) {
        sendJson(AResponder,
                 {{QStringLiteral("error"), QStringLiteral("invalid_grant")},
                  {QStringLiteral("error_description"), AWhy}},
                 400);
    };
    if (form.value(QStringLiteral("client_id")) != clientId
        || form.value(QStringLiteral("client_secret")) != clientSecret) {
        refuse(QStringLiteral("wrong client"));
        return;
    }
    const QString grant = form.value(QStringLiteral("grant_type"));
    if (grant == QLatin1String("authorization_code")) {
        const QString given = form.value(QStringLiteral("code"));
        if (!FPendingCodes.contains(given)) {
            refuse(QStringLiteral("unknown code"));
            return;
        }
        // The code is removed before the verifier is checked, so each code can be redeemed once,
        // even when the exchange fails.
        const PendingCode pending = FPendingCodes.take(given);
        const QString verifier = form.value(QStringLiteral("code_verifier"));
        // The S256 rule: the base64url form of the SHA-256 hash of the verifier must equal the
        // stored challenge, and the redirect URI must be the one sent to the auth step.
        if (base64Url(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)) != pending.challenge
            || form.value(QStringLiteral("redirect_uri")) != pending.redirectUri) {
            refuse(QStringLiteral("verifier or redirect does not match"));
            return;
        }
    } else if (grant == QLatin1String("refresh_token")) {
        // An empty refreshToken means none has been issued yet, so every refresh is refused.
        if (refreshToken.isEmpty() || form.value(QStringLiteral("refresh_token")) != refreshToken) {
            refuse(QStringLiteral("unknown refresh token"));
            return;
        }
    } else {
        refuse(QStringLiteral("unknown grant"));
        return;
    }
    const bool refreshing = grant == QLatin1String("refresh_token");
    QJsonObject answer{{QStringLiteral("access_token"), issueAccessToken()},
                       {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                       {QStringLiteral("expires_in"), expiresIn}};
    // As the services do, a refresh answers without a new refresh token.
    if (!refreshing)
        answer.insert(QStringLiteral("refresh_token"), refreshToken);
    sendJson(AResponder, answer);
}

bool MockCloudServer::authorised(const RecordedRequest &ARequest, QHttpServerResponder &AResponder)
{
    const QByteArray header = ARequest.header("Authorization");
    // "Bearer " is seven characters and the rest must be a token issued earlier; any other header
    // gets the nested 401 error object.
    if (header.startsWith("Bearer ") && accessTokens.contains(QString::fromLatin1(header.mid(7))))
        return true;
    sendJson(AResponder,
             {{QStringLiteral("error"),
               QJsonObject{{QStringLiteral("code"), 401}, {QStringLiteral("message"), QStringLiteral("Invalid token")}}}},
             401);
    return false;
}

void MockCloudServer::handleGoogle(const RecordedRequest &ARequest, const QString &ARoute,
                                   QHttpServerResponder &AResponder)
{
    if (!authorised(ARequest, AResponder))
        return;
    auto albumJson = [this](const Album &AAlbum) {
        // The item count is sent as a decimal string, and every album shares the same cover
        // picture URL.
        return QJsonObject{{QStringLiteral("id"), AAlbum.id},
                           {QStringLiteral("title"), AAlbum.title},
                           {QStringLiteral("coverPhotoBaseUrl"), url(QStringLiteral("pictures/cover.png")).toString()},
                           {QStringLiteral("mediaItemsCount"), QString::number(AAlbum.items.size())}};
    };
    auto itemJson = [this](const MediaItem &AItem) {
        return QJsonObject{{QStringLiteral("id"), AItem.id},
                           {QStringLiteral("filename"), AItem.filename},
                           {QStringLiteral("description"), AItem.description},
                           {QStringLiteral("mimeType"), QStringLiteral("image/jpeg")},
                           {QStringLiteral("baseUrl"), url(QStringLiteral("pictures/") + AItem.id).toString()}};
    };
    if (ARoute == QLatin1String("albums") && ARequest.method == "GET") {
        const int first = ARequest.query.queryItemValue(QStringLiteral("pageToken")).toInt();
        QJsonArray page;
        // pageToken is a start index, with a missing or unparsable one meaning 0; e.g. with three
        // albums and albumsPerPage 2, the first page holds albums 0 and 1 with nextPageToken "2",
        // and the second holds album 2 with no token.
        for (int i = first; i < albums.size() && i < first + albumsPerPage; ++i)
            page << albumJson(albums[i]);
        QJsonObject answer{{QStringLiteral("albums"), page}};
        if (first + albumsPerPage < albums.size())
            answer.insert(QStringLiteral("nextPageToken"), QString::number(first + albumsPerPage));
        sendJson(AResponder, answer);
    } else if (ARoute == QLatin1String("albums") && ARequest.method == "POST") {
        const Album album{QStringLiteral("album-%1").arg(++FCounter),
                          ARequest.json().value(QStringLiteral("album")).toObject().value(QStringLiteral("title")).toString(),
                          {}};
        albums << album;
        sendJson(AResponder, albumJson(album));
    } else if (ARoute == QLatin1String("uploads")) {
        const QString token = QStringLiteral("upload-token-%1").arg(++FCounter);
        // The body is kept under a fresh token until batchCreate consumes it.
        uploads.insert(token, ARequest.body);
        AResponder.write(token.toLatin1(), QByteArray("text/plain"));
    } else if (ARoute == QLatin1String("mediaItems:batchCreate")) {
        const QJsonObject batch = ARequest.json();
        // Only the first new media item of the batch is read.
        const QJsonObject newItem = batch.value(QStringLiteral("newMediaItems")).toArray().at(0).toObject();
        const QJsonObject simple = newItem.value(QStringLiteral("simpleMediaItem")).toObject();
        const QString uploadToken = simple.value(QStringLiteral("uploadToken")).toString();
        QJsonObject result{{QStringLiteral("uploadToken"), uploadToken}};
        // With batchItemFails set, or with a token never uploaded or already used, the result
        // carries status code 3 and no mediaItem.
        if (batchItemFails || !uploads.contains(uploadToken)) {
            result.insert(QStringLiteral("status"),
                          QJsonObject{{QStringLiteral("code"), 3},
                                      {QStringLiteral("message"), QStringLiteral("Failed: the media item was not created")}});
        } else {
            // take() frees the upload, so the same token cannot create a second item.
            const MediaItem item{QStringLiteral("item-%1").arg(++FCounter),
                                 simple.value(QStringLiteral("fileName")).toString(),
                                 newItem.value(QStringLiteral("description")).toString(), uploads.take(uploadToken)};
            mediaItems.insert(item.id, item);
            // The item joins only the album whose id matches albumId; with no match it exists in
            // mediaItems but in no album.
            for (Album &album : albums) {
                if (album.id == batch.value(QStringLiteral("albumId")).toString())
                    album.items << item.id;
            }
            result.insert(QStringLiteral("status"), QJsonObject{{QStringLiteral("message"), QStringLiteral("Success")}});
            result.insert(QStringLiteral("mediaItem"), itemJson(item));
        }
        sendJson(AResponder, {{QStringLiteral("newMediaItemResults"), QJsonArray{result}}});
    } else if (ARoute == QLatin1String("mediaItems:search")) {
        const QString albumId = ARequest.json().value(QStringLiteral("albumId")).toString();
        QJsonArray items;
        // Items come in the order they were added to the album; an unknown albumId gives an empty
        // list.
        for (const Album &album : albums) {
            if (album.id != albumId)
                continue;
            for (const QString &id : album.items)
                items << itemJson(mediaItems.value(id));
        }
        sendJson(AResponder, {{QStringLiteral("mediaItems"), items}});
    } else {
        sendError(AResponder, 404, QStringLiteral("no such call"));
    }
}

QJsonObject MockCloudServer::metadata(const Entry &AEntry) const
{
    // id and path_lower are both derived from the lowercase path, so the same path always yields
    // the same id.
    QJsonObject meta{{QStringLiteral(".tag"), AEntry.folder ? QStringLiteral("folder") : QStringLiteral("file")},
                     {QStringLiteral("name"), nameOf(AEntry.path)},
                     {QStringLiteral("path_display"), AEntry.path},
                     {QStringLiteral("path_lower"), AEntry.path.toLower()},
                     {QStringLiteral("id"), QStringLiteral("id:") + AEntry.path.toLower()}};
    if (!AEntry.folder) {
        // Files add a size, stored as a double as JSON numbers are, and fixed modification times;
        // folders carry neither.
        meta.insert(QStringLiteral("size"), double(AEntry.data.size()));
        meta.insert(QStringLiteral("client_modified"), QStringLiteral("2024-03-01T10:20:30Z"));
        meta.insert(QStringLiteral("server_modified"), QStringLiteral("2024-03-02T11:00:00Z"));
    }
    return meta;
}

QString MockCloudServer::uniquePath(const QString &APath) const
{
    // A free path is used as is; otherwise " (n)" goes before the extension with the lowest free
    // n, e.g. "/Docs/a.txt" becomes "/Docs/a (1).txt".
    if (!entries.contains(APath.toLower()))
        return APath;
    const qsizetype dot = APath.lastIndexOf(QLatin1Char('.'));
    // A dot counts only after the last slash, so "/v1.2/readme" has no extension and becomes
    // "/v1.2/readme (1)".
    const QString stem = dot > APath.lastIndexOf(QLatin1Char('/')) ? APath.left(dot) : APath;
    const QString ext = APath.mid(stem.size());
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(ext);
        if (!entries.contains(candidate.toLower()))
            return candidate;
    }
}

void MockCloudServer::handleDropbox(const RecordedRequest &ARequest, const QString &ARoute,
                                    QHttpServerResponder &AResponder)
{
    if (!authorised(ARequest, AResponder))
        return;
    // As the service does, the JSON argument header must be plain ASCII.
    for (const char c : ARequest.header("Dropbox-API-Arg")) {
        // The uchar cast makes bytes above 127 count too, so any non-ASCII byte, and DEL, gets a
        // 400.
        if (uchar(c) >= 0x7F) {
            sendError(AResponder, 400, QStringLiteral("Dropbox-API-Arg is not plain ASCII"));
            return;
        }
    }
    const QJsonObject arg = ARequest.apiArg();
    const QJsonObject body = ARequest.json();
    // Uploads never overwrite: a taken path is stored under the new name uniquePath gives, and the
    // answer reports that name.
    auto store = [this](const QString &APath, const QByteArray &AData) {
        const Entry entry{uniquePath(APath), false, AData};
        entries.insert(entry.path.toLower(), entry);
        return entry;
    };
    if (ARoute == QLatin1String("api/2/users/get_current_account")) {
        sendJson(AResponder, {{QStringLiteral("account_id"), QStringLiteral("dbid:test")},
                              {QStringLiteral("name"), QJsonObject{{QStringLiteral("display_name"), QStringLiteral("Test User")}}},
                              {QStringLiteral("email"), QStringLiteral("user@example.org")}});
    } else if (ARoute == QLatin1String("api/2/files/list_folder")
               || ARoute == QLatin1String("api/2/files/list_folder/continue")) {
        // The cursor "cursor-N" carries the start index N; the first call sends none, which parses
        // as 0. Stored entries are listed in key order, entriesPerPage at a time.
        const int first = body.value(QStringLiteral("cursor")).toString().section(QLatin1Char('-'), 1).toInt();
        const QList<Entry> all = entries.values();
        QJsonArray page;
        for (int i = first; i < all.size() && i < first + entriesPerPage; ++i)
            page << metadata(all[i]);
        const bool more = first + entriesPerPage < all.size();
        sendJson(AResponder, {{QStringLiteral("entries"), page},
                              {QStringLiteral("cursor"), QStringLiteral("cursor-%1").arg(first + entriesPerPage)},
                              {QStringLiteral("has_more"), more}});
    } else if (ARoute == QLatin1String("api/2/files/create_folder_v2")) {
        const QString path = body.value(QStringLiteral("path")).toString();
        // An existing file or folder at the path, in any letter case, gives a 409 conflict.
        if (entries.contains(path.toLower())) {
            sendError(AResponder, 409, QStringLiteral("path/conflict/folder/"));
            return;
        }
        addFolder(path);
        sendJson(AResponder, {{QStringLiteral("metadata"), metadata(entries.value(path.toLower()))}});
    } else if (ARoute == QLatin1String("api/2/files/get_temporary_link")) {
        const QString path = body.value(QStringLiteral("path")).toString();
        if (!entries.contains(path.toLower())) {
            sendError(AResponder, 409, QStringLiteral("path/not_found/"));
            return;
        }
        const Entry entry = entries.value(path.toLower());
        // Links point at this server unless linkBase is set; either way only the path is replaced,
        // with /dl and the entry's path.
        QUrl link = linkBase.isEmpty() ? url() : linkBase;
        link.setPath(QStringLiteral("/dl") + entry.path);
        sendJson(AResponder, {{QStringLiteral("link"), link.toString()}, {QStringLiteral("metadata"), metadata(entry)}});
    } else if (ARoute == QLatin1String("content/2/files/upload")) {
        sendJson(AResponder, metadata(store(arg.value(QStringLiteral("path")).toString(), ARequest.body)));
    } else if (ARoute == QLatin1String("content/2/files/upload_session/start")) {
        const QString session = QStringLiteral("session-%1").arg(++FCounter);
        FSessions.insert(session, ARequest.body);
        sendJson(AResponder, {{QStringLiteral("session_id"), session}});
    } else if (ARoute == QLatin1String("content/2/files/upload_session/append_v2")
               || ARoute == QLatin1String("content/2/files/upload_session/finish")) {
        const QJsonObject cursor = arg.value(QStringLiteral("cursor")).toObject();
        const QString session = cursor.value(QStringLiteral("session_id")).toString();
        // Each append or finish must give an offset equal to the bytes held so far, e.g. start
        // with 4 bytes, append 3 more at offset 4, finish at offset 7; a wrong offset or unknown
        // session gets 409.
        if (!FSessions.contains(session)
            || qint64(cursor.value(QStringLiteral("offset")).toDouble()) != FSessions.value(session).size()) {
            sendError(AResponder, 409, QStringLiteral("incorrect_offset/"));
            return;
        }
        FSessions[session] += ARequest.body;
        if (ARoute.endsWith(QLatin1String("append_v2"))) {
            // An append answers the JSON literal null and leaves the session open.
            AResponder.write(QByteArray("null"), QByteArray("application/json"));
            return;
        }
        const QString path = arg.value(QStringLiteral("commit")).toObject().value(QStringLiteral("path")).toString();
        // Finish stores the collected bytes under the commit path and drops the session.
        sendJson(AResponder, metadata(store(path, FSessions.take(session))));
    } else if (ARoute == QLatin1String("content/2/files/download")) {
        const QString path = arg.value(QStringLiteral("path")).toString();
        // Folders cannot be downloaded and get the same 409 as a missing path.
        if (!entries.contains(path.toLower()) || entries.value(path.toLower()).folder) {
            sendError(AResponder, 409, QStringLiteral("path/not_found/"));
            return;
        }
        const Entry entry = entries.value(path.toLower());
        const QByteArray result = QJsonDocument(metadata(entry)).toJson(QJsonDocument::Compact);
        // With cutDownloadShort the headers promise the whole length but only the first half is
        // sent before the connection closes, so the client sees a truncated body.
        if (cutDownloadShort) {
            // Announces the whole file, sends half and hangs up.
            AResponder.writeStatusLine(Status::Ok);
            AResponder.writeHeader("Content-Type", "application/octet-stream");
            AResponder.writeHeader("Dropbox-API-Result", result);
            AResponder.writeHeader("Content-Length", QByteArray::number(entry.data.size()));
            AResponder.writeBody(entry.data.left(entry.data.size() / 2));
            AResponder.socket()->flush();
            AResponder.socket()->disconnectFromHost();
            return;
        }
        // The metadata travels in the Dropbox-API-Result header and the file bytes as the body.
        AResponder.write(entry.data, {{"Content-Type", "application/octet-stream"}, {"Dropbox-API-Result", result}});
    } else {
        sendError(AResponder, 404, QStringLiteral("no such call"));
    }
}

void MockCloudServer::handleConvert(const RecordedRequest &ARequest, const QString &ARoute,
                                    QHttpServerResponder &AResponder)
{
    // The converter key is checked before any route, so a wrong key gets 401 even on unknown
    // calls.
    if (ARequest.header("Authorization") != "Bearer " + convertKey.toUtf8()) {
        sendJson(AResponder, {{QStringLiteral("message"), QStringLiteral("Unknown key")}}, 401);
        return;
    }
    if (ARoute == QLatin1String("files") && ARequest.method == "POST") {
        const QString id = QStringLiteral("file-%1").arg(++FCounter);
        // The uploaded body is kept under a fresh id and answered with 201.
        FConvertFiles.insert(id, ARequest.body);
        sendJson(AResponder, {{QStringLiteral("id"), id}}, 201);
    } else if (ARoute == QLatin1String("conversions") && ARequest.method == "POST") {
        if (!FConvertFiles.contains(ARequest.json().value(QStringLiteral("file")).toString())) {
            sendJson(AResponder, {{QStringLiteral("message"), QStringLiteral("Unknown file")}}, 404);
            return;
        }
        switch (convertAnswer) {
        case ConvertAnswer::Done: {
            // A negative announcedResultSize announces the real size of convertResult; any other
            // value is announced as it is, so a test can make the stated size disagree with the
            // download.
            const double size = announcedResultSize >= 0 ? announcedResultSize : double(convertResult.size());
            sendJson(AResponder,
                     {{QStringLiteral("status"), QStringLiteral("done")},
                      {QStringLiteral("result"),
                       QJsonObject{{QStringLiteral("id"), QStringLiteral("result-1")}, {QStringLiteral("size"), size}}}});
            break;
        }
        case ConvertAnswer::ServerError:
            sendJson(AResponder, {{QStringLiteral("message"), QStringLiteral("The converter stopped")}}, 500);
            break;
        case ConvertAnswer::Garbage:
            // Garbage answers 200 with an HTML page instead of JSON.
            AResponder.write(QByteArray("<html><body>Welcome!</body></html>"), QByteArray("text/html"));
            break;
        case ConvertAnswer::Failed:
            sendJson(AResponder, {{QStringLiteral("status"), QStringLiteral("failed")},
                                  {QStringLiteral("message"), QStringLiteral("The PDF is damaged")}});
            break;
        }
    } else if (ARoute == QLatin1String("results/result-1") && ARequest.method == "GET") {
        // The single result id always serves convertResult, whether or not a conversion was asked
        // for first.
        AResponder.write(convertResult, QByteArray("application/rtf"));
    } else {
        sendJson(AResponder, {{QStringLiteral("message"), QStringLiteral("No such call")}}, 404);
    }
}
