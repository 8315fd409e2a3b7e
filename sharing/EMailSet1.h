#pragma once
// The account setup window "EMail Setup": browses and edits the records of
// the account file (EMailCfg.cds) and, with OK, makes the account it shows
// the current one for the rest of the run. It works on the main window's
// account table and current account through IEMailSetupHost.
#include "sharing/EMailAccount.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace qx::dataset {
class ClientDataSet;
class RecordMapper;
}
namespace qx::desktop {
class DesktopServices;
}

namespace qx::sharing {

// What the setup window needs of the main window.
class IEMailSetupHost {
public:
    virtual ~IEMailSetupHost() = default;
    virtual qx::desktop::DesktopServices &services() const = 0;
    // The account table (ClientDataSet6), open on EMailCfg.cds.
    virtual qx::dataset::ClientDataSet &EMailAccounts() = 0;
    // The account the mail routines use.
    virtual TEMailAccount &CurrentEMailAccount() = 0;
    // The sender address of outgoing mail (FROM_EMAIL).
    virtual void SetFromEMail(const QString &AAddress) = 0;
    virtual void ShowEMailHelp() = 0;
};

class TEMailSet1 : public QDialog {
    Q_OBJECT
public:
    // Reopens the account table and starts editing its first record (or a
    // new one when there is none). Raises qx::Error when the table cannot be
    // written back or read again.
    explicit TEMailSet1(IEMailSetupHost &AHost, QWidget *AParent = nullptr);
    ~TEMailSet1() override;

    // The page that lists mail servers by provider (Go, Label12, Label13).
    static QUrl ServerListUrl();

    QString MESSAGEWIN_MSG; // the last validation failure

    QTabWidget *TabControl1 = nullptr;
    QWidget *TabItem1 = nullptr; // "POP 3 Settings"
    QWidget *TabItem2 = nullptr; // "SMTP 3 Settings"
    QLineEdit *AccountName = nullptr;
    QLineEdit *POPServer = nullptr;
    QLineEdit *POPPort = nullptr;
    QLineEdit *POPAccount = nullptr;
    QLineEdit *POPPassword = nullptr;
    QLineEdit *Email = nullptr;
    QPushButton *EMailBtn = nullptr;
    QPushButton *PasswordBtn = nullptr;
    QCheckBox *CHKSECURE = nullptr;
    QPushButton *GoBtn = nullptr;
    QLabel *Label12 = nullptr;
    QLineEdit *SMTPServer = nullptr;
    QLineEdit *SMTPPort = nullptr;
    QComboBox *cboAuthType = nullptr;
    QLineEdit *SMTPAccount = nullptr;
    QLineEdit *SMTPPassword = nullptr;
    QPushButton *PasswordBtn2 = nullptr;
    QLabel *Label13 = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;
    QPushButton *AddBtn = nullptr;
    QPushButton *EditBtn = nullptr;
    QPushButton *SaveBtn = nullptr;
    QPushButton *DeleteBtn = nullptr;
    QPushButton *NextBtn = nullptr;
    QPushButton *PriorBtn = nullptr;

    void FormShow();
    void AddBtnClick();
    void EditBtnClick();
    void SaveBtnClick();
    void DeleteBtnClick();
    void NextBtnClick();
    void PriorBtnClick();
    void OKBtnClick();
    void CancelBtnClick();
    void HelpBtnClick();
    void EMailBtnClick();
    void EmailChange();
    void POPServerExit();
    void POPPasswordExit();
    void PasswordBtnClick();
    void PasswordBtn2Click();
    void CHKSECUREChange();
    void GoBtnClick();
    void Label12Click();
    void Label12DblClick();
    void Label13Click();

protected:
    void showEvent(QShowEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void FormCreate();
    void SyncSecureCheck();
    bool ValidateAccount();
    // Both port boxes hold a port the fields can keep (AStoring: also no
    // text that is no number; OK reads that as the usual port). Otherwise
    // MESSAGEWIN_MSG names the field, it gets the focus, and false.
    bool ValidatePorts(bool AStoring);
    void OpenServerListLink();
    // After a move to another record: the unbound boxes from its fields.
    void ShowUnboundFields();
    void ShowPorts();
    void WritePort(const char *AField, const QString &AText);
    void CheckEmailChanged();
    void EnsureEditing();
    qx::dataset::ClientDataSet &Accounts() const;

    IEMailSetupHost &FHost;
    QPointer<qx::dataset::ClientDataSet> FAccounts;
    qx::dataset::RecordMapper *FMapper = nullptr; // child
    QString FShownEmail;
};

} // namespace qx::sharing
