#pragma once
// What the windows ask of the desktop: file and folder dialogs, warning
// boxes, the clock, random numbers, opening a link with its default program,
// the printer and modal showing of a window. Every window takes one object
// of this kind, so tests script the answers (tests/support/FakeDesktopServices.h)
// and nothing waits for a person.
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <memory>

class QDialog;
class QPagedPaintDevice;
class QWidget;

namespace qx::desktop {

// A file dialog's settings and, after a confirmed dialog, the choice.
// The filter is written "label|pattern;pattern|label|pattern"; patterns match
// file names in either letter case, and one of three characters after the
// dot ("*.Htm") matches longer extensions that begin with them as well
// (".html"), as the file dialogs of Windows, where these filters come from,
// list them. filterIndex is 1-based, 0 when none has been chosen yet.
struct FileDialogOptions {
    QString title;
    QString filter;
    QString fileName;
    QString defaultExt; // without the dot; added to a name typed without one
    int filterIndex = 0;
    QString folder; // start folder; empty: that of fileName, or the current one
};

enum class Answer { Yes, No, Cancel };

class DesktopServices {
public:
    virtual ~DesktopServices();

    // True when the user confirmed; options.fileName and filterIndex then
    // hold the choice.
    virtual bool openFileDialog(QWidget *AParent, FileDialogOptions &AOptions) = 0;
    // As openFileDialog; asks before an existing file is chosen.
    virtual bool saveFileDialog(QWidget *AParent, FileDialogOptions &AOptions) = 0;
    // The chosen folder, empty when cancelled.
    virtual QString chooseFolder(QWidget *AParent, const QString &ATitle, const QString &AStartFolder) = 0;

    // A warning with the buttons Yes and No; closing the box answers No.
    virtual Answer warningYesNo(QWidget *AParent, const QString &AText) = 0;
    // A question with the buttons Yes, No and Cancel; closing the box
    // answers Cancel.
    virtual Answer questionYesNoCancel(QWidget *AParent, const QString &AText) = 0;
    // A warning with the button OK.
    virtual void warningOk(QWidget *AParent, const QString &AText) = 0;
    // A box asking for one line of text, preset with AValue. True when the
    // user confirmed; AValue then holds what was entered.
    virtual bool inputText(QWidget *AParent, const QString &ACaption, const QString &APrompt, QString &AValue) = 0;

    virtual QDateTime now() = 0;
    // A whole number from 0 to ABound - 1.
    virtual int random(int ABound) = 0;

    // Opens a link found in a document or page: http, https and mailto open
    // at once; a mailto that names attachments, and every other kind, only
    // after the user said Yes. True when it was handed on.
    bool openLink(QWidget *AParent, const QUrl &AUrl);
    // Opens a file the program wrote to be shown (a message as a web page)
    // with its default program, without asking. True when it was handed on.
    bool openFile(const QString &AFileName);
    // Whether openLink asks first.
    static bool linkNeedsConfirmation(const QUrl &AUrl);

    // The default printer as a paint device, with ADocumentName as the job's
    // name; without a printer, a PDF file the user chooses. nullptr when there
    // is none (the user cancelled the choice). Printing ends when it is
    // destroyed.
    virtual std::unique_ptr<QPagedPaintDevice> printer(const QString &ADocumentName) = 0;
    // Drops the job on ADevice (from printer()) that the user cancelled: a
    // file is not written, a printer's job is aborted as far as its driver
    // can. ADevice is destroyed next.
    virtual void abortPrint(QPagedPaintDevice &ADevice);

    // Shows ADialog modally and returns when it is closed, with its result.
    virtual int execModal(QDialog &ADialog) = 0;

protected:
    // Hands AUrl to the desktop's default program, without asking.
    virtual bool launch(const QUrl &AUrl) = 0;
};

// The filter of FileDialogOptions as Qt name filters ("label (patterns)"):
// the patterns as written, each "*.xyz" followed by "*.xyz[!.]*" for the
// longer extensions. Letter case is left to the dialog, which is told to
// ignore it.
QStringList qtNameFilters(const QString &AFilter);

// The one implementation on Qt Widgets.
class QtDesktopServices : public DesktopServices {
public:
    bool openFileDialog(QWidget *AParent, FileDialogOptions &AOptions) override;
    bool saveFileDialog(QWidget *AParent, FileDialogOptions &AOptions) override;
    QString chooseFolder(QWidget *AParent, const QString &ATitle, const QString &AStartFolder) override;
    Answer warningYesNo(QWidget *AParent, const QString &AText) override;
    Answer questionYesNoCancel(QWidget *AParent, const QString &AText) override;
    void warningOk(QWidget *AParent, const QString &AText) override;
    bool inputText(QWidget *AParent, const QString &ACaption, const QString &APrompt, QString &AValue) override;
    QDateTime now() override;
    int random(int ABound) override;
    std::unique_ptr<QPagedPaintDevice> printer(const QString &ADocumentName) override;
    int execModal(QDialog &ADialog) override;

protected:
    bool launch(const QUrl &AUrl) override;

private:
    bool fileDialog(QWidget *AParent, FileDialogOptions &AOptions, bool ASave);
};

} // namespace qx::desktop
