#pragma once
// One libcurl easy handle: one connection to one server, reused by every
// request made through it until the handle is destroyed (which ends the
// session politely, e.g. with QUIT). Each request starts afresh from the
// shared connection settings, so options of one request never leak into the
// next.
//
// Rules every connection keeps: the certificate and the host name are
// verified (an extra CA file may be added to the system store), credentials
// travel as options and never in a URL, only the server's replies are kept
// for error texts (never what we sent), time-outs bound every wait and every
// exchange, the caller's stop ends a request within StopCheckMs whatever the
// server does, and ending the session waits at most QuitWaitMs for the server.
//
// Not thread-safe: one thread at a time (NetWorker runs each session's
// requests on its own thread).
#include "platform/core/Limits.h"
#include "platform/net/NetError.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace qx::net {

struct CurlTarget
{
    QString scheme;        // "pop3", "pop3s", "smtp", "smtps", "ftp"
    QString host;          // name or address; an IPv6 address without brackets
    int port = 0;
    QString user;          // empty: no login
    QString password;
    // Upgrade to TLS (STLS, STARTTLS, AUTH TLS) whenever the server offers it;
    // a server that offers none is spoken to in plain text, unless requireTls.
    bool upgradeTls = false;
    // The user asked for TLS: a server that offers no upgrade is refused
    // before any user name or password goes out.
    bool requireTls = false;
    // How long one exchange (see StartExchange) may take beyond the time
    // its bytes need at exchangeMinimumRate bytes a second (see
    // ExchangePace); 0 sets no bound beyond the waits for each reply.
    int exchangeTimeoutMs = 0;
    qint64 exchangeMinimumRate = limits::DefaultExchangeMinimumRate;
    QString caFile;        // extra trusted CAs (PEM), beside the system store
    bool ftpActive = false; // active FTP data connections instead of passive
    // Start of the error text for a refused login, e.g. "POP3 login failed: ";
    // the server's reply follows it.
    QString loginFailedText;
};

// How long an exchange may take. It starts with ATimeoutMs; every byte the
// peer moves (sends us, or takes from us) earns the time a link of
// AMinimumRate bytes a second needs for it, but time is earned no further
// than ATimeoutMs past the moment the bytes moved. So a link at that pace or
// faster never runs out of time, a server that moves its bytes more slowly is
// given up however long it goes on, and bytes that moved at once early in an
// exchange cannot pay for a drip after them.
class ExchangePace {
public:
    ExchangePace(int ATimeoutMs, qint64 AMinimumRate);
    // AMoved: bytes moved since the exchange began, at ANowMs (milliseconds
    // since then); a smaller count than before changes nothing.
    void Moved(qint64 ANowMs, qint64 AMoved);
    // Never with a time-out of 0.
    bool Overdue(qint64 ANowMs) const;
    // The time the exchange has been given so far, earned time included.
    qint64 AllowedMs() const { return qint64(FDeadlineMs); }

private:
    int FTimeoutMs;
    double FMsPerByte;
    double FDeadlineMs;
    qint64 FMoved = 0;
};

class CurlEasy {
public:
    // How long ending the session waits for the server's answer to QUIT.
    static constexpr int QuitWaitMs = 1500;

    explicit CurlEasy(CurlTarget ATarget);
    ~CurlEasy();
    CurlEasy(const CurlEasy &) = delete;
    CurlEasy &operator=(const CurlEasy &) = delete;

    // How often a running request asks whether to stop.
    static constexpr int StopCheckMs = 100;

    // Progress: bytes so far and expected (0 when unknown) in each direction.
    // Returning false cancels the request.
    using ProgressFn = std::function<bool(qint64 ADown, qint64 ADownTotal, qint64 AUp, qint64 AUpTotal)>;
    // Receives data; throwing a NetError ends the request with that error.
    using WriteFn = std::function<void(const char *AData, size_t ASize)>;
    // Fills ABuffer with up to ASize bytes and returns how many (0 at the end).
    using ReadFn = std::function<size_t(char *ABuffer, size_t ASize)>;
    // Whether the request is to stop now (the user's Stop).
    using StopFn = std::function<bool()>;

    // Starts the clock of an exchange: the requests of one action of the
    // user, from here to the next StartExchange (the handle's creation
    // starts the first). A request that runs past the exchange's time ends
    // with a NetError naming the server.
    void StartExchange();
    // Starts a new request on the connection for AUrlPath (percent-encoded,
    // beginning with "/" or empty).
    void Begin(const QByteArray &AUrlPath);
    template <class T>
    void Set(CURLoption AOption, T AValue)
    {
        check(curl_easy_setopt(FHandle, AOption, AValue));
    }
    void SetWriter(WriteFn AWriter);
    void SetReader(ReadFn AReader, qint64 ASize);
    void SetProgress(ProgressFn AProgress);
    // The request goes over the connection that is open, or not at all: when
    // that connection is gone, Perform raises a NetError of kind Connect
    // without opening another, so nothing of the request reaches a new
    // session (where a message number may name another message).
    void KeepConnection();
    // Runs the request. Raises NetError with a text for the user; of kind
    // Cancelled within StopCheckMs of AStopped answering true, whatever the
    // server does meanwhile (connecting, greeting, any reply). A stopped
    // request ends its connection without a goodbye.
    void Perform(const StopFn &AStopped);

    // The last line the server answered with, trimmed (empty before any).
    QString LastReply() const { return FLastReply; }
    // Every line the server answered the last request with, trimmed (at most
    // MaxReplyLines): with a new connection, its greeting and capabilities too.
    const QStringList &ReplyLines() const { return FReplyLines; }
    static constexpr int MaxReplyLines = 256;
    // Whether the last request had to open a new connection (the first one,
    // or after the server dropped the old one).
    bool MadeNewConnection() const;
    // Counts the connections this handle has opened: the number of the one
    // the last request went over.
    quint64 ConnectionNumber() const { return FConnectionNumber; }
    // The folder the FTP server put us in at login (from its PWD reply).
    QString FtpEntryPath() const;
    const CurlTarget &Target() const { return FTarget; }
    CURL *Handle() const { return FHandle; }

private:
    void check(CURLcode ACode) const;
    [[noreturn]] void raise(CURLcode ACode);
    static int debugCallback(CURL *, curl_infotype AType, char *AData, size_t ASize, void *AThis);
    static int progressCallback(void *AThis, curl_off_t ADownTotal, curl_off_t ADown, curl_off_t AUpTotal,
                                curl_off_t AUp);
    static size_t writeCallback(char *AData, size_t ASize, size_t ACount, void *AThis);
    static size_t readCallback(char *ABuffer, size_t ASize, size_t ACount, void *AThis);
    static CURLcode sslContextCallback(CURL *, void *ASslContext, void *AThis);
    static int closeSocketCallback(void *AThis, curl_socket_t ASocket);
    static int socketOptionCallback(void *AThis, curl_socket_t ASocket, curlsocktype APurpose);
    static curl_socket_t openSocketCallback(void *AThis, curlsocktype APurpose, curl_sockaddr *AAddress);
    // Bytes of the running request the peer has received, or sent us.
    qint64 requestMoved() const;
    // Sets FCallbackError when the exchange has run out of time.
    bool checkExchangeTime();

    CurlTarget FTarget;
    CURL *FHandle = nullptr;
    // Every request runs on this multi handle, which keeps the connection
    // between requests and lets a request be stopped between waits.
    CURLM *FMulti = nullptr;
    char FErrorBuffer[CURL_ERROR_SIZE];
    QString FLastReply;
    QStringList FReplyLines;
    bool FQuitSent = false; // replies after it are the goodbye's
    ProgressFn FProgress;
    WriteFn FWriter;
    ReadFn FReader;
    // The error a callback raised; Perform rethrows it after libcurl returns.
    std::optional<NetError> FCallbackError;
    QElapsedTimer FExchangeClock;
    ExchangePace FPace;
    qint64 FExchangeMoved = 0; // bytes of the exchange's finished requests
    qint64 FRequestMoved = 0;  // bytes of the running request the peer moved
    quint64 FConnectionNumber = 0;
    bool FStopRequested = false;
    bool FKeepConnection = false;
    bool FConnectionRefused = false; // KeepConnection kept a new one from opening
    // The sockets open for the handle's connections (control and data), to
    // learn how much of what was handed to them the peer has not taken yet.
    std::vector<curl_socket_t> FSockets;
    // The control connection's socket as the last request left it, for the
    // destructor's watchdog; cleared when libcurl closes it. Shared with the
    // watchdog thread.
    std::mutex FSocketLock;
    curl_socket_t FWatchedSocket = CURL_SOCKET_BAD;
};

// Builds "scheme://host:port" plus APath with libcurl's URL parser, which
// refuses a host text that is no host name or address.
QByteArray BuildUrl(const QString &AScheme, const QString &AHost, int APort, const QByteArray &APath);

} // namespace qx::net
