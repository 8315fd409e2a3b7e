#pragma once
// One sign-in (authorisation code with PKCE, answer on a loopback listener)
// or one token refresh against a service's token endpoint. A new object is
// made for every attempt, so nothing of a failed attempt lingers.
#include "platform/cloud/CloudSettings.h"
#include "platform/cloud/CloudTokenStore.h"

#include <QMultiMap>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>
#include <memory>

class QNetworkReply;
class QOAuth2AuthorizationCodeFlow;
class QAbstractOAuthReplyHandler;

namespace qx::cloud {

class TCloudNetworkAccess;

class TCloudSignIn : public QObject {
    Q_OBJECT
public:
    using TClock = std::function<QDateTime()>;

    // AScope: the scopes asked for, blank-separated (empty: none asked).
    // AExtraParameters go into the sign-in address as they are.
    TCloudSignIn(TCloudNetworkAccess &ANetwork, const TCloudServiceSettings &ASettings, const QString &AScope,
                 const QMultiMap<QString, QVariant> &AExtraParameters, TClock AClock, QObject *AParent = nullptr);
    ~TCloudSignIn() override;

    // Starts listening on 127.0.0.1 at the settings' callback port and
    // announces the sign-in address through AuthorizeWithBrowser. Raises
    // qx::Error when the port cannot be opened.
    void StartAuthorization();
    // Asks the token endpoint for a new access token with ARefreshToken.
    void StartRefresh(const QString &ARefreshToken);

    // Ends the attempt: the listener closes, a token request under way is
    // dropped, and nothing more is reported.
    void Abandon();

signals:
    void AuthorizeWithBrowser(const QUrl &AUrl);
    // The tokens of a finished sign-in or refresh; a refresh whose answer
    // holds no new refresh token keeps the old one.
    void TokensReceived(const TCloudTokens &ATokens);
    // AServerRefused: the token endpoint answered and said no (the refresh
    // token is no longer good, say), as opposed to a network failure.
    void Failed(const QString &AMessage, bool AServerRefused);

private:
    void callbackReceived(const QVariantMap &AData);
    void tokenReplyFinished(QNetworkReply *AReply);
    void modifyParameters(int AStage, QMultiMap<QString, QVariant> *AParameters) const;
    void fail(const QString &AMessage, bool AServerRefused);
    void stopListening();

    TCloudNetworkAccess &FNetwork;
    TCloudServiceSettings FSettings;
    QMultiMap<QString, QVariant> FExtraParameters;
    TClock FClock;
    QString FVerifier;
    QString FCode;
    QString FRefreshToken;
    bool FDone = false;
    bool FAbandoned = false;
    // Token requests of this attempt, aborted if it ends first.
    QList<QPointer<QNetworkReply>> FReplies;
    std::unique_ptr<QAbstractOAuthReplyHandler> FHandler;
    std::unique_ptr<QOAuth2AuthorizationCodeFlow> FFlow;
};

} // namespace qx::cloud
