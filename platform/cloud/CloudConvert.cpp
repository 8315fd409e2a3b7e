/*
 * Converts a local file on a remote conversion service in three chained HTTP steps and writes the
 * result to a local file. ConvertAndDownload uploads the file. watch hooks each reply's finished
 * signal and hands a successful body to the next step: uploaded orders the conversion,
 * convertedOnService starts the download, and downloaded finishes the job, while storeResult
 * streams arriving bytes into a QSaveFile. The one running job lives in FJob, and an Error thrown
 * by any step ends in fail, which emits Failed. endJob, reached on success, failure and Cancel,
 * clears FJob at once but frees the job only later, from the event loop.
 */
#include "platform/cloud/CloudConvert.h"

#include "platform/cloud/CloudNetworkAccess.h"
#include "platform/cloud/TransferProgress.h"
#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/SafeFile.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QPointer>
#include <QSaveFile>

namespace qx::cloud {

// FJob holds this state from the upload until endJob. A step must recheck FJob after anything that
// can call out to handlers.
struct TQxCloudConvert::TJob {
    QString Input;
    QString Output;
    QString InputFormat;
    QString OutputFormat;
    QString Converter;
    QVariantMap Options;
    // A QPointer, so it reads as null once the reply it refers to is deleted.
    QPointer<QNetworkReply> Reply;
    std::unique_ptr<TTransferProgress> Upload;
    std::unique_ptr<TTransferProgress> Download;
    std::unique_ptr<QSaveFile> Out;
    // The size the service announced for the result; it stays -1 until convertedOnService sets it,
    // and downloaded requires Written to match it exactly.
    qint64 Declared = -1;
    qint64 Written = 0;
    // The result's first bytes, to see that it is what was asked for.
    QByteArray Head;
    // Set by storeResult when the output file refuses bytes. Once it is set, later data is ignored
    // and watch reports it in place of the reply's abort error.
    QString WriteError;
};

TQxCloudConvert::TQxCloudConvert(const TConvertSettings &ASettings, QObject *AParent) : QObject(AParent)
{
    SetSettings(ASettings);
}

TQxCloudConvert::~TQxCloudConvert()
{
    // Aborts a running reply and discards any half-written result.
    Cancel();
}

void TQxCloudConvert::SetSettings(const TConvertSettings &ASettings)
{
    // Ends any running job first, so no job keeps running across the change of settings and
    // network access object.
    Cancel();
    FSettings = ASettings;
    FNetwork = std::make_unique<TCloudNetworkAccess>(FSettings.CAFile, FSettings.TransferTimeoutMs);
}

void TQxCloudConvert::SetApplicationKey(const QString &AKey)
{
    // request reads the key each time, so a new key also applies to the later steps of a running
    // job.
    FSettings.Key = AKey;
}

QNetworkRequest TQxCloudConvert::request(const QString &APath) const
{
    QNetworkRequest request(Endpoint(FSettings.Address, APath));
    request.setRawHeader("Authorization", "Bearer " + FSettings.Key.toUtf8());
    // The key must not follow a redirect to another server.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    return request;
}

void TQxCloudConvert::ConvertAndDownload(const QString &AInputFileName, const QString &AOutputFileName,
                                         const QVariantMap &AOptions, const QString &AConverter,
                                         const QString &AOutputFormat, const QString &AInputFormat)
{
    // Every check below throws before FJob exists, so a refused call leaves no job behind.
    if (FJob)
        throw Error(QStringLiteral("A conversion is already running."));
    if (FSettings.Key.isEmpty() || !FSettings.Address.isValid() || FSettings.Address.host().isEmpty())
        throw Error(QStringLiteral("The file conversion is not set up: the settings name no conversion service "
                                   "address or no key."));
    CheckSecureEndpoint(FSettings.Address, QStringLiteral("The conversion service"));
    FNetwork->CheckReady();
    const QByteArray bytes = ReadWholeFile(AInputFileName, limits::MaxDocumentFileBytes);

    FJob = std::make_unique<TJob>();
    FJob->Input = AInputFileName;
    FJob->Output = AOutputFileName;
    FJob->InputFormat = AInputFormat;
    FJob->OutputFormat = AOutputFormat;
    FJob->Converter = AConverter;
    FJob->Options = AOptions;
    FJob->Upload = std::make_unique<TTransferProgress>([this, AInputFileName](qint64 APosition, qint64 ATotal) {
        emit UploadProgress(AInputFileName, APosition, ATotal);
    });
    FJob->Download = std::make_unique<TTransferProgress>([this, AOutputFileName](qint64 APosition, qint64 ATotal) {
        emit DownloadProgress(AOutputFileName, APosition, ATotal);
    });

    QNetworkRequest upload = request(QStringLiteral("v1/files"));
    upload.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    // Only the base name is sent, percent-encoded so that any character survives as a header
    // value.
    upload.setRawHeader("X-File-Name", QUrl::toPercentEncoding(QFileInfo(AInputFileName).fileName()));
    QNetworkReply *reply = FNetwork->post(upload, bytes);
    TTransferProgress *progress = FJob->Upload.get();
    connect(reply, &QNetworkReply::uploadProgress, this, [progress](qint64 ASent, qint64) { progress->Update(ASent); });
    watch(reply, &TQxCloudConvert::uploaded);
    // Last: a handler of the progress may cancel the job.
    progress->Start(bytes.size());
}

void TQxCloudConvert::watch(QNetworkReply *AReply,
                            void (TQxCloudConvert::*AOnSuccess)(QNetworkReply *, const QByteArray &))
{
    // Cancel aborts whichever reply is recorded here, so each step records its own reply.
    FJob->Reply = AReply;
    connect(AReply, &QNetworkReply::finished, this, [this, AReply, AOnSuccess] {
        // deleteLater rather than delete, because the reply is still read below and is emitting
        // this signal.
        AReply->deleteLater();
        // After an abort the reply may be closed, so the body is read only when the reply is open.
        const QByteArray body = AReply->isOpen() ? AReply->readAll() : QByteArray();
        // A failed write takes precedence: storeResult aborted the reply, and the abort error
        // would hide the real cause.
        QString failure = FJob && !FJob->WriteError.isEmpty()
                              ? QStringLiteral("Cannot write file %1: %2").arg(FJob->Output, FJob->WriteError)
                              : ReplyFailure(AReply, body);
        if (failure.isEmpty()) {
            // An Error thrown by a step becomes the job's failure; no other exception type is
            // caught here.
            try {
                (this->*AOnSuccess)(AReply, body);
                return;
            } catch (const Error &e) {
                failure = e.message();
            }
        }
        fail(failure);
    });
}

void TQxCloudConvert::uploaded(QNetworkReply *, const QByteArray &ABody)
{
    const QString fileId = ParseJsonObject(ABody, QStringLiteral("the conversion service"))
                               .value(QStringLiteral("id"))
                               .toString();
    if (fileId.isEmpty())
        throw Error(QStringLiteral("the conversion service did not accept the file."));
    // Finish may call a handler that cancels the job and empties FJob, which the next check
    // detects.
    FJob->Upload->Finish();
    if (!FJob)
        return; // cancelled by a handler of the progress

    QNetworkRequest convert = request(QStringLiteral("v1/conversions"));
    convert.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The formats are sent in lower case, and the options go as a JSON object.
    const QJsonObject order{{QStringLiteral("file"), fileId},
                            {QStringLiteral("input_format"), FJob->InputFormat.toLower()},
                            {QStringLiteral("output_format"), FJob->OutputFormat.toLower()},
                            {QStringLiteral("converter"), FJob->Converter},
                            {QStringLiteral("options"), QJsonObject::fromVariantMap(FJob->Options)}};
    watch(FNetwork->post(convert, QJsonDocument(order).toJson(QJsonDocument::Compact)),
          &TQxCloudConvert::convertedOnService);
}

void TQxCloudConvert::convertedOnService(QNetworkReply *, const QByteArray &ABody)
{
    const QJsonObject answer = ParseJsonObject(ABody, QStringLiteral("the conversion service"));
    const QString status = answer.value(QStringLiteral("status")).toString();
    // A service-side failure carries the service's own message whenever ServiceMessage finds one.
    if (status == QLatin1String("failed")) {
        const QString message = ServiceMessage(ABody);
        throw Error(message.isEmpty() ? QStringLiteral("the service could not convert the file.")
                                      : QStringLiteral("the service could not convert the file (%1).").arg(message));
    }
    const QJsonObject result = answer.value(QStringLiteral("result")).toObject();
    const QString resultId = result.value(QStringLiteral("id")).toString();
    const qint64 size = JsonCount(result.value(QStringLiteral("size")));
    // Anything other than status done, with a result id and a size of zero or more, is refused.
    if (status != QLatin1String("done") || resultId.isEmpty() || size < 0)
        throw Error(QStringLiteral("The answer of the conversion service is not valid."));
    // Checked before any file is created. For example, with MaxResultBytes 10000000, a declared
    // size of 12000000 fails here.
    if (size > FSettings.MaxResultBytes)
        throw Error(QStringLiteral("the converted file is larger than the %1 bytes allowed.").arg(FSettings.MaxResultBytes));
    FJob->Declared = size;

    // QSaveFile writes aside and replaces the output only on commit, so a failed job leaves an
    // existing output file as it was.
    FJob->Out = std::make_unique<QSaveFile>(FJob->Output);
    if (!FJob->Out->open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot create file %1: %2").arg(FJob->Output, FJob->Out->errorString()));
    QNetworkRequest download = request(QStringLiteral("v1/results/") + QString::fromLatin1(QUrl::toPercentEncoding(resultId)));
    download.setAttribute(MaxReplyBytesAttribute, FSettings.MaxResultBytes);
    QNetworkReply *reply = FNetwork->get(download);
    // Connected before watch, so data goes to the file as it arrives and downloaded receives only
    // what is left over.
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { storeResult(reply); });
    watch(reply, &TQxCloudConvert::downloaded);
    // Last: a handler of the progress may cancel the job.
    FJob->Download->Start(FJob->Declared);
}

void TQxCloudConvert::storeResult(QNetworkReply *AReply)
{
    const int status = AReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An error answer stays in the reply for the message.
    if (status < 200 || status >= 300 || !FJob || !FJob->WriteError.isEmpty())
        return;
    const QByteArray bytes = AReply->readAll();
    // Head keeps at most the first 16 bytes of the result, however the chunks split them.
    if (FJob->Head.size() < 16)
        FJob->Head += bytes.left(16 - FJob->Head.size());
    if (FJob->Out->write(bytes) != bytes.size()) {
        FJob->WriteError = FJob->Out->errorString();
        // The abort makes finished fire with an error, and watch then reports WriteError instead.
        AReply->abort();
        return;
    }
    FJob->Written += bytes.size();
    FJob->Download->Update(FJob->Written);
}

void TQxCloudConvert::downloaded(QNetworkReply *AReply, const QByteArray &ABody)
{
    // ABody holds whatever storeResult had not yet read when the reply finished.
    if (!ABody.isEmpty()) {
        if (FJob->Head.size() < 16)
            FJob->Head += ABody.left(16 - FJob->Head.size());
        if (FJob->Out->write(ABody) != ABody.size())
            throw Error(QStringLiteral("Cannot write file %1: %2").arg(FJob->Output, FJob->Out->errorString()));
        FJob->Written += ABody.size();
    }
    // For example, Declared 5000 with only 4096 bytes written means the transfer stopped short.
    if (FJob->Written != FJob->Declared)
        throw Error(QStringLiteral("the converted file did not arrive whole."));
    // Checked only when RTF was asked for: the first bytes must then be {\rtf.
    if (FJob->OutputFormat.compare(QLatin1String("RTF"), Qt::CaseInsensitive) == 0 && !FJob->Head.startsWith("{\\rtf"))
        throw Error(QStringLiteral("the conversion service sent no RTF document."));
    if (!FJob->Out->commit())
        throw Error(QStringLiteral("Cannot write file %1: %2").arg(FJob->Output, FJob->Out->errorString()));
    // Out is released after the commit so that endJob does not discard the finished file.
    FJob->Out.reset();
    // Copied first, because Finish may cancel the job and free FJob.
    const QString output = FJob->Output;
    FJob->Download->Finish();
    if (!FJob)
        return; // cancelled by a handler of the progress
    endJob();
    emit Converted(output);
}

void TQxCloudConvert::fail(const QString &AMessage)
{
    // The job ends before Failed is emitted, so a handler may start the next conversion at once.
    endJob();
    emit Failed(QStringLiteral("The conversion failed: %1").arg(AMessage));
}

void TQxCloudConvert::Cancel()
{
    if (!FJob)
        return;
    if (QNetworkReply *reply = FJob->Reply) {
        // With signals blocked, the abort's finished never reaches watch, so Cancel emits neither
        // Failed nor Converted.
        reply->blockSignals(true);
        reply->abort();
        disconnect(reply, nullptr, this, nullptr);
        reply->deleteLater();
    }
    endJob();
}

void TQxCloudConvert::endJob()
{
    if (!FJob)
        return;
    // cancelWriting followed by commit drops the temporary file. After a successful commit in
    // downloaded, Out is already null, so a finished result is kept.
    if (FJob->Out && FJob->Out->isOpen()) {
        // Discards the unfinished result; the output file stays as it was.
        FJob->Out->cancelWriting();
        FJob->Out->commit();
    }
    // A handler of the job's own signals may end it while the job's code is
    // still on the stack: the job goes once control is back in the event
    // loop (or with the client).
    std::shared_ptr<TJob> ended(FJob.release());
    QMetaObject::invokeMethod(this, [ended] {}, Qt::QueuedConnection);
}

} // namespace qx::cloud
