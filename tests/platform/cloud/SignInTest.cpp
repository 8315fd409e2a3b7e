// Sign-in, token files, refresh and the connect pattern, against the mock
// services; the test plays the browser.
#include "CloudFixture.h"

#include "platform/cloud/CloudDropBox.h"
#include "platform/cloud/CloudGooglePhotos.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QUrlQuery>

using namespace cloudtest;

namespace {

// Each test has a Google Photos client with no tokens yet, a token file in a temporary folder
// under the section "tokens", and a Browser that receives every address the client would open. The
// mock lists three albums.
struct SignInTest : ::testing::Test {
    MockCloudServer mock;
    QTemporaryDir dir;
    Browser browser;
    Reports reports;
    std::unique_ptr<TQxCloudGooglePhotos> google;

    QString tokenFile() const { return dir.filePath(QStringLiteral("googlephotos.ini")); }

    void SetUp() override
    {
        mock.albums = {{QStringLiteral("a1"), QStringLiteral("Holidays"), {}},
                       {QStringLiteral("a2"), QStringLiteral("Family"), {}},
                       {QStringLiteral("a3"), QStringLiteral("Garden"), {}}};
        google = std::make_unique<TQxCloudGooglePhotos>(mock.googleSettings());
        // The second argument names the section, which appears as "[tokens]" in the file.
        google->SetTokenFile(tokenFile(), QStringLiteral("tokens"));
        google->SetUrlOpener([this](const QUrl &AUrl) { browser.open(AUrl); });
        reports.watch(*google);
    }

    // Starts a fresh record for the next case of a table.
    void rewatch()
    {
        // Drops every connection from the client, including those of the old reports, so only the
        // fresh record counts the next case.
        QObject::disconnect(google.get(), nullptr, nullptr, nullptr);
        reports = {};
        reports.watch(*google);
    }

    // Waiting ends once the client has reported Connected or any failure.
    bool connectedOrFailed() const { return reports.connected > 0 || !reports.failures.isEmpty(); }
};

TEST_F(SignInTest, ConnectWithoutTokensSignsInWithPkceAndKeepsOnlyTheTokens)
{
    // With no token file present, Connect has to go through the browser sign-in.
    google->Connect();
    ASSERT_TRUE(waitUntil([&] { return connectedOrFailed(); })) << "no answer";
    ASSERT_EQ(reports.failures.size(), 0) << reports.lastFailure();
    EXPECT_EQ(reports.connected, 1);
    EXPECT_EQ(reports.receivedToken, 1);

    // The address the browser was given.
    ASSERT_EQ(browser.opened.size(), 1);
    // The authorization address the client built must request PKCE with S256, a code answer, a
    // non-empty state, and a loopback redirect on the listener's port.
    const QUrlQuery asked(browser.opened.first());
    auto param = [&](const char *AKey) { return asked.queryItemValue(QLatin1String(AKey), QUrl::FullyDecoded); };
    EXPECT_EQ(param("code_challenge_method"), QStringLiteral("S256"));
    EXPECT_EQ(param("response_type"), QStringLiteral("code"));
    EXPECT_EQ(param("client_id"), mock.clientId);
    EXPECT_FALSE(param("state").isEmpty());
    const QUrl redirect(param("redirect_uri"));
    EXPECT_EQ(redirect.scheme(), QStringLiteral("http"));
    EXPECT_EQ(redirect.host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(redirect.path(), QStringLiteral("/"));
    EXPECT_GT(redirect.port(), 0);
    // The scopes cover photos and the account email, and nothing for mail.
    const QString scope = param("scope");
    EXPECT_TRUE(scope.contains(QStringLiteral("photoslibrary"))) << scope;
    EXPECT_TRUE(scope.contains(QStringLiteral("userinfo.email"))) << scope;
    EXPECT_FALSE(scope.contains(QStringLiteral("mail.google.com"))) << scope;
    EXPECT_FALSE(scope.contains(QStringLiteral("gmail"))) << scope;

    // The token request: the code exactly as issued, the verifier matching
    // the challenge, the client's own secret.
    const QList<RecordedRequest> tokenRequests = mock.requestsTo(QStringLiteral("/google/token"));
    // form() gives the decoded body of the token request.
    ASSERT_EQ(tokenRequests.size(), 1);
    const QMap<QString, QString> form = tokenRequests.first().form();
    EXPECT_EQ(form.value(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
    EXPECT_EQ(form.value(QStringLiteral("code")), mock.code);
    EXPECT_EQ(form.value(QStringLiteral("client_secret")), mock.clientSecret);
    EXPECT_EQ(form.value(QStringLiteral("redirect_uri")), param("redirect_uri"));
    // The challenge is the SHA-256 of the verifier in unpadded base64url, so hashing the verifier
    // that was sent must reproduce the challenge from the browser address.
    const QByteArray digest =
        QCryptographicHash::hash(form.value(QStringLiteral("code_verifier")).toLatin1(), QCryptographicHash::Sha256);
    EXPECT_EQ(QString::fromLatin1(digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)),
              param("code_challenge"));

    // The token file: owner-only, the tokens and their expiry, nothing else.
    const QFileInfo info(tokenFile());
    // No read or write bit may be set for group or others.
    ASSERT_TRUE(info.exists());
    EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther), 0);
    QFile file(tokenFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Empty lines are skipped, which leaves exactly four lines: the section header, the access
    // token, the refresh token and the expiry.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("[tokens]"));
    // section('=', 1) takes everything after the first '=', so any '=' inside the token is kept;
    // the value must be one the mock issued.
    EXPECT_TRUE(mock.accessTokens.contains(lines[1].section(QLatin1Char('='), 1)));
    EXPECT_EQ(lines[2], QStringLiteral("RefreshToken=") + mock.refreshToken);
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Expires=")));

    // The listener is gone once the answer is in.
    ASSERT_TRUE(waitUntil([&] { return browser.answered == 1; }));
    EXPECT_FALSE(google->SigningIn());
    // Connected can arrive before the browser has its answer, which is why the test waited for
    // that answer above. After it, a connection to the redirect port must fail within 2000 ms.
    QTcpSocket probe;
    probe.connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
    EXPECT_FALSE(probe.waitForConnected(2000));

    // Connected: the albums list, over the service's pages, in its order.
    bool listed = false;
    // All three albums must be listed, in the mock's order.
    QObject::connect(google.get(), &TQxCloudGooglePhotos::AlbumsReceived, [&] { listed = true; });
    google->GetAlbums();
    ASSERT_TRUE(waitUntil([&] { return listed || !reports.failures.isEmpty(); }));
    ASSERT_EQ(reports.failures.size(), 0) << reports.lastFailure();
    ASSERT_EQ(google->Albums().size(), 3);
    EXPECT_EQ(google->Albums()[0].Title, QStringLiteral("Holidays"));
    EXPECT_EQ(google->Albums()[2].Title, QStringLiteral("Garden"));
}

TEST_F(SignInTest, RefusedOrForeignAnswersRequestNoTokenAndStoreNothing)
{
    // With Deny the answer is access_denied; with WrongState the returned state differs from the
    // one sent. Each case must fail with SignIn, request no token, leave no file and no access
    // token, and stop signing in.
    const struct {
        MockCloudServer::AuthAnswer answer;
        const char *message;
    } cases[] = {
        {MockCloudServer::AuthAnswer::Deny, "access_denied"},
        {MockCloudServer::AuthAnswer::WrongState, "does not belong"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        mock.authAnswer = c.answer;
        mock.requests.clear();
        // The record is restarted for each case, so all counts begin at zero.
        rewatch();
        google->Connect();
        ASSERT_TRUE(waitUntil([&] { return connectedOrFailed(); }));
        EXPECT_EQ(reports.connected, 0);
        ASSERT_EQ(reports.failures.size(), 1);
        EXPECT_EQ(reports.failures.first().first, TCloudOperation::SignIn);
        EXPECT_TRUE(reports.lastFailure().contains(QLatin1String(c.message))) << reports.lastFailure();
        EXPECT_TRUE(mock.requestsTo(QStringLiteral("/google/token")).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(tokenFile()));
        EXPECT_TRUE(google->Tokens().AccessToken.isEmpty());
        EXPECT_FALSE(google->SigningIn());
    }
}

TEST_F(SignInTest, TokenEndpointErrorIsReportedAndNothingStored)
{
    // tokenError makes the token endpoint answer with an error, and its description must reach the
    // failure text.
    mock.tokenError = true;
    google->Connect();
    ASSERT_TRUE(waitUntil([&] { return connectedOrFailed(); }));
    ASSERT_EQ(reports.failures.size(), 1);
    EXPECT_EQ(reports.failures.first().first, TCloudOperation::SignIn);
    EXPECT_TRUE(reports.lastFailure().contains(QStringLiteral("The client is not known"))) << reports.lastFailure();
    EXPECT_EQ(reports.connected, 0);
    EXPECT_FALSE(QFileInfo::exists(tokenFile()));
}

TEST_F(SignInTest, SavedTokensConnectWithoutSigningIn)
{
    // now is taken once, so the expiry times in every case are measured from the same moment.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A valid access token needs no token request. An expired one with a known refresh token is
    // refreshed. With a revoked refresh token the refresh fails and the client falls back to the
    // browser, still connecting without a failure.
    const struct {
        const char *name;
        bool validAccess;
        bool refreshKnown;
        bool signsIn;
    } cases[] = {
        {"valid access token: albums at once", true, true, false},
        {"expired, refresh token good: refreshed", false, true, false},
        {"expired, refresh token revoked: signs in", false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        mock.requests.clear();
        // Tokens issued in earlier cases are forgotten, so the mock knows only this case's access
        // token.
        mock.accessTokens.clear();
        browser.opened.clear();
        rewatch();
        // The '+' and '/' in the refresh token test that form encoding delivers it unchanged.
        mock.refreshToken = QStringLiteral("1//saved+refresh/token");
        const QString access = mock.issueAccessToken();
        // The expiry is set either 3000 seconds ahead or 10 seconds in the past.
        saveTokens(tokenFile(), access, c.refreshKnown ? mock.refreshToken : QStringLiteral("revoked"),
                   c.validAccess ? now.addSecs(3000) : now.addSecs(-10));

        google->Connect();
        ASSERT_TRUE(waitUntil([&] { return connectedOrFailed(); }));
        ASSERT_EQ(reports.failures.size(), 0) << reports.lastFailure();
        EXPECT_EQ(reports.connected, 1);
        EXPECT_EQ(browser.opened.size(), c.signsIn ? 1 : 0);

        const QList<RecordedRequest> tokenRequests = mock.requestsTo(QStringLiteral("/google/token"));
        if (c.validAccess) {
            EXPECT_TRUE(tokenRequests.isEmpty());
            EXPECT_EQ(google->Tokens().AccessToken, access);
        } else {
            // At least one token request is expected. The first is always the refresh; in the
            // revoked case a code exchange follows it.
            ASSERT_GE(tokenRequests.size(), 1);
            const QMap<QString, QString> form = tokenRequests.first().form();
            EXPECT_EQ(form.value(QStringLiteral("grant_type")), QStringLiteral("refresh_token"));
            // The refresh token arrives as stored, "+" and "/" included.
            EXPECT_EQ(form.value(QStringLiteral("refresh_token")),
                      c.refreshKnown ? mock.refreshToken : QStringLiteral("revoked"));
            EXPECT_NE(google->Tokens().AccessToken, access);
            // A refresh answer without a refresh token keeps the old one.
            TCloudTokenStore store;
            // Loading the file on its own shows what was saved: the new access token, the refresh
            // token the mock currently holds, and a future expiry.
            store.SetFile(tokenFile());
            EXPECT_EQ(store.Load().AccessToken, google->Tokens().AccessToken);
            EXPECT_EQ(store.Load().RefreshToken, mock.refreshToken);
            EXPECT_GT(store.Load().Expires, now);
        }
        google->CancelAuth();
    }
}

TEST_F(SignInTest, ConnectWithoutClientIdOrSecretIsRefused)
{
    // With missing at 0 ClientId is cleared, and at 1 ClientSecret is cleared; the conditional
    // picks which member to clear.
    for (int missing = 0; missing < 2; ++missing) {
        TCloudServiceSettings settings = mock.googleSettings();
        (missing == 0 ? settings.ClientId : settings.ClientSecret).clear();
        google->SetSettings(settings);
        // The refusal comes synchronously, with text containing "not set up".
        EXPECT_TRUE(errorOf([&] { google->Connect(); }).contains(QStringLiteral("not set up")));
    }
    // Neither case opened the browser or sent any request.
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_TRUE(mock.requests.isEmpty());
}

TEST_F(SignInTest, SecretsFollowNoRedirectAndGoOnlyToHttpsOrThisComputer)
{
    // A token refresh answered with a redirect to another server: the
    // client secret and the refresh token stay here.
    MockCloudServer elsewhere;
    // The expired access token forces a refresh, which the mock answers by redirecting to the
    // other server.
    mock.refreshToken = QStringLiteral("1//saved+refresh/token");
    mock.tokenRedirect = elsewhere.url(QStringLiteral("google/token"));
    saveTokens(tokenFile(), mock.issueAccessToken(), mock.refreshToken, QDateTime::currentDateTimeUtc().addSecs(-10));
    google->Connect();
    ASSERT_TRUE(waitUntil([&] { return connectedOrFailed(); }));
    EXPECT_EQ(reports.connected, 0);
    ASSERT_EQ(reports.failures.size(), 1);
    // The failure names status 307. Only one token request reached the mock, none reached the
    // other server, and no browser sign-in followed.
    EXPECT_TRUE(reports.lastFailure().contains(QStringLiteral("307"))) << reports.lastFailure();
    EXPECT_EQ(mock.requestsTo(QStringLiteral("/google/token")).size(), 1);
    EXPECT_TRUE(elsewhere.requests.isEmpty()) << "the other server received nothing";
    EXPECT_TRUE(browser.opened.isEmpty());

    // Token and API addresses in plain http to another computer are refused
    // before anything is sent; on this computer they serve the tests.
    const QUrl remote(QStringLiteral("http://192.0.2.7/token"));
    const struct {
        const char *name;
        QUrl TCloudServiceSettings::*address;
    } addresses[] = {{"token", &TCloudServiceSettings::TokenUrl},
                     {"API", &TCloudServiceSettings::ApiBase},
                     {"content", &TCloudServiceSettings::ContentBase}};
    for (const auto &a : addresses) {
        TCloudServiceSettings settings = mock.googleSettings();
        settings.*a.address = remote;
        google->SetSettings(settings);
        const QString refusal = errorOf([&] { google->Connect(); });
        // The refusal also names which address was at fault.
        EXPECT_TRUE(refusal.contains(QStringLiteral("is not an https address"))) << a.name << ": " << refusal;
        EXPECT_TRUE(refusal.contains(QStringLiteral("the %1 address").arg(QLatin1String(a.name)))) << refusal;
    }
    for (const char *local : {"http://127.0.0.1:9/t", "http://localhost/t", "https://192.0.2.7/t"})
        EXPECT_TRUE(IsSecureEndpoint(QUrl(QLatin1String(local)))) << local;
    // http to other hosts fails, as does ftp even on loopback, and so does a host name that merely
    // starts with "127.".
    for (const char *other : {"http://192.0.2.7/t", "http://10.0.0.1/t", "ftp://127.0.0.1/t", "http://127.example/t"})
        EXPECT_FALSE(IsSecureEndpoint(QUrl(QLatin1String(other)))) << other;

    // Whatever builds a request, one carrying a token to such an address
    // fails at once, with nothing sent.
    TCloudNetworkAccess network({}, 60000);
    // The network access is built directly rather than through a client, so the refusal is shown
    // to happen at the network layer.
    QNetworkRequest request(remote);
    request.setRawHeader("Authorization", "Bearer secret-token");
    // A bearer header sent to the remote http address must fail without any connection being
    // attempted, finishing within 5000 ms.
    QNetworkReply *reply = network.get(request);
    ASSERT_TRUE(waitUntil([&] { return reply->isFinished(); }, 5000)) << "no connection is tried";
    EXPECT_TRUE(ReplyFailure(reply, {}).contains(QStringLiteral("is not an https address")))
        << ReplyFailure(reply, {});
    // The reply returned by get belongs to the caller, so the test deletes it.
    delete reply;
}

TEST_F(SignInTest, TlsServiceNeedsTheCAFile)
{
    MockCloudServer tls(MockCloudServer::Tls::On);
    tls.albums = {{QStringLiteral("t1"), QStringLiteral("Over TLS"), {}}};
    const QString access = tls.issueAccessToken();
    // The saved tokens belong to the TLS mock and stay valid for 3000 seconds.
    saveTokens(tokenFile(), access, tls.refreshToken, QDateTime::currentDateTimeUtc().addSecs(3000));

    // The case without CAFile runs first, then the case with it.
    for (const bool withCa : {false, true}) {
        SCOPED_TRACE(withCa ? "with CAFile" : "without CAFile");
        TCloudServiceSettings settings = tls.googleSettings();
        if (withCa)
            settings.CAFile = TestCertificates::get().writeCaFile(dir.path());
        google->SetSettings(settings);
        // LoadTokens runs after SetSettings in each case, so the client holds the saved tokens.
        google->LoadTokens();
        // Failures are reset for each case while the reports stay connected.
        reports.failures.clear();
        tls.requests.clear();
        bool listed = false;
        const auto connection =
            QObject::connect(google.get(), &TQxCloudGooglePhotos::AlbumsReceived, [&] { listed = true; });
        google->GetAlbums();
        ASSERT_TRUE(waitUntil([&] { return listed || !reports.failures.isEmpty(); }));
        // The lambda refers to this iteration's listed variable, so the connection is dropped
        // before the variable goes away.
        QObject::disconnect(connection);
        if (withCa) {
            ASSERT_TRUE(listed) << reports.lastFailure();
            EXPECT_EQ(google->Albums().size(), 1);
        } else {
            EXPECT_FALSE(listed);
            ASSERT_EQ(reports.failures.size(), 1);
            EXPECT_EQ(reports.failures.first().first, TCloudOperation::GetAlbums);
            // The untrusted certificate stops the call before the mock records any request.
            EXPECT_TRUE(tls.requests.isEmpty());
        }
    }
}

TEST_F(SignInTest, DisconnectClearsGoogleTokensButKeepsDropboxTokens)
{
    const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(3000);
    // Valid tokens let Connect succeed without the browser.
    saveTokens(tokenFile(), mock.issueAccessToken(), mock.refreshToken, later);
    google->Connect();
    ASSERT_TRUE(waitUntil([&] { return connectedOrFailed(); }));
    // Disconnect deletes the Google token file, so the next Connect has to open the browser.
    google->Disconnect();
    EXPECT_FALSE(QFileInfo::exists(tokenFile()));
    google->Connect();
    ASSERT_TRUE(waitUntil([&] { return !browser.opened.isEmpty(); })) << "Google did not sign in again";

    // A Dropbox client uses the same folder and browser but keeps its own reports.
    TQxCloudDropBox dropbox(mock.dropboxSettings());
    const QString dropboxFile = dir.filePath(QStringLiteral("dropbox.ini"));
    dropbox.SetTokenFile(dropboxFile);
    dropbox.SetUrlOpener([this](const QUrl &AUrl) { browser.open(AUrl); });
    Reports dropboxReports;
    dropboxReports.watch(dropbox);
    saveTokens(dropboxFile, mock.issueAccessToken(), mock.refreshToken, later);
    browser.opened.clear();
    // round matches the running total of Connected signals, since dropboxReports is not reset
    // between rounds.
    for (int round = 1; round <= 2; ++round) {
        dropbox.Connect();
        ASSERT_TRUE(waitUntil([&] { return dropboxReports.connected == round; }));
        dropbox.Disconnect();
        // Disconnect leaves the Dropbox token file in place, so the second Connect again needs no
        // browser.
        EXPECT_TRUE(QFileInfo::exists(dropboxFile));
    }
    EXPECT_TRUE(browser.opened.isEmpty());
    EXPECT_TRUE(dropboxReports.failures.isEmpty()) << dropboxReports.lastFailure();
}

} // namespace
