#pragma once
// Sends a built message through the account's SMTP server on a thread of its
// own; the result (Sent, Failed or Stopped) and the upload progress come back
// as signals on the thread that made the sender (the UI thread). A send is
// one exchange bounded by the settings' exchange time-out and minimum pace,
// so a server that takes the message at a trickle is given up.
//
// TLS: a port in the settings' SMTP TLS list speaks TLS from the first byte;
// on any other port the sender upgrades with STARTTLS whenever the server
// offers it and speaks plain text only to a server that offers no TLS, and
// only when the account did not ask for TLS.
// Certificates and host names are always verified. With SmtpAuth::None no
// user name or password is sent.
#include "platform/net/SharingSettings.h"
#include "sharing/MailDraft.h"
#include "sharing/MailServer.h"

#include <QObject>

namespace qx::net {
class NetWorker;
}

namespace qx::sharing {

class SmtpSender : public QObject {
    Q_OBJECT
public:
    explicit SmtpSender(const qx::net::SharingSettings &ASettings, QObject *AParent = nullptr);
    ~SmtpSender() override;

    // Sends AMail (from BuildOutgoingMail) to its envelope recipients.
    void Send(const MailServer &AServer, SmtpAuth AAuth, const OutgoingMail &AMail);
    // Stops the message on its way at once (Stopped follows): the server is
    // never told the message is complete, so it delivers nothing.
    void Cancel();
    bool IsBusy() const;
    const qx::net::SharingSettings &Settings() const { return FSettings; }

signals:
    void Sent();
    void Failed(const QString &AMessage);
    void Stopped();
    // Bytes of the message handed to the server so far, of its size.
    void Progress(qint64 ADone, qint64 ATotal);
    void BusyChanged(bool ABusy);

private:
    qx::net::SharingSettings FSettings;
    qx::net::NetWorker *FWorker; // child
};

} // namespace qx::sharing
