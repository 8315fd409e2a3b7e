/*
 * Runs the FTP window: BuildControls makes the widgets, WireClient ties the FtpClient's signals to
 * them, and FConnecting, FConnected and FClosing record where a sign-on stands. ConnectBtnClick
 * checks the fields, loads the network settings and starts the connect; the Connected or Failed
 * signal then ends the attempt, and Connected adds the host to the history combo. Each folder
 * listing rebuilds the tree, with ClassifyExtension's flags choosing every file's icon. The other
 * buttons send one request each through Request, and UpdateButtons enables them only while signed
 * on and idle. The host history is read when the window is shown and written when it closes or is
 * destroyed while visible.
 */
#include "sharing/FTPFm.h"

#include "platform/core/Error.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/net/SharingSettings.h"
#include "sharing/FtpClient.h"
#include "sharing/FtpHostList.h"
#include "sharing/FtpWindowHost.h"
#include "sharing/SharingConfig.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace qx::sharing {

namespace {

// Positions in ImageList1; BuildControls must fill that array in this order, and a node keeps the
// chosen value under ImageIndexRole.
enum ImageIndex { FolderIcon = 0, FileIcon = 1, PictureIcon = 2, TextIcon = 3, DocumentIcon = 4, DatabaseIcon = 5,
                  MediaIcon = 6 };

// The extension of a file name from its last dot, the dot included; empty
// when the name has none.
QString extensionOf(const QString &AName)
{
    // A dot that lies before the last path separator is not an extension: "dir.v1/readme" gives
    // empty, while "a.tar.gz" gives ".gz".
    const qsizetype dot = AName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || AName.indexOf(QLatin1Char('/'), dot) >= 0 || AName.indexOf(QLatin1Char('\\'), dot) >= 0)
        return {};
    return AName.mid(dot);
}

// Uses the desktop theme's icon by that name, or the style's standard pixmap when the theme has
// none.
QIcon themed(const char *AName, QStyle::StandardPixmap AFallback)
{
    return QIcon::fromTheme(QLatin1String(AName), QApplication::style()->standardIcon(AFallback));
}

QPushButton *button(QWidget *AParent, const char *AName, const char *AText)
{
    auto *result = new QPushButton(QLatin1String(AText), AParent);
    result->setObjectName(QLatin1String(AName));
    // No button becomes the default button just by getting focus.
    result->setAutoDefault(false);
    return result;
}

// The hint is shown both as the tooltip and as the grey text of the empty box.
QLineEdit *edit(QWidget *AParent, const char *AName, const char *AHint)
{
    auto *result = new QLineEdit(AParent);
    result->setObjectName(QLatin1String(AName));
    result->setToolTip(QLatin1String(AHint));
    result->setPlaceholderText(QLatin1String(AHint));
    return result;
}

} // namespace

// Controls are built before WireClient and the timer connect to them, and Timer1Timer runs once so
// the clock shows before the first tick.
TFTPFM1::TFTPFM1(IFtpWindowHost &AHost, desktop::DesktopServices &AServices, QWidget *AParent)
    : QWidget(AParent), FHost(AHost), FServices(AServices)
{
    setObjectName(QStringLiteral("FTPFM1"));
    setWindowTitle(QStringLiteral("Send and Receive using FTP"));
    setWindowFlags(Qt::Window);
    resize(640, 480);
    BuildControls();

    // Default settings only; ConnectBtnClick loads the saved settings before each connect.
    IdFTP1 = new FtpClient(net::SharingSettings{}, this);
    IdFTP1->setObjectName(QStringLiteral("IdFTP1"));
    WireClient();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TFTPFM1::Timer1Timer);

    FormCreate();
    UpdateButtons();
    Timer1Timer();
    Timer1->start();
}

TFTPFM1::~TFTPFM1()
{
    // A window still open when the program ends keeps its history too.
    if (isVisible())
        SaveHostList();
    // Removes the filters before the child widgets are destroyed, so eventFilter is not called on
    // a half-destroyed window.
    EdtPasswrd->removeEventFilter(this);
    TreeView1->viewport()->removeEventFilter(this);
    // Ends the session (QUIT) while the window it reports to still exists.
    delete IdFTP1;
    IdFTP1 = nullptr;
}

void TFTPFM1::BuildControls()
{
    auto *layout = new QVBoxLayout(this);

    // This row holds only the address combo.
    auto *signOn = new QHBoxLayout;
    CMBIPLIST = new QComboBox(this);
    CMBIPLIST->setObjectName(QStringLiteral("CMBIPLIST"));
    CMBIPLIST->setEditable(true);
    CMBIPLIST->setInsertPolicy(QComboBox::NoInsert); // the history grows only by a successful connect
    CMBIPLIST->setToolTip(QStringLiteral("Enter or Select WebSite Domain name or IP Address"));
    CMBIPLIST->lineEdit()->setPlaceholderText(CMBIPLIST->toolTip());
    CMBIPLIST->setMinimumContentsLength(24);
    EdtUserID = edit(this, "EdtUserID", "Enter Web Site User ID");
    EdtPasswrd = edit(this, "EdtPasswrd", "Enter Web Site Password");
    EdtPasswrd->setEchoMode(QLineEdit::Password);
    // The filter catches double clicks, which toggle whether the password is shown.
    EdtPasswrd->installEventFilter(this);
    ConnectBtn = button(this, "ConnectBtn", "Connect");
    // The address on a row of its own, with room for its hint; the account
    // and Connect below it.
    signOn->addWidget(CMBIPLIST, 1);
    layout->addLayout(signOn);
    auto *account = new QHBoxLayout;
    account->addWidget(EdtUserID, 1);
    account->addWidget(EdtPasswrd, 1);
    account->addWidget(ConnectBtn);
    layout->addLayout(account);

    auto *actions = new QHBoxLayout;
    UPFldrBtn = button(this, "UPFldrBtn", "Up Folder");
    UpLoadBtn = button(this, "UpLoadBtn", "UpLoad");
    DownLoadBtn = button(this, "DownLoadBtn", "DownLoad");
    DeleteBtn = button(this, "DeleteBtn", "Delete");
    MakFldrBtn = button(this, "MakFldrBtn", "New Folder");
    HelpBtn = button(this, "HelpBtn", "Help");
    for (QPushButton *b : {UPFldrBtn, UpLoadBtn, DownLoadBtn, DeleteBtn, MakFldrBtn})
        actions->addWidget(b);
    actions->addStretch(1);
    actions->addWidget(HelpBtn);
    layout->addLayout(actions);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto *panel = new QHBoxLayout(Panel1);
    panel->addWidget(new QLabel(QStringLiteral("Folder Name"), Panel1));
    Edit1 = edit(Panel1, "Edit1", "Enter Name for New Folder");
    OKBtn = button(Panel1, "OKBtn", "OK");
    panel->addWidget(Edit1, 1);
    panel->addWidget(OKBtn);
    // Hidden until MakFldrBtn toggles it.
    Panel1->hide();
    layout->addWidget(Panel1);

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setColumnCount(3);
    TreeView1->setHeaderLabels({QStringLiteral("File Name"), QStringLiteral("Permissions"),
                                QStringLiteral("Date Modified")});
    TreeView1->setRootIsDecorated(false);
    TreeView1->setUniformRowHeights(true);
    TreeView1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    TreeView1->header()->setStretchLastSection(false);
    // Mouse events reach the tree's viewport, not the tree itself, so the filter has to watch the
    // viewport.
    TreeView1->viewport()->installEventFilter(this);
    layout->addWidget(TreeView1, 1);

    // Same order as ImageIndex: folder, file, picture, text, document, database, media.
    ImageList1 = {themed("folder", QStyle::SP_DirIcon),
                  themed("text-x-generic", QStyle::SP_FileIcon),
                  themed("image-x-generic", QStyle::SP_FileIcon),
                  themed("text-x-generic", QStyle::SP_FileIcon),
                  themed("x-office-document", QStyle::SP_FileDialogDetailedView),
                  themed("x-office-spreadsheet", QStyle::SP_DriveHDIcon),
                  themed("audio-x-generic", QStyle::SP_MediaPlay)};

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    ProgressBar1 = new QProgressBar(StatusBar1);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setMaximumWidth(240);
    // Hidden until ShowProgress runs for a transfer.
    ProgressBar1->hide();
    StatusBar1->addWidget(ProgressBar1);
    Label2 = new QLabel(StatusBar1);
    Label2->setObjectName(QStringLiteral("Label2"));
    StatusBar1->addPermanentWidget(Label2);
    layout->addWidget(StatusBar1);

    connect(ConnectBtn, &QPushButton::clicked, this, &TFTPFM1::ConnectBtnClick);
    connect(UPFldrBtn, &QPushButton::clicked, this, &TFTPFM1::UPFldrBtnClick);
    connect(UpLoadBtn, &QPushButton::clicked, this, &TFTPFM1::UpLoadBtnClick);
    connect(DownLoadBtn, &QPushButton::clicked, this, &TFTPFM1::DownLoadBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TFTPFM1::DeleteBtnClick);
    connect(MakFldrBtn, &QPushButton::clicked, this, &TFTPFM1::MakFldrBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TFTPFM1::OKBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TFTPFM1::HelpBtnClick);
    // The item passed by the signal is ignored; TreeView1NodeDblClick uses the current item.
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1NodeDblClick(); });
}

void TFTPFM1::WireClient()
{
    connect(IdFTP1, &FtpClient::Connected, this, [this] {
        FConnecting = false;
        FConnected = true;
        ConnectBtn->setText(QStringLiteral("DisConnect"));
        // The exact, case-sensitive check keeps duplicates out of the history.
        if (!HostInList(FConnectHost))
            CMBIPLIST->addItem(FConnectHost);
        ConnectAttemptEnded();
    });
    // Every listing replaces the whole tree.
    connect(IdFTP1, &FtpClient::Listed, this,
            [this](const QString &, const QList<FtpEntry> &AEntries) { FillFileTree(AEntries); });
    connect(IdFTP1, &FtpClient::Downloaded, this, &TFTPFM1::HideProgress);
    connect(IdFTP1, &FtpClient::Uploaded, this, &TFTPFM1::HideProgress);
    connect(IdFTP1, &FtpClient::Progress, this, [this](FtpClient::Operation AOperation, qint64 ADone, qint64 ATotal) {
        // Progress of any other operation is ignored.
        if (AOperation == FtpClient::Operation::Download || AOperation == FtpClient::Operation::Upload)
            ShowProgress(ADone, ATotal);
    });
    connect(IdFTP1, &FtpClient::Failed, this, [this](FtpClient::Operation AOperation, const QString &AMessage) {
        HideProgress();
        // Only a failed connect resets the sign-on state; a failed transfer or folder request
        // leaves the session marked as signed on.
        if (AOperation == FtpClient::Operation::Connect) {
            FConnecting = false;
            ConnectBtn->setText(QStringLiteral("Connect"));
            ConnectAttemptEnded();
        }
        // Failures while disconnecting are never shown.
        if (AOperation != FtpClient::Operation::Disconnect)
            Report(AMessage);
    });
    connect(IdFTP1, &FtpClient::BusyChanged, this, &TFTPFM1::UpdateButtons);
}

int TFTPFM1::NodeTag(const QTreeWidgetItem &ANode)
{
    // A node without a tag reads as 0, so it counts as a file.
    return ANode.data(0, TagRole).toInt();
}

int TFTPFM1::NodeImageIndex(const QTreeWidgetItem &ANode)
{
    const QVariant index = ANode.data(0, ImageIndexRole);
    // -1 for a node FillFileTree gave no icon.
    return index.isValid() ? index.toInt() : -1;
}

void TFTPFM1::FormCreate()
{
    IMAGEFILE_FLG = false;
    MEDIAFILE_FLG = false;
    TEXTFILE_FLG = false;
    DOCUMENT_FLG = false;
    DATABASE_FLG = false;
    HTMLFILE_FLG = false;
    NEW_FOLDER.clear();
}

void TFTPFM1::FormShow()
{
    // Runs on each show made by the program: the next tree click is ignored and the selection is
    // cleared.
    FClosing = false;
    FIRSTCLICK_FLG = true;
    SELECTED_FILE.clear();
    LoadHostList();
}

bool TFTPFM1::FormCloseQuery()
{
    // Always allows the close; its only work is saving the history.
    SaveHostList();
    return true;
}

void TFTPFM1::FormClose()
{
    // What the ending session still reports belongs to a closed window.
    FClosing = true;
    // FClosing is already set, so failures this disconnect reports stay silent.
    if (IdFTP1->IsConnected())
        IdFTP1->Disconnect();
    FConnected = false;
    FConnecting = false;
    ConnectBtn->setText(QStringLiteral("Connect"));
    HideProgress();
    ConnectAttemptEnded();
}

void TFTPFM1::ConnectBtnClick()
{
    // While a sign-on runs the button reads "DisConnect" too: a server that
    // never finishes its greeting can be left at once.
    if (FConnected || FConnecting) {
        IdFTP1->Disconnect(); // aborts what runs, then QUIT
        FConnected = false;
        FConnecting = false;
        ConnectBtn->setText(QStringLiteral("Connect"));
        HideProgress();
        ConnectAttemptEnded();
        return;
    }

    // Address, user and password are checked in that order; the first empty one gets a message and
    // the focus.
    const QString host = CMBIPLIST->currentText().trimmed();
    if (host.isEmpty()) {
        FServices.warningOk(this, QStringLiteral("You must Enter a URL or IP Address."));
        CMBIPLIST->setFocus();
        return;
    }
    if (EdtUserID->text().trimmed().isEmpty()) {
        FServices.warningOk(this, QStringLiteral("You must Enter a User ID."));
        EdtUserID->setFocus();
        return;
    }
    // A password of spaces counts as empty, but the text that is sent is not trimmed.
    if (EdtPasswrd->text().trimmed().isEmpty()) {
        FServices.warningOk(this, QStringLiteral("You must Enter a Password."));
        EdtPasswrd->setFocus();
        return;
    }

    // The busy cursor stays until ConnectAttemptEnded, called on Connected, Failed or a
    // disconnect.
    setCursor(Qt::BusyCursor);
    try {
        // The settings file in the FTP root folder is read again at every connect; an error from
        // reading it or from Connect leaves the window unconnected and is reported.
        IdFTP1->SetSettings(
            LoadSharingConfig(QDir(FHost.FtpRootFolder()).filePath(QLatin1String(net::SharingSettingsFileName))).net);
        IdFTP1->Connect(host, EdtUserID->text(), EdtPasswrd->text());
    } catch (const qx::Error &e) {
        unsetCursor();
        Report(e.message());
        return;
    }
    FConnecting = true;
    // Remembered so the Connected handler adds exactly this text to the history.
    FConnectHost = host;
    ConnectBtn->setText(QStringLiteral("DisConnect"));
    UpdateButtons();
}

// Only qx::Error is caught; any other exception leaves this method.
template <typename TAction> void TFTPFM1::Request(TAction AAction)
{
    try {
        AAction();
    } catch (const qx::Error &e) {
        Report(e.message());
    }
}

void TFTPFM1::UPFldrBtnClick()
{
    Request([this] { IdFTP1->ChangeDirUp(); });
}

void TFTPFM1::UpLoadBtnClick()
{
    // A current file that is gone, or names a folder, is not sent.
    const QString current = FHost.FtpCurrentFile();
    // An empty name or a path that is not a regular file ends quietly, with no message.
    if (current.isEmpty())
        return;
    const QFileInfo file(QDir::fromNativeSeparators(current));
    if (!file.isFile())
        return;
    Request([&] {
        IdFTP1->Upload(file.filePath());
        // The local file's size is known, so the bar starts at 0 of that size.
        ShowProgress(0, file.size());
    });
}

void TFTPFM1::DownLoadBtnClick()
{
    // An empty or all-space selection does nothing.
    if (SELECTED_FILE.trimmed().isEmpty())
        return;
    Request([this] {
        IdFTP1->Download(SELECTED_FILE, FHost.FtpDownloadFolder());
        // The remote size is not known here, so the bar starts as a busy indicator.
        ShowProgress(0, 0);
    });
}

void TFTPFM1::DeleteBtnClick()
{
    if (SELECTED_FILE.trimmed().isEmpty())
        return;
    const QString question = QStringLiteral("Do Your want to Delete - ") + SELECTED_FILE + QStringLiteral(" From ")
                             + CMBIPLIST->currentText() + QStringLiteral(" ?");
    // Only a No answer stops the delete.
    if (FServices.warningYesNo(this, question) == desktop::Answer::No)
        return;
    // The kind of the entry the question named; the focused node may have
    // moved away from it by keyboard since it was clicked.
    const QTreeWidgetItem *node = nullptr;
    // The first top-level node whose text equals SELECTED_FILE wins; without one the current node
    // is used, and without either the entry is deleted as a file.
    for (int i = 0; i < TreeView1->topLevelItemCount() && !node; ++i)
        if (TreeView1->topLevelItem(i)->text(0) == SELECTED_FILE)
            node = TreeView1->topLevelItem(i);
    if (!node)
        node = TreeView1->currentItem();
    const bool folder = node && NodeTag(*node) == 1;
    // Copied first, so the request uses the name the question named.
    const QString name = SELECTED_FILE;
    Request([&] {
        if (folder)
            IdFTP1->RemoveDir(name);
        else
            IdFTP1->DeleteFile(name);
    });
}

void TFTPFM1::MakFldrBtnClick()
{
    // The same button shows and hides the folder-name panel.
    Panel1->setVisible(!Panel1->isVisible());
}

void TFTPFM1::OKBtnClick()
{
    // The text is passed untrimmed, even when empty; what the client does with it is up to
    // MakeDir.
    NEW_FOLDER = Edit1->text();
    Request([this] { IdFTP1->MakeDir(NEW_FOLDER); });
}

void TFTPFM1::EdtPasswrdDblClick()
{
    // Flips between hidden and plain text on each double click.
    EdtPasswrd->setEchoMode(EdtPasswrd->echoMode() == QLineEdit::Password ? QLineEdit::Normal
                                                                          : QLineEdit::Password);
}

void TFTPFM1::TreeView1Click()
{
    if (TreeView1->topLevelItemCount() == 0)
        return;
    // The first click after a show only clears the flag and selects nothing.
    if (FIRSTCLICK_FLG) {
        FIRSTCLICK_FLG = false;
        return;
    }
    if (const QTreeWidgetItem *node = TreeView1->currentItem())
        SELECTED_FILE = node->text(0);
}

void TFTPFM1::TreeView1NodeDblClick()
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    // Opens only folders, and only while signed on with no request running.
    if (!node || NodeTag(*node) != 1 || !FConnected || IdFTP1->IsBusy())
        return;
    const QString name = node->text(0);
    Request([&] { IdFTP1->ChangeDir(name); });
}

void TFTPFM1::HelpBtnClick()
{
    FHost.ShowFtpHelp(QStringLiteral("using_ftp_in_quillex.htm"));
}

void TFTPFM1::Timer1Timer()
{
    // The current time in the locale's short format, refreshed every second by Timer1.
    Label2->setText(QLocale().toString(FServices.now(), QLocale::ShortFormat));
}

void TFTPFM1::ClassifyExtension(const QString &AExtension)
{
    IMAGEFILE_FLG = false;
    MEDIAFILE_FLG = false;
    TEXTFILE_FLG = false;
    DOCUMENT_FLG = false;
    DATABASE_FLG = false;
    HTMLFILE_FLG = false;
    // The tables come from the host; a match's position in its table also decides DOCUMENT_FLG and
    // HTMLFILE_FLG.
    const FtpFileKinds kinds = FHost.FtpFileKindTables();
    const auto find = [&AExtension](const QStringList &ATable) -> qsizetype {
        for (qsizetype i = 0; i < ATable.size(); ++i)
            if (AExtension == QLatin1Char('.') + ATable[i])
                return i;
        return -1;
    };
    // Picture, media, text and data tables are tried in that order, and the first match ends the
    // search.
    if (find(kinds.picture) >= 0) {
        IMAGEFILE_FLG = true;
        return;
    }
    if (find(kinds.media) >= 0) {
        MEDIAFILE_FLG = true;
        return;
    }
    if (const qsizetype i = find(kinds.text); i >= 0) {
        TEXTFILE_FLG = true;
        // The position decides the subkind: index 16 sets text, document and HTML; index 22 text
        // and document; index 5 text only.
        DOCUMENT_FLG = i >= 13 && i <= 23;
        HTMLFILE_FLG = i >= 15 && i <= 20;
        return;
    }
    DATABASE_FLG = find(kinds.data) >= 0;
}

bool TFTPFM1::HostInList(const QString &AText) const
{
    // Exact and case-sensitive, so "Host" and "host" are two entries.
    return CMBIPLIST->findText(AText, Qt::MatchExactly | Qt::MatchCaseSensitive) >= 0;
}

void TFTPFM1::FillFileTree(const QList<FtpEntry> &AEntries)
{
    // Updates are off while the tree is rebuilt and all nodes are added in one batch.
    TreeView1->setUpdatesEnabled(false);
    TreeView1->clear();
    QList<QTreeWidgetItem *> nodes;
    nodes.reserve(AEntries.size());
    for (const FtpEntry &entry : AEntries) {
        auto *node = new QTreeWidgetItem({entry.name, entry.column1, entry.column2});
        int icon = -1;
        if (entry.isFolder) {
            node->setData(0, TagRole, 1);
            icon = FolderIcon;
        } else {
            node->setData(0, TagRole, 0);
            // The flags are overwritten for each file, so after the fill they describe the last
            // file listed.
            ClassifyExtension(extensionOf(entry.name).trimmed().toUpper());
            // A later kind's icon replaces an earlier one.
            if (IMAGEFILE_FLG)
                icon = PictureIcon;
            if (TEXTFILE_FLG)
                icon = TextIcon;
            // A text file in the document range gets DocumentIcon, not TextIcon.
            if (DOCUMENT_FLG || HTMLFILE_FLG)
                icon = DocumentIcon;
            if (DATABASE_FLG)
                icon = DatabaseIcon;
            if (MEDIAFILE_FLG)
                icon = MediaIcon;
        }
        // A file of no known kind gets no icon and no ImageIndexRole, so NodeImageIndex returns -1
        // for it.
        if (icon >= 0) {
            node->setData(0, ImageIndexRole, icon);
            node->setIcon(0, ImageList1[size_t(icon)]);
        }
        nodes.append(node);
    }
    TreeView1->addTopLevelItems(nodes);
    TreeView1->setUpdatesEnabled(true);
}

QString TFTPFM1::HostListFile() const
{
    return QDir(FHost.FtpRootFolder()).filePath(QLatin1String(FtpHostListFileName));
}

void TFTPFM1::LoadHostList()
{
    // What the user typed survives the reload of the list.
    const QString typed = CMBIPLIST->currentText();
    CMBIPLIST->clear();
    CMBIPLIST->addItems(sharing::LoadHostList(HostListFile()));
    CMBIPLIST->setEditText(typed);
}

void TFTPFM1::SaveHostList()
{
    QStringList hosts;
    // Every item is saved, in the combo's order.
    for (int i = 0; i < CMBIPLIST->count(); ++i)
        hosts << CMBIPLIST->itemText(i);
    sharing::SaveHostList(HostListFile(), hosts);
}

void TFTPFM1::UpdateButtons()
{
    // ConnectBtn and HelpBtn are never disabled; the other six are enabled only while signed on
    // and idle.
    const bool ready = FConnected && !IdFTP1->IsBusy();
    for (QPushButton *b : {UPFldrBtn, UpLoadBtn, DownLoadBtn, DeleteBtn, MakFldrBtn, OKBtn})
        b->setEnabled(ready);
}

void TFTPFM1::ShowProgress(qint64 ADone, qint64 ATotal)
{
    // A total of zero or less puts the bar into its busy-indicator mode.
    if (ATotal <= 0) {
        ProgressBar1->setRange(0, 0); // size not known yet
    } else {
        // The bar counts in int; a file beyond its range counts in larger units.
        int shift = 0;
        while ((ATotal >> shift) > std::numeric_limits<int>::max())
            ++shift;
        ProgressBar1->setRange(0, int(ATotal >> shift));
        ProgressBar1->setValue(int(std::min(ADone, ATotal) >> shift));
    }
    ProgressBar1->show();
}

void TFTPFM1::HideProgress()
{
    ProgressBar1->hide();
    // Clears the value so the next transfer does not start from the old one.
    ProgressBar1->reset();
}

void TFTPFM1::ConnectAttemptEnded()
{
    // Ends the busy cursor set by ConnectBtnClick.
    unsetCursor();
    UpdateButtons();
}

void TFTPFM1::Report(const QString &AMessage)
{
    // After FormClose, messages are dropped instead of shown.
    if (!FClosing)
        FServices.warningOk(this, AMessage);
}

void TFTPFM1::showEvent(QShowEvent *AEvent)
{
    QWidget::showEvent(AEvent);
    // Shows the window system makes itself, such as a restore, do not reset the selection or
    // reload the history.
    if (!AEvent->spontaneous())
        FormShow();
}

void TFTPFM1::closeEvent(QCloseEvent *AEvent)
{
    // FormCloseQuery returns true at present, so closing always goes on to FormClose.
    if (!FormCloseQuery()) {
        AEvent->ignore();
        return;
    }
    FormClose();
    QWidget::closeEvent(AEvent);
}

bool TFTPFM1::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == EdtPasswrd && AEvent->type() == QEvent::MouseButtonDblClick) {
        EdtPasswrdDblClick();
        // The double click is consumed, so the line edit never receives it.
        return true;
    }
    // By the button release, the press has already made the clicked node current; the event still
    // goes on to the viewport.
    if (AWatched == TreeView1->viewport() && AEvent->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(AEvent)->button() == Qt::LeftButton)
        TreeView1Click();
    return QWidget::eventFilter(AWatched, AEvent);
}

} // namespace qx::sharing
