#include "app/Quillex1.h"
#include "app/tabs/SpreadsheetsTab.h"

#include "app/Helpers.h"
#include "platform/text/PasswordScramble.h"

#include "app/Forms.h"
#include "app/HelpWin1.h"
#include "app/SetOptions1.h"
#include "app/ShippedFiles.h"
#include "app/tabs/AskToSave.h"
#include "app/tabs/DocumentsTab.h"
#include "app/tabs/DrawingsTab.h"
#include "app/tabs/Favorites.h"
#include "app/tabs/ShareTab.h"
#include "pdf/QxMemoPDFIO.h"
#include "platform/core/Error.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/desktop/DesktopServices.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace qx::app {

namespace {

constexpr int MainTabHeight = 30;

// Tabs of one height whatever padding and borders a style sheet gives them.
class TFixedHeightTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int AIndex) const override { return withHeight(QTabBar::tabSizeHint(AIndex)); }
    QSize minimumTabSizeHint(int AIndex) const override { return withHeight(QTabBar::minimumTabSizeHint(AIndex)); }

private:
    static QSize withHeight(QSize ASize)
    {
        ASize.setHeight(MainTabHeight);
        return ASize;
    }
};

class TFixedHeightTabs : public QTabWidget {
public:
    explicit TFixedHeightTabs(QWidget *AParent) : QTabWidget(AParent) { setTabBar(new TFixedHeightTabBar(this)); }
};

} // namespace

TQuillex1::TQuillex1(Forms &AForms) : FForms(AForms)
{
    setObjectName(QStringLiteral("Quillex1"));
    setWindowTitle(QStringLiteral("Quillex"));
    resize(1351, 755);

    TabControl1 = new TFixedHeightTabs(this);
    TabControl1->setObjectName(QStringLiteral("TabControl1"));
    TabControl1->setTabPosition(QTabWidget::South);
    setCentralWidget(TabControl1);
    const auto addTab = [this](QWidget *&ATab, const char *AName, const char *ACaption) {
        ATab = new QWidget(TabControl1);
        ATab->setObjectName(QLatin1String(AName));
        TabControl1->addTab(ATab, QLatin1String(ACaption));
    };
    addTab(TabDocuments, "TabDocuments", "Edit Document");
    addTab(TabDrawings, "TabDrawings", "Drawings/Images");
    addTab(TabSprdShts, "TabSprdShts", "Spread Sheets");
    addTab(TabShare, "TabShare", "LAN / Cloud / EMail");

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The status names files and repeats what servers and peers said.
    Label1->setTextFormat(Qt::PlainText);
    // It takes the width the status bar gives it, whatever it says: a new
    // file name lays out the label, not the whole window, which would be
    // drawn again (after every open, in the middle of the first keys).
    Label1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusBar()->addWidget(Label1, 1);
    statusBar()->addPermanentWidget(Label2);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &TQuillex1::Timer1Timer);

    ClientDataSet7 = new dataset::ClientDataSet(this);
    ClientDataSet7->setObjectName(QStringLiteral("ClientDataSet7"));

    BuildDocumentsTab();
    BuildDrawingsTab();
    BuildSpreadsheetsTab();
    BuildShareTab();
    BuildFavorites();
    // Made once the window is whole: it looks for a memo among the
    // window's children, and there is none.
    QxMemoPDFIO1 = new pdf::TQxMemoPDFIO(this);
    QxMemoPDFIO1->setObjectName(QStringLiteral("QxMemoPDFIO1"));

    connect(TabControl1, &QTabWidget::currentChanged, this, &TQuillex1::TabControl1Change);

    FormCreate();
    // The clock shows from the start, not a second later.
    Timer1Timer();
    Timer1->start();
}

TQuillex1::~TQuillex1() = default;

desktop::DesktopServices &TQuillex1::services() const
{
    return FForms.Services;
}

void TQuillex1::InitPasswordTables()
{
    ALPHA_ARR[0].clear();
    ALPHCNV_ARR[0].clear();
    const QString alpha = text::PasswordTableCharacters();
    const QString converted = text::PasswordSubstituteCharacters();
    for (int i = 1; i <= 92; ++i) {
        ALPHA_ARR[size_t(i)] = alpha[i - 1];
        ALPHCNV_ARR[size_t(i)] = converted[i - 1];
    }
}

void TQuillex1::ShowStatusText(const QString &AText)
{
    Label1->setText(AText);
}

void TQuillex1::FormCreate()
{
    ROOTPATH = QDir::cleanPath(FForms.RootFolder);
    // Paths are built with "/" on every system; file names shown to the
    // user are converted to the native separator.
    FILE_DELIM = QStringLiteral("/");
    FILE_DELIM2 = QLatin1Char('/');
    STYLE_PATH = ROOTPATH + FILE_DELIM + QStringLiteral("Styles") + FILE_DELIM;
    HLDCAPTION = QStringLiteral("Quillex Utility for Windows");
    HELPPATH = ROOTPATH + FILE_DELIM + QStringLiteral("Help") + FILE_DELIM;

    // Folders the program keeps files in. One that cannot be made is
    // reported; the rest of the creation goes on, as the program can still
    // edit, and the shipped help pages and styles are read from inside it.
    QStringList problems;
    const QString downloads = ROOTPATH + FILE_DELIM + QStringLiteral("DownLoads");
    if (QString reason; !EnsureFolder(downloads, reason))
        problems << QStringLiteral("Cannot create the folder \"%1\". %2").arg(QDir::toNativeSeparators(downloads), reason);
    DWNLDPICTPATH = downloads + FILE_DELIM;
    InstallShippedFiles(problems);
    if (!problems.isEmpty())
        services().warningOk(this, problems.join(QLatin1Char('\n')));

    InitFileTypeTables();
    setWindowTitle(HLDCAPTION);
    FDrawingsTab->FormCreate();
    FSpreadsheetsTab->FormCreate();
    FONT_NAME = QStringLiteral("Arial");
    FONT_SIZE = 18;
    GRIDFONT_COLOR = 0xFF000000;
    USETOEMAIL_FLG = false;
    FROM_EMAIL.clear();
    PRINT_PATH.clear();
    FFavorites->FormCreate();
    InitPasswordTables();
    FShareTab->FormCreate();
    SetDefaultSettings();
    LOCAL_USER.clear();
    PRINT_PATH.clear();
    NUMEMAIL_READ = 10;
    QFile::remove(ROOTPATH + FILE_DELIM + QStringLiteral("google.ini"));
}

void TQuillex1::SetDefaultSettings()
{
    STYLE_NAME = QStringLiteral("Air.Style");
    WINLEFT = 100;
    WINTOP = 100;
    WINHEIGHT = 755;
    WINWIDTH = 1350;
    LAST_PICTURE.clear();
}

void TQuillex1::InstallShippedFiles(QStringList &AProblems)
{
    for (const ShippedFolder &folder : ShippedFolders()) {
        const QString target = ROOTPATH + FILE_DELIM + folder.name;
        QString reason;
        if (!CopyMissingShippedFiles(folder, target, reason))
            AProblems << QStringLiteral("Cannot install the %1 in \"%2\". %3")
                             .arg(folder.what, QDir::toNativeSeparators(target), reason);
    }
}

void TQuillex1::FormShow()
{
    LoadOptionsFile();
    // Without stored bounds the window manager places the window; it keeps
    // its design size as far as the screen has room for it.
    if (!testAttribute(Qt::WA_Moved)) {
        if (const QScreen *screen = this->screen())
            resize(size().boundedTo(screen->availableGeometry().size() - (frameGeometry().size() - size()))
                       .expandedTo(minimumSizeHint()));
    }
    FFavorites->FormShow();

    // The suffix tells this instance apart on the LAN.
    const int number = services().random(150);
    const QString suffix = LOCAL_USER.trimmed().isEmpty()
                               ? QString::number(number)
                               : LOCAL_USER + QLatin1Char(' ') + QString::number(number);
    setWindowTitle(HLDCAPTION + QStringLiteral(" - ") + suffix);
    FShareTab->FormShow(suffix);

    FDrawingsTab->FormShow();
    TabControl1->setCurrentWidget(TabDocuments);
}

void TQuillex1::FormClose()
{
    // The client area, as the next start restores it (a frame's position
    // restored as the client's would move the window by its title bar).
    const QRect client = geometry();
    WINLEFT = client.x();
    WINTOP = client.y();
    WINHEIGHT = client.height();
    WINWIDTH = client.width();
    try {
        SaveWindowPosition();
        ClientDataSet7->close();
    } catch (const Error &e) {
        services().warningOk(this, e.message());
    }
    FShareTab->FormClose();
}

void TQuillex1::FormResize()
{
    FShareTab->FormResize();
}

void TQuillex1::TabControl1Change()
{
    QWidget *tab = TabControl1->currentWidget();
    if (tab != TabShare)
        FLastWorkTab = tab;
    if (tab == TabDocuments)
        Label1->setText(FDocumentsTab->CurrentFile());
    else if (tab == TabDrawings)
        Label1->setText(FDrawingsTab->CurrentFile());
    else if (tab == TabSprdShts)
        Label1->setText(FSpreadsheetsTab->CurrentFile());
}

namespace {

// The locale's long time format without its time zone ("t"), as a clock
// shows it.
QString clockTimeFormat(const QLocale &ALocale)
{
    const QString format = ALocale.timeFormat(QLocale::LongFormat);
    QString result;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            result += c;
    }
    return result.simplified();
}

} // namespace

void TQuillex1::Timer1Timer()
{
    const QDateTime now = services().now();
    const QLocale locale;
    Label2->setText(locale.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                    + locale.toString(now.time(), clockTimeFormat(locale)));
}

void TQuillex1::ShowHelp(const QString &APage, bool AModal)
{
    THelpWin1 *help = FForms.HelpWin1;
    if (!help)
        return;
    help->HELP_FILE = APage;
    // A window already open shows the newly asked page too.
    if (help->isVisible())
        help->FormShow();
    if (AModal) {
        services().execModal(*help);
    } else {
        help->show();
        help->raise();
        help->activateWindow();
    }
}

IPrintWindowHost::TPrintSource TQuillex1::PrintSource() const
{
    const QWidget *tab = TabControl1->currentWidget();
    if (tab == TabDrawings)
        return TPrintSource::Picture;
    if (tab == TabSprdShts)
        return TPrintSource::Table;
    return TPrintSource::Nothing;
}

void TQuillex1::DOptionsBtnClick()
{
    if (TSetOptions1 *options = FForms.SetOptions1) {
        options->show();
        options->raise();
        options->activateWindow();
    }
}

std::unique_ptr<QSettings> TQuillex1::ProgramSettings() const
{
    const QString file = ROOTPATH + FILE_DELIM + QStringLiteral("Quillex.ini");
    // Created readable by its owner only before anything is written to it:
    // it holds service keys and database passwords.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    if (!QFile::exists(file)) {
        QFile create(file);
        if (create.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly))
            create.close();
    }
    QFile::setPermissions(file, ownerOnly);
    return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

void TQuillex1::showEvent(QShowEvent *AEvent)
{
    QMainWindow::showEvent(AEvent);
    if (!AEvent->spontaneous())
        FormShow();
}

void TQuillex1::closeEvent(QCloseEvent *AEvent)
{
    // Not in the middle of reading or saving the document: the read stops
    // (the save ends) first, and the window then closes as it would have.
    if (FDocumentsTab->WhenIdle([this] {
            if (isVisible())
                close();
        })) {
        AEvent->ignore();
        return;
    }
    // Work not saved is asked about first; Cancel keeps the window open.
    if (!FDocumentsTab->MaySetAsideDocument() || !FDrawingsTab->MaySetAsidePicture()) {
        AEvent->ignore();
        return;
    }
    FormClose();
    QMainWindow::closeEvent(AEvent);
    emit Closed();
}

void TQuillex1::resizeEvent(QResizeEvent *AEvent)
{
    QMainWindow::resizeEvent(AEvent);
    FormResize();
}

} // namespace qx::app
