// Peers that break the protocol: each is cut off without a question to the
// user and without a large allocation, and the manager goes on serving
// well-behaved peers.
#include "RawPeer.h"

#include <QtEndian>

#include <random>

using namespace lantest;

namespace {

QByteArray frameHeader(LanFrameType AType, quint32 ALength)
{
    QByteArray out(kLanFrameHeaderBytes, '\0');
    out[0] = char(AType);
    qToBigEndian<quint32>(ALength, out.data() + 4);
    return out;
}

class HostilePeerTest : public LanTest {
protected:
    void SetUp() override
    {
        LanTest::SetUp();
        TLanSettings victim = settings();
        victim.LanAnswerTimeoutMs = 3000;
        a = &instance(QStringLiteral("a"));
        b = &instance(QStringLiteral("b"), QStringLiteral("Mirelle"), victim);
        ASSERT_TRUE(a->discoverAndPair());
        const auto target = a->remoteProfile(QStringLiteral("MirelleApp1:b"));
        ASSERT_TRUE(target);
        toB = *target;
        ASSERT_TRUE(a->profile().Connect(toB));
    }

    LanOffer offerToB(quint64 ASize) const
    {
        LanOffer offer;
        offer.transfer = 1;
        offer.toProfile = b->profile().Identifier();
        offer.from = {QStringLiteral("rawprofile"), QStringLiteral("MirelleApp1:raw"), QStringLiteral("a")};
        offer.description = QStringLiteral("PictureMirelleApp1:b|");
        offer.size = ASize;
        return offer;
    }

    Instance *a = nullptr;
    Instance *b = nullptr;
    TTetheringProfileInfo toB;
};

} // namespace

TEST_F(HostilePeerTest, BrokenSessionsAreClosedAndNormalSendsGoOn)
{
    const QString code = settings().LanCode;
    const struct {
        const char *name;
        std::function<void(RawPeer &)> act;
        bool asks;
    } rows[] = {
        {"length 0xFFFFFFFF", [](RawPeer &p) { p.write(frameHeader(LanFrameType::Hello, 0xFFFFFFFFu)); }, false},
        {"resource before pairing",
         [this](RawPeer &p) { p.send(LanFrameType::Offer, encodeOffer(offerToB(3))); }, false},
        {"random bytes",
         [](RawPeer &p) {
             std::mt19937 random(7);
             QByteArray noise(4096, '\0');
             for (char &c : noise)
                 c = char(random());
             p.write(noise);
         },
         false},
        {"wrong code", [](RawPeer &p) { EXPECT_FALSE(p.pairAsClient(QStringLiteral("0000"))); }, false},
        {"header then silence", [](RawPeer &p) { p.write(frameHeader(LanFrameType::Hello, 100)); }, false},
        {"silence", [](RawPeer &) {}, false},
        {"1 MiB description",
         [&](RawPeer &p) {
             ASSERT_TRUE(p.pairAsClient(code));
             const quint32 length = (1u << 20) + 200;
             p.write(frameHeader(LanFrameType::Offer, length) + QByteArray(length, 'd'));
         },
         false},
        {"more data than offered",
         [&](RawPeer &p) {
             ASSERT_TRUE(p.pairAsClient(code));
             p.send(LanFrameType::Offer, encodeOffer(offerToB(10)));
             const auto answer = p.readFrame();
             ASSERT_TRUE(answer && answer->type == LanFrameType::Answer);
             ASSERT_EQ(parseAnswer(answer->payload)->code, LanAnswerCode::Accepted);
             p.write(chunkFrameHead(1, 11) + QByteArray(11, 'x'));
         },
         true},
        {"a second offer while receiving",
         [&](RawPeer &p) {
             ASSERT_TRUE(p.pairAsClient(code));
             p.send(LanFrameType::Offer, encodeOffer(offerToB(10)));
             ASSERT_TRUE(p.readFrame());
             p.send(LanFrameType::Offer, encodeOffer(offerToB(10)));
         },
         true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype asked = b->asked.size();
        const qsizetype received = b->received.size();
        const qsizetype failures = b->receiveFailures.size();
        {
            RawPeer peer;
            ASSERT_TRUE(peer.connectTo(b->manager->SessionPort()));
            row.act(peer);
            EXPECT_TRUE(peer.waitClosed());
        }
        EXPECT_EQ(b->asked.size(), asked + (row.asks ? 1 : 0));
        EXPECT_EQ(b->received.size(), received);

        EXPECT_EQ(a->sendResult(toB, QStringLiteral("PictureMirelleApp1:b|"), "picture"), srDelivered);
        ASSERT_TRUE(waitUntil([&] { return b->received.size() == received + 1; }));
        // A transfer that was let in and broke off is reported to the receiver.
        EXPECT_EQ(b->receiveFailures.size(), failures + (row.asks ? 1 : 0));
    }
}

TEST_F(HostilePeerTest, OversizedAndDamagedDatagramsAreDropped)
{
    QUdpSocket raw;
    ASSERT_TRUE(raw.bind(QHostAddress::AnyIPv4, 0));
    LanDatagram question;
    question.token = QByteArray(kLanTokenBytes, 'X');
    question.identifier = QStringLiteral("raw");
    question.text = QStringLiteral("Mirelle");
    const QByteArray big = encodeDatagram(question).leftJustified(65000, '\0');
    QByteArray damaged = encodeDatagram(question);
    damaged[5] = 9; // no such datagram type
    question.token = QByteArray(kLanTokenBytes, 'Y');
    const QHostAddress broadcast(QStringLiteral("127.255.255.255"));
    for (const QByteArray &datagram : {big, damaged, encodeDatagram(question)})
        ASSERT_EQ(raw.writeDatagram(datagram, broadcast, m_port), datagram.size());

    // Each manager reads its datagrams in order, so an answer to either bad
    // one would come before the answer to the good one.
    QList<LanDatagram> answers;
    ASSERT_TRUE(waitUntil([&] {
        while (raw.hasPendingDatagrams()) {
            QByteArray bytes(int(raw.pendingDatagramSize()), '\0');
            raw.readDatagram(bytes.data(), bytes.size());
            if (auto answer = parseDatagram(bytes))
                answers.append(*answer);
        }
        return answers.size() >= 2;
    }));
    for (const LanDatagram &answer : answers) {
        EXPECT_EQ(answer.type, LanDatagramType::Answer);
        EXPECT_EQ(answer.token, question.token);
        EXPECT_EQ(answer.text, QStringLiteral("Mirelle"));
    }
    const QStringList expected{a->manager->Identifier(), b->manager->Identifier()};
    EXPECT_TRUE(expected.contains(answers[0].identifier) && expected.contains(answers[1].identifier)
                && answers[0].identifier != answers[1].identifier);
}

TEST_F(LanTest, ASilentReceiverFailsTheSendAfterTheAnswerTimeOut)
{
    TLanSettings sender = settings();
    sender.LanAnswerTimeoutMs = 3000;
    Instance &a = instance(QStringLiteral("a"), QStringLiteral("Mirelle"), sender);
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    RawPeer peer;

    TTetheringManagerInfo info;
    info.ManagerIdentifier = RawPeer::kId;
    info.ManagerText = QStringLiteral("Mirelle");
    info.Address = QHostAddress::LocalHost;
    info.Port = server.serverPort();
    a.manager->PairManager(info);
    ASSERT_TRUE(peer.accept(server));
    ASSERT_TRUE(peer.pairAsServer(sender.LanCode, {{QStringLiteral("rawprofile"), QStringLiteral("MirelleApp1:raw"),
                                                     QStringLiteral("a")}}));
    ASSERT_TRUE(waitUntil([&] { return a.endProfiles.has_value(); }));
    const auto target = a.remoteProfile(QStringLiteral("MirelleApp1:raw"));
    ASSERT_TRUE(target);
    ASSERT_TRUE(a.profile().Connect(*target));

    const quint32 transfer = a.profile().SendStream(*target, QStringLiteral("PictureMirelleApp1:raw|"), "png");
    const auto offer = peer.readFrame();
    ASSERT_TRUE(offer && offer->type == LanFrameType::Offer);
    ASSERT_TRUE(waitUntil([&] { return a.outcome(transfer).has_value(); }));
    EXPECT_EQ(a.outcome(transfer)->result, srFailed);
    EXPECT_TRUE(a.outcome(transfer)->message.contains(QLatin1String("did not answer")));
    EXPECT_TRUE(peer.waitClosed());
    EXPECT_FALSE(a.profile().IsConnected(*target));
}
