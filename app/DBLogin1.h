#pragma once
// The sign-on window: asks for the password of a database that will not open
// without one. The password goes into the main window's PASSWORD, in memory
// only, for the open that asked.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qx::app {

class Forms;
class TQuillex1;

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
    TQuillex1 &Main() const;

    Forms &FForms;
};

} // namespace qx::app
