#include "app/SetOptions1.h"

#include "app/Forms.h"
#include "app/tabs/FavoritesDialogHost.h"
#include "platform/desktop/DesktopServices.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace qx::app {

namespace {

template <typename TWidget>
TWidget *named(TWidget *AWidget, const char *AName)
{
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

} // namespace

const QStringList &TSetOptions1::StyleEntries()
{
    static const QStringList entries = {
        " Air.Style",           " Amakrits.Style",       " AquaGraphite.style",      " Blend.Style",
        " Dark.style",          " FMX.Platform.iOS.style", " FMX.Platform.Mac.style", " FMX.Platform.Win.style",
        " GoldenGraphite.style", " iOS.Style",           " iOSNative.Style",         " Light.Style",
        " Mac.Style",           " MacBlue.Style",        " MacGraphite.Style",       " RubyGraphite.style",
        " Windows7.Style",      " CoralCrystal.Style",   " CoralDark.Style",         " EmeraldCrystal.Style",
        " EmeraldDark.Style",   " Diamond.Style",        " Jet.Style",               " Radiant.Style",
        " Sterling.Style",      " Vapor.Style",
    };
    return entries;
}

namespace {

// The colour a box stands for is kept apart from what it is drawn with: a
// program style sheet repaints every box's text.
constexpr char FontColorProperty[] = "qxFontColor";

} // namespace

TAlphaColor TSetOptions1::FontColor(const QLineEdit *ABox)
{
    const QVariant color = ABox->property(FontColorProperty);
    return color.isValid() ? TAlphaColor(color.toUInt()) : TAlphaColor(ABox->palette().color(QPalette::Text).rgba());
}

void TSetOptions1::SetFontColor(QLineEdit *ABox, TAlphaColor AColor)
{
    ABox->setProperty(FontColorProperty, uint(AColor));
    // A box's own sheet wins over the program's, so it shows the colour
    // whatever the style.
    const QColor color = QColor::fromRgba(AColor);
    ABox->setStyleSheet(QStringLiteral("QLineEdit { color: rgba(%1, %2, %3, %4); }")
                            .arg(color.red())
                            .arg(color.green())
                            .arg(color.blue())
                            .arg(color.alpha()));
}

TSetOptions1::TSetOptions1(Forms &AForms, IOptionsWindowHost &AHost) : FForms(AForms), FHost(AHost)
{
    setObjectName(QStringLiteral("SetOptions1"));
    setWindowTitle(QStringLiteral("Set Quillex Options"));
    setWindowFlags(Qt::Window);
    resize(999, 744);

    auto *layout = new QVBoxLayout(this);
    auto *tools = new QToolBar(this);
    SaveBtn = named(new QToolButton(tools), "SaveBtn");
    SaveBtn->setText(QStringLiteral("Save"));
    HelpBtn = named(new QToolButton(tools), "HelpBtn");
    HelpBtn->setText(QStringLiteral("Help"));
    tools->addWidget(SaveBtn);
    tools->addWidget(HelpBtn);
    layout->addWidget(tools);

    TabControl2 = named(new QTabWidget(this), "TabControl2");
    layout->addWidget(TabControl2);
    TabItem1 = named(new QWidget(TabControl2), "TabItem1");
    TabItem2 = named(new QWidget(TabControl2), "TabItem2");
    TabItem4 = named(new QWidget(TabControl2), "TabItem4");
    TabControl2->addTab(TabItem1, QStringLiteral("Styles"));
    TabControl2->addTab(TabItem2, QStringLiteral("EMail"));
    TabControl2->addTab(TabItem4, QStringLiteral("Backup/Restore"));

    // "Styles" page: the style list over the other settings on the left,
    // the colours beside them, so that the page fits a small screen.
    auto *styles = new QHBoxLayout(TabItem1);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    styles->addLayout(left, 1);
    styles->addLayout(right);
    ListBox1 = named(new QListWidget(TabItem1), "ListBox1");
    ListBox1->addItems(StyleEntries());
    left->addWidget(ListBox1, 1);

    auto *colors = new QGroupBox(QStringLiteral("Click Field Below to Set Schedule Item Colors"), TabItem1);
    auto *colorBoxes = new QFormLayout(colors);
    const auto colorBox = [&](QLineEdit *&ABox, const char *AName, const char *AText) {
        ABox = named(new QLineEdit(QLatin1String(AText), colors), AName);
        ABox->setReadOnly(true);
        ABox->installEventFilter(this);
        SetFontColor(ABox, 0xFF000000);
        colorBoxes->addRow(ABox);
    };
    colorBox(Edit38, "Edit38", "Default RTE Editor Font Color");
    colorBox(Edit39, "Edit39", "Default Letter Editor Font Color");
    colorBox(Edit41, "Edit41", "Tree & Grid Font Color");
    right->addWidget(colors);

    // An inline colour chooser, not a dialog of its own.
    ColorPanel4 = named(new QColorDialog(Qt::white, TabItem1), "ColorPanel4");
    ColorPanel4->setWindowFlags(Qt::Widget);
    ColorPanel4->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog | QColorDialog::ShowAlphaChannel);
    connect(ColorPanel4, &QColorDialog::currentColorChanged, this, &TSetOptions1::ColorPanel4Change);
    ColorPanel4->installEventFilter(this);
    right->addWidget(ColorPanel4);
    right->addStretch();

    auto *more = new QFormLayout;
    Edit34 = named(new QLineEdit(TabItem1), "Edit34");
    Edit34->setMaxLength(50);
    more->addRow(QStringLiteral("Display LAN User Name:"), Edit34);
    Edit1 = named(new QLineEdit(TabItem1), "Edit1");
    Edit1->setMaxLength(200);
    Edit1->installEventFilter(this);
    more->addRow(QStringLiteral("LAN File Transfer Download Folder:"), Edit1);
    Edit4 = named(new QLineEdit(TabItem1), "Edit4");
    Edit4->setMaxLength(200);
    Edit4->installEventFilter(this);
    more->addRow(QStringLiteral("Social Media File Download Folder:"), Edit4);
    auto *size = new QHBoxLayout;
    SpinBox1 = named(new QSpinBox(TabItem1), "SpinBox1");
    SpinBox2 = named(new QSpinBox(TabItem1), "SpinBox2");
    for (QSpinBox *spin : {SpinBox1, SpinBox2}) {
        spin->setRange(10, 1500);
        size->addWidget(spin);
    }
    SpinBox1->setValue(640);
    SpinBox2->setValue(480);
    more->addRow(QStringLiteral("Image Width and Height in Document:"), size);
    CHKHORZLINES = named(new QCheckBox(QStringLiteral("Grid Horizontal Lines"), TabItem1), "CHKHORZLINES");
    CHKVERTLINES = named(new QCheckBox(QStringLiteral("Grid Vertical Lines"), TabItem1), "CHKVERTLINES");
    more->addRow(CHKHORZLINES);
    more->addRow(CHKVERTLINES);
    left->addLayout(more);

    // "EMail" page.
    auto *mail = new QFormLayout(TabItem2);
    Edit32 = named(new QLineEdit(TabItem2), "Edit32");
    Edit32->setMaxLength(100);
    mail->addRow(QStringLiteral("From EMail Address:"), Edit32);
    mail->addRow(new QLabel(QStringLiteral("To EMail Addresses:"), TabItem2));
    for (int i = 0; i < 10; ++i) {
        auto *box = new QLineEdit(TabItem2);
        box->setObjectName(QStringLiteral("Edit%1").arg(22 + i));
        box->setMaxLength(50);
        ToEMailBoxes[size_t(i)] = box;
        mail->addRow(box);
    }
    CHKTOEMAIL = named(new QCheckBox(QStringLiteral("Automatically Fill To EMail Address with above Addresses"), TabItem2),
                       "CHKTOEMAIL");
    mail->addRow(CHKTOEMAIL);

    // "Backup/Restore" page.
    auto *backup = new QVBoxLayout(TabItem4);
    RDBACKUP = named(new QRadioButton(QStringLiteral("Backup Files"), TabItem4), "RDBACKUP");
    RDRESTORE = named(new QRadioButton(QStringLiteral("Restore Files"), TabItem4), "RDRESTORE");
    RDBACKUP->setChecked(true);
    OKBtn2 = named(new QPushButton(QStringLiteral("OK"), TabItem4), "OKBtn2");
    OKBtn2->setAutoDefault(false);
    Panel3 = named(new QFrame(TabItem4), "Panel3");
    Label7 = named(new QLabel(QStringLiteral("Copy Files"), Panel3), "Label7");
    (new QVBoxLayout(Panel3))->addWidget(Label7);
    Panel3->hide();
    backup->addWidget(RDBACKUP);
    backup->addWidget(RDRESTORE);
    backup->addWidget(OKBtn2);
    backup->addWidget(Panel3);
    backup->addStretch();
    connect(OKBtn2, &QPushButton::clicked, this, &TSetOptions1::OKBtn2Click);

    connect(ListBox1, &QListWidget::itemClicked, this, &TSetOptions1::ListBox1ItemClick);
    connect(CHKHORZLINES, &QCheckBox::toggled, this, &TSetOptions1::CHKHORZLINESChange);
    connect(CHKVERTLINES, &QCheckBox::toggled, this, &TSetOptions1::CHKVERTLINESChange);
    connect(Edit1, &QLineEdit::textChanged, this, &TSetOptions1::Edit1Change);
    connect(SaveBtn, &QToolButton::clicked, this, &TSetOptions1::SaveBtnClick);
    connect(HelpBtn, &QToolButton::clicked, this, &TSetOptions1::HelpBtnClick);
}

void TSetOptions1::showEvent(QShowEvent *AEvent)
{
    // The chooser is part of the page, whatever closed it before.
    ColorPanel4->show();
    KeepOnScreen();
    QDialog::showEvent(AEvent);
    // The frame a window manager puts around the window is known only once
    // the window is on the screen.
    QTimer::singleShot(0, this, &TSetOptions1::KeepOnScreen);
}

void TSetOptions1::KeepOnScreen()
{
    const QScreen *screen = this->screen();
    if (!screen || !isVisible())
        return;
    // The frame the window manager puts around the window; until it has
    // framed this one, the frame it put around another of the program's.
    QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    if (frame.isNull()) {
        for (const QWindow *window : QGuiApplication::topLevelWindows())
            if (window->isVisible() && !window->frameMargins().isNull()) {
                frame = window->frameMargins();
                break;
            }
    }
    // The design size is taller than a small screen: the window takes what
    // the screen has, and its pages fit in that. Its frame, title bar and
    // close button included, lies on the screen.
    const QRect area = screen->availableGeometry();
    QRect client = geometry();
    client.setSize(client.size().boundedTo(area.size().shrunkBy(frame)).expandedTo(minimumSize()));
    const QRect outer = client.marginsAdded(frame);
    const int left = std::clamp(outer.left(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int top = std::clamp(outer.top(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    client.moveTopLeft(QPoint(left + frame.left(), top + frame.top()));
    if (client != geometry())
        setGeometry(client);
}

bool TSetOptions1::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    // The chooser is a dialog of its own inside the page, which Esc would
    // close for good: there Esc does what it does anywhere else in the
    // window.
    if (AWatched == ColorPanel4 && AEvent->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Escape) {
        reject();
        return true;
    }
    if (AEvent->type() == QEvent::MouseButtonPress) {
        if (AWatched == Edit38)
            Edit38Click();
        else if (AWatched == Edit39)
            Edit39Click();
        else if (AWatched == Edit41)
            Edit41Click();
    } else if (AEvent->type() == QEvent::MouseButtonDblClick) {
        if (AWatched == Edit1) {
            Edit1DblClick();
            return true;
        }
        if (AWatched == Edit4) {
            Edit4DblClick();
            return true;
        }
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

void TSetOptions1::ListBox1ItemClick(QListWidgetItem *AItem)
{
    if (!AItem)
        return;
    const QString name = AItem->text().trimmed();
    // A missing style file still names the choice (stored at the next
    // Save); one that cannot be loaded keeps the current style and name.
    bool found = false;
    if (FHost.ApplyStyle(name, &found) || !found)
        FHost.EditOptions().STYLE_NAME = name;
}

void TSetOptions1::CHKHORZLINESChange()
{
    FHost.EditOptions().HGRIDLINES_FLG = CHKHORZLINES->isChecked();
}

void TSetOptions1::CHKVERTLINESChange()
{
    FHost.EditOptions().VGRIDLINES_FLG = CHKVERTLINES->isChecked();
}

void TSetOptions1::Edit1Change()
{
    FHost.EditOptions().SAVETOFLDR = Edit1->text();
}

void TSetOptions1::ChooseFolderInto(QLineEdit *ABox)
{
    QString folder = FForms.Services.chooseFolder(this, QStringLiteral("Find Folder and Click Open"), ABox->text());
    if (folder.isEmpty())
        return;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    ABox->setText(folder);
}

void TSetOptions1::Edit1DblClick()
{
    ChooseFolderInto(Edit1);
}

void TSetOptions1::Edit4DblClick()
{
    ChooseFolderInto(Edit4);
}

void TSetOptions1::Edit38Click()
{
    ChooseColorBox(Edit38);
}

void TSetOptions1::Edit39Click()
{
    ChooseColorBox(Edit39);
}

void TSetOptions1::Edit41Click()
{
    ChooseColorBox(Edit41);
}

void TSetOptions1::ChooseColorBox(QLineEdit *ABox)
{
    // A colour picked and then a box clicked colours that box. A box clicked
    // first must not take the panel's colour of the moment (white at
    // first, which would make the text vanish): it takes the next one.
    if (FColorPicked) {
        SetFontColor(ABox, ColorPanel4->currentColor().rgba());
        FColorPicked = false;
        FColorBox = nullptr;
        return;
    }
    FColorBox = ABox;
    FShowingBoxColor = true;
    ColorPanel4->setCurrentColor(QColor::fromRgba(FontColor(ABox)));
    FShowingBoxColor = false;
}

void TSetOptions1::ColorPanel4Change(const QColor &AColor)
{
    if (FShowingBoxColor)
        return;
    if (FColorBox)
        SetFontColor(FColorBox, AColor.rgba());
    else
        FColorPicked = true;
}

namespace {

// The folder of a name chosen in a file dialog: up to, not including, its
// last delimiter; the whole name when it has none.
QString folderOf(const QString &AFileName, QChar ADelimiter)
{
    const qsizetype at = AFileName.lastIndexOf(ADelimiter);
    return at < 0 ? AFileName : AFileName.left(at);
}

} // namespace

void TSetOptions1::OKBtn2Click()
{
    if (TabControl2->currentWidget() != TabItem4)
        return;
    desktop::DesktopServices &services = FForms.Services;
    const QChar delimiter = FHost.EditOptions().FILE_DELIM2;
    const auto report = [&](const QStringList &AProblems, const QString &ADone) {
        // The result counts only when every file was handled; otherwise the
        // files that failed are named.
        if (AProblems.isEmpty()) {
            Label7->setText(ADone);
        } else {
            Label7->setText(AProblems.join(QLatin1Char('\n')));
            services.warningOk(this, AProblems.join(QLatin1Char('\n')));
        }
    };
    if (RDBACKUP->isChecked()) {
        desktop::FileDialogOptions dialog;
        dialog.fileName = QStringLiteral("Backup.d");
        if (services.saveFileDialog(this, dialog)) {
            WKFOLDER = folderOf(dialog.fileName, delimiter);
            Panel3->show();
            report(FHost.BackupDatabase(WKFOLDER), QStringLiteral(" Files Copied."));
            return;
        }
    }
    if (RDRESTORE->isChecked()) {
        desktop::FileDialogOptions dialog;
        dialog.filter = QStringLiteral("CDS Files|*.CDS");
        dialog.fileName = QStringLiteral("Restore.d");
        if (services.openFileDialog(this, dialog)) {
            WKFOLDER = folderOf(dialog.fileName, delimiter);
            Panel3->show();
            report(FHost.RestoreDatabase(WKFOLDER), QStringLiteral(" Files Restored."));
        }
    }
}

void TSetOptions1::HelpBtnClick()
{
    FHost.ShowHelp(QStringLiteral("setting_quillex_options.htm"), true);
}

void TSetOptions1::SaveBtnClick()
{
    TQuillexOptions &options = FHost.EditOptions();
    options.SAVETOFLDR = Edit1->text();
    options.DWNLDPICTPATH = Edit4->text();
    options.LOCAL_USER = Edit34->text();
    options.WKDWNLD_PATH = options.DWNLDPICTPATH;
    options.FROM_EMAIL = Edit32->text();
    options.USETOEMAIL_FLG = CHKTOEMAIL->isChecked();
    // An empty cloud folder keeps downloads in the root's "DownLoads".
    if (options.DWNLDPICTPATH.isEmpty())
        options.DWNLDPICTPATH =
            options.ROOTPATH + options.FILE_DELIM + QStringLiteral("DownLoads") + options.FILE_DELIM;
    FHost.UpDateOptionsFile();
    const TAlphaColor color = FontColor(Edit41);
    if (color != options.GRIDFONT_COLOR) {
        options.GRIDFONT_COLOR = color;
        FHost.OpenDataFile3();
        FHost.AddFavoritestoGroups();
    }
}

} // namespace qx::app
