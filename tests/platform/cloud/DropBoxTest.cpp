// Dropbox calls and cloud pictures against the mock service, with tokens
// already held.
#include "CloudFixture.h"

#include "platform/cloud/CloudDropBox.h"
#include "platform/cloud/CloudImage.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

using namespace cloudtest;

namespace {

// Each test gets a fresh mock service, a temporary folder for token files and transfer files, and
// a Dropbox client whose signals are recorded in reports.
struct DropBoxTest : ::testing::Test {
    MockCloudServer mock;
    QTemporaryDir dir;
    Reports reports;
    std::unique_ptr<TQxCloudDropBox> dropbox;

    void SetUp() override { makeClient(mock.dropboxSettings()); }

    // Replaces the client, which drops the old one's connections, then writes a token file whose
    // access token expires in 3000 seconds so no refresh or sign-in is needed. It loads that file
    // and starts a fresh record of reports that watches only the new client. Tests that change
    // settings call this again instead of altering the running client.
    void makeClient(const TCloudServiceSettings &ASettings)
    {
        dropbox = std::make_unique<TQxCloudDropBox>(ASettings);
        const QString tokens = dir.filePath(QStringLiteral("dropbox.ini"));
        saveTokens(tokens, mock.issueAccessToken(), mock.refreshToken, QDateTime::currentDateTimeUtc().addSecs(3000));
        dropbox->SetTokenFile(tokens);
        dropbox->LoadTokens();
        reports = {};
        reports.watch(*dropbox);
    }

    // Starts AAction and runs the event loop until ADone holds or any failure is reported. The
    // result is true only when waitUntil succeeded and no failure was recorded, so a failure
    // reported alongside completion still gives false.
    template <typename Done> bool run(const std::function<void()> &AAction, Done ADone)
    {
        AAction();
        return waitUntil([&] { return ADone() || !reports.failures.isEmpty(); }) && reports.failures.isEmpty();
    }

    QString writeFile(const QString &AName, const QByteArray &ABytes)
    {
        const QString path = dir.filePath(AName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        return path;
    }

    // Hidden files are listed too, so a leftover partial file with a dot name would also be
    // caught.
    QStringList filesIn(const QString &AFolder) const
    {
        return QDir(AFolder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }
};

TEST_F(DropBoxTest, TreeAndAccountAreListedOverEveryPage)
{
    // The mock holds five entries across two folder levels, and the listing has to come back
    // complete through the service's continuation call.
    mock.addFolder(QStringLiteral("/Photos"));
    mock.addFile(QStringLiteral("/Photos/beach.JPEG"), QByteArray(1234, 'b'));
    mock.addFolder(QStringLiteral("/Photos/Old"));
    mock.addFile(QStringLiteral("/Photos/Old/scan.png"), QByteArray(10, 's'));
    mock.addFile(QStringLiteral("/notes.txt"), QByteArray("hello"));

    bool filled = false;
    QObject::connect(dropbox.get(), &TQxCloudDropBox::TreeFilled, [&] { filled = true; });
    ASSERT_TRUE(run([&] { dropbox->FillTree(); }, [&] { return filled; })) << reports.lastFailure();
    // A single continue request shows that the listing arrived over more than one page and that
    // the client followed it to the end.
    EXPECT_EQ(mock.requestsTo(QStringLiteral("/dropbox/api/2/files/list_folder/continue")).size(), 1);

    const QList<TCloudItem> &items = dropbox->Items();
    ASSERT_EQ(items.size(), 5);
    QStringList paths;
    for (const TCloudItem &item : items)
        paths << item.Path;
    // The expected order is not the insertion order: /notes.txt, added last, comes first, and each
    // folder comes before its contents.
    EXPECT_EQ(paths, QStringList({"/notes.txt", "/Photos", "/Photos/beach.JPEG", "/Photos/Old", "/Photos/Old/scan.png"}));
    // Parent is an index into Items(), with -1 for the root. For example, beach.JPEG points to 1
    // (/Photos) and scan.png points to 3 (/Photos/Old).
    EXPECT_EQ(items[0].Parent, -1);
    EXPECT_EQ(items[1].ItemType, TCloudItemType::Folder);
    EXPECT_EQ(items[2].Parent, 1);
    EXPECT_EQ(items[4].Parent, 3);
    EXPECT_EQ(items[2].FileName, QStringLiteral("beach.JPEG"));
    EXPECT_EQ(items[2].Size, 1234);
    // Only the modified date is filled from the listing, so the creation date stays invalid.
    EXPECT_FALSE(items[2].CreationDate.isValid());
    EXPECT_EQ(items[2].ModifiedDate, QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30), Qt::UTC));

    std::optional<TDropBoxDriveInfo> info;
    QObject::connect(dropbox.get(), &TQxCloudDropBox::DriveInfoReceived, [&](const TDropBoxDriveInfo &AInfo) { info = AInfo; });
    ASSERT_TRUE(run([&] { dropbox->GetDriveInfo(); }, [&] { return info.has_value(); })) << reports.lastFailure();
    EXPECT_EQ(info->DisplayName, QStringLiteral("Test User"));
}

TEST_F(DropBoxTest, FolderNamesWithSlashOrControlCharactersAreRefused)
{
    // A slash, a tab, a newline and an empty name are each refused synchronously, and the check
    // after the loop proves that none of them reached the service.
    for (const QString &name : {QStringLiteral("a/b"), QStringLiteral("tab\there"), QStringLiteral("line\nbreak"),
                                QStringLiteral("")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(errorOf([&] { dropbox->CreateFolder(QString(), name); }).isEmpty());
    }
    EXPECT_TRUE(mock.requests.isEmpty());

    std::optional<TCloudItem> created;
    QObject::connect(dropbox.get(), &TQxCloudDropBox::FolderCreated, [&](const TCloudItem &AItem) { created = AItem; });
    mock.addFolder(QStringLiteral("/Photos"));
    // A name outside ASCII is accepted and created under the given parent.
    ASSERT_TRUE(run([&] { dropbox->CreateFolder(QStringLiteral("/Photos"), QStringLiteral("Été 2024")); },
                    [&] { return created.has_value(); }))
        << reports.lastFailure();
    EXPECT_EQ(created->Path, QStringLiteral("/Photos/Été 2024"));
    EXPECT_EQ(created->ItemType, TCloudItemType::Folder);
    // The mock keys its entries by lower-cased path, so the check uses "/photos/été 2024".
    EXPECT_TRUE(mock.entries.contains(QStringLiteral("/photos/été 2024")));
}

TEST_F(DropBoxTest, FiveMegabytesGoUpAndComeBackByteForByte)
{
    // The buffer is 5,000,000 bytes, a multiple of 4, so fillRange's 1,250,000 32-bit words cover
    // every byte. The fixed seed makes the data the same on each run.
    QByteArray data(5 * 1000 * 1000, Qt::Uninitialized);
    QRandomGenerator random(24);
    random.fillRange(reinterpret_cast<quint32 *>(data.data()), data.size() / 4);
    const QString source = writeFile(QStringLiteral("big.bin"), data);

    const struct {
        const char *name;
        qint64 chunkBytes;
        int sessionCalls;
    } cases[] = {{"one request", 8 << 20, 0}, {"in pieces", 1 << 20, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Requests are cleared and the client is rebuilt for each case, so the session count and
        // the reports belong to this case alone.
        mock.requests.clear();
        TCloudServiceSettings settings = mock.dropboxSettings();
        settings.UploadChunkBytes = c.chunkBytes;
        makeClient(settings);

        std::optional<TCloudItem> up;
        QObject::connect(dropbox.get(), &TQxCloudDropBox::Uploaded, [&](const TCloudItem &AItem) { up = AItem; });
        ASSERT_TRUE(run([&] { dropbox->Upload(QStringLiteral("/Backup"), source); }, [&] { return up.has_value(); }))
            << reports.lastFailure();
        expectProgressInOrder(reports.uploadProgress, data.size());
        EXPECT_EQ(mock.requestsTo(QStringLiteral("/dropbox/content/2/files/upload_session")).size(), c.sessionCalls);
        EXPECT_EQ(up->Size, data.size());
        // The stored bytes are looked up by the lower-cased path that the service returned.
        EXPECT_EQ(mock.entries.value(up->PathLower).data, data);

        // The target name carries the chunk size, so the two cases write different files.
        const QString target = dir.filePath(QStringLiteral("back-%1.bin").arg(c.chunkBytes));
        bool down = false;
        QObject::connect(dropbox.get(), &TQxCloudDropBox::Downloaded, [&] { down = true; });
        ASSERT_TRUE(run([&] { dropbox->Download(up->Path, target); }, [&] { return down; })) << reports.lastFailure();
        expectProgressInOrder(reports.downloadProgress, data.size());
        QFile back(target);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly));
        EXPECT_TRUE(back.readAll() == data);
    }
    // Both cases upload big.bin into /Backup, so the second upload is stored as "big (1).bin" with
    // the full size.
    EXPECT_EQ(mock.entries.value(QStringLiteral("/backup/big (1).bin")).data.size(), data.size())
        << "a second upload of the same name is renamed, not overwritten";
}

TEST_F(DropBoxTest, NamesBeyondAsciiTravelInTheArgumentHeader)
{
    // The file name contains characters outside ASCII, and uploading to an empty folder path
    // places it at the root.
    const QString source = writeFile(QStringLiteral("Été №1.txt"), "summer");
    std::optional<TCloudItem> up;
    QObject::connect(dropbox.get(), &TQxCloudDropBox::Uploaded, [&](const TCloudItem &AItem) { up = AItem; });
    ASSERT_TRUE(run([&] { dropbox->Upload(QString(), source); }, [&] { return up.has_value(); })) << reports.lastFailure();
    EXPECT_EQ(up->Path, QStringLiteral("/Été №1.txt"));

    const QString target = dir.filePath(QStringLiteral("back.txt"));
    bool down = false;
    QObject::connect(dropbox.get(), &TQxCloudDropBox::Downloaded, [&] { down = true; });
    ASSERT_TRUE(run([&] { dropbox->Download(up->Path, target); }, [&] { return down; })) << reports.lastFailure();
    QFile back(target);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), "summer");
}

TEST_F(DropBoxTest, DownloadCutShortLeavesNoFile)
{
    // cutDownloadShort makes the mock end the body early. The client must then report a single
    // Download failure and never emit Downloaded.
    mock.addFile(QStringLiteral("/photo.jpg"), QByteArray(200000, 'p'));
    mock.cutDownloadShort = true;
    // A separate folder holds only this target, so any leftover from the broken download, hidden
    // or not, shows up in filesIn.
    QTemporaryDir target;
    bool down = false;
    QObject::connect(dropbox.get(), &TQxCloudDropBox::Downloaded, [&] { down = true; });
    EXPECT_FALSE(run([&] { dropbox->Download(QStringLiteral("/photo.jpg"), target.filePath(QStringLiteral("photo.jpg"))); },
                     [&] { return down; }));
    EXPECT_FALSE(down);
    ASSERT_EQ(reports.failures.size(), 1);
    EXPECT_EQ(reports.failures.first().first, TCloudOperation::Download);
    EXPECT_TRUE(filesIn(target.path()).isEmpty()) << filesIn(target.path()).join(QLatin1Char(',')).toStdString();
}

TEST_F(DropBoxTest, PictureAddressesGetTheTokenOnlyOnTheServiceBases)
{
    // A second server using TLS receives the service's temporary links, because mock.linkBase
    // points them at it. The CA file lets the client trust that server's certificate.
    MockCloudServer links(MockCloudServer::Tls::On);
    const QByteArray png = pngBytes(40, 30);
    mock.addFile(QStringLiteral("/Photos/photo.JPEG"), png);
    links.addFile(QStringLiteral("/Photos/photo.JPEG"), png);
    mock.linkBase = links.url();
    TCloudServiceSettings settings = mock.dropboxSettings();
    settings.CAFile = TestCertificates::get().writeCaFile(dir.path());
    makeClient(settings);

    // The service's temporary link points to another server.
    QUrl link;
    // The link is fetched first, since its address is one of the cases below.
    QObject::connect(dropbox.get(), &TQxCloudDropBox::LinkReceived, [&](const QString &, const QUrl &AUrl) { link = AUrl; });
    ASSERT_TRUE(run([&] { dropbox->GetLink(QStringLiteral("/Photos/photo.JPEG")); }, [&] { return !link.isEmpty(); }));
    // own.png on the mock's pictures path is the target that the '..' case tries to reach.
    mock.pictures.insert(QStringLiteral("own.png"), png);

    // Only the temporary link loads, and it must carry no Authorization header. The other two
    // cases must be refused before any request is sent: a plain http address on the mock outside
    // the service's bases, and an API-base address that climbs out with '..'.
    const struct {
        const char *name;
        QUrl address;
        MockCloudServer *server;
        bool loads;
        bool token;
    } cases[] = {
        {"temporary link elsewhere: no token", link, &links, true, false},
        {"plain http elsewhere: refused", mock.url(QStringLiteral("dl/Photos/photo.JPEG")), &mock, false, false},
        {"stepping out of the API base with '..': refused", Endpoint(mock.dropboxSettings().ApiBase, QStringLiteral("../../pictures/own.png")),
         &mock, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts only the requests that its own server receives.
        c.server->requests.clear();
        TQxCloudImage image(*dropbox);
        bool loaded = false;
        QString failure;
        QObject::connect(&image, &TQxCloudImage::Loaded, [&] { loaded = true; });
        QObject::connect(&image, &TQxCloudImage::Failed, [&](const QString &AMessage) { failure = AMessage; });
        image.SetURL(c.address);
        // Every image ends with either Loaded or Failed, and the table decides which outcome is
        // expected.
        ASSERT_TRUE(waitUntil([&] { return loaded || !failure.isEmpty(); }));
        EXPECT_EQ(loaded, c.loads) << failure;
        if (c.loads) {
            EXPECT_EQ(image.Bitmap().size(), QSize(40, 30));
            ASSERT_EQ(c.server->requests.size(), 1);
            // Whether the header is present must match the table's token column; for the temporary
            // link it is absent.
            EXPECT_EQ(c.server->requests.first().header("Authorization").isEmpty(), !c.token);
        } else {
            EXPECT_TRUE(c.server->requests.isEmpty()) << "nothing fetched";
        }
    }

    // An address below the service's own base carries the token.
    mock.requests.clear();
    // Moving ContentBase to pictures/ puts own.png below one of the service's bases, so this fetch
    // must carry the client's own bearer token.
    TCloudServiceSettings own = mock.dropboxSettings();
    own.ContentBase = mock.url(QStringLiteral("pictures/"));
    makeClient(own);
    TQxCloudImage image(*dropbox);
    bool loaded = false;
    QObject::connect(&image, &TQxCloudImage::Loaded, [&] { loaded = true; });
    image.SetURL(mock.url(QStringLiteral("pictures/own.png")));
    ASSERT_TRUE(waitUntil([&] { return loaded; }));
    ASSERT_EQ(mock.requests.size(), 1);
    EXPECT_EQ(mock.requests.first().header("Authorization"), "Bearer " + dropbox->Tokens().AccessToken.toLatin1());
}

} // namespace
