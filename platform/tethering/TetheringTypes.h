#pragma once
// What LAN managers and profiles tell their users about each other: remote
// managers and profiles, offered and received resources, the outcome of a
// send, and the storage a manager keeps its identity in.
#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QString>

namespace qx::tethering {

// A manager found by discovery.
struct TTetheringManagerInfo {
    QString ManagerIdentifier;
    QString ManagerText;
    QHostAddress Address; // where its answer came from
    quint16 Port = 0;     // its session port
};
using TTetheringManagerInfoList = QList<TTetheringManagerInfo>;

// A profile of a paired manager.
struct TTetheringProfileInfo {
    QString ManagerIdentifier;
    QString ProfileIdentifier;
    QString ProfileText;
    QString ProfileGroup;
};
using TTetheringProfileInfoList = QList<TTetheringProfileInfo>;

// What a resource does on arrival, told by the first characters of its
// description (case-sensitive): "File" is ignored, "Picture" is a photo,
// "TextR" a document followed by text lines, any other "Text" text lines.
// Anything else changes nothing.
enum TResourceKind { rkFile, rkPicture, rkTextR, rkText, rkOther };

TResourceKind ResourceKindOf(const QString &ADescription);

// A resource a remote profile wants to send, before any of its bytes come.
struct TResourceOffer {
    TTetheringProfileInfo From;
    QString Hint; // the description
    TResourceKind Kind = rkOther;
    qint64 Size = 0;
};

// A resource that arrived whole.
struct TRemoteResource {
    TTetheringProfileInfo From;
    QString Hint; // the description
    QByteArray Stream;
};

// A pairing asked for that ended without pairing, and why.
struct TPairingFailure {
    TTetheringManagerInfo Manager;
    QString Reason;
};

enum TSendResult {
    srDelivered, // every byte arrived
    srDeclined,  // the receiver said no (or could not take it); nothing was sent
    srFailed,    // the connection broke or the peer stopped answering
};

// Where a manager keeps what outlives a session. The default storage keeps
// a fresh identifier in memory, so each run of the program is a new manager
// to its peers.
class TTetheringStorage {
public:
    virtual ~TTetheringStorage() = default;
    // Up to 64 characters of letters, digits, '-', '{' and '}'.
    virtual QString ManagerIdentifier() = 0;
};

} // namespace qx::tethering
