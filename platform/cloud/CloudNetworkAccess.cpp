/*
 * Implements the request filter of the cloud clients' network access, plus the helpers that judge
 * and read answers. createRequest copies each request and forces manual redirects and a secure
 * address on any request that carries a body or an Authorization header. It also adds the extra CA
 * certificates to https requests, sets the default transfer timeout, and hooks the reply so that
 * it aborts once its size passes its bound. Refused and too-large replies are marked with dynamic
 * properties, which ReplyFailure reads back before it looks at the HTTP status and the service's
 * message.
 */
#include "platform/cloud/CloudNetworkAccess.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QHostAddress>
#include <QJsonParseError>
#include <QNetworkReply>
#include <QSslConfiguration>

#include <cmath>

namespace qx::cloud {

namespace {

// Dynamic property names that createRequest sets on replies and that ReplyTooLarge and
// ReplyFailure read back.
constexpr const char *TooLargeProperty = "qxReplyTooLarge";
constexpr const char *RefusedProperty = "qxRefusedUrl";

QString insecureText(const QUrl &AUrl)
{
    // Query and user info are left out of the shown address, so anything in them does not reach
    // the message.
    return QStringLiteral("%1 is not an https address; a password, token or key goes only to https addresses, or "
                          "over http to this computer.")
        .arg(AUrl.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery));
}

} // namespace

TCloudNetworkAccess::TCloudNetworkAccess(const QString &ACAFile, int ATransferTimeoutMs, QObject *AParent)
    : QNetworkAccessManager(AParent), FTransferTimeoutMs(ATransferTimeoutMs)
{
    // An empty name means the system's authorities only. A named file that yields no PEM
    // certificate leaves FCAError set, for CheckReady to raise.
    if (ACAFile.isEmpty())
        return;
    FCACertificates = QSslCertificate::fromPath(ACAFile, QSsl::Pem);
    if (FCACertificates.isEmpty())
        FCAError = QStringLiteral("The CA file %1 cannot be read or holds no certificate.").arg(ACAFile);
}

void TCloudNetworkAccess::CheckReady() const
{
    if (!FCAError.isEmpty())
        throw Error(FCAError);
}

QNetworkReply *TCloudNetworkAccess::createRequest(Operation AOperation, const QNetworkRequest &ARequest,
                                                  QIODevice *AOutgoingData)
{
    QNetworkRequest request(ARequest);
    // Any outgoing body counts as a secret, even one without credentials, so every request sent
    // with data takes the strict path.
    const bool carriesSecret = AOutgoingData != nullptr || request.hasRawHeader("Authorization");
    QUrl refused;
    if (carriesSecret) {
        // A redirect would hand the secret to whoever the server names; the
        // redirect answer itself is reported as the failure.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        if (!IsSecureEndpoint(request.url())) {
            // An address no scheme handler takes: the reply fails at once and
            // nothing leaves the program.
            refused = request.url();
            // The real address is kept on the reply below, so ReplyFailure can name it instead of
            // this placeholder.
            request.setUrl(QUrl(QStringLiteral("qx-refused:")));
        }
    }
    if (!FCACertificates.isEmpty() && request.url().scheme() == QLatin1String("https")) {
        QSslConfiguration tls = request.sslConfiguration();
        tls.addCaCertificates(FCACertificates);
        request.setSslConfiguration(tls);
    }
    // A timeout the caller set wins. A setting of zero or less leaves the request's own value.
    if (request.transferTimeout() == 0 && FTransferTimeoutMs > 0)
        request.setTransferTimeout(FTransferTimeoutMs);
    const QVariant bound = request.attribute(MaxReplyBytesAttribute);
    // For example, a picture fetch sets the picture budget, and every other request gets
    // limits::MaxCloudReplyBytes.
    const qint64 maxBytes = bound.isValid() ? bound.toLongLong() : limits::MaxCloudReplyBytes;

    QNetworkReply *reply = QNetworkAccessManager::createRequest(AOperation, request, AOutgoingData);
    if (refused.isValid())
        reply->setProperty(RefusedProperty, refused);
    // The size is checked against both the Content-Length header and the bytes received so far,
    // since a server may send no length or more than it announced. The property makes the abort
    // happen only once.
    auto stopWhenTooLarge = [reply, maxBytes](qint64 AAnnounced) {
        if (AAnnounced > maxBytes && !reply->property(TooLargeProperty).toBool()) {
            reply->setProperty(TooLargeProperty, true);
            reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, stopWhenTooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            stopWhenTooLarge(length.toLongLong());
    });
    connect(reply, &QNetworkReply::downloadProgress, reply,
            [stopWhenTooLarge](qint64 AReceived, qint64) { stopWhenTooLarge(AReceived); });
    // Listeners get the reply before createRequest hands it to the caller.
    emit ReplyCreated(reply);
    return reply;
}

bool ReplyTooLarge(const QNetworkReply *AReply)
{
    return AReply->property(TooLargeProperty).toBool();
}

bool IsSecureEndpoint(const QUrl &AUrl)
{
    const QString scheme = AUrl.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = AUrl.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback();
}

void CheckSecureEndpoint(const QUrl &AUrl, const QString &AWhat)
{
    if (!IsSecureEndpoint(AUrl))
        throw Error(AWhat + QStringLiteral(": ") + insecureText(AUrl));
}

// Tries the shapes in order: an error object's message, error_summary, error_description, a string
// error, then a top-level message. For example,
// {"error":"invalid_grant","error_description":"Bad"} gives "Bad", because the description is
// checked before the string error.
QString ServiceMessage(const QByteArray &ABody)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(ABody, &parseError);
    QString text;
    if (parseError.error == QJsonParseError::NoError && doc.isObject()) {
        const QJsonObject o = doc.object();
        const QJsonValue error = o.value(QLatin1String("error"));
        if (error.isObject())
            text = error.toObject().value(QLatin1String("message")).toString();
        else if (o.contains(QLatin1String("error_summary")))
            text = o.value(QLatin1String("error_summary")).toString();
        else if (o.contains(QLatin1String("error_description")))
            text = o.value(QLatin1String("error_description")).toString();
        else if (error.isString())
            text = error.toString();
        else
            text = o.value(QLatin1String("message")).toString();
    }
    // The text is cut to 200 characters before filtering, and non-printable characters such as
    // line breaks are dropped rather than replaced.
    QString clean;
    for (const QChar c : text.left(200)) {
        if (c.isPrint())
            clean += c;
    }
    return clean.trimmed();
}

QString ReplyFailure(const QNetworkReply *AReply, const QByteArray &ABody)
{
    // The marks set by createRequest come first, because an aborted or refused reply has no useful
    // status.
    if (ReplyTooLarge(AReply))
        return QStringLiteral("the answer is larger than allowed");
    if (const QVariant refused = AReply->property(RefusedProperty); refused.isValid())
        return insecureText(refused.toUrl());
    const QVariant status = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QString message = ServiceMessage(ABody);
    if (status.isValid()) {
        const int code = status.toInt();
        // Success needs both a 2xx status and no network error, since a reply aborted after its
        // headers can carry a 2xx status.
        if (code >= 200 && code < 300 && AReply->error() == QNetworkReply::NoError)
            return {};
        QString reason = QStringLiteral("HTTP status %1").arg(code);
        const QUrl target = AReply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
        // A redirect is reported by its host only, as the request did not follow it. For example,
        // a 302 to "/login" is resolved against the reply's address before its host is taken.
        if (code >= 300 && code < 400 && target.isValid())
            reason += QStringLiteral(" (a redirect to %1, which is not followed)")
                          .arg(AReply->url().resolved(target).host());
        else if (!message.isEmpty())
            reason += QStringLiteral(" (%1)").arg(message);
        else if (AReply->error() != QNetworkReply::NoError && (code < 300 || code >= 400))
            reason += QStringLiteral(" (%1)").arg(AReply->errorString());
        return reason;
    }
    // With no status the reply never got an HTTP answer: a network error, a timeout or a refused
    // scheme.
    if (AReply->error() != QNetworkReply::NoError)
        return AReply->errorString();
    return QStringLiteral("no answer");
}

QUrl Endpoint(const QUrl &ABase, const QString &ARelative)
{
    QUrl url(ABase);
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + ARelative);
    url.setQuery(QString());
    return url;
}

bool UrlUnderBase(const QUrl &AUrl, const QUrl &ABase)
{
    // A base without a host matches nothing, so an empty setting never lets a URL through.
    if (!AUrl.isValid() || !ABase.isValid() || ABase.host().isEmpty())
        return false;
    // Ports compare as written, so an explicit :443 does not match a base given without a port.
    // Any user info rejects the URL.
    if (AUrl.scheme().compare(ABase.scheme(), Qt::CaseInsensitive) != 0
        || AUrl.host().compare(ABase.host(), Qt::CaseInsensitive) != 0
        || AUrl.port(-1) != ABase.port(-1) || !AUrl.userInfo().isEmpty())
        return false;
    QString base = ABase.path();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    const QString path = AUrl.path();
    // Segments such as ".." would step out of the base on the server.
    if (path.split(QLatin1Char('/')).contains(QLatin1String("..")))
        return false;
    // The second test accepts the base itself without its trailing slash. For example, base /v1
    // accepts /v1 and /v1/a but not /v10.
    return path.startsWith(base) || path + QLatin1Char('/') == base;
}

QJsonObject ParseJsonObject(const QByteArray &ABytes, const QString &AWhat)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(ABytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        throw Error(QStringLiteral("The answer of %1 is not valid.").arg(AWhat));
    return doc.object();
}

QByteArray HeaderSafeJson(const QJsonObject &AObject)
{
    const QString text = QString::fromUtf8(QJsonDocument(AObject).toJson(QJsonDocument::Compact));
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F)
            out += char(u);
        else
            out += "\\u" + QByteArray::number(u, 16).rightJustified(4, '0');
    }
    return out;
}

qint64 JsonCount(const QJsonValue &AValue)
{
    if (!AValue.isDouble())
        return -1;
    const double value = AValue.toDouble();
    // The negated test also rejects NaN. Below 2^53 every whole number is exact as a double.
    if (!(value >= 0 && value <= 9007199254740992.0) || value != std::floor(value))
        return -1;
    return qint64(value);
}

bool IsPlainToken(const QString &AText)
{
    for (const QChar c : AText) {
        // Spaces, control characters and anything beyond ASCII are refused. An empty text passes.
        if (c.unicode() <= 0x20 || c.unicode() >= 0x7F)
            return false;
    }
    return true;
}

} // namespace qx::cloud
