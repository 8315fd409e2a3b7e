#pragma once
// Shared pieces of the cloud tests: waiting on the event loop for a
// condition, a browser that follows sign-in addresses, and a record of what
// a client reported.
#include "platform/cloud/CloudServiceClient.h"
#include "platform/core/Error.h"

#include "support/WaitUntil.h"
#include "support/MockCloudServer.h"
#include "support/QtPrinters.h"
#include "support/TestCertificates.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

// Lets failure messages stream the clients' texts.
QT_BEGIN_NAMESPACE
inline std::ostream &operator<<(std::ostream &AOut, const QString &AText)
{
    return AOut << AText.toStdString();
}
QT_END_NAMESPACE

namespace cloudtest {

using namespace qx::cloud;

using qx::test::kWaitMs;
using qx::test::waitUntil;

// Plays the user's browser: it opens the sign-in address, which the mock
// answers with a redirect to the client's loopback listener.
struct Browser {
    QNetworkAccessManager nam;
    QList<QUrl> opened;
    int answered = 0;

    void open(const QUrl &AUrl)
    {
        opened << AUrl;
        QNetworkReply *reply = nam.get(QNetworkRequest(AUrl));
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
            ++answered;
            reply->deleteLater();
        });
    }
};

// What a client reported.
struct Reports {
    int connected = 0;
    int receivedToken = 0;
    QList<QPair<TCloudOperation, QString>> failures;
    QList<QPair<qint64, qint64>> uploadProgress;
    QList<QPair<qint64, qint64>> downloadProgress;

    void watch(TCloudServiceClient &AClient)
    {
        QObject::connect(&AClient, &TCloudServiceClient::Connected, [this] { ++connected; });
        QObject::connect(&AClient, &TCloudServiceClient::ReceivedAccessToken, [this] { ++receivedToken; });
        QObject::connect(&AClient, &TCloudServiceClient::Failed,
                         [this](TCloudOperation AOperation, const QString &AMessage) { failures << qMakePair(AOperation, AMessage); });
        QObject::connect(&AClient, &TCloudServiceClient::UploadProgress,
                         [this](const QString &, qint64 APosition, qint64 ATotal) { uploadProgress << qMakePair(APosition, ATotal); });
        QObject::connect(&AClient, &TCloudServiceClient::DownloadProgress,
                         [this](const QString &, qint64 APosition, qint64 ATotal) { downloadProgress << qMakePair(APosition, ATotal); });
    }
    QString lastFailure() const { return failures.isEmpty() ? QString() : failures.last().second; }
};

// Progress reports start at 0 of ATotal, rise and end at ATotal of ATotal.
inline void expectProgressInOrder(const QList<QPair<qint64, qint64>> &AReports, qint64 ATotal)
{
    ASSERT_GE(AReports.size(), 2);
    EXPECT_EQ(AReports.first(), qMakePair(qint64(0), ATotal));
    EXPECT_EQ(AReports.last(), qMakePair(ATotal, ATotal));
    for (qsizetype i = 1; i < AReports.size(); ++i) {
        EXPECT_GT(AReports[i].first, AReports[i - 1].first) << "report " << i;
        EXPECT_EQ(AReports[i].second, ATotal) << "report " << i;
    }
}

// Saved tokens for a client, as a previous run would have left them.
inline void saveTokens(const QString &AFileName, const QString &AAccess, const QString &ARefresh, const QDateTime &AExpires)
{
    TCloudTokenStore store;
    store.SetFile(AFileName);
    store.Save({AAccess, ARefresh, AExpires});
}

inline QString errorOf(const std::function<void()> &AAction)
{
    try {
        AAction();
    } catch (const qx::Error &e) {
        return e.message();
    }
    return {};
}

// A picture file's bytes, made in code.
QByteArray pngBytes(int AWidth, int AHeight);

} // namespace cloudtest
