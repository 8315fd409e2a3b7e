/*
 * A PhotoBox that shows what its child TQxCloudImage fetches: on Loaded it takes the image's
 * bitmap and emits its own Loaded, and Failed is passed through unchanged.
 */
#include "app/CloudPicture.h"

#include "platform/cloud/CloudImage.h"

namespace qx::app {

CloudPicture::CloudPicture(cloud::TCloudServiceClient &AService, QWidget *AParent)
    : PhotoBox(AParent), FImage(new cloud::TQxCloudImage(AService, this))
{
    connect(FImage, &cloud::TQxCloudImage::Loaded, this, [this] {
        setBitmap(FImage->Bitmap());
        emit Loaded();
    });
    connect(FImage, &cloud::TQxCloudImage::Failed, this, &CloudPicture::Failed);
}

void CloudPicture::SetURL(const QUrl &AURL)
{
    // The old picture is cleared first, so it is not shown while the new address loads or after it
    // fails.
    setBitmap(QImage());
    FImage->SetURL(AURL);
}

} // namespace qx::app
