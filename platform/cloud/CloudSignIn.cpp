/*
 * Runs one OAuth 2 sign-in or token refresh on Qt's QOAuth2AuthorizationCodeFlow, adding the PKCE
 * verifier and challenge and the client credentials through the flow's parameter hook.
 * StartAuthorization opens a loopback listener whose callback is checked by callbackReceived
 * before the flow acts on it. The flow then asks the token endpoint, and that reply reaches
 * tokenReplyFinished through a handler that skips the flow's own parsing. StartRefresh uses an
 * out-of-band handler and the same reply path. FDone lets an attempt emit at most one of
 * TokensReceived or Failed, and Abandon aborts the token replies picked up from the network
 * access's ReplyCreated signal.
 */
#include "platform/cloud/CloudSignIn.h"

#include "platform/cloud/CloudNetworkAccess.h"
#include "platform/core/Error.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QOAuthOobReplyHandler>
#include <QRandomGenerator>

#include <array>

namespace qx::cloud {

namespace {

// The flow hands the token endpoint's answer to its reply handler; ours
// passes it on instead of parsing it, so that every failure is reported.
template <class TBase> class TTokenReplyHandler : public TBase {
public:
    // The remaining arguments go to the base handler: the address and port for the HTTP server
    // handler, nothing for the out-of-band one.
    template <class... TArgs>
    explicit TTokenReplyHandler(std::function<void(QNetworkReply *)> AOnReply, TArgs &&...AArgs)
        : TBase(std::forward<TArgs>(AArgs)...), FOnReply(std::move(AOnReply))
    {
    }
    // The base class never sees the reply, so tokenReplyFinished alone reads it, judges it and
    // deletes it.
    void networkReplyFinished(QNetworkReply *AReply) override { FOnReply(AReply); }

private:
    std::function<void(QNetworkReply *)> FOnReply;
};

// Both the verifier and the S256 challenge use this unpadded form; the 32-byte SHA-256 digest also
// comes out as 43 characters.
QString base64Url(const QByteArray &ABytes)
{
    return QString::fromLatin1(ABytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A PKCE code verifier: 32 random bytes, 43 characters.
QString newVerifier()
{
    // Eight 32-bit words make the 32 bytes; their byte order does not matter since every byte is
    // random.
    std::array<quint32, 8> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return base64Url(QByteArray(reinterpret_cast<const char *>(words.data()), sizeof(words)));
}

QString s256(const QString &AVerifier)
{
    // The challenge is the hash of the verifier's text, not of its random bytes; the verifier is
    // base64url, so toLatin1 loses nothing.
    return base64Url(QCryptographicHash::hash(AVerifier.toLatin1(), QCryptographicHash::Sha256));
}

// Form values go through the flow's query builder, which keeps escapes but
// leaves "+" and "&" of a plain value as they are; escaped values survive.
QString formValue(const QString &AValue)
{
    // For example a code "a+b&c" becomes "a%2Bb%26c", so the form is not read as a space and a
    // second field.
    return QString::fromLatin1(QUrl::toPercentEncoding(AValue));
}

// Removing first leaves exactly one value under AKey, replacing whatever the flow had put there.
void setParameter(QMultiMap<QString, QVariant> *AParameters, const QString &AKey, const QString &AValue)
{
    AParameters->remove(AKey);
    AParameters->insert(AKey, AValue);
}

// A value of the sign-in answer, shown in a message: printable and short.
QString shown(const QString &AText)
{
    QString clean;
    // Percent escapes are decoded, only the first 200 characters are kept, and non-printable ones
    // such as line breaks are dropped, so the message stays one short line.
    for (const QChar c : QUrl::fromPercentEncoding(AText.toUtf8()).left(200)) {
        if (c.isPrint())
            clean += c;
    }
    return clean;
}

} // namespace

TCloudSignIn::TCloudSignIn(TCloudNetworkAccess &ANetwork, const TCloudServiceSettings &ASettings, const QString &AScope,
                           const QMultiMap<QString, QVariant> &AExtraParameters, TClock AClock, QObject *AParent)
    : QObject(AParent), FNetwork(ANetwork), FSettings(ASettings), FExtraParameters(AExtraParameters),
      FClock(std::move(AClock))
{
    // The flow sends its token requests through FNetwork, which is why ReplyCreated below can see
    // them.
    FFlow = std::make_unique<QOAuth2AuthorizationCodeFlow>(&FNetwork);
    FFlow->setAuthorizationUrl(FSettings.AuthorizationUrl);
    FFlow->setAccessTokenUrl(FSettings.TokenUrl);
    FFlow->setClientIdentifier(FSettings.ClientId);
    if (!AScope.isEmpty())
        FFlow->setScope(AScope);
    // The hook runs once per stage; the stage travels as an int because modifyParameters is
    // declared without the Qt enum.
    FFlow->setModifyParametersFunction(
        [this](QAbstractOAuth::Stage AStage, QMultiMap<QString, QVariant> *AParameters) {
            modifyParameters(int(AStage), AParameters);
        });
    connect(FFlow.get(), &QAbstractOAuth::authorizeWithBrowser, this, &TCloudSignIn::AuthorizeWithBrowser);
    // Only replies to exactly the token URL are kept, and only while the attempt runs, so that
    // Abandon can abort them.
    connect(&FNetwork, &TCloudNetworkAccess::ReplyCreated, this, [this](QNetworkReply *AReply) {
        if (!FDone && AReply->url() == FSettings.TokenUrl)
            FReplies << AReply;
    });
}

TCloudSignIn::~TCloudSignIn()
{
    // Abandoning in the body runs while FFlow and FHandler still exist; the members are destroyed
    // only after it.
    Abandon();
}

void TCloudSignIn::Abandon()
{
    // Once abandoned, the network access it was made with may be gone.
    if (FAbandoned)
        return;
    FAbandoned = true;
    FDone = true;
    // Dropping the connection first stops new replies from being added while the old ones are
    // aborted.
    disconnect(&FNetwork, nullptr, this, nullptr);
    stopListening();
    // Aborting finishes each reply at once, while the flow and its handler
    // still exist; the handler then finds the attempt over.
    const auto replies = FReplies;
    FReplies.clear();
    for (const QPointer<QNetworkReply> &reply : replies) {
        // The pointer is null when the reply has already been deleted.
        if (reply)
            reply->abort();
    }
}

void TCloudSignIn::StartAuthorization()
{
    // A fresh verifier for each attempt; it must be set before grant, which builds the sign-in
    // address through modifyParameters.
    FVerifier = newVerifier();
    auto handler = std::make_unique<TTokenReplyHandler<QOAuthHttpServerReplyHandler>>(
        [this](QNetworkReply *AReply) { tokenReplyFinished(AReply); }, QHostAddress(QHostAddress::LocalHost),
        FSettings.CallbackPort);
    // Thrown before grant, so no sign-in address is announced and nothing waits on a port that is
    // not open.
    if (!handler->isListening())
        throw Error(QStringLiteral("The sign-in answer cannot be received: port %1 on 127.0.0.1 cannot be opened.")
                        .arg(FSettings.CallbackPort));
    // Connected before the flow connects itself, so the answer is checked
    // here first and a refused one never reaches the flow.
    connect(handler.get(), &QAbstractOAuthReplyHandler::callbackReceived, this, &TCloudSignIn::callbackReceived);
    FFlow->setReplyHandler(handler.get());
    FHandler = std::move(handler);
    // grant builds the sign-in address (with the challenge and extra parameters) and emits
    // authorizeWithBrowser, which the constructor forwards.
    FFlow->grant();
}

void TCloudSignIn::StartRefresh(const QString &ARefreshToken)
{
    // A non-empty FRefreshToken marks the attempt as a refresh in messages and is kept when the
    // answer holds no new refresh token.
    FRefreshToken = ARefreshToken;
    // The out-of-band handler opens no port; it only carries the token endpoint's reply.
    FHandler = std::make_unique<TTokenReplyHandler<QOAuthOobReplyHandler>>(
        [this](QNetworkReply *AReply) { tokenReplyFinished(AReply); });
    FFlow->setReplyHandler(FHandler.get());
    FFlow->setRefreshToken(ARefreshToken);
    FFlow->refreshAccessToken();
}

void TCloudSignIn::callbackReceived(const QVariantMap &AData)
{
    if (FDone)
        return;
    const QString error = AData.value(QStringLiteral("error")).toString();
    // The state is decoded before it is compared with the flow's, which holds it unescaped.
    const QString state = QUrl::fromPercentEncoding(AData.value(QStringLiteral("state")).toString().toUtf8());
    const QString code = AData.value(QStringLiteral("code")).toString();
    // A request without any of them (a browser asking for an icon) is no answer.
    if (error.isEmpty() && state.isEmpty() && code.isEmpty())
        return;

    QString refusal;
    if (!error.isEmpty()) {
        refusal = QStringLiteral("The sign-in was refused (%1).").arg(shown(error));
        const QString description = shown(AData.value(QStringLiteral("error_description")).toString());
        if (!description.isEmpty())
            refusal += QLatin1Char(' ') + description;
    } else if (state != FFlow->state()) {
        refusal = QStringLiteral("The sign-in answer does not belong to the sign-in that was started; it was ignored.");
    } else if (code.isEmpty()) {
        refusal = QStringLiteral("The sign-in answer holds no authorisation code.");
    }
    if (!refusal.isEmpty()) {
        // Our slot runs before the flow's, so cutting the flow's connection here keeps it from
        // requesting tokens with a refused answer.
        disconnect(FHandler.get(), &QAbstractOAuthReplyHandler::callbackReceived, FFlow.get(), nullptr);
        // false: the refusal came through the browser, not from the token endpoint.
        fail(refusal, false);
        return;
    }
    // The handler leaves escapes of reserved characters in place ("/" and
    // "+" of a code arrive as %2F and %2B); the token request needs the code
    // exactly as the service issued it.
    FCode = QUrl::fromPercentEncoding(code.toUtf8());
    stopListening();
}

void TCloudSignIn::modifyParameters(int AStage, QMultiMap<QString, QVariant> *AParameters) const
{
    switch (QAbstractOAuth::Stage(AStage)) {
    case QAbstractOAuth::Stage::RequestingAuthorization:
        setParameter(AParameters, QStringLiteral("code_challenge"), s256(FVerifier));
        setParameter(AParameters, QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
        for (auto it = FExtraParameters.cbegin(); it != FExtraParameters.cend(); ++it)
            setParameter(AParameters, it.key(), it.value().toString());
        // Returning skips the client credentials below: the sign-in address carries only the
        // client id the flow sets and never the secret.
        return;
    case QAbstractOAuth::Stage::RequestingAccessToken:
        // The server checks that the SHA-256 of this verifier matches the challenge sent in the
        // sign-in address.
        setParameter(AParameters, QStringLiteral("code"), formValue(FCode));
        setParameter(AParameters, QStringLiteral("code_verifier"), formValue(FVerifier));
        break;
    case QAbstractOAuth::Stage::RefreshingAccessToken:
        setParameter(AParameters, QStringLiteral("refresh_token"), formValue(FRefreshToken));
        AParameters->remove(QStringLiteral("redirect_uri"));
        break;
    default:
        return;
    }
    setParameter(AParameters, QStringLiteral("client_id"), formValue(FSettings.ClientId));
    // An empty secret is removed rather than sent as an empty field.
    if (FSettings.ClientSecret.isEmpty())
        AParameters->remove(QStringLiteral("client_secret"));
    else
        setParameter(AParameters, QStringLiteral("client_secret"), formValue(FSettings.ClientSecret));
}

void TCloudSignIn::tokenReplyFinished(QNetworkReply *AReply)
{
    // The reply is released whether or not the attempt is still running, since no other code
    // deletes it.
    FReplies.removeAll(AReply);
    AReply->deleteLater();
    if (FDone)
        return;
    const QString what = FRefreshToken.isEmpty() ? QStringLiteral("sign-in") : QStringLiteral("token refresh");
    // A reply that was aborted may already be closed; reading is skipped then.
    const QByteArray body = AReply->isOpen() ? AReply->readAll() : QByteArray();
    const QString failure = ReplyFailure(AReply, body);
    if (!failure.isEmpty()) {
        const int status = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Only a 4xx answer counts as refused; a 400 for a refresh token that is no longer good
        // gives true, while 5xx answers and network errors give false.
        fail(QStringLiteral("The %1 failed: %2.").arg(what, failure), status >= 400 && status < 500);
        return;
    }
    try {
        const QJsonObject answer = ParseJsonObject(body, QStringLiteral("the token endpoint"));
        TCloudTokens tokens;
        tokens.AccessToken = answer.value(QStringLiteral("access_token")).toString();
        tokens.RefreshToken = answer.value(QStringLiteral("refresh_token")).toString();
        // A missing refresh token is allowed, but any token present must pass IsPlainToken.
        if (tokens.AccessToken.isEmpty() || !IsPlainToken(tokens.AccessToken) || !IsPlainToken(tokens.RefreshToken))
            throw Error(QStringLiteral("The token endpoint sent no usable access token."));
        if (tokens.RefreshToken.isEmpty())
            tokens.RefreshToken = FRefreshToken;
        const QJsonValue expiresIn = answer.value(QStringLiteral("expires_in"));
        // expires_in may come as a number or a numeric string; "3600" gives now plus 3600 s, while
        // a non-numeric string gives 0 and leaves Expires invalid.
        const double seconds = expiresIn.isString() ? expiresIn.toString().toDouble() : expiresIn.toDouble();
        if (seconds > 0 && seconds < 1e9)
            tokens.Expires = FClock().toUTC().addSecs(qint64(seconds));
        // Marked done before emitting, so a callback or reply arriving later is ignored.
        FDone = true;
        stopListening();
        emit TokensReceived(tokens);
    } catch (const Error &e) {
        // A malformed answer is not a refusal by the server, so AServerRefused is false.
        fail(QStringLiteral("The %1 failed: %2").arg(what, e.message()), false);
    }
}

void TCloudSignIn::fail(const QString &AMessage, bool AServerRefused)
{
    FDone = true;
    stopListening();
    emit Failed(AMessage, AServerRefused);
}

void TCloudSignIn::stopListening()
{
    // Closed once the handler has answered the browser.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // The call is queued so that the handler first answers the browser's current request;
            // the cast is null for the out-of-band handler, which has nothing to close.
            if (auto *server = dynamic_cast<QOAuthHttpServerReplyHandler *>(FHandler.get()))
                server->close();
        },
        Qt::QueuedConnection);
}

} // namespace qx::cloud
