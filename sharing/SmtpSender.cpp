/*
 * Sends one mail over SMTP with curl, as a job on a NetWorker owned by the sender. Send turns the
 * server, the chosen authentication and the settings into a CurlTarget, then posts a job that
 * copies that target and the mail. The job streams the mail's bytes to curl and reports progress.
 * A completion handler turns the job's outcome into Sent, Stopped or Failed. Cancel and IsBusy go
 * straight to the worker, whose busy and progress signals are forwarded.
 */
#include "sharing/SmtpSender.h"

#include "platform/net/CurlEasy.h"
#include "platform/net/NetWorker.h"

#include <cstring>

namespace qx::sharing {

using qx::net::CurlEasy;
using qx::net::JobControl;

namespace {

// A curl_slist freed on every exit path.
class StringList {
public:
    // libcurl accepts a null list here, so a StringList that was never appended to frees nothing.
    ~StringList() { curl_slist_free_all(FList); }
    void append(const QByteArray &AText)
    {
        // On failure curl_slist_append returns null and leaves the old list intact. FList changes
        // only on success, so the destructor still frees what was built.
        curl_slist *list = curl_slist_append(FList, AText.constData());
        if (!list)
            throw qx::net::NetError(qx::net::NetError::Kind::Local, QStringLiteral("Out of memory."));
        FList = list;
    }
    curl_slist *get() const { return FList; }

private:
    curl_slist *FList = nullptr;
};

} // namespace

SmtpSender::SmtpSender(const qx::net::SharingSettings &ASettings, QObject *AParent)
    : QObject(AParent), FSettings(ASettings), FWorker(new qx::net::NetWorker(this))
{
    connect(FWorker, &qx::net::NetWorker::BusyChanged, this, &SmtpSender::BusyChanged);
    connect(FWorker, &qx::net::NetWorker::Progress, this,
            [this](int, qint64 ADone, qint64 ATotal) { emit Progress(ADone, ATotal); });
}

SmtpSender::~SmtpSender()
{
    // Joins the thread (after its clean-up) while the members its jobs and
    // deliveries refer to are still alive.
    delete FWorker;
}

bool SmtpSender::IsBusy() const
{
    return FWorker->Pending() > 0;
}

void SmtpSender::Cancel()
{
    FWorker->CancelAll();
}

void SmtpSender::Send(const MailServer &AServer, SmtpAuth AAuth, const OutgoingMail &AMail)
{
    // A port listed in smtpTlsPorts speaks TLS from the first byte (smtps). Any other port asks
    // for an upgrade instead.
    const bool implicitTls = FSettings.smtpTlsPorts.contains(AServer.port);
    qx::net::CurlTarget target;
    target.scheme = implicitTls ? QStringLiteral("smtps") : QStringLiteral("smtp");
    target.host = AServer.host.trimmed();
    target.port = AServer.port;
    // Only Login sends credentials; any other SmtpAuth value leaves user and password empty.
    if (AAuth == SmtpAuth::Login) {
        target.user = AServer.user;
        target.password = AServer.password;
    }
    target.upgradeTls = !implicitTls;
    target.requireTls = AServer.requireTls;
    target.caFile = FSettings.caFile;
    target.exchangeTimeoutMs = FSettings.exchangeTimeoutMs;
    target.exchangeMinimumRate = FSettings.exchangeMinimumRate;
    target.loginFailedText = QStringLiteral("SMTP login failed: ");

    FWorker->Post(
        [target, AMail](JobControl &AControl) {
            CurlEasy curl(target);
            curl.Begin({});
            curl.Set(CURLOPT_MAIL_FROM, ("<" + AMail.envelopeFrom + ">").constData());
            StringList recipients;
            for (const QByteArray &address : AMail.recipients)
                recipients.append("<" + address + ">");
            curl.Set(CURLOPT_MAIL_RCPT, recipients.get());
            qint64 offset = 0;
            const qint64 size = AMail.bytes.size();
            curl.SetReader(
                [&](char *ABuffer, size_t ASize) {
                    const size_t count = size_t(std::min<qint64>(qint64(ASize), size - offset));
                    std::memcpy(ABuffer, AMail.bytes.constData() + offset, count);
                    offset += qint64(count);
                    return count;
                },
                size);
            curl.SetProgress([&](qint64, qint64, qint64 AUp, qint64) {
                // The upload count is capped at size, so progress never reports more than the
                // whole mail.
                AControl.ReportProgress(std::min(AUp, size), size);
                return true;
            });
            // Perform is given a cancellation check. A cancelled job is expected to end as a
            // NetError of kind Cancelled, which the handler reports as Stopped.
            curl.Perform([&AControl] { return AControl.Cancelled(); });
            AControl.ReportProgress(size, size);
        },
        [this](std::exception_ptr AError) {
            // A null exception pointer means the job ran to the end.
            if (!AError) {
                emit Sent();
                return;
            }
            try {
                std::rethrow_exception(AError);
            } catch (const qx::net::NetError &e) {
                if (e.kind() == qx::net::NetError::Kind::Cancelled)
                    emit Stopped();
                else
                    emit Failed(e.message());
            } catch (const qx::Error &e) {
                emit Failed(e.message());
            } catch (const std::exception &e) {
                emit Failed(QString::fromLocal8Bit(e.what()));
            }
        });
}

} // namespace qx::sharing
