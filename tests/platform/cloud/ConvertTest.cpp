// The conversion client against the mock conversion service.
#include "CloudFixture.h"

#include "platform/cloud/CloudConvert.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

using namespace cloudtest;

namespace {

// Each test gets a fresh mock server and temporary directory. SetUp writes a small PDF as the
// input, while the output is an RTF path in the same directory that does not exist yet.
struct ConvertTest : ::testing::Test {
    MockCloudServer mock;
    QTemporaryDir dir;
    QString input;
    QString output;
    QList<QPair<qint64, qint64>> uploadProgress;
    QList<QPair<qint64, qint64>> downloadProgress;
    QString converted;
    QString failure;
    // The bytes uploaded; the upload progress total must equal their size.
    const QByteArray pdf = QByteArrayLiteral("%PDF-1.4\n1 0 obj<<>>endobj\ntrailer<<>>\n%%EOF\n");

    void SetUp() override
    {
        input = dir.filePath(QStringLiteral("scan.pdf"));
        output = dir.filePath(QStringLiteral("scan.RTF"));
        QFile file(input);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf);
    }

    // Converts with ASettings; true when Converted came.
    bool convert(const TConvertSettings &ASettings)
    {
        // The client lives only for this call. waitUntil runs the event loop until Converted or
        // Failed arrives or the wait runs out.
        TQxCloudConvert client(ASettings);
        QObject::connect(&client, &TQxCloudConvert::UploadProgress,
                         [this](const QString &, qint64 APosition, qint64 ATotal) { uploadProgress << qMakePair(APosition, ATotal); });
        QObject::connect(&client, &TQxCloudConvert::DownloadProgress,
                         [this](const QString &, qint64 APosition, qint64 ATotal) { downloadProgress << qMakePair(APosition, ATotal); });
        QObject::connect(&client, &TQxCloudConvert::Converted, [this](const QString &AFile) { converted = AFile; });
        QObject::connect(&client, &TQxCloudConvert::Failed, [this](const QString &AMessage) { failure = AMessage; });
        // The formats are passed in upper case, and the mock expects them in lower case in the job
        // request.
        client.ConvertAndDownload(input, output, {}, QString(), QStringLiteral("RTF"), QStringLiteral("PDF"));
        EXPECT_TRUE(waitUntil([&] { return !converted.isEmpty() || !failure.isEmpty(); }));
        // Returns true only when Converted reported a file.
        return !converted.isEmpty();
    }

    QByteArray outputBytes() const
    {
        QFile file(output);
        // A missing or unreadable output gives an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(ConvertTest, ConvertsWithProgressForBothTransfers)
{
    ASSERT_TRUE(convert(mock.convertSettings())) << failure;
    EXPECT_EQ(converted, output);
    EXPECT_EQ(outputBytes(), mock.convertResult);
    expectProgressInOrder(uploadProgress, pdf.size());
    expectProgressInOrder(downloadProgress, mock.convertResult.size());

    const QList<RecordedRequest> calls = mock.requestsTo(QStringLiteral("/convert/"));
    // Three calls reach /convert/: the upload with the PDF as its body, a JSON job naming both
    // formats, and a GET of the result.
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].body, pdf);
    EXPECT_EQ(calls[1].json().value(QStringLiteral("input_format")).toString(), QStringLiteral("pdf"));
    EXPECT_EQ(calls[1].json().value(QStringLiteral("output_format")).toString(), QStringLiteral("rtf"));
    EXPECT_EQ(calls[2].method, "GET");
}

TEST_F(ConvertTest, FailuresAreReportedAndKeepTheOldOutput)
{
    // Each case sets the mock's answer, its result bytes and announced size, and the client's
    // MaxResultBytes. It names a phrase the failure message must contain.
    const struct {
        const char *name;
        MockCloudServer::ConvertAnswer answer;
        QByteArray result;
        double announced;
        qint64 maxBytes;
        const char *message;
    } cases[] = {
        {"server error", MockCloudServer::ConvertAnswer::ServerError, "{\\rtf1 x}", -1, 1 << 20, "The converter stopped"},
        {"garbage answer", MockCloudServer::ConvertAnswer::Garbage, "{\\rtf1 x}", -1, 1 << 20, "not valid"},
        {"conversion failed", MockCloudServer::ConvertAnswer::Failed, "{\\rtf1 x}", -1, 1 << 20, "The PDF is damaged"},
        {"not RTF", MockCloudServer::ConvertAnswer::Done, "<html>oops</html>", -1, 1 << 20, "no RTF"},
        {"announced too large", MockCloudServer::ConvertAnswer::Done, QByteArray(5000, 'x').prepend("{\\rtf1 "), -1, 1000,
         "larger than"},
        {"absurd size", MockCloudServer::ConvertAnswer::Done, "{\\rtf1 x}", 1e300, 1 << 20, "not valid"},
        {"sent more than announced", MockCloudServer::ConvertAnswer::Done, QByteArray(5000, 'x').prepend("{\\rtf1 "), 500,
         1000, "larger than"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        {
            QFile old(output);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old document");
        }
        mock.convertAnswer = c.answer;
        mock.convertResult = c.result;
        mock.announcedResultSize = c.announced;
        // Clearing failure makes the wait in convert react only to this case's report.
        failure.clear();
        TConvertSettings settings = mock.convertSettings();
        settings.MaxResultBytes = c.maxBytes;
        EXPECT_FALSE(convert(settings));
        EXPECT_TRUE(failure.contains(QLatin1String(c.message))) << failure;
        EXPECT_EQ(outputBytes(), "old document");
        // Only the input and the kept old output remain in the directory.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file left";
    }
}

TEST_F(ConvertTest, AProgressHandlerMayCancel)
{
    // Cancelled from inside each transfer's first and last report: nothing
    // more is reported, no file is made, and the client is free again.
    const struct {
        bool download;
        bool atEnd;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto &c : cases) {
        TQxCloudConvert client(mock.convertSettings());
        bool cancelled = false;
        int reportsAfter = 0;
        // On the chosen transfer, cancels at its first report (position 0) or its last (position
        // equal to total). Any later progress, Converted or Failed is counted as a report after
        // cancelling.
        const auto onProgress = [&](bool ADownload, qint64 APosition, qint64 ATotal) {
            if (cancelled)
                ++reportsAfter;
            else if (ADownload == c.download && (c.atEnd ? APosition == ATotal : APosition == 0)) {
                cancelled = true;
                client.Cancel();
            }
        };
        QObject::connect(&client, &TQxCloudConvert::UploadProgress,
                         [&](const QString &, qint64 APosition, qint64 ATotal) { onProgress(false, APosition, ATotal); });
        QObject::connect(&client, &TQxCloudConvert::DownloadProgress,
                         [&](const QString &, qint64 APosition, qint64 ATotal) { onProgress(true, APosition, ATotal); });
        QObject::connect(&client, &TQxCloudConvert::Converted, [&] { ++reportsAfter; });
        QObject::connect(&client, &TQxCloudConvert::Failed, [&] { ++reportsAfter; });
        client.ConvertAndDownload(input, output, {}, QString(), QStringLiteral("RTF"), QStringLiteral("PDF"));
        ASSERT_TRUE(waitUntil([&] { return cancelled; })) << c.download << c.atEnd;
        // Busy is already false right after Cancel. processEvents then delivers any queued signal,
        // so a late report would be counted.
        EXPECT_FALSE(client.Busy());
        QCoreApplication::processEvents();
        EXPECT_EQ(reportsAfter, 0) << c.download << c.atEnd;
        EXPECT_FALSE(QFile::exists(output)) << c.download << c.atEnd;
    }
}

TEST_F(ConvertTest, WithoutKeyOrAddressNothingIsSent)
{
    TConvertSettings noKey = mock.convertSettings();
    noKey.Key.clear();
    TConvertSettings noAddress = mock.convertSettings();
    noAddress.Address.clear();
    // The three settings lack the key, the address, or both (the default).
    for (const TConvertSettings &settings : {noKey, noAddress, TConvertSettings{}}) {
        TQxCloudConvert client(settings);
        // ConvertAndDownload throws a qx::Error, which errorOf turns into its message.
        const QString message = errorOf(
            [&] { client.ConvertAndDownload(input, output, {}, QString(), QStringLiteral("RTF"), QStringLiteral("PDF")); });
        EXPECT_TRUE(message.contains(QStringLiteral("not set up"))) << message;
    }
    // No request reaches the mock and no output file is made.
    EXPECT_TRUE(mock.requests.isEmpty());
    EXPECT_FALSE(QFile::exists(output));
}

} // namespace
