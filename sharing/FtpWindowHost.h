#pragma once
// What the FTP window needs of the main window: the root and download
// folders, the current file, the file-type tables that pick a tree node's
// icon, and the help window.
#include <QString>
#include <QStringList>

namespace qx::sharing {

// The main window's extension tables, each cut at its last used index:
// upper-case extensions without the dot, in table order (the place of an
// entry in the text table says whether it is a document or an HTML page).
struct FtpFileKinds
{
    QStringList picture;
    QStringList media;
    QStringList text;
    QStringList data;
};

class IFtpWindowHost {
public:
    virtual ~IFtpWindowHost() = default;

    // The folder the program keeps its files in (the host history lives there).
    virtual QString FtpRootFolder() const = 0;
    // Where downloads go.
    virtual QString FtpDownloadFolder() const = 0;
    // The file the upload sends: the current file of the work tab shown
    // last; empty when that tab has none.
    virtual QString FtpCurrentFile() const = 0;
    virtual FtpFileKinds FtpFileKindTables() const = 0;
    // Shows the help page APage in the help window, not modally.
    virtual void ShowFtpHelp(const QString &APage) = 0;
};

} // namespace qx::sharing
