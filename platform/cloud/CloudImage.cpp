/*
 * Fetches one picture per address through the service client's network access and decodes it into
 * FBitmap. SetURL drops any reply still under way, checks the address and the network, then starts
 * a GET. The reply's finished signal runs finished, which turns a failed reply or an undecodable
 * body into Failed and otherwise emits Loaded. Failures found before any request are emitted
 * through the event loop, so a caller that connects after SetURL still sees them.
 */
#include "platform/cloud/CloudImage.h"

#include "platform/cloud/CloudNetworkAccess.h"
#include "platform/cloud/CloudServiceClient.h"
#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/PictureDecode.h"

#include <QNetworkReply>

namespace qx::cloud {

TQxCloudImage::TQxCloudImage(TCloudServiceClient &AService, QObject *AParent) : QObject(AParent), FService(&AService)
{
}

TQxCloudImage::~TQxCloudImage()
{
    dropReply();
}

void TQxCloudImage::SetURL(const QUrl &AURL)
{
    dropReply();
    FURL = AURL;
    FBitmap = QImage();
    if (AURL.isEmpty() || !FService)
        return;

    // Addresses below the service's bases carry the bearer token and follow no redirect, so the
    // token stays with that host. Foreign https addresses may follow redirects, but none that goes
    // from https to http.
    const bool own = FService->IsServiceUrl(AURL);
    if (!own && AURL.scheme() != QLatin1String("https")) {
        const QString message =
            QStringLiteral("The picture at %1 was not fetched: only https addresses are allowed.")
                .arg(AURL.toDisplayString());
        QMetaObject::invokeMethod(this, [this, message] { emit Failed(message); }, Qt::QueuedConnection);
        return;
    }
    try {
        FService->Network().CheckReady();
    } catch (const Error &e) {
        const QString message = e.message();
        QMetaObject::invokeMethod(this, [this, message] { emit Failed(message); }, Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request(AURL);
    if (own) {
        request.setRawHeader("Authorization", "Bearer " + FService->Tokens().AccessToken.toLatin1());
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    } else {
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    // Replaces the access's default reply bound with the picture budget.
    request.setAttribute(MaxReplyBytesAttribute, limits::MaxPictureFileBytes);
    FReply = FService->Network().get(request);
    connect(FReply, &QNetworkReply::finished, this, &TQxCloudImage::finished);
}

void TQxCloudImage::finished()
{
    QNetworkReply *reply = FReply;
    // Cleared first, so Loading is already false while the handlers of Loaded or Failed run.
    FReply = nullptr;
    if (!reply)
        return;
    reply->deleteLater();
    // A reply that never opened, such as a refused or early-aborted one, is read as an empty body.
    const QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    const QString failure = ReplyFailure(reply, body);
    if (!failure.isEmpty()) {
        emit Failed(QStringLiteral("The picture at %1 could not be fetched: %2").arg(FURL.toDisplayString(), failure));
        return;
    }
    try {
        FBitmap = DecodePicture(body);
    } catch (const Error &e) {
        emit Failed(e.message());
        return;
    }
    emit Loaded();
}

void TQxCloudImage::dropReply()
{
    if (QNetworkReply *reply = FReply) {
        FReply = nullptr;
        // Silenced before the abort, so the dropped reply sends no finished into this object.
        reply->blockSignals(true);
        reply->abort();
        disconnect(reply, nullptr, this, nullptr);
        reply->deleteLater();
    }
}

} // namespace qx::cloud
