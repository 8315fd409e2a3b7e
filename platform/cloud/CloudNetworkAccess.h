#pragma once
// The network access of the cloud and conversion clients. Every request
// trusts the system's certificate authorities plus the settings' extra CA
// file, gives up on a peer that stays silent, and reads its answer only up
// to a bound. A request that carries a secret (a body, such as a token
// request's client secret, or an Authorization header) follows no redirect
// and goes only to a secure address (see IsSecureEndpoint); to any other it
// is not sent at all. Plus the small helpers the clients share for answers.
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

class QNetworkReply;

namespace qx::cloud {

// Request attribute: the largest answer (qint64 bytes) a request accepts;
// without it limits::MaxCloudReplyBytes. A larger answer aborts the reply.
inline constexpr QNetworkRequest::Attribute MaxReplyBytesAttribute = QNetworkRequest::User;

class TCloudNetworkAccess : public QNetworkAccessManager {
    Q_OBJECT
public:
    TCloudNetworkAccess(const QString &ACAFile, int ATransferTimeoutMs, QObject *AParent = nullptr);

    // Raises qx::Error when the CA file of the settings cannot be read or
    // holds no certificate (checked before any request is made).
    void CheckReady() const;

signals:
    // Every reply this access creates, right after it was created.
    void ReplyCreated(QNetworkReply *AReply);

protected:
    QNetworkReply *createRequest(Operation AOperation, const QNetworkRequest &ARequest,
                                 QIODevice *AOutgoingData) override;

private:
    QList<QSslCertificate> FCACertificates;
    QString FCAError;
    int FTransferTimeoutMs;
};

// True when the reply was stopped because its answer outgrew its bound.
bool ReplyTooLarge(const QNetworkReply *AReply);

// Whether a password, token or key may go to AUrl: https, or http to this
// computer (a loopback address or "localhost").
bool IsSecureEndpoint(const QUrl &AUrl);
// Raises qx::Error naming AWhat (e.g. "Google Photos: the token address")
// when AUrl is no secure endpoint.
void CheckSecureEndpoint(const QUrl &AUrl, const QString &AWhat);

// Why a finished reply failed, for a message: the network's reason, or the
// HTTP status with the short message the service put in its answer ABody.
// Empty when the reply succeeded with a 2xx status.
QString ReplyFailure(const QNetworkReply *AReply, const QByteArray &ABody);

// The service's own message in an error answer (the usual JSON shapes),
// cut to one short line of printable characters; empty when there is none.
QString ServiceMessage(const QByteArray &ABody);

// ABase's path followed by ARelative (never resolved: "mediaItems:search" is
// a path, not a scheme). ABase's path is taken to end with "/".
QUrl Endpoint(const QUrl &ABase, const QString &ARelative);

// True when AUrl lies at or below ABase: same scheme, host and port, and a
// path that continues ABase's path at a segment boundary.
bool UrlUnderBase(const QUrl &AUrl, const QUrl &ABase);

// The JSON object in ABytes; raises qx::Error ("The answer of <AWhat> is not
// valid.") when ABytes holds anything else.
QJsonObject ParseJsonObject(const QByteArray &ABytes, const QString &AWhat);

// Compact JSON with every character outside printable ASCII written as a
// \u escape, for JSON carried in an HTTP header.
QByteArray HeaderSafeJson(const QJsonObject &AObject);

// A byte count or offset from an answer: a whole number from 0 to 2^53;
// -1 for anything else (missing, negative, fractional, huge, not a number).
qint64 JsonCount(const QJsonValue &AValue);

// True for text made only of printable ASCII without blanks (tokens, ids).
bool IsPlainToken(const QString &AText);

} // namespace qx::cloud
