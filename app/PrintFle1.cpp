/*
 * Builds the print window's three pages: a picture on a page mock-up whose preview the scroll bars
 * move and resize, free text, and a database table whose chosen fields are printed. OK prints
 * whichever page is current. FormShow fills the pages from what the host says to print. Each print
 * runs one Job, and FJob points at it only for the print's length, so the header and font helpers
 * draw on its canvas. Layout works in page units of PageX by PageY, turned into device pixels by
 * WkXRes and WkYRes, and long jobs show a PrintProgress that can stop them.
 */
#include "app/PrintFle1.h"

#include "app/Forms.h"
#include "app/PrintRecords.h"
#include "app/PrintWindowHost.h"
#include "platform/core/Error.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseOpener.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/TableModel.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/imaging/PictureKinds.h"
#include "platform/text/Rounding.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qx::app {

using text::roundToInt;

namespace {

// Sets the object name and hands the widget back, so creating and naming fit in one expression.
template <typename TWidget>
TWidget *named(TWidget *AWidget, const char *AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

// The largest preview bitmap kept for the screen; the print uses the whole
// picture.
constexpr int kPreviewExtent = 1024;

// The first line of a memo's text.
QString firstLine(const QString &AText)
{
    // Stops at the first CR or LF, so "a\r\nb" gives "a". Text with no line break comes back
    // whole, and empty text comes back empty.
    for (qsizetype i = 0; i < AText.size(); ++i)
        if (AText[i] == QLatin1Char('\r') || AText[i] == QLatin1Char('\n'))
            return AText.left(i);
    return AText;
}

// Shows how far a long print has come and lets the user stop it. The dialog
// appears once a job has more than TPrintFle1::LongJobItems items, and it
// blocks every window while it is up, so nothing changes under the print.
class PrintProgress {
public:
    PrintProgress(QWidget *AOwner, const QString &AItem, qint64 ATotal)
        : FOwner(AOwner), FItem(AItem), FTotal(ATotal)
    {
    }

    // ADone items are printed. False once the user has cancelled.
    bool Step(qint64 ADone)
    {
        // The dialog is made lazily: on the first step when the total passes the limit, or once
        // the count done passes it when the total is unknown (negative).
        if (!FDialog && (FTotal > TPrintFle1::LongJobItems || ADone > TPrintFle1::LongJobItems)) {
            FDialog = std::make_unique<QProgressDialog>(FOwner);
            FDialog->setObjectName(QStringLiteral("PrintProgress"));
            FDialog->setWindowTitle(QStringLiteral("Print Files"));
            FDialog->setWindowModality(Qt::ApplicationModal);
            FDialog->setAutoClose(false);
            FDialog->setAutoReset(false);
            FDialog->setMinimumDuration(0);
            // An unknown total shows a busy bar.
            FDialog->setRange(0, FTotal >= 0 ? int(std::min<qint64>(FTotal, INT_MAX)) : 0);
            FDialog->show();
        }
        // A short job shows nothing and cannot be cancelled.
        if (!FDialog)
            return true;
        if (FTotal >= 0) {
            FDialog->setValue(int(std::min<qint64>(ADone, INT_MAX)));
            // Items count from one: the step with ADone 0 shows item 1.
            FDialog->setLabelText(QStringLiteral("Printing %1 %2 of %3").arg(FItem).arg(ADone + 1).arg(FTotal));
        } else {
            FDialog->setLabelText(QStringLiteral("Printing %1 %2").arg(FItem).arg(ADone + 1));
        }
        // The print runs on this thread, so events are processed here to let the dialog paint and
        // to see a Cancel click. Being application modal, it keeps input from other windows.
        QCoreApplication::processEvents();
        return !FDialog->wasCanceled();
    }

private:
    QWidget *FOwner;
    QString FItem;
    qint64 FTotal;
    std::unique_ptr<QProgressDialog> FDialog;
};

} // namespace

void PrintTextAt(QPainter &ACanvas, double X, double Y, const QString &AText)
{
    // The metrics belong to the painter's device, so the box is measured in the printer's pixels,
    // not the screen's.
    const QFontMetricsF metrics(ACanvas.font(), ACanvas.device());
    const int w = roundToInt(metrics.horizontalAdvance(AText));
    const int h = roundToInt(metrics.height());
    // The box is as wide as the text; whole pixels must not cut its last glyph.
    ACanvas.drawText(QRectF(X, Y, w, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, AText);
}

// One print job from its start to its end: the printer, its canvas and the
// job's title. A job that ends without Finish (the user cancelled, or an
// error) is dropped.
class TPrintFle1::Job {
public:
    Job(desktop::DesktopServices &AServices, QString ATitle) : Title(std::move(ATitle)), FServices(AServices)
    {
        FDevice = AServices.printer(Title);
        // A null device means the printer choice was cancelled; Started is then false and the
        // destructor does nothing.
        if (!FDevice)
            return; // no printer chosen
        if (!FCanvas.begin(FDevice.get())) {
            // The device is released here, because a constructor that throws runs no destructor.
            FDevice.reset();
            throw Error(QStringLiteral("Cannot print \"%1\": the printer did not accept the job.").arg(Title));
        }
        // Only the family is set here; SetFontSize sets every size used.
        QFont font(QStringLiteral("Arial"));
        FCanvas.setFont(font);
        FCanvas.setPen(Qt::black);
        FCanvas.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    }

    ~Job()
    {
        // A device still held means Finish never ran. The job is aborted before the painter ends,
        // so the pages drawn so far are dropped rather than sent.
        if (!FDevice)
            return;
        FServices.abortPrint(*FDevice);
        FCanvas.end();
    }

    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;

    // False when no printer was chosen: there is nothing to print on.
    bool Started() const { return FDevice != nullptr; }
    QPainter &Canvas() { return FCanvas; }
    QPagedPaintDevice &Device() { return *FDevice; }

    void NewPage()
    {
        // A failed page throw unwinds into the destructor, which drops the job.
        if (!FDevice->newPage())
            Failed();
    }

    // Ends the job: the pages go to the printer.
    void Finish()
    {
        // The painter ends before the device goes. Releasing the device also marks the job
        // finished, so a failure thrown next is not aborted a second time.
        const bool ended = FCanvas.end();
        FDevice.reset();
        if (!ended)
            Failed();
    }

    const QString Title;

private:
    [[noreturn]] void Failed() const
    {
        throw Error(QStringLiteral("Printing \"%1\" failed: the printer reported an error.").arg(Title));
    }

    desktop::DesktopServices &FServices;
    std::unique_ptr<QPagedPaintDevice> FDevice;
    QPainter FCanvas;
};

TPrintFle1::TPrintFle1(Forms &AForms, IPrintWindowHost &AHost) : FForms(AForms), FHost(AHost)
{
    setObjectName(QStringLiteral("PrintFle1"));
    setWindowTitle(QStringLiteral("Print Files"));
    setWindowFlags(Qt::Window);
    resize(398, 442);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    TabControl1 = named(new QTabWidget(this), "TabControl1");
    TabControl1->setTabPosition(QTabWidget::South);
    TabControl1->setStyleSheet(QStringLiteral("QTabBar::tab { height: 32px; }"));
    layout->addWidget(TabControl1, 1);
    // Adds one named, empty page per tab; its controls are built by the Build methods.
    const auto page = [this](QWidget *&APage, const char *AName, const char *ACaption) {
        APage = named(new QWidget(TabControl1), AName);
        TabControl1->addTab(APage, QLatin1String(ACaption));
    };
    page(TabItem1, "TabItem1", "Pictures");
    page(TabItem2, "TabItem2", "Text/Documents");
    page(TabItem3, "TabItem3", "Database");
    BuildPicturesPage();
    BuildTextPage();
    BuildDatabasePage();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto button = [&](QPushButton *&AButton, const char *AName, const char *AText, const char *AHint) {
        AButton = named(new QPushButton(QLatin1String(AText), this), AName);
        AButton->setToolTip(QLatin1String(AHint));
        // Enter in a box must not start a print.
        AButton->setAutoDefault(false);
        buttons->addWidget(AButton);
    };
    button(OKBtn, "OKBtn", "OK", "Print");
    button(CancelBtn, "CancelBtn", "Cancel", "Close Window");
    button(HelpBtn, "HelpBtn", "Help", "Help with printing in Brevand");
    layout->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, &TPrintFle1::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TPrintFle1::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TPrintFle1::HelpBtnClick);
}

TPrintFle1::~TPrintFle1()
{
    // The grid lets go of a database table before it goes.
    Grid1->setModel(FDataSetModel);
}

void TPrintFle1::BuildPicturesPage()
{
    Panel1 = named(new QFrame(TabItem1), "Panel1");
    Panel1->setFrameShape(QFrame::Box);
    Panel1->setToolTip(QStringLiteral("Print Page Preview"));
    // The picture page has no layout. Its controls sit at fixed pixels, so the scroll bars can
    // move and size Image1 freely inside Panel1.
    Panel1->setGeometry(4, 4, 275, 291);
    Panel1->setAutoFillBackground(true);
    QPalette paper = Panel1->palette();
    paper.setColor(QPalette::Window, Qt::white);
    Panel1->setPalette(paper);
    Label1 = named(new QLabel(Panel1), "Label1");
    Label1->setGeometry(14, 6, 247, 20);
    Image1 = named(new QLabel(Panel1), "Image1");
    Image1->setScaledContents(true);
    Image1->setGeometry(14, 30, 247, 225);
    Label2 = named(new QLabel(Panel1), "Label2");
    Label2->setGeometry(14, 262, 247, 20);

    VScrollBar = named(new QScrollBar(Qt::Vertical, TabItem1), "VScrollBar");
    VScrollBar->setGeometry(283, 4, 16, 281);
    HScrollBar = named(new QScrollBar(Qt::Horizontal, TabItem1), "HScrollBar");
    HScrollBar->setGeometry(4, 299, 277, 16);
    for (QScrollBar *bar : {VScrollBar, HScrollBar}) {
        // Both bars give percentages of WKHEIGHT and WKWIDTH, starting at 95.
        bar->setRange(0, 100);
        bar->setValue(95);
    }

    GroupBox1 = named(new QGroupBox(QStringLiteral(" Select "), TabItem1), "GroupBox1");
    GroupBox1->setToolTip(QStringLiteral("Select Size or Picture position to adjust using scrollbars"));
    GroupBox1->setGeometry(304, 4, 86, 72);
    auto *select = new QVBoxLayout(GroupBox1);
    RDSIZE = named(new QRadioButton(QStringLiteral("Size"), GroupBox1), "RDSIZE");
    RDSIZE->setChecked(true);
    RDPOS = named(new QRadioButton(QStringLiteral("Position"), GroupBox1), "RDPOS");
    select->addWidget(RDSIZE);
    select->addWidget(RDPOS);

    // The captions take the width their font needs, the boxes follow them.
    auto *titleLabel = new QLabel(QStringLiteral("Enter Picture Title:"), TabItem1);
    auto *descriptionLabel = new QLabel(QStringLiteral("Enter Picture Description:"), TabItem1);
    // The captions are never narrower than 150 pixels.
    const int captionWidth = std::max({150, titleLabel->sizeHint().width(), descriptionLabel->sizeHint().width()});
    titleLabel->setGeometry(4, 320, captionWidth, 20);
    Edit1 = named(new QLineEdit(TabItem1), "Edit1");
    Edit1->setToolTip(QStringLiteral("Enter Title to print on picture"));
    Edit1->setGeometry(captionWidth + 6, 319, 234, 22);
    descriptionLabel->setGeometry(4, 345, captionWidth, 20);
    Edit2 = named(new QLineEdit(TabItem1), "Edit2");
    Edit2->setToolTip(QStringLiteral("Enter description to print on picture"));
    Edit2->setGeometry(captionWidth + 6, 344, 234, 22);
    // The group box grows to fit its buttons but never shrinks.
    GroupBox1->resize(GroupBox1->sizeHint().expandedTo(GroupBox1->size()));
    // The page is never smaller than what it holds, so the window grows to
    // show it whole.
    QRect used;
    for (const QWidget *control : std::initializer_list<const QWidget *>{Panel1, VScrollBar, HScrollBar, GroupBox1,
                                                                        Edit1, Edit2})
        used |= control->geometry();
    TabItem1->setMinimumSize(used.right() + 5, used.bottom() + 5);

    connect(RDSIZE, &QRadioButton::clicked, this, &TPrintFle1::RDSIZEClick);
    connect(RDPOS, &QRadioButton::clicked, this, &TPrintFle1::RDPOSClick);
    // valueChanged fires for values set by code as well as by the user.
    connect(VScrollBar, &QScrollBar::valueChanged, this, &TPrintFle1::VScrollBarChange);
    connect(HScrollBar, &QScrollBar::valueChanged, this, &TPrintFle1::HScrollBarChange);
    connect(Edit1, &QLineEdit::textChanged, this, &TPrintFle1::Edit1Change);
    connect(Edit2, &QLineEdit::textChanged, this, &TPrintFle1::Edit2Change);
}

void TPrintFle1::BuildTextPage()
{
    auto *layout = new QVBoxLayout(TabItem2);
    auto *title = new QHBoxLayout;
    title->addWidget(new QLabel(QStringLiteral("Title:"), TabItem2));
    Edit3 = named(new QLineEdit(TabItem2), "Edit3");
    title->addWidget(Edit3, 1);
    layout->addLayout(title);
    Memo1 = named(new QPlainTextEdit(TabItem2), "Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(Memo1, 1);
}

void TPrintFle1::BuildDatabasePage()
{
    ClientDataSet1 = named(new dataset::ClientDataSet(this), "ClientDataSet1");
    // This model shows ClientDataSet1 and is the grid's model whenever no database table is
    // loaded.
    FDataSetModel = new dataset::TableModel(*ClientDataSet1, this);

    auto *layout = new QVBoxLayout(TabItem3);
    Grid1 = named(new QTableView(TabItem3), "Grid1");
    Grid1->setModel(FDataSetModel);
    layout->addWidget(Grid1, 1);
    Edit4 = named(new QLineEdit(TabItem3), "Edit4");
    layout->addWidget(Edit4);

    auto *fields = new QHBoxLayout;
    const auto list = [&](QListWidget *&AList, const char *AName, const char *ACaption) {
        auto *column = new QVBoxLayout;
        column->addWidget(new QLabel(QLatin1String(ACaption), TabItem3));
        AList = named(new QListWidget(TabItem3), AName);
        column->addWidget(AList);
        fields->addLayout(column, 1);
    };
    list(ListBox1, "ListBox1", "Database Fields");

    auto *tools = new QVBoxLayout;
    tools->addStretch();
    const auto tool = [&](QToolButton *&AButton, const char *AName, QLabel *&AImage, const char *AImageName,
                          QStyle::StandardPixmap AIcon, const char *AHint) {
        AButton = named(new QToolButton(TabItem3), AName);
        AButton->setToolTip(QLatin1String(AHint));
        AButton->setFixedSize(32, 32);
        // The opacity effect dims the whole button: 0.5 at rest and 1 while the pointer is over
        // its image.
        AButton->setGraphicsEffect(new QGraphicsOpacityEffect(AButton));
        AImage = named(new QLabel(AButton), AImageName);
        AImage->setToolTip(QLatin1String(AHint));
        AImage->setGeometry(4, 4, 24, 24);
        AImage->setPixmap(style()->standardIcon(AIcon).pixmap(24, 24));
        // The image covers most of the button, so its enter and leave events drive the opacity
        // through eventFilter.
        AImage->installEventFilter(this);
        SetButtonOpacity(AButton, 0.5);
        tools->addWidget(AButton);
    };
    tool(SelBtn, "SelBtn", Image2, "Image2", QStyle::SP_ArrowRight, "Select Field");
    tool(DelBtn, "DelBtn", Image3, "Image3", QStyle::SP_ArrowLeft, "Delete Selected Field");
    tool(DelAllBtn, "DelAllBtn", Image4, "Image4", QStyle::SP_DialogResetButton, "Delete all Selected Fields");
    tools->addStretch();
    fields->addLayout(tools);

    list(ListBox2, "ListBox2", "Selected Fields to Print");
    layout->addLayout(fields, 1);

    Memo2 = named(new QPlainTextEdit(TabItem3), "Memo2");
    Memo2->hide();

    connect(SelBtn, &QToolButton::clicked, this, &TPrintFle1::SelBtnClick);
    connect(DelBtn, &QToolButton::clicked, this, &TPrintFle1::DelBtnClick);
    connect(DelAllBtn, &QToolButton::clicked, this, &TPrintFle1::DelAllBtnClick);
}

void TPrintFle1::ShowForPrinting(const QString &ATableName)
{
    // TableName picks which table of a database file LoadTable opens; an empty name takes the
    // first.
    TableName = ATableName;
    // A window already shown gets no second showing, so it prepares here.
    if (isVisible())
        PrepareForShowing();
    show();
    raise();
    activateWindow();
}

void TPrintFle1::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    // Shows sent by the window system, such as a restore, do not reload the pages; only show()
    // calls do.
    if (!AEvent->spontaneous())
        PrepareForShowing();
}

void TPrintFle1::PrepareForShowing()
{
    try {
        FormShow();
    } catch (const Error &e) {
        // Every loader's error says which file it is about.
        const QString shown = QDir::toNativeSeparators(e.file());
        // When the error names no file, or its message already holds the native path, the message
        // is shown alone.
        FForms.Services.warningOk(this, shown.isEmpty() || e.message().contains(shown)
                                            ? e.message()
                                            : QStringLiteral("Cannot open \"%1\". %2").arg(shown, e.message()));
    }
}

void TPrintFle1::FormShow()
{
    // MULTPLYFONT scales every size SetFontSize sets.
    MULTPLYFONT = 7;
    const IPrintWindowHost::TPrintSource source = FHost.PrintSource();
    const QString path = FHost.PrintPath();
    if (source == IPrintWindowHost::TPrintSource::Picture) {
        QImage picture = imaging::loadPicture(path);
        FPicture = picture;
        // The preview is scaled to at most kPreviewExtent on its longer side: 4000 x 3000 becomes
        // 1024 x 768. FPicture keeps the whole picture for the print.
        const QImage preview = picture.width() > kPreviewExtent || picture.height() > kPreviewExtent
                                   ? picture.scaled(kPreviewExtent, kPreviewExtent, Qt::KeepAspectRatio,
                                                    Qt::SmoothTransformation)
                                   : picture;
        Image1->setPixmap(QPixmap::fromImage(preview));
        FitPreviewImage();
        Edit1->setText(QStringLiteral("Picture of ") + path);
        Edit2->setText(path + QStringLiteral(" Description"));
        // The bars' lengths in pixels are the bases their percentage values are taken of.
        WKHEIGHT = VScrollBar->height();
        WKWIDTH = HScrollBar->width();
        // The bars start on the size again, and the buttons say so.
        RDSIZE->setChecked(true);
        RDSIZEClick();
        TabControl1->setCurrentWidget(TabItem1);
        return;
    }
    // Any other source leaves the pages as they are.
    if (source != IPrintWindowHost::TPrintSource::Table)
        return;
    TabControl1->setCurrentWidget(TabItem3);
    // An empty or missing path loads nothing and leaves the table shown before in place.
    if (!path.isEmpty() && QFileInfo::exists(path))
        LoadTable(path);
}

void TPrintFle1::LoadTable(const QString &AFileName)
{
    // Nothing of the table shown before stays, so a file that does not open
    // leaves no fields of another table to print.
    ForgetTable();
    // Database files open through DatabaseOpener; any other file is read by ClientDataSet1.
    if (database::databaseKindOf(AFileName) != database::DatabaseKind::Other) {
        std::unique_ptr<database::Database> db = database::DatabaseOpener().open(AFileName);
        // By this point ForgetTable has run, so a cancelled sign-on leaves an empty grid.
        if (!db)
            return; // the sign-on was cancelled
        QString table = TableName;
        if (table.isEmpty()) {
            const QStringList tables = db->tableNames();
            if (tables.isEmpty())
                throw Error(QStringLiteral("\"%1\" holds no table to print.").arg(QDir::toNativeSeparators(AFileName)),
                            AFileName);
            table = tables.first();
        }
        // The model is opened while db is still local, then the database moves into FDatabase,
        // which keeps it for as long as the model lives.
        FDatabaseModel = db->openTable(table);
        FDatabase = std::move(db);
        Grid1->setModel(FDatabaseModel.get());
        for (const database::Column &column : FDatabaseModel->columns())
            ListBox1->addItem(column.name);
    } else {
        ClientDataSet1->setFileName(AFileName);
        ClientDataSet1->open();
        for (const dataset::FieldDef &field : ClientDataSet1->fieldDefs())
            ListBox1->addItem(field.name);
    }
    // Edit4's text becomes the job title in PrintDatabase.
    Edit4->setText(AFileName);
    // Every column of whichever model the grid now shows gets 100 pixels.
    for (int column = 0; column < Grid1->model()->columnCount(); ++column)
        Grid1->setColumnWidth(column, 100);
}

void TPrintFle1::ForgetTable()
{
    ListBox1->clear();
    ListBox2->clear();
    Edit4->clear();
    // The grid takes the data set model before the database model is freed, so it never holds a
    // deleted model. The model also goes before the database it came from.
    Grid1->setModel(FDataSetModel);
    FDatabaseModel.reset();
    FDatabase.reset();
    ClientDataSet1->close();
}

std::unique_ptr<PrintRecords> TPrintFle1::OpenRecords() const
{
    // Each print gets a fresh reader that starts at the first row.
    if (FDatabase && FDatabaseModel)
        return databaseRecords(FDatabase->openRows(FDatabaseModel->tableName()));
    if (ClientDataSet1->active())
        return dataSetRecords(*ClientDataSet1);
    // Null when nothing is loaded; PrintDatabase then warns.
    return nullptr;
}

void TPrintFle1::FitPreviewImage()
{
    // While set, SKIP_FLG makes HScrollBarChange ignore value changes.
    SKIP_FLG = true;
    const QSize bitmap = FPicture.size();
    QRect box = Image1->geometry();
    // The box shrinks to the picture but never grows, and is centred across Panel1. A 100 x 80
    // picture in the 247 x 225 box becomes 100 x 80 at x (275 - 100) / 2 = 87.
    if (box.height() > bitmap.height())
        box.setHeight(bitmap.height());
    if (box.width() > bitmap.width())
        box.setWidth(bitmap.width());
    box.moveLeft((Panel1->width() - box.width()) / 2);
    Image1->setGeometry(box);
    SKIP_FLG = false;
}

void TPrintFle1::RDSIZEClick()
{
    // The two flags are always opposite; they choose whether the bars resize or move Image1.
    RDSIZE_FLG = true;
    RDPOS_FLG = false;
}

void TPrintFle1::RDPOSClick()
{
    RDPOS_FLG = true;
    RDSIZE_FLG = false;
}

void TPrintFle1::VScrollBarChange()
{
    // Integer arithmetic: WKHEIGHT 281 at value 95 gives 26695 / 100 = 266, less 25, which is 241.
    // A height never goes below 0, but a position may, and is then pulled back below.
    const int a = WKHEIGHT * VScrollBar->value() / 100 - 25;
    if (RDSIZE_FLG)
        Image1->resize(Image1->width(), std::max(a, 0));
    if (RDPOS_FLG)
        Image1->move(Image1->x(), a);
    // The picture stays where it can be seen.
    if (Image1->x() > Panel1->width() || Image1->x() < Panel1->x())
        Image1->move(20, Image1->y());
    if (Image1->y() > Panel1->height() || Image1->y() < Panel1->y())
        Image1->move(Image1->x(), 44);
}

void TPrintFle1::HScrollBarChange()
{
    if (SKIP_FLG)
        return;
    // No offset across: WKWIDTH 277 at value 50 gives 138.
    const int a = WKWIDTH * HScrollBar->value() / 100;
    if (RDSIZE_FLG)
        Image1->resize(std::max(a, 0), Image1->height());
    if (RDPOS_FLG)
        Image1->move(a, Image1->y());
}

void TPrintFle1::Edit1Change()
{
    Label1->setText(Edit1->text());
}

void TPrintFle1::Edit2Change()
{
    Label2->setText(Edit2->text());
}

void TPrintFle1::SelBtnClick()
{
    QListWidgetItem *item = ListBox1->currentItem();
    // Only a current, selected field is taken, and a field already chosen is not added twice.
    if (!item || !item->isSelected())
        return;
    if (!ListBox2->findItems(item->text(), Qt::MatchExactly).isEmpty())
        return;
    ListBox2->addItem(item->text());
    // The current row moves on, so repeated clicks choose the following fields in turn.
    const int next = ListBox1->currentRow() + 1;
    if (next < ListBox1->count())
        ListBox1->setCurrentRow(next);
}

void TPrintFle1::DelBtnClick()
{
    QListWidgetItem *item = ListBox2->currentItem();
    if (item && item->isSelected())
        delete ListBox2->takeItem(ListBox2->row(item));
}

void TPrintFle1::DelAllBtnClick()
{
    ListBox2->clear();
}

void TPrintFle1::SetButtonOpacity(QToolButton *AButton, double AOpacity)
{
    // A button without an opacity effect is left as it is.
    if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(AButton->graphicsEffect()))
        effect->setOpacity(AOpacity);
}

void TPrintFle1::Image2MouseEnter() { SetButtonOpacity(SelBtn, 1); }
void TPrintFle1::Image2MouseLeave() { SetButtonOpacity(SelBtn, 0.5); }
void TPrintFle1::Image3MouseEnter() { SetButtonOpacity(DelBtn, 1); }
void TPrintFle1::Image3MouseLeave() { SetButtonOpacity(DelBtn, 0.5); }
void TPrintFle1::Image4MouseEnter() { SetButtonOpacity(DelAllBtn, 1); }
void TPrintFle1::Image4MouseLeave() { SetButtonOpacity(DelAllBtn, 0.5); }

bool TPrintFle1::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    const bool enter = AEvent->type() == QEvent::Enter;
    if (enter || AEvent->type() == QEvent::Leave) {
        if (AWatched == Image2)
            enter ? Image2MouseEnter() : Image2MouseLeave();
        else if (AWatched == Image3)
            enter ? Image3MouseEnter() : Image3MouseLeave();
        else if (AWatched == Image4)
            enter ? Image4MouseEnter() : Image4MouseLeave();
    }
    // Every event is passed on; none is consumed here.
    return QDialog::eventFilter(AWatched, AEvent);
}

void TPrintFle1::CancelBtnClick()
{
    close();
}

void TPrintFle1::HelpBtnClick()
{
    FHost.ShowHelp(QStringLiteral("printing_documents.htm"), false);
}

void TPrintFle1::OKBtnClick()
{
    // A second OK during a print, for instance one reached while the progress dialog processes
    // events, is ignored.
    if (FJob)
        return;
    // The text and database pages use an 83000 x 108000 unit page; PrintPicture sets its own.
    PageX = 83000;
    PageY = 108000;
    PAGENO = 1;
    QString failure;
    {
        OKBtn->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The guard's scope ends before the warning, so the button and cursor are back to normal
        // when it shows.
        const auto restore = qScopeGuard([this] {
            OKBtn->setEnabled(true);
            QApplication::restoreOverrideCursor();
        });
        try {
            QWidget *page = TabControl1->currentWidget();
            if (page == TabItem1)
                PrintPicture();
            else if (page == TabItem2)
                PrintText();
            else
                PrintDatabase();
        } catch (const Error &e) {
            // Only Error and std::exception are caught; they are shown after the guard has run.
            failure = e.message();
        } catch (const std::exception &e) {
            failure = QString::fromLocal8Bit(e.what());
        }
    }
    if (!failure.isEmpty())
        FForms.Services.warningOk(this, failure);
}

void TPrintFle1::SetFontSize(int AFactor)
{
    // The factor counts printer pixels at 600 dpi; as points the sizes hold
    // on every printer.
    QPainter &canvas = FJob->Canvas();
    QFont font = canvas.font();
    // Factor 10 with MULTPLYFONT 7 gives 7 x 10 x 72 / 600 = 8.4 points.
    font.setPointSizeF(MULTPLYFONT * AFactor * 72.0 / 600.0);
    canvas.setFont(font);
}

void TPrintFle1::PrintPageHeader()
{
    QPainter &canvas = FJob->Canvas();
    const auto at = [&](double X, double Y, const QString &AText) {
        // Page units become device pixels here.
        PrintTextAt(canvas, roundToInt(X * WkXRes), roundToInt(Y * WkYRes), AText);
    };
    SetFontSize(10);
    canvas.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    const QDateTime now = FForms.Services.now();
    const QLocale locale;
    at(3000, 2000, QStringLiteral("Date"));
    at(9000, 2000, locale.toString(now.date(), QLocale::ShortFormat));
    at(3000, 3200, QStringLiteral("Time"));
    at(9000, 3200, locale.toString(now.time(), QLocale::LongFormat));
    at(70100, 2000, QStringLiteral("Page No"));
    at(78000, 2000, QString::number(PAGENO));
    // Each header numbers its own page; OKBtnClick starts the count at 1.
    ++PAGENO;

    SetFontSize(14);
    const QFontMetricsF metrics(canvas.font(), canvas.device());
    WkTxtWidth = metrics.horizontalAdvance(FJob->Title);
    WkTxtHeight = metrics.height();
    // The title is centred: half of the page width in pixels less the title's width, 5000 units
    // down.
    PrintTextAt(canvas, roundToInt((PageX * WkXRes - WkTxtWidth) / 2), roundToInt(5000 * WkYRes), FJob->Title);

    QWidget *page = TabControl1->currentWidget();
    double y = 7400;
    // On the database page the headings start at 6200 and the body follows them.
    if (page == TabItem3) {
        PRINT_Y = 6200;
        PrintFieldHeadings();
        y = PRINT_Y;
    }
    y += 1600;
    // The text page's body starts at 7400 + 1600 = 9000 units below a dashed rule; the picture
    // page gets no rule.
    if (page != TabItem1)
        at(3500, y, QString(168, QLatin1Char('-')));
    PRINT_Y = y;
    // The body's size, set after the header's sizes.
    SetFontSize(15);
}

void TPrintFle1::PrintFieldHeadings()
{
    QPainter &canvas = FJob->Canvas();
    SetFontSize(12);
    canvas.setBrush(QBrush(Qt::black, Qt::SolidPattern));
    // The first heading row sits 2600 units below PRINT_Y.
    double b = PRINT_Y + 2600;
    double x = 5400 * WkXRes;
    // The headings name every field of the table, in order, whichever the
    // records show.
    for (const QString &name : std::as_const(FHeadingNames)) {
        PrintTextAt(canvas, roundToInt(x), roundToInt(b * WkYRes), name);
        // Each heading takes 9500 units plus 2500 pixels. Past the page width the next row starts
        // at 4000 units, 1500 lower.
        x += 9500 * WkXRes + 2500;
        if (x > PageX * WkXRes) {
            x = 4000 * WkXRes;
            b += 1500;
        }
    }
    PRINT_Y = b;
}

void TPrintFle1::PrintText()
{
    // Starting at PageY makes the first line draw a header without a new page.
    double y = PageY;
    Job job(FForms.Services, QStringLiteral("Print - ") + Edit3->text());
    if (!job.Started())
        return;
    FJob = &job;
    const auto done = qScopeGuard([this] { FJob = nullptr; });
    // Device pixels per page unit: a 4960-pixel page width gives 4960 / 83000, about 0.06.
    WkXRes = job.Device().width() / PageX;
    WkYRes = job.Device().height() / PageY;

    const QString text = Memo1->toPlainText();
    // An empty memo gives no lines, so Finish ends a job with no header drawn.
    const QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    PrintProgress progress(this, QStringLiteral("line"), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A cancel returns without Finish, so the destructor drops the job.
        if (!progress.Step(i))
            return;
        // A new page comes once y passes PageY - 8500, but never before the first header.
        if (y > PageY - 8500) {
            if (y != PageY)
                job.NewPage();
            PrintPageHeader();
            y = PRINT_Y;
        }
        y += 2000;
        PrintTextAt(job.Canvas(), roundToInt(2700 * WkXRes), roundToInt(y * WkYRes), lines[i]);
    }
    job.Finish();
}

void TPrintFle1::PrintDatabase()
{
    std::unique_ptr<PrintRecords> records = OpenRecords();
    // No job is started when nothing is loaded.
    if (!records) {
        FForms.Services.warningOk(this, QStringLiteral("There is no table to print."));
        return;
    }
    double y = PageY;
    Job job(FForms.Services, QStringLiteral("Print - ") + Edit4->text());
    if (!job.Started())
        return;
    FJob = &job;
    const auto done = qScopeGuard([this] { FJob = nullptr; });
    QPainter &canvas = job.Canvas();
    WkXRes = job.Device().width() / PageX;
    WkYRes = job.Device().height() / PageY;

    // With no field chosen, every field is copied into ListBox2, where it stays visible
    // afterwards.
    if (ListBox2->count() == 0)
        for (int i = 0; i < ListBox1->count(); ++i)
            ListBox2->addItem(ListBox1->item(i)->text());
    const QList<PrintField> fields = records->fields();
    FFieldCount = 0;
    FHeadingNames.clear();
    for (const PrintField &field : fields)
        FHeadingNames << field.name;
    // FIELD_ARR holds the chosen fields' rows in ListBox1, taken as indexes into the records'
    // fields. Names not found, or rows beyond the record's fields, are skipped, and at most
    // FIELD_ARR.size() are kept.
    for (int i = 0; i < ListBox2->count() && FFieldCount < int(FIELD_ARR.size()); ++i) {
        const QString name = ListBox2->item(i)->text();
        int index = -1;
        for (int j = 0; j < ListBox1->count() && index < 0; ++j)
            if (ListBox1->item(j)->text() == name)
                index = j;
        if (index < 0 || index >= fields.size())
            continue;
        FIELD_ARR[FFieldCount++] = index;
    }

    QList<PrintValue> values;
    PrintProgress progress(this, QStringLiteral("record"), records->count());
    for (qint64 n = 0;; ++n) {
        // The cancel check comes before each read; a cancelled job is dropped by Job's destructor.
        if (!progress.Step(n))
            return;
        if (!records->next(values))
            break;
        // A record is never split: the page test runs before it only.
        if (y > PageY - 6000) {
            if (y != PageY)
                job.NewPage();
            PrintPageHeader();
            SetFontSize(11);
            y = PRINT_Y;
        }
        const QFontMetricsF metrics(canvas.font(), canvas.device());
        double x = 3000;
        y += 1500;
        bool lineStart = true;
        for (int i = 0; i < FFieldCount; ++i) {
            const PrintField &field = fields[FIELD_ARR[i]];
            const PrintValue &value = values[FIELD_ARR[i]];
            // Null values are skipped and take no room.
            if (!value)
                continue;
            QString text;
            // A memo prints its first line and binary kinds print nothing. A text over 50
            // characters keeps its last 50.
            if (field.kind == database::FieldKind::Memo)
                text = firstLine(*value);
            else if (!database::isBinaryKind(field.kind))
                text = *value;
            if (text.size() > 50)
                text = text.right(50);
            // Each field takes at least its printed width, so that none
            // runs into the next; a long text takes just that.
            double w = field.size < 10 ? 3500 : text.size() < 20 ? 6500 : 0;
            // Widths are in page units. A text 3000 pixels wide at WkXRes 0.06 needs 50000 units
            // and is capped at 40000.
            w = std::min(std::max(w, metrics.horizontalAdvance(text) / WkXRes), 40000.0);
            // A field that would cross PageX - 3000 starts a new line at 4000, except for the
            // first field of a record.
            if (!lineStart && x + w > PageX - 3000) {
                x = 4000;
                y += 1500;
            }
            PrintTextAt(canvas, roundToInt(x * WkXRes), roundToInt(y * WkYRes), text);
            x += w + 1500;
            lineStart = false;
        }
        // A dashed rule 600 units below ends each record.
        y += 600;
        PrintTextAt(canvas, roundToInt(3000 * WkXRes), roundToInt(y * WkYRes), QString(172, QLatin1Char('-')));
    }
    job.Finish();
}

void TPrintFle1::PrintPicture()
{
    // These sizes stay set until the next OK sets PageX and PageY again.
    PageX = 85000;
    PageY = 105000;
    // The preview's place and size become fractions of the panel, applied to the page. Image1 247
    // wide in the 275-wide panel takes about 0.9 of the page width.
    const double rw = double(Image1->width()) / Panel1->width();
    const double rh = double(Image1->height()) / Panel1->height();
    const double rx = double(Image1->x()) / Panel1->width();
    const double ry = double(Image1->y()) / Panel1->height();

    Job job(FForms.Services, Edit1->text());
    if (!job.Started())
        return;
    FJob = &job;
    const auto done = qScopeGuard([this] { FJob = nullptr; });
    WkXRes = job.Device().width() / PageX;
    WkYRes = job.Device().height() / PageY;

    // A fixed 250-pixel offset from the left is added.
    const int left = roundToInt(rx * PageX * WkXRes) + 250;
    const int top = roundToInt(ry * PageY * WkYRes);
    const int width = roundToInt(rw * PageX * WkXRes);
    const int height = roundToInt(rh * PageY * WkYRes);
    PrintPageHeader();
    // The description stands below the printed picture, wherever it is.
    PrintTextAt(job.Canvas(), roundToInt(rx * PageX * WkXRes + 250), top + height + 350, Edit2->text());
    job.Canvas().drawImage(QRect(left, top, width, height), FPicture);
    job.Finish();
}

} // namespace qx::app
