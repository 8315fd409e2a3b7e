#include "sharing/Pop3Session.h"

#include "platform/core/Limits.h"
#include "platform/net/CurlEasy.h"
#include "platform/net/NetWorker.h"
#include "sharing/Pop3Listing.h"

#include <QCryptographicHash>
#include <QHash>

#include <algorithm>

namespace qx::sharing {

using qx::net::CurlEasy;
using qx::net::JobControl;
using qx::net::NetError;

namespace {

// What the last listing saw, for a server without UIDL: the size of every
// message by number, and a digest of each header it read whole. A connection
// other than the one these were last found on must show the same before a
// number from the listing is used on it.
struct ListedMailbox
{
    QMap<int, qint64> sizes;
    QHash<int, QByteArray> headers;
    quint64 checkedConnection = 0; // CurlEasy::ConnectionNumber; 0: none
};

} // namespace

// The connection as the jobs see it; only the session's thread touches it.
struct Pop3Session::Connection
{
    std::unique_ptr<CurlEasy> curl;
    ListedMailbox listed;
};

namespace {

NetError notConnected()
{
    return NetError(NetError::Kind::Protocol, QStringLiteral("Not connected to the POP3 server."));
}

NetError messageGone()
{
    return NetError(NetError::Kind::Protocol, QStringLiteral("The message is no longer on the server."));
}

NetError mailboxChanged(bool AWhileListing)
{
    return NetError(NetError::Kind::Protocol,
                    AWhileListing ? QStringLiteral("The mailbox changed while it was listed; receive again.")
                                  : QStringLiteral("The mailbox changed since it was listed; receive again."));
}

CurlEasy::StopFn stopWith(const JobControl &AControl)
{
    return [&AControl] { return AControl.Cancelled(); };
}

// Sends ACommand and returns its multi-line answer, at most ALimit bytes.
// AOnProgress, when given, sees the bytes received so far.
QByteArray multiLine(CurlEasy &ACurl, const QByteArray &ACommand, qint64 ALimit, JobControl &AControl,
                     const std::function<void(qint64)> &AOnProgress = {})
{
    QByteArray reply;
    ACurl.Begin({});
    ACurl.Set(CURLOPT_CUSTOMREQUEST, ACommand.constData());
    ACurl.SetWriter([&](const char *AData, size_t ASize) {
        if (reply.size() + qint64(ASize) > ALimit)
            throw NetError(NetError::Kind::TooLarge,
                           QStringLiteral("The server's answer exceeds %1 MB.").arg(ALimit >> 20));
        reply.append(AData, qsizetype(ASize));
    });
    if (AOnProgress)
        ACurl.SetProgress([&](qint64, qint64, qint64, qint64) {
            AOnProgress(reply.size());
            return true;
        });
    ACurl.Perform(stopWith(AControl));
    return reply;
}

// A message header as TOP n 0 gives it: the first AKeep bytes, and whether
// there was more. The rest is read and dropped up to ADrain bytes, so the
// connection stays in step; an answer beyond that is left unread, which ends
// the connection (the next request opens another).
struct Header
{
    QByteArray bytes;
    bool cut = false;
    bool abandoned = false; // beyond ADrain: the connection is gone
};

Header header(CurlEasy &ACurl, int ANumber, qint64 AKeep, qint64 ADrain, JobControl &AControl)
{
    Header result;
    qint64 seen = 0;
    ACurl.Begin({});
    const QByteArray command = "TOP " + QByteArray::number(ANumber) + " 0";
    ACurl.Set(CURLOPT_CUSTOMREQUEST, command.constData());
    ACurl.SetWriter([&](const char *AData, size_t ASize) {
        seen += qint64(ASize);
        if (seen > ADrain) {
            result.cut = result.abandoned = true;
            throw NetError(NetError::Kind::TooLarge,
                           QStringLiteral("The server's answer exceeds %1 MB.").arg(ADrain >> 20));
        }
        const qint64 room = AKeep - result.bytes.size();
        if (qint64(ASize) > room)
            result.cut = true;
        result.bytes.append(AData, qsizetype(std::clamp<qint64>(room, 0, qint64(ASize))));
    });
    try {
        ACurl.Perform(stopWith(AControl));
    } catch (const NetError &) {
        if (!result.abandoned)
            throw;
    }
    return result;
}

QByteArray digest(const QByteArray &AHeader)
{
    return QCryptographicHash::hash(AHeader, QCryptographicHash::Sha256);
}

// Sends ACommand, which the server answers with a status line only.
void singleLine(CurlEasy &ACurl, const QByteArray &ACommand, JobControl &AControl, bool AKeepConnection = false)
{
    ACurl.Begin({});
    ACurl.Set(CURLOPT_CUSTOMREQUEST, ACommand.constData());
    ACurl.Set(CURLOPT_NOBODY, 1L);
    if (AKeepConnection)
        ACurl.KeepConnection();
    ACurl.Perform(stopWith(AControl));
}

int numberOf(const QMap<int, QString> &AUidls, const QString &AUidl)
{
    for (auto it = AUidls.cbegin(); it != AUidls.cend(); ++it)
        if (it.value() == AUidl)
            return it.key();
    return 0;
}

// Whether the mailbox, as the connection the last request went over shows
// it, still holds the messages the listing saw under the same numbers: every
// size (new mail may follow them) and every header read whole. Without UIDL
// that is all a client can check.
bool sameMailbox(CurlEasy &ACurl, const ListedMailbox &AListing, JobControl &AControl)
{
    const QMap<int, qint64> sizes =
        ParseSizeListing(multiLine(ACurl, "LIST", limits::MaxServerListingBytes, AControl));
    for (auto it = AListing.sizes.cbegin(); it != AListing.sizes.cend(); ++it)
        if (sizes.value(it.key(), -1) != it.value())
            return false;
    for (auto it = AListing.headers.cbegin(); it != AListing.headers.cend(); ++it) {
        const Header top = header(ACurl, it.key(), limits::MaxMailHeaderBytes, limits::MaxMailHeaderBytes, AControl);
        if (top.cut || digest(top.bytes) != it.value())
            return false;
    }
    return true;
}

// Makes sure the numbers of a listing without UIDL still name its messages
// on the connection the next request goes over: a probe brings to light a
// connection opened since they were last found there, which must then show
// the same mailbox.
void checkListedNumbers(CurlEasy &ACurl, ListedMailbox &AListing, JobControl &AControl)
{
    singleLine(ACurl, "NOOP", AControl);
    if (ACurl.ConnectionNumber() == AListing.checkedConnection)
        return;
    if (!sameMailbox(ACurl, AListing, AControl))
        throw mailboxChanged(false);
    AListing.checkedConnection = ACurl.ConnectionNumber();
}

} // namespace

Pop3Session::Pop3Session(const qx::net::SharingSettings &ASettings, QObject *AParent)
    : QObject(AParent), FSettings(ASettings), FConnection(std::make_shared<Connection>()),
      FWorker(new qx::net::NetWorker(this))
{
    connect(FWorker, &qx::net::NetWorker::BusyChanged, this, &Pop3Session::BusyChanged);
    connect(FWorker, &qx::net::NetWorker::Progress, this, [this](int ATag, qint64 ADone, qint64 ATotal) {
        emit Progress(Operation(ATag), ADone, ATotal);
    });
    FWorker->SetCleanup([connection = FConnection] { connection->curl.reset(); });
}

Pop3Session::~Pop3Session()
{
    // Joins the thread (after its clean-up) while the members its jobs and
    // deliveries refer to are still alive.
    delete FWorker;
}

bool Pop3Session::IsBusy() const
{
    return FWorker->Pending() > 0;
}

void Pop3Session::Cancel()
{
    FWorker->CancelAll();
}

void Pop3Session::post(Operation AOperation, int ARow, std::function<void(JobControl &)> AJob,
                       std::function<void()> ASuccess, quint64 AReceive)
{
    FWorker->Post(std::move(AJob), [this, AOperation, ARow, ASuccess = std::move(ASuccess),
                                    AReceive](std::exception_ptr AError) {
        // A receive that a later one replaced reports nothing.
        if (AReceive != 0 && AReceive != FReceiveNumber)
            return;
        if (!AError) {
            ASuccess();
            return;
        }
        try {
            std::rethrow_exception(AError);
        } catch (const NetError &e) {
            if (e.kind() == NetError::Kind::Cancelled)
                emit Stopped(AOperation, ARow);
            else
                emit Failed(AOperation, ARow, e.message());
        } catch (const qx::Error &e) {
            emit Failed(AOperation, ARow, e.message());
        } catch (const std::exception &e) {
            emit Failed(AOperation, ARow, QString::fromLocal8Bit(e.what()));
        }
    });
}

void Pop3Session::Receive(const MailServer &AServer, int ANumberToRead)
{
    // A receive still running (a server that drips, say) gives way: what it
    // would still list belongs to the old list.
    const quint64 receive = ++FReceiveNumber;
    if (IsBusy())
        FWorker->CancelAll();
    FRows.clear();
    FMessageCount = 0;
    const bool implicitTls = FSettings.pop3TlsPorts.contains(AServer.port);
    qx::net::CurlTarget target;
    target.scheme = implicitTls ? QStringLiteral("pop3s") : QStringLiteral("pop3");
    target.host = AServer.host.trimmed();
    target.port = AServer.port;
    target.user = AServer.user;
    target.password = AServer.password;
    target.upgradeTls = !implicitTls;
    target.requireTls = AServer.requireTls;
    target.caFile = FSettings.caFile;
    target.exchangeTimeoutMs = FSettings.exchangeTimeoutMs;
    target.exchangeMinimumRate = FSettings.exchangeMinimumRate;
    target.loginFailedText = QStringLiteral("POP3 login failed: ");
    const qint64 drain = FSettings.maxMessageBytes;

    auto count = std::make_shared<int>(0);
    post(
        Operation::Receive, -1,
        [this, connection = FConnection, target, ANumberToRead, count, receive, drain](JobControl &AControl) {
            // Ending the old session lets the server remove what was marked.
            connection->curl.reset();
            connection->listed = ListedMailbox();
            connection->curl = std::make_unique<CurlEasy>(target);
            CurlEasy &curl = *connection->curl;
            ListedMailbox &listed = connection->listed;
            // The count comes from STAT and the numbers from LIST, which every
            // server has; UIDL only adds unique ids, when the server offers it.
            singleLine(curl, "STAT", AControl);
            const bool uidlOffered = OffersUidl(curl.ReplyLines());
            const std::optional<int> stat = ParseStatCount(curl.LastReply());
            if (!stat)
                throw NetError(NetError::Kind::Protocol,
                               QStringLiteral("The server's answer to STAT is not a message count: ") + curl.LastReply());
            const QMap<int, qint64> sizes =
                ParseSizeListing(multiLine(curl, "LIST", limits::MaxServerListingBytes, AControl));
            const QMap<int, QString> uidls =
                uidlOffered ? ParseUidlListing(multiLine(curl, "UIDL", limits::MaxServerListingBytes, AControl))
                            : QMap<int, QString>();
            listed.sizes = sizes;
            listed.checkedConnection = curl.ConnectionNumber();
            QList<int> numbers = sizes.keys();
            // Messages STAT counts but LIST leaves out cannot be asked for.
            while (numbers.size() > *stat)
                numbers.removeLast();
            *count = int(numbers.size());
            const int first = FirstListedMessage(*count, ANumberToRead);
            const int toList = *count - first + 1;
            AControl.Deliver([this, count, receive] {
                if (receive == FReceiveNumber)
                    FMessageCount = *count;
            });
            for (int i = first - 1; i < numbers.size(); ++i) {
                AControl.ThrowIfCancelled();
                MailListRow row;
                row.number = numbers[i];
                row.uidl = uidls.value(row.number);
                row.size = sizes.value(row.number, -1);
                const Header top = header(curl, row.number, limits::MaxMailHeaderBytes, drain, AControl);
                if (top.abandoned) {
                    // The listing goes on over a new connection, whose numbers
                    // must still name the messages this one listed: by their
                    // unique ids, or else by what was seen of them.
                    if (!uidls.isEmpty()) {
                        const QMap<int, QString> now =
                            ParseUidlListing(multiLine(curl, "UIDL", limits::MaxServerListingBytes, AControl));
                        for (auto it = uidls.cbegin(); it != uidls.cend(); ++it)
                            if (now.value(it.key()) != it.value())
                                throw mailboxChanged(true);
                    } else if (!sameMailbox(curl, listed, AControl)) {
                        throw mailboxChanged(true);
                    }
                    listed.checkedConnection = curl.ConnectionNumber();
                } else if (!top.cut) {
                    listed.headers.insert(row.number, digest(top.bytes));
                }
                if (top.cut) {
                    row.problem = QStringLiteral("The header of this message is larger than %1 MB and is not shown.")
                                      .arg(limits::MaxMailHeaderBytes >> 20);
                } else {
                    try {
                        const MailMessage parsed = ParseMailMessage(top.bytes);
                        row.date = parsed.date;
                        row.from = parsed.from;
                        row.subject = parsed.subject;
                    } catch (const qx::Error &) {
                        // A damaged header still gets its row, with empty fields.
                    }
                }
                AControl.Deliver([this, row, receive] {
                    if (receive != FReceiveNumber)
                        return;
                    FRows.append(row);
                    emit RowListed(int(FRows.size()) - 1, row);
                });
                AControl.ReportProgress(i - first + 2, toList, int(Operation::Receive));
            }
        },
        [this, count] { emit Received(*count); }, receive);
}

void Pop3Session::Fetch(int ARow)
{
    if (ARow < 0 || ARow >= FRows.size()) {
        emit Failed(Operation::Fetch, ARow, QStringLiteral("No message is selected."));
        return;
    }
    const MailListRow row = FRows[ARow];
    const qint64 limit = FSettings.maxMessageBytes;
    auto result = std::make_shared<MailMessage>();
    post(
        Operation::Fetch, ARow,
        [connection = FConnection, row, limit, result](JobControl &AControl) {
            try {
                if (!connection->curl)
                    throw notConnected();
                if (row.size > limit)
                    throw NetError(NetError::Kind::TooLarge,
                                   QStringLiteral("The message is larger than %1 MB and is not fetched.")
                                       .arg(double(limit) / (1 << 20), 0, 'f', 1));
                CurlEasy &curl = *connection->curl;
                curl.StartExchange();
                const auto progress = [&](qint64 ADone) {
                    AControl.ReportProgress(ADone, row.size, int(Operation::Fetch));
                };
                QByteArray raw = multiLine(curl, "RETR " + QByteArray::number(row.number), limit, AControl, progress);
                // A new session may number the messages differently.
                if (!row.uidl.isEmpty()) {
                    if (curl.MadeNewConnection()) {
                        const QMap<int, QString> uidls =
                            ParseUidlListing(multiLine(curl, "UIDL", limits::MaxServerListingBytes, AControl));
                        if (uidls.value(row.number) != row.uidl) {
                            const int number = numberOf(uidls, row.uidl);
                            if (number == 0)
                                throw messageGone();
                            raw = multiLine(curl, "RETR " + QByteArray::number(number), limit, AControl, progress);
                        }
                    }
                } else if (curl.ConnectionNumber() != connection->listed.checkedConnection) {
                    if (!sameMailbox(curl, connection->listed, AControl))
                        throw mailboxChanged(false);
                    connection->listed.checkedConnection = curl.ConnectionNumber();
                }
                AControl.ReportProgress(raw.size(), raw.size(), int(Operation::Fetch));
                *result = ParseMailMessage(raw);
            } catch (...) {
                connection->curl.reset();
                throw;
            }
        },
        [this, ARow, result] { emit Fetched(ARow, *result); });
}

void Pop3Session::MarkDeleted(int ARow)
{
    if (ARow < 0 || ARow >= FRows.size()) {
        emit Failed(Operation::Delete, ARow, QStringLiteral("No message is selected."));
        return;
    }
    const QString uidl = FRows[ARow].uidl;
    const int listed = FRows[ARow].number;
    post(
        Operation::Delete, ARow,
        [connection = FConnection, uidl, listed](JobControl &AControl) {
            if (!connection->curl)
                throw notConnected();
            CurlEasy &curl = *connection->curl;
            curl.StartExchange();
            // The number that carries the message now, on this connection: by
            // its unique id, or else the listing's number once this
            // connection shows the mailbox the listing saw.
            int number = listed;
            if (uidl.isEmpty())
                checkListedNumbers(curl, connection->listed, AControl);
            else
                number = numberOf(
                    ParseUidlListing(multiLine(curl, "UIDL", limits::MaxServerListingBytes, AControl)), uidl);
            if (number == 0)
                throw messageGone();
            // Over that connection only: on a new one the number was not
            // checked.
            try {
                singleLine(curl, "DELE " + QByteArray::number(number), AControl, true);
            } catch (const NetError &e) {
                if (e.kind() != NetError::Kind::Connect)
                    throw;
                throw NetError(NetError::Kind::Protocol,
                               QStringLiteral("The connection to the server was lost; nothing was deleted."));
            }
        },
        [this, ARow] { emit Deleted(ARow); });
}

void Pop3Session::Disconnect()
{
    post(
        Operation::Disconnect, -1, [connection = FConnection](JobControl &) { connection->curl.reset(); },
        [this] { emit Disconnected(); });
}

} // namespace qx::sharing
