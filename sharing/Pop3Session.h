#pragma once
// The POP3 side of the mail panel: one connection to the account's mailbox,
// kept open from a receive until the next receive or an explicit disconnect,
// with the newest messages listed, one message fetched for viewing and
// messages marked for deletion.
//
// Every request runs on the session's own thread; results come back as
// signals on the thread that made the session (the UI thread), in the order
// the requests were made. While a receive lists headers, RowListed arrives
// once per message, oldest first, then Received.
//
// TLS: a port in the settings' POP3 TLS list speaks TLS from the first byte;
// on any other port the session upgrades with STLS whenever the server offers
// it and speaks plain text only to a server that offers no TLS, and only when
// the account did not ask for TLS. Certificates and host names are always
// verified.
//
// The message count comes from STAT and the numbers from LIST. When the
// server offers UIDL, rows also keep the unique id of their message: a fetch
// or delete then acts on the message the row showed, even after the server
// renumbered its messages on a new connection. Without UIDL a number from the
// listing is used on a new connection only once that connection shows the
// mailbox the listing saw (every size, every header read), else the request
// fails with "The mailbox changed ..."; a delete goes only over a connection
// so checked, never over one opened for it.
//
// Every request is one exchange bounded by the settings' exchange time-out
// and minimum pace, so a server that drips or trickles is given up; Cancel
// stops it at once in every phase (connecting, greeting, login, any command),
// a Receive made while another request runs stops it, and ending the session
// waits at most a moment for the server's goodbye. A header too large to read
// past ends its connection; the listing goes on over a new one, checked as
// above.
#include "platform/net/SharingSettings.h"
#include "sharing/MailMessage.h"
#include "sharing/MailServer.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

namespace qx::net {
class NetWorker;
class JobControl;
}

namespace qx::sharing {

struct MailListRow
{
    int number = 0;    // message number on the connection that listed it
    QString uidl;      // the server's unique id of the message; empty without UIDL
    qint64 size = -1;  // octets, -1 when the server did not say
    QDateTime date;    // invalid when the header has none
    QString from;      // display text
    QString subject;
    // Why the row shows nothing of the message (its header is too large to
    // list); empty for a listed message.
    QString problem;
};

class Pop3Session : public QObject {
    Q_OBJECT
public:
    enum class Operation { Receive, Fetch, Delete, Disconnect };
    Q_ENUM(Operation)

    explicit Pop3Session(const qx::net::SharingSettings &ASettings, QObject *AParent = nullptr);
    // Ends the connection (the server then removes messages marked for
    // deletion), waiting for a running request to stop.
    ~Pop3Session() override;

    // Ends any open connection, connects and logs in to AServer and lists
    // the last ANumberToRead + 1 messages (all when there are fewer). A
    // request still running is stopped first; a receive replaced so reports
    // nothing more.
    void Receive(const MailServer &AServer, int ANumberToRead);
    // Fetches the message of list row ARow (Fetched or Failed). A failure
    // closes the connection, as the list can no longer be trusted.
    void Fetch(int ARow);
    // Marks the message of row ARow for deletion; the server removes it when
    // the connection ends. Nothing is deleted when the row's message is no
    // longer on the server, or cannot be told apart from others any more.
    void MarkDeleted(int ARow);
    // Ends the connection (QUIT).
    void Disconnect();
    // Stops the running request at once and drops queued ones; each reports
    // Stopped. The user's way out of any request, however the server paces it.
    void Cancel();

    const qx::net::SharingSettings &Settings() const { return FSettings; }
    const QList<MailListRow> &Rows() const { return FRows; }
    // The number of messages in the mailbox at the last receive.
    int MessageCount() const { return FMessageCount; }
    bool IsBusy() const;

signals:
    void RowListed(int ARow, const qx::sharing::MailListRow &AListRow);
    void Received(int AMessageCount);
    void Fetched(int ARow, const qx::sharing::MailMessage &AMessage);
    void Deleted(int ARow);
    void Disconnected();
    // ARow is -1 for Receive and Disconnect.
    void Failed(qx::sharing::Pop3Session::Operation AOperation, int ARow, const QString &AMessage);
    // The request ended because Cancel stopped it.
    void Stopped(qx::sharing::Pop3Session::Operation AOperation, int ARow);
    // Receive counts headers listed of those to list; Fetch counts bytes.
    void Progress(qx::sharing::Pop3Session::Operation AOperation, qint64 ADone, qint64 ATotal);
    void BusyChanged(bool ABusy);

private:
    struct Connection;
    // AReceive: the receive the request belongs to (0: none); its results
    // are dropped once a later Receive replaced it.
    void post(Operation AOperation, int ARow, std::function<void(qx::net::JobControl &)> AJob,
              std::function<void()> ASuccess, quint64 AReceive = 0);

    qx::net::SharingSettings FSettings;
    std::shared_ptr<Connection> FConnection; // touched by jobs only
    qx::net::NetWorker *FWorker;             // child
    QList<MailListRow> FRows;
    int FMessageCount = 0;
    quint64 FReceiveNumber = 0;
};

} // namespace qx::sharing
