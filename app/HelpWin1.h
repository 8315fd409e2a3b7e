#pragma once
// The help window: the program's HTML help pages from the root's "Help"
// folder (or the shipped copy) in a browser with a history, a topic list and
// a search box. Links to other pages stay in the window; links out of the
// help go to the desktop's opener.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QFrame;
class QListWidget;
class QListWidgetItem;
class QTextBrowser;
class QToolBar;
class QToolButton;
class QUrl;

namespace qx::app {

class Forms;

class THelpWin1 : public QDialog {
    Q_OBJECT
public:
    explicit THelpWin1(Forms &AForms);

    // The topics of the list, in order, and the page of each.
    static const QList<QPair<QString, QString>> &Topics();

    QToolButton *IndexBtn = nullptr;
    QToolButton *NextBtn = nullptr;
    QToolButton *PriorBtn = nullptr;
    QToolButton *FindBtn = nullptr;
    QToolButton *About = nullptr;
    QTextBrowser *WebBrowser1 = nullptr;
    QFrame *Panel1 = nullptr;
    QComboBox *CMBINDEX = nullptr;
    QListWidget *ListBox1 = nullptr;

    QStringList HTML_FILE_ARR; // the page of each topic row (first column of the table)
    bool SEARCHON_FLG = false;
    QString HELP_URL; // address of the page shown

    void FormCreate();
    void FormShow();
    void IndexBtnClick();
    void NextBtnClick();
    void PriorBtnClick();
    void ListBox1DblClick();
    void FindBtnClick();
    void CMBINDEXChange();
    void CMBINDEXKeyDown(int AKey);
    void AboutClick();

protected:
    void showEvent(QShowEvent *AEvent) override;
    // The tool bar spans the window; the search panel keeps its place at the
    // top right.
    void resizeEvent(QResizeEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void LoadHelpTopics();
    void ShowHelpFile();
    void ShowPage(const QString &AName, const QString &AFragment = {});
    void LinkClicked(const QUrl &AUrl);

    QToolBar *FToolBar = nullptr;
    Forms &FForms;
};

} // namespace qx::app
