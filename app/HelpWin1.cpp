#include "app/HelpWin1.h"

#include "app/About1.h"
#include "app/Forms.h"
#include "app/Quillex1.h"
#include "app/ShippedFiles.h"
#include "platform/desktop/DesktopServices.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

namespace qx::app {

namespace {

constexpr int kToolBarHeight = 34;
constexpr int kNarrowBrowser = 437;
constexpr int kWideBrowser = 640;

QString pageNotFound(const QString &AName)
{
    return QStringLiteral("<html><body><h2>Help page not found</h2><p>The help page \"%1\" is not in the Help "
                          "folder.</p></body></html>")
        .arg(AName.toHtmlEscaped());
}

} // namespace

const QList<QPair<QString, QString>> &THelpWin1::Topics()
{
    static const QList<QPair<QString, QString>> topics = {
        {"About Quillex", "about_quillex.htm"},
        {"Creating New Favorites", "Create_Favorites.htm"},
        {"Create and Maintain Documents", "create_maint_Documents.htm"},
        {"Create and Edit Letters and Notes", "creating_and_editing_letters.htm"},
        {"Contents", "index.htm"},
        {"Creating and Using Groups for Favorites", "creating_and_using_groups__favor.htm"},
        {"Draw and Edit Photos", "Edit_Add_Images.htm"},
        {"Loading Spread Sheets or Tables into Documents", "creating_and_editing_spread_shee.htm"},
        {"E-Mail Address Book", "sending_and_recieving_email.htm"},
        {"E-Mail Files over the Internet", "sending_and_recieving_email.htm"},
        {"File Transfer Protocol", "using_ftp_in_quillex.htm"},
        {"General Overview of Quillex", "Welcome_to_quillex.htm"},
        {"Getting Started", "using_quillex.htm"},
        {"Installing and Removing the Program", "installing_and_removing_the_prog.htm"},
        {"Introduction", "Welcome_to_quillex.htm"},
        {"Quillex", "using_quillex.htm"},
        {"Quillex Options", "setting_quillex_options.htm"},
        {"Quillex Styles", "setting_quillex_options.htm"},
        {"Printing Documents, Images, and Spread Sheets", "printing_documents.htm"},
        {"Renaming Favorites", "printing_documents.htm"},
        {"Set Quillex Styles", "Create_Favorites.htm"},
        {"Set Quillex Options", "setting_quillex_options.htm"},
        {"Set Program Styles", "setting_quillex_options.htm"},
        {"Setting Program Options", "setting_quillex_options.htm"},
        {"Table of Contents", "index.htm"},
        {"The Quillex Window", "using_quillex.htm"},
        {"Toolbar Buttons and Function Keys", "using_quillex.htm"},
        {"UnInstall Program", "installing_and_removing_the_prog.htm"},
        {"Using Favorites", "Create_Favorites.htm"},
        {"Using Quillex", "Using_quillex.htm"},
        {"Viewer Window", "Welcome_to_quillex.htm"},
    };
    return topics;
}

THelpWin1::THelpWin1(Forms &AForms) : FForms(AForms)
{
    setObjectName(QStringLiteral("HelpWin1"));
    setWindowTitle(QStringLiteral("Help with Quillex"));
    setWindowFlags(Qt::Window);
    resize(642, 499);

    auto *tools = FToolBar = new QToolBar(this);
    tools->setGeometry(0, 0, 642, kToolBarHeight);
    const auto button = [&](QToolButton *&AButton, const char *AName, const char *AText) {
        AButton = new QToolButton(tools);
        AButton->setObjectName(QLatin1String(AName));
        AButton->setText(QLatin1String(AText));
        tools->addWidget(AButton);
    };
    button(IndexBtn, "IndexBtn", "Index");
    button(NextBtn, "NextBtn", "Next");
    button(PriorBtn, "PriorBtn", "Prior");
    button(FindBtn, "FindBtn", "Find");
    auto *spacer = new QWidget(tools);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(spacer);
    button(About, "About", "About");

    // The panel comes first, so that the widened browser covers it.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(440, kToolBarHeight, 199, 230);
    CMBINDEX = new QComboBox(Panel1);
    CMBINDEX->setObjectName(QStringLiteral("CMBINDEX"));
    CMBINDEX->setEditable(true);
    CMBINDEX->setInsertPolicy(QComboBox::NoInsert);
    CMBINDEX->setGeometry(0, 0, 199, 26);
    CMBINDEX->lineEdit()->installEventFilter(this);
    ListBox1 = new QListWidget(Panel1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(0, 28, 199, 202);
    for (const auto &[topic, page] : Topics())
        ListBox1->addItem(topic);

    WebBrowser1 = new QTextBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setGeometry(0, kToolBarHeight, kNarrowBrowser, 465);
    WebBrowser1->setOpenLinks(false);

    connect(IndexBtn, &QToolButton::clicked, this, &THelpWin1::IndexBtnClick);
    connect(NextBtn, &QToolButton::clicked, this, &THelpWin1::NextBtnClick);
    connect(PriorBtn, &QToolButton::clicked, this, &THelpWin1::PriorBtnClick);
    connect(FindBtn, &QToolButton::clicked, this, &THelpWin1::FindBtnClick);
    connect(About, &QToolButton::clicked, this, &THelpWin1::AboutClick);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &THelpWin1::ListBox1DblClick);
    connect(CMBINDEX, &QComboBox::editTextChanged, this, &THelpWin1::CMBINDEXChange);
    connect(WebBrowser1, &QTextBrowser::anchorClicked, this, &THelpWin1::LinkClicked);

    FormCreate();
}

void THelpWin1::FormCreate()
{
    SEARCHON_FLG = false;
}

void THelpWin1::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    if (!AEvent->spontaneous())
        FormShow();
}

void THelpWin1::resizeEvent(QResizeEvent *AEvent)
{
    QDialog::resizeEvent(AEvent);
    if (!FToolBar)
        return;
    FToolBar->resize(width(), kToolBarHeight);
    const int grown = AEvent->size().width() - AEvent->oldSize().width();
    if (AEvent->oldSize().isValid() && grown != 0)
        Panel1->move(Panel1->x() + grown, Panel1->y());
}

void THelpWin1::FormShow()
{
    SEARCHON_FLG = false;
    LoadHelpTopics();
    ShowHelpFile();
}

void THelpWin1::LoadHelpTopics()
{
    HTML_FILE_ARR.clear();
    for (const auto &[topic, page] : Topics())
        HTML_FILE_ARR << page;
    while (HTML_FILE_ARR.size() < 61)
        HTML_FILE_ARR << QString();
    // The search box's list starts again at every showing; what was typed stays.
    const QSignalBlocker block(CMBINDEX);
    const QString typed = CMBINDEX->currentText();
    CMBINDEX->clear();
    CMBINDEX->addItems(HTML_FILE_ARR.mid(0, 40));
    CMBINDEX->setCurrentIndex(-1);
    CMBINDEX->setEditText(typed);
}

void THelpWin1::ShowHelpFile()
{
    const TQuillex1 &main = *FForms.Quillex1;
    HELP_URL = QStringLiteral("File:") + main.HELPPATH + main.HELP_FILE;
    ShowPage(main.HELP_FILE.trimmed());
    WebBrowser1->setVisible(true);
    if (SEARCHON_FLG)
        WebBrowser1->resize(kNarrowBrowser, WebBrowser1->height());
}

void THelpWin1::ShowPage(const QString &AName, const QString &AFragment)
{
    const QString file = FindShippedFile(HelpFolder(), FForms.Quillex1->HELPPATH, AName);
    if (file.isEmpty()) {
        WebBrowser1->setHtml(pageNotFound(AName));
        return;
    }
    QUrl url = file.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + file) : QUrl::fromLocalFile(file);
    if (!AFragment.isEmpty())
        url.setFragment(AFragment);
    WebBrowser1->setSource(url);
}

void THelpWin1::LinkClicked(const QUrl &AUrl)
{
    if (AUrl.isRelative() && AUrl.path().isEmpty() && AUrl.hasFragment()) {
        WebBrowser1->scrollToAnchor(AUrl.fragment());
        return;
    }
    const QUrl target = WebBrowser1->source().resolved(AUrl);
    if (target.isLocalFile() || target.scheme() == QLatin1String("qrc")) {
        // Pages link to each other by name; any other local file is not
        // opened from the help.
        const QString name = QFileInfo(target.path()).fileName();
        if (name.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive)
            || name.endsWith(QLatin1String(".html"), Qt::CaseInsensitive)) {
            ShowPage(name, target.fragment());
            return;
        }
    }
    FForms.Services.openLink(this, AUrl.isRelative() ? target : AUrl);
}

void THelpWin1::IndexBtnClick()
{
    FForms.Quillex1->HELP_FILE = QStringLiteral("Index.htm");
    ShowHelpFile();
}

void THelpWin1::NextBtnClick()
{
    WebBrowser1->forward();
}

void THelpWin1::PriorBtnClick()
{
    WebBrowser1->backward();
}

void THelpWin1::ListBox1DblClick()
{
    WebBrowser1->setVisible(true);
    const int row = ListBox1->currentRow();
    if (row < 0 || row >= HTML_FILE_ARR.size())
        return;
    FForms.Quillex1->HELP_FILE = HTML_FILE_ARR[row].trimmed();
    ShowHelpFile();
}

void THelpWin1::FindBtnClick()
{
    if (SEARCHON_FLG) {
        WebBrowser1->resize(kWideBrowser, WebBrowser1->height());
        SEARCHON_FLG = false;
    } else {
        WebBrowser1->resize(kNarrowBrowser, WebBrowser1->height());
        Panel1->move(438, Panel1->y());
        Panel1->update();
        CMBINDEX->setFocus();
        SEARCHON_FLG = true;
    }
}

void THelpWin1::CMBINDEXChange()
{
    const QString wanted = CMBINDEX->currentText().toLower();
    for (int i = 0; i < ListBox1->count(); ++i) {
        if (ListBox1->item(i)->text().toLower().left(wanted.size()) == wanted) {
            ListBox1->setCurrentRow(i);
            return;
        }
    }
}

void THelpWin1::CMBINDEXKeyDown(int AKey)
{
    if ((AKey == Qt::Key_Return || AKey == Qt::Key_Enter) && !CMBINDEX->currentText().isEmpty()) {
        const QSignalBlocker block(CMBINDEX);
        const QString typed = CMBINDEX->currentText();
        CMBINDEX->addItem(typed);
        CMBINDEX->setEditText(typed);
    }
}

bool THelpWin1::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == CMBINDEX->lineEdit() && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(AEvent)->key();
        CMBINDEXKeyDown(key);
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true; // the dialog's default button must not see it
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

void THelpWin1::AboutClick()
{
    if (FForms.About1)
        FForms.Services.execModal(*FForms.About1);
}

} // namespace qx::app
