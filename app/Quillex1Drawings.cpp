// The "Drawings/Images" tab: the picture being edited with its copies, the
// tab's tool bar (open, new, filters, undo, save, add to the document,
// print, send, help) and the photo settings window it opens. The drawing
// tools on the pages of TabControl4 are in Quillex1DrawingTools.cpp.
#include "app/Quillex1.h"

#include "app/Forms.h"
#include "app/PictPrmt1.h"
#include "app/PrintFle1.h"
#include "app/PictureView.h"
#include "app/ToolStrip.h"
#include "platform/core/Error.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/imaging/PictureKinds.h"
#include "app/tabs/DocumentsTab.h"
#include "richtext/control/RichEditor.h"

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

void TQuillex1::BuildDrawingsTab()
{
    auto *layout = new QVBoxLayout(TabDrawings);
    DToolBar = new ToolStrip(TabDrawings);
    DToolBar->setObjectName(QStringLiteral("DToolBar"));
    const struct {
        QToolButton *TQuillex1::*field;
        const char *name;
        const char *caption;
        const char *hint;
        void (TQuillex1::*handler)();
    } buttons[] = {
        {&TQuillex1::DOpenBtn, "DOpenBtn", "Open", "Open Saved Imaged File", &TQuillex1::DOpenBtnClick},
        {&TQuillex1::DNewBtn, "DNewBtn", "New", "Create New Bitmap", &TQuillex1::DNewBtnClick},
        {&TQuillex1::DBrightBtn, "DBrightBtn", "Bright", "Adjust Image Brightness", &TQuillex1::DBrightBtnClick},
        {&TQuillex1::DContrstBtn, "DContrstBtn", "Contrast", "Add or Remove Contrast to Photo",
         &TQuillex1::DContrstBtnClick},
        {&TQuillex1::DHueBtn, "DHueBtn", "Hue", "Add or Remove Color Hue to Photo", &TQuillex1::DHueBtnClick},
        {&TQuillex1::DInvertBtn, "DInvertBtn", "Invert", "Invert Photo Colors", &TQuillex1::DInvertBtnClick},
        {&TQuillex1::DEmBossBtn, "DEmBossBtn", "Emboss", "Emboss Photo", &TQuillex1::DEmBossBtnClick},
        {&TQuillex1::DPencilBtn, "DPencilBtn", "Pencil", "Pencil Photo", &TQuillex1::DPencilBtnClick},
        {&TQuillex1::DPaperBtn, "DPaperBtn", "Paper", "Paper Sketch Photo", &TQuillex1::DPaperBtnClick},
        {&TQuillex1::DToonBtn, "DToonBtn", "Toon", "Posterize Photo", &TQuillex1::DToonBtnClick},
        {&TQuillex1::DUndoBtn, "DUndoBtn", "Undo", "Undo Photo Editing", &TQuillex1::DUndoBtnClick},
        {&TQuillex1::DSavePicBtn, "DSavePicBtn", "Save", "Save Photo to Folder", &TQuillex1::DSavePicBtnClick},
        {&TQuillex1::DAddBtn, "DAddBtn", "Add", "Add Bitmap to RTE", &TQuillex1::DAddBtnClick},
        {&TQuillex1::DPrintBtn, "DPrintBtn", "Print", "Print Image File", &TQuillex1::DPrintBtnClick},
        {&TQuillex1::DSendBtn, "DSendBtn", "Send", "Send Image to another Computer or Social Network",
         &TQuillex1::DSendBtnClick},
        {&TQuillex1::DHelpBtn, "DHelpBtn", "Help", "Help with Quillex", &TQuillex1::DHelpBtnClick},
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
    Image1 = new PictureView(TabDrawings);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Image1->setMinimumSize(200, 150);
    work->addWidget(Image1, 1);
    connect(Image1, &PictureView::mouseDown, this,
            [this](Qt::MouseButton AButton, QPointF APoint) { Image1MouseDown(AButton, APoint.x(), APoint.y()); });
    connect(Image1, &PictureView::mouseMove, this, [this](QPointF APoint) { Image1MouseMove(APoint.x(), APoint.y()); });
    connect(Image1, &PictureView::mouseUp, this,
            [this](Qt::MouseButton AButton, QPointF APoint) { Image1MouseUp(AButton, APoint.x(), APoint.y()); });
    connect(Image1, &PictureView::doubleClicked, this, &TQuillex1::Image1DblClick);

    const auto hiddenCopy = [this](const char *AName) {
        auto *copy = new PictureView(TabDrawings);
        copy->setObjectName(QLatin1String(AName));
        copy->hide();
        return copy;
    };
    Image3 = hiddenCopy("Image3");
    Image6 = hiddenCopy("Image6");
    Image10 = hiddenCopy("Image10");

    TabControl4 = new QTabWidget(TabDrawings);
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
    BuildDrawingToolsPanel(TabDrawings);
    work->addWidget(TabControl4);
    layout->addLayout(work, 1);
}

QString TQuillex1::PictureDialogFilter() const
{
    QString filter;
    for (int i = 0; i < PictureFilterPairs; ++i)
        filter += FILELABEL_ARR[size_t(i)] + QLatin1Char('|') + FILEFILTR_ARR[size_t(i)] + QLatin1Char('|');
    return filter;
}

void TQuillex1::SetCurrentPicture()
{
    Image3->setBitmap(Image1->bitmap());
    Image6->setBitmap(Image1->bitmap());
    Image10->setBitmap(Image1->bitmap());
    CURR_PICTURE = Label1->text();
    HLDPATH2 = Label1->text();
    LAST_PICTURE = Label1->text();
}

std::optional<QImage> TQuillex1::LoadPictureOrWarn(const QString &AFileName)
{
    try {
        return paintablePicture(imaging::loadPicture(AFileName));
    } catch (const Error &e) {
        services().warningOk(this, pictureFileMessage(AFileName, e.message()));
        return std::nullopt;
    }
}

void TQuillex1::PictureIsNow(const QString &AName)
{
    FPictureName = AName;
    FPictureChanged = false;
}

bool TQuillex1::MaySetAsidePicture()
{
    if (!FPictureChanged)
        return true;
    return AskToSaveChanges(FPictureName, QStringLiteral("the picture"), [this] { return SavePicture(); });
}

void TQuillex1::DOpenBtnClick()
{
    if (!MaySetAsidePicture())
        return;
    WKFILTER = PictureDialogFilter();
    desktop::FileDialogOptions dialog;
    dialog.title = QStringLiteral("Open Photo Files as Jpg, Png, Gif, etc.");
    dialog.filter = WKFILTER;
    if (!services().openFileDialog(this, dialog))
        return;
    // The picture is read whole and checked before anything changes, so a
    // file that cannot be read costs the picture on screen nothing.
    const std::optional<QImage> picture = LoadPictureOrWarn(dialog.fileName);
    if (!picture)
        return;
    Image1->setBitmap(*picture);
    // Kept as chosen, blanks included: the name is used again to print and
    // to insert the file.
    Label1->setText(QDir::toNativeSeparators(dialog.fileName));
    SetCurrentPicture();
    PictureIsNow(dialog.fileName);
}

void TQuillex1::DNewBtnClick()
{
    if (!MaySetAsidePicture())
        return;
    QImage picture(640, 448, QImage::Format_RGB32);
    picture.fill(QColor::fromRgba(0xFF000000));
    Image1->setBitmap(picture);
    PictureIsNow(QString());
}

void TQuillex1::DSavePicBtnClick()
{
    SavePicture();
}

bool TQuillex1::SavePicture()
{
    WKFILTER = PictureDialogFilter();
    desktop::FileDialogOptions dialog;
    dialog.title = QStringLiteral("Enter Name and Extension to Save Image");
    dialog.filter = WKFILTER;
    if (!services().saveFileDialog(this, dialog))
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
        services().warningOk(this, e.message());
        return false;
    }
    // Undo returns to what was saved, and only once it is on disk.
    Image3->setBitmap(Image1->bitmap());
    PictureIsNow(fileName);
    return true;
}

void TQuillex1::DUndoBtnClick()
{
    Image1->setBitmap(Image3->bitmap());
    Image6->setBitmap(Image3->bitmap());
    // Back to the picture as it was opened or saved.
    FPictureChanged = false;
}

void TQuillex1::DAddBtnClick()
{
    // The file on disk goes into the document, at most 1400 pixels a side.
    const QSize size = Image1->bitmap().size();
    try {
        FDocumentsTab->InsertPicture(Label1->text(), std::min(size.width(), MaxInsertedSide),
                                     std::min(size.height(), MaxInsertedSide));
    } catch (const Error &e) {
        services().warningOk(this, e.message());
        return;
    }
    TabControl1->setCurrentWidget(TabDocuments);
}

void TQuillex1::DPrintBtnClick()
{
    PRINT_PATH = Label1->text();
    FForms.PrintFle1->ShowForPrinting();
}

void TQuillex1::DSendBtnClick()
{
    const QImage &picture = Image1->bitmap();
    if (picture.width() < 1 || picture.height() < 1)
        return;
    const qsizetype slash = CURR_PICTURE.lastIndexOf(QDir::separator());
    const QString name = slash < 0 ? CURR_PICTURE : CURR_PICTURE.mid(slash + 1).trimmed();
    SetPhotoToSend(picture, name);
    TabControl1->setCurrentWidget(TabShare);
}

void TQuillex1::DHelpBtnClick()
{
    ShowHelp(QStringLiteral("Edit_Add_Images.htm"), false);
}

void TQuillex1::Image1DblClick()
{
    Image1->setWrapMode(Image1->wrapMode() == PictureView::WrapMode::Stretch ? PictureView::WrapMode::Original
                                                                              : PictureView::WrapMode::Stretch);
}

void TQuillex1::RunPhotoFilter(const QString &ALetter)
{
    FRMEDIT_FLG = ALetter;
    TPictPrmt1 *settings = FForms.PictPrmt1;
    if (!settings)
        return;
    // The picture changes when the window closes, which a modal showing
    // may report before or after it returns.
    if (!FPhotoSettingsDone)
        FPhotoSettingsDone = connect(settings, &QDialog::finished, this, &TQuillex1::PhotoSettingsClosed);
    services().execModal(*settings);
}

void TQuillex1::PhotoSettingsClosed()
{
    if (CANCEL_FLG || !FForms.PictPrmt1)
        return;
    const QImage result = FForms.PictPrmt1->TakeResult();
    if (!result.isNull()) {
        Image1->setBitmap(result);
        FPictureChanged = true;
    }
}

void TQuillex1::DBrightBtnClick()
{
    RunPhotoFilter(QStringLiteral("B"));
}

void TQuillex1::DContrstBtnClick()
{
    RunPhotoFilter(QStringLiteral("C"));
}

void TQuillex1::DHueBtnClick()
{
    RunPhotoFilter(QStringLiteral("H"));
}

void TQuillex1::DInvertBtnClick()
{
    RunPhotoFilter(QStringLiteral("I"));
}

void TQuillex1::DEmBossBtnClick()
{
    RunPhotoFilter(QStringLiteral("E"));
}

void TQuillex1::DPencilBtnClick()
{
    RunPhotoFilter(QStringLiteral("P"));
}

void TQuillex1::DPaperBtnClick()
{
    RunPhotoFilter(QStringLiteral("D"));
}

void TQuillex1::DToonBtnClick()
{
    RunPhotoFilter(QStringLiteral("T"));
}

} // namespace qx::app
