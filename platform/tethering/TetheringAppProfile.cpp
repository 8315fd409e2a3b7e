/*
 * Keeps a profile's link to its manager and its connections to remote profiles, and checks a send
 * before the manager queues it. A connection is stored under the manager and profile identifiers
 * joined by a slash. It counts only while the manager still has a paired session that lists that
 * profile, so a closed session makes IsConnected false without this set being touched. SetManager
 * moves the profile to another manager and forgets every connection.
 */
#include "platform/tethering/TetheringAppProfile.h"

#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/tethering/TetheringManager.h"

#include <QRandomGenerator>

#include <algorithm>

namespace qx::tethering {

namespace {

QString connectionKey(const TTetheringProfileInfo &AProfile)
{
    return AProfile.ManagerIdentifier + QLatin1Char('/') + AProfile.ProfileIdentifier;
}

} // namespace

TTetheringAppProfile::TTetheringAppProfile(QObject *AParent)
    : QObject(AParent)
{
    // Sixteen random bytes from the system generator, hex-encoded, give a 32-character identifier.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    FIdentifier = QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

TTetheringAppProfile::~TTetheringAppProfile()
{
    if (FManager)
        FManager->RemoveProfile(this);
}

void TTetheringAppProfile::SetManager(TTetheringManager *AManager)
{
    if (FManager == AManager)
        return;
    if (FManager)
        FManager->RemoveProfile(this);
    FManager = AManager;
    // Connections were made through the old manager's sessions, so none carry over.
    FConnected.clear();
    if (FManager)
        FManager->AddProfile(this);
}

bool TTetheringAppProfile::Connect(const TTetheringProfileInfo &AProfile)
{
    if (!FManager || !FEnabled || AProfile.ProfileGroup != FGroup)
        return false;
    // The stored connection is dropped first, so IsConnected stays false until a later Connect
    // finds a new session paired. Repair does nothing for a manager that is unknown or already has
    // an outbound session.
    if (!FManager->IsPairedWithProfile(AProfile)) {
        FConnected.remove(connectionKey(AProfile));
        FManager->Repair(AProfile.ManagerIdentifier);
        return false;
    }
    FConnected.insert(connectionKey(AProfile));
    return true;
}

bool TTetheringAppProfile::IsConnected(const TTetheringProfileInfo &AProfile) const
{
    return FManager && FConnected.contains(connectionKey(AProfile)) && FManager->IsPairedWithProfile(AProfile);
}

quint32 TTetheringAppProfile::SendStream(const TTetheringProfileInfo &AProfile, const QString &ADescription,
                                         const QByteArray &AStream)
{
    const TTetheringProfileInfoList remote = FManager ? FManager->RemoteProfiles() : TTetheringProfileInfoList();
    const bool listed = std::any_of(remote.cbegin(), remote.cend(), [&](const TTetheringProfileInfo &AInfo) {
        return connectionKey(AInfo) == connectionKey(AProfile);
    });
    // Listed means a paired session of the manager reports this profile now, so a profile that has
    // gone raises here before the connection is checked.
    if (!listed)
        throw Error(QStringLiteral("The remote profile \"%1\" was not found.").arg(AProfile.ProfileText));
    if (!FEnabled || !IsConnected(AProfile))
        throw Error(QStringLiteral("Not connected to the remote profile \"%1\".").arg(AProfile.ProfileText));
    if (ADescription.toUtf8().size() > limits::MaxLanDescriptionBytes)
        throw Error(QStringLiteral("The description of the resource is longer than 4 KiB."));
    return FManager->Send(*this, AProfile, ADescription, AStream);
}

} // namespace qx::tethering
