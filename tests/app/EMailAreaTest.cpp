// The e-mail area on its own, against a stand-in window: what it asks of the
// rest of the program goes through its hosts, and nothing else.
#include "FakeTabHost.h"

#include "app/tabs/EMailArea.h"
#include "app/tabs/ShareTabHost.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qx::app;

namespace {

class FakeShareHost : public IShareTabHost {
public:
    QString FromEMail() const override { return fromEMail; }
    void SetFromEMailOption(const QString &AAddress) override { fromEMail = AAddress; }
    QString CurrentFile() const override { return {}; }
    void ShowOptionsWindow() override { ++optionsShown; }
    void ShowPictureInImageTab(const QString &AFileName) override { pictures << AFileName; }

    QString fromEMail = QStringLiteral("options@example.test");
    int optionsShown = 0;
    QStringList pictures;
};

class EMailAreaAlone : public ::testing::Test {
protected:
    QTemporaryDir root;
    FakeDesktopServices services;
    FakeTabHost host{services, root.path()};
    FakeShareHost share;
    TEMailArea area{host, share, nullptr};
};

TEST_F(EMailAreaAlone, OptionsHelpAndSenderGoThroughTheHosts)
{
    area.FormCreate();
    area.EMOptnsBtn->click();
    EXPECT_EQ(share.optionsShown, 1);
    area.EMHelpBtn->click();
    EXPECT_EQ(host.helpPages, QStringList{"sending_and_recieving_email.htm"});

    // A new message starts from the options' sender; the setup window's
    // choice replaces it there.
    area.EMSendBtn->click();
    EXPECT_EQ(area.Edit15->text(), "options@example.test");
    area.SetFromEMail("chosen@example.test");
    EXPECT_EQ(share.fromEMail, "chosen@example.test");
    area.FormClose();
}

TEST_F(EMailAreaAlone, AViewedAttachmentIsSavedAndHandedToTheImageTab)
{
    qx::sharing::MailMessage message;
    message.from = "s@example.test";
    message.attachments = {{"../picture.png", "bytes"}};
    area.ShowMailMessage(message);
    area.ListBox6->setCurrentRow(0);
    area.ListBox6DblClick();
    const QString saved = QDir(root.path()).filePath("EmailAttm/picture.png");
    EXPECT_EQ(share.pictures, QStringList{saved}) << "the sender's name stays inside the attachment folder";
    EXPECT_TRUE(QFileInfo::exists(saved));
    EXPECT_TRUE(host.statusTexts.isEmpty());
}

} // namespace
