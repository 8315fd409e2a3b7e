#pragma once
// The e-mail area of the "LAN / Cloud / EMail" tab: the account and contacts
// files, receiving, viewing, composing and sending, attachments, encryption.
// The e-mail setup and contacts windows reach it as their host.
#include "app/TabHost.h"

#include "sharing/EMailAccount.h"
#include "sharing/EMailAddr1.h"
#include "sharing/EMailSet1.h"
#include "sharing/MailDraft.h"
#include "sharing/MailMessage.h"
#include "sharing/MailServer.h"

#include <QQueue>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QToolButton;

namespace qx::dataset {
class ClientDataSet;
}
namespace qx::net {
struct SharingSettings;
}
namespace qx::sharing {
class Pop3Session;
class SmtpSender;
struct MailListRow;
struct SharingConfig;
}

namespace qx::app {

class IShareTabHost;

class TEMailArea : public QWidget, public sharing::IEMailSetupHost, public sharing::IEMailContactsHost {
    Q_OBJECT
public:
    TEMailArea(ITabHost &ATabHost, IShareTabHost &AHost, QWidget *AParent);
    ~TEMailArea() override;

    // Life cycle: the files open at the window's creation and close with it;
    // the panel follows the window's size.
    void FormCreate();
    void FormClose();
    void LayoutEmailPanel();
    // The options' default recipients, each followed by ";", replace the "To"
    // box; with none set it stays as it is.
    void LoadDefaultRecipients(const QStringList &AAddresses);

    QString EMAIL_MODE = QStringLiteral("R"); // "R" receive, "N" composing, "S" sent
    QString REPLYFORWRD_FLG;                  // "R" reply, "F" forward, "" a new message
    QString SELECT_EMAILADDR;                 // the address the contacts window chose last
    bool EMSETUP_FLG = false;                 // the setup window was made

    // The current account (POP_SERVER ... SMTP_AUTHTYPE) for this run.
    sharing::TEMailAccount EMailAccount;
    int FMsgCount = 0; // messages in the mailbox at the last receive
    dataset::ClientDataSet *ClientDataSet6 = nullptr; // EMailCfg.cds, by account name
    dataset::ClientDataSet *ClientDataSet8 = nullptr; // EMailAddr.cds
    std::unique_ptr<sharing::TEMailSet1> EMailSet1;   // created on first use
    // A new contacts window per click of EMAddress (the one made at start
    // is Forms::EMailAddr1).
    std::vector<std::unique_ptr<sharing::TEMailAddr1>> EMailAddrWindows;

    // The headers of the message viewed last (a reply answers them) and the
    // attachments the message being written carries: one per ListBox6 entry,
    // a local file or the bytes of a viewed message's attachment.
    sharing::MailMessage Msg;
    QList<sharing::OutgoingAttachment> MsgAttachments;
    // Sessions, made anew when the settings in Sharing.ini change.
    sharing::Pop3Session *POP = nullptr; // child
    sharing::SmtpSender *SMTP = nullptr; // child

    QWidget *EMToolBar = nullptr;
    QToolButton *EMSetupBtn = nullptr;
    QToolButton *EMAddress = nullptr;
    QToolButton *EMRecvBtn = nullptr;
    QToolButton *EMSendBtn = nullptr;
    QToolButton *EMReplyBtn = nullptr;
    QToolButton *EMFrwdBtn = nullptr;
    QToolButton *EMEMCBtn = nullptr;
    QToolButton *EMFTP = nullptr;
    QToolButton *EMGMailBtn = nullptr; // hidden and disabled
    QToolButton *EMOptnsBtn = nullptr;
    QToolButton *EMHelpBtn = nullptr;
    QComboBox *CMBEMADDR = nullptr;
    QTableWidget *StringGrid4 = nullptr;
    QFrame *Panel7 = nullptr;
    QLineEdit *Edit15 = nullptr; // "From"
    QLineEdit *Edit18 = nullptr; // "To" addresses of the message being composed
    QLineEdit *Edit16 = nullptr; // "Cc"
    QLineEdit *Edit17 = nullptr; // "Subject"
    QPlainTextEdit *Memo4 = nullptr;
    QListWidget *ListBox6 = nullptr;
    QPushButton *AttachBtn = nullptr;
    QPushButton *DellAttBtn = nullptr;
    QPushButton *SaveAttBtn = nullptr;
    QPushButton *ViewBtn = nullptr;
    QPushButton *DellMsgBtn = nullptr;
    QPushButton *StopBtn = nullptr; // shown while a server is at work
    QLabel *Label24 = nullptr; // date of the viewed message
    QLabel *Label25 = nullptr; // mode
    QProgressBar *AniIndicator1 = nullptr;

    void LoadEmailAccount();
    void EMSetupBtnClick();
    void EMAddressClick();
    void EMRecvBtnClick();
    void ConnectPop3();
    void ListPop3Headers();
    void StringGrid4SelChanged();
    void StringGrid4Click();
    void DellMsgBtnClick();
    // Stops what the mail sessions are doing (receiving, viewing, deleting,
    // sending) at once.
    void StopBtnClick();
    void EMSendBtnClick();
    void EMReplyBtnClick();
    void EMFrwdBtnClick();
    // Builds the message from the panel and hands it to the SMTP session;
    // false when it was refused before anything was sent.
    bool SendSmtpMessage();
    void AttachBtnClick();
    void DellAttBtnClick();
    void SaveAttBtnClick();
    void ListBox6DblClick();
    void ViewBtnClick();
    void WriteMessageFile(const QString &AFileName);
    void ShellOpenFile(const QString &AFileName);
    void EMEMCBtnClick();
    // Both replace the text of Memo4; false (after telling the user) when
    // they cannot.
    bool EncryptMessageText();
    bool DecryptMessageText();
    void EMFTPClick();
    void EMHelpBtnClick();
    void StringGrid4Resize();
    // Shows a fetched message in the panel.
    void ShowMailMessage(const sharing::MailMessage &AMessage);

    // What the e-mail windows use of the program.
    desktop::DesktopServices &services() const override;
    dataset::ClientDataSet &EMailAccounts() override;
    sharing::TEMailAccount &CurrentEMailAccount() override;
    void SetFromEMail(const QString &AAddress) override;
    void ShowEMailHelp() override;
    dataset::ClientDataSet &EMailContacts() override;
    QLineEdit *EMailRecipientsBox() override;
    void SetSelectedEMailAddr(const QString &AAddress) override;

private:
    void OpenEmailConfig();
    void OpenEmailAddressFile();
    void CloseEmailFiles();
    QString RootFile(const QString &AName) const;
    // Sharing.ini of the root folder; false (after telling the user) when
    // it cannot be used.
    bool LoadMailConfig(sharing::SharingConfig &AConfig);
    sharing::Pop3Session &Pop3For(const net::SharingSettings &ASettings);
    sharing::SmtpSender &SmtpFor(const net::SharingSettings &ASettings);
    void Pop3RowListed(const sharing::MailListRow &ARow);
    void Pop3Failed(int AOperation, const QString &AMessage);
    void Pop3Stopped(int AOperation);
    // Takes the oldest view asked of the session; true when its answer is
    // the one the panel waits for (the user has not moved on since).
    bool TakeViewAnswer();
    void MailProgress(bool ABytes, qint64 ADone, qint64 ATotal);
    void SmtpSent();
    // A request starts: the busy indicator runs until no session is busy.
    void BeginMailWork();
    void UpdateMailBusy();
    void ClearViewedMessage();
    // Saves the selected attachment of a viewed message into the attachment
    // folder; ASaved gets its file (empty for a local file added for
    // sending). False, after naming the attachment and the reason to the
    // user, when it cannot be written.
    bool SaveSelectedAttachment(QString &ASaved);
    void AddAttachmentEntry(const QString &AText, const sharing::OutgoingAttachment &AAttachment);

    ITabHost &FTabHost;
    IShareTabHost &FHost;
    quint64 FViewRequest = 0;      // the view whose result the panel waits for
    QQueue<quint64> FPendingViews; // the views asked of the session, in order
    sharing::SmtpAuth FSmtpAuth = sharing::SmtpAuth::Login;
};

} // namespace qx::app
