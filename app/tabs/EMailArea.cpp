// The e-mail area of the "LAN / Cloud / EMail" tab: accounts, contacts,
// receiving and sending.
//
// The sessions run every request on threads of their own and answer in the
// order the requests were made, so the window stays usable while a server
// answers; each handler does its part up to the request, and the answer
// (a listed row, a fetched message, a sent message, a failure) does the rest.
#include "app/tabs/EMailArea.h"

#include "app/Forms.h"
#include "app/ReadableTextColor.h"
#include "app/tabs/ShareTab.h"
#include "app/tabs/ShareTabHost.h"
#include "sharing/FTPFm.h"
#include "platform/core/Error.h"
#include "platform/core/SafeFile.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/text/PasswordScramble.h"
#include "platform/text/Windows1252.h"
#include "sharing/MailCipher.h"
#include "sharing/Pop3Session.h"
#include "sharing/SharingConfig.h"
#include "sharing/SmtpSender.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace qx::app {

namespace {

using sharing::Pop3Session;
using sharing::SmtpSender;

// Calls a function whenever the watched widget changes its size or shows.
class ResizeWatcher : public QObject {
public:
    ResizeWatcher(QWidget *AWatched, std::function<void()> AOnResize)
        : QObject(AWatched), FOnResize(std::move(AOnResize))
    {
        AWatched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Resize || AEvent->type() == QEvent::Show)
            FOnResize();
        return QObject::eventFilter(AWatched, AEvent);
    }

private:
    std::function<void()> FOnResize;
};

// An invalid time (a header without a date) gives an empty cell. A valid one is shown in local
// time and the user's locale as day, short month name, four-digit year and time of day.
QString mailDateText(const QDateTime &AWhen)
{
    if (!AWhen.isValid())
        return {};
    return QLocale().toString(AWhen.toLocalTime(), QStringLiteral("dd MMM yyyy hh:mm:ss"));
}

// Design sizes of the panel: the boxes start at EditLeft, or further right
// where the font needs it for the captions beside them; LayoutEmailPanel
// sizes them from the panel's width and height.
constexpr int EditLeft = 100;
// MemoTop is the top of Memo4 and its "Messages:" caption. View and Delete sit 24 and 52 below it,
// and ListBox6 with its "Attachments:" caption 152 below it at design size.
constexpr int MemoTop = 138;
constexpr int ListBoxHeight = 92;
// The height of one row of the tool bar.
constexpr int ToolRowHeight = 34;

// Worked example: captions whose widest is 130 pixels give 140. Captions at most 90 wide keep the
// design place, 100, so the boxes never start left of EditLeft.
int editLeftFor(const QFontMetrics &AMetrics, const QStringList &ACaptions)
{
    int widest = 0;
    for (const QString &caption : ACaptions)
        widest = std::max(widest, AMetrics.horizontalAdvance(caption));
    return std::max(EditLeft, widest + 10);
}

} // namespace

// ---- Building ----

TEMailArea::TEMailArea(ITabHost &ATabHost, IShareTabHost &AHost, QWidget *AParent)
    : QWidget(AParent), FTabHost(ATabHost), FHost(AHost)
{
    setObjectName(QStringLiteral("EMailArea"));
    auto *areaLayout = new QVBoxLayout(this);
    areaLayout->setContentsMargins(0, 0, 0, 0);

    // Tool bar: buttons in a row from the left, Options and Help kept at the
    // right end by LayoutEmailPanel.
    EMToolBar = new QWidget(this);
    EMToolBar->setObjectName(QStringLiteral("EMToolBar"));
    EMToolBar->setFixedHeight(ToolRowHeight);
    areaLayout->addWidget(EMToolBar);
    // x is the running left edge that the tool lambda advances. Each button takes its size hint,
    // but at least 62 by 28, and leaves a 2-pixel gap before the next.
    int x = 2;
    const auto tool = [&](QToolButton *&AButton, const char *AName, const char *AText, const char *AHint) {
        AButton = new QToolButton(EMToolBar);
        AButton->setObjectName(QLatin1String(AName));
        AButton->setText(QLatin1String(AText));
        AButton->setToolTip(QLatin1String(AHint));
        const QSize hint = AButton->sizeHint().expandedTo(QSize(62, 28));
        AButton->setGeometry(x, 3, hint.width(), 28);
        x += hint.width() + 2;
    };
    tool(EMSetupBtn, "EMSetupBtn", "Setup", "Setup EMail Account");
    tool(EMAddress, "EMAddress", "Addresses", "EMail Addresses");
    tool(EMRecvBtn, "EMRecvBtn", "Receive", "Receive EMail from Account");
    tool(EMSendBtn, "EMSendBtn", "New", "Create New EMail");
    tool(EMReplyBtn, "EMReplyBtn", "Reply", "Reply to EMail");
    tool(EMFrwdBtn, "EMFrwdBtn", "Forward", "Forward EMail");
    tool(EMEMCBtn, "EMEMCBtn", "Encrypt", "Encrypt Message to Send or Decrypt Selected Text in Message");
    tool(EMFTP, "EMFTP", "FTP", "Access a Web Site using FTP");
    // The GMail button is made but stays hidden and disabled. Resetting x to where it began gives
    // its slot to the account box instead.
    const int gmailX = x;
    tool(EMGMailBtn, "EMGMailBtn", "GMail", "");
    EMGMailBtn->setVisible(false);
    EMGMailBtn->setEnabled(false);
    x = gmailX;
    CMBEMADDR = new QComboBox(EMToolBar);
    CMBEMADDR->setObjectName(QStringLiteral("CMBEMADDR"));
    CMBEMADDR->setToolTip(QStringLiteral("Select EMail Account"));
    // The account box does not advance x, so Options and Help start on top of it. These are only
    // first places: LayoutEmailPanel moves every one of them once the bar has its real width.
    CMBEMADDR->setGeometry(x + 4, 5, 160, 24);
    tool(EMOptnsBtn, "EMOptnsBtn", "Options", "Set Options for Quillex");
    tool(EMHelpBtn, "EMHelpBtn", "Help", "Help with Quillex");

    StringGrid4 = new QTableWidget(0, 3, this);
    StringGrid4->setObjectName(QStringLiteral("StringGrid4"));
    StringGrid4->setHorizontalHeaderLabels({QStringLiteral("Date"), QStringLiteral("From"), QStringLiteral("Subject")});
    StringGrid4->verticalHeader()->setVisible(false);
    StringGrid4->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid4->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid4->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid4->setColumnWidth(0, 120);
    StringGrid4->setColumnWidth(1, 110);
    // The grid of listed messages and Panel7 below it share the tab's height in the ratio 2 to 5.
    areaLayout->addWidget(StringGrid4, 2);

    Panel7 = new QFrame(this);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    areaLayout->addWidget(Panel7, 5);
    // editLeft is measured once, from Panel7's font. Every caption, box, Memo4 and ListBox6 on the
    // panel is placed from it, and LayoutEmailPanel keeps their left edges and only changes widths
    // and heights.
    const int editLeft =
        editLeftFor(Panel7->fontMetrics(), {QStringLiteral("From EMail Address:"), QStringLiteral("To EMail Address:"),
                                            QStringLiteral("Attachments:")});
    const auto label = [this, editLeft](const char *AText, int AY) {
        auto *l = new QLabel(QLatin1String(AText), Panel7);
        l->setGeometry(4, AY, editLeft - 6, 22);
        return l;
    };
    const auto edit = [this, editLeft](QLineEdit *&AEdit, const char *AName, int AY) {
        AEdit = new QLineEdit(Panel7);
        AEdit->setObjectName(QLatin1String(AName));
        AEdit->setGeometry(editLeft, AY, 300, 24);
    };
    Label25 = new QLabel(QStringLiteral(" - Receive Mode - "), Panel7);
    Label25->setObjectName(QStringLiteral("Label25"));
    Label25->setGeometry(editLeft, 2, 220, 20);
    AniIndicator1 = new QProgressBar(Panel7);
    AniIndicator1->setObjectName(QStringLiteral("AniIndicator1"));
    AniIndicator1->setGeometry(editLeft + 230, 4, 160, 16);
    AniIndicator1->setVisible(false);
    label("From EMail Address:", 26);
    edit(Edit15, "Edit15", 26);
    label("To EMail Address:", 54);
    edit(Edit18, "Edit18", 54);
    label("Cc:", 82);
    edit(Edit16, "Edit16", 82);
    label("Subject:", 110);
    edit(Edit17, "Edit17", 110);
    label("Messages:", MemoTop);
    Memo4 = new QPlainTextEdit(Panel7);
    Memo4->setObjectName(QStringLiteral("Memo4"));
    Memo4->setGeometry(editLeft, MemoTop, 300, 150);
    const auto push = [this, editLeft](QPushButton *&AButton, const char *AName, const char *AText, int AY) {
        AButton = new QPushButton(QLatin1String(AText), Panel7);
        AButton->setObjectName(QLatin1String(AName));
        AButton->setGeometry(4, AY, editLeft - 10, 24);
    };
    push(ViewBtn, "ViewBtn", "View", MemoTop + 24);
    push(DellMsgBtn, "DellMsgBtn", "Delete", MemoTop + 52);
    DellMsgBtn->setToolTip(QStringLiteral("Delete Selected EMail Message"));
    // Beside the mode and the busy indicator, while there is work to stop.
    push(StopBtn, "StopBtn", "Stop", 0);
    StopBtn->setToolTip(QStringLiteral("Stop Receiving, Viewing or Sending"));
    StopBtn->setVisible(false);
    ListBox6 = new QListWidget(Panel7);
    ListBox6->setObjectName(QStringLiteral("ListBox6"));
    ListBox6->setGeometry(editLeft, MemoTop + 152, 300, ListBoxHeight);
    label("Attachments:", MemoTop + 152)->setObjectName(QStringLiteral("AttachmentsLabel"));
    // The three attachment buttons start at y 0. LayoutEmailPanel moves them beside ListBox6
    // wherever the list ends up.
    push(AttachBtn, "AttachBtn", "Add", 0);
    push(DellAttBtn, "DellAttBtn", "Delete", 0);
    push(SaveAttBtn, "SaveAttBtn", "Save", 0);
    // All three stay off until a mode uses them: composing a new message turns on Add and Delete,
    // and a viewed message with at least one attachment turns on Save.
    for (QPushButton *b : {AttachBtn, DellAttBtn, SaveAttBtn})
        b->setEnabled(false);
    Label24 = new QLabel(Panel7);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->setTextFormat(Qt::PlainText); // also a cloud photo's name
    Label24->setVisible(false);
    // The panel and the tool bar both trigger the same layout, because the panel's box widths and
    // the bar's rows each depend on their own widget's size.
    new ResizeWatcher(Panel7, [this] { LayoutEmailPanel(); });
    new ResizeWatcher(EMToolBar, [this] { LayoutEmailPanel(); });
    new ResizeWatcher(StringGrid4, [this] { StringGrid4Resize(); });

    // ClientDataSet6 holds the e-mail accounts and ClientDataSet8 the contacts. Their fields,
    // permissions and files are set only in OpenEmailConfig and OpenEmailAddressFile.
    ClientDataSet6 = new dataset::ClientDataSet(this);
    ClientDataSet6->setObjectName(QStringLiteral("ClientDataSet6"));
    ClientDataSet8 = new dataset::ClientDataSet(this);
    ClientDataSet8->setObjectName(QStringLiteral("ClientDataSet8"));

    connect(EMSetupBtn, &QToolButton::clicked, this, &TEMailArea::EMSetupBtnClick);
    connect(EMAddress, &QToolButton::clicked, this, &TEMailArea::EMAddressClick);
    connect(EMRecvBtn, &QToolButton::clicked, this, &TEMailArea::EMRecvBtnClick);
    connect(EMSendBtn, &QToolButton::clicked, this, &TEMailArea::EMSendBtnClick);
    connect(EMReplyBtn, &QToolButton::clicked, this, &TEMailArea::EMReplyBtnClick);
    connect(EMFrwdBtn, &QToolButton::clicked, this, &TEMailArea::EMFrwdBtnClick);
    connect(EMEMCBtn, &QToolButton::clicked, this, &TEMailArea::EMEMCBtnClick);
    connect(EMFTP, &QToolButton::clicked, this, &TEMailArea::EMFTPClick);
    connect(EMOptnsBtn, &QToolButton::clicked, this, [this] { FHost.ShowOptionsWindow(); });
    connect(EMHelpBtn, &QToolButton::clicked, this, &TEMailArea::EMHelpBtnClick);
    connect(StringGrid4, &QTableWidget::itemSelectionChanged, this, &TEMailArea::StringGrid4SelChanged);
    connect(AttachBtn, &QPushButton::clicked, this, &TEMailArea::AttachBtnClick);
    connect(DellAttBtn, &QPushButton::clicked, this, &TEMailArea::DellAttBtnClick);
    connect(SaveAttBtn, &QPushButton::clicked, this, &TEMailArea::SaveAttBtnClick);
    connect(ListBox6, &QListWidget::itemDoubleClicked, this, &TEMailArea::ListBox6DblClick);
    connect(ViewBtn, &QPushButton::clicked, this, &TEMailArea::ViewBtnClick);
    connect(DellMsgBtn, &QPushButton::clicked, this, &TEMailArea::DellMsgBtnClick);
    connect(StopBtn, &QPushButton::clicked, this, &TEMailArea::StopBtnClick);
}

TEMailArea::~TEMailArea() = default;

void TEMailArea::FormCreate()
{
    // The account file opens before the contacts file. Each one reports its own failure and
    // returns, so a broken account file still leaves the contacts loaded.
    OpenEmailConfig();
    OpenEmailAddressFile();
}

void TEMailArea::FormClose()
{
    CloseEmailFiles();
}

desktop::DesktopServices &TEMailArea::services() const
{
    return FTabHost.services();
}

QString TEMailArea::RootFile(const QString &AName) const
{
    // Builds the full path of AName in the options' root folder, joined with the options'
    // delimiter. The account, contacts, attachment folder and a.htm all live there.
    return FTabHost.Options().ROOTPATH + FTabHost.Options().FILE_DELIM + AName;
}

void TEMailArea::LayoutEmailPanel()
{
    // Guards the layout against a call that comes before the panel exists.
    if (!Panel7)
        return;
    const int w = Panel7->width();
    const int h = Panel7->height();
    // The boxes end 15 short of the panel's right edge (115 from its width
    // with the boxes at their design place).
    const int boxWidth = w - Edit15->x() - 15;
    for (QLineEdit *box : {Edit15, Edit18, Edit16, Edit17})
        box->resize(boxWidth, box->height());
    // Memo4 grows and shrinks with the panel only above 260 pixels of height. For example, 460
    // gives a memo 200 high; at 260 or less it keeps its last height.
    if (h > 260)
        Memo4->resize(Memo4->width(), h - 260);
    Memo4->resize(boxWidth, Memo4->height());
    ListBox6->resize(boxWidth, ListBox6->height());
    // QRect::bottom() is top plus height minus 1, so +1 is the first row under Memo4 and +2 a gap.
    // Memo4 at 138 and 200 high puts ListBox6 at 340.
    ListBox6->move(ListBox6->x(), Memo4->geometry().bottom() + 1 + 2);
    // The date label goes 2 below the list. With the list at 340 and 92 high, its bottom() is 431
    // and the label starts at 433.
    Label24->setGeometry(ListBox6->x(), ListBox6->geometry().bottom() + 1 + 1, boxWidth, 20);
    // The label and buttons of the attachments stay beside ListBox6.
    if (auto *attachments = Panel7->findChild<QLabel *>(QStringLiteral("AttachmentsLabel")))
        attachments->move(attachments->x(), ListBox6->y());
    // Add, Delete and Save sit 22, 48 and 74 below the list's top, 26 apart, under the
    // "Attachments:" caption.
    AttachBtn->move(AttachBtn->x(), ListBox6->y() + 22);
    DellAttBtn->move(DellAttBtn->x(), ListBox6->y() + 48);
    SaveAttBtn->move(SaveAttBtn->x(), ListBox6->y() + 74);

    // The tool bar's buttons run left to right and Options and Help end it
    // at the right; a bar too narrow for that goes on in another row. Only
    // a bar on screen has its real width.
    if (!EMToolBar->isVisible())
        return;
    const int barWidth = EMToolBar->width();
    int x = 2;
    int row = 0;
    const auto place = [&](QWidget *AItem, int AGap, int ATop) {
        // The x > 2 test keeps the first item of a row on that row even when it is wider than the
        // bar, so a row is never left empty and the loop always moves on.
        if (x > 2 && x + AGap + AItem->width() > barWidth - 2) {
            x = 2;
            ++row;
        }
        AItem->move(x + AGap, row * ToolRowHeight + ATop);
        x += AGap + AItem->width() + 2;
    };
    for (QWidget *button : {EMSetupBtn, EMAddress, EMRecvBtn, EMSendBtn, EMReplyBtn, EMFrwdBtn, EMEMCBtn, EMFTP})
        place(button, 0, 3);
    // The account box goes after the buttons with 4 extra pixels of gap, and 5 from its row's top
    // instead of the buttons' 3.
    place(CMBEMADDR, 4, 5);
    // Worked example: an 800-wide bar with 62-wide buttons puts Help at 712 and Options at 647,
    // leaving 26 pixels at the right end.
    const int helpX = barWidth - EMHelpBtn->width() - 26;
    const int optionsX = helpX - 3 - EMOptnsBtn->width();
    // When Options would start left of where the last item ended, Options and Help move down to a
    // row of their own.
    if (optionsX < x)
        ++row;
    EMHelpBtn->move(helpX, row * ToolRowHeight + 3);
    EMOptnsBtn->move(optionsX, row * ToolRowHeight + 3);
    // The bar's height follows the rows used: one row is 34 pixels and two are 68. The grid and
    // panel below shift by the layout.
    EMToolBar->setFixedHeight((row + 1) * ToolRowHeight);
}

void TEMailArea::StringGrid4Resize()
{
    // 235 is the two fixed columns, 120 and 110, plus 5. A 600-wide grid gives the Subject column
    // 365.
    if (StringGrid4)
        StringGrid4->setColumnWidth(2, StringGrid4->width() - 235);
}

// ---- Account and contacts files ----

void TEMailArea::OpenEmailConfig()
{
    // Field definitions, permissions and file name must all be set before openOrCreate, which
    // opens the file or creates it with these fields.
    dataset::ClientDataSet &ds = *ClientDataSet6;
    ds.setFieldDefs(sharing::EMailCfgFields());
    ds.setFilePermissions(sharing::EMailFilePermissions);
    ds.setFileName(RootFile(QLatin1String(sharing::EMailCfgFileName)));
    try {
        ds.openOrCreate();
    } catch (const Error &e) {
        // The file stays as it is for the user to look at; nothing is written over it.
        services().warningOk(this, e.message() + QStringLiteral("\nNo e-mail account is loaded."));
        return;
    }
    // Sorting by AccountName makes first() below the first account by name, and that is the
    // account loaded at start.
    ds.setIndexFieldNames(QStringLiteral("AccountName"));
    // With no account stored, EMailAccount stays as it was and the account box is left untouched.
    if (ds.isEmpty())
        return;
    // Simple Login is set before loading, so a stored SMTPType that is neither "None" nor "Simple
    // Login" ends up as 1.
    EMailAccount.SMTP_AUTHTYPE = 1;
    ds.first();
    try {
        LoadEmailAccount();
    } catch (const Error &e) {
        services().warningOk(this, e.message());
    }
    CMBEMADDR->clear();
    const int nameField = ds.fieldIndex(QStringLiteral("AccountName"));
    // The box is cleared and refilled with one entry per record, in record order, whatever name
    // the record has.
    for (int i = 0; i < ds.recordCount(); ++i)
        CMBEMADDR->addItem(ds.valueAt(i, nameField).toString());
}

void TEMailArea::LoadEmailAccount()
{
    const dataset::ClientDataSet &ds = *ClientDataSet6;
    sharing::TEMailAccount &a = EMailAccount;
    a.POP_SERVER = ds.asString(QStringLiteral("POPServer"));
    a.POP_PORT = ds.value(QStringLiteral("POPPort")).toInt();
    a.POP_ACCOUNT = ds.asString(QStringLiteral("POPAccount"));
    // An empty stored password leaves the previous POP_PASSWORD in place rather than blanking it.
    // The SMTP password below follows the same rule.
    if (const QString stored = ds.asString(QStringLiteral("POPPassword")); !stored.isEmpty())
        a.POP_PASSWORD = text::UnConvertPassword(stored);
    a.SMTP_SERVER = ds.asString(QStringLiteral("SMTPServer"));
    a.SMTP_PORT = ds.value(QStringLiteral("SMTPPort")).toInt();
    a.SMTP_ACCOUNT = ds.asString(QStringLiteral("SMTPAccount"));
    if (const QString stored = ds.asString(QStringLiteral("SMTPPassword")); !stored.isEmpty())
        a.SMTP_PASSWORD = text::UnConvertPassword(stored);
    const QString type = ds.asString(QStringLiteral("SMTPType"));
    if (type == QLatin1String("None"))
        a.SMTP_AUTHTYPE = 0;
    else if (type == QLatin1String("Simple Login"))
        a.SMTP_AUTHTYPE = 1;
    a.USE_SSL = sharing::StoredUseSsl(ds);
    // The account's own address becomes the host's From option. A new message's From box starts
    // with it, and replies and forwards go out from it.
    FHost.SetFromEMailOption(ds.asString(QStringLiteral("EMailAddress")));
}

void TEMailArea::OpenEmailAddressFile()
{
    dataset::ClientDataSet &ds = *ClientDataSet8;
    ds.setFieldDefs(sharing::EMailAddrFields());
    ds.setFilePermissions(sharing::EMailFilePermissions);
    ds.setFileName(RootFile(QLatin1String(sharing::EMailAddrFileName)));
    try {
        // An existing contacts file is opened and sorted by ID. A missing one gets an empty
        // dataset with the contact fields, so the address windows always have a dataset to work
        // on.
        if (QFileInfo::exists(ds.fileName())) {
            ds.open();
            ds.setIndexFieldNames(QStringLiteral("ID"));
        } else {
            ds.createDataSet();
        }
    } catch (const Error &e) {
        services().warningOk(this, e.message() + QStringLiteral("\nThe e-mail contacts are not loaded."));
    }
}

void TEMailArea::LoadDefaultRecipients(const QStringList &AAddresses)
{
    QString to = Edit18->text();
    // Blank addresses are skipped, and each kept one is followed by ';'. The first address
    // replaces the box's text, so {"a@x", "b@y"} gives "a@x;b@y;". When the first address is
    // blank, the others are added after whatever the box held.
    for (int i = 0; i < AAddresses.size(); ++i) {
        if (AAddresses[i].trimmed().isEmpty())
            continue;
        if (i == 0)
            to = AAddresses[i] + QLatin1Char(';');
        else
            to += AAddresses[i] + QLatin1Char(';');
    }
    Edit18->setText(to);
}

void TEMailArea::CloseEmailFiles()
{
    // Each file is closed in its own try, so a failure closing the accounts is shown and the
    // contacts still get closed.
    for (dataset::ClientDataSet *ds : {ClientDataSet6, ClientDataSet8}) {
        try {
            ds->close();
        } catch (const Error &e) {
            services().warningOk(this, e.message());
        }
    }
}

// ---- The e-mail windows ----

void TEMailArea::EMSetupBtnClick()
{
    // One settings window is made on the first click and kept. Each later click shows the same
    // window, raises it and gives it focus.
    if (!EMSETUP_FLG) {
        EMailSet1 = std::make_unique<sharing::TEMailSet1>(*this);
        EMSETUP_FLG = true;
    }
    EMailSet1->show();
    EMailSet1->raise();
    EMailSet1->activateWindow();
}

void TEMailArea::EMAddressClick()
{
    // Each click opens a new contacts window. EMailAddrWindows owns every window opened, and they
    // last as long as this area.
    EMailAddrWindows.push_back(std::make_unique<sharing::TEMailAddr1>(*this));
    EMailAddrWindows.back()->show();
}

dataset::ClientDataSet &TEMailArea::EMailAccounts()
{
    return *ClientDataSet6;
}

sharing::TEMailAccount &TEMailArea::CurrentEMailAccount()
{
    return EMailAccount;
}

void TEMailArea::SetFromEMail(const QString &AAddress)
{
    FHost.SetFromEMailOption(AAddress);
}

void TEMailArea::ShowEMailHelp()
{
    FTabHost.ShowHelp(QStringLiteral("sending_and_recieving_email.htm"), false);
}

dataset::ClientDataSet &TEMailArea::EMailContacts()
{
    return *ClientDataSet8;
}

QLineEdit *TEMailArea::EMailRecipientsBox()
{
    return Edit18;
}

void TEMailArea::SetSelectedEMailAddr(const QString &AAddress)
{
    SELECT_EMAILADDR = AAddress;
}

void TEMailArea::EMHelpBtnClick()
{
    ShowEMailHelp();
}

void TEMailArea::EMFTPClick()
{
    // The FTP window is shown only when the forms record has one; otherwise the click does
    // nothing.
    if (sharing::TFTPFM1 *ftp = FTabHost.forms().FTPFM1) {
        ftp->show();
        ftp->raise();
        ftp->activateWindow();
    }
}

// ---- Sessions ----

bool TEMailArea::LoadMailConfig(sharing::SharingConfig &AConfig)
{
    return LoadSharingFile(FTabHost, this, AConfig);
}

Pop3Session &TEMailArea::Pop3For(const net::SharingSettings &ASettings)
{
    // The session is kept while the settings match, so its connection, listed rows and pending
    // answers survive. Any change of settings gives a new session.
    if (POP && POP->Settings() == ASettings)
        return *POP;
    // Ending the old session ends its connection (the server removes what
    // was marked); what it still owed the panel never comes.
    delete POP;
    // The pending view numbers belonged to the deleted session. Clearing them stops the new
    // session's first Fetched answer from being matched against a number whose answer will never
    // come.
    FPendingViews.clear();
    POP = new Pop3Session(ASettings, this);
    connect(POP, &Pop3Session::RowListed, this,
            [this](int, const sharing::MailListRow &ARow) { Pop3RowListed(ARow); });
    // FMsgCount holds the count the session reports once it has received. ConnectPop3 sets it back
    // to 0 before each receive.
    connect(POP, &Pop3Session::Received, this, [this](int ACount) { FMsgCount = ACount; });
    connect(POP, &Pop3Session::Fetched, this, [this](int, const sharing::MailMessage &AMessage) {
        if (TakeViewAnswer())
            ShowMailMessage(AMessage);
    });
    connect(POP, &Pop3Session::Failed, this, [this](Pop3Session::Operation AOperation, int, const QString &AMessage) {
        Pop3Failed(int(AOperation), AMessage);
    });
    connect(POP, &Pop3Session::Stopped, this,
            [this](Pop3Session::Operation AOperation) { Pop3Stopped(int(AOperation)); });
    connect(POP, &Pop3Session::Progress, this, [this](Pop3Session::Operation AOperation, qint64 ADone, qint64 ATotal) {
        // Receive progress is shown as a count of messages. Every other operation is shown as
        // bytes in tenths of a percent (see MailProgress).
        MailProgress(AOperation != Pop3Session::Operation::Receive, ADone, ATotal);
    });
    connect(POP, &Pop3Session::BusyChanged, this, &TEMailArea::UpdateMailBusy);
    // Run once at creation so that Stop, Send and the cursors match the new, idle session straight
    // away.
    UpdateMailBusy();
    return *POP;
}

SmtpSender &TEMailArea::SmtpFor(const net::SharingSettings &ASettings)
{
    // Same rule as Pop3For: the sender is kept while the settings are equal and replaced
    // otherwise.
    if (SMTP && SMTP->Settings() == ASettings)
        return *SMTP;
    delete SMTP;
    SMTP = new SmtpSender(ASettings, this);
    connect(SMTP, &SmtpSender::Sent, this, &TEMailArea::SmtpSent);
    connect(SMTP, &SmtpSender::Failed, this, [this](const QString &AMessage) {
        // The message being written stays as it is, to be sent again.
        services().warningOk(this, AMessage);
    });
    connect(SMTP, &SmtpSender::Stopped, this,
            [this] { FTabHost.ShowStatusText(QStringLiteral("Stopped: the message was not sent.")); });
    connect(SMTP, &SmtpSender::Progress, this,
            [this](qint64 ADone, qint64 ATotal) { MailProgress(true, ADone, ATotal); });
    connect(SMTP, &SmtpSender::BusyChanged, this, &TEMailArea::UpdateMailBusy);
    return *SMTP;
}

void TEMailArea::BeginMailWork()
{
    // A range of 0 to 0 makes the progress bar a moving busy indicator. MailProgress sets a real
    // range once a total is known, and UpdateMailBusy hides the bar when both sessions are idle.
    AniIndicator1->setRange(0, 0);
    AniIndicator1->setVisible(true);
}

void TEMailArea::UpdateMailBusy()
{
    const bool popBusy = POP && POP->IsBusy();
    const bool smtpBusy = SMTP && SMTP->IsBusy();
    // One message on its way at a time. "Receive" stays: receiving again
    // stops a listing that does not end; "Stop" ends whatever runs.
    EMSendBtn->setEnabled(!smtpBusy);
    const bool busy = popBusy || smtpBusy;
    StopBtn->setVisible(busy);
    // A busy cursor over the panel, the grid and the Receive button shows where a click would wait
    // on a server.
    for (QWidget *w : {static_cast<QWidget *>(Panel7), static_cast<QWidget *>(StringGrid4),
                       static_cast<QWidget *>(EMRecvBtn)}) {
        if (busy)
            w->setCursor(Qt::BusyCursor);
        else
            w->unsetCursor();
    }
    if (!busy)
        AniIndicator1->setVisible(false);
}

void TEMailArea::MailProgress(bool ABytes, qint64 ADone, qint64 ATotal)
{
    // Without a total, the busy indicator that BeginMailWork set keeps running.
    if (ATotal <= 0)
        return;
    if (ABytes) {
        AniIndicator1->setFormat(QStringLiteral("%p%"));
        AniIndicator1->setRange(0, 1000);
        // Bytes are shown in tenths of a percent, with ADone capped at the total. For example, 250
        // of 1000 bytes sets 250 on a 0 to 1000 range, shown as 25%.
        AniIndicator1->setValue(int(std::min(ADone, ATotal) * 1000 / ATotal));
    } else {
        AniIndicator1->setFormat(QStringLiteral("%v of %m"));
        // Messages are shown as a plain count, such as "3 of 10". A done value above the total is
        // shown as the total.
        AniIndicator1->setRange(0, int(ATotal));
        AniIndicator1->setValue(int(std::min(ADone, ATotal)));
    }
}

bool TEMailArea::TakeViewAnswer()
{
    // Each Fetch puts its view number in the queue, and the answers come in request order. An
    // answer is shown only when its number is still the latest FViewRequest. Example: views 5 and
    // 6 are queued; the answer for 5 dequeues 5, which is not 6, and is dropped; the answer for 6
    // is shown.
    const quint64 view = FPendingViews.isEmpty() ? 0 : FPendingViews.dequeue();
    return view == FViewRequest;
}

void TEMailArea::Pop3Failed(int AOperation, const QString &AMessage)
{
    // A failed receive or delete gets a warning box. A failed disconnect is ignored, since
    // SendSmtpMessage disconnects on its own before sending.
    switch (Pop3Session::Operation(AOperation)) {
    case Pop3Session::Operation::Fetch:
        // A failed view shows nothing rather than the message viewed before.
        if (TakeViewAnswer()) {
            ClearViewedMessage();
            FTabHost.ShowStatusText(AMessage);
        }
        break;
    case Pop3Session::Operation::Receive:
    case Pop3Session::Operation::Delete:
        services().warningOk(this, AMessage);
        break;
    case Pop3Session::Operation::Disconnect:
        break;
    }
}

void TEMailArea::Pop3Stopped(int AOperation)
{
    // The user asked for it: a word in the status bar, no box. A stopped
    // view shows nothing, as a failed one; the rows listed so far stay.
    switch (Pop3Session::Operation(AOperation)) {
    case Pop3Session::Operation::Fetch:
        // A stopped view that is no longer the latest changes nothing, and shows no status text
        // either.
        if (!TakeViewAnswer())
            return;
        ClearViewedMessage();
        break;
    case Pop3Session::Operation::Receive:
    case Pop3Session::Operation::Delete:
        break;
    case Pop3Session::Operation::Disconnect:
        // A stopped disconnect is silent: it is not work the user asked for.
        return;
    }
    FTabHost.ShowStatusText(QStringLiteral("Stopped."));
}

void TEMailArea::StopBtnClick()
{
    // Stop asks both sessions to cancel. Whichever was running then answers with Stopped or
    // Failed.
    if (POP)
        POP->Cancel();
    if (SMTP)
        SMTP->Cancel();
}

// ---- Receiving and viewing ----

void TEMailArea::EMRecvBtnClick()
{
    // A new receive drops any reply or forward that was under way.
    REPLYFORWRD_FLG.clear();
    ConnectPop3();
}

namespace {

const QString kNoMailAccount =
    QStringLiteral("No e-mail account is set up. Click Setup to enter the account's servers and sign-in, then OK.");

} // namespace

void TEMailArea::ConnectPop3()
{
    // The attachment buttons go off and the count resets before the account check, so a receive
    // that cannot start also leaves them off.
    AttachBtn->setEnabled(false);
    DellAttBtn->setEnabled(false);
    SaveAttBtn->setEnabled(false);
    FMsgCount = 0;
    if (EMailAccount.POP_SERVER.trimmed().isEmpty()) {
        services().warningOk(this, kNoMailAccount);
        return;
    }
    sharing::SharingConfig config;
    if (!LoadMailConfig(config))
        return;
    // Pop3For may replace the session here when the configuration's network settings have changed
    // since the last request.
    Pop3Session &pop = Pop3For(config.net);
    // Views asked of the old list no longer apply; a request still running
    // is stopped by the session.
    ++FViewRequest;
    ListPop3Headers();
    BeginMailWork();
    // The POP server of the loaded account and the options' NUMEMAIL_READ value go to Receive. The
    // rows then come in through Pop3RowListed.
    pop.Receive(EMailAccount.PopServer(), FTabHost.Options().NUMEMAIL_READ);
}

void TEMailArea::ListPop3Headers()
{
    // The rows come in one by one as the session reads their headers
    // (Pop3RowListed), the oldest listed message first.
    SetReadableTextColor(StringGrid4, QColor::fromRgba(FTabHost.Options().GRIDFONT_COLOR));
    // Clearing the selection first fires itemSelectionChanged with nothing selected, which
    // StringGrid4SelChanged ignores. Emptying the rows therefore never starts a fetch.
    StringGrid4->clearSelection();
    StringGrid4->setRowCount(0);
}

void TEMailArea::Pop3RowListed(const sharing::MailListRow &ARow)
{
    // Each listed row is appended, so the grid's row order is the order in which the session lists
    // them.
    const int row = StringGrid4->rowCount();
    StringGrid4->insertRow(row);
    StringGrid4->setItem(row, 0, new QTableWidgetItem(mailDateText(ARow.date)));
    StringGrid4->setItem(row, 1, new QTableWidgetItem(ARow.from));
    // A message that cannot be listed says why in its row.
    StringGrid4->setItem(row, 2, new QTableWidgetItem(ARow.problem.isEmpty() ? ARow.subject : ARow.problem));
}

void TEMailArea::StringGrid4SelChanged()
{
    // An empty selection, such as the one ListPop3Headers makes, starts no fetch.
    if (StringGrid4->selectionModel()->selectedRows().isEmpty())
        return;
    StringGrid4Click();
}

void TEMailArea::StringGrid4Click()
{
    const QModelIndexList selected = StringGrid4->selectionModel()->selectedRows();
    // With no session there is nothing to fetch from, so the click does nothing.
    if (selected.isEmpty() || !POP)
        return;
    // Msg is emptied at once, so a Reply pressed before the answer arrives gets empty addresses,
    // not those of the message viewed before.
    Msg = {};
    SaveAttBtn->setEnabled(false);
    const quint64 view = ++FViewRequest;
    // The number goes in the queue in the same order as the fetch request, which is what
    // TakeViewAnswer depends on.
    FPendingViews.enqueue(view);
    BeginMailWork();
    // The session's rows are the list's rows: row r is message f + r.
    POP->Fetch(selected.first().row());
}

void TEMailArea::ShowMailMessage(const sharing::MailMessage &AMessage)
{
    Msg = AMessage;
    // The attachments move into MsgAttachments. From then on, ListBox6's rows and MsgAttachments
    // match index for index.
    Msg.attachments.clear(); // they live on in MsgAttachments
    Memo4->setPlainText(AMessage.body);
    Edit16->setText(AMessage.cc);
    ListBox6->clear();
    MsgAttachments.clear();
    for (const sharing::MailAttachment &attachment : AMessage.attachments) {
        // Received attachments have an empty file path, a name and their data. That empty path is
        // how SaveSelectedAttachment tells them from files added from disk.
        AddAttachmentEntry(attachment.name, {QString(), attachment.name, attachment.data});
        SaveAttBtn->setEnabled(true);
    }
    Edit15->setText(AMessage.from);
    Edit18->setText(AMessage.to);
    Edit17->setText(AMessage.subject);
    // Label24 shows the viewed message's date below the attachment list.
    Label24->setText(mailDateText(AMessage.date));
    Label24->setVisible(true);
}

void TEMailArea::ClearViewedMessage()
{
    Msg = {};
    for (QLineEdit *box : {Edit15, Edit16, Edit17, Edit18})
        box->clear();
    Memo4->clear();
    ListBox6->clear();
    MsgAttachments.clear();
    SaveAttBtn->setEnabled(false);
    Label24->clear();
}

void TEMailArea::DellMsgBtnClick()
{
    // Delete needs a session whose rows match the grid, which exists only after a receive.
    if (!POP) {
        services().warningOk(this, QStringLiteral("Not connected to the POP3 server."));
        return;
    }
    // The row keeps its message's unique id: the session deletes that
    // message, or nothing when the server no longer has it.
    POP->MarkDeleted(StringGrid4->currentRow());
}

// ---- Composing and sending ----

void TEMailArea::EMSendBtnClick()
{
    // EMAIL_MODE steps R (receiving), then N (composing), then S (sent), then back to R. "New" in
    // receive mode clears the boxes to compose, "Send" sends, and in sent mode the button returns
    // to receive mode.
    if (EMAIL_MODE == QLatin1String("R")) {
        REPLYFORWRD_FLG.clear();
        // Raising FViewRequest drops any view answer still on its way, so it cannot overwrite the
        // message being composed.
        ++FViewRequest;
        EMSendBtn->setText(QStringLiteral("Send"));
        AttachBtn->setEnabled(true);
        DellAttBtn->setEnabled(true);
        EMAIL_MODE = QStringLiteral("N");
        Label25->setText(QStringLiteral(" - Compose New - "));
        // The From box starts with the host's From address, which the account set in
        // LoadEmailAccount.
        Edit15->setText(FHost.FromEMail());
        for (QLineEdit *box : {Edit16, Edit17, Edit18})
            box->clear();
        Memo4->clear();
        Edit18->setFocus();
    } else if (EMAIL_MODE == QLatin1String("N")) {
        EMSendBtn->setText(QStringLiteral("Send"));
        // The rest follows when the server has taken the message (SmtpSent).
        SendSmtpMessage();
    } else if (EMAIL_MODE == QLatin1String("S")) {
        REPLYFORWRD_FLG.clear();
        EMAIL_MODE = QStringLiteral("R");
        EMSendBtn->setText(QStringLiteral("New"));
        Label25->setText(QStringLiteral(" - Receive Mode - "));
        // Back in receive mode, Label24 shows today's date in the locale's short format.
        Label24->setText(QLocale().toString(services().now().date(), QLocale::ShortFormat));
        Label25->update();
    } else {
        Label25->update();
    }
}

void TEMailArea::SmtpSent()
{
    // After a new message the mode is S, so the next click of the button returns to receive mode.
    // After a reply or a forward the mode goes straight back to R.
    EMAIL_MODE = QStringLiteral("S");
    if (REPLYFORWRD_FLG.isEmpty()) {
        Label25->setText(QStringLiteral(" - New Message Sent - "));
    } else if (REPLYFORWRD_FLG == QLatin1String("R")) {
        Label25->setText(QStringLiteral(" - Reply Message Sent - "));
        EMAIL_MODE = QStringLiteral("R");
    } else if (REPLYFORWRD_FLG == QLatin1String("F")) {
        Label25->setText(QStringLiteral(" - Forward Message Sent - "));
        EMAIL_MODE = QStringLiteral("R");
    }
}

bool TEMailArea::SendSmtpMessage()
{
    // Returns false while a message is still being sent; the Send button is also disabled then
    // (UpdateMailBusy).
    if (SMTP && SMTP->IsBusy())
        return false;
    if (EMailAccount.SMTP_SERVER.trimmed().isEmpty()) {
        services().warningOk(this, kNoMailAccount);
        return false;
    }
    sharing::SharingConfig config;
    if (!LoadMailConfig(config))
        return false;

    // What goes out is what the panel shows: the text of Memo4 and the
    // entries of ListBox6, nothing else of a message viewed before.
    sharing::MailDraft draft;
    draft.body = Memo4->toPlainText();
    // A new message goes from its From box, which starts with the account's
    // address; a reply or a forward, whose box shows the viewed message's
    // addresses, from the account's address while there is one.
    const QString fromBox = Edit15->text().trimmed();
    const QString fromEMail = FHost.FromEMail();
    // Worked example: a new message whose box holds "me@x" goes from "me@x". A reply goes from the
    // account's address "acct@y" when there is one. A reply with no account address falls back to
    // the box; a blank box falls back to the account's address.
    draft.from = (REPLYFORWRD_FLG.isEmpty() || fromEMail.isEmpty()) && !fromBox.isEmpty() ? fromBox : fromEMail;
    draft.to = Edit18->text();
    draft.subject = Edit17->text();
    draft.cc = Edit16->text();
    draft.attachments = MsgAttachments;
    draft.date = services().now();
    // An SMTP_AUTHTYPE other than 0 or 1 leaves FSmtpAuth as the last send set it.
    if (EMailAccount.SMTP_AUTHTYPE == 0)
        FSmtpAuth = sharing::SmtpAuth::None;
    else if (EMailAccount.SMTP_AUTHTYPE == 1)
        FSmtpAuth = sharing::SmtpAuth::Login;

    sharing::OutgoingMail mail;
    try {
        // Addresses are checked here, before any server is asked.
        mail = sharing::BuildOutgoingMail(draft);
    } catch (const Error &e) {
        services().warningOk(this, e.message());
        return false;
    }
    // The POP session's connection is ended before sending.
    if (POP)
        POP->Disconnect();
    SmtpSender &smtp = SmtpFor(config.net);
    BeginMailWork();
    smtp.Send(EMailAccount.SmtpServer(), FSmtpAuth, mail);
    return true;
}

void TEMailArea::EMReplyBtnClick()
{
    // Reply swaps the viewed message's addresses into From and To in any mode, but switches to
    // composing only from receive mode.
    Edit15->setText(Msg.to);
    Edit18->setText(Msg.from);
    if (EMAIL_MODE == QLatin1String("R")) {
        ++FViewRequest;
        EMSendBtn->setText(QStringLiteral("Send"));
        EMAIL_MODE = QStringLiteral("N");
        Label25->setText(QStringLiteral(" - Compose Reply - "));
        REPLYFORWRD_FLG = QStringLiteral("R");
        Memo4->setFocus();
    }
}

void TEMailArea::EMFrwdBtnClick()
{
    // Forward empties To in any mode. The viewed text, subject and MsgAttachments stay, and they
    // go out with the forwarded message.
    Edit18->clear();
    if (EMAIL_MODE == QLatin1String("R")) {
        ++FViewRequest;
        EMSendBtn->setText(QStringLiteral("Send"));
        EMAIL_MODE = QStringLiteral("N");
        Label25->setText(QStringLiteral(" - Forward Message - "));
        REPLYFORWRD_FLG = QStringLiteral("F");
        Edit18->setFocus();
    }
}

// ---- Attachments ----

void TEMailArea::AddAttachmentEntry(const QString &AText, const sharing::OutgoingAttachment &AAttachment)
{
    // Adding to both lists together keeps ListBox6 row i and MsgAttachments[i] the same
    // attachment. DellAttBtnClick removes from both at the same index for the same reason.
    ListBox6->addItem(AText);
    MsgAttachments.append(AAttachment);
}

void TEMailArea::AttachBtnClick()
{
    desktop::FileDialogOptions options;
    options.title = QStringLiteral("Attach a File");
    options.filter = QStringLiteral("All Files|*.*");
    if (!services().openFileDialog(this, options))
        return;
    // A file from disk is kept by its path, with no name or data. SaveSelectedAttachment leaves
    // such entries alone.
    AddAttachmentEntry(options.fileName, {options.fileName, QString(), QByteArray()});
}

void TEMailArea::DellAttBtnClick()
{
    const int row = ListBox6->currentRow();
    // No selection (-1) or a row outside MsgAttachments leaves both lists as they are.
    if (row < 0 || row >= MsgAttachments.size())
        return;
    delete ListBox6->takeItem(row);
    MsgAttachments.removeAt(row);
}

bool TEMailArea::SaveSelectedAttachment(QString &ASaved)
{
    ASaved.clear();
    const int row = ListBox6->currentRow();
    // True with ASaved empty when nothing is selected or the entry is a file already on disk:
    // there is nothing to write.
    if (row < 0 || row >= MsgAttachments.size())
        return true;
    const sharing::OutgoingAttachment &attachment = MsgAttachments[row];
    if (!attachment.filePath.isEmpty())
        return true;
    try {
        // The name comes from the sender: it becomes a plain file name inside
        // the attachment folder, whatever it holds.
        ASaved = sharing::SaveAttachment({attachment.name, attachment.data}, RootFile(QStringLiteral("EmailAttm")));
        return true;
    } catch (const Error &e) {
        services().warningOk(this, QStringLiteral("The attachment \"%1\" was not saved. %2").arg(attachment.name,
                                                                                                e.message()));
        // False only after the warning. The caller then skips anything that needed the saved file.
        return false;
    }
}

void TEMailArea::SaveAttBtnClick()
{
    QString saved;
    SaveSelectedAttachment(saved);
}

void TEMailArea::ListBox6DblClick()
{
    const int row = ListBox6->currentRow();
    if (row < 0 || row >= MsgAttachments.size())
        return;
    QString saved;
    if (!SaveSelectedAttachment(saved))
        return;
    // A received attachment opens in the image tab from the file just written, and an attached
    // disk file from its own path.
    FHost.ShowPictureInImageTab(saved.isEmpty() ? MsgAttachments[row].filePath : saved);
}

// ---- Viewing in the browser, encryption ----

void TEMailArea::ViewBtnClick()
{
    // The busy cursor covers writing the file and handing it to the desktop.
    setCursor(Qt::BusyCursor);
    // Every view writes the same a.htm in the root folder, replacing the previous one.
    const QString file = RootFile(QStringLiteral("a.htm"));
    WriteMessageFile(file);
    ShellOpenFile(file);
    unsetCursor();
}

void TEMailArea::WriteMessageFile(const QString &AFileName)
{
    const QString text = Memo4->toPlainText();
    QByteArray bytes;
    // Each line of Memo4 is converted to Windows-1252 and ended with CRLF. Empty text gives an
    // empty file.
    if (!text.isEmpty())
        for (const QString &line : text.split(QLatin1Char('\n')))
            bytes += text::toWindows1252(line) + "\r\n";
    try {
        // The text may be a decrypted message: for this user's eyes only.
        WriteFileAtomically(AFileName, bytes, 0600);
    } catch (const Error &) {
        // Nothing to show then; the browser reports the missing page.
    }
}

void TEMailArea::ShellOpenFile(const QString &AFileName)
{
    services().openFile(AFileName);
}

void TEMailArea::EMEMCBtnClick()
{
    if (EMEMCBtn->text() == QLatin1String("Encrypt")) {
        // The caption flips to "Decrypt" only when the encryption succeeded. A failure keeps
        // "Encrypt" and leaves the text unchanged.
        if (EncryptMessageText())
            EMEMCBtn->setText(QStringLiteral("Decrypt"));
    } else {
        // The caption changes only once the text is readable again.
        if (DecryptMessageText())
            EMEMCBtn->setText(QStringLiteral("Encrypt"));
    }
}

bool TEMailArea::EncryptMessageText()
{
    sharing::SharingConfig config;
    // Without a readable sharing configuration there is no cipher key, and Memo4 stays as it is.
    if (!LoadMailConfig(config))
        return false;
    try {
        // The whole of Memo4 is replaced by the encrypted text, using the key from the sharing
        // configuration.
        Memo4->setPlainText(sharing::EncryptMessageText(Memo4->toPlainText(), config.net.mailCipherKey));
        return true;
    } catch (const Error &e) {
        services().warningOk(this, e.message());
        return false;
    }
}

bool TEMailArea::DecryptMessageText()
{
    sharing::SharingConfig config;
    if (!LoadMailConfig(config))
        return false;
    // A selection decrypts only the selected text; with no selection, the whole memo is decrypted.
    // Either way, the result replaces the entire memo.
    QString hex = Memo4->textCursor().selectedText();
    if (hex.isEmpty())
        hex = Memo4->toPlainText();
    try {
        Memo4->setPlainText(sharing::DecryptMessageText(hex, config.net.mailCipherKey));
        return true;
    } catch (const Error &e) {
        services().warningOk(this, e.message());
        return false;
    }
}

} // namespace qx::app
