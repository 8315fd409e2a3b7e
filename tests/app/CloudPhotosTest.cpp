// The cloud photo services of the sharing tab against the mock services over
// TLS: signing in with the test playing the browser, saved and refreshed
// tokens, refusals, albums and photos, uploads into the program's album,
// downloads, and the Dropbox tree with its details, folders and transfers.
#include "AppFixture.h"
#include "support/WaitUntil.h"

#include "app/CloudAuthForm.h"
#include "app/CloudPicture.h"
#include "app/PhotoBox.h"
#include "platform/cloud/CloudDropBox.h"
#include "platform/cloud/CloudGooglePhotos.h"
#include "platform/cloud/CloudTokenStore.h"

#include "support/MockCloudServer.h"
#include "support/TestCertificates.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSslConfiguration>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

using namespace qx::app;

namespace {

using qx::test::settle;
using qx::test::waitUntil;

// Colours each pixel from its coordinates, so two pictures of the same size are equal and any
// change to the pixels shows in a comparison.
QImage testPicture(int AWidth = 24, int AHeight = 16)
{
    QImage picture(AWidth, AHeight, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 10, y * 15, 90));
    return picture;
}

// PNG is lossless, so a picture decoded from these bytes equals the source once both are in RGB32.
QByteArray pngOf(const QImage &APicture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    APicture.save(&buffer, "PNG");
    return bytes;
}

class CloudPhotos : public AppFixture {
protected:
    // The mock answers for both services over TLS, with a certificate the test CA signs.
    MockCloudServer mock{MockCloudServer::Tls::On};
    // The CA file is written into the root, which exists here because the base fixture's folder is
    // made before this member.
    QString caFile = TestCertificates::get().writeCaFile(root());

    // Sharing.ini pointing both services at the mock.
    void writeSettings(bool AWithCa = true, bool AWithClient = true)
    {
        QSettings ini(file(QStringLiteral("Sharing.ini")), QSettings::IniFormat);
        if (AWithCa)
            ini.setValue(QStringLiteral("CAFile"), caFile);
        // Writes one service's group from the mock's own settings, so each address points at the
        // mock.
        const auto service = [&](const QString &ASection, const qx::cloud::TCloudServiceSettings &ASettings) {
            ini.beginGroup(ASection);
            if (AWithClient) {
                ini.setValue(QStringLiteral("ClientId"), ASettings.ClientId);
                ini.setValue(QStringLiteral("ClientSecret"), ASettings.ClientSecret);
            }
            // CallbackPort 0 asks for no fixed port; the tests read the listener's address back
            // from the redirect_uri of the sign-in address.
            ini.setValue(QStringLiteral("CallbackPort"), 0);
            ini.setValue(QStringLiteral("AuthorizationUrl"), ASettings.AuthorizationUrl.toString());
            ini.setValue(QStringLiteral("TokenUrl"), ASettings.TokenUrl.toString());
            ini.setValue(QStringLiteral("ApiBase"), ASettings.ApiBase.toString());
            ini.setValue(QStringLiteral("ContentBase"), ASettings.ContentBase.toString());
            // 1 << 20 is 1048576 bytes a piece, so the 5000000-byte upload below needs five
            // pieces: four whole and one of 805696.
            ini.setValue(QStringLiteral("UploadChunkBytes"), 1 << 20);
            ini.endGroup();
        };
        service(QStringLiteral("GooglePhotos"), mock.googleSettings());
        service(QStringLiteral("Dropbox"), mock.dropboxSettings());
    }

    // Plays the user's browser: opens the sign-in address (which trusts the
    // test CA) and follows the service's redirect to the program's listener.
    void browse(const QUrl &AUrl)
    {
        // Trusts the test CA for this request only, as a browser with that CA installed would.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(QSslCertificate::fromData(TestCertificates::get().caPem));
        QNetworkRequest request(AUrl);
        request.setSslConfiguration(tls);
        // Manual redirects leave the answer's Location in the reply instead of Qt following it.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply *reply = browser.get(request);
        ASSERT_TRUE(waitUntil([reply] { return reply->isFinished(); }));
        // An invalid location means the mock sent no redirect; the reply's error string then
        // explains why.
        const QUrl location = reply->header(QNetworkRequest::LocationHeader).toUrl();
        reply->deleteLater();
        ASSERT_TRUE(location.isValid()) << reply->errorString().toStdString();
        // Delivers the service's answer to the program's loopback listener; the reply deletes
        // itself when finished and is not waited for, so callers wait for its effect.
        QNetworkReply *back = browser.get(QNetworkRequest(location));
        QObject::connect(back, &QNetworkReply::finished, back, &QObject::deleteLater);
    }

    // The warnings so far, for failure messages.
    std::string said() const { return services.warnings().join('\n').toStdString(); }

    // Each service keeps its tokens in its own file in the root.
    QString googleTokens() const { return file(QStringLiteral("googlephotos.ini")); }
    QString dropboxTokens() const { return file(QStringLiteral("dropbox.ini")); }

    // Writes tokens as the program would have saved them: the access token is one the mock issued,
    // so it is accepted, and AExpires decides whether a refresh comes first.
    void saveTokens(const QString &AFile, const QDateTime &AExpires)
    {
        qx::cloud::TCloudTokenStore store;
        store.SetFile(AFile);
        store.Save({mock.issueAccessToken(), mock.refreshToken, AExpires});
    }

    // Counts calls to the service's token endpoint, which both code exchanges and refreshes use.
    int tokenRequests(const QString &AService) const
    {
        return int(mock.requestsTo(QStringLiteral("/%1/token").arg(AService)).size());
    }

    // Polls the warnings until one starts with AStart; false when none does in time.
    bool waitForWarning(const QString &AStart)
    {
        return waitUntil([&] {
            for (const QString &text : services.warnings())
                if (text.startsWith(AStart))
                    return true;
            return false;
        });
    }

    // Connects Google (with saved valid tokens) and waits for the albums.
    TQuillex1 &connectGoogle()
    {
        writeSettings();
        // Expiry 3000 seconds ahead, so connecting needs neither a sign-in nor a refresh.
        saveTokens(googleTokens(), QDateTime::currentDateTimeUtc().addSecs(3000));
        TQuillex1 &w = start();
        cloud().GConnectBtn->click();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that
        // return void.
        EXPECT_TRUE(waitUntil([&] { return cloud().ListVewAlbs->topLevelItemCount() == mock.albums.size(); }));
        return w;
    }

    TQuillex1 &connectDropBox()
    {
        writeSettings();
        saveTokens(dropboxTokens(), QDateTime::currentDateTimeUtc().addSecs(3000));
        TQuillex1 &w = start();
        cloud().DBConnectBtn->click();
        // countNodes counts folders and files at every depth, so the whole listing has arrived
        // when it matches the mock's entries.
        EXPECT_TRUE(waitUntil([&] { return countNodes(cloud().TreeView5) == mock.entries.size(); }));
        return w;
    }

    // The iterator visits every item, children included, depth first.
    static int countNodes(QTreeWidget *ATree)
    {
        int count = 0;
        for (QTreeWidgetItemIterator it(ATree); *it; ++it)
            ++count;
        return count;
    }

    // First item at any depth whose first column matches, or nullptr when none does.
    static QTreeWidgetItem *node(QTreeWidget *ATree, const QString &AText)
    {
        for (QTreeWidgetItemIterator it(ATree); *it; ++it)
            if ((*it)->text(0) == AText)
                return *it;
        return nullptr;
    }

    // A network manager of the test's own, standing in for the user's browser.
    QNetworkAccessManager browser;
};

TEST_F(CloudPhotos, ServicesStartDisconnected)
{
    start();
    ASSERT_EQ(cloud().TabControl3->count(), 2);
    EXPECT_EQ(cloud().TabControl3->tabText(0), "Google");
    EXPECT_EQ(cloud().TabControl3->tabText(1), "DropBox");
    // Each button by object name with its caption and whether it starts enabled; the disabled ones
    // wait for a connection.
    const struct {
        const char *name;
        const char *text;
        bool enabled;
    } buttons[] = {
        {"GConnectBtn", "Connect", true},    {"GUploadBtn", "Upload", false},
        {"GDownloadBtn", "Download", false}, {"CldHelpBtn", "Help", true},
        {"DBCrtFolderBtn", "Folder", false}, {"DBDownloadBtn", "Download", false},
        {"DBUploadBtn", "Upload", false},    {"DBConnectBtn", "Connect", true},
    };
    for (const auto &b : buttons) {
        // findChild searches every level below the tab widget, so buttons on either page are
        // found.
        auto *button = cloud().TabControl3->findChild<QPushButton *>(b.name);
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.text) << b.name;
        EXPECT_EQ(button->isEnabled(), b.enabled) << b.name;
    }
    EXPECT_EQ(cloud().ListVewAlbs->headerItem()->text(0), "Title");
    EXPECT_EQ(cloud().ListVewAlbs->headerItem()->text(1), "Description");
    EXPECT_EQ(cloud().ListVewPhots->headerItem()->text(0), "FileName");
    EXPECT_EQ(cloud().GroupBox1->title(), "Details");
    EXPECT_TRUE(cloud().QxCloudImage1->isHidden());
    EXPECT_TRUE(cloud().ProgressBar1->isHidden());

    // Help opens the page on sharing photos.
    cloud().CldHelpBtn->click();
    EXPECT_EQ(helpPage(), "sharing_photos_and_text_in_socia.htm");
}

TEST_F(CloudPhotos, GoogleSignsInThroughTheBrowserAndSignsInAgainAfterADisconnect)
{
    mock.albums = {{QStringLiteral("a1"), QStringLiteral("Holidays"), {}}};
    writeSettings();
    start();
    EXPECT_FALSE(cloud().GUploadBtn->isEnabled());
    EXPECT_FALSE(cloud().GDownloadBtn->isEnabled());
    // While signing in the button reads "DisConnect"; after sign-in it reads "Disconnect".
    cloud().GConnectBtn->click();
    EXPECT_EQ(cloud().GConnectBtn->text(), "DisConnect");
    // The sign-in address goes to the desktop services exactly once; that is the address the
    // browser would open.
    ASSERT_EQ(services.launched.size(), 1);
    const QUrl address = services.launched[0];

    // The "Authorize" window shows the address it opened.
    ASSERT_NE(cloud().GoogleAuthForm, nullptr);
    EXPECT_TRUE(cloud().GoogleAuthForm->isVisible());
    EXPECT_EQ(cloud().GoogleAuthForm->windowTitle(), "Authorize");
    EXPECT_EQ(cloud().GoogleAuthForm->size(), QSize(900, 600));
    EXPECT_EQ(cloud().GoogleAuthForm->CloseBtn->text(), "Close");
    EXPECT_EQ(QUrl(cloud().GoogleAuthForm->AddressEdit->text()), address);

    const QUrlQuery query(address);
    EXPECT_EQ(query.queryItemValue("code_challenge_method"), "S256");
    EXPECT_FALSE(query.queryItemValue("state").isEmpty());
    const QUrl redirect(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    EXPECT_EQ(redirect.scheme(), "http");
    EXPECT_EQ(redirect.host(), "127.0.0.1");
    EXPECT_EQ(redirect.path(), "/");
    EXPECT_FALSE(query.queryItemValue("scope", QUrl::FullyDecoded).contains("mail.google"));

    browse(address);
    ASSERT_TRUE(waitUntil([&] { return cloud().ListVewAlbs->topLevelItemCount() == 1; })) << said();
    EXPECT_EQ(cloud().ListVewAlbs->topLevelItem(0)->text(0), "Holidays");
    const RecordedRequest token = mock.requestsTo("/google/token").last();
    // The mock's code holds "/" and "+", so this checks that the program passes it on without
    // re-encoding.
    EXPECT_EQ(token.form().value("code"), mock.code); // "/" and "+" arrive unchanged
    EXPECT_FALSE(token.form().value("code_verifier").isEmpty());
    // The token file is readable by its owner and gives no access to group or others.
    const QFile::Permissions permissions = QFile::permissions(googleTokens());
    EXPECT_TRUE(permissions.testFlag(QFile::ReadOwner));
    EXPECT_EQ((permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)).toInt(), 0);
    EXPECT_FALSE(cloud().GoogleAuthForm->isVisible());
    EXPECT_EQ(cloud().GConnectBtn->text(), "Disconnect");
    EXPECT_TRUE(cloud().GUploadBtn->isEnabled());
    EXPECT_TRUE(services.warnings().isEmpty());

    // Disconnecting forgets the tokens: the next connect signs in again.
    cloud().GConnectBtn->click();
    EXPECT_EQ(cloud().GConnectBtn->text(), "Connect");
    EXPECT_FALSE(QFile::exists(googleTokens()));
    EXPECT_TRUE(cloud().GUploadBtn->isEnabled());
    cloud().GConnectBtn->click();
    EXPECT_EQ(services.launched.size(), 2);
}

TEST_F(CloudPhotos, RefusedSignInsStoreNothingAndSaySo)
{
    // Each case ends the sign-in without tokens: a state that does not match, a refusal, a failing
    // code exchange, and the window closed before any answer.
    enum class Case { WrongState, Denied, TokenError, ClosedWindow };
    const struct {
        Case what;
        const char *message; // the start of the warning; none for a closed window
        int tokenRequests;
    } cases[] = {
        {Case::WrongState, "Google Photos: signing in failed: The sign-in answer does not belong", 0},
        {Case::Denied, "Google Photos: signing in failed: The sign-in was refused (access_denied)", 0},
        {Case::TokenError, "Google Photos: signing in failed:", 1},
        {Case::ClosedWindow, nullptr, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.what));
        // Every case runs in a freshly started program; on the first pass there is nothing to
        // stop.
        stop();
        services.asked.clear();
        services.launched.clear();
        mock.requests.clear();
        mock.authAnswer = c.what == Case::WrongState ? MockCloudServer::AuthAnswer::WrongState
                          : c.what == Case::Denied   ? MockCloudServer::AuthAnswer::Deny
                                                     : MockCloudServer::AuthAnswer::Grant;
        // Only a failing token exchange reaches the token endpoint, hence one request in that case
        // and none in the others.
        mock.tokenError = c.what == Case::TokenError;
        writeSettings();
        start();
        cloud().GConnectBtn->click();
        ASSERT_EQ(services.launched.size(), 1);
        if (c.what == Case::ClosedWindow) {
            // Closing the window ends the sign-in, so the answer delivered afterwards finds no
            // listener; settle lets any late events run.
            cloud().GoogleAuthForm->CloseBtn->click();
            EXPECT_FALSE(cloud().QxCloudGooglePhotos1->SigningIn());
            // The answer finds no listener any more.
            browse(services.launched[0]);
            settle();
        } else {
            browse(services.launched[0]);
            // An ASSERT here ends the whole test, not just this case.
            ASSERT_TRUE(waitForWarning(QLatin1String(c.message))) << said();
        }
        EXPECT_FALSE(cloud().GoogleAuthForm->isVisible());
        EXPECT_EQ(tokenRequests("google"), c.tokenRequests);
        EXPECT_FALSE(QFile::exists(googleTokens()));
        EXPECT_EQ(cloud().ListVewAlbs->topLevelItemCount(), 0);
        // A closed window is the user's choice and gives no warning.
        if (!c.message) {
            EXPECT_TRUE(services.warnings().isEmpty());
        }
    }
}

TEST_F(CloudPhotos, SavedTokensConnectWithoutSigningIn)
{
    mock.albums = {{QStringLiteral("a1"), QStringLiteral("Holidays"), {}},
                   {QStringLiteral("a2"), QStringLiteral("Garden"), {}},
                   {QStringLiteral("a3"), QStringLiteral("Quillex Album"), {}}};
    const struct {
        const char *name;
        int expiresInSecs;
        int refreshes;
    } cases[] = {{"valid", 3000, 0}, {"expired", -10, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        stop();
        // Requests are cleared per case, so the token count belongs to this connect alone.
        mock.requests.clear();
        services.launched.clear();
        writeSettings();
        saveTokens(googleTokens(), QDateTime::currentDateTimeUtc().addSecs(c.expiresInSecs));
        start();
        cloud().GConnectBtn->click();
        ASSERT_TRUE(waitUntil([&] { return cloud().ListVewAlbs->topLevelItemCount() == 3; })) << said();
        EXPECT_TRUE(services.launched.isEmpty());
        EXPECT_EQ(tokenRequests("google"), c.refreshes);
        if (c.refreshes) {
            EXPECT_EQ(mock.requestsTo("/google/token").last().form().value("grant_type"), "refresh_token");
        }
        // Albums are listed in the service's order across its pages.
        EXPECT_EQ(cloud().ListVewAlbs->topLevelItem(2)->text(0), "Quillex Album");
        EXPECT_EQ(cloud().GConnectBtn->text(), "DisConnect");
    }
}

TEST_F(CloudPhotos, ConnectsThatCannotWorkAreRefusedWithAMessage)
{
    // Without the CA the mock's certificate is not trusted; without a client
    // id the service is not set up.
    const struct {
        const char *name;
        bool withCa;
        bool withClient;
        const char *message;
    } cases[] = {
        {"no CA file", false, true, "Google Photos: connecting failed:"},
        {"no client id", true, false, "Google Photos is not set up"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        stop();
        services.asked.clear();
        // Removed so the previous case's keys cannot linger: QSettings only writes what it is
        // given, and the case without client entries would otherwise keep the old ones.
        QFile::remove(file("Sharing.ini"));
        writeSettings(c.withCa, c.withClient);
        // Expired tokens would lead to a refresh; comparing the file before and after shows none
        // was stored.
        saveTokens(googleTokens(), QDateTime::currentDateTimeUtc().addSecs(-10));
        const QByteArray before = [&] {
            QFile f(googleTokens());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        start();
        cloud().GConnectBtn->click();
        ASSERT_TRUE(waitForWarning(QLatin1String(c.message))) << said();
        // Neither refusal falls back to a browser sign-in.
        EXPECT_TRUE(services.launched.isEmpty());
        EXPECT_EQ(cloud().ListVewAlbs->topLevelItemCount(), 0);
        QFile after(googleTokens());
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), before);
    }
    // The same refusal for Dropbox, whose button stays "Connect".
    cloud().DBConnectBtn->click();
    EXPECT_TRUE(services.warnings().last().startsWith("Dropbox is not set up"));
    EXPECT_EQ(cloud().DBConnectBtn->text(), "Connect");
}

TEST_F(CloudPhotos, UploadsGoIntoTheProgramsAlbumMadeOnce)
{
    mock.albums = {{QStringLiteral("a1"), QStringLiteral("Holidays"), {}}};
    connectGoogle();
    // The photo to send, with the text that becomes its description.
    photos().SetPhotoToSend(testPicture(), QStringLiteral("Beach at noon"));

    // Without a selected album the button does nothing.
    cloud().GUploadBtn->click();
    settle();
    EXPECT_TRUE(mock.requestsTo("/google/v1/uploads").isEmpty());

    cloud().ListVewAlbs->setCurrentItem(cloud().ListVewAlbs->topLevelItem(0));
    const QString success = QStringLiteral("Photo to Send successfully uploaded to Google Plus Photos.");
    // The fake hands out 417 for both uploads, which shows in the name of the copy kept under
    // DownLoads.
    services.randoms = {417, 417};
    // Each upload waits for its own success message, so the second starts after the first is done.
    for (int upload = 1; upload <= 2; ++upload) {
        cloud().GUploadBtn->click();
        ASSERT_TRUE(waitUntil([&] { return services.warnings().count(success) == upload; }))
            << said();
    }
    EXPECT_TRUE(QFile::exists(file("DownLoads/SndtoGooglePls417.jpg")));
    // Only one album creation over both uploads: the second finds the program's album and reuses
    // it.
    int creations = 0;
    for (const RecordedRequest &request : mock.requestsTo("/google/v1/albums"))
        creations += request.method == "POST";
    EXPECT_EQ(creations, 1);
    ASSERT_EQ(mock.albums.size(), 2);
    EXPECT_EQ(mock.albums[1].title, "Quillex Album");
    ASSERT_EQ(mock.albums[1].items.size(), 2);
    EXPECT_EQ(mock.mediaItems.value(mock.albums[1].items[0]).description, "Beach at noon");

    // An item the batch create reports as failed is no success.
    mock.batchItemFails = true;
    cloud().GUploadBtn->click();
    ASSERT_TRUE(waitForWarning("Google Photos: uploading the photo failed")) << said();
    settle();
    EXPECT_EQ(services.warnings().count(success), 2);
    // The button is enabled again after the failure.
    EXPECT_TRUE(cloud().GUploadBtn->isEnabled());
}

TEST_F(CloudPhotos, APickedPhotoBecomesTheReceivedPhotoAndCanBeSaved)
{
    const QImage picture = testPicture(30, 20);
    mock.albums = {{QStringLiteral("a1"), QStringLiteral("Holidays"), {QStringLiteral("m1")}}};
    // The description holds "/" and "\", which must not reach a saved file's name.
    mock.mediaItems.insert(QStringLiteral("m1"), {QStringLiteral("m1"), QStringLiteral("beach.png"),
                                                  QStringLiteral("../Sun\\set/ at sea"), pngOf(picture)});
    mock.pictures.insert(QStringLiteral("m1"), pngOf(picture));
    TQuillex1 &w = connectGoogle();
    cloud().ListVewAlbs->setCurrentItem(cloud().ListVewAlbs->topLevelItem(0));
    // Selecting an album lists its photos; selecting a photo loads it as the received photo.
    ASSERT_TRUE(waitUntil([&] { return cloud().ListVewPhots->topLevelItemCount() == 1; })) << said();
    EXPECT_EQ(cloud().ListVewPhots->topLevelItem(0)->text(0), "beach.png");
    cloud().ListVewPhots->setCurrentItem(cloud().ListVewPhots->topLevelItem(0));
    ASSERT_TRUE(waitUntil([&] { return photos().Image14->hasBitmap(); })) << said();
    EXPECT_EQ(photos().Image14->bitmap().convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(photos().Edit14->text(), "../Sun\\set/ at sea");
    EXPECT_EQ(mail().Label24->text(), "beach.png");
    // The picture's address lies outside the service: no token went with it.
    EXPECT_TRUE(mock.requestsTo("/pictures/m1").last().header("Authorization").isEmpty());

    // A cancelled dialog saves nothing; the name offered has no separators.
    const QString folderBefore = w.Options().WKDWNLD_PATH;
    // The first dialog is cancelled; the second answers with a name that has no extension.
    services.fileChoices = {std::nullopt, FakeDesktopServices::FileChoice{root() + "/saved/photo"}};
    // The chosen folder must exist before the save.
    QDir(root()).mkdir("saved");
    cloud().GDownloadBtn->click();
    ASSERT_EQ(services.dialogs.size(), 1);
    EXPECT_EQ(services.dialogs[0].title, "Save Photo from Social Network");
    EXPECT_EQ(services.dialogs[0].filterIndex, 3);
    // The offered name is the description with "/" and "\" removed and ".jpg" added; the dots
    // stay.
    EXPECT_EQ(QFileInfo(services.dialogs[0].fileName).fileName(), "..Sunset at sea.jpg");
    EXPECT_EQ(QFileInfo(services.dialogs[0].fileName).absolutePath(), QDir(root()).filePath("DownLoads"));
    // A cancelled dialog leaves the remembered download folder as it was.
    EXPECT_EQ(w.Options().WKDWNLD_PATH, folderBefore);

    // A name without an extension is saved as JPEG, and its folder is remembered.
    cloud().GDownloadBtn->click();
    EXPECT_TRUE(QFile::exists(root() + "/saved/photo.jpg"));
    // The folder of the saved file becomes the download folder, with a trailing separator.
    EXPECT_EQ(w.Options().WKDWNLD_PATH, root() + "/saved/");
    EXPECT_EQ(mail().Label24->text(), QDir::toNativeSeparators(root() + "/saved/photo.jpg"));
}

TEST_F(CloudPhotos, DropBoxItemsShowTheirDetailsAndPicturesComeByLink)
{
    const QImage picture = testPicture(18, 12);
    mock.addFolder(QStringLiteral("/Photos"));
    // The ".JPEG" file holds PNG bytes, and it is still expected to decode to the same picture.
    mock.addFile(QStringLiteral("/Photos/photo.JPEG"), pngOf(picture));
    mock.addFile(QStringLiteral("/notes.txt"), QByteArray("twelve bytes"));
    writeSettings();
    start();
    EXPECT_FALSE(cloud().DBUploadBtn->isEnabled());
    // With no saved Dropbox tokens, connecting starts a browser sign-in.
    cloud().DBConnectBtn->click();
    ASSERT_EQ(services.launched.size(), 1);
    browse(services.launched[0]);
    // Three nodes: the folder, the file inside it and the file at the top.
    ASSERT_TRUE(waitUntil([&] { return countNodes(cloud().TreeView5) == 3; })) << said();
    EXPECT_EQ(cloud().DBConnectBtn->text(), "DisConnect");
    EXPECT_TRUE(cloud().DBUploadBtn->isEnabled());
    EXPECT_TRUE(cloud().DBDownloadBtn->isEnabled());
    EXPECT_TRUE(cloud().DBCrtFolderBtn->isEnabled());
    ASSERT_NE(node(cloud().TreeView5, "photo.JPEG"), nullptr);
    EXPECT_EQ(node(cloud().TreeView5, "photo.JPEG")->parent(), node(cloud().TreeView5, "Photos"));

    cloud().TreeView5->setCurrentItem(node(cloud().TreeView5, "photo.JPEG"));
    // A picture file is fetched through a link under /dl/, again without the access token.
    ASSERT_TRUE(waitUntil([&] { return photos().Image14->hasBitmap(); })) << said();
    EXPECT_EQ(photos().Image14->bitmap().convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(photos().Edit14->text(), "photo.JPEG");
    EXPECT_EQ(cloud().FileName->text(), "photo.JPEG");
    ASSERT_FALSE(mock.requestsTo("/dl/").isEmpty());
    EXPECT_TRUE(mock.requestsTo("/dl/").last().header("Authorization").isEmpty());

    // A file that is not a picture shows its details only; "twelve bytes" is 12 bytes long.
    cloud().TreeView5->setCurrentItem(node(cloud().TreeView5, "notes.txt"));
    EXPECT_EQ(cloud().FileName->text(), "notes.txt");
    EXPECT_EQ(cloud().Size->text(), "12");
    EXPECT_FALSE(cloud().Created->text().isEmpty());
    // settle gives a late fetch time to show; the received photo stays and /dl/ was asked only
    // once.
    settle();
    EXPECT_EQ(photos().Edit14->text(), "photo.JPEG");
    EXPECT_EQ(mock.requestsTo("/dl/").size(), 1);

    // Disconnecting keeps the tokens: the next connect needs no sign-in.
    cloud().DBConnectBtn->click();
    EXPECT_EQ(cloud().DBConnectBtn->text(), "Connect");
    EXPECT_FALSE(cloud().DBUploadBtn->isEnabled());
    EXPECT_TRUE(QFile::exists(dropboxTokens()));
    // The tree is cleared so the wait below sees a fresh listing and not the old one.
    cloud().TreeView5->clear();
    cloud().DBConnectBtn->click();
    ASSERT_TRUE(waitUntil([&] { return countNodes(cloud().TreeView5) == 3; })) << said();
    // Still one launch in all: the saved tokens connected without a sign-in.
    EXPECT_EQ(services.launched.size(), 1);
    EXPECT_TRUE(services.warnings().isEmpty());
}

TEST_F(CloudPhotos, DropBoxFoldersUploadsAndDownloads)
{
    mock.addFolder(QStringLiteral("/Photos"));
    TQuillex1 &w = connectDropBox();
    cloud().TreeView5->setCurrentItem(node(cloud().TreeView5, "Photos"));

    // New folders: the name box is preset from the received photo's name; a
    // name with "/" is refused before anything is sent.
    photos().Edit14->setText("Trips");
    // The first name holds "/" and is refused with a warning before any request; the second is
    // created.
    services.texts = {QStringLiteral("a/b"), QStringLiteral("Trips")};
    cloud().DBCrtFolderBtn->click();
    EXPECT_TRUE(services.asked.contains("input: Name|Name for new folder|Trips"));
    EXPECT_TRUE(mock.requestsTo("/dropbox/api/2/files/create_folder_v2").isEmpty());
    EXPECT_FALSE(services.warnings().isEmpty());
    cloud().DBCrtFolderBtn->click();
    ASSERT_TRUE(waitUntil([&] { return node(cloud().TreeView5, "Trips") != nullptr; })) << said();
    EXPECT_EQ(node(cloud().TreeView5, "Trips")->parent()->text(0), "Photos");

    // A 5 MB upload goes in pieces with its progress in order.
    QByteArray big(5 * 1000 * 1000, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char((i * 131) >> 3);
    const QString source = file("big.bin");
    {
        QFile out(source);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(big);
    }
    QList<QPair<qint64, qint64>> progress;
    QObject::connect(cloud().QxCloudDropBox1, &qx::cloud::TCloudServiceClient::UploadProgress,
                     [&](const QString &, qint64 APosition, qint64 ATotal) {
                         progress << qMakePair(APosition, ATotal);
                         // The progress bar is visible whenever progress is reported.
                         EXPECT_FALSE(cloud().ProgressBar1->isHidden());
                     });
    cloud().TreeView5->setCurrentItem(node(cloud().TreeView5, "Photos"));
    services.fileChoices = {FakeDesktopServices::FileChoice{source}};
    cloud().DBUploadBtn->click();
    // The mock keeps the entry under its lower-case path.
    ASSERT_TRUE(waitUntil([&] { return mock.entries.contains("/photos/big.bin"); })) << said();
    ASSERT_TRUE(waitUntil([&] { return node(cloud().TreeView5, "big.bin") != nullptr; }));
    EXPECT_EQ(mock.entries.value("/photos/big.bin").data, big);
    // With pieces of 1048576 bytes the 5000000 bytes take five pieces, so at least three reports
    // are expected.
    ASSERT_GE(progress.size(), 3);
    // Reports start at 0, end at the full size and grow strictly in between.
    EXPECT_EQ(progress.first(), qMakePair(qint64(0), qint64(big.size())));
    EXPECT_EQ(progress.last(), qMakePair(qint64(big.size()), qint64(big.size())));
    for (qsizetype i = 1; i < progress.size(); ++i)
        EXPECT_GT(progress[i].first, progress[i - 1].first);
    EXPECT_EQ(cloud().ProgressLabel->text(), "5000000 of 5000000 uploaded");
    EXPECT_TRUE(cloud().ProgressBar1->isHidden());
    // The upload went through an upload session with appended pieces, not one request.
    EXPECT_GT(mock.requestsTo("/dropbox/content/2/files/upload_session/append_v2").size(), 0);

    // Downloads arrive whole; one cut short leaves no file and no success.
    const struct {
        const char *name;
        bool cut;
    } cases[] = {{"whole", false}, {"cut short", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        services.asked.clear();
        mock.cutDownloadShort = c.cut;
        // The file is named copy-0.bin for the whole download and copy-1.bin for the cut one.
        const QString target = file(QStringLiteral("copy-%1.bin").arg(c.cut));
        cloud().TreeView5->setCurrentItem(node(cloud().TreeView5, "big.bin"));
        services.fileChoices = {FakeDesktopServices::FileChoice{target}};
        cloud().DBDownloadBtn->click();
        // The save dialog offers the file's own name, filter 2 and the "jpg" extension, with the
        // window's current filter.
        EXPECT_EQ(services.dialogs.last().fileName, "big.bin");
        EXPECT_EQ(services.dialogs.last().filterIndex, 2);
        EXPECT_EQ(services.dialogs.last().defaultExt, "jpg");
        EXPECT_EQ(w.FileFilter(), services.dialogs.last().filter);
        // Every download ends with a message, success or failure, so its arrival marks the end.
        ASSERT_TRUE(waitUntil([&] { return !services.warnings().isEmpty(); }));
        EXPECT_TRUE(cloud().ProgressBar1->isHidden());
        if (c.cut) {
            EXPECT_TRUE(services.warnings().last().startsWith("Dropbox: downloading the file failed"));
            EXPECT_FALSE(QFile::exists(target));
            // Neither the target nor any hidden or partial file under that name is left behind.
            EXPECT_EQ(QDir(root()).entryList({"copy-1*", ".copy-1*"}, QDir::Files | QDir::Hidden).size(), 0);
        } else {
            EXPECT_EQ(services.warnings().last(), "File big.bin downloaded");
            QFile copy(target);
            ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
            EXPECT_EQ(copy.readAll(), big);
        }
    }
}

// After a picture is opened, the cloud dialogs offer the picture filters:
// the Google download through the window's filter, the Dropbox upload
// through the window's open dialog, which keeps its own whatever a download
// later makes of the window's filter.
TEST_F(CloudPhotos, CloudDialogsOfferThePictureFiltersAfterAPictureOpen)
{
    mock.addFolder(QStringLiteral("/Photos"));
    mock.addFile(QStringLiteral("/Photos/sea.png"), pngOf(testPicture()));
    TQuillex1 &w = connectDropBox();
    // A picture on disk, opened through the drawings tab so the window's filter becomes the
    // picture filters.
    ASSERT_TRUE(testPicture().save(file("beach.png")));
    services.fileChoices = {FakeDesktopServices::FileChoice{file("beach.png")}};
    DrawingsOf(w).DOpenBtnClick();
    // The filter of that open dialog is what the cloud dialogs below must offer.
    const QString pictureFilter = services.dialogs.last().filter;
    EXPECT_TRUE(pictureFilter.startsWith("JPEG and JPEG2000 (JPG, JP2 and J2K)|"));
    EXPECT_TRUE(pictureFilter.endsWith("|All Picture Files|*.JPG;*.JPE;*.JPEG;*.J2K;*.JP2;*.TIFF;*.TIF;*.BMP;*.ICO;"
                                       "*.ICNS;*.PNG;*.PSD;*.WMF;*.GIF;*.TGA|"));

    // Every dialog below is cancelled.
    cloud().GDownloadBtnClick();
    EXPECT_EQ(services.asked.last(), "save: Save Photo from Social Network");
    EXPECT_EQ(services.dialogs.last().filter, pictureFilter);
    EXPECT_EQ(services.dialogs.last().filterIndex, 3);

    cloud().TreeView5->setCurrentItem(node(cloud().TreeView5, "Photos"));
    cloud().DBUploadBtn->click();
    EXPECT_TRUE(services.asked.last().startsWith("open: "));
    EXPECT_EQ(services.dialogs.last().filter, pictureFilter);

    // A Dropbox download changes the window's filter.
    cloud().TreeView5->setCurrentItem(node(cloud().TreeView5, "sea.png"));
    cloud().DBDownloadBtn->click();
    EXPECT_NE(w.FileFilter(), pictureFilter);
    cloud().TreeView5->setCurrentItem(node(cloud().TreeView5, "Photos"));
    // The Dropbox upload still offers the picture filter after that change.
    cloud().DBUploadBtn->click();
    EXPECT_EQ(services.dialogs.last().filter, pictureFilter);
    EXPECT_TRUE(services.warnings().isEmpty()) << said();
}

} // namespace
