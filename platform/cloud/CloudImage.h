#pragma once
// A picture fetched from an address, as the cloud lists give them. The
// service's access token goes only with addresses below the service's own
// bases; any other address is fetched without it and only over https. The
// bytes are decoded under the program's picture budget.
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QUrl>

class QNetworkReply;

namespace qx::cloud {

class TCloudServiceClient;

class TQxCloudImage : public QObject {
    Q_OBJECT
public:
    // AService: the client whose network settings and token are used; it
    // must outlive the image or be destroyed with it.
    explicit TQxCloudImage(TCloudServiceClient &AService, QObject *AParent = nullptr);
    ~TQxCloudImage() override;

    QUrl URL() const { return FURL; }
    // Starts fetching AURL; an empty address clears the picture. A fetch
    // still under way is dropped. Loaded or Failed follows.
    void SetURL(const QUrl &AURL);
    // The last picture fetched (null while none).
    const QImage &Bitmap() const { return FBitmap; }
    bool Loading() const { return !FReply.isNull(); }

signals:
    void Loaded();
    void Failed(const QString &AMessage);

private:
    void finished();
    void dropReply();

    QPointer<TCloudServiceClient> FService;
    QUrl FURL;
    QImage FBitmap;
    QPointer<QNetworkReply> FReply;
};

} // namespace qx::cloud
