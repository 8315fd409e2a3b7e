/*
 * Implements the sign-in, token and call handling that the cloud clients build on. Connect loads
 * the stored tokens and then either reports Connected at once, refreshes with the refresh token,
 * or starts a browser sign-in. Each sign-in is a TCloudSignIn child whose signals lead to
 * finishSignIn or signInFailed. FConnecting marks a sign-in or refresh that Connect started, so
 * only those end in Connected. Service calls go through Expect, which tracks each reply in FCalls
 * so AbortCalls can drop them silently, and which sends every failure to Failed under the
 * operation's name.
 */
#include "platform/cloud/CloudServiceClient.h"

#include "platform/cloud/CloudSignIn.h"
#include "platform/core/Error.h"

#include <QDesktopServices>
#include <QNetworkReply>

namespace qx::cloud {

namespace {

// Names each operation for the Failed message. A value not listed gives an empty name.
QString operationText(TCloudOperation AOperation)
{
    switch (AOperation) {
    case TCloudOperation::Connect:
        return QStringLiteral("connecting");
    case TCloudOperation::SignIn:
        return QStringLiteral("signing in");
    case TCloudOperation::Refresh:
        return QStringLiteral("refreshing the access");
    case TCloudOperation::SaveTokens:
        return QStringLiteral("saving the tokens");
    case TCloudOperation::GetAlbums:
        return QStringLiteral("listing the albums");
    case TCloudOperation::CreateAlbum:
        return QStringLiteral("creating the album");
    case TCloudOperation::GetPhotos:
        return QStringLiteral("listing the photos");
    case TCloudOperation::UploadPhoto:
        return QStringLiteral("uploading the photo");
    case TCloudOperation::GetDriveInfo:
        return QStringLiteral("reading the account");
    case TCloudOperation::FillTree:
        return QStringLiteral("listing the folders");
    case TCloudOperation::CreateFolder:
        return QStringLiteral("creating the folder");
    case TCloudOperation::Upload:
        return QStringLiteral("uploading the file");
    case TCloudOperation::Download:
        return QStringLiteral("downloading the file");
    case TCloudOperation::GetLink:
        return QStringLiteral("getting the file's link");
    }
    return {};
}

} // namespace

TCloudServiceClient::TCloudServiceClient(const QString &AServiceName, const QString &AScope,
                                         const TCloudServiceSettings &ASettings, QObject *AParent)
    : QObject(AParent), FServiceName(AServiceName), FScope(AScope), FSettings(ASettings),
      FOpener([](const QUrl &AUrl) { QDesktopServices::openUrl(AUrl); }),
      FClock([] { return QDateTime::currentDateTimeUtc(); }),
      FNetwork(std::make_unique<TCloudNetworkAccess>(ASettings.CAFile, ASettings.TransferTimeoutMs))
{
    // Registered so TCloudOperation can travel through queued connections of Failed.
    qRegisterMetaType<qx::cloud::TCloudOperation>();
}

TCloudServiceClient::~TCloudServiceClient()
{
    // Calls are dropped first, so no reply handler runs against a client being destroyed.
    AbortCalls();
    // Sign-ins still use the network access, which goes with the members.
    qDeleteAll(findChildren<TCloudSignIn *>(Qt::FindDirectChildrenOnly));
}

void TCloudServiceClient::SetSettings(const TCloudServiceSettings &ASettings)
{
    // Running sign-ins and calls are dropped first, because they use the network access that is
    // replaced below.
    CancelAuth();
    AbortCalls();
    FSettings = ASettings;
    FNetwork = std::make_unique<TCloudNetworkAccess>(FSettings.CAFile, FSettings.TransferTimeoutMs);
}

void TCloudServiceClient::SetTokenFile(const QString &AFileName, const QString &ASection)
{
    FStore.SetFile(AFileName, ASection);
}

void TCloudServiceClient::SetUrlOpener(TUrlOpener AOpener)
{
    FOpener = std::move(AOpener);
}

void TCloudServiceClient::LoadTokens()
{
    FTokens = FStore.Load();
}

void TCloudServiceClient::SaveTokens()
{
    FStore.Save(FTokens);
}

void TCloudServiceClient::ClearTokens()
{
    FTokens = {};
    FStore.Clear();
}

bool TCloudServiceClient::TestTokens() const
{
    if (FTokens.AccessToken.isEmpty())
        return false;
    // A token counts as expired 60 seconds early, so it does not lapse during the call it
    // authorizes, and a token with no expiry time counts as good. For example, an expiry of
    // 12:00:30 checked at 11:59:40 is no longer good.
    return !FTokens.Expires.isValid() || FTokens.Expires > FClock().toUTC().addSecs(60);
}

void TCloudServiceClient::RefreshAccess()
{
    CheckSetUp();
    if (FTokens.RefreshToken.isEmpty())
        throw Error(QStringLiteral("%1: there is no refresh token; sign in first.").arg(FServiceName));
    releaseSignIn();
    // Cleared here, so a refresh asked for directly never ends in Connected. Connect sets the flag
    // again after the call.
    FConnecting = false;
    FSignIn = new TCloudSignIn(*FNetwork, FSettings, FScope, ExtraAuthorizationParameters(), FClock, this);
    connect(FSignIn, &TCloudSignIn::TokensReceived, this,
            [this](const TCloudTokens &ATokens) { finishSignIn(ATokens, true); });
    connect(FSignIn, &TCloudSignIn::Failed, this,
            [this](const QString &AMessage, bool ARefused) { signInFailed(AMessage, ARefused, true); });
    FSignIn->StartRefresh(FTokens.RefreshToken);
}

void TCloudServiceClient::DoAuth()
{
    CheckSetUp();
    FConnecting = false;
    startSignIn(false);
}

void TCloudServiceClient::startSignIn(bool AConnecting)
{
    releaseSignIn();
    FSignIn = new TCloudSignIn(*FNetwork, FSettings, FScope, ExtraAuthorizationParameters(), FClock, this);
    // The signal goes out first, then the opener shows the address. With no opener, showing it is
    // left to the signal's listeners.
    connect(FSignIn, &TCloudSignIn::AuthorizeWithBrowser, this, [this](const QUrl &AUrl) {
        emit AuthorizeWithBrowser(AUrl);
        if (FOpener)
            FOpener(AUrl);
    });
    connect(FSignIn, &TCloudSignIn::TokensReceived, this,
            [this](const TCloudTokens &ATokens) { finishSignIn(ATokens, false); });
    connect(FSignIn, &TCloudSignIn::Failed, this,
            [this](const QString &AMessage, bool ARefused) { signInFailed(AMessage, ARefused, false); });
    try {
        // If StartAuthorization raises, the half-made sign-in is dropped and the error goes to the
        // caller. FConnecting is set only once the sign-in has started.
        FSignIn->StartAuthorization();
    } catch (const Error &) {
        releaseSignIn();
        throw;
    }
    FConnecting = AConnecting;
}

void TCloudServiceClient::CancelAuth()
{
    FConnecting = false;
    releaseSignIn();
}

bool TCloudServiceClient::SigningIn() const
{
    return FSignIn != nullptr;
}

void TCloudServiceClient::Connect()
{
    CheckSetUp();
    LoadTokens();
    if (TestTokens()) {
        // Queued, so Connected arrives after Connect returns, like every other outcome.
        QMetaObject::invokeMethod(this, &TCloudServiceClient::Connected, Qt::QueuedConnection);
        return;
    }
    if (!FTokens.RefreshToken.isEmpty()) {
        // RefreshAccess clears FConnecting, so the flag is set after it. A refresh that raises
        // leaves the flag unset.
        RefreshAccess();
        FConnecting = true;
        return;
    }
    startSignIn(true);
}

void TCloudServiceClient::Disconnect()
{
    CancelAuth();
    AbortCalls();
}

bool TCloudServiceClient::IsServiceUrl(const QUrl &AUrl) const
{
    // Both the API base and the content base count; the token address does not.
    return UrlUnderBase(AUrl, FSettings.ApiBase) || UrlUnderBase(AUrl, FSettings.ContentBase);
}

void TCloudServiceClient::CheckSetUp() const
{
    if (FSettings.ClientId.isEmpty() || FSettings.ClientSecret.isEmpty())
        throw Error(QStringLiteral("%1 is not set up: the settings hold no client id or no client secret.")
                        .arg(FServiceName));
    CheckEndpoints();
    FNetwork->CheckReady();
}

void TCloudServiceClient::CheckEndpoints() const
{
    // The client secret and the tokens travel to these.
    CheckSecureEndpoint(FSettings.TokenUrl, FServiceName + QStringLiteral(": the token address"));
    CheckSecureEndpoint(FSettings.ApiBase, FServiceName + QStringLiteral(": the API address"));
    CheckSecureEndpoint(FSettings.ContentBase, FServiceName + QStringLiteral(": the content address"));
}

void TCloudServiceClient::CheckSignedIn() const
{
    // Unlike CheckSetUp, the client id and secret are not required here, only an access token.
    CheckEndpoints();
    FNetwork->CheckReady();
    if (FTokens.AccessToken.isEmpty())
        throw Error(QStringLiteral("%1: not connected; connect first.").arg(FServiceName));
}

QNetworkRequest TCloudServiceClient::ServiceRequest(const QUrl &AUrl) const
{
    QNetworkRequest request(AUrl);
    request.setRawHeader("Authorization", "Bearer " + FTokens.AccessToken.toLatin1());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

void TCloudServiceClient::Expect(QNetworkReply *AReply, TCloudOperation AOperation,
                                 std::function<void(QNetworkReply *, const QByteArray &)> AOnSuccess,
                                 std::function<QString()> AOnFailure)
{
    Track(AReply);
    connect(AReply, &QNetworkReply::finished, this,
            [this, AReply, AOperation, onSuccess = std::move(AOnSuccess), onFailure = std::move(AOnFailure)] {
                // Removed before the handlers run, so an AbortCalls started from a handler leaves
                // this finished reply alone.
                FCalls.removeAll(AReply);
                AReply->deleteLater();
                const QByteArray body = AReply->isOpen() ? AReply->readAll() : QByteArray();
                QString failure = ReplyFailure(AReply, body);
                if (failure.isEmpty()) {
                    try {
                        // onSuccess may raise qx::Error, for example from ParseJsonObject. Its
                        // message is then reported like a network failure.
                        onSuccess(AReply, body);
                        return;
                    } catch (const Error &e) {
                        failure = e.message();
                    }
                }
                // onFailure runs on every failure, so it can clean up. A non-empty result replaces
                // the message.
                if (onFailure) {
                    const QString reason = onFailure();
                    if (!reason.isEmpty())
                        failure = reason;
                }
                ReportFailure(AOperation, failure);
            });
}

void TCloudServiceClient::Track(QNetworkReply *AReply)
{
    FCalls << AReply;
}

void TCloudServiceClient::ReportFailure(TCloudOperation AOperation, const QString &AMessage)
{
    // For example: "<service>: listing the albums failed: HTTP status 403 (<service message>)".
    emit Failed(AOperation, QStringLiteral("%1: %2 failed: %3").arg(FServiceName, operationText(AOperation), AMessage));
}

void TCloudServiceClient::AbortCalls()
{
    // Works on a copy, because handlers could change FCalls. QPointer skips replies already
    // destroyed.
    const auto calls = FCalls;
    FCalls.clear();
    for (const QPointer<QNetworkReply> &reply : calls) {
        if (!reply)
            continue;
        // Silenced first: an aborted call reports nothing, and whatever its
        // handlers hold (a file being sent) outlives the abort.
        reply->blockSignals(true);
        reply->abort();
        disconnect(reply, nullptr, this, nullptr);
        reply->deleteLater();
    }
}

void TCloudServiceClient::finishSignIn(const TCloudTokens &ATokens, bool AWasRefresh)
{
    // Released first, so a handler of the signals below can start a new sign-in.
    releaseSignIn();
    FTokens = ATokens;
    storeTokens();
    if (AWasRefresh)
        emit AccessRefreshed();
    else
        emit ReceivedAccessToken();
    // Only a sign-in or refresh that Connect started also emits Connected.
    if (FConnecting) {
        FConnecting = false;
        emit Connected();
    }
}

void TCloudServiceClient::signInFailed(const QString &AMessage, bool AServerRefused, bool AWasRefresh)
{
    releaseSignIn();
    // Only a server refusal during Connect falls back to a browser sign-in. A network failure is
    // reported instead, since the refresh token may still be good.
    if (AWasRefresh && FConnecting && AServerRefused) {
        // The refresh token is no longer good: the user signs in again.
        try {
            startSignIn(true);
        } catch (const Error &e) {
            FConnecting = false;
            ReportFailure(TCloudOperation::Connect, e.message());
        }
        return;
    }
    const TCloudOperation operation =
        AWasRefresh ? (FConnecting ? TCloudOperation::Connect : TCloudOperation::Refresh) : TCloudOperation::SignIn;
    FConnecting = false;
    ReportFailure(operation, AMessage);
}

void TCloudServiceClient::storeTokens()
{
    // Without a token file the tokens stay in memory only. A failed save is reported, but the new
    // tokens are kept and the sign-in still succeeds.
    if (FStore.FileName().isEmpty())
        return;
    try {
        SaveTokens();
    } catch (const Error &e) {
        ReportFailure(TCloudOperation::SaveTokens, e.message());
    }
}

void TCloudServiceClient::releaseSignIn()
{
    // Often called from inside one of the sign-in's own signals.
    if (TCloudSignIn *signIn = FSignIn) {
        FSignIn = nullptr;
        // Disconnected before Abandon, so nothing the sign-in emits while it stops reaches this
        // client. It is deleted later because it may be the sender of the signal now running.
        disconnect(signIn, nullptr, this, nullptr);
        signIn->Abandon();
        signIn->deleteLater();
    }
}

} // namespace qx::cloud
