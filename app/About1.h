#pragma once
// The About box: a turning cube wearing a picture the user may replace for
// the rest of the run, a welcome text, and Open, Cancel and Help.
#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;
class QVariantAnimation;

namespace qx::app {

class CubeView;
class Forms;
class ITabHost;

class TAbout1 : public QDialog {
    Q_OBJECT
public:
    TAbout1(Forms &AForms, ITabHost &AHost);

    CubeView *Cube1 = nullptr;
    QVariantAnimation *FloatAnimation1 = nullptr; // the turn: 0 to 360 degrees in 3 s, without end
    QLabel *WelcomeLabel = nullptr;
    QPushButton *OpenBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *HelpBtn = nullptr;

    void OpenBtnClick();
    void CancelBtnClick();
    void HelpBtnClick();

protected:
    void showEvent(QShowEvent *AEvent) override;
    void hideEvent(QHideEvent *AEvent) override;

private:
    Forms &FForms;
    ITabHost &FHost;
    QTimer *FStartDelay = nullptr;
};

} // namespace qx::app
