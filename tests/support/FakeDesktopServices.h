#pragma once
// Desktop services for tests: every dialog, question, clock reading, random
// number, link, print job and modal showing is answered from a script and
// recorded, so windows run headless and nothing waits.
#include "platform/desktop/DesktopServices.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <optional>

class FakeDesktopServices : public qx::desktop::DesktopServices {
public:
    struct FileChoice {
        QString fileName;
        int filterIndex = 0; // 0 keeps what the caller set
    };

    // Answers, consumed in order. An empty script cancels dialogs, answers
    // No and gives randomValue.
    std::deque<std::optional<FileChoice>> fileChoices;
    std::deque<QString> folderChoices;
    std::deque<qx::desktop::Answer> answers;
    std::deque<qx::desktop::Answer> threeWayAnswers; // questionYesNoCancel; No when empty
    std::deque<std::optional<QString>> texts; // inputText answers; nullopt cancels
    std::deque<int> randoms;
    int randomValue = 42;
    QDateTime clock{QDate(2024, 3, 5), QTime(9, 4, 7)};
    // Milliseconds the clock moves on after each reading, for work timed by it.
    qint64 clockStepMs = 0;

    // What was asked: "open: <title>", "save: <title>", "folder: <title>",
    // "yesno: <text>", "yesnocancel: <text>", "ok: <text>", "input: <caption>|<prompt>|<preset>",
    // "modal: <objectName>".
    QStringList asked;
    QList<qx::desktop::FileDialogOptions> dialogs; // as the caller set them
    QList<QUrl> launched;
    QStringList printJobs;
    QStringList abortedJobs; // the names of the jobs dropped by abortPrint
    QString printFolder; // where print jobs go as PDF files ("job<n>.pdf"); none when empty
    // Run in order on the windows shown modally, once each shows: what the
    // person in front of it does (type, press OK).
    std::deque<std::function<void(QDialog &)>> modalActions;

    // The texts of the OK warnings so far.
    QStringList warnings() const;

    bool openFileDialog(QWidget *AParent, qx::desktop::FileDialogOptions &AOptions) override;
    bool saveFileDialog(QWidget *AParent, qx::desktop::FileDialogOptions &AOptions) override;
    QString chooseFolder(QWidget *AParent, const QString &ATitle, const QString &AStartFolder) override;
    qx::desktop::Answer warningYesNo(QWidget *AParent, const QString &AText) override;
    qx::desktop::Answer questionYesNoCancel(QWidget *AParent, const QString &AText) override;
    void warningOk(QWidget *AParent, const QString &AText) override;
    bool inputText(QWidget *AParent, const QString &ACaption, const QString &APrompt, QString &AValue) override;
    QDateTime now() override
    {
        const QDateTime reading = clock;
        clock = clock.addMSecs(clockStepMs);
        return reading;
    }
    int random(int ABound) override;
    std::unique_ptr<QPagedPaintDevice> printer(const QString &ADocumentName) override;
    // Records the job; its file is still written, for tests to read.
    void abortPrint(QPagedPaintDevice &ADevice) override;
    // Shows the dialog without waiting and answers Accepted.
    int execModal(QDialog &ADialog) override;

protected:
    bool launch(const QUrl &AUrl) override;

private:
    bool fileDialog(const char *AKind, qx::desktop::FileDialogOptions &AOptions);
};
