#pragma once
// The token file of one cloud service: an INI file with one section holding
// the access token, the refresh token and the access token's expiry, and
// nothing else. It is written atomically with mode 0600.
#include <QDateTime>
#include <QString>

namespace qx::cloud {

struct TCloudTokens {
    QString AccessToken;
    QString RefreshToken;
    // When the access token stops working (UTC); invalid when not known.
    QDateTime Expires;

    bool IsEmpty() const { return AccessToken.isEmpty() && RefreshToken.isEmpty(); }
};

inline const QString DefaultTokenSection = QStringLiteral("tokens");

class TCloudTokenStore {
public:
    void SetFile(const QString &AFileName, const QString &ASection = DefaultTokenSection);
    QString FileName() const { return FFileName; }
    QString Section() const { return FSection; }

    // The tokens of the section; empty when no file is set or the file or
    // the section is missing. Lines it does not know are ignored. Raises
    // qx::Error when the file exists but cannot be read.
    TCloudTokens Load() const;
    // Replaces the file by one holding only ATokens. Raises qx::Error when it
    // cannot be written; the old file then stays as it was.
    void Save(const TCloudTokens &ATokens) const;
    // Removes the file. Raises qx::Error when it exists and cannot be removed.
    void Clear() const;

private:
    QString FFileName;
    QString FSection = DefaultTokenSection;
};

} // namespace qx::cloud
