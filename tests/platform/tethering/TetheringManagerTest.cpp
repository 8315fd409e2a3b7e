// Discovery, pairing, the list of remote profiles and the connection state
// of two or more managers in one process.
#include "LanFixture.h"

#include "platform/core/Error.h"

using namespace lantest;

namespace {

// Collects ProfileText of each entry in list order, so comparing against a QStringList also checks
// the order.
QStringList texts(const TTetheringProfileInfoList &AProfiles)
{
    QStringList out;
    for (const TTetheringProfileInfo &info : AProfiles)
        out.append(info.ProfileText);
    return out;
}

// Collects the identifiers of the managers a has paired with, in the order PairedManagers returns
// them; callers sort the result where that order is not fixed.
QStringList pairedIds(const Instance &AInstance)
{
    QStringList out;
    for (const TTetheringManagerInfo &info : AInstance.manager->PairedManagers())
        out.append(info.ManagerIdentifier);
    return out;
}

} // namespace

// Four managers answer a: b, c and d differ only in their text, and e shares b's text but has
// another code. Pairing is checked once without and once with the password event.
TEST_F(LanTest, PairsOnlyWithChosenManagersThatKnowTheCode)
{
    Instance &a = instance(QStringLiteral("a"));
    Instance &b = instance(QStringLiteral("b"), QStringLiteral("Mirelle"));
    // c differs from b only by case and d by a suffix; the checks below expect neither to be
    // paired in either round.
    Instance &c = instance(QStringLiteral("c"), QStringLiteral("mirelle"));
    Instance &d = instance(QStringLiteral("d"), QStringLiteral("Mirelle2"));
    TLanSettings otherCode = settings();
    otherCode.LanCode = QStringLiteral("1234");
    // e has b's text but its own code, so without a password from the event it stays unpaired in
    // the first round.
    Instance &e = instance(QStringLiteral("e"), QStringLiteral("Mirelle"), otherCode);

    ASSERT_TRUE(a.discoverAndPair());
    // Keyed by identifier with each manager's text as reported, so the comparison checks
    // identifiers and texts together whatever the order of the answers.
    QHash<QString, QString> seen;
    for (const TTetheringManagerInfo &info : *a.endManagers)
        seen.insert(info.ManagerIdentifier, info.ManagerText);
    const QHash<QString, QString> expected{{b.manager->Identifier(), QStringLiteral("Mirelle")},
                                           {c.manager->Identifier(), QStringLiteral("mirelle")},
                                           {d.manager->Identifier(), QStringLiteral("Mirelle2")},
                                           {e.manager->Identifier(), QStringLiteral("Mirelle")}};
    EXPECT_EQ(seen, expected) << "every other manager answers once, with its text as it is";

    // The handler paired b and e; e's code differs, so only b is paired.
    EXPECT_EQ(pairedIds(a), QStringList{b.manager->Identifier()});
    EXPECT_EQ(texts(*a.endProfiles), QStringList{QStringLiteral("MirelleApp1:b")});

    // The password event names the remote manager and may answer for it.
    QStringList askedFor;
    // Sets a password only for e; b is asked as well but left untouched, and the later check still
    // expects b to pair.
    a.manager->OnRequestManagerPassword = [&](TTetheringManager *, const QString &ARemote, QString &APassword) {
        askedFor.append(ARemote);
        if (ARemote == e.manager->Identifier())
            APassword = QStringLiteral("1234");
    };
    // Unpairing every manager makes the second discovery pair from scratch, so the password event
    // fires for each chosen manager.
    for (const TTetheringManagerInfo &info : a.manager->PairedManagers())
        a.manager->UnPairManager(info);
    EXPECT_TRUE(a.manager->PairedManagers().isEmpty());
    ASSERT_TRUE(a.discoverAndPair());
    EXPECT_TRUE(askedFor.contains(e.manager->Identifier()));
    EXPECT_TRUE(askedFor.contains(b.manager->Identifier()));
    // Both sides are sorted because the order in which b and e finish pairing is not fixed.
    QStringList paired = pairedIds(a);
    paired.sort();
    QStringList both{b.manager->Identifier(), e.manager->Identifier()};
    both.sort();
    EXPECT_EQ(paired, both);
}

TEST_F(LanTest, TwoInstancesListEachOther)
{
    Instance &a = instance(QStringLiteral("a"));
    Instance &b = instance(QStringLiteral("b"));
    // Both discover at the same time; each must end up listing exactly the other's one profile.
    a.manager->DiscoverManagers();
    b.manager->DiscoverManagers();
    ASSERT_TRUE(waitUntil([&] { return a.endProfiles && b.endProfiles; }));
    EXPECT_EQ(texts(*b.endProfiles), QStringList{QStringLiteral("MirelleApp1:a")});
    ASSERT_EQ(texts(*a.endProfiles), QStringList{QStringLiteral("MirelleApp1:b")});
    EXPECT_EQ(a.endProfiles->constFirst().ManagerIdentifier, b.manager->Identifier());
}

// b offers texts that only resemble the chosen one, a profile of another group and a disabled one;
// a must list the enabled ones in b's order and reach only the one it connects to.
TEST_F(LanTest, RemoteProfilesKeepThePeersOrderAndASendReachesTheChosenOne)
{
    Instance &a = instance(QStringLiteral("a"));
    Instance &b = instance(QStringLiteral("b"), QStringLiteral("Mirelle"), std::nullopt, false);
    for (const char *text : {"Other", "MirelleApp1:x", "MirelleApp1", "MirelleApp12"})
        b.addProfile(QString::fromLatin1(text));
    b.addProfile(QStringLiteral("MirelleApp1:elsewhere"), QStringLiteral("b"));
    // Disabled, so it is missing from the list below, while the profile of the other group is
    // still listed.
    b.addProfile(QStringLiteral("MirelleApp1:off")).SetEnabled(false);

    ASSERT_TRUE(a.discoverAndPair());
    EXPECT_EQ(texts(a.manager->RemoteProfiles()),
              (QStringList{"Other", "MirelleApp1:x", "MirelleApp1", "MirelleApp12", "MirelleApp1:elsewhere"}));

    const auto target = a.remoteProfile(QStringLiteral("MirelleApp1:x"));
    ASSERT_TRUE(target);
    ASSERT_TRUE(a.profile().Connect(*target));
    const auto outcome = a.sendAndWait(*target, QStringLiteral("PictureMirelleApp1:x|"), "png");
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->result, srDelivered);
    EXPECT_EQ(b.receivedBy, QStringList{QStringLiteral("MirelleApp1:x")});

    const auto otherGroup = a.remoteProfile(QStringLiteral("MirelleApp1:elsewhere"));
    ASSERT_TRUE(otherGroup);
    EXPECT_FALSE(a.profile().Connect(*otherGroup)) << "profiles of another group are not connected";
}

TEST_F(LanTest, ConnectionStateIsKeptPerRemoteProfile)
{
    Instance &a = instance(QStringLiteral("a"));
    Instance &b = instance(QStringLiteral("b"));
    Instance &c = instance(QStringLiteral("c"));
    ASSERT_TRUE(a.discoverAndPair());
    const auto toB = a.remoteProfile(QStringLiteral("MirelleApp1:b"));
    const auto toC = a.remoteProfile(QStringLiteral("MirelleApp1:c"));
    ASSERT_TRUE(toB && toC);

    // Connecting to b's profile leaves c's unconnected, because the state is kept per remote
    // profile rather than per manager.
    ASSERT_TRUE(a.profile().Connect(*toB));
    EXPECT_TRUE(a.profile().IsConnected(*toB));
    EXPECT_FALSE(a.profile().IsConnected(*toC));
    // Sending to a listed but unconnected profile throws, and so does sending to an identifier
    // that no manager offers.
    EXPECT_THROW(a.profile().SendStream(*toC, QStringLiteral("Text"), "x"), qx::Error);
    TTetheringProfileInfo unknown = *toC;
    unknown.ProfileIdentifier = QStringLiteral("nobody");
    EXPECT_THROW(a.profile().SendStream(unknown, QStringLiteral("Text"), "x"), qx::Error);

    // Choosing the second peer connects to it; the first stays connected.
    ASSERT_TRUE(a.profile().Connect(*toC));
    ASSERT_EQ(a.sendResult(*toC, QStringLiteral("Text"), "to c"), srDelivered);
    ASSERT_EQ(a.sendResult(*toB, QStringLiteral("Text"), "to b"), srDelivered);
    ASSERT_EQ(c.received.size(), 1);
    EXPECT_EQ(c.received[0].Stream, "to c");
    ASSERT_EQ(b.received.size(), 1);
    EXPECT_EQ(b.received[0].Stream, "to b");

    // A session that ended is paired again by the next connect.
    TTetheringManagerInfo managerB;
    managerB.ManagerIdentifier = b.manager->Identifier();
    // Only ManagerIdentifier is filled in, which is enough to unpair b and end the connection to
    // its profile.
    a.manager->UnPairManager(managerB);
    EXPECT_FALSE(a.profile().IsConnected(*toB));
    // Right after unpairing Connect fails; waitUntil then calls Connect again until one succeeds,
    // so the call is both the retry and the condition.
    EXPECT_FALSE(a.profile().Connect(*toB));
    EXPECT_TRUE(waitUntil([&] { return a.profile().Connect(*toB); }));
    EXPECT_EQ(a.sendResult(*toB, QStringLiteral("Text"), "again"), srDelivered);
}

TEST_F(LanTest, ABroadcastAddressThatIsNoIPv4AddressIsReported)
{
    TLanSettings bad = settings();
    bad.LanBroadcastAddress = QStringLiteral("not-an-address");
    Instance &a = instance(QStringLiteral("a"), QStringLiteral("Mirelle"), bad);
    // The bad address is accepted when the instance is built and only rejected, with qx::Error,
    // when discovery starts.
    EXPECT_THROW(a.manager->DiscoverManagers(), qx::Error);
}
