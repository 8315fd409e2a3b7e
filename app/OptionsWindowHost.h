#pragma once
// What the options window needs of the main window: the options record to
// change, its file, the program's style, the favorites trees drawn in the
// tree colour, backup and restore of the data files, and the help window.
#include "app/TabHost.h"

#include <QString>
#include <QStringList>

namespace qx::app {

class IOptionsWindowHost {
public:
    virtual ~IOptionsWindowHost() = default;

    // The options record, for the options window to change.
    virtual TQuillexOptions &EditOptions() = 0;
    // Writes the whole options record to its file.
    virtual void UpDateOptionsFile() = 0;
    // Makes the style sheet file AName (a plain file name) the program's
    // style. False when there is no such style (AFound false) or it cannot
    // be read (AFound true).
    virtual bool ApplyStyle(const QString &AName, bool *AFound = nullptr) = 0;
    // Rebuilds the groups list and the favorites trees.
    virtual void OpenDataFile3() = 0;
    virtual void AddFavoritestoGroups() = 0;
    // Copy the data files into AFolder and back into the root folder,
    // asking before a file is replaced; what the program holds follows a
    // restore. Each failure is one line of the result; the other files go on.
    virtual QStringList BackupDatabase(const QString &AFolder) = 0;
    virtual QStringList RestoreDatabase(const QString &AFolder) = 0;
    virtual void ShowHelp(const QString &APage, bool AModal) = 0;
};

} // namespace qx::app
