// LAN sharing between complete instances of the program in one process, each
// in its own root folder with its own desktop services, on loopback: the
// peer list, picture and document sends with consent, the receive rules, and
// what companion programs (plain LAN managers in the test) may send.
#include "app/Forms.h"
#include "app/PhotoBox.h"
#include "app/Quillex1.h"
#include "TabsOf.h"
#include "app/tabs/DocumentsTab.h"
#include "app/tabs/LanArea.h"
#include "app/tabs/PhotoPanel.h"
#include "platform/tethering/TetheringAppProfile.h"
#include "platform/tethering/TetheringManager.h"
#include "richtext/control/RichEditor.h"

#include "support/ElementDump.h"
#include "support/WaitUntil.h"
#include "support/FakeDesktopServices.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QLabel>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <memory>

using namespace qx::app;
using namespace qx::tethering;
using qx::desktop::Answer;

namespace {

using qx::test::waitUntil;

// Binds port 0 so the system picks a free UDP port, and returns that port once the probe is
// closed; 0 means the bind failed, which SetUp refuses.
quint16 freeUdpPort()
{
    QUdpSocket probe;
    return probe.bind(QHostAddress::AnyIPv4, 0) ? probe.localPort() : 0;
}

// Fills a picture with a pattern set by ASeed, so pictures with different seeds or sizes differ;
// with seed 1 the pixel at (1, 0) is (38, 1, 1).
QImage testPicture(int AWidth, int AHeight, int ASeed)
{
    QImage picture(AWidth, AHeight, QImage::Format_RGB32);
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x)
            picture.setPixel(x, y, qRgb((x * 37 + ASeed) % 256, (y * 91 + ASeed) % 256, (x * y + ASeed) % 256));
    return picture;
}

// Encodes APicture as PNG in memory; the bytes are sent as they are or patched into bad pictures.
QByteArray pngOf(const QImage &APicture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    APicture.save(&buffer, "PNG");
    return bytes;
}

// One running program: its own root folder, desktop services and windows.
struct Program {
    // The folder and its files are removed when the Program is destroyed, which happens after the
    // fixture has destroyed the forms.
    QTemporaryDir root;
    FakeDesktopServices services;
    // Owns the windows; it is null once the fixture's destructor has closed them.
    std::unique_ptr<Forms> forms;
    // The number of ListLanProfiles rounds so far.
    int listings = 0;

    TQuillex1 &w() const { return *forms->Quillex1; }
    // The LAN area and the photo panel both belong to the window's share tab.
    TLanArea &lan() const { return ShareOf(w()).Lan(); }
    TPhotoPanel &photos() const { return ShareOf(w()).Photos(); }
    // The progress bar is found by its object name anywhere in the window.
    QProgressBar &progress() const { return *w().findChild<QProgressBar *>("LanProgress"); }
    QPlainTextEdit &memo() const { return *DrawingsOf(w()).Memo2; }
    QAbstractButton &documentSend() const { return *DocumentsOf(w()).DCSendBtn; }
    // A text dump of the document's elements, used to compare documents across programs.
    QString elements() const { return qx::test::DumpElements(*DocumentsOf(w()).RichEditor1->Context()); }
    // The entries of the peer combo box, in their order.
    QStringList peers() const
    {
        QStringList out;
        for (int i = 0; i < lan().CMBUSERS->count(); ++i)
            out << lan().CMBUSERS->itemText(i);
        return out;
    }
};

// A companion program: a LAN manager and profiles without the program
// around them.
struct Companion {
    std::unique_ptr<TTetheringManager> manager;
    // All profiles share the one manager; the first is the one that connects and sends.
    std::vector<std::unique_ptr<TTetheringAppProfile>> profiles;
    // Every resource any profile received, in arrival order; receivedBy holds the receiving
    // profile's text at the same index.
    QList<TRemoteResource> received;
    QStringList receivedBy; // the text of the profile each resource came to
    // Set when a profile discovery round ends; reach clears it before each discovery.
    bool listed = false;

    // Returns the discovered profile whose text equals AText, or nullopt when no discovered
    // profile has it.
    std::optional<TTetheringProfileInfo> remote(const QString &AText) const
    {
        for (const TTetheringProfileInfo &info : manager->RemoteProfiles())
            if (info.ProfileText == AText)
                return info;
        return std::nullopt;
    }
};

// All programs and companions of a test share the discovery port chosen in SetUp, so they find
// each other on loopback.
class LanSharing : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_port = freeUdpPort();
        ASSERT_NE(m_port, 0);
    }

    // Closes each window and destroys its forms while the Program and its temporary folder still
    // exist. The members are destroyed afterwards: the companions first, then the programs.
    ~LanSharing() override
    {
        for (auto &p : m_programs)
            if (p->forms) {
                p->w().close();
                p->forms.reset();
            }
    }

    // Companion settings matching what the programs read from Sharing.ini: the test's port, the
    // loopback broadcast address, a 500 ms discovery window and listening on localhost. ACode is
    // the LAN code, so a different value gives a companion that cannot pair.
    TLanSettings settings(const QString &ACode = QStringLiteral("7852")) const
    {
        TLanSettings s;
        s.LanDiscoveryPort = m_port;
        s.LanBroadcastAddress = QStringLiteral("127.255.255.255");
        s.LanDiscoveryMs = 500;
        s.LanCode = ACode;
        s.ListenAddress = QHostAddress::LocalHost;
        return s;
    }

    // Starts a program whose identity suffix is ANumber, sharing the test's
    // discovery port on loopback.
    Program &start(int ANumber)
    {
        auto p = std::make_unique<Program>();
        QFile ini(QDir(p->root.path()).filePath("Sharing.ini"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        // The program reads its LAN settings from this file in its root folder, so it uses the
        // test's port and the loopback broadcast.
        ini.write("[LAN]\nDiscoveryPort=" + QByteArray::number(m_port)
                  + "\nBroadcastAddress=127.255.255.255\nDiscoveryMs=500\n");
        ini.close();
        // The one random number the program draws becomes its identity suffix, so number 1 is
        // listed as MirelleApp1:1.
        p->services.randoms = {ANumber};
        p->forms = std::make_unique<Forms>(p->services, p->root.path());
        p->forms->CreateForms();
        TQuillex1 &w = p->w();
        // The raw pointer stays valid because the Program lives on the heap, owned by m_programs;
        // when the vector grows, only the unique_ptr moves.
        Program *self = p.get();
        // Keeps the program's own handler and wraps it, so the program still fills its peer list
        // while the test counts each completed round.
        auto original = p->lan().TethMangr1->OnEndProfilesDiscovery;
        p->lan().TethMangr1->OnEndProfilesDiscovery = [self, original](TTetheringManager *ASender,
                                                                const TTetheringProfileInfoList &AProfiles) {
            original(ASender, AProfiles);
            ++self->listings;
        };
        w.show();
        m_programs.push_back(std::move(p));
        return *m_programs.back();
    }

    // A companion whose manager has AManagerText and one profile per text.
    Companion &companion(const QString &AManagerText, const QStringList &AProfileTexts,
                         const QString &ACode = QStringLiteral("7852"))
    {
        auto c = std::make_unique<Companion>();
        // A bare manager with the test's loopback settings and the given code.
        c->manager = std::make_unique<TTetheringManager>(settings(ACode));
        c->manager->SetText(AManagerText);
        Companion *self = c.get();
        // Pairs with each discovered manager whose text is exactly Mirelle; other managers are
        // only discovered.
        c->manager->OnEndManagersDiscovery = [](TTetheringManager *ASender, const TTetheringManagerInfoList &AFound) {
            for (const TTetheringManagerInfo &info : AFound)
                if (info.ManagerText == QLatin1String("Mirelle"))
                    ASender->PairManager(info);
        };
        c->manager->OnEndProfilesDiscovery = [self](TTetheringManager *, const TTetheringProfileInfoList &) {
            self->listed = true;
        };
        for (const QString &text : AProfileTexts) {
            auto profile = std::make_unique<TTetheringAppProfile>();
            profile->SetText(text);
            // Every profile is in group a and accepts every offer, so whatever reaches it is
            // recorded.
            profile->SetGroup("a");
            profile->SetEnabled(true);
            profile->SetManager(c->manager.get());
            profile->OnResourceOffer = [](TTetheringAppProfile *, const TResourceOffer &) { return true; };
            profile->OnResourceReceived = [self](TTetheringAppProfile *ASender, const TRemoteResource &AResource) {
                self->received.append(AResource);
                self->receivedBy.append(ASender->Text());
            };
            c->profiles.push_back(std::move(profile));
        }
        // The manager is enabled last, once every profile is attached to it.
        c->manager->SetEnabled(true);
        m_companions.push_back(std::move(c));
        return *m_companions.back();
    }

    // Pairs a companion with whatever runs and connects it to AText.
    std::optional<TTetheringProfileInfo> reach(Companion &AFrom, const QString &AText)
    {
        // Cleared first, so the wait below sees the end of this round and not of an earlier one.
        AFrom.listed = false;
        AFrom.manager->DiscoverManagers();
        if (!waitUntil([&] { return AFrom.listed; }))
            return std::nullopt;
        auto target = AFrom.remote(AText);
        // The first profile connects. The result is nullopt if discovery timed out, the text is
        // not listed or the connect fails.
        if (!target || !AFrom.profiles.front()->Connect(*target))
            return std::nullopt;
        return target;
    }

    // Sends from a companion and waits until the program has dealt with it.
    bool sendFrom(Companion &AFrom, const TTetheringProfileInfo &ATo, const QString &AHint, const QByteArray &AData)
    {
        std::optional<TSendResult> result;
        // The handler captures the local result by reference, so it is removed again before
        // returning.
        AFrom.profiles.front()->OnSendFinished = [&](TTetheringAppProfile *, quint32, TSendResult AResult,
                                                     const QString &) { result = AResult; };
        AFrom.profiles.front()->SendStream(ATo, AHint, AData);
        const bool done = waitUntil([&] { return result.has_value(); });
        // The receiver handles the resource from a posted event after the send has finished; one
        // more pass of events lets it run.
        QCoreApplication::processEvents(); // the receiver's posted event
        AFrom.profiles.front()->OnSendFinished = nullptr;
        return done;
    }

    // Starts the programs ANumbers one after the other, each as the user
    // would: it finds those that run already when it is shown, and the
    // first presses Connect to find those that came later.
    std::vector<Program *> startAll(const std::vector<int> &ANumbers)
    {
        std::vector<Program *> out;
        for (int number : ANumbers) {
            out.push_back(&start(number));
            // When shown, each program must find every program started before it, so the nth sees
            // n - 1 peers.
            EXPECT_TRUE(waitUntil([&] { return out.back()->listings > 0; }));
            EXPECT_EQ(out.back()->lan().CMBUSERS->count(), int(out.size()) - 1);
        }
        Program &first = *out.front();
        const int before = first.listings;
        // The first program has found none of the later ones; Connect makes it discover them.
        first.lan().ConnectBtn->click();
        EXPECT_TRUE(waitUntil([&] { return first.listings > before; }));
        EXPECT_EQ(first.lan().CMBUSERS->count(), int(out.size()) - 1);
        return out;
    }

    // The usual two programs, numbered 1 and 2.
    std::pair<Program *, Program *> pair()
    {
        const auto programs = startAll({1, 2});
        return {programs[0], programs[1]};
    }

    quint16 m_port = 0;
    std::vector<std::unique_ptr<Program>> m_programs;
    std::vector<std::unique_ptr<Companion>> m_companions;
};

TEST_F(LanSharing, TwoProgramsListEachOtherAndEnableSending)
{
    // Each program must list the other's profile, select it, enable both Send buttons and report
    // the connection in the status bar.
    auto [a, b] = pair();
    for (Program *p : {a, b}) {
        TLanArea &lan = p->lan();
        EXPECT_EQ(lan.TetheringAppProfile1->Text(), p == a ? "MirelleApp1:1" : "MirelleApp1:2");
        EXPECT_EQ(p->peers(), QStringList{p == a ? "MirelleApp1:2" : "MirelleApp1:1"});
        EXPECT_EQ(lan.CMBUSERS->currentIndex(), 0);
        EXPECT_TRUE(lan.SendBtn->isEnabled());
        EXPECT_TRUE(p->documentSend().isEnabled());
        EXPECT_TRUE(lan.WKCONNECTED_FLG);
        EXPECT_EQ(p->w().Controls().Label1->text(), "Sucessfully Connected to Mobile Device");
    }
}

TEST_F(LanSharing, APictureArrivesOnlyWhenTheReceiverSaysYes)
{
    auto [a, b] = pair();
    const QImage first = testPicture(13, 7, 1);
    // The photo is set on A's photo panel, and B's single queued Yes accepts it.
    a->photos().SetPhotoToSend(first, "first.png");
    b->services.answers = {Answer::Yes};
    a->lan().SendBtn->click();
    ASSERT_TRUE(waitUntil([&] { return b->photos().Image14->hasBitmap(); }));
    // Compared in ARGB32, because the received bitmap may come in another format.
    EXPECT_EQ(b->photos().Image14->bitmap().convertToFormat(QImage::Format_ARGB32),
              first.convertToFormat(QImage::Format_ARGB32));
    EXPECT_EQ(b->w().Controls().Label1->text(), "Photo Received from Computer or Mobile Device.");
    ASSERT_EQ(b->services.asked.size(), 1);
    // The question must end with the sending profile's text.
    EXPECT_TRUE(b->services.asked[0].startsWith("yesno: Accept a photo (")) << b->services.asked[0].toStdString();
    EXPECT_TRUE(b->services.asked[0].endsWith(" from MirelleApp1:1?"));

    // No: nothing changes on B, and A says the photo did not go.
    b->w().Controls().Label1->setText("before");
    a->photos().SetPhotoToSend(testPicture(5, 5, 2), "second.png");
    // No Yes is queued any more, so B declines this second photo.
    a->lan().SendPictureToPeer(a->photos().Image13->bitmap());
    ASSERT_TRUE(waitUntil([&] { return !a->services.warnings().isEmpty(); }));
    EXPECT_EQ(a->services.warnings(), QStringList{"Photo did not Send.\nThe receiver declined the resource."});
    // B was asked a second time, and its shown photo keeps the first one's size.
    EXPECT_EQ(b->services.asked.size(), 2);
    EXPECT_EQ(b->photos().Image14->bitmap().size(), first.size());
    EXPECT_EQ(b->w().Controls().Label1->text(), "before");

    // An empty photo is not sent at all.
    a->services.asked.clear();
    // Clearing asked leaves only this send's warning in warnings(). The empty picture is refused
    // on A's side, so the warning carries no reason from the receiver.
    a->lan().SendPictureToPeer(QImage());
    EXPECT_EQ(a->services.warnings(), QStringList{"Photo did not Send."});
}

TEST_F(LanSharing, ADocumentAndTheTextLinesArriveAndReplaceWhatWasThere)
{
    auto [a, b] = pair();
    // A's document has plain and red text, and its text field holds non-ASCII lines, so formatting
    // and encoding are checked on arrival.
    DocumentsOf(a->w()).RichEditor1->AddText("Hallo ");
    DocumentsOf(a->w()).RichEditor1->AddText("Welt", 0xFFFF0000);
    a->memo().setPlainText(QStringLiteral("Gr\u00fc\u00dfe\nzwei"));
    DocumentsOf(b->w()).RichEditor1->AddText("old text");
    b->services.answers = {Answer::Yes};

    a->lan().SendTextToPeer("R");
    // The preparing status is set at once, before the send has ended.
    EXPECT_EQ(a->w().Controls().Label1->text(), "Preparing to Send Text.");
    ASSERT_TRUE(waitUntil([&] { return a->w().Controls().Label1->text() == "Text Successfully Sent."; }));
    ASSERT_TRUE(waitUntil([&] { return b->w().Controls().Label1->text() == "Text Received from Computer or Mobile Device."; }));
    // B's document must dump exactly like A's, replacing B's old text, and B's text field must
    // take A's lines.
    EXPECT_EQ(b->elements(), a->elements());
    EXPECT_EQ(b->memo().toPlainText(), QStringLiteral("Gr\u00fc\u00dfe\nzwei"));
    // The acceptance question warns that B's document will be replaced.
    EXPECT_TRUE(b->services.asked.value(0).contains("will be replaced"));

    // The document alone when the text field is empty; it empties B's field.
    a->memo().clear();
    // With A's text field empty, B's field must be cleared rather than left as it was.
    DocumentsOf(a->w()).RichEditor1->AddText(" again");
    b->services.answers = {Answer::Yes};
    b->w().Controls().Label1->clear();
    a->lan().SendTextToPeer("R");
    ASSERT_TRUE(waitUntil([&] { return a->w().Controls().Label1->text() == "Text Successfully Sent."; }));
    ASSERT_TRUE(waitUntil([&] { return b->w().Controls().Label1->text() == "Text Received from Computer or Mobile Device."; }));
    EXPECT_EQ(b->elements(), a->elements());
    EXPECT_EQ(b->memo().toPlainText(), "");

    // Refused: B keeps its document, A reports it and keeps its status.
    const QString kept = b->elements();
    // No Yes is queued, so B refuses. A's status stays at preparing, while the warning gives the
    // receiver's reason.
    DocumentsOf(a->w()).RichEditor1->AddText(" refused");
    a->lan().SendTextToPeer("R");
    ASSERT_TRUE(waitUntil([&] { return !a->services.warnings().isEmpty(); }));
    EXPECT_EQ(a->services.warnings(), QStringList{"Document did not Send.\nThe receiver declined the resource."});
    EXPECT_EQ(a->w().Controls().Label1->text(), "Preparing to Send Text.");
    EXPECT_EQ(b->elements(), kept);
}

TEST_F(LanSharing, AReceivedDocumentAsksToSaveTheOpenOneFirstAndHasNoName)
{
    auto [a, b] = pair();
    TDocumentsTab &docs = DocumentsOf(b->w());
    const QString mine = QDir(b->root.path()).filePath("mine.rte");
    docs.RichEditor1->AddText("mine");
    // B's document is saved as mine.rte through the queued file choice, which gives it a file
    // name.
    b->services.fileChoices.push_back(FakeDesktopServices::FileChoice{mine});
    ASSERT_TRUE(docs.SaveDocument(QString()));
    DocumentsOf(a->w()).RichEditor1->AddText("from a");
    a->memo().setPlainText("line");
    const QString sent = a->elements();
    // Reads mine.rte as it is on disk; empty if it cannot be opened.
    const auto fileBytes = [&] {
        QFile file(mine);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    // The answer to the save question. Cancel keeps the open document and drops the received one,
    // No replaces it without saving, and Yes first saves the edits to mine.rte.
    const struct {
        Answer save;
        bool replaced;
    } rows[] = {{Answer::Cancel, false}, {Answer::No, true}, {Answer::Yes, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.save));
        // The user's file, opened and changed without saving.
        ASSERT_TRUE(docs.LoadDocument(mine));
        docs.RichEditor1->AddText(" unsaved");
        b->memo().setPlainText("kept");
        // The bytes that a save of the edited document must write, taken from the editor's own
        // stream.
        QByteArray editedBytes;
        {
            QBuffer buffer(&editedBytes);
            buffer.open(QIODevice::WriteOnly);
            docs.RichEditor1->SaveToStream(buffer);
        }
        const QString edited = b->elements();
        const QByteArray onDisk = fileBytes();
        b->services.asked.clear();
        // The Yes answers the acceptance question; the three-way answer goes to the save question
        // that follows.
        b->services.answers = {Answer::Yes};
        b->services.threeWayAnswers = {row.save};
        if (row.save == Answer::Yes)
            b->services.fileChoices.push_back(FakeDesktopServices::FileChoice{mine});
        b->w().Controls().Label1->setText("before");
        a->w().Controls().Label1->clear();

        a->lan().SendTextToPeer("R");
        ASSERT_TRUE(waitUntil([&] { return a->w().Controls().Label1->text() == "Text Successfully Sent."; }));
        ASSERT_TRUE(waitUntil([&] { return b->w().Controls().Label1->text() != "before"; }));
        ASSERT_GE(b->services.asked.size(), 2);
        EXPECT_TRUE(b->services.asked[0].startsWith("yesno: Accept a document"));
        // The save question must come right after acceptance, while the open document is still
        // unchanged.
        EXPECT_EQ(b->services.asked[1], "yesnocancel: Save changes to mine.rte?") << "asked before anything changed";
        EXPECT_EQ(b->elements(), row.replaced ? sent : edited);
        EXPECT_EQ(b->memo().toPlainText(), row.replaced ? "line" : "kept");
        // Only the Yes row writes the file, and it must write the edited document.
        EXPECT_EQ(fileBytes(), row.save == Answer::Yes ? editedBytes : onDisk);
        if (!row.replaced) {
            EXPECT_EQ(b->w().Controls().Label1->text(), "The received document was dropped; the open document is kept.");
            continue;
        }
        EXPECT_EQ(b->w().Controls().Label1->text(), "Text Received from Computer or Mobile Device.");

        // The received document is no file of the user's: Save asks for a
        // name, and closing the dialog leaves the file alone.
        const QByteArray before = fileBytes();
        docs.DCSaveBtn->click();
        ASSERT_FALSE(b->services.dialogs.isEmpty());
        EXPECT_EQ(b->services.asked.last(), "save: " + b->services.dialogs.last().title);
        EXPECT_EQ(b->services.dialogs.last().fileName, "");
        EXPECT_EQ(fileBytes(), before);
        EXPECT_EQ(docs.CurrentFile(), "");
    }
}

TEST_F(LanSharing, ConnectTellsWhyAPeerThatAnsweredWasNotPaired)
{
    Program &a = start(1);
    ASSERT_TRUE(waitUntil([&] { return a.listings > 0; }));
    // A companion on whose network someone guesses the code: one failure
    // makes it refuse every pairing from an address that has not paired
    // with it for ten minutes.
    Companion &guarded = companion("Mirelle", {"MirelleApp1:guarded"});
    TLanSettings strict = guarded.manager->Settings();
    // With no free or reserve failures and a ten-minute interval, a single failed pairing blocks
    // further pairing from that address.
    strict.PairingThrottle.sharedFreeFailures = 0;
    strict.PairingThrottle.sharedReserveFailures = 0;
    strict.PairingThrottle.sharedIntervalMs = 600000;
    guarded.manager->SetSettings(strict);
    // The guesser uses a different code, so its pairing with the guarded companion fails and
    // starts the block.
    Companion &guesser = companion("Other", {"MirelleApp1:guesser"}, "1234");
    guesser.manager->DiscoverManagers();
    ASSERT_TRUE(waitUntil([&] { return guesser.listed; }));

    const int before = a.listings;
    a.lan().ConnectBtnClick();
    ASSERT_TRUE(waitUntil([&] { return a.listings > before; }));
    EXPECT_TRUE(a.peers().isEmpty());
    // The warning must name the address that refused and give its reason.
    EXPECT_EQ(a.services.warnings(),
              QStringList{"No other computer or device running Quillex could be paired with on the LAN.\n"
                          "The computer at 127.0.0.1: The other computer refused to pair for now. It says pairings "
                          "with a wrong LAN code failed there lately; someone on its network may be guessing the "
                          "code. Try again later."});
}

TEST_F(LanSharing, ResourcesFromACompanionFollowTheReceiveRules)
{
    Program &b = start(2);
    ASSERT_TRUE(waitUntil([&] { return b.listings > 0; }));
    Companion &c = companion("Mirelle", {"MirelleApp1:companion"});
    // The companion pairs with B and connects to B's profile.
    const auto toB = reach(c, "MirelleApp1:2");
    ASSERT_TRUE(toB);
    DocumentsOf(b.w()).RichEditor1->AddText("kept");
    const QString document = b.elements();
    const QStringList rootFiles = QDir(b.root.path()).entryList(QDir::Files);

    // A valid document stream with its last third cut off.
    QByteArray damaged;
    {
        qx::richtext::TQxRichEditorBase source;
        source.AddText("some text that is cut off");
        QBuffer buffer(&damaged);
        buffer.open(QIODevice::WriteOnly);
        source.SaveToStream(buffer);
        damaged.chop(damaged.size() / 3);
    }
    // A PNG that declares 100000 x 100000 pixels.
    QByteArray huge = pngOf(testPicture(1, 1, 0));
    // Overwrites the width and height fields at bytes 16 to 23 of the PNG header with 100000 each.
    huge.replace(16, 8, QByteArray::fromHex("000186a0000186a0"));

    // Each hint is a kind, then the target profile's text and a bar. The rows run in order against
    // one B: the first row sets the text field, and every later row must leave it as it was.
    const struct {
        const char *hint;
        QByteArray data;
        bool asked;
        const char *status;
        QString memo;
    } rows[] = {
        {"TextMirelleApp1:2|", "eins\r\nzwei\r\n", true, "Text Received from Computer or Mobile Device.", "eins\nzwei"},
        {"FileMirelleApp1:2|", "file bytes", false, "unchanged", "eins\nzwei"},
        {"pictureMirelleApp1:2|", pngOf(testPicture(2, 2, 0)), false, "unchanged", "eins\nzwei"},
        {"TextRMirelleApp1:2|", damaged, true, "Text Not Received from Device.", "eins\nzwei"},
        {"PictureMirelleApp1:2|", huge, true, "Photo Not Received from Device.", "eins\nzwei"},
    };
    // File hints and the lower-case picture hint are dropped without a question and leave the
    // status alone. The damaged document and the oversized picture are asked about and then
    // reported as not received.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.hint);
        b.services.asked.clear();
        b.services.answers = {Answer::Yes};
        b.w().Controls().Label1->setText("unchanged");
        // Fails the test if the companion's send does not finish.
        ASSERT_TRUE(sendFrom(c, *toB, row.hint, row.data));
        // Only the rows that ask change the status; for those the test waits until the change has
        // come through.
        if (row.asked) {
            ASSERT_TRUE(waitUntil([&] { return b.w().Controls().Label1->text() != "unchanged"; }));
        }
        EXPECT_EQ(b.services.asked.size(), row.asked ? 1 : 0);
        EXPECT_EQ(b.w().Controls().Label1->text(), row.status);
        EXPECT_EQ(b.memo().toPlainText(), row.memo);
        // No row changes B's document, not even the accepted text.
        EXPECT_EQ(b.elements(), document) << "the editor is untouched";
        EXPECT_FALSE(b.photos().Image14->hasBitmap());
        // Received items stay in memory; none of them adds a file to B's root folder.
        EXPECT_EQ(QDir(b.root.path()).entryList(QDir::Files), rootFiles) << "receiving writes no file";
    }

    // After all that a normal picture still arrives.
    b.services.answers = {Answer::Yes};
    // After the refused rows, a normal 3 x 4 picture must still arrive.
    ASSERT_TRUE(sendFrom(c, *toB, "PictureMirelleApp1:2|", pngOf(testPicture(3, 4, 5))));
    ASSERT_TRUE(waitUntil([&] { return b.photos().Image14->hasBitmap(); }));
    EXPECT_EQ(b.photos().Image14->bitmap().size(), QSize(3, 4));
}

TEST_F(LanSharing, OnlyMirelleManagersThatKnowTheCodeArePairedAndOnlyProfilesOfTheWordListed)
{
    Program &a = start(1);
    ASSERT_TRUE(waitUntil([&] { return a.listings > 0; }));
    // The expected peer list keeps the three profiles whose text begins with MirelleApp1 and
    // leaves out Other.
    Companion &listed = companion("Mirelle", {"Other", "MirelleApp1:x", "MirelleApp1", "MirelleApp12"});
    // A manager text differing in case, a longer manager text and a wrong code each keep their
    // companion unpaired.
    companion("mirelle", {"MirelleApp1:lower"});
    companion("Mirelle2", {"MirelleApp1:longer"});
    companion("Mirelle", {"MirelleApp1:code"}, "1234");

    const int before = a.listings;
    a.lan().ConnectBtnClick();
    ASSERT_TRUE(waitUntil([&] { return a.listings > before; }));
    EXPECT_EQ(a.peers(), (QStringList{"MirelleApp1:x", "MirelleApp1", "MirelleApp12"}));
    // Only the companion with the right text and code is paired.
    EXPECT_EQ(a.lan().TethMangr1->PairedManagers().size(), 1);

    // The first entry stands for the first matching profile. A picture's
    // description names the picture tab's file, whatever the status bar
    // shows; a document's carries the sending status and never the path.
    const QString picture = QDir(a.root.path()).filePath("shown.png");
    ASSERT_TRUE(testPicture(4, 4, 9).save(picture));
    a.services.fileChoices.push_back(FakeDesktopServices::FileChoice{picture});
    // The drawings tab now holds shown.png as its current file, while the status shows something
    // else.
    DrawingsOf(a.w()).DOpenBtnClick();
    a.w().Controls().Label1->setText("a status message");
    a.photos().SetPhotoToSend(testPicture(4, 4, 9), "p.png");
    a.lan().SendBtnClick();
    ASSERT_TRUE(waitUntil([&] { return !listed.received.isEmpty(); }));
    // The hint must end in the native path of the drawings tab's file, not the photo's own name or
    // the status.
    EXPECT_EQ(listed.received[0].Hint, "PictureMirelleApp1:x|" + QDir::toNativeSeparators(picture));
    EXPECT_EQ(listed.receivedBy, QStringList{"MirelleApp1:x"});

    const QString document = QDir(a.root.path()).filePath("letter.txt");
    QFile text(document);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("Dear peer");
    text.close();
    ASSERT_TRUE(DocumentsOf(a.w()).LoadDocument(document));
    a.lan().SendTextToPeer("R");
    ASSERT_TRUE(waitUntil([&] { return listed.received.size() == 2; }));
    // A document's hint carries the sending status after the bar; the loaded file's path must not
    // appear.
    EXPECT_EQ(listed.received[1].Hint, "TextRMirelleApp1:x|Preparing to Send Text.");
    EXPECT_FALSE(listed.received[1].Hint.contains(a.root.path()));
}

TEST_F(LanSharing, ASendGoesToTheChosenEntryWhichConnectsFirst)
{
    const auto programs = startAll({1, 2, 3});
    Program &a = *programs[0];
    Program &b = *programs[1];
    Program &c = *programs[2];
    ASSERT_EQ(a.lan().CMBUSERS->count(), 2);
    // The entry order depends on discovery, so the program that the second entry names is read
    // from its text.
    const int second = 1;
    const QString chosen = a.lan().CMBUSERS->itemText(second);
    Program &target = chosen == "MirelleApp1:2" ? b : c;
    Program &other = &target == &b ? c : b;
    a.lan().CMBUSERS->setCurrentIndex(second);
    // Choosing only selects the entry; the connection is made by the send.
    EXPECT_FALSE(a.lan().WKCONNECTED_FLG) << "choosing does not connect";

    target.services.answers = {Answer::Yes};
    // Both peers would accept, so a photo sent to the wrong one would show up there.
    other.services.answers = {Answer::Yes};
    a.photos().SetPhotoToSend(testPicture(6, 3, 4), "p.png");
    a.lan().SendBtnClick();
    // Send must connect to the chosen entry before sending.
    EXPECT_TRUE(a.lan().WKCONNECTED_FLG);
    ASSERT_TRUE(waitUntil([&] { return target.photos().Image14->hasBitmap(); }));
    EXPECT_TRUE(a.services.warnings().isEmpty());
    EXPECT_FALSE(other.photos().Image14->hasBitmap());
}

TEST_F(LanSharing, ALargeDocumentShowsProgressOnBothSidesWhileTimersRun)
{
    auto [a, b] = pair();
    // A picture of noise makes a document of about 30 MB.
    QImage noise(3200, 3200, QImage::Format_RGB32);
    // A fixed seed makes the noise the same on every run.
    quint32 state = 7;
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            // A linear congruential step. The top 24 bits of the state become the colour, with
            // alpha forced opaque, so the picture barely compresses.
            state = state * 1664525u + 1013904223u;
            line[x] = 0xFF000000u | (state >> 8);
        }
    }
    // The picture is shown at 320 x 320, yet the saved stream still carries its full pixels, as
    // the size check below requires.
    DocumentsOf(a->w()).RichEditor1->InsertImage(noise, 320, 320);
    // The progress bars sit on the share tab, so both windows show that tab.
    for (Program *p : {a, b})
        p->w().Controls().TabControl1->setCurrentWidget(p->w().Controls().TabShare);

    QByteArray arrived;
    // B's own handler is kept and is called after the raw bytes are captured, so the comparison
    // below sees exactly what arrived.
    auto deliver = b->lan().TetheringAppProfile1->OnResourceReceived;
    b->lan().TetheringAppProfile1->OnResourceReceived = [&](TTetheringAppProfile *ASender, const TRemoteResource &AR) {
        arrived = AR.Stream;
        deliver(ASender, AR);
    };
    // What A's editor saves must equal the bytes B receives.
    QByteArray sent;
    {
        QBuffer buffer(&sent);
        buffer.open(QIODevice::WriteOnly);
        DocumentsOf(a->w()).RichEditor1->SaveToStream(buffer);
    }
    ASSERT_GT(sent.size(), 25'000'000);

    int ticks = 0;
    int progressSeenA = 0;
    int progressSeenB = 0;
    QTimer ticker;
    // A zero interval fires on each pass of the event loop, so the counts show whether the loop
    // kept running during the transfer and whether progress was visible then.
    ticker.setInterval(0);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        ++ticks;
        progressSeenA += a->progress().isVisible() ? 1 : 0;
        progressSeenB += b->progress().isVisible() ? 1 : 0;
    });
    ticker.start();
    b->services.answers = {Answer::Yes};
    a->lan().SendTextToPeer("R");
    // Allows up to 120 s for the large transfer to finish on A's side.
    ASSERT_TRUE(waitUntil([&] { return a->w().Controls().Label1->text() == "Text Successfully Sent."; }, 120000));
    ASSERT_TRUE(waitUntil([&] { return !arrived.isEmpty(); }));
    // More than two ticks with a visible bar on each side show that progress appeared while the
    // timers still ran.
    EXPECT_GT(progressSeenA, 2) << "ticks: " << ticks;
    EXPECT_GT(progressSeenB, 2);
    // Both bars must be hidden again once the transfer has ended.
    EXPECT_FALSE(a->progress().isVisible());
    EXPECT_FALSE(b->progress().isVisible());
    EXPECT_TRUE(arrived == sent);
    EXPECT_EQ(b->elements(), a->elements());
}

} // namespace
