/*
 * Runs the FTP window's requests on a worker thread. Each public call checks its input on the
 * calling thread, then post queues a job and a delivery: the job drives the one CurlEasy kept in
 * the shared Session and fills a Result, and the delivery copies any listing into FCurrentDir and
 * FEntries, runs the request's success handler and emits its signals. Session is touched only by
 * jobs, while FConnected, FSessionNumber and the cached listing are used only on the client's
 * side. Disconnect bumps FSessionNumber, so deliveries of jobs posted before it drop their
 * results.
 */
#include "sharing/FtpClient.h"

#include "platform/core/Limits.h"
#include "platform/core/SafeFile.h"
#include "platform/net/CurlEasy.h"
#include "platform/net/NetWorker.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QUrl>

#include <cerrno>

#include <unistd.h>

namespace qx::sharing {

using qx::net::CurlEasy;
using qx::net::JobControl;
using qx::net::NetError;

// The connection as the jobs see it; only the client's thread touches it.
struct FtpClient::Session
{
    // Null while there is no connection. A failed Connect, Disconnect and the worker's clean-up
    // reset it, and every job that needs it checks it first.
    std::unique_ptr<CurlEasy> curl;
    QString dir; // absolute path of the current remote folder
};

// What a job hands back to the UI thread.
struct FtpClient::Result
{
    // Set by jobs that end with a listing. The delivery then copies dir and entries into the
    // client and emits Listed.
    bool listed = false;
    QString dir;
    QList<FtpEntry> entries;
    // The local file path for Download and the remote name for Upload.
    QString path;
};

namespace {

// Input checks throw this from the public call itself, before anything is queued.
NetError refused(const QString &AWhy)
{
    return NetError(NetError::Kind::Refused, AWhy);
}

// Makes CR, LF and NUL visible, so a refusal message shows the name on one line: a name "a", LF,
// "b" is shown as the four characters a\nb.
QString shown(const QString &AName)
{
    QString text = AName;
    text.replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"))
        .replace(QChar(0), QLatin1String("\\0"));
    return text;
}

// A name goes into a command line; CR, LF or NUL would end it early.
void checkCommandSafe(const QString &AName)
{
    if (AName.contains(QLatin1Char('\r')) || AName.contains(QLatin1Char('\n')) || AName.contains(QChar(0)))
        throw refused(QStringLiteral("The name \"%1\" holds a line break or NUL and is not used.").arg(shown(AName)));
}

// A name of an entry in the current folder: no path, nothing empty.
void checkPlainName(const QString &AName)
{
    checkCommandSafe(AName);
    // Refusing "/", "\", "." and ".." keeps joinPath inside the current remote folder, and keeps
    // Download's QDir::filePath inside the chosen local folder.
    if (AName.isEmpty() || AName.contains(QLatin1Char('/')) || AName.contains(QLatin1Char('\\')) ||
        AName == QLatin1String(".") || AName == QLatin1String(".."))
        throw refused(QStringLiteral("\"%1\" is not a plain file or folder name.").arg(shown(AName)));
}

QString joinPath(const QString &ADir, const QString &AName)
{
    // Avoids a double slash at the root: ("/", "a") gives "/a", and ("/pub", "a") gives "/pub/a".
    return ADir.endsWith(QLatin1Char('/')) ? ADir + AName : ADir + QLatin1Char('/') + AName;
}

QString parentPath(const QString &ADir)
{
    QString dir = ADir;
    // Trailing slashes go first, but a lone "/" is kept. "/pub/docs/" becomes "/pub/docs", its
    // last slash is at 4, and the result is "/pub". For "/pub" the slash is at 0, so the result is
    // "/", and "/" stays "/".
    while (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    const qsizetype slash = dir.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : dir.left(slash);
}

// libcurl reads a path after "%2F" as absolute and changes into its folder
// with one CWD; every part is percent-encoded, so no name changes the URL.
QByteArray urlBase(const QString &ADir)
{
    QByteArray path = "/%2F";
    bool first = true;
    // Empty parts from doubled slashes are skipped: "/pub//a b" gives "/%2Fpub/a%20b", and the
    // root gives just "/%2F".
    for (const QString &part : ADir.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (!first)
            path += '/';
        path += QUrl::toPercentEncoding(part);
        first = false;
    }
    return path;
}

QByteArray folderUrl(const QString &ADir)
{
    // With a trailing slash libcurl takes the URL as a folder: Perform lists it instead of
    // fetching a file.
    return urlBase(ADir) + '/';
}

QByteArray fileUrl(const QString &ADir, const QString &AName)
{
    // The name is encoded whole, so characters such as '%', '?' or '#' stay part of the file name.
    return urlBase(ADir) + '/' + QUrl::toPercentEncoding(AName);
}

QList<FtpEntry> listFolder(CurlEasy &ACurl, const QString &ADir, JobControl &AControl)
{
    QByteArray reply;
    ACurl.Begin(folderUrl(ADir));
    ACurl.SetWriter([&](const char *AData, size_t ASize) {
        // The check runs before each append, so the reply never grows past
        // limits::MaxServerListingBytes.
        if (reply.size() + qint64(ASize) > limits::MaxServerListingBytes)
            throw NetError(NetError::Kind::TooLarge, QStringLiteral("The folder listing is too large."));
        reply.append(AData, qsizetype(ASize));
    });
    ACurl.Perform([&AControl] { return AControl.Cancelled(); });
    // Parsing starts only once the whole reply has arrived.
    return ParseFtpListing(reply);
}

// Runs one raw command (MKD, DELE, RMD) on an absolute path.
void command(CurlEasy &ACurl, const QString &ADir, const QByteArray &ACommand, JobControl &AControl)
{
    // CURLOPT_QUOTE sends the command after login and the change into ADir. With CURLOPT_NOBODY no
    // data connection is opened.
    curl_slist *list = curl_slist_append(nullptr, ACommand.constData());
    if (!list)
        throw NetError(NetError::Kind::Local, QStringLiteral("Out of memory."));
    // libcurl keeps using the list until the transfer ends, so owner frees it only after Perform
    // has returned or thrown.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> owner(list, curl_slist_free_all);
    ACurl.Begin(folderUrl(ADir));
    ACurl.Set(CURLOPT_QUOTE, list);
    ACurl.Set(CURLOPT_NOBODY, 1L);
    ACurl.Perform([&AControl] { return AControl.Cancelled(); });
}

} // namespace

// Examples: "[::1]:2121" gives host "::1" and port 2121, "ftp.example.org:990" splits at its one
// colon, and "fe80::1" has more than one colon, so it is taken whole with port 21.
FtpHost ParseFtpHost(const QString &AText)
{
    const QString text = AText.trimmed();
    FtpHost result;
    QString portText;
    if (text.startsWith(QLatin1Char('['))) {
        const qsizetype close = text.indexOf(QLatin1Char(']'));
        if (close < 0)
            throw refused(QStringLiteral("\"%1\" is not a host name or address.").arg(text));
        result.host = text.mid(1, close - 1);
        const QString rest = text.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(QLatin1Char(':')))
                throw refused(QStringLiteral("\"%1\" is not a host name or address.").arg(text));
            portText = rest.mid(1);
        }
    } else if (text.count(QLatin1Char(':')) == 1) {
        const qsizetype colon = text.indexOf(QLatin1Char(':'));
        result.host = text.left(colon);
        portText = text.mid(colon + 1);
    } else {
        result.host = text; // a name, an IPv4 address or a bare IPv6 address
    }
    if (result.host.isEmpty())
        throw refused(QStringLiteral("\"%1\" is not a host name or address.").arg(text));
    // portText stays null when no port was written, so the default 21 is kept.
    if (!portText.isNull()) {
        bool ok = false;
        result.port = portText.toInt(&ok);
        if (!ok || result.port < 1 || result.port > 65535)
            throw refused(QStringLiteral("\"%1\" is not a port number.").arg(portText));
    }
    return result;
}

FtpClient::FtpClient(const qx::net::SharingSettings &ASettings, QObject *AParent)
    : QObject(AParent), FSettings(ASettings), FSession(std::make_shared<Session>()),
      FWorker(new qx::net::NetWorker(this))
{
    // Progress carries the Operation as an int tag, the one the Download and Upload jobs pass to
    // ReportProgress.
    connect(FWorker, &qx::net::NetWorker::BusyChanged, this, &FtpClient::BusyChanged);
    connect(FWorker, &qx::net::NetWorker::Progress, this, [this](int ATag, qint64 ADone, qint64 ATotal) {
        emit Progress(Operation(ATag), ADone, ATotal);
    });
    // The clean-up holds its own reference to the session, so it can drop the connection when the
    // worker ends, even while the client is being destroyed.
    FWorker->SetCleanup([session = FSession] { session->curl.reset(); });
}

FtpClient::~FtpClient()
{
    // Joins the thread (after its clean-up) while the members its jobs and
    // deliveries refer to are still alive.
    delete FWorker;
}

bool FtpClient::IsBusy() const
{
    return FWorker->Pending() > 0;
}

void FtpClient::Cancel()
{
    // Unlike Disconnect, this leaves FConnected and FSessionNumber as they are, so deliveries of
    // the cancelled jobs still report.
    FWorker->CancelAll();
}

void FtpClient::requireConnected() const
{
    // FConnected is set as soon as Connect is called, so requests can be queued behind a Connect
    // still running. Each job still checks session->curl itself.
    if (!FConnected)
        throw NetError(NetError::Kind::Refused, QStringLiteral("Not connected to an FTP server."));
}

void FtpClient::post(Operation AOperation, std::function<void(JobControl &, Result &)> AJob,
                     std::function<void(const Result &)> ASuccess)
{
    // Shared by the job, which fills it, and the delivery, which reads it after the job is done.
    // The delivery also captures FSessionNumber as it was at posting.
    auto result = std::make_shared<Result>();
    FWorker->Post(
        [AJob = std::move(AJob), result, session = FSession](JobControl &AControl) {
            // Each request of the user is one exchange with its own time.
            if (session->curl)
                session->curl->StartExchange();
            AJob(AControl, *result);
        },
                  [this, AOperation, result, ASuccess = std::move(ASuccess),
                   session = FSessionNumber](std::exception_ptr AError) {
                      // A session ended by Disconnect hands back nothing: its
                      // results would pass for those of the next session. Only
                      // a transfer it cut off is still reported.
                      if (session != FSessionNumber) {
                          if (AError && (AOperation == Operation::Download || AOperation == Operation::Upload))
                              reportFailure(AOperation, AError);
                          return;
                      }
                      if (AError) {
                          // Only a failed Connect clears FConnected, so later calls are refused.
                          // Other failures keep the session.
                          if (AOperation == Operation::Connect)
                              FConnected = false;
                          reportFailure(AOperation, AError);
                          return;
                      }
                      // The cache is updated before ASuccess, so Connected's handlers already see
                      // the new CurrentDir and Entries.
                      if (result->listed) {
                          FCurrentDir = result->dir;
                          FEntries = result->entries;
                      }
                      if (ASuccess)
                          ASuccess(*result);
                      // Listed comes after the success signal, so Connected or Uploaded precedes
                      // its listing.
                      if (result->listed)
                          emit Listed(FCurrentDir, FEntries);
                  });
}

void FtpClient::reportFailure(Operation AOperation, std::exception_ptr AError)
{
    try {
        // qx::Error is read through message(). Other standard exceptions give their what() text,
        // read as local 8-bit.
        std::rethrow_exception(AError);
    } catch (const qx::Error &e) {
        emit Failed(AOperation, e.message());
    } catch (const std::exception &e) {
        emit Failed(AOperation, QString::fromLocal8Bit(e.what()));
    }
}

void FtpClient::postWithListing(Operation AOperation, std::function<void(JobControl &, Session &)> AAction)
{
    // If AAction throws, no listing is made and the delivery reports the failure instead.
    post(AOperation, [session = FSession, AAction = std::move(AAction)](JobControl &AControl, Result &AResult) {
        if (!session->curl)
            throw NetError(NetError::Kind::Protocol, QStringLiteral("Not connected to an FTP server."));
        AAction(AControl, *session);
        AResult.entries = listFolder(*session->curl, session->dir, AControl);
        AResult.dir = session->dir;
        AResult.listed = true;
    });
}

void FtpClient::Connect(const QString &AHostText, const QString &AUser, const QString &APassword)
{
    const FtpHost host = ParseFtpHost(AHostText);
    // User and password go into USER and PASS command lines, so they must be free of CR, LF and
    // NUL, like names.
    checkCommandSafe(AUser);
    checkCommandSafe(APassword);
    qx::net::CurlTarget target;
    target.scheme = QStringLiteral("ftp");
    target.host = host.host;
    target.port = host.port;
    target.user = AUser;
    target.password = APassword;
    target.upgradeTls = true;
    target.caFile = FSettings.caFile;
    target.exchangeTimeoutMs = FSettings.exchangeTimeoutMs;
    target.exchangeMinimumRate = FSettings.exchangeMinimumRate;
    target.ftpActive = FSettings.ftpDataMode == qx::net::FtpDataMode::Active;
    target.loginFailedText = QStringLiteral("FTP login failed: ");
    // Validates the host before anything is queued.
    qx::net::BuildUrl(target.scheme, target.host, target.port, {});

    // Set before the job runs so that later requests can queue behind it. The delivery clears it
    // again if Connect fails.
    FConnected = true;
    post(
        Operation::Connect,
        [session = FSession, target](JobControl &AControl, Result &AResult) {
            // Any earlier connection is dropped before the new one is opened.
            session->curl.reset();
            try {
                session->curl = std::make_unique<CurlEasy>(target);
                CurlEasy &curl = *session->curl;
                // Log in and learn the folder the server starts in.
                curl.Begin("/");
                curl.Set(CURLOPT_NOBODY, 1L);
                curl.Perform([&AControl] { return AControl.Cancelled(); });
                session->dir = curl.FtpEntryPath();
                // urlBase needs an absolute path, so an empty or relative answer from the server
                // falls back to the root.
                if (!session->dir.startsWith(QLatin1Char('/')))
                    session->dir = QStringLiteral("/");
                AResult.entries = listFolder(curl, session->dir, AControl);
                AResult.dir = session->dir;
                AResult.listed = true;
            } catch (...) {
                // Without this, later jobs would find a half-set-up connection instead of "not
                // connected".
                session->curl.reset();
                throw;
            }
        },
        [this](const Result &AResult) { emit Connected(AResult.dir); });
}

void FtpClient::List()
{
    requireConnected();
    // Lists session->dir again without any action first.
    postWithListing(Operation::List, [](JobControl &, Session &) {});
}

void FtpClient::ChangeDir(const QString &AName)
{
    requireConnected();
    checkPlainName(AName);
    // The listing made here only tests the change; postWithListing then lists the folder a second
    // time for the result.
    postWithListing(Operation::ChangeDir, [AName](JobControl &AControl, Session &ASession) {
        const QString target = joinPath(ASession.dir, AName);
        // Listing the folder changes into it; a refusal leaves us where we were.
        listFolder(*ASession.curl, target, AControl);
        // Set only after the target was listed, so a failed change keeps the old folder.
        ASession.dir = target;
    });
}

void FtpClient::ChangeDirUp()
{
    requireConnected();
    postWithListing(Operation::ChangeDirUp, [](JobControl &, Session &ASession) {
        // Set before the listing runs, so the delivery gets the parent's listing. At the root,
        // parentPath gives "/" again.
        ASession.dir = parentPath(ASession.dir);
    });
}

void FtpClient::MakeDir(const QString &AName)
{
    requireConnected();
    checkPlainName(AName);
    postWithListing(Operation::MakeDir, [AName](JobControl &AControl, Session &ASession) {
        // The command names the absolute path in UTF-8, so it does not depend on the folder the
        // server is in.
        command(*ASession.curl, ASession.dir, "MKD " + joinPath(ASession.dir, AName).toUtf8(), AControl);
    });
}

void FtpClient::DeleteFile(const QString &AName)
{
    requireConnected();
    checkPlainName(AName);
    postWithListing(Operation::DeleteFile, [AName](JobControl &AControl, Session &ASession) {
        // Same pattern as MakeDir: the absolute path is sent with DELE, then the folder is listed
        // again.
        command(*ASession.curl, ASession.dir, "DELE " + joinPath(ASession.dir, AName).toUtf8(), AControl);
    });
}

void FtpClient::RemoveDir(const QString &AName)
{
    requireConnected();
    checkPlainName(AName);
    postWithListing(Operation::RemoveDir, [AName](JobControl &AControl, Session &ASession) {
        // RMD with the absolute path, followed by a fresh listing.
        command(*ASession.curl, ASession.dir, "RMD " + joinPath(ASession.dir, AName).toUtf8(), AControl);
    });
}

void FtpClient::Download(const QString &AName, const QString &AFolder)
{
    requireConnected();
    checkPlainName(AName);
    const QString target = QDir(AFolder).filePath(AName);
    const QFileInfo existing(target);
    // isSymLink also catches a dangling link, for which exists() is false.
    if (existing.exists() || existing.isSymLink())
        throw refused(QStringLiteral("The file \"%1\" exists already.").arg(QDir::toNativeSeparators(target)));

    post(
        Operation::Download,
        [session = FSession, AName, AFolder, target](JobControl &AControl, Result &AResult) {
            if (!session->curl)
                throw NetError(NetError::Kind::Protocol, QStringLiteral("Not connected to an FTP server."));
            // Made in the target's own folder, so the final rename stays within one file system.
            // QTemporaryFile removes it at scope exit unless autoRemove is turned off, so a failed
            // or cancelled download leaves nothing.
            QTemporaryFile temp(QDir(AFolder).filePath(QStringLiteral(".download-XXXXXX.part")));
            if (!temp.open())
                throw NetError(NetError::Kind::Local, QStringLiteral("Cannot create a file in \"%1\": %2")
                                                          .arg(QDir::toNativeSeparators(AFolder), temp.errorString()));
            // Written straight to the descriptor, so a failure (a full disk)
            // is named by its errno, as the document saves name it.
            const auto writeFailed = [&](int AErrno) {
                return NetError(NetError::Kind::Local, QStringLiteral("Cannot write \"%1\". %2")
                                                           .arg(QDir::toNativeSeparators(target), FileErrorReason(AErrno)));
            };
            CurlEasy &curl = *session->curl;
            curl.Begin(fileUrl(session->dir, AName));
            curl.SetWriter([&](const char *AData, size_t ASize) {
                // write may store only part of the data, so the loop keeps going until ASize is 0.
                // EINTR is retried, and a write of 0 bytes is reported as ENOSPC.
                while (ASize > 0) {
                    // Written to the descriptor directly, so nothing waits in a QFile buffer and
                    // errno belongs to this write.
                    const ssize_t n = ::write(temp.handle(), AData, ASize);
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n <= 0)
                        throw writeFailed(n < 0 ? errno : ENOSPC);
                    AData += n;
                    ASize -= size_t(n);
                }
            });
            curl.SetProgress([&](qint64 ADown, qint64 ADownTotal, qint64, qint64) {
                AControl.ReportProgress(ADown, ADownTotal, int(Operation::Download));
                return true;
            });
            curl.Perform([&AControl] { return AControl.Cancelled(); });
            // The data reaches the disk before the rename makes the file visible under its name.
            if (::fsync(temp.handle()) != 0)
                throw writeFailed(errno);
            // QTemporaryFile creates the file readable by the owner only; these are the usual
            // rw-r--r-- bits for the stored download.
            temp.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
            temp.close();
            // Never replaces a file that appeared meanwhile.
            if (!temp.rename(target))
                throw NetError(NetError::Kind::Local, QStringLiteral("Cannot store \"%1\": %2")
                                                          .arg(QDir::toNativeSeparators(target), temp.errorString()));
            // Set only after the rename, so the file that now has its final name is not removed at
            // scope exit.
            temp.setAutoRemove(false);
            AResult.path = target;
        },
        [this](const Result &AResult) { emit Downloaded(AResult.path); });
}

void FtpClient::Upload(const QString &ALocalPath)
{
    requireConnected();
    // The local path is checked here, but the file is opened only when the job runs.
    const QFileInfo info(ALocalPath);
    if (!info.isFile())
        throw refused(QStringLiteral("\"%1\" is not a file.").arg(QDir::toNativeSeparators(ALocalPath)));
    const QString name = info.fileName();
    checkPlainName(name);

    post(
        Operation::Upload,
        [session = FSession, ALocalPath, name](JobControl &AControl, Result &AResult) {
            if (!session->curl)
                throw NetError(NetError::Kind::Protocol, QStringLiteral("Not connected to an FTP server."));
            QFile file(ALocalPath);
            if (!file.open(QIODevice::ReadOnly))
                throw NetError(NetError::Kind::Local, QStringLiteral("Cannot open \"%1\": %2")
                                                          .arg(QDir::toNativeSeparators(ALocalPath), file.errorString()));
            // The size tells libcurl how much will be sent and is the total in the progress
            // reports.
            const qint64 size = file.size();
            CurlEasy &curl = *session->curl;
            curl.Begin(fileUrl(session->dir, name));
            curl.SetReader(
                [&](char *ABuffer, size_t ASize) -> size_t {
                    // A read of 0 bytes tells libcurl the upload is complete.
                    const qint64 count = file.read(ABuffer, qint64(ASize));
                    if (count < 0)
                        throw NetError(NetError::Kind::Local,
                                       QStringLiteral("Cannot read \"%1\": %2").arg(ALocalPath, file.errorString()));
                    return size_t(count);
                },
                size);
            curl.SetProgress([&](qint64, qint64, qint64 AUp, qint64) {
                AControl.ReportProgress(AUp, size, int(Operation::Upload));
                return true;
            });
            curl.Perform([&AControl] { return AControl.Cancelled(); });
            // Reports the full size once more, so the progress ends at 100% even if the last
            // callback came before the final bytes.
            AControl.ReportProgress(size, size, int(Operation::Upload));
            AResult.path = name;
            // Lists after storing, so the delivery emits Uploaded and then Listed with the new
            // file.
            AResult.entries = listFolder(curl, session->dir, AControl);
            AResult.dir = session->dir;
            AResult.listed = true;
        },
        [this](const Result &AResult) { emit Uploaded(AResult.path); });
}

void FtpClient::Disconnect()
{
    FConnected = false;
    // Bumped before CancelAll, so deliveries of the cancelled jobs already see the mismatch. The
    // Disconnect job's own delivery captures the new number and still emits Disconnected.
    ++FSessionNumber;
    FWorker->CancelAll();
    post(Operation::Disconnect, [session = FSession](JobControl &, Result &) { session->curl.reset(); },
         [this](const Result &) { emit Disconnected(); });
}

} // namespace qx::sharing
