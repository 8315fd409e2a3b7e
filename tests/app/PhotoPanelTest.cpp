// The photo panel and LAN bar of the sharing tab without any peer: their
// controls, opening a photo, moving the received photo over, adding it to
// the document, help, and sends that have nobody to go to.
#include "AppFixture.h"
#include "FakeTabHost.h"

#include "app/PhotoBox.h"
#include "app/tabs/LanAreaHost.h"
#include "platform/tethering/TetheringAppProfile.h"
#include "richtext/control/RichEditor.h"
#include "support/ElementDump.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace qx::app;

namespace {

using PhotoPanel = AppFixture;

// The rest of the window as the photo panel and the LAN bar see it: nothing
// of another tab may be touched before a peer is listed.
class UntouchedLanHost : public ILanAreaHost {
public:
    // ADD_FAILURE records a non-fatal failure and lets the test run on, so a stray call from the
    // panel is reported by name without aborting the click that caused it.
    void SaveDocumentToStream(QIODevice &) override { ADD_FAILURE() << "document written"; }
    // Besides the failure, returning false tells the caller that nothing was read, so a stray read
    // also leaves the document untouched.
    bool TakeReceivedDocument(QIODevice &) override
    {
        ADD_FAILURE() << "document read";
        return false;
    }
    QString PictureFile() const override { return {}; }
    QString TextToSend() const override { return {}; }
    void SetReceivedText(const QString &) override { ADD_FAILURE() << "text replaced"; }
    void SetDocumentSendEnabled(bool) override { ADD_FAILURE() << "document send switched"; }
    void InsertPictureInDocument(const QString &, int, int) override { ADD_FAILURE() << "document changed"; }
    void ShowLanProgress(int) override { ADD_FAILURE() << "progress shown"; }
    // Hiding the progress bar is the one write that records no failure, so a send may hide the bar
    // on its way out without failing the test.
    void HideLanProgress() override {}
};

// The photo panel and the LAN bar on their own, against stand-ins for the
// window.
class PhotoPanelAlone : public ::testing::Test {
protected:
    // Only builds a path inside the temporary root; the file itself is not created.
    QString file(const QString &AName) const { return QDir(root.path()).filePath(AName); }

    QTemporaryDir root;
    FakeDesktopServices services;
    // Members are built in declaration order, so root must come before host, which is given root's
    // path.
    FakeTabHost host{services, root.path()};
    UntouchedLanHost lanHost;
    TPhotoPanel photos{host, lanHost, nullptr};
    // The LAN bar takes the photo panel by reference, so photos must be declared and built before
    // lan.
    TLanArea lan{host, lanHost, photos, nullptr};
};

// Each channel changes with position, so an equality check catches any scaling or shift: red x*19
// reaches 228 at x = 12 and green y*36 reaches 216 at y = 6, both within 0 to 255.
QImage smallPicture()
{
    QImage picture(13, 7, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 19, y * 36, 200));
    return picture;
}

// This test runs on the whole window from start() and finds each control by object name under
// TabShare; a null text means that only the hint is checked.
TEST_F(PhotoPanel, ControlsCarryTheirTextsAndHints)
{
    TQuillex1 &w = start();
    const struct {
        const char *name;
        const char *text;
        const char *hint;
    } controls[] = {
        {"Image13", nullptr, "Photo to Send"},
        {"Edit13C", nullptr, "Name of Photo to Send"},
        {"Image14", nullptr, "Photo Received from Selected Cloud Service"},
        {"Edit14", nullptr, "Name of Photo Received or Folder to Create"},
        {"CldOpenBtn", "Open", "Open Photo or Multimedia File"},
        {"ConnectBtn", "Connect", "Find any computer or device on LAN running Corvane or Halvex to sahre data"},
        {"SendBtn", "Send", "Send Data to selected User"},
        {"CAddAlbBtn", "Add", "Add Received Photo to Selected Photo Album"},
        {"LANHelpBtn", "Help", "Help with Brevand"},
        {"CldMovBtn", nullptr, "Move Received Photo to Send Image"},
        {"Image11", nullptr, "Move Received Photo to Send Image"},
        {"CMBUSERS", nullptr, ""},
    };
    for (const auto &c : controls) {
        auto *widget = w.Controls().TabShare->findChild<QWidget *>(c.name);
        // The assertion stops the test at the first missing control, so the tooltip check never
        // reads through a null pointer.
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->toolTip(), c.hint) << c.name;
        if (c.text) {
            // A text is given only for controls that are push buttons, so the cast finds a button
            // in each case.
            EXPECT_EQ(qobject_cast<QPushButton *>(widget)->text(), c.text) << c.name;
        }
    }
    // Captions are gathered from every label under the photo panel; only the two captions must be
    // there, in any order.
    QStringList labels;
    for (auto *label : photos().findChildren<QLabel *>())
        labels << label->text();
    EXPECT_TRUE(labels.contains("Photo to Send") && labels.contains("Received Photo"));
    EXPECT_FALSE(lan().SendBtn->isEnabled()) << "until a peer is listed";
    EXPECT_EQ(lan().TethMangr1->Text(), "Mirelle");
    EXPECT_EQ(lan().TetheringAppProfile1->Group(), "a");
    EXPECT_EQ(lan().TetheringAppProfile1->Text(), "MirelleApp1:42") << "the show step's identity";
}

TEST_F(PhotoPanelAlone, OpenLoadsThePhotoToSendAndNamesIt)
{
    // The fake services hand out queued file choices in order, one per open dialog.
    ASSERT_TRUE(smallPicture().save(file("my photo.png")));
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("my photo.png")});
    photos.CldOpenBtn->click();
    ASSERT_EQ(services.dialogs.size(), 1);
    EXPECT_EQ(services.dialogs[0].title, "Open Pictures To Send or Add Received To Organizer");
    EXPECT_EQ(services.dialogs[0].filter,
              "Bitmap | *.bmp;|Icon | *.ico;|Jpg | *.jpg;|Jpeg | *.jpeg;|Png | *.png;|Gif | *.gif;|Tif | *.tif;|Wmf | "
              "*.wmf;|All Files | *.bmp;*.ico;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.wmf");
    // Besides the chosen file, the test checks the dialog's exact title, filter list and initial
    // filter index.
    EXPECT_EQ(services.dialogs[0].filterIndex, 3);
    // The loaded PNG may come back in another format, so it is converted to RGB32 before being
    // compared with the original.
    EXPECT_EQ(photos.Image13->bitmap().convertToFormat(QImage::Format_RGB32), smallPicture());
    EXPECT_EQ(photos.Edit13C->text(), "my photo.png");

    // Cancel and a file that is no picture both leave the photo as it was.
    photos.CldOpenBtn->click();
    QFile junk(file("junk.png"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no picture");
    junk.close();
    services.fileChoices.push_back(FakeDesktopServices::FileChoice{file("junk.png")});
    photos.CldOpenBtn->click();
    // Only the file that is no picture gives a warning; the cancelled dialog gives none, so the
    // count is one.
    EXPECT_EQ(services.warnings().size(), 1);
    // The size still being 13 by 7 shows that the earlier picture was kept.
    EXPECT_EQ(photos.Image13->bitmap().size(), QSize(13, 7));
    EXPECT_EQ(photos.Edit13C->text(), "my photo.png");
}

TEST_F(PhotoPanel, TheReceivedPhotoMovesOverAndGoesIntoTheDocument)
{
    TQuillex1 &w = start();
    photos().Image14->setBitmap(smallPicture());
    photos().Edit14->setText("received.png");
    QTest::mouseClick(photos().Image11, Qt::LeftButton);
    EXPECT_EQ(photos().Image13->bitmap(), smallPicture());
    EXPECT_EQ(photos().Edit13C->text(), "received.png");
    // The picture is cleared first, so the move button has to bring it back by itself.
    photos().Image13->setBitmap(QImage());
    photos().CldMovBtn->click();
    EXPECT_TRUE(photos().Image13->hasBitmap());

    // The share tab is made current first, so the later check on TabDocuments shows that Add
    // switched tabs.
    w.Controls().TabControl1->setCurrentWidget(w.Controls().TabShare);
    photos().CAddAlbBtn->click();
    const QString saved = file("a.jpg");
    // Only the size is compared, because JPEG compression alters pixel values.
    EXPECT_EQ(QImage(saved).size(), QSize(13, 7));
    // The picture goes in at its own size, followed by LF CR.
    EXPECT_EQ(qx::test::DumpElements(*DocumentsOf(w).RichEditor1->Context()), "PIC T\"\n\r\"");
    // The first element must be a picture element; dynamic_cast gives null for any other kind, and
    // the assertion catches that.
    const auto *picture = dynamic_cast<const qx::richtext::TPictureElement *>(DocumentsOf(w).RichEditor1->Context()->Items(0));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(QSize(picture->PictureWidth(), picture->PictureHeight()), QSize(13, 7));
    EXPECT_EQ(w.Controls().TabControl1->currentWidget(), w.Controls().TabDocuments);
}

TEST_F(PhotoPanelAlone, HelpAndSendsWithoutPeers)
{
    // Help takes no peer and is routed through the host, which records the page it asks for.
    lan.LANHelpBtn->click();
    EXPECT_EQ(host.helpPages, QStringList{"sharing_photos_on_LAN.htm"});

    // Nobody listed: the sends send nothing, and say how to find a peer.
    photos.SetPhotoToSend(smallPicture(), "p.png");
    lan.SendBtnClick();
    lan.SendTextToPeer("R");
    // One warning each for the photo send and the text send.
    ASSERT_EQ(services.warnings().size(), 2);
    for (const QString &warning : services.warnings())
        EXPECT_TRUE(warning.contains("Click Connect")) << warning.toStdString();
    // No status text is written, so nothing reports a send as started.
    EXPECT_TRUE(host.statusTexts.isEmpty()) << host.statusTexts.join('\n').toStdString();
}

} // namespace
