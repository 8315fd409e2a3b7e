#pragma once
// The client of the online file-conversion service: it uploads a file,
// has the service convert it and downloads the result, reporting progress
// for both transfers. The HTTP API it speaks is described in
// docs/conversion-service.md. Calls return at once and report through
// signals on the thread the client lives on.
#include "platform/cloud/CloudSettings.h"

#include <QNetworkRequest>
#include <QObject>
#include <QVariantMap>

#include <memory>

class QNetworkReply;
class QSaveFile;

namespace qx::cloud {

class TCloudNetworkAccess;
class TTransferProgress;

class TQxCloudConvert : public QObject {
    Q_OBJECT
public:
    explicit TQxCloudConvert(const TConvertSettings &ASettings = {}, QObject *AParent = nullptr);
    ~TQxCloudConvert() override;

    const TConvertSettings &Settings() const { return FSettings; }
    void SetSettings(const TConvertSettings &ASettings);
    // The key the service knows the program by (the settings' Key).
    void SetApplicationKey(const QString &AKey);

    // Converts AInputFileName from AInputFormat ("PDF") to AOutputFormat
    // ("RTF") and writes the result to AOutputFileName. AConverter names one
    // of the service's converters (empty: its choice); AOptions go to the
    // service as they are. UploadProgress and DownloadProgress follow the two
    // transfers; Converted once the whole result is in place, Failed
    // otherwise. The result goes to a temporary file beside AOutputFileName
    // that replaces it only when complete, so a failure changes nothing.
    // Raises qx::Error at once when the service is not set up (no address
    // or no key), a conversion is already running, or the input cannot be read.
    void ConvertAndDownload(const QString &AInputFileName, const QString &AOutputFileName,
                            const QVariantMap &AOptions, const QString &AConverter, const QString &AOutputFormat,
                            const QString &AInputFormat);
    bool Busy() const { return FJob != nullptr; }
    // Stops the running conversion; nothing is reported.
    void Cancel();

signals:
    void UploadProgress(const QString &AFileName, qint64 APosition, qint64 ATotal);
    void DownloadProgress(const QString &AFileName, qint64 APosition, qint64 ATotal);
    void Converted(const QString &AOutputFileName);
    void Failed(const QString &AMessage);

private:
    struct TJob;
    QNetworkRequest request(const QString &APath) const;
    void watch(QNetworkReply *AReply, void (TQxCloudConvert::*AOnSuccess)(QNetworkReply *, const QByteArray &));
    void uploaded(QNetworkReply *AReply, const QByteArray &ABody);
    void convertedOnService(QNetworkReply *AReply, const QByteArray &ABody);
    void downloaded(QNetworkReply *AReply, const QByteArray &ABody);
    void storeResult(QNetworkReply *AReply);
    void fail(const QString &AMessage);
    void endJob();

    TConvertSettings FSettings;
    std::unique_ptr<TCloudNetworkAccess> FNetwork;
    std::unique_ptr<TJob> FJob;
};

} // namespace qx::cloud
