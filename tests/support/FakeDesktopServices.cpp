#include "FakeDesktopServices.h"

#include <QDialog>
#include <QDir>
#include <QPdfWriter>

bool FakeDesktopServices::fileDialog(const char *AKind, qx::desktop::FileDialogOptions &AOptions)
{
    asked << QStringLiteral("%1: %2").arg(QLatin1String(AKind), AOptions.title);
    // Stored before the choice is written back, so tests see the options as the caller set them.
    dialogs << AOptions;
    // An empty deque and a scripted nullopt both cancel; a choice fills in the file name, and the
    // filter only when its filterIndex is above 0.
    if (fileChoices.empty())
        return false;
    const std::optional<FileChoice> choice = fileChoices.front();
    fileChoices.pop_front();
    if (!choice)
        return false;
    AOptions.fileName = choice->fileName;
    if (choice->filterIndex > 0)
        AOptions.filterIndex = choice->filterIndex;
    return true;
}

bool FakeDesktopServices::openFileDialog(QWidget *, qx::desktop::FileDialogOptions &AOptions)
{
    return fileDialog("open", AOptions);
}

bool FakeDesktopServices::saveFileDialog(QWidget *, qx::desktop::FileDialogOptions &AOptions)
{
    return fileDialog("save", AOptions);
}

QString FakeDesktopServices::chooseFolder(QWidget *, const QString &ATitle, const QString &)
{
    asked << QStringLiteral("folder: ") + ATitle;
    if (folderChoices.empty())
        return {};
    const QString folder = folderChoices.front();
    folderChoices.pop_front();
    return folder;
}

qx::desktop::Answer FakeDesktopServices::warningYesNo(QWidget *, const QString &AText)
{
    asked << QStringLiteral("yesno: ") + AText;
    if (answers.empty())
        return qx::desktop::Answer::No;
    const auto answer = answers.front();
    answers.pop_front();
    return answer;
}

qx::desktop::Answer FakeDesktopServices::questionYesNoCancel(QWidget *, const QString &AText)
{
    asked << QStringLiteral("yesnocancel: ") + AText;
    if (threeWayAnswers.empty())
        return qx::desktop::Answer::No;
    const auto answer = threeWayAnswers.front();
    threeWayAnswers.pop_front();
    return answer;
}

void FakeDesktopServices::warningOk(QWidget *, const QString &AText)
{
    asked << QStringLiteral("ok: ") + AText;
}

bool FakeDesktopServices::inputText(QWidget *, const QString &ACaption, const QString &APrompt, QString &AValue)
{
    asked << QStringLiteral("input: %1|%2|%3").arg(ACaption, APrompt, AValue);
    if (texts.empty())
        return false;
    const std::optional<QString> text = texts.front();
    texts.pop_front();
    if (!text)
        return false;
    AValue = *text;
    return true;
}

QStringList FakeDesktopServices::warnings() const
{
    QStringList texts;
    // mid(4) drops the four-character "ok: " prefix.
    for (const QString &entry : asked)
        if (entry.startsWith(QLatin1String("ok: ")))
            texts << entry.mid(4);
    return texts;
}

int FakeDesktopServices::random(int ABound)
{
    int value = randomValue;
    if (!randoms.empty()) {
        value = randoms.front();
        randoms.pop_front();
    }
    // A bound of 0 or less gives 0; otherwise the value is reduced modulo the bound, e.g. the
    // default 42 with bound 10 gives 2.
    return ABound > 0 ? value % ABound : 0;
}

std::unique_ptr<QPagedPaintDevice> FakeDesktopServices::printer(const QString &ADocumentName)
{
    printJobs << ADocumentName;
    if (printFolder.isEmpty())
        return nullptr;
    // The job is counted before its file is named, so the first job writes job1.pdf and the second
    // job2.pdf.
    return std::make_unique<QPdfWriter>(QDir(printFolder).filePath(QStringLiteral("job%1.pdf").arg(printJobs.size())));
}

void FakeDesktopServices::abortPrint(QPagedPaintDevice &)
{
    // Names the newest job; with none recorded, value(-1) gives an empty string.
    abortedJobs << printJobs.value(printJobs.size() - 1);
}

int FakeDesktopServices::execModal(QDialog &ADialog)
{
    asked << QStringLiteral("modal: ") + ADialog.objectName();
    ADialog.show();
    if (!modalActions.empty()) {
        const auto action = std::move(modalActions.front());
        modalActions.pop_front();
        action(ADialog);
    }
    // Accepted whatever the scripted action did; a test that needs the outcome reads the dialog
    // itself.
    return QDialog::Accepted;
}

bool FakeDesktopServices::launch(const QUrl &AUrl)
{
    launched << AUrl;
    return true;
}
