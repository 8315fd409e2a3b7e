#include "platform/net/CurlEasy.h"
#include "platform/net/SharingSettings.h"

#include <QFile>
#include <QFileInfo>

#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qx::net {

namespace {

// Bounds on every wait: reaching the server, each server reply, and a
// transfer that stalls.
constexpr long ConnectTimeoutSeconds = 30;
constexpr long ReplyTimeoutSeconds = 60;
constexpr long StallSeconds = 60;
constexpr long ActiveAcceptTimeoutMs = 30000;
// A server reply kept for an error text is cut to this length.
constexpr qsizetype MaxReplyChars = 300;

void globalInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

QString hostForUrl(const QString &AHost)
{
    return AHost.contains(QLatin1Char(':')) ? QLatin1Char('[') + AHost + QLatin1Char(']') : AHost;
}

} // namespace

QByteArray BuildUrl(const QString &AScheme, const QString &AHost, int APort, const QByteArray &APath)
{
    globalInit();
    const auto refuse = [&] {
        return NetError(NetError::Kind::Refused,
                        QStringLiteral("\"%1\" is not a host name or address.").arg(AHost));
    };
    if (AHost.trimmed().isEmpty())
        throw refuse();
    for (const QChar ch : AHost)
        if (ch.unicode() < 0x21 || ch.unicode() == 0x7F)
            throw refuse();
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
    if (!url)
        throw NetError(NetError::Kind::Local, QStringLiteral("Out of memory."));
    if (curl_url_set(url.get(), CURLUPART_SCHEME, AScheme.toLatin1().constData(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_HOST, hostForUrl(AHost).toUtf8().constData(), 0) != CURLUE_OK)
        throw refuse();
    if (curl_url_set(url.get(), CURLUPART_PORT, QByteArray::number(APort).constData(), 0) != CURLUE_OK)
        throw NetError(NetError::Kind::Refused, QStringLiteral("%1 is not a port number.").arg(APort));
    if (!APath.isEmpty() &&
        curl_url_set(url.get(), CURLUPART_PATH, APath.constData(), CURLU_PATH_AS_IS) != CURLUE_OK)
        throw NetError(NetError::Kind::Refused, QStringLiteral("The path cannot be used in a request."));
    char *text = nullptr;
    if (curl_url_get(url.get(), CURLUPART_URL, &text, CURLU_PATH_AS_IS) != CURLUE_OK)
        throw refuse();
    const QByteArray result(text);
    curl_free(text);
    return result;
}

CurlEasy::CurlEasy(CurlTarget ATarget)
    : FTarget(std::move(ATarget)), FPace(FTarget.exchangeTimeoutMs, FTarget.exchangeMinimumRate)
{
    globalInit();
    FErrorBuffer[0] = '\0';
    if (!FTarget.caFile.isEmpty()) {
        const QFileInfo ca(FTarget.caFile);
        if (!ca.isFile() || !ca.isReadable())
            throw NetError(NetError::Kind::Local,
                           QStringLiteral("Cannot read the CA file \"%1\".").arg(FTarget.caFile));
    }
    FHandle = curl_easy_init();
    FMulti = curl_multi_init();
    if (!FHandle || !FMulti) {
        curl_easy_cleanup(FHandle);
        curl_multi_cleanup(FMulti);
        throw NetError(NetError::Kind::Local, QStringLiteral("Cannot start a network session."));
    }
    StartExchange();
}

CurlEasy::~CurlEasy()
{
    // Closing the cached connection ends the session politely (QUIT), which
    // for POP3 is when marked messages are removed. libcurl would wait for
    // the answer as long as for any reply; a server that gives none has its
    // connection shut down after QuitWaitMs, so closing the program never
    // hangs on a server.
    curl_socket_t socket = CURL_SOCKET_BAD;
    {
        const std::lock_guard lock(FSocketLock);
        socket = FWatchedSocket;
    }
    const auto cleanup = [this] {
        // The connections live in the multi handle; the easy handle has left
        // it after every request.
        curl_multi_cleanup(FMulti);
        curl_easy_cleanup(FHandle);
    };
    if (socket == CURL_SOCKET_BAD) {
        cleanup();
        return;
    }
    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool done = false;
    std::thread watchdog([&] {
        std::unique_lock lock(doneLock);
        if (doneSignal.wait_for(lock, std::chrono::milliseconds(QuitWaitMs), [&] { return done; }))
            return;
        lock.unlock();
        // Only while libcurl has not closed it: the number could name
        // another file by then.
        const std::lock_guard socketLock(FSocketLock);
        if (FWatchedSocket == socket)
            ::shutdown(socket, SHUT_RDWR);
    });
    cleanup();
    {
        const std::lock_guard lock(doneLock);
        done = true;
    }
    doneSignal.notify_one();
    watchdog.join();
}

void CurlEasy::StartExchange()
{
    FExchangeClock.start();
    FPace = ExchangePace(FTarget.exchangeTimeoutMs, FTarget.exchangeMinimumRate);
    FExchangeMoved = 0;
    FRequestMoved = 0;
}

ExchangePace::ExchangePace(int ATimeoutMs, qint64 AMinimumRate)
    : FTimeoutMs(std::max(0, ATimeoutMs)), FMsPerByte(1000.0 / double(std::max<qint64>(AMinimumRate, 1))),
      FDeadlineMs(FTimeoutMs)
{
}

void ExchangePace::Moved(qint64 ANowMs, qint64 AMoved)
{
    if (AMoved <= FMoved)
        return;
    // Earned now, so it reaches no further than a whole time-out from now.
    FDeadlineMs = std::min(double(ANowMs + FTimeoutMs), FDeadlineMs + double(AMoved - FMoved) * FMsPerByte);
    FMoved = AMoved;
}

bool ExchangePace::Overdue(qint64 ANowMs) const
{
    return FTimeoutMs > 0 && double(ANowMs) > FDeadlineMs;
}

qint64 CurlEasy::requestMoved() const
{
    // What we sent counts once the peer has taken it: bytes handed to a
    // socket may sit in the kernel's buffers for minutes while a server reads
    // at a trickle.
    curl_off_t down = 0;
    curl_off_t up = 0;
    curl_easy_getinfo(FHandle, CURLINFO_SIZE_DOWNLOAD_T, &down);
    curl_easy_getinfo(FHandle, CURLINFO_SIZE_UPLOAD_T, &up);
    qint64 unsent = 0;
    for (const curl_socket_t socket : FSockets) {
        int queued = 0;
        if (::ioctl(socket, SIOCOUTQ, &queued) == 0 && queued > 0)
            unsent += queued;
    }
    return qint64(down) + std::max<qint64>(0, qint64(up) - unsent);
}

bool CurlEasy::checkExchangeTime()
{
    if (FCallbackError)
        return false;
    FRequestMoved = std::max(FRequestMoved, requestMoved());
    const qint64 now = FExchangeClock.elapsed();
    FPace.Moved(now, FExchangeMoved + FRequestMoved);
    if (!FPace.Overdue(now))
        return true;
    // Named with the time it was given, which grew with what it moved.
    FCallbackError = NetError(NetError::Kind::Protocol,
                              QStringLiteral("%1 took longer than %2 seconds to answer; the exchange was stopped.")
                                  .arg(FTarget.host)
                                  .arg(double(FPace.AllowedMs()) / 1000.0, 0, 'f', 0));
    return false;
}

void CurlEasy::check(CURLcode ACode) const
{
    if (ACode != CURLE_OK)
        throw NetError(NetError::Kind::Local,
                       QStringLiteral("Network option refused: %1").arg(QString::fromUtf8(curl_easy_strerror(ACode))));
}

void CurlEasy::Begin(const QByteArray &AUrlPath)
{
    // Reset keeps the live connection and TLS session, and drops every option.
    curl_easy_reset(FHandle);
    FErrorBuffer[0] = '\0';
    FLastReply.clear();
    FReplyLines.clear();
    FQuitSent = false;
    FProgress = nullptr;
    FWriter = nullptr;
    FReader = nullptr;
    FCallbackError.reset();
    FRequestMoved = 0;
    FKeepConnection = false;
    FConnectionRefused = false;

    Set(CURLOPT_URL, BuildUrl(FTarget.scheme, FTarget.host, FTarget.port, AUrlPath).constData());
    Set(CURLOPT_PROTOCOLS_STR, FTarget.scheme.toLatin1().constData());
    Set(CURLOPT_NOSIGNAL, 1L);
    Set(CURLOPT_ERRORBUFFER, FErrorBuffer);
    // The debug stream is our only view of the server's replies; it goes to
    // debugCallback and nowhere else.
    Set(CURLOPT_VERBOSE, 1L);
    Set(CURLOPT_DEBUGFUNCTION, &CurlEasy::debugCallback);
    Set(CURLOPT_DEBUGDATA, this);
    if (!FTarget.user.isEmpty()) {
        Set(CURLOPT_USERNAME, FTarget.user.toUtf8().constData());
        Set(CURLOPT_PASSWORD, FTarget.password.toUtf8().constData());
    }
    // Every request reports progress: it is where cancelling and the
    // exchange's time limit take effect.
    Set(CURLOPT_NOPROGRESS, 0L);
    Set(CURLOPT_XFERINFOFUNCTION, &CurlEasy::progressCallback);
    Set(CURLOPT_XFERINFODATA, this);
    // A connection keeps the close callback it was made with.
    Set(CURLOPT_CLOSESOCKETFUNCTION, &CurlEasy::closeSocketCallback);
    Set(CURLOPT_CLOSESOCKETDATA, this);
    Set(CURLOPT_SOCKOPTFUNCTION, &CurlEasy::socketOptionCallback);
    Set(CURLOPT_SOCKOPTDATA, this);
    Set(CURLOPT_SSL_VERIFYPEER, 1L);
    Set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (FTarget.upgradeTls)
        Set(CURLOPT_USE_SSL, long(FTarget.requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (!FTarget.caFile.isEmpty()) {
        Set(CURLOPT_SSL_CTX_FUNCTION, &CurlEasy::sslContextCallback);
        Set(CURLOPT_SSL_CTX_DATA, this);
        // The callback adds to the store of each new TLS context; a shared
        // cached store would collect the additions instead.
        Set(CURLOPT_CA_CACHE_TIMEOUT, 0L);
    }
    Set(CURLOPT_CONNECTTIMEOUT, ConnectTimeoutSeconds);
    Set(CURLOPT_SERVER_RESPONSE_TIMEOUT, ReplyTimeoutSeconds);
    Set(CURLOPT_LOW_SPEED_LIMIT, 1L);
    Set(CURLOPT_LOW_SPEED_TIME, StallSeconds);
    Set(CURLOPT_TCP_KEEPALIVE, 1L);
    if (FTarget.scheme == QLatin1String("ftp")) {
        Set(CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
        Set(CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_SINGLECWD));
        Set(CURLOPT_FTP_SKIP_PASV_IP, 1L);
        Set(CURLOPT_ACCEPTTIMEOUT_MS, ActiveAcceptTimeoutMs);
        if (FTarget.ftpActive)
            Set(CURLOPT_FTPPORT, "-");
    }
}

void CurlEasy::SetWriter(WriteFn AWriter)
{
    FWriter = std::move(AWriter);
    Set(CURLOPT_WRITEFUNCTION, &CurlEasy::writeCallback);
    Set(CURLOPT_WRITEDATA, this);
}

void CurlEasy::SetReader(ReadFn AReader, qint64 ASize)
{
    FReader = std::move(AReader);
    Set(CURLOPT_READFUNCTION, &CurlEasy::readCallback);
    Set(CURLOPT_READDATA, this);
    Set(CURLOPT_UPLOAD, 1L);
    Set(CURLOPT_INFILESIZE_LARGE, curl_off_t(ASize));
}

void CurlEasy::SetProgress(ProgressFn AProgress)
{
    FProgress = std::move(AProgress);
}

void CurlEasy::KeepConnection()
{
    FKeepConnection = true;
    Set(CURLOPT_OPENSOCKETFUNCTION, &CurlEasy::openSocketCallback);
    Set(CURLOPT_OPENSOCKETDATA, this);
}

void CurlEasy::Perform(const StopFn &AStopped)
{
    // libcurl's own perform waits up to a second between its checks; this
    // loop waits at most StopCheckMs, so a stop never waits on the server.
    const CURLMcode added = curl_multi_add_handle(FMulti, FHandle);
    if (added != CURLM_OK)
        throw NetError(NetError::Kind::Local,
                       QStringLiteral("Cannot start the request: %1").arg(QString::fromUtf8(curl_multi_strerror(added))));
    FStopRequested = false;
    std::optional<CURLcode> result;
    int turnsSinceAbort = 0;
    while (!result) {
        if (!FStopRequested && AStopped && AStopped())
            FStopRequested = true;
        // The progress callback, which libcurl calls on every turn, aborts a
        // stopped or overdue request: libcurl then ends it as failed. (Taking
        // the handle out of the multi handle instead would end an SMTP
        // message as if it were complete.)
        int running = 0;
        const CURLMcode step = curl_multi_perform(FMulti, &running);
        int left = 0;
        while (CURLMsg *message = curl_multi_info_read(FMulti, &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == FHandle)
                result = message->data.result;
        if (result)
            break;
        if (step != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        if (FStopRequested || FCallbackError) {
            // libcurl did not take the abort: its sockets are shut, so that
            // nothing more reaches the server when the handle leaves.
            if (++turnsSinceAbort > 3) {
                for (const curl_socket_t socket : FSockets)
                    ::shutdown(socket, SHUT_RDWR);
                result = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            continue;
        }
        curl_multi_poll(FMulti, nullptr, 0, StopCheckMs, nullptr);
    }
    if (result && *result == CURLE_OK) {
        curl_socket_t socket = CURL_SOCKET_BAD;
        if (curl_easy_getinfo(FHandle, CURLINFO_ACTIVESOCKET, &socket) != CURLE_OK)
            socket = CURL_SOCKET_BAD;
        const std::lock_guard lock(FSocketLock);
        FWatchedSocket = socket;
    }
    // A request that failed has had its connection closed; one that
    // finished leaves it open in the multi handle for the next.
    curl_multi_remove_handle(FMulti, FHandle);
    if (MadeNewConnection())
        ++FConnectionNumber;
    if (result && *result == CURLE_OK) {
        // The server answered the request: it has taken all we sent.
        curl_off_t down = 0;
        curl_off_t up = 0;
        curl_easy_getinfo(FHandle, CURLINFO_SIZE_DOWNLOAD_T, &down);
        curl_easy_getinfo(FHandle, CURLINFO_SIZE_UPLOAD_T, &up);
        FRequestMoved = std::max(FRequestMoved, qint64(down) + qint64(up));
    }
    FExchangeMoved += FRequestMoved;
    FRequestMoved = 0;
    if (FStopRequested)
        throw NetError(NetError::Kind::Cancelled, QStringLiteral("Cancelled."));
    if (FCallbackError) {
        const NetError error = *FCallbackError;
        FCallbackError.reset();
        throw error;
    }
    if (FConnectionRefused)
        throw NetError(NetError::Kind::Connect,
                       QStringLiteral("The connection to %1 was lost.").arg(FTarget.host));
    if (*result != CURLE_OK)
        raise(*result);
}

bool CurlEasy::MadeNewConnection() const
{
    long count = 0;
    curl_easy_getinfo(FHandle, CURLINFO_NUM_CONNECTS, &count);
    return count > 0;
}

QString CurlEasy::FtpEntryPath() const
{
    char *path = nullptr;
    if (curl_easy_getinfo(FHandle, CURLINFO_FTP_ENTRY_PATH, &path) != CURLE_OK || !path)
        return {};
    return QString::fromUtf8(path);
}

void CurlEasy::raise(CURLcode ACode)
{
    using Kind = NetError::Kind;
    const QString detail = FErrorBuffer[0] ? QString::fromUtf8(FErrorBuffer).trimmed()
                                           : QString::fromUtf8(curl_easy_strerror(ACode));
    const QString withReply = FLastReply.isEmpty() ? detail : detail + QStringLiteral(": ") + FLastReply;
    switch (ACode) {
    case CURLE_LOGIN_DENIED:
        // A POP3 server refuses the login with [IN-USE] when the password is
        // right but another session holds the mailbox locked.
        if (FTarget.scheme.startsWith(QLatin1String("pop3"))
            && FLastReply.contains(QLatin1String("[IN-USE]"), Qt::CaseInsensitive))
            throw NetError(Kind::Protocol,
                           QStringLiteral("The mailbox on %1 is locked: another session (another program, or this "
                                          "one on another computer) is using it. Try again once it has ended. The "
                                          "server said: %2")
                               .arg(FTarget.host, FLastReply));
        throw NetError(Kind::Login, FTarget.loginFailedText + (FLastReply.isEmpty() ? detail : FLastReply));
    case CURLE_PEER_FAILED_VERIFICATION:
        throw NetError(Kind::Certificate,
                       QStringLiteral("Server certificate not trusted: ") + detail
                           + QStringLiteral("\nIf the server's certificate comes from an authority of your own, name "
                                            "that authority's certificate file (PEM) as CAFile in the [General] "
                                            "section of %1, then try again.")
                                 .arg(QLatin1String(SharingSettingsFileName)));
    case CURLE_SSL_CACERT_BADFILE:
        throw NetError(Kind::Local, QStringLiteral("Cannot read the CA file \"%1\".").arg(FTarget.caFile));
    case CURLE_SSL_CONNECT_ERROR:
        throw NetError(Kind::Protocol, QStringLiteral("Secure connection to %1 failed: %2").arg(FTarget.host, detail));
    case CURLE_USE_SSL_FAILED:
        throw NetError(Kind::Protocol,
                       QStringLiteral("%1 did not offer TLS, which the account asks for; nothing was sent to it.")
                           .arg(FTarget.host));
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        throw NetError(Kind::Connect, QStringLiteral("Cannot connect to ") + FTarget.host);
    case CURLE_OPERATION_TIMEDOUT: {
        curl_off_t connected = 0;
        curl_easy_getinfo(FHandle, CURLINFO_CONNECT_TIME_T, &connected);
        if (connected == 0)
            throw NetError(Kind::Connect, QStringLiteral("Cannot connect to ") + FTarget.host);
        throw NetError(Kind::Protocol, QStringLiteral("%1 did not answer in time.").arg(FTarget.host));
    }
    case CURLE_ABORTED_BY_CALLBACK:
        throw NetError(Kind::Cancelled, QStringLiteral("Cancelled."));
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_QUOTE_ERROR:
    case CURLE_UPLOAD_FAILED:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
        throw NetError(Kind::Protocol, withReply);
    default:
        throw NetError(Kind::Protocol, detail);
    }
}

int CurlEasy::debugCallback(CURL *, curl_infotype AType, char *AData, size_t ASize, void *AThis)
{
    // Only the server's replies are kept; of what we send (which includes the
    // login) only the start of a command is looked at, for QUIT: libcurl
    // says goodbye after a failed command, and the answer to that must not
    // stand for the reply that failed.
    auto *self = static_cast<CurlEasy *>(AThis);
    if (AType == CURLINFO_HEADER_OUT) {
        if (ASize >= 4 && qstrnicmp(AData, "QUIT", 4) == 0)
            self->FQuitSent = true;
        return 0;
    }
    if (AType != CURLINFO_HEADER_IN || self->FQuitSent)
        return 0;
    const QByteArray block(AData, qsizetype(ASize));
    for (const QByteArray &raw : block.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        self->FLastReply = QString::fromUtf8(line.left(MaxReplyChars * 4)).left(MaxReplyChars);
        if (self->FReplyLines.size() < MaxReplyLines)
            self->FReplyLines.append(self->FLastReply);
    }
    return 0;
}

int CurlEasy::progressCallback(void *AThis, curl_off_t ADownTotal, curl_off_t ADown, curl_off_t AUpTotal,
                               curl_off_t AUp)
{
    auto *self = static_cast<CurlEasy *>(AThis);
    if (self->FStopRequested || !self->checkExchangeTime())
        return 1;
    if (self->FProgress && !self->FProgress(ADown, ADownTotal, AUp, AUpTotal))
        return 1;
    return 0;
}

int CurlEasy::closeSocketCallback(void *AThis, curl_socket_t ASocket)
{
    auto *self = static_cast<CurlEasy *>(AThis);
    std::erase(self->FSockets, ASocket);
    const std::lock_guard lock(self->FSocketLock);
    if (ASocket == self->FWatchedSocket)
        self->FWatchedSocket = CURL_SOCKET_BAD;
    return ::close(ASocket);
}

int CurlEasy::socketOptionCallback(void *AThis, curl_socket_t ASocket, curlsocktype)
{
    // Called for every socket a connection uses, accepted FTP data
    // connections included.
    static_cast<CurlEasy *>(AThis)->FSockets.push_back(ASocket);
    return CURL_SOCKOPT_OK;
}

curl_socket_t CurlEasy::openSocketCallback(void *AThis, curlsocktype, curl_sockaddr *AAddress)
{
    auto *self = static_cast<CurlEasy *>(AThis);
    if (self->FKeepConnection) {
        self->FConnectionRefused = true;
        return CURL_SOCKET_BAD;
    }
    return ::socket(AAddress->family, AAddress->socktype, AAddress->protocol);
}

size_t CurlEasy::writeCallback(char *AData, size_t ASize, size_t ACount, void *AThis)
{
    auto *self = static_cast<CurlEasy *>(AThis);
    const size_t bytes = ASize * ACount;
    try {
        if (self->FWriter)
            self->FWriter(AData, bytes);
        return bytes;
    } catch (const NetError &e) {
        self->FCallbackError = e;
    } catch (const qx::Error &e) {
        self->FCallbackError = NetError(NetError::Kind::Local, e.message());
    } catch (const std::exception &e) {
        self->FCallbackError = NetError(NetError::Kind::Local, QString::fromLocal8Bit(e.what()));
    }
    return 0;
}

size_t CurlEasy::readCallback(char *ABuffer, size_t ASize, size_t ACount, void *AThis)
{
    auto *self = static_cast<CurlEasy *>(AThis);
    try {
        return self->FReader ? self->FReader(ABuffer, ASize * ACount) : 0;
    } catch (const NetError &e) {
        self->FCallbackError = e;
    } catch (const qx::Error &e) {
        self->FCallbackError = NetError(NetError::Kind::Local, e.message());
    } catch (const std::exception &e) {
        self->FCallbackError = NetError(NetError::Kind::Local, QString::fromLocal8Bit(e.what()));
    }
    return CURL_READFUNC_ABORT;
}

CURLcode CurlEasy::sslContextCallback(CURL *, void *ASslContext, void *AThis)
{
    auto *self = static_cast<CurlEasy *>(AThis);
    X509_STORE *store = SSL_CTX_get_cert_store(static_cast<SSL_CTX *>(ASslContext));
    if (!store || X509_STORE_load_file(store, QFile::encodeName(self->FTarget.caFile).constData()) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

} // namespace qx::net
