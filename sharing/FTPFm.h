#pragma once
// The FTP window "Send and Receive using FTP": signs on to an FTP server,
// shows the remote folder in a tree, makes and removes folders, deletes
// files, downloads the selected file into the download folder and uploads
// the file the main window's status label names. Requests run on the FTP
// client's own thread; the window stays responsive and shows the progress of
// transfers in its status bar. The host names used are kept in
// "IPAddresses.Ini" in the root folder.
#include <QWidget>
#include <QIcon>
#include <QString>

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace qx::desktop {
class DesktopServices;
}

namespace qx::sharing {

class FtpClient;
class IFtpWindowHost;
struct FtpEntry;

class TFTPFM1 : public QWidget {
    Q_OBJECT
public:
    TFTPFM1(IFtpWindowHost &AHost, desktop::DesktopServices &AServices, QWidget *AParent = nullptr);
    ~TFTPFM1() override;

    // Where a tree node keeps its tag (1 folder, 0 file) and its icon's index
    // in ImageList1 (none when the node has no icon).
    static constexpr int TagRole = Qt::UserRole;
    static constexpr int ImageIndexRole = Qt::UserRole + 1;
    static int NodeTag(const QTreeWidgetItem &ANode);
    static int NodeImageIndex(const QTreeWidgetItem &ANode); // -1: no icon

    // ---- Controls ----
    QComboBox *CMBIPLIST = nullptr;
    QLineEdit *EdtUserID = nullptr;
    QLineEdit *EdtPasswrd = nullptr;
    QPushButton *ConnectBtn = nullptr;
    QPushButton *UPFldrBtn = nullptr;
    QPushButton *UpLoadBtn = nullptr;
    QPushButton *DownLoadBtn = nullptr;
    QPushButton *DeleteBtn = nullptr;
    QPushButton *MakFldrBtn = nullptr;
    QPushButton *HelpBtn = nullptr;
    QFrame *Panel1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QPushButton *OKBtn = nullptr;
    QTreeWidget *TreeView1 = nullptr;
    // Folder, file, picture, text, document or HTML page, database, media.
    std::array<QIcon, 7> ImageList1;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *Label2 = nullptr;             // the clock
    QProgressBar *ProgressBar1 = nullptr; // shown while a file is transferred
    QTimer *Timer1 = nullptr;
    FtpClient *IdFTP1 = nullptr;

    // ---- Fields ----
    // The kind of the entry ClassifyExtension looked at last.
    bool IMAGEFILE_FLG = false;
    bool MEDIAFILE_FLG = false;
    bool TEXTFILE_FLG = false;
    bool DOCUMENT_FLG = false;
    bool DATABASE_FLG = false;
    bool HTMLFILE_FLG = false;
    // Set when the window is shown: the next click on the tree only clears it.
    bool FIRSTCLICK_FLG = false;
    QString SELECTED_FILE; // the tree entry clicked last
    QString NEW_FOLDER;

    // ---- Handlers ----
    void FormCreate();
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    void ConnectBtnClick();
    void UPFldrBtnClick();
    void UpLoadBtnClick();
    void DownLoadBtnClick();
    void DeleteBtnClick();
    void MakFldrBtnClick();
    void OKBtnClick();
    void EdtPasswrdDblClick();
    void TreeView1Click();
    void TreeView1NodeDblClick();
    void HelpBtnClick();
    void Timer1Timer();

    // Sets the six kind flags for AExtension (upper case, with its dot).
    void ClassifyExtension(const QString &AExtension);

protected:
    void showEvent(QShowEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    bool HostInList(const QString &AText) const;
    void FillFileTree(const QList<FtpEntry> &AEntries);
    void SaveHostList();
    void LoadHostList();
    QString HostListFile() const;

    void BuildControls();
    void WireClient();
    void UpdateButtons();
    void ShowProgress(qint64 ADone, qint64 ATotal);
    void HideProgress();
    void ConnectAttemptEnded();
    void Report(const QString &AMessage);
    // Runs AAction, reporting a request the client refuses before sending it.
    template <typename TAction> void Request(TAction AAction);

    IFtpWindowHost &FHost;
    desktop::DesktopServices &FServices;
    bool FConnecting = false;  // a connect attempt runs
    bool FConnected = false;   // signed on (caption "DisConnect")
    bool FClosing = false;     // closed: results of aborted requests are not shown
    QString FConnectHost;      // the host text of the running connect attempt
};

} // namespace qx::sharing
