// The account setup window on an account table of its own, with a host that
// records what the window asks of the main window.
#include "sharing/EMailSet1.h"

#include "platform/core/Error.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/text/PasswordScramble.h"

#include "support/FakeDesktopServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace qx::sharing;
using qx::dataset::ClientDataSet;

namespace {

// Host stands in for the main window. It hands out the account table and a TEMailAccount that OK
// fills, records the address given to SetFromEMail and counts help requests.
class Host : public IEMailSetupHost {
public:
    Host(FakeDesktopServices &AServices, ClientDataSet &AAccounts) : FServices(AServices), FAccounts(AAccounts) {}
    qx::desktop::DesktopServices &services() const override { return FServices; }
    ClientDataSet &EMailAccounts() override { return FAccounts; }
    TEMailAccount &CurrentEMailAccount() override { return account; }
    void SetFromEMail(const QString &AAddress) override { fromEmail = AAddress; }
    void ShowEMailHelp() override { ++helpShown; }

    TEMailAccount account;
    QString fromEmail;
    int helpShown = 0;

private:
    FakeDesktopServices &FServices;
    ClientDataSet &FAccounts;
};

// Account holds one row in column order. store writes its values by position 0 to 10, so the
// member order here has to follow the order of EMailCfgFields.
struct Account {
    QString name, popServer;
    int popPort;
    QString popAccount, popPassword, email, smtpServer;
    int smtpPort;
    QString smtpType, smtpAccount, smtpPassword;
};

class EMailSet1Test : public ::testing::Test {
protected:
    // The table is indexed by AccountName, so browsing goes by name and not by insertion. For
    // example, Work is stored before Home, yet the window opens on Home. The file gets
    // EMailFilePermissions, which the save test checks.
    void SetUp() override
    {
        accounts.setFieldDefs(EMailCfgFields());
        accounts.setFilePermissions(EMailFilePermissions);
        accounts.setFileName(fileName());
        accounts.setIndexFieldNames(QStringLiteral("AccountName"));
        accounts.openOrCreate();
    }

    QString fileName() const { return dir.filePath(QStringLiteral("EMailCfg.cds")); }

    void store(const Account &A)
    {
        accounts.append();
        // Both passwords are written through ConvertPassword, as Save stores them. The window is
        // expected to show them unconverted, for example "w0rk!" after Next.
        const QVariantList values = {A.name, A.popServer, A.popPort, A.popAccount,
                                     qx::text::ConvertPassword(A.popPassword), A.email, A.smtpServer, A.smtpPort,
                                     A.smtpType, A.smtpAccount, qx::text::ConvertPassword(A.smtpPassword)};
        for (int i = 0; i < values.size(); ++i)
            accounts.setValue(i, values[i]);
        accounts.post();
    }

    // A window made and shown as the main window's Setup button does.
    std::unique_ptr<TEMailSet1> open()
    {
        auto window = std::make_unique<TEMailSet1>(host);
        window->show();
        return window;
    }

    // The stored file read back by a cursor of its own.
    QVariant stored(const QString &AAccount, const char *AField)
    {
        // A second data set loads the file from disk, so only what a Save wrote is seen, not the
        // unposted edits in accounts.
        ClientDataSet copy;
        copy.loadFromFile(fileName());
        // A missing account is reported with its name while the test carries on, since this helper
        // must return a value.
        EXPECT_TRUE(copy.locate(QStringLiteral("AccountName"), {AAccount})) << AAccount.toStdString();
        return copy.value(QLatin1String(AField));
    }

    QTemporaryDir dir;
    FakeDesktopServices services;
    ClientDataSet accounts;
    Host host{services, accounts};
};

// Work uses the plain ports 110 and 25 with "Simple Login", while Home uses 995 and 465 with
// "None", so moving between them exercises both the secure box and the authentication combo.
const Account Work{"Work", "pop.work.test", 110, "me@work.test", "w0rk!", "me@work.test",
                   "smtp.work.test", 25, "Simple Login", "me@work.test", "w0rk!"};
const Account Home{"Home", "pop.home.test", 995, "me@home.test", "h0me#", "me@home.test",
                   "smtp.home.test", 465, "None", "me@home.test", "h0me#"};

} // namespace

TEST_F(EMailSet1Test, OpensOnANewRecordOrTheFirstAccountAndBrowsesByName)
{
    {
        // The scope closes the first window before cancel drops the empty record it inserted, so
        // only the two stored accounts remain.
        auto window = open();
        EXPECT_EQ(accounts.state(), ClientDataSet::State::Insert);
        EXPECT_TRUE(window->AccountName->text().isEmpty());
    }
    accounts.cancel();
    store(Work);
    store(Home);
    // On opening, the password and account boxes are expected to show these values from the
    // current account rather than the record's.
    host.account.POP_ACCOUNT = QStringLiteral("current@pop.test");
    host.account.POP_PASSWORD = QStringLiteral("current-pass");
    auto window = open();
    EXPECT_EQ(accounts.state(), ClientDataSet::State::Edit);
    EXPECT_EQ(window->AccountName->text(), "Home");
    EXPECT_EQ(window->Email->text(), "me@home.test");
    // The password boxes show the current account's, the account boxes follow
    // the address box.
    EXPECT_EQ(window->POPPassword->text(), "current-pass");
    EXPECT_EQ(window->POPAccount->text(), "current@pop.test");
    EXPECT_EQ(window->POPPort->text(), "995");
    EXPECT_TRUE(window->CHKSECURE->isChecked());

    // Next moves to Work. Its boxes now show the record's own values with the passwords
    // unconverted, and port 110 clears the secure box.
    window->NextBtnClick();
    EXPECT_EQ(window->AccountName->text(), "Work");
    EXPECT_EQ(window->POPAccount->text(), "me@work.test");
    EXPECT_EQ(window->POPPassword->text(), "w0rk!");
    EXPECT_EQ(window->SMTPPassword->text(), "w0rk!");
    EXPECT_FALSE(window->CHKSECURE->isChecked()) << "port 110 unchecks";
    EXPECT_EQ(window->cboAuthType->currentText(), "Simple Login");
    window->PriorBtnClick();
    EXPECT_EQ(window->AccountName->text(), "Home");
    EXPECT_EQ(window->cboAuthType->currentText(), "None");
}

TEST_F(EMailSet1Test, LeavingThePopServerSuggestsTheSmtpServer)
{
    // Only a leading lowercase "pop" becomes "smtp", and only once, as in pop3.pop becoming
    // smtp3.pop. A host without it is copied unchanged, and an SMTP server already filled in is
    // left alone.
    const struct {
        const char *pop;
        const char *smtpBefore;
        const char *smtpAfter;
    } cases[] = {
        {"pop.example.test", "", "smtp.example.test"},
        {"mail.example.test", "", "mail.example.test"},
        {"pop3.pop.example.test", "", "smtp3.pop.example.test"}, // the first "pop" only
        {"POP.example.test", "", "POP.example.test"},             // letter case counts
        {"pop.example.test", "out.example.test", "out.example.test"},
    };
    auto window = open();
    for (const auto &c : cases) {
        // One record is reused for every case, so its SMTP server is reset first to the case's
        // starting value.
        accounts.setValue(QStringLiteral("SMTPServer"), QString::fromLatin1(c.smtpBefore));
        window->POPServer->clear();
        window->POPServer->setFocus();
        // keyClicks is used rather than setText so the typed server reaches the record, which the
        // last check reads back.
        QTest::keyClicks(window->POPServer, QString::fromLatin1(c.pop));
        // The focus-out handler is called directly to give the moment of leaving the box.
        window->POPServerExit();
        EXPECT_EQ(window->SMTPServer->text(), c.smtpAfter) << c.pop;
        EXPECT_EQ(accounts.asString(QStringLiteral("SMTPServer")), c.smtpAfter) << c.pop;
        EXPECT_EQ(accounts.asString(QStringLiteral("POPServer")), c.pop);
    }
}

TEST_F(EMailSet1Test, SecureConnectionSetsBothPorts)
{
    auto window = open();
    // Checking the box writes 995 and 465 into both the record and the boxes, and unchecking puts
    // back 110 and 25.
    window->CHKSECURE->setChecked(true);
    EXPECT_EQ(accounts.value(QStringLiteral("POPPort")).toInt(), 995);
    EXPECT_EQ(accounts.value(QStringLiteral("SMTPPort")).toInt(), 465);
    EXPECT_EQ(window->SMTPPort->text(), "465");
    window->CHKSECURE->setChecked(false);
    EXPECT_EQ(window->POPPort->text(), "110");
    EXPECT_EQ(window->SMTPPort->text(), "25");
    // The cancel drops the new record this window inserted, so the stored Work copy is the only
    // account.
    accounts.cancel();

    // The box shows the account's choice (Save keeps it), and showing it
    // changes no port; a record that holds no choice (written before it was
    // kept) reads as checked when its ports are those of the checked box.
    Account secure = Work;
    // This record has POP port 995, SMTP port 25 and no UseSSL value. The box is expected to open
    // checked while the SMTP box keeps 25.
    secure.popPort = 995;
    store(secure);
    // The old window is destroyed before a new one binds to the same table and host.
    window.reset();
    window = open();
    EXPECT_TRUE(window->CHKSECURE->isChecked());
    EXPECT_EQ(window->SMTPPort->text(), "25");
    // The host's current account holds no passwords here, so the boxes open empty and are filled
    // in for Save to accept.
    window->SMTPPassword->setText(secure.smtpPassword);
    window->POPPassword->setText(secure.popPassword);
    window->SaveBtnClick();
    EXPECT_EQ(stored(QStringLiteral("Work"), "UseSSL"), QVariant(true));
    // Clearing UseSSL in the record unchecks the box but leaves the POP port at 995.
    accounts.edit();
    accounts.setValue(QStringLiteral("UseSSL"), false);
    EXPECT_FALSE(window->CHKSECURE->isChecked());
    EXPECT_EQ(window->POPPort->text(), "995");

    // A port being typed may be no number for a while; the field keeps the
    // last port.
    window->POPPort->setFocus();
    window->POPPort->selectAll();
    QTest::keyClicks(window->POPPort, QStringLiteral("99x"));
    // Typing "99x" stores 99 in the field from the digits typed so far, while the box keeps all
    // three characters.
    EXPECT_EQ(accounts.value(QStringLiteral("POPPort")).toInt(), 99);
    EXPECT_EQ(window->POPPort->text(), "99x");

    // Preset to true so the check below shows OK overwrites it from the unchecked box.
    host.account.USE_SSL = true;
    window->POPAccount->setText(secure.popAccount);
    window->OKBtnClick();
    EXPECT_TRUE(services.warnings().isEmpty()) << services.warnings().join('\n').toStdString();
    EXPECT_FALSE(host.account.USE_SSL) << "OK takes what the box shows";
}

TEST_F(EMailSet1Test, OkChecksTheShownTabThenMakesTheAccountCurrent)
{
    store(Work);
    host.account.POP_ACCOUNT = Work.popAccount;
    host.account.SMTP_ACCOUNT = Work.smtpAccount;
    auto window = open();
    // fill puts back a valid value in every box that each case may blank.
    const auto fill = [&] {
        window->POPPassword->setText(QStringLiteral("w0rk!"));
        window->SMTPPassword->setText(QStringLiteral("w0rk!"));
        window->POPAccount->setText(Work.popAccount);
        window->SMTPAccount->setText(Work.smtpAccount);
    };
    const struct {
        QLineEdit *box;
        QWidget *tab;
        const char *text;
    } cases[] = {
        {window->AccountName, window->TabItem1, "        You must Enter a Name for the EMail Account."},
        {window->POPServer, window->TabItem1, "        You must Enter Enter POP3 Server Address for the EMail Account."},
        {window->POPAccount, window->TabItem1,
         "        You must Enter User Account Name - usually EMail Address for the EMail Account."},
        {window->POPPassword, window->TabItem1, "        You must Enter a Password for the POP User Account."},
        {window->Email, window->TabItem1, "        You must Enter a EMail Address for the EMail Account."},
        {window->SMTPServer, window->TabItem2, "        You must Enter SMTP Server Address for the EMail Account."},
        {window->SMTPAccount, window->TabItem2, "        You must Enter User Account for the EMail Account."},
        {window->SMTPPassword, window->TabItem2, "        You must Enter a Password for the EMail Account."},
    };
    // For each case, one required box on the shown tab is set to blanks. OK must then show that
    // exact warning, keep it in MESSAGEWIN_MSG, take nothing into the account and stay open.
    for (const auto &c : cases) {
        fill();
        // The box's text is kept and restored at the end so that each case leaves only its own box
        // blank.
        const QString kept = c.box->text();
        c.box->setText(QStringLiteral("   "));
        window->TabControl1->setCurrentWidget(c.tab);
        // Earlier prompts are cleared so that warnings() holds only this click's result.
        services.asked.clear();
        window->OKBtnClick();
        EXPECT_EQ(services.warnings(), QStringList{QLatin1String(c.text)});
        EXPECT_EQ(window->MESSAGEWIN_MSG, QLatin1String(c.text));
        EXPECT_TRUE(host.account.POP_SERVER.isEmpty()) << "nothing taken";
        EXPECT_TRUE(window->isVisible());
        c.box->setText(kept);
    }

    // On the SMTP tab an empty POP3 box does not count.
    fill();
    // With the SMTP tab shown, the empty POP3 box does not block OK. The POP port "pop" and the
    // empty SMTP port reach the account as 110 and 25.
    window->POPServer->setText(QString());
    window->POPPort->setText(QStringLiteral("pop"));
    window->SMTPPort->setText(QString());
    // Index 0 is expected to reach the account as SMTP_AUTHTYPE 0.
    window->cboAuthType->setCurrentIndex(0);
    window->SMTPServer->setFocus();
    // Typing "x" appends to the record's server, so the account gets Work's server followed by
    // "x".
    QTest::keyClicks(window->SMTPServer, QStringLiteral("x"));
    window->TabControl1->setCurrentWidget(window->TabItem2);
    services.asked.clear();
    window->OKBtnClick();
    EXPECT_TRUE(services.warnings().isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(host.account.POP_PORT, 110);
    EXPECT_EQ(host.account.SMTP_PORT, 25);
    EXPECT_EQ(host.account.SMTP_SERVER, Work.smtpServer + QLatin1Char('x'));
    EXPECT_EQ(host.account.SMTP_PASSWORD, "w0rk!");
    EXPECT_EQ(host.account.SMTP_AUTHTYPE, 0);
    EXPECT_EQ(host.fromEmail, Work.email);
    // OK neither posts nor saves.
    EXPECT_EQ(accounts.state(), ClientDataSet::State::Edit);
    EXPECT_EQ(stored(QStringLiteral("Work"), "SMTPServer").toString(), Work.smtpServer);
}

TEST_F(EMailSet1Test, SaveStoresScrambledPasswordsOnlyWhenTheyReadBackAsTyped)
{
    // max25 has 25 letters, the longest password the field stores. Longer passwords, blanks and
    // letters outside A to Z are left out of the file with a warning.
    const QString max25 = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    const struct {
        QString password;
        bool stored;
    } cases[] = {
        {QStringLiteral("S3cr#t!~"), true},
        {max25, true},
        {max25 + QLatin1Char('z'), false},         // longer than the field
        {QStringLiteral("pop pass 1"), false},     // a blank has no substitute
        {QStringLiteral("p\u00e4ssword"), false}, // nor has a letter beyond A to Z
    };
    auto window = open();
    // Add starts a new record. Typing 51 characters leaves 50 in the name box, and the cases then
    // use that name to find the record in the file.
    window->AddBtnClick();
    QTest::keyClicks(window->AccountName, QString(51, QLatin1Char('n')));
    EXPECT_EQ(window->AccountName->text().size(), 50) << "cut to the field's size";
    const QString name = window->AccountName->text();
    for (const auto &c : cases) {
        // A finished Save can leave the table in Browse, so Edit reopens the record before the
        // next case saves again.
        if (accounts.state() == ClientDataSet::State::Browse)
            window->EditBtnClick();
        window->POPAccount->setText(QStringLiteral("me@example.test"));
        window->POPPassword->setText(c.password);
        window->SMTPPassword->setText(QStringLiteral("smtp!"));
        services.asked.clear();
        window->SaveBtnClick();
        // The current account takes the typed password even when the file gets an empty one.
        EXPECT_EQ(host.account.POP_PASSWORD, c.password) << "serves this run";
        EXPECT_EQ(stored(name, "POPPassword").toString(),
                  c.stored ? qx::text::ConvertPassword(c.password) : QString())
            << c.password.toStdString();
        EXPECT_EQ(stored(name, "SMTPPassword").toString(), qx::text::ConvertPassword(QStringLiteral("smtp!")));
        EXPECT_EQ(stored(name, "POPAccount").toString(), "me@example.test");
        EXPECT_EQ(services.warnings().size(), c.stored ? 0 : 1) << c.password.toStdString();
        if (!c.stored) {
            EXPECT_TRUE(services.warnings().value(0).contains(QLatin1String("POP3 password is not stored")));
        }
        // After each save the file is expected to be readable and writable by its owner only.
        EXPECT_EQ(QFile::permissions(fileName()),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }
    // Save after the record was posted: the table is not being edited.
    EXPECT_THROW(window->SaveBtnClick(), qx::Error);
}

TEST_F(EMailSet1Test, AddressButtonPasswordMaskLinksAndHelp)
{
    store(Work);
    host.account.POP_ACCOUNT = QStringLiteral("current@pop.test");
    host.account.SMTP_ACCOUNT = QStringLiteral("current@smtp.test");
    auto window = open();
    // The address button copies the record's address into both account boxes, replacing the
    // current account's names.
    window->EMailBtnClick();
    EXPECT_EQ(window->POPAccount->text(), "me@work.test");
    EXPECT_EQ(window->SMTPAccount->text(), "me@work.test");
    // Typing an address puts the current account's names back.
    QTest::keyClicks(window->Email, QStringLiteral("x"));
    EXPECT_EQ(window->POPAccount->text(), "current@pop.test");
    EXPECT_EQ(window->SMTPAccount->text(), "current@smtp.test");
    // With an address of blanks the button changes nothing, so the POP box keeps the current
    // account's name.
    window->Email->setText(QStringLiteral("   "));
    window->EMailBtnClick();
    EXPECT_EQ(window->POPAccount->text(), "current@pop.test");

    window->POPPassword->setText(QStringLiteral("pw"));
    window->SMTPPassword->clear();
    // Leaving the POP password while the SMTP password is empty copies it across.
    window->POPPasswordExit();
    EXPECT_EQ(window->SMTPPassword->text(), "pw");
    EXPECT_EQ(window->POPPassword->echoMode(), QLineEdit::Password);
    // Each password button switches its own box from masked to plain text.
    window->PasswordBtnClick();
    EXPECT_EQ(window->POPPassword->echoMode(), QLineEdit::Normal);
    window->PasswordBtn2Click();
    EXPECT_EQ(window->SMTPPassword->echoMode(), QLineEdit::Normal);

    // The Go button, a click on Label12 and a double click on Label13 each open the server list,
    // so at least three launches are expected and every one is that URL.
    window->GoBtnClick();
    QTest::mouseClick(window->Label12, Qt::LeftButton);
    QTest::mouseDClick(window->Label13, Qt::LeftButton);
    ASSERT_GE(services.launched.size(), 3);
    for (const QUrl &url : services.launched)
        EXPECT_EQ(url, TEMailSet1::ServerListUrl());
    EXPECT_EQ(window->Label12->text(), TEMailSet1::ServerListUrl().toString());
    window->HelpBtn->click();
    EXPECT_EQ(host.helpShown, 1);
    window->CancelBtnClick();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(EMailSet1Test, APortTheFieldsCannotHoldIsRefusedWithItsName)
{
    store(Work);
    // The file is written first so stored() can show that refused saves leave ports 110 and 25 on
    // disk.
    accounts.saveToFile(fileName());
    auto window = open();
    window->POPPassword->setText(QStringLiteral("w0rk!"));
    window->SMTPPassword->setText(QStringLiteral("w0rk!"));
    window->POPAccount->setText(Work.popAccount);
    window->SMTPAccount->setText(Work.smtpAccount);
    // type focuses, selects all and then types, so the new text replaces the box and reaches the
    // record the way typing does.
    const auto type = [](QLineEdit *ABox, const QString &AText) {
        ABox->setFocus();
        ABox->selectAll();
        QTest::keyClicks(ABox, AText);
    };
    const struct {
        QLineEdit *box;
        QWidget *tab;
        const char *typed;
        const char *text;
    } cases[] = {
        {window->POPPort, window->TabItem1, "50000", "        The POP3 Port must be a number from 1 to 32767."},
        {window->SMTPPort, window->TabItem2, "70000", "        The SMTP Port must be a number from 1 to 32767."},
        {window->POPPort, window->TabItem1, "0", "        The POP3 Port must be a number from 1 to 32767."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const QString kept = c.box->text();
        type(c.box, QLatin1String(c.typed));
        for (const auto &press : {&TEMailSet1::SaveBtnClick, &TEMailSet1::OKBtnClick}) {
            // Each press starts on the other tab, so the check below shows the refusal switches to
            // the tab of the bad port.
            window->TabControl1->setCurrentWidget(c.tab == window->TabItem1 ? window->TabItem2 : window->TabItem1);
            services.asked.clear();
            ((*window).*press)();
            EXPECT_EQ(services.warnings(), QStringList{QLatin1String(c.text)});
            EXPECT_EQ(window->TabControl1->currentWidget(), c.tab) << "the field is shown";
        }
        EXPECT_EQ(stored(QStringLiteral("Work"), "POPPort").toInt(), 110) << "nothing stored";
        EXPECT_EQ(stored(QStringLiteral("Work"), "SMTPPort").toInt(), 25);
        EXPECT_TRUE(host.account.POP_SERVER.isEmpty()) << "nothing taken";
        // The port is typed back so the next case has only its own bad value.
        type(c.box, kept);
    }

    // The largest port the field holds is stored as typed.
    type(window->POPPort, QStringLiteral("32767"));
    services.asked.clear();
    window->SaveBtnClick();
    EXPECT_TRUE(services.warnings().isEmpty());
    EXPECT_EQ(stored(QStringLiteral("Work"), "POPPort").toInt(), 32767);

    // OK carries the wish for TLS along with the account.
    window->CHKSECURE->setChecked(true);
    window->OKBtnClick();
    EXPECT_EQ(host.account.POP_PORT, 995);
    EXPECT_TRUE(host.account.USE_SSL);
    EXPECT_TRUE(host.account.PopServer().requireTls);
    EXPECT_TRUE(host.account.SmtpServer().requireTls);
}
