// The FTP client against pyftpdlib on loopback (see tests/support/net). Each
// test works in a folder of its own inside the FTP user's home, seeded here.
#include "sharing/FtpClient.h"

#include "platform/net/NetError.h"
#include "support/net/NetServers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>

using namespace qx::sharing;
using qx::testing::NetServers;
using qx::testing::WaitUntil;

namespace {

// Records the client's signals for the tests. Its lambdas capture this, so a Recorder must stay
// where it was built while its client can still emit.
struct Recorder
{
    explicit Recorder(FtpClient &AClient) : client(&AClient)
    {
        // Each listing replaces dir and entries, and listings counts how many arrived.
        QObject::connect(&AClient, &FtpClient::Listed, [this](const QString &ADir, const QList<FtpEntry> &AEntries) {
            dir = ADir;
            entries = AEntries;
            ++listings;
        });
        QObject::connect(&AClient, &FtpClient::Connected, [this] { connected = true; });
        QObject::connect(&AClient, &FtpClient::Downloaded, [this](const QString &APath) { downloaded = APath; });
        QObject::connect(&AClient, &FtpClient::Uploaded, [this](const QString &AName) { uploaded = AName; });
        QObject::connect(&AClient, &FtpClient::Disconnected, [this] { disconnected = true; });
        // failures keeps every text, and failedOperation only the last operation that failed.
        QObject::connect(&AClient, &FtpClient::Failed, [this](FtpClient::Operation AOperation, const QString &AText) {
            failedOperation = AOperation;
            failures.append(AText);
        });
        QObject::connect(&AClient, &FtpClient::Progress,
                         [this](FtpClient::Operation AOperation, qint64 ADone, qint64 ATotal) {
                             progress.append({AOperation, ADone, ATotal});
                         });
    }
    // The tests assert on this to fail if the client never goes idle.
    bool wait() { return WaitUntil([this] { return !client->IsBusy(); }); }
    // The pointer points into entries, so it stays valid only until the next listing replaces
    // them.
    const FtpEntry *entry(const QString &AName) const
    {
        for (const FtpEntry &e : entries)
            if (e.name == AName)
                return &e;
        return nullptr;
    }

    // One Progress signal: bytes done so far and the expected total.
    struct Step
    {
        FtpClient::Operation operation;
        qint64 done;
        qint64 total;
    };
    FtpClient *client;
    QString dir;
    QList<FtpEntry> entries;
    int listings = 0;
    bool connected = false;
    bool disconnected = false;
    QString downloaded;
    QString uploaded;
    QStringList failures;
    // Value-initialised so it reads as the enum's zero value until a failure arrives.
    FtpClient::Operation failedOperation{};
    QList<Step> progress;
};

// By default trusts the test servers' CA and uses passive data connections. Passing false leaves
// caFile unset, so the TLS listener's certificate is not trusted.
qx::net::SharingSettings settings(bool AWithCa = true, qx::net::FtpDataMode AMode = qx::net::FtpDataMode::Passive)
{
    qx::net::SharingSettings result;
    if (AWithCa)
        result.caFile = NetServers::Get().caFile();
    result.ftpDataMode = AMode;
    return result;
}

QString hostText(const char *APortKey = "FTP_PORT")
{
    return QStringLiteral("127.0.0.1:%1").arg(NetServers::Get().port(APortKey));
}

// A file that cannot be opened reads as a marker text, never as an empty array that could match.
QByteArray readFile(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString &APath, const QByteArray &AData)
{
    QFile file(APath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << APath.toStdString();
    file.write(AData);
}

// 3 MB of every byte value, CR, LF, CR LF and runs of NUL, which a text-mode
// transfer would mangle.
QByteArray binaryPayload()
{
    QByteArray data;
    // Reserved for the final size of 3,145,728 bytes, so the appends do not reallocate.
    data.reserve(3 << 20);
    // Each round adds 256 byte values, 6 line-end bytes and round % 97 NULs. For example, round 96
    // adds 358 bytes and round 97 adds 262. The last round overshoots, and truncate cuts it back
    // to exactly 3 << 20.
    for (int round = 0; data.size() < (3 << 20); ++round) {
        for (int i = 0; i < 256; ++i)
            data.append(char(i));
        data.append("\r\n\n\r\r\n");
        data.append(QByteArray(round % 97, '\0'));
    }
    data.truncate(3 << 20);
    return data;
}

} // namespace

class FtpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(NetServers::Get().ok());
        // The test's name plus the process id keeps concurrent processes and different tests apart
        // on the shared server.
        FFolderName = QStringLiteral("%1-%2")
                          .arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()))
                          .arg(QCoreApplication::applicationPid());
        // The remote folder as a local path under FTP_ROOT/<user>, seeded and inspected directly.
        FRemote = QDir(NetServers::Get().value("FTP_ROOT") + QStringLiteral("/") + NetServers::Get().value("FTP_USER"))
                      .filePath(FFolderName);
        QDir(FRemote).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(FRemote));
        ASSERT_TRUE(FLocal.isValid());
    }
    void TearDown() override { QDir(FRemote).removeRecursively(); }

    // Connects as the fixture's user and changes into this test's folder.
    void connectInto(FtpClient &AClient, Recorder &ARecord, const char *APortKey = "FTP_PORT")
    {
        // Each step is awaited and must pass before the next is sent.
        AClient.Connect(hostText(APortKey), NetServers::Get().value("FTP_USER"), NetServers::Get().value("FTP_PASSWORD"));
        ASSERT_TRUE(ARecord.wait());
        ASSERT_TRUE(ARecord.failures.isEmpty()) << ARecord.failures.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(ARecord.connected);
        AClient.ChangeDir(FFolderName);
        ASSERT_TRUE(ARecord.wait());
        ASSERT_TRUE(ARecord.failures.isEmpty()) << ARecord.failures.join(QLatin1Char('\n')).toStdString();
        // Changing into the folder also lists it, and Listed reports the server path, which ends
        // in the folder's name.
        ASSERT_TRUE(ARecord.dir.endsWith(QLatin1Char('/') + FFolderName)) << ARecord.dir.toStdString();
    }

    QString FFolderName;
    QString FRemote;
    QTemporaryDir FLocal;
};

TEST_F(FtpClientTest, BinaryTransfersAreByteIdenticalBothWays)
{
    const QByteArray payload = binaryPayload();
    const QString source = FLocal.filePath(QStringLiteral("payload.bin"));
    writeFile(source, payload);
    // Each case builds its own client, so the data mode and the listener apply from the sign-on
    // on.
    const struct {
        const char *name;
        const char *portKey;
        qx::net::FtpDataMode mode;
    } cases[] = {
        {"passive", "FTP_PORT", qx::net::FtpDataMode::Passive},
        {"active", "FTP_PORT", qx::net::FtpDataMode::Active},
        {"TLS, passive", "FTP_TLS_PORT", qx::net::FtpDataMode::Passive},
    };
    for (const auto &c : cases) {
        // Removing the previous round's upload makes this round's upload the one that is compared.
        QFile::remove(FRemote + QStringLiteral("/payload.bin"));
        FtpClient client(settings(true, c.mode));
        Recorder record(client);
        connectInto(client, record, c.portKey);

        client.Upload(source);
        ASSERT_TRUE(record.wait());
        ASSERT_TRUE(record.failures.isEmpty()) << c.name << ": " << record.failures.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(record.uploaded, QStringLiteral("payload.bin"));
        ASSERT_NE(record.entry(QStringLiteral("payload.bin")), nullptr) << "the upload lists the folder again";
        EXPECT_TRUE(readFile(FRemote + QStringLiteral("/payload.bin")) == payload) << c.name;

        // A separate download folder per case, since Download refuses to replace an existing file.
        const QString into = FLocal.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(into));
        client.Download(QStringLiteral("payload.bin"), into);
        ASSERT_TRUE(record.wait());
        ASSERT_TRUE(record.failures.isEmpty()) << c.name << ": " << record.failures.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(record.downloaded, into + QStringLiteral("/payload.bin"));
        EXPECT_TRUE(readFile(record.downloaded) == payload) << c.name;
        // The only file left is the download itself; no temporary file remains beside it.
        EXPECT_EQ(QDir(into).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file left";
    }
}

TEST_F(FtpClientTest, DownloadProgressRunsInOrderToTheSizeWhileTheWindowRuns)
{
    const QByteArray payload = binaryPayload();
    writeFile(FRemote + QStringLiteral("/payload.bin"), payload);
    FtpClient client(settings());
    Recorder record(client);
    connectInto(client, record);

    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // An interval of 0 ticks on each event-loop pass, so ticks > 0 shows the loop ran during the
    // download.
    timer.start(0);
    client.Download(QStringLiteral("payload.bin"), FLocal.path());
    // Download only queues the transfer, so the client is already busy when it returns.
    EXPECT_TRUE(client.IsBusy()) << "Download returns before the transfer";
    ASSERT_TRUE(record.wait());
    timer.stop();
    ASSERT_TRUE(record.failures.isEmpty()) << record.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(ticks, 0);
    ASSERT_GE(record.progress.size(), 2);
    // Starting at -1 lets a first step of 0 pass. Each later step must be at least the one before.
    qint64 previous = -1;
    for (const auto &step : record.progress) {
        EXPECT_EQ(step.operation, FtpClient::Operation::Download);
        EXPECT_GE(step.done, previous);
        previous = step.done;
    }
    // The last step reports the whole file, both as done and as the total.
    EXPECT_EQ(record.progress.last().done, payload.size());
    EXPECT_EQ(record.progress.last().total, payload.size());
}

TEST_F(FtpClientTest, RefusedLoginsLeaveTheClientDisconnected)
{
    const NetServers &servers = NetServers::Get();
    const struct {
        const char *name;
        const char *portKey;
        bool withCa;
        const char *password;
        const char *errorStart;
    } cases[] = {
        {"wrong password", "FTP_PORT", true, "wrong password", "FTP login failed: 530"},
        {"TLS, no CA", "FTP_TLS_PORT", false, nullptr, "Server certificate not trusted: "},
    };
    for (const auto &c : cases) {
        FtpClient client(settings(c.withCa));
        Recorder record(client);
        client.Connect(hostText(c.portKey), servers.value("FTP_USER"),
                       c.password ? QString::fromLatin1(c.password) : servers.value("FTP_PASSWORD"));
        ASSERT_TRUE(record.wait());
        ASSERT_EQ(record.failures.size(), 1) << c.name;
        EXPECT_EQ(record.failedOperation, FtpClient::Operation::Connect);
        EXPECT_TRUE(record.failures[0].startsWith(QLatin1String(c.errorStart)))
            << c.name << ": " << record.failures[0].toStdString();
        EXPECT_FALSE(record.connected);
        EXPECT_FALSE(client.IsConnected());
        // On a client that is not signed on, List throws at once instead of queuing.
        EXPECT_THROW(client.List(), qx::net::NetError);
    }
    // Nothing listens on port 1.
    FtpClient client(settings());
    Recorder record(client);
    // With nothing listening on port 1, the failure text names only the address, without the port.
    client.Connect(QStringLiteral("127.0.0.1:1"), QStringLiteral("u"), QStringLiteral("p"));
    ASSERT_TRUE(record.wait());
    EXPECT_EQ(record.failures, QStringList{QStringLiteral("Cannot connect to 127.0.0.1")});
    EXPECT_FALSE(client.IsConnected());
}

// A window closed while signing on and signed on again at once: whatever the
// first attempt reached (not started, cut off, or done but not yet handed
// back), only the second one's result counts.
TEST_F(FtpClientTest, ResultsOfAnEndedSessionDoNotTouchTheNextOne)
{
    const NetServers &servers = NetServers::Get();
    FtpClient client(settings());
    Recorder record(client);
    int connects = 0;
    QObject::connect(&client, &FtpClient::Connected, [&] { ++connects; });
    // Each round ends with a Disconnect, so the next round starts from a disconnected client.
    for (const unsigned long pauseMs : {0ul, 20ul, 1000ul}) {
        connects = 0;
        record.failures.clear();
        client.Connect(hostText(), servers.value("FTP_USER"), servers.value("FTP_PASSWORD"));
        QThread::msleep(pauseMs); // the first attempt runs on while nothing is handed back
        client.Disconnect();
        client.Connect(hostText(), servers.value("FTP_USER"), servers.value("FTP_PASSWORD"));
        ASSERT_TRUE(record.wait());
        // Two Connect calls, but only the second one's Connected signal arrives.
        EXPECT_EQ(connects, 1) << pauseMs;
        EXPECT_TRUE(record.failures.isEmpty()) << record.failures.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(client.IsConnected()) << pauseMs;
        client.List();
        ASSERT_TRUE(record.wait());
        EXPECT_TRUE(record.failures.isEmpty()) << record.failures.join(QLatin1Char('\n')).toStdString();
        client.Disconnect();
        ASSERT_TRUE(record.wait());
    }
}

TEST_F(FtpClientTest, ListingShowsKindsAndWholeNames)
{
    ASSERT_TRUE(QDir(FRemote).mkdir(QStringLiteral("photos")));
    ASSERT_TRUE(QDir(FRemote).mkdir(QStringLiteral("my photos")));
    for (const char *name : {"report.doc", "image.jpg", "README"})
        writeFile(FRemote + QLatin1Char('/') + QLatin1String(name), name);
    writeFile(FRemote + QStringLiteral("/my report.doc"), "the whole name");

    FtpClient client(settings());
    Recorder record(client);
    connectInto(client, record);
    // Six entries: two folders and four files. No "." or ".." entries are listed.
    ASSERT_EQ(record.entries.size(), 6);
    const struct {
        const char *name;
        bool folder;
    } expected[] = {{"photos", true}, {"my photos", true}, {"report.doc", false},
                    {"image.jpg", false}, {"README", false}, {"my report.doc", false}};
    for (const auto &e : expected) {
        const FtpEntry *entry = record.entry(QString::fromLatin1(e.name));
        ASSERT_NE(entry, nullptr) << e.name;
        EXPECT_EQ(entry->isFolder, e.folder) << e.name;
    }
    // The name is passed whole, with its space, and the file arrives with that name.
    client.Download(QStringLiteral("my report.doc"), FLocal.path());
    ASSERT_TRUE(record.wait());
    ASSERT_TRUE(record.failures.isEmpty()) << record.failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(readFile(FLocal.filePath(QStringLiteral("my report.doc"))), QByteArray("the whole name"));
}

TEST_F(FtpClientTest, FolderActionsEachEndWithAFreshListing)
{
    writeFile(FRemote + QStringLiteral("/report.doc"), "x");
    FtpClient client(settings());
    Recorder record(client);
    connectInto(client, record);
    // The server path of the test's folder. Later steps compare against it.
    const QString base = record.dir;

    client.MakeDir(QStringLiteral("new folder"));
    ASSERT_TRUE(record.wait());
    ASSERT_NE(record.entry(QStringLiteral("new folder")), nullptr);
    EXPECT_TRUE(record.entry(QStringLiteral("new folder"))->isFolder);
    EXPECT_TRUE(QFileInfo(FRemote + QStringLiteral("/new folder")).isDir());

    client.ChangeDir(QStringLiteral("new folder"));
    ASSERT_TRUE(record.wait());
    EXPECT_EQ(record.dir, base + QStringLiteral("/new folder"));
    EXPECT_EQ(client.CurrentDir(), record.dir);
    // The new folder is empty, so its listing has no entries.
    EXPECT_TRUE(record.entries.isEmpty());

    // A folder that does not exist: reported, and we stay where we were.
    client.ChangeDir(QStringLiteral("missing"));
    // The failed change of folder is reported as a ChangeDir failure.
    ASSERT_TRUE(record.wait());
    ASSERT_EQ(record.failures.size(), 1);
    EXPECT_EQ(record.failedOperation, FtpClient::Operation::ChangeDir);
    EXPECT_EQ(client.CurrentDir(), base + QStringLiteral("/new folder"));
    record.failures.clear();

    client.ChangeDirUp();
    ASSERT_TRUE(record.wait());
    // Going up returns to base, and that listing holds the new folder again until it is removed.
    EXPECT_EQ(record.dir, base);

    client.RemoveDir(QStringLiteral("new folder"));
    ASSERT_TRUE(record.wait());
    EXPECT_EQ(record.entry(QStringLiteral("new folder")), nullptr);
    client.DeleteFile(QStringLiteral("report.doc"));
    ASSERT_TRUE(record.wait());
    // A listing follows each action, so the deleted file is gone from it.
    EXPECT_EQ(record.entry(QStringLiteral("report.doc")), nullptr);
    EXPECT_FALSE(QFile::exists(FRemote + QStringLiteral("/report.doc")));
    EXPECT_TRUE(record.failures.isEmpty()) << record.failures.join(QLatin1Char('\n')).toStdString();

    client.Disconnect();
    ASSERT_TRUE(record.wait());
    // Disconnect reports itself through the Disconnected signal.
    EXPECT_TRUE(record.disconnected);
    EXPECT_FALSE(client.IsConnected());
}

// In a parallel run other tests' sessions share the server with active-mode
// ones; an active session's next data connection must not leave another
// session's control connection unheard (a descriptor number handed on and
// then reused by the other session's socket).
TEST_F(FtpClientTest, AnActiveSessionLeavesOtherSessionsServed)
{
    FtpClient active(settings(true, qx::net::FtpDataMode::Active));
    Recorder activeRecord(active);
    connectInto(active, activeRecord);

    // Its control connection takes the number the last data connection freed.
    FtpClient other(settings());
    Recorder otherRecord(other);
    connectInto(other, otherRecord);

    // The active session opens a new data connection for this listing. The other session's listing
    // must still be answered afterwards.
    active.List();
    ASSERT_TRUE(activeRecord.wait());
    EXPECT_TRUE(activeRecord.failures.isEmpty()) << activeRecord.failures.join(QLatin1Char('\n')).toStdString();
    other.List();
    ASSERT_TRUE(otherRecord.wait());
    EXPECT_TRUE(otherRecord.failures.isEmpty()) << otherRecord.failures.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FtpClientTest, HostileNamesAreRefusedBeforeAnyCommand)
{
    const NetServers &servers = NetServers::Get();
    // The local path of the "hostile" user's home, where y must survive.
    const QString hostileHome = servers.value("FTP_ROOT") + QStringLiteral("/hostile");
    FtpClient client(settings());
    Recorder record(client);
    client.Connect(hostText(), QStringLiteral("hostile"), servers.value("FTP_PASSWORD"));
    ASSERT_TRUE(record.wait());
    ASSERT_TRUE(record.failures.isEmpty()) << record.failures.join(QLatin1Char('\n')).toStdString();
    // The canned listing's hostile names arrive as the server sent them; a CR
    // inside a listing line ends the line (text-mode listings turn CR into a
    // line end), so no name from a listing can hold one.
    const QString nulName = QStringLiteral("nul") + QChar(0) + QStringLiteral("name");
    // Each of these odd names is listed exactly as the server sent it.
    for (const QString &name : {QStringLiteral("../x"), QStringLiteral("a\\b"), nulName})
        EXPECT_NE(record.entry(name), nullptr) << name.toStdString();
    for (const FtpEntry &entry : record.entries)
        EXPECT_FALSE(entry.name.contains(QLatin1Char('\r')) || entry.name.contains(QLatin1Char('\n')));

    // Adds names a listing cannot carry: CR LF, a bare CR, "..", and the empty string.
    const QString names[] = {QStringLiteral("../x"), QStringLiteral("a\\b"), QStringLiteral("x\r\nDELE y"),
                             QStringLiteral("x\rDELE y"), nulName,
                             QStringLiteral(".."), QString()};
    for (const QString &name : names) {
        // Each of the five methods refuses each name by throwing, before anything is queued.
        EXPECT_THROW(client.Download(name, FLocal.path()), qx::net::NetError) << name.toStdString();
        EXPECT_THROW(client.DeleteFile(name), qx::net::NetError) << name.toStdString();
        EXPECT_THROW(client.RemoveDir(name), qx::net::NetError) << name.toStdString();
        EXPECT_THROW(client.MakeDir(name), qx::net::NetError) << name.toStdString();
        EXPECT_THROW(client.ChangeDir(name), qx::net::NetError) << name.toStdString();
    }
    // No refused call left work behind, so the client is idle.
    EXPECT_FALSE(client.IsBusy()) << "nothing was queued";
    ASSERT_TRUE(record.wait());
    // No DELE reached the server, so y is still there.
    EXPECT_TRUE(QFile::exists(hostileHome + QStringLiteral("/y")));
    // No refused download created a file.
    EXPECT_TRUE(QDir(FLocal.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    // A CR LF in the user name is refused by Connect itself.
    EXPECT_THROW(client.Connect(QStringLiteral("127.0.0.1"), QStringLiteral("u\r\nDELE y"), QStringLiteral("p")),
                 qx::net::NetError);
}

TEST_F(FtpClientTest, DownloadNeverReplacesAFileAndLeavesNothingWhenCut)
{
    writeFile(FRemote + QStringLiteral("/report.doc"), "new content");
    QByteArray big(200 * 1024, 'b');
    writeFile(FRemote + QStringLiteral("/broken.bin"), big);
    writeFile(FLocal.filePath(QStringLiteral("report.doc")), "mine");

    FtpClient client(settings());
    Recorder record(client);
    connectInto(client, record);

    // A local file that already exists makes Download throw at once, and that file is left
    // untouched.
    EXPECT_THROW(client.Download(QStringLiteral("report.doc"), FLocal.path()), qx::net::NetError);
    EXPECT_EQ(readFile(FLocal.filePath(QStringLiteral("report.doc"))), QByteArray("mine"));

    // The server cuts broken.bin after 64 KiB and still reports success.
    client.Download(QStringLiteral("broken.bin"), FLocal.path());
    // The transfer ends short, yet no Downloaded signal fires and one Download failure is
    // reported.
    ASSERT_TRUE(record.wait());
    EXPECT_TRUE(record.downloaded.isEmpty());
    ASSERT_EQ(record.failures.size(), 1);
    EXPECT_EQ(record.failedOperation, FtpClient::Operation::Download);
    EXPECT_EQ(QDir(FLocal.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.doc")});

    // The session goes on after the failure.
    client.Download(QStringLiteral("report.doc"), FLocal.filePath(QString()) + QStringLiteral("/sub"));
    ASSERT_TRUE(record.wait());
    // Two failures so far: the cut transfer and the missing folder.
    EXPECT_EQ(record.failures.size(), 2) << "a missing local folder is reported";
    ASSERT_TRUE(QDir().mkpath(FLocal.filePath(QStringLiteral("sub"))));
    client.Download(QStringLiteral("report.doc"), FLocal.filePath(QStringLiteral("sub")));
    ASSERT_TRUE(record.wait());
    // Downloading into a fresh folder succeeds with the server's content, so the session survived
    // both failures.
    EXPECT_EQ(readFile(FLocal.filePath(QStringLiteral("sub/report.doc"))), QByteArray("new content"));
}

TEST_F(FtpClientTest, AFullDiskDuringADownloadIsNamedAndLeavesNothing)
{
    writeFile(FRemote + QStringLiteral("/big.bin"), QByteArray(256 * 1024, 'b'));
    FtpClient client(settings());
    Recorder record(client);
    connectInto(client, record);

    // A file-size limit below the download fails its writes the way a full
    // disk does: some bytes written, then an error with its reason.
    struct rlimit saved {};
    // Keeps the current limit so it can be restored after the download.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the
    // process.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // 4,096 bytes, well below the 256 KiB file, so the writes fail partway through.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    client.Download(QStringLiteral("big.bin"), FLocal.path());
    // The result is kept and the limit is restored before any assertion. A failing ASSERT returns
    // early and would otherwise leave the small limit in place for later tests.
    const bool ended = record.wait();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);

    ASSERT_TRUE(ended);
    ASSERT_EQ(record.failures.size(), 1);
    EXPECT_EQ(record.failedOperation, FtpClient::Operation::Download);
    // The failure names the write and carries the system's reason, not an unknown error.
    EXPECT_TRUE(record.failures[0].startsWith(QStringLiteral("Cannot write"))) << record.failures[0].toStdString();
    EXPECT_TRUE(record.failures[0].contains(QStringLiteral("The file is too large."))) << record.failures[0].toStdString();
    EXPECT_FALSE(record.failures[0].contains(QStringLiteral("Unknown error")));
    // The partly written file is removed as well.
    EXPECT_TRUE(QDir(FLocal.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}
