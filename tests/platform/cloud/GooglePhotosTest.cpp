// Google Photos calls against the mock service, with tokens already held.
#include "CloudFixture.h"

#include "platform/cloud/CloudGooglePhotos.h"

#include <QFile>

using namespace cloudtest;

namespace {

// Each test starts with one album, "a1" named Holidays, on the mock, tokens valid for 3000
// seconds, and a 64×48 PNG written under a .jpg name. Every PhotoUploaded signal is appended to
// uploaded.
struct GooglePhotosTest : ::testing::Test {
    MockCloudServer mock;
    QTemporaryDir dir;
    Reports reports;
    std::unique_ptr<TQxCloudGooglePhotos> google;
    QList<TGooglePhoto> uploaded;
    QString photoFile;
    QByteArray photoBytes = pngBytes(64, 48);

    void SetUp() override
    {
        mock.albums = {{QStringLiteral("a1"), QStringLiteral("Holidays"), {}}};
        google = std::make_unique<TQxCloudGooglePhotos>(mock.googleSettings());
        const QString tokens = dir.filePath(QStringLiteral("googlephotos.ini"));
        saveTokens(tokens, mock.issueAccessToken(), mock.refreshToken, QDateTime::currentDateTimeUtc().addSecs(3000));
        google->SetTokenFile(tokens);
        google->LoadTokens();
        reports.watch(*google);
        QObject::connect(google.get(), &TQxCloudGooglePhotos::PhotoUploaded,
                         [this](const QString &, const TGooglePhoto &APhoto) { uploaded << APhoto; });
        photoFile = dir.filePath(QStringLiteral("SndtoGooglePls417.jpg"));
        QFile file(photoFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(photoBytes);
    }

    // Runs AAction and the event loop until ADone or a failure.
    template <typename Done> bool run(const std::function<void()> &AAction, Done ADone)
    {
        AAction();
        return waitUntil([&] { return ADone() || !reports.failures.isEmpty(); }) && reports.failures.isEmpty();
    }

    // What the upload button does: find "Quillex Album", create it when the
    // listed albums hold none, then upload into it.
    bool uploadToQuillexAlbum(const QString &ADescription)
    {
        // Comparing against before lets the wait detect this call's upload even after earlier
        // uploads.
        const qsizetype before = uploaded.size();
        // IndexOfAlbum searches the albums the client holds and gives -1 when none matches, so
        // GetAlbums must have run for an existing album to be found.
        const int index = google->IndexOfAlbum(QStringLiteral("Quillex Album"));
        if (index >= 0)
            return run([&] { google->UploadPhoto(google->Albums()[index].Id, photoFile, ADescription); },
                       [&] { return uploaded.size() > before; });
        QString created;
        const auto connection = QObject::connect(google.get(), &TQxCloudGooglePhotos::AlbumCreated,
                                                 [&](const TGoogleAlbum &AAlbum) { created = AAlbum.Id; });
        const bool ok = run([&] { google->CreateAlbum(QStringLiteral("Quillex Album")); }, [&] { return !created.isEmpty(); });
        // The lambda writes to the local variable created, so the connection is dropped before
        // that variable goes out of scope. Otherwise a later AlbumCreated would write into a
        // variable that no longer exists.
        QObject::disconnect(connection);
        return ok && run([&] { google->UploadPhoto(created, photoFile, ADescription); },
                         [&] { return uploaded.size() > before; });
    }
};

TEST_F(GooglePhotosTest, UploadsCreateTheAlbumOnceAndArriveWhole)
{
    bool listed = false;
    QObject::connect(google.get(), &TQxCloudGooglePhotos::AlbumsReceived, [&] { listed = true; });
    // Listing first lets the helper see which albums already exist.
    ASSERT_TRUE(run([&] { google->GetAlbums(); }, [&] { return listed; })) << reports.lastFailure();

    // On the first call no album is named Quillex Album, so one is created. The second call finds
    // that album in the client's list without listing again.
    ASSERT_TRUE(uploadToQuillexAlbum(QStringLiteral("first"))) << reports.lastFailure();
    expectProgressInOrder(reports.uploadProgress, photoBytes.size());
    ASSERT_TRUE(uploadToQuillexAlbum(QStringLiteral("second"))) << reports.lastFailure();

    int creations = 0;
    // Only POST requests to the albums path count as creations; other requests to the same path
    // are ignored.
    for (const RecordedRequest &request : mock.requestsTo(QStringLiteral("/google/v1/albums")))
        creations += request.method == "POST";
    EXPECT_EQ(creations, 1);
    // The new album comes after Holidays and holds both uploads in the order they were sent.
    ASSERT_EQ(mock.albums.size(), 2);
    EXPECT_EQ(mock.albums[1].title, QStringLiteral("Quillex Album"));
    ASSERT_EQ(mock.albums[1].items.size(), 2);
    const MockCloudServer::MediaItem first = mock.mediaItems.value(mock.albums[1].items[0]);
    EXPECT_EQ(first.bytes, photoBytes);
    // The file name is kept exactly as it was on disk.
    EXPECT_EQ(first.filename, QStringLiteral("SndtoGooglePls417.jpg"));
    EXPECT_EQ(first.description, QStringLiteral("first"));
    ASSERT_EQ(uploaded.size(), 2);
    EXPECT_EQ(uploaded[1].Summary, QStringLiteral("second"));

    // The album's photos list what was uploaded, with their addresses.
    QString listedAlbum;
    // GetPhotos fills the Photos list of that album inside Albums(), and PhotosReceived carries
    // the album's id.
    QObject::connect(google.get(), &TQxCloudGooglePhotos::PhotosReceived,
                     [&](const QString &AAlbumId) { listedAlbum = AAlbumId; });
    const QString albumId = mock.albums[1].id;
    ASSERT_TRUE(run([&] { google->GetPhotos(albumId); }, [&] { return !listedAlbum.isEmpty(); }));
    const QList<TGooglePhoto> &photos = google->Albums()[google->IndexOfAlbum(QStringLiteral("Quillex Album"))].Photos;
    ASSERT_EQ(photos.size(), 2);
    EXPECT_EQ(photos[0].Summary, QStringLiteral("first"));
    EXPECT_TRUE(photos[0].ImageURL.isValid());
}

TEST_F(GooglePhotosTest, FailedBatchItemIsAnErrorDespiteHttpOk)
{
    // The mock answers the batch with HTTP OK but marks its item as failed. The client must treat
    // this as an UploadPhoto error whose text contains "not created", and emit no PhotoUploaded.
    mock.batchItemFails = true;
    EXPECT_FALSE(run([&] { google->UploadPhoto(QStringLiteral("a1"), photoFile, QStringLiteral("x")); },
                     [&] { return !uploaded.isEmpty(); }));
    EXPECT_TRUE(uploaded.isEmpty());
    ASSERT_EQ(reports.failures.size(), 1);
    EXPECT_EQ(reports.failures.first().first, TCloudOperation::UploadPhoto);
    EXPECT_TRUE(reports.lastFailure().contains(QStringLiteral("not created"))) << reports.lastFailure();
}

} // namespace
