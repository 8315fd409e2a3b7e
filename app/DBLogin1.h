#pragma once
// The sign-on window: asks for the password of a database that will not open
// without one. The password stays in PASSWORD, in memory only, for the open
// that asked and the next sign-on.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qx::app {

class Forms;

class TDBLogin1 : public QDialog {
    Q_OBJECT
public:
    explicit TDBLogin1(Forms &AForms);

    QLabel *Label1 = nullptr; // "Enter User ID:", hidden with its box
    QLineEdit *UserID = nullptr;
    QLabel *Label2 = nullptr; // "Enter Password:"
    QLineEdit *Password = nullptr;
    QLabel *Label3 = nullptr; // the instruction
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

    // The password last entered with OK; the box shows it when the window
    // opens.
    QString PASSWORD;
    // The window was left with Cancel.
    bool CANCEL_FLG = false;

    void FormActivate();
    void OKBtnClick();
    void CancelBtnClick();
    void PasswordKeyDown(int AKey);
    void UserIDKeyDown(int AKey);
    void HelpBtnClick();

protected:
    void showEvent(QShowEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    Forms &FForms;
};

} // namespace qx::app
