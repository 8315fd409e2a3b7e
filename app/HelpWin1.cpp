/*
 * A help window that shows pages only from local files or Qt resources, with a topic list and a
 * search box beside the browser. THelpBrowser answers the document's loadResource requests.
 * loadPage resets the per-page counters (FLoad, FBytes, FPixels, FRefused) and refuses markup that
 * nests too deep. Style sheets and pictures then draw on the same byte budget, and pictures also
 * share a pixel budget. When a budget is exceeded in the middle of a load, refuse queues a "cannot
 * be shown" page in place of the page. THelpWin1 places its toolbar, panel and browser at fixed
 * positions. FormShow rebuilds the topic lists and shows HELP_FILE, and clicked links to .htm
 * pages are shown by name through ShowPage.
 */
#include "app/HelpWin1.h"

#include "app/About1.h"
#include "app/Forms.h"
#include "app/TabHost.h"
#include "app/ShippedFiles.h"
#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/PictureDecode.h"
#include "platform/core/SafeFile.h"
#include "platform/desktop/DesktopServices.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>

namespace qx::app {

namespace {

constexpr int kToolBarHeight = 34;
// The browser is kNarrowBrowser wide while the search panel beside it is visible, and kWideBrowser
// wide when it covers the panel.
constexpr int kNarrowBrowser = 437;
constexpr int kWideBrowser = 640;

// Elements that hold no others, or whose end tag may be left out (the parser
// closes them at the next of their kind): neither adds to the nesting.
bool nestsNothing(QStringView AName)
{
    // Built once, on first use.
    static const QStringList names = {
        QStringLiteral("area"),  QStringLiteral("base"),     QStringLiteral("basefont"), QStringLiteral("br"),
        QStringLiteral("col"),   QStringLiteral("colgroup"), QStringLiteral("dd"),       QStringLiteral("dt"),
        QStringLiteral("embed"), QStringLiteral("hr"),       QStringLiteral("img"),      QStringLiteral("input"),
        QStringLiteral("li"),    QStringLiteral("link"),     QStringLiteral("meta"),     QStringLiteral("option"),
        QStringLiteral("p"),     QStringLiteral("param"),    QStringLiteral("source"),   QStringLiteral("tbody"),
        QStringLiteral("td"),    QStringLiteral("tfoot"),    QStringLiteral("th"),       QStringLiteral("thead"),
        QStringLiteral("tr"),    QStringLiteral("track"),    QStringLiteral("wbr"),
    };
    return names.contains(AName);
}

// Why the elements or tables of AHtml nest deeper than the help allows;
// empty when they do not. End tags close up to the element they name, as
// the parser does; comments and the text of scripts and style elements
// are passed over.
QString nestingFault(QStringView AHtml)
{
    // open is a stack of the element names not yet closed, and tables counts how many of them are
    // tables.
    QStringList open;
    int tables = 0;
    const qsizetype n = AHtml.size();
    qsizetype i = 0;
    // Moves i just past the next case-insensitive match of the terminator, or to the end of the
    // text when there is none.
    const auto skipPast = [&](QStringView ATerminator) {
        const qsizetype at = AHtml.indexOf(ATerminator, i, Qt::CaseInsensitive);
        i = at < 0 ? n : at + ATerminator.size();
    };
    while (i < n) {
        const qsizetype lt = AHtml.indexOf(u'<', i);
        if (lt < 0)
            break;
        i = lt + 1;
        if (AHtml.mid(i).startsWith(u"!--")) {
            skipPast(u"-->");
            continue;
        }
        const bool closing = i < n && AHtml[i] == u'/';
        if (closing)
            ++i;
        const qsizetype nameStart = i;
        // A tag name runs over letters, digits, '-' and ':'.
        while (i < n && (AHtml[i].isLetterOrNumber() || AHtml[i] == u'-' || AHtml[i] == u':'))
            ++i;
        if (i == nameStart) // "<!DOCTYPE", "<?xml", or a "<" in text
            continue;
        const QString name = AHtml.mid(nameStart, i - nameStart).toString().toLower();
        bool selfClosing = false;
        QChar quote;
        // Scans to the '>' that ends the tag and skips any '>' inside a quoted attribute value. A
        // tag with no '>' runs to the end of the text.
        for (; i < n; ++i) {
            const QChar c = AHtml[i];
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                // "<br/>" and "<x />" count as self-closing.
                selfClosing = AHtml[i - 1] == u'/';
                ++i;
                break;
            }
        }
        if (closing) {
            // An end tag pops everything down to and including the last open element of its name.
            // With open = [html, body, table, div], "</table>" gives at = 2, pops div and table,
            // and tables drops by one. An end tag with no match pops nothing.
            const qsizetype at = open.lastIndexOf(name);
            while (at >= 0 && open.size() > at) {
                if (open.takeLast() == QLatin1String("table"))
                    --tables;
            }
            continue;
        }
        if (name == QLatin1String("script") || name == QLatin1String("style")) {
            // Script and style text is skipped up to "</script" or "</style", and the element is
            // never pushed.
            skipPast(QString(QStringLiteral("</") + name));
            continue;
        }
        if (selfClosing || nestsNothing(name))
            continue;
        open.append(name);
        // The limit is checked after the push, so a depth of one more than MaxHelpNesting refuses
        // the page.
        if (open.size() > limits::MaxHelpNesting)
            return QStringLiteral("its elements are nested more than %1 deep.").arg(limits::MaxHelpNesting);
        if (name == QLatin1String("table") && ++tables > limits::MaxHelpTableNesting)
            return QStringLiteral("its tables are nested more than %1 deep.").arg(limits::MaxHelpTableNesting);
    }
    return {};
}

// Shown in place of a picture that is missing or left out: an empty one,
// so that the document does not go looking for the file itself.
QImage placeholderPicture()
{
    // A 1x1 transparent image.
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

QString localPath(const QUrl &AUrl)
{
    // A "qrc" URL becomes ":" plus its path, which QFile reads from the resources. A local file
    // gives its path, and any other scheme gives an empty string, which the callers treat as not
    // found.
    if (AUrl.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + AUrl.path();
    return AUrl.isLocalFile() ? AUrl.toLocalFile() : QString();
}

} // namespace

QString THelpBrowser::missingPage(const QString &AName, const QString &AReason)
{
    const QString why = AReason.isEmpty() ? QStringLiteral("is not in the Help folder.")
                                          : QStringLiteral("cannot be shown: ") + AReason;
    return QStringLiteral("<html><body><h2>Help page not found</h2><p>The help page \"%1\" %2</p></body></html>")
        .arg(AName.toHtmlEscaped(), why.toHtmlEscaped());
}

void THelpBrowser::showMissing(const QString &AName)
{
    // The load count is raised, so a refusal still queued from an earlier page does not replace
    // this one.
    ++FLoad;
    setHtml(missingPage(AName));
}

QVariant THelpBrowser::loadResource(int AType, const QUrl &AName)
{
    switch (AType) {
    case QTextDocument::HtmlResource:
    case QTextDocument::MarkdownResource:
        return loadPage(AName);
    case QTextDocument::ImageResource:
        return loadPicture(AName);
    case QTextDocument::StyleSheetResource:
        return loadStyleSheet(AName);
    default:
        // Nothing else is read; an empty answer keeps the document from
        // reading the file itself.
        return QByteArray("");
    }
}

std::optional<QByteArray> THelpBrowser::readNamed(const QUrl &AUrl, qint64 AMaxBytes)
{
    const QString path = localPath(AUrl);
    // Nothing is fetched from the network, and a name that is no file (a
    // folder too: an empty picture name means the page's own) is left out
    // as a browser leaves out what it cannot find.
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir())
        return std::nullopt;
    // FBytes holds what the current page has read so far. room is the smaller of the cap for one
    // file and what is left of the page's budget: with 100 bytes left and a cap of 1000, room is
    // 100.
    if (FBytes >= limits::MaxHelpPageBytes)
        throw Error(QStringLiteral("it reads more than %1 MB in all.").arg(limits::MaxHelpPageBytes >> 20), path);
    const qint64 room = std::min(AMaxBytes, limits::MaxHelpPageBytes - FBytes);
    QByteArray bytes;
    // A resource's size is checked before it is read; a file on disk is read by ReadWholeFile with
    // room as its limit.
    if (path.startsWith(QLatin1Char(':'))) {
        QFile shipped(path);
        if (!shipped.open(QIODevice::ReadOnly))
            return std::nullopt;
        if (shipped.size() > room)
            throw Error(QStringLiteral("\"%1\" is too large.").arg(path), path);
        bytes = shipped.readAll();
    } else {
        bytes = ReadWholeFile(path, room);
    }
    FBytes += bytes.size();
    return bytes;
}

void THelpBrowser::refuse(const QString &AReason)
{
    // Only the first refusal during a load queues a replacement page.
    if (FRefused)
        return;
    FRefused = true;
    // The document is in the middle of its load here; the page is replaced
    // once that is over (unless another page has come meanwhile).
    QMetaObject::invokeMethod(
        this,
        [this, load = FLoad, page = FPage, AReason] {
            // The queued call compares the load count it captured, so a page loaded in the
            // meantime is left alone.
            if (load == FLoad)
                setHtml(missingPage(page, AReason));
        },
        Qt::QueuedConnection);
}

QVariant THelpBrowser::loadPage(const QUrl &AUrl)
{
    // A new page starts with fresh counters and budgets.
    ++FLoad;
    FPage = QFileInfo(AUrl.path()).fileName();
    FBytes = 0;
    FPixels = 0;
    FRefused = false;
    const QString path = localPath(AUrl);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return missingPage(FPage);
    QByteArray bytes;
    try {
        std::optional<QByteArray> read = readNamed(AUrl, limits::MaxHelpMarkupBytes);
        if (!read)
            return missingPage(FPage);
        bytes = std::move(*read);
    } catch (const Error &e) {
        // Setting FRefused means the style sheets and pictures of the refused page are not read.
        FRefused = true;
        return missingPage(FPage, e.message());
    }
    // The decoder follows a byte-order mark or a charset declared in the page, and UTF-8 is used
    // when it finds none.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    const QString html = decoder.isValid() ? decoder.decode(bytes) : QString::fromUtf8(bytes);
    const QString fault = nestingFault(html);
    if (!fault.isEmpty()) {
        FRefused = true;
        return missingPage(FPage, fault);
    }
    return html;
}

QVariant THelpBrowser::loadStyleSheet(const QUrl &AUrl)
{
    if (FRefused)
        return QString();
    try {
        const std::optional<QByteArray> bytes = readNamed(AUrl, limits::MaxHelpMarkupBytes);
        return bytes ? QString::fromUtf8(*bytes) : QString();
    } catch (const Error &e) {
        refuse(e.message());
        return QString();
    }
}

QVariant THelpBrowser::loadPicture(const QUrl &AUrl)
{
    static const QImage placeholder = placeholderPicture();
    if (FRefused)
        return placeholder;
    QByteArray bytes;
    if (AUrl.scheme() == QLatin1String("data")) {
        // data:[type][;base64],payload, within the page's own bytes.
        const QString content = AUrl.toString(QUrl::FullyEncoded).mid(5);
        // For "data:image/png;base64,AAAA" the content is "image/png;base64,AAAA" and the comma is
        // at 16. The header ends with ";base64", so the percent-decoded payload is then
        // base64-decoded.
        const qsizetype comma = content.indexOf(u',');
        if (comma < 0)
            return placeholder;
        const QByteArray payload = QByteArray::fromPercentEncoding(content.mid(comma + 1).toLatin1());
        bytes = content.left(comma).endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)
                    ? QByteArray::fromBase64(payload)
                    : payload;
    } else {
        try {
            std::optional<QByteArray> read = readNamed(AUrl, limits::MaxPictureFileBytes);
            if (!read)
                return placeholder;
            bytes = std::move(*read);
        } catch (const Error &e) {
            refuse(e.message());
            return placeholder;
        }
    }
    // The pictures of a page share one budget, checked on each picture's
    // declared size before it is decoded.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // The reader gives only the size declared in the picture's header, which is invalid when the
    // format is not recognised.
    const QSize declared = QImageReader(&buffer).size();
    const auto overBudget = [&](const QSize &ASize) {
        // The product is taken in 64 bits, so large sizes cannot overflow int before they are
        // compared with what is left of MaxPicturePixels.
        return qint64(ASize.width()) * ASize.height() > limits::MaxPicturePixels - FPixels;
    };
    if (declared.isValid() && overBudget(declared)) {
        refuse(QStringLiteral("its pictures are larger than the help shows on one page."));
        return placeholder;
    }
    QImage picture;
    try {
        picture = DecodePicture(bytes);
    } catch (const Error &) {
        return placeholder; // damaged: left out, as a browser does
    }
    // The decoded size is checked as well, since a picture may declare no size or a different one.
    if (overBudget(picture.size())) {
        refuse(QStringLiteral("its pictures are larger than the help shows on one page."));
        return placeholder;
    }
    // Only pictures that are shown count against the budget.
    FPixels += qint64(picture.width()) * picture.height();
    return picture;
}

const QList<QPair<QString, QString>> &THelpWin1::Topics()
{
    // Each pair is a title and its page, and several titles share a page. ListBox1 rows are in
    // this order, and a row's page is read by index from HTML_FILE_ARR, which LoadHelpTopics
    // builds in the same order.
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

THelpWin1::THelpWin1(Forms &AForms, const ITabHost &AHost) : FForms(AForms), FHost(AHost)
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
    // The stretching spacer pushes About to the right end of the toolbar.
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
    // The combo's line edit is filtered, so that Return can be caught in eventFilter.
    CMBINDEX->lineEdit()->installEventFilter(this);
    ListBox1 = new QListWidget(Panel1);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(0, 28, 199, 202);
    for (const auto &[topic, page] : Topics())
        ListBox1->addItem(topic);

    WebBrowser1 = new THelpBrowser(this);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->setGeometry(0, kToolBarHeight, kNarrowBrowser, 465);
    // Clicked links are not followed by the browser; they arrive through anchorClicked at
    // LinkClicked.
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
    // Only shows that come from the program run FormShow; a spontaneous show from the window
    // system does not.
    if (!AEvent->spontaneous())
        FormShow();
}

void THelpWin1::resizeEvent(QResizeEvent *AEvent)
{
    QDialog::resizeEvent(AEvent);
    // The constructor's resize comes before the toolbar exists.
    if (!FToolBar)
        return;
    FToolBar->resize(width(), kToolBarHeight);
    // The panel moves by the change in width, so it keeps its distance from the right edge: going
    // from 642 to 742 moves it from 440 to 540. The first resize has no valid old size, so nothing
    // moves.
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
    // The 31 topic pages are padded with empty strings to 61 entries. The search box gets the
    // first 40: the 31 page file names, not the titles, and 9 empty items.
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
    HELP_URL = QStringLiteral("File:") + FHost.Options().HELPPATH + HELP_FILE;
    // The name is trimmed before the lookup. When the search panel is open, the browser is kept
    // narrow beside it.
    ShowPage(HELP_FILE.trimmed());
    WebBrowser1->setVisible(true);
    if (SEARCHON_FLG)
        WebBrowser1->resize(kNarrowBrowser, WebBrowser1->height());
}

void THelpWin1::ShowPage(const QString &AName, const QString &AFragment)
{
    const QString file = FindShippedFile(HelpFolder(), FHost.Options().HELPPATH, AName);
    // An empty lookup result shows the "not found" page instead of a load.
    if (file.isEmpty()) {
        WebBrowser1->showMissing(AName);
        return;
    }
    // A resource path such as ":/help/x.htm" becomes "qrc:/help/x.htm".
    QUrl url = file.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + file) : QUrl::fromLocalFile(file);
    if (!AFragment.isEmpty())
        url.setFragment(AFragment);
    WebBrowser1->setSource(url);
}

void THelpWin1::LinkClicked(const QUrl &AUrl)
{
    // A link made only of "#name" scrolls within the current page.
    if (AUrl.isRelative() && AUrl.path().isEmpty() && AUrl.hasFragment()) {
        WebBrowser1->scrollToAnchor(AUrl.fragment());
        return;
    }
    // A relative link is resolved against the current page. A local .htm or .html target is shown
    // by its file name alone, so the folders in the link are not used. Every other link goes to
    // openLink.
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
    HELP_FILE = QStringLiteral("Index.htm");
    ShowHelpFile();
}

void THelpWin1::NextBtnClick()
{
    // Next and Prior walk the browser's own history.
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
    // Rows outside HTML_FILE_ARR are ignored.
    if (row < 0 || row >= HTML_FILE_ARR.size())
        return;
    HELP_FILE = HTML_FILE_ARR[row].trimmed();
    ShowHelpFile();
}

void THelpWin1::FindBtnClick()
{
    // Find toggles the panel: the wide browser covers it, and the narrow browser shows it at x 438
    // with the focus in the search box.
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
    // Selects the first topic whose title starts with the typed text, ignoring case. "set" selects
    // "Set Quillex Styles", and empty text selects the first topic.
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
    // Return with text adds that text as a combo item, even when it is already listed. The blocker
    // keeps the change handler from running again.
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
    // Shown modally, and only when the About window exists.
    if (FForms.About1)
        FForms.Services.execModal(*FForms.About1);
}

} // namespace qx::app
