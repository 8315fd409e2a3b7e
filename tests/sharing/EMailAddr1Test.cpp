// The contacts window on a contacts table of its own.
#include "sharing/EMailAddr1.h"

#include "platform/dataset/ClientDataSet.h"
#include "sharing/EMailAccount.h"

#include "support/FakeDesktopServices.h"

#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qx::sharing;
using qx::dataset::ClientDataSet;

namespace {

// Host stands in for the main window. It hands the window the test's own contacts table and
// services, and owns a real recipients box. It also records the address passed to
// SetSelectedEMailAddr and counts the help requests.
class Host : public IEMailContactsHost {
public:
    Host(FakeDesktopServices &AServices, ClientDataSet &AContacts) : FServices(AServices), FContacts(AContacts) {}
    qx::desktop::DesktopServices &services() const override { return FServices; }
    ClientDataSet &EMailContacts() override { return FContacts; }
    QLineEdit *EMailRecipientsBox() override { return &to; }
    void SetSelectedEMailAddr(const QString &AAddress) override { selected = AAddress; }
    void ShowEMailHelp() override { ++helpShown; }

    QLineEdit to;
    QString selected;
    int helpShown = 0;

private:
    FakeDesktopServices &FServices;
    ClientDataSet &FContacts;
};

class EMailAddr1Test : public ::testing::Test {
protected:
    // Each test starts with an empty table built from EMailAddrFields and backed by a file in its
    // own temporary directory, so no contacts carry over from one test to the next.
    void SetUp() override
    {
        contacts.setFieldDefs(EMailAddrFields());
        contacts.setFileName(dir.filePath(QStringLiteral("EMailAddr.cds")));
        contacts.createDataSet();
    }

    // Appends and posts one contact straight into the table without going through the window,
    // giving later windows a current record to open on.
    void store(const QString &AName, const QString &AAddress)
    {
        contacts.append();
        contacts.setValue(QStringLiteral("EMailName"), AName);
        contacts.setValue(QStringLiteral("EMailAddr"), AAddress);
        contacts.post();
    }

    QTemporaryDir dir;
    FakeDesktopServices services;
    ClientDataSet contacts;
    // Members are initialised in declaration order, so host must come after services and contacts
    // for its references to bind to objects that already exist.
    Host host{services, contacts};
};

} // namespace

TEST_F(EMailAddr1Test, ShowingEditsTheCurrentContactOrStartsANewOne)
{
    {
        TEMailAddr1 window(host);
        window.show();
        EXPECT_EQ(contacts.state(), ClientDataSet::State::Insert);
        window.Edit1->setText(QStringLiteral("Ann"));
        // setText does not emit textEdited, so the signal is emitted by hand the way typing would,
        // letting the edit reach the record before Save.
        emit window.Edit1->textEdited(window.Edit1->text());
        window.Edit2->setText(QStringLiteral("ann@example.test"));
        emit window.Edit2->textEdited(window.Edit2->text());
        window.SaveBtnClick();
        EXPECT_EQ(contacts.recordCount(), 1);
        // The first saved contact is expected to receive key 1.
        EXPECT_EQ(contacts.value(QStringLiteral("ID")).toInt(), 1);
    }
    store(QStringLiteral("Bob"), QStringLiteral("bob@example.test"));
    TEMailAddr1 window(host);
    window.show();
    EXPECT_EQ(contacts.state(), ClientDataSet::State::Edit);
    // The key and the creation date stay out of sight.
    EXPECT_TRUE(window.Grid1->isColumnHidden(0));
    EXPECT_TRUE(window.Grid1->isColumnHidden(3));
    EXPECT_FALSE(window.Grid1->isColumnHidden(1));
    EXPECT_EQ(window.Grid1->columnWidth(1), 150);
    EXPECT_EQ(window.Grid1->columnWidth(2), 150);
    window.AddBtnClick();
    EXPECT_EQ(contacts.state(), ClientDataSet::State::Insert);
    // After Add the record is still in Insert, so the first Delete drops that new record. The
    // second Delete, after first(), removes one of the two stored contacts (Ann and Bob) and
    // leaves one.
    window.DelBtnClick(); // drops the new record
    contacts.first();
    window.DelBtnClick();
    EXPECT_EQ(contacts.recordCount(), 1);
}

TEST_F(EMailAddr1Test, SelectAppendsTheAddressToTheRecipients)
{
    store(QStringLiteral("Ann"), QStringLiteral("ann@example.test"));
    // An empty box becomes just the address, a box of blanks keeps its blanks with no separator
    // added, and a box holding an address gets ";" before the new one.
    const struct {
        const char *before;
        const char *after;
    } cases[] = {
        {"", "ann@example.test"},
        {"  ", "  ann@example.test"},
        {"bob@example.test", "bob@example.test;ann@example.test"},
    };
    for (const auto &c : cases) {
        // A new window is made for each case because Select hides the window it was pressed in.
        TEMailAddr1 window(host);
        window.show();
        host.to.setText(QString::fromLatin1(c.before));
        window.SelectBtnClick();
        EXPECT_EQ(host.to.text(), c.after) << c.before;
        EXPECT_EQ(host.selected, "ann@example.test");
        EXPECT_FALSE(window.isVisible());
    }
    // Help is expected to reach the host without the window being shown.
    TEMailAddr1 window(host);
    window.HelpBtnClick();
    EXPECT_EQ(host.helpShown, 1);
}
