#pragma once
// A cloud image control: fetches a picture from an address through a cloud
// service's client and shows it. The fetching rules (the access token only
// for the service's own addresses, https otherwise, the picture budget) are
// those of qx::cloud::TQxCloudImage.
#include "app/PhotoBox.h"

#include <QUrl>

namespace qx::cloud {
class TCloudServiceClient;
class TQxCloudImage;
}

namespace qx::app {

class CloudPicture : public PhotoBox {
    Q_OBJECT
public:
    CloudPicture(cloud::TCloudServiceClient &AService, QWidget *AParent);

    // Starts fetching AURL (an empty address clears the picture): Loaded or
    // Failed follows. A fetch still under way is dropped.
    void SetURL(const QUrl &AURL);

signals:
    void Loaded();
    void Failed(const QString &AMessage);

private:
    cloud::TQxCloudImage *FImage = nullptr; // child
};

} // namespace qx::app
