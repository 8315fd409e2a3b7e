#pragma once
// Managers and profiles on loopback for the LAN tests: every instance
// listens on 127.0.0.1 port 0 and shares one free discovery port, and
// questions go to 127.255.255.255. Waits are on conditions with generous
// limits, never on fixed delays.
#include "platform/tethering/TetheringAppProfile.h"
#include "platform/tethering/TetheringManager.h"

#include "support/WaitUntil.h"
#include "support/QtPrinters.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace lantest {

using namespace qx::tethering;

using qx::test::kWaitMs;
using qx::test::waitUntil;

// A UDP port nobody holds right now.
inline quint16 freeUdpPort()
{
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::AnyIPv4, 0))
        return 0;
    return probe.localPort();
}

struct Finished {
    quint32 transfer;
    TSendResult result;
    QString message;
};

// One running program's LAN side, with everything its events report.
struct Instance {
    std::unique_ptr<TTetheringManager> manager;
    std::vector<std::unique_ptr<TTetheringAppProfile>> profiles;

    bool consent = true;
    QList<TResourceOffer> asked;
    QList<TRemoteResource> received;
    QStringList receivedBy; // the text of the profile each resource came to
    QList<Finished> finished;
    QStringList receiveFailures; // the reasons, as OnReceiveFailed gave them
    std::optional<TTetheringManagerInfoList> endManagers;
    std::optional<TTetheringProfileInfoList> endProfiles;
    // Managers whose text is this are paired at the end of a discovery.
    std::optional<QString> pairText;

    TTetheringAppProfile &profile(size_t AIndex = 0) { return *profiles.at(AIndex); }

    TTetheringAppProfile &addProfile(const QString &AText, const QString &AGroup = QStringLiteral("a"))
    {
        auto profile = std::make_unique<TTetheringAppProfile>();
        profile->SetText(AText);
        profile->SetGroup(AGroup);
        profile->SetEnabled(true);
        profile->SetManager(manager.get());
        profile->OnResourceOffer = [this](TTetheringAppProfile *, const TResourceOffer &AOffer) {
            asked.append(AOffer);
            return consent;
        };
        profile->OnResourceReceived = [this](TTetheringAppProfile *ASender, const TRemoteResource &AResource) {
            received.append(AResource);
            receivedBy.append(ASender->Text());
        };
        profile->OnReceiveFailed = [this](TTetheringAppProfile *, const TTetheringProfileInfo &,
                                          const QString &AReason) { receiveFailures.append(AReason); };
        profile->OnSendFinished = [this](TTetheringAppProfile *, quint32 ATransfer, TSendResult AResult,
                                         const QString &AMessage) { finished.append({ATransfer, AResult, AMessage}); };
        profiles.push_back(std::move(profile));
        return *profiles.back();
    }

    // Discovers, pairs by pairText, and waits for the end of profiles.
    bool discoverAndPair()
    {
        endManagers.reset();
        endProfiles.reset();
        manager->DiscoverManagers();
        return waitUntil([this] { return endProfiles.has_value(); });
    }

    std::optional<TTetheringProfileInfo> remoteProfile(const QString &AText) const
    {
        for (const TTetheringProfileInfo &info : manager->RemoteProfiles())
            if (info.ProfileText == AText)
                return info;
        return std::nullopt;
    }

    std::optional<Finished> outcome(quint32 ATransfer) const
    {
        for (const Finished &f : finished)
            if (f.transfer == ATransfer)
                return f;
        return std::nullopt;
    }

    // The result of a send, srFailed when none came in time.
    TSendResult sendResult(const TTetheringProfileInfo &ATo, const QString &AHint, const QByteArray &AData)
    {
        const auto f = sendAndWait(ATo, AHint, AData);
        return f ? f->result : srFailed;
    }

    // Sends and waits for the outcome.
    std::optional<Finished> sendAndWait(const TTetheringProfileInfo &ATo, const QString &AHint,
                                        const QByteArray &AData, size_t AFrom = 0)
    {
        const quint32 transfer = profile(AFrom).SendStream(ATo, AHint, AData);
        if (!waitUntil([&] { return outcome(transfer).has_value(); }))
            return std::nullopt;
        return outcome(transfer);
    }
};

class LanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_port = freeUdpPort();
        ASSERT_NE(m_port, 0);
    }

    TLanSettings settings() const
    {
        TLanSettings s;
        s.LanDiscoveryPort = m_port;
        s.LanBroadcastAddress = QStringLiteral("127.255.255.255");
        s.LanDiscoveryMs = 1000;
        s.LanAnswerTimeoutMs = 20000;
        s.LanPairingTimeoutMs = 20000;
        s.ListenAddress = QHostAddress::LocalHost;
        // Every instance here shares 127.0.0.1: a wrong code tried by one
        // must not hold up the pairings of the others.
        s.PairingThrottle.backoffMs = 0;
        s.PairingThrottle.sharedIntervalMs = 0;
        return s;
    }

    // An enabled manager with the text and one profile "MirelleApp1:<AName>".
    Instance &instance(const QString &AName, const QString &AManagerText = QStringLiteral("Mirelle"),
                       std::optional<TLanSettings> ASettings = std::nullopt, bool AWithProfile = true)
    {
        auto in = std::make_unique<Instance>();
        in->manager = std::make_unique<TTetheringManager>(ASettings.value_or(settings()));
        in->manager->SetText(AManagerText);
        in->pairText = QStringLiteral("Mirelle");
        Instance *self = in.get();
        in->manager->OnEndManagersDiscovery = [self](TTetheringManager *ASender,
                                                     const TTetheringManagerInfoList &AManagers) {
            self->endManagers = AManagers;
            for (const TTetheringManagerInfo &info : AManagers)
                if (self->pairText && info.ManagerText == *self->pairText)
                    ASender->PairManager(info);
        };
        in->manager->OnEndProfilesDiscovery = [self](TTetheringManager *, const TTetheringProfileInfoList &AProfiles) {
            self->endProfiles = AProfiles;
        };
        if (AWithProfile)
            in->addProfile(QStringLiteral("MirelleApp1:") + AName);
        in->manager->SetEnabled(true);
        m_instances.push_back(std::move(in));
        return *m_instances.back();
    }

    quint16 m_port = 0;
    std::vector<std::unique_ptr<Instance>> m_instances;
};

} // namespace lantest
