/*
 * Non-modal window that shows a sign-in address in a read-only field and opens it in the browser.
 * Authorize fills the field and shows the window. Finish hides it without a signal. The Close
 * button, Escape and the window's close button all go through userClosed, which emits
 * AuthFormClose only while the window is still visible.
 */
#include "app/CloudAuthForm.h"

#include "platform/desktop/DesktopServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qx::app {

TCloudAuthForm::TCloudAuthForm(desktop::DesktopServices &AServices, QWidget *AParent)
    : QDialog(AParent), FServices(AServices)
{
    setWindowTitle(QStringLiteral("Authorize"));
    resize(900, 600);
    // Never modal: the window waits for the browser, not for the user.
    setModal(false);

    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(
        QStringLiteral("Sign in with your browser. If it did not open, copy this address into it:"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    AddressEdit = new QLineEdit(this);
    AddressEdit->setObjectName(QStringLiteral("AddressEdit"));
    AddressEdit->setReadOnly(true);
    layout->addWidget(AddressEdit);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    CloseBtn = new QPushButton(QStringLiteral("Close"), this);
    CloseBtn->setObjectName(QStringLiteral("CloseBtn"));
    buttons->addWidget(CloseBtn);
    layout->addLayout(buttons);
    connect(CloseBtn, &QPushButton::clicked, this, &TCloudAuthForm::userClosed);
}

void TCloudAuthForm::Authorize(const QUrl &AUrl)
{
    AddressEdit->setText(AUrl.toString(QUrl::FullyEncoded));
    // Moving the cursor to 0 makes a long address show its start rather than its end.
    AddressEdit->setCursorPosition(0);
    show();
    raise();
    // The window is already up before the browser is asked, so the address can be copied even if
    // opening the link fails.
    FServices.openLink(this, AUrl);
}

void TCloudAuthForm::Finish()
{
    hide();
}

void TCloudAuthForm::reject()
{
    userClosed();
}

void TCloudAuthForm::userClosed()
{
    // Once Finish or an earlier close has hidden the window, a later close reports nothing.
    if (!isVisible())
        return;
    hide();
    emit AuthFormClose();
}

} // namespace qx::app
