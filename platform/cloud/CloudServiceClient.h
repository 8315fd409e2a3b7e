#pragma once
// What the Google Photos and Dropbox clients share: the settings, the token
// store, sign-in and refresh, the connect pattern, and the plumbing of
// authorised calls. Everything runs on the thread the client lives on (the
// UI thread); calls return at once and report through signals.
#include "platform/cloud/CloudNetworkAccess.h"
#include "platform/cloud/CloudSettings.h"
#include "platform/cloud/CloudTokenStore.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkReply;

namespace qx::cloud {

class TCloudSignIn;

// Which call a failure belongs to.
enum class TCloudOperation {
    Connect,
    SignIn,
    Refresh,
    SaveTokens,
    GetAlbums,
    CreateAlbum,
    GetPhotos,
    UploadPhoto,
    GetDriveInfo,
    FillTree,
    CreateFolder,
    Upload,
    Download,
    GetLink,
};

class TCloudServiceClient : public QObject {
    Q_OBJECT
public:
    using TUrlOpener = std::function<void(const QUrl &AUrl)>;
    using TClock = std::function<QDateTime()>;

    ~TCloudServiceClient() override;

    QString ServiceName() const { return FServiceName; }
    const TCloudServiceSettings &Settings() const { return FSettings; }
    // Takes effect for the calls made after it.
    void SetSettings(const TCloudServiceSettings &ASettings);

    // The token store's file and section.
    void SetTokenFile(const QString &AFileName, const QString &ASection = DefaultTokenSection);
    QString TokenFile() const { return FStore.FileName(); }
    QString TokenSection() const { return FStore.Section(); }

    // Opens the sign-in address in the user's browser; by default the
    // desktop's URL handler. Tests record the address instead.
    void SetUrlOpener(TUrlOpener AOpener);

    const TCloudTokens &Tokens() const { return FTokens; }
    // Reads the token store (raises qx::Error when its file cannot be read).
    void LoadTokens();
    // Writes the tokens held now to the token store (raises qx::Error).
    void SaveTokens();
    // Forgets the tokens and removes the token file.
    void ClearTokens();
    // True when there is an access token that will not expire within a minute.
    bool TestTokens() const;

    // Asks for a new access token with the refresh token: AccessRefreshed,
    // or Failed (Refresh). The new tokens are saved when a file is set.
    void RefreshAccess();
    // Starts a sign-in: listens for the answer, announces the address
    // (AuthorizeWithBrowser) and opens it. ReceivedAccessToken when it
    // succeeds (tokens saved when a file is set), Failed (SignIn) otherwise.
    // Raises qx::Error when the client is not set up or the callback port
    // cannot be opened.
    void DoAuth();
    // Ends a running sign-in; nothing is reported.
    void CancelAuth();
    bool SigningIn() const;

    // The connect pattern: load the tokens; when they do not test valid,
    // refresh them, and when that is refused (or there is no refresh token)
    // sign in. Connected once valid tokens are held (and saved), Failed
    // (Connect, or SignIn) otherwise. Raises qx::Error when the client id or
    // secret is missing or the token file cannot be read.
    void Connect();
    // Ends a running sign-in and the calls under way, silently. Google
    // Photos also clears its tokens; Dropbox keeps them for the next connect.
    virtual void Disconnect();

    // True when AUrl lies below the service's API or content base: only
    // such requests carry the access token.
    bool IsServiceUrl(const QUrl &AUrl) const;

    TCloudNetworkAccess &Network() { return *FNetwork; }

signals:
    void AuthorizeWithBrowser(const QUrl &AUrl);
    void ReceivedAccessToken();
    void AccessRefreshed();
    void Connected();
    void Failed(qx::cloud::TCloudOperation AOperation, const QString &AMessage);
    void UploadProgress(const QString &AFileName, qint64 APosition, qint64 ATotal);
    void DownloadProgress(const QString &AFileName, qint64 APosition, qint64 ATotal);

protected:
    TCloudServiceClient(const QString &AServiceName, const QString &AScope, const TCloudServiceSettings &ASettings,
                        QObject *AParent);

    // Parameters the service wants in its sign-in address besides the usual.
    virtual QMultiMap<QString, QVariant> ExtraAuthorizationParameters() const { return {}; }

    // Raises qx::Error when the client id or secret is missing, an address
    // that tokens go to is not https (nor http on this computer), or the CA
    // file cannot be used.
    void CheckSetUp() const;
    // Raises qx::Error when there is no access token, or an address that
    // tokens go to is not https (nor http on this computer).
    void CheckSignedIn() const;
    void CheckEndpoints() const;

    // A request to the service carrying the access token; redirects are not
    // followed, so the token cannot travel elsewhere.
    QNetworkRequest ServiceRequest(const QUrl &AUrl) const;

    // Watches AReply: when it finishes, AOnSuccess gets its answer, or
    // Failed (AOperation) reports why it failed. A qx::Error raised by
    // AOnSuccess is reported the same way. AOnFailure, when given, runs first
    // on any failure (to undo what the call began) and may name a better
    // reason than the network's. The reply is released afterwards.
    void Expect(QNetworkReply *AReply, TCloudOperation AOperation,
                std::function<void(QNetworkReply *AReply, const QByteArray &ABody)> AOnSuccess,
                std::function<QString()> AOnFailure = {});
    // Reports a failure of AOperation ("<service>: <AMessage>").
    void ReportFailure(TCloudOperation AOperation, const QString &AMessage);
    // Aborts every call under way without reporting it.
    void AbortCalls();
    // Adds AReply to the calls under way (Expect does so itself).
    void Track(QNetworkReply *AReply);

    TClock Clock() const { return FClock; }

private:
    void startSignIn(bool AConnecting);
    void finishSignIn(const TCloudTokens &ATokens, bool AWasRefresh);
    void signInFailed(const QString &AMessage, bool AServerRefused, bool AWasRefresh);
    void storeTokens();
    void releaseSignIn();

    QString FServiceName;
    QString FScope;
    TCloudServiceSettings FSettings;
    TCloudTokenStore FStore;
    TCloudTokens FTokens;
    TUrlOpener FOpener;
    TClock FClock;
    bool FConnecting = false;
    QList<QPointer<QNetworkReply>> FCalls;
    std::unique_ptr<TCloudNetworkAccess> FNetwork;
    // The running sign-in or refresh, a child of this client; finished ones
    // are deleted later, since they end inside their own signals.
    QPointer<TCloudSignIn> FSignIn;
};

} // namespace qx::cloud

Q_DECLARE_METATYPE(qx::cloud::TCloudOperation)
