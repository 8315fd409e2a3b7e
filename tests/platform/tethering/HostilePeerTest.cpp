// Peers that break the protocol: each is cut off without a question to the
// user and without a large allocation, and the manager goes on serving
// well-behaved peers.
#include "RawPeer.h"

#include <QCoreApplication>
#include <QThread>
#include <QtEndian>

#include <atomic>
#include <random>

using namespace lantest;

namespace {

// A peer on a thread of its own, with blocking sockets, so it attacks as
// fast as the manager answers while the test's thread runs the manager's
// event loop (nested inside a question, as under a modal dialog).
class BlockingPeer {
public:
    static inline const QString kId = QStringLiteral("flood-peer");

    // Connects and pairs with ACode; false when the manager closes first.
    // AHello tells whether the manager answered the greeting at all.
    // ARoundTripMs: how long a slow link takes to bring the manager's hello
    // here and the proof back.
    bool pair(quint16 APort, const QString &ACode, bool *AHello = nullptr, int ARoundTripMs = 0)
    {
        if (AHello)
            *AHello = false;
        m_socket = std::make_unique<QTcpSocket>();
        m_reader = LanFrameReader();
        m_socket->connectToHost(QHostAddress::LocalHost, APort);
        if (!m_socket->waitForConnected(10000))
            return false;
        const QByteArray nonce(kLanNonceBytes, 'f');
        send(LanFrameType::Hello, encodeHello({kLanVersion, kId, QStringLiteral("Mirelle"), nonce}));
        const auto hello = frame();
        const auto server = hello ? parseHello(hello->payload) : std::nullopt;
        if (!server)
            return false;
        if (AHello)
            *AHello = true;
        if (ARoundTripMs > 0)
            QThread::msleep(ARoundTripMs);
        send(LanFrameType::Proof, lanProof(LanProofSide::Client, ACode, nonce, server->nonce, kId, server->identifier));
        const auto proof = frame();
        const auto profiles = frame();
        return proof && proof->type == LanFrameType::Proof && profiles && profiles->type == LanFrameType::Profiles;
    }

    void send(LanFrameType AType, const QByteArray &APayload)
    {
        m_socket->write(lanFrame(AType, APayload));
        m_socket->waitForBytesWritten(10000);
    }

    // The next frame, or nothing when AWaitMs pass or the connection ends.
    std::optional<LanFrame> frame(int AWaitMs = 10000)
    {
        LanFrame out;
        for (;;) {
            if (m_reader.next(~0u, out) == LanFrameReader::Status::Frame)
                return out;
            if (m_socket->bytesAvailable() == 0 && !m_socket->waitForReadyRead(AWaitMs))
                return std::nullopt;
            const QByteArray bytes = m_socket->readAll();
            m_reader.append(bytes.constData(), bytes.size());
        }
    }

    std::unique_ptr<QTcpSocket> release() { return std::move(m_socket); }

private:
    std::unique_ptr<QTcpSocket> m_socket;
    LanFrameReader m_reader;
};

// Runs AAttack on a thread of its own; true once it has ended.
struct AttackThread {
    explicit AttackThread(std::function<void()> AAttack)
        : thread(QThread::create(std::move(AAttack)))
    {
        thread->start();
    }
    ~AttackThread() { thread->wait(); }
    bool done() const { return thread->isFinished(); }
    std::unique_ptr<QThread> thread;
};

// Connections of AManager's peers that have not paired yet.
int pairingPlaces(TTetheringManager &AManager)
{
    int count = 0;
    for (const LanSession *session : AManager.findChildren<LanSession *>())
        count += session->role() == LanSession::Role::Server && !session->closed() && !session->paired() ? 1 : 0;
    return count;
}

// Idle connections to a manager from several loopback addresses, each opened
// again soon after the manager closes it: an attempt to keep every other
// peer from pairing without knowing the code.
class IdleHolders {
public:
    // AAgainMs: how soon a closed connection is opened again.
    IdleHolders(quint16 APort, int AAddresses, int AEach, int AAgainMs = 20)
        : m_port(APort)
    {
        for (int address = 1; address <= AAddresses; ++address)
            for (int i = 0; i < AEach; ++i) {
                auto socket = std::make_unique<QTcpSocket>();
                QTcpSocket *held = socket.get();
                const QHostAddress from(QStringLiteral("127.0.1.%1").arg(address));
                QObject::connect(held, &QAbstractSocket::stateChanged, held,
                                 [this, held, from, AAgainMs](QAbstractSocket::SocketState AState) {
                                     if (AState == QAbstractSocket::UnconnectedState)
                                         QTimer::singleShot(AAgainMs, held, [this, held, from] { open(*held, from); });
                                 });
                m_sockets.push_back(std::move(socket));
                open(*held, from);
            }
    }

    int renewed = 0;

private:
    void open(QTcpSocket &ASocket, const QHostAddress &AFrom)
    {
        if (ASocket.state() != QAbstractSocket::UnconnectedState)
            return;
        ++renewed;
        ASocket.bind(AFrom, 0);
        ASocket.connectToHost(QHostAddress::LocalHost, m_port);
    }

    quint16 m_port;
    std::vector<std::unique_ptr<QTcpSocket>> m_sockets;
};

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
        victim.LanPairingTimeoutMs = 2000;
        victimSettings = victim;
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
    TLanSettings victimSettings;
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

TEST_F(HostilePeerTest, AFloodOfOffersMeetsOneQuestionAtATime)
{
    // A peer that knows the code pairs 5,000 times and offers a picture on
    // every session. The question of the first offer stays open the whole
    // time, its event loop running, as a modal dialog's would.
    constexpr int kOffers = 5000;
    std::atomic<int> paired{0};
    std::atomic<int> busy{0};
    std::vector<std::unique_ptr<QTcpSocket>> held; // sessions whose offer was not answered
    const quint16 port = b->manager->SessionPort();
    const QString code = settings().LanCode;
    const LanOffer offer = offerToB(3);
    AttackThread attack([&] {
        for (int i = 0; i < kOffers; ++i) {
            BlockingPeer peer;
            if (!peer.pair(port, code))
                continue;
            ++paired;
            peer.send(LanFrameType::Offer, encodeOffer(offer));
            const auto answer = peer.frame(5000);
            if (answer && answer->type == LanFrameType::Answer
                && parseAnswer(answer->payload)->code == LanAnswerCode::Busy)
                ++busy;
            else if (!answer)
                held.push_back(peer.release());
        }
        for (auto &socket : held)
            socket->moveToThread(QCoreApplication::instance()->thread());
    });

    int depth = 0;
    int deepest = 0;
    int questions = 0;
    qsizetype sessions = 0;
    b->profile().OnResourceOffer = [&](TTetheringAppProfile *, const TResourceOffer &) {
        ++questions;
        deepest = std::max(deepest, ++depth);
        waitUntil(
            [&] {
                sessions = std::max(sessions, b->manager->findChildren<LanSession *>().size());
                return attack.done();
            },
            600000);
        --depth;
        return false;
    };
    ASSERT_TRUE(waitUntil([&] { return attack.done(); }, 600000));
    ASSERT_TRUE(waitUntil([&] { return depth == 0 && questions >= 2; }));
    qx::test::settle();

    EXPECT_EQ(deepest, 1) << "a question never opens inside another";
    EXPECT_EQ(questions, 2) << "the open one and the one that waited";
    EXPECT_EQ(held.size(), 2u);
    EXPECT_GT(paired.load(), 1000) << "sessions closed by the peer make room for new ones";
    EXPECT_GE(busy.load(), paired.load() - 2) << "every further offer is answered busy";
    EXPECT_LE(sessions, qsizetype(qx::limits::MaxLanSessions + qx::limits::MaxLanPairingSessions));

    // The manager still serves a well-behaved peer.
    held.clear();
    b->profile().OnResourceOffer = [&](TTetheringAppProfile *, const TResourceOffer &) { return true; };
    EXPECT_EQ(a->sendResult(toB, QStringLiteral("PictureMirelleApp1:b|"), "picture"), srDelivered);
}

TEST_F(HostilePeerTest, GuessingTheCodeFromOneAddressIsThrottled)
{
    // The victim with the program's own throttling.
    TLanSettings victim = victimSettings;
    victim.PairingThrottle = {};
    Instance &c = instance(QStringLiteral("c"), QStringLiteral("Mirelle"), victim);
    const quint16 port = c.manager->SessionPort();

    constexpr int kAttempts = 10000;
    std::atomic<int> answered{0};
    std::atomic<int> tried{0};
    AttackThread attack([&] {
        for (int i = 0; i < kAttempts; ++i) {
            BlockingPeer peer;
            bool hello = false;
            const QString guess = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
            if (guess == victim.LanCode)
                continue;
            EXPECT_FALSE(peer.pair(port, guess, &hello));
            ++tried;
            if (hello)
                ++answered;
        }
    });
    ASSERT_TRUE(waitUntil([&] { return attack.done(); }, 600000));
    EXPECT_EQ(tried.load(), kAttempts - 1);
    // Every wait doubles from 1 s, so however long the run took (under an
    // hour), no more than a few guesses were judged.
    EXPECT_GE(answered.load(), 1);
    EXPECT_LT(answered.load(), 100);
    EXPECT_LE(answered.load(), 10);
    EXPECT_TRUE(c.received.isEmpty());
}

TEST_F(HostilePeerTest, IdleConnectionsFromManyAddressesLockNoPeerOut)
{
    // Eight addresses try to hold eight idle connections each, and open a new
    // one whenever one is closed.
    IdleHolders holders(b->manager->SessionPort(), 8, 8);
    ASSERT_TRUE(waitUntil([&] { return pairingPlaces(*b->manager) == qx::limits::MaxLanPairingSessions; }));

    // A peer that knows the code pairs and sends, again and again.
    Instance &c = instance(QStringLiteral("c"));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (const TTetheringManagerInfo &info : c.manager->PairedManagers())
            c.manager->UnPairManager(info);
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(c.discoverAndPair());
        const auto target = c.remoteProfile(QStringLiteral("MirelleApp1:b"));
        ASSERT_TRUE(target) << c.manager->PairingFailures().value(0).Reason.toStdString();
        ASSERT_TRUE(c.profile().Connect(*target));
        EXPECT_EQ(c.sendResult(*target, QStringLiteral("PictureMirelleApp1:b|"), "picture"), srDelivered);
        EXPECT_LT(clock.elapsed(), 10000);
    }
    EXPECT_GT(holders.renewed, 8 * 8) << "the holders were closed and came back";
    // The session paired before the attack serves on.
    EXPECT_EQ(a->sendResult(toB, QStringLiteral("PictureMirelleApp1:b|"), "picture"), srDelivered);
}

TEST_F(HostilePeerTest, AChurnFromManyAddressesEvictsNoPeerInTheMiddleOfPairing)
{
    // More addresses than places, each holding one idle connection and
    // opening another as soon as it is closed; a peer that knows the code
    // sits behind a link of 20 ms each way.
    for (const int addresses : {24, 64}) {
        SCOPED_TRACE(addresses);
        IdleHolders holders(b->manager->SessionPort(), addresses, 1, 1);
        ASSERT_TRUE(waitUntil([&] { return pairingPlaces(*b->manager) == qx::limits::MaxLanPairingSessions; }));
        // The peer says hello the moment it is connected, from a thread of
        // its own, as a peer on the network would.
        std::atomic<int> paired{0};
        const quint16 port = b->manager->SessionPort();
        const QString code = settings().LanCode;
        AttackThread peer([&] {
            for (int round = 0; round < 10; ++round)
                paired += BlockingPeer().pair(port, code, nullptr, 40) ? 1 : 0;
        });
        ASSERT_TRUE(waitUntil([&] { return peer.done(); }, 120000));
        EXPECT_EQ(paired.load(), 10);
        EXPECT_GT(holders.renewed, addresses + 10) << "the holders were closed and came back";
    }
}

TEST_F(HostilePeerTest, GuessersDoNotKeepOutAPeerThatKnowsTheCode)
{
    // A victim on which two failures from anywhere make addresses that have
    // failed wait ten minutes, and four make every address that has not
    // paired before wait too.
    TLanSettings guarded = victimSettings;
    guarded.PairingThrottle = {};
    guarded.PairingThrottle.sharedFreeFailures = 2;
    guarded.PairingThrottle.sharedReserveFailures = 2;
    guarded.PairingThrottle.sharedIntervalMs = 600000;
    Instance &c = instance(QStringLiteral("c"), QStringLiteral("Mirelle"), guarded);
    const quint16 port = c.manager->SessionPort();
    const auto from = [](int AHost) { return QHostAddress(QStringLiteral("127.0.2.%1").arg(AHost)); };
    const auto guess = [&](int AHost) {
        RawPeer guesser;
        EXPECT_TRUE(guesser.connectTo(port, from(AHost)));
        EXPECT_FALSE(guesser.pairAsClient(QStringLiteral("0000")));
    };
    // What the manager answers a hello from AHost: its hello, or its refusal.
    const auto answerTo = [&](int AHost) {
        RawPeer peer;
        EXPECT_TRUE(peer.connectTo(port, from(AHost)));
        peer.send(LanFrameType::Hello, encodeHello({kLanVersion, RawPeer::kId, QStringLiteral("Mirelle"),
                                                    QByteArray(kLanNonceBytes, 'n')}));
        return peer.readFrame();
    };
    const auto pairs = [&](int AHost) {
        RawPeer peer;
        EXPECT_TRUE(peer.connectTo(port, from(AHost)));
        return peer.pairAsClient(settings().LanCode);
    };

    for (int host = 1; host <= 3; ++host)
        guess(host);
    // The guessers wait, unjudged, and are not told for how long.
    const auto refusal = answerTo(1);
    ASSERT_TRUE(refusal && refusal->type == LanFrameType::Refused);
    EXPECT_EQ(parseRefusal(refusal->payload)->reason, LanRefusalReason::AllWait);
    EXPECT_EQ(parseRefusal(refusal->payload)->retryAfterMs, 0u);
    // A peer that knows the code, from an address that has not failed, pairs.
    EXPECT_TRUE(pairs(10));

    // Guessers from new addresses use up the rest: then only a peer that
    // paired before gets through.
    guess(4);
    guess(5);
    const auto newcomer = answerTo(11);
    ASSERT_TRUE(newcomer && newcomer->type == LanFrameType::Refused);
    EXPECT_EQ(parseRefusal(newcomer->payload)->retryAfterMs, 0u);
    EXPECT_TRUE(pairs(10));

    // a, which never paired with c, is told why c does not pair.
    for (const TTetheringManagerInfo &info : a->manager->PairedManagers())
        a->manager->UnPairManager(info);
    ASSERT_TRUE(a->discoverAndPair());
    EXPECT_TRUE(a->remoteProfile(QStringLiteral("MirelleApp1:b")));
    EXPECT_FALSE(a->remoteProfile(QStringLiteral("MirelleApp1:c")));
    const auto failures = a->manager->PairingFailures();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0].Manager.ManagerIdentifier, c.manager->Identifier());
    EXPECT_TRUE(failures[0].Reason.startsWith(QLatin1String("The other computer refused to pair for now. It says "
                                                            "pairings with a wrong LAN code failed there lately")))
        << failures[0].Reason.toStdString();
}

TEST_F(LanTest, AForgedRefusalIsReadWithAClampedWaitAndBlamesNoOne)
{
    // Anything that answers discovery can refuse; the user reads its words.
    const struct {
        quint8 reason;
        quint32 waitMs;
        const char *reads;
    } rows[] = {
        {1, 0xFFFFFFFFu, "The other computer refused to pair for an hour. It says pairings from this address did "
                         "not match its LAN code"},
        {2, 0xFFFFFFFFu, "The other computer refused to pair for an hour. It says pairings with a wrong LAN code"},
        {1, 0, "The other computer refused to pair for now."},
        {3, 30000, "The other computer refused to pair for 30 seconds: it is busy"},
        {2, 600000, "The other computer refused to pair for 10 minutes."},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.reads);
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
        TTetheringManagerInfo info;
        info.ManagerIdentifier = RawPeer::kId;
        info.ManagerText = QStringLiteral("Mirelle");
        info.Address = QHostAddress::LocalHost;
        info.Port = server.serverPort();
        Instance &a = instance(QStringLiteral("a"));
        a.manager->PairManager(info);
        RawPeer peer;
        ASSERT_TRUE(peer.accept(server));
        ASSERT_TRUE(peer.readFrame());
        QByteArray refusal(5, '\0');
        refusal[0] = char(row.reason);
        qToBigEndian<quint32>(row.waitMs, refusal.data() + 1);
        peer.send(LanFrameType::Refused, refusal);
        ASSERT_TRUE(waitUntil([&] { return a.endProfiles.has_value(); }));
        const auto failures = a.manager->PairingFailures();
        ASSERT_EQ(failures.size(), 1);
        EXPECT_TRUE(failures[0].Reason.startsWith(QLatin1String(row.reads))) << failures[0].Reason.toStdString();
        for (const char *blame : {"this computer", "from here", "for 0 seconds"})
            EXPECT_FALSE(failures[0].Reason.contains(QLatin1String(blame))) << blame;
    }
}

TEST_F(HostilePeerTest, NoQuestionStartsWhileAReceivedResourceIsHandedOver)
{
    // b's handler of a received resource runs an event loop of its own, as
    // the question whether to save what it replaces does; meanwhile a peer
    // offers on two more sessions.
    const quint16 port = b->manager->SessionPort();
    const QString code = settings().LanCode;
    RawPeer first;
    RawPeer second;
    bool handing = false;
    int asked = 0;
    int askedWhileHanding = 0;
    std::optional<LanAnswerCode> secondAnswer;
    b->profile().OnResourceOffer = [&](TTetheringAppProfile *, const TResourceOffer &) {
        askedWhileHanding += handing ? 1 : 0;
        return ++asked == 1; // a's picture only
    };
    b->profile().OnResourceReceived = [&](TTetheringAppProfile *, const TRemoteResource &) {
        handing = true;
        for (RawPeer *peer : {&first, &second}) {
            ASSERT_TRUE(peer->connectTo(port));
            ASSERT_TRUE(peer->pairAsClient(code));
            peer->send(LanFrameType::Offer, encodeOffer(offerToB(3)));
        }
        const auto answer = second.readFrame();
        if (answer && answer->type == LanFrameType::Answer)
            secondAnswer = parseAnswer(answer->payload)->code;
        handing = false;
    };
    EXPECT_EQ(a->sendResult(toB, QStringLiteral("PictureMirelleApp1:b|"), "picture"), srDelivered);
    ASSERT_TRUE(waitUntil([&] { return secondAnswer.has_value(); }));
    EXPECT_EQ(*secondAnswer, LanAnswerCode::Busy) << "the hand-over counts as a question for its peer";

    // The first offer waited for the hand-over to end, and is asked now.
    const auto answer = first.readFrame();
    ASSERT_TRUE(answer && answer->type == LanFrameType::Answer);
    EXPECT_EQ(parseAnswer(answer->payload)->code, LanAnswerCode::Declined);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(askedWhileHanding, 0);
}
