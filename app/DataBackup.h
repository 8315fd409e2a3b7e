#pragma once
// Backup and restore of the program's data files: each table's file in the
// root folder copied into a folder the user chose, and back.
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace qx::dataset {
class ClientDataSet;
}
namespace qx::desktop {
class DesktopServices;
}

namespace qx::app {

struct TDataFile {
    dataset::ClientDataSet *table;
    QString rootName; // the name the program reads it by
    QString copyName; // the name of its copy in the backup folder
    int permissions;  // of the written copy, -1 for the default
    // Restored even where the root folder has no such file yet; the other
    // files only replace a file the program already has.
    bool restoreWhenMissing = false;
};

// The place a backup or restore runs: it asks its questions over AParent.
struct TDataBackupPlace {
    desktop::DesktopServices &services;
    QWidget *parent;
    QString rootFolder;
    std::vector<TDataFile> files;
};

// Copies the files into AFolder, asking before a copy is replaced. An open
// table is saved as it is and stays bound to its root file. Returns the
// failures, one line per file; the other files go on.
QStringList BackupDataFiles(const TDataBackupPlace &APlace, const QString &AFolder);

// Replaces the root files with the copies AFolder holds (letter case aside),
// asking before a root file is replaced; a copy that is damaged or not of
// the table's fields changes nothing. ARestored receives the tables whose
// root file was replaced. Returns the failures, one line per file.
QStringList RestoreDataFiles(const TDataBackupPlace &APlace, const QString &AFolder,
                             std::vector<const dataset::ClientDataSet *> &ARestored);

} // namespace qx::app
