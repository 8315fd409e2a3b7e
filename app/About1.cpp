/*
 * Builds a fixed-size, frameless About dialog: a welcome label, a CubeView that fills the middle,
 * and a row of Open, Cancel and Help buttons. A looping QVariantAnimation feeds the cube angles
 * from 0 to 360. A 200 ms single-shot timer starts it when the program shows the dialog, and
 * hiding the dialog stops both, so the cube turns only while it can be seen. Open replaces the
 * cube's picture with one read from a file the user picks, Cancel closes, and Help asks the tab
 * host for the about page.
 */
#include "app/About1.h"

#include "app/CubeView.h"
#include "app/Forms.h"
#include "app/TabHost.h"
#include "platform/core/Error.h"
#include "platform/core/Limits.h"
#include "platform/core/PictureDecode.h"
#include "platform/core/SafeFile.h"
#include "platform/desktop/DesktopServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace qx::app {

TAbout1::TAbout1(Forms &AForms, ITabHost &AHost) : FForms(AForms), FHost(AHost)
{
    setObjectName(QStringLiteral("About1"));
    setWindowTitle(QStringLiteral("About Quillex"));
    // With no title bar, Cancel or Escape (QDialog's reject) is how the user closes the dialog.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(286, 468);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0)); // silver
    setPalette(palette);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    WelcomeLabel = new QLabel(QStringLiteral("Welcome to Quillex. Quillex organizes, views, prints, e-mails and "
                                             "shares your PDF, HTML and RTF documents."),
                              this);
    WelcomeLabel->setObjectName(QStringLiteral("WelcomeLabel"));
    WelcomeLabel->setWordWrap(true);
    WelcomeLabel->setAlignment(Qt::AlignCenter);
    WelcomeLabel->setFixedHeight(85);
    layout->addWidget(WelcomeLabel);

    Cube1 = new CubeView(this);
    Cube1->setObjectName(QStringLiteral("Cube1"));
    layout->addWidget(Cube1, 1);

    auto *buttons = new QWidget(this);
    buttons->setFixedHeight(40);
    auto *row = new QHBoxLayout(buttons);
    const auto button = [&](QPushButton *&AButton, const char *AName, const char *AText, const char *AHint) {
        AButton = new QPushButton(QLatin1String(AText), buttons);
        AButton->setObjectName(QLatin1String(AName));
        AButton->setToolTip(QLatin1String(AHint));
        // With auto-default off, Enter does not press whichever of these buttons has focus.
        AButton->setAutoDefault(false);
        row->addWidget(AButton);
    };
    button(OpenBtn, "OpenBtn", "Open", "Get a different Photo");
    button(CancelBtn, "CancelBtn", "Cancel", "Close About Window");
    button(HelpBtn, "HelpBtn", "Help", "More Information on Brevand");
    layout->addWidget(buttons);

    FloatAnimation1 = new QVariantAnimation(this);
    FloatAnimation1->setObjectName(QStringLiteral("FloatAnimation1"));
    FloatAnimation1->setStartValue(0.0);
    FloatAnimation1->setEndValue(360.0);
    FloatAnimation1->setDuration(3000);
    // A loop count of -1 repeats forever: 360 degrees every 3000 ms is 120 degrees a second.
    FloatAnimation1->setLoopCount(-1);
    connect(FloatAnimation1, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &AValue) { Cube1->setAngle(AValue.toDouble()); });
    FStartDelay = new QTimer(this);
    FStartDelay->setSingleShot(true);
    FStartDelay->setInterval(200);
    // The animation is the connection's context, so the timer can only start an animation that
    // still exists.
    connect(FStartDelay, &QTimer::timeout, FloatAnimation1, [this] { FloatAnimation1->start(); });

    connect(OpenBtn, &QPushButton::clicked, this, &TAbout1::OpenBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TAbout1::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TAbout1::HelpBtnClick);
}

void TAbout1::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    // Spontaneous shows, such as a restore from minimized, come from the window system and start
    // nothing. The state check keeps a running turn from jumping back to 0.
    if (!AEvent->spontaneous() && FloatAnimation1->state() != QAbstractAnimation::Running)
        FStartDelay->start();
}

void TAbout1::hideEvent(QHideEvent *AEvent)
{
    QDialog::hideEvent(AEvent);
    // Stopping the timer as well matters when the dialog is hidden within 200 ms of being shown;
    // otherwise the animation would start after the dialog was gone.
    if (!AEvent->spontaneous()) {
        FStartDelay->stop();
        FloatAnimation1->stop();
    }
}

void TAbout1::OpenBtnClick()
{
    const TQuillexOptions &options = FHost.Options();
    desktop::FileDialogOptions dialog;
    // The filter is the options' ninth label and pattern joined by '|'.
    dialog.filter = options.FILELABEL_ARR[8] + QLatin1Char('|') + options.FILEFILTR_ARR[8];
    // A false result means the user cancelled and dialog.fileName is not used.
    if (!FForms.Services.openFileDialog(this, dialog))
        return;
    try {
        // The read is capped at limits::MaxPictureFileBytes. An Error from reading or decoding
        // leaves the current picture in place and shows its message.
        Cube1->setTexture(DecodePicture(ReadWholeFile(dialog.fileName, limits::MaxPictureFileBytes)));
    } catch (const Error &e) {
        FForms.Services.warningOk(this, e.message());
    }
}

void TAbout1::CancelBtnClick()
{
    close();
}

void TAbout1::HelpBtnClick()
{
    FHost.ShowHelp(QStringLiteral("about_quillex.htm"), true);
}

} // namespace qx::app
