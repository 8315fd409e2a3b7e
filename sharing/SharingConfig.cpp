/*
 * Loads the sharing settings from one INI file: the network part through LoadSharingSettings, then
 * the [LAN] section and two cloud service sections. IniReader opens the file scoped to one
 * section, and each of its readers leaves the target field alone when the key is absent. When the
 * key is present but unusable, the reader throws qx::Error naming the file, section and key. The
 * cloud services read no CA file of their own; both take the one from the network settings.
 */
#include "sharing/SharingConfig.h"

#include "platform/cloud/CloudNetworkAccess.h"
#include "platform/core/Error.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSettings>

#include <limits>

namespace qx::sharing {

namespace {

class IniReader {
public:
    IniReader(const QString &AFileName, const char *ASection)
        : FFileName(AFileName), FSettings(AFileName, QSettings::IniFormat), FSection(QLatin1String(ASection))
    {
        // All later lookups are relative to this section, so "Code" means LAN/Code here.
        FSettings.beginGroup(FSection);
    }

    bool has(const char *AKey) const { return FSettings.contains(QLatin1String(AKey)); }
    // Values are trimmed, so " 25 " reads as 25. A key present with an empty value still counts as
    // present: string() stores the empty text and number() fails to parse it.
    QString text(const char *AKey) const { return FSettings.value(QLatin1String(AKey)).toString().trimmed(); }

    [[noreturn]] void bad(const char *AKey, const QString &AWhy) const
    {
        throw qx::Error(
            QStringLiteral("%1: the value of %2/%3 %4.").arg(FFileName, FSection, QLatin1String(AKey), AWhy),
            FFileName);
    }

    void string(const char *AKey, QString &AValue) const
    {
        if (has(AKey))
            AValue = text(AKey);
    }

    template <class T>
    void number(const char *AKey, T &AValue, qint64 AMin, qint64 AMax = std::numeric_limits<T>::max()) const
    {
        if (!has(AKey))
            return;
        bool ok = false;
        const qint64 n = text(AKey).toLongLong(&ok);
        // The message names the accepted range, e.g. "is not a whole number from 1 to 2147483647"
        // for an int field with minimum 1.
        if (!ok || n < AMin || n > AMax)
            bad(AKey, QStringLiteral("is not a whole number from %1 to %2").arg(AMin).arg(AMax));
        AValue = T(n);
    }

    // ACarriesSecrets: tokens or the client secret go to the address, so
    // only https will do, or http to this computer.
    void url(const char *AKey, QUrl &AValue, bool ACarriesSecrets) const
    {
        if (!has(AKey))
            return;
        // StrictMode makes malformed text give an invalid URL rather than a best guess, and the
        // isValid check below catches that.
        const QUrl value(text(AKey), QUrl::StrictMode);
        const QString scheme = value.scheme().toLower();
        if (!value.isValid() || value.host().isEmpty()
            || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
            bad(AKey, QStringLiteral("is not an http or https address"));
        // This check runs after the general one, so a secret-carrying address must first be a
        // valid http(s) address with a host.
        if (ACarriesSecrets && !qx::cloud::IsSecureEndpoint(value))
            bad(AKey, QStringLiteral("is not an https address (http is taken only for this computer)"));
        AValue = value;
    }

private:
    QString FFileName;
    QSettings FSettings;
    QString FSection;
};

void readCloudService(const QString &AFileName, const char *ASection, qx::cloud::TCloudServiceSettings &AService)
{
    const IniReader ini(AFileName, ASection);
    ini.string("ClientId", AService.ClientId);
    ini.string("ClientSecret", AService.ClientSecret);
    ini.number("CallbackPort", AService.CallbackPort, 0, 65535);
    // Only AuthorizationUrl skips the secret check, so it alone may be plain http to any host;
    // TokenUrl, ApiBase and ContentBase must pass IsSecureEndpoint.
    ini.url("AuthorizationUrl", AService.AuthorizationUrl, false);
    ini.url("TokenUrl", AService.TokenUrl, true);
    ini.url("ApiBase", AService.ApiBase, true);
    ini.url("ContentBase", AService.ContentBase, true);
    ini.number("TransferTimeoutMs", AService.TransferTimeoutMs, 1);
    ini.number("UploadChunkBytes", AService.UploadChunkBytes, 1);
}

} // namespace

SharingConfig LoadSharingConfig(const QString &AFileName)
{
    SharingConfig result;
    result.net = qx::net::LoadSharingSettings(AFileName);
    // Without the file, the network settings come from LoadSharingSettings and every other field
    // keeps its default.
    if (!QFileInfo(AFileName).isFile())
        return result;

    {
        const IniReader ini(AFileName, "LAN");
        qx::tethering::TLanSettings &lan = result.lan;
        ini.number("DiscoveryPort", lan.LanDiscoveryPort, 1, 65535);
        if (ini.has("BroadcastAddress")) {
            const QString address = ini.text("BroadcastAddress");
            QHostAddress parsed;
            // An empty value passes and is stored as empty; any other text must parse as an IPv4
            // address.
            if (!address.isEmpty() && (!parsed.setAddress(address) || parsed.protocol() != QAbstractSocket::IPv4Protocol))
                ini.bad("BroadcastAddress", QStringLiteral("is not an IPv4 address"));
            lan.LanBroadcastAddress = address;
        }
        ini.number("DiscoveryMs", lan.LanDiscoveryMs, 1);
        if (ini.has("Code")) {
            // The pattern is anchored at both ends, so "12345" or "12a4" fails. It is built once
            // for all calls.
            static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
            const QString code = ini.text("Code");
            if (!fourDigits.match(code).hasMatch())
                ini.bad("Code", QStringLiteral("is not four digits"));
            lan.LanCode = code;
        }
        ini.number("MaxResourceBytes", lan.LanMaxResourceBytes, 1);
        ini.number("AnswerTimeoutMs", lan.LanAnswerTimeoutMs, 1);
    }

    readCloudService(AFileName, "GooglePhotos", result.googlePhotos);
    readCloudService(AFileName, "Dropbox", result.dropBox);
    // The CA file is set after the sections are read, so both services always use the network
    // settings' CA file.
    result.googlePhotos.CAFile = result.net.caFile;
    result.dropBox.CAFile = result.net.caFile;
    return result;
}

} // namespace qx::sharing
