/*
 * Edits the host's account table in a two-tab window. Most boxes are bound to the current record
 * by a record mapper; the ports, user accounts, passwords and SSL box are carried by hand, because
 * they are scrambled, refilled from the host or may hold text the field refuses. Record changes
 * redraw the ports and SSL box from the record, and typing in a port box or ticking SSL writes
 * back. Save validates the ports, scrambles the passwords, posts and writes the file; OK validates
 * the visible tab and the ports and copies the boxes into the host's current account.
 */
#include "sharing/EMailSet1.h"

#include "platform/core/Error.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/RecordMapper.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/text/PasswordScramble.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QShowEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

#include <limits>

namespace qx::sharing {

namespace {

// Sets the object name, and the hint when one is given, then returns the widget so a widget can be
// created and named in one expression.
template <typename TWidget>
TWidget *named(TWidget *AWidget, const char *AName, const QString &AHint = {})
{
    AWidget->setObjectName(QLatin1String(AName));
    if (!AHint.isEmpty())
        AWidget->setToolTip(AHint);
    return AWidget;
}

QPushButton *button(QWidget *AParent, const char *AName, const char *AText, const char *AHint)
{
    return named(new QPushButton(QLatin1String(AText), AParent), AName, QLatin1String(AHint));
}

// A port box's text as the number OK uses, ADefault when it is none.
int portOf(const QLineEdit *ABox, int ADefault)
{
    bool ok = false;
    const int port = ABox->text().trimmed().toInt(&ok);
    return ok ? port : ADefault;
}

// Eight blanks put in front of each validation message shown in the warning box.
const QString Indent = QStringLiteral("        ");

// The port fields hold 16-bit numbers; a port beyond them cannot be stored.
constexpr int MaxStoredPort = std::numeric_limits<qint16>::max();

} // namespace

QUrl TEMailSet1::ServerListUrl()
{
    // The same address is used as the text of both link labels and is what the Go button and the
    // labels open.
    return QUrl(QStringLiteral("https://duckduckgo.com/?q=pop3+smtp+mail+server+settings+by+provider"));
}

TEMailSet1::TEMailSet1(IEMailSetupHost &AHost, QWidget *AParent)
    : QDialog(AParent), FHost(AHost), FAccounts(&AHost.EMailAccounts())
{
    setObjectName(QStringLiteral("EMailSet1"));
    setWindowTitle(QStringLiteral("EMail Setup"));
    setWindowFlags(Qt::Window);

    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    AddBtn = button(this, "AddBtn", "Add", "Add EMail Account ");
    EditBtn = button(this, "EditBtn", "Edit", "Edit EMail Account ");
    SaveBtn = button(this, "SaveBtn", "Save", "Save EMail Account ");
    DeleteBtn = button(this, "DeleteBtn", "Delete", "Delete EMail Account ");
    PriorBtn = button(this, "PriorBtn", "Prior", "Previous EMail Account ");
    NextBtn = button(this, "NextBtn", "Next", "Next EMail Account ");
    OKBtn = button(this, "OKBtn", "OK", "Select EMail Address to Receive EMail");
    CancelBtn = button(this, "CancelBtn", "Cancel", "Close EMail Setup Window");
    HelpBtn = button(this, "HelpBtn", "Help", "Help with EMail Setup");
    for (QPushButton *b : {AddBtn, EditBtn, SaveBtn, DeleteBtn, PriorBtn, NextBtn})
        buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton *b : {OKBtn, CancelBtn, HelpBtn})
        buttons->addWidget(b);
    // Enter in a box must not press a button: OK would take the account.
    for (QPushButton *b : {AddBtn, EditBtn, SaveBtn, DeleteBtn, PriorBtn, NextBtn, OKBtn, CancelBtn, HelpBtn})
        b->setAutoDefault(false);
    layout->addLayout(buttons);

    TabControl1 = named(new QTabWidget(this), "TabControl1");
    TabItem1 = named(new QWidget(TabControl1), "TabItem1");
    TabItem2 = named(new QWidget(TabControl1), "TabItem2");
    TabControl1->addTab(TabItem1, QStringLiteral("POP 3 Settings"));
    TabControl1->addTab(TabItem2, QStringLiteral("SMTP 3 Settings"));
    layout->addWidget(TabControl1);

    const auto edit = [](QWidget *AParent, const char *AName, const char *AHint) {
        return named(new QLineEdit(AParent), AName, QLatin1String(AHint));
    };

    auto *pop = new QFormLayout(TabItem1);
    AccountName = edit(TabItem1, "AccountName", "Enter Name of EMail Account");
    pop->addRow(QStringLiteral("EMail Account Name:"), AccountName);
    POPServer = edit(TabItem1, "POPServer",
                     "Enter EMail Account POP (Receive) Server Address - Click Go to select from list by Carrier");
    GoBtn = button(TabItem1, "GoBtn", "Go", "Click Go to select from list by Carrier");
    auto *serverRow = new QHBoxLayout;
    serverRow->addWidget(POPServer, 1);
    serverRow->addWidget(GoBtn);
    pop->addRow(QStringLiteral("Incoming Mail Server (POP):"), serverRow);
    POPPort = edit(TabItem1, "POPPort", "Logical Port used to receive EMail");
    // The plain POP3 port shown before any record; CHKSECUREChange puts 110 back when SSL is
    // unticked.
    POPPort->setText(QStringLiteral("110"));
    CHKSECURE = named(new QCheckBox(QStringLiteral("Use SSL Connection"), TabItem1), "CHKSECURE",
                      QStringLiteral("Use most of the time"));
    auto *portRow = new QHBoxLayout;
    portRow->addWidget(POPPort);
    portRow->addWidget(CHKSECURE);
    pop->addRow(QStringLiteral("Port:"), portRow);
    POPAccount = edit(TabItem1, "POPAccount", "Name or EMail Address - must match Carrier User ID");
    pop->addRow(QStringLiteral("User Account:"), POPAccount);
    POPPassword = edit(TabItem1, "POPPassword", "Enter Password - Click Edit button if only changing password");
    POPPassword->setEchoMode(QLineEdit::Password);
    PasswordBtn = button(TabItem1, "PasswordBtn", "Password", "Show or Hide Password");
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(POPPassword, 1);
    passwordRow->addWidget(PasswordBtn);
    pop->addRow(QStringLiteral("Password:"), passwordRow);
    Email = edit(TabItem1, "Email", "Enter EMail Address");
    EMailBtn = button(TabItem1, "EMailBtn", "EMail", "Add EMail Address to User Account");
    auto *emailRow = new QHBoxLayout;
    emailRow->addWidget(Email, 1);
    emailRow->addWidget(EMailBtn);
    pop->addRow(QStringLiteral("Your Email Address:"), emailRow);
    Label12 = named(new QLabel(ServerListUrl().toString(), TabItem1), "Label12");
    pop->addRow(Label12);

    auto *smtp = new QFormLayout(TabItem2);
    SMTPServer = edit(TabItem2, "SMTPServer",
                      "Enter EMail Account SMTP (Send) Server Address - Click Go to select from list by Carrier");
    smtp->addRow(QStringLiteral("Outgoing Mail Server (SMTP):"), SMTPServer);
    SMTPPort = edit(TabItem2, "SMTPPort", "Logical Port used to send EMail");
    // The plain SMTP port, also the one CHKSECUREChange sets when SSL is unticked.
    SMTPPort->setText(QStringLiteral("25"));
    smtp->addRow(QStringLiteral("Port:"), SMTPPort);
    cboAuthType = named(new QComboBox(TabItem2), "cboAuthType", QStringLiteral("Simple Login used most of the time"));
    cboAuthType->addItems({QStringLiteral("None"), QStringLiteral("Simple Login")});
    // Index 1 is "Simple Login"; OK stores the index as SMTP_AUTHTYPE, so the item order gives the
    // 0 and 1 meanings TEMailAccount documents.
    cboAuthType->setCurrentIndex(1);
    smtp->addRow(QStringLiteral("Type:"), cboAuthType);
    SMTPAccount = edit(TabItem2, "SMTPAccount", "EMail Address or User ID that matches carrier email or user id");
    smtp->addRow(QStringLiteral("Account:"), SMTPAccount);
    SMTPPassword = edit(TabItem2, "SMTPPassword", "Enter Password");
    SMTPPassword->setEchoMode(QLineEdit::Password);
    PasswordBtn2 = button(TabItem2, "PasswordBtn2", "Password", "Show or Hide Password");
    auto *smtpPasswordRow = new QHBoxLayout;
    smtpPasswordRow->addWidget(SMTPPassword, 1);
    smtpPasswordRow->addWidget(PasswordBtn2);
    smtp->addRow(QStringLiteral("Password:"), smtpPasswordRow);
    Label13 = named(new QLabel(ServerListUrl().toString(), TabItem2), "Label13");
    smtp->addRow(Label13);

    // The unbound account boxes take no more than their fields hold.
    POPAccount->setMaxLength(50);
    SMTPAccount->setMaxLength(50);

    for (QLabel *label : {Label12, Label13}) {
        label->setCursor(Qt::PointingHandCursor);
        // Labels send no click signal, so eventFilter turns presses on these two into opening the
        // server list.
        label->installEventFilter(this);
    }

    // The passwords, user accounts and ports are left unbound: the passwords are stored scrambled,
    // and SaveBtnClick writes the account fields itself.
    FMapper = new dataset::RecordMapper(Accounts(), this);
    FMapper->bind(AccountName, QStringLiteral("AccountName"));
    FMapper->bind(POPServer, QStringLiteral("POPServer"));
    FMapper->bind(Email, QStringLiteral("EMailAddress"));
    FMapper->bind(SMTPServer, QStringLiteral("SMTPServer"));
    FMapper->bind(cboAuthType, QStringLiteral("SMTPType"));
    // The ports are bound here: a box may hold a text that is no port for a
    // while (empty, half typed), which the field does not take.
    connect(POPPort, &QLineEdit::textEdited, this, [this](const QString &AText) { WritePort("POPPort", AText); });
    // Both boxes use textEdited, which only the user's typing sends, so the setText calls in
    // ShowPorts never write back into the record.
    connect(SMTPPort, &QLineEdit::textEdited, this, [this](const QString &AText) { WritePort("SMTPPort", AText); });
    // Connected after the mapper, so the boxes already show the record.
    for (auto signal : {&dataset::ClientDataSet::currentChanged, &dataset::ClientDataSet::dataChanged})
        connect(&Accounts(), signal, this, [this] {
            // After each change of the current record or its data the port boxes and SSL box are
            // redrawn from the record, and the account boxes are refilled if the bound Email box
            // now shows another address.
            ShowPorts();
            SyncSecureCheck();
            CheckEmailChanged();
        });
    // Typing in Email runs the same check; FShownEmail keeps one text from refilling the account
    // boxes twice.
    connect(Email, &QLineEdit::textChanged, this, &TEMailSet1::CheckEmailChanged);

    connect(AddBtn, &QPushButton::clicked, this, &TEMailSet1::AddBtnClick);
    connect(EditBtn, &QPushButton::clicked, this, &TEMailSet1::EditBtnClick);
    connect(SaveBtn, &QPushButton::clicked, this, &TEMailSet1::SaveBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TEMailSet1::DeleteBtnClick);
    connect(NextBtn, &QPushButton::clicked, this, &TEMailSet1::NextBtnClick);
    connect(PriorBtn, &QPushButton::clicked, this, &TEMailSet1::PriorBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TEMailSet1::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TEMailSet1::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TEMailSet1::HelpBtnClick);
    connect(EMailBtn, &QPushButton::clicked, this, &TEMailSet1::EMailBtnClick);
    connect(PasswordBtn, &QPushButton::clicked, this, &TEMailSet1::PasswordBtnClick);
    connect(PasswordBtn2, &QPushButton::clicked, this, &TEMailSet1::PasswordBtn2Click);
    connect(GoBtn, &QPushButton::clicked, this, &TEMailSet1::GoBtnClick);
    connect(CHKSECURE, &QCheckBox::toggled, this, &TEMailSet1::CHKSECUREChange);
    connect(POPServer, &QLineEdit::editingFinished, this, &TEMailSet1::POPServerExit);
    connect(POPPassword, &QLineEdit::editingFinished, this, &TEMailSet1::POPPasswordExit);

    // Runs last, once the mapper and the table's signals are connected, so the reopened record
    // reaches every box.
    FormCreate();
}

TEMailSet1::~TEMailSet1() = default;

dataset::ClientDataSet &TEMailSet1::Accounts() const
{
    if (!FAccounts)
        throw Error(QStringLiteral("The e-mail account table is gone."));
    return *FAccounts;
}

void TEMailSet1::FormCreate()
{
    dataset::ClientDataSet &ds = Accounts();
    // Closing writes what is pending; reopening starts from the file.
    ds.close();
    ds.openOrCreate();
    // An empty file gets a new record to fill. Otherwise the current record goes into edit, and
    // the password boxes take the host's current plain-text passwords, not the stored scrambled
    // ones.
    if (ds.isEmpty()) {
        ds.append();
    } else {
        ds.edit();
        POPPassword->setText(FHost.CurrentEMailAccount().POP_PASSWORD);
        SMTPPassword->setText(FHost.CurrentEMailAccount().SMTP_PASSWORD);
    }
}

void TEMailSet1::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    // Only shows made by the program run FormShow; a spontaneous show, such as restoring the
    // window, does not.
    if (!AEvent->spontaneous())
        FormShow();
}

void TEMailSet1::FormShow()
{
    // Only the SSL box is redrawn on show; the ports and user accounts follow the table's signals.
    SyncSecureCheck();
}

bool TEMailSet1::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // A press or a double click on either label opens the server list and is consumed; any other
    // event or widget goes on to QDialog.
    if (AWatched == Label12 || AWatched == Label13) {
        if (AEvent->type() == QEvent::MouseButtonPress) {
            AWatched == Label12 ? Label12Click() : Label13Click();
            return true;
        }
        if (AEvent->type() == QEvent::MouseButtonDblClick) {
            AWatched == Label12 ? Label12DblClick() : Label13Click();
            return true;
        }
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

void TEMailSet1::EnsureEditing()
{
    dataset::ClientDataSet &ds = Accounts();
    // A record already being edited or appended stays in that state; only a record in another
    // state is put into edit.
    if (ds.state() != dataset::ClientDataSet::State::Edit && ds.state() != dataset::ClientDataSet::State::Insert)
        ds.edit();
}

void TEMailSet1::ShowPorts()
{
    const dataset::ClientDataSet &ds = Accounts();
    const auto show = [&](QLineEdit *ABox, const char *AField) {
        // A closed table shows empty port boxes.
        const QString text = ds.active() ? ds.value(QLatin1String(AField)).toString() : QString();
        // A box being typed in keeps what the user has typed so far.
        if (ABox->hasFocus() && portOf(ABox, -1) == (text.isEmpty() ? -1 : text.toInt()))
            return;
        // For example, while "09" is typed the record holds 9, and both read as 9, so the focused
        // box keeps "09". The blocker stops the box's signals while it shows the record's value.
        if (ABox->text() != text) {
            const QSignalBlocker block(ABox);
            ABox->setText(text);
        }
    };
    show(POPPort, "POPPort");
    show(SMTPPort, "SMTPPort");
}

void TEMailSet1::WritePort(const char *AField, const QString &AText)
{
    dataset::ClientDataSet &ds = Accounts();
    if (!ds.active())
        return;
    const QString text = AText.trimmed();
    bool ok = false;
    const int port = text.toInt(&ok);
    // For example "70000" or "8a" leaves the field as it was, "" clears it to null and "995"
    // stores 995.
    if (!text.isEmpty() && (!ok || port < 0 || port > std::numeric_limits<qint16>::max()))
        return; // not a port the field holds: OK reads the box itself
    // Editing starts only when there is a value to write, so a refused text does not put the
    // record into edit.
    EnsureEditing();
    ds.setValue(QLatin1String(AField), text.isEmpty() ? QVariant() : QVariant(port));
}

void TEMailSet1::CheckEmailChanged()
{
    // FShownEmail holds the last text handled; when a record signal leaves the address unchanged,
    // the user accounts typed so far are kept.
    if (Email->text() == FShownEmail)
        return;
    FShownEmail = Email->text();
    EmailChange();
}

void TEMailSet1::EmailChange()
{
    // Refilled from the host's current account, not from the record's POPAccount and SMTPAccount;
    // ShowUnboundFields is what reads those from the record.
    POPAccount->setText(FHost.CurrentEMailAccount().POP_ACCOUNT);
    SMTPAccount->setText(FHost.CurrentEMailAccount().SMTP_ACCOUNT);
}

void TEMailSet1::SyncSecureCheck()
{
    // The box shows the account's choice, which is what its sign-on does
    // (OK and the next start take it); showing it changes nothing.
    const dataset::ClientDataSet &ds = Accounts();
    const QSignalBlocker block(CHKSECURE);
    // A closed table shows the box unticked; the blocker keeps this from running CHKSECUREChange.
    CHKSECURE->setChecked(ds.active() && StoredUseSsl(ds));
}

void TEMailSet1::CHKSECUREChange()
{
    // Taken first: the box shows the record's choice again as soon as the
    // record changes, which it does from here on.
    const bool secure = CHKSECURE->isChecked();
    dataset::ClientDataSet &ds = Accounts();
    EnsureEditing();
    // Ticking writes 995 and 465 and unticking writes 110 and 25, whatever ports were typed; the
    // data change then redraws the port boxes through ShowPorts.
    ds.setValue(QStringLiteral("UseSSL"), secure);
    ds.setValue(QStringLiteral("POPPort"), secure ? 995 : 110);
    ds.setValue(QStringLiteral("SMTPPort"), secure ? 465 : 25);
}

void TEMailSet1::AddBtnClick()
{
    Accounts().append();
    // The new record starts at the Email box, whose address EMailBtn can copy into both user
    // accounts.
    Email->setFocus();
}

void TEMailSet1::EditBtnClick()
{
    // Puts the current record into edit and moves focus to the POP server box.
    Accounts().edit();
    POPServer->setFocus();
}

bool TEMailSet1::ValidatePorts(bool AStoring)
{
    // Checks POP before SMTP and stops at the first failure. A number must lie in 1 to 32767. Text
    // that is no number passes when AStoring is false, and when storing passes only if empty. For
    // example, Save with SMTP "abc" fails, while OK with "abc" passes and uses 25. On failure the
    // message goes into MESSAGEWIN_MSG, and the port's tab and box take focus.
    const struct {
        QLineEdit *box;
        QWidget *tab;
        const char *name;
    } ports[] = {{POPPort, TabItem1, "POP3 Port"}, {SMTPPort, TabItem2, "SMTP Port"}};
    for (const auto &port : ports) {
        const QString text = port.box->text().trimmed();
        bool number = false;
        const int value = text.toInt(&number);
        // OK takes a text that is no number as the usual port; a port the
        // field cannot hold would be cut or lost without a word.
        if (number ? (value >= 1 && value <= MaxStoredPort) : (!AStoring || text.isEmpty()))
            continue;
        MESSAGEWIN_MSG = Indent + QStringLiteral("The %1 must be a number from 1 to %2.")
                                      .arg(QLatin1String(port.name))
                                      .arg(MaxStoredPort);
        TabControl1->setCurrentWidget(port.tab);
        port.box->setFocus();
        return false;
    }
    return true;
}

void TEMailSet1::SaveBtnClick()
{
    // The message ValidatePorts left is shown, and nothing is written.
    if (!ValidatePorts(true)) {
        FHost.services().warningOk(this, MESSAGEWIN_MSG);
        return;
    }
    dataset::ClientDataSet &ds = Accounts();
    TEMailAccount &account = FHost.CurrentEMailAccount();
    // The typed passwords go into the current account first, so they are used for the rest of the
    // run even when the file cannot keep them.
    account.POP_PASSWORD = POPPassword->text();
    account.SMTP_PASSWORD = SMTPPassword->text();
    // The user accounts are unbound, so they are copied into the record by hand.
    ds.setValue(QStringLiteral("POPAccount"), POPAccount->text());
    ds.setValue(QStringLiteral("SMTPAccount"), SMTPAccount->text());
    // A password that scrambling or the field would cut is not stored at all:
    // a cut password would fail at every later start without saying why.
    QStringList unstored;
    const auto storePassword = [&](const char *AField, const QString &APassword, const QString &AKind) {
        if (CanStorePassword(APassword)) {
            ds.setValue(QLatin1String(AField), text::ConvertPassword(APassword));
        } else {
            ds.setValue(QLatin1String(AField), QString());
            unstored << AKind;
        }
    };
    storePassword("POPPassword", account.POP_PASSWORD, QStringLiteral("POP3"));
    storePassword("SMTPPassword", account.SMTP_PASSWORD, QStringLiteral("SMTP"));
    ds.setValue(QStringLiteral("UseSSL"), CHKSECURE->isChecked());
    // Posting commits the record, then the whole table is written back to the file it was opened
    // from.
    ds.post();
    ds.saveToFile(ds.fileName());
    // The warning comes after the save, so the other fields are already stored when it is shown.
    if (!unstored.isEmpty())
        FHost.services().warningOk(
            this, QStringLiteral("The %1 password is not stored: a stored password may hold at most %2 characters, "
                                 "each one of %3 (no blanks, quotes or backslashes, no letters beyond A to Z). It "
                                 "is used until the program ends.")
                      .arg(unstored.join(QStringLiteral(" and ")))
                      .arg(StoredPasswordSize)
                      .arg(text::PasswordTableCharacters()));
}

void TEMailSet1::DeleteBtnClick()
{
    // Deletes the current record; the mapper and the table's signals bring the next shown record
    // into the boxes.
    Accounts().deleteRecord();
}

// The unbound boxes are read from the record the table moved to, with the passwords unscrambled,
// and the SSL box is redrawn to match.
void TEMailSet1::ShowUnboundFields()
{
    const dataset::ClientDataSet &ds = Accounts();
    POPAccount->setText(ds.asString(QStringLiteral("POPAccount")));
    SMTPAccount->setText(ds.asString(QStringLiteral("SMTPAccount")));
    POPPassword->setText(text::UnConvertPassword(ds.asString(QStringLiteral("POPPassword"))));
    SMTPPassword->setText(text::UnConvertPassword(ds.asString(QStringLiteral("SMTPPassword"))));
    SyncSecureCheck();
}

void TEMailSet1::NextBtnClick()
{
    Accounts().next();
    // Next and Prior must refresh the unbound boxes, because the mapper fills only the bound ones.
    ShowUnboundFields();
}

void TEMailSet1::PriorBtnClick()
{
    Accounts().prior();
    ShowUnboundFields();
}

void TEMailSet1::EMailBtnClick()
{
    // A blank address leaves both user accounts as they are.
    if (Email->text().trimmed().isEmpty())
        return;
    // The same address becomes the user account on both servers, which the hints say usually
    // matches the provider's user ID.
    POPAccount->setText(Email->text());
    SMTPAccount->setText(Email->text());
}

void TEMailSet1::POPServerExit()
{
    // A typed SMTP server is never overwritten.
    if (!SMTPServer->text().isEmpty())
        return;
    QString smtp = POPServer->text();
    // Only the first "pop" is replaced, matching case: "pop.host" becomes "smtp.host", and a name
    // without "pop" is copied unchanged.
    const qsizetype at = smtp.indexOf(QLatin1String("pop"));
    if (at >= 0)
        smtp.replace(at, 3, QStringLiteral("smtp"));
    // The SMTP server box is bound: the value goes into the record, which
    // the box then shows.
    dataset::ClientDataSet &ds = Accounts();
    if (ds.active()) {
        EnsureEditing();
        // Cut to the field's 50 characters.
        ds.setValue(QStringLiteral("SMTPServer"), smtp.left(50));
    } else {
        // With a closed table there is no record to bind, so the box is set directly.
        SMTPServer->setText(smtp);
    }
}

void TEMailSet1::POPPasswordExit()
{
    // The SMTP password is copied only when its box is empty.
    if (SMTPPassword->text().isEmpty())
        SMTPPassword->setText(POPPassword->text());
}

void TEMailSet1::PasswordBtnClick()
{
    // Each press toggles between hidden and plain echo.
    POPPassword->setEchoMode(POPPassword->echoMode() == QLineEdit::Password ? QLineEdit::Normal : QLineEdit::Password);
}

void TEMailSet1::PasswordBtn2Click()
{
    SMTPPassword->setEchoMode(SMTPPassword->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                              : QLineEdit::Password);
}

void TEMailSet1::OpenServerListLink()
{
    // Failures to start a browser are not the setup's concern.
    FHost.services().openLink(this, ServerListUrl());
}

void TEMailSet1::GoBtnClick()
{
    OpenServerListLink();
}

void TEMailSet1::Label12Click()
{
    OpenServerListLink();
}

void TEMailSet1::Label12DblClick()
{
    OpenServerListLink();
}

void TEMailSet1::Label13Click()
{
    OpenServerListLink();
}

void TEMailSet1::CancelBtnClick()
{
    close();
}

void TEMailSet1::HelpBtnClick()
{
    FHost.ShowEMailHelp();
}

bool TEMailSet1::ValidateAccount()
{
    struct Check {
        QLineEdit *box;
        const char *text;
    };
    const QList<Check> pop = {
        {AccountName, "You must Enter a Name for the EMail Account."},
        {POPServer, "You must Enter Enter POP3 Server Address for the EMail Account."},
        {POPAccount, "You must Enter User Account Name - usually EMail Address for the EMail Account."},
        {POPPassword, "You must Enter a Password for the POP User Account."},
        {Email, "You must Enter a EMail Address for the EMail Account."},
    };
    const QList<Check> smtp = {
        {SMTPServer, "You must Enter SMTP Server Address for the EMail Account."},
        {SMTPAccount, "You must Enter User Account for the EMail Account."},
        {SMTPPassword, "You must Enter a Password for the EMail Account."},
    };
    // Only the visible tab's boxes are checked, in list order; the first blank one takes focus,
    // and its message goes into MESSAGEWIN_MSG.
    for (const Check &check : TabControl1->currentWidget() == TabItem2 ? smtp : pop) {
        if (check.box->text().trimmed().isEmpty()) {
            MESSAGEWIN_MSG = Indent + QLatin1String(check.text);
            check.box->setFocus();
            return false;
        }
    }
    return true;
}

void TEMailSet1::OKBtnClick()
{
    // The account is checked before the ports; ValidatePorts(false) lets text that is no number
    // through, and portOf then uses 110 or 25.
    if (!ValidateAccount() || !ValidatePorts(false)) {
        FHost.services().warningOk(this, MESSAGEWIN_MSG);
        return;
    }
    TEMailAccount &account = FHost.CurrentEMailAccount();
    account.POP_SERVER = POPServer->text();
    // For example an empty POP port box gives 110, and an empty SMTP box gives 25.
    account.POP_PORT = portOf(POPPort, 110);
    account.POP_ACCOUNT = POPAccount->text();
    account.POP_PASSWORD = POPPassword->text();
    account.SMTP_SERVER = SMTPServer->text();
    account.SMTP_PORT = portOf(SMTPPort, 25);
    account.SMTP_ACCOUNT = SMTPAccount->text();
    account.SMTP_PASSWORD = SMTPPassword->text();
    FHost.SetFromEMail(Email->text());
    // The combo box index is stored as the type: 0 is no authentication, 1 is simple login.
    account.SMTP_AUTHTYPE = cboAuthType->currentIndex();
    account.USE_SSL = CHKSECURE->isChecked();
    // OK neither posts nor writes the file; the new values last only for this run unless Save is
    // also pressed.
    close();
}

} // namespace qx::sharing
