/*
 * Builds the photo panel's grid: the photo to send (Image13 with its name in Edit13C) on the left,
 * the received photo (Image14, Edit14) on the right, and an arrow column between them. Other areas
 * fill the two sides through SetPhotoToSend and SetReceivedPhoto. Open loads a picture file into
 * the send side, and the arrow copies the received side onto it. Add writes the received photo as
 * a.jpg in the root folder and hands that file to the host for insertion in the document.
 */
#include "app/tabs/PhotoPanel.h"

#include "app/Helpers.h"
#include "app/PhotoBox.h"
#include "app/TabHost.h"
#include "app/tabs/LanAreaHost.h"
#include "platform/core/Error.h"
#include "platform/imaging/PictureKinds.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace qx::app {

namespace {

// Entries come in "name | patterns" pairs separated by "|"; the last pair lists all eight
// extensions at once.
const QString kPhotoFilter = QStringLiteral(
    "Bitmap | *.bmp;|Icon | *.ico;|Jpg | *.jpg;|Jpeg | *.jpeg;|Png | *.png;|Gif | *.gif;|Tif | *.tif;|Wmf | "
    "*.wmf;|All Files | *.bmp;*.ico;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.wmf");

} // namespace

TPhotoPanel::TPhotoPanel(ITabHost &ATabHost, ILanAreaHost &AHost, QWidget *AParent)
    : QWidget(AParent), FTabHost(ATabHost), FHost(AHost)
{
    setObjectName(QStringLiteral("PhotoPanel"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    // Each helper creates the widget as a child of the panel and assigns it through the reference,
    // so the member pointer is set before the grid uses it.
    const auto photo = [this](PhotoBox *&ABox, const char *AName, const char *AHint) {
        ABox = new PhotoBox(this);
        ABox->setObjectName(QLatin1String(AName));
        ABox->setToolTip(QLatin1String(AHint));
        ABox->setMinimumSize(120, 90);
    };
    const auto edit = [this](QLineEdit *&AEdit, const char *AName, const char *AHint) {
        AEdit = new QLineEdit(this);
        AEdit->setObjectName(QLatin1String(AName));
        AEdit->setToolTip(QLatin1String(AHint));
    };
    const auto push = [this](QPushButton *&AButton, const char *AName, const char *AText, const char *AHint) {
        AButton = new QPushButton(QLatin1String(AText), this);
        AButton->setObjectName(QLatin1String(AName));
        AButton->setToolTip(QLatin1String(AHint));
    };

    // Row 0 holds the labels, row 1 the pictures with the arrow in column 1, row 2 the names, and
    // row 3 the buttons across all three columns.
    grid->addWidget(new QLabel(QStringLiteral("Photo to Send"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Received Photo"), this), 0, 2);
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
    CldMovBtn = new QToolButton(this);
    CldMovBtn->setObjectName(QStringLiteral("CldMovBtn"));
    CldMovBtn->setToolTip(QStringLiteral("Move Received Photo to Send Image"));
    CldMovBtn->setArrowType(Qt::LeftArrow);
    Image11 = new PhotoBox(this);
    Image11->setObjectName(QStringLiteral("Image11"));
    Image11->setToolTip(QStringLiteral("Move Received Photo to Send Image"));
    Image11->setFixedSize(32, 32);
    // The standard left-arrow icon is rendered at 32x32 to match the fixed size of the box.
    Image11->setBitmap(style()->standardIcon(QStyle::SP_ArrowLeft).pixmap(32, 32).toImage());
    move->addStretch(1);
    move->addWidget(CldMovBtn, 0, Qt::AlignHCenter);
    move->addWidget(Image11, 0, Qt::AlignHCenter);
    move->addStretch(1);
    grid->addLayout(move, 1, 1);

    auto *photoButtons = new QHBoxLayout;
    push(CldOpenBtn, "CldOpenBtn", "Open", "Open Photo or Multimedia File");
    push(CAddAlbBtn, "CAddAlbBtn", "Add", "Add Received Photo to Selected Photo Album");
    photoButtons->addWidget(CldOpenBtn);
    photoButtons->addStretch(1);
    photoButtons->addWidget(CAddAlbBtn);
    grid->addLayout(photoButtons, 3, 0, 1, 3);
    // Only columns 0 and 2 stretch, equally, so the arrow column stays as narrow as its contents.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    connect(CldOpenBtn, &QPushButton::clicked, this, &TPhotoPanel::CldOpenBtnClick);
    connect(CldMovBtn, &QToolButton::clicked, this, &TPhotoPanel::CldMovBtnClick);
    // Clicking the icon does the same as clicking the arrow button.
    connect(Image11, &PhotoBox::clicked, this, &TPhotoPanel::CldMovBtnClick);
    connect(CAddAlbBtn, &QPushButton::clicked, this, &TPhotoPanel::CAddAlbBtnClick);
}

void TPhotoPanel::SetPhotoToSend(const QImage &APicture, const QString &AName)
{
    Image13->setBitmap(APicture);
    Edit13C->setText(AName);
}

void TPhotoPanel::SetReceivedPhoto(const QImage &APicture, const QString &AName)
{
    Image14->setBitmap(APicture);
    // The received box is made visible here, so a received picture is always shown.
    Image14->setVisible(true);
    Edit14->setText(AName);
}

void TPhotoPanel::CldOpenBtnClick()
{
    desktop::FileDialogOptions options;
    options.title = QStringLiteral("Open Pictures To Send or Add Received To Organizer");
    options.filter = kPhotoFilter;
    options.filterIndex = 3;
    // A cancelled dialog leaves both the picture and the name unchanged.
    if (!FTabHost.services().openFileDialog(this, options))
        return;
    LoadPhotoToSend(options.fileName);
}

void TPhotoPanel::LoadPhotoToSend(const QString &AFileName)
{
    QImage picture;
    // A file that cannot be loaded raises Error; the user is warned and the send side keeps its
    // previous picture and name.
    try {
        picture = imaging::loadPicture(AFileName);
    } catch (const Error &e) {
        FTabHost.services().warningOk(this, e.message());
        return;
    }
    Image13->setBitmap(picture);
    const QString path = QDir::toNativeSeparators(AFileName);
    // When InStrRev reports a position above zero, only the trimmed part from that position on is
    // shown; otherwise the whole native path is shown.
    const int at = InStrRev(path, QDir::separator());
    Edit13C->setText(at > 0 ? path.mid(at).trimmed() : path);
}

void TPhotoPanel::CldMovBtnClick()
{
    // Overwrites the send side with whatever the received side holds, without checking that a
    // photo was received.
    Image13->setBitmap(Image14->bitmap());
    Edit13C->setText(Edit14->text());
}

void TPhotoPanel::CAddAlbBtnClick()
{
    // With no received photo there is nothing to save or insert.
    if (!Image14->hasBitmap())
        return;
    const TQuillexOptions &o = FTabHost.Options();
    // The path is the same on every add, so each add writes to the same a.jpg.
    const QString path = o.ROOTPATH + o.FILE_DELIM + QStringLiteral("a.jpg");
    const QImage &picture = Image14->bitmap();
    try {
        imaging::savePicture(picture, path);
    } catch (const Error &e) {
        FTabHost.services().warningOk(this, e.message());
        return;
    }
    FTabHost.ShowStatusText(QDir::toNativeSeparators(path));
    // The picture is inserted at its own pixel size, and only after the save succeeded.
    FHost.InsertPictureInDocument(path, picture.width(), picture.height());
}

} // namespace qx::app
