// LAN sharing with other instances and companion programs, and the photo
// panel of the "LAN / Cloud / EMail" tab that the LAN and the cloud photo
// services share.
#include "app/Quillex1.h"

#include "app/PhotoBox.h"
#include "platform/core/Error.h"
#include "platform/desktop/DesktopServices.h"
#include "platform/imaging/PictureKinds.h"
#include "richtext/control/RichEditor.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qx::app {

namespace {

const QString kPhotoFilter = QStringLiteral(
    "Bitmap | *.bmp;|Icon | *.ico;|Jpg | *.jpg;|Jpeg | *.jpeg;|Png | *.png;|Gif | *.gif;|Tif | *.tif;|Wmf | "
    "*.wmf;|All Files | *.bmp;*.ico;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.wmf");

} // namespace

// ---- Building ----

void TQuillex1::BuildLanArea()
{
    // The left part of the sharing tab: the photo panel and the LAN bar on
    // top; the cloud services take the room below.
    auto *area = TabShare->findChild<QWidget *>(QStringLiteral("LanCloudArea"), Qt::FindDirectChildrenOnly);
    auto *areaLayout = qobject_cast<QVBoxLayout *>(area->layout());
    areaLayout->setContentsMargins(0, 0, 0, 0);

    PhotoPanel = new QWidget(area);
    PhotoPanel->setObjectName(QStringLiteral("PhotoPanel"));
    auto *grid = new QGridLayout(PhotoPanel);
    grid->setContentsMargins(0, 0, 0, 0);
    areaLayout->addWidget(PhotoPanel, 3);

    const auto photo = [this](PhotoBox *&ABox, const char *AName, const char *AHint) {
        ABox = new PhotoBox(PhotoPanel);
        ABox->setObjectName(QLatin1String(AName));
        ABox->setToolTip(QLatin1String(AHint));
        ABox->setMinimumSize(120, 90);
    };
    const auto edit = [this](QLineEdit *&AEdit, const char *AName, const char *AHint) {
        AEdit = new QLineEdit(PhotoPanel);
        AEdit->setObjectName(QLatin1String(AName));
        AEdit->setToolTip(QLatin1String(AHint));
    };
    const auto push = [](QPushButton *&AButton, QWidget *AParent, const char *AName, const char *AText,
                         const char *AHint) {
        AButton = new QPushButton(QLatin1String(AText), AParent);
        AButton->setObjectName(QLatin1String(AName));
        AButton->setToolTip(QLatin1String(AHint));
    };

    grid->addWidget(new QLabel(QStringLiteral("Photo to Send"), PhotoPanel), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Received Photo"), PhotoPanel), 0, 2);
    photo(Image13, "Image13", "Photo to Send");
    photo(Image14, "Image14", "Photo Received from Selected Cloud Service");
    grid->addWidget(Image13, 1, 0);
    grid->addWidget(Image14, 1, 2);
    edit(Edit13C, "Edit13C", "Name of Photo to Send");
    edit(Edit14, "Edit14", "Name of Photo Received or Folder to Create");
    grid->addWidget(Edit13C, 2, 0);
    grid->addWidget(Edit14, 2, 2);

    // The arrow between the pictures: the button and its icon image do the same.
    auto *move = new QVBoxLayout;
    CldMovBtn = new QToolButton(PhotoPanel);
    CldMovBtn->setObjectName(QStringLiteral("CldMovBtn"));
    CldMovBtn->setToolTip(QStringLiteral("Move Received Photo to Send Image"));
    CldMovBtn->setArrowType(Qt::LeftArrow);
    Image11 = new PhotoBox(PhotoPanel);
    Image11->setObjectName(QStringLiteral("Image11"));
    Image11->setToolTip(QStringLiteral("Move Received Photo to Send Image"));
    Image11->setFixedSize(32, 32);
    Image11->setBitmap(style()->standardIcon(QStyle::SP_ArrowLeft).pixmap(32, 32).toImage());
    move->addStretch(1);
    move->addWidget(CldMovBtn, 0, Qt::AlignHCenter);
    move->addWidget(Image11, 0, Qt::AlignHCenter);
    move->addStretch(1);
    grid->addLayout(move, 1, 1);

    auto *photoButtons = new QHBoxLayout;
    push(CldOpenBtn, PhotoPanel, "CldOpenBtn", "Open", "Open Photo or Multimedia File");
    push(CAddAlbBtn, PhotoPanel, "CAddAlbBtn", "Add", "Add Received Photo to Selected Photo Album");
    photoButtons->addWidget(CldOpenBtn);
    photoButtons->addStretch(1);
    photoButtons->addWidget(CAddAlbBtn);
    grid->addLayout(photoButtons, 3, 0, 1, 3);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    auto *lanBar = new QWidget(area);
    lanBar->setObjectName(QStringLiteral("LanBar"));
    auto *lanLayout = new QHBoxLayout(lanBar);
    lanLayout->setContentsMargins(0, 0, 0, 0);
    CMBUSERS = new QComboBox(lanBar);
    CMBUSERS->setObjectName(QStringLiteral("CMBUSERS"));
    push(ConnectBtn, lanBar, "ConnectBtn", "Connect",
         "Find any computer or device on LAN running Corvane or Halvex to sahre data");
    push(SendBtn, lanBar, "SendBtn", "Send", "Send Data to selected User");
    SendBtn->setEnabled(false);
    push(LANHelpBtn, lanBar, "LANHelpBtn", "Help", "Help with Brevand");
    lanLayout->addWidget(CMBUSERS, 1);
    lanLayout->addWidget(ConnectBtn);
    lanLayout->addWidget(SendBtn);
    lanLayout->addWidget(LANHelpBtn);
    areaLayout->addWidget(lanBar);
    areaLayout->addStretch(2);

    LanProgress = new QProgressBar(this);
    LanProgress->setObjectName(QStringLiteral("LanProgress"));
    LanProgress->setMaximumWidth(200);
    LanProgress->setVisible(false);
    statusBar()->addPermanentWidget(LanProgress);

    connect(CldOpenBtn, &QPushButton::clicked, this, &TQuillex1::CldOpenBtnClick);
    connect(CldMovBtn, &QToolButton::clicked, this, &TQuillex1::CldMovBtnClick);
    connect(Image11, &PhotoBox::clicked, this, &TQuillex1::CldMovBtnClick);
    connect(CAddAlbBtn, &QPushButton::clicked, this, &TQuillex1::CAddAlbBtnClick);
    connect(ConnectBtn, &QPushButton::clicked, this, &TQuillex1::ConnectBtnClick);
    connect(SendBtn, &QPushButton::clicked, this, &TQuillex1::SendBtnClick);
    connect(LANHelpBtn, &QPushButton::clicked, this, &TQuillex1::LANHelpBtnClick);
}

// ---- Photo panel ----

void TQuillex1::SetPhotoToSend(const QImage &APicture, const QString &AName)
{
    Image13->setBitmap(APicture);
    Edit13C->setText(AName);
}

void TQuillex1::CldOpenBtnClick()
{
    desktop::FileDialogOptions options;
    options.title = QStringLiteral("Open Pictures To Send or Add Received To Organizer");
    options.filter = kPhotoFilter;
    options.filterIndex = 3;
    if (!services().openFileDialog(this, options))
        return;
    LoadPhotoToSend(options.fileName);
}

void TQuillex1::LoadPhotoToSend(const QString &AFileName)
{
    QImage picture;
    try {
        picture = imaging::loadPicture(AFileName);
    } catch (const Error &e) {
        services().warningOk(this, e.message());
        return;
    }
    Image13->setBitmap(picture);
    const QString path = QDir::toNativeSeparators(AFileName);
    const int at = InStrRev(path, QDir::separator());
    Edit13C->setText(at > 0 ? path.mid(at).trimmed() : path);
}

void TQuillex1::CldMovBtnClick()
{
    Image13->setBitmap(Image14->bitmap());
    Edit13C->setText(Edit14->text());
}

void TQuillex1::CAddAlbBtnClick()
{
    if (!Image14->hasBitmap())
        return;
    const QString path = ROOTPATH + FILE_DELIM + QStringLiteral("a.jpg");
    const QImage &picture = Image14->bitmap();
    try {
        imaging::savePicture(picture, path);
    } catch (const Error &e) {
        services().warningOk(this, e.message());
        return;
    }
    Label1->setText(QDir::toNativeSeparators(path));
    RichEditor1->InsertImage(path, picture.width(), picture.height());
    RichEditor1->AddText(QStringLiteral("\n\r"));
    TabControl1->setCurrentWidget(TabDocuments);
}

void TQuillex1::LANHelpBtnClick()
{
    ShowHelp(QStringLiteral("sharing_photos_on_LAN.htm"), false);
}

// ---- LAN ----

void TQuillex1::StartLanSharing(const QString &AProfileText)
{
    Q_UNUSED(AProfileText);
}

void TQuillex1::SendTextToPeer(const QString &AKind)
{
    Q_UNUSED(AKind);
}

} // namespace qx::app

namespace qx::app {

void TQuillex1::ConnectBtnClick() {}
void TQuillex1::SendBtnClick() {}

} // namespace qx::app
