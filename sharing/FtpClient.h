#pragma once
// The FTP window's client: one control connection, opened by Connect and kept
// between actions until Disconnect, on a thread of its own. Results, listings
// and progress come back as signals on the thread that made the client (the
// UI thread), in the order the requests were made. Every action that changes
// the remote folder or its content ends with a fresh listing (Listed).
//
// Each request is one exchange bounded by the settings' exchange time-out
// and minimum pace, so a server that drips or trickles its greeting or its
// data is given up; Disconnect stops whatever runs at once. Transfers run in binary type, with passive data
// connections unless the settings ask for active ones. TLS (AUTH TLS) is used whenever the server
// offers it, with its certificate and host name verified; plain FTP only with
// a server that offers none.
//
// Names are checked before anything is sent: a name holding CR, LF or NUL is
// refused (it would smuggle a command), and a download keeps to the base name
// it is given: a name with "/" or "\", "." or "..", or an empty one, is
// refused, and so is one whose file exists already. A download lands in a
// temporary file that is renamed when complete; a failed or cancelled one
// leaves nothing behind, and a local write failure names its reason (a full
// disk, say). Refusals raise qx::net::NetError (kind Refused) from
// the call itself.
#include "platform/net/SharingSettings.h"
#include "sharing/FtpListing.h"

#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace qx::net {
class NetWorker;
class JobControl;
}

namespace qx::sharing {

// The host text of the FTP window: "host", "host:port", "[v6 address]:port"
// or a bare IPv6 address; port 21 when none is given.
struct FtpHost
{
    QString host;
    int port = 21;
};
// Raises qx::net::NetError (Refused) for an empty text or a bad port.
FtpHost ParseFtpHost(const QString &AText);

class FtpClient : public QObject {
    Q_OBJECT
public:
    enum class Operation {
        Connect, List, ChangeDir, ChangeDirUp, MakeDir, DeleteFile, RemoveDir, Download, Upload, Disconnect
    };
    Q_ENUM(Operation)

    explicit FtpClient(const qx::net::SharingSettings &ASettings, QObject *AParent = nullptr);
    // Aborts a running transfer and ends the session (QUIT).
    ~FtpClient() override;

    // Settings for the next Connect (the running session keeps its own).
    void SetSettings(const qx::net::SharingSettings &ASettings) { FSettings = ASettings; }

    // Connects, logs in and lists the folder the server starts in.
    void Connect(const QString &AHostText, const QString &AUser, const QString &APassword);
    void List();
    // Into the sub-folder AName of the current folder, then lists it.
    void ChangeDir(const QString &AName);
    void ChangeDirUp();
    void MakeDir(const QString &AName);
    void DeleteFile(const QString &AName);
    void RemoveDir(const QString &AName);
    // Fetches AName of the current folder into AFolder under the same name
    // (Downloaded with the local path).
    void Download(const QString &AName, const QString &AFolder);
    // Stores the local file ALocalPath in the current folder under its file
    // name (Uploaded), then lists.
    void Upload(const QString &ALocalPath);
    // Aborts what runs and ends the session. Requests made before it hand
    // back nothing more, except a transfer it cut off, which fails.
    void Disconnect();
    // Aborts what runs and what is queued; the connection stays usable.
    void Cancel();

    // From Connect until Disconnect or a failed Connect.
    bool IsConnected() const { return FConnected; }
    QString CurrentDir() const { return FCurrentDir; }
    const QList<FtpEntry> &Entries() const { return FEntries; }
    bool IsBusy() const;

signals:
    void Connected(const QString &ADir);
    void Listed(const QString &ADir, const QList<qx::sharing::FtpEntry> &AEntries);
    void Downloaded(const QString &ALocalPath);
    void Uploaded(const QString &ARemoteName);
    void Disconnected();
    void Failed(qx::sharing::FtpClient::Operation AOperation, const QString &AMessage);
    // Bytes transferred of the total (the server's size for a download).
    void Progress(qx::sharing::FtpClient::Operation AOperation, qint64 ADone, qint64 ATotal);
    void BusyChanged(bool ABusy);

private:
    struct Session;
    struct Result;
    void post(Operation AOperation, std::function<void(qx::net::JobControl &, Result &)> AJob,
              std::function<void(const Result &)> ASuccess = {});
    void postWithListing(Operation AOperation, std::function<void(qx::net::JobControl &, Session &)> AAction);
    void requireConnected() const;
    void reportFailure(Operation AOperation, std::exception_ptr AError);

    qx::net::SharingSettings FSettings;
    std::shared_ptr<Session> FSession; // touched by jobs only
    qx::net::NetWorker *FWorker;       // child
    bool FConnected = false;
    quint64 FSessionNumber = 0; // counts Disconnects: tells results of an ended session
    QString FCurrentDir;
    QList<FtpEntry> FEntries;
};

} // namespace qx::sharing
