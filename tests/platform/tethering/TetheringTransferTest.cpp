// Offers, consent and transfers between two managers in one process.
#include "LanFixture.h"

#include <QTimer>

#include <algorithm>

using namespace lantest;

namespace {

// Fixture whose pairUp builds sender a and receiver b, pairs them by discovery and connects a's
// profile to b's; tests call it first, since a, b and toB are unset until then.
class LanTransferTest : public LanTest {
protected:
    // a and b paired both ways' needs: a has b's profile connected.
    void pairUp(std::optional<TLanSettings> AReceiverSettings = std::nullopt)
    {
        a = &instance(QStringLiteral("a"));
        // Only the receiver b gets the custom settings.
        b = &instance(QStringLiteral("b"), QStringLiteral("Mirelle"), AReceiverSettings);
        ASSERT_TRUE(a->discoverAndPair());
        const auto target = a->remoteProfile(QStringLiteral("MirelleApp1:b"));
        ASSERT_TRUE(target);
        toB = *target;
        ASSERT_TRUE(a->profile().Connect(toB));
    }

    Instance *a = nullptr;
    Instance *b = nullptr;
    TTetheringProfileInfo toB;
};

} // namespace

TEST_F(LanTransferTest, NothingComesWithoutConsentAndSomeOffersAreNeverAsked)
{
    TLanSettings receiver = settings();
    receiver.LanMaxResourceBytes = 1000;
    pairUp(receiver);

    // Each row gives the offer's hint and size, b's consent answer, whether b is asked at all, and
    // the kind and result expected. Sizes 1000 and 1001 show the receiver's limit of 1000 bytes is
    // inclusive; the File, lower-case and Unknown hints are declined without asking.
    const struct {
        const char *hint;
        qsizetype size;
        bool consent;
        bool asked;
        TResourceKind kind;
        TSendResult result;
    } cases[] = {
        {"PictureMirelleApp1:b|Ready", 600, true, true, rkPicture, srDelivered},
        {"TextRMirelleApp1:b|Preparing to Send Text.", 600, false, true, rkTextR, srDeclined},
        {"Text from a phone", 0, true, true, rkText, srDelivered},
        {"FileMirelleApp1:b|notes.txt", 10, true, false, rkFile, srDeclined},
        {"pictureMirelleApp1:b|", 10, true, false, rkOther, srDeclined},
        {"Unknown", 10, true, false, rkOther, srDeclined},
        {"PictureMirelleApp1:b|", 1000, true, true, rkPicture, srDelivered},
        {"PictureMirelleApp1:b|", 1001, true, false, rkPicture, srDeclined},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.hint);
        // Counted before the send, so each row checks only the offer and the delivery it caused
        // itself.
        const qsizetype askedBefore = b->asked.size();
        const qsizetype receivedBefore = b->received.size();
        b->consent = c.consent;
        // A varying pattern, so a lost or shifted byte changes the stream; size 0 sends an empty
        // stream.
        QByteArray data(c.size, '\0');
        for (qsizetype i = 0; i < data.size(); ++i)
            data[i] = char(i * 7);
        const auto outcome = a->sendAndWait(toB, QString::fromUtf8(c.hint), data);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->result, c.result);
        // Only a delivered send comes back without a message.
        EXPECT_EQ(outcome->result == srDelivered, outcome->message.isEmpty());
        ASSERT_EQ(b->asked.size(), askedBefore + (c.asked ? 1 : 0));
        if (c.asked) {
            const TResourceOffer &offer = b->asked.last();
            EXPECT_EQ(offer.Kind, c.kind);
            EXPECT_EQ(offer.Size, c.size);
            EXPECT_EQ(offer.Hint, QString::fromUtf8(c.hint));
            EXPECT_EQ(offer.From.ProfileText, QStringLiteral("MirelleApp1:a"));
        }
        if (c.result == srDelivered) {
            // b may get the stream after a already has its outcome, so the delivery is awaited.
            ASSERT_TRUE(waitUntil([&] { return b->received.size() == receivedBefore + 1; }));
            EXPECT_EQ(b->received.last().Stream, data);
            EXPECT_EQ(b->received.last().Hint, QString::fromUtf8(c.hint));
            EXPECT_EQ(b->received.last().From.ManagerIdentifier, a->manager->Identifier());
        } else {
            EXPECT_EQ(b->received.size(), receivedBefore);
        }
    }
}

TEST_F(LanTransferTest, ALargeResourceMovesInStepsWhileTheEventLoopTurns)
{
    pairUp();
    // 30,000,000 bytes whose values repeat every 251 bytes.
    QByteArray data(30'000'000, '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char((i * 31) % 251);

    QList<qint64> sent;
    QList<qint64> received;
    int ticks = 0;
    int ticksAtFirstStep = -1;
    int ticksAtLastStep = -1;
    // A zero-interval timer counts turns of the event loop; ticks only advance between the first
    // and the last step if the transfer lets the loop run.
    QTimer ticker;
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();
    a->profile().OnSendProgress = [&](TTetheringAppProfile *, quint32, qint64 ASent, qint64 ATotal) {
        EXPECT_EQ(ATotal, data.size());
        if (sent.isEmpty())
            ticksAtFirstStep = ticks;
        sent.append(ASent);
    };
    b->profile().OnReceiveProgress = [&](TTetheringAppProfile *, const TTetheringProfileInfo &AFrom, qint64 AReceived,
                                         qint64 ATotal) {
        EXPECT_EQ(ATotal, data.size());
        EXPECT_EQ(AFrom.ProfileText, QStringLiteral("MirelleApp1:a"));
        received.append(AReceived);
        // Overwritten on every receive step, so it ends as the tick count at the last one.
        ticksAtLastStep = ticks;
    };

    const auto outcome = a->sendAndWait(toB, QStringLiteral("TextRMirelleApp1:b|Preparing to Send Text."), data);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->result, srDelivered);
    ASSERT_TRUE(waitUntil([&] { return !b->received.isEmpty(); }));
    EXPECT_TRUE(b->received[0].Stream == data);

    // Each side must report more than 100 steps, in non-decreasing order, ending at the full size.
    for (const QList<qint64> *steps : {&sent, &received}) {
        ASSERT_GT(steps->size(), 100);
        EXPECT_TRUE(std::is_sorted(steps->cbegin(), steps->cend()));
        EXPECT_EQ(steps->last(), data.size());
    }
    EXPECT_GT(ticksAtLastStep, ticksAtFirstStep) << "a timer fired while the transfer ran";
}
