#pragma once
// A stand-in for the cloud photo services (sign-in, tokens, Google Photos and
// Dropbox calls), for picture addresses and for the conversion service, in
// the test process on 127.0.0.1 and a free port, plain or over TLS with the
// test CA. Everything lives in an in-memory store the test fills and reads,
// and every request is recorded. Paths: /google/..., /dropbox/...,
// /pictures/<name>, /dl/<dropbox path>, /convert/v1/...
#include "platform/cloud/CloudSettings.h"

#include <QAbstractHttpServer>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

struct RecordedRequest {
    QByteArray method;
    QString path;
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &AName) const;
    // The body as an HTML form ("+" is a blank), the body as JSON, and the
    // JSON argument Dropbox's content calls carry in a header.
    QMap<QString, QString> form() const;
    QJsonObject json() const;
    QJsonObject apiArg() const;
};

class MockCloudServer : public QAbstractHttpServer {
public:
    enum class Tls { Off, On };
    explicit MockCloudServer(Tls ATls = Tls::Off);

    quint16 port() const { return FPort; }
    // http(s)://127.0.0.1:port/ followed by APath (no leading "/").
    QUrl url(const QString &APath = QString()) const;

    // Settings that point the clients here, with this server's client id
    // and secret and a free callback port.
    qx::cloud::TCloudServiceSettings googleSettings() const;
    qx::cloud::TCloudServiceSettings dropboxSettings() const;
    qx::cloud::TConvertSettings convertSettings() const;

    // Sign-in and tokens.
    enum class AuthAnswer { Grant, Deny, WrongState };
    QString clientId = QStringLiteral("quillex-test-client");
    QString clientSecret = QStringLiteral("test secret+/&=");
    AuthAnswer authAnswer = AuthAnswer::Grant;
    // The code the sign-in page issues; it holds "/" and "+" on purpose.
    QString code = QStringLiteral("4/0Ab+Xy/z%q");
    bool tokenError = false;
    // When valid, the token endpoint answers every request with a redirect
    // (307, method and body kept) to this address.
    QUrl tokenRedirect;
    int expiresIn = 3600;
    QSet<QString> accessTokens;
    QString refreshToken;
    // Issues a fresh access token (and keeps the refresh token) as the
    // token endpoint would.
    QString issueAccessToken();

    // Google Photos.
    struct Album {
        QString id;
        QString title;
        QStringList items;
    };
    struct MediaItem {
        QString id;
        QString filename;
        QString description;
        QByteArray bytes;
    };
    QList<Album> albums;
    int albumsPerPage = 2;
    QMap<QString, QByteArray> uploads; // by upload token
    QMap<QString, MediaItem> mediaItems;
    bool batchItemFails = false;

    // Dropbox: files and folders by lower-case path.
    struct Entry {
        QString path;
        bool folder = false;
        QByteArray data;
    };
    QMap<QString, Entry> entries;
    int entriesPerPage = 3;
    bool cutDownloadShort = false;
    // Where temporary links point; this server's own address when empty.
    QUrl linkBase;
    void addFolder(const QString &APath);
    void addFile(const QString &APath, const QByteArray &AData);

    // Pictures by name, served at /pictures/<name>.
    QMap<QString, QByteArray> pictures;

    // The conversion service.
    enum class ConvertAnswer { Done, ServerError, Garbage, Failed };
    QString convertKey = QStringLiteral("test-conversion-key");
    ConvertAnswer convertAnswer = ConvertAnswer::Done;
    QByteArray convertResult = QByteArrayLiteral("{\\rtf1\\ansi converted text\\par}");
    // The size the conversion announces; -1: the result's real size.
    double announcedResultSize = -1;

    QList<RecordedRequest> requests;
    // The recorded requests whose path starts with APrefix.
    QList<RecordedRequest> requestsTo(const QString &APrefix) const;

protected:
    bool handleRequest(const QHttpServerRequest &ARequest, QTcpSocket *ASocket) override;
    void missingHandler(const QHttpServerRequest &ARequest, QTcpSocket *ASocket) override;

private:
    struct PendingCode {
        QString challenge;
        QString redirectUri;
    };
    void handleAuth(const RecordedRequest &ARequest, QHttpServerResponder &AResponder);
    void handleToken(const RecordedRequest &ARequest, QHttpServerResponder &AResponder);
    void handleGoogle(const RecordedRequest &ARequest, const QString &ARoute, QHttpServerResponder &AResponder);
    void handleDropbox(const RecordedRequest &ARequest, const QString &ARoute, QHttpServerResponder &AResponder);
    void handleConvert(const RecordedRequest &ARequest, const QString &ARoute, QHttpServerResponder &AResponder);
    bool authorised(const RecordedRequest &ARequest, QHttpServerResponder &AResponder);
    QJsonObject metadata(const Entry &AEntry) const;
    QString uniquePath(const QString &APath) const;

    quint16 FPort = 0;
    bool FTls = false;
    int FCounter = 0;
    QMap<QString, PendingCode> FPendingCodes;
    QMap<QString, QByteArray> FSessions;
    QMap<QString, QByteArray> FConvertFiles;
};
