#pragma once
// An application profile: what a program shows of itself to paired
// managers, and the end that sends and receives its resources. A resource
// is offered first; only the user's yes (OnResourceOffer) lets its bytes
// come, and it is handed over whole (OnResourceReceived).
#include "platform/tethering/TetheringTypes.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>

namespace qx::tethering {

class TTetheringManager;

class TTetheringAppProfile : public QObject {
    Q_OBJECT
public:
    // Answers whether the offered resource may come. Not asked for "File"
    // resources and kinds that change nothing, which are declined unasked;
    // without a handler every offer is declined.
    using TResourceOfferEvent = std::function<bool(TTetheringAppProfile *Sender, const TResourceOffer &AOffer)>;
    using TResourceReceivedEvent =
        std::function<void(TTetheringAppProfile *Sender, const TRemoteResource &AResource)>;
    using TSendProgressEvent =
        std::function<void(TTetheringAppProfile *Sender, quint32 ATransfer, qint64 ASent, qint64 ATotal)>;
    using TSendFinishedEvent = std::function<void(TTetheringAppProfile *Sender, quint32 ATransfer,
                                                  TSendResult AResult, const QString &AMessage)>;
    using TReceiveProgressEvent = std::function<void(TTetheringAppProfile *Sender, const TTetheringProfileInfo &AFrom,
                                                     qint64 AReceived, qint64 ATotal)>;
    using TReceiveFailedEvent = std::function<void(TTetheringAppProfile *Sender, const TTetheringProfileInfo &AFrom,
                                                   const QString &AReason)>;

    explicit TTetheringAppProfile(QObject *AParent = nullptr);
    ~TTetheringAppProfile() override;

    // The manager that carries this profile; not owned, cleared when it goes.
    TTetheringManager *Manager() const { return FManager; }
    void SetManager(TTetheringManager *AManager);

    QString Text() const { return FText; }
    void SetText(const QString &AText) { FText = AText; }
    // Profiles connect to remote profiles of their own group only.
    QString Group() const { return FGroup; }
    void SetGroup(const QString &AGroup) { FGroup = AGroup; }
    // A disabled profile is not shown to peers and receives nothing.
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool AEnabled) { FEnabled = AEnabled; }
    QString Identifier() const { return FIdentifier; }

    // Connects to a remote profile of a paired manager: true when it can be
    // sent to now. When that manager's session has ended, a new pairing
    // starts in the background and the answer is false; a later call may
    // succeed. The state is kept per remote profile.
    bool Connect(const TTetheringProfileInfo &AProfile);
    bool IsConnected(const TTetheringProfileInfo &AProfile) const;

    // Offers AStream to a connected remote profile and sends it once the
    // peer accepts; returns at once with the transfer's number, which
    // OnSendProgress and OnSendFinished report with. Raises qx::Error when
    // the profile is not found or not connected, or the description is
    // longer than 4 KiB of UTF-8.
    quint32 SendStream(const TTetheringProfileInfo &AProfile, const QString &ADescription,
                       const QByteArray &AStream);

    TResourceOfferEvent OnResourceOffer;
    TResourceReceivedEvent OnResourceReceived;
    TSendProgressEvent OnSendProgress;
    TSendFinishedEvent OnSendFinished;
    TReceiveProgressEvent OnReceiveProgress;
    // An accepted resource broke off before its last byte; nothing of it is
    // delivered.
    TReceiveFailedEvent OnReceiveFailed;

private:
    QPointer<TTetheringManager> FManager;
    QString FText;
    QString FGroup;
    bool FEnabled = false;
    QString FIdentifier;
    QSet<QString> FConnected; // manager identifier + "/" + profile identifier
};

} // namespace qx::tethering
