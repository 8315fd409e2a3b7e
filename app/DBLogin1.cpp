/*
 * Fixed-size sign-on dialog with a user ID field and a masked password field; the user ID row is
 * hidden. On each show by the program, FormActivate refills the password from PASSWORD, clears
 * CANCEL_FLG and sets the focus. OK copies the typed password into PASSWORD and accepts; Cancel
 * sets CANCEL_FLG and rejects. An event filter on both fields turns Return and Enter into an OK
 * click.
 */
#include "app/DBLogin1.h"

#include "app/Forms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace qx::app {

TDBLogin1::TDBLogin1(Forms &AForms) : FForms(AForms)
{
    setObjectName(QStringLiteral("DBLogin1"));
    setWindowTitle(QStringLiteral("Sign onto Database"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    setFixedSize(325, 156);

    auto *layout = new QVBoxLayout(this);
    Label3 = new QLabel(QStringLiteral("Enter User ID and Password. Click OK."), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    layout->addWidget(Label3);

    auto *boxes = new QGridLayout;
    Label1 = new QLabel(QStringLiteral("Enter User ID:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    UserID = new QLineEdit(this);
    UserID->setObjectName(QStringLiteral("UserID"));
    Label2 = new QLabel(QStringLiteral("Enter Password:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Password = new QLineEdit(this);
    Password->setObjectName(QStringLiteral("Password"));
    Password->setEchoMode(QLineEdit::Password);
    Password->setToolTip(QStringLiteral("Enter correct password"));
    boxes->addWidget(Label1, 0, 0);
    boxes->addWidget(UserID, 0, 1);
    boxes->addWidget(Label2, 1, 0);
    boxes->addWidget(Password, 1, 1);
    layout->addLayout(boxes);
    // With the user ID hidden, FormActivate always puts the focus on the password.
    Label1->hide();
    UserID->hide();

    auto *buttons = new QHBoxLayout;
    const auto button = [&](QPushButton *&AButton, const char *AName, const char *AText) {
        AButton = new QPushButton(QLatin1String(AText), this);
        AButton->setObjectName(QLatin1String(AName));
        AButton->setAutoDefault(false);
        buttons->addWidget(AButton);
    };
    button(OKBtn, "OKBtn", "OK");
    button(CancelBtn, "CancelBtn", "Cancel");
    button(HelpBtn, "HelpBtn", "Help");
    // OK is the default button, but Enter typed in either field is caught by the event filter
    // first.
    OKBtn->setDefault(true);
    layout->addLayout(buttons);

    connect(OKBtn, &QPushButton::clicked, this, &TDBLogin1::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &TDBLogin1::CancelBtnClick);
    connect(HelpBtn, &QPushButton::clicked, this, &TDBLogin1::HelpBtnClick);
    Password->installEventFilter(this);
    UserID->installEventFilter(this);
}

void TDBLogin1::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    if (!AEvent->spontaneous())
        FormActivate();
}

bool TDBLogin1::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(AEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (AWatched == Password)
                PasswordKeyDown(key);
            else if (AWatched == UserID)
                UserIDKeyDown(key);
            // The key is consumed, so neither the field nor the dialog's default-button handling
            // sees it, and OKBtnClick runs once per key press.
            return true;
        }
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

void TDBLogin1::FormActivate()
{
    // The field shows the last password accepted with OK; a cancel leaves PASSWORD unchanged.
    Password->setText(PASSWORD);
    // Only the Cancel button sets this flag; Escape or closing the window rejects with it still
    // false.
    CANCEL_FLG = false;
    if (UserID->isVisible() && UserID->text().isEmpty())
        UserID->setFocus();
    else
        Password->setFocus();
}

void TDBLogin1::OKBtnClick()
{
    // The typed password is saved only on OK.
    PASSWORD = Password->text();
    accept();
}

void TDBLogin1::CancelBtnClick()
{
    CANCEL_FLG = true;
    reject();
}

void TDBLogin1::PasswordKeyDown(int AKey)
{
    // Only Return and Enter press OK; the filter passes no other keys here.
    if (AKey == Qt::Key_Return || AKey == Qt::Key_Enter)
        OKBtnClick();
}

void TDBLogin1::UserIDKeyDown(int AKey)
{
    if (AKey == Qt::Key_Return || AKey == Qt::Key_Enter)
        OKBtnClick();
}

void TDBLogin1::HelpBtnClick() {}

} // namespace qx::app
