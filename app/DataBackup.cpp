#include "app/DataBackup.h"

#include "platform/core/Error.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/desktop/DesktopServices.h"

#include <QDir>
#include <QFileInfo>

namespace qx::app {

namespace {

// The file in AFolder named AName in any letter case; empty when none.
QString findInAnyCase(const QString &AFolder, const QString &AName)
{
    const QDir folder(AFolder);
    if (folder.exists(AName))
        return folder.filePath(AName);
    for (const QString &entry : folder.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(AName, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    return {};
}

QString replaceQuestion(const QString &AFile)
{
    return QStringLiteral("File: ") + AFile + QStringLiteral(" AlreadyExists. Do you want to Replace the File ?");
}

bool keepsFile(const TDataBackupPlace &APlace, const QString &AFile)
{
    return QFileInfo::exists(AFile)
           && APlace.services.warningYesNo(APlace.parent, replaceQuestion(AFile)) == desktop::Answer::No;
}

} // namespace

QStringList BackupDataFiles(const TDataBackupPlace &APlace, const QString &AFolder)
{
    QStringList problems;
    for (const TDataFile &f : APlace.files) {
        const QString copy = AFolder + QLatin1Char('/') + f.copyName;
        if (keepsFile(APlace, copy))
            continue;
        const QString root = APlace.rootFolder + QLatin1Char('/') + f.rootName;
        try {
            if (f.table->active()) {
                // The table's current content; it stays bound to the root file.
                f.table->saveToFile(copy);
            } else {
                // A table the program holds closed is copied from its file,
                // or as an empty table when it has none yet.
                dataset::ClientDataSet scratch;
                scratch.setFieldDefs(f.table->fieldDefs());
                scratch.setFilePermissions(f.permissions);
                if (QFileInfo::exists(root))
                    scratch.loadFromFile(root);
                else
                    scratch.createDataSet();
                scratch.saveToFile(copy);
            }
        } catch (const Error &e) {
            problems << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(copy), e.message());
        }
    }
    return problems;
}

QStringList RestoreDataFiles(const TDataBackupPlace &APlace, const QString &AFolder,
                             std::vector<const dataset::ClientDataSet *> &ARestored)
{
    QStringList problems;
    for (const TDataFile &f : APlace.files) {
        const QString copy = findInAnyCase(AFolder, f.copyName);
        if (copy.isEmpty())
            continue;
        // Written under the root folder's own name: on a file system that
        // tells letter cases apart, that is the file the next start reads.
        const QString root = APlace.rootFolder + QLatin1Char('/') + f.rootName;
        if (!QFileInfo::exists(root) && !f.restoreWhenMissing)
            continue;
        if (keepsFile(APlace, root))
            continue;
        try {
            // Read whole and checked against the table's fields before the
            // root file is replaced; a foreign or damaged copy changes nothing.
            dataset::ClientDataSet ClientDataSet4;
            ClientDataSet4.setFieldDefs(f.table->fieldDefs());
            ClientDataSet4.setFilePermissions(f.permissions);
            ClientDataSet4.loadFromFile(copy);
            ClientDataSet4.saveToFile(root);
            ARestored.push_back(f.table);
        } catch (const Error &e) {
            problems << QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(copy), e.message());
        }
    }
    return problems;
}

} // namespace qx::app
