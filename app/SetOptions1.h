#pragma once
// The options window: style, text colours, download folders, LAN user name,
// mail sender and default recipients, and backup or restore of the data
// files. It keeps no settings of its own: the main window fills its boxes
// when it loads the options record and reads them back when it writes it.
#include "app/OptionsWindowHost.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QColorDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace qx::app {

class Forms;

class TSetOptions1 : public QDialog {
    Q_OBJECT
public:
    TSetOptions1(Forms &AForms, IOptionsWindowHost &AHost);

    // The 26 entries of the style list, each after one leading blank.
    static const QStringList &StyleEntries();

    // A box's text colour is the setting it shows.
    static TAlphaColor FontColor(const QLineEdit *ABox);
    static void SetFontColor(QLineEdit *ABox, TAlphaColor AColor);

    QToolButton *SaveBtn = nullptr;
    QToolButton *HelpBtn = nullptr;
    QTabWidget *TabControl2 = nullptr;
    QWidget *TabItem1 = nullptr; // "Styles"
    QWidget *TabItem2 = nullptr; // "EMail"
    QWidget *TabItem4 = nullptr; // "Backup/Restore"

    QListWidget *ListBox1 = nullptr;
    QLineEdit *Edit38 = nullptr; // default editor text colour
    QLineEdit *Edit39 = nullptr; // letter text colour
    QLineEdit *Edit41 = nullptr; // tree and grid text colour
    QColorDialog *ColorPanel4 = nullptr;
    QLineEdit *Edit34 = nullptr; // LAN user name
    QLineEdit *Edit1 = nullptr;  // LAN download folder
    QLineEdit *Edit4 = nullptr;  // cloud download folder
    QSpinBox *SpinBox1 = nullptr;
    QSpinBox *SpinBox2 = nullptr;
    QCheckBox *CHKHORZLINES = nullptr;
    QCheckBox *CHKVERTLINES = nullptr;

    QLineEdit *Edit32 = nullptr; // sender
    std::array<QLineEdit *, 10> ToEMailBoxes{}; // Edit22 to Edit31
    QCheckBox *CHKTOEMAIL = nullptr;

    QRadioButton *RDBACKUP = nullptr;
    QRadioButton *RDRESTORE = nullptr;
    QPushButton *OKBtn2 = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *Label7 = nullptr;

    // The folder of the last backup or restore, without a trailing delimiter.
    QString WKFOLDER;

    void ListBox1ItemClick(QListWidgetItem *AItem);
    void CHKHORZLINESChange();
    void CHKVERTLINESChange();
    void Edit1Change();
    void Edit1DblClick();
    void Edit4DblClick();
    void Edit38Click();
    void Edit39Click();
    void Edit41Click();
    void HelpBtnClick();
    void SaveBtnClick();
    void OKBtn2Click();

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;

private:
    // Fits the window, frame and all, into the screen's free area.
    void KeepOnScreen();
    void ChooseFolderInto(QLineEdit *ABox);
    // A click on a colour box gives it the colour picked since the last
    // click, if one was; otherwise the box waits for the colour picked next
    // (and the panel shows the box's colour meanwhile).
    void ChooseColorBox(QLineEdit *ABox);
    void ColorPanel4Change(const QColor &AColor);

    Forms &FForms;
    IOptionsWindowHost &FHost;
    // The box waiting for the colour picked next, and whether a colour was
    // picked that no box has taken yet.
    QLineEdit *FColorBox = nullptr;
    bool FColorPicked = false;
    bool FShowingBoxColor = false;
};

} // namespace qx::app
