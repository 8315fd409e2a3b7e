#pragma once
// The settings of the cloud photo clients and of the conversion client, as
// plain structs the caller fills (the program from its settings file, tests
// in code with the addresses of their local servers).
#include "platform/core/Limits.h"

#include <QString>
#include <QUrl>

namespace qx::cloud {

// One cloud service. Requests carry the access token only when they go to
// ApiBase or ContentBase (or below them).
struct TCloudServiceSettings {
    // The sign-in page the user's browser opens, and the token endpoint.
    QUrl AuthorizationUrl;
    QUrl TokenUrl;
    // Base addresses of the service's calls and of its file transfers.
    QUrl ApiBase;
    QUrl ContentBase;
    // The program's registration with the service. Empty until the program
    // is registered; a connect without them is refused.
    QString ClientId;
    QString ClientSecret;
    // The loopback port the sign-in answer comes back on; 0 takes a free one.
    quint16 CallbackPort = 0;
    // An extra certificate authority (PEM file) trusted besides the system's.
    QString CAFile;
    // A transfer that receives nothing for this long is given up.
    int TransferTimeoutMs = 60000;
    // Files larger than this go up in pieces of this size (Dropbox).
    qint64 UploadChunkBytes = 8ll << 20;
};

// The public Google Photos addresses, callback port 8888.
TCloudServiceSettings GooglePhotosDefaults();
// The public Dropbox addresses, callback port 8887.
TCloudServiceSettings DropBoxDefaults();

// The online file-conversion service (docs/conversion-service.md). Nothing
// is built in: without an address and a key the conversion is not set up.
struct TConvertSettings {
    QUrl Address;
    QString Key;
    QString CAFile;
    int TransferTimeoutMs = 120000;
    // The largest converted document accepted.
    qint64 MaxResultBytes = limits::MaxDocumentFileBytes;
};

} // namespace qx::cloud
