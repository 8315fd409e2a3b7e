/*
 * Fills in the sign-in page, token endpoint, service bases and callback port of the two built-in
 * services, leaving the client id and secret empty so that a connect stays refused until the
 * caller sets them.
 */
#include "platform/cloud/CloudSettings.h"

namespace qx::cloud {

TCloudServiceSettings GooglePhotosDefaults()
{
    TCloudServiceSettings s;
    s.AuthorizationUrl = QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
    s.TokenUrl = QUrl(QStringLiteral("https://oauth2.googleapis.com/token"));
    s.ApiBase = QUrl(QStringLiteral("https://photoslibrary.googleapis.com/v1/"));
    // Google Photos serves calls and file transfers from one base, so ApiBase and ContentBase are
    // equal.
    s.ContentBase = QUrl(QStringLiteral("https://photoslibrary.googleapis.com/v1/"));
    s.CallbackPort = 8888;
    return s;
}

TCloudServiceSettings DropBoxDefaults()
{
    TCloudServiceSettings s;
    s.AuthorizationUrl = QUrl(QStringLiteral("https://www.dropbox.com/oauth2/authorize"));
    s.TokenUrl = QUrl(QStringLiteral("https://api.dropboxapi.com/oauth2/token"));
    s.ApiBase = QUrl(QStringLiteral("https://api.dropboxapi.com/2/"));
    s.ContentBase = QUrl(QStringLiteral("https://content.dropboxapi.com/2/"));
    s.CallbackPort = 8887;
    return s;
}

} // namespace qx::cloud
