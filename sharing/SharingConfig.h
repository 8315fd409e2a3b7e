#pragma once
// Every setting of the sharing subsystem from the one optional file
// "Sharing.ini" in the root folder: the mail and FTP connections ([General],
// see platform/net/SharingSettings.h), LAN sharing ([LAN]), the cloud photo
// services ([GooglePhotos], [Dropbox]). The file-conversion service is a
// setting of the document tab (Quillex.ini, [Conversion]). A key that is missing keeps its default; a key that is
// present but unusable is an error naming it, never a silent default.
#include "platform/cloud/CloudSettings.h"
#include "platform/net/SharingSettings.h"
#include "platform/tethering/LanSettings.h"

#include <QString>

namespace qx::sharing {

struct SharingConfig
{
    qx::net::SharingSettings net;
    qx::tethering::TLanSettings lan;
    qx::cloud::TCloudServiceSettings googlePhotos = qx::cloud::GooglePhotosDefaults();
    qx::cloud::TCloudServiceSettings dropBox = qx::cloud::DropBoxDefaults();
};

// Reads AFileName. Keys beyond [General]:
//   [LAN]      DiscoveryPort, BroadcastAddress, DiscoveryMs, Code (four
//              digits), MaxResourceBytes, AnswerTimeoutMs
//   [GooglePhotos], [Dropbox]
//              ClientId, ClientSecret, CallbackPort, AuthorizationUrl,
//              TokenUrl, ApiBase, ContentBase, TransferTimeoutMs,
//              UploadChunkBytes
// [General]'s CAFile also serves the cloud services. A
// missing file gives the defaults. Raises qx::Error naming the section and
// key of an unusable value.
SharingConfig LoadSharingConfig(const QString &AFileName);

} // namespace qx::sharing
