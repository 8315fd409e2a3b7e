#pragma once
// The main window: a status bar (the current file and a clock) over four
// work tabs, and the shared state of the program that every dialog reads
// and writes. One class, split over files by concern:
//
//   Quillex1.cpp              creation, showing, closing, resizing, tab switch, clock, help and options buttons
//   Quillex1FileTypes.cpp     the file-type extension and file-dialog tables
//   Quillex1Options.cpp       the options record in Options.cds and the settings file
//   Quillex1Helpers.cpp       InStrRev, FlopDate, UnFlopDate, password scrambling
//   Quillex1Documents.cpp     "Edit Document" tab
//   Quillex1Drawings.cpp      "Drawings/Images" tab
//   Quillex1Spreadsheets.cpp  "Spread Sheets" tab
//   Quillex1Favorites.cpp     favorites and groups trees
//   Quillex1Email.cpp         e-mail area of the "LAN / Cloud / EMail" tab
//   Quillex1Sharing.cpp       LAN and cloud sharing
//
// A concern adds its controls and handlers in its own section below and its
// code in its own file; the hooks the life cycle calls are already in place.
#include "sharing/EMailAccount.h"
#include "sharing/EMailAddr1.h"
#include "sharing/EMailSet1.h"
#include "sharing/MailDraft.h"
#include "sharing/MailMessage.h"
#include "sharing/MailServer.h"
#include "platform/tethering/LanSettings.h"
#include "platform/tethering/TetheringTypes.h"

#include <QMainWindow>
#include <QPainterPath>
#include <QQueue>
#include <QSet>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QAbstractButton;
class QComboBox;
class QDateTime;
class QFrame;
class QImage;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSettings;
class QTableWidget;
class QTabWidget;
class QTimer;
class QToolButton;

namespace qx::dataset {
class ClientDataSet;
}
namespace qx::richtext {
class TQxRichEditor;
}
namespace qx::desktop {
class DesktopServices;
}
namespace qx::net {
struct SharingSettings;
}
namespace qx::tethering {
class TTetheringManager;
class TTetheringAppProfile;
}
namespace qx::sharing {
class Pop3Session;
class SmtpSender;
struct MailListRow;
struct SharingConfig;
}

namespace qx::app {

class Forms;
class PhotoBox;

// 32-bit colour: alpha in bits 24-31, then red, green, blue.
using TAlphaColor = quint32;

class TQuillex1 : public QMainWindow, public sharing::IEMailSetupHost, public sharing::IEMailContactsHost {
    Q_OBJECT
public:
    explicit TQuillex1(Forms &AForms);
    ~TQuillex1() override;

    Forms &forms() const { return FForms; }
    desktop::DesktopServices &services() const;

    // ---- Shared state: set and read by the window and the dialogs ----
    QString ROOTPATH;
    QString FILE_DELIM;
    QChar FILE_DELIM2;
    QString HELPPATH;
    QString STYLE_PATH;
    QString STYLE_NAME;
    QString HLDCAPTION;
    QString DWNLDPICTPATH;
    QString WKDWNLD_PATH;
    QString SAVETOFLDR;
    QString LOCAL_USER;
    QString FROM_EMAIL;
    bool USETOEMAIL_FLG = false;
    bool HGRIDLINES_FLG = false;
    bool VGRIDLINES_FLG = false;
    TAlphaColor GRIDFONT_COLOR = 0xFF000000;
    int FONT_SIZE = 18;
    QString HELP_FILE;
    QString PRINT_PATH;
    QString NODE_MODE;
    QString NODE_PATH;
    QString PASSWORD;
    bool CANCEL_FLG = false;
    QString FRMEDIT_FLG;
    QString SELECT_EMAILADDR;
    bool EMSETUP_FLG = false;
    QString WKFOLDER;

    // File-type extension tables (upper case, no dot) and the last index
    // used in each; lookups stop at that index.
    std::array<QString, 71> EXT_PICT_ARR;
    std::array<QString, 71> EXT_MULT_ARR;
    std::array<QString, 71> EXT_TEXT_ARR;
    std::array<QString, 11> EXT_DATA_ARR;
    int LASTPICTURE = 0;
    int LASTMEDIA = 0;
    int LASTTEXT = 0;
    int LASTDATA = 0;
    // File-dialog labels and patterns; the first TOTAL_FILTERS pairs make
    // the start value of WKFILTER.
    std::array<QString, 51> FILELABEL_ARR;
    std::array<QString, 51> FILEFILTR_ARR;
    int TOTAL_FILTERS = 0;

    // State the window's concerns share.
    QString CURR_EDITDOC;
    QString CURR_PICTURE;
    QString CURR_DATABASE;
    QString FONT_NAME;
    QString LAST_PICTURE;
    QString HLDPATH2;
    QString WKFILTER;
    int HLDFILTER_INDEX2 = 3;
    int WINLEFT = 100;
    int WINTOP = 100;
    int WINHEIGHT = 755;
    int WINWIDTH = 1350;
    QString EMAIL_MODE;
    QString REPLYFORWRD_FLG;
    int NUMEMAIL_READ = 10;
    bool WKCONNECTED_FLG = false;
    QPainterPath WkPathData; // scratch path of the drawing tools
    std::array<QString, 93> ALPHA_ARR;
    std::array<QString, 93> ALPHCNV_ARR;

    // ---- Controls ----
    QLabel *Label1 = nullptr; // status: the current file of the active tab
    QLabel *Label2 = nullptr; // clock
    QTabWidget *TabControl1 = nullptr;
    QWidget *TabDocuments = nullptr;
    QWidget *TabDrawings = nullptr;
    QWidget *TabSprdShts = nullptr;
    QWidget *TabShare = nullptr;
    QTimer *Timer1 = nullptr;
    dataset::ClientDataSet *ClientDataSet7 = nullptr; // Options.cds

    // ---- Public operations for the dialogs ----
    void UpDateOptionsFile();
    int InStrRev(const QString &WrkString, QChar WrkChar) const;
    QString FlopDate(const QDateTime &pDate) const;
    QString UnFlopDate(const QString &pDate) const;
    QString ConvertPassword(const QString &WrkPass) const;
    QString UnConvertPassword(const QString &WrkPass) const;

    // Sets HELP_FILE and shows the help window, modally or not.
    void ShowHelp(const QString &APage, bool AModal);
    // Settings the options record has no field for (Quillex.ini in the root
    // folder, readable by its owner only).
    std::unique_ptr<QSettings> ProgramSettings() const;
    // The date and time as the window shows and stores it.
    QString DateTimeText(const QDateTime &AWhen) const;
    // Makes the style sheet file AName (a plain file name) the program's
    // style. False when there is no such style (AFound false) or it cannot
    // be read (AFound true).
    bool ApplyStyle(const QString &AName, bool *AFound = nullptr);

    // ---- Handlers ----
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormResize();
    void TabControl1Change();
    void Timer1Timer();
    void DCHelpBtnClick();
    void SPHelpBtnClick();
    void DOptionsBtnClick();

    // ======== "Edit Document" tab (Quillex1Documents.cpp) ========
    richtext::TQxRichEditor *RichEditor1 = nullptr;
    QToolButton *DCHelpBtn = nullptr;
    QToolButton *DOptionsBtn = nullptr;

    // ======== "Drawings/Images" tab (Quillex1Drawings.cpp) ========
    QTabWidget *TabControl4 = nullptr;
    QWidget *TabItem7 = nullptr; // "Draw"
    QWidget *TabItem8 = nullptr; // "Shapes"
    QWidget *TabItem9 = nullptr; // "Text"
    QWidget *TabItem10 = nullptr; // "Merge"

    // ======== "Spread Sheets" tab (Quillex1Spreadsheets.cpp) ========
    QToolButton *SPHelpBtn = nullptr;

    // ======== Favorites and groups (Quillex1Favorites.cpp) ========
    void OpenDataFile3();
    void AddFavoritestoGroups();

    // ======== E-mail area (Quillex1Email.cpp) ========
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

    QWidget *EMailArea = nullptr; // the e-mail part of the tab: tool bar, list, Panel7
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
    // Loads a picture file for the image tab and makes that tab active.
    void ShowPictureInImageTab(const QString &AFileName);

    // What the e-mail windows use of the main window.
    dataset::ClientDataSet &EMailAccounts() override;
    sharing::TEMailAccount &CurrentEMailAccount() override;
    void SetFromEMail(const QString &AAddress) override;
    void ShowEMailHelp() override;
    dataset::ClientDataSet &EMailContacts() override;
    QLineEdit *EMailRecipientsBox() override;
    void SetSelectedEMailAddr(const QString &AAddress) override;

private:
    // Sharing.ini of the root folder; false (after telling the user) when
    // it cannot be used.
    bool LoadMailConfig(sharing::SharingConfig &AConfig);
    sharing::Pop3Session &Pop3For(const net::SharingSettings &ASettings);
    sharing::SmtpSender &SmtpFor(const net::SharingSettings &ASettings);
    void Pop3RowListed(const sharing::MailListRow &ARow);
    void Pop3Failed(int AOperation, const QString &AMessage);
    void MailProgress(bool ABytes, qint64 ADone, qint64 ATotal);
    void SmtpSent();
    // A request starts: the busy indicator runs until no session is busy.
    void BeginMailWork();
    void UpdateMailBusy();
    void ClearViewedMessage();
    // The saved file of the selected attachment entry (empty when it is a
    // local file added for sending); raises qx::Error when it cannot be written.
    QString SaveSelectedAttachment();
    void AddAttachmentEntry(const QString &AText, const sharing::OutgoingAttachment &AAttachment);
    void CloseEmailFiles();

    quint64 FViewRequest = 0;      // the view whose result the panel waits for
    QQueue<quint64> FPendingViews; // the views asked of the session, in order
    sharing::SmtpAuth FSmtpAuth = sharing::SmtpAuth::Login;

public:

    // ======== LAN and cloud sharing (Quillex1Sharing.cpp) ========
    // The LAN manager and the program's profile (children of the window).
    tethering::TTetheringManager *TethMangr1 = nullptr;
    tethering::TTetheringAppProfile *TetheringAppProfile1 = nullptr;

    // Photo panel: the photo to send and the photo received, shared by the
    // LAN and the cloud services.
    QWidget *PhotoPanel = nullptr;
    PhotoBox *Image13 = nullptr; // "Photo to Send"
    QLineEdit *Edit13C = nullptr;
    PhotoBox *Image14 = nullptr; // "Received Photo"
    QLineEdit *Edit14 = nullptr;
    QPushButton *CldOpenBtn = nullptr;
    QToolButton *CldMovBtn = nullptr;
    PhotoBox *Image11 = nullptr; // the arrow icon beside CldMovBtn
    QPushButton *CAddAlbBtn = nullptr;
    // LAN bar: the peer list and its buttons.
    QComboBox *CMBUSERS = nullptr;
    QPushButton *ConnectBtn = nullptr;
    QPushButton *SendBtn = nullptr;
    QPushButton *LANHelpBtn = nullptr;
    QProgressBar *LanProgress = nullptr; // status bar: a large transfer under way

    // Sends the document and the text field to the selected LAN peer.
    void SendTextToPeer(const QString &AKind);
    // Puts a picture into the sharing tab as the photo to send.
    void SetPhotoToSend(const QImage &APicture, const QString &AName);
    void DiscoverLanPeers();
    void ListLanProfiles();
    void SendPictureToPeer(const QImage &ABitmap);

    void ConnectBtnClick();
    void SendBtnClick();
    void CldOpenBtnClick();
    void CldMovBtnClick();
    void CAddAlbBtnClick();
    void LANHelpBtnClick();
    void TethMangr1EndManagersDiscovery(tethering::TTetheringManager *Sender,
                                        const tethering::TTetheringManagerInfoList &ARemoteManagers);
    void TethMangr1EndProfilesDiscovery(tethering::TTetheringManager *Sender,
                                        const tethering::TTetheringProfileInfoList &ARemoteProfiles);
    void TethMangr1RequestManagerPassword(tethering::TTetheringManager *Sender, const QString &ARemoteIdentifier,
                                          QString &APassword);
    void TethMangr1RequestStorage(tethering::TTetheringManager *Sender, tethering::TTetheringStorage *&AStorage);
    // Asks the user before any byte of a resource comes.
    bool TetheringAppProfile1ResourceOffer(tethering::TTetheringAppProfile *Sender,
                                           const tethering::TResourceOffer &AOffer);
    void TetheringAppProfile1ResourceReceived(tethering::TTetheringAppProfile *Sender,
                                              const tethering::TRemoteResource &AResource);

private:
    // The controls of other tabs the LAN sends work with, found by their
    // names: the document tab's send button and the picture tab's text field.
    QAbstractButton *DocumentSendButton() const;
    QPlainTextEdit *LanTextField() const;
    // The remote profile the selected entry of CMBUSERS stands for, after
    // selecting the first entry when none is; nullptr when the list is empty.
    const tethering::TTetheringProfileInfo *SelectedLanPeer();
    // Connects to APeer unless the profile is connected to it already.
    void ConnectLanPeer(const tethering::TTetheringProfileInfo &APeer);
    // Hands a resource to the profile; false (after telling the user) when
    // it was refused at once.
    bool SendLanResource(const tethering::TTetheringProfileInfo &APeer, const QString &ADescription,
                         const QByteArray &AData, bool AIsText);
    void LanSendFinished(quint32 ATransfer, tethering::TSendResult AResult, const QString &AMessage);
    void ShowLanProgress(qint64 ADone, qint64 ATotal);
    void LoadPhotoToSend(const QString &AFileName);

    tethering::TLanSettings FLanSettings;
    // What each CMBUSERS entry stands for, in the entries' order.
    QList<tethering::TTetheringProfileInfo> FLanPeers;
    // Text sends under way, whose outcome sets the status label.
    QSet<quint32> FTextTransfers;

public:

signals:
    // The window was closed: the program ends.
    void Closed();

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    void resizeEvent(QResizeEvent *AEvent) override;

private:
    void InitFileTypeTables();
    void InitPasswordTables();
    void SetDefaultSettings();
    void InstallShippedFiles(QStringList &AProblems);
    void LoadOptionsFile();
    void SaveWindowPosition();
    void LoadDefaultRecipients(const QStringList &AAddresses);
    void FillOptionsWindow();
    void ApplyWindowBounds();
    QString OptionsFileName() const;

    // Building and hooks of the concerns, each in its concern's file.
    void BuildDocumentsTab();
    void BuildDrawingsTab();
    void BuildSpreadsheetsTab();
    void BuildShareTab();
    void ApplyEditorFontColor(TAlphaColor AColor); // options load: the editor's text colour
    void ApplyGridOptions();                       // options load: grid lines and text colour
    void OpenFavoritesFile();                      // creation
    void OpenEmailConfig();                        // creation
    void OpenEmailAddressFile();                   // creation
    void LayoutEmailPanel();                       // resize
    void StartLanSharing(const QString &AProfileText); // show: profile text, enable, discover
    void BuildLanArea();                               // creation: photo panel, LAN bar, manager and profile

    Forms &FForms;
};

} // namespace qx::app
