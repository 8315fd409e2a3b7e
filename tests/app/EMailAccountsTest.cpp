// The account and contacts files as the main window opens them at start,
// and the setup and contacts windows reached from the e-mail tool bar.
#include "AppFixture.h"

#include "platform/core/SafeFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/text/PasswordScramble.h"
#include "sharing/EMailAccount.h"
#include "sharing/Pop3Session.h"
#include "sharing/SmtpSender.h"

#include "support/net/HostileServer.h"
#include "support/net/NetServers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace qx::app;
using qx::dataset::ClientDataSet;

namespace {

class EMailAccounts : public AppFixture {
protected:
    // Writes EMailCfg.cds with one record per row: name, POP3 server,
    // password, SMTP type, address.
    void writeAccounts(const QList<QStringList> &ARows)
    {
        ClientDataSet ds;
        ds.setFieldDefs(qx::sharing::EMailCfgFields());
        ds.setFileName(file("EMailCfg.cds"));
        ds.createDataSet();
        for (const QStringList &row : ARows) {
            ds.append();
            ds.setValue("AccountName", row[0]);
            ds.setValue("POPServer", row[1]);
            // Every account gets POP port 995 and SMTP port 465. The SMTP server is built from the
            // name, so "Work" becomes smtp.work.test.
            ds.setValue("POPPort", 995);
            ds.setValue("POPAccount", row[4]);
            // Passwords are stored through ConvertPassword. The tests then expect the account to
            // hold them in their plain form again.
            ds.setValue("POPPassword", qx::text::ConvertPassword(row[2]));
            ds.setValue("EMailAddress", row[4]);
            ds.setValue("SMTPServer", "smtp." + row[0].toLower() + ".test");
            ds.setValue("SMTPPort", 465);
            ds.setValue("SMTPType", row[3]);
            ds.setValue("SMTPAccount", row[4]);
            ds.setValue("SMTPPassword", qx::text::ConvertPassword(row[2]));
            ds.post();
        }
        ds.close();
    }

    static QFile::Permissions ownerOnly()
    {
        // The permissions expected of both files at close: read and write for the owner only, with
        // the User bits as Qt reports them to the owner.
        return QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    }
};

} // namespace

TEST_F(EMailAccounts, AnEmptyStartHasNoAccountAndTheSetupOpensOnANewRecord)
{
    TQuillex1 &w = start();
    EXPECT_EQ(mail().CMBEMADDR->count(), 0);
    EXPECT_TRUE(mail().EMailAccount.POP_SERVER.isEmpty());
    EXPECT_TRUE(w.Options().FROM_EMAIL.isEmpty());
    EXPECT_EQ(mail().CMBEMADDR->toolTip(), "Select EMail Account");

    mail().EMSetupBtn->click();
    ASSERT_TRUE(mail().EMSETUP_FLG);
    qx::sharing::TEMailSet1 *setup = mail().EMailSet1.get();
    ASSERT_NE(setup, nullptr);
    EXPECT_TRUE(setup->isVisible());
    EXPECT_EQ(setup->windowTitle(), "EMail Setup");
    // The setup opens on a fresh record in Insert state, because there is no account to show.
    EXPECT_EQ(mail().ClientDataSet6->state(), ClientDataSet::State::Insert);
    setup->close();
    mail().EMSetupBtn->click();
    // The window is kept after it is closed, so the second click shows the same object.
    EXPECT_EQ(mail().EMailSet1.get(), setup) << "made once, then shown again";
    EXPECT_TRUE(setup->isVisible());

    // Closing writes both files, the record left unposted not among them.
    stop();
    for (const char *name : {"EMailCfg.cds", "EMailAddr.cds"}) {
        ASSERT_TRUE(QFile::exists(file(name))) << name;
        EXPECT_EQ(QFile::permissions(file(name)), ownerOnly()) << name;
    }
    ClientDataSet check;
    check.loadFromFile(file("EMailCfg.cds"));
    // The inserted record was never posted, so the file is written with no records.
    EXPECT_EQ(check.recordCount(), 0);
}

TEST_F(EMailAccounts, TheFirstAccountByNameIsCurrentAndAllAreListed)
{
    writeAccounts({{"Work", "pop.work.test", "w0rk!", "Simple Login", "me@work.test"},
                   {"Home", "pop.home.test", "h0me#", "None", "me@home.test"}});
    TQuillex1 &w = start();
    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
    const qx::sharing::TEMailAccount &a = mail().EMailAccount;
    // Home is written second but sorts first by name, so it becomes current.
    EXPECT_EQ(a.POP_SERVER, "pop.home.test");
    EXPECT_EQ(a.POP_PORT, 995);
    EXPECT_EQ(a.POP_PASSWORD, "h0me#");
    EXPECT_EQ(a.SMTP_SERVER, "smtp.home.test");
    EXPECT_EQ(a.SMTP_PORT, 465);
    EXPECT_EQ(a.SMTP_PASSWORD, "h0me#");
    // The SMTP type "None" gives auth type 0.
    EXPECT_EQ(a.SMTP_AUTHTYPE, 0);
    EXPECT_EQ(w.Options().FROM_EMAIL, "me@home.test");
    ASSERT_EQ(mail().CMBEMADDR->count(), 2);
    EXPECT_EQ(mail().CMBEMADDR->itemText(0), "Home");
    EXPECT_EQ(mail().CMBEMADDR->itemText(1), "Work");
    // Choosing in the list leaves the current account alone.
    mail().CMBEMADDR->setCurrentIndex(1);
    EXPECT_EQ(a.POP_SERVER, "pop.home.test");

    // The setup window opens on that account; its OK makes the shown one current.
    mail().EMSetupBtnClick();
    qx::sharing::TEMailSet1 &setup = *mail().EMailSet1;
    EXPECT_EQ(setup.AccountName->text(), "Home");
    // Next moves to Work, the second record in name order. OK then makes that record the current
    // account.
    setup.NextBtnClick();
    setup.OKBtnClick();
    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
    EXPECT_EQ(a.POP_SERVER, "pop.work.test");
    EXPECT_EQ(a.POP_PASSWORD, "w0rk!");
    EXPECT_EQ(w.Options().FROM_EMAIL, "me@work.test");
}

TEST_F(EMailAccounts, ADamagedAccountFileIsReportedAndLeftAsItIs)
{
    // XML cut off inside its field list, so the file cannot be read as a dataset.
    const QByteArray damaged("<?xml version=\"1.0\"?><DATAPACKET><METADATA><FIELDS>");
    QFile out(file("EMailCfg.cds"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(damaged);
    out.close();
    start();
    ASSERT_EQ(services.warnings().size(), 1);
    EXPECT_TRUE(services.warnings()[0].endsWith("No e-mail account is loaded.")) << services.warnings()[0].toStdString();
    EXPECT_TRUE(mail().EMailAccount.POP_SERVER.isEmpty());
    stop();
    // At close, the damaged file is left byte for byte as it was and not overwritten. Reads are
    // capped at 1 MiB.
    EXPECT_EQ(qx::ReadWholeFile(file("EMailCfg.cds"), 1 << 20), damaged);
}

TEST_F(EMailAccounts, EachAddressesClickOpensAContactsWindow)
{
    start();
    mail().Edit18->setText("first@example.test");
    mail().EMAddress->click();
    ASSERT_EQ(mail().EMailAddrWindows.size(), 1u);
    qx::sharing::TEMailAddr1 &contacts = *mail().EMailAddrWindows[0];
    EXPECT_TRUE(contacts.isVisible());
    EXPECT_EQ(contacts.windowTitle(), "EMail Contacts");
    QTest::keyClicks(contacts.Edit2, "ann@example.test");
    contacts.SaveBtnClick();
    contacts.SelectBtnClick();
    // The selected contact is added to the address box after a ';' and does not replace the
    // address already there.
    EXPECT_EQ(mail().Edit18->text(), "first@example.test;ann@example.test");
    EXPECT_EQ(mail().SELECT_EMAILADDR, "ann@example.test");
    EXPECT_FALSE(contacts.isVisible());

    mail().EMAddress->click();
    mail().EMAddress->click();
    // Each click adds a new window, so two more clicks give three in all.
    ASSERT_EQ(mail().EMailAddrWindows.size(), 3u);
    EXPECT_NE(mail().EMailAddrWindows[1].get(), mail().EMailAddrWindows[2].get());
    EXPECT_TRUE(mail().EMailAddrWindows[1]->isVisible()) << "an earlier window stays";
    EXPECT_TRUE(mail().EMailAddrWindows[2]->isVisible());

    // The contacts file keeps the new contact, read by its key at the next start.
    stop();
    start();
    EXPECT_EQ(mail().ClientDataSet8->recordCount(), 1);
    // At the next start, the contacts dataset is reopened with its index on ID.
    EXPECT_EQ(mail().ClientDataSet8->indexFieldNames(), "ID");
    EXPECT_EQ(mail().ClientDataSet8->asString("EMailAddr"), "ann@example.test");
}

TEST_F(EMailAccounts, HelpButtonsShowTheMailPage)
{
    start();
    mail().EMHelpBtn->click();
    EXPECT_EQ(helpPage(), "sending_and_recieving_email.htm");
    // The page is cleared between buttons, so each check sees only the page its own button opened.
    helpPage().clear();
    mail().EMSetupBtnClick();
    mail().EMailSet1->HelpBtn->click();
    EXPECT_EQ(helpPage(), "sending_and_recieving_email.htm");
    helpPage().clear();
    mail().EMAddressClick();
    mail().EMailAddrWindows.back()->HelpBtn->click();
    EXPECT_EQ(helpPage(), "sending_and_recieving_email.htm");
}

TEST_F(EMailAccounts, AFileWithoutTheSslChoiceReadsItFromItsPorts)
{
    // Written before the choice was kept with the account.
    qx::dataset::FieldDefs oldFields = qx::sharing::EMailCfgFields();
    // Drops the last field, which leaves the file without the SSL choice.
    oldFields.removeLast();
    const struct {
        int popPort;
        int smtpPort;
        bool ticked;
    } cases[] = {{995, 465, true}, {110, 25, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.popPort);
        {
            ClientDataSet ds;
            ds.setFieldDefs(oldFields);
            ds.setFileName(file("EMailCfg.cds"));
            ds.createDataSet();
            ds.append();
            ds.setValue("AccountName", QStringLiteral("Old"));
            ds.setValue("POPServer", QStringLiteral("pop.old.test"));
            ds.setValue("POPPort", c.popPort);
            ds.setValue("SMTPPort", c.smtpPort);
            ds.post();
            ds.close();
        }
        start();
        EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
        EXPECT_EQ(mail().EMailAccount.USE_SSL, c.ticked);
        mail().EMSetupBtnClick();
        EXPECT_EQ(mail().EMailSet1->CHKSECURE->isChecked(), c.ticked);
        EXPECT_EQ(mail().EMailSet1->SMTPPort->text(), QString::number(c.smtpPort)) << "showing changes no port";
        stop();
        // The file is removed so that the next case starts from its own file alone.
        ASSERT_TRUE(QFile::remove(file("EMailCfg.cds")));
    }
}

TEST_F(EMailAccounts, UseSslOutlivesARestartAndNoSignOnGoesOutInClear)
{
    // Servers on ports of their own that offer no STLS or STARTTLS (one a
    // stripping middleman would leave): TLS can only come by an upgrade.
    qx::testing::HostileServer pop({"pop3", "--low-port"});
    qx::testing::HostileServer smtp({"smtp", "--low-port"});
    ASSERT_TRUE(pop.ok() && smtp.ok());

    // The account is set up with the box ticked, then its ports.
    start();
    mail().EMSetupBtnClick();
    qx::sharing::TEMailSet1 &setup = *mail().EMailSet1;
    ClientDataSet &ds = *mail().ClientDataSet6;
    ds.setValue("AccountName", QStringLiteral("Stripped"));
    ds.setValue("EMailAddress", QStringLiteral("me@example.test"));
    ds.setValue("POPServer", QStringLiteral("127.0.0.1"));
    ds.setValue("SMTPServer", QStringLiteral("127.0.0.1"));
    ds.setValue("SMTPType", QStringLiteral("Simple Login"));
    for (QLineEdit *box : {setup.POPAccount, setup.SMTPAccount})
        box->setText(QStringLiteral("me@example.test"));
    for (QLineEdit *box : {setup.POPPassword, setup.SMTPPassword})
        box->setText(QStringLiteral("s3cret"));
    // The box is ticked before the ports are set, so setting the ports must not untick it.
    setup.CHKSECURE->click();
    ds.setValue("POPPort", pop.port());
    ds.setValue("SMTPPort", smtp.port());
    EXPECT_TRUE(setup.CHKSECURE->isChecked());
    setup.SaveBtnClick();
    setup.OKBtnClick();
    ASSERT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
    stop();

    start();
    EXPECT_TRUE(mail().EMailAccount.USE_SSL);
    EXPECT_EQ(mail().EMailAccount.POP_PORT, pop.port());
    // Idle means each session is either not made yet or no longer busy.
    const auto idle = [&] {
        return (!mail().POP || !mail().POP->IsBusy()) && (!mail().SMTP || !mail().SMTP->IsBusy());
    };
    mail().EMRecvBtn->click();
    ASSERT_TRUE(qx::testing::WaitUntil(idle));
    mail().EMSendBtn->click(); // New
    mail().Edit18->setText(QStringLiteral("box@example.test"));
    mail().EMSendBtn->click(); // Send
    ASSERT_TRUE(qx::testing::WaitUntil(idle));
    // One warning per server: neither of them offered TLS.
    ASSERT_EQ(services.warnings().size(), 2);
    for (const QString &warning : services.warnings())
        EXPECT_TRUE(warning.contains("did not offer TLS")) << warning.toStdString();
    // Neither server was sent a user name, password, auth command or sender, so no sign-on went
    // out in clear text.
    for (const char *credential : {"USER", "PASS", "AUTH", "MAIL"}) {
        EXPECT_FALSE(pop.told(QLatin1String(credential))) << credential;
        EXPECT_FALSE(smtp.told(QLatin1String(credential))) << credential;
    }
    mail().EMSetupBtnClick();
    // Both failed sessions leave the saved SSL choice ticked.
    EXPECT_TRUE(mail().EMailSet1->CHKSECURE->isChecked());
}
