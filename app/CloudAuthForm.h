#pragma once
// The "Authorize" window of a cloud sign-in: while the program waits for the
// service's answer it shows the sign-in address, which it hands to the
// user's browser. Closing it gives the sign-in up.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QUrl;

namespace qx::desktop {
class DesktopServices;
}

namespace qx::app {

class TCloudAuthForm : public QDialog {
    Q_OBJECT
public:
    TCloudAuthForm(desktop::DesktopServices &AServices, QWidget *AParent);

    // Shows the window with AUrl and opens AUrl in the browser.
    void Authorize(const QUrl &AUrl);
    // Hides the window once the sign-in has ended, without reporting a close.
    void Finish();

    QLineEdit *AddressEdit = nullptr;
    QPushButton *CloseBtn = nullptr;

signals:
    // The user closed the window while the sign-in was waiting.
    void AuthFormClose();

protected:
    // Escape and the title bar's close button end here too.
    void reject() override;

private:
    void userClosed();

    desktop::DesktopServices &FServices;
};

} // namespace qx::app
