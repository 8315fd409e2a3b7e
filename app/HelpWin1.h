#pragma once
// The help window: the program's HTML help pages from the root's "Help"
// folder (or the shipped copy) in a browser with a history, a topic list and
// a search box. Links to other pages stay in the window; links out of the
// help go to the desktop's opener.
#include <QDialog>
#include <QStringList>
#include <QTextBrowser>

#include <optional>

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
class ITabHost;

// The help window's browser. A page and the style sheets and pictures it
// names are read only as regular files, each under limits::MaxHelpFileBytes
// and all of one page together under limits::MaxHelpPageBytes, pictures
// decoded under one pixel budget for the page, tables nested no deeper than
// limits::MaxHelpTableNesting; nothing is fetched from the network. A page
// that breaks a bound is shown as the missing-page page naming it and why.
class THelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;

    // The page shown in place of AName, which is missing or breaks a bound.
    static QString missingPage(const QString &AName, const QString &AReason = {});
    // Shows it for a page that is not in the Help folder.
    void showMissing(const QString &AName);

    QVariant loadResource(int AType, const QUrl &AName) override;

private:
    QVariant loadPage(const QUrl &AUrl);
    QVariant loadPicture(const QUrl &AUrl);
    QVariant loadStyleSheet(const QUrl &AUrl);
    // The bytes of a file a page names, at most AMaxBytes; nullopt when
    // there is no such file (left out, as a browser leaves out what it cannot
    // find). Raises qx::Error when the file breaks a bound.
    std::optional<QByteArray> readNamed(const QUrl &AUrl, qint64 AMaxBytes);
    // Shows the missing-page page for the page being loaded once its load is
    // over, and reads nothing more for it.
    void refuse(const QString &AReason);

    QString FPage;       // the page being shown, as messages name it
    quint64 FLoad = 0;   // counts the pages loaded, so a late refusal finds its own
    qint64 FBytes = 0;   // read for the page so far
    qint64 FPixels = 0;  // of the page's pictures so far
    bool FRefused = false;
};

class THelpWin1 : public QDialog {
    Q_OBJECT
public:
    THelpWin1(Forms &AForms, const ITabHost &AHost);

    // The topics of the list, in order, and the page of each.
    static const QList<QPair<QString, QString>> &Topics();

    QToolButton *IndexBtn = nullptr;
    QToolButton *NextBtn = nullptr;
    QToolButton *PriorBtn = nullptr;
    QToolButton *FindBtn = nullptr;
    QToolButton *About = nullptr;
    THelpBrowser *WebBrowser1 = nullptr;
    QFrame *Panel1 = nullptr;
    QComboBox *CMBINDEX = nullptr;
    QListWidget *ListBox1 = nullptr;

    QString HELP_FILE; // the page to show, relative to the help folder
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
    const ITabHost &FHost;
};

} // namespace qx::app
