// The "Drawings/Images" tab: the picture being edited with its copies, the
// tab's tool bar (open, new, filters, undo, save, add to the document,
// print, send, help) and the photo settings window it opens. The drawing
// tools on the pages of TabControl4 are in DrawingTools.cpp.
#include "app/tabs/DrawingsTab.h"

#include "app/Forms.h"
#include "app/PictPrmt1.h"
#include "app/PrintFle1.h"
#include "app/PictureView.h"
#include "app/ToolStrip.h"
#include "app/tabs/AskToSave.h"
#include "app/tabs/DrawingsTabHost.h"
#include "platform/core/Error.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/imaging/PictureKinds.h"

#include <QPlainTextEdit>

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qx::app {

namespace {

// The extension a save adds to a name without one, by the chosen filter
// (counted from 1); "All Picture Files" adds none.
const char *const SaveExtensions[] = {"JPG", "TIF", "BMP", "ICO", "PNG", "PSD", "WMF", "GIF", ""};

// The number of picture label and pattern pairs the tab's dialogs offer.
constexpr int PictureFilterPairs = 9;

// The widest and tallest a picture goes into the document.
constexpr int MaxInsertedSide = 1400;

} // namespace

TDrawingsTab::TDrawingsTab(ITabHost &AHost, IDrawingsTabHost &ADrawingsHost, QWidget *AParent)
    : QWidget(AParent), FHost(AHost), FDrawingsHost(ADrawingsHost)
{
    setObjectName(QStringLiteral("DrawingsTab"));
    auto *layout = new QVBoxLayout(this);
    DToolBar = new ToolStrip(this);
    DToolBar->setObjectName(QStringLiteral("DToolBar"));
    const struct {
        QToolButton *TDrawingsTab::*field;
        const char *name;
        const char *caption;
        const char *hint;
        void (TDrawingsTab::*handler)();
    } buttons[] = {
        {&TDrawingsTab::DOpenBtn, "DOpenBtn", "Open", "Open Saved Imaged File", &TDrawingsTab::DOpenBtnClick},
        {&TDrawingsTab::DNewBtn, "DNewBtn", "New", "Create New Bitmap", &TDrawingsTab::DNewBtnClick},
        {&TDrawingsTab::DBrightBtn, "DBrightBtn", "Bright", "Adjust Image Brightness", &TDrawingsTab::DBrightBtnClick},
        {&TDrawingsTab::DContrstBtn, "DContrstBtn", "Contrast", "Add or Remove Contrast to Photo",
         &TDrawingsTab::DContrstBtnClick},
        {&TDrawingsTab::DHueBtn, "DHueBtn", "Hue", "Add or Remove Color Hue to Photo", &TDrawingsTab::DHueBtnClick},
        {&TDrawingsTab::DInvertBtn, "DInvertBtn", "Invert", "Invert Photo Colors", &TDrawingsTab::DInvertBtnClick},
        {&TDrawingsTab::DEmBossBtn, "DEmBossBtn", "Emboss", "Emboss Photo", &TDrawingsTab::DEmBossBtnClick},
        {&TDrawingsTab::DPencilBtn, "DPencilBtn", "Pencil", "Pencil Photo", &TDrawingsTab::DPencilBtnClick},
        {&TDrawingsTab::DPaperBtn, "DPaperBtn", "Paper", "Paper Sketch Photo", &TDrawingsTab::DPaperBtnClick},
        {&TDrawingsTab::DToonBtn, "DToonBtn", "Toon", "Posterize Photo", &TDrawingsTab::DToonBtnClick},
        {&TDrawingsTab::DUndoBtn, "DUndoBtn", "Undo", "Undo Photo Editing", &TDrawingsTab::DUndoBtnClick},
        {&TDrawingsTab::DSavePicBtn, "DSavePicBtn", "Save", "Save Photo to Folder", &TDrawingsTab::DSavePicBtnClick},
        {&TDrawingsTab::DAddBtn, "DAddBtn", "Add", "Add Bitmap to RTE", &TDrawingsTab::DAddBtnClick},
        {&TDrawingsTab::DPrintBtn, "DPrintBtn", "Print", "Print Image File", &TDrawingsTab::DPrintBtnClick},
        {&TDrawingsTab::DSendBtn, "DSendBtn", "Send", "Send Image to another Computer or Social Network",
         &TDrawingsTab::DSendBtnClick},
        {&TDrawingsTab::DHelpBtn, "DHelpBtn", "Help", "Help with Quillex", &TDrawingsTab::DHelpBtnClick},
    };
    for (const auto &b : buttons) {
        auto *button = new QToolButton(DToolBar);
        button->setObjectName(QLatin1String(b.name));
        button->setText(QLatin1String(b.caption));
        button->setToolTip(QLatin1String(b.hint));
        DToolBar->addWidget(button);
        this->*b.field = button;
        connect(button, &QToolButton::clicked, this, b.handler);
    }
    layout->addWidget(DToolBar);

    auto *work = new QHBoxLayout;
    FWorkArea = work;
    Image1 = new PictureView(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Image1->setMinimumSize(200, 150);
    work->addWidget(Image1, 1);
    connect(Image1, &PictureView::mouseDown, this,
            [this](Qt::MouseButton AButton, QPointF APoint) { Image1MouseDown(AButton, APoint.x(), APoint.y()); });
    connect(Image1, &PictureView::mouseMove, this, [this](QPointF APoint) { Image1MouseMove(APoint.x(), APoint.y()); });
    connect(Image1, &PictureView::mouseUp, this,
            [this](Qt::MouseButton AButton, QPointF APoint) { Image1MouseUp(AButton, APoint.x(), APoint.y()); });
    connect(Image1, &PictureView::doubleClicked, this, &TDrawingsTab::Image1DblClick);

    const auto hiddenCopy = [this](const char *AName) {
        auto *copy = new PictureView(this);
        copy->setObjectName(QLatin1String(AName));
        copy->hide();
        return copy;
    };
    Image3 = hiddenCopy("Image3");
    Image6 = hiddenCopy("Image6");
    Image10 = hiddenCopy("Image10");

    TabControl4 = new QTabWidget(this);
    TabControl4->setObjectName(QStringLiteral("TabControl4"));
    TabControl4->setFixedWidth(330);
    const auto page = [this](QWidget *&APage, const char *AName, const char *ACaption) {
        APage = new QWidget(TabControl4);
        APage->setObjectName(QLatin1String(AName));
        TabControl4->addTab(APage, QLatin1String(ACaption));
    };
    page(TabItem7, "TabItem7", "Draw");
    page(TabItem8, "TabItem8", "Shapes");
    page(TabItem9, "TabItem9", "Text");
    page(TabItem10, "TabItem10", "Merge");
    BuildDrawingToolsPanel();
    work->addWidget(TabControl4);
    layout->addLayout(work, 1);
}

TDrawingsTab::~TDrawingsTab() = default;

const QImage &TDrawingsTab::Picture() const
{
    return Image1->bitmap();
}

const QImage &TDrawingsTab::PictureToFilter() const
{
    return Image1->bitmap();
}

QString TDrawingsTab::TextToSend() const
{
    return Memo2->toPlainText();
}

void TDrawingsTab::ShowReceivedText(const QString &AText)
{
    Memo2->setPlainText(AText);
}

void TDrawingsTab::FormCreate()
{
    CURR_PICTURE.clear();
    HLDPATH2.clear();
    WkPathData.clear();
    HLDFILTER_INDEX2 = 3;
}

void TDrawingsTab::FormShow()
{
    TabControl4->setCurrentWidget(TabItem7);
}

QString TDrawingsTab::PictureDialogFilter() const
{
    QString filter;
    for (int i = 0; i < PictureFilterPairs; ++i)
        filter += FHost.Options().FILELABEL_ARR[size_t(i)] + QLatin1Char('|')
                  + FHost.Options().FILEFILTR_ARR[size_t(i)] + QLatin1Char('|');
    return filter;
}

int TDrawingsTab::PictureFilterIndexOf(const QString &AFileName) const
{
    const QString suffix = QFileInfo(AFileName).suffix();
    if (suffix.isEmpty())
        return 0;
    const QString pattern = QStringLiteral("*.") + suffix;
    // The kinds one by one; "All Picture Files", the last, names no kind.
    for (int i = 0; i + 1 < PictureFilterPairs; ++i)
        for (const QString &p : FHost.Options().FILEFILTR_ARR[size_t(i)].split(QLatin1Char(';')))
            if (p.compare(pattern, Qt::CaseInsensitive) == 0)
                return i + 1;
    return 0;
}

void TDrawingsTab::SetCurrentPicture(const QString &AFileName)
{
    Image3->setBitmap(Image1->bitmap());
    Image6->setBitmap(Image1->bitmap());
    Image10->setBitmap(Image1->bitmap());
    CURR_PICTURE = AFileName;
    HLDPATH2 = AFileName;
    FDrawingsHost.SetLastPicture(AFileName);
    FHost.ShowStatusText(AFileName);
}

bool TDrawingsTab::OpenPictureFile(const QString &AFileName)
{
    const std::optional<QImage> picture = LoadPictureOrWarn(AFileName);
    if (!picture)
        return false;
    Image1->setBitmap(*picture);
    SetCurrentPicture(AFileName.trimmed());
    PictureIsNow(AFileName.trimmed());
    return true;
}

void TDrawingsTab::ShowPicture(const QString &AFileName, const QImage &APicture)
{
    Image1->setBitmap(APicture);
    // Shown from its file as if opened: Undo returns to it, and Add and
    // Print take that file until it changes.
    Image3->setBitmap(APicture);
    Image6->setBitmap(APicture);
    PictureIsNow(AFileName);
}

std::optional<QImage> TDrawingsTab::LoadPictureOrWarn(const QString &AFileName)
{
    try {
        return paintablePicture(imaging::loadPicture(AFileName));
    } catch (const Error &e) {
        FHost.services().warningOk(this, pictureFileMessage(AFileName, e.message()));
        return std::nullopt;
    }
}

void TDrawingsTab::PictureIsNow(const QString &AName)
{
    FPictureName = AName;
    FPictureChanged = false;
    // The current file is that of the picture on screen, whatever put it
    // there; a new picture has none.
    CURR_PICTURE = AName;
}

bool TDrawingsTab::MaySetAsidePicture()
{
    if (!FPictureChanged)
        return true;
    return AskToSaveChanges(FHost.services(), this, FPictureName, QStringLiteral("the picture"),
                            [this] { return SavePicture(); });
}

void TDrawingsTab::DOpenBtnClick()
{
    if (!MaySetAsidePicture())
        return;
    FDrawingsHost.SetFileFilter(PictureDialogFilter());
    // The window's open dialog, which keeps the folder and this filter for
    // the next one that uses it (the cloud upload among them).
    desktop::FileDialogOptions &dialog = FHost.OpenDialog();
    dialog.title = QStringLiteral("Open Photo Files as Jpg, Png, Gif, etc.");
    dialog.filter = PictureDialogFilter();
    dialog.filterIndex = 0;
    dialog.defaultExt.clear();
    if (!FHost.services().openFileDialog(this, dialog))
        return;
    // The picture is read whole and checked before anything changes, so a
    // file that cannot be read costs the picture on screen nothing.
    const std::optional<QImage> picture = LoadPictureOrWarn(dialog.fileName);
    if (!picture)
        return;
    Image1->setBitmap(*picture);
    // Kept as chosen, blanks included: the name is used again to print and
    // to insert the file.
    SetCurrentPicture(QDir::toNativeSeparators(dialog.fileName));
    PictureIsNow(dialog.fileName);
}

void TDrawingsTab::DNewBtnClick()
{
    if (!MaySetAsidePicture())
        return;
    QImage picture(640, 448, QImage::Format_RGB32);
    picture.fill(QColor::fromRgba(0xFF000000));
    Image1->setBitmap(picture);
    PictureIsNow(QString());
    FHost.ShowStatusText(CURR_PICTURE);
}

void TDrawingsTab::DSavePicBtnClick()
{
    SavePicture();
}

bool TDrawingsTab::SavePicture()
{
    FDrawingsHost.SetFileFilter(PictureDialogFilter());
    desktop::FileDialogOptions dialog;
    dialog.title = QStringLiteral("Enter Name and Extension to Save Image");
    dialog.filter = PictureDialogFilter();
    // The picture's own name, folder and kind come first; a new picture has
    // none.
    dialog.fileName = FPictureName;
    dialog.filterIndex = PictureFilterIndexOf(FPictureName);
    if (!FHost.services().saveFileDialog(this, dialog))
        return false;
    QString fileName = dialog.fileName;
    // Only the name itself counts: a dot in a folder's name is no extension.
    if (!QFileInfo(fileName).fileName().contains(QLatin1Char('.'))) {
        const int filter = std::max(1, dialog.filterIndex);
        const char *extension = filter <= int(std::size(SaveExtensions)) ? SaveExtensions[filter - 1] : "";
        if (*extension)
            fileName += QLatin1Char('.') + QLatin1String(extension);
    }
    try {
        imaging::savePicture(Image1->bitmap(), fileName);
    } catch (const Error &e) {
        FHost.services().warningOk(this, e.message());
        return false;
    }
    // Undo returns to what was saved, and only once it is on disk.
    Image3->setBitmap(Image1->bitmap());
    PictureIsNow(fileName);
    FHost.ShowStatusText(CURR_PICTURE);
    return true;
}

void TDrawingsTab::DUndoBtnClick()
{
    Image1->setBitmap(Image3->bitmap());
    Image6->setBitmap(Image3->bitmap());
    // Back to the picture as it was opened or saved.
    FPictureChanged = false;
}

std::optional<QString> TDrawingsTab::PictureFileToHandOn()
{
    const QImage &picture = Image1->bitmap();
    if (picture.width() < 1 || picture.height() < 1)
        return std::nullopt;
    // The file holds what is on screen only while nothing changed it since.
    if (!FPictureName.isEmpty() && !FPictureChanged)
        return FPictureName;
    const QString scratch = FHost.Options().ROOTPATH + FHost.Options().FILE_DELIM + QStringLiteral("a.jpg");
    try {
        imaging::savePicture(picture, scratch);
    } catch (const Error &e) {
        FHost.services().warningOk(this, e.message());
        return std::nullopt;
    }
    return scratch;
}

void TDrawingsTab::DAddBtnClick()
{
    // The picture as it is on screen goes into the document, at most 1400
    // pixels a side.
    const std::optional<QString> file = PictureFileToHandOn();
    if (!file)
        return;
    const QSize size = Image1->bitmap().size();
    try {
        FDrawingsHost.InsertPictureInDocument(*file, std::min(size.width(), MaxInsertedSide),
                                              std::min(size.height(), MaxInsertedSide));
    } catch (const Error &e) {
        FHost.services().warningOk(this, e.message());
    }
}

void TDrawingsTab::DPrintBtnClick()
{
    const std::optional<QString> file = PictureFileToHandOn();
    if (!file)
        return;
    FDrawingsHost.SetPrintPath(*file);
    if (TPrintFle1 *print = FHost.forms().PrintFle1)
        print->ShowForPrinting();
}

void TDrawingsTab::DSendBtnClick()
{
    const QImage &picture = Image1->bitmap();
    if (picture.width() < 1 || picture.height() < 1)
        return;
    const qsizetype slash = CURR_PICTURE.lastIndexOf(QDir::separator());
    const QString name = slash < 0 ? CURR_PICTURE : CURR_PICTURE.mid(slash + 1).trimmed();
    FDrawingsHost.SendPictureFromImageTab(picture, name);
}

void TDrawingsTab::DHelpBtnClick()
{
    FHost.ShowHelp(QStringLiteral("Edit_Add_Images.htm"), false);
}

void TDrawingsTab::Image1DblClick()
{
    Image1->setWrapMode(Image1->wrapMode() == PictureView::WrapMode::Stretch ? PictureView::WrapMode::Original
                                                                              : PictureView::WrapMode::Stretch);
}

void TDrawingsTab::RunPhotoFilter(const QString &ALetter)
{
    FRMEDIT_FLG = ALetter;
    TPictPrmt1 *settings = FHost.forms().PictPrmt1;
    if (!settings)
        return;
    settings->SetHost(this);
    // The picture changes when the window closes, which a modal showing
    // may report before or after it returns.
    if (!FPhotoSettingsDone)
        FPhotoSettingsDone = connect(settings, &QDialog::finished, this, &TDrawingsTab::PhotoSettingsClosed);
    FHost.services().execModal(*settings);
}

void TDrawingsTab::PhotoSettingsClosed()
{
    TPictPrmt1 *settings = FHost.forms().PictPrmt1;
    if (!settings || settings->CANCEL_FLG)
        return;
    const QImage result = settings->TakeResult();
    if (!result.isNull()) {
        Image1->setBitmap(result);
        FPictureChanged = true;
    }
}

void TDrawingsTab::DBrightBtnClick()
{
    RunPhotoFilter(QStringLiteral("B"));
}

void TDrawingsTab::DContrstBtnClick()
{
    RunPhotoFilter(QStringLiteral("C"));
}

void TDrawingsTab::DHueBtnClick()
{
    RunPhotoFilter(QStringLiteral("H"));
}

void TDrawingsTab::DInvertBtnClick()
{
    RunPhotoFilter(QStringLiteral("I"));
}

void TDrawingsTab::DEmBossBtnClick()
{
    RunPhotoFilter(QStringLiteral("E"));
}

void TDrawingsTab::DPencilBtnClick()
{
    RunPhotoFilter(QStringLiteral("P"));
}

void TDrawingsTab::DPaperBtnClick()
{
    RunPhotoFilter(QStringLiteral("D"));
}

void TDrawingsTab::DToonBtnClick()
{
    RunPhotoFilter(QStringLiteral("T"));
}

} // namespace qx::app
